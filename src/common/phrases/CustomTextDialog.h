#pragma once
// "Custom Text and Phrases": the phrase list with a field to add to it. The
// chosen phrase goes on the clipboard as plain text and the dialog ends with
// OK; the calling window pastes it.
#include "PhraseList.h"

#include <QDialog>

class Prompter;
class QLineEdit;
class QListWidget;

class TfrmCustomText : public QDialog {
    Q_OBJECT
public:
    // title: "Custom Text and Phrases" or "Custom Text - Phrases - Formula".
    TfrmCustomText(const QString &title, const QString &phraseFile, Prompter &prompter, QWidget *parent = nullptr);
    ~TfrmCustomText() override;

    // Reads the phrase file, saying so when it is missing or cannot be read.
    void loadPhrases();
    // Writes the phrases back; the message when that failed and report is set.
    void savePhrases(bool report = true);

    QListWidget *list() const { return ListBox1; }
    QLineEdit *field() const { return edtCustomText; }
    PhraseList &phrases() { return phrases_; }

    void addClick();
    void removeClick();
    void clearListClick();
    void insertTextClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void syncFromList();

    Prompter &prompter_;
    PhraseList phrases_;
    QString path_;
    QListWidget *ListBox1 = nullptr;
    QLineEdit *edtCustomText = nullptr;
    bool firstShow_ = false;
};
