#pragma once
// The user's autofill lists, kept in "AutoFill.dat" beside the program: one
// list per line, its items separated by ";" and kept exactly as typed. User
// list i (from 0) becomes the engine's fill list i + 5 in workbook windows
// created afterwards; lists 1 to 4 are the engine's own.
//
// A file that exists but cannot be read, or holds more lists or longer
// lines than a list file may, is never written over: its lists are not
// shown and saving is refused until it is dealt with.
#include "Result.h"

#include <QStringList>

namespace orvane::engine {
class GridBook;
}

namespace orvane::spreadsheet {

class AutoFillLists {
public:
    static constexpr int kMaxLists = 4096;
    static constexpr int kMaxLineChars = 32767;
    static QString fileName() { return QStringLiteral("AutoFill.dat"); }

    static QString addEmptyText();      // "Please enter a valid List."
    static QString deleteQuestion();    // "Delete selected List?"
    static QString reopenText();        // shown after a save
    static QString tooLargeText(const QString &path);

    enum class Source { Missing, Read, Unreadable };
    // Takes the file's lines as read (Missing: no file, an empty list).
    void load(Source source, const QStringList &lines, const QString &error = {});
    bool canSave() const { return source_ != Source::Unreadable; }
    const QString &loadError() const { return error_; }

    const QStringList &lists() const { return lists_; }
    bool modified() const { return modified_; }
    // Adds a list as typed; refused when it is empty or the list file is full.
    Status add(const QString &text);
    // Removes the lists at these indices (any order, repeats ignored).
    void remove(std::vector<int> indices);
    void markSaved() { modified_ = false; }

    // Hands the lists to a new workbook window's engine (lists 5 onwards).
    void applyTo(engine::GridBook &book) const;

private:
    Source source_ = Source::Missing;
    QString error_;
    QStringList lists_;
    bool modified_ = false;
};

} // namespace orvane::spreadsheet
