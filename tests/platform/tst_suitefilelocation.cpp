// Where each named file lives, portable and installed.
#include "SuiteFileLocation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Makes the parent folders first so nested paths under the temporary root can be written. A
// failing QVERIFY here only returns from this helper, not from the calling test.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file that cannot be opened reads as an empty array, so missing files compare equal to
// QByteArray().
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}

class TestSuiteFileLocation : public QObject {
    Q_OBJECT

    QTemporaryDir root_;
    // prefix_ stands for an install prefix with programs_ under lib and shared_ under share;
    // config_ and data_ stand for the user's home folders.
    QString prefix_, programs_, shared_, config_, data_;

private slots:
    // Runs before every test function and every data row. It wipes the whole root and recreates
    // it, so each test starts with only the four shipped files and no layout file.
    void init()
    {
        QVERIFY(root_.isValid());
        prefix_ = root_.filePath(QStringLiteral("prefix"));
        programs_ = prefix_ + QStringLiteral("/lib/orvane");
        shared_ = prefix_ + QStringLiteral("/share/orvane");
        config_ = root_.filePath(QStringLiteral("home/.config/orvane"));
        data_ = root_.filePath(QStringLiteral("home/.local/share/orvane"));
        QDir(root_.path()).removeRecursively();
        QDir().mkpath(root_.path());
        writeFile(programs_ + QStringLiteral("/Quillmark"), "program");
        writeFile(programs_ + QStringLiteral("/Options.dll"), "plugin");
        writeFile(shared_ + QStringLiteral("/QmkEng.html"), "help");
        writeFile(shared_ + QStringLiteral("/QmkOptions.bin"), "default options");
    }

    // With no layout file beside the programs, the suite counts as portable: every name maps into
    // programs_ and neither home folder is created.
    void portableSuiteKeepsEverythingBesideThePrograms()
    {
        const SuiteFileLocation location(programs_, config_, data_);
        QVERIFY(!location.installed());
        for (const char *name : {"Traylet.ini", "QmkOptions.bin", "QmkEng.html", "QmkFileList.dat", "Options.dll"})
            QCOMPARE(location.path(QString::fromLatin1(name)), programs_ + u'/' + QString::fromLatin1(name));
        QVERIFY(!QFileInfo::exists(config_));
        QVERIFY(!QFileInfo::exists(data_));
    }

    // The folder column names which of the four locations the installed suite is expected to use
    // for that file.
    void installedSuite_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("folder");
        QTest::newRow("settings") << "Traylet.ini" << "config";
        QTest::newRow("start menu buttons") << "Startdeck.ini" << "config";
        QTest::newRow("history") << "QmkFileList.dat" << "data";
        QTest::newRow("hand-over") << "Forward.dat" << "data";
        QTest::newRow("help page") << "QmkEng.html" << "shared";
        QTest::newRow("read-me") << "HD_Read-me.rtf" << "shared";
        QTest::newRow("plugin") << "Options.dll" << "programs";
        QTest::newRow("program") << "Quillmark" << "programs";
    }

    void installedSuite()
    {
        QFETCH(QString, name);
        QFETCH(QString, folder);
        // DataFolder is relative to programs_: prefix/lib/orvane/../../share/orvane resolves to
        // shared_. Its presence is what makes installed() true.
        writeFile(programs_ + u'/' + SuiteFileLocation::layoutFileName(), "[Layout]\nDataFolder=../../share/orvane\n");
        const SuiteFileLocation location(programs_, config_, data_);
        QVERIFY(location.installed());
        // Maps the row's folder word to its directory; any other word means programs_.
        const QString expected = folder == QLatin1String("config") ? config_
            : folder == QLatin1String("data")                      ? data_
            : folder == QLatin1String("shared")                    ? shared_
                                                                   : programs_;
        QCOMPARE(location.path(name), expected + u'/' + name);
    }

    // QmkOptions.bin has a shipped copy in shared_. The first path() call copies it into config_,
    // and the copy must be writable.
    void shippedDefaultIsCopiedOnceThenTheUsersCopyIsKept()
    {
        writeFile(programs_ + u'/' + SuiteFileLocation::layoutFileName(), "[Layout]\nDataFolder=../../share/orvane\n");
        const SuiteFileLocation location(programs_, config_, data_);
        const QString mine = config_ + QStringLiteral("/QmkOptions.bin");
        QCOMPARE(location.path(QStringLiteral("QmkOptions.bin")), mine);
        QCOMPARE(readFile(mine), QByteArray("default options"));
        QVERIFY(QFileInfo(mine).isWritable());

        // Once the user's copy exists, asking for the path again must not overwrite it, and the
        // shipped file stays as shipped.
        writeFile(mine, "changed by the user");
        QCOMPARE(location.path(QStringLiteral("QmkOptions.bin")), mine);
        QCOMPARE(readFile(mine), QByteArray("changed by the user"));
        QCOMPARE(readFile(shared_ + QStringLiteral("/QmkOptions.bin")), QByteArray("default options"));
        // Nothing without a default is created ahead of its writer.
        QVERIFY(!QFileInfo::exists(config_ + QStringLiteral("/Traylet.ini")));
    }

    void unwritableHomeStillReadsTheDefault()
    {
        writeFile(programs_ + u'/' + SuiteFileLocation::layoutFileName(), "[Layout]\nDataFolder=../../share/orvane\n");
        // A file where the configuration folder should be: no folder can be
        // made there, whoever runs the test.
        writeFile(root_.filePath(QStringLiteral("home/.config")), "not a folder");
        const SuiteFileLocation location(programs_, config_, data_);
        // The config folder cannot be made, so a name with a shipped default falls back to the
        // shared copy.
        QCOMPARE(location.path(QStringLiteral("QmkOptions.bin")), shared_ + QStringLiteral("/QmkOptions.bin"));
        // A name with no shipped default still gets its config path, even though nothing can be
        // created there.
        QCOMPARE(location.path(QStringLiteral("Traylet.ini")), config_ + QStringLiteral("/Traylet.ini"));
    }
};

QTEST_GUILESS_MAIN(TestSuiteFileLocation)
#include "tst_suitefilelocation.moc"
