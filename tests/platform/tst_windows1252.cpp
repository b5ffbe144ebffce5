// One Windows-1252 table for the whole suite: every byte decodes to one
// character and encodes back to the same byte, and plain-text documents,
// RTF, CSV and tab text files and the CHAR and CODE functions all agree
// with it, undefined bytes included.
#include "PlainTextCodec.h"
#include "RtfReader.h"
#include "RtfWriter.h"
#include "TabTextFile.h"
#include "TextSource.h"
#include "Windows1252.h"
#include "Workbook.h"

#include <QTest>
#include <QTextDocument>

using namespace orvane::engine;

class TestWindows1252 : public QObject {
    Q_OBJECT
private slots:
    void everyByteRoundTrips()
    {
        QByteArray all(256, '\0');
        for (int b = 0; b < 256; ++b)
            all[b] = char(b);
        const QString text = Windows1252::decode(all);
        QCOMPARE(text.size(), 256);
        QCOMPARE(Windows1252::encode(text), all);
        for (int b = 0; b < 256; ++b)
            QCOMPARE(Windows1252::byteOf(text.at(b)), b);
        QCOMPARE(Windows1252::encode(QStringLiteral("\u4E2D")), QByteArray("?"));
    }

    void readersAgree_data()
    {
        QTest::addColumn<int>("byte");
        QTest::addColumn<int>("codePoint");
        QTest::newRow("euro") << 0x80 << 0x20AC;
        QTest::newRow("undefined 0x81") << 0x81 << 0x81;
        QTest::newRow("undefined 0x8D") << 0x8D << 0x8D;
        QTest::newRow("undefined 0x8F") << 0x8F << 0x8F;
        QTest::newRow("undefined 0x90") << 0x90 << 0x90;
        QTest::newRow("left quote") << 0x91 << 0x2018;
        QTest::newRow("undefined 0x9D") << 0x9D << 0x9D;
        QTest::newRow("y diaeresis") << 0x9F << 0x178;
        QTest::newRow("e acute") << 0xE9 << 0xE9;
    }

    void readersAgree()
    {
        QFETCH(int, byte);
        QFETCH(int, codePoint);
        const QChar expected(codePoint);
        QCOMPARE(Windows1252::charOf(uchar(byte)), expected);
        // Not valid UTF-8 (a lone 0xFF), so each reader falls back to the code page.
        const QByteArray bytes = QByteArray("a") + char(byte) + "\xFF";

        QCOMPARE(PlainTextCodec::decode(bytes).at(1), expected);

        const auto source = orvane::sheetfiles::TextSource::fromBytes(bytes);
        bool cut = false;
        QCOMPARE(source.decode(source.text(), 10, cut).at(1), expected);

        Workbook book;
        QVERIFY(readTabText(bytes, book, 0).ok());
        QCOMPARE(book.cellValue(0, 0, 0).text.at(1), expected);

        QTextDocument doc;
        QVERIFY(RtfReader::read("{\\rtf1\\ansi\\ansicpg1252 x\\'" + QByteArray::number(byte, 16) + "}", doc));
        QCOMPARE(doc.toPlainText(), QStringLiteral("x") + expected);
        // Written back as the same byte.
        QVERIFY2(RtfWriter::write(doc).contains("\\'" + QByteArray::number(byte, 16)), RtfWriter::write(doc).constData());

        QVERIFY(book.setFormula(0, 1, 0, QStringLiteral("CHAR(%1)").arg(byte)).ok());
        QCOMPARE(book.cellValue(0, 1, 0).text, QString(expected));
        QVERIFY(book.setFormula(0, 2, 0, QStringLiteral("CODE(A2)")).ok());
        QCOMPARE(book.cellValue(0, 2, 0).number, double(byte));
    }
};

QTEST_MAIN(TestWindows1252)
#include "tst_windows1252.moc"
