#pragma once
// The header/footer dialog both previews share: three header and three
// footer captions (at most 40 characters), separator lines, line type, one
// font for all six captions and the line colour. What was entered stays for
// the next use.
#include <QColor>
#include <QDialog>
#include <QFont>

class Prompter;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
struct PageSetup;

class HeaderFooterDialog : public QDialog {
public:
    explicit HeaderFooterDialog(Prompter &prompter, QWidget *parent = nullptr);
    // The line boxes from the setup; the rest keeps its last values.
    void load(const PageSetup &setup);
    void store(PageSetup &setup) const;

    void chooseFont();
    void chooseLineColour();
    void showHelp();

    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6;
    QCheckBox *headerLine, *footerLine;
    QComboBox *lineType;
    QPushButton *lineColourButton;

private:
    Prompter &prompter_;
    QFont font_;
    QColor lineColour_ = Qt::black;
};
