/*
 * Builds the modeless Find/Replace tool window: a grid with the find and replace fields, the
 * option boxes and an Up/Down direction group below them, and a column of buttons on the right.
 * The buttons only emit request signals for the owner to act on. Cancel just hides the dialog, so
 * its text and options are still there the next time it is shown. setMode switches the same
 * widgets between the two layouts, and options() reads the boxes back, dropping backward search in
 * Replace mode.
 */
#include "FindReplaceDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Qt::Tool makes a small utility window tied to its parent, and setModal(false) lets the user keep
// working in the document while it is open.
FindReplaceDialog::FindReplaceDialog(QWidget *parent) : QDialog(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("FindReplaceDialog"));
    setModal(false);
    auto *fields = new QGridLayout;
    auto *findLabel = new QLabel(QStringLiteral("Fi&nd what:"), this);
    find_ = new QLineEdit(this);
    find_->setObjectName(QStringLiteral("findText"));
    findLabel->setBuddy(find_);
    replaceLabel_ = new QLabel(QStringLiteral("Re&place with:"), this);
    replaceWith_ = new QLineEdit(this);
    replaceWith_->setObjectName(QStringLiteral("replaceText"));
    replaceLabel_->setBuddy(replaceWith_);
    fields->addWidget(findLabel, 0, 0);
    fields->addWidget(find_, 0, 1);
    fields->addWidget(replaceLabel_, 1, 0);
    fields->addWidget(replaceWith_, 1, 1);

    wholeWord_ = new QCheckBox(QStringLiteral("Match &whole word only"), this);
    matchCase_ = new QCheckBox(QStringLiteral("Match &case"), this);
    wrap_ = new QCheckBox(QStringLiteral("Wrap ar&ound"), this);
    auto *options = new QVBoxLayout;
    options->addWidget(wholeWord_);
    options->addWidget(matchCase_);
    options->addWidget(wrap_);
    auto *box = new QGroupBox(QStringLiteral("Direction"), this);
    direction_ = box;
    up_ = new QRadioButton(QStringLiteral("&Up"), box);
    down_ = new QRadioButton(QStringLiteral("&Down"), box);
    // Down is the default, so a fresh dialog searches forward.
    down_->setChecked(true);
    auto *directionLayout = new QHBoxLayout(box);
    directionLayout->addWidget(up_);
    directionLayout->addWidget(down_);
    auto *lower = new QHBoxLayout;
    lower->addLayout(options);
    lower->addWidget(box);

    auto *left = new QVBoxLayout;
    left->addLayout(fields);
    left->addLayout(lower);
    findNext_ = new QPushButton(QStringLiteral("&Find Next"), this);
    replace_ = new QPushButton(QStringLiteral("&Replace"), this);
    replaceAll_ = new QPushButton(QStringLiteral("Replace &All"), this);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    // Enter in either field presses Find Next, the default button.
    findNext_->setDefault(true);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {findNext_, replace_, replaceAll_, cancel_})
        buttons->addWidget(b);
    buttons->addStretch(1);
    auto *root = new QHBoxLayout(this);
    root->addLayout(left, 1);
    root->addLayout(buttons);

    connect(findNext_, &QPushButton::clicked, this, &FindReplaceDialog::findNextRequested);
    connect(replace_, &QPushButton::clicked, this, &FindReplaceDialog::replaceRequested);
    connect(replaceAll_, &QPushButton::clicked, this, &FindReplaceDialog::replaceAllRequested);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::hide);
    connect(find_, &QLineEdit::textChanged, this, &FindReplaceDialog::updateButtons);
    // Starts in Find mode. This also runs updateButtons, so the buttons start disabled while the
    // find field is empty.
    setMode(false);
}

void FindReplaceDialog::setMode(bool replace)
{
    replaceMode_ = replace;
    setWindowTitle(replace ? QStringLiteral("Replace") : QStringLiteral("Find"));
    replaceLabel_->setVisible(replace);
    replaceWith_->setVisible(replace);
    replace_->setVisible(replace);
    replaceAll_->setVisible(replace);
    // Replacing runs downwards through the text, as the standard dialog does.
    direction_->setVisible(!replace);
    updateButtons();
}

void FindReplaceDialog::updateButtons()
{
    // Nothing to look for: nothing to press.
    const bool any = !find_->text().isEmpty();
    findNext_->setEnabled(any);
    replace_->setEnabled(any);
    replaceAll_->setEnabled(any);
}

void FindReplaceDialog::showFind()
{
    setMode(false);
    show();
    raise();
    activateWindow();
    // Focus plus a full selection lets the user type over the last find text at once.
    find_->setFocus();
    find_->selectAll();
}

void FindReplaceDialog::showReplace()
{
    setMode(true);
    show();
    raise();
    activateWindow();
    find_->setFocus();
    find_->selectAll();
}

QString FindReplaceDialog::findText() const { return find_->text(); }
void FindReplaceDialog::setFindText(const QString &text) { find_->setText(text); }
QString FindReplaceDialog::replaceText() const { return replaceWith_->text(); }
void FindReplaceDialog::setReplaceText(const QString &text) { replaceWith_->setText(text); }

SearchOptions FindReplaceDialog::options() const
{
    SearchOptions o;
    o.matchCase = matchCase_->isChecked();
    o.wholeWord = wholeWord_->isChecked();
    // In Replace mode the direction group is hidden, so an Up left checked from Find is ignored
    // and the search runs downward.
    o.backward = !replaceMode_ && up_->isChecked();
    o.wrap = wrap_->isChecked();
    return o;
}

void FindReplaceDialog::setOptions(const SearchOptions &o)
{
    matchCase_->setChecked(o.matchCase);
    wholeWord_->setChecked(o.wholeWord);
    // Both buttons are set explicitly, so the one meant to be on ends up checked whichever was
    // checked before.
    up_->setChecked(o.backward);
    down_->setChecked(!o.backward);
    wrap_->setChecked(o.wrap);
}
