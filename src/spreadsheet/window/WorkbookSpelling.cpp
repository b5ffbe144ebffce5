// The workbook window's spell check: the selected cells are copied as text
// and that text goes through the word processor's checker, word by word. The
// workbook itself is never written: corrections made in the check end up in
// the copied text on the clipboard, ready to paste.
#include "TWorkbookForm.h"

#include "GridView.h"
#include "Prompter.h"
#include "SpellDialog.h"
#include "SpellRun.h"
#include "TSpellCheck.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

namespace tabulon {

void TWorkbookForm::checkSpelling()
{
    // A cell being typed into has no settled text yet.
    if (activeView()->isEditing() || selectedRanges().empty())
        return;
    copySelection(false);
    const QString text = QGuiApplication::clipboard()->text();
    bool anyLetter = false;
    for (QChar c : text)
        anyLetter = anyLetter || SpellScanner::isWordCharacter(c);
    if (!anyLetter) {
        prompter_.message(QStringLiteral("There are no text to spell check."));
        return;
    }
    TSpellCheck control;
    if (!control.setLanguage(QString())) {
        prompter_.message(control.lastError());
        return;
    }
    control.setErrorReporter([this](const QString &message) { prompter_.message(message); });
    QPointer<SpellDialog> dialog = new SpellDialog(this);
    control.setPopup(SpellPopups::installed() ? SpellPopups::installed() : dialog.data());
    StringSpellTarget target(text);
    SpellRun run(control, target);
    run.run(spellSnapshotOfPlainText(text));
    control.setPopup(nullptr);
    delete dialog.data();
    if (target.changed())
        QGuiApplication::clipboard()->setText(target.text());
    prompter_.information(run.summary());
}

}
