#pragma once
// The misspelled-word dialog: the word, the suggestions, a "Change to" box
// and the buttons Ignore, Ignore All, Change, Change All, Add and Cancel.
// Closing the dialog any other way cancels the check.
#include "TSpellCheck.h"

#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;

class SpellDialog : public QDialog, public SpellPopup {
    Q_OBJECT
public:
    explicit SpellDialog(QWidget *parent = nullptr);

    SpellChoice ask(const QString &word, const QStringList &suggestions) override;

    QLineEdit *wordBox() const { return word_; }
    QLineEdit *changeToBox() const { return changeTo_; }
    QListWidget *suggestionList() const { return suggestions_; }
    // Presses one of the buttons by its caption ("Change All" ...).
    void press(SpellChoice::Action action);

private:
    void finish(SpellChoice::Action action);
    QLineEdit *word_;
    QLineEdit *changeTo_;
    QListWidget *suggestions_;
    QPushButton *changeButton_ = nullptr, *changeAllButton_ = nullptr;
    SpellChoice choice_;
};
