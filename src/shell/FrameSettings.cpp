/*
 * Builds the frame's settings and the outside library names from an IniDocument, passing each key
 * a fixed default.
 */
#include "FrameSettings.h"

using namespace SettingsKeys;

FrameSettings FrameSettings::from(const IniDocument &ini)
{
    FrameSettings s;
    // Every default here equals the member's initialiser in FrameSettings, so a document without
    // these keys yields a default-constructed struct; the "View Rulers" key feeds sideButtons.
    s.transparency = ini.integer(kTransparency, QStringLiteral("Value"), 0);
    s.fullWidthLayout = ini.boolean(kViewLayout, QStringLiteral("View"), false);
    s.fullHeightLayout = ini.boolean(kViewLayout, QStringLiteral("Screen"), false);
    s.printThumbnails = ini.boolean(kThumbNails, QStringLiteral("Print View"), false);
    s.pdfThumbnails = ini.boolean(kThumbNails, QStringLiteral("PDF View"), false);
    s.imageThumbnails = ini.boolean(kThumbNails, QStringLiteral("Image View"), false);
    s.noMouseRepositioning = ini.boolean(kThumbNails, QStringLiteral("Mouse Position"), false);
    s.tabbedInterface = ini.boolean(kInterface, QStringLiteral("Tabbed Document"), false);
    s.sideButtons = ini.boolean(kInterface, QStringLiteral("View Rulers"), true);
    // The member's own initial value serves as the default, so the default address is defined in
    // one place.
    s.cloudAddress = ini.string(kCloud, QStringLiteral("Website"), s.cloudAddress);
    s.sideBar1 = ini.boolean(kSideBars, QStringLiteral("SideBar1"), true);
    s.sideBar2 = ini.boolean(kSideBars, QStringLiteral("SideBar2"), false);
    s.sideBar3 = ini.boolean(kSideBars, QStringLiteral("SideBar3"), false);
    return s;
}

namespace LibraryNames {
// Each name is a key of the Libraries section, defaulting to the file name; the spreadsheet's keys
// are "TbnOptions" and "Tabulon About", the latter with a space.
QString quillmarkOptions(const IniDocument &ini)
{
    return ini.string(kLibraries, QStringLiteral("Options"), QStringLiteral("Options.dll"));
}
QString tabulonOptions(const IniDocument &ini)
{
    return ini.string(kLibraries, QStringLiteral("TbnOptions"), QStringLiteral("TbnOptions.dll"));
}
QString tabulonAboutBox(const IniDocument &ini)
{
    return ini.string(kLibraries, QStringLiteral("Tabulon About"), QStringLiteral("AboutBox.dll"));
}
QString aboutBox(const IniDocument &ini)
{
    return ini.string(kLibraries, QStringLiteral("About"), QStringLiteral("About.dll"));
}
}
