#pragma once
// The word processor's export commands: for each kind its entry in the
// export file dialog (filter index, title), the suffix of the suggested
// name, the extension of the files it writes, the page surface it renders
// on, and the texts it reports with.
#include "PageGeometry.h"

#include <QString>
#include <optional>

enum class ExportKind { PdfSq, PdfHq, PdfText, Bitmap, Metafile, Png, Jpeg, Tiff, AnimatedGif, Presentation };

namespace ExportKinds {

struct Command {
    int filterIndex;        // 1-based entry of the export dialog's filter list
    QString title;          // the export dialog's title
    QString suffix;         // appended to the suggested name
    QString extension;      // of the files written, without the dot
};

Command commandOf(ExportKind kind);

// "Portable Document Format (*.pdf)|*.pdf|..." in filter index order.
QString dialogFilters();
// Shown when the user picks another type inside the export dialog.
QString typeChangedWarning();

// The name the export dialog suggests: the document path without its
// extension (when it has one) plus the command's suffix; the text-only PDF
// keeps the whole path. "Untitled" is kept as it is.
QString suggestedName(const QString &documentPath, ExportKind kind);
// The chosen file name without its extension: what page and frame file
// names are formed from.
QString baseName(const QString &chosen);
// base + " - Page " + page + "." + extension.
QString pageFileName(const QString &base, int page, const QString &extension);
// Whether the kind writes one file a page.
bool perPage(ExportKind kind);

// The message shown when an export completes. `pages` counts the files of
// a per-page export; `fileName` is the chosen file without its folder.
QString completionText(ExportKind kind, int pages, const QString &fileName);

// The kind an output file's extension names (".pdf" by `pdfKind`), or none.
std::optional<ExportKind> kindForExtension(const QString &path, ExportKind pdfKind = ExportKind::PdfHq);

}
