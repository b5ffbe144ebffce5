// The suite's "one entry per line" data files, and the history file that
// uses them: bytes written, line ends and encodings read, and a file that
// could not be read is left alone at exit.
#include "HistoryLists.h"
#include "LineFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

// Writes and reads files in the temporary folder directly and compares exact bytes.
class TestLineFile : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    // "<unreadable>" never equals any bytes these tests expect.
    static QByteArray bytesOf(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }
    static void put(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(bytes), bytes.size());
    }

private slots:
    // CR LF follows every line, the last included, and an empty line is a bare CR LF; ë becomes
    // the UTF-8 bytes C3 AB. An empty list writes zero bytes, which read back as Read with no
    // lines rather than Missing.
    void writesUtf8WithCrLfAfterEveryLine()
    {
        const QString path = dir_.filePath("list.dat");
        QVERIFY(LineFile::write(path, {"/home/zoë/a.rtf", "", "/b.txt"}).ok());
        QCOMPARE(bytesOf(path), QByteArray("/home/zo\xC3\xAB/a.rtf\r\n\r\n/b.txt\r\n"));
        QVERIFY(LineFile::write(path, {}).ok());
        QCOMPARE(bytesOf(path), QByteArray());
        const auto back = LineFile::read(path);
        QCOMPARE(back.outcome, LineFile::Outcome::Read);
        QVERIFY(back.lines.isEmpty());
    }

    // CR, LF and CR LF each end a line, and LF then CR is two ends with an empty line between. A
    // last line without an end still counts, and a final end adds no empty entry.
    void parse_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty") << QByteArray() << QStringList{};
        QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
        QTest::newRow("LF and CR alone") << QByteArray("a\nb\rc") << QStringList{"a", "b", "c"};
        QTest::newRow("empty lines are entries") << QByteArray("\r\n\n\ra\r\n") << QStringList{"", "", "", "a"};
        QTest::newRow("LF CR is two ends") << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
        QTest::newRow("nothing trimmed") << QByteArray(" a \t\r\n") << QStringList{" a \t"};
        // The length 10 keeps the NUL and the bytes after it in the array, so stopping there is up
        // to the parser.
        QTest::newRow("NUL ends the text") << QByteArray("a\r\nb\0c\r\nd", 10) << QStringList{"a", "b"};
        QTest::newRow("UTF-8") << QByteArray("C:\\D\xC3\xA9j\xC3\xA0.rtf\r\n") << QStringList{"C:\\Déjà.rtf"};
        QTest::newRow("byte-order mark skipped") << QByteArray("\xEF\xBB\xBFx\r\n") << QStringList{"x"};
        // Text that is not valid UTF-8 is decoded as Windows-1252, as the expected string shows.
        QTest::newRow("not UTF-8 is Windows-1252")
            << QByteArray("C:\\Caf\xE9\\\x80uro \x93q\x94.rtf\r\n") << QStringList{QString::fromUtf8("C:\\Café\\€uro “q”.rtf")};
    }

    void parse()
    {
        QFETCH(QByteArray, bytes);
        QTEST(LineFile::parse(bytes), "lines");
    }

    // A folder path exists but cannot be read as a file, and the error text names it.
    void missingAndUnreadable()
    {
        QCOMPARE(LineFile::read(dir_.filePath("none.dat")).outcome, LineFile::Outcome::Missing);
        const auto folder = LineFile::read(dir_.path());
        QCOMPARE(folder.outcome, LineFile::Outcome::Unreadable);
        QVERIFY(folder.error.contains(dir_.path()));
    }

    // LF-only ends and a missing final end are read. The filter and the shown-only entry change
    // only the shown list. Writing at exit saves the full list and refills the shown list from it,
    // so the two match.
    void historyWrittenAtExitFromTheFullList()
    {
        const QString path = dir_.filePath("QmkFileList.dat");
        put(path, "/a.rtf\n/b.txt");
        HistoryLists lists(HistoryFlavour::quillmark());
        QCOMPARE(lists.load(path), LineFile::Outcome::Read);
        QCOMPARE(lists.full(), (QStringList{"/a.rtf", "/b.txt"}));
        lists.applyFilter(1);
        lists.addShownOnly("/selection.txt");
        lists.enterOpened("/c.doc");
        QVERIFY(lists.writeAtExit().ok());
        QCOMPARE(lists.shown(), lists.full());
        QCOMPARE(bytesOf(path), QByteArray("/c.doc\r\n/a.rtf\r\n/b.txt\r\n"));
    }

    // A history that was missing is created at exit, empty.
    void missingHistoryIsCreatedAtExit()
    {
        const QString path = dir_.filePath("TabulonFileList.dat");
        HistoryLists lists(HistoryFlavour::tabulon());
        QCOMPARE(lists.load(path), LineFile::Outcome::Missing);
        QVERIFY(lists.full().isEmpty());
        QVERIFY(lists.writeAtExit().ok());
        QVERIFY(QFile::exists(path));
        QCOMPARE(bytesOf(path), QByteArray());
    }

    void unreadableHistoryIsNotOverwritten()
    {
        // Too large to read: the reader refuses it, and exit leaves it as it was.
        const QString big = dir_.filePath("big.dat");
        {
            QFile f(big);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize(LineFile::kMaxBytes + 1));
        }
        // loadError gives the reason, and entering a path afterwards does not make writing
        // allowed.
        HistoryLists lists(HistoryFlavour::quillmark());
        QCOMPARE(lists.load(big), LineFile::Outcome::Unreadable);
        QVERIFY(!lists.loadError().isEmpty());
        lists.enterOpened("/new.rtf");
        QVERIFY(!lists.writeAtExit().ok());
        QCOMPARE(QFileInfo(big).size(), LineFile::kMaxBytes + 1);

        // The superuser ignores permission bits, so the locked file would still read and the check
        // would not hold.
        if (::geteuid() == 0)
            return; // permissions do not stop the superuser
        const QString locked = dir_.filePath("locked.dat");
        put(locked, "/kept.rtf\r\n");
        // Write-only: the file cannot be read though it could be written, and writeAtExit still
        // refuses. Read permission is restored so the contents can be compared.
        QVERIFY(QFile::setPermissions(locked, QFileDevice::WriteOwner));
        HistoryLists second(HistoryFlavour::quillmark());
        QCOMPARE(second.load(locked), LineFile::Outcome::Unreadable);
        QVERIFY(!second.writeAtExit().ok());
        QVERIFY(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QCOMPARE(bytesOf(locked), QByteArray("/kept.rtf\r\n"));
    }
};

QTEST_GUILESS_MAIN(TestLineFile)
#include "tst_linefile.moc"
