/*
 * Connects the document window's commands for the suite dialogs and carries them out. wire builds
 * every handler through a guard holding a QPointer to the window, so a command fired after the
 * window is gone does nothing; each handler is hooked to the registered menu action, to every tool
 * button of a given object name and, for emoticons, to matching disabled copies in other menus.
 * Each insert command runs its dialog modally and, when the dialog reports a result, pastes into
 * the editor and refreshes the window. The dialogs come from the frame's SuiteDialogs for the
 * Quillmark editor, looked up again on each command.
 */
#include "EditFormSuiteDialogs.h"

#include "CharacterMapDialog.h"
#include "CustomTextDialog.h"
#include "DocumentEditor.h"
#include "EmoticonDialog.h"
#include "QuillmarkFrame.h"
#include "ScannerDialog.h"
#include "SuiteDialogs.h"
#include "TEditForm.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QTextCharFormat>
#include <QToolButton>

namespace EditFormSuiteDialogs {

namespace {

// Every command reaches its dialog through this one lookup, so all of them share the frame's
// Quillmark set.
SuiteDialogs &dialogs(QuillmarkFrame &frame) { return SuiteDialogs::of(frame, SuiteDialogs::Editor::Quillmark); }

// Enables a command that was present but waiting, and gives it its handler.
void hook(QObject &owner, QAction *action, const std::function<void()> &handler)
{
    // A caption the window has no action for gives null, and that command is simply left unwired.
    if (!action)
        return;
    action->setEnabled(true);
    // The window is the connection's context, so the handler stops firing once the window is
    // destroyed.
    QObject::connect(action, &QAction::triggered, &owner, [handler] { handler(); });
}

void hookButtons(QWidget &form, const QString &name, const std::function<void()> &handler)
{
    // Matching by object name finds every button of that name at any depth, so duplicates in
    // several bars are all wired.
    for (QToolButton *b : form.findChildren<QToolButton *>(name)) {
        b->setEnabled(true);
        QObject::connect(b, &QToolButton::clicked, &form, [handler] { handler(); });
    }
}

// Other menus (the editor's context menu) repeat a command under the same caption.
void hookCopies(TEditForm &form, const QString &caption, const std::function<void()> &handler)
{
    // The registered action is skipped since hook already wired it; a copy must be a disabled
    // plain item whose caption, with ampersands removed, equals the caption, so "E&motional
    // Icon..." matches "Emotional Icon...".
    QAction *registered = form.action(caption);
    for (QMenu *menu : form.findChildren<QMenu *>())
        for (QAction *a : menu->actions())
            if (a != registered && !a->menu() && QString(a->text()).remove(QLatin1Char('&')) == caption && !a->isEnabled())
                hook(form, a, handler);
}

void pasteAndRefresh(TEditForm &form)
{
    // The dialogs' result reaches the document by pasting, after which the window refreshes.
    form.editor()->paste();
    form.refreshAfterEdit();
}

}

void wire(TEditForm &form, QuillmarkFrame &frame)
{
    QPointer<TEditForm> self(&form);
    // The frame is captured as a raw pointer, unchecked, while the window is checked at each run.
    QuillmarkFrame *f = &frame;
    // Turns a command taking window and frame into a no-argument handler that checks the window's
    // pointer each time it runs.
    const auto on = [self, f](void (*command)(TEditForm &, QuillmarkFrame &)) {
        return [self, f, command] {
            if (self)
                command(*self, *f);
        };
    };
    const auto templates = on(&showTemplates);
    hook(form, form.action(QStringLiteral("Templates...")), templates);
    hookButtons(form, QStringLiteral("Template Library..."), templates);

    const auto phrases = on(&insertPhrase);
    hook(form, form.action(QStringLiteral("Custom Text and Phrases...")), phrases);
    hookButtons(form, QStringLiteral("Insert Custom Text..."), phrases);

    const auto emoticon = on(&insertEmoticon);
    hook(form, form.action(QStringLiteral("Emotional Icon...")), emoticon);
    hookButtons(form, QStringLiteral("Insert Emoticon"), emoticon);
    hookCopies(form, QStringLiteral("Emotional Icon..."), emoticon);

    const auto characterMap = on(&insertFromCharacterMap);
    hook(form, form.action(QStringLiteral("From Character Map...")), characterMap);
    hookButtons(form, QStringLiteral("Insert Special Characters"), characterMap);
    // Two button names lead to the same character map command, as the scanner's two names do
    // below.
    hookButtons(form, QStringLiteral("Insert from Character Map"), characterMap);

    const auto scanner = on(&insertFromScanner);
    hook(form, form.action(QStringLiteral("Picture from Digital Source...")), scanner);
    hookButtons(form, QStringLiteral("Insert From Digital Source"), scanner);
    hookButtons(form, QStringLiteral("Insert From Scanner or Digital Source..."), scanner);

    // Switching windows needs only the frame, so it skips the window guard.
    hookButtons(form, QStringLiteral("Switch Windows..."), [f] { switchWindows(*f); });
}

void showTemplates(TEditForm &form, QuillmarkFrame &frame)
{
    TemplateHost host;
    host.saveActiveAs = [&frame](const QString &path) { return frame.saveActiveDocumentAs(path); };
    // A template opened as new gets a fresh window; if the file cannot be opened that window is
    // marked unmodified and closed, so the failed open leaves no extra window behind.
    host.openAsNew = [&frame](const QString &path, const QString &caption) {
        frame.setNextTabCaption(caption);
        TEditForm *window = frame.createDocumentWindow();
        if (window->openFile(path, false))
            return true;
        window->setModified(false);
        window->closeWindow();
        return false;
    };
    TfrmTemplateLibrary &library = dialogs(frame).templates(host);
    // Guarded because the library may open or close windows while it runs; focus goes to whichever
    // document is active afterwards, and only when none is to this window if it still exists.
    QPointer<TEditForm> self(&form);
    library.showLibrary();
    if (auto *active = qobject_cast<TEditForm *>(frame.activeDocument()))
        active->focusEditor();
    else if (self)
        self->focusEditor();
}

void insertPhrase(TEditForm &form, QuillmarkFrame &frame)
{
    TfrmCustomText &dialog = dialogs(frame).phrases();
    // Only an accepted dialog pastes; closing it any other way leaves the editor untouched.
    if (SuiteDialogs::runModal(dialog) == QDialog::Accepted)
        pasteAndRefresh(form);
}

void insertEmoticon(TEditForm &form, QuillmarkFrame &frame)
{
    TfrmEmoticons &dialog = dialogs(frame).emoticons();
    SuiteDialogs::runModal(dialog);
    // The emoticon dialog's success flag decides, not its exec result, and the flag is cleared so
    // the next run starts without one.
    if (dialog.succeeded()) {
        pasteAndRefresh(form);
        dialog.clearSuccess();
    }
}

void insertFromCharacterMap(TEditForm &form, QuillmarkFrame &frame)
{
    TfrmCharacterMap &map = dialogs(frame).characterMap();
    const QTextCursor before = form.editor()->textCursor();
    // The map opens on the font family at the caret.
    map.setMapFont(before.charFormat().font().family());
    if (SuiteDialogs::runModal(map) != QDialog::Accepted)
        return;
    // The pasted characters take the map's font at the selection's size and colour.
    QTextCursor c = form.editor()->textCursor();
    // Only the family is set, so the merge leaves every other character property as it was; the
    // cursor is set back on the editor so the paste uses it.
    QTextCharFormat font;
    font.setFontFamilies({map.mapFont()});
    c.mergeCharFormat(font);
    form.editor()->setTextCursor(c);
    pasteAndRefresh(form);
}

void insertFromScanner(TEditForm &form, QuillmarkFrame &frame)
{
    TScanPage &scanner = dialogs(frame).scanner();
    SuiteDialogs::runModal(scanner);
    if (scanner.captured())
        pasteAndRefresh(form);
    // The capture flag is cleared whether or not anything was pasted, so a later run cannot paste
    // a stale capture.
    scanner.clearCaptured();
    form.focusEditor();
}

void switchWindows(QuillmarkFrame &frame) { dialogs(frame).showSelector(); }

}
