#pragma once
// The editing and insertion commands of a document window: clipboard and
// Paste Special, Find, Find Next, Replace, Goto Line, pictures, embedded
// files, links, date and time stamps, phrases, special characters, the
// text transformations, and the programs and web pages the window starts.
// It wires the window's menu items, tool buttons and side buttons to the
// rules of wordproc/edit and shows their results through the Prompter.
#include "DateTimeStamps.h"
#include "PictureFiles.h"
#include "TextSearch.h"
#include "TextTransforms.h"
#include "WebRequests.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class FindReplaceDialog;
class QGraphicsTextItem;
class QMenu;
class QTemporaryDir;
class TEditForm;

class EditingCommands : public QObject {
    Q_OBJECT
public:
    explicit EditingCommands(TEditForm &window);
    ~EditingCommands() override;

    // The document window Find and Replace last opened their dialog for.
    static TEditForm *findTarget();

    void find();
    void findAndReplace();
    void findNext();
    void gotoLine();
    void pasteSpecial();
    void insertPicture();
    void insertPng();
    void insertObject();
    void objectProperties();
    bool objectSelected() const;
    void insertLink();
    // Follows a link's text as a left click on it does.
    void followLink(const QString &link);
    void insertStamp(DateTimeStamps::Stamp stamp);
    void insertFixedText(const QString &text);
    void transform(TextTransforms::Kind kind);
    void startProgram(const QString &key, const QString &fallback);
    void openWebPage(WebRequests::Page page);
    void customSpellChecker();

    FindReplaceDialog *findDialog() const { return dialog_; }
    QMenu *charPopup() const { return charPopup_; }

    // Sounds when Find Next has nothing to repeat or finds nothing; counted for tests.
    std::function<void()> beep;
    int beeps = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void wire();
    void openDialog(bool replace);
    bool search(const QString &pattern, const SearchOptions &options);
    void replaceOne();
    void replaceAll();
    bool editable() const;
    // Asks for a picture file, reads it with `load` and inserts it at the caret.
    void insertPictureFile(const QString &title, const QString &filters,
                           const std::function<Result<LoadedPicture>(const QString &)> &load);
    QString linkAt(const QPoint &viewportPoint) const;
    QGraphicsTextItem *textItem() const;
    void revealCaret();
    void openCloudPage(int page);
    void customCloudStorage();

    TEditForm &w_;
    FindReplaceDialog *dialog_ = nullptr;
    QMenu *charPopup_ = nullptr;
    std::unique_ptr<QTemporaryDir> objectFolder_;
};
