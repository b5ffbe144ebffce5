// Startdeck's rules: icons, the title animation, reading the histories,
// how documents and utility targets are opened.
#include "ArgumentLauncher.h"
#include "ProgramFolder.h"
#include "StartdeckRules.h"
#include "UtilityButtons.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Each test runs with `ProgramFolder` pointed at one temporary directory that lasts for the whole
// object. Files written by one test are still there for the next.
class TestStartdeckRules : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    // Writes the bytes into the temporary directory, replacing any earlier content. With
    // `executable`, the owner's execute bit is added. The path is returned even if opening failed.
    QString put(const QString &name, const QByteArray &bytes, bool executable = false)
    {
        const QString path = dir_.filePath(name);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(bytes);
        f.close();
        if (executable)
            f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        return path;
    }

private slots:
    // `init` and `cleanup` bracket every test function, and an empty path clears the override.
    void init() { ProgramFolder::setOverride(dir_.path()); }
    void cleanup() { ProgramFolder::setOverride({}); }

    // Paths map to the document kind expected for the icon. Extensions match only in lower case,
    // so ".RTF" falls through to `Workbook` like unknown extensions do. In "/d.x/readme" the dot
    // sits in the folder name and must not be read as an extension.
    void iconChoice_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("kind");
        QTest::newRow("rtf") << "/d/a.rtf" << int(DocumentKind::RichText);
        QTest::newRow("doc") << "/d/a.doc" << int(DocumentKind::Word);
        QTest::newRow("rtc") << "/d/a.rtc" << int(DocumentKind::CompressedRichText);
        QTest::newRow("txt") << "/d/a.txt" << int(DocumentKind::PlainText);
        QTest::newRow("pas") << "/d/a.pas" << int(DocumentKind::Source);
        QTest::newRow("h") << "/d/a.h" << int(DocumentKind::Source);
        QTest::newRow("sql") << "/d/a.sql" << int(DocumentKind::Source);
        QTest::newRow("html") << "/d/a.html" << int(DocumentKind::WebPage);
        QTest::newRow("xml") << "/d/a.xml" << int(DocumentKind::WebPage);
        QTest::newRow("vts") << "/d/a.vts" << int(DocumentKind::NativeWorkbook);
        QTest::newRow("xls") << "/d/a.xls" << int(DocumentKind::ExcelWorkbook);
        QTest::newRow("csv") << "/d/a.csv" << int(DocumentKind::CommaSeparated);
        QTest::newRow("unknown is a spreadsheet document") << "/d/a.odt" << int(DocumentKind::Workbook);
        QTest::newRow("case-sensitive") << "/d/a.RTF" << int(DocumentKind::Workbook);
        QTest::newRow("no extension") << "/d.x/readme" << int(DocumentKind::Workbook);
    }

    void iconChoice()
    {
        QFETCH(QString, path);
        // `QTEST` compares the value against the current row's "kind" column.
        QTEST(int(StartdeckIcons::kindOf(path)), "kind");
    }

    // `shift` starts at 0 and stays within -100 to 100, with `rotation` equal to it after every
    // tick. The checked ticks put highs at 100, 500 and 900 and lows at 300 and 700, so one full
    // swing takes 400 ticks.
    void animationSwingsWithinRange()
    {
        TitleAnimation a;
        QCOMPARE(a.shift(), 0);
        int lowest = 0, highest = 0;
        for (int tick = 1; tick <= 1000; ++tick) {
            a.tick();
            QCOMPARE(a.rotation(), a.shift());
            lowest = std::min(lowest, a.shift());
            highest = std::max(highest, a.shift());
            if (tick == 100 || tick == 500 || tick == 900)
                QCOMPARE(a.shift(), 100);
            if (tick == 300 || tick == 700)
                QCOMPARE(a.shift(), -100);
        }
        QCOMPARE(lowest, -100);
        QCOMPARE(highest, 100);
    }

    void readsHistoriesWithoutWriting()
    {
        // The file is removed first so the missing-file case holds even if an earlier test created
        // it.
        QFile::remove(ProgramFolder::file("QmkFileList.dat"));
        auto missing = StartdeckHistory::read(StartdeckHistory::List::Quillmark);
        QVERIFY(missing.ok());
        QVERIFY(missing.value().isEmpty());
        QVERIFY(!QFile::exists(ProgramFolder::file("QmkFileList.dat")));

        // The lines are separated by CRLF with no trailing newline, and both must come back
        // without line ends.
        put("TabulonFileList.dat", "/w/a.vts\r\n/w/b.csv");
        const auto lines = StartdeckHistory::read(StartdeckHistory::List::Tabulon);
        QCOMPARE(lines.value(), (QStringList{"/w/a.vts", "/w/b.csv"}));

        // A directory under the history file's name makes reading fail with the fixed message. It
        // is removed afterwards because later tests share the folder.
        QDir(dir_.path()).mkdir("QmkFileList.dat");
        const auto unreadable = StartdeckHistory::read(StartdeckHistory::List::Quillmark);
        QVERIFY(!unreadable.ok());
        QCOMPARE(unreadable.error(), QStringLiteral("File History not Found."));
        QDir(dir_.path()).rmdir("QmkFileList.dat");
    }

    // `tabulonList` says which history the document came from, and only ".txt" depends on it.
    // Unlike the icon choice, extensions here match in any case. `program` is empty for the
    // desktop and refused ways.
    void documentOpening_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("tabulonList");
        QTest::addColumn<bool>("executable");
        QTest::addColumn<int>("way");
        QTest::addColumn<QString>("program");
        QTest::newRow("rich text by Quillmark") << "a.rtf" << false << false << int(DocumentOpening::Way::Editor) << "Quillmark";
        QTest::newRow("upper-case extension too") << "b.DOC" << false << false << int(DocumentOpening::Way::Editor) << "Quillmark";
        QTest::newRow("workbook by Tabulon") << "c.vts" << false << false << int(DocumentOpening::Way::Editor) << "Tabulon";
        QTest::newRow("Sumpad sheet by Tabulon") << "c.spd" << true << false << int(DocumentOpening::Way::Editor) << "Tabulon";
        QTest::newRow("Sumpad sheet, any list") << "c.SPD" << false << false << int(DocumentOpening::Way::Editor) << "Tabulon";
        QTest::newRow("text from Quillmark's list") << "d.txt" << false << false << int(DocumentOpening::Way::Editor) << "Quillmark";
        QTest::newRow("text from Tabulon's list") << "d.txt" << true << false << int(DocumentOpening::Way::Editor) << "Tabulon";
        QTest::newRow("other types by the desktop") << "e.odt" << false << false << int(DocumentOpening::Way::Desktop) << "";
        QTest::newRow("an executable is never run") << "f.sh" << true << true << int(DocumentOpening::Way::Refused) << "";
        QTest::newRow("missing file refused") << "gone.rtf" << false << false << int(DocumentOpening::Way::Refused) << "";
        // The desktop gets only office documents: it would start a program for the rest.
        QTest::newRow("OOXML by the desktop") << "g.DOCX" << false << false << int(DocumentOpening::Way::Desktop) << "";
        QTest::newRow("PDF by the desktop") << "g.pdf" << true << false << int(DocumentOpening::Way::Desktop) << "";
        QTest::newRow("launcher refused") << "h.desktop" << false << false << int(DocumentOpening::Way::Refused) << "";
        QTest::newRow("Java archive refused") << "h.jar" << true << false << int(DocumentOpening::Way::Refused) << "";
        QTest::newRow("script without its bit refused") << "h.sh" << false << false << int(DocumentOpening::Way::Refused) << "";
        QTest::newRow("macro document refused") << "h.docm" << false << false << int(DocumentOpening::Way::Refused) << "";
        QTest::newRow("no extension refused") << "README" << false << false << int(DocumentOpening::Way::Refused) << "";
        QTest::newRow("executable office name refused") << "h.odt" << false << true << int(DocumentOpening::Way::Refused) << "";
    }

    void documentOpening()
    {
        QFETCH(QString, name);
        QFETCH(bool, tabulonList);
        QFETCH(bool, executable);
        // Names starting with "gone" are never written, so their plan is made for a file that does
        // not exist.
        const QString path = name.startsWith("gone") ? dir_.filePath(name) : put(name, "x", executable);
        const DocumentOpening plan = DocumentOpening::plan(
            path, tabulonList ? StartdeckHistory::List::Tabulon : StartdeckHistory::List::Quillmark);
        QTEST(int(plan.way), "way");
        QTEST(plan.program, "program");
        // A refusal message is present exactly when the way is `Refused`.
        QCOMPARE(plan.refusal.isEmpty(), plan.way != DocumentOpening::Way::Refused);
        if (name == QLatin1String("h.desktop"))
            QCOMPARE(plan.refusal, QStringLiteral("\"%1\" is not a kind of document Startdeck opens.").arg(path));
    }

    // There are `kCount` default buttons, and the one at index 9 points at the read-me document.
    void utilityTargets()
    {
        const QVector<UtilityButton> defaults = UtilityButtons::defaults();
        QCOMPARE(defaults.size(), UtilityButtons::kCount);
        QCOMPARE(defaults.at(9).name, QStringLiteral("Read Me Document!"));
        QCOMPARE(defaults.at(9).target, QStringLiteral("HD_Read-me.rtf"));

        // The ini keys count from 1, so Name3 and Target3 land at index 2 and Target6 at index 5.
        // Buttons not named in the file keep their defaults.
        put("Startdeck.ini", "[Utilities]\r\nName3=My Diary\r\nTarget3=Diary\r\nTarget6=http://example.org/\r\n");
        const QVector<UtilityButton> read = UtilityButtons::read();
        QCOMPARE(read.at(2).name, QStringLiteral("My Diary"));
        QCOMPARE(read.at(2).target, QStringLiteral("Diary"));
        QCOMPARE(read.at(5).target, QStringLiteral("http://example.org/"));
        QCOMPARE(read.at(0).name, defaults.at(0).name);

        ArgumentLauncher launcher;
        // "Diary" is not in the folder yet, so launching fails before anything is started.
        QVERIFY(!UtilityButtons::launch("Diary", launcher).ok()); // not installed
        QVERIFY(launcher.starts.isEmpty());
        // Once the executable exists, it is started by its name. The web address goes to
        // `openAddress` and adds no start. The read-me document starts Quillmark with the file's
        // full path as its only argument, which makes two starts in all.
        put("Diary", "#!/bin/sh\n", true);
        QVERIFY(UtilityButtons::launch("Diary", launcher).ok());
        QVERIFY(UtilityButtons::launch("http://example.org/", launcher).ok());
        const QString readMe = put("HD_Read-me.rtf", "{\\rtf1 read me}");
        QVERIFY(UtilityButtons::launch("HD_Read-me.rtf", launcher).ok());
        QCOMPARE(launcher.starts.size(), 2);
        QCOMPARE(launcher.starts.at(0).program, QStringLiteral("Diary"));
        QCOMPARE(launcher.starts.at(1).program, QStringLiteral("Quillmark"));
        QCOMPARE(launcher.starts.at(1).arguments, QStringList{readMe});
        QCOMPARE(launcher.addresses, QStringList{"http://example.org/"});

        // Failures name the target.
        launcher.missing << "Diary";
        // With "Diary" marked as missing, the launcher itself refuses it. The absolute path and
        // the ftp address fail too. The unchanged count of two shows that none of the three added
        // a start.
        const Status missing = UtilityButtons::launch("Diary", launcher);
        QVERIFY(!missing.ok());
        QVERIFY(missing.error().contains("Diary"));
        const Status outside = UtilityButtons::launch("/usr/bin/xterm", launcher);
        QVERIFY(!outside.ok());
        QVERIFY(outside.error().contains("/usr/bin/xterm"));
        QVERIFY(!UtilityButtons::launch("ftp://example.org/", launcher).ok());
        QCOMPARE(launcher.starts.size(), 2);

        // The desktop launcher refuses a program the folder does not have, naming its path.
        DesktopLauncher desktop;
        // The real desktop launcher must also refuse a program the folder lacks, and its error
        // must include the full path in the folder. `QVERIFY2` prints that error if the check
        // fails.
        const Status absent = UtilityButtons::launch("NoSuchUtility", desktop);
        QVERIFY(!absent.ok());
        QVERIFY2(absent.error().contains(ProgramFolder::file("NoSuchUtility")), qPrintable(absent.error()));
    }
};

// The tests need no widgets, so they run without a GUI application.
QTEST_GUILESS_MAIN(TestStartdeckRules)
#include "tst_startdeckrules.moc"
