#include "TabulonApp.h"

#include "DesktopIdentity.h"
#include "Launcher.h"
#include "MenuStyle.h"
#include "QtPrompter.h"
#include "SplashWindow.h"
#include "TabulonFrame.h"

#include <QApplication>
#include <cfenv>

namespace TabulonApp {

int run(const QStringList &arguments)
{
    // Floating-point exceptions stay masked, as the platform starts them:
    // divisions by zero give infinities, never a trap.
    std::fenv_t environment;
    std::feholdexcept(&environment);
    QApplication::setStyle(new MenuStyle);
    QApplication::setApplicationName(QStringLiteral("Orvane Tabulon"));
    DesktopIdentity::apply(Program::Tabulon);

    auto splash = std::make_unique<SplashWindow>(Program::Tabulon);
    splash->showNow();
    splash->holdFor(100);

    QtPrompter prompter;
    DesktopLauncher launcher;
    tabulon::TabulonFrame frame(prompter, launcher, arguments);
    prompter.setParent(&frame);
    // The long-lived suite dialogs are created here, hidden, as they arrive.

    splash->hide();
    splash.reset();
    frame.show();
    return QApplication::exec();
}

}
