#include "DocumentWindow.h"

#include <QCloseEvent>

void DocumentWindow::closeEvent(QCloseEvent *event)
{
    if (!closeConfirmed_ && !queryClose()) {
        event->ignore();
        return;
    }
    event->accept();
    emit closing(this);
}
