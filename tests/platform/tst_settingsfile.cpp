/*
 * Checks SettingsFile, a store of sections and keys kept in a text file, through its typed read
 * and write calls. Each test makes a fresh temporary folder and builds a SettingsFile on a path
 * inside it. Writes return a status with ok() and error(). Reads take a default that is returned
 * whenever no usable value is found. The tests pin down that names match in any letter case, that
 * written files use CRLF and keep untouched lines and comments, and that a failed write leaves the
 * file's bytes as they were.
 */
#include "SettingsFile.h"

#include "../support/FileSizeLimit.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestSettingsFile : public QObject {
    Q_OBJECT
private slots:
    // Reading alone must not create the file: both defaults come back and the path still does not
    // exist afterwards.
    void missingFileGivesDefaults()
    {
        QTemporaryDir dir;
        SettingsFile settings(dir.filePath("Traylet.ini"));
        QCOMPARE(settings.readBool("InterFace", "View Rulers", true), true);
        QCOMPARE(settings.readInt("Transparency", "Value", 0), 0);
        QVERIFY(!QFile::exists(settings.path()));
    }

    // Every row looks up the key written below as "InterFace"/"Tabbed Document", but spelled in a
    // different letter case.
    void namesMatchWithoutCase_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::newRow("as written") << "InterFace" << "Tabbed Document";
        QTest::newRow("other spelling") << "Interface" << "Tabbed Document";
        QTest::newRow("all lower") << "interface" << "tabbed document";
        QTest::newRow("all upper") << "INTERFACE" << "TABBED DOCUMENT";
    }
    void namesMatchWithoutCase()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QTemporaryDir dir;
        SettingsFile settings(dir.filePath("Traylet.ini"));
        // The folder is fresh, so this write is what creates the file.
        QVERIFY(settings.writeBool("InterFace", "Tabbed Document", true).ok());
        QCOMPARE(settings.readBool(section, key, false), true);
    }

    void writesOneKeyAndKeepsTheRest()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Traylet.ini");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The input uses LF line ends and starts with a comment line. The expected text below has
        // every line rewritten with CRLF and the comment kept.
        f.write("; kept comment\n[Transparency]\nValue=20\n[View Layout]\nView=0\nScreen=1\n");
        f.close();
        SettingsFile settings(path);
        // The section and key are matched without case, so this updates the existing View line in
        // place. The expected text shows the key spelled as passed ("VIEW") and true stored as 1,
        // with the Screen line untouched.
        QVERIFY(settings.writeBool("view layout", "VIEW", true).ok());
        // A section that does not exist yet is added at the end, after a blank line, with its name
        // spelled as passed.
        QVERIFY(settings.writeString("Custom Cloud Storage", "Website", "https://www.example.org").ok());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(f.readAll()),
                 QStringLiteral("; kept comment\r\n[Transparency]\r\nValue=20\r\n[View Layout]\r\nVIEW=1\r\nScreen=1\r\n\r\n"
                                "[Custom Cloud Storage]\r\nWebsite=https://www.example.org\r\n"));
        QCOMPARE(settings.readInt("Transparency", "Value", 0), 20);
        QCOMPARE(settings.readString("custom cloud storage", "website", ""), QStringLiteral("https://www.example.org"));
    }

    void badValuesGiveDefaults()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Traylet.ini");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // "lots" is not an integer, "View Rulers=" has an empty value, and one line has no '='.
        // The reads must return the given defaults 7 and true, not 0 or false.
        f.write("[Transparency]\r\nValue=lots\r\n[InterFace]\r\nView Rulers=\r\nno equals sign here\r\n");
        f.close();
        SettingsFile settings(path);
        QCOMPARE(settings.readInt("Transparency", "Value", 7), 7);
        QCOMPARE(settings.readBool("InterFace", "View Rulers", true), true);
    }

    void unreadableFileIsNeverReplaced()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Traylet.ini");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[A]\r\nB=1\r\n");
        f.close();
        // Owner write-only, so the file cannot be read. The check that follows skips the test
        // where reading still works, for example when running as root.
        f.setPermissions(QFileDevice::WriteOwner);
        if (QFile(path).open(QIODevice::ReadOnly))
            QSKIP("running with rights that read any file");
        SettingsFile settings(path);
        // The write fails because the existing content could not be read. After read rights are
        // restored, the bytes are checked to be unchanged.
        QVERIFY(!settings.writeBool("A", "C", true).ok());
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("[A]\r\nB=1\r\n"));
    }

    void fullDiskKeepsTheFileAndSaysWhy()
    {
        // A write that would make the file longer than the file system
        // allows fails with the system's reason, never as a cut-off file.
        QTemporaryDir dir;
        const QString path = dir.filePath("Traylet.ini");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[A]\r\nB=1\r\n");
        f.close();
        SettingsFile settings(path);
        // Declared outside the block so the result of the write made under the limit can be
        // checked after the block ends.
        Status st = Status::success();
        {
            // The 10-byte file plus a 40-character value cannot fit under a limit of 16.
            FileSizeLimit limit(16);
            QVERIFY(limit.ok());
            st = settings.writeString("A", "C", QString(40, QLatin1Char('x')));
        }
        QVERIFY(!st.ok());
        // Compared exactly, so the error carries the system's message, not a text of
        // SettingsFile's own.
        QCOMPARE(st.error(), QStringLiteral("File too large"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("[A]\r\nB=1\r\n"));
    }
};

QTEST_GUILESS_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"
