#pragma once
// Tabulon's data and text tools as a workbook window offers them: the Data
// menu's filters, duplicates, sorting, quick functions and text to columns,
// the Format menu's cell type conversions, the Edit menu's Find and Find and
// Replace, and the Tools menu's autofill lists, Fill Series and Instant
// Numbers. Each item gathers its input (through the window's Prompter or a
// small dialog) and runs a command of src/spreadsheet/data through the
// window's undo history.
#include "InstantNumbers.h"
#include "ValueFilters.h"
#include "WorkbookSearch.h"

#include <QDialog>
#include <QObject>
#include <QPointer>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QWidget;

namespace tabulon {

class TWorkbookForm;
class InstantNumbersWindow;
class FindReplaceDialog;

class DataToolMenus : public QObject {
    Q_OBJECT
public:
    explicit DataToolMenus(TWorkbookForm &window);
    ~DataToolMenus() override;

    void runFilter(orvane::spreadsheet::FilterRule rule);
    void showAll();
    void clearDuplicates();
    void removeDuplicateRows();
    void sortButton(bool ascending);
    void customSort();
    void textToColumns();
    void autoFillLists();
    void fillSeries();
    void showInstantNumbers();
    void showFind(bool replace);

    InstantNumbersWindow *instantNumbers() const { return instant_; }
    FindReplaceDialog *findDialog() const { return find_; }
    // The user's lists from "AutoFill.dat", given to this window's engine when it is made.
    void loadFillLists();

private:
    void buildMenus();
    QRect firstRange() const;
    bool confirm(const QString &question);

    TWorkbookForm &w_;
    QPointer<InstantNumbersWindow> instant_;
    QPointer<FindReplaceDialog> find_;
};

// "Instant Numbers": the statistics of the selected numbers, kept current
// while the user selects; shown without taking the focus from the grid.
class InstantNumbersWindow : public QWidget {
    Q_OBJECT
public:
    InstantNumbersWindow(TWorkbookForm &window, QWidget *parent);
    void refresh();
    QString rowText(int row) const; // the value shown in row `row` (labels() order)
    // 50 pixels from the top and 35 from the right edge of the work area.
    void placeOnScreen();

private:
    TWorkbookForm &w_;
    QList<QLabel *> values_;
};

// "Search and Find": Find, Find Next, Replace and Replace All over the
// workbook or the selection, in formulas or shown values.
class FindReplaceDialog : public QDialog {
    Q_OBJECT
public:
    FindReplaceDialog(TWorkbookForm &window, QWidget *parent);
    void setReplaceMode(bool replace);

    QLineEdit *findEdit() const { return find_; }
    QLineEdit *replaceEdit() const { return replace_; }
    QCheckBox *matchCaseBox() const { return matchCase_; }
    QCheckBox *inFormulasBox() const { return inFormulas_; }
    QRadioButton *selectionButton() const { return selection_; }

    void findFirst();   // "Find"
    void findNext();    // "Find Next"
    void replaceOne();  // "Replace"
    void replaceAll();  // "Replace All"
    void closeSearch(); // "  Close"

private:
    orvane::spreadsheet::SearchOptions options() const;
    void search();

    TWorkbookForm &w_;
    orvane::spreadsheet::WorkbookSearch search_;
    QLineEdit *find_ = nullptr, *replace_ = nullptr;
    QLabel *replaceLabel_ = nullptr;
    QCheckBox *matchCase_ = nullptr, *inFormulas_ = nullptr;
    QRadioButton *workbook_ = nullptr, *selection_ = nullptr;
    QPushButton *findButton_ = nullptr, *findNextButton_ = nullptr, *replaceButton_ = nullptr,
                *replaceAllButton_ = nullptr;
};

} // namespace tabulon
