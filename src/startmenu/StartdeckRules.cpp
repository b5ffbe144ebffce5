/*
 * Startdeck's decisions outside its window. A history list maps to a file in the program folder
 * and a title; kindOf maps a path's extension to an icon kind; DocumentOpening::plan picks, in a
 * fixed order, whether a suite editor, the desktop or nobody opens a file, using its three
 * extension lists; TitleAnimation bounces two counters between the limits.
 */
#include "StartdeckRules.h"

#include "HistoryFlavour.h"
#include "HistoryLists.h"
#include "ProgramFolder.h"

#include <QFileInfo>

namespace StartdeckHistory {

QString fileName(List list)
{
    // Any list other than Tabulon takes the Quillmark history file.
    return list == List::Tabulon ? HistoryFlavour::tabulon().fileName : HistoryFlavour::quillmark().fileName;
}

QString title(List list)
{
    return list == List::Tabulon ? QStringLiteral("Recent Tabulon Documents") : QStringLiteral("Recent Quillmark Documents");
}

Result<QStringList> read(List list)
{
    const LineFile::Contents contents = LineFile::read(ProgramFolder::file(fileName(list)));
    // Any contents that report not ok become a failure carrying kNotFound, whatever the cause;
    // read lines are returned as they are, unfiltered.
    if (!contents.ok())
        return Result<QStringList>::failure(kNotFound);
    return contents.lines;
}

}

namespace StartdeckIcons {

DocumentKind kindOf(const QString &path)
{
    // The extension is compared exactly as extensionOf returns it; unlike the Opens checks below,
    // nothing here lowers its case.
    const QString ext = HistoryLists::extensionOf(path);
    const auto is = [&ext](std::initializer_list<const char *> names) {
        for (const char *n : names) {
            if (ext == QLatin1String(n))
                return true;
        }
        return false;
    };
    if (is({".rtf"}))
        return DocumentKind::RichText;
    if (is({".doc"}))
        return DocumentKind::Word;
    if (is({".rtc"}))
        return DocumentKind::CompressedRichText;
    if (is({".txt"}))
        return DocumentKind::PlainText;
    if (is({".pas", ".cpp", ".h", ".sql"}))
        return DocumentKind::Source;
    if (is({".htm", ".html", ".xml"}))
        return DocumentKind::WebPage;
    if (is({".vts"}))
        return DocumentKind::NativeWorkbook;
    if (is({".xls"}))
        return DocumentKind::ExcelWorkbook;
    if (is({".csv"}))
        return DocumentKind::CommaSeparated;
    // Any extension not listed above, ".spd" and ".tbt" included, falls to the generic workbook
    // icon.
    return DocumentKind::Workbook;
}

}

bool DocumentOpening::quillmarkOpens(const QString &extension)
{
    static const QStringList types{".rtf", ".rtc", ".doc", ".txt", ".pas", ".cpp", ".h",
                                   ".xml", ".htm", ".html", ".sql", ".qmt"};
    // Matched after lowering, so ".RTF" counts as ".rtf".
    return types.contains(extension.toLower());
}

bool DocumentOpening::tabulonOpens(const QString &extension)
{
    static const QStringList types{".vts", ".xls", ".csv", ".spd", ".txt", ".tbt"};
    return types.contains(extension.toLower());
}

bool DocumentOpening::desktopOpens(const QString &extension)
{
    // Documents, spreadsheets, presentations and drawings of the office
    // formats, and the pictures and PDF files the suite exports; no
    // macro-enabled kinds, nothing the desktop would run.
    static const QStringList types{
        ".png", ".jpg", ".jpeg", ".bmp", ".gif", ".tif", ".tiff", ".emf",
        ".odt", ".ods", ".odp", ".odg", ".odf", ".ott", ".ots", ".otp", ".otg", ".fodt", ".fods", ".fodp",
        ".fodg", ".docx", ".dotx", ".xlsx", ".xltx", ".pptx", ".potx", ".ppsx", ".ppt", ".pps", ".pot",
        ".xlt", ".dot", ".wpd", ".wps", ".wri", ".sxw", ".sxc", ".sxi", ".sxd", ".pdf"};
    return types.contains(extension.toLower());
}

DocumentOpening DocumentOpening::plan(const QString &path, StartdeckHistory::List list)
{
    DocumentOpening opening;
    const QFileInfo info(path);
    // An empty path, or anything that is not an existing regular file, such as a folder, is
    // refused before any extension is looked at.
    if (path.isEmpty() || !info.isFile()) {
        opening.refusal = HistoryMessages::kMissingDocument;
        return opening;
    }
    // Order matters: ".txt" is in both editors' lists, so from the Tabulon list it goes to Tabulon
    // by the first test and from the Quillmark list to Quillmark by the second.
    const QString ext = HistoryLists::extensionOf(path);
    // A text file in the spreadsheet's list is a tabbed text workbook.
    if (list == StartdeckHistory::List::Tabulon && tabulonOpens(ext)) {
        opening.way = Way::Editor;
        opening.program = QStringLiteral("Tabulon");
        return opening;
    }
    if (quillmarkOpens(ext)) {
        opening.way = Way::Editor;
        opening.program = QStringLiteral("Quillmark");
        return opening;
    }
    // Reached for Tabulon-only types such as ".xls" or ".csv" shown in the Quillmark list.
    if (tabulonOpens(ext)) {
        opening.way = Way::Editor;
        opening.program = QStringLiteral("Tabulon");
        return opening;
    }
    // The executable test comes only after the editor tests, so a file with an editor's extension
    // goes to that editor even when it is marked executable.
    if (info.isExecutable()) {
        opening.refusal = QStringLiteral("\"%1\" is a program; Startdeck opens documents only.").arg(path);
        return opening;
    }
    if (!desktopOpens(ext)) {
        opening.refusal = QStringLiteral("\"%1\" is not a kind of document Startdeck opens.").arg(path);
        return opening;
    }
    opening.way = Way::Desktop;
    return opening;
}

// At -100 the direction turns up and at 100 down before the step, so the value stays within -100
// to 100: from 0 moving up it reaches 100 after 100 calls, then goes 99, 98 and on down.
void TitleAnimation::step(int &value, int &direction)
{
    if (value <= -kLimit)
        direction = 1;
    else if (value >= kLimit)
        direction = -1;
    value += direction;
}

// Both counters start at 0 moving up and always step together, so shift and rotation stay equal; a
// full swing back to 0 moving up takes 400 ticks, 20 seconds at 50 ms each.
void TitleAnimation::tick()
{
    step(shift_, shiftDirection_);
    step(rotation_, rotationDirection_);
}
