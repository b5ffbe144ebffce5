/*
 * Puts a Quillmark frame on a fresh temporary program folder, offscreen, with a scripted prompter
 * answering for the user and a recording launcher logging what would be opened. reset() must come
 * first: it switches Qt to test paths, replaces the folder, points ProgramFolder at it, starts a
 * new prompter and writes default options with a text width of 1000. start() then builds the frame
 * around the shared prompter and launcher, shows it and waits up to five seconds for its first
 * document window.
 */
#pragma once
// A Quillmark frame on a temporary program folder, offscreen, with a
// scripted prompter answering every question.
#include "DocumentEditor.h"
#include "OptionsRecord.h"
#include "ProgramFolder.h"
#include "QuillmarkFrame.h"
#include "RecordingLauncher.h"
#include "ScriptedPrompter.h"
#include "TEditForm.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

class QuillmarkFixture {
public:
    std::unique_ptr<QTemporaryDir> folder;
    ScriptedPrompter prompter;
    RecordingLauncher launcher;

    // A fresh program folder holding a default options record.
    void reset()
    {
        QStandardPaths::setTestModeEnabled(true);
        folder = std::make_unique<QTemporaryDir>();
        ProgramFolder::setOverride(folder->path());
        prompter = ScriptedPrompter();
        QuillmarkOptions o = OptionsRecord::defaultQuillmark(1920);
        o.textWidth = 1000;
        OptionsRecord::write(ProgramFolder::file(QuillmarkOptions::fileName()), OptionsRecord::encode(o));
    }

    std::unique_ptr<QuillmarkFrame> start(QStringList arguments = {}, QSize screen = QSize(1920, 1080))
    {
        auto frame = std::make_unique<QuillmarkFrame>(prompter, launcher, arguments);
        frame->setScreenSizeForTesting(screen);
        frame->setWindowState(Qt::WindowNoState);
        frame->resize(screen.width() + 40, screen.height() - 40);
        frame->show();
        QApplication::setActiveWindow(frame.get());
        // A timeout only warns; the frame is returned either way, so the caller's own checks are
        // what fail.
        if (!QTest::qWaitFor([&] { return frame->documentCount() >= 1; }, 5000))
            qWarning("no document window appeared");
        return frame;
    }

    static TEditForm *active(QuillmarkFrame &frame) { return static_cast<TEditForm *>(frame.activeDocument()); }

    static void type(TEditForm *window, const QString &text)
    {
        window->editor()->focusText();
        QTest::keyClicks(window->editor()->viewport(), text);
        QApplication::processEvents();
    }

    // Names a file inside the current temporary folder, so it is only valid between reset() and
    // the next reset().
    QString path(const QString &name) const { return folder->filePath(name); }
};
