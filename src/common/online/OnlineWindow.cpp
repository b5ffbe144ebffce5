/*
 * Builds the online window around a view made by the factory the program installs, or around a
 * label that only shows the address. showPage checks the address first, then updates the title,
 * heading and status and hands the URL to the view. The view reports progress through its
 * statusText signal, which the constructor wires straight to the status line.
 */
#include "OnlineWindow.h"

#include "OnlineAddress.h"
#include "Prompter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// One factory, held in a function-local static, is shared by every window. It stays empty until
// setViewFactory is called, and only windows built after that use it.
TfrmOnlineStorage::ViewFactory &factory()
{
    static TfrmOnlineStorage::ViewFactory f;
    return f;
}

// Where no browser is built in: the address, and nothing loaded.
class NoBrowserView : public OnlineView {
public:
    explicit NoBrowserView(QWidget *parent) : OnlineView(parent)
    {
        auto *layout = new QVBoxLayout(this);
        label_ = new QLabel(this);
        label_->setAlignment(Qt::AlignCenter);
        label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(label_);
    }
    void navigate(const QUrl &url) override
    {
        label_->setText(QStringLiteral("Web pages cannot be shown in this window here.\n%1").arg(url.toString()));
        // Reaches the window's status line through the connection made in the window's
        // constructor.
        emit statusText(QStringLiteral("Not connected."));
    }

private:
    QLabel *label_;
};
}

void TfrmOnlineStorage::setViewFactory(ViewFactory f) { factory() = std::move(f); }

TfrmOnlineStorage::TfrmOnlineStorage(Prompter &prompter, QWidget *parent) : QWidget(parent, Qt::Window), prompter_(prompter)
{
    setWindowTitle(QStringLiteral("Orvane Office Online..."));
    resize(1216, 738);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *panel = new QWidget(this);
    panel->setFixedHeight(75);
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, Qt::white);
    panel->setPalette(pal);
    auto *panelLayout = new QVBoxLayout(panel);
    auto *topRow = new QHBoxLayout;
    heading_ = new QLabel(QStringLiteral("Online Document Storage"), panel);
    QFont headingFont(QStringLiteral("Arial"));
    headingFont.setPixelSize(22);
    headingFont.setBold(true);
    heading_->setFont(headingFont);
    topRow->addWidget(heading_);
    topRow->addStretch();
    auto *close = new QPushButton(QStringLiteral("Close"), panel);
    close->setFlat(true);
    close->setToolTip(QStringLiteral("Close Window"));
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    topRow->addWidget(close);
    panelLayout->addLayout(topRow);
    status_ = new QLabel(QStringLiteral("Connecting..."), panel);
    panelLayout->addWidget(status_);
    layout->addWidget(panel);
    // A factory may still return null, and then the label view is used, so view_ is never null
    // after this.
    view_ = factory() ? factory()(this) : nullptr;
    if (!view_)
        view_ = new NoBrowserView(this);
    connect(view_, &OnlineView::statusText, status_, &QLabel::setText);
    layout->addWidget(view_, 1);
}

Status TfrmOnlineStorage::showPage(const QString &title, const QString &address)
{
    const auto url = OnlineAddress::check(address);
    // On refusal nothing changes: the title, heading, status and stored address keep their old
    // values, and the window is not shown.
    if (!url) {
        prompter_.error(url.error());
        return Status::failure(url.error());
    }
    setWindowTitle(title);
    heading_->setText(title);
    status_->setText(QStringLiteral("Connecting..."));
    // Only accepted addresses are stored, so address() returns the last page asked for, not where
    // links inside it led.
    address_ = url.value();
    show();
    raise();
    activateWindow();
    view_->navigate(address_);
    return Status::success();
}

QString TfrmOnlineStorage::statusLine() const { return status_->text(); }
