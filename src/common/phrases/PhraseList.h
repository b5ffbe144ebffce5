#pragma once
// The custom text phrases of one editor ("QmkTextPhrasesList.dat",
// "TabulonTextPhrasesList.dat"): one phrase per line, kept as typed. Read
// when the program starts, written back when it ends. A file that exists but
// cannot be read is never written over by the list the program kept.
#include "Result.h"

#include <QStringList>

class PhraseList {
public:
    static constexpr int kMaxPhraseLength = 90; // what the input field takes
    static QString quillmarkFile() { return QStringLiteral("QmkTextPhrasesList.dat"); }
    static QString tabulonFile() { return QStringLiteral("TabulonTextPhrasesList.dat"); }
    static QString emptyOrMissingText() { return QStringLiteral("Phrases Dialog List is empty or not found"); }

    // Reads the file; false when it is missing or unreadable (the list is empty then).
    bool load(const QString &path);
    // Writes the list back; refused when the file exists and could not be read.
    Status save() const;

    bool loaded() const { return loaded_; }
    bool unreadable() const { return unreadable_; }
    QString readError() const { return readError_; }

    QStringList &phrases() { return phrases_; }
    const QStringList &phrases() const { return phrases_; }
    // Appends a phrase; empty text does nothing. Line breaks would split the
    // phrase in the file, so they become spaces; the field limit applies.
    bool add(const QString &text);

private:
    QString path_;
    QStringList phrases_;
    bool loaded_ = false;
    bool unreadable_ = false;
    QString readError_;
};
