// The word processor's frame keeps the document history: its Open enters
// paths, the history dialog reopens them in new windows, and the list is
// written when the frame goes, never over a file it could not read.
#include "HistoryLists.h"
#include "OptionsRecord.h"
#include "ProgramFolder.h"
#include "QuillmarkFrame.h"
#include "RecordingLauncher.h"
#include "ScriptedPrompter.h"
#include "TEditForm.h"
#include "THistoryForm.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// Each slot gets a fresh temporary folder as the program folder, so one slot's history and options
// files never reach another.
class TestHistoryWiring : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> folder_;
    ScriptedPrompter prompter_;
    RecordingLauncher launcher_;

    QString put(const QString &name, const QByteArray &bytes)
    {
        const QString path = folder_->filePath(name);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(bytes);
        return path;
    }
    // "<missing>" keeps an absent file apart from an empty one, which
    // noHistoryFileIsAnEmptyHistory expects.
    QByteArray historyBytes()
    {
        QFile f(ProgramFolder::file("QmkFileList.dat"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    // Width 1920 matches the options written in init. Starting the frame opens a first document
    // window. If none appears within 5 seconds, only a warning is given, and the slot's later
    // checks fail.
    std::unique_ptr<QuillmarkFrame> startFrame()
    {
        auto frame = std::make_unique<QuillmarkFrame>(prompter_, launcher_);
        frame->setScreenSizeForTesting(QSize(1920, 1080));
        frame->setWindowState(Qt::WindowNoState);
        frame->show();
        if (!QTest::qWaitFor([&] { return frame->documentCount() >= 1; }, 5000))
            qWarning("no document window appeared");
        return frame;
    }

private slots:
    // Test mode keeps QStandardPaths away from the user's real folders. The options file must
    // exist before a frame starts.
    void init()
    {
        QStandardPaths::setTestModeEnabled(true);
        folder_ = std::make_unique<QTemporaryDir>();
        ProgramFolder::setOverride(folder_->path());
        prompter_ = ScriptedPrompter();
        QVERIFY(OptionsRecord::write(ProgramFolder::file(QuillmarkOptions::fileName()),
                                     OptionsRecord::encode(OptionsRecord::defaultQuillmark(1920))).ok());
    }

    // Drops the override so nothing points into the folder that the next init replaces.
    void cleanup() { ProgramFolder::setOverride({}); }

    // The file starts as {b, old.rtf}. Opening a puts a on top, then opening the listed b lifts b
    // above it: {b, a, old.rtf}. There are three windows, the first plus one per open. Leaving the
    // block destroys the frame, which writes the full list.
    void openEntersTheHistoryWrittenAtExit()
    {
        const QString a = put("a.txt", "first");
        const QString b = put("b.txt", "second");
        put("QmkFileList.dat", (b + "\r\n/gone/old.rtf\r\n").toUtf8());
        {
            auto frame = startFrame();
            QVERIFY(prompter_.shown.isEmpty());
            QVERIFY(frame->historyAction()->isEnabled());
            prompter_.files.enqueue(Prompter::FileChoice{a, 1});
            frame->openAction()->trigger();
            prompter_.files.enqueue(Prompter::FileChoice{b, 1});
            frame->openAction()->trigger();
            QCOMPARE(frame->history().full(), (QStringList{b, a, "/gone/old.rtf"}));
            QCOMPARE(frame->documentCount(), 3);

            // The dialog reopens an entry in a new window and moves it to the top.
            THistoryForm *form = frame->historyForm();
            form->show();
            form->list()->setCurrentRow(1, QItemSelectionModel::ClearAndSelect);
            form->openSelected();
            QCOMPARE(frame->documentCount(), 4);
            QCOMPARE(static_cast<TEditForm *>(frame->activeDocument())->documentName(), a);
            QCOMPARE(frame->history().full(), (QStringList{a, b, "/gone/old.rtf"}));

            // Entries only the shown list has stay out of the file.
            frame->history().addShownOnly("/sel/part.txt");
            QCOMPARE(*frame->history().lastOpened(), QStringLiteral("/sel/part.txt"));

            // The menu command shows the dialog modally and gives the frame back its focus.
            QTimer::singleShot(0, form, [form] { form->reject(); });
            frame->historyAction()->trigger();
            QVERIFY(!form->isVisible());
        }
        QCOMPARE(historyBytes(), (a + "\r\n" + b + "\r\n/gone/old.rtf\r\n").toUtf8());
    }

    // With no history file there is no message, and exit still writes a file, empty.
    void noHistoryFileIsAnEmptyHistory()
    {
        {
            auto frame = startFrame();
            QVERIFY(prompter_.shown.isEmpty());
            QVERIFY(frame->history().full().isEmpty());
        }
        QCOMPARE(historyBytes(), QByteArray());
    }

    // A file one byte over kMaxBytes cannot be read. The frame reports it, still enters new paths
    // in memory, and leaves the file at its size at exit.
    void unreadableHistoryIsReportedAndKept()
    {
        const QString path = ProgramFolder::file("QmkFileList.dat");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize(LineFile::kMaxBytes + 1));
        }
        {
            auto frame = startFrame();
            QCOMPARE(prompter_.shown.value(0), QStringLiteral("File not Found!"));
            const QString doc = put("c.txt", "x");
            prompter_.files.enqueue(Prompter::FileChoice{doc, 1});
            frame->openAction()->trigger();
            QCOMPARE(frame->history().full(), QStringList{doc});
        }
        QCOMPARE(QFileInfo(path).size(), LineFile::kMaxBytes + 1);
    }
};

QTEST_MAIN(TestHistoryWiring)
#include "tst_historywiring.moc"
