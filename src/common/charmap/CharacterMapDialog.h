#pragma once
// The character map: the 256 characters of a chosen font in a 20 x 13 grid,
// a large preview with the "ALT + 0nnn" code, and a line built from chosen
// characters. "Insert" and "Insert Line" put text on the clipboard and end
// with OK; "Close" remembers the cell for the next showing.
#include <QDialog>

class QFontComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;

class TfrmCharacterMap : public QDialog {
    Q_OBJECT
public:
    // title: "Special Character Map" or "Character Map".
    explicit TfrmCharacterMap(const QString &title, QWidget *parent = nullptr);

    void setMapFont(const QString &family);
    QString mapFont() const { return family_; }

    void selectCell(int row, int column);
    QString codeLabel() const;
    QLineEdit *lineField() const { return edtLine; }
    QTableWidget *grid() const { return grid_; }

    void addClick();
    void insertClick();
    void insertLineClick();
    void closeClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fillGrid();
    void drawPreview();

    QTableWidget *grid_ = nullptr;
    QFontComboBox *fonts_ = nullptr;
    QLabel *lblCode = nullptr;
    QLabel *preview_ = nullptr;
    QLineEdit *edtLine = nullptr;
    QString family_;
    int row_ = 3, column_ = 5;       // the cell for "Insert" and "Add"
    int keptRow_ = 3, keptColumn_ = 5; // the cell "Close" keeps for the next showing
};
