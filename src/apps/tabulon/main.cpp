// Tabulon, the suite's spreadsheet.
#include "TabulonApp.h"

#include <QApplication>

#ifdef ORVANE_WEBVIEW
#include "WebOnlineView.h"
#endif

int main(int argc, char *argv[])
{
#ifdef ORVANE_WEBVIEW
    // Runs before the QApplication is built, and install only after it, in web-view builds.
    WebOnlineView::prepareApplication();
#endif
    QApplication app(argc, argv);
#ifdef ORVANE_WEBVIEW
    WebOnlineView::install();
#endif
    // The program name is dropped; only the user's arguments reach run.
    return TabulonApp::run(app.arguments().mid(1));
}
