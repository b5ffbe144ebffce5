/*
 * Maps each export kind to its menu command, name suffix and file extension, and derives the names
 * and messages around an export from them. These cover the suggested output name and the base name
 * that page files are built from. They also cover page file names, the completion message and the
 * kind that a typed extension selects.
 */
#include "ExportKinds.h"

#include <QFileInfo>

namespace ExportKinds {

// Both quality PDF kinds share the first field and the extension. A value outside the enum falls
// through to an empty command.
Command commandOf(ExportKind kind)
{
    switch (kind) {
    case ExportKind::PdfSq: return {1, QStringLiteral("Export Document As PDF SQ"), QStringLiteral(" - PDF SQ"), QStringLiteral("pdf")};
    case ExportKind::PdfHq: return {1, QStringLiteral("Export Document As PDF HQ"), QStringLiteral(" - PDF HQ"), QStringLiteral("pdf")};
    case ExportKind::PdfText: return {2, QStringLiteral("Export Document As PDF (Text Only)"), QStringLiteral(" - PDF"), QStringLiteral("pdf")};
    case ExportKind::Bitmap: return {3, QStringLiteral("Export Document As Windows Bitmap"), QStringLiteral(" - BMP"), QStringLiteral("bmp")};
    case ExportKind::Metafile: return {4, QStringLiteral("Export Document As Windows Enhanced Metafile"), QStringLiteral(" - EMF"), QStringLiteral("emf")};
    case ExportKind::Png: return {5, QStringLiteral("Export Document As Portable Network Graphic"), QStringLiteral(" - PNG"), QStringLiteral("png")};
    case ExportKind::Jpeg: return {6, QStringLiteral("Export Document As JPEG Image File"), QStringLiteral(" - JPG"), QStringLiteral("jpg")};
    case ExportKind::Tiff: return {7, QStringLiteral("Export Document As Tagged Information File Format"), QStringLiteral(" - TIFF"), QStringLiteral("tiff")};
    case ExportKind::AnimatedGif: return {8, QStringLiteral("Export Document As Graphics Interchange Format - Animated"), QStringLiteral(" - GIFA"), QStringLiteral("gif")};
    case ExportKind::Presentation: return {9, QStringLiteral("Export Document As Orvane Presentation File Format - Animated"), QStringLiteral(" - OVP"), QStringLiteral("ovp")};
    }
    return {};
}

QString dialogFilters()
{
    return QStringLiteral("Portable Document Format (*.pdf)|*.pdf|Portable Document Format - Text Only (*.pdf)|*.pdf|"
                          "Windows Bitmap (*.bmp)|*.bmp|Windows Enhanced Metafile (*.emf)|*.emf|"
                          "Portable Network Graphic (*.png)|*.png|JPEG File (*.jpg)|*.jpg|"
                          "Tagged Information File Format (*.tiff)|*.tiff|Graphics Interchange Format (*.gif)|*.gif|"
                          "Orvane Presentation File Format (*.ovp)|*.ovp");
}

QString typeChangedWarning()
{
    return QStringLiteral("This option is not available, please close the Export Dialog box and\r\n"
                          "select a new file format from the main menu to export your document to.");
}

// "Report.docx" exported as PDF HQ gives "Report - PDF HQ", while the text-only PDF gives
// "Report.docx - PDF" because the suffix is always appended.
QString suggestedName(const QString &documentPath, ExportKind kind)
{
    const QString suffix = commandOf(kind).suffix;
    if (kind == ExportKind::PdfText || documentPath == QLatin1String("Untitled"))
        return documentPath + suffix;
    // Only a real extension is removed: cutting a fixed four characters
    // would eat into "Note.html" or a name without any extension.
    const QFileInfo info(documentPath);
    const QString ext = info.suffix();
    // A name with no extension, or one such as ".profile" that is only an extension, keeps its
    // whole name and gets the suffix appended.
    if (ext.isEmpty() || info.completeBaseName().isEmpty())
        return documentPath + suffix;
    return documentPath.left(documentPath.size() - ext.size() - 1) + suffix;
}

QString baseName(const QString &chosen)
{
    const QFileInfo info(chosen);
    const QString ext = info.suffix();
    // "/out/Report.pdf" gives "/out/Report"; a bare ".pdf" or a name without a dot is kept as it
    // is.
    if (ext.isEmpty() || info.fileName().size() == ext.size() + 1)
        return chosen;
    return chosen.left(chosen.size() - ext.size() - 1);
}

QString pageFileName(const QString &base, int page, const QString &extension)
{
    // For example, ("Report", 3, "png") gives "Report - Page 3.png".
    return base + QStringLiteral(" - Page ") + QString::number(page) + u'.' + extension;
}

// The PDF kinds, the animated GIF and the presentation each produce one file.
bool perPage(ExportKind kind)
{
    switch (kind) {
    case ExportKind::Bitmap:
    case ExportKind::Metafile:
    case ExportKind::Png:
    case ExportKind::Jpeg:
    case ExportKind::Tiff: return true;
    default: return false;
    }
}

QString completionText(ExportKind kind, int pages, const QString &fileName)
{
    switch (kind) {
    case ExportKind::PdfSq: return QStringLiteral("Document succesfully exported to PDF SQ format.");
    case ExportKind::PdfHq: return QStringLiteral("Document succesfully exported to PDF HQ format.");
    case ExportKind::PdfText: return QStringLiteral("Export To PDF ") + fileName + QStringLiteral(" Completed.");
    case ExportKind::AnimatedGif: return QStringLiteral("Document Succesfully Exported to GIF Animated Format.");
    case ExportKind::Presentation: return QStringLiteral("Document Succesfully Exported to Orvane Presentation File Format.");
    default:
        // Four pages gives "[ 4 ] separate image(s) have been created from your document."
        return QStringLiteral("[ ") + QString::number(pages) + QStringLiteral(" ]")
               + QStringLiteral(" separate image(s) have been created from your document.");
    }
}

std::optional<ExportKind> kindForExtension(const QString &path, ExportKind pdfKind)
{
    // The extension is lowercased, so "PNG" matches, but "jpeg" and "tif" are not recognised and
    // give nullopt.
    const QString ext = QFileInfo(path).suffix().toLower();
    // Several kinds share the pdf extension, so the caller chooses which PDF kind it means.
    if (ext == QLatin1String("pdf")) return pdfKind;
    if (ext == QLatin1String("bmp")) return ExportKind::Bitmap;
    if (ext == QLatin1String("emf")) return ExportKind::Metafile;
    if (ext == QLatin1String("png")) return ExportKind::Png;
    if (ext == QLatin1String("jpg")) return ExportKind::Jpeg;
    if (ext == QLatin1String("tiff")) return ExportKind::Tiff;
    if (ext == QLatin1String("gif")) return ExportKind::AnimatedGif;
    if (ext == QLatin1String("ovp")) return ExportKind::Presentation;
    return std::nullopt;
}

}
