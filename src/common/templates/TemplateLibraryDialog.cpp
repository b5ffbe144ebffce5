/*
 * Shows one editor's template library as two lists: the categories on the right, and on the left
 * the templates of the current category. A smaller dialog adds templates. Each showLibrary() reads
 * the files again through TemplateLibrary. The buttons change the library in memory and the lists
 * together, and done() writes both files once per showing; deleting a category writes the category
 * file at once. The add dialog calls back into addCurrentDocument() or addExistingTemplates().
 * Saving, opening and the online window go through the host's callbacks, and every modal showing
 * goes through SuiteDialogs::runModal().
 */
#include "TemplateLibraryDialog.h"

#include "OnlineAddress.h"
#include "ProgramFolder.h"
#include "Prompter.h"
#include "SuiteDialogs.h"
#include "SuiteListDelegate.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The template list shows display names, while the category list shows names as they are. An entry
// that ends in the flavour's extension gets the workbook or template picture, and any other entry
// gets the folder. The text callback holds the library by reference.
QListWidget *makeList(QWidget *parent, const TemplateLibrary &library, bool categories)
{
    auto *list = new QListWidget(parent);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(15);
    list->setFont(font);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setUniformItemSizes(true);
    const QString extension = library.flavour().extension;
    const QString pictureKind = extension == QLatin1String(".tbt") ? QStringLiteral("workbook") : QStringLiteral("template");
    list->setItemDelegate(new SuiteListDelegate(
        [extension, pictureKind](const QString &item) {
            return suitePicture(item.endsWith(extension, Qt::CaseInsensitive) ? pictureKind : QStringLiteral("category"));
        },
        [&library, categories](const QString &item) { return categories ? item : library.displayName(item); }, 35, list));
    return list;
}

}

// ---------------------------------------------------------------- add dialog

TfrmAddTemplate::TfrmAddTemplate(TfrmTemplateLibrary &library, QWidget *parent) : QDialog(parent), library_(library)
{
    QWidget *body = buildSuiteDialogFrame(this, QStringLiteral("Add a Document Template"));
    auto *layout = new QVBoxLayout(body);
    rdbCurrent = new QRadioButton(QStringLiteral("Add current document as a template."), body);
    rdbExisting = new QRadioButton(QStringLiteral("Add an existing template from file."), body);
    group_ = new QButtonGroup(this);
    group_->setExclusive(false); // both start unchecked and return there on every close
    group_->addButton(rdbCurrent);
    group_->addButton(rdbExisting);
    layout->addWidget(rdbCurrent);
    auto *nameRow = new QHBoxLayout;
    lblName = new QLabel(QStringLiteral("Template Name:"), body);
    edtName = new QLineEdit(body);
    nameRow->addWidget(lblName);
    nameRow->addWidget(edtName);
    layout->addLayout(nameRow);
    layout->addWidget(rdbExisting);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnAdd = new QPushButton(QStringLiteral("Add"), body);
    btnOpen = new QPushButton(QStringLiteral("Open"), body);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), body);
    for (QPushButton *b : {btnAdd, btnOpen, btnCancel}) {
        // With autoDefault off, no button becomes the default when it takes focus; Enter in the
        // name field is wired to addClick below.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(rdbCurrent, &QRadioButton::clicked, this, &TfrmAddTemplate::chooseCurrentDocument);
    connect(rdbExisting, &QRadioButton::clicked, this, &TfrmAddTemplate::chooseExistingFile);
    connect(edtName, &QLineEdit::returnPressed, this, &TfrmAddTemplate::addClick);
    connect(btnAdd, &QPushButton::clicked, this, &TfrmAddTemplate::addClick);
    connect(btnOpen, &QPushButton::clicked, this, &TfrmAddTemplate::openClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // reset() also runs on every close, so the dialog always opens with neither choice made, Add
    // hidden, the name field empty and Open disabled.
    reset();
}

void TfrmAddTemplate::reset()
{
    rdbCurrent->setChecked(false);
    rdbExisting->setChecked(false);
    btnAdd->hide();
    lblName->setEnabled(false);
    edtName->setEnabled(false);
    edtName->clear();
    btnOpen->setEnabled(false);
}

void TfrmAddTemplate::chooseCurrentDocument()
{
    rdbCurrent->setChecked(true);
    rdbExisting->setChecked(false);
    lblName->setEnabled(true);
    edtName->setEnabled(true);
    btnOpen->setEnabled(false);
    btnAdd->show();
    edtName->setFocus();
}

void TfrmAddTemplate::chooseExistingFile()
{
    rdbExisting->setChecked(true);
    rdbCurrent->setChecked(false);
    lblName->setEnabled(false);
    edtName->setEnabled(false);
    btnOpen->setEnabled(true);
    btnAdd->hide();
}

void TfrmAddTemplate::addClick()
{
    // Enter or Add does nothing until "current document" is chosen and a name is typed. The dialog
    // closes only when the library reports the template added, so a refused name leaves it open
    // for another try.
    if (!rdbCurrent->isChecked() || edtName->text().isEmpty())
        return;
    if (library_.addCurrentDocument(edtName->text()))
        accept();
}

void TfrmAddTemplate::openClick()
{
    library_.addExistingTemplates();
    // The dialog closes even when the file dialog was cancelled or some files were refused.
    accept();
}

void TfrmAddTemplate::done(int result)
{
    // Every close passes here, whether by Add, Open, Cancel or Escape.
    reset();
    QDialog::done(result);
}

// ---------------------------------------------------------------- library

TfrmTemplateLibrary::TfrmTemplateLibrary(TemplateFlavour flavour, Prompter &prompter, TemplateHost host, QWidget *parent)
    : QDialog(parent), library_(std::move(flavour)), prompter_(prompter), host_(std::move(host))
{
    QWidget *body = buildSuiteDialogFrame(this, QStringLiteral("Document Template Library"));
    resize(760, 520);
    auto *layout = new QVBoxLayout(body);
    auto *lists = new QHBoxLayout;
    // ListBox1 holds templates and ListBox2 categories; loadLibrary rebuilds both on each showing.
    ListBox1 = makeList(body, library_, false);
    ListBox2 = makeList(body, library_, true);
    ListBox2->setFixedWidth(250);
    lists->addWidget(ListBox1, 1);
    lists->addWidget(ListBox2);
    layout->addLayout(lists, 1);

    auto *bar = new QHBoxLayout;
    lblOnline = new QLabel(QStringLiteral("Online Templates"), body);
    lblOnline->setCursor(Qt::PointingHandCursor);
    lblOnline->setObjectName(QStringLiteral("Online Templates"));
    bar->addWidget(lblOnline);
    bar->addStretch();
    const auto button = [&](const QString &caption, const QString &name, void (TfrmTemplateLibrary::*slot)()) {
        auto *b = new QPushButton(caption, body);
        b->setObjectName(name);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        bar->addWidget(b);
    };
    button(QStringLiteral("Open"), QStringLiteral("Open"), &TfrmTemplateLibrary::openClick);
    button(QStringLiteral("Add"), QStringLiteral("Add"), &TfrmTemplateLibrary::addTemplateClick);
    button(QStringLiteral("Remove"), QStringLiteral("Remove"), &TfrmTemplateLibrary::removeClick);
    button(QStringLiteral("Clear List"), QStringLiteral("Clear List"), &TfrmTemplateLibrary::clearListClick);
    button(QStringLiteral("+ Category"), QStringLiteral("Add Category"), &TfrmTemplateLibrary::addCategoryClick);
    button(QStringLiteral("\u2212 Category"), QStringLiteral("Delete Category"), &TfrmTemplateLibrary::deleteCategoryClick);
    button(QStringLiteral("Close"), QStringLiteral("Close"), &TfrmTemplateLibrary::closeLibrary);
    layout->addLayout(bar);

    // Any change of the current category refills the template list.
    connect(ListBox2, &QListWidget::currentRowChanged, this, [this] { fillTemplateList(); });
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { openClick(); });
    add_ = new TfrmAddTemplate(*this, this);

    // The online link is underlined while the mouse is over it.
    struct Hover : QObject {
        using QObject::QObject;
        bool eventFilter(QObject *o, QEvent *e) override
        {
            // The filter is installed only on lblOnline, so the watched object is that label.
            auto *label = static_cast<QLabel *>(o);
            if (e->type() == QEvent::Enter || e->type() == QEvent::Leave) {
                QFont f = label->font();
                f.setUnderline(e->type() == QEvent::Enter);
                label->setFont(f);
            } else if (e->type() == QEvent::MouseButtonRelease) {
                // The filter's parent is the library dialog, set when the filter is made; the
                // release is consumed after the online templates are opened.
                static_cast<TfrmTemplateLibrary *>(parent())->onlineTemplatesClick();
                return true;
            }
            return false;
        }
    };
    lblOnline->installEventFilter(new Hover(this));
}

TfrmTemplateLibrary::~TfrmTemplateLibrary() = default;

QString TfrmTemplateLibrary::currentCategory() const
{
    const QListWidgetItem *item = ListBox2->currentItem();
    return item ? item->text() : QString();
}

bool TfrmTemplateLibrary::loadLibrary()
{
    const Status loaded = library_.load(ProgramFolder::folderOf(library_.flavour().listFile));
    // The lists are cleared even when reading fails, so no entries from an earlier showing remain.
    ListBox1->clear();
    ListBox2->clear();
    if (!loaded) {
        prompter_.error(loaded.error());
        return false;
    }
    ListBox2->addItems(library_.categories());
    if (ListBox2->count() > 0) {
        selectCategory(0);
        ListBox2->setFocus();
    }
    // open_ is set only after a successful load, so done() writes back only what was read.
    open_ = true;
    return true;
}

bool TfrmTemplateLibrary::showLibrary()
{
    if (!loadLibrary())
        return false;
    // Returns true once the dialog has been shown, whatever its result.
    SuiteDialogs::runModal(*this);
    return true;
}

void TfrmTemplateLibrary::closeLibrary()
{
    // When openClick has already hidden the dialog, done() is called directly, so the files are
    // still written.
    if (isVisible())
        reject(); // done() writes the files
    else
        done(QDialog::Rejected);
}

void TfrmTemplateLibrary::done(int result)
{
    // open_ makes the write happen once per loaded showing; a failed write is reported, and the
    // dialog closes anyway.
    if (open_) {
        open_ = false;
        const Status saved = library_.save();
        if (!saved)
            prompter_.error(saved.error());
    }
    QDialog::done(result);
}

void TfrmTemplateLibrary::selectCategory(int row)
{
    if (row < 0 || row >= ListBox2->count())
        return;
    // setCurrentRow refills the list only when the row changes; the explicit fill covers a row
    // that was already current.
    ListBox2->setCurrentRow(row);
    fillTemplateList();
}

void TfrmTemplateLibrary::fillTemplateList()
{
    ListBox1->clear();
    const QString category = currentCategory();
    // With no category current, the template list stays empty.
    if (ListBox2->currentItem())
        ListBox1->addItems(library_.templatesOf(category));
    if (ListBox1->count() > 0)
        ListBox1->setCurrentRow(0);
}

void TfrmTemplateLibrary::addCategoryClick()
{
    const auto name = prompter_.input(QStringLiteral("Add a New Template Category"), QStringLiteral("Enter a new category name:"),
                                      QStringLiteral("Untitled Category"));
    if (!name)
        return;
    // Cancel gives no value and returns quietly; an empty answer gets the message before the
    // library is asked.
    if (name->isEmpty()) {
        prompter_.information(QStringLiteral("Please enter a valid category name."));
        return;
    }
    const Status added = library_.addCategory(*name);
    if (!added) {
        prompter_.information(added.error());
        return;
    }
    // The new category is appended but not made current. The current category is selected again on
    // its own, so the template list keeps showing it.
    ListBox2->addItem(*name);
    if (ListBox2->currentRow() >= 0)
        ListBox2->setCurrentRow(ListBox2->currentRow(), QItemSelectionModel::ClearAndSelect);
    ListBox2->setFocus();
}

void TfrmTemplateLibrary::deleteCategoryClick()
{
    const int row = ListBox2->currentRow();
    if (row < 0)
        return;
    const QString name = ListBox2->item(row)->text();
    if (prompter_.ask(QStringLiteral("Delete [") + name + QStringLiteral("] category with all its templates?"),
                      Prompter::Icon::Question, Prompter::Buttons::YesNoCancel) != Prompter::Answer::Yes)
        return;
    // The library and the list share row order, so the same row is removed from both. The category
    // file is written at once, but the records filed under it leave the list file only when done()
    // saves.
    library_.deleteCategory(row);
    delete ListBox2->takeItem(row);
    const Status saved = library_.saveCategories();
    if (!saved)
        prompter_.error(saved.error());
    ListBox1->clear();
    // Whichever row is current after the removal gets filled; with no categories left, the
    // template list stays empty.
    if (ListBox2->currentRow() >= 0)
        selectCategory(ListBox2->currentRow());
}

void TfrmTemplateLibrary::addTemplateClick()
{
    if (!ListBox2->currentItem()) {
        prompter_.information(QStringLiteral("Please select a category first."));
        return;
    }
    // Before it closes, the add dialog calls back into addCurrentDocument or addExistingTemplates.
    SuiteDialogs::runModal(*add_);
    if (ListBox1->currentRow() >= 0)
        ListBox1->setCurrentRow(ListBox1->currentRow());
    ListBox1->setFocus();
}

bool TfrmTemplateLibrary::addCurrentDocument(const QString &name)
{
    if (!ListBox2->currentItem()) {
        prompter_.information(QStringLiteral("Please select a category first."));
        return false;
    }
    // The new template goes into a Templates folder inside the folder of the list file.
    const auto path = library_.newTemplatePath(ProgramFolder::folderOf(library_.flavour().listFile), name);
    if (!path) {
        prompter_.information(path.error());
        return false;
    }
    // Declining the overwrite clears the name and returns false, so the add dialog stays open.
    if (QFileInfo::exists(path.value())
        && prompter_.ask(QStringLiteral("Document template already exists! Overwrite?"), Prompter::Icon::Question,
                         Prompter::Buttons::YesNo) != Prompter::Answer::Yes) {
        add_->nameField()->clear();
        return false;
    }
    // The record must fit before anything is saved, so a name that is too
    // long is refused instead of leaving a template the library cannot find.
    const auto record = TemplateRecord::make(currentCategory(), path.value());
    if (!record) {
        prompter_.information(record.error());
        return false;
    }
    if (!QDir().mkpath(QFileInfo(path.value()).path())) {
        prompter_.error(QStringLiteral("The folder \"%1\" could not be made.").arg(QFileInfo(path.value()).path()));
        return false;
    }
    // The wait cursor is restored whatever saveActiveAs returns; an empty saveActiveAs counts as
    // not saved.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool saved = host_.saveActiveAs && host_.saveActiveAs(path.value());
    QApplication::restoreOverrideCursor();
    if (!saved) {
        // The document window has said why; the library only notes that nothing was added.
        prompter_.error(QStringLiteral("The template \"%1\" was not saved, so it was not added.").arg(path.value()));
        return false;
    }
    // The result is not checked, because the same category and path already passed
    // TemplateRecord::make above.
    library_.addTemplate(currentCategory(), path.value());
    // List items hold full paths; the delegate shows the display name.
    ListBox1->addItem(path.value());
    ListBox1->setCurrentRow(ListBox1->count() - 1);
    add_->nameField()->clear();
    return true;
}

void TfrmTemplateLibrary::addExistingTemplates()
{
    if (!ListBox2->currentItem()) {
        prompter_.information(QStringLiteral("Please select a category first."));
        return;
    }
    Prompter::FileDialog dialog;
    dialog.title = QStringLiteral("Open");
    dialog.filters = library_.flavour().fileFilter;
    dialog.mustExist = true;
    const auto choice = prompter_.openFile(dialog);
    if (!choice)
        return;
    // Several files come as one answer separated by new lines.
    const QStringList paths = choice->path.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &path : paths) {
        const Status added = library_.addTemplate(currentCategory(), path);
        if (!added) {
            prompter_.information(added.error());
            continue;
        }
        ListBox1->addItem(path);
    }
}

void TfrmTemplateLibrary::removeClick()
{
    if (ListBox1->count() == 0 || !ListBox1->currentItem())
        return;
    if (prompter_.ask(library_.flavour().removePrompt, Prompter::Icon::Question, Prompter::Buttons::YesNo)
        != Prompter::Answer::Yes)
        return;
    const QString category = currentCategory();
    // Walking from the last row back keeps the rows still to be visited in place as items go. Each
    // item removes the first record with its path, so duplicate entries take one record each.
    for (int i = ListBox1->count() - 1; i >= 0; --i) {
        if (!ListBox1->item(i)->isSelected())
            continue;
        library_.removeTemplate(category, ListBox1->item(i)->text());
        delete ListBox1->takeItem(i);
    }
    if (ListBox1->currentRow() >= 0)
        ListBox1->setCurrentRow(ListBox1->currentRow());
    ListBox1->setFocus();
}

void TfrmTemplateLibrary::clearListClick()
{
    // Like Remove it needs a current item, but it empties the whole current category whatever is
    // selected.
    if (ListBox1->count() == 0 || !ListBox1->currentItem())
        return;
    if (prompter_.ask(library_.flavour().clearPrompt, Prompter::Icon::Question, Prompter::Buttons::YesNo)
        != Prompter::Answer::Yes)
        return;
    const QString category = currentCategory();
    while (ListBox1->count() > 0) {
        library_.removeTemplate(category, ListBox1->item(0)->text());
        delete ListBox1->takeItem(0);
    }
}

void TfrmTemplateLibrary::openClick()
{
    const QList<QListWidgetItem *> selected = ListBox1->selectedItems();
    if (selected.isEmpty())
        return;
    // For Tabulon, a selection of more than one entry gets a message instead of being opened.
    if (library_.flavour().openExactlyOne && selected.size() != 1) {
        prompter_.information(QStringLiteral("Please select only one document to open."));
        return;
    }
    // The first selected one in list order.
    QListWidgetItem *item = nullptr;
    // The list is walked from the top, so the topmost selected entry is the one opened.
    for (int i = 0; i < ListBox1->count() && !item; ++i)
        if (ListBox1->item(i)->isSelected())
            item = ListBox1->item(i);
    const QString path = item->text();
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) {
        prompter_.information(library_.flavour().missingOnOpen);
        return;
    }
    // Shown first in the list; the records keep their order.
    ListBox1->insertItem(0, ListBox1->takeItem(ListBox1->row(item)));
    ListBox1->setCurrentRow(0);
    // The dialog is hidden before the host opens the document. closeLibrary below then writes the
    // files and ends the dialog, whether or not the document opened.
    hide();
    const bool opened = host_.openAsNew && host_.openAsNew(path, library_.flavour().newTabCaption);
    if (!opened) {
        // Tabulon reports a failed open through information(), Quillmark through message().
        if (library_.flavour().openExactlyOne)
            prompter_.information(QStringLiteral("Document not Found."));
        else
            prompter_.message(QStringLiteral("Document not Found."));
    }
    closeLibrary();
}

void TfrmTemplateLibrary::onlineTemplatesClick()
{
    // Nothing happens when the host has no showOnline; a library made through
    // SuiteDialogs::templates() always has one.
    if (host_.showOnline)
        host_.showOnline(OnlineAddress::templatesTitle(), OnlineAddress::templatesAddress());
}
