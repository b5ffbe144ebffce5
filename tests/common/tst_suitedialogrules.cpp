// The rules behind the smaller suite dialogs: the phrase file, the character
// map's cells and labels, the emoticon table, the selector's label and the
// online window's address rule.
#include "CharacterMapRules.h"
#include "Emoticons.h"
#include "OnlineAddress.h"
#include "PhraseList.h"
#include "SelectorLabel.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Writes the whole array to the path, checking both the open and the number of bytes written.
void put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}
// "<unreadable>" stands for a file that could not be opened, so it never matches an expected empty
// file.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}
}

class TestSuiteDialogRules : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the raw file bytes, the phrases load() must return and the bytes save()
    // writes back. Lines may end in LF, CR or CR LF; they are kept untrimmed and with duplicates.
    // Bytes that are not UTF-8 are read through the 8-bit code page, and save writes UTF-8 with CR
    // LF after every line, the last included.
    void phraseFileRoundTrips_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("phrases");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("CR LF, kept as typed") << QByteArray(" Yours,  \r\nKind regards\r\n") << QStringList{" Yours,  ", "Kind regards"}
                                            << QByteArray(" Yours,  \r\nKind regards\r\n");
        QTest::newRow("LF and CR, duplicates") << QByteArray("a\nb\ra") << QStringList{"a", "b", "a"} << QByteArray("a\r\nb\r\na\r\n");
        QTest::newRow("8-bit from an older file") << QByteArray("Caf\xE9 \x93ok\x94\r\n")
                                                 << QStringList{QString::fromUtf8("Café “ok”")}
                                                 << QByteArray("Caf\xC3\xA9 \xE2\x80\x9Cok\xE2\x80\x9D\r\n");
        QTest::newRow("empty list") << QByteArray() << QStringList{} << QByteArray();
        // The field limit applies only to add(); a 120-character line read from the file is kept
        // whole.
        QTest::newRow("lines longer than the field are not cut") << QByteArray(120, 'x') << QStringList{QString(120, 'x')}
                                                                 << QByteArray(120, 'x') + "\r\n";
    }
    void phraseFileRoundTrips()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, phrases);
        QFETCH(QByteArray, written);
        QTemporaryDir dir;
        const QString path = dir.filePath(PhraseList::quillmarkFile());
        put(path, file);
        PhraseList list;
        QVERIFY(list.load(path));
        QCOMPARE(list.phrases(), phrases);
        QVERIFY(list.save().ok());
        QCOMPARE(bytesOf(path), written);
    }

    // add() refuses an empty phrase, cuts a longer one to 90 characters (91 'b's become 90) and
    // turns "two\r\nlines" into "two lines".
    void phrasesAreAddedWithinTheFieldLimit()
    {
        PhraseList list;
        QVERIFY(!list.add(QString()));
        QVERIFY(list.add(QString(90, 'a')));
        QVERIFY(list.add(QString(91, 'b')));
        QVERIFY(list.add(QStringLiteral("two\r\nlines")));
        QCOMPARE(list.phrases(), QStringList({QString(90, 'a'), QString(90, 'b'), QStringLiteral("two lines")}));
    }

    // A missing file makes load() return false without marking the list unreadable, so save()
    // creates the file.
    void missingPhraseFileIsCreatedButAnUnreadableOneIsKept()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(PhraseList::tabulonFile());
        PhraseList missing;
        QVERIFY(!missing.load(path));
        QVERIFY(!missing.unreadable());
        missing.add(QStringLiteral("new"));
        QVERIFY(missing.save().ok());
        QCOMPARE(bytesOf(path), QByteArray("new\r\n"));

        // A folder where the file should be cannot be read: never written over.
        QVERIFY(QFile::remove(path));
        // A folder at the path makes load() fail and marks the list unreadable; save() then
        // refuses, and the folder stays.
        QVERIFY(QDir(dir.path()).mkdir(PhraseList::tabulonFile()));
        PhraseList unreadable;
        QVERIFY(!unreadable.load(path));
        QVERIFY(unreadable.unreadable());
        unreadable.add(QStringLiteral("lost?"));
        QVERIFY(!unreadable.save().ok());
        QVERIFY(QFileInfo(path).isDir());
    }

    // The rows fit code = (row * 20 + column) modulo 256, so 3*20+5 = 65, 12*20+16 = 256 wraps to
    // 0 and 12*20+19 = 259 gives 3. The label is "ALT + 0" followed by the decimal code, so 65
    // reads "ALT + 065" and 0 reads "ALT + 00".
    void characterMapCellsAndLabels_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("character");
        QTest::newRow("first cell") << 0 << 0 << 0 << "ALT + 00" << QString(QChar(0));
        QTest::newRow("A, the first cell for adding") << 3 << 5 << 65 << "ALT + 065" << "A";
        QTest::newRow("last ASCII") << 6 << 7 << 127 << "ALT + 0127" << QString(QChar(127));
        QTest::newRow("euro from the code page") << 6 << 8 << 128 << "ALT + 0128" << QString::fromUtf8("€");
        QTest::newRow("bullet") << 7 << 9 << 149 << "ALT + 0149" << QString::fromUtf8("•");
        // Codes from 128 up map through the code page (128 to the euro sign, 149 to a bullet), but
        // 141 has no character there and keeps its control code U+008D.
        QTest::newRow("undefined byte keeps its control code") << 7 << 1 << 141 << "ALT + 0141" << QString(QChar(0x8D));
        QTest::newRow("y with diaeresis") << 12 << 15 << 255 << "ALT + 0255" << QString::fromUtf8("ÿ");
        QTest::newRow("wraps to 0") << 12 << 16 << 0 << "ALT + 00" << QString(QChar(0));
        QTest::newRow("last cell repeats 3") << 12 << 19 << 3 << "ALT + 03" << QString(QChar(3));
    }
    void characterMapCellsAndLabels()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(int, code);
        QFETCH(QString, label);
        QFETCH(QString, character);
        QCOMPARE(CharacterMapRules::codeAt(row, column), code);
        QCOMPARE(CharacterMapRules::altLabel(code), label);
        QCOMPARE(QString(CharacterMapRules::characterOf(code)), character);
        // kFirstAddRow and kFirstAddColumn must name the cell that holds code 65; every row checks
        // this.
        QCOMPARE(CharacterMapRules::codeAt(CharacterMapRules::kFirstAddRow, CharacterMapRules::kFirstAddColumn), 65);
    }

    // Names carry their typed shortcuts; tags 0 and 30 fall outside the table of 1 to 29 and give
    // empty names.
    void emoticonsComeInTheTableOrder()
    {
        QCOMPARE(Emoticons::name(1), QStringLiteral("Angry   :x"));
        QCOMPARE(Emoticons::name(7), QStringLiteral("Unsure or Confused   :s or :?"));
        QCOMPARE(Emoticons::name(10), QStringLiteral("Crying   :'(")); 
        QCOMPARE(Emoticons::name(23), QStringLiteral("Happy Smile   :)"));
        QCOMPARE(Emoticons::name(25), QStringLiteral("Let's drink on that"));
        QCOMPARE(Emoticons::name(29), QStringLiteral("Truce or Surrender"));
        QVERIFY(Emoticons::name(0).isEmpty());
        QVERIFY(Emoticons::name(30).isEmpty());
        // Rows: 1-9, 11, 10, 12; then 13-23; then 24-29; every tag once.
        const QList<QList<int>> rows = Emoticons::rows();
        QCOMPARE(rows, (QList<QList<int>>{{1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 10, 12},
                                          {13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23},
                                          {24, 25, 26, 27, 28, 29}}));
        // Base sizes differ by tag: 21 by 21 for tag 12 and 54 by 45 for tag 24.
        QCOMPARE(Emoticons::baseSize(12), QSize(21, 21));
        QCOMPARE(Emoticons::baseSize(24), QSize(54, 45));
        // Every picture is drawn, and no two are the same.
        QList<QImage> seen;
        // QImage equality compares pixels, so the loop fails on the first tag whose picture
        // repeats an earlier one and names that tag.
        for (int tag = 1; tag <= Emoticons::kCount; ++tag) {
            const QImage picture = Emoticons::image(tag);
            QVERIFY(!picture.isNull());
            QVERIFY2(!seen.contains(picture), qPrintable(Emoticons::name(tag)));
            seen << picture;
        }
    }

    // Tags 30 to 35 are text dividers of fixed length, with 34 made of U+2022 bullets; any other
    // tag, such as 29, gives an empty string.
    void dividerLines_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("text");
        QTest::newRow("30") << 30 << "|" + QString(65, '-') + "|";
        QTest::newRow("31") << 31 << QString(54, '*');
        QTest::newRow("32") << 32 << QString(25, '<') + " " + QString(25, '>');
        QTest::newRow("33") << 33 << QString(50, '~');
        QTest::newRow("34: bullets of the code page") << 34 << QString(65, QChar(0x2022));
        QTest::newRow("35") << 35 << QString(49, '=');
        QTest::newRow("not a divider") << 29 << "";
    }
    void dividerLines()
    {
        QFETCH(int, tag);
        QFETCH(QString, text);
        QCOMPARE(Emoticons::dividerText(tag), text);
    }

    // A name up to 128 pixels wide is centred in full; from 129 it is cut with "...", even a short
    // name of wide letters. The number's x moves from 15 to 12 whenever the name is cut, as the "-
    // 2 -" row shows, and a cut name starts at x 2.
    void selectorLabelRule_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QPoint>("numberAt");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("centred");
        QTest::newRow("one document") << 1 << "Letter.rtf" << 80 << "- 1 -" << QPoint(15, 100) << "Letter.rtf" << true;
        QTest::newRow("exactly 128 pixels is written in full") << 3 << "Quarterly.rtf" << 128 << "- 3 -" << QPoint(15, 100)
                                                               << "Quarterly.rtf" << true;
        QTest::newRow("129 pixels is cut") << 12 << "Quarterly report.rtf" << 129 << "- 12 -" << QPoint(12, 100)
                                           << "Quarterly ..." << false;
        QTest::newRow("short name, wide letters") << 2 << "WWWWW" << 140 << "- 2 -" << QPoint(12, 100) << "WWWWW..." << false;
    }
    void selectorLabelRule()
    {
        QFETCH(int, position);
        QFETCH(QString, fileName);
        QFETCH(int, width);
        const SelectorLabel::Layout l = SelectorLabel::layout(position, fileName, width);
        QTEST(l.number, "number");
        QTEST(l.numberAt, "numberAt");
        QTEST(l.name, "name");
        QTEST(l.centred, "centred");
        if (!l.centred)
            QCOMPARE(l.nameX, 2);
    }

    // Only http and https addresses with a host pass; the scheme may be in any case and
    // surrounding spaces are ignored. file, javascript, data and qrc addresses, a bare path, a
    // missing host and the empty string are refused.
    void onlineAddressRule_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https") << "https://orvane.example.org/templates/" << true;
        QTest::newRow("http, upper-case scheme") << "HTTP://example.org/a?b=c" << true;
        QTest::newRow("spaces around") << "  https://example.org  " << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("file with host") << "file://localhost/etc/passwd" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("javascript, mixed case") << "JavaScript:alert(1)" << false;
        QTest::newRow("data") << "data:text/html,<script>alert(1)</script>" << false;
        QTest::newRow("qrc") << "qrc:/index.html" << false;
        QTest::newRow("no host") << "https:///path" << false;
        QTest::newRow("bare path") << "/etc/passwd" << false;
        QTest::newRow("empty") << "" << false;
    }
    void onlineAddressRule()
    {
        QFETCH(QString, address);
        QFETCH(bool, allowed);
        const auto url = OnlineAddress::check(address);
        QCOMPARE(url.ok(), allowed);
        // A refused address must carry the same text the online window shows in its prompt.
        if (!allowed)
            QCOMPARE(url.error(), OnlineAddress::refusalText(address));
    }
};

QTEST_MAIN(TestSuiteDialogRules)
#include "tst_suitedialogrules.moc"
