/*
 * Connects the workbook window's suite-dialog menu items and adds a Switch Windows tool button,
 * and holds the commands behind them. wire hooks each named action to a command through a guard
 * that skips the call once the form is gone. Each insert command runs a dialog taken from the
 * frame's suite dialogs and, on success, pastes the clipboard into the current cell and returns
 * focus to the cell editor. The template command instead hands the library callbacks for saving
 * the active workbook and opening a template in a new window.
 */
#include "WorkbookSuiteDialogs.h"

#include "CharacterMapDialog.h"
#include "CustomTextDialog.h"
#include "EmoticonDialog.h"
#include "FormatCommands.h"
#include "GlyphIcon.h"
#include "GridBook.h"
#include "GridView.h"
#include "SuiteDialogs.h"
#include "TWorkbookForm.h"
#include "TabulonFrame.h"
#include "WorkbookIO.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>

namespace tabulon::WorkbookSuiteDialogs {

namespace {

// Every command here gets its dialogs through this lookup, keyed by the frame and the Tabulon
// editor rather than by the form.
SuiteDialogs &dialogs(TabulonFrame &frame) { return SuiteDialogs::of(frame, SuiteDialogs::Editor::Tabulon); }

void hook(QObject &owner, QAction *action, const std::function<void()> &handler)
{
    // A missing action is skipped silently; a found one is enabled and connected with owner as
    // context, so the connection ends when the owner is destroyed.
    if (!action)
        return;
    action->setEnabled(true);
    QObject::connect(action, &QAction::triggered, &owner, [handler] { handler(); });
}

// Pastes whatever the clipboard holds at that moment, then puts focus back in the cell editor so
// typing goes on in the grid.
void pasteIntoCell(TWorkbookForm &form)
{
    form.pasteClipboard(false);
    form.editor()->setFocus();
}

}

void wire(TWorkbookForm &form, TabulonFrame &frame)
{
    QPointer<TWorkbookForm> self(&form);
    TabulonFrame *f = &frame;
    // on turns a command into a slot that checks self first: the QPointer becomes null when the
    // form is destroyed, so a late trigger does nothing. The frame pointer is not checked.
    const auto on = [self, f](void (*command)(TWorkbookForm &, TabulonFrame &)) {
        return [self, f, command] {
            if (self)
                command(*self, *f);
        };
    };
    hook(form, form.action(QStringLiteral("Templates...")), on(&showTemplates));
    hook(form, form.action(QStringLiteral("Custom Text and Phrases...")), on(&insertPhrase));
    hook(form, form.action(QStringLiteral("Emotional Icon...")), on(&insertEmoticon));
    hook(form, form.action(QStringLiteral("From Character Map...")), on(&insertFromCharacterMap));

    // "Switch Windows..." sits on the first tool bar after the document navigation buttons.
    QToolBar *bar = nullptr;
    // When several tool bars hold a button with that tooltip, the loop keeps the last one found;
    // with none, no Switch Windows button is added.
    for (QToolBar *candidate : form.findChildren<QToolBar *>())
        for (QToolButton *b : candidate->findChildren<QToolButton *>())
            if (b->toolTip() == QLatin1String("Step To Next Document"))
                bar = candidate;
    if (bar) {
        auto *b = new QToolButton(bar);
        b->setIcon(GlyphIcon::make(QStringLiteral("\u25A4"), QColor(0x21, 0x73, 0x46), 22));
        b->setToolTip(QStringLiteral("Switch Windows..."));
        b->setObjectName(QStringLiteral("Switch Windows..."));
        b->setAutoRaise(true);
        // The form is only the connection's context; the slot uses the frame alone.
        QObject::connect(b, &QToolButton::clicked, &form, [f] { switchWindows(*f); });
        bar->addWidget(b);
    }
}

void showTemplates(TWorkbookForm &form, TabulonFrame &frame)
{
    TemplateHost host;
    // Both callbacks capture the frame by reference and are used while the library is shown.
    // Saving answers false when the active document is not a workbook window.
    host.saveActiveAs = [&frame](const QString &path) {
        auto *active = qobject_cast<TWorkbookForm *>(frame.activeDocument());
        return active && active->saveUnder(path);
    };
    host.openAsNew = [&frame](const QString &path, const QString &caption) {
        // Read first: a template that cannot be read leaves no window behind.
        orvane::engine::GridBook loaded;
        // The wait cursor is restored straight after the read, before any window is made or the
        // callback returns.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const WorkbookIO::Outcome read = WorkbookIO::read(loaded, path, 5);
        QApplication::restoreOverrideCursor();
        if (!read.ok)
            return false;
        // The caption is set before the window is created.
        frame.setNextTabCaption(caption);
        TWorkbookForm *window = frame.createWorkbookWindow();
        window->showOpenedWorkbook(loaded, path, read);
        return true;
    };
    TfrmTemplateLibrary &library = dialogs(frame).templates(host);
    // self lets the focus step below tell whether this form still exists once the library has been
    // shown.
    QPointer<TWorkbookForm> self(&form);
    library.showLibrary();
    // Focus goes to the active workbook, which may be one just opened from a template, else back
    // to this form if it survived.
    if (auto *active = qobject_cast<TWorkbookForm *>(frame.activeDocument()))
        active->editor()->setFocus();
    else if (self)
        self->editor()->setFocus();
}

void insertPhrase(TWorkbookForm &form, TabulonFrame &frame)
{
    // The snapshot is pushed before the dialog runs, so it is taken even when the dialog is
    // cancelled.
    form.pushUndoSnapshot(1);
    TfrmCustomText &dialog = dialogs(frame).phrases();
    if (SuiteDialogs::runModal(dialog) == QDialog::Accepted)
        pasteIntoCell(form);
}

void insertEmoticon(TWorkbookForm &form, TabulonFrame &frame)
{
    TfrmEmoticons &dialog = dialogs(frame).emoticons();
    SuiteDialogs::runModal(dialog);
    // Success is read from the dialog rather than from the modal result, and cleared after pasting
    // so a later run does not see it.
    if (dialog.succeeded()) {
        pasteIntoCell(form);
        dialog.clearSuccess();
    }
}

void insertFromCharacterMap(TWorkbookForm &form, TabulonFrame &frame)
{
    form.pushUndoSnapshot(1);
    TfrmCharacterMap &map = dialogs(frame).characterMap();
    // The map opens on the current cell's font when that has a name; an empty name leaves the
    // map's font as it was.
    const QString current = form.book().ReadCellFont().name;
    if (!current.isEmpty())
        map.setMapFont(current);
    if (SuiteDialogs::runModal(map) != QDialog::Accepted)
        return;
    pasteIntoCell(form);
    // The current cell takes the map's font; size and colour stay.
    const QPoint cell(form.book().Col(), form.book().Row());
    auto command = orvane::spreadsheet::formats::fontName({QRect(cell, cell)}, map.mapFont());
    form.runCommand(*command);
}

void switchWindows(TabulonFrame &frame) { dialogs(frame).showSelector(); }

}
