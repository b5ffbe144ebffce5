// Opens a workbook file in Tabulon's frame and prints the milliseconds from
// the start of the open to the first painted grid.
#include "GridView.h"
#include "Launcher.h"
#include "QtPrompter.h"
#include "TWorkbookForm.h"
#include "TabulonFrame.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>

namespace {
// Watches one widget for its first Paint event: it prints the milliseconds since clock was
// started, then asks the application to quit; done keeps later paints from printing again.
class FirstPaint : public QObject {
public:
    QElapsedTimer clock;
    bool done = false;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!done && event->type() == QEvent::Paint) {
            done = true;
            std::printf("%.1f\n", clock.nsecsElapsed() / 1e6);
            std::fflush(stdout);
            // Quit is posted to the event loop with no delay, so exec returns only after the
            // current paint has been handled.
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        // The base filter returns false, so the paint still reaches the viewport.
        return QObject::eventFilter(watched, event);
    }
};
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: tabulon_open_probe FILE\n");
        return 1;
    }
    QtPrompter prompter;
    DesktopLauncher launcher;
    tabulon::TabulonFrame frame(prompter, launcher);
    frame.resize(1600, 900);
    frame.show();
    FirstPaint probe;
    // The open starts a second into the event loop, after the frame's own first paints; the clock
    // starts just before openInNewWindow, so the figure covers the open and the first grid paint.
    QTimer::singleShot(1000, &frame, [&] {
        probe.clock.start();
        tabulon::TWorkbookForm *window = frame.openInNewWindow(QString::fromLocal8Bit(argv[1]), 5);
        // The filter goes on the new editor's viewport after the open returns, and update() asks
        // for the paint it waits for.
        window->editor()->viewport()->installEventFilter(&probe);
        window->editor()->viewport()->update();
    });
    return app.exec();
}
