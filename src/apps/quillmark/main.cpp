// Quillmark, the suite's word processor.
#include "MenuStyle.h"
#include "QtPrompter.h"
#include "Launcher.h"
#include "QuillmarkFrame.h"
#include "SplashWindow.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setStyle(new MenuStyle);
    QApplication::setApplicationName(QStringLiteral("Orvane Quillmark Editor"));
    QApplication::setWindowIcon(ProgramArt::icon(Program::Quillmark, 64));

    auto *splash = new SplashWindow(Program::Quillmark);
    splash->showNow();

    QtPrompter prompter;
    DesktopLauncher launcher;
    QuillmarkFrame frame(prompter, launcher, app.arguments().mid(1));
    prompter.setParent(&frame);

    splash->hide();
    delete splash;

    frame.show();
    return app.exec();
}
