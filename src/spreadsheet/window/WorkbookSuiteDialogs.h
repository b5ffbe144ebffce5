#pragma once
// Tabulon's commands for the suite dialogs: template library, phrases,
// emoticons, character map and the open-documents selector. The workbook
// window's waiting menu items are connected here; each command shows its
// dialog and pastes what it gives into the current cell.
namespace tabulon {
class TabulonFrame;
class TWorkbookForm;

namespace WorkbookSuiteDialogs {
void wire(TWorkbookForm &form, TabulonFrame &frame);

void showTemplates(TWorkbookForm &form, TabulonFrame &frame);
void insertPhrase(TWorkbookForm &form, TabulonFrame &frame);
void insertEmoticon(TWorkbookForm &form, TabulonFrame &frame);
void insertFromCharacterMap(TWorkbookForm &form, TabulonFrame &frame);
void switchWindows(TabulonFrame &frame);
}
}
