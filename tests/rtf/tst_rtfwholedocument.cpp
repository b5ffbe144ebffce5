// Word-made documents read whole and written whole: headers and footers,
// footnotes and endnotes, table borders and padding, nested tables, text
// boxes, list labels and groups the editor cannot show. Each part is read,
// written, read back and compared as a document tree; the written RTF is
// checked for the words that carry the part.
#include "RtfDocumentParts.h"
#include "RtfFormatProperties.h"
#include "RtfListLabels.h"
#include "RtfReader.h"
#include "RtfWriter.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QtTest>

namespace {
// Reads a test file from the fixture directory set by the build macro; a missing file stops the
// whole test run through qFatal.
QByteArray fixture(const char *path)
{
    QFile f(QStringLiteral(ORVANE_FIXTURES "/") + QLatin1String(path));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", path);
    return f.readAll();
}

// Prints a border or padding list as first/second/third with the third value in unsigned hex, or
// "-" when the property is absent or empty; tableBorderKinds checks that the first entry is the
// border style.
QString borderText(const QVariant &v)
{
    const QList<int> b = v.value<QList<int>>();
    if (b.isEmpty())
        return QStringLiteral("-");
    // value() gives 0 for a missing index, so a short list still prints three fields.
    return QStringLiteral("%1/%2/%3").arg(b.value(0)).arg(b.value(1)).arg(uint(b.value(2)), 0, 16);
}

void frameTree(QTextFrame *frame, QString &out, int depth);

// Describes one paragraph on one line: note, notes-rule, section-end and list prefixes, then each
// text run with note, label and raw-RTF markers, so two documents can be compared as strings.
QString blockTree(const QTextBlock &b)
{
    QString line;
    const QTextBlockFormat f = b.blockFormat();
    // Note id and kind are printed together; the endnote row expects "[note 0 1]".
    if (f.hasProperty(RtfProperty::NoteId))
        line += QStringLiteral("[note %1 %2] ").arg(f.intProperty(RtfProperty::NoteId)).arg(f.intProperty(RtfProperty::NoteKind));
    if (f.boolProperty(RtfProperty::NotesSeparator))
        line += QStringLiteral("[notes rule] ");
    if (f.boolProperty(RtfProperty::SectionBreakAfter))
        line += QStringLiteral("[section end] ");
    if (QTextList *l = b.textList())
        line += QStringLiteral("[list %1 '%2'] ").arg(l->format().indent()).arg(l->itemText(b));
    // Fragments are walked one by one because the markers are set on runs; a note reference prints
    // as <ref id:text>.
    for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat cf = it.fragment().charFormat();
        QString text = it.fragment().text();
        // Pictures become a visible word so the tree string shows where an object sits.
        text.replace(QChar::ObjectReplacementCharacter, QStringLiteral("[picture]"));
        if (cf.hasProperty(RtfProperty::NoteReference))
            line += QStringLiteral("<ref %1:%2>").arg(cf.intProperty(RtfProperty::NoteReference)).arg(text);
        else if (cf.boolProperty(RtfProperty::NoteLabel))
            line += QStringLiteral("<label %1>").arg(text);
        else if (cf.boolProperty(RtfProperty::ListLabelText))
            line += QStringLiteral("<list label %1>").arg(text);
        else
            line += text;
        // Raw RTF kept on a run is printed after that run's text, as in "One t<raw {\*\bkmkstart
        // b1}>wo".
        if (cf.hasProperty(RtfProperty::RawRtfBefore))
            line += QStringLiteral("<raw %1>").arg(QString::fromLatin1(cf.property(RtfProperty::RawRtfBefore).toByteArray()));
    }
    return line;
}

// Walks a frame's direct contents in order, writing tables cell by cell, recursing into other
// frames at the next depth, and writing plain blocks through blockTree.
void frameTree(QTextFrame *frame, QString &out, int depth)
{
    const QString indent(depth * 2, u' ');
    for (QTextFrame::iterator it = frame->begin(); !it.atEnd(); ++it) {
        // A table line gives its size, then one line per cell with its four borders and padding.
        if (QTextTable *t = qobject_cast<QTextTable *>(it.currentFrame())) {
            out += indent + QStringLiteral("table %1x%2\n").arg(t->rows()).arg(t->columns());
            for (int r = 0; r < t->rows(); ++r)
                for (int c = 0; c < t->columns(); ++c) {
                    const QTextTableCell cell = t->cellAt(r, c);
                    // Cells covered by a merge report the row and column of the merge's top-left
                    // cell, so they are skipped and each merged cell is printed once.
                    if (cell.row() != r || cell.column() != c)
                        continue;
                    const QTextTableCellFormat cf = cell.format().toTableCellFormat();
                    out += indent + QStringLiteral(" cell %1,%2 borders %3 %4 %5 %6 padding %7\n")
                                        .arg(r).arg(c)
                                        .arg(borderText(cf.property(RtfProperty::CellBorderTop)),
                                             borderText(cf.property(RtfProperty::CellBorderLeft)),
                                             borderText(cf.property(RtfProperty::CellBorderBottom)),
                                             borderText(cf.property(RtfProperty::CellBorderRight)),
                                             borderText(cf.property(RtfProperty::CellPadding)));
                    // Iterates the cell's own contents, so a nested table shows as a frame and the
                    // cell's paragraphs as blocks.
                    for (QTextFrame::iterator ci = cell.begin(); !ci.atEnd(); ++ci) {
                        if (QTextFrame *inner = ci.currentFrame()) {
                            QString sub;
                            QTextFrame *wrapper = inner->parentFrame();
                            (void)wrapper;
                            // One nested frame: describe it by walking a copy of its range.
                            if (QTextTable *nt = qobject_cast<QTextTable *>(inner)) {
                                out += indent + QStringLiteral("  nested table %1x%2\n").arg(nt->rows()).arg(nt->columns());
                                for (int nr = 0; nr < nt->rows(); ++nr)
                                    for (int nc = 0; nc < nt->columns(); ++nc) {
                                        const QTextTableCell ncell = nt->cellAt(nr, nc);
                                        // Only the first paragraph of each nested cell is printed.
                                        out += indent + QStringLiteral("   %1\n").arg(blockTree(ncell.firstCursorPosition().block()));
                                    }
                            }
                        } else {
                            out += indent + QStringLiteral("  ") + blockTree(ci.currentBlock()) + u'\n';
                        }
                    }
                }
        } else if (QTextFrame *f = it.currentFrame()) {
            // A frame inside the root, such as a notes area or text box, is printed indented one
            // level deeper.
            frameTree(f, out, depth + 1);
        } else {
            out += indent + blockTree(it.currentBlock()) + u'\n';
        }
    }
}

// The document as a tree of text: blocks, tables, notes, parts, kept groups.
QString tree(const QTextDocument &doc)
{
    // The frame walk comes first, then the parts kept beside the text, then groups the editor
    // cannot show, so a lost header or kept group changes the string.
    QString out;
    frameTree(doc.rootFrame(), out, 0);
    // Parts are taken from the document, so both the read and the read-back trees see what
    // RtfDocumentParts stores there.
    const RtfDocumentParts parts = RtfDocumentParts::of(doc);
    // Each part line names its section index and kind title, followed by its plain text.
    for (const RtfDocumentParts::Part &p : parts.parts)
        out += QStringLiteral("part %1 %2: %3\n").arg(p.section).arg(RtfDocumentParts::title(p.kind), p.content.toPlainText());
    // Kept groups are printed as their raw bytes read as Latin-1.
    for (const QByteArray &g : parts.keptGroups)
        out += QStringLiteral("kept %1\n").arg(QString::fromLatin1(g));
    return out;
}

// Wraps a body in a minimal RTF header with one font and a colour table whose index 1 is black and
// index 2 is red.
QByteArray wrap(const QByteArray &body)
{
    // Index 0 of the colour table is the empty entry, so the coloured border row's \brdrcf2 means
    // red.
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}"
           "{\\colortbl;\\red0\\green0\\blue0;\\red255\\green0\\blue0;}" + body + "}";
}
}

// Each slot reads RTF, checks the tree or written output, and reads the written RTF back to
// compare.
class TestRtfWholeDocument : public QObject {
    Q_OBJECT
private slots:
    void partsRoundTrip_data();
    void partsRoundTrip();
    void wordDocumentReadWhole();
    void tableBorderKinds_data();
    void tableBorderKinds();
    void listLabels_data();
    void listLabels();
    void headersAreEditableParts();
    void notesShownAtTheEnd();
    void pictureBombsStayWithinBudget();
    void pnlvlAtTheIntLimit();
};

// Each row gives an RTF input, a line its tree must contain after the first read, and a fragment
// the written RTF must contain.
void TestRtfWholeDocument::partsRoundTrip_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("shown");       // a line the tree holds after reading
    QTest::addColumn<QByteArray>("written");  // what the written RTF holds

    // Part lines read "part section kind: text", so "part 0 Header: Head" is the first section's
    // header.
    QTest::newRow("header") << wrap("{\\header \\pard Head\\par}\\pard Body\\par")
                            << "part 0 Header: Head" << QByteArray("{\\header");
    QTest::newRow("first page header") << wrap("\\titlepg{\\headerf \\pard First\\par}\\pard Body\\par")
                                       << "part 0 First page header: First" << QByteArray("{\\headerf");
    QTest::newRow("left and right headers")
        << wrap("{\\headerl \\pard Left\\par}{\\headerr \\pard Right\\par}\\pard Body\\par")
        << "part 0 Right page header: Right" << QByteArray("{\\headerr");
    QTest::newRow("footers") << wrap("{\\footer \\pard Foot\\par}{\\footerf \\pard First foot\\par}\\pard Body\\par")
                             << "part 0 First page footer: First foot" << QByteArray("{\\footerf");
    QTest::newRow("left footer") << wrap("{\\footerl \\pard Even\\par}\\pard Body\\par")
                                 << "part 0 Left page footer: Even" << QByteArray("{\\footerl");
    // The header after \sect\sectd belongs to section 1; the writer must put the section break and
    // reset on separate lines before that header.
    QTest::newRow("second section header")
        << wrap("{\\header \\pard One\\par}\\pard Body\\sect\\sectd{\\header \\pard Two\\par}\\pard More\\par")
        << "part 1 Header: Two" << QByteArray("\\sect\n\\sectd{\\header");
    QTest::newRow("footnote")
        << wrap("\\pard Text{\\super\\chftn}{\\footnote\\pard{\\super\\chftn} Note.}\\par")
        << "Text<ref 0:1>" << QByteArray("{\\footnote");
    // \ftnalt makes the note an endnote, seen in the tree as note id 0 with kind 1 and its label.
    QTest::newRow("endnote")
        << wrap("\\aftnnar\\pard Text{\\super\\chftn}{\\footnote\\ftnalt\\pard{\\super\\chftn} End.}\\par")
        << "[note 0 1] <label 1> End." << QByteArray("{\\footnote\\ftnalt");
    // An outer one-row table whose first cell holds a 1 by 2 nested table at depth two; the tree
    // must show the nested table under that cell.
    QTest::newRow("nested table")
        << wrap("\\trowd\\cellx3000\\cellx6000\\pard\\intbl Outer\\par"
                "\\pard\\intbl\\itap2 A\\nestcell\\pard\\intbl\\itap2 B\\nestcell"
                "{\\*\\nesttableprops\\trowd\\cellx1000\\cellx2000\\nestrow}{\\nonesttables\\par}"
                "\\pard\\intbl\\cell\\pard\\intbl Right\\cell\\row\\pard After\\par")
        << "  nested table 1x2" << QByteArray("\\itap2");
    QTest::newRow("text box")
        << wrap("\\pard Before {\\shp{\\*\\shpinst{\\sp{\\sn shapeType}{\\sv 202}}{\\shptxt \\pard Boxed\\par}}"
                "{\\shprslt{\\*\\do\\dptxbx{\\dptxbxtext\\pard Boxed\\par}}}}\\par")
        << "Before Boxed" << QByteArray("Boxed");
    QTest::newRow("old drawing object")
        << wrap("\\pard {\\*\\do\\dobxcolumn\\dptxbx{\\dptxbxtext\\pard Drawn\\par}\\dpx0\\dpxsize100}\\par")
        << "Drawn" << QByteArray("Drawn");
    QTest::newRow("document information")
        << wrap("{\\info{\\title T}{\\author A}}\\pard Body\\par")
        << "kept {\\info{\\title T}{\\author A}}" << QByteArray("{\\info{\\title T}{\\author A}}");
    QTest::newRow("unknown destination")
        << wrap("{\\*\\myextension some data}\\pard Body\\par")
        << "kept {\\*\\myextension some data}" << QByteArray("{\\*\\myextension some data}");
    // An embedded object is shown through its result picture, and the whole object group must be
    // written back unchanged.
    QTest::newRow("object with its picture")
        << wrap("\\pard A {\\object\\objemb\\objw1440\\objh720{\\*\\objclass Excel.Sheet.8}{\\*\\objdata 0105000002}"
                "{\\result{\\pict\\wmetafile8\\picw100\\pich50 0100090000}}} B\\par")
        << "A [picture] B" << QByteArray("{\\object\\objemb\\objw1440\\objh720{\\*\\objclass Excel.Sheet.8}{\\*\\objdata 0105000002}");
    QTest::newRow("object without a picture")
        << wrap("\\pard A {\\object\\objemb\\objw1440\\objh720{\\*\\objdata 01{}\\}05}} B\\par")
        << "A [picture] B" << QByteArray("{\\object\\objemb\\objw1440\\objh720{\\*\\objdata 01{}\\}05}}");
    // A bookmark start inside a word is kept as raw RTF on a run instead of being dropped.
    QTest::newRow("bookmark inside text")
        << wrap("\\pard One {\\*\\bkmkstart b1}two\\par")
        << "One t<raw {\\*\\bkmkstart b1}>wo" << QByteArray("{\\*\\bkmkstart b1}");
}

// Reads the row's RTF, checks its tree for the expected line, writes it, checks the written text,
// then reads that back and requires the same tree.
void TestRtfWholeDocument::partsRoundTrip()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, shown);
    QFETCH(QByteArray, written);
    QTextDocument doc;
    QVERIFY(RtfReader::read(rtf, doc));
    const QString first = tree(doc);
    QVERIFY2(first.contains(shown), qPrintable(first));
    const QByteArray out = RtfWriter::write(doc);
    QVERIFY2(out.contains(written), out.constData());
    QTextDocument back;
    QVERIFY(RtfReader::read(out, back));
    // An equal tree means notes, parts, kept groups and nested tables all came through a second
    // time.
    QCOMPARE(tree(back), first);
}

// Reads a full fixture document and checks the text of footnotes, endnotes, text boxes,
// section-numbered lists and nested cells, then that the tree survives a write and a second read.
void TestRtfWholeDocument::wordDocumentReadWhole()
{
    QTextDocument doc;
    QVERIFY(RtfReader::read(fixture("rtf/word-parts.rtf"), doc));
    const QString text = doc.toPlainText();
    for (const char *expected : {"Body text with a footnote1 and an endnotei.", "Text in a text box",
                                 "Old text box", "Sect I.01\tSection one", "Sect II.01\tSection three",
                                 "1.a.\tLegal one one", "Inner b",
                                 "1 The footnote text.", "i The endnote text."})
        QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
    // No object character means every text box and drawn box became text and none was left as a
    // picture placeholder.
    QVERIFY2(!text.contains(QChar::ObjectReplacementCharacter), qPrintable(text));
    const RtfDocumentParts parts = RtfDocumentParts::of(doc);
    // The fixture has two sections; section 0 has a first-page header and section 1 its own
    // header.
    QCOMPARE(parts.sectionCount(), 2);
    QCOMPARE(parts.part(0, RtfDocumentParts::HeaderFirst).toPlainText(), QStringLiteral("First page header"));
    QCOMPARE(parts.part(1, RtfDocumentParts::Header).toPlainText(), QStringLiteral("Second section header"));

    const QString first = tree(doc);
    // List labels come from itemText, so a label with a Cyrillic prefix and an "Article" level
    // list must come out as shown.
    QVERIFY2(first.contains(QString::fromUtf8("[list 1 '\u0433 1'] Cyrillic label")), qPrintable(first));
    QVERIFY2(first.contains(QStringLiteral("[list 1 'Sect II.'] Article two")), qPrintable(first));
    const QByteArray out = RtfWriter::write(doc);
    QTextDocument back;
    QVERIFY(RtfReader::read(out, back));
    QCOMPARE(tree(back), first);
}

// Each row tries one border kind on the first cell's top side; it gives the stored style, the
// style the view draws, and the written cell-border fragment.
void TestRtfWholeDocument::tableBorderKinds_data()
{
    QTest::addColumn<QByteArray>("border");
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("shownStyle");  // QTextFrameFormat::BorderStyle the view draws
    QTest::addColumn<QByteArray>("written");

    using F = QTextFrameFormat;
    // Widths are in twips; \brdrw10 is 10 twips.
    QTest::newRow("single") << QByteArray("\\brdrs\\brdrw10") << int(RtfBorder::Single)
                            << int(F::BorderStyle_Solid) << QByteArray("\\clbrdrt\\brdrs\\brdrw10\\clbrdrl");
    QTest::newRow("double") << QByteArray("\\brdrdb\\brdrw15") << int(RtfBorder::Double)
                            << int(F::BorderStyle_Double) << QByteArray("\\clbrdrt\\brdrdb\\brdrw15\\clbrdrl");
    QTest::newRow("dotted") << QByteArray("\\brdrdot\\brdrw10") << int(RtfBorder::Dotted)
                            << int(F::BorderStyle_Dotted) << QByteArray("\\clbrdrt\\brdrdot\\brdrw10\\clbrdrl");
    QTest::newRow("dashed") << QByteArray("\\brdrdash\\brdrw10") << int(RtfBorder::Dashed)
                            << int(F::BorderStyle_Dashed) << QByteArray("\\clbrdrt\\brdrdash\\brdrw10\\clbrdrl");
    // Thick has its own stored style but is drawn as solid.
    QTest::newRow("thick") << QByteArray("\\brdrth\\brdrw30") << int(RtfBorder::Thick)
                           << int(F::BorderStyle_Solid) << QByteArray("\\clbrdrt\\brdrth\\brdrw30\\clbrdrl");
    // The file uses colour index 2, red in wrap's table, and the writer must refer to the same red
    // as index 1 in the table it writes.
    QTest::newRow("coloured") << QByteArray("\\brdrs\\brdrw20\\brdrcf2") << int(RtfBorder::Single)
                              << int(F::BorderStyle_Solid) << QByteArray("\\clbrdrt\\brdrs\\brdrw20\\brdrcf1\\clbrdrl");
    QTest::newRow("none") << QByteArray("\\brdrnone") << int(RtfBorder::None)
                          << int(F::BorderStyle_None) << QByteArray("\\clbrdrt\\brdrnone\\clbrdrl");
}

// Builds a one-row table with two cells, reads it, checks the first cell's top border, padding and
// the second cell's borders, then checks the written RTF and that its tree matches after a second
// read.
void TestRtfWholeDocument::tableBorderKinds()
{
    QFETCH(QByteArray, border);
    QFETCH(int, style);
    QFETCH(int, shownStyle);
    QFETCH(QByteArray, written);
    // The first cell's top border is the one tried; its other sides and the
    // second cell keep borders of their own; the file's padding is kept.
    const QByteArray rtf = wrap("\\trowd\\trgaph70\\trpaddl70\\trpaddfl3\\clbrdrt" + border
                                + "\\clbrdrl\\brdrs\\brdrw10\\clpadt144\\clpadft3\\cellx2000"
                                  "\\clbrdrb\\brdrdb\\brdrw15\\cellx4000"
                                  "\\pard\\intbl a\\cell\\pard\\intbl b\\cell\\row\\pard\\par");
    // The table must be the root frame's first child; value(0) gives null if there is none, which
    // the next check catches.
    QTextDocument doc;
    QVERIFY(RtfReader::read(rtf, doc));
    QTextTable *t = qobject_cast<QTextTable *>(doc.rootFrame()->childFrames().value(0));
    QVERIFY(t);
    // Border data is kept on the cell format under the RtfProperty ids beside Qt's own border
    // properties.
    const QTextTableCellFormat cf = t->cellAt(0, 0).format().toTableCellFormat();
    // The first entry of the top border list is the RTF style read from the row's control words.
    QCOMPARE(cf.property(RtfProperty::CellBorderTop).value<QList<int>>().value(0), style);
    QCOMPARE(int(cf.topBorderStyle()), shownStyle);
    // \clpadft3 gives the value in twips, so 144 twips is 7.2 points.
    QCOMPARE(cf.leftPadding(), 144 / 20.0);  // Word's \clpadt is the left padding
    // A none border must have zero width; any other style must have a positive width.
    QVERIFY(style == RtfBorder::None ? cf.topBorder() == 0 : cf.topBorder() > 0);
    if (border.contains("brdrcf2"))
        QCOMPARE(cf.topBorderBrush().color(), QColor(255, 0, 0));
    const QTextTableCellFormat second = t->cellAt(0, 1).format().toTableCellFormat();
    QCOMPARE(int(second.bottomBorderStyle()), int(QTextFrameFormat::BorderStyle_Double));
    QCOMPARE(int(second.topBorderStyle()), int(QTextFrameFormat::BorderStyle_None));

    // The written row keeps the file's gap and padding and adds \trleft0 after \trgaph70.
    const QByteArray out = RtfWriter::write(doc);
    QVERIFY2(out.contains(written), out.constData());
    QVERIFY2(out.contains("\\clbrdrb\\brdrdb\\brdrw15"), out.constData());
    QVERIFY2(out.contains("\\trgaph70\\trleft0\\trpaddl70\\trpaddfl3"), out.constData());
    // Cell padding is written in the file's own words just before the cell's right edge.
    QVERIFY2(out.contains("\\clpadt144\\clpadft3\\cellx2000"), out.constData());
    // The second cell has no top border in the file and gets none on saving.
    QVERIFY2(!out.contains("\\clbrdrt\\brdrs\\brdrw10\\clbrdrb"), out.constData());
    QTextDocument back;
    QVERIFY(RtfReader::read(out, back));
    QCOMPARE(tree(back), tree(doc));
}

// Each row gives the \listlevel groups of one list, the level of each paragraph as one digit, and
// the labels expected in order.
void TestRtfWholeDocument::listLabels_data()
{
    QTest::addColumn<QByteArray>("levels");      // \listlevel groups of one list
    QTest::addColumn<QByteArray>("paragraphs");  // \ilvl of each paragraph, as digits
    QTest::addColumn<QStringList>("labels");

    // Builds one level with a number format, a start of 1, optional extra words, and the given
    // level text.
    auto level = [](int nfc, const QByteArray &text, const QByteArray &extra = {}) {
        return "{\\listlevel\\levelnfc" + QByteArray::number(nfc) + "\\levelstartat1" + extra
               + "{\\leveltext" + text + ";}}";
    };
    QTest::newRow("decimal") << level(0, "\\'02\\'00.") << QByteArray("000")
                             << QStringList{"1.", "2.", "3."};
    QTest::newRow("upper roman") << level(1, "\\'02\\'00.") << QByteArray("0000")
                                 << QStringList{"I.", "II.", "III.", "IV."};
    QTest::newRow("lower roman") << level(2, "\\'02\\'00)") << QByteArray("00")
                                 << QStringList{"i)", "ii)"};
    QTest::newRow("upper letter") << level(3, "\\'02\\'00.") << QByteArray("00")
                                  << QStringList{"A.", "B."};
    QTest::newRow("lower letter") << level(4, "\\'03(\\'00)") << QByteArray("00")
                                  << QStringList{"(a)", "(b)"};
    QTest::newRow("ordinal") << level(5, "\\'01\\'00") << QByteArray("000")
                             << QStringList{"1st", "2nd", "3rd"};
    QTest::newRow("leading zero") << level(22, "\\'01\\'00") << QByteArray("00")
                                  << QStringList{"01", "02"};
    // The second level starts at 5, so paragraphs at levels 0,1,1,0 get 1., 1.5, 1.6 and 2.
    QTest::newRow("start at") << level(0, "\\'02\\'00.")
                                     + "{\\listlevel\\levelnfc0\\levelstartat5{\\leveltext\\'03\\'00.\\'01;}}"
                              << QByteArray("0110") << QStringList{"1.", "1.5", "1.6", "2."};
    // Level 1 restarts after each level 0 item: levels 0,1,1,0,1 give 1., 1.1., 1.2., 2. and 2.1.
    QTest::newRow("multi-level restarts")
        << level(0, "\\'02\\'00.") + level(0, "\\'04\\'00.\\'01.") << QByteArray("01101")
        << QStringList{"1.", "1.1.", "1.2.", "2.", "2.1."};
    QTest::newRow("letters under numbers")
        << level(0, "\\'02\\'00.") + level(4, "\\'02\\'01)") << QByteArray("0110")
        << QStringList{"1.", "a)", "b)", "2."};
    // Level text can hold words around the numbers, as in Article I. and Sect I.01, the second
    // level in leading-zero form.
    QTest::newRow("article and section")
        << level(1, "\\'0aArticle \\'00.") + level(22, "\\'08Sect \\'00.\\'01") << QByteArray("0110")
        << QStringList{"Article I.", "Sect I.01", "Sect I.02", "Article II."};
    // \levellegal1 makes the level show the Roman upper level in Arabic figures, so I. is followed
    // by 1.01 and 1.02.
    QTest::newRow("legal numbering")
        << level(1, "\\'02\\'00.") + level(22, "\\'03\\'00.\\'01", "\\levellegal1") << QByteArray("011")
        << QStringList{"I.", "1.01", "1.02"};
    // A level with no number shows only its text, so every paragraph gets the same label.
    QTest::newRow("no number") << level(255, "\\'05Note:") << QByteArray("00")
                               << QStringList{"Note:", "Note:"};
}

// Builds a document from one list and its paragraph levels, checks the labels shown, then that
// they are written as fallback text and read back the same.
void TestRtfWholeDocument::listLabels()
{
    QFETCH(QByteArray, levels);
    QFETCH(QByteArray, paragraphs);
    QFETCH(QStringList, labels);
    // The list table defines list 7, and override ls1 points to it so each paragraph can refer to
    // it as \ls1.
    QByteArray body = "{\\*\\listtable{\\list" + levels + "\\listid7}}"
                      "{\\*\\listoverridetable{\\listoverride\\listid7\\ls1}}";
    // Each paragraph takes its level from one character of the paragraphs string.
    for (int i = 0; i < paragraphs.size(); ++i)
        body += "\\pard\\ls1\\ilvl" + QByteArray(1, paragraphs.at(i)) + " Item " + QByteArray::number(i) + "\\par";
    QTextDocument doc;
    QVERIFY(RtfReader::read(wrap(body), doc));
    // Takes labels from itemText for blocks in a list; otherwise it joins the runs marked as
    // list-label text, which covers labels the reader keeps as text.
    auto shownLabels = [](const QTextDocument &d) {
        QStringList shown;
        for (QTextBlock b = d.begin(); b.isValid(); b = b.next()) {
            // Empty blocks, such as the final paragraph after the last \par, carry no label and
            // are skipped.
            if (b.text().isEmpty())
                continue;
            if (QTextList *l = b.textList()) {
                shown << l->itemText(b);
                continue;
            }
            QString label;
            for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().boolProperty(RtfProperty::ListLabelText))
                    label += it.fragment().text();
            // A label kept as text ends with a tab before the item; one trailing tab is dropped so
            // it compares with itemText.
            shown << label.chopped(label.endsWith(u'\t') ? 1 : 0);
        }
        return shown;
    };
    QCOMPARE(shownLabels(doc), labels);
    // Saved and read back, the labels are the same, and so is the text
    // other readers show in place of the numbers.
    const QByteArray out = RtfWriter::write(doc);
    // toLatin1 is enough here because every expected label in the rows is plain ASCII.
    for (const QString &label : labels)
        QVERIFY2(out.contains("{\\listtext\\pard\\plain " + label.toLatin1() + "\\tab}"), out.constData());
    QTextDocument back;
    QVERIFY(RtfReader::read(out, back));
    QCOMPARE(shownLabels(back), labels);
}

// Starts from a document with no parts, sets a footer and then a header twice, and checks the
// write and read keep only the last header, that clones keep parts, that an empty fragment removes
// a part, and that new plain text drops them all.
void TestRtfWholeDocument::headersAreEditableParts()
{
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("Body"));
    RtfDocumentParts parts = RtfDocumentParts::of(doc);
    QVERIFY(parts.isEmpty());
    // Parts are built in a separate object and only reach the document through applyTo.
    parts.setPart(0, RtfDocumentParts::Footer, QTextDocumentFragment::fromPlainText(QStringLiteral("Page foot")));
    parts.setPart(0, RtfDocumentParts::Header, QTextDocumentFragment::fromPlainText(QStringLiteral("Top")));
    // Setting the same section and kind again replaces the earlier header, so two parts remain.
    parts.setPart(0, RtfDocumentParts::Header, QTextDocumentFragment::fromPlainText(QStringLiteral("New top")));
    parts.applyTo(doc);
    QTextDocument back;
    QVERIFY(RtfReader::read(RtfWriter::write(doc), back));
    const RtfDocumentParts read = RtfDocumentParts::of(back);
    QCOMPARE(read.parts.size(), 2);
    QCOMPARE(read.part(0, RtfDocumentParts::Header).toPlainText(), QStringLiteral("New top"));
    QCOMPARE(read.part(0, RtfDocumentParts::Footer).toPlainText(), QStringLiteral("Page foot"));
    // Clones carry the parts (the page renderer prints a clone); a new text drops them.
    std::unique_ptr<QTextDocument> clone(back.clone());
    // The clone is read through RtfDocumentParts::of like the original, so the parts must travel
    // with the document's own data.
    QCOMPARE(RtfDocumentParts::of(*clone).part(0, RtfDocumentParts::Footer).toPlainText(), QStringLiteral("Page foot"));
    // An empty part removes it.
    RtfDocumentParts edited = read;
    // An empty fragment for an existing part removes it, leaving only the footer.
    edited.setPart(0, RtfDocumentParts::Header, QTextDocumentFragment());
    edited.applyTo(back);
    QCOMPARE(RtfDocumentParts::of(back).parts.size(), 1);
    // setPlainText replaces the content, and the parts go with it.
    back.setPlainText(QStringLiteral("other"));
    QVERIFY(RtfDocumentParts::of(back).isEmpty());
}

// Two footnotes are read, checked to appear after the body, then one is edited in place and the
// written RTF checked to carry the edit inside its footnote group.
void TestRtfWholeDocument::notesShownAtTheEnd()
{
    QTextDocument doc;
    QVERIFY(RtfReader::read(wrap("\\pard A{\\super\\chftn}{\\footnote\\pard{\\super\\chftn} First.}"
                                 " B{\\super\\chftn}{\\footnote\\pard{\\super\\chftn} Second.}\\par"
                                 "\\pard After\\par"), doc));
    // The marks stand where the notes were; the notes follow the text.
    QCOMPARE(doc.toPlainText(), QStringLiteral("A1 B2\nAfter\n\n1 First.\n2 Second."));
    // Blocks 0 and 1 are the body, block 2 the empty rule before the notes, and blocks 3 and 4 the
    // notes.
    QTextBlock rule = doc.findBlockByNumber(2);
    QVERIFY(rule.blockFormat().boolProperty(RtfProperty::NotesSeparator));
    // An edit to a note's text is saved in the note.
    QTextCursor c(doc.findBlockByNumber(4));
    // The edit goes to the end of block 4, the second note.
    c.movePosition(QTextCursor::EndOfBlock);
    c.insertText(QStringLiteral(" Edited."));
    const QByteArray out = RtfWriter::write(doc);
    QVERIFY2(out.contains("{\\footnote"), out.constData());
    QVERIFY2(out.contains(" Second. Edited.}"), out.constData());
    // The rule block is not written as an extra empty paragraph after the body.
    QVERIFY2(!out.contains("After\\par\n\\pard\\plain\\par"), out.constData());
    QTextDocument back;
    QVERIFY(RtfReader::read(out, back));
    QCOMPARE(back.toPlainText(), doc.toPlainText());
}

// Builds one document from sixteen copies of a fixture's picture and checks that only one is
// shown, that the notes report the other fifteen, and that all sixteen are written back with their
// data.
void TestRtfWholeDocument::pictureBombsStayWithinBudget()
{
    // Sixteen small pictures whose headers each declare 5600 x 5600 pixels:
    // decoded in full they would take 2 GB.
    const QByteArray one = fixture("hostile/picture-sizes.rtf");
    // Takes from the first picture group up to the fixture's last closing brace, which is the
    // document's own and not part of the picture.
    const QByteArray picture = one.mid(one.indexOf("{\\pict"), one.lastIndexOf('}') - one.indexOf("{\\pict"));
    // The built document has no header beyond \rtf1, so the reader must accept pictures without
    // font or colour tables.
    QByteArray many = "{\\rtf1 ";
    for (int i = 0; i < 16; ++i)
        many += picture;
    many += "\\par}";
    QTextDocument doc;
    RtfReadNotes notes;
    // Fifteen not shown means the first picture fits the budget and uses it up.
    QVERIFY(RtfReader::read(many, doc, notes));
    QCOMPARE(notes.picturesNotShown, 15);
    QCOMPARE(notes.message(), QStringLiteral("15 pictures are too large to show; they are kept as empty "
                                             "frames and saved unchanged."));
    // Every picture is in the text, and each is saved with its own data.
    QCOMPARE(doc.toPlainText().count(QChar::ObjectReplacementCharacter), 16);
    // Pictures kept as empty frames are still written, each with the same data as before.
    const QByteArray out = RtfWriter::write(doc);
    QCOMPARE(out.count("\\pngblip"), 16);
    // The first 64 hex digits of the picture data, counted in the output, show each copy was
    // written from its own data.
    const QByteArray hexStart = picture.mid(picture.indexOf("89504e47"), 64);
    QCOMPARE(out.count(hexStart), 16);
    // The single picture fits the budget and is shown.
    QTextDocument single;
    // The same notes object is reused; expecting zero means the second read reports only its own
    // pictures.
    QVERIFY(RtfReader::read(one, single, notes));
    QCOMPARE(notes.picturesNotShown, 0);
    QVERIFY(notes.message().isEmpty());
}

// Levels at the int limits must be clamped, so an extreme \pnlvl neither breaks reading nor gives
// an out-of-range list indent.
void TestRtfWholeDocument::pnlvlAtTheIntLimit()
{
    QTextDocument doc;
    // The fixture must still give its one letter of text.
    QVERIFY(RtfReader::read(fixture("hostile/pnlvl-min-int.rtf"), doc));
    QCOMPARE(doc.toPlainText(), QStringLiteral("x"));
    // The level is bounded before it is counted from one: the lowest level.
    QVERIFY(RtfReader::read("{\\rtf1{\\pn\\pnlvl-2147483648\\pndec{\\pntxta .}}x\\par}", doc));
    // Reading into the same document replaces its content, so begin() is the new paragraph.
    QVERIFY(doc.begin().textList());
    // The lowest level gives indent 1, so -2147483648 becomes level 1.
    QCOMPARE(doc.begin().textList()->format().indent(), 1);
    QVERIFY(RtfReader::read("{\\rtf1{\\pn\\pnlvl2147483647\\pndec{\\pntxta .}}x\\par}", doc));
    // The highest value clamps to indent 9.
    QCOMPARE(doc.begin().textList()->format().indent(), 9);
}

QTEST_MAIN(TestRtfWholeDocument)
#include "tst_rtfwholedocument.moc"
