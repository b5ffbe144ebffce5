// Outside libraries: loading by name from the program folder, and the
// options editors writing their records.
#include "OptionsDialogs.h"
#include "PluginLibrary.h"
#include "ProgramFolder.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestPlugins : public QObject {
    Q_OBJECT
private slots:
    // The override makes the temporary folder the program folder. Only a bare name is loaded from
    // it: a missing name, a relative path that climbs out, and an absolute path to an existing
    // build copy all give NotLoaded. A library lacking ShowForm gives NoEntry.
    void loadsOnlyFromTheProgramFolder()
    {
        QTemporaryDir dir;
        ProgramFolder::setOverride(dir.path());
        QVERIFY(QFile::copy(QStringLiteral(TEST_PLUGIN_DIR "/NoEntry.dll"), dir.filePath("NoEntry.dll")));
        QVERIFY(QFile::copy(QStringLiteral(TEST_PLUGIN_DIR "/Counting.dll"), dir.filePath("Counting.dll")));
        QCOMPARE(PluginLibrary::showForm("Missing.dll"), PluginLibrary::Outcome::NotLoaded);
        QCOMPARE(PluginLibrary::showForm("NoEntry.dll"), PluginLibrary::Outcome::NoEntry);
        QCOMPARE(PluginLibrary::showForm("../Counting.dll"), PluginLibrary::Outcome::NotLoaded);
        QCOMPARE(PluginLibrary::showForm(QStringLiteral(TEST_PLUGIN_DIR "/Counting.dll")), PluginLibrary::Outcome::NotLoaded);
        QCOMPARE(PluginLibrary::showForm("Counting.dll"), PluginLibrary::Outcome::Shown);
        // The counting library appends to "<its own path>.called", so this file in dir proves that
        // ShowForm ran from the copy there.
        QVERIFY(QFile::exists(dir.filePath("Counting.dll.called")));
        // The override is cleared so later tests see the real program folder again.
        ProgramFolder::setOverride({});
    }

    void optionsEditorsWriteTheirRecords()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("QmkOptions.bin");
        // The record file does not exist yet, so options() holds the defaults, with Arial as the
        // font.
        QuillmarkOptionsDialog dialog(path); // a missing record starts from the defaults
        QuillmarkOptions o = dialog.options();
        QCOMPARE(o.fontName, QStringLiteral("Arial"));
        o.fontName = QStringLiteral("Liberation Serif");
        o.zoomStep = 3;
        o.marginLeft = 30;
        o.afrikaansHelp = true;
        dialog.setOptions(o);
        QVERIFY(dialog.saveRecord());
        // The record is read back independently of the dialog, so the check covers what saveRecord
        // actually wrote to the file.
        const auto back = OptionsRecord::readQuillmark(path);
        QVERIFY(back.ok());
        QCOMPARE(back->fontName, QStringLiteral("Liberation Serif"));
        QCOMPARE(int(back->zoomStep), 3);
        QCOMPARE(back->marginLeft, 30);
        QVERIFY(back->afrikaansHelp);

        const QString tpath = dir.filePath("TabulonOptions.bin");
        TabulonOptionsDialog tdialog(tpath);
        TabulonOptions t = tdialog.options();
        t.viewScale = 125;
        tdialog.setOptions(t);
        QVERIFY(tdialog.saveRecord());
        // viewScale is compared as int16_t, the type it has in the read-back record.
        QCOMPARE(OptionsRecord::readTabulon(tpath)->viewScale, int16_t(125));
    }
};

QTEST_MAIN(TestPlugins)
#include "tst_plugins.moc"
