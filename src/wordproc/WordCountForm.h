#pragma once
// The word count dialog: a title panel (dragging it moves the dialog), the
// six counts in rows and a Close button. Created once per frame; its value
// labels keep the last counts between showings.
#include "WordCount.h"

#include <QDialog>

class QLabel;
class TitlePanel;

class TWordCountForm : public QDialog {
    Q_OBJECT
public:
    explicit TWordCountForm(QWidget *parent = nullptr);

    // The dialog of this frame window, made on first use.
    static TWordCountForm &of(QWidget *frame);

    void setTitle(const QString &title);
    QString title() const;
    // Writes the counts of a text into the value labels; `lines` is the
    // editor's line count of the whole document.
    void showCounts(const WordCounts &counts, qsizetype lines);
    QString value(const char *labelName) const;

private:
    TitlePanel *RbPanel1;
    QLabel *Label7, *Label8, *Label9, *Label12, *Label10, *Label11;
};
