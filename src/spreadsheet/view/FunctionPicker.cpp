/*
 * Runs a dialog that lists functions from the engine's catalogue, filtered by a search text and a
 * category. Any change to either filter rebuilds the list through refill, and a change of the
 * current row updates the syntax and help labels through showCurrent. Double-clicking an entry or
 * pressing Insert goes through choose, which emits chosen with the function's name and closes the
 * dialog.
 */
#include "FunctionPicker.h"

#include "FunctionCatalog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvane::spreadsheet {

namespace {
// This first combo entry stands for no category filter, so refill tests its index rather than its
// text.
const QString kAllCategories = QStringLiteral("All categories");
// Each list item keeps its syntax under Qt::UserRole and its help under this role.
constexpr int kHelpRole = Qt::UserRole + 1;
}

FunctionPicker::FunctionPicker(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Insert Function"));
    search_ = new QLineEdit(this);
    search_->setPlaceholderText(QStringLiteral("Search for a function"));
    search_->setClearButtonEnabled(true);
    category_ = new QComboBox(this);
    // Category names come after the "All categories" entry, at index 1 and above.
    category_->addItem(kAllCategories);
    category_->addItems(engine::functionCategories());
    list_ = new QListWidget(this);
    syntax_ = new QLabel(this);
    syntax_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont bold = syntax_->font();
    bold.setBold(true);
    syntax_->setFont(bold);
    help_ = new QLabel(this);
    help_->setWordWrap(true);
    // Room for two lines keeps the dialog from jumping as help texts of different lengths are
    // shown.
    help_->setMinimumHeight(help_->fontMetrics().lineSpacing() * 2);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Insert is connected to choose rather than to accept, so pressing it with nothing selected
    // leaves the dialog open.
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Insert"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(search_);
    layout->addWidget(category_);
    layout->addWidget(list_, 1);
    layout->addWidget(syntax_);
    layout->addWidget(help_);
    layout->addWidget(buttons);
    resize(420, 460);

    connect(search_, &QLineEdit::textChanged, this, [this] { refill(); });
    connect(category_, &QComboBox::currentIndexChanged, this, [this] { refill(); });
    connect(list_, &QListWidget::currentRowChanged, this, [this] { showCurrent(); });
    connect(list_, &QListWidget::itemActivated, this, [this] { choose(); });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { choose(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    refill();
}

QString FunctionPicker::shownSyntax() const { return syntax_->text(); }
QString FunctionPicker::shownHelp() const { return help_->text(); }

void FunctionPicker::refill()
{
    // Index 0 sends an empty category string to findFunctions.
    const QString category = category_->currentIndex() > 0 ? category_->currentText() : QString();
    // Clearing drops the previous items and their stored syntax and help.
    list_->clear();
    for (const engine::FunctionEntry &f : engine::findFunctions(search_->text(), category)) {
        auto *item = new QListWidgetItem(f.name, list_);
        item->setData(Qt::UserRole, f.syntax);
        item->setData(kHelpRole, f.help);
        item->setToolTip(f.syntax);
    }
    // The first match becomes current; with no match, the current row is set to -1.
    list_->setCurrentRow(list_->count() > 0 ? 0 : -1);
    // Called directly because the current row may not change, as when the list stays empty, and
    // then currentRowChanged does not fire.
    showCurrent();
}

void FunctionPicker::showCurrent()
{
    const QListWidgetItem *item = list_->currentItem();
    syntax_->setText(item ? item->data(Qt::UserRole).toString() : QString());
    // With no current item the syntax is blank and the help says so.
    help_->setText(item ? item->data(kHelpRole).toString() : QStringLiteral("No function matches."));
}

void FunctionPicker::choose()
{
    const QListWidgetItem *item = list_->currentItem();
    if (!item)
        return;
    emit chosen(item->text());
    accept();
}

} // namespace orvane::spreadsheet
