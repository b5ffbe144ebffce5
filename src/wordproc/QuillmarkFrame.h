#pragma once
// The word processor's frame: the shared frame plus Quillmark's New, Open and
// first-show rules, and the values it keeps from the options record for the
// document windows.
#include "OptionsRecord.h"
#include "TFrameForm.h"

#include <QSize>
#include <memory>

class FrameHistory;
class HistoryLists;
class TEditForm;
class THistoryForm;

class QuillmarkFrame : public TFrameForm {
    Q_OBJECT
public:
    QuillmarkFrame(Prompter &prompter, Launcher &launcher, QStringList arguments = {});
    ~QuillmarkFrame() override;

    // Values kept from the options record, refreshed by New.
    struct Defaults {
        QString fontName;
        int16_t fontSize = 0;
        QString openFolder;
        int marginTop = 0, marginRight = 0, marginBottom = 0, marginLeft = 0;
        int marginTopPlus10 = 10, marginBottomPlus10 = 10;
    };
    const Defaults &defaults() const { return defaults_; }

    // The help page every help command opens ("QmkEng.html" or "QmkAfr.html").
    QString helpPage() const { return helpPage_; }
    void setHelpPage(const QString &page) { helpPage_ = page; }

    // Size of the screen the rules for zoom and layout are made for.
    QSize screenSize() const;
    void setScreenSizeForTesting(const QSize &size) { screenOverride_ = size; }

    bool repaintOnce() const { return repaintOnce_; }
    // The first document window to paint clears the flag; start-up ends there.
    void clearRepaintOnce()
    {
        repaintOnce_ = false;
        emit firstDocumentPainted();
    }

    // Reads the options record into the frame; says "File [QmkOptions.bin] Not Found" when it cannot.
    bool readOptions();
    TEditForm *createDocumentWindow();
    // Opens a file in a new window (the frame's Open uses it); null, and no
    // window left behind, when the file cannot be opened.
    TEditForm *openInNewWindow(const QString &path);

    // Names the active document and saves it under that name (the template library uses it).
    bool saveActiveDocumentAs(const QString &path);

    void newDocument() override;
    void openDocument() override;

    // Document history: read from "QmkFileList.dat" when the frame is made,
    // written back when it goes. Document windows enter Save As and Save
    // Selected Text paths here and read Last Opened Document from it.
    HistoryLists &history();
    // "Document History...": the dialog, modal; the frame has the focus afterwards.
    void showHistory();
    THistoryForm *historyForm() const;

signals:
    void firstDocumentPainted();

protected:
    void firstShow() override;

private:
    QStringList arguments_;
    Defaults defaults_;
    QString helpPage_ = QStringLiteral("QmkEng.html");
    QSize screenOverride_;
    bool repaintOnce_ = true;
    int newDocuments_ = 0;
    std::unique_ptr<FrameHistory> history_;
};
