// Startdeck, the suite's start menu.
#include "MenuStyle.h"
#include "ProgramArt.h"
#include "QtPrompter.h"
#include "Launcher.h"
#include "TFrmStartUp.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setStyle(new MenuStyle);
    QApplication::setApplicationName(QStringLiteral("Plenar HD+ Start Menu"));
    QApplication::setWindowIcon(ProgramArt::icon(Program::Startdeck, 64));

    QtPrompter prompter;
    DesktopLauncher launcher;
    TFrmStartUp window(prompter, launcher);
    prompter.setParent(&window);
    window.show();
    return QApplication::exec();
}
