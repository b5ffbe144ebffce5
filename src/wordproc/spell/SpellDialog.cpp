/*
 * A modal dialog that asks what to do with one misspelled word and returns the answer as a
 * SpellChoice. ask fills in the word, the suggestions and the Change to box, runs exec, and
 * returns choice_. finish sets choice_ from the pressed action and the Change to text, then closes
 * the dialog. choice_ is reset to Cancel on every call, so closing the window without a button
 * returns Cancel. Change and Change All stay enabled only while the Change to text is non-empty
 * and differs from the word.
 */
#include "SpellDialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

SpellDialog::SpellDialog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Spelling"));
    setObjectName(QStringLiteral("SpellDialog"));
    auto *grid = new QGridLayout(this);
    word_ = new QLineEdit(this);
    word_->setReadOnly(true);
    changeTo_ = new QLineEdit(this);
    suggestions_ = new QListWidget(this);
    grid->addWidget(new QLabel(QStringLiteral("Not in dictionary:"), this), 0, 0);
    grid->addWidget(word_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Change to:"), this), 1, 0);
    grid->addWidget(changeTo_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Suggestions:"), this), 2, 0, Qt::AlignTop);
    grid->addWidget(suggestions_, 2, 1);

    auto *buttons = new QVBoxLayout;
    const std::pair<const char *, SpellChoice::Action> kinds[] = {
        {"Ignore", SpellChoice::Ignore}, {"Ignore All", SpellChoice::IgnoreAll}, {"Change", SpellChoice::Change},
        {"Change All", SpellChoice::ChangeAll}, {"Add", SpellChoice::Add}, {"Cancel", SpellChoice::Cancel}};
    for (const auto &[caption, action] : kinds) {
        auto *b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(caption));
        // With autoDefault off, pressing Enter in the Change to box does not trigger any of these
        // buttons.
        b->setAutoDefault(false);
        // Each button's lambda holds its own copy of the action.
        connect(b, &QPushButton::clicked, this, [this, action = action] { finish(action); });
        buttons->addWidget(b);
        // These two pointers are kept so the Change to text can enable or disable the buttons.
        if (action == SpellChoice::Change)
            changeButton_ = b;
        else if (action == SpellChoice::ChangeAll)
            changeAllButton_ = b;
    }
    buttons->addStretch();
    grid->addLayout(buttons, 0, 2, 3, 1);

    // Selecting a suggestion copies it into Change to, and the textChanged handler below then
    // updates the buttons.
    connect(suggestions_, &QListWidget::currentTextChanged, changeTo_, &QLineEdit::setText);
    connect(suggestions_, &QListWidget::itemDoubleClicked, this, [this] { finish(SpellChoice::Change); });
    connect(changeTo_, &QLineEdit::textChanged, this, [this](const QString &text) {
        // For the word "teh", the text "teh" or an empty box disables both buttons, while "the"
        // enables them.
        const bool change = !text.isEmpty() && text != word_->text();
        changeButton_->setEnabled(change);
        changeAllButton_->setEnabled(change);
    });
}

SpellChoice SpellDialog::ask(const QString &word, const QStringList &suggestions)
{
    choice_ = SpellChoice{SpellChoice::Cancel, {}};
    word_->setText(word);
    suggestions_->clear();
    suggestions_->addItems(suggestions);
    if (!suggestions.isEmpty())
        suggestions_->setCurrentRow(0);
    // With no suggestions the box shows the word itself, so nothing is changed until the user
    // types.
    changeTo_->setText(suggestions.isEmpty() ? word : suggestions.front());
    // Set directly because setText emits textChanged only when the text actually changes, so the
    // handler may not have run.
    const bool change = !suggestions.isEmpty();
    changeButton_->setEnabled(change);
    changeAllButton_->setEnabled(change);
    changeTo_->setFocus();
    // Blocks until finish runs or the window is closed.
    exec();
    return choice_;
}

void SpellDialog::press(SpellChoice::Action action)
{
    finish(action);
}

void SpellDialog::finish(SpellChoice::Action action)
{
    choice_.action = action;
    // The replacement is recorded for every action, Cancel included.
    choice_.replacement = changeTo_->text();
    if (action == SpellChoice::Cancel)
        reject();
    else
        accept();
}
