#pragma once
// A value or a user-facing error message. Errors travel as values from the
// rules up to the window that shows them.
#include <QString>
#include <optional>
#include <utility>

template <typename T>
class Result {
public:
    Result(T value) : value_(std::move(value)) {}
    static Result failure(QString message) { return Result(std::move(message), 0); }

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    const T &value() const { return *value_; }
    T &value() { return *value_; }
    const T *operator->() const { return &*value_; }
    const QString &error() const { return error_; }

private:
    Result(QString message, int) : error_(std::move(message)) {}
    std::optional<T> value_;
    QString error_;
};

// A Result for operations that produce nothing but may fail.
class Status {
public:
    static Status success() { return Status(); }
    static Status failure(QString message) { Status s; s.failed_ = true; s.error_ = std::move(message); return s; }
    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const QString &error() const { return error_; }

private:
    bool failed_ = false;
    QString error_;
};
