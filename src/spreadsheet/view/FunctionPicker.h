#pragma once
// The function picker beside the edit bar: every function by category, a
// search box, and the syntax and help line of the function under the cursor.
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace orvane::spreadsheet {

class FunctionPicker : public QDialog {
    Q_OBJECT
public:
    explicit FunctionPicker(QWidget *parent = nullptr);

    QLineEdit *searchBox() const { return search_; }
    QComboBox *categoryBox() const { return category_; }
    QListWidget *list() const { return list_; }
    QString shownSyntax() const;
    QString shownHelp() const;

signals:
    // The user picked a function to put in the formula.
    void chosen(const QString &name);

private:
    void refill();
    void showCurrent();
    void choose();

    QLineEdit *search_;
    QComboBox *category_;
    QListWidget *list_;
    QLabel *syntax_;
    QLabel *help_;
};

} // namespace orvane::spreadsheet
