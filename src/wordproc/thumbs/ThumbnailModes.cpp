/*
 * Turns thumbnail-strip modes into their labels, hints and stored flags, and applies paper choices
 * to the in-window preview's page setup. The mode is stored as three booleans in one settings
 * section, and fromFlags reads them back. choosePaper treats a left margin of about 3 mm as a sign
 * that envelope margins are in force, and inWindowSetup and restoreStored undo them.
 */
#include "ThumbnailModes.h"

#include "SettingsFile.h"

#include <cmath>

namespace ThumbnailModes {

namespace {
const QString kSection = QStringLiteral("ThumbNails");
// Envelope margins and bands in millimetres, and also the marker choosePaper tests.
constexpr double kEnvelopeMargin = 3;

// Leaves paper and orientation untouched; both bands become 10.
void restoreStored(PageSetup &setup, const Margins &stored)
{
    setup.left = stored.left;
    setup.top = stored.top;
    setup.right = stored.right;
    setup.bottom = stored.bottom;
    setup.headerHeight = setup.footerHeight = 10;
}
}

Mode toggled(Mode current, Mode command)
{
    // Example: current Pdf with command Pdf gives None, and with command Image gives Image.
    return current == command ? Mode::None : command;
}

Mode fromFlags(bool print, bool pdf, bool image)
{
    // Example: (true, true, false) gives Print.
    return print ? Mode::Print : pdf ? Mode::Pdf : image ? Mode::Image : Mode::None;
}

QString label(Mode mode)
{
    switch (mode) {
    case Mode::Print: return QStringLiteral("Print Mode");
    case Mode::Pdf: return QStringLiteral("PDF Mode");
    case Mode::Image: return QStringLiteral("Image Mode");
    // None, or any value outside the enum, falls through to an empty string.
    case Mode::None: break;
    }
    return {};
}

QString stripHint(Mode mode)
{
    // Every mode except Image, including None and Print, gets "PDF View".
    return mode == Mode::Image ? QStringLiteral("Image View") : QStringLiteral("PDF View");
}

Status write(SettingsFile settings, Mode mode)
{
    // Only the key of the given mode is true, so None writes all three as false. The first failing
    // write returns at once, and later keys are left unwritten.
    for (const auto &[key, on] : {std::pair{QStringLiteral("Print View"), mode == Mode::Print},
                                  std::pair{QStringLiteral("PDF View"), mode == Mode::Pdf},
                                  std::pair{QStringLiteral("Image View"), mode == Mode::Image}})
        if (const Status written = settings.writeBool(kSection, key, on); !written)
            return written;
    return Status::success();
}

Status writeMousePosition(SettingsFile settings, bool disabled)
{
    return settings.writeBool(kSection, QStringLiteral("Mouse Position"), disabled);
}

QString caption(Paper paper)
{
    switch (paper) {
    case Paper::A4: return QStringLiteral("A4");
    case Paper::Letter: return QStringLiteral("Letter");
    case Paper::Legal: return QStringLiteral("Legal");
    case Paper::Envelope09: return QStringLiteral("Envelope_09");
    case Paper::Envelope10: return QStringLiteral("Envelope_10");
    case Paper::EnvelopeDL: return QStringLiteral("Envelope_DL");
    case Paper::EnvelopeDLMaxi: return QStringLiteral("Envelope_DL_Maxi");
    }
    return {};
}

QString paperHint(Paper paper)
{
    return QStringLiteral("Print Preview - %1 Paper").arg(caption(paper));
}

QPageSize pageSizeOf(Paper paper)
{
    switch (paper) {
    case Paper::A4: return QPageSize(QPageSize::A4);
    case Paper::Letter: return QPageSize(QPageSize::Letter);
    case Paper::Legal: return QPageSize(QPageSize::Legal);
    case Paper::Envelope09: return QPageSize(QPageSize::Envelope9);
    case Paper::Envelope10: return QPageSize(QPageSize::Envelope10);
    case Paper::EnvelopeDL: return QPageSize(QPageSize::EnvelopeDL);
    case Paper::EnvelopeDLMaxi:
        // Not one of QPageSize's predefined sizes, so it is built as a custom 114 × 229 mm page.
        return QPageSize(QSizeF(114, 229), QPageSize::Millimeter, QStringLiteral("Envelope DL Maxi"));
    }
    return QPageSize(QPageSize::A4);
}

bool isEnvelope(Paper paper)
{
    // Any Paper value other than the three plain papers counts as an envelope.
    return paper != Paper::A4 && paper != Paper::Letter && paper != Paper::Legal;
}

PageSetup inWindowSetup(const Margins &stored)
{
    PageSetup setup = PageSetup::wordProcessor();
    restoreStored(setup, stored);
    setup.paper = QPageSize(QPageSize::A4);
    setup.orientation = QPageLayout::Portrait;
    return setup;
}

void choosePaper(PageSetup &setup, Paper paper, const Margins &stored)
{
    if (isEnvelope(paper)) {
        // Only margins wider than 3 mm are cut, to 3 on all sides; a setup already at 3 mm or less
        // keeps its margins and bands.
        if (setup.left > kEnvelopeMargin) {
            setup.left = setup.top = setup.right = setup.bottom = kEnvelopeMargin;
            setup.headerHeight = setup.footerHeight = kEnvelopeMargin;
        }
        setup.orientation = QPageLayout::Landscape;
    } else if (std::lround(setup.left) == std::lround(kEnvelopeMargin)) {
        restoreStored(setup, stored);
    }
    // The paper is set last, on every path.
    setup.paper = pageSizeOf(paper);
}

}
