// The document window's editing surface: where a click puts the caret, the
// counts after opening, long documents laid out in steps, drawn effects, and
// the window faults a user met (each row or test names the behaviour).
#include "DocumentCounts.h"
#include "EffectPainter.h"
#include "FontChoice.h"
#include "HistoryLists.h"
#include "PasswordConfirmation.h"
#include "QuillmarkFixture.h"
#include "RtfFormatProperties.h"
#include "SplashWindow.h"
#include "StatusPanelLayout.h"
#include "WindowTiling.h"
#include "WordCount.h"
#include "ZoomTable.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QTabBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>
#include <QFontComboBox>
#include <QSignalSpy>
#include "StatusTexts.h"

namespace {

// Creates or truncates path and writes the bytes; a failed open fails the running test through
// QVERIFY.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The viewport point showing document point `at` (text coordinates).
QPoint viewportPoint(DocumentEditor *editor, const QPointF &at)
{
    // Shifts the document point by 12 pixels on each axis and maps it with mapFromScene; every
    // click that the caret test makes goes through here.
    return editor->mapFromScene(at + QPointF(12, 12));
}

// Dark-pixel centre of an image, relative to its middle.
QPointF darkCentre(const QImage &image, int threshold)
{
    // Averages the image coordinates of every pixel whose grey level is below threshold; callers
    // subtract a plain drawing's centre to get an offset. An image with no such pixel gives (0,
    // 0).
    double x = 0, y = 0;
    int n = 0;
    for (int j = 0; j < image.height(); ++j)
        for (int i = 0; i < image.width(); ++i)
            if (qGray(image.pixel(i, j)) < threshold) {
                x += i;
                y += j;
                ++n;
            }
    return n ? QPointF(x / n, y / n) : QPointF();
}

// Counts the pixels whose grey level lies below the threshold, a measure of how much dark ink a
// drawing has.
int countPixels(const QImage &image, int below)
{
    int n = 0;
    for (int j = 0; j < image.height(); ++j)
        for (int i = 0; i < image.width(); ++i)
            n += qGray(image.pixel(i, j)) < below;
    return n;
}

// One word with one character property, drawn as the editor draws it.
QImage drawWord(int property)
{
    // A standalone document with a 40-pixel DejaVu Sans font, so every drawing is measured at the
    // same size whatever the editor's settings.
    QTextDocument doc;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(40);
    doc.setDefaultFont(font);
    QTextCursor c(&doc);
    QTextCharFormat f;
    // A negative property draws the plain letter, the reference that the effect tests measure
    // against.
    if (property >= 0)
        f.setProperty(property, true);
    c.insertText(QStringLiteral("I"), f);
    QImage image(200, 80, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    const QRectF all(0, 0, 200, 80);
    // Drawn in three passes, EffectPainter's under-layer, the document layout, then its
    // over-layer, so an effect can sit behind the letter and also cover it.
    EffectPainter::paintUnder(p, doc, all);
    QAbstractTextDocumentLayout::PaintContext context;
    doc.documentLayout()->draw(&p, context);
    EffectPainter::paintOver(p, doc, all);
    return image;
}

}

class TestEditingSurface : public QObject {
    Q_OBJECT
    QuillmarkFixture fx_;

private slots:
    // Each test gets a fresh fixture; cleanup resets only its folder.
    void init() { fx_.reset(); }
    void cleanup() { fx_.folder.reset(); }

    // ------------------------------------------------------------ caret and focus

    void clickPlacesTheCaret_data()
    {
        // One row for each zoom step from 1 to the highest step for a 1920 by 1080 screen, times
        // five click places, so every place is tried at every step.
        QTest::addColumn<int>("zoomStep");
        QTest::addColumn<QString>("place");
        for (int step = 1; step <= ZoomTable::maximumStep(1920, 1080); ++step)
            for (const char *place : {"above", "inside", "between", "left of a line", "below"})
                QTest::newRow(qPrintable(QStringLiteral("%1 at zoom step %2").arg(QLatin1String(place)).arg(step)))
                    << step << QString::fromLatin1(place);
    }

    void clickPlacesTheCaret()
    {
        QFETCH(int, zoomStep);
        QFETCH(QString, place);
        auto frame = fx_.start();
        TEditForm *w = QuillmarkFixture::active(*frame);
        DocumentEditor *e = w->editor();
        QTextCursor c(e->document());
        // Two paragraphs, each with a bottom margin of 30, leave a gap between them for the
        // "between" click to fall into.
        QTextBlockFormat spaced;
        spaced.setBottomMargin(30);
        c.setBlockFormat(spaced);
        c.insertText(QStringLiteral("first paragraph"));
        c.insertBlock(spaced);
        c.insertText(QStringLiteral("second paragraph"));
        // zoomIn repeats until the row's step is reached; the QCOMPARE catches a zoom that stops
        // early.
        while (w->zoomStep() < zoomStep)
            w->zoomIn();
        QCOMPARE(w->zoomStep(), zoomStep);
        // Lets the relayout at the new zoom finish before any position is read.
        QApplication::processEvents();

        QAbstractTextDocumentLayout *layout = e->document()->documentLayout();
        const QTextBlock first = e->document()->firstBlock();
        const QTextLine line = first.layout()->lineAt(0);
        const QRectF firstRect = layout->blockBoundingRect(first);
        // characterCount includes the final paragraph separator, so the last caret position is one
        // less.
        const int end = e->document()->characterCount() - 1;
        QPointF at;
        QList<int> expected;
        // A point 8 above the text, level with position 3: the caret takes that column.
        if (place == QLatin1String("above")) {
            at = QPointF(firstRect.left() + line.cursorToX(3), -8);
            expected << 3;
        } else if (place == QLatin1String("inside")) {
            // Halfway between positions 6 and 7, minus half a pixel, so rounding may pick either
            // side; both are accepted.
            at = QPointF(firstRect.left() + (line.cursorToX(6) + line.cursorToX(7)) / 2 - 0.5, firstRect.top() + line.y() + line.height() / 2);
            expected << 6 << 7;
        } else if (place == QLatin1String("between")) {
            // "first paragraph" has 15 characters, so a point just past position 15 and 10 above
            // the block's bottom is in the margin gap; the end of the first paragraph or position
            // 15 or 16 in the second is accepted.
            at = QPointF(firstRect.left() + line.cursorToX(15) + 2, firstRect.bottom() - 10);
            expected << 15 << first.next().position() + 15 << first.next().position() + 16;
        } else if (place == QLatin1String("left of a line")) {
            // Left of the text, 5 below the second block's top: the caret goes to that block's
            // start.
            at = QPointF(-6, layout->blockBoundingRect(first.next()).top() + 5);
            expected << first.next().position();
        } else {
            // Past the document's height: the caret goes to the end.
            at = QPointF(40, layout->documentSize().height() + 30);
            expected << end;
        }
        QTest::mouseClick(e->viewport(), Qt::LeftButton, {}, viewportPoint(e, at));
        QVERIFY2(expected.contains(e->textCursor().position()),
                 qPrintable(QStringLiteral("caret at %1").arg(e->textCursor().position())));
        // Typing then proves that the caret shown is where input goes: the Z must land at that
        // index.
        const int caret = e->textCursor().position();
        QTest::keyClicks(e->viewport(), QStringLiteral("Z"));
        QCOMPARE(e->toPlainText().at(caret), QChar(u'Z'));
    }

    void firstTypingGoesIntoTheDocument()
    {
        auto frame = fx_.start();
        TEditForm *w = QuillmarkFixture::active(*frame);
        // Lets the new window settle so focus has landed before it is read.
        QApplication::processEvents();
        // Whichever widget holds focus must pass keys to the document, or the typed word would
        // land elsewhere.
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        QTest::keyClicks(focus, QStringLiteral("hello"));
        QCOMPARE(w->editor()->toPlainText(), QStringLiteral("hello"));
    }

    // ------------------------------------------------------------ counts and long documents

    void paragraphCountsMatchTheWholeText_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("plain paragraphs") << "plain";
        QTest::newRow("line breaks and no-break spaces") << "breaks";
        QTest::newRow("a table") << "table";
    }

    void paragraphCountsMatchTheWholeText()
    {
        QFETCH(QString, kind);
        QTextDocument doc;
        QTextCursor c(&doc);
        // Every row starts with two paragraphs, "One two, three." and "four".
        c.insertText(QStringLiteral("One two, three.\nfour"));
        if (kind == QLatin1String("breaks"))
            c.insertText(QStringLiteral("five\u2028six\u00A0seven"));
        if (kind == QLatin1String("table")) {
            QTextTable *t = c.insertTable(2, 2);
            t->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("cell one"));
            t->cellAt(1, 1).firstCursorPosition().insertText(QStringLiteral("cell four"));
            c.movePosition(QTextCursor::End);
            c.insertText(QStringLiteral("after"));
        }
        QString text = doc.toPlainText();
        // CountWords is given the text with CR LF paragraph breaks, the form that DocumentCounts
        // must match.
        text.replace(u'\n', QLatin1String("\r\n"));
        const WordCounts whole = CountWords(text);
        WordCounts kept = DocumentCounts::count(doc);
        // Words and total must agree with counting the whole text at once.
        QCOMPARE(kept.words, whole.words);
        QCOMPARE(kept.total(), whole.total());
        // An edit is counted again; the untouched paragraphs keep their counts.
        QTextCursor(&doc).insertText(QStringLiteral("new words "));
        text = doc.toPlainText();
        text.replace(u'\n', QLatin1String("\r\n"));
        // After the insertion at the start, the per-paragraph counts must again match a count of
        // the whole new text.
        kept = DocumentCounts::count(doc);
        QCOMPARE(kept.words, CountWords(text).words);
        QCOMPARE(kept.total(), CountWords(text).total());
    }

    void countsAfterOpeningEachFileKind_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        // Each file holds "alpha beta", a line break and "gamma": 3 words, and with the break
        // counted as CR LF 5 + 1 + 4 + 2 + 5 = 17 characters, also for the source file whose break
        // is a lone LF.
        QTest::newRow("plain text") << "notes.txt" << QByteArray("alpha beta\r\ngamma");
        QTest::newRow("rich text") << "letter.rtf" << QByteArray("{\\rtf1\\ansi alpha {\\b beta}\\par gamma}");
        QTest::newRow("source file") << "code.cpp" << QByteArray("alpha beta\ngamma");
    }

    void countsAfterOpeningEachFileKind()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        auto frame = fx_.start();
        TEditForm *w = QuillmarkFixture::active(*frame);
        // A new document's revision numbers start again: counts must not be taken for current.
        QuillmarkFixture::type(w, "x");
        w->editor()->document()->undo();
        const QString path = fx_.path(name);
        writeFile(path, bytes);
        QVERIFY(w->openFile(path));
        // QTRY waits for counting that finishes after openFile returns; status panel 8 holds the
        // words and panel 9 the characters.
        QTRY_COMPARE(w->statusText(8), QStringLiteral("Words: 3"));
        QCOMPARE(w->statusText(9), QStringLiteral("Characters: 17"));
    }

    void longDocumentIsLaidOutInStepsAndStaysEditable()
    {
        auto frame = fx_.start();
        TEditForm *w = QuillmarkFixture::active(*frame);
        QByteArray rtf = "{\\rtf1\\ansi ";
        // 3000 paragraphs, enough to pass kStagedLayoutCharacters, as checked below.
        for (int i = 0; i < 3000; ++i)
            rtf += "Paragraph " + QByteArray::number(i) + " holds words enough to wrap a line or two in the window.\\par ";
        rtf += "}";
        const QString path = fx_.path("long.rtf");
        writeFile(path, rtf);
        QVERIFY(w->openFile(path));
        DocumentEditor *e = w->editor();
        QVERIFY(e->document()->characterCount() > DocumentEditor::kStagedLayoutCharacters);
        // Right after opening, the layout is still in progress, yet the whole text is already in
        // the document.
        QVERIFY(e->isLayingOut());
        QVERIFY(e->toPlainText().startsWith(QStringLiteral("Paragraph 0 holds")));
        // Typing while the rest is laid out goes in at the caret.
        QTest::keyClicks(e->viewport(), QStringLiteral("A"));
        // Typing ends the staged layout at once, and the letter goes in at the caret, still at
        // position 0.
        QVERIFY(!e->isLayingOut());
        QVERIFY(e->toPlainText().startsWith(QStringLiteral("AParagraph 0")));
        QTRY_COMPARE(w->statusText(8).isEmpty(), false);
        QCOMPARE(w->statusText(0), QStringLiteral("Line:   1  Col:   2"));
        // Ctrl+End moves to the document's end; the status text must match the editor's own line
        // count and column there.
        QTest::keyClick(e->viewport(), Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(w->statusText(0), StatusTexts::lineColumn(e->lineCount() - 1, e->caretColumn()));
    }

    void layoutEndsAndTheWindowIdles()
    {
        auto frame = fx_.start();
        TEditForm *w = QuillmarkFixture::active(*frame);
        QByteArray rtf = "{\\rtf1\\ansi ";
        for (int i = 0; i < 3000; ++i)
            rtf += "Paragraph " + QByteArray::number(i) + " holds words enough to wrap a line or two in the window.\\par ";
        rtf += "}";
        const QString path = fx_.path("long.rtf");
        writeFile(path, rtf);
        QVERIFY(w->openFile(path));
        // Waits up to 20 seconds for the staged layout to end, then half a second more for
        // anything it queued.
        QTRY_VERIFY_WITH_TIMEOUT(!w->editor()->isLayingOut(), 20000);
        QTest::qWait(500);
        // Once laid out, nothing lays it out again while the window sits idle.
        QSignalSpy sizes(w->editor()->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged);
        QTest::qWait(500);
        // Half a second idle with no documentSizeChanged signal means nothing laid the document
        // out again.
        QCOMPARE(sizes.count(), 0);
    }

    // ------------------------------------------------------------ what the document holds is drawn

    void embossAndImprintLightFromOppositeSides()
    {
        // Dark edges lie to the lower right of the letters when raised, to
        // the upper left when sunken; the faces themselves are light.
        const QPointF letters = darkCentre(drawWord(-1), 150);
        // Offsets of each effect's dark centre from the plain letter's; the check needs raised to
        // lie over half a pixel right and down, sunken over half a pixel up, and raised more than
        // one pixel right of sunken.
        const QPointF raised = darkCentre(drawWord(RtfProperty::Emboss), 150) - letters;
        const QPointF sunken = darkCentre(drawWord(RtfProperty::Imprint), 150) - letters;
        QVERIFY2(raised.x() > 0.5 && raised.y() > 0.5 && sunken.y() < -0.5 && raised.x() > sunken.x() + 1,
                 qPrintable(QStringLiteral("raised %1,%2 sunken %3,%4").arg(raised.x()).arg(raised.y()).arg(sunken.x()).arg(sunken.y())));
        // Below grey 100, the embossed letter has fewer than half the dark pixels of the plain
        // one, because its face is light.
        QVERIFY(countPixels(drawWord(RtfProperty::Emboss), 100) * 2 < countPixels(drawWord(-1), 100));
    }

    void outlineLettersAreHollow()
    {
        const int plain = countPixels(drawWord(-1), 128);
        const int outline = countPixels(drawWord(RtfProperty::Outline), 128);
        QVERIFY(outline > 0);
        // outline * 10 < plain * 8 means the outline letter has under 80 % of the plain letter's
        // dark pixels, yet more than none.
        QVERIFY2(outline * 10 < plain * 8, qPrintable(QStringLiteral("outline %1 plain %2").arg(outline).arg(plain)));
    }

    void hiddenTextTakesNoRoomUnlessShown()
    {
        auto frame = fx_.start();
        DocumentEditor *e = QuillmarkFixture::active(*frame)->editor();
        QTextCursor c(e->document());
        c.insertText(QStringLiteral("seen "));
        QTextCharFormat hidden;
        hidden.setProperty(RtfProperty::Hidden, true);
        c.insertText(QStringLiteral("HIDDEN WORDS HERE"), hidden);
        c.insertText(QStringLiteral("end"), QTextCharFormat());
        QApplication::processEvents();
        // Processes events first so any relayout after a change is done, then reads the first
        // line's natural width.
        auto width = [&] {
            QApplication::processEvents();
            const QTextLine line = e->document()->firstBlock().layout()->lineAt(0);
            return line.naturalTextWidth();
        };
        QTextDocument plain;
        plain.setDefaultFont(e->document()->defaultFont());
        QTextCursor(&plain).insertText(QStringLiteral("seen end"));
        // documentSize forces the layout so the line can be read; "seen end" in the same default
        // font gives the width with the hidden words left out.
        plain.documentLayout()->documentSize();
        const double without = plain.firstBlock().layout()->lineAt(0).naturalTextWidth();
        // Within 3 pixels of that width: the hidden words take no room.
        QTRY_VERIFY(std::abs(width() - without) < 3);
        e->setShowHiddenText(true);
        // Once shown, the hidden words add more than 30 pixels.
        QTRY_VERIFY(width() > without + 30);
        QCOMPARE(e->toPlainText(), QStringLiteral("seen HIDDEN WORDS HEREend")); // the text itself is untouched
    }

    void viewMenuShowsAndHidesHiddenText()
    {
        auto frame = fx_.start();
        TEditForm *w = QuillmarkFixture::active(*frame);
        QAction *show = w->action("Show Hidden Text");
        // Show Hidden Text is a checkable toggle, off at first like the editor's flag.
        QVERIFY(show && show->isCheckable() && !show->isChecked());
        QVERIFY(!w->editor()->showHiddenText());
        // Each trigger flips the editor's showHiddenText.
        show->trigger();
        QVERIFY(w->editor()->showHiddenText());
        show->trigger();
        QVERIFY(!w->editor()->showHiddenText());
    }

    // ------------------------------------------------------------ faults a user met

    void fontDialogAppliesOnlyWhatChanged_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QList<int>>("properties");
        // Each row lists the only format property FontChoice::changes may set; "nothing" expects
        // an empty format.
        QTest::newRow("strikeout only") << "strike" << QList<int>{QTextFormat::FontStrikeOut};
        QTest::newRow("size only") << "size" << QList<int>{QTextFormat::FontPointSize};
        QTest::newRow("family only") << "family" << QList<int>{QTextFormat::FontFamilies};
        QTest::newRow("nothing") << "none" << QList<int>{};
    }

    void fontDialogAppliesOnlyWhatChanged()
    {
        QFETCH(QString, change);
        QFETCH(QList<int>, properties);
        QFont initial(QStringLiteral("Liberation Serif"));
        initial.setPointSizeF(12);
        QFont chosen = initial;
        if (change == QLatin1String("strike"))
            chosen.setStrikeOut(true);
        else if (change == QLatin1String("size"))
            chosen.setPointSizeF(18);
        else if (change == QLatin1String("family"))
            chosen.setFamily(QStringLiteral("Liberation Mono"));
        // changes compares the two fonts and returns a character format holding only the
        // properties that differ.
        const QTextCharFormat f = FontChoice::changes(initial, chosen);
        QList<int> keys = f.properties().keys();
        // Sorted so the comparison does not depend on key order.
        std::sort(keys.begin(), keys.end());
        QCOMPARE(keys, properties);
    }

    void fontDialogStartsFromTheSelectionAndKeepsItsFamily()
    {
        auto frame = fx_.start();
        TEditForm *w = QuillmarkFixture::active(*frame);
        const QString path = fx_.path("serif.rtf");
        // \fs28 is in half points, so the text starts at 14 points in Liberation Serif.
        writeFile(path, "{\\rtf1\\ansi{\\fonttbl{\\f0\\froman Liberation Serif;}}\\f0\\fs28 Some text}");
        QVERIFY(w->openFile(path));
        w->editor()->selectAll();
        QFont struck(QStringLiteral("Liberation Serif"));
        struck.setPointSize(14);
        struck.setStrikeOut(true);
        // The scripted font dialog answers with the same family and size plus strikeout.
        fx_.prompter.fonts.enqueue(struck);
        w->action("Font Options...")->trigger();
        QTextCursor c(w->editor()->document());
        c.setPosition(3);
        // Only strikeout is new, so the family and size from the document stay as they were.
        QVERIFY(c.charFormat().fontStrikeOut());
        QCOMPARE(c.charFormat().fontFamilies().toStringList().value(0), QStringLiteral("Liberation Serif"));
        QCOMPARE(c.charFormat().fontPointSize(), 14.0);
        // The toolbar's font box follows the selection's family.
        QCOMPARE(w->findChild<QFontComboBox *>()->currentText(), QStringLiteral("Liberation Serif"));
    }

    void fontDialogApplyKeepsWhatWasAppliedWhenCancelled()
    {
        auto frame = fx_.start();
        TEditForm *w = QuillmarkFixture::active(*frame);
        const QString path = fx_.path("apply.rtf");
        writeFile(path, "{\\rtf1\\ansi{\\fonttbl{\\f0\\froman Liberation Serif;}}\\f0\\fs28 Some text}");
        QVERIFY(w->openFile(path));
        QTextCursor words(w->editor()->document());
        words.setPosition(0);
        // Selects positions 0 to 4, the word "Some".
        words.setPosition(4, QTextCursor::KeepAnchor);
        w->editor()->setTextCursor(words);
        QFont bigger(QStringLiteral("Liberation Serif"));
        bigger.setPointSize(20);
        // The dialog's Apply first sends 20 points, then the dialog is cancelled.
        fx_.prompter.appliedFonts.enqueue(bigger);
        fx_.prompter.fonts.enqueue(std::nullopt); // then Cancel
        w->action("Font Options...")->trigger();
        QTextCursor c(w->editor()->document());
        c.setPosition(2);
        // charFormat at position 2 is that of the character before it, inside the selection: still
        // 20 points after the Cancel.
        QCOMPARE(c.charFormat().fontPointSize(), 20.0);
        c.setPosition(7);
        // Position 7 lies outside the selection and keeps the file's 14 points.
        QCOMPARE(c.charFormat().fontPointSize(), 14.0);
        QCOMPARE(c.charFormat().fontFamilies().toStringList().value(0), QStringLiteral("Liberation Serif"));
    }

    void tileVerticallyPlacesWindowsSideBySide_data()
    {
        QTest::addColumn<int>("count");
        for (int n = 1; n <= 4; ++n)
            QTest::newRow(qPrintable(QStringLiteral("%1 windows").arg(n))) << n;
    }

    void tileVerticallyPlacesWindowsSideBySide()
    {
        QFETCH(int, count);
        // 1001 is not divisible by 2, 3 or 4, so the widths must share out the remainder: for 3
        // windows 1001 / 3 = 333, and each width may be 333 or 334 while the sum stays 1001.
        const QVector<QRect> places = WindowTiling::sideBySide(QRect(0, 0, 1001, 700), count);
        QCOMPARE(places.size(), count);
        int x = 0;
        for (const QRect &r : places) {
            QCOMPARE(r.left(), x);
            QCOMPARE(r.top(), 0);
            QCOMPARE(r.height(), 700);
            QVERIFY(std::abs(r.width() - 1001 / count) <= 1);
            // The next rectangle must start one past this one's right edge, so the rectangles meet
            // with no gap or overlap.
            x = r.right() + 1;
        }
        // Together they span all 1001 pixels.
        QCOMPARE(x, 1001);

        auto frame = fx_.start();
        // count windows in all: the first comes from start, the rest are made here.
        for (int i = 1; i < count; ++i)
            frame->newDocument();
        QAction *tile = nullptr;
        // Found by its menu text, ampersand included.
        for (QAction *a : frame->windowMenu()->actions())
            if (a->text() == QLatin1String("&Tile Vertically"))
                tile = a;
        QVERIFY(tile);
        tile->trigger();
        QList<QRect> shown;
        for (DocumentWindow *d : frame->documentWindows())
            shown << d->parentWidget()->geometry();
        // Sorted left to right, each window must start at the top and touch the one before it.
        std::sort(shown.begin(), shown.end(), [](const QRect &a, const QRect &b) { return a.left() < b.left(); });
        for (int i = 0; i < shown.size(); ++i) {
            QCOMPARE(shown[i].top(), 0);
            if (i > 0)
                QCOMPARE(shown[i].left(), shown[i - 1].right() + 1);
        }
    }

    void failedSaveAsChangesNothing()
    {
        auto frame = fx_.start();
        TEditForm *w = QuillmarkFixture::active(*frame);
        QuillmarkFixture::type(w, "words");
        // The folder does not exist, so saving there fails.
        const QString target = fx_.path("missing folder/out.rtf");
        fx_.prompter.files.enqueue(ScriptedPrompter::FileChoice{target, 1});
        // The failed save keeps the window's name, its tab title, the recent-file list and the
        // modified flag.
        QVERIFY(!w->saveAs());
        QCOMPARE(w->documentName(), QStringLiteral("Untitled"));
        QCOMPARE(frame->tabStrip()->tabText(0), QStringLiteral("New Document"));
        QVERIFY(!frame->history().shown().contains(target));
        QVERIFY(w->editor()->isModified());
        // Ctrl+S asks for a name again instead of retrying the failed one.
        const int dialogs = fx_.prompter.fileDialogs.size();
        w->save();
        // One more file dialog shows that Save asked for a name.
        QCOMPARE(fx_.prompter.fileDialogs.size(), dialogs + 1);
    }

    void failedOpenChangesNothing()
    {
        auto frame = fx_.start();
        const QString path = fx_.path("unreadable.rtf");
        writeFile(path, "{\\rtf1 text}");
        // Write-only permissions make the file unreadable for an ordinary user.
        QFile::setPermissions(path, QFileDevice::WriteOwner);
        // A user who can still read it would defeat the test, so the test is skipped.
        if (QFile(path).open(QIODevice::ReadOnly))
            QSKIP("running with rights that read any file");
        fx_.prompter.files.enqueue(ScriptedPrompter::FileChoice{path, 1});
        frame->openDocument();
        // No window is added, the path is not remembered, and the existing window has nothing to
        // undo.
        QCOMPARE(frame->documentCount(), 1);
        QVERIFY(!frame->history().shown().contains(path));
        QVERIFY(!QuillmarkFixture::active(*frame)->action("Undo")->isEnabled());
    }

    void freshWindowHasNothingToUndo()
    {
        auto frame = fx_.start();
        TEditForm *w = QuillmarkFixture::active(*frame);
        QVERIFY(!w->action("Undo")->isEnabled());
        QVERIFY(!w->editor()->canUndo());
    }

    void commandLineFileThatFailsGivesOneMessage()
    {
        const QString path = fx_.path("broken.rtc");
        writeFile(path, "not a compressed document");
        // The broken file is opened from the command line at start.
        auto frame = fx_.start({path});
        // Exactly one message is shown, not one per failing step.
        QCOMPARE(fx_.prompter.shown, QStringList{QStringLiteral("Unable to Open File")});
    }

    void newDocumentTabsAreNumbered()
    {
        auto frame = fx_.start();
        frame->newDocument();
        frame->newDocument();
        // The first tab is unnumbered; later ones count from 2.
        QCOMPARE(frame->tabStrip()->tabText(0), QStringLiteral("New Document"));
        QCOMPARE(frame->tabStrip()->tabText(1), QStringLiteral("New Document 2"));
        QCOMPARE(frame->tabStrip()->tabText(2), QStringLiteral("New Document 3"));
    }

    void protectingAsksForThePasswordTwice()
    {
        auto frame = fx_.start();
        TEditForm *w = QuillmarkFixture::active(*frame);
        QuillmarkFixture::type(w, "plans");
        const QString path = fx_.path("plans.rtf");
        fx_.prompter.files.enqueue(ScriptedPrompter::FileChoice{path, 1});
        // The document is saved first so its bytes can be compared after the failed protection.
        QVERIFY(w->saveAs());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray before = f.readAll();
        f.close();
        // Two different entries, so the password and its confirmation do not match.
        fx_.prompter.inputs.enqueue(QStringLiteral("ab1!"));
        fx_.prompter.inputs.enqueue(QStringLiteral("ab2!"));
        w->action("Protect Document...")->trigger();
        // The last two messages are the prompt and then the mismatch notice.
        QCOMPARE(fx_.prompter.shown.mid(fx_.prompter.shown.size() - 2),
                 (QStringList{PasswordConfirmation::prompt(), PasswordConfirmation::mismatch()}));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file on disk is unchanged and no window was opened.
        QCOMPARE(f.readAll(), before);
        QCOMPARE(frame->documentCount(), 1);
    }

    void statusPanelsShowTheirTextsWhole()
    {
        auto frame = fx_.start();
        TEditForm *w = QuillmarkFixture::active(*frame);
        QApplication::processEvents();
        // Only labels whose parent is named StatusBar1 count as status panels.
        for (QLabel *panel : w->findChildren<QLabel *>()) {
            if (!panel->parentWidget() || panel->parentWidget()->objectName() != QLatin1String("StatusBar1"))
                continue;
            // Each shown panel must be at least as wide as its text's advance, so no text is cut
            // off.
            if (panel->isVisible() && !panel->text().isEmpty())
                QVERIFY2(panel->width() >= panel->fontMetrics().horizontalAdvance(panel->text()),
                         qPrintable(panel->text()));
        }
        // Too narrow for all: the least needed panels go, the shown ones stay whole.
        const QVector<int> widths = StatusPanelLayout::arrange(
            150, {{100, 1, 0}, {60, 1, 2}, {40, 1, 1}}, 2);
        // 150 pixels for panels asking 100, 60 and 40, 200 in all: the middle one gets 0 and the
        // others keep at least their widths, since 100 + 40 = 140 fits.
        QCOMPARE(widths[0] >= 100, true);
        QCOMPARE(widths[1], 0);
        QCOMPARE(widths[2] >= 40, true);
    }

    void plainTextSaveIsOneUndoStep()
    {
        auto frame = fx_.start();
        TEditForm *w = QuillmarkFixture::active(*frame);
        QuillmarkFixture::type(w, "bold words");
        QTextCursor c(w->editor()->document());
        c.select(QTextCursor::Document);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        c.mergeCharFormat(bold);
        // Saving as words.txt writes plain text.
        fx_.prompter.files.enqueue(ScriptedPrompter::FileChoice{fx_.path("words.txt"), 4});
        QVERIFY(w->saveAs());
        QTextCursor at(w->editor()->document());
        at.setPosition(2);
        // After the plain-text save, the document's own bold is gone too.
        QVERIFY(at.charFormat().fontWeight() != QFont::Bold);
        // One Undo brings back the bold of the whole text, with the words unchanged.
        w->action("Undo")->trigger();
        at = QTextCursor(w->editor()->document());
        at.setPosition(2);
        QCOMPARE(at.charFormat().fontWeight(), int(QFont::Bold));
        QCOMPARE(w->editor()->toPlainText(), QStringLiteral("bold words"));
    }

    void lineAndColumnFollowWordWrap()
    {
        auto frame = fx_.start();
        TEditForm *w = QuillmarkFixture::active(*frame);
        QuillmarkFixture::type(w, QString(60, u'w') + QStringLiteral(" ") + QString(4000, u'x'));
        const QString wrapped = w->statusText(0);
        QVERIFY(!wrapped.startsWith(QStringLiteral("Line:   1 ")));
        QAction *wrap = nullptr;
        for (QAction *a : w->findChildren<QAction *>())
            if (a->text().startsWith(QLatin1String("WordWrap")))
                wrap = a;
        QVERIFY(wrap);
        // Turning wrap off puts all 4061 characters on one line.
        wrap->trigger();
        // The caret stays after the last character: line index 0, column 4061.
        QCOMPARE(w->statusText(0), StatusTexts::lineColumn(0, 4061));
    }

    void splashTextFitsInAWiderFont()
    {
        QFont wide(QStringLiteral("DejaVu Sans Mono"));
        wide.setPixelSize(24);
        wide.setBold(true);
        const QString text = QStringLiteral(" Professional Editor ");
        // 527 - 2 - 285 = 240 pixels; the bold monospace text must start wider than that for the
        // test to mean anything.
        QVERIFY(QFontMetrics(wide).horizontalAdvance(text) > 527 - 2 - 285);
        const QFont fitted = SplashWindow::fitFont(wide, text, 527 - 2 - 285);
        // fitFont must bring the advance within 240 pixels while keeping the family.
        QVERIFY(QFontMetrics(fitted).horizontalAdvance(text) <= 527 - 2 - 285);
        QCOMPARE(fitted.family(), wide.family());
    }
};

QTEST_MAIN(TestEditingSurface)
#include "tst_editingsurface.moc"
