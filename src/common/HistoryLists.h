#pragma once
// An editor's document history: the full list (every entry, newest first,
// the only one written back) and the shown list (the dialog's items: a copy
// of the full list or the entries of one document type, plus entries some
// commands add to it alone). Entries are whole paths compared exactly.
// The file is read once at start-up and written once at exit; a file that
// exists but could not be read is never overwritten.
#include "HistoryFlavour.h"
#include "LineFile.h"

#include <QList>
#include <QStringList>
#include <optional>

class HistoryLists {
public:
    explicit HistoryLists(const HistoryFlavour &flavour);

    const HistoryFlavour &flavour() const { return flavour_; }

    // Reads the history file; both lists become its lines.
    LineFile::Outcome load(const QString &path);
    LineFile::Outcome loadOutcome() const { return outcome_; }
    const QString &loadError() const { return loadError_; }
    const QString &path() const { return path_; }
    // Replaces the shown list by the full list and writes it to the loaded
    // path, unless that file exists but could not be read.
    Status writeAtExit();

    // Both lists become these entries, as after loading them.
    void reset(const QStringList &entries);

    const QStringList &full() const { return full_; }
    const QStringList &shown() const { return shown_; }
    // The list's current item, -1 for none. Kept on the same entry as
    // entries are inserted and moved above it.
    int current() const { return current_; }
    void setCurrent(int index);
    int filterIndex() const { return filter_; }

    // The frame's Open: a shown entry moves to the top of both lists;
    // otherwise the path is inserted at the top of both.
    void enterOpened(const QString &path);
    // Save As: templates (and, in the word processor, UTF-16 text saves)
    // stay out; a path already in the full list changes nothing. Returns
    // whether the path was entered.
    bool enterSaved(const QString &path, bool unicodeText = false);
    // Save Selected Text, followed links, renamed workbooks: shown list only,
    // until it is refilled.
    void addShownOnly(const QString &path);
    // Entry 0 of the shown list, for Last Opened Document / Workbook.
    std::optional<QString> lastOpened() const;

    // Refills the shown list from the full list with one type filter of the
    // flavour (0 = all); the first entry becomes current.
    void applyFilter(int index);
    // The dialog's Open: the shown entry at index moves to the top of both lists.
    void moveToTop(int shownIndex);
    // Deletes the shown entries and, for each, the first equal full entry.
    void remove(QList<int> shownIndices);
    void clear();
    // The first shown entry whose file name contains text, ignoring case; -1 if none.
    int find(const QString &text) const;

    // The text from the file name's last dot, dot included; empty without one.
    static QString extensionOf(const QString &path);
    static QString fileNameOf(const QString &path);

private:
    void insertAtTop(const QString &path, bool intoFull);
    void moveFullToTop(const QString &path);
    void moveShown(int from, int to);

    const HistoryFlavour &flavour_;
    QStringList full_;
    QStringList shown_;
    int current_ = -1;
    int filter_ = 0;
    QString path_;
    LineFile::Outcome outcome_ = LineFile::Outcome::Missing;
    QString loadError_;
};
