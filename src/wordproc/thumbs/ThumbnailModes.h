#pragma once
// The thumbnail strip's modes and the in-window print preview's paper:
// which mode a command leaves on, the texts each mode shows, the settings
// the mode is kept in, and what each paper type does to the page setup.
#include "PageSetup.h"
#include "Result.h"
#include "StripGeometry.h"

#include <QString>

#include "SettingsFile.h"

namespace ThumbnailModes {
using StripGeometry::Mode;

// A mode command turns its own mode on or off and the other two off.
Mode toggled(Mode current, Mode command);
// The mode the three shared flags give (at most one is on; print first).
Mode fromFlags(bool print, bool pdf, bool image);
// "Print Mode", "PDF Mode", "Image Mode", or empty for none.
QString label(Mode mode);
// The strip's hint in the PDF and image modes ("PDF View", "Image View").
QString stripHint(Mode mode);
// Writes the three "ThumbNails" keys together.
Status write(SettingsFile settings, Mode mode);
Status writeMousePosition(SettingsFile settings, bool disabled);

enum class Paper { A4, Letter, Legal, Envelope09, Envelope10, EnvelopeDL, EnvelopeDLMaxi };
inline constexpr Paper kPapers[] = {Paper::A4, Paper::Letter, Paper::Legal, Paper::Envelope09,
                                    Paper::Envelope10, Paper::EnvelopeDL, Paper::EnvelopeDLMaxi};
QString caption(Paper paper);
// "Print Preview - A4 Paper" and so on.
QString paperHint(Paper paper);
QPageSize pageSizeOf(Paper paper);
bool isEnvelope(Paper paper);

// The stored margins (millimetres) of the start-up options.
struct Margins {
    double left = 0, top = 0, right = 0, bottom = 0;
};
// The in-window preview's page setup: the stored margins, header and footer
// bands of 10 mm, A4 upright.
PageSetup inWindowSetup(const Margins &stored);
// A paper choice: an envelope turns the page landscape with 3 mm margins
// and bands; a plain paper after an envelope brings the stored margins back
// and keeps the orientation.
void choosePaper(PageSetup &setup, Paper paper, const Margins &stored);
}
