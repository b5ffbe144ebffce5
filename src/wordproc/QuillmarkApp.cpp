/*
 * Starts Quillmark: style, name and desktop identity first, then a splash window while the frame
 * is built, then the message loop.
 */
#include "QuillmarkApp.h"

#include "DesktopIdentity.h"
#include "Launcher.h"
#include "MenuStyle.h"
#include "QtPrompter.h"
#include "QuillmarkFrame.h"
#include "SplashWindow.h"

#include <QApplication>

namespace QuillmarkApp {

int run(const QStringList &arguments, const std::function<void(QuillmarkFrame &)> &onFrame)
{
    QApplication::setStyle(new MenuStyle);
    QApplication::setApplicationName(QStringLiteral("Orvane Quillmark Editor"));
    DesktopIdentity::apply(Program::Quillmark);

    // The splash appears before the frame is constructed and is destroyed before the frame is
    // shown.
    auto splash = std::make_unique<SplashWindow>(Program::Quillmark);
    splash->showNow();

    QtPrompter prompter;
    DesktopLauncher launcher;
    QuillmarkFrame frame(prompter, launcher, arguments);
    prompter.setParent(&frame);
    // The long-lived suite dialogs are created here, hidden, as they arrive.

    splash->hide();
    splash.reset();

    // An empty onFrame is skipped; it runs after the splash is gone.
    if (onFrame)
        onFrame(frame);
    frame.show();
    return QApplication::exec();
}

}
