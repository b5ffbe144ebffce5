/*
 * Builds the word count dialog and fills it. The constructor makes a frameless dialog with a title
 * panel, two white columns (captions on the left, value labels on the right) and a Close button.
 * of() returns the frame's existing dialog or creates one. showCounts() writes numbers into the
 * value labels, and value() reads a label back by its object name.
 */
#include "WordCountForm.h"

#include "TitlePanel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Without autoFillBackground the palette's Window colour is not painted for a child widget, so the
// white would not show.
QWidget *whitePanel(QWidget *parent)
{
    auto *w = new QWidget(parent);
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, Qt::white);
    w->setPalette(p);
    return w;
}
}

// There is no system title bar, so the TitlePanel stands in for one. The object name set below is
// what of() searches for.
TWordCountForm::TWordCountForm(QWidget *parent) : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog)
{
    setObjectName(QStringLiteral("WordCountForm"));
    setWindowTitle(QStringLiteral("Word Count"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(239, 235, 222));
    setPalette(pal);

    auto *root = new QVBoxLayout(this);
    RbPanel1 = new TitlePanel(QString(), this);
    RbPanel1->setObjectName(QStringLiteral("RbPanel1"));
    root->addWidget(RbPanel1);

    auto *rows = new QHBoxLayout;
    QWidget *captions = whitePanel(this);
    QWidget *values = whitePanel(this);
    auto *captionColumn = new QVBoxLayout(captions);
    auto *valueColumn = new QVBoxLayout(values);
    // Row order here is display order. names[] must list the object names in the same order,
    // because i steps through both together, and value() finds labels by these names.
    const std::pair<const char *, QLabel **> kRows[] = {
        {"Words", &Label7}, {"Characters without spaces", &Label8}, {"Non-AlphaNumeric Characters", &Label9},
        {"Characters in Total", &Label12}, {"Lines", &Label10}, {"Words per Line", &Label11}};
    const char *names[] = {"Label7", "Label8", "Label9", "Label12", "Label10", "Label11"};
    int i = 0;
    for (const auto &[caption, label] : kRows) {
        captionColumn->addWidget(new QLabel(QString::fromLatin1(caption), captions));
        *label = new QLabel(values);
        (*label)->setObjectName(QString::fromLatin1(names[i++]));
        (*label)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        valueColumn->addWidget(*label);
    }
    // A stretch of 3 to 1 gives the caption column three quarters of the row width.
    rows->addWidget(captions, 3);
    rows->addWidget(values, 1);
    root->addLayout(rows);

    auto *bottom = new QHBoxLayout;
    auto *close = new QPushButton(QStringLiteral("  Close"), this);
    close->setObjectName(QStringLiteral("RbButton1"));
    close->setToolTip(QStringLiteral("Close"));
    bottom->addStretch();
    bottom->addWidget(close);
    root->addLayout(bottom);
    // Close ends the dialog as Accepted rather than Rejected.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    resize(360, 260);
}

TWordCountForm &TWordCountForm::of(QWidget *frame)
{
    // Only direct children with this exact object name are found; a form with another parent is
    // not, and a second one would be made. The new dialog is owned by frame, so it lives as long
    // as the frame. frame must not be null.
    if (auto *existing = frame->findChild<TWordCountForm *>(QStringLiteral("WordCountForm"), Qt::FindDirectChildrenOnly))
        return *existing;
    return *new TWordCountForm(frame);
}

void TWordCountForm::setTitle(const QString &title)
{
    RbPanel1->setCaption(title);
}

QString TWordCountForm::title() const
{
    return RbPanel1->caption();
}

void TWordCountForm::showCounts(const WordCounts &counts, qsizetype lines)
{
    Label7->setText(QString::number(counts.words));
    Label8->setText(QString::number(counts.wordCharacters));
    Label9->setText(QString::number(counts.separators));
    Label12->setText(QString::number(counts.total()));
    Label10->setText(QString::number(lines));
    Label11->setText(wordsPerLineText(counts.words, lines));
}

// findChild searches recursively, so labels inside the white panels are found. An unknown name
// gives an empty string.
QString TWordCountForm::value(const char *labelName) const
{
    const auto *label = findChild<QLabel *>(QString::fromLatin1(labelName));
    return label ? label->text() : QString();
}
