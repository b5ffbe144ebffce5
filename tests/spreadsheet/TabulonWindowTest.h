#pragma once
// What the workbook window tests share: a private program folder with the
// default start-up options, a scripted Prompter and a recording Launcher,
// and a Tabulon frame shown offscreen with its first workbook window.
#include "OptionsRecord.h"
#include "ProgramFolder.h"
#include "RecordingLauncher.h"
#include "ScriptedPrompter.h"
#include "TWorkbookForm.h"
#include "TabulonFrame.h"

#include <QAction>
#include <QApplication>
#include <QObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

class TabulonWindowTest : public QObject {
protected:
    using TabulonFrame = tabulon::TabulonFrame;
    using TWorkbookForm = tabulon::TWorkbookForm;

    std::unique_ptr<QTemporaryDir> folder_;
    ScriptedPrompter prompter_;
    RecordingLauncher launcher_;

    // Call from init() and cleanup().
    void prepare()
    {
        QStandardPaths::setTestModeEnabled(true);
        folder_ = std::make_unique<QTemporaryDir>();
        ProgramFolder::setOverride(folder_->path());
        prompter_ = ScriptedPrompter();
        OptionsRecord::write(ProgramFolder::file(TabulonOptions::fileName()),
                             OptionsRecord::encode(OptionsRecord::defaultTabulon()));
    }
    void release() { ProgramFolder::setOverride({}); }

    std::unique_ptr<TabulonFrame> start()
    {
        auto frame = std::make_unique<TabulonFrame>(prompter_, launcher_, QStringList{});
        frame->setWindowState(Qt::WindowNoState);
        frame->resize(1200, 800);
        frame->show();
        QApplication::setActiveWindow(frame.get());
        if (!QTest::qWaitFor([&] { return frame->documentCount() >= 1; }, 5000))
            qWarning("the workbook window did not appear");
        return frame;
    }
    static TWorkbookForm *active(TabulonFrame &frame) { return static_cast<TWorkbookForm *>(frame.activeDocument()); }
    static void trigger(TWorkbookForm *w, const char *caption)
    {
        QAction *a = w->action(QString::fromLatin1(caption));
        QVERIFY2(a && a->isEnabled(), caption);
        a->trigger();
    }
};
