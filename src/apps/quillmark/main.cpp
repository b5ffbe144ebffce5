// Quillmark, the suite's word processor.
#include "QuillmarkApp.h"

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
    return QuillmarkApp::run(app.arguments().mid(1));
}
