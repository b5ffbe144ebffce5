/*
 * Creates one headless GUI application on the first call; later calls find it and return.
 */
#include "FuzzApplication.h"

#include <QGuiApplication>

void ensureFuzzApplication()
{
    // Static, since the application keeps argc and argv for its whole lifetime.
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static QGuiApplication app(argc, argv);
    }
}
