/*
 * Supplies the Qt WebEngine view used by the online window. GuardedPage turns off file access,
 * popups, clipboard and plugins, and checks each navigation with the same rule as OnlineAddress.
 * WebView wraps that page and turns its load events into status text. prepareApplication runs
 * before the application object exists; install then registers WebView as the window factory.
 */
#include "WebOnlineView.h"

#include "OnlineAddress.h"
#include "OnlineWindow.h"

#include <QCoreApplication>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <unistd.h>

namespace {

class GuardedPage : public QWebEnginePage {
public:
    explicit GuardedPage(QObject *parent) : QWebEnginePage(parent)
    {
        QWebEngineSettings *s = settings();
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
        s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        s->setAttribute(QWebEngineSettings::AllowRunningInsecureContent, false);
    }

protected:
    // Every navigation the page asks for, whether an address passed in or a clicked link, must
    // pass isAllowed; a refused one is simply not followed.
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool) override { return OnlineAddress::isAllowed(url); }
    // Returning null means requests for new windows or tabs open nothing.
    QWebEnginePage *createWindow(WebWindowType) override { return nullptr; }
};

class WebView : public OnlineView {
public:
    explicit WebView(QWidget *parent) : OnlineView(parent)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        view_ = new QWebEngineView(this);
        // The page is parented to the view, so it is deleted together with the view.
        view_->setPage(new GuardedPage(view_));
        layout->addWidget(view_);
        connect(view_, &QWebEngineView::loadStarted, this, [this] { emit statusText(QStringLiteral("Connecting...")); });
        connect(view_, &QWebEngineView::loadProgress, this,
                [this](int percent) { emit statusText(QStringLiteral("Loading... %1%").arg(percent)); });
        connect(view_, &QWebEngineView::loadFinished, this, [this](bool ok) {
            emit statusText(ok ? QStringLiteral("Done.") : QStringLiteral("The page could not be loaded."));
        });
        // An empty link is skipped, so the status line keeps its previous text.
        connect(view_->page(), &QWebEnginePage::linkHovered, this, [this](const QString &link) {
            if (!link.isEmpty())
                emit statusText(link);
        });
    }
    void navigate(const QUrl &url) override
    {
        // Checked here as well, so a disallowed URL is dropped without any status message.
        if (OnlineAddress::isAllowed(url))
            view_->setUrl(url);
    }

private:
    QWebEngineView *view_;
};

}

namespace WebOnlineView {

void prepareApplication()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The browser engine refuses to start its sandbox for the administrator
    // and would end the program; only then does it run without one.
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

void install()
{
    // Each window gets its own WebView, parented to that window.
    TfrmOnlineStorage::setViewFactory([](QWidget *parent) -> OnlineView * { return new WebView(parent); });
}

}
