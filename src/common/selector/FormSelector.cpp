/*
 * Builds and runs the window selector dialog for a TFrameForm. fill makes one button per document
 * window, in the order documentWindows returns them, each with a page picture from SelectorLabel.
 * It records each window beside its button. A click passes the button's index to choose, which
 * checks that the window is still open before restoring and activating it, then closes the dialog.
 * fill can run again, because it discards the previous buttons first.
 */
#include "FormSelector.h"

#include "DocumentWindow.h"
#include "SelectorLabel.h"
#include "TFrameForm.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

TFormSelectorForm::TFormSelectorForm(TFrameForm &frame, const QString &caption) : QDialog(&frame), frame_(frame)
{
    setWindowTitle(caption);
    resize(1500, 270);
    auto *layout = new QVBoxLayout(this);
    auto *scroll = new QScrollArea(this);
    scroll->setFixedHeight(225);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *inner = new QWidget(scroll);
    strip_ = new QHBoxLayout(inner);
    strip_->setContentsMargins(4, 4, 4, 4);
    // The trailing stretch keeps the buttons packed to the left; fill inserts each one before it.
    strip_->addStretch();
    scroll->setWidget(inner);
    layout->addWidget(scroll);
    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("Move your mouse cursor over the document and click to activate..."), this));
    bar->addStretch();
    bar->addWidget(new QLabel(QStringLiteral("Current Document"), this));
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    bar->addWidget(close);
    layout->addLayout(bar);
}

void TFormSelectorForm::fill()
{
    // Deleting the old buttons also takes them out of the strip layout.
    for (QToolButton *b : std::as_const(pictures_))
        delete b;
    pictures_.clear();
    windows_.clear();
    RedrawLock lock(frame_);
    const QList<DocumentWindow *> windows = frame_.documentWindows();
    for (int i = 0; i < windows.size(); ++i) {
        DocumentWindow *window = windows.at(i);
        const QString path = window->documentName();
        auto *b = new QToolButton(strip_->parentWidget());
        b->setFixedSize(166, 170);
        b->setIcon(QPixmap::fromImage(SelectorLabel::thumbnail(i + 1, path)));
        b->setIconSize(QSize(SelectorLabel::kPageWidth, SelectorLabel::kPageHeight));
        b->setAutoRaise(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setToolTip(path);
        // The index is captured by value, so each button chooses its own entry in windows_.
        connect(b, &QToolButton::clicked, this, [this, i] { choose(i); });
        strip_->insertWidget(strip_->count() - 1, b);
        pictures_ << b;
        windows_ << window;
        // Paint events run after each picture so the strip fills visibly, while clicks wait until
        // fill returns.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

void TFormSelectorForm::choose(int index)
{
    if (index < 0 || index >= windows_.size())
        return;
    DocumentWindow *window = windows_.at(index);
    // windows_ holds guarded pointers, so a destroyed window reads as null here.
    if (!window || !frame_.documentWindows().contains(window))
        return; // closed while the selector was open
    {
        RedrawLock lock(frame_);
        // A minimised window is restored before activation; the lock's scope ends before the
        // dialog closes.
        auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget());
        if (sub && sub->isMinimized())
            sub->showNormal();
        frame_.activateDocument(window);
    }
    accept();
}
