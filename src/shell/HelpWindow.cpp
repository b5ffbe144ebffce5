/*
 * A help dialog whose single QTextBrowser fills it edge to edge; showPage loads a file from the
 * program folder, jumps to its "index" anchor and brings the dialog forward.
 */
#include "HelpWindow.h"

#include "ProgramFolder.h"

#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

HelpWindow::HelpWindow(QWidget *parent) : QDialog(parent), browser_(new QTextBrowser(this))
{
    setWindowTitle(QStringLiteral("Help"));
    resize(760, 640);
    // Clicked links load inside the browser instead of being handed to the desktop.
    browser_->setOpenExternalLinks(false);
    browser_->setOpenLinks(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
}

bool HelpWindow::showPage(const QString &pageFile)
{
    const QString path = ProgramFolder::file(pageFile);
    if (!QFileInfo(path).isFile())
        return false;
    // page_ changes only after the file is found, so a failed call leaves currentPage as it was.
    page_ = pageFile;
    browser_->setSource(QUrl::fromLocalFile(path));
    browser_->scrollToAnchor(QStringLiteral("index"));
    show();
    raise();
    activateWindow();
    return true;
}
