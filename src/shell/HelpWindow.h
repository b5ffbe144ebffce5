#pragma once
// Shows the program's HTML help pages from the program folder; a page opens
// at its index (the top of the page).
#include <QDialog>

class QTextBrowser;

class HelpWindow : public QDialog {
public:
    explicit HelpWindow(QWidget *parent = nullptr);
    // Returns false when the page is not in the program folder.
    bool showPage(const QString &pageFile);
    QString currentPage() const { return page_; }

private:
    QTextBrowser *browser_;
    QString page_;
};
