#pragma once
// The frame's in-memory copy of the shared settings that document windows
// consult. Read once when the frame is created; a command that changes one
// writes that key at once and updates this copy, which windows created later
// read.
#include "SettingsFile.h"

#include <QString>

struct FrameSettings {
    int transparency = 0;
    bool fullWidthLayout = false;      // "View Layout"/"View"
    bool fullHeightLayout = false;     // "View Layout"/"Screen"
    bool printThumbnails = false;      // "ThumbNails"/"Print View"
    bool pdfThumbnails = false;        // "ThumbNails"/"PDF View"
    bool imageThumbnails = false;      // "ThumbNails"/"Image View"
    bool noMouseRepositioning = false; // "ThumbNails"/"Mouse Position"
    bool tabbedInterface = false;      // "InterFace"/"Tabbed Document"
    bool sideButtons = true;           // "InterFace"/"View Rulers"
    QString cloudAddress = QStringLiteral("https://www.");
    bool sideBar1 = true, sideBar2 = false, sideBar3 = false; // spreadsheet side bars

    static FrameSettings from(const IniDocument &ini);
};

// Section and key names, written as the word processor writes them; reads
// match them without regard to case.
namespace SettingsKeys {
inline const QString kTransparency = QStringLiteral("Transparency");
inline const QString kViewLayout = QStringLiteral("View Layout");
inline const QString kThumbNails = QStringLiteral("ThumbNails");
inline const QString kInterface = QStringLiteral("InterFace");
inline const QString kCloud = QStringLiteral("Custom Cloud Storage");
inline const QString kTabulon = QStringLiteral("Tabulon");
inline const QString kSideBars = QStringLiteral("View SideBars");
inline const QString kLibraries = QStringLiteral("Libraries");
inline const QString kProtection = QStringLiteral("Document Protection");
}

// File names of the suite's outside libraries; settings with these defaults.
namespace LibraryNames {
QString quillmarkOptions(const IniDocument &ini); // "Options.dll"
QString tabulonOptions(const IniDocument &ini);   // "TbnOptions.dll"
QString aboutBox(const IniDocument &ini);         // "About.dll"
QString tabulonAboutBox(const IniDocument &ini);  // "AboutBox.dll"
}
