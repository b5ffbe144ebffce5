/*
 * Keeps the phrases in memory and reads and writes them through LineFile at the path given to
 * load. The unreadable flag set by load blocks every later save.
 */
#include "PhraseList.h"

#include "LineFile.h"

bool PhraseList::load(const QString &path)
{
    path_ = path;
    const LineFile::Contents c = LineFile::read(path);
    unreadable_ = c.outcome == LineFile::Outcome::Unreadable;
    readError_ = c.error;
    loaded_ = c.outcome == LineFile::Outcome::Read;
    // Anything short of a full read leaves the list empty.
    phrases_ = loaded_ ? c.lines : QStringList();
    return loaded_;
}

Status PhraseList::save() const
{
    if (path_.isEmpty())
        return Status::failure(QStringLiteral("The phrase list has no file."));
    if (unreadable_)
        return Status::failure(QStringLiteral("The phrase file \"%1\" could not be read, so it was left as it is.").arg(path_));
    return LineFile::write(path_, phrases_);
}

bool PhraseList::add(const QString &text)
{
    if (text.isEmpty())
        return false;
    // The text is cut to 90 characters first, then line breaks are replaced; "\r\n" becomes a
    // single space, so "a\r\nb" becomes "a b".
    QString phrase = text.left(kMaxPhraseLength);
    phrase.replace(QLatin1String("\r\n"), QLatin1String(" "));
    phrase.replace(QLatin1Char('\r'), QLatin1Char(' '));
    phrase.replace(QLatin1Char('\n'), QLatin1Char(' '));
    phrases_ << phrase;
    return true;
}
