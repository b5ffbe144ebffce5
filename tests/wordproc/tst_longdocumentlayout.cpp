// The long-document layout places every paragraph where Qt's own layout
// does, before and after edits, and a long document that gains a table goes
// back to Qt's layout. Each row is a kind of paragraph formatting.
#include "DocumentEditor.h"
#include "LongDocumentLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>
#include <functional>
#include <memory>

namespace {

using Build = std::function<void(QTextCursor &)>;

// Each pass inserts the block before its text, so count new paragraphs follow the one the cursor
// is in, each carrying format and chars.
void paragraphs(QTextCursor &c, int count, const QTextBlockFormat &format = {}, const QTextCharFormat &chars = {})
{
    for (int i = 0; i < count; ++i) {
        c.insertBlock(format, chars);
        c.insertText(QStringLiteral("Paragraph %1 has words enough to wrap over a second line here.").arg(i));
    }
}

// Both documents of a row are built by this one function, so they differ only in the layout; the
// own layout is set before any text goes in, and the width is set only after building.
std::unique_ptr<QTextDocument> document(const Build &build, bool own)
{
    auto doc = std::make_unique<QTextDocument>();
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(15);
    doc->setDefaultFont(font);
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // The image is registered under "pic" so that an image format naming "pic" finds it.
    doc->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("pic")), picture);
    if (own)
        doc->setDocumentLayout(new LongDocumentLayout(doc.get()));
    QTextCursor c(doc.get());
    c.insertText(QStringLiteral("First paragraph."));
    build(c);
    doc->setTextWidth(300);
    return doc;
}

// Compares every paragraph's rectangle, the size, and hit tests over the page.
void compareLayouts(QTextDocument &qt, QTextDocument &own)
{
    QAbstractTextDocumentLayout *a = qt.documentLayout();
    QAbstractTextDocumentLayout *b = own.documentLayout();
    // Without this check, a document that fell back to Qt's layout would be compared with itself
    // and pass.
    QVERIFY(qobject_cast<LongDocumentLayout *>(b));
    QCOMPARE(b->documentSize(), a->documentSize());
    QCOMPARE(own.blockCount(), qt.blockCount());
    // The block counts already matched, so y stays valid for as long as x does.
    for (QTextBlock x = qt.begin(), y = own.begin(); x.isValid(); x = x.next(), y = y.next()) {
        QCOMPARE(b->blockBoundingRect(y), a->blockBoundingRect(x));
        QCOMPARE(y.layout()->lineCount(), x.layout()->lineCount());
    }
    const QSizeF size = a->documentSize();
    // The grid runs from above the page to below it in steps of 7, with x values outside the
    // 300-wide text on both sides as well as near its right edge.
    for (double y = -5; y < size.height() + 20; y += 7)
        for (double x : {-3.0, 2.0, 60.0, 150.0, 299.0, 400.0}) {
            QCOMPARE(b->hitTest(QPointF(x, y), Qt::FuzzyHit), a->hitTest(QPointF(x, y), Qt::FuzzyHit));
            QCOMPARE(b->hitTest(QPointF(x, y), Qt::ExactHit), a->hitTest(QPointF(x, y), Qt::ExactHit));
        }
}

}

class TestLongDocumentLayout : public QObject {
    Q_OBJECT
private slots:
    // Each row builds the same content into both documents; its name says which paragraph
    // formatting it covers.
    void placesParagraphsAsQtDoes_data()
    {
        QTest::addColumn<Build>("build");
        QTest::newRow("plain paragraphs") << Build([](QTextCursor &c) { paragraphs(c, 40); });
        QTest::newRow("margins and indents") << Build([](QTextCursor &c) {
            QTextBlockFormat f;
            f.setTopMargin(7.3);
            f.setBottomMargin(12.6);
            f.setLeftMargin(20.2);
            f.setRightMargin(15);
            f.setTextIndent(25.5);
            // The indent level adds the document's indent width on top of the left margin.
            f.setIndent(1);
            paragraphs(c, 6, f);
            f.setTopMargin(20);
            f.setBottomMargin(0);
            f.setTextIndent(-10);
            paragraphs(c, 6, f);
        });
        QTest::newRow("line heights") << Build([](QTextCursor &c) {
            // Three paragraphs of each line height type are built.
            for (auto [type, value] : {std::pair{QTextBlockFormat::ProportionalHeight, 150.0},
                                       std::pair{QTextBlockFormat::FixedHeight, 30.0},
                                       std::pair{QTextBlockFormat::MinimumHeight, 25.0},
                                       std::pair{QTextBlockFormat::LineDistanceHeight, 5.0}}) {
                QTextBlockFormat f;
                f.setLineHeight(value, type);
                paragraphs(c, 3, f);
            }
        });
        QTest::newRow("alignment and tabs") << Build([](QTextCursor &c) {
            for (Qt::Alignment a : {Qt::AlignHCenter, Qt::AlignRight, Qt::AlignJustify}) {
                QTextBlockFormat f;
                f.setAlignment(a);
                paragraphs(c, 3, f);
            }
            QTextBlockFormat tabs;
            // A left stop and a right stop are set so both kinds of tab alignment are placed.
            tabs.setTabPositions({QTextOption::Tab(70, QTextOption::LeftTab), QTextOption::Tab(200, QTextOption::RightTab)});
            c.insertBlock(tabs);
            c.insertText(QStringLiteral("a\tb\tc"));
        });
        QTest::newRow("lists") << Build([](QTextCursor &c) {
            paragraphs(c, 2);
            c.createList(QTextListFormat::ListDisc);
            paragraphs(c, 3);
            c.insertBlock();
            c.createList(QTextListFormat::ListDecimal);
            paragraphs(c, 3);
        });
        QTest::newRow("a word longer than the line") << Build([](QTextCursor &c) {
            c.insertBlock();
            // A run of 120 letters is wider than the 300-wide text, so it has to be broken inside
            // the word.
            c.insertText(QString(120, u'w') + QStringLiteral(" and after it"));
            paragraphs(c, 2);
        });
        QTest::newRow("sizes, pictures, empty paragraphs, line breaks") << Build([](QTextCursor &c) {
            QTextCharFormat big;
            big.setFontPointSize(30);
            // The large size goes in as the block's character format, not through merged text.
            paragraphs(c, 2, {}, big);
            c.insertBlock();
            // Two block inserts in a row leave an empty paragraph between them.
            c.insertBlock();
            c.insertText(QStringLiteral("before"));
            QTextImageFormat image;
            image.setName(QStringLiteral("pic"));
            c.insertImage(image);
            // A line separator breaks the line without starting a new paragraph.
            c.insertText(QStringLiteral(" after") + QChar(QChar::LineSeparator) + QStringLiteral("second line"));
            paragraphs(c, 2);
        });
    }

    void placesParagraphsAsQtDoes()
    {
        QFETCH(Build, build);
        auto qt = document(build, false);
        auto own = document(build, true);
        compareLayouts(*qt, *own);
        // Stopping at the first failure keeps one layout difference from repeating through every
        // edit.
        if (QTest::currentTestFailed())
            return;
        // The same edits on both: typing, a new paragraph, a joined one, a
        // format change, a cut over several paragraphs, and their undo.
        const std::vector<std::function<void(QTextDocument &)>> edits = {
            [](QTextDocument &d) { QTextCursor c(d.findBlockByNumber(1)); c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 3); c.insertText(QStringLiteral("typed words here and there ")); },
            [](QTextDocument &d) { QTextCursor c(d.findBlockByNumber(2)); c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 5); c.insertBlock(); },
            [](QTextDocument &d) { QTextCursor c(d.findBlockByNumber(3)); c.movePosition(QTextCursor::EndOfBlock); c.deleteChar(); },
            [](QTextDocument &d) { QTextCursor c(d.findBlockByNumber(1)); QTextBlockFormat f; f.setBottomMargin(33); f.setTopMargin(4); c.mergeBlockFormat(f); },
            [](QTextDocument &d) { QTextCursor c(d.findBlockByNumber(2)); c.setPosition(d.findBlockByNumber(5).position() + 4, QTextCursor::KeepAnchor); c.removeSelectedText(); },
            [](QTextDocument &d) { d.undo(); d.undo(); },
            [](QTextDocument &d) { QTextCursor c(&d); c.movePosition(QTextCursor::End); c.insertText(QStringLiteral(" the end grows")); },
            [](QTextDocument &d) { d.setTextWidth(220); },
        };
        // Each edit runs on both documents before they are compared, so both have the same undo
        // history; the undo step takes back their two latest undo steps, and the last edit reflows
        // everything at width 220.
        for (const auto &edit : edits) {
            edit(*qt);
            edit(*own);
            compareLayouts(*qt, *own);
            if (QTest::currentTestFailed())
                return;
        }
    }

    void aLongDocumentThatGainsATableGoesBackToQtsLayout()
    {
        DocumentEditor editor;
        editor.resize(600, 400);
        auto doc = std::make_unique<QTextDocument>();
        QTextCursor c(doc.get());
        // Two thousand paragraphs are enough for the editor to pick LongDocumentLayout, as the
        // check below requires.
        paragraphs(c, 2000);
        editor.setDocument(std::move(doc));
        editor.finishLayout();
        QVERIFY(qobject_cast<LongDocumentLayout *>(editor.document()->documentLayout()));
        // The height is taken before the table exists, as the level the text below it should not
        // rise above.
        const double height = editor.sceneRect().height();
        QTextCursor at = editor.textCursor();
        at.setPosition(editor.document()->findBlockByNumber(10).position());
        QTextTable *table = at.insertTable(2, 2);
        at = table->cellAt(1, 1).firstCursorPosition();
        at.insertText(QStringLiteral("cell"));
        QAbstractTextDocumentLayout *layout = editor.document()->documentLayout();
        // Inserting the table must switch the document to another layout.
        QVERIFY(!qobject_cast<LongDocumentLayout *>(layout));
        // The table has its room, the text below moved down, and edits go on.
        QVERIFY(layout->blockBoundingRect(at.block()).height() > 0);
        // The 30 points of slack allow for the scene height including more than the last block's
        // bottom.
        QVERIFY(layout->blockBoundingRect(editor.document()->lastBlock()).bottom() > height - 30);
        editor.setTextCursor(at);
        editor.insertText(QStringLiteral("more"));
        // The text typed through the editor must land in the cell after the layout switch.
        QCOMPARE(table->cellAt(1, 1).firstCursorPosition().block().text(), QStringLiteral("cellmore"));
    }
};

QTEST_MAIN(TestLongDocumentLayout)
#include "tst_longdocumentlayout.moc"
