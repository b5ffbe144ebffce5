// The document history's list rules and the texts of its properties panel.
#include "DocumentArt.h"
#include "HistoryLists.h"
#include "HistoryTexts.h"

#include <QTest>

// Tests the list rules and text helpers as plain calls, without showing any widget.
class TestHistoryRules : public QObject {
    Q_OBJECT

    // Runs "op:argument" steps on lists that start as `full`.
    static void run(HistoryLists &lists, const QStringList &steps)
    {
        // Each step splits at its first colon: op is the text before it and arg everything after.
        // A path containing colons stays whole, and "clear", which has no colon, gets an empty
        // arg.
        for (const QString &step : steps) {
            const QString op = step.section(u':', 0, 0);
            const QString arg = step.section(u':', 1);
            if (op == "open")
                lists.enterOpened(arg);
            else if (op == "save")
                lists.enterSaved(arg);
            else if (op == "saveUnicode")
                lists.enterSaved(arg, true);
            else if (op == "shownOnly")
                lists.addShownOnly(arg);
            else if (op == "current")
                lists.setCurrent(arg.toInt());
            else if (op == "filter")
                lists.applyFilter(arg.toInt());
            else if (op == "top")
                lists.moveToTop(arg.toInt());
            else if (op == "remove") {
                // Row numbers come comma-separated and in any order, as in "remove:2,0".
                QList<int> rows;
                for (const QString &r : arg.split(u','))
                    rows << r.toInt();
                lists.remove(rows);
            } else if (op == "clear")
                lists.clear();
            else
                QFAIL(qPrintable("unknown step " + step));
        }
    }

private slots:
    // Each row gives the flavour, the starting full list, the steps, and the lists and current row
    // expected after them. In these rows, a newly entered path becomes current when no entry is
    // current. An entry that is already current follows its path as others go above it. -1 appears
    // where nothing is current, as after clear.
    void listRules_data()
    {
        QTest::addColumn<bool>("tabulon");
        QTest::addColumn<QStringList>("full");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("expectedFull");
        QTest::addColumn<QStringList>("expectedShown");
        QTest::addColumn<int>("expectedCurrent");

        const QStringList abc{"/d/a.rtf", "/d/b.txt", "/d/c.rtf"};
        // b.txt is current at row 1. Opening c.rtf lifts c.rtf to the top and pushes b.txt to row
        // 2.
        QTest::newRow("open listed moves to top of both")
            << false << abc << QStringList{"current:1", "open:/d/c.rtf"}
            << QStringList{"/d/c.rtf", "/d/a.rtf", "/d/b.txt"} << QStringList{"/d/c.rtf", "/d/a.rtf", "/d/b.txt"} << 2;
        // Inserting new.rtf above c.rtf moves the current row from 2 to 3.
        QTest::newRow("open new inserts at top, current follows its entry")
            << false << abc << QStringList{"current:2", "open:/d/new.rtf"}
            << QStringList{"/d/new.rtf"} + abc << QStringList{"/d/new.rtf"} + abc << 3;
        QTest::newRow("open into an empty history")
            << false << QStringList{} << QStringList{"open:/d/x.doc"}
            << QStringList{"/d/x.doc"} << QStringList{"/d/x.doc"} << 0;
        QTest::newRow("letter case makes a second entry")
            << false << abc << QStringList{"open:/d/A.rtf"}
            << QStringList{"/d/A.rtf"} + abc << QStringList{"/d/A.rtf"} + abc << 0;
        // Filter 1 shows {a, c} with a.rtf current. Opening the hidden b.txt adds a second b.txt
        // to the top of the full list and puts it above the filtered entries, so a.rtf moves to
        // row 1.
        QTest::newRow("open an entry a filter hides enters it twice")
            << false << abc << QStringList{"filter:1", "open:/d/b.txt"}
            << QStringList{"/d/b.txt"} + abc << QStringList{"/d/b.txt", "/d/a.rtf", "/d/c.rtf"} << 1;
        QTest::newRow("open a shown-only entry inserts it into the full list")
            << false << abc << QStringList{"shownOnly:/d/sel.txt", "open:/d/sel.txt"}
            << QStringList{"/d/sel.txt"} + abc << QStringList{"/d/sel.txt"} + abc << 0;
        // Each shown-only entry goes to the top of the shown list and never into the full list,
        // even when added twice.
        QTest::newRow("shown-only entry stays out of the full list and goes on refill")
            << false << abc << QStringList{"shownOnly:/d/sel.txt", "shownOnly:/d/sel.txt"}
            << abc << QStringList{"/d/sel.txt", "/d/sel.txt"} + abc << 1;
        QTest::newRow("save as a listed path keeps the order")
            << false << abc << QStringList{"save:/d/c.rtf"} << abc << abc << -1;
        QTest::newRow("save as a new path inserts it")
            << false << abc << QStringList{"save:/d/n.rtc"} << QStringList{"/d/n.rtc"} + abc
            << QStringList{"/d/n.rtc"} + abc << 0;
        // .qmt is this flavour's template, and a save flagged as Unicode text is kept out, so both
        // lists stay as they were.
        QTest::newRow("templates and unicode text never enter")
            << false << abc << QStringList{"save:/d/t.qmt", "saveUnicode:/d/u.txt"} << abc << abc << -1;
        // For the spreadsheet, .tbt is the template, the Unicode flag is ignored and .qmt is an
        // ordinary path. u.txt enters first and becomes current. t.qmt then goes above it, and the
        // current row follows u.txt to 1.
        QTest::newRow("spreadsheet keeps unicode flag out, templates in .tbt")
            << true << QStringList{} << QStringList{"save:/d/t.tbt", "saveUnicode:/d/u.txt", "save:/d/t.qmt"}
            << QStringList{"/d/t.qmt", "/d/u.txt"} << QStringList{"/d/t.qmt", "/d/u.txt"} << 1;
        // Extensions match case-sensitively, so b.RTF is left out. A dot in a folder name gives no
        // extension.
        QTest::newRow("filter keeps full-list order, case-sensitive extensions")
            << false << QStringList{"/d/a.rtf", "/d/b.RTF", "/d/c.rtf", "/x.y/noext"} << QStringList{"filter:1"}
            << QStringList{"/d/a.rtf", "/d/b.RTF", "/d/c.rtf", "/x.y/noext"} << QStringList{"/d/a.rtf", "/d/c.rtf"} << 0;
        // Filter 5 keeps .htm, .h and .pas but not .html.
        QTest::newRow(".html only under all documents")
            << false << QStringList{"/d/a.html", "/d/b.htm", "/d/c.h", "/d/d.pas"} << QStringList{"filter:5"}
            << QStringList{"/d/a.html", "/d/b.htm", "/d/c.h", "/d/d.pas"} << QStringList{"/d/b.htm", "/d/c.h", "/d/d.pas"} << 0;
        // top takes a row of the shown list: row 1 of {a, c} is c.rtf. It moves to the top of the
        // full list, and the shown list is refilled under the filter.
        QTest::newRow("filter then open from the dialog")
            << false << abc << QStringList{"filter:1", "top:1"}
            << QStringList{"/d/c.rtf", "/d/a.rtf", "/d/b.txt"} << QStringList{"/d/c.rtf", "/d/a.rtf"} << 0;
        // top:0 picks the shown-only entry, which is then inserted into the full list.
        QTest::newRow("dialog open of a shown-only entry inserts it")
            << false << abc << QStringList{"shownOnly:/d/s.rtf", "top:0"}
            << QStringList{"/d/s.rtf"} + abc << QStringList{"/d/s.rtf"} + abc << 0;
        QTest::newRow("remove two from both lists")
            << false << abc << QStringList{"current:0", "remove:2,0"}
            << QStringList{"/d/b.txt"} << QStringList{"/d/b.txt"} << 0;
        // The shown-only entry leaves the shown list; the full list never held it and stays
        // unchanged.
        QTest::newRow("remove skips entries missing from the full list")
            << false << abc << QStringList{"shownOnly:/d/s.rtf", "remove:0"}
            << abc << abc << 0;
        // Shown row 2 is the second a.rtf, but the full list loses its first equal entry, at index
        // 0.
        QTest::newRow("remove the first of two equal entries")
            << false << QStringList{"/d/a.rtf", "/d/b.txt", "/d/a.rtf"} << QStringList{"remove:2"}
            << QStringList{"/d/b.txt", "/d/a.rtf"} << QStringList{"/d/a.rtf", "/d/b.txt"} << 1;
        // Spreadsheet filter 4 keeps only .txt.
        QTest::newRow("spreadsheet filters")
            << true << QStringList{"/w/a.vts", "/w/b.xls", "/w/c.csv", "/w/d.txt"} << QStringList{"filter:4"}
            << QStringList{"/w/a.vts", "/w/b.xls", "/w/c.csv", "/w/d.txt"} << QStringList{"/w/d.txt"} << 0;
        QTest::newRow("clear empties both")
            << false << abc << QStringList{"current:1", "clear"} << QStringList{} << QStringList{} << -1;
    }

    void listRules()
    {
        QFETCH(bool, tabulon);
        QFETCH(QStringList, full);
        QFETCH(QStringList, steps);
        HistoryLists lists(tabulon ? HistoryFlavour::tabulon() : HistoryFlavour::quillmark());
        lists.reset(full);
        run(lists, steps);
        QTEST(lists.full(), "expectedFull");
        QTEST(lists.shown(), "expectedShown");
        QTEST(lists.current(), "expectedCurrent");
    }

    // find matches file names without regard to case and returns the first matching row. "report"
    // also matches REPORT-2.rtf, but row 0 comes first. lastOpened is empty for an empty history
    // and afterwards gives the shown-only entry just added.
    void searchAndLastOpened()
    {
        HistoryLists lists(HistoryFlavour::quillmark());
        QVERIFY(!lists.lastOpened());
        lists.reset({"/Docs/Report.rtf", "/docs.old/notes.txt", "/x/REPORT-2.rtf"});
        QCOMPARE(lists.find("report"), 0);
        QCOMPARE(lists.find("docs"), -1); // folders are not searched
        QCOMPARE(lists.find("PORT-"), 2);
        lists.addShownOnly("/sel/part.txt");
        QCOMPARE(*lists.lastOpened(), QStringLiteral("/sel/part.txt"));
    }

    // The extension check is case-sensitive: .XLS is not taken as .xls and gets the same 5 as
    // .vts.
    void spreadsheetFileTypes()
    {
        QCOMPARE(HistoryFlavour::tabulonFileType("/w/a.txt"), 3);
        QCOMPARE(HistoryFlavour::tabulonFileType("/w/a.xls"), 4);
        QCOMPARE(HistoryFlavour::tabulonFileType("/w/a.vts"), 5);
        QCOMPARE(HistoryFlavour::tabulonFileType("/w/a.XLS"), 5);
    }

    // A size stays in bytes up to 1024. Each larger unit is used only above 1024 of the one below,
    // with trailing zeros dropped. 1025 / 1024 ≈ 1.001 gives "1 KB", 1048576 gives "1024 KB", and
    // 1310720 / 1048576 = 1.25 gives "1.25 MB". 5 GB is 5368709120, beyond 32 bits.
    void sizeText_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << qint64(0) << "0 Bytes";
        QTest::newRow("1024 stays in bytes") << qint64(1024) << "1024 Bytes";
        QTest::newRow("1025 in kilobytes") << qint64(1025) << "1 KB";
        QTest::newRow("one and a half KB") << qint64(1536) << "1.5 KB";
        QTest::newRow("exactly one MB is KB") << qint64(1048576) << "1024 KB";
        QTest::newRow("MB with two decimals") << qint64(1048576 + 262144) << "1.25 MB";
        QTest::newRow("above 4 GB uses 64 bits") << qint64(5) * 1073741824 << "5 GB";
    }

    void sizeText()
    {
        QFETCH(qint64, size);
        QTEST(HistoryTexts::sizeText(size), "text");
        // A second argument replaces the unit word for a byte count.
        QCOMPARE(HistoryTexts::sizeText(10, "bytes"), QStringLiteral("10 bytes"));
    }

    // Twelve-hour clock: the hour after midnight is written 00 and noon is 12. The year is not
    // padded, so 999 keeps three digits.
    void timeText_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("text");
        QTest::newRow("evening") << QDateTime(QDate(2013, 4, 7), QTime(21, 5, 3)) << "09:05:03  PM  2013-04-07";
        QTest::newRow("half past midnight") << QDateTime(QDate(2020, 1, 2), QTime(0, 30, 0)) << "00:30:00  AM  2020-01-02";
        QTest::newRow("noon") << QDateTime(QDate(2020, 12, 31), QTime(12, 5, 9)) << "12:05:09  PM  2020-12-31";
        QTest::newRow("one o'clock") << QDateTime(QDate(999, 3, 4), QTime(13, 0, 0)) << "01:00:00  PM  999-03-04";
    }

    void timeText()
    {
        QFETCH(QDateTime, time);
        QTEST(HistoryTexts::timeText(time), "text");
    }

    // The caption drops the last four characters of the name, so x.html leaves "x.". A base name
    // over 30 characters is cut to 30 plus "...". The index is the upper 32 bits, then the lower
    // 32 bits, with nothing between: 1234 gives "0" then "1234", and (3 << 32) | 42 gives "3" then
    // "42".
    void panelCaption_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<quint64>("id");
        QTest::addColumn<QString>("caption");
        QTest::newRow("short name") << "Letter.rtf" << quint64(1234) << "Letter   >>   Unique Index No. 01234";
        QTest::newRow("thirty characters kept")
            << QString(30, u'a') + ".rtf" << quint64(7) << QString(30, u'a') + "   >>   Unique Index No. 07";
        QTest::newRow("thirty-one cut to thirty")
            << QString(31, u'b') + ".txt" << quint64(0) << QString(30, u'b') + "...   >>   Unique Index No. 00";
        QTest::newRow("both halves written together")
            << "x.html" << ((quint64(3) << 32) | 42u) << "x.   >>   Unique Index No. 342";
    }

    void panelCaption()
    {
        QFETCH(QString, fileName);
        QFETCH(quint64, id);
        QTEST(HistoryTexts::panelCaption(fileName, id), "caption");
        QCOMPARE(HistoryTexts::associationText("RTF document", 2), QStringLiteral("RTF document with 2 links to this file."));
    }

    // width counts characters, so the limit is a character count. The 35-character path does not
    // fit 30. Leading folders are kept while the result fits: "/home/user/.../letter.rtf" is 25,
    // and adding projects/ would make it 34. At 16 only "/.../letter.rtf", 15 characters, fits.
    // When even the name is too wide, the text is cut to the width with a closing "...".
    void pathEllipsis()
    {
        const auto width = [](const QString &t) { return int(t.size()); };
        QCOMPARE(HistoryTexts::pathEllipsis("/a/b/c.rtf", 20, width), QStringLiteral("/a/b/c.rtf"));
        QCOMPARE(HistoryTexts::pathEllipsis("/home/user/projects/deep/letter.rtf", 30, width),
                 QStringLiteral("/home/user/.../letter.rtf"));
        QCOMPARE(HistoryTexts::pathEllipsis("/home/user/projects/deep/letter.rtf", 16, width),
                 QStringLiteral("/.../letter.rtf"));
        QCOMPARE(HistoryTexts::pathEllipsis("/x/averyveryverylongname.rtf", 10, width), QStringLiteral("/x/aver..."));
    }

    // listKind matches the extension exactly, so a.RTF and a.RTC fall to Source like .pas.
    // pictureKind recognises RTF and VTS in upper case but not RTC or XLS, which give Other. Every
    // spreadsheet row lists as Workbook.
    void pictures_data()
    {
        QTest::addColumn<bool>("tabulon");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("listKind");
        QTest::addColumn<int>("pictureKind");
        QTest::newRow("rtf") << false << "/a.rtf" << int(DocumentKind::RichText) << int(DocumentKind::RichText);
        QTest::newRow("upper-case RTF: icon by exact extension, picture lower-cased")
            << false << "/a.RTF" << int(DocumentKind::Source) << int(DocumentKind::RichText);
        QTest::newRow("RTC picture only exact") << false << "/a.RTC" << int(DocumentKind::Source) << int(DocumentKind::Other);
        QTest::newRow("html") << false << "/a.html" << int(DocumentKind::WebPage) << int(DocumentKind::WebPage);
        QTest::newRow("pas") << false << "/a.pas" << int(DocumentKind::Source) << int(DocumentKind::Other);
        QTest::newRow("tabulon txt") << true << "/a.txt" << int(DocumentKind::Workbook) << int(DocumentKind::PlainText);
        QTest::newRow("tabulon XLS picture exact") << true << "/a.XLS" << int(DocumentKind::Workbook) << int(DocumentKind::Other);
        QTest::newRow("tabulon VTS") << true << "/a.VTS" << int(DocumentKind::Workbook) << int(DocumentKind::NativeWorkbook);
    }

    void pictures()
    {
        QFETCH(bool, tabulon);
        QFETCH(QString, path);
        const auto editor = tabulon ? HistoryFlavour::Editor::Tabulon : HistoryFlavour::Editor::Quillmark;
        QTEST(int(DocumentArt::listKind(editor, path)), "listKind");
        QTEST(int(DocumentArt::pictureKind(editor, path)), "pictureKind");
    }
};

// No widget is used, so QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestHistoryRules)
#include "tst_historyrules.moc"
