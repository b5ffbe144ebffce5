// Starts Quillmark exactly as its program does (with a document, when one is
// named) and prints, when the first
// document window has painted, the monotonic clock in nanoseconds; the
// measuring script compares it with the moment it started the process.
#include "QuillmarkApp.h"
#include "QuillmarkFrame.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <ctime>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    return QuillmarkApp::run(app.arguments().mid(1), [](QuillmarkFrame &frame) {
        QObject::connect(&frame, &QuillmarkFrame::firstDocumentPainted, &frame, [] {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            std::printf("%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        });
    });
}
