#pragma once
// The spreadsheet's frame: the shared frame plus Tabulon's New, Open and
// start-up rules. The first empty workbook comes with the frame's first
// activation, whether or not a file was opened from the command line.
#include "OptionsRecord.h"
#include "TFrameForm.h"

#include <memory>

class FrameHistory;
class HistoryLists;

namespace tabulon {

class TWorkbookForm;

class TabulonFrame : public TFrameForm {
    Q_OBJECT
public:
    TabulonFrame(Prompter &prompter, Launcher &launcher, QStringList arguments = {});
    ~TabulonFrame() override;

    // "TabulonFileList.dat", read when the frame is made, written when it goes.
    HistoryLists &history();

    // The zoom new workbooks start with, from the options record.
    int newWorkbookZoom() const { return newWorkbookZoom_; }
    void setNewWorkbookZoom(int zoom) { newWorkbookZoom_ = zoom; }
    QString openFolder() const { return openFolder_; }
    QString helpPage() const { return helpPage_; }
    void setHelpPage(const QString &page) { helpPage_ = page; }

    TWorkbookForm *createWorkbookWindow();
    // Creates a window and opens the file in it; the message when it fails.
    // A new window holding the file, or nullptr (after saying so) when it cannot be read.
    TWorkbookForm *openInNewWindow(const QString &path, int fileType);
    TWorkbookForm *readIntoNewWindow(const QString &path, int fileType); // without the frame's own message

    void newDocument() override;
    void openDocument() override;

protected:
    void firstShow() override;
    bool event(QEvent *event) override;

private:
    QStringList arguments_;
    std::unique_ptr<FrameHistory> history_;
    QString openFolder_;
    QString helpPage_ = QStringLiteral("EngHelps.html");
    int newWorkbookZoom_ = 100;
    bool createNewAtFirstActivation_ = true;
    bool firstShowDone_ = false;
};

}
