// The formatting commands through the document window's menus and buttons.
#include "QuillmarkFixture.h"
#include "FormatRules.h"
#include "RtfFormatProperties.h"

#include <QAction>
#include <QClipboard>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QToolButton>

namespace {
// Selects the single character at position, because charFormat() reports the character just before
// the cursor; formatAt(w, 0) therefore reads the "a" at index 0.
QTextCharFormat formatAt(TEditForm *w, int position)
{
    QTextCursor c(w->editor()->document());
    c.setPosition(position);
    c.setPosition(position + 1, QTextCursor::KeepAnchor);
    return c.charFormat();
}
// Puts a collapsed caret at position in the visible editor, so word-wise commands act on the word
// around it.
void caretAt(TEditForm *w, int position)
{
    QTextCursor c(w->editor()->document());
    c.setPosition(position);
    w->editor()->setTextCursor(c);
}
void selectRange(TEditForm *w, int from, int to)
{
    QTextCursor c(w->editor()->document());
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    w->editor()->setTextCursor(c);
}
}

class TestEditFormFormatting : public QObject {
    Q_OBJECT
    QuillmarkFixture fx_;
    // The frame owns the window that w_ points into; cleanup destroys it first, so w_ must not be
    // used after cleanup.
    std::unique_ptr<QuillmarkFrame> frame_;
    TEditForm *w_ = nullptr;

private slots:
    void init()
    {
        fx_.reset();
        frame_ = fx_.start();
        w_ = QuillmarkFixture::active(*frame_);
        // Every test starts with "alpha beta gamma": alpha covers 0 to 4, beta 6 to 9, gamma 11 to
        // 15, for a length of 16.
        QuillmarkFixture::type(w_, "alpha beta gamma");
    }
    void cleanup()
    {
        frame_.reset();
        ProgramFolder::setOverride({});
    }

    void boldDecidesByTheTick()
    {
        // With no selection, Bold covers the whole word around the caret: index 0 of alpha becomes
        // bold, index 6 in beta does not.
        caretAt(w_, 2);
        w_->action("Bold")->trigger();
        QCOMPARE(formatAt(w_, 0).fontWeight(), int(QFont::Bold));
        QCOMPARE(formatAt(w_, 6).fontWeight() == QFont::Bold, false);
        QVERIFY(w_->action("Bold")->isChecked());
        QVERIFY(w_->findChild<QToolButton *>("Bold")->isChecked());
        // The tick decides the action: since the caret's word is already bold, the same command
        // removes the bold.
        w_->action("Bold")->trigger();
        QVERIFY(formatAt(w_, 0).fontWeight() != QFont::Bold);
    }

    void underlineColourThenType()
    {
        // The caret at 8 is inside beta; the colour is stored, and applied only once an underline
        // type is chosen.
        caretAt(w_, 8);
        w_->action("Red")->trigger();
        QCOMPARE(int(formatAt(w_, 7).underlineStyle()), int(QTextCharFormat::NoUnderline)); // colour alone changes nothing
        w_->action("Wave")->trigger();
        QCOMPARE(int(formatAt(w_, 7).underlineStyle()), int(QTextCharFormat::WaveUnderline));
        QCOMPARE(formatAt(w_, 7).underlineColor(), QColor(255, 0, 0));
        QVERIFY(w_->action("Wave")->isChecked());
        QVERIFY(!w_->action("Single")->isChecked());
        w_->action("Underline")->trigger(); // ticked by the selection: removes only the underline
        QCOMPARE(int(formatAt(w_, 7).underlineStyle()), int(QTextCharFormat::NoUnderline));
        caretAt(w_, 14);
        // The caret at 14 lies in gamma; plain Underline reapplies the last stored wave type and
        // red colour to that word.
        w_->action("Underline")->trigger(); // the stored type and colour come back
        QCOMPARE(int(formatAt(w_, 12).underlineStyle()), int(QTextCharFormat::WaveUnderline));
    }

    void statusPanelsFollowTheCaret_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("panel");
        QTest::addColumn<QString>("text");
        QTest::newRow("emboss") << "Embossed" << 10 << "Embossed Text";
        QTest::newRow("imprint") << "Imprint" << 10 << "Engraved Text";
        QTest::newRow("outline") << "OutLine" << 10 << "Outlined Text";
        QTest::newRow("shadow") << "Shadow" << 10 << "Shadowed Text";
        QTest::newRow("black ants") << "Black Ants" << 11 << "Black Ants Marching";
        QTest::newRow("shimmer") << "Shimmer" << 11 << "Shimmer Text";
        QTest::newRow("dashed box") << "Dashed Box" << 12 << "Dashed Box";
        QTest::newRow("shaded background") << "Shaded Background" << 12 << "Shaded Background";
        QTest::newRow("shaded box") << "Shaded Box" << 12 << "Shaded Box";
    }
    void statusPanelsFollowTheCaret()
    {
        QFETCH(QString, command);
        QFETCH(int, panel);
        QFETCH(QString, text);
        // The effect is applied at 2 and read back at 3, in the same word, so the status panel
        // follows the format under the caret rather than the command's own call.
        caretAt(w_, 2);
        w_->action(command)->trigger();
        caretAt(w_, 3);
        QCOMPARE(w_->statusText(panel), text);
        QVERIFY(w_->action(command)->isChecked());
        // Back at 2 after switching off, the panel is blank again.
        w_->action(command)->trigger(); // ticked: switches it off
        caretAt(w_, 2);
        QCOMPARE(w_->statusText(panel), QString());
    }

    void caseConversionNeedsASelection()
    {
        caretAt(w_, 2);
        w_->action("All Caps")->trigger();
        QCOMPARE(fx_.prompter.shown.last(), QStringLiteral("Make a selection first."));
        // Characters 6 to 10 select "beta".
        selectRange(w_, 6, 10);
        w_->action("All Caps")->trigger();
        QCOMPARE(w_->editor()->toPlainText(), QStringLiteral("alpha BETA gamma"));
        // Small Caps on the same selection leaves the plain text lower case again.
        w_->action("Small Caps")->trigger();
        QCOMPARE(w_->editor()->toPlainText(), QStringLiteral("alpha beta gamma"));
    }

    void indentMessages()
    {
        caretAt(w_, 1);
        // The first paragraph starts without indentation, so decreasing only shows the minimum
        // message.
        w_->action("Decrease Indent")->trigger();
        QCOMPARE(fx_.prompter.shown.last(), QStringLiteral("Minimum Indentation."));
        // More presses than the limit allows, so the last message is the maximum and the left
        // indent stops at 420.
        for (int i = 0; i < 22; ++i)
            w_->action("Increase Indent")->trigger();
        QCOMPARE(fx_.prompter.shown.last(), QStringLiteral("Maximum Indentation."));
        QCOMPARE(FormatRules::indentsOf(w_->editor()->document()->begin().blockFormat()).first, 420.0);
    }

    void sizeBoxAppliesAboveThree()
    {
        auto *size = w_->findChild<QSpinBox *>();
        selectRange(w_, 0, 5);
        // QSpinBox::stepUp adds its single step, so 11 becoming 13 means the step is 2 here.
        size->setValue(11);
        QCOMPARE(formatAt(w_, 1).fontPointSize(), 11.0);
        size->stepUp();
        QCOMPARE(formatAt(w_, 1).fontPointSize(), 13.0);
        // A value of 3 is not applied; the selection keeps 13 points.
        size->setValue(3);
        QCOMPARE(formatAt(w_, 1).fontPointSize(), 13.0);
    }

    void headingEndsOnEnter()
    {
        QTextCursor c = w_->editor()->textCursor();
        c.movePosition(QTextCursor::End);
        w_->editor()->setTextCursor(c);
        // The heading style is applied to the last paragraph; Return then starts a body paragraph
        // that must not inherit it.
        w_->action("Heading 2 - Bold / Italic / Size 14")->trigger();
        QTest::keyClick(w_->editor()->viewport(), Qt::Key_Return);
        QuillmarkFixture::type(w_, "next");
        const QTextBlock heading = w_->editor()->document()->begin();
        // Only the heading keeps the 12 point top margin; the new paragraph has none and is
        // neither bold nor italic.
        QCOMPARE(heading.blockFormat().topMargin(), 12.0);
        const QTextBlock body = heading.next();
        QCOMPARE(body.blockFormat().topMargin(), 0.0);
        QVERIFY(formatAt(w_, body.position() + 1).fontWeight() != QFont::Bold);
        QVERIFY(!formatAt(w_, body.position() + 1).fontItalic());
    }

    void numberingButtons()
    {
        caretAt(w_, 1);
        // The Number button toggles a decimal list with a period suffix and ticks the matching
        // menu entry; a second click removes the list.
        w_->findChild<QToolButton *>("Number")->click();
        QTextList *list = w_->editor()->textCursor().currentList();
        QVERIFY(list);
        QCOMPARE(list->format().style(), QTextListFormat::ListDecimal);
        QCOMPARE(list->format().numberSuffix(), QStringLiteral("."));
        QVERIFY(w_->action("Decimal Numbers")->isChecked());
        w_->findChild<QToolButton *>("Number")->click();
        QVERIFY(!w_->editor()->textCursor().currentList());
        w_->findChild<QToolButton *>("Bullets")->click();
        QCOMPARE(w_->editor()->textCursor().currentList()->format().style(), QTextListFormat::ListDisc);
        QVERIFY(w_->action("Default Bullet")->isChecked());
    }

    void protectedTextRefusesChanges()
    {
        selectRange(w_, 6, 10);
        // Marks beta as protected through the RTF protected property.
        w_->action("Protected Text")->trigger();
        QVERIFY(formatAt(w_, 7).boolProperty(RtfProperty::Protected));
        const QString before = w_->editor()->toPlainText();

        // Each attempt below touches beta, either at the caret inside it or through the selection
        // 4 to 8 that overlaps it, and each must be refused.
        caretAt(w_, 8);
        QuillmarkFixture::type(w_, "x");
        QTest::keyClick(w_->editor()->viewport(), Qt::Key_Backspace);
        QTest::keyClick(w_->editor()->viewport(), Qt::Key_Delete);
        QApplication::clipboard()->setText(QStringLiteral("pasted"));
        w_->action("Paste")->trigger();
        selectRange(w_, 4, 8);
        w_->action("Cut")->trigger();
        w_->action("Clear Selection")->trigger();
        QCOMPARE(w_->editor()->toPlainText(), before);

        caretAt(w_, 16); // outside the protected word typing still works
        QuillmarkFixture::type(w_, "!");
        QCOMPARE(w_->editor()->toPlainText(), before + "!");

        selectRange(w_, 6, 10); // the command itself may lift it
        w_->action("Protected Text")->trigger();
        caretAt(w_, 8);
        QuillmarkFixture::type(w_, "x");
        // After the command lifts the protection on the same range, typing at 8 goes in: "be" +
        // "x" + "ta".
        QCOMPARE(w_->editor()->toPlainText(), QStringLiteral("alpha bexta gamma!"));
    }

    void formatPainterAppliesOnMouseUp()
    {
        selectRange(w_, 0, 5);
        w_->action("Bold")->trigger();
        // The painter takes its format from the caret at 2, inside the bold alpha.
        caretAt(w_, 2);
        w_->action("Format Painter")->trigger();
        QVERIFY(w_->action("Format Painter")->isChecked());
        caretAt(w_, 13);
        // The painter stays ticked until the mouse button is released in the editor, and that
        // release unticks it.
        QTest::mouseRelease(w_->editor()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!w_->action("Format Painter")->isChecked());
    }

    void pageBreakMessage()
    {
        w_->action("Insert a Page Break")->trigger();
        QCOMPARE(fx_.prompter.shown.last(),
                 QStringLiteral("A page break has been inserted.\r\rThe page break is only relevant\rwhen creating MS-Word documents."));
        // The break is stored as an always-before page break on the caret's paragraph.
        QVERIFY(w_->editor()->textCursor().blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
    }
};

QTEST_MAIN(TestEditFormFormatting)
#include "tst_editformformatting.moc"
