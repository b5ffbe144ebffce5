/*
 * Maps a file name's extension to how the file is read and written. Reading lowers the extension
 * only for the plain-text list. Writing checks that list as given, plus ".txt" in any case.
 * Anything unmatched is treated as RTF both ways.
 */
#include "DocumentFileType.h"

#include "SaveDialogFilters.h"

#include <QStringList>

namespace {
const QStringList &plainTextExtensions()
{
    static const QStringList list = {
        QStringLiteral(".txt"), QStringLiteral(".pas"), QStringLiteral(".cpp"),
        QStringLiteral(".h"),   QStringLiteral(".xml"), QStringLiteral(".htm"),
        QStringLiteral(".html"), QStringLiteral(".sql")};
    return list;
}
}

namespace DocumentFileType {
QString extensionOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    const qsizetype dot = path.lastIndexOf(u'.');
    // A dot before the last slash belongs to a folder name, so "old.d/notes" has no extension.
    // Only '/' counts as a separator here.
    if (dot < 0 || dot < slash)
        return QString();
    return path.mid(dot);
}

bool isPlainTextExtension(const QString &extension)
{
    return plainTextExtensions().contains(extension);  // exact: lower case only
}

ReadMethod readMethodFor(const QString &path)
{
    const QString ext = extensionOf(path);
    // ".TXT" lowers to ".txt" and reads as plain text, while ".RTC" matches nothing exactly and
    // reads as RTF.
    if (isPlainTextExtension(ext.toLower()))
        return ReadMethod::PlainText;
    if (ext == QLatin1String(".rtc"))
        return ReadMethod::CompressedRtf;
    if (ext == QLatin1String(".qmt"))
        return ReadMethod::Template;
    return ReadMethod::Rtf;
}

WriteFormat writeFormatFor(const QString &path, int filterEntry)
{
    const QString ext = extensionOf(path);
    const bool unicode = filterEntry == SaveDialogFilters::kUnicodeTextEntry;
    // The Unicode entry only changes the encoding of text formats; a ".rtf" name chosen with it
    // still writes RTF.
    if (isPlainTextExtension(ext) || ext.compare(QLatin1String(".txt"), Qt::CaseInsensitive) == 0)
        return unicode ? WriteFormat::Utf16Text : WriteFormat::AnsiText;
    if (ext == QLatin1String(".rtc"))
        return WriteFormat::CompressedRtf;
    return WriteFormat::Rtf;
}
}
