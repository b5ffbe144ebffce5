#pragma once
// The online window: one web page inside the editor, with a heading panel,
// a "Close" button and a status line. The page itself comes from a view
// installed by the program (the embedded browser); without one the window
// says that pages cannot be shown here. Only http and https addresses are
// shown (OnlineAddress), and the view refuses every other scheme a page
// tries to open.
#include "Result.h"

#include <QUrl>
#include <QWidget>
#include <functional>

class QLabel;
class Prompter;

// What the window needs of a web view.
class OnlineView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    virtual void navigate(const QUrl &url) = 0;

signals:
    void statusText(const QString &text);
};

class TfrmOnlineStorage : public QWidget {
    Q_OBJECT
public:
    using ViewFactory = std::function<OnlineView *(QWidget *parent)>;
    // The program's embedded browser; set once at start-up.
    static void setViewFactory(ViewFactory factory);

    TfrmOnlineStorage(Prompter &prompter, QWidget *parent);

    // Shows the window with the caller's title and navigates to the address;
    // an address that is not an http or https page is refused with a message.
    Status showPage(const QString &title, const QString &address);
    QString statusLine() const;
    QUrl address() const { return address_; }
    OnlineView *view() const { return view_; }

private:
    Prompter &prompter_;
    QLabel *heading_ = nullptr;
    QLabel *status_ = nullptr;
    OnlineView *view_ = nullptr;
    QUrl address_;
};
