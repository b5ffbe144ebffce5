/*
 * Shared behaviour of document windows: closing asks queryClose unless the frame has already
 * confirmed, and each command is registered under its caption without ampersands, for lookup
 * through action().
 */
#include "DocumentWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>

void DocumentWindow::closeEvent(QCloseEvent *event)
{
    // A false queryClose keeps the window open, and closing is not emitted.
    if (!closeConfirmed_ && !queryClose()) {
        event->ignore();
        return;
    }
    event->accept();
    emit closing(this);
}

void DocumentWindow::registerAction(const QString &caption, QAction *action)
{
    QString plain = caption;
    plain.remove(u'&');
    actions_.insert(plain, action);
}

QAction *DocumentWindow::addCommand(QMenu *menu, const QString &caption, const QKeySequence &key,
                                    std::function<void()> handler)
{
    auto *a = new QAction(caption, this);
    if (!key.isEmpty()) {
        a->setShortcut(key);
        // Together with addAction on this window, the shortcut fires only while focus is inside
        // it.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
    }
    if (handler)
        connect(a, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
    else
        a->setEnabled(false);
    if (menu)
        menu->addAction(a);
    registerAction(caption, a);
    return a;
}
