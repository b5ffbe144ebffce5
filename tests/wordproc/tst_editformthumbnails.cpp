// The document window's page thumbnails, driven offscreen: the mode
// commands and their settings, clicks on the strip, the strip's height for
// a very long document, quick print and Printer Setup's kept choice.
#include "PageStripView.h"
#include "PdfProbe.h"
#include "PrintDialogs.h"
#include "PrinterSession.h"
#include "QuillmarkFixture.h"
#include "SettingsFile.h"
#include "StripPages.h"

#include <QAction>
#include <QCursor>
#include <QLabel>
#include <QPrinter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

namespace {
// Print dialogs that choose a PDF file instead of showing themselves.
class PdfDialogs : public PrintDialogs {
public:
    // Output path that both dialogs send the printer to; init points it at printed.pdf inside the
    // fixture's folder.
    QString file;
    // Call counts for print and setup, so a test can tell whether a command opened a dialog at
    // all.
    int printAsked = 0, setupAsked = 0;
    // Paper and orientation that setup hands back as the user's choice; Letter in landscape gives
    // a PDF page of 792 x 612 points.
    QPageSize setupPaper = QPageSize(QPageSize::Letter);
    QPageLayout::Orientation setupOrientation = QPageLayout::Landscape;
    // The page size the printer carried when setup was entered, recorded so a test can check that
    // a later Printer Setup starts from the kept choice.
    QPageSize paperSeenBySetup;
    // Acts as an accepted print dialog: output goes to the PDF file, and the range is the
    // selection only when the caller asked for one, otherwise every page.
    bool print(QPrinter &printer, bool selection, QWidget *) override
    {
        ++printAsked;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printer.setPrintRange(selection ? QPrinter::Selection : QPrinter::AllPages);
        return true;
    }
    // Acts as an accepted Printer Setup: it records the incoming paper first, then overwrites
    // format, file, paper and orientation with the scripted choice.
    bool setup(QPrinter &printer, QWidget *) override
    {
        ++setupAsked;
        paperSeenBySetup = printer.pageLayout().pageSize();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printer.setPageSize(setupPaper);
        printer.setPageOrientation(setupOrientation);
        return true;
    }
};

// Builds count lines numbered from 1 ("Paragraph 1 of the letter" and on), joined by newlines so
// setPlainText makes each line its own block; a count of 0 gives an empty string.
QString paragraphs(int count)
{
    QStringList out;
    for (int i = 1; i <= count; ++i)
        out << QStringLiteral("Paragraph %1 of the letter").arg(i);
    return out.join(u'\n');
}

// Runs pdfinfo on the file and returns the width-by-height text of its "Page size" line in points,
// e.g. "792 x 612"; with no match, captured(1) is an empty string, which fails any comparison.
QString pdfPageSize(const QString &path)
{
    const QString info = PdfProbe::run(QStringLiteral("pdfinfo"), {path});
    const auto m = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+ x [\\d.]+) pts")).match(info);
    return m.captured(1);
}

// Rebuilds the strip now instead of after the idle pause.
void settle(TEditForm *w)
{
    w->rebuildThumbnails();
    // Lets the events queued by the rebuild run before the test reads the strip.
    QApplication::processEvents();
}
}

class tst_EditFormThumbnails : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // Each test starts with a fresh fixture, zeroed dialog counters and no printer choice kept
        // from an earlier test.
        fx_.reset();
        dialogs_ = PdfDialogs();
        dialogs_.file = fx_.path(QStringLiteral("printed.pdf"));
        // install is given a pointer to the member, which lives as long as the test object;
        // cleanup removes it again.
        PrintDialogs::install(&dialogs_);
        PrinterSession::forget();
    }
    void cleanup()
    {
        // Undoes what init installed and clears the kept printer choice and the program folder
        // override, so nothing carries into the next test.
        PrintDialogs::install(nullptr);
        PrinterSession::forget();
        ProgramFolder::setOverride({});
    }
    void modeCommandsShowTheStripAndKeepTheMode();
    void stripFollowsEditsAfterAPause();
    void clickMovesTheCaretWithoutSelectingOrMovingThePointer();
    void longDocumentStaysWithinTheWindowSystemsLimit();
    void quickPrintPrintsThePrintThumbnails();
    void printerSetupChoiceIsKept();

private:
    QuillmarkFixture fx_;
    PdfDialogs dialogs_;
};

void tst_EditFormThumbnails::modeCommandsShowTheStripAndKeepTheMode()
{
    auto frame = fx_.start();
    TEditForm *w = QuillmarkFixture::active(*frame);
    // A new window starts with the strip hidden.
    QVERIFY(!w->thumbnailStrip()->isVisible());
    w->action(QStringLiteral("PDF Export Preview Thumbnails"))->trigger();
    QCOMPARE(w->thumbnailMode(), StripGeometry::Mode::Pdf);
    QVERIFY(w->thumbnailStrip()->isVisible());
    QCOMPARE(w->thumbnailStrip()->toolTip(), QStringLiteral("PDF View"));
    QVERIFY(w->action(QStringLiteral("PDF Export Preview Thumbnails"))->isChecked());
    // Each readBool below passes as its default the opposite of the value expected, so a missing
    // key fails the check instead of passing by default.
    const SettingsFile ini = SettingsFile::traylet();
    QCOMPARE(ini.readBool(QStringLiteral("ThumbNails"), QStringLiteral("PDF View"), false), true);
    QCOMPARE(ini.readBool(QStringLiteral("ThumbNails"), QStringLiteral("Print View"), true), false);

    // Another mode switches this one off; the same command again switches it off.
    w->action(QStringLiteral("Image Export Preview Thumbnails"))->trigger();
    // Switching to image mode unchecks the PDF command and shows a visible "Image Mode" label.
    QCOMPARE(w->thumbnailMode(), StripGeometry::Mode::Image);
    QVERIFY(!w->action(QStringLiteral("PDF Export Preview Thumbnails"))->isChecked());
    const auto labels = w->findChildren<QLabel *>();
    QVERIFY(std::any_of(labels.cbegin(), labels.cend(),
                        [](const QLabel *l) { return l->isVisible() && l->text() == QLatin1String("Image Mode"); }));
    QCOMPARE(ini.readBool(QStringLiteral("ThumbNails"), QStringLiteral("Image View"), false), true);
    QCOMPARE(ini.readBool(QStringLiteral("ThumbNails"), QStringLiteral("PDF View"), true), false);

    // A window made later takes the shared mode.
    frame->newAction()->trigger();
    // QTRY_COMPARE polls, since the second window may appear only after events run.
    QTRY_COMPARE(frame->documentCount(), 2);
    TEditForm *second = QuillmarkFixture::active(*frame);
    QVERIFY(second != w);
    QCOMPARE(second->thumbnailMode(), StripGeometry::Mode::Image);

    // Triggering the command of the mode already on returns to None and hides the strip.
    w->action(QStringLiteral("Image Export Preview Thumbnails"))->trigger();
    QCOMPARE(w->thumbnailMode(), StripGeometry::Mode::None);
    QVERIFY(!w->thumbnailStrip()->isVisible());
    QCOMPARE(ini.readBool(QStringLiteral("ThumbNails"), QStringLiteral("Image View"), true), false);
    // None of these steps may show a message to the user.
    QCOMPARE(fx_.prompter.shown, QStringList());
}

void tst_EditFormThumbnails::stripFollowsEditsAfterAPause()
{
    auto frame = fx_.start();
    TEditForm *w = QuillmarkFixture::active(*frame);
    // 100 paragraphs fill at least two pages, as checked below.
    w->editor()->document()->setPlainText(paragraphs(100));
    w->action(QStringLiteral("PDF Export Preview Thumbnails"))->trigger();
    // Rebuilt once editing pauses, not at once.
    QTRY_VERIFY(w->thumbnailPages() && w->thumbnailPages()->upToDate());
    // The page count that the later insertion of 100 more paragraphs must exceed.
    const int before = w->thumbnailPages()->pageCount();
    QVERIFY2(before >= 2, qPrintable(QString::number(before)));
    QCOMPARE(w->currentThumbnail(), 1);
    QTextCursor c(w->editor()->document());
    c.movePosition(QTextCursor::End);
    w->editor()->setTextCursor(c);
    QuillmarkFixture::type(w, QStringLiteral("x"));
    // Typing marks the pages stale at once; the rebuild comes only after the pause, which
    // QTRY_VERIFY waits for.
    QVERIFY(!w->thumbnailPages()->upToDate());
    QTRY_VERIFY(w->thumbnailPages()->upToDate());
    QCOMPARE(w->thumbnailPages()->fullBuilds(), 1); // the edit was replayed, not laid out anew
    // Many paragraphs more: more pages, the strip grows with them.
    c.insertText(QStringLiteral("\n") + paragraphs(100));
    QTRY_VERIFY(w->thumbnailPages()->upToDate());
    QVERIFY(w->thumbnailPages()->pageCount() > before);
    // The strip's height follows the page count through StripGeometry::height, so more pages make
    // it taller.
    QCOMPARE(w->thumbnailStrip()->stripHeight(), StripGeometry::height(w->thumbnailPages()->pageCount()));
}

void tst_EditFormThumbnails::clickMovesTheCaretWithoutSelectingOrMovingThePointer()
{
    auto frame = fx_.start();
    TEditForm *w = QuillmarkFixture::active(*frame);
    w->editor()->document()->setPlainText(paragraphs(120));
    w->action(QStringLiteral("PDF Export Preview Thumbnails"))->trigger();
    settle(w);
    StripPages *pages = w->thumbnailPages();
    // At least three pages are needed so that a click on the third frame has a target.
    QVERIFY(pages->pageCount() >= 3);
    // Caret at position 0, so any later move can only come from a click.
    w->editor()->setTextCursor(QTextCursor(w->editor()->document()));
    // The pointer's position is recorded to check that clicking the strip leaves it where it was.
    const QPoint pointer = QCursor::pos();
    PageStripView *strip = w->thumbnailStrip();

    // A click between the first and second frame does nothing.
    QTest::mouseClick(strip->viewport(), Qt::LeftButton, {}, QPoint(60, 185 - strip->scrollTop()));
    // The click is at y = 185 in strip coordinates, minus scrollTop to turn it into a viewport
    // point; the caret stays at 0 and thumbnail 1 stays current.
    QCOMPARE(w->editor()->textCursor().position(), 0);
    QCOMPARE(w->currentThumbnail(), 1);

    // With frames 180 pixels apart, as these clicks take them, y = 2 * 180 + 100 = 460 lies inside
    // the third frame.
    QTest::mouseClick(strip->viewport(), Qt::LeftButton, {}, QPoint(60, 2 * 180 + 100 - strip->scrollTop()));
    QCOMPARE(w->currentThumbnail(), 3);
    QCOMPARE(strip->current(), 3);
    const QTextCursor caret = w->editor()->textCursor();
    // pageStarts is indexed from 0, so entry 2 is where the third page begins.
    QCOMPARE(caret.position(), pages->pageStarts()[2]);
    QVERIFY(!caret.hasSelection());
    QCOMPARE(QCursor::pos(), pointer);
    // The page's first line is now at the top of the editor.
    QVERIFY(w->editor()->verticalScrollBar()->value() > 0);
}

void tst_EditFormThumbnails::longDocumentStaysWithinTheWindowSystemsLimit()
{
    auto frame = fx_.start();
    TEditForm *w = QuillmarkFixture::active(*frame);
    // 1,500 short pages: a page break after every paragraph.
    QTextDocument *doc = w->editor()->document();
    // 1500 lines become 1500 blocks.
    doc->setPlainText(paragraphs(1500));
    QTextCursor c(doc);
    c.select(QTextCursor::Document);
    QTextBlockFormat breakAfter;
    // PageBreak_AlwaysAfter on every block puts each paragraph on a page of its own, giving 1500
    // pages.
    breakAfter.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysAfter);
    c.mergeBlockFormat(breakAfter);
    w->action(QStringLiteral("Image Export Preview Thumbnails"))->trigger();
    settle(w);
    QCOMPARE(w->thumbnailPages()->pageCount(), 1500);
    PageStripView *strip = w->thumbnailStrip();
    // 270010 is 1500 frames of 180 pixels (270000) plus 10, far above the height limit checked
    // below.
    QCOMPARE(strip->stripHeight(), 270010);
    // The strip scrolls over its full height, yet no widget is taller than X11 allows.
    constexpr int kX11Limit = 32767;
    QVERIFY(strip->height() <= kX11Limit);
    QVERIFY(strip->viewport()->height() <= kX11Limit);
    for (const QWidget *child : strip->findChildren<QWidget *>())
        QVERIFY(child->height() <= kX11Limit);
    // A maximum of full height minus viewport height means the scroll bar covers every pixel of
    // the strip, as it would for a widget that tall.
    QCOMPARE(strip->verticalScrollBar()->maximum(), 270010 - strip->viewport()->height());
    // The last page can be reached and clicked.
    strip->verticalScrollBar()->setValue(strip->verticalScrollBar()->maximum());
    // After scrolling to the end, subtracting scrollTop turns the last frame's strip point, 1499 *
    // 180 + 100, into a point inside the viewport.
    QTest::mouseClick(strip->viewport(), Qt::LeftButton, {}, QPoint(60, 1499 * 180 + 100 - strip->scrollTop()));
    QCOMPARE(w->currentThumbnail(), 1500);
    // Block 1499 is the 1500th paragraph, the only one on the last page.
    QCOMPARE(w->editor()->textCursor().block().blockNumber(), 1499);
}

void tst_EditFormThumbnails::quickPrintPrintsThePrintThumbnails()
{
    auto frame = fx_.start();
    TEditForm *w = QuillmarkFixture::active(*frame);
    w->editor()->document()->setPlainText(paragraphs(150));
    // Kept choice that sends Quick Print straight to quick.pdf.
    PrinterChoice toFile;
    toFile.outputFile = fx_.path(QStringLiteral("quick.pdf"));
    PrinterSession::keep(toFile);
    // Quick Print prints what the print-preview strip shows, so the strip's pages are counted
    // first.
    w->action(QStringLiteral("Print Preview Thumbnails"))->trigger();
    settle(w);
    const int pages = w->thumbnailPages()->pageCount();
    QVERIFY(pages >= 2);
    // Nothing selected: no dialog, every page of the print thumbnails.
    w->action(QStringLiteral("Quick Print"))->trigger();
    QCOMPARE(dialogs_.printAsked, 0);
    // The PDF has as many pages as the strip, and the first and last paragraphs each appear
    // exactly once, so nothing is missing or doubled.
    QCOMPARE(PdfProbe::pageCount(toFile.outputFile), pages);
    const QString text = PdfProbe::text(toFile.outputFile);
    QCOMPARE(text.count(QStringLiteral("Paragraph 1 of")), 1);
    QCOMPARE(text.count(QStringLiteral("Paragraph 150 of")), 1);

    // With text selected the print dialog opens on the selection instead.
    QTextCursor c(w->editor()->document()->findBlockByNumber(4));
    // The fifth block, index 4, selected from its start to its end: "Paragraph 5 of the letter".
    c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    w->editor()->setTextCursor(c);
    w->action(QStringLiteral("Quick Print"))->trigger();
    QCOMPARE(dialogs_.printAsked, 1);
    // The dialog received selection = true, so only that paragraph reaches dialogs_.file.
    QCOMPARE(PdfProbe::text(dialogs_.file).trimmed(), QStringLiteral("Paragraph 5 of the letter"));
    QCOMPARE(fx_.prompter.shown, QStringList());
}

void tst_EditFormThumbnails::printerSetupChoiceIsKept()
{
    auto frame = fx_.start();
    TEditForm *w = QuillmarkFixture::active(*frame);
    w->editor()->document()->setPlainText(paragraphs(10));
    // Setup is answered by PdfDialogs::setup with Letter in landscape.
    w->printerSetup();
    QCOMPARE(dialogs_.setupAsked, 1);
    // The choice is kept by PrinterSession for the whole session, not only in this window.
    const auto kept = PrinterSession::current();
    QVERIFY(kept.has_value());
    QVERIFY(kept->paper.isEquivalentTo(QPageSize(QPageSize::Letter)));
    QCOMPARE(kept->orientation, QPageLayout::Landscape);

    // The next Print takes the paper and orientation chosen.
    w->printDocument();
    // Letter is 612 x 792 points; landscape swaps this to 792 x 612.
    QCOMPARE(pdfPageSize(dialogs_.file), QStringLiteral("792 x 612"));
    QCOMPARE(PdfProbe::text(dialogs_.file).count(QStringLiteral("Paragraph 10 of")), 1);
    // The next Printer Setup starts from the choice, in another window too.
    frame->newAction()->trigger();
    QTRY_COMPARE(frame->documentCount(), 2);
    // The second window's Printer Setup is entered with the kept Letter paper, which
    // paperSeenBySetup records.
    QuillmarkFixture::active(*frame)->printerSetup();
    QVERIFY(dialogs_.paperSeenBySetup.isEquivalentTo(QPageSize(QPageSize::Letter)));
    QCOMPARE(fx_.prompter.shown, QStringList());
}

QTEST_MAIN(tst_EditFormThumbnails)
#include "tst_editformthumbnails.moc"
