#pragma once
// Startdeck's twelve utility buttons: display names and launch targets are
// settings in "Startdeck.ini" in the program folder (section "Utilities",
// keys "Name1".."Name12" and "Target1".."Target12"), with the suite's own
// programs as defaults. A target is a web address (http or https), a
// document in the program folder, or a program of the program folder.
#include "Result.h"

#include <QString>
#include <QVector>

class Launcher;

struct UtilityButton {
    QString name;
    QString target;
    QString glyph; // the picture's letters
};

namespace UtilityButtons {
constexpr int kCount = 12;
QString settingsFileName(); // "Startdeck.ini"
QString readMeName();       // "HD_Read-me.rtf"
QVector<UtilityButton> defaults();
QVector<UtilityButton> read(); // the settings file over the defaults

// Starts a target; the failure names it.
Status launch(const QString &target, Launcher &launcher);
}
