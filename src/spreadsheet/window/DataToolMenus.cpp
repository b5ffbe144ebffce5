/*
 * Adds the window's data tools to its Data, Format, Edit and Tools menus: refresh and calculation,
 * sorting, value filters, duplicate removal, text to columns, quick functions, base conversions,
 * find and replace, fill series, AutoFill lists and the Instant Numbers window. Menu handlers read
 * the active selection as a normalised rectangle, open a dialog or a Prompter question when a
 * value is needed, and run the resulting command through the window so each change is one undo
 * step. The AutoFill lists live in a file in the program folder plus a count in the settings file;
 * they are applied to the book when the window is made and edited through a modal dialog. The
 * Instant Numbers window and the Find and Replace dialog are created on first use, kept for reuse
 * and hidden rather than closed; the former is refreshed on every selection change while it is
 * visible.
 */
#include "DataToolMenus.h"

#include "AutoFillLists.h"
#include "BaseConversion.h"
#include "DuplicateCommands.h"
#include "GridBook.h"
#include "GridView.h"
#include "LineFile.h"
#include "ProgramFolder.h"
#include "Prompter.h"
#include "QuickFunctions.h"
#include "SeriesFill.h"
#include "SettingsFile.h"
#include "SortRowsCommand.h"
#include "TWorkbookForm.h"
#include "TextFileCodec.h"
#include "TextToColumns.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

using namespace orvane::spreadsheet;
using orvane::engine::GridBook;

namespace tabulon {

namespace {

// Turns a key combination into the key sequence addCommand takes; an empty {} means no shortcut.
QKeySequence K(QKeyCombination k) { return QKeySequence(k); }

// Converts a 1-based column number to its letters: 1 gives "A", 26 gives "Z", and 27 gives "AA",
// because (27 - 1) % 26 is 0 ('A') and then c becomes 1, adding another 'A'. A column of 0 or less
// gives an empty name.
QString columnName(int col)
{
    QString name;
    for (int c = col; c > 0; c = (c - 1) / 26)
        name.prepend(QChar(u'A' + (c - 1) % 26));
    return name;
}

// "Custom Sort...": up to three columns of the range, each ascending or descending.
class SortDialog : public QDialog {
public:
    SortDialog(const QRect &range, QWidget *parent) : QDialog(parent)
    {
        setObjectName(QStringLiteral("SortDialog"));
        setWindowTitle(QStringLiteral("Sort"));
        auto *grid = new QGridLayout(this);
        const QStringList captions{QStringLiteral("Sort by"), QStringLiteral("Then by"), QStringLiteral("Then by")};
        for (int i = 0; i < 3; ++i) {
            auto *column = new QComboBox(this);
            column->setObjectName(QStringLiteral("key%1").arg(i + 1));
            // Only the second and third keys can be left unused; the first must always name a
            // column.
            if (i > 0)
                column->addItem(QStringLiteral("(none)"), 0);
            // At most 256 columns are offered. Each item's data is its 1-based position inside the
            // range: for a range starting at column C, "Column E" carries 3.
            for (int c = range.left(); c <= std::min(range.right(), range.left() + 255); ++c)
                column->addItem(QStringLiteral("Column ") + columnName(c), c - range.left() + 1);
            auto *order = new QComboBox(this);
            order->setObjectName(QStringLiteral("order%1").arg(i + 1));
            order->addItems({QStringLiteral("Ascending"), QStringLiteral("Descending")});
            grid->addWidget(new QLabel(captions[i], this), i, 0);
            grid->addWidget(column, i, 1);
            grid->addWidget(order, i, 2);
            columns_ << column;
            orders_ << order;
        }
        headings_ = new QCheckBox(QStringLiteral("My data has headings"), this);
        headings_->setObjectName(QStringLiteral("headings"));
        grid->addWidget(headings_, 3, 0, 1, 3);
        auto *ok = new QPushButton(QStringLiteral("OK"), this), *cancel = new QPushButton(QStringLiteral("Cancel"), this);
        ok->setDefault(true);
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        auto *buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(ok);
        buttons->addWidget(cancel);
        grid->addLayout(buttons, 4, 0, 1, 3);
    }
    // Each key is the chosen column position, negated for Descending, and 0 for "(none)". Choosing
    // column E of a range starting at C, descending, gives -3.
    std::array<int, 3> keys() const
    {
        std::array<int, 3> out{};
        for (int i = 0; i < 3; ++i)
            out[std::size_t(i)] = columns_[i]->currentData().toInt() * (orders_[i]->currentIndex() == 1 ? -1 : 1);
        return out;
    }
    bool headings() const { return headings_->isChecked(); }

private:
    QList<QComboBox *> columns_, orders_;
    QCheckBox *headings_ = nullptr;
};

// "Text to Columns...": the text, its delimiter, and where it comes from.
class TextToColumnsDialog : public QDialog {
public:
    TextToColumnsDialog(Prompter &prompter, QWidget *parent) : QDialog(parent), prompter_(prompter)
    {
        setObjectName(QStringLiteral("TextToColumnsDialog"));
        setWindowTitle(QStringLiteral("Text to Columns..."));
        auto *layout = new QVBoxLayout(this);
        memo_ = new QPlainTextEdit(this);
        memo_->setObjectName(QStringLiteral("Memo1"));
        layout->addWidget(memo_);
        auto *row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("Text Delimiter"), this));
        combo_ = new QComboBox(this);
        combo_->setObjectName(QStringLiteral("ComboBox1"));
        for (const auto &choice : textcolumns::choices())
            combo_->addItem(choice.name);
        row->addWidget(combo_);
        row->addWidget(new QLabel(QStringLiteral("Custom Delimiter"), this));
        delimiter_ = new QLineEdit(QStringLiteral(","), this);
        delimiter_->setObjectName(QStringLiteral("Edit1"));
        row->addWidget(delimiter_);
        layout->addLayout(row);
        // The dialog starts on choice 1: its label is set here and the combo is moved to it below,
        // while the delimiter edit keeps its initial ",".
        label_ = new QLabel(textcolumns::choices()[1].label, this);
        label_->setObjectName(QStringLiteral("Label1"));
        layout->addWidget(label_);
        combo_->setCurrentIndex(1);
        // activated fires only on the user's choice, so the programmatic setCurrentIndex above
        // does not call choose.
        connect(combo_, &QComboBox::activated, this, [this](int i) { choose(i); });
        auto *buttons = new QHBoxLayout;
        auto button = [&](const QString &caption, const QString &name, auto handler) {
            auto *b = new QPushButton(caption, this);
            b->setObjectName(name);
            connect(b, &QPushButton::clicked, this, handler);
            buttons->addWidget(b);
        };
        button(QStringLiteral("Paste from Clipboard"), QStringLiteral("btnPaste"),
               [this] { memo_->insertPlainText(QApplication::clipboard()->text()); });
        button(QStringLiteral("Load from File..."), QStringLiteral("btnLoadFile"), [this] { loadFile(); });
        button(QStringLiteral(" Clear Text"), QStringLiteral("btnClear"), [this] {
            if (prompter_.ask(textcolumns::clearQuestion(), Prompter::Icon::Question, Prompter::Buttons::YesNo)
                == Prompter::Answer::Yes)
                memo_->clear();
        });
        button(QStringLiteral("Insert"), QStringLiteral("btnInsertText"), [this] {
            // An empty memo gets a message and the dialog still accepts; textToColumns then
            // ignores the empty text.
            if (memo_->toPlainText().isEmpty())
                prompter_.message(textcolumns::emptyTextText());
            accept();
        });
        button(QStringLiteral("  Close"), QStringLiteral("btnClose"), [this] { reject(); });
        layout->addLayout(buttons);
    }
    QString text() const { return memo_->toPlainText(); }
    QString delimiter() const { return delimiter_->text(); }

private:
    void choose(int i)
    {
        const auto &choice = textcolumns::choices()[std::size_t(i)];
        delimiter_->setText(choice.delimiter);
        label_->setText(choice.label);
        // A choice with no delimiter of its own moves focus to the edit so the user can type one.
        if (choice.delimiter.isEmpty())
            delimiter_->setFocus();
    }
    void loadFile()
    {
        Prompter::FileDialog dialog;
        dialog.filters = textcolumns::fileFilters();
        dialog.defaultSuffix = QStringLiteral("txt");
        const auto choice = prompter_.openFile(dialog);
        if (!choice)
            return;
        // The memo holds what a person can read; a larger file is refused.
        constexpr qint64 kMaxBytes = 64 * 1024 * 1024;
        QFile file(choice->path);
        // The size test runs only once the file is open, so in the message an open file means it
        // was too large and a closed one means it could not be opened.
        if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxBytes) {
            prompter_.error(file.isOpen() ? QStringLiteral("The file \"%1\" is too large to load.").arg(choice->path)
                                          : QStringLiteral("Cannot read \"%1\": %2").arg(choice->path, file.errorString()));
            return;
        }
        // read is capped at the same limit as the size check; the bytes are decoded to text by
        // TextFileCodec.
        memo_->setPlainText(TextFileCodec::decodeDataFile(file.read(kMaxBytes)));
    }

    Prompter &prompter_;
    QPlainTextEdit *memo_ = nullptr;
    QComboBox *combo_ = nullptr;
    QLineEdit *delimiter_ = nullptr;
    QLabel *label_ = nullptr;
};

// "AutoFill Lists": the engine's four lists and the user's own.
class AutoFillDialog : public QDialog {
public:
    AutoFillDialog(Prompter &prompter, const GridBook &book, AutoFillLists &lists, QWidget *parent)
        : QDialog(parent), prompter_(prompter), lists_(lists)
    {
        setObjectName(QStringLiteral("AutoFillDialog"));
        setWindowTitle(QStringLiteral("AutoFill Lists"));
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(QStringLiteral("Default Lists"), this));
        auto *builtIn = new QListWidget(this);
        builtIn->setObjectName(QStringLiteral("ListBox1"));
        // The engine's four built-in fill lists, numbered 1 to 4, are shown for reference only.
        for (int i = 1; i <= 4; ++i)
            builtIn->addItem(book.FillListText(i));
        layout->addWidget(builtIn);
        layout->addWidget(new QLabel(QStringLiteral("Add a new list - Separate each item with a semi-colon - e.g. Sun;Mon;Tue"), this));
        edit_ = new QLineEdit(this);
        edit_->setObjectName(QStringLiteral("Edit1"));
        auto *add = new QPushButton(QStringLiteral("Add List"), this);
        add->setObjectName(QStringLiteral("btnAdd"));
        auto *row = new QHBoxLayout;
        row->addWidget(edit_);
        row->addWidget(add);
        layout->addLayout(row);
        layout->addWidget(new QLabel(QStringLiteral("New Custom Lists - All lists are case sensitive"), this));
        user_ = new QListWidget(this);
        user_->setObjectName(QStringLiteral("ListBox2"));
        // Several custom lists can be selected, so removeLists can delete them together.
        user_->setSelectionMode(QAbstractItemView::ExtendedSelection);
        user_->addItems(lists_.lists());
        layout->addWidget(user_);
        auto *buttons = new QHBoxLayout;
        auto *remove = new QPushButton(QStringLiteral("Delete List"), this);
        remove->setObjectName(QStringLiteral("RbButton2"));
        ok_ = new QPushButton(QStringLiteral("OK"), this);
        ok_->setObjectName(QStringLiteral("btnOK"));
        close_ = new QPushButton(QStringLiteral("  Close"), this);
        close_->setObjectName(QStringLiteral("btnClose"));
        buttons->addWidget(remove);
        buttons->addStretch();
        buttons->addWidget(ok_);
        buttons->addWidget(close_);
        layout->addLayout(buttons);
        connect(add, &QPushButton::clicked, this, [this] { addList(); });
        connect(edit_, &QLineEdit::returnPressed, this, [this] { addList(); });
        connect(remove, &QPushButton::clicked, this, [this] { removeLists(); });
        connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
        connect(close_, &QPushButton::clicked, this, &QDialog::reject);
        // Sets the buttons for the lists as they start, normally unmodified.
        changed();
    }

private:
    void changed()
    {
        // OK is offered only once the lists have changed and Close only while they have not, so
        // changes are kept through OK.
        ok_->setEnabled(lists_.modified());
        close_->setEnabled(!lists_.modified());
    }
    void addList()
    {
        // The lists object decides whether the text is a usable list; on refusal its reason is
        // shown and the text stays in the edit for correction.
        const Status added = lists_.add(edit_->text());
        if (!added) {
            prompter_.information(added.error());
            return;
        }
        user_->addItem(edit_->text());
        edit_->clear();
        changed();
    }
    void removeLists()
    {
        const auto selected = user_->selectedItems();
        // Nothing is asked when no list is selected; deleting needs a Yes.
        if (selected.isEmpty()
            || prompter_.ask(AutoFillLists::deleteQuestion(), Prompter::Icon::Question, Prompter::Buttons::YesNo)
                   != Prompter::Answer::Yes)
            return;
        std::vector<int> rows;
        for (QListWidgetItem *item : selected)
            rows.push_back(user_->row(item));
        // The list widget's rows are taken as the lists' indices, which is why the widget is
        // rebuilt from lists_ afterwards, keeping both in the same order.
        lists_.remove(rows);
        user_->clear();
        user_->addItems(lists_.lists());
        changed();
    }

    Prompter &prompter_;
    AutoFillLists &lists_;
    QLineEdit *edit_ = nullptr;
    QListWidget *user_ = nullptr;
    QPushButton *ok_ = nullptr, *close_ = nullptr;
};

// Reads the lists file from the program folder, recording whether it was missing, read or
// unreadable; the unreadable case keeps the error for loadError.
AutoFillLists readFillLists()
{
    AutoFillLists lists;
    const LineFile::Contents file = LineFile::read(ProgramFolder::file(AutoFillLists::fileName()));
    switch (file.outcome) {
    case LineFile::Outcome::Missing: lists.load(AutoFillLists::Source::Missing, {}); break;
    case LineFile::Outcome::Read: lists.load(AutoFillLists::Source::Read, file.lines); break;
    case LineFile::Outcome::Unreadable: lists.load(AutoFillLists::Source::Unreadable, {}, file.error); break;
    }
    return lists;
}

} // namespace

DataToolMenus::DataToolMenus(TWorkbookForm &window) : QObject(&window), w_(window)
{
    buildMenus();
    loadFillLists();
    // instant_ is null until the window is first opened; a hidden window is not refreshed and is
    // brought up to date by showInstantNumbers.
    connect(w_.editor(), &GridView::OnSelChange, this, [this] {
        if (instant_ && instant_->isVisible())
            instant_->refresh();
    });
}

DataToolMenus::~DataToolMenus() = default;

void DataToolMenus::loadFillLists()
{
    // New lists reach only windows made after the lists were saved, and
    // only when the settings count some.
    if (SettingsFile::traylet().readInt(QStringLiteral("Tabulon"), QStringLiteral("AutoFill Count"), 0) == 0)
        return;
    // The lists are applied to this window's book; with a count of 0 the file is not read at all.
    const AutoFillLists lists = readFillLists();
    lists.applyTo(w_.book());
}

QRect DataToolMenus::firstRange() const
{
    const GridBook &b = w_.book();
    // The active cell is the default for both corners, then the first selection range, 0,
    // overwrites them.
    int r1 = b.Row(), c1 = b.Col(), r2 = r1, c2 = c1;
    b.ReadSelectionRange(0, r1, c1, r2, c2);
    // The corners are put in order, with columns on x and rows on y: a selection from row 5,
    // column 4 back to row 2, column 1 gives a rectangle from (1, 2) to (4, 5).
    return QRect(QPoint(std::min(c1, c2), std::min(r1, r2)), QPoint(std::max(c1, c2), std::max(r1, r2)));
}

bool DataToolMenus::confirm(const QString &question)
{
    // True only for Yes; No or a closed box counts as No.
    return w_.prompter_.ask(question, Prompter::Icon::Question, Prompter::Buttons::YesNo) == Prompter::Answer::Yes;
}

void DataToolMenus::buildMenus()
{
    QMenu *data = w_.dataMenu_;
    data->addSeparator();
    w_.addCommand(data, QStringLiteral("Refresh All"), K(Qt::CTRL | Qt::ALT | Qt::Key_R), [this] {
        // The view is refreshed after the engine call so the recomputed values appear.
        w_.book().RefreshAll();
        w_.editor()->refresh();
    });
    w_.addCommand(data, QStringLiteral("Calculation"), {}, [this] {
        w_.book().RunCalculation();
        w_.editor()->refresh();
    });
    w_.addCommand(data, QStringLiteral("Custom Sort..."), K(Qt::CTRL | Qt::ALT | Qt::Key_S), [this] { customSort(); });
    w_.addCommand(data, QStringLiteral("Sort Ascending"), {}, [this] { sortButton(true); });
    w_.addCommand(data, QStringLiteral("Sort Descending"), {}, [this] { sortButton(false); });

    QMenu *filters = data->addMenu(QStringLiteral("Filter Data Values"));
    const std::pair<const char *, FilterRule> items[] = {
        {"Top % Percent...", FilterRule::TopPercent},
        {"Bottom % Percent...", FilterRule::BottomPercent},
        {"Values Between...   X <  > Y", FilterRule::Between},
        {"Values Equal To...   =  X", FilterRule::EqualNumber},
        {"Values Less Than...   <  X", FilterRule::LessThan},
        {"Values Greater Than...   >  X", FilterRule::GreaterThan},
    };
    // The conditional formatting has its own "Values Between..." item: each
    // filter is known by its menu's name too, and a caption taken before
    // stays with its first owner.
    const auto filter = [&](const QString &caption, std::function<void()> run) {
        QAction *earlier = w_.action(caption);
        QAction *a = w_.addCommand(filters, caption, {}, std::move(run));
        // The new action is registered again under "Filter Data Values/" plus its caption, which
        // stays unique even when the bare caption is shared.
        w_.registerAction(filters->title() + u'/' + caption, a);
        // When the caption already belonged to an action, that action is registered under it
        // again, undoing the overwrite by addCommand.
        if (earlier)
            w_.registerAction(caption, earlier);
    };
    for (const auto &[caption, rule] : items)
        filter(QString::fromLatin1(caption), [this, rule = rule] { runFilter(rule); });
    filter(QStringLiteral("Show All"), [this] { showAll(); });

    w_.addCommand(data, QStringLiteral("Clear Cells with Duplicate Values"), {}, [this] { clearDuplicates(); });
    w_.addCommand(data, QStringLiteral("Remove Rows with Duplicate Values"), {}, [this] { removeDuplicateRows(); });
    w_.addCommand(data, QStringLiteral("Text to Columns..."), K(Qt::CTRL | Qt::ALT | Qt::Key_E), [this] { textToColumns(); });

    QMenu *quick = data->addMenu(QStringLiteral("Quick Functions"));
    for (QuickFunction f : {QuickFunction::Max, QuickFunction::Min, QuickFunction::Average, QuickFunction::Count,
                            QuickFunction::Pi, QuickFunction::Sqrt})
        w_.addCommand(quick, QuickFunctionCommand::caption(f), {}, [this, f] {
            const GridBook &b = w_.book();
            // Quick functions get the first selection range and the active cell, as (column, row).
            QuickFunctionCommand command(f, firstRange(), QPoint(b.Col(), b.Row()));
            w_.runCommand(command);
        });
    w_.addCommand(data, QStringLiteral("?"), {}, [this] {
        w_.prompter_.information(QStringLiteral(
            "This is a short Help Tutorial:\r\n^^^^^^^^^^^^^^^^^\r\n\r\nData Filters\r\n^^^^^^^\r\n\r\n- Select the first "
            "or top data item in the column you want to apply a filter to.\r\n- Click on the filter you need to apply and "
            "enter your filter value.\r\n\r\n\r\nHighlight Cell Rules / Conditional Data Formatting\r\n"
            "^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^\r\n\r\n- Select the range of cells that contain the data items you wish to "
            "apply the formatting to.\r\n- Click on the highlight formatting rule you need to apply and enter your rule "
            "value."));
    });

    // Added to the Format menu: each of the two directions with bases 2, 8 and 16, six items in
    // all.
    QMenu *conversions = w_.formatMenu_->addMenu(QStringLiteral("Cell Type Conversions"));
    for (BaseDirection direction : {BaseDirection::ToDecimal, BaseDirection::FromDecimal})
        for (int base : {2, 8, 16})
            w_.addCommand(conversions, BaseConversionCommand::caption(direction, base), {}, [this, direction, base] {
                BaseConversionCommand command(w_.selectedRanges(), direction, base);
                w_.runCommand(command);
                // The command's own error, if any, is shown after it has run.
                if (!command.error().isEmpty())
                    w_.prompter_.error(command.error());
            });

    QMenu *edit = w_.editMenu_;
    edit->addSeparator();
    w_.addCommand(edit, QStringLiteral("Find..."), K(Qt::CTRL | Qt::Key_F), [this] { showFind(false); });
    w_.addCommand(edit, QStringLiteral("Find and Replace..."), K(Qt::CTRL | Qt::Key_R), [this] { showFind(true); });
    w_.addCommand(edit, QStringLiteral("Fill Series"), {}, [this] { fillSeries(); });

    QMenu *tools = w_.toolsMenu_;
    // The tool items are added at the end and then moved in front of what was the first Tools
    // action, keeping their order; in an empty Tools menu they stay where addCommand put them.
    QAction *before = tools->actions().isEmpty() ? nullptr : tools->actions().first();
    QAction *lists = w_.addCommand(tools, QStringLiteral("AutoFill Lists..."), K(Qt::CTRL | Qt::ALT | Qt::Key_L),
                                   [this] { autoFillLists(); });
    QAction *numbers = w_.addCommand(tools, QStringLiteral("Instant Numbers..."), {}, [this] { showInstantNumbers(); });
    if (before) {
        tools->removeAction(lists);
        tools->removeAction(numbers);
        tools->insertActions(before, {lists, numbers});
    }
}

void DataToolMenus::runFilter(FilterRule rule)
{
    // Every filter starts from all rows shown: a filter that is cancelled or
    // given an unusable answer leaves all rows shown; one that runs shows
    // them itself, in the same undo step as the rows it hides.
    const QRect range = firstRange();
    GridBook &b = w_.book();
    if (rule == FilterRule::EqualNumber || rule == FilterRule::EqualText) {
        // The kind of the range's top-left cell picks a number or text equal filter.
        const auto form = equalFilterFor(b.CellKindAt(range.top(), range.left()));
        if (!form) {
            showAll(); // neither a number nor a text to compare with
            return;
        }
        rule = *form;
    }
    const FilterPrompt prompt = filterPrompt(rule);
    const auto answer = w_.prompter_.input(prompt.caption, prompt.prompt, prompt.initial);
    bool outOfRange = false;
    // A cancelled prompt gives no answer and so no test; read reports separately whether a given
    // answer was out of range.
    const auto test = answer ? FilterTest::read(rule, *answer, &outOfRange) : std::nullopt;
    if (!test) {
        showAll();
        // An unreadable answer gets a warning; a cancel or an out-of-range answer gets none.
        if (answer && !outOfRange)
            w_.prompter_.warning(rule == FilterRule::EqualText ? invalidTextText() : invalidNumberText());
        return;
    }
    ValueFilterCommand command(range, *test);
    w_.runCommand(command);
}

void DataToolMenus::showAll()
{
    // Nothing to show is no change, and no undo step.
    const auto &hidden = w_.book().book().sheet(w_.book().Sheet() - 1).hiddenRows;
    // Nothing is done when no row is hidden or the first hidden row is at or beyond the book's
    // last row.
    if (hidden.empty() || *hidden.begin() >= w_.book().LastRow())
        return;
    ShowAllCommand command;
    w_.runCommand(command);
}

void DataToolMenus::clearDuplicates()
{
    // Both duplicate commands need a Yes before they run on the first selection range.
    if (!confirm(clearDuplicatesQuestion()))
        return;
    ClearDuplicatesCommand command(firstRange());
    w_.runCommand(command);
}

void DataToolMenus::removeDuplicateRows()
{
    if (!confirm(removeDuplicateRowsQuestion()))
        return;
    RemoveDuplicateRowsCommand command(firstRange());
    w_.runCommand(command);
}

void DataToolMenus::sortButton(bool ascending)
{
    const QRect range = firstRange();
    // The toolbar sort keys depend only on the range's width and the direction.
    SortRowsCommand command(range, SortRowsCommand::buttonKeys(range.width(), ascending));
    w_.runCommand(command);
}

void DataToolMenus::customSort()
{
    const QRect range = firstRange();
    // The dialog lists the columns of the range taken before it opens, and the command sorts that
    // same range.
    SortDialog dialog(range, &w_);
    if (dialog.exec() != QDialog::Accepted)
        return;
    SortRowsCommand command(range, dialog.keys(), dialog.headings());
    w_.runCommand(command);
}

void DataToolMenus::textToColumns()
{
    TextToColumnsDialog dialog(w_.prompter_, &w_);
    // Close, and an Insert with empty text, both end here without running anything.
    if (dialog.exec() != QDialog::Accepted || dialog.text().isEmpty())
        return;
    const GridBook &b = w_.book();
    // The text is split into columns starting at the active cell.
    TextToColumnsCommand command(dialog.text(), dialog.delimiter(), QPoint(b.Col(), b.Row()));
    w_.runCommand(command);
}

void DataToolMenus::autoFillLists()
{
    // The lists are read from the file afresh each time, so the dialog edits what is saved, not
    // what this window applied.
    AutoFillLists lists = readFillLists();
    if (!lists.canSave()) {
        // The file is left as it is; its lists cannot be edited until it reads again.
        w_.prompter_.error(lists.loadError());
        return;
    }
    AutoFillDialog dialog(w_.prompter_, w_.book(), lists, &w_);
    // Accepting without a change writes nothing.
    if (dialog.exec() != QDialog::Accepted || !lists.modified())
        return;
    SettingsFile settings = SettingsFile::traylet();
    const Status counted = settings.writeInt(QStringLiteral("Tabulon"), QStringLiteral("AutoFill Count"), int(lists.lists().size()));
    // The lists file is written only when the count was stored; saved carries whichever of the two
    // steps failed.
    const Status saved = counted ? LineFile::write(ProgramFolder::file(AutoFillLists::fileName()), lists.lists()) : counted;
    if (!saved) {
        w_.prompter_.error(saved.error());
        return;
    }
    // Marked saved only after both writes succeed; the message tells the user when the new lists
    // take effect, matching loadFillLists.
    lists.markSaved();
    w_.prompter_.information(AutoFillLists::reopenText());
}

void DataToolMenus::fillSeries()
{
    // The command is chosen from the book and the first selection range.
    auto command = orvane::spreadsheet::fillSeries(w_.book(), firstRange());
    w_.runCommand(*command);
}

void DataToolMenus::showInstantNumbers()
{
    if (!instant_)
        instant_ = new InstantNumbersWindow(w_, &w_);
    instant_->placeOnScreen();
    instant_->refresh();
    instant_->show();
    // The tool window is shown without taking activation, and focus is put back on the grid so
    // typing continues there.
    w_.editor()->setFocus();
}

void DataToolMenus::showFind(bool replace)
{
    if (!find_)
        find_ = new FindReplaceDialog(w_, &w_);
    find_->setReplaceMode(replace);
    find_->show();
    find_->raise();
    // Focus goes to the search text so the user can type at once.
    find_->findEdit()->setFocus();
}

// ---- Instant Numbers ------------------------------------------------------------

InstantNumbersWindow::InstantNumbersWindow(TWorkbookForm &window, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), w_(window)
{
    // A tool window kept above the workbook window; WA_ShowWithoutActivating lets it appear
    // without taking focus from the grid.
    setObjectName(QStringLiteral("InstantNumbersWindow"));
    setWindowTitle(instant::caption());
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto *layout = new QVBoxLayout(this);
    auto *header = new QLabel(instant::header(), this);
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
    layout->addWidget(header);
    auto *grid = new QGridLayout;
    // One row per label of instant::labels(), each with a right-aligned value label that refresh
    // fills.
    for (int i = 0; i < int(instant::labels().size()); ++i) {
        grid->addWidget(new QLabel(instant::labels()[i], this), i, 0);
        auto *value = new QLabel(this);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Values can be selected with the mouse, so they can be copied.
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(value, i, 1);
        values_ << value;
    }
    layout->addLayout(grid);
    auto *buttons = new QHBoxLayout;
    auto *help = new QPushButton(QStringLiteral("?"), this);
    auto *close = new QPushButton(QStringLiteral("Close Window"), this);
    buttons->addWidget(help);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(help, &QPushButton::clicked, this, [this] { w_.prompter_.information(instant::helpText()); });
    // Close hides the window so it keeps its place and is reused by showInstantNumbers.
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
}

void InstantNumbersWindow::refresh()
{
    const GridBook &b = w_.book();
    int r1 = b.Row(), c1 = b.Col(), r2 = r1, c2 = c1;
    // The selection's corners go to rowTexts in the order ReadSelectionRange gives them.
    b.ReadSelectionRange(0, r1, c1, r2, c2);
    const QStringList texts = instant::rowTexts(b, QRect(QPoint(c1, r1), QPoint(c2, r2)));
    // Texts and value labels are paired up to the shorter of the two lists.
    for (int i = 0; i < values_.size() && i < texts.size(); ++i)
        values_[i]->setText(texts[i]);
}

// A row outside the value labels gives an empty string.
QString InstantNumbersWindow::rowText(int row) const { return row >= 0 && row < values_.size() ? values_[row]->text() : QString(); }

void InstantNumbersWindow::placeOnScreen()
{
    // The size is settled first so frameGeometry gives the width the window will really have.
    adjustSize();
    // The window's own screen is preferred, then the primary screen; with neither, the window is
    // not moved.
    QScreen *screen = w_.screen() ? w_.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The frame's right edge sits 35 pixels inside the available area and its top 50 pixels below
    // it: on an area whose right is 1919, x is 1920 - 35 - width.
    move(area.right() + 1 - 35 - frameGeometry().width(), area.top() + 50);
}

// ---- Find and Replace -------------------------------------------------------------

FindReplaceDialog::FindReplaceDialog(TWorkbookForm &window, QWidget *parent) : QDialog(parent), w_(window)
{
    setObjectName(QStringLiteral("FindReplaceDialog"));
    setWindowTitle(QStringLiteral("Search and Find"));
    // Modeless, so the grid can be used while the dialog stays open.
    setModal(false);
    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Find what:"), this), 0, 0);
    find_ = new QLineEdit(this);
    grid->addWidget(find_, 0, 1);
    replaceLabel_ = new QLabel(QStringLiteral("Replace with:"), this);
    grid->addWidget(replaceLabel_, 1, 0);
    replace_ = new QLineEdit(this);
    grid->addWidget(replace_, 1, 1);
    matchCase_ = new QCheckBox(QStringLiteral("   Match Case"), this);
    inFormulas_ = new QCheckBox(QStringLiteral("   Look in Formula"), this);
    grid->addWidget(matchCase_, 2, 0, 1, 2);
    grid->addWidget(inFormulas_, 3, 0, 1, 2);
    workbook_ = new QRadioButton(QStringLiteral("Whole workbook"), this);
    selection_ = new QRadioButton(QStringLiteral("Selection"), this);
    workbook_->setChecked(true);
    auto *scope = new QHBoxLayout;
    scope->addWidget(workbook_);
    scope->addWidget(selection_);
    grid->addLayout(scope, 4, 0, 1, 2);
    auto *buttons = new QVBoxLayout;
    findButton_ = new QPushButton(QStringLiteral("Find"), this);
    findNextButton_ = new QPushButton(QStringLiteral("Find Next"), this);
    replaceButton_ = new QPushButton(QStringLiteral("Replace"), this);
    replaceAllButton_ = new QPushButton(QStringLiteral("Replace All"), this);
    auto *close = new QPushButton(QStringLiteral("  Close"), this);
    for (QPushButton *b : {findButton_, findNextButton_, replaceButton_, replaceAllButton_, close}) {
        // No button becomes default when focused, so Enter in either text field runs findFirst
        // through returnPressed instead of clicking a button.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    grid->addLayout(buttons, 0, 2, 5, 1);
    connect(findButton_, &QPushButton::clicked, this, &FindReplaceDialog::findFirst);
    connect(findNextButton_, &QPushButton::clicked, this, &FindReplaceDialog::findNext);
    connect(replaceButton_, &QPushButton::clicked, this, &FindReplaceDialog::replaceOne);
    connect(replaceAllButton_, &QPushButton::clicked, this, &FindReplaceDialog::replaceAll);
    connect(close, &QPushButton::clicked, this, &FindReplaceDialog::closeSearch);
    connect(find_, &QLineEdit::returnPressed, this, &FindReplaceDialog::findFirst);
    connect(replace_, &QLineEdit::returnPressed, this, &FindReplaceDialog::findFirst);
    // Find Next and Replace need a search started by Find, so both begin disabled.
    search_.restart();
    findNextButton_->setEnabled(false);
    setReplaceMode(false);
}

void FindReplaceDialog::setReplaceMode(bool replace)
{
    replace_->setEnabled(replace);
    replaceLabel_->setEnabled(replace);
    replaceAllButton_->setEnabled(replace);
    // Replace needs both replace mode and a started search, shown by Find Next being enabled.
    replaceButton_->setEnabled(replace && findNextButton_->isEnabled());
}

SearchOptions FindReplaceDialog::options() const
{
    const GridBook &b = w_.book();
    int r1 = b.Row(), c1 = b.Col(), r2 = r1, c2 = c1;
    // The current selection is read each time options are built, so a changed selection affects
    // the next search or replacement.
    b.ReadSelectionRange(0, r1, c1, r2, c2);
    return {find_->text(), matchCase_->isChecked(), inFormulas_->isChecked(), selection_->isChecked(),
            QRect(QPoint(std::min(c1, c2), std::min(r1, r2)), QPoint(std::max(c1, c2), std::max(r1, r2)))};
}

void FindReplaceDialog::search()
{
    const SearchOptions o = options();
    // The search state continues from its last match; when nothing more is found the user is told.
    if (!search_.findNext(w_.book(), o))
        w_.prompter_.information(search::noMoreText(o.find));
    // The grid is repainted so a moved active cell is shown.
    w_.editor()->refresh();
}

void FindReplaceDialog::findFirst()
{
    // Find always starts the search over, then enables Find Next, and Replace only in replace
    // mode.
    search_.restart();
    findNextButton_->setEnabled(true);
    replaceButton_->setEnabled(replace_->isEnabled());
    search();
}

void FindReplaceDialog::findNext() { search(); }

void FindReplaceDialog::replaceOne()
{
    const GridBook &b = w_.book();
    // Replaces at the active cell, where the last match was found.
    ReplaceCellCommand command(QPoint(b.Col(), b.Row()), options(), replace_->text());
    w_.runCommand(command);
}

void FindReplaceDialog::replaceAll()
{
    ReplaceAllCommand command(options(), replace_->text());
    // The count of changed cells is shown only when the command ran.
    if (w_.runCommand(command))
        w_.prompter_.information(QStringLiteral("%1 cell(s) changed.").arg(command.replacedCells()));
}

void FindReplaceDialog::closeSearch()
{
    // Closing drops the search state and turns off replace mode; the next showFind sets the mode
    // again.
    search_.restart();
    findNextButton_->setEnabled(false);
    replaceButton_->setEnabled(false);
    replace_->setEnabled(false);
    replaceLabel_->setEnabled(false);
    replaceAllButton_->setEnabled(false);
    hide();
}

} // namespace tabulon
