#pragma once
// "Switch Windows...": a strip of page pictures, one per open document
// window of the frame, numbered front to back; clicking one brings that
// window to the front (restoring it when minimised) and closes the selector.
#include <QDialog>
#include <QList>
#include <QPointer>

class DocumentWindow;
class QHBoxLayout;
class QToolButton;
class TFrameForm;

class TFormSelectorForm : public QDialog {
    Q_OBJECT
public:
    // caption: "  Quillmark - Open Documents" or "  Tabulon Spreadsheet - Open Documents".
    TFormSelectorForm(TFrameForm &frame, const QString &caption);

    // Builds the pictures for the frame's windows as they are now.
    void fill();
    QList<QToolButton *> pictures() const { return pictures_; }
    void choose(int index);

    static QString quillmarkCaption() { return QStringLiteral("  Quillmark - Open Documents"); }
    static QString tabulonCaption() { return QStringLiteral("  Tabulon Spreadsheet - Open Documents"); }

private:
    TFrameForm &frame_;
    QHBoxLayout *strip_ = nullptr;
    QList<QToolButton *> pictures_;
    QList<QPointer<DocumentWindow>> windows_;
};
