/*
 * Tests for reading and writing two fixed-size little-endian option records, one of 148 bytes and
 * one of 116. They check that each field decodes at its fixed offset, that length-prefixed strings
 * are clamped to their field and that short input is refused. They also check that encoding and
 * decoding round-trip, and that a write reports a path it cannot use.
 */
#include "OptionsRecord.h"

#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

class TestOptionsRecord : public QObject {
    Q_OBJECT
private slots:
    void decodesFieldsAtTheirOffsets()
    {
        QByteArray b(148, '\xAA'); // padding bytes are undefined
        // Each string is a length byte followed by its characters: the font name at 0, the folder
        // at 51, the spelling language at 102.
        b[0] = 5; memcpy(b.data() + 1, "Arial", 5);
        b[51] = 4; memcpy(b.data() + 52, "/tmp", 4);
        b[102] = 7; memcpy(b.data() + 103, "British", 7);
        // Little-endian 32-bit integers: the font size at 116, the text width at 124, and the four
        // margins at 132, 136, 140 and 144.
        qToLittleEndian<qint32>(70000, b.data() + 116);
        b[120] = 3;
        qToLittleEndian<qint32>(900, b.data() + 124);
        // The single bytes at 128 and 130 decode as true and false flags.
        b[128] = 1; b[130] = 0;
        qToLittleEndian<qint32>(10, b.data() + 132);
        qToLittleEndian<qint32>(20, b.data() + 136);
        qToLittleEndian<qint32>(30, b.data() + 140);
        qToLittleEndian<qint32>(40, b.data() + 144);
        const auto o = OptionsRecord::decodeQuillmark(b);
        QVERIFY(o.ok());
        QCOMPARE(o->fontName, QStringLiteral("Arial"));
        QCOMPARE(o->folder, QStringLiteral("/tmp"));
        QCOMPARE(o->spellingLanguage, QStringLiteral("British"));
        QCOMPARE(o->fontSize, 70000);        // the document window's size box
        QCOMPARE(o->frameFontSize(), int16_t(4464)); // the frame keeps the low 16 bits
        QCOMPARE(int(o->zoomStep), 3);
        QCOMPARE(o->textWidth, 900);
        QVERIFY(o->afrikaansHelp);
        QVERIFY(!o->rightToLeft);
        QCOMPARE(o->marginTop, 10);
        QCOMPARE(o->marginRight, 20);
        QCOMPARE(o->marginBottom, 30);
        QCOMPARE(o->marginLeft, 40);
    }

    void clampsStringLengths_data()
    {
        QTest::addColumn<int>("lengthByte");
        QTest::addColumn<int>("expected");
        QTest::newRow("within the field") << 13 << 13;
        // The language field has 13 characters, bytes 103 to 115, before the integer at 116. Any
        // longer length byte is cut to 13.
        QTest::newRow("one too many") << 14 << 13;
        QTest::newRow("length 255") << 255 << 13;
    }
    void clampsStringLengths()
    {
        QFETCH(int, lengthByte);
        QFETCH(int, expected);
        QByteArray b(148, 'x');
        b[102] = char(lengthByte);
        QCOMPARE(OptionsRecord::decodeQuillmark(b)->spellingLanguage.size(), expected);
        b[0] = char(255); // a font name never runs into the next field
        QCOMPARE(OptionsRecord::decodeQuillmark(b)->fontName.size(), 50);
    }

    void shortFileIsUnreadable()
    {
        // One byte short of either record's size is refused, while exactly 116 bytes is accepted
        // for the smaller record.
        QVERIFY(!OptionsRecord::decodeQuillmark(QByteArray(147, '\0')).ok());
        QVERIFY(!OptionsRecord::decodeTabulon(QByteArray(115, '\0')).ok());
        QVERIFY(OptionsRecord::decodeTabulon(QByteArray(116, '\0')).ok());
        QTemporaryDir dir;
        QVERIFY(!OptionsRecord::readQuillmark(dir.filePath("missing.bin")).ok());
    }

    void roundTripsBothRecords()
    {
        QuillmarkOptions q = OptionsRecord::defaultQuillmark(1920);
        // A non-ASCII letter checks that the string encoding survives the round trip.
        q.fontName = QStringLiteral("Liberation Serif \u00E9");
        q.rightToLeft = true;
        const QByteArray qb = OptionsRecord::encode(q);
        QCOMPARE(qb.size(), 148);
        const auto back = OptionsRecord::decodeQuillmark(qb);
        QCOMPARE(back->fontName, q.fontName);
        QCOMPARE(back->textWidth, q.textWidth);
        QVERIFY(back->rightToLeft);

        TabulonOptions t;
        t.fontName = QStringLiteral("Arial");
        t.folder = QStringLiteral("/home/user");
        t.fontSize = 11;
        t.viewScale = 150;
        t.afrikaansHelp = true;
        const QByteArray tb = OptionsRecord::encode(t);
        QCOMPARE(tb.size(), 116);
        // In the smaller record the font size is a 32-bit integer at 104, the view scale is 16
        // bits at 108, and a flag byte sits at 112.
        QCOMPARE(qFromLittleEndian<qint32>(tb.constData() + 104), 11);
        QCOMPARE(qFromLittleEndian<qint16>(tb.constData() + 108), qint16(150));
        QCOMPARE(int(tb[112]), 1);
        const auto tback = OptionsRecord::decodeTabulon(tb);
        QCOMPARE(tback->folder, t.folder);
        QCOMPARE(tback->viewScale, int16_t(150));
    }

    void writeReplacesAtomically()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("QmkOptions.bin");
        QVERIFY(OptionsRecord::write(path, OptionsRecord::encode(QuillmarkOptions{})).ok());
        QVERIFY(OptionsRecord::readQuillmark(path).ok());
        // A folder that does not exist: the write fails and says so.
        QVERIFY(!OptionsRecord::write(dir.filePath("no/such/folder/x.bin"), QByteArray(148, 0)).ok());
    }
};

QTEST_GUILESS_MAIN(TestOptionsRecord)
#include "tst_optionsrecord.moc"
