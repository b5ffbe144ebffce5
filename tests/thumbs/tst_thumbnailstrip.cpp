// The thumbnail strip's rules: where each mode puts a page's frame and
// picture, which page a strip row belongs to, which pictures survive an
// edit, the strip pages kept in step by replaying edits, and the paper menu.
#include "StripGeometry.h"
#include "StripPages.h"
#include "ThumbnailModes.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

using namespace StripGeometry;
// Box and Mode need metatype declarations to serve as QFETCH columns.
Q_DECLARE_METATYPE(StripGeometry::Box)
Q_DECLARE_METATYPE(StripGeometry::Mode)

namespace {
// Each paragraph is long enough to wrap, and joining with newlines gives setPlainText one block
// per paragraph; 400 of them fill at least five pages.
QString paragraphs(int count)
{
    QStringList out;
    for (int i = 1; i <= count; ++i)
        out << QStringLiteral("Paragraph %1 of a report with words enough to wrap onto a second line of the page now.").arg(i);
    return out.join(u'\n');
}
}

class tst_ThumbnailStrip : public QObject {
    Q_OBJECT
private slots:
    void geometryPerMode_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<int>("page");
        QTest::addColumn<QSizeF>("paper");
        QTest::addColumn<Box>("frame");
        QTest::addColumn<Box>("picture");
        QTest::addColumn<QPoint>("number");
        const QSizeF a4(793.33, 1122.67), a4Landscape(1122.67, 793.33);
        // Frames are 165 px tall and repeat every 180 px: page 3's frame top is 15 + 2 × 180 =
        // 375. The page number sits 25 px above the frame's bottom (180 − 25 = 155).
        QTest::newRow("PDF, page 1") << Mode::Pdf << 1 << QSizeF() << Box{10, 15, 125, 180} << Box{17, 20, 117, 171} << QPoint(65, 155);
        QTest::newRow("PDF, page 3") << Mode::Pdf << 3 << QSizeF() << Box{10, 375, 125, 540} << Box{17, 380, 117, 531} << QPoint(65, 515);
        QTest::newRow("image, page 1") << Mode::Image << 1 << QSizeF() << Box{10, 15, 125, 180} << Box{17, 20, 120, 175} << QPoint(65, 155);
        QTest::newRow("image, page 2") << Mode::Image << 2 << QSizeF() << Box{10, 195, 125, 360} << Box{17, 200, 120, 355} << QPoint(65, 335);
        // Print mode: the paper's shape, as large as fits, centred across.
        QTest::newRow("print, A4 upright") << Mode::Print << 1 << a4 << Box{10, 15, 125, 180} << Box{17, 20, 120, 166} << QPoint(65, 155);
        QTest::newRow("print, A4 across") << Mode::Print << 2 << a4Landscape << Box{10, 195, 125, 360} << Box{17, 200, 120, 273} << QPoint(65, 335);
    }
    void geometryPerMode()
    {
        QFETCH(Mode, mode);
        QFETCH(int, page);
        QFETCH(QSizeF, paper);
        QFETCH(Box, frame);
        QFETCH(Box, picture);
        QFETCH(QPoint, number);
        QCOMPARE(frameOf(page), frame);
        QCOMPARE(pictureOf(mode, page, paper), picture);
        QCOMPARE(numberAt(page), number);
        // The shadow is the frame moved 3 px right and down: 10 + 3 = 13 and 125 + 3 = 128.
        QCOMPARE(shadowOf(page), (Box{13, frame.top + 3, 128, frame.bottom + 3}));
    }

    // A y on a frame's top or bottom edge belongs to that page. The gaps, anything outside the
    // strip and an empty strip give 0.
    void stripRows_data()
    {
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("page");
        QTest::newRow("above the first frame") << 10 << 3 << 0;
        QTest::newRow("first frame's top") << 15 << 3 << 1;
        QTest::newRow("first frame's bottom") << 180 << 3 << 1;
        // 185 lies between page 1's bottom (180) and page 2's top (195).
        QTest::newRow("gap between frames") << 185 << 3 << 0;
        QTest::newRow("second frame's top") << 195 << 3 << 2;
        // Page 3's frame spans 375..540, so 530 falls on it, while 600 is past the last frame.
        QTest::newRow("last frame") << 530 << 3 << 3;
        QTest::newRow("below the strip") << 600 << 3 << 0;
        QTest::newRow("no pages") << 100 << 0 << 0;
    }
    void stripRows()
    {
        QFETCH(int, y);
        QFETCH(int, pages);
        QFETCH(int, page);
        QCOMPARE(pageAt(y, pages), page);
    }

    void heightsViewAndCurrentPage()
    {
        // height(n) is 180n + 10: 1 page gives 190, 3 give 550, 1500 give 270010.
        QCOMPARE(height(1), 190);
        QCOMPARE(height(3), 550);
        QCOMPARE(height(1500), 270010);
        // Only the slots in sight are painted, whatever the strip's length.
        QCOMPARE(pagesInView(0, 400, 1500), std::make_pair(1, 3));
        QCOMPARE(pagesInView(180 * 1000 + 50, 400, 1500), std::make_pair(1001, 1003));
        QCOMPARE(pagesInView(0, 400, 0), std::make_pair(1, 0));
        // After the document shrinks from five pages to two, page 2 is current.
        QCOMPARE(clampCurrent(5, 2), 2);
        QCOMPARE(clampCurrent(0, 4), 1);
        QCOMPARE(clampCurrent(3, 4), 3);
    }

    // kept gives, for each new page, the old page whose picture it reuses, or -1. from is where
    // the edit starts, and tail is how many characters at the end it left alone: 500 − 250 and 505
    // − 250 show five characters inserted at 250.
    void picturesKeptAfterAnEdit_data()
    {
        QTest::addColumn<QVector<int>>("oldStarts");
        QTest::addColumn<int>("oldLength");
        QTest::addColumn<QVector<int>>("newStarts");
        QTest::addColumn<int>("newLength");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("tail");
        QTest::addColumn<QVector<int>>("kept");
        // Five characters typed at 250 in a page 200..300.
        QTest::newRow("typing inside a page") << QVector<int>{0, 100, 200, 300, 400} << 500 << QVector<int>{0, 100, 200, 305, 405}
                                              << 505 << 250 << 250 << QVector<int>{0, 1, -1, 3, 4};
        // The edit pushed a line over: the next page's break moved, so it is new too.
        QTest::newRow("a break moved") << QVector<int>{0, 100, 200, 300} << 400 << QVector<int>{0, 100, 200, 290} << 405 << 250
                                       << 150 << QVector<int>{0, 1, -1, -1};
        // The page before keeps its picture: its text ends where the edit starts
        // and its break did not move.
        QTest::newRow("an edit at a page's first character") << QVector<int>{0, 100, 200} << 300 << QVector<int>{0, 100, 201}
                                                             << 301 << 100 << 200 << QVector<int>{0, -1, 2};
        // from -1 with tail 0 means no edit, so every page keeps its own picture.
        QTest::newRow("nothing changed") << QVector<int>{0, 100} << 200 << QVector<int>{0, 100} << 200 << -1 << 0
                                         << QVector<int>{0, 1};
    }
    void picturesKeptAfterAnEdit()
    {
        QFETCH(QVector<int>, oldStarts);
        QFETCH(int, oldLength);
        QFETCH(QVector<int>, newStarts);
        QFETCH(int, newLength);
        QFETCH(int, from);
        QFETCH(int, tail);
        QFETCH(QVector<int>, kept);
        QCOMPARE(StripReuse::keep(oldStarts, oldLength, newStarts, newLength, {from, tail}), kept);
    }

    // Edits replayed on the strip's copy give the pages a fresh layout gives,
    // without a second full layout; pictures before the edit are kept.
    void replayedEditsMatchAFreshLayout_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::newRow("PDF") << Mode::Pdf;
        QTest::newRow("image") << Mode::Image;
        QTest::newRow("print") << Mode::Print;
    }
    void replayedEditsMatchAFreshLayout()
    {
        QFETCH(Mode, mode);
        QTextDocument doc;
        // 400 wrapping paragraphs make at least five pages, which puts every edit after page 3.
        doc.setPlainText(paragraphs(400));
        StripPages strip(doc);
        strip.setMode(mode);
        QVERIFY(strip.rebuild().ok());
        const int pages = strip.pageCount();
        QVERIFY2(pages >= 5, qPrintable(QString::number(pages)));
        for (int page = 1; page <= pages; ++page)
            QVERIFY(!strip.picture(page).isNull());

        QTextCursor c(&doc);
        // All edits fall on page 4 or later. The insertion lies past +6, so the bold range 2..6
        // still refers to the same characters when it is applied.
        c.setPosition(strip.pageStarts()[3] + 10);
        c.insertText(QStringLiteral("more words typed, "));
        c.insertBlock();
        c.setPosition(strip.pageStarts()[3] + 2);
        c.setPosition(strip.pageStarts()[3] + 6, QTextCursor::KeepAnchor);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        c.mergeCharFormat(bold);
        c.movePosition(QTextCursor::End);
        c.insertText(QStringLiteral("\nthe end"));
        // The strip notices the document changed before it is rebuilt.
        QVERIFY(!strip.upToDate());
        QVERIFY(strip.rebuild().ok());
        // fullBuilds stays at 1: the second rebuild replays the edits on the strip's copy instead
        // of laying the document out again.
        QCOMPARE(strip.fullBuilds(), 1);

        StripPages fresh(doc);
        fresh.setMode(mode);
        QVERIFY(fresh.rebuild().ok());
        // The replayed layout has to agree with an independent fresh layout of the same edited
        // document, page start by page start.
        QCOMPARE(strip.pageStarts(), fresh.pageStarts());
        // Pages 1 to 3 lie before every edit.
        QCOMPARE(strip.keptPictures(), 3);
        // Page 4, which the edits touched, is redrawn to match the fresh picture exactly.
        QCOMPARE(strip.picture(4), fresh.picture(4));
    }

    // A change the copy cannot follow exactly is laid out anew, never shown stale.
    void wholeDocumentReplacedIsLaidOutAgain()
    {
        QTextDocument doc;
        doc.setPlainText(paragraphs(50));
        StripPages strip(doc);
        strip.setMode(Mode::Pdf);
        QVERIFY(strip.rebuild().ok());
        // Replacing all the text is a change the copy cannot replay, so this rebuild must lay the
        // document out again.
        doc.setPlainText(paragraphs(300));
        QVERIFY(strip.rebuild().ok());
        StripPages fresh(doc);
        fresh.setMode(Mode::Pdf);
        QVERIFY(fresh.rebuild().ok());
        QCOMPARE(strip.pageStarts(), fresh.pageStarts());
        // The last page start must map back to the last page, with nothing left over from the
        // 50-paragraph layout.
        QCOMPARE(strip.pageOf(strip.pageStarts().last()), strip.pageCount());
    }

    void refusedPageArea()
    {
        QTextDocument doc;
        doc.setPlainText(QStringLiteral("text"));
        StripPages strip(doc);
        PageSetup setup = PageSetup::wordProcessor();
        // Margins of 150 on both sides leave no printable width, so rebuild fails with an error.
        setup.left = setup.right = 150;
        strip.setMode(Mode::Print, setup);
        const Status built = strip.rebuild();
        QCOMPARE(built.error(), QStringLiteral("The page leaves no room to print on."));
        // A failed build leaves no pages, so nothing stale is shown.
        QCOMPARE(strip.pageCount(), 0);
    }

    void modesAndPaper()
    {
        using namespace ThumbnailModes;
        // Choosing the active mode again turns it off; choosing another mode switches to it.
        QCOMPARE(toggled(Mode::None, Mode::Pdf), Mode::Pdf);
        QCOMPARE(toggled(Mode::Pdf, Mode::Pdf), Mode::None);
        QCOMPARE(toggled(Mode::Print, Mode::Image), Mode::Image);
        QCOMPARE(fromFlags(false, true, true), Mode::Pdf);
        QCOMPARE(label(Mode::Image), QStringLiteral("Image Mode"));
        QCOMPARE(label(Mode::None), QString());
        QCOMPARE(paperHint(Paper::EnvelopeDLMaxi), QStringLiteral("Print Preview - Envelope_DL_Maxi Paper"));

        // "Envelope_DL" turns the page across with 3 mm margins; "A4" after it
        // brings the stored margins back and keeps the page across.
        const Margins stored{19, 20, 21, 22};
        // The in-window setup copies the stored margins and uses a header height of 10.
        PageSetup setup = inWindowSetup(stored);
        QCOMPARE(setup.left, 19.0);
        QCOMPARE(setup.headerHeight, 10.0);
        // Envelope_DL turns the page across and sets the bottom margin and the footer height to 3
        // as well as the side margins.
        choosePaper(setup, Paper::EnvelopeDL, stored);
        QCOMPARE(setup.orientation, QPageLayout::Landscape);
        QCOMPARE(setup.left, 3.0);
        QCOMPARE(setup.bottom, 3.0);
        QCOMPARE(setup.footerHeight, 3.0);
        QVERIFY(setup.paper.isEquivalentTo(QPageSize(QPageSize::EnvelopeDL)));
        // A4 brings back the stored margins and header height but leaves the page across.
        choosePaper(setup, Paper::A4, stored);
        QCOMPARE(setup.orientation, QPageLayout::Landscape);
        QCOMPARE(setup.top, 20.0);
        QCOMPARE(setup.headerHeight, 10.0);
        QVERIFY(setup.paper.isEquivalentTo(QPageSize(QPageSize::A4)));
    }
};

QTEST_MAIN(tst_ThumbnailStrip)
#include "tst_thumbnailstrip.moc"
