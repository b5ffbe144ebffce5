#pragma once
// The long-lived suite dialogs of one editor's frame: phrases, emoticons,
// character map, scanner, template library and the online window. Made on
// first use, kept until the frame goes; the phrase list is written back
// then. Document windows of both editors reach them through of().
#include "TemplateLibraryDialog.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QDialog;
class TFrameForm;
class TfrmCharacterMap;
class TfrmCustomText;
class TfrmEmoticons;
class TfrmOnlineStorage;
class TScanPage;

class SuiteDialogs : public QObject {
    Q_OBJECT
public:
    enum class Editor { Quillmark, Tabulon };
    static SuiteDialogs &of(TFrameForm &frame, Editor editor);
    ~SuiteDialogs() override;

    // Every modal showing goes through here, so tests can act on the dialog
    // instead of waiting on it. The default runs exec().
    using ModalRunner = std::function<int(QDialog &)>;
    static void setModalRunner(ModalRunner runner);
    static int runModal(QDialog &dialog);

    Editor editor() const { return editor_; }
    TfrmCustomText &phrases();
    TfrmEmoticons &emoticons();
    TfrmCharacterMap &characterMap();
    TScanPage &scanner();
    TfrmOnlineStorage &online();
    TfrmTemplateLibrary &templates(const TemplateHost &host);

    void showOnline(const QString &title, const QString &address);
    // "Switch Windows...": the selector for the frame, modal.
    int showSelector();

private:
    SuiteDialogs(TFrameForm &frame, Editor editor);
    // Writes the phrase list once, when the program ends.
    void savePhrases();

    TFrameForm &frame_;
    Editor editor_;
    QPointer<TfrmCustomText> phrases_;
    QPointer<TfrmEmoticons> emoticons_;
    QPointer<TfrmCharacterMap> characterMap_;
    QPointer<TScanPage> scanner_;
    QPointer<TfrmOnlineStorage> online_;
    QPointer<TfrmTemplateLibrary> templates_;
    bool phrasesSaved_ = false;
};
