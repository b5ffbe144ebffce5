#pragma once
// The modeless Find and Replace dialog of a document window: one dialog in
// two modes, so Find and Replace always work on the same last find text.
// It only gathers the text and options; the window searches.
#include "TextSearch.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class FindReplaceDialog : public QDialog {
    Q_OBJECT
public:
    explicit FindReplaceDialog(QWidget *parent);

    void showFind();
    void showReplace();
    bool replaceMode() const { return replaceMode_; }

    QString findText() const;
    void setFindText(const QString &text);
    QString replaceText() const;
    void setReplaceText(const QString &text);
    SearchOptions options() const;
    void setOptions(const SearchOptions &options);

    // The buttons, for the window's tests.
    QPushButton *findNextButton() const { return findNext_; }
    QPushButton *replaceButton() const { return replace_; }
    QPushButton *replaceAllButton() const { return replaceAll_; }

signals:
    void findNextRequested();
    void replaceRequested();
    void replaceAllRequested();

private:
    void setMode(bool replace);
    void updateButtons();

    bool replaceMode_ = false;
    QLineEdit *find_ = nullptr, *replaceWith_ = nullptr;
    QLabel *replaceLabel_ = nullptr;
    QCheckBox *wholeWord_ = nullptr, *matchCase_ = nullptr, *wrap_ = nullptr;
    QRadioButton *up_ = nullptr, *down_ = nullptr;
    QWidget *direction_ = nullptr;
    QPushButton *findNext_ = nullptr, *replace_ = nullptr, *replaceAll_ = nullptr, *cancel_ = nullptr;
};
