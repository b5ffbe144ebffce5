// Opening and saving a document window's file.
#include "TEditForm.h"

#include "CryptFile.h"
#include "DocumentEditor.h"
#include "EditHistory.h"
#include "DocumentReader.h"
#include "DocumentWriter.h"
#include "FirstScreenOpen.h"
#include "HandOff.h"
#include "HistoryLists.h"
#include "LastOpened.h"
#include "ProtectionRules.h"
#include "QuillmarkFrame.h"
#include "SaveDialogFilters.h"
#include "SettingsFile.h"
#include "StatusTexts.h"

#include <QApplication>
#include <QFileInfo>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

using orvane::ProtectionRules;
using orvane::TCryptFile;

namespace {
QString fileNameOf(const QString &path) { return QFileInfo(path).fileName(); }
}

// ---------------------------------------------------------------- files

bool TEditForm::openFile(const QString &path, bool reportFailure)
{
    // Pending events are handled before the file is examined.
    QCoreApplication::processEvents();
    // Protected files never reach the reader. They count as opened, so the caller sees success.
    if (TCryptFile::isProtectedFile(path)) {
        showProtectedDocument(path);
        return true;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    DocumentReadResult read = FirstScreenOpen::read(path, *Editor);
    QApplication::restoreOverrideCursor();
    if (!read.ok()) {
        // A failed open keeps this window's name, caption and text.
        if (reportFailure)
            prompter_.error(read.error);
        return false;
    }
    // Clears any protected state left over from an earlier file, including the read-only editor.
    protected_ = false;
    Editor->setReadOnly(false);
    Editor->setDocument(std::move(read.document));
    // A read that opens as untitled gets the name "Untitled". That name is what later makes Save
    // go to Save As.
    documentName_ = read.opensUntitled ? QStringLiteral("Untitled") : path;
    setWindowTitle(documentName_);
    QApplication::setApplicationName(fileNameOf(documentName_) + QStringLiteral(" - Orvane Quillmark"));
    Editor->setTextCursor(QTextCursor(Editor->document()));
    // Undo cannot step back into the previous document.
    Editor->clearUndo();
    applyZoom();
    refreshAfterEdit();
    focusEditor();
    updateStatus();
    // The window is marked unmodified only after the zoom, refresh and status calls have run.
    setModified(false);
    // Reader notices are shown once the document is fully in place.
    for (const QString &notice : std::as_const(read.notices))
        prompter_.message(notice);
    return true;
}

void TEditForm::showProtectedDocument(const QString &path)
{
    // A protected file shows no text until it is unprotected; Save leaves it alone.
    protected_ = true;
    // An empty document stands in for the protected text. Read-only mode keeps it from being
    // edited.
    Editor->setDocument(std::make_unique<QTextDocument>());
    Editor->setReadOnly(true);
    documentName_ = path;
    setWindowTitle(path);
    QApplication::setApplicationName(fileNameOf(path) + QStringLiteral(" - Orvane Quillmark"));
    Editor->clearUndo();
    Editor->setModified(false);
    setStatus(1, ProtectionRules::protectedStatusText());
    updateStatus();
}

void TEditForm::dropFormattingAfterTextSave(int caret)
{
    // Saving as plain text leaves the window showing what the file now holds,
    // as one step Undo takes back.
    const QString text = Editor->toPlainText();
    QTextCursor all(Editor->document());
    // The history is told what kind of change is coming before the single edit block starts.
    Editor->history().expect(EditHistory::Kind::Unknown);
    all.beginEditBlock();
    all.select(QTextCursor::Document);
    all.removeSelectedText();
    // Both block and character formats are reset to their defaults, so no formatting survives.
    all.setBlockFormat(QTextBlockFormat());
    all.setCharFormat(QTextCharFormat());
    all.insertText(text, QTextCharFormat());
    all.endEditBlock();
    QTextCursor c(Editor->document());
    // characterCount includes the closing paragraph separator, so the last valid position is count
    // minus 1. For example, "abc" gives a count of 4; a saved caret of 10 is clamped to 3.
    c.setPosition(std::clamp(caret, 0, Editor->document()->characterCount() - 1));
    Editor->setTextCursor(c);
    applyZoom();
}

bool TEditForm::save() { return saveAtLevel(CompressionLevel::Best); }

bool TEditForm::saveAtLevel(CompressionLevel level)
{
    // A protected document reports success without writing anything.
    if (protected_)
        return true;
    const int caret = Editor->textCursor().position();
    // Save As sets a real name and calls save() again, which comes back here.
    if (documentName_ == QLatin1String("Untitled"))
        return saveAs();
    // An unmodified document is written only when forceSave_ asks for it.
    if (!Editor->isModified() && !forceSave_)
        return true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const DocumentWriteResult written =
        DocumentWriter::write(*Editor->document(), documentName_, saveFilterIndex_, level);
    QApplication::restoreOverrideCursor();
    if (!written.ok()) {
        prompter_.error(written.error);
        return false; // still modified and still marked: the next Save tries again
    }
    forceSave_ = false;
    // On success, the frame's tab takes the file name part of the path.
    frame_.renameTabOfWindow(this, fileNameOf(documentName_));
    // After a plain-text save the window shows unformatted text, as described in
    // dropFormattingAfterTextSave.
    if (DocumentFileType::isText(written.format))
        dropFormattingAfterTextSave(caret);
    setModified(false);
    return true;
}

Prompter::FileDialog TEditForm::saveDialog(const QString &fileName) const
{
    Prompter::FileDialog dialog;
    dialog.title = QStringLiteral("Save As");
    dialog.folder = saveFolder_;
    dialog.fileName = fileName;
    dialog.filters = SaveDialogFilters::filterString();
    dialog.filterIndex = saveFilterIndex_;
    dialog.defaultSuffix = QString::fromLatin1(SaveDialogFilters::kDefaultSuffix);
    dialog.mustExist = false;
    return dialog;
}

bool TEditForm::saveAs()
{
    const auto choice = prompter_.saveFile(saveDialog(SaveDialogFilters::proposedSaveAsName(documentName_)));
    if (!choice)
        return false;
    // The window takes the new name only once the file is written: a failed
    // write leaves name, caption, tab and history as they were.
    const QString previousName = documentName_;
    const int previousFilter = saveFilterIndex_;
    const bool previousForce = forceSave_;
    // forceSave_ makes saveAtLevel write even an unmodified document under its new name.
    saveFilterIndex_ = choice->filterIndex;
    documentName_ = choice->path;
    forceSave_ = true;
    if (!save()) {
        documentName_ = previousName;
        saveFilterIndex_ = previousFilter;
        forceSave_ = previousForce;
        return false;
    }
    // Templates go to the template list (with the template library), Unicode text nowhere.
    frame_.history().enterSaved(documentName_, saveFilterIndex_ == SaveDialogFilters::kUnicodeTextEntry);
    setWindowTitle(documentName_);
    QApplication::setApplicationName(fileNameOf(documentName_) + QStringLiteral(" - Orvane Quillmark"));
    // A successful Save As marks the document ready for hand-over; saveBeforeHandOver depends on
    // this.
    mailHandOver_ = true;
    return true;
}

bool TEditForm::saveUnder(const QString &path)
{
    // The document is marked modified so that save() writes it even when nothing changed.
    Editor->setModified(true);
    documentName_ = path;
    setWindowTitle(path);
    return save();
}

void TEditForm::saveSelectedText()
{
    const QTextCursor selection = Editor->textCursor();
    // Without a selection, no dialog opens and nothing happens.
    if (!selection.hasSelection())
        return;
    // The dialog proposes the name used for the last selection save.
    const auto choice = prompter_.saveFile(saveDialog(lastSelectionName_));
    if (!choice) {
        focusEditor();
        return;
    }
    // The chosen filter also becomes the one that later Saves of this whole window use.
    saveFilterIndex_ = choice->filterIndex;
    lastSelectionName_ = choice->path;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QCoreApplication::processEvents();
    // Only the selected part is written, using the fastest compression.
    const auto part = DocumentWriter::selectionDocument(selection);
    const DocumentWriteResult written =
        DocumentWriter::write(*part, choice->path, saveFilterIndex_, CompressionLevel::Fastest);
    QApplication::restoreOverrideCursor();
    // A successful save adds the path to the history through addShownOnly. A failure only reports
    // the error.
    if (!written.ok())
        prompter_.error(written.error);
    else
        frame_.history().addShownOnly(choice->path);
    changeHandler();
    focusEditor();
}

void TEditForm::lastOpenedDocument()
{
    // choose is told whether unsaved, non-empty text exists, and gets save() so it can store that
    // text first.
    const auto last = LastOpened::choose(prompter_, frame_.history(),
                                         !Editor->toPlainText().isEmpty() && Editor->isModified(), [this] { return save(); },
                                         QStringLiteral("Document does not exist or has been deleted."));
    // The tab is renamed only when the chosen file actually opened.
    if (last && openFile(*last))
        frame_.renameTabOfWindow(this, fileNameOf(*last));
}

bool TEditForm::saveBeforeHandOver()
{
    // A new document needs a name; Save As marks it for the hand-over.
    if (documentName_ == QLatin1String("Untitled"))
        return saveAs() && mailHandOver_;
    // Nothing needs writing, so the current file can be handed over as it is.
    if (!Editor->isModified() && !forceSave_) {
        mailHandOver_ = true;
        return true;
    }
    if (!saveAtLevel(CompressionLevel::Fastest))
        return false;
    mailHandOver_ = true;
    return true;
}

void TEditForm::sendByMail()
{
    const int caret = Editor->textCursor().position();
    if (!saveBeforeHandOver())
        return;
    // The flag is cleared before the hand-over, so each mail needs a fresh save check.
    mailHandOver_ = false;
    const auto ini = SettingsFile::traylet().read();
    // When the hand-over files cannot be written no mail program is started.
    const Status sent = HandOff::sendByMail(frame_.launcher(), ini.ok() ? ini.value() : IniDocument(), documentName_,
                                            QStringLiteral("Enter your message here..."));
    if (!sent)
        prompter_.error(sent.error());
    // Puts the caret back where it was, clamped to the document, because the save may have
    // replaced the text.
    QTextCursor c(Editor->document());
    c.setPosition(std::clamp(caret, 0, Editor->document()->characterCount() - 1));
    Editor->setTextCursor(c);
}
