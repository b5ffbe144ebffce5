/*
 * Builds the code view dialog: a monospace, unwrapped editor above a row of buttons. setCode() and
 * code() fill and read the editor as plain text. The spacing buttons put control words in at the
 * caret, and the tutorial button shows RtfCode's help text through the prompter.
 */
#include "RtfCodeView.h"

#include "Prompter.h"
#include "RtfCode.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

RtfCodeView::RtfCodeView(Prompter &prompter, QWidget *parent) : QDialog(parent), prompter_(prompter)
{
    setWindowTitle(QStringLiteral("RTF Raw Code Editor - Preview Text Stream..."));
    resize(907, 650);
    auto *root = new QVBoxLayout(this);
    RichEdit1 = new QPlainTextEdit(this);
    QFont courier(QStringLiteral("Courier New"));
    courier.setPixelSize(19);
    courier.setStyleHint(QFont::Monospace);
    RichEdit1->setFont(courier);
    RichEdit1->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab is typed into the code instead of moving focus to the buttons.
    RichEdit1->setTabChangesFocus(false);
    RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    root->addWidget(RichEdit1, 1);
    auto *bottom = new QHBoxLayout;
    // Buttons are added to the bottom row in creation order: Close, Tutorial, then the four
    // spacing buttons.
    auto button = [&](const QString &caption, const QString &name) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        bottom->addWidget(b);
        return b;
    };
    QPushButton *close = button(QStringLiteral("&Close"), QStringLiteral("XiButton1"));
    QPushButton *tutorialButton = button(QStringLiteral("&Tutorial"), QStringLiteral("XiButton2"));
    const QList<QPair<QString, QString>> spacing = {{QStringLiteral("Single Char Spacing"), QStringLiteral("XiButton3")},
                                                    {QStringLiteral("1.0 Char Spacing"), QStringLiteral("XiButton6")},
                                                    {QStringLiteral("1.5 Char Spacing"), QStringLiteral("XiButton4")},
                                                    {QStringLiteral("Double Char Spacing"), QStringLiteral("XiButton5")}};
    for (int i = 0; i < spacing.size(); ++i)
        connect(button(spacing[i].first, spacing[i].second), &QPushButton::clicked, this, [this, i] { insertSpacing(i); });
    root->addLayout(bottom);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(tutorialButton, &QPushButton::clicked, this, &RtfCodeView::showTutorial);
}

void RtfCodeView::setCode(const QString &code) { RichEdit1->setPlainText(code); }
QString RtfCodeView::code() const { return RichEdit1->toPlainText(); }

void RtfCodeView::insertSpacing(int button)
{
    // The cursor copy from textCursor() still edits the editor's document, so the word replaces
    // any selection.
    RichEdit1->textCursor().insertText(RtfCode::spacingWord(button));
    // Focus returns from the clicked button to the editor, so typing can continue.
    RichEdit1->setFocus();
}

void RtfCodeView::showTutorial() { prompter_.message(RtfCode::tutorial()); }
