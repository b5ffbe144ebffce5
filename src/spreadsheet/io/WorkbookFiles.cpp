/*
 * Maps file names, dialog entries and leading bytes to numbered Type values, and names those types
 * for messages. Both dialogs' filter strings come from fixed tables of label, pattern and type,
 * and a chosen entry maps back through the same table by its position. Reading trusts the
 * extension for CSV, Sumpad, xlsx, ods and unknown names and asks sniff about the rest. Writing
 * goes by name for four formats and otherwise by the chosen number.
 */
#include "WorkbookFiles.h"

#include <QFileInfo>
#include <QStringList>
#include <array>

namespace WorkbookFiles {

namespace {
// Uses only the last dot of the file name, so dots in folder names never count: "/a.b/Data.CSV"
// gives ".csv" and "notes" gives an empty string.
QString lowerExtension(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const int dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot).toLower();
}

struct FilterEntry {
    const char *label;
    const char *pattern;
    Type type;
};

// The dialogs' entries in their order; an entry's position is its 1-based index.
constexpr std::array<FilterEntry, 9> kOpenEntries{{
    {"Orvane Tabulon Workbook (*.vts)", "*.vts", Native},
    {"MS Excel 4.0 Worksheet (*.xls)", "*.xls", Excel40},
    {"MS Excel 5.0 Workbook (*.xls)", "*.xls", Excel50},
    {"Tabbed Delimited - Text File (*.txt)", "*.txt", TabText},
    {"Tabbed Text - Values Only File (*.txt)", "*.txt", TabValues},
    {"Orvane Sumpad Spreadsheet File (*.spd)", "*.spd", Native},
    {"CSV - Comma Separated Values File (*.csv)", "*.csv", Native},
    {"Excel Workbook (*.xlsx)", "*.xlsx", Xlsx},
    {"OpenDocument Spreadsheet (*.ods)", "*.ods", Ods},
}};
// The same position means different things in the two tables: entry 9 is Ods on Open but Excel97
// on Save.
constexpr std::array<FilterEntry, 11> kSaveEntries{{
    {"Orvane Tabulon Workbook (*.vts)", "*.vts", Native},
    {"MS Excel 4.0 Worksheet (*.xls)", "*.xls", Excel40},
    {"MS Excel 5.0 Workbook (*.xls)", "*.xls", Excel50},
    {"Tabbed Delimited - Text File (*.txt)", "*.txt", TabText},
    {"Tabbed Text Values Only File (*.txt)", "*.txt", TabValues},
    {"Tabulon Spreadsheet Template (*.tbt)", "*.tbt", Native},
    {"Orvane Sumpad Spreadsheet (*.spd)", "*.spd", Native},
    {"CSV - Comma Separated Values File (*.csv)", "*.csv", Native},
    {"MS Excel 97-2003 Workbook (*.xls)", "*.xls", Excel97},
    {"Excel Workbook (*.xlsx)", "*.xlsx", Xlsx},
    {"OpenDocument Spreadsheet (*.ods)", "*.ods", Ods},
}};

// Yields each label followed by its pattern, all joined by '|', as in
// "<label>|*.vts|<label>|*.xls|...".
template <std::size_t N> QString filters(const std::array<FilterEntry, N> &entries)
{
    QStringList parts;
    for (const FilterEntry &e : entries)
        parts << QLatin1String(e.label) << QLatin1String(e.pattern);
    return parts.join(u'|');
}

// Entries outside 1..N, including 0, give Native; open entry 4 gives TabText.
template <std::size_t N> int typeForEntry(const std::array<FilterEntry, N> &entries, int entry)
{
    return entry >= 1 && entry <= int(N) ? entries[std::size_t(entry - 1)].type : Native;
}

// True for 2 to 6 and for Excel97; Csv, Sumpad, Xlsx, Ods and Unknown are not engine types.
bool isEngineType(int type) { return (type >= Excel40 && type <= TabValues) || type == Excel97; }
}

QString openFilters() { return filters(kOpenEntries); }
QString saveFilters() { return filters(kSaveEntries); }
int typeForOpenFilter(int entry) { return typeForEntry(kOpenEntries, entry); }
int typeForSaveFilter(int entry) { return typeForEntry(kSaveEntries, entry); }

// Compares the whole path case-sensitively, so "a.XLS" and "a.csv" both fall through to Native.
int typeForExtension(const QString &path)
{
    if (path.endsWith(QLatin1String(".vts")) || path.endsWith(QLatin1String(".tbt")))
        return Native;
    if (path.endsWith(QLatin1String(".xls")))
        return Excel50;
    if (path.endsWith(QLatin1String(".txt")))
        return TabText;
    return Native;
}

Type typeOfName(const QString &path)
{
    const QString ext = lowerExtension(path);
    if (ext == QLatin1String(".vts") || ext == QLatin1String(".tbt"))
        return Native;
    if (ext == QLatin1String(".xls"))
        return Excel50;
    if (ext == QLatin1String(".txt"))
        return TabText;
    if (ext == QLatin1String(".csv"))
        return Csv;
    if (ext == QLatin1String(".spd"))
        return Sumpad;
    if (ext == QLatin1String(".xlsx"))
        return Xlsx;
    if (ext == QLatin1String(".ods"))
        return Ods;
    return Unknown;
}

Writer writerFor(const QString &path)
{
    switch (typeOfName(path)) {
    case Csv: return Writer::Csv;
    case Sumpad: return Writer::Sumpad;
    case Unknown: return Writer::None;
    default: return Writer::Engine;
    }
}

bool isTemplate(const QString &path) { return lowerExtension(path) == QLatin1String(".tbt"); }

// The first match wins. An empty head matches no signature and passes the byte scan, so it gives
// TabText.
Type sniff(QByteArrayView head)
{
    if (head.size() >= 12 && head.startsWith("OVTS"))
        return Native;
    if (head.startsWith(QByteArrayView("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)))
        return Excel50;
    if (head.size() >= 4 && quint8(head[1]) == 0x04 && (quint8(head[0]) == 0x09 || quint8(head[0]) == 0x00))
        return Excel40;
    // Byte-order marks are checked before the scan below, which would reject the NUL bytes that
    // UTF-16 text holds.
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF"))
        return TabText;
    // A NUL, or any control byte below 32 other than tab, carriage return, line feed and form
    // feed, means binary.
    for (char c : head) {
        const unsigned char b = static_cast<unsigned char>(c);
        if (b == 0 || (b < 32 && b != '\t' && b != '\r' && b != '\n' && b != '\f'))
            return Unknown;
    }
    return TabText;
}

// An ".xls" holding plain text reads as TabText; chosenType only turns TabText into TabValues.
Type readTypeFor(const QString &path, QByteArrayView head, int chosenType)
{
    const Type named = typeOfName(path);
    if (named == Csv || named == Sumpad || named == Unknown || named == Xlsx || named == Ods)
        return named;
    const Type found = sniff(head);
    if (found == TabText && chosenType == TabValues)
        return TabValues;
    return found;
}

// "out.txt" chosen as 4 writes Excel50, but chosen as 7 writes Native, since Csv is not an engine
// type.
Type writeTypeFor(const QString &path, int chosenType)
{
    const Type named = typeOfName(path);
    if (named == Csv || named == Sumpad || named == Xlsx || named == Ods)
        return named;
    return isEngineType(chosenType) ? Type(chosenType) : Native;
}

// Every Type except Unknown passes.
bool canRead(Type type)
{
    return type == Native || type == TabText || type == TabValues || type == Csv || type == Sumpad || type == Excel40
           || type == Excel50 || type == Excel97 || type == Xlsx || type == Ods;
}
bool canWrite(Type type) { return canRead(type); }

// A value outside the enumeration also ends at "unknown".
QString typeName(Type type)
{
    switch (type) {
    case Excel40: return QStringLiteral("Excel 4.0 worksheet");
    case Excel50: return QStringLiteral("Excel 5.0 workbook");
    case Excel97: return QStringLiteral("Excel 97-2003 workbook");
    case TabText: return QStringLiteral("tab-delimited text");
    case TabValues: return QStringLiteral("tab-delimited values");
    case Native: return QStringLiteral("Tabulon workbook");
    case Csv: return QStringLiteral("CSV");
    case Sumpad: return QStringLiteral("Sumpad");
    case Xlsx: return QStringLiteral("Excel workbook");
    case Ods: return QStringLiteral("OpenDocument spreadsheet");
    case Unknown: break;
    }
    return QStringLiteral("unknown");
}

}
