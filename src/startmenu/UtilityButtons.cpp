/*
 * Builds the utility buttons from built-in defaults that a settings file in the program folder can
 * override, and starts a button's target. read() takes the default list and, slot by slot,
 * replaces each name and target with the value of a numbered key in the "Utilities" section,
 * keeping the default when the key is absent. launch() sorts a target into one of three cases: a
 * web address, a document of the program folder, or a program of the program folder. Any target
 * that names a path is refused.
 */
#include "UtilityButtons.h"

#include "Launcher.h"
#include "ProgramFolder.h"
#include "SettingsFile.h"
#include "StartdeckRules.h"

#include <QFileInfo>
#include <QUrl>

namespace UtilityButtons {

QString settingsFileName() { return QStringLiteral("Startdeck.ini"); }
QString readMeName() { return QStringLiteral("HD_Read-me.rtf"); }

// Order matters, because read() matches settings keys by position: the first entry answers to
// "Name1" and "Target1", and the read-me entry, which is tenth, answers to "Name10" and
// "Target10".
QVector<UtilityButton> defaults()
{
    // Rows of five: communication and planning, then web, pictures, print,
    // game and read-me, then the two file safety tools.
    return {
        {QStringLiteral("Orvane Video Phone"), QStringLiteral("VideoPhone"), QStringLiteral("VP")},
        {QStringLiteral("Orvane Network Messenger"), QStringLiteral("NetMessenger"), QStringLiteral("NM")},
        {QStringLiteral("Orvane Personal Organiser"), QStringLiteral("Organiser"), QStringLiteral("PIM")},
        {QStringLiteral("Orvane Year Planner"), QStringLiteral("YearPlanner"), QStringLiteral("YP")},
        {QStringLiteral("Orvane Slide Viewer"), QStringLiteral("SlideViewer"), QStringLiteral("SV")},
        {QStringLiteral("Orvane Office Online"), QStringLiteral("https://orvane.example.org/online/"), QStringLiteral("NET")},
        {QStringLiteral("Orvane Image Editor"), QStringLiteral("ImageEditor"), QStringLiteral("IMG")},
        {QStringLiteral("Orvane Envelope Printer"), QStringLiteral("EnvelopePrinter"), QStringLiteral("ENV")},
        {QStringLiteral("Orvane Falling Blocks"), QStringLiteral("FallingBlocks"), QStringLiteral("FB")},
        {QStringLiteral("Read Me Document!"), readMeName(), QStringLiteral("?")},
        {QStringLiteral("Orvane File Encryption"), QStringLiteral("FileCrypt"), QStringLiteral("ENC")},
        {QStringLiteral("Orvane File Shredder"), QStringLiteral("FileShredder"), QStringLiteral("DEL")},
    };
}

QVector<UtilityButton> read()
{
    // Only slots that exist in the defaults are read, so a key such as "Name13" is never looked
    // at. The glyph always stays the default one.
    QVector<UtilityButton> buttons = defaults();
    const SettingsFile settings(ProgramFolder::file(settingsFileName()));
    const QString section = QStringLiteral("Utilities");
    for (int i = 0; i < buttons.size(); ++i) {
        // Keys are numbered from 1: index 0 reads "Name1" and "Target1".
        const QString n = QString::number(i + 1);
        buttons[i].name = settings.readString(section, QStringLiteral("Name") + n, buttons[i].name);
        buttons[i].target = settings.readString(section, QStringLiteral("Target") + n, buttons[i].target);
    }
    return buttons;
}

Status launch(const QString &target, Launcher &launcher)
{
    // A target made only of spaces fails here, before any parsing.
    if (target.trimmed().isEmpty())
        return Status::failure(QStringLiteral("This button has no program set."));
    const QUrl address(target);
    const QString scheme = address.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return launcher.openAddress(address);
    // Any separator is refused, so "sub/tool" and "..\\tool" never reach the program folder
    // lookup. Only plain names inside the folder remain.
    if (target.contains(u'/') || target.contains(u'\\'))
        return Status::failure(QStringLiteral("Cannot find \"%1\". Only programs and documents of the program folder can be started.").arg(target));

    const QString path = ProgramFolder::file(target);
    const QFileInfo info(path);
    // This message shows the full resolved path, while the separator refusal above shows the
    // target as typed.
    if (!info.exists())
        return Status::failure(QStringLiteral("Cannot find \"%1\". Make sure the name is correct, and then try again.").arg(path));
    // A document of the program folder, such as the read-me, opens like a listed document.
    if (info.isFile() && !info.isExecutable()) {
        // The plan picks one of three ways for a non-executable file: a named editor program that
        // gets the path, the desktop's handler, or a refusal with its own message.
        const DocumentOpening opening = DocumentOpening::plan(path, StartdeckHistory::List::Quillmark);
        switch (opening.way) {
        case DocumentOpening::Way::Editor: return launcher.startProgram(opening.program, {path});
        case DocumentOpening::Way::Desktop: return launcher.openDocument(path);
        case DocumentOpening::Way::Refused: return Status::failure(opening.refusal);
        }
    }
    // Executables, and existing entries that are not files, are started with the bare target name,
    // not the resolved path.
    return launcher.startProgram(target);
}

}
