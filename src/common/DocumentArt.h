#pragma once
// Document type pictures: the kinds the history lists tell apart, the rules
// that choose a kind from a path, and the drawn icons (32 x 32 in lists,
// 128 x 128 in the properties panel, 48 x 48 on the type filters).
#include "HistoryFlavour.h"

#include <QPixmap>

enum class DocumentKind {
    RichText,
    CompressedRichText,
    Word,
    PlainText,
    WebPage,
    Source,
    NativeWorkbook,
    ExcelWorkbook,
    CommaSeparated,
    Workbook, // any other spreadsheet document
    Other,    // anything else, in the properties panel
    AllDocuments,
};

namespace DocumentArt {
// The list icon by extension, compared case-sensitively.
DocumentKind listKind(HistoryFlavour::Editor editor, const QString &path);
// The properties panel picture by extension (mostly lower-cased).
DocumentKind pictureKind(HistoryFlavour::Editor editor, const QString &path);
// The picture of a type filter, by its position in the flavour's filters.
DocumentKind filterKind(HistoryFlavour::Editor editor, int filterIndex);

QPixmap picture(DocumentKind kind, int size);
}
