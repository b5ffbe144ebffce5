#pragma once
// Quillmark's commands for the suite dialogs: template library, phrases,
// emoticons, character map, scanner input and the open-documents selector.
// The window's menu items, tool buttons and side buttons for them are
// connected here; each command shows its dialog and pastes what it gives.
class QuillmarkFrame;
class TEditForm;

namespace EditFormSuiteDialogs {
void wire(TEditForm &form, QuillmarkFrame &frame);

void showTemplates(TEditForm &form, QuillmarkFrame &frame);
void insertPhrase(TEditForm &form, QuillmarkFrame &frame);
void insertEmoticon(TEditForm &form, QuillmarkFrame &frame);
void insertFromCharacterMap(TEditForm &form, QuillmarkFrame &frame);
void insertFromScanner(TEditForm &form, QuillmarkFrame &frame);
void switchWindows(QuillmarkFrame &frame);
}
