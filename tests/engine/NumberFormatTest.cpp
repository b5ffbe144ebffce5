// Number format codes rendered as spreadsheet users expect them.
#include "GridBook.h"
#include "NumberFormat.h"

#include <QTest>

using namespace orvane::engine;

class NumberFormatTest : public QObject {
    Q_OBJECT
private slots:
    void render_data();
    void render();
    void colourSections();
    void textValues();
    void presets_data();
    void presets();
    void fitToCell_data();
    void fitToCell();
};

void NumberFormatTest::render_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");
    QTest::newRow("general integer") << 1234.0 << "General" << "1234";
    // General shows 1/3 with nine decimals.
    QTest::newRow("general fraction") << 1.0 / 3 << "General" << "0.333333333";
    // A value too long for General switches to scientific with six significant digits.
    QTest::newRow("general large") << 123456789012.0 << "General" << "1.23457E+11";
    QTest::newRow("general small") << 0.0000000001 << "General" << "1E-10";
    QTest::newRow("general negative") << -2.5 << "General" << "-2.5";
    // 2.5 rounds up to 3; ties are not rounded to even.
    QTest::newRow("zero decimals rounds half up") << 2.5 << "0" << "3";
    QTest::newRow("two decimals") << 3.14159 << "0.00" << "3.14";
    QTest::newRow("two decimals pads") << 3.0 << "0.00" << "3.00";
    QTest::newRow("negative two decimals") << -3.146 << "0.00" << "-3.15";
    QTest::newRow("thousands") << 1234567.891 << "#,##0" << "1,234,568";
    QTest::newRow("thousands decimals") << 1234.5 << "#,##0.00" << "1,234.50";
    QTest::newRow("thousands below 1000") << 999.0 << "#,##0" << "999";
    // Each trailing comma divides by 1000: 1234567 becomes 1234.567, shown as 1,235.
    QTest::newRow("scaling comma") << 1234567.0 << "#,##0," << "1,235";
    // A # before the point shows no digit for a zero whole part, so 0.5 becomes ".5".
    QTest::newRow("optional digits") << 0.5 << "#.##" << ".5";
    QTest::newRow("leading zeros") << 42.0 << "00000" << "00042";
    // Each unused ? becomes a space: "1.5" plus two spaces, keeping the width of the format.
    QTest::newRow("question marks") << 1.5 << "0.0??" << "1.5  ";
    QTest::newRow("percent") << 0.256 << "0%" << "26%";
    QTest::newRow("percent decimals") << 0.25678 << "0.00%" << "25.68%";
    QTest::newRow("scientific") << 12345.0 << "0.00E+00" << "1.23E+04";
    QTest::newRow("scientific small") << 0.000123 << "0.00E+00" << "1.23E-04";
    // E- shows the exponent's sign only when it is negative, and a single 0 shows no padding.
    QTest::newRow("scientific minus only") << 12345.0 << "0.0E-0" << "1.2E4";
    // Three digit places before the point set the exponent to a multiple of 3: 12345 is 12.345E+3.
    QTest::newRow("engineering") << 12345.0 << "##0.0E+0" << "12.3E+3";
    QTest::newRow("fraction") << 1.25 << "# ?/?" << "1 1/4";
    // 0.3333 is nearest 1/3 with a denominator of at most two digits, and the unused denominator
    // place becomes a space.
    QTest::newRow("fraction two digits") << 0.3333 << "?/??" << "1/3 ";
    // With no fractional part, the fraction's place " ?/?" is filled by four spaces.
    QTest::newRow("fraction whole") << 3.0 << "# ?/?" << "3    ";
    // A fixed denominator gives 0.5 as 4/8, and the absent whole part leaves a space.
    QTest::newRow("fraction fixed denominator") << 0.5 << "# ?/8" << " 4/8";
    QTest::newRow("currency") << 1234.5 << "$#,##0.00" << "$1,234.50";
    // The minus sign goes before the currency symbol.
    QTest::newRow("currency negative") << -1234.5 << "$#,##0.00" << "-$1,234.50";
    QTest::newRow("two sections negative") << -5.0 << "0.0;(0.0)" << "(5.0)";
    QTest::newRow("two sections positive") << 5.0 << "0.0;(0.0)" << "5.0";
    // A third section applies to zero.
    QTest::newRow("three sections zero") << 0.0 << "0;-0;\"zero\"" << "zero";
    QTest::newRow("literal text") << 12.0 << "0 \"kg\"" << "12 kg";
    QTest::newRow("escaped character") << 12.0 << "0\\%" << "12%";
    // An underscore reserves the width of the next character, here ")", as a space.
    QTest::newRow("underscore space") << 12.0 << "0_)" << "12 ";
    QTest::newRow("condition above") << 150.0 << "[>100]\"big\";\"small\"" << "big";
    // A value that fails the condition takes the next section.
    QTest::newRow("condition else") << 50.0 << "[>100]\"big\";\"small\"" << "small";
    QTest::newRow("us date") << 45306.0 << "MM/DD/YYYY" << "01/15/2024";
    QTest::newRow("iso date") << 45306.0 << "YYYY-MM-DD" << "2024-01-15";
    QTest::newRow("short date") << 45306.0 << "m/d/yy" << "1/15/24";
    QTest::newRow("month names") << 45306.0 << "d mmmm yyyy" << "15 January 2024";
    QTest::newRow("abbreviations") << 45306.0 << "ddd, mmm d" << "Mon, Jan 15";
    QTest::newRow("month initial") << 45306.0 << "mmmmm" << "J";
    QTest::newRow("time 24h") << 0.75 << "hh:mm:ss" << "18:00:00";
    QTest::newRow("time am pm") << 0.75 << "h:mm AM/PM" << "6:00 PM";
    QTest::newRow("time morning") << 0.25 << "h:mm AM/PM" << "6:00 AM";
    QTest::newRow("midnight twelve") << 0.0 << "h AM/PM" << "12 AM";
    QTest::newRow("short am pm marker") << 0.75 << "h A/P" << "6 P";
    // mm after h means minutes: 0.5104166667 days is 12:15.
    QTest::newRow("minutes after hours") << 0.5104166667 << "h:mm" << "12:15";
    // mm before ss also means minutes, giving 15:00 for the same time.
    QTest::newRow("minutes before seconds") << 0.5104166667 << "mm:ss" << "15:00";
    // [h] counts elapsed hours past 24: 1.5 days is 36 hours.
    QTest::newRow("elapsed hours") << 1.5 << "[h]:mm" << "36:00";
    QTest::newRow("fraction of second") << 0.5 + 1.25 / 86400 << "hh:mm:ss.00" << "12:00:01.25";
    // 59.6 seconds rounds to 60 and carries into the minutes: 12:01:00.
    QTest::newRow("seconds rounded") << 0.5 + 59.6 / 86400 << "h:mm:ss" << "12:01:00";
    // A single S shows seconds without padding.
    QTest::newRow("insert date formula format") << 45306.75 << "H:MM:S AM/PM" << "6:00:0 PM";
    QTest::newRow("date and time") << 45306.75 << "yyyy-mm-dd hh:mm" << "2024-01-15 18:00";
    // A negative value under a date format shows only hashes.
    QTest::newRow("negative date") << -1.0 << "yyyy-mm-dd" << "###########";
    // The bracketed part shows only its symbol; the code after the dash is not printed.
    QTest::newRow("locale currency") << 5.0 << "[$€-407] 0.00" << "€ 5.00";
}

void NumberFormatTest::render()
{
    QFETCH(double, value);
    QFETCH(QString, format);
    QFETCH(QString, text);
    // Only the text is compared here; colours are checked in colourSections.
    QCOMPARE(formatValue(Value::fromNumber(value), format).text, text);
}

void NumberFormatTest::colourSections()
{
    // The colour comes from the section chosen for the value.
    const FormattedValue neg = formatValue(Value::fromNumber(-3), QStringLiteral("0;[Red]-0"));
    QCOMPARE(neg.text, QStringLiteral("-3"));
    QCOMPARE(neg.colour, QColor(255, 0, 0));
    const FormattedValue pos = formatValue(Value::fromNumber(3), QStringLiteral("[Blue]0;[Red]-0"));
    QCOMPARE(pos.colour, QColor(0, 0, 255));
    // A format without a colour leaves the colour invalid.
    QVERIFY(!formatValue(Value::fromNumber(3), QStringLiteral("0")).colour.isValid());
}

void NumberFormatTest::textValues()
{
    QCOMPARE(formatValue(Value::fromText(QStringLiteral("abc")), QStringLiteral("0.00")).text, QStringLiteral("abc"));
    // The fourth section applies to text, and @ stands for the text itself.
    QCOMPARE(formatValue(Value::fromText(QStringLiteral("abc")), QStringLiteral("0;-0;0;\"<\"@\">\"")).text, QStringLiteral("<abc>"));
    QCOMPARE(formatValue(Value::fromBool(true), QStringLiteral("0.00")).text, QStringLiteral("TRUE"));
    QCOMPARE(formatValue(Value::fromError(ErrorCode::NA), QStringLiteral("0.00")).text, QStringLiteral("#N/A"));
}

void NumberFormatTest::presets_data()
{
    // Each row applies one preset, numbered 1 to 7, to 1234.5; the expected text fixes each
    // preset's output, including the currency preset's trailing space.
    QTest::addColumn<int>("preset");
    QTest::addColumn<QString>("text");
    QTest::newRow("currency") << 1 << "$1,234.50 ";
    QTest::newRow("fraction") << 2 << "1234 1/2";
    QTest::newRow("percentage") << 3 << "123450%";
    QTest::newRow("fixed") << 4 << "1234.50";
    QTest::newRow("fixed without decimals") << 5 << "1235";
    QTest::newRow("general") << 6 << "1234.5";
    QTest::newRow("scientific") << 7 << "1.23E+03";
}

void NumberFormatTest::presets()
{
    QFETCH(int, preset);
    QFETCH(QString, text);
    // A new grid for each row, so presets never build on one another.
    GridBook grid;
    grid.setCellNumberAt(2, 2, 1234.5);
    grid.SelectRange(2, 2, 2, 2);
    grid.ApplyNumberPreset(preset);
    QCOMPARE(grid.CellTextAt(2, 2), text);
}

// A cell `room` characters wide, every character one unit: what a number
// shows when its full text is wider.
void NumberFormatTest::fitToCell_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("room");
    QTest::addColumn<QString>("text");
    // 0.142857143 is exactly 11 characters, so it is not shortened.
    QTest::newRow("fits as it is") << QVariant(1.0 / 7) << "General" << 11 << "0.142857143";
    QTest::newRow("fraction loses decimals") << QVariant(1.0 / 7) << "General" << 9 << "0.1428571";
    // 2/3 cut to four characters rounds the last digit up: 0.67.
    QTest::newRow("fraction rounds up") << QVariant(2.0 / 3) << "General" << 4 << "0.67";
    QTest::newRow("negative keeps its sign") << QVariant(-1234.5678) << "General" << 7 << "-1234.6";
    // With room only for the whole part, -1234.5678 rounds to -1235.
    QTest::newRow("whole part only") << QVariant(-1234.5678) << "General" << 5 << "-1235";
    // When even the whole part does not fit, the number turns to scientific: 1.23E+08 is 8
    // characters.
    QTest::newRow("whole part wider: scientific") << QVariant(123456789.0) << "General" << 8 << "1.23E+08";
    // Rounding 99999.99 to a whole number gives 100000, six characters for a room of five, so it
    // goes scientific as 1E+05.
    QTest::newRow("rounding carries a digit") << QVariant(99999.99) << "General" << 5 << "1E+05";
    QTest::newRow("large scientific shortened") << QVariant(1234567890123.0) << "General" << 8 << "1.23E+12";
    QTest::newRow("large scientific shortest") << QVariant(1234567890123.0) << "General" << 5 << "1E+12";
    QTest::newRow("large scientific does not fit") << QVariant(1234567890123.0) << "General" << 4 << "####";
    // 0.000012345 would round to zero within five characters, so it goes scientific.
    QTest::newRow("small number never rounds to zero") << QVariant(0.000012345) << "General" << 5 << "1E-05";
    // 0.000123456 still shows a nonzero digit within six characters: 0.0001.
    QTest::newRow("small number in decimals") << QVariant(0.000123456) << "General" << 6 << "0.0001";
    // A format with fixed decimals is not rounded to fit; the whole width becomes hashes.
    QTest::newRow("fixed decimals do not round") << QVariant(123456.0) << "0.00" << 6 << "######";
    QTest::newRow("date does not fit") << QVariant(45366.0) << "yyyy-mm-dd" << 8 << "########";
    QTest::newRow("date fits") << QVariant(45366.0) << "yyyy-mm-dd" << 10 << "2024-03-15";
    // General with a literal counts as a real format, so it is not shortened and becomes hashes.
    QTest::newRow("general with a unit is formatted") << QVariant(1234567.0) << "General\" kg\"" << 6 << "######";
    // Even with no room, one hash is shown.
    QTest::newRow("at least one hash") << QVariant(45366.0) << "yyyy-mm-dd" << 0 << "#";
    // Text values are returned whole, however narrow the cell.
    QTest::newRow("text is not shortened") << QVariant(QStringLiteral("a long text")) << "General" << 3 << "a long text";
}

void NumberFormatTest::fitToCell()
{
    QFETCH(QVariant, value);
    QFETCH(QString, format);
    QFETCH(int, room);
    QFETCH(QString, text);
    // The data column holds either a string or a double, and the matching Value kind is built from
    // it.
    const Value v = value.typeId() == QMetaType::QString ? Value::fromText(value.toString()) : Value::fromNumber(value.toDouble());
    // Every character counts as one unit, so room is measured in characters.
    const auto characters = [](const QString &t) { return double(t.size()); };
    QCOMPARE(formatValueToFit(v, format, room, characters).text, text);
    // The colour of the format's section stays with the shortened text.
    QCOMPARE(formatValueToFit(Value::fromNumber(-5e9), QStringLiteral("0;[Red]-0"), 4, characters).colour, QColor(255, 0, 0));
}

QTEST_GUILESS_MAIN(NumberFormatTest)
#include "NumberFormatTest.moc"
