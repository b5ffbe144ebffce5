/*
 * Keeps the Save dialog's entries in one table whose order fixes their 1-based numbers, and
 * renders that table in two filter-string forms. entryOf maps a QFileDialog filter string back to
 * its number by exact match.
 */
#include "SaveDialogFilters.h"

namespace {
struct Entry {
    const char *description;
    const char *mask;
};
// Row order is the entry numbering: the fifth row must stay the one kUnicodeTextEntry refers to.
constexpr Entry kEntries[] = {
    {"Rich Text Format (*.rtf)", "*.rtf"},
    {"Rich Text Compressed (*.rtc)", "*.rtc"},
    {"Word 97-2003 & 6.0/95 - RTF (*.doc)", "*.doc"},
    {"Quillmark Template (*.qmt)", "*.qmt"},
    {"Plain Text File UniCode (*.txt)", "*.txt"},
    {"Plain Text File ANSI (*.txt)", "*.txt"},
    {"Pascal File (*.pas)", "*.pas"},
    {"C++ File (*.cpp)", "*.cpp"},
    {"Header File (*.h)", "*.h"},
    {"XML File (*.xml)", "*.xml"},
    {"Web Page (*.htm;*.html)", "*.htm"},
    {"SQL File (*.sql)", "*.sql"},
    {"All Files (*.*)", "*.*"},
};
}

namespace SaveDialogFilters {
QString filterString()
{
    QStringList parts;
    for (const Entry &e : kEntries) {
        parts << QString::fromUtf8(e.description) << QString::fromUtf8(e.mask);
    }
    // Produces "Rich Text Format (*.rtf)|*.rtf|Rich Text Compressed (*.rtc)|*.rtc|..." in table
    // order.
    return parts.join(u'|');
}

QStringList qtFilters()
{
    // QFileDialog separates patterns with spaces, not semicolons.
    QStringList out;
    for (const Entry &e : kEntries)
        out << QString::fromUtf8(e.description).replace(u';', u' ');
    return out;
}

int entryCount() { return int(std::size(kEntries)); }

int entryOf(const QString &qtFilter)
{
    const QStringList all = qtFilters();
    const qsizetype i = all.indexOf(qtFilter);
    // "Plain Text File UniCode (*.txt)" sits at index 4 and so gives entry 5; a string not in the
    // list gives 0.
    return i < 0 ? 0 : int(i) + 1;
}

QString proposedSaveAsName(const QString &documentName)
{
    if (documentName == QLatin1String("Untitled"))
        return documentName;
    // "Letter.rtf" gives "Letter"; a name of four characters or fewer gives an empty string.
    return documentName.left(qMax<qsizetype>(0, documentName.size() - 4));
}
}
