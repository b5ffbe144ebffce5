#pragma once
// The spreadsheet's frame: the shared frame plus Tabulon's New, Open and
// start-up rules. The first empty workbook comes with the frame's first
// activation, whether or not a file was opened from the command line.
#include "OptionsRecord.h"
#include "TFrameForm.h"

namespace tabulon {

class TEditForm;

class TabulonFrame : public TFrameForm {
    Q_OBJECT
public:
    TabulonFrame(Prompter &prompter, Launcher &launcher, QStringList arguments = {});

    // The zoom new workbooks start with, from the options record.
    int newWorkbookZoom() const { return newWorkbookZoom_; }
    void setNewWorkbookZoom(int zoom) { newWorkbookZoom_ = zoom; }
    QString openFolder() const { return openFolder_; }
    QString helpPage() const { return helpPage_; }
    void setHelpPage(const QString &page) { helpPage_ = page; }

    TEditForm *createWorkbookWindow();
    // Creates a window and opens the file in it; the message when it fails.
    TEditForm *openInNewWindow(const QString &path, int fileType);

    void newDocument() override;
    void openDocument() override;

protected:
    void firstShow() override;
    bool event(QEvent *event) override;

private:
    QStringList arguments_;
    QString openFolder_;
    QString helpPage_ = QStringLiteral("EngHelps.html");
    int newWorkbookZoom_ = 100;
    bool createNewAtFirstActivation_ = true;
    bool firstShowDone_ = false;
};

}
