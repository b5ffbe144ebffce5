#pragma once
// The rules of the print preview windows that need no window: zoom steps,
// the page label, the job title, the margins dialog's inch label and the
// page range a user types.
#include "Result.h"

#include <QString>

namespace PreviewRules {

inline constexpr int kMinZoom = 10, kMaxZoom = 800;
// The next larger or smaller zoom step; beyond the last step, or past the
// limits, the zoom stays as it is.
int zoomIn(int percent);
int zoomOut(int percent);

// "Page: 3 of  12" (two spaces after "of").
QString pageLabel(int page, int pageCount);

// The print job's title from a document path: the file name without its
// folder and without everything from its first dot on; `untitled` (the
// editor's word for a document without a file) when there is no name.
QString jobTitle(const QString &documentPath, const QString &untitled);
// The preview's title label: the job title + " Preview".
QString previewTitle(const QString &jobTitle);

// The margins dialog's label for a field (millimetres); `extra` is the
// header or footer height for the top and bottom fields.
enum class MarginField { Top, Left, Right, Bottom };
QString inchesLabel(MarginField field, int millimetres, int extra);
// A number as "#0.0#": at least one decimal, at most two.
QString inchesText(double inches);

struct PageRange {
    int first = 1, last = 1;
};
QString rangePrompt(int pageCount);
QString rangePreset(int pageCount);
// "first-last" as typed in the range box. Not numbers, a last page before
// the first, or pages outside 1..pageCount give "Invalid Range".
Result<PageRange> parseRange(const QString &text, int pageCount);
QString rangeConfirmation(const PageRange &range);
QString rangePrinted(const PageRange &range);
inline constexpr const char *kInvalidRange = "Invalid Range";

}
