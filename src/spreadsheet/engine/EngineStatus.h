#pragma once
// Outcome of an engine operation that may fail: success, or a message the
// window can show as it is. Errors travel as values, never as exceptions.
#include <QString>
#include <utility>

namespace orvane::engine {

class EngineStatus {
public:
    static EngineStatus success() { return EngineStatus(); }
    static EngineStatus failure(QString message)
    {
        EngineStatus s;
        s.failed_ = true;
        s.message_ = std::move(message);
        return s;
    }
    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const QString &error() const { return message_; }

private:
    bool failed_ = false;
    QString message_;
};

} // namespace orvane::engine
