// Startdeck, the suite's start menu.
#include "DesktopIdentity.h"
#include "MenuStyle.h"
#include "QtPrompter.h"
#include "Launcher.h"
#include "TFrmStartUp.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The application takes ownership of the style object.
    QApplication::setStyle(new MenuStyle);
    QApplication::setApplicationName(QStringLiteral("Plenar HD+ Start Menu"));
    DesktopIdentity::apply(Program::Startdeck);

    QtPrompter prompter;
    DesktopLauncher launcher;
    // The window keeps the prompter and launcher by reference; declared before it, both outlive
    // it.
    TFrmStartUp window(prompter, launcher);
    prompter.setParent(&window);
    window.show();
    return QApplication::exec();
}
