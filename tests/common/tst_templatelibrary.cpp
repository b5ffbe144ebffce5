// The template library's files and list: the 282-byte record against bytes
// made by hand, the linked record list, and a library read from damaged
// files that refuses to open rather than write over them.
#include "TTypeList.h"
#include "TemplateLibrary.h"
#include "TemplateRecord.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Checks the template library's fixed 282-byte record, the TTypeList that holds those records, and
// TemplateLibrary loading and saving its category and list files. record builds the expected bytes
// by hand: a length byte at offset 0 followed by up to 25 category bytes, a length byte at 26
// followed by up to 255 path bytes from 27, and every other byte set to filler, so 1+25+1+255 =
// 282. put writes a whole file and bytesOf reads one back, so the tests can compare the exact
// bytes a save leaves behind. bytesOf returns a marker rather than empty bytes when a file cannot
// be read, so a missing file never matches an expected empty file.
QByteArray record(const QByteArray &category, const QByteArray &path, char filler = '\0')
{
    QByteArray r(282, filler);
    r[0] = char(category.size());
    r.replace(1, category.size(), category);
    r[26] = char(path.size());
    r.replace(27, path.size(), path);
    return r;
}

// QVERIFY and QCOMPARE here return from put only; the failure is recorded, but the calling test
// goes on.
void put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

}

class TestTemplateLibrary : public QObject {
    Q_OBJECT

private slots:
    void recordEncodesToTheFixedLayout()
    {
        const auto r = TemplateRecord::make(QStringLiteral("Letters"), QStringLiteral("/opt/orvane/Templates/Memo.qmt"));
        QVERIFY(r.ok());
        // With a zero filler, encoding has to match the hand-built layout byte for byte.
        QCOMPARE(TemplateRecord::encode(r.value()), record("Letters", "/opt/orvane/Templates/Memo.qmt"));
    }

    void recordDecodes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("path");
        QTest::newRow("plain") << record("Letters", "/t/a.qmt") << true << "Letters" << "/t/a.qmt";
        // Only the length bytes bound each field: the 'Z' filler is not part of either value, but
        // encode must still give it back, since the bytes are compared.
        QTest::newRow("bytes past a length are not significant")
            << record("Fax", "/x.qmt", 'Z') << true << "Fax" << "/x.qmt";
        // Exactly at capacity: 25 category bytes and 255 path bytes.
        QTest::newRow("full fields") << record(QByteArray(25, 'c'), QByteArray(255, 'p')) << true
                                     << QString(25, 'c') << QString(255, 'p');
        QTest::newRow("empty fields") << record("", "") << true << "" << "";
        // Bytes that are not valid UTF-8 come back as the 8-bit characters in the expected
        // strings, while the next row shows valid UTF-8 read as UTF-8; both still encode back to
        // the original bytes.
        QTest::newRow("8-bit name from an older file") << record("Caf\xE9", "/t/\x93q\x94.qmt") << true
                                                     << QString::fromUtf8("Café") << QString::fromUtf8("/t/“q”.qmt");
        QTest::newRow("UTF-8 name") << record("Caf\xC3\xA9", "/t/a.qmt") << true << QString::fromUtf8("Café") << "/t/a.qmt";
        QByteArray longCategory = record("x", "/a");
        // 26 is one more than the category field holds, so decoding fails.
        longCategory[0] = char(26);
        QTest::newRow("category length past its field") << longCategory << false << "" << "";
        QByteArray longPath = record("x", "/a");
        longPath[26] = char(255);
        // A path length of 255 is within the field, so the two path bytes plus 253 zero filler
        // bytes come back as the path: 255 - 2 = 253 NUL characters.
        QTest::newRow("path of 255 bytes is in its field") << longPath << true << "x" << "/a" + QString(253, QChar(0));
        // 281 bytes is one short of a record.
        QTest::newRow("cut short") << record("x", "/a").left(281) << false << "" << "";
    }
    void recordDecodes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, ok);
        const auto r = TemplateRecord::decode(bytes);
        QCOMPARE(r.ok(), ok);
        // A failed decode only has its ok flag checked; the category and path columns go unused.
        if (!ok)
            return;
        QFETCH(QString, category);
        QFETCH(QString, path);
        QCOMPARE(TemplateRecord::category(r.value()), category);
        QCOMPARE(TemplateRecord::path(r.value()), path);
        // Re-encoding has to give back the input, filler included, so a decode then save leaves a
        // file unchanged.
        QCOMPARE(TemplateRecord::encode(r.value()), bytes);
    }

    void valuesThatDoNotFitAreRefusedNotCut()
    {
        // Both fields exactly full are accepted.
        QVERIFY(TemplateRecord::make(QString(25, 'c'), QString(255, 'p')).ok());
        QVERIFY(!TemplateRecord::make(QString(26, 'c'), QStringLiteral("/a")).ok());
        QVERIFY(!TemplateRecord::make(QStringLiteral("c"), QString(256, 'p')).ok());
        // The byte count decides: 128 two-byte letters are 256 bytes.
        QVERIFY(!TemplateRecord::make(QStringLiteral("c"), QString(128, QChar(0xE9))).ok());
    }

    void typeListKeepsOrderThroughAddGetDelete()
    {
        TTypeList list;
        QCOMPARE(list.count(), 0);
        // Each record is added at the tail.
        for (const char *p : {"/a", "/b", "/c", "/d"})
            list.add(TemplateRecord::make(QStringLiteral("k"), QString::fromLatin1(p)).value());
        QCOMPARE(list.count(), 4);
        TTemplateRecord r;
        auto paths = [&] {
            QStringList out;
            // get returns false past the end, and that is what stops the loop.
            for (int i = 0; list.get(i, r); ++i)
                out << TemplateRecord::path(r);
            return out;
        };
        // [/a,/b,/c,/d] loses /a to become [/b,/c,/d], and index 2 is then /d, the tail.
        QVERIFY(list.remove(0));    // head
        QVERIFY(list.remove(2));    // tail
        QCOMPARE(paths(), QStringList({"/b", "/c"}));
        // The tail moved back: a new record follows "/c".
        list.add(TemplateRecord::make(QStringLiteral("k"), QStringLiteral("/e")).value());
        QCOMPARE(paths(), QStringList({"/b", "/c", "/e"}));
        // Three records, so 3 is past the end, just as -1 is before the start.
        QVERIFY(!list.remove(3));
        QVERIFY(!list.remove(-1));
        QVERIFY(!list.get(3, r));
        QCOMPARE(list.count(), 3);
        // [/b,/c,/e]: removing 1 twice leaves [/b], and removing 0 empties the list.
        QVERIFY(list.remove(1));
        QVERIFY(list.remove(1));
        QVERIFY(list.remove(0));
        QCOMPARE(list.count(), 0);
        // An emptied list takes a new record as both head and tail.
        list.add(TemplateRecord::make(QStringLiteral("k"), QStringLiteral("/f")).value());
        QCOMPARE(paths(), QStringList({"/f"}));
    }

    void libraryRoundTripsAndFilesRecordsByExactCategory()
    {
        QTemporaryDir dir;
        // CRLF, bare LF and bare CR all end a catalog line.
        put(dir.filePath("QmkCatelog.dat"), "Letters\r\nletters\nFax\r");
        put(dir.filePath("QmkTemplateList.dat"),
            record("Letters", "/t/A.qmt") + record("letters", "/t/B.qmt") + record("Letters", "/t/C.qmt"));
        TemplateLibrary lib(TemplateFlavour::quillmark());
        QVERIFY(lib.load(dir.path()).ok());
        // Categories are kept in file order and compared with case, so "Letters" and "letters" are
        // distinct.
        QCOMPARE(lib.categories(), QStringList({"Letters", "letters", "Fax"}));
        // Only records whose category matches exactly, case included, are listed, in file order.
        QCOMPARE(lib.templatesOf("Letters"), QStringList({"/t/A.qmt", "/t/C.qmt"}));
        QVERIFY(lib.templatesOf("Fax").isEmpty());

        // The same file twice; removing takes the first matching record only.
        QVERIFY(lib.addTemplate("Fax", "/t/F.qmt").ok());
        QVERIFY(lib.addTemplate("Fax", "/t/F.qmt").ok());
        QVERIFY(lib.removeTemplate("Fax", "/t/F.qmt"));
        QCOMPARE(lib.templatesOf("Fax"), QStringList({"/t/F.qmt"}));
        QVERIFY(!lib.removeTemplate("Fax", "/t/none.qmt"));

        // Deleting a category drops its records, not other categories' ones.
        lib.deleteCategory(0);
        QCOMPARE(lib.categories(), QStringList({"letters", "Fax"}));
        QVERIFY(lib.save().ok());
        // Every line, the last one included, is written with CRLF.
        QCOMPARE(bytesOf(dir.filePath("QmkCatelog.dat")), QByteArray("letters\r\nFax\r\n"));
        // Surviving records keep their order, and records added later go after them.
        QCOMPARE(bytesOf(dir.filePath("QmkTemplateList.dat")), record("letters", "/t/B.qmt") + record("Fax", "/t/F.qmt"));
        // A category of the same name added again starts empty.
        QVERIFY(lib.addCategory("Letters").ok());
        QVERIFY(lib.templatesOf("Letters").isEmpty());
    }

    void categoryAndTemplateNamesAreChecked_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << "" << "Please enter a valid category name.";
        QTest::newRow("26 characters") << QString(26, 'x')
                                       << "The category name \"" + QString(26, 'x') + "\" is longer than 25 characters.";
        QTest::newRow("25 characters") << QString(25, 'x') << "";
    }
    void categoryAndTemplateNamesAreChecked()
    {
        QFETCH(QString, category);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        // An empty folder loads as an empty library, so a valid name becomes the only category.
        TemplateLibrary lib(TemplateFlavour::tabulon());
        QVERIFY(lib.load(dir.path()).ok());
        const Status s = lib.addCategory(category);
        QCOMPARE(s.error(), expected);
        // An accepted name adds exactly one category, and a refused one adds none.
        QCOMPARE(lib.categories().size(), expected.isEmpty() ? 1 : 0);
    }

    void templateNamesStayInTheTemplatesFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path"); // empty: refused
        // The path is the program folder, then Templates, then the name with the .tbt extension.
        QTest::newRow("plain") << "Invoice" << "/prog/Templates/Invoice.tbt";
        // Dots are allowed inside a name; the refused rows are those with a path separator or a
        // parent reference.
        QTest::newRow("dots inside a name") << "v1.2" << "/prog/Templates/v1.2.tbt";
        QTest::newRow("slash") << "a/b" << "";
        QTest::newRow("backslash") << "a\\b" << "";
        QTest::newRow("parent") << ".." << "";
        QTest::newRow("parent inside") << "../../etc/x" << "";
    }
    void templateNamesStayInTheTemplatesFolder()
    {
        QFETCH(QString, name);
        QFETCH(QString, path);
        TemplateLibrary lib(TemplateFlavour::tabulon());
        const auto p = lib.newTemplatePath("/prog", name);
        QCOMPARE(p.ok(), !path.isEmpty());
        if (p.ok())
            QCOMPARE(p.value(), path);
    }

    void damagedListIsRefusedAndLeftAsItIs_data()
    {
        QTest::addColumn<QByteArray>("list");
        // 282 + 100 = 382 bytes is not a whole number of records.
        QTest::newRow("cut short") << record("a", "/a.qmt") + record("b", "/b.qmt").left(100);
        QByteArray bad = record("a", "/a.qmt");
        // A category length of 40 reaches past the 25-byte field.
        bad[0] = char(40);
        QTest::newRow("length past the record") << record("b", "/b.qmt") + bad;
        QByteArray badPath = record("a", "/a.qmt");
        badPath[26] = char(0);
        // The path length is a valid 0, so the refusal comes from the category length alone.
        badPath[0] = char(200);
        QTest::newRow("category length far past") << badPath;
    }
    void damagedListIsRefusedAndLeftAsItIs()
    {
        QFETCH(QByteArray, list);
        QTemporaryDir dir;
        put(dir.filePath("QmkCatelog.dat"), "a\r\n");
        put(dir.filePath("QmkTemplateList.dat"), list);
        TemplateLibrary lib(TemplateFlavour::quillmark());
        const Status s = lib.load(dir.path());
        QVERIFY(!s.ok());
        // The error names the list file by its full path.
        QCOMPARE(s.error(), TemplateLibrary::listFileBytesError(dir.filePath("QmkTemplateList.dat")));
        // After a failed load the library is not loaded and save refuses, so neither damaged file
        // is written over.
        QVERIFY(!lib.isLoaded());
        QVERIFY(!lib.save().ok());
        QCOMPARE(bytesOf(dir.filePath("QmkTemplateList.dat")), list);
        QCOMPARE(bytesOf(dir.filePath("QmkCatelog.dat")), QByteArray("a\r\n"));
    }

    void missingFilesAreAnEmptyLibrary()
    {
        QTemporaryDir dir;
        TemplateLibrary lib(TemplateFlavour::quillmark());
        // Missing files load as an empty library rather than failing.
        QVERIFY(lib.load(dir.path()).ok());
        QVERIFY(lib.categories().isEmpty());
        QCOMPARE(lib.records().count(), 0);
        QVERIFY(lib.save().ok());
        // Saving creates an empty list file, which is told apart from bytesOf's unreadable marker.
        QCOMPARE(bytesOf(dir.filePath("QmkTemplateList.dat")), QByteArray());
    }

    void displayNameDropsFolderAndTemplateExtension_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("shown");
        // Only the flavour's own template extension is dropped, along with the folder.
        QTest::newRow("template") << "/t/Memo.qmt" << "Memo";
        QTest::newRow("other extension") << "/t/Memo.rtf" << "Memo.rtf";
        // A plain category name comes through unchanged.
        QTest::newRow("category") << "Letters" << "Letters";
    }
    void displayNameDropsFolderAndTemplateExtension()
    {
        QFETCH(QString, item);
        QFETCH(QString, shown);
        QCOMPARE(TemplateLibrary(TemplateFlavour::quillmark()).displayName(item), shown);
    }
};

// Nothing here needs widgets, so the GUI-less main is enough.
QTEST_GUILESS_MAIN(TestTemplateLibrary)
#include "tst_templatelibrary.moc"
