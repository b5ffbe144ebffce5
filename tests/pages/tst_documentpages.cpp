// The page renderer: page breaks on every surface of the geometry table,
// the rules that keep the page loop moving, and painting a page alone.
#include "DocumentPageSource.h"
#include "DocumentPages.h"
#include "PageGeometry.h"

#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

using PageGeometry::Surface;
// Registers Surface as a meta-type so QTest data columns can hold it.
Q_DECLARE_METATYPE(PageGeometry::Surface)

namespace {
// Paragraphs of one fixed 20-pixel line each, so the breaks do not depend
// on a font's metrics.
std::unique_ptr<QTextDocument> fixedLines(int paragraphs)
{
    auto doc = std::make_unique<QTextDocument>();
    QTextCursor c(doc.get());
    QTextBlockFormat f;
    // Every block gets the same FixedHeight format before its text, so each paragraph is exactly
    // one 20-pixel line. A text area H pixels tall then holds floor(H / 20) lines, for example 930
    // / 20 gives 46.
    f.setLineHeight(20, QTextBlockFormat::FixedHeight);
    for (int i = 0; i < paragraphs; ++i) {
        // insertBlock runs only between paragraphs, so the document has exactly the requested
        // number of blocks and no empty one at the end.
        if (i > 0)
            c.insertBlock();
        c.setBlockFormat(f);
        c.insertText(QStringLiteral("Line %1").arg(i + 1));
    }
    return doc;
}

QImage pageImage(DocumentPages &pages, int index)
{
    // The image has the full surface size and starts white, so any non-white pixel after paintText
    // is ink from that page.
    QImage img(pages.surface().toSize(), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    pages.paintText(p, index);
    return img;
}

bool hasInk(const QImage &img)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != qRgb(255, 255, 255))
                return true;
    return false;
}
}

// Covers DocumentPages and DocumentPageSource: each surface's geometry, where breaks fall,
// pagination that always ends, and painting one page without the earlier ones.
class tst_DocumentPages : public QObject {
    Q_OBJECT
private slots:
    void geometryInTwips_data();
    void geometryInTwips();
    void pageBreaksPerSurface_data();
    void pageBreaksPerSurface();
    void loopAlwaysMovesOn_data();
    void loopAlwaysMovesOn();
    void emptyAreaIsRefused();
    void pageIsPaintedAlone();
    void pageBreakBeforeParagraph();
    void pageSetupHeaderAndFragmentStayOutOfTheText();
    void copyMadeInPartsKeepsTheDocument();
    void sourceClosedWhileCopying();
};

void tst_DocumentPages::geometryInTwips_data()
{
    QTest::addColumn<Surface>("surface");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QList<int>>("twips");
    // Columns are the layout rectangle's left, top, right and bottom edges, in twips, at 1440 per
    // inch. At 96 dpi one pixel is 15 twips, so a 20-pixel margin gives 300, and a right edge at
    // 693 gives 10395.
    QTest::newRow("PDF SQ at 96") << Surface::PdfSq << 96 << QSize(693, 950) << QList<int>{300, 300, 10395, 14250};
    QTest::newRow("PDF HQ at 96") << Surface::PdfHq << 96 << QSize(693, 950) << QList<int>{0, 0, 10095, 13950};
    QTest::newRow("PNG at 96") << Surface::Png << 96 << QSize(693, 950) << QList<int>{300, 300, 10095, 13950};
    // At 120 dpi a pixel is 1440 / 120 = 12 twips, so the same right edge at 673 pixels gives
    // 8076. At 144 dpi it is 10 twips, so a bottom at 930 gives 9300.
    QTest::newRow("PNG at 120") << Surface::Png << 120 << QSize(693, 950) << QList<int>{240, 240, 8076, 11160};
    QTest::newRow("TIFF at 144") << Surface::Tiff << 144 << QSize(693, 950) << QList<int>{200, 200, 6730, 9300};
    QTest::newRow("half page") << Surface::PresentationHalf << 96 << QSize(693, 485) << QList<int>{300, 300, 10095, 6975};
    QTest::newRow("800 x 600") << Surface::Screen800 << 96 << QSize(800, 600) << QList<int>{300, 300, 11700, 8700};
    QTest::newRow("900 x 675") << Surface::Screen900 << 96 << QSize(900, 675) << QList<int>{300, 300, 13200, 9825};
    QTest::newRow("1000 x 750") << Surface::Screen1000 << 96 << QSize(1000, 750) << QList<int>{300, 300, 14700, 10950};
}

void tst_DocumentPages::geometryInTwips()
{
    QFETCH(Surface, surface);
    QFETCH(int, dpi);
    QFETCH(QSize, size);
    QFETCH(QList<int>, twips);
    const PageGeometry::Frame f = PageGeometry::frameOf(surface);
    QCOMPARE(f.surface, size);
    const PageGeometry::Edges t = PageGeometry::toTwips(f.layout, dpi, dpi);
    QCOMPARE((QList<int>{t.left, t.top, t.right, t.bottom}), twips);
}

void tst_DocumentPages::pageBreaksPerSurface_data()
{
    QTest::addColumn<Surface>("surface");
    QTest::addColumn<int>("linesPerPage");
    // Text heights: 930, 930, 910, 445, 560, 635 and 710 pixels.
    QTest::newRow("PDF SQ") << Surface::PdfSq << 46;
    QTest::newRow("PDF HQ") << Surface::PdfHq << 46;
    // Lines per page are floor(height / 20): 930 gives 46, 910 gives 45, 445 gives 22, 560 gives
    // 28, 635 gives 31 and 710 gives 35.
    QTest::newRow("bitmap") << Surface::Bitmap << 45;
    QTest::newRow("metafile") << Surface::Metafile << 45;
    QTest::newRow("animated GIF") << Surface::AnimatedGif << 45;
    QTest::newRow("half page") << Surface::PresentationHalf << 22;
    QTest::newRow("800 x 600") << Surface::Screen800 << 28;
    QTest::newRow("900 x 675") << Surface::Screen900 << 31;
    QTest::newRow("1000 x 750") << Surface::Screen1000 << 35;
}

void tst_DocumentPages::pageBreaksPerSurface()
{
    QFETCH(Surface, surface);
    QFETCH(int, linesPerPage);
    const int paragraphs = 100;
    const auto doc = fixedLines(paragraphs);
    auto pages = DocumentPages::create(*doc, surface);
    QVERIFY(pages.ok());
    // Ceiling division: 100 paragraphs at 46 per page give (100 + 45) / 46 = 3 pages.
    const int expectedPages = (paragraphs + linesPerPage - 1) / linesPerPage;
    QCOMPARE(pages.value()->pageCount(), expectedPages);
    QVector<int> expected;
    for (int p = 0; p < expectedPages; ++p)
        expected << doc->findBlockByNumber(p * linesPerPage).position();
    QCOMPARE(pages.value()->pageStarts(), expected);
    // The last page ends at the document's total length, and the page after it does not exist.
    QCOMPARE(pages.value()->pageEnd(expectedPages - 1), pages.value()->totalLength());
    QVERIFY(!pages.value()->hasPage(expectedPages));

    // Text that ends exactly at a page's foot leaves no blank page after it.
    const auto exact = fixedLines(2 * linesPerPage);
    QCOMPARE(DocumentPages::create(*exact, surface).value()->pageCount(), 2);
}

void tst_DocumentPages::loopAlwaysMovesOn_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<int>("minPages");
    QTest::addColumn<int>("maxPages");
    QTest::newRow("empty document: one blank page") << "empty" << 1 << 1;
    // A 5000-pixel image is taller than any page. It must still take exactly one page rather than
    // be pushed on to the next page forever.
    QTest::newRow("5000-pixel picture: one page") << "picture" << 1 << 1;
    // 200 lines of 20 pixels in one paragraph need ceil(200 / 46) = 5 pages, so the paragraph is
    // split between its lines.
    QTest::newRow("paragraph of 200 lines: split by lines") << "tall paragraph" << 5 << 5;
    // Loose bounds, because here the line breaks depend on the font.
    QTest::newRow("paragraph of 200,000 characters") << "long paragraph" << 2 << 400;
}

void tst_DocumentPages::loopAlwaysMovesOn()
{
    QFETCH(QString, content);
    QFETCH(int, minPages);
    QFETCH(int, maxPages);
    QTextDocument doc;
    QTextCursor c(&doc);
    if (content == QLatin1String("picture")) {
        QImage big(5000, 5000, QImage::Format_RGB32);
        big.fill(Qt::darkBlue);
        doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("big.png")), big);
        c.insertImage(QStringLiteral("big.png"));
    } else if (content == QLatin1String("tall paragraph")) {
        QTextBlockFormat f;
        f.setLineHeight(20, QTextBlockFormat::FixedHeight);
        c.setBlockFormat(f);
        QStringList lines;
        for (int i = 0; i < 200; ++i)
            lines << QStringLiteral("line %1").arg(i);
        // LineSeparator breaks lines inside a block, keeping all 200 lines in one paragraph.
        c.insertText(lines.join(QChar::LineSeparator));
    } else if (content == QLatin1String("long paragraph")) {
        // 40000 × 5 gives 200,000 characters in a single block.
        c.insertText(QStringLiteral("word ").repeated(40000));
    }
    auto pages = DocumentPages::create(doc, Surface::PdfSq);
    QVERIFY(pages.ok());
    const int count = pages.value()->pageCount();
    QVERIFY2(count >= minPages && count <= maxPages, qPrintable(QString::number(count)));
    const QVector<int> starts = pages.value()->pageStarts();
    QCOMPARE(starts.size(), count);
    // Strictly rising starts show that every page took some text, so no page repeats.
    for (int i = 1; i < count; ++i)
        QVERIFY(starts[i] > starts[i - 1]);
    // The last page must show something. The empty document is exempt because its one page is
    // blank.
    if (content != QLatin1String("empty"))
        QVERIFY(hasInk(pageImage(*pages.value(), count - 1)));
}

void tst_DocumentPages::emptyAreaIsRefused()
{
    QTextDocument doc(QStringLiteral("text"));
    // Zero width, negative height and a 0.5 × 0.5 area all count as no room.
    for (const QRectF &area : {QRectF(10, 10, 0, 50), QRectF(10, 10, 50, -5), QRectF(10, 10, 0.5, 0.5)}) {
        const auto pages = DocumentPages::create(doc, QSizeF(100, 100), area);
        QVERIFY(!pages.ok());
        QCOMPARE(pages.error(), QStringLiteral("The page leaves no room to print on."));
    }
    PageSetup setup;
    setup.left = setup.right = 150; // wider than A4 together
    // The page source refuses margins that leave no width, with the same message as the renderer.
    const auto source = DocumentPageSource::create(doc, setup);
    QVERIFY(!source.ok());
    QCOMPARE(source.error(), QStringLiteral("The page leaves no room to print on."));
}

void tst_DocumentPages::pageIsPaintedAlone()
{
    // Page 3 painted straight away shows the same as after pages 1 and 2.
    const auto doc = fixedLines(200);
    auto direct = DocumentPages::create(*doc, Surface::Png).value();
    const QImage third = pageImage(*direct, 2);
    // A second renderer, painted in page order, for comparison with the one painted directly.
    auto walked = DocumentPages::create(*doc, Surface::Png).value();
    pageImage(*walked, 0);
    pageImage(*walked, 1);
    // Equal images show that page 3 does not depend on anything left behind by painting pages 1
    // and 2.
    QCOMPARE(pageImage(*walked, 2), third);
    QVERIFY(hasInk(third));
    // It differs from page 2, so the comparison is not between two identical blank pages.
    QVERIFY(third != pageImage(*walked, 1));
    // The copy is laid out, not the document: the source keeps its own size.
    QCOMPARE(doc->pageSize().height(), -1.0);
}

void tst_DocumentPages::pageBreakBeforeParagraph()
{
    const auto doc = fixedLines(10);
    QTextCursor c(doc->findBlockByNumber(4));
    QTextBlockFormat f = c.blockFormat();
    // Paragraph 5 is forced onto page 2, although all ten 20-pixel lines would fit on one page.
    f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    c.setBlockFormat(f);
    auto pages = DocumentPages::create(*doc, Surface::PdfSq).value();
    QCOMPARE(pages->pageCount(), 2);
    QCOMPARE(pages->pageStarts().value(1), doc->findBlockByNumber(4).position());
}

void tst_DocumentPages::pageSetupHeaderAndFragmentStayOutOfTheText()
{
    const auto doc = fixedLines(3);
    PageSetup setup;
    setup.headerFooter.header[1] = QStringLiteral("{PAGE}");
    auto source = DocumentPageSource::create(*doc, setup).value();
    QTextDocument tall;
    tall.setPlainText(QStringLiteral("header line\n").repeated(500)); // taller than the page
    // The fragment source hands over the tall document for the header band and nullptr for any
    // other band.
    source->setFragmentSource([&](int, DocumentPageSource::Band band) {
        return band == DocumentPageSource::Band::Header ? &tall : nullptr;
    });
    const QSizeF paper = source->pageSize();
    QImage img(paper.toSize(), QImage::Format_RGB32);
    QPainter p(&img);
    source->paintPage(p, 0);
    p.end();
    // Below the text's three lines the page stays white: the tall header
    // did not run into the text area.
    const QRectF area = setup.contentArea();
    // The strip starts 70 pixels into the text area, below the three 20-pixel lines, and stops 10
    // pixels short of the area's foot.
    const QImage below = img.copy(QRectF(area.left(), area.top() + 70, area.width(), area.height() - 80).toRect());
    QVERIFY(!hasInk(below));
    // The strip above the text area must show ink, so the header was painted, only outside the
    // text.
    QVERIFY(hasInk(img.copy(QRectF(0, 0, paper.width(), area.top()).toRect())));
}

void tst_DocumentPages::copyMadeInPartsKeepsTheDocument()
{
    // Long enough to be copied in several parts, with a list and a table
    // running over where parts meet and formats on the paragraphs.
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    QTextList *list = nullptr;
    // Every third paragraph is right-aligned and every odd one is bold. Paragraphs 141 to 169 join
    // the decimal list created at 140, and a 30 × 2 table goes in at 300.
    for (int i = 0; i < 3000; ++i) {
        if (i > 0)
            c.insertBlock();
        QTextBlockFormat f;
        f.setAlignment(i % 3 == 0 ? Qt::AlignRight : Qt::AlignLeft);
        c.setBlockFormat(f);
        if (i == 140) {
            QTextListFormat format;
            format.setStyle(QTextListFormat::ListDecimal);
            list = c.createList(format);
        }
        if (i > 140 && i < 170)
            list->add(c.block());
        if (i == 300) {
            c.insertTable(30, 2);
            // After inserting the table, the cursor moves to the end so the loop continues below
            // the table.
            c.movePosition(QTextCursor::End);
        }
        c.insertText(QStringLiteral("Paragraph %1 ").arg(i), i % 2 ? bold : QTextCharFormat());
    }
    auto parts = DocumentPages::create(doc, Surface::PdfSq).value();
    // copied() tells whether the whole document has been copied. Right after create, it has not.
    QVERIFY(!parts->copied());
    QVERIFY(parts->hasPage(0));
    QVERIFY(!parts->copied()); // page 1 did not need the whole document
    std::unique_ptr<QTextDocument> whole(doc.clone());
    // adopt lays out a full clone with the same rectangle as the PDF SQ surface. This gives the
    // page count that the copy made in parts must match.
    auto adopted = DocumentPages::adopt(std::move(whole), QSizeF(693, 950), QRectF(20, 20, 673, 930)).value();
    // pageCount needs every page, so the copy is completed, which copied() then confirms.
    QCOMPARE(parts->pageCount(), adopted->pageCount());
    QVERIFY(parts->copied());
    const QTextDocument &copy = parts->document();
    QCOMPARE(copy.toPlainText(), doc.toPlainText());
    QCOMPARE(copy.blockCount(), doc.blockCount());
    // Block by block, the copy keeps alignment, list membership, item numbers and the first
    // fragment's weight, also across the points where parts meet.
    for (int i = 0; i < doc.blockCount(); ++i) {
        const QTextBlock a = doc.findBlockByNumber(i), b = copy.findBlockByNumber(i);
        QCOMPARE(b.blockFormat().alignment(), a.blockFormat().alignment());
        QCOMPARE(bool(b.textList()), bool(a.textList()));
        if (a.textList())
            QCOMPARE(b.textList()->itemNumber(b), a.textList()->itemNumber(a));
        QCOMPARE(b.begin().fragment().charFormat().fontWeight(), a.begin().fragment().charFormat().fontWeight());
    }
}

void tst_DocumentPages::sourceClosedWhileCopying()
{
    auto doc = fixedLines(3000);
    auto pages = DocumentPages::create(*doc, Surface::PdfSq).value();
    QVERIFY(pages->hasPage(0));
    doc.reset();
    // The pages end with what was copied; nothing reads the closed document.
    const int count = pages->pageCount();
    // Fewer than the 3000 / 46 = 65 pages the full document would need, so copying stopped where
    // the source closed.
    QVERIFY(count >= 1 && count < 3000 / 46);
    QImage img(693, 950, QImage::Format_RGB32);
    QPainter p(&img);
    // Painting the last page must work from the copy alone.
    pages->paintText(p, count - 1);
}

QTEST_MAIN(tst_DocumentPages)
#include "tst_documentpages.moc"
