/*
 * Runs the phrase dialog on top of a PhraseList. loadPhrases fills the list widget from the file,
 * and the buttons then change only the widget's items. savePhrases copies those items back into
 * the PhraseList before writing, so the widget is the working copy between load and save.
 * insertTextClick puts the current item on the clipboard and accepts; firstShow_ is set by a
 * successful load and used up by the next show.
 */
#include "CustomTextDialog.h"

#include "Prompter.h"
#include "SuiteListDelegate.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TfrmCustomText::TfrmCustomText(const QString &title, const QString &phraseFile, Prompter &prompter, QWidget *parent)
    : QDialog(parent), prompter_(prompter), path_(phraseFile)
{
    // The layout goes on the body widget returned by buildSuiteDialogFrame, not on the dialog
    // itself.
    QWidget *body = buildSuiteDialogFrame(this, title);
    resize(688, 462);
    auto *layout = new QVBoxLayout(body);
    ListBox1 = new QListWidget(body);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(15);
    ListBox1->setFont(font);
    ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListBox1->setUniformItemSizes(true);
    // Every row gets the same phrase picture and shows its own text unchanged.
    ListBox1->setItemDelegate(new SuiteListDelegate([](const QString &) { return suitePicture(QStringLiteral("phrase")); },
                                                    [](const QString &item) { return item; }, 40, ListBox1));
    layout->addWidget(ListBox1, 1);
    auto *fieldRow = new QHBoxLayout;
    fieldRow->addWidget(new QLabel(QStringLiteral("Custom Text"), body));
    edtCustomText = new QLineEdit(body);
    // The field's limit matches the cut in PhraseList::add, so typed text is not shortened a
    // second time.
    edtCustomText->setMaxLength(PhraseList::kMaxPhraseLength);
    fieldRow->addWidget(edtCustomText, 1);
    auto *add = new QPushButton(QStringLiteral("Add"), body);
    // With autoDefault off on every button, no button becomes the dialog's default, so Return in
    // the field reaches only the returnPressed connection.
    add->setAutoDefault(false);
    fieldRow->addWidget(add);
    layout->addLayout(fieldRow);
    auto *bar = new QHBoxLayout;
    bar->addStretch();
    const auto button = [&](const QString &caption, auto slot) {
        auto *b = new QPushButton(caption, body);
        b->setAutoDefault(false);
        // Each button's object name is its caption, so it can be found by its text.
        b->setObjectName(caption);
        connect(b, &QPushButton::clicked, this, slot);
        bar->addWidget(b);
    };
    button(QStringLiteral("Clear List"), &TfrmCustomText::clearListClick);
    button(QStringLiteral("Remove From List"), &TfrmCustomText::removeClick);
    button(QStringLiteral("Insert Text"), &TfrmCustomText::insertTextClick);
    // Close rejects the dialog; only insertTextClick accepts it.
    button(QStringLiteral("Close"), &QDialog::reject);
    layout->addLayout(bar);
    connect(add, &QPushButton::clicked, this, &TfrmCustomText::addClick);
    connect(edtCustomText, &QLineEdit::returnPressed, this, &TfrmCustomText::addClick);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TfrmCustomText::insertTextClick);
}

TfrmCustomText::~TfrmCustomText() = default;

void TfrmCustomText::loadPhrases()
{
    // load returns false both for a missing file and for an unreadable one; only the unreadable
    // case also shows the read error.
    const bool loaded = phrases_.load(path_);
    ListBox1->clear();
    ListBox1->addItems(phrases_.phrases());
    // Only a list that was read from a file selects its first row on the first show.
    firstShow_ = loaded;
    if (!loaded) {
        prompter_.information(PhraseList::emptyOrMissingText());
        if (phrases_.unreadable())
            prompter_.error(phrases_.readError() + QStringLiteral("\nThe file is left as it is."));
    }
}

void TfrmCustomText::savePhrases(bool report)
{
    // Must run before the save, because edits exist only in the widget until they are copied back.
    syncFromList();
    const Status saved = phrases_.save();
    if (!saved && report)
        prompter_.error(saved.error());
}

void TfrmCustomText::syncFromList()
{
    QStringList items;
    for (int i = 0; i < ListBox1->count(); ++i)
        items << ListBox1->item(i)->text();
    // Replaces the whole list, so removed and cleared items also disappear from the file.
    phrases_.phrases() = items;
}

void TfrmCustomText::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (firstShow_ && ListBox1->count() > 0) {
        ListBox1->setCurrentRow(0);
        firstShow_ = false;
    } else if (ListBox1->currentRow() >= 0) {
        ListBox1->setCurrentRow(ListBox1->currentRow());
    }
    edtCustomText->setFocus();
}

void TfrmCustomText::addClick()
{
    const QString text = edtCustomText->text();
    if (!text.isEmpty()) {
        // A throwaway PhraseList applies add's length cut and line-break rules, so the widget
        // holds the cleaned text rather than what was typed.
        PhraseList one;
        one.add(text);
        ListBox1->addItem(one.phrases().constFirst());
        ListBox1->setCurrentRow(ListBox1->count() - 1);
        edtCustomText->clear();
    }
    edtCustomText->setFocus();
}

void TfrmCustomText::removeClick()
{
    if (prompter_.ask(QStringLiteral("Remove Selected Text or Phrase?"), Prompter::Icon::Question, Prompter::Buttons::YesNo)
        != Prompter::Answer::Yes)
        return;
    // Walks backwards so that takeItem's shifting of later rows cannot skip a selected item.
    for (int i = ListBox1->count() - 1; i >= 0; --i)
        if (ListBox1->item(i)->isSelected())
            delete ListBox1->takeItem(i);
    if (ListBox1->currentRow() >= 0)
        ListBox1->setCurrentRow(ListBox1->currentRow());
    ListBox1->setFocus();
}

void TfrmCustomText::clearListClick()
{
    if (prompter_.ask(QStringLiteral("Clear All of List?"), Prompter::Icon::Question, Prompter::Buttons::YesNo)
        == Prompter::Answer::Yes)
        ListBox1->clear();
    edtCustomText->setFocus();
}

void TfrmCustomText::insertTextClick()
{
    // With no current item, the dialog stays open and the clipboard is left untouched.
    if (ListBox1->count() == 0 || !ListBox1->currentItem())
        return;
    QApplication::clipboard()->setText(ListBox1->currentItem()->text());
    accept();
}
