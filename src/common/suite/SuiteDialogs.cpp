/*
 * Keeps one set of suite dialogs per frame, found again by of() through the frame's direct
 * children under a fixed object name. Each getter builds its dialog on the first call, with the
 * frame as parent, and returns that same dialog afterwards. The QPointer members turn null if a
 * dialog is destroyed, so the next call builds a new one. The phrase list is read when its dialog
 * is built and written at most once. Every modal showing goes through one process-wide runner that
 * tests can replace.
 */
#include "SuiteDialogs.h"

#include "CharacterMapDialog.h"
#include "CustomTextDialog.h"
#include "EmoticonDialog.h"
#include "FormSelector.h"
#include "OnlineWindow.h"
#include "ProgramFolder.h"
#include "ScannerDialog.h"
#include "TFrameForm.h"

#include <QCoreApplication>

namespace {
// One runner for the whole program, shared by every frame; it stays empty until setModalRunner()
// stores one.
SuiteDialogs::ModalRunner &runner()
{
    static SuiteDialogs::ModalRunner r;
    return r;
}
}

SuiteDialogs::SuiteDialogs(TFrameForm &frame, Editor editor) : QObject(&frame), frame_(frame), editor_(editor)
{
    setObjectName(QStringLiteral("SuiteDialogs"));
    // The program's end, while every window and the prompter are still there.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &SuiteDialogs::savePhrases);
}

// The editor argument counts only on the first call for a frame; later calls return the existing
// object with the editor it was made with.
SuiteDialogs &SuiteDialogs::of(TFrameForm &frame, Editor editor)
{
    if (auto *existing = frame.findChild<SuiteDialogs *>(QStringLiteral("SuiteDialogs"), Qt::FindDirectChildrenOnly))
        return *existing;
    return *new SuiteDialogs(frame, editor);
}

SuiteDialogs::~SuiteDialogs() { savePhrases(); }

void SuiteDialogs::savePhrases()
{
    // The phrases reach their file when the program (or this frame) ends.
    if (phrasesSaved_ || !phrases_)
        return;
    // The flag is set before writing, so the aboutToQuit call and the destructor's call together
    // write the file at most once.
    phrasesSaved_ = true;
    phrases_->savePhrases();
}

void SuiteDialogs::setModalRunner(ModalRunner r) { runner() = std::move(r); }

int SuiteDialogs::runModal(QDialog &dialog) { return runner() ? runner()(dialog) : dialog.exec(); }

TfrmCustomText &SuiteDialogs::phrases()
{
    if (!phrases_) {
        // Only Tabulon gets the formula caption and its own phrase file; the list is loaded once,
        // when the dialog is first built.
        const bool tabulon = editor_ == Editor::Tabulon;
        phrases_ = new TfrmCustomText(tabulon ? QStringLiteral("Custom Text - Phrases - Formula") : QStringLiteral("Custom Text and Phrases"),
                                      ProgramFolder::file(tabulon ? PhraseList::tabulonFile() : PhraseList::quillmarkFile()),
                                      frame_.prompter(), &frame_);
        phrases_->loadPhrases();
    }
    return *phrases_;
}

TfrmEmoticons &SuiteDialogs::emoticons()
{
    if (!emoticons_)
        emoticons_ = new TfrmEmoticons(editor_ == Editor::Quillmark, &frame_);
    return *emoticons_;
}

TfrmCharacterMap &SuiteDialogs::characterMap()
{
    if (!characterMap_)
        characterMap_ = new TfrmCharacterMap(
            editor_ == Editor::Quillmark ? QStringLiteral("Special Character Map") : QStringLiteral("Character Map"), &frame_);
    return *characterMap_;
}

TScanPage &SuiteDialogs::scanner()
{
    if (!scanner_)
        scanner_ = new TScanPage(frame_.prompter(), &frame_);
    return *scanner_;
}

TfrmOnlineStorage &SuiteDialogs::online()
{
    if (!online_) {
        online_ = new TfrmOnlineStorage(frame_.prompter(), &frame_);
        if (editor_ == Editor::Tabulon)
            online_->resize(1150, 650);
    }
    return *online_;
}

TfrmTemplateLibrary &SuiteDialogs::templates(const TemplateHost &host)
{
    if (!templates_) {
        // The host is read only on the first call. When it brings no showOnline, the library's
        // online link is sent to this frame's online window.
        TemplateHost withOnline = host;
        if (!withOnline.showOnline)
            withOnline.showOnline = [this](const QString &title, const QString &address) { showOnline(title, address); };
        templates_ = new TfrmTemplateLibrary(editor_ == Editor::Tabulon ? TemplateFlavour::tabulon() : TemplateFlavour::quillmark(),
                                             frame_.prompter(), std::move(withOnline), &frame_);
    }
    return *templates_;
}

void SuiteDialogs::showOnline(const QString &title, const QString &address) { online().showPage(title, address); }

int SuiteDialogs::showSelector()
{
    // A new selector is built and filled on each call; the return value is the runner's result, or
    // exec()'s when no runner is set.
    TFormSelectorForm selector(frame_, editor_ == Editor::Tabulon ? TFormSelectorForm::tabulonCaption()
                                                                   : TFormSelectorForm::quillmarkCaption());
    selector.fill();
    return runModal(selector);
}
