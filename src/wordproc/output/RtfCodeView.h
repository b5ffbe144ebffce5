#pragma once
// The RTF code view: the document's raw RTF in a plain-text editor, with
// buttons that put in character spacing control words and a short tutorial.
#include <QDialog>

class Prompter;
class QPlainTextEdit;

class RtfCodeView : public QDialog {
    Q_OBJECT
public:
    explicit RtfCodeView(Prompter &prompter, QWidget *parent = nullptr);
    void setCode(const QString &code);
    QString code() const;
    // Replaces the selection (or inserts at the caret) with a spacing word.
    void insertSpacing(int button);
    void showTutorial();

    QPlainTextEdit *RichEdit1;

private:
    Prompter &prompter_;
};
