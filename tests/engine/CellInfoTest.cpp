// CELL's answers about a cell's format, alignment, protection and width,
// which the formula tables cannot set up.
#include "Workbook.h"

#include <QTest>

using namespace orvane::engine;

// Checks what CELL reports about A1 when only its style or column width is set: the format code
// with its colour and parentheses flags, the alignment prefix, the protection flag and the width.
// Each case builds a fresh Workbook, styles A1, then evaluates CELL through one helper that writes
// the formula into J10 and reads J10 back. The data-driven slots pair a number format or alignment
// setting with the answer CELL should give.
class CellInfoTest : public QObject {
    Q_OBJECT
private slots:
    void formatCodes_data();
    void formatCodes();
    void alignmentPrefix_data();
    void alignmentPrefix();
    void protectionAndWidth();
};

namespace {
// Every call overwrites J10 (sheet 0, row 9, column 9), so calls on the same book replace the
// previous CELL formula; the status of setFormula is not checked.
Value cellInfo(Workbook &book, const QString &type)
{
    book.setFormula(0, 9, 9, QStringLiteral("CELL(\"%1\",A1)").arg(type));
    return book.cellValue(0, 9, 9);
}
} // namespace

void CellInfoTest::formatCodes_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("color");
    QTest::addColumn<int>("parentheses");
    // An answer is a letter plus the decimal count, so "0.00" gives F2; red negatives add "-" and
    // colour 1, while fraction and text codes fall back to G.
    QTest::newRow("general") << "General" << "G" << 0 << 0;
    QTest::newRow("fixed") << "0.00" << "F2" << 0 << 0;
    QTest::newRow("thousands") << "#,##0" << ",0" << 0 << 0;
    QTest::newRow("currency") << "$#,##0_);($#,##0)" << "C0" << 0 << 0;
    QTest::newRow("currency red negatives") << "$#,##0.00_);[Red]($#,##0.00)" << "C2-" << 1 << 0;
    // A bracketed locale tag before the currency pattern still reads as currency with two
    // decimals.
    QTest::newRow("locale currency") << "[$\u20AC-407] #,##0.00" << "C2" << 0 << 0;
    QTest::newRow("percent") << "0.0%" << "P1" << 0 << 0;
    QTest::newRow("scientific") << "0.00E+00" << "S2" << 0 << 0;
    QTest::newRow("fraction") << "# ?/?" << "G" << 0 << 0;
    QTest::newRow("text") << "@" << "G" << 0 << 0;
    QTest::newRow("parentheses on all") << "(0.00)" << "F2()" << 0 << 1;
    // Parentheses inside a quoted literal do not count, so this stays F0 with the parentheses flag
    // at 0.
    QTest::newRow("quoted text ignored") << "0 \"(units)\"" << "F0" << 0 << 0;
    QTest::newRow("date") << "m/d/yy" << "D4" << 0 << 0;
    QTest::newRow("day month year") << "d-mmm-yy" << "D1" << 0 << 0;
    QTest::newRow("day month") << "d-mmm" << "D2" << 0 << 0;
    QTest::newRow("month year") << "mmm-yy" << "D3" << 0 << 0;
    QTest::newRow("month day") << "mm/dd" << "D5" << 0 << 0;
    QTest::newRow("time am/pm") << "h:mm AM/PM" << "D7" << 0 << 0;
    QTest::newRow("time seconds am/pm") << "h:mm:ss AM/PM" << "D6" << 0 << 0;
    QTest::newRow("time seconds") << "h:mm:ss" << "D8" << 0 << 0;
    QTest::newRow("time") << "h:mm" << "D9" << 0 << 0;
}

void CellInfoTest::formatCodes()
{
    QFETCH(QString, code);
    QFETCH(QString, format);
    QFETCH(int, color);
    QFETCH(int, parentheses);
    Workbook book;
    CellStyle style;
    style.numberFormat = code;
    // A1 is given a number so that its format has a value to apply to.
    book.setNumber(0, 0, 0, 1);
    book.setCellStyle(0, 0, 0, style);
    QCOMPARE(cellInfo(book, QStringLiteral("format")).text, format);
    QCOMPARE(cellInfo(book, QStringLiteral("color")).number, double(color));
    QCOMPARE(cellInfo(book, QStringLiteral("parentheses")).number, double(parentheses));
}

void CellInfoTest::alignmentPrefix_data()
{
    QTest::addColumn<int>("hAlign");
    QTest::addColumn<bool>("text");
    QTest::addColumn<QString>("prefix");
    // With general alignment, text still gets the left-alignment apostrophe; justify gives an
    // empty prefix.
    QTest::newRow("general text") << 1 << true << "'";
    QTest::newRow("left") << 2 << true << "'";
    QTest::newRow("centre") << 3 << true << "^";
    QTest::newRow("right") << 4 << true << "\"";
    QTest::newRow("fill") << 5 << true << "\\";
    QTest::newRow("justify") << 6 << true << "";
    // A number gets an empty prefix even when centred.
    QTest::newRow("number") << 3 << false << "";
}

void CellInfoTest::alignmentPrefix()
{
    QFETCH(int, hAlign);
    QFETCH(bool, text);
    QFETCH(QString, prefix);
    Workbook book;
    if (text) book.setText(0, 0, 0, QStringLiteral("label"));
    else book.setNumber(0, 0, 0, 5);
    CellStyle style;
    style.hAlign = hAlign;
    book.setCellStyle(0, 0, 0, style);
    const Value v = cellInfo(book, QStringLiteral("prefix"));
    QVERIFY(v.isText());
    QCOMPARE(v.text, prefix);
}

void CellInfoTest::protectionAndWidth()
{
    Workbook book;
    // A1 is empty here, yet the default style counts as locked, so protect is 1.
    QCOMPARE(cellInfo(book, QStringLiteral("protect")).number, 1.0);
    CellStyle unlocked;
    unlocked.locked = false;
    book.setCellStyle(0, 0, 0, unlocked);
    QCOMPARE(cellInfo(book, QStringLiteral("protect")).number, 0.0);
    // The default column width reports as 8 characters.
    QCOMPARE(cellInfo(book, QStringLiteral("width")).number, 8.0);
    // 20 characters: 7 pixels each plus 5 of margin, 15 twips a pixel.
    book.setColTwips(0, 0, (20 * 7 + 5) * 15);
    QCOMPARE(cellInfo(book, QStringLiteral("width")).number, 20.0);
}

QTEST_GUILESS_MAIN(CellInfoTest)
#include "CellInfoTest.moc"
