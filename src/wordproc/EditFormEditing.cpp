// The editing and insertion commands of a document window (see
// EditingCommands.h): the window side of wordproc/edit's rules.
#include "EditingCommands.h"

#include "DocumentEditor.h"
#include "EmbeddedFile.h"
#include "FindReplaceDialog.h"
#include "FormatRules.h"
#include "HandOff.h"
#include "HistoryLists.h"
#include "IniDocument.h"
#include "InsertTexts.h"
#include "Launcher.h"
#include "LineJump.h"
#include "LinkRules.h"
#include "PasteFormats.h"
#include "PasteSpecialDialog.h"
#include "PictureFiles.h"
#include "Prompter.h"
#include "QuillmarkFrame.h"
#include "SettingsFile.h"
#include "FrameSettings.h"
#include "TEditForm.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextLayout>
#include <QScopeGuard>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

// One pointer shared by every window's EditingCommands: the window whose find command ran last.
// QPointer turns null when that window is destroyed, so findTarget then returns null.
QPointer<TEditForm> &target()
{
    static QPointer<TEditForm> window;
    return window;
}

IniDocument settingsDocument()
{
    // A failed read of the traylet settings yields an empty IniDocument instead of an error, so
    // the web page lookups still run.
    const auto ini = SettingsFile::traylet().read();
    return ini.ok() ? ini.value() : IniDocument();
}

QMenu *submenu(QMenu *menu, const QString &title)
{
    // The first action whose submenu title matches exactly is returned; null makes the caller skip
    // filling that menu.
    for (QAction *a : menu->actions())
        if (a->menu() && a->menu()->title() == title)
            return a->menu();
    return nullptr;
}

// The selected text as plain text with ordinary line ends (for web requests).
QString plainSelection(const QTextCursor &c)
{
    // selectedText puts U+2029 between paragraphs and may hold U+2028 for line breaks; both become
    // '\n'.
    QString text = c.selectedText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    return text;
}

// The image format of the one object selected, if the selection is exactly that.
std::optional<QTextImageFormat> selectedImage(const QTextCursor &c)
{
    // Exactly one character must be selected, since a picture sits in the document as a single
    // character.
    if (!c.hasSelection() || c.selectionEnd() - c.selectionStart() != 1)
        return std::nullopt;
    // A cursor's charFormat is that of the character before its position, so probing at the
    // selection end reads the selected character: a selection from 10 to 11 reads character 10.
    QTextCursor probe(c.document());
    probe.setPosition(c.selectionEnd());
    const QTextCharFormat f = probe.charFormat();
    if (!f.isImageFormat())
        return std::nullopt;
    return f.toImageFormat();
}

}

// The object is parented to the window, so it is destroyed with it. beep can be replaced; findNext
// checks that beep is set before calling it and counts the beep either way.
EditingCommands::EditingCommands(TEditForm &window) : QObject(&window), w_(window)
{
    setObjectName(QStringLiteral("EditingCommands"));
    beep = [] { QApplication::beep(); };
    wire();
}

EditingCommands::~EditingCommands() = default;

TEditForm *EditingCommands::findTarget() { return target().data(); }

bool EditingCommands::editable() const
{
    // The layout is finished first, because editing needs the whole layout. The edit commands
    // below start with this check, which also turns away read-only editors and protected windows.
    w_.Editor->finishLayout();
    return !w_.Editor->isReadOnly() && !w_.protected_;
}

// ---------------------------------------------------------------- wiring

void EditingCommands::wire()
{
    // Connects a menu command by its caption and enables it; a caption the window lacks is skipped
    // without a message. The handler is moved into the connected lambda.
    auto command = [this](const QString &caption, std::function<void()> handler) {
        QAction *a = w_.action(caption);
        if (!a)
            return;
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
    };
    auto button = [this](const QString &name, std::function<void()> handler) {
        // Every tool button with that object name gets the handler, so one name may serve several
        // buttons.
        for (QToolButton *b : w_.findChildren<QToolButton *>(name)) {
            b->setEnabled(true);
            connect(b, &QToolButton::clicked, this, [handler] { handler(); });
        }
    };

    command(QStringLiteral("Paste Special..."), [this] { pasteSpecial(); });
    command(QStringLiteral("Find..."), [this] { find(); });
    command(QStringLiteral("Find Next"), [this] { findNext(); });
    command(QStringLiteral("Find and Replace..."), [this] { findAndReplace(); });
    command(QStringLiteral("Goto Line #..."), [this] { gotoLine(); });
    command(QStringLiteral("Object Properties..."), [this] { objectProperties(); });
    command(QStringLiteral("Object..."), [this] { insertObject(); });
    command(QStringLiteral("Picture from File..."), [this] { insertPicture(); });
    command(QStringLiteral("Link to File..."), [this] { insertLink(); });
    command(QStringLiteral("PNG Image from File..."), [this] { insertPng(); });
    command(QStringLiteral("Message by LAN..."), [this] { startProgram(QStringLiteral("LAN Messenger"), QStringLiteral("LanMessenger")); });
    command(QStringLiteral("Orvane Tabulon Spreadsheet..."), [this] { startProgram(QString(), QStringLiteral("Tabulon")); });
    command(QStringLiteral("Envelope Printer..."), [this] { startProgram(QStringLiteral("Envelope Printer"), QStringLiteral("EnvelopePrinter")); });
    command(QStringLiteral("Address Book..."), [this] { startProgram(QStringLiteral("Address Book"), QStringLiteral("AddressBook")); });
    command(QStringLiteral("Custom Spell Checker..."), [this] { customSpellChecker(); });
    // Added only when the window has no such command yet. insertAction puts it before the spell
    // checker; if that action is missing, Qt appends it at the end.
    if (!w_.action(QStringLiteral("Orvane Sort Tool..."))) {
        // The suite's sort tool sits with the other programs, before the spell checker.
        QAction *sort = w_.addCommand(nullptr, QStringLiteral("Orvane Sort Tool..."), {},
                                      [this] { startProgram(QStringLiteral("Sort Tool"), QStringLiteral("SortTool")); });
        w_.toolsMenu_->insertAction(w_.action(QStringLiteral("Custom Spell Checker...")), sort);
    }
    command(QStringLiteral("Open Dropbox..."), [this] { openCloudPage(int(HandOff::Page::Dropbox)); });
    command(QStringLiteral("Open OneDrive..."), [this] { openCloudPage(int(HandOff::Page::OneDrive)); });
    command(QStringLiteral("Custom Cloud Storage..."), [this] { customCloudStorage(); });
    using P = WebRequests::Page;
    // Captions of the menu commands that open a web page, each paired with the page it opens.
    const std::pair<const char *, P> pages[] = {
        {"Online Tutorials...", P::Tutorials}, {"Online Dictionary...", P::Dictionary},
        {"Online Translations...", P::Translations}, {"Online OCR Scanning...", P::OcrScanning},
        {"Online File Conversions...", P::FileConversions}, {"Online National Mail Search...", P::NationalMail},
        {"Online International Mail Search...", P::InternationalMail}, {"Check for Updates...", P::Updates},
        {"Quillmark HD+ Online Edition...", P::OnlineEdition}};
    // page is copied by an init-capture, because a structured binding cannot be captured directly
    // before C++20.
    for (const auto &[caption, page] : pages)
        command(QString::fromLatin1(caption), [this, page = page] { openWebPage(page); });
    // Web search is looked up in PopupMenu1 by its text rather than through w_.action, and every
    // action with that text is connected.
    for (QAction *a : w_.PopupMenu1->actions())
        if (a->text() == QLatin1String("Online Web Search...")) {
            a->setEnabled(true);
            connect(a, &QAction::triggered, this, [this] { openWebPage(WebRequests::Page::WebSearch); });
        }

    // Tool buttons that had no command yet.
    button(QStringLiteral("Insert Object"), [this] { insertObject(); });
    button(QStringLiteral("Insert Picture"), [this] { insertPicture(); });
    button(QStringLiteral("Insert Link to File"), [this] { insertLink(); });
    button(QStringLiteral("Open Tabulon"), [this] { startProgram(QString(), QStringLiteral("Tabulon")); });
    button(QStringLiteral("Envelope Printer"), [this] { startProgram(QStringLiteral("Envelope Printer"), QStringLiteral("EnvelopePrinter")); });
    button(QStringLiteral("Go To Line Number"), [this] { gotoLine(); });
    button(QStringLiteral("Insert Current Date"), [this] { insertStamp(DateTimeStamps::Stamp::CurrentDate); });
    // Side buttons.
    button(QStringLiteral("Custom Spell Checker..."), [this] { customSpellChecker(); });
    button(QStringLiteral("Online Dictionary..."), [this] { openWebPage(WebRequests::Page::Dictionary); });
    button(QStringLiteral("Online Translations..."), [this] { openWebPage(WebRequests::Page::Translations); });
    button(QStringLiteral("Find and Replace..."), [this] { findAndReplace(); });

    // Date and time, letter phrases, special characters.
    if (QMenu *dates = submenu(w_.insertMenu_, QStringLiteral("Date and Time"))) {
        dates->menuAction()->setEnabled(true);
        using S = DateTimeStamps::Stamp;
        // Each stamp becomes an action that captures its own stamp. The separators before LongTime
        // and DayOfWeek split the list into three groups.
        for (S s : {S::LongDate, S::Date, S::ShortDate, S::IsoDate, S::ShortIsoDate, S::LongTime, S::ShortTime,
                    S::AccurateTime, S::DayOfWeek, S::MonthOfYear, S::Year}) {
            if (s == S::LongTime || s == S::DayOfWeek)
                dates->addSeparator();
            connect(dates->addAction(DateTimeStamps::caption(s)), &QAction::triggered, this, [this, s] { insertStamp(s); });
        }
    }
    // Each PhraseMenu becomes a submenu of the named Insert submenu. An empty item becomes a
    // separator; any other item inserts its own text.
    auto phraseMenus = [this](const QString &title, const QList<InsertTexts::PhraseMenu> &menus) {
        QMenu *menu = submenu(w_.insertMenu_, title);
        if (!menu)
            return;
        menu->menuAction()->setEnabled(true);
        for (const InsertTexts::PhraseMenu &m : menus) {
            QMenu *sub = menu->addMenu(m.title);
            for (const QString &item : m.items) {
                if (item.isEmpty())
                    sub->addSeparator();
                else
                    connect(sub->addAction(item), &QAction::triggered, this, [this, item] { insertFixedText(item); });
            }
        }
    };
    phraseMenus(QStringLiteral("Afrikaanse Skrif"), InsertTexts::afrikaansPhrases());
    phraseMenus(QStringLiteral("English Text"), InsertTexts::englishPhrases());
    // An empty caption marks a separator; every other entry inserts its text.
    auto fillSpecials = [this](QMenu *menu, const QList<InsertTexts::SpecialCharacter> &items) {
        for (const InsertTexts::SpecialCharacter &c : items) {
            if (c.caption.isEmpty()) {
                menu->addSeparator();
                continue;
            }
            QAction *a = menu->addAction(c.caption);
            const QString text = c.text;
            connect(a, &QAction::triggered, this, [this, text] { insertFixedText(text); });
            // charPopup_ is excluded, so Shift+F1 and Shift+F2 are set only on the Insert menu's
            // smart quote actions.
            if (c.caption == QLatin1String("Opening Smart Quote") && menu != charPopup_)
                a->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F1));
            if (c.caption == QLatin1String("Closing Smart Quote") && menu != charPopup_)
                a->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F2));
            // Added to the window with WidgetWithChildrenShortcut, the shortcut fires while the
            // focus is anywhere inside that window, whether or not the menu is open.
            if (!a->shortcut().isEmpty()) {
                a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
                w_.addAction(a);
            }
        }
    };
    // Must be created before fillSpecials runs, because fillSpecials compares each menu with
    // charPopup_.
    charPopup_ = new QMenu(&w_);
    charPopup_->setObjectName(QStringLiteral("CharPopup"));
    if (QMenu *specials = submenu(w_.insertMenu_, QStringLiteral("Special Characters"))) {
        specials->menuAction()->setEnabled(true);
        fillSpecials(specials, InsertTexts::specialCharactersMenu());
    }
    fillSpecials(charPopup_, InsertTexts::specialCharactersDropDown());
    for (QToolButton *b : w_.findChildren<QToolButton *>(QStringLiteral("Insert Special Characters"))) {
        // The arrow drops the characters; the button itself is the character map's.
        b->setEnabled(true);
        b->setMenu(charPopup_);
        b->setPopupMode(QToolButton::MenuButtonPopup);
        // Without that action, a click on the button itself does nothing.
        if (QAction *map = w_.action(QStringLiteral("From Character Map...")))
            connect(b, &QToolButton::clicked, map, &QAction::trigger);
    }

    command(QStringLiteral("Scramble Text"), [this] { transform(TextTransforms::Kind::Scramble); });
    command(QStringLiteral("Unscramble Text"), [this] { transform(TextTransforms::Kind::Unscramble); });
    command(QStringLiteral("Reverse/Forward Text"), [this] { transform(TextTransforms::Kind::Reverse); });

    // The filter watches mouse releases and double clicks on the text viewport; see eventFilter.
    w_.Editor->viewport()->installEventFilter(this);
}

// ---------------------------------------------------------------- find and replace

void EditingCommands::find()
{
    // The dialog opens once the command has returned and the loop runs again.
    target() = &w_;
    // target is set at once. If another window runs find before the timer fires, this window's
    // openDialog returns without showing anything.
    QTimer::singleShot(0, this, [this] { openDialog(false); });
}

void EditingCommands::findAndReplace()
{
    target() = &w_;
    QTimer::singleShot(0, this, [this] { openDialog(true); });
}

void EditingCommands::openDialog(bool replace)
{
    if (target() != &w_)
        return;
    // One dialog per window, created on first use and then kept. Its signals are connected only
    // here, so reopening the dialog adds no duplicate connections.
    if (!dialog_) {
        dialog_ = new FindReplaceDialog(&w_);
        connect(dialog_, &FindReplaceDialog::findNextRequested, this, [this] {
            search(dialog_->findText(), dialog_->options());
        });
        connect(dialog_, &FindReplaceDialog::replaceRequested, this, &EditingCommands::replaceOne);
        connect(dialog_, &FindReplaceDialog::replaceAllRequested, this, &EditingCommands::replaceAll);
    }
    // A selection within one paragraph becomes the find text; otherwise the last one stays.
    const QString selected = w_.Editor->textCursor().selectedText();
    // selectedText marks paragraph breaks with U+2029, which is how a selection spanning
    // paragraphs is recognised.
    if (!selected.isEmpty() && !selected.contains(QChar::ParagraphSeparator))
        dialog_->setFindText(selected);
    replace ? dialog_->showReplace() : dialog_->showFind();
}

bool EditingCommands::search(const QString &pattern, const SearchOptions &options)
{
    // An empty pattern fails without a message. Otherwise the whole layout is finished, and the
    // search starts from the current cursor.
    if (pattern.isEmpty())
        return false;
    w_.Editor->finishLayout();
    const QTextCursor hit = TextSearch::find(*w_.Editor->document(), pattern, w_.Editor->textCursor(), options);
    if (hit.isNull()) {
        w_.prompter_.warning(TextSearch::notFoundText(pattern));
        return false;
    }
    // The hit becomes the selection, and revealCaret scrolls to it even while the dialog has the
    // focus.
    w_.Editor->setTextCursor(hit);
    revealCaret();
    return true;
}

void EditingCommands::findNext()
{
    // Repeats the dialog's last find text and options. No dialog, an empty text or no match counts
    // a beep and sounds it; a failed search has already shown its not-found warning.
    const bool repeat = dialog_ && !dialog_->findText().isEmpty();
    if (!repeat || !search(dialog_->findText(), dialog_->options())) {
        ++beeps;
        if (beep)
            beep();
    }
    w_.focusEditor();
}

void EditingCommands::replaceOne()
{
    const QString pattern = dialog_->findText();
    const SearchOptions options = dialog_->options();
    if (!editable() || pattern.isEmpty())
        return;
    QTextCursor c = w_.Editor->textCursor();
    // Only a selection that is itself a match, as a previous find leaves it, is replaced. Either
    // way, the search then moves on to the next match.
    if (TextSearch::selectionMatches(c, pattern, options)) {
        if (w_.Editor->refuseProtected(c))
            return;
        // The history is told the kind of the undo step before the edit that creates it.
        w_.Editor->history().expect(EditHistory::Kind::Typing);
        // The replacement takes the format of the first selected character: for a selection from 5
        // to 9, the probe sits at 6 and reads character 5.
        QTextCursor first(w_.Editor->document());
        first.setPosition(c.selectionStart() + 1);
        c.insertText(dialog_->replaceText(), first.charFormat());
        w_.Editor->setTextCursor(c);
        w_.refreshAfterEdit();
    }
    search(pattern, options);
}

void EditingCommands::replaceAll()
{
    const QString pattern = dialog_->findText();
    if (!editable() || pattern.isEmpty())
        return;
    QTextCursor refusedAt;
    // TextSearch::replaceAll calls the lambda for each match. The lambda returns true, and keeps
    // that match in refusedAt, when the match touches protected text.
    w_.Editor->history().expect(EditHistory::Kind::Unknown);
    const auto result = TextSearch::replaceAll(*w_.Editor->document(), pattern, dialog_->replaceText(), dialog_->options(),
                                               [&refusedAt](const QTextCursor &c) {
                                                   if (!FormatRules::touchesProtected(c))
                                                       return false;
                                                   refusedAt = c;
                                                   return true;
                                               });
    if (result.refused) {
        // Refused as every other change of protected text is.
        w_.Editor->refuseProtected(refusedAt);
        return;
    }
    // A run that replaced nothing is reported as not found.
    if (result.replaced == 0) {
        w_.prompter_.warning(TextSearch::notFoundText(pattern));
        return;
    }
    w_.refreshAfterEdit();
}

// ---------------------------------------------------------------- goto line

void EditingCommands::gotoLine()
{
    w_.Editor->finishLayout();
    // caretLine counts from 0, and the prompt proposes the line counted from 1, so a caret on the
    // first line proposes 1.
    const int line = w_.Editor->caretLine();
    const int lines = w_.Editor->lineCount();
    const auto answer = w_.prompter_.input(LineJump::caption(), LineJump::prompt(lines), QString::number(line + 1));
    if (!answer)
        return;
    const auto number = LineJump::parse(*answer);
    if (!number) {
        w_.prompter_.error(LineJump::notAnIntegerText(*answer));
        return;
    }
    // A line that does not exist leaves the caret where it is.
    const int position = LineJump::positionOfLine(*w_.Editor->document(), *number - 1);
    if (position >= 0) {
        QTextCursor c(w_.Editor->document());
        c.setPosition(position);
        w_.Editor->setTextCursor(c);
        revealCaret();
    }
    w_.focusEditor();
}

// ---------------------------------------------------------------- clipboard

void EditingCommands::pasteSpecial()
{
    // Gives the focus back to the editor on every return, including the early ones.
    const auto focusBack = qScopeGuard([this] { w_.focusEditor(); });
    if (!editable())
        return;
    const QMimeData *data = QApplication::clipboard()->mimeData();
    // The offers are read from the clipboard before the dialog opens. The paste reads the
    // clipboard again afterwards, and a form that is gone by then is reported instead of pasted.
    const QList<PasteFormats::Offer> offers = PasteFormats::offered(data);
    if (offers.isEmpty()) {
        w_.prompter_.information(QStringLiteral("The clipboard holds nothing that can be pasted."));
        return;
    }
    PasteSpecialDialog dialog(offers, &w_);
    if (dialog.exec() != QDialog::Accepted || !dialog.chosen())
        return;
    QTextCursor c = w_.Editor->textCursor();
    if (w_.Editor->refuseProtected(c))
        return;
    w_.Editor->history().expect(EditHistory::Kind::Paste);
    // The edit block makes the whole paste a single undo step.
    c.beginEditBlock();
    const bool pasted = PasteFormats::paste(c, QApplication::clipboard()->mimeData(), *dialog.chosen());
    c.endEditBlock();
    if (!pasted) {
        w_.prompter_.error(QStringLiteral("The clipboard no longer holds that form."));
        return;
    }
    w_.Editor->setTextCursor(c);
    w_.refreshAfterEdit();
}

// ---------------------------------------------------------------- pictures and objects

void EditingCommands::insertPicture()
{
    insertPictureFile(QStringLiteral("Open"), PictureFiles::pictureFilter(),
                      [](const QString &path) { return PictureFiles::load(path); });
}

void EditingCommands::insertPng()
{
    insertPictureFile(PictureFiles::pngTitle(), PictureFiles::pngFilter(),
                      [](const QString &path) { return PictureFiles::loadPng(path); });
}

void EditingCommands::insertPictureFile(const QString &title, const QString &filters,
                                        const std::function<Result<LoadedPicture>(const QString &)> &load)
{
    // Nothing changes until a file is chosen and loaded; a load error is shown and the document
    // stays as it was.
    if (!editable())
        return;
    Prompter::FileDialog d;
    d.title = title;
    d.filters = filters;
    const auto choice = w_.prompter_.openFile(d);
    if (!choice)
        return;
    const auto picture = load(choice->path);
    if (!picture) {
        w_.prompter_.error(picture.error());
        return;
    }
    QTextCursor c = w_.Editor->textCursor();
    if (w_.Editor->refuseProtected(c))
        return;
    // Recorded in the history as a paste step.
    w_.Editor->history().expect(EditHistory::Kind::Paste);
    PictureFiles::insert(c, picture.value());
    w_.Editor->setTextCursor(c);
    // The clipboard keeps the picture, as after a paste.
    QApplication::clipboard()->setImage(picture->image);
    w_.refreshAfterEdit();
}

void EditingCommands::insertObject()
{
    if (!editable())
        return;
    Prompter::FileDialog d;
    d.title = QStringLiteral("Insert Object");
    d.filters = QStringLiteral("All Files (*.*)|*");
    const auto choice = w_.prompter_.openFile(d);
    if (!choice)
        return;
    const auto file = EmbeddedFile::fromFile(choice->path);
    if (!file) {
        w_.prompter_.error(file.error());
        return;
    }
    QTextCursor c = w_.Editor->textCursor();
    if (w_.Editor->refuseProtected(c))
        return;
    // The embedded file goes in at the cursor as a paste step, and the cursor after it is handed
    // back to the editor.
    w_.Editor->history().expect(EditHistory::Kind::Paste);
    file->insert(c);
    w_.Editor->setTextCursor(c);
    w_.refreshAfterEdit();
}

bool EditingCommands::objectSelected() const
{
    // True only for a one-character selection whose image format carries an embedded file.
    const auto image = selectedImage(w_.Editor->textCursor());
    return image && EmbeddedFile::carriesFile(*image);
}

void EditingCommands::objectProperties()
{
    const auto image = selectedImage(w_.Editor->textCursor());
    const auto file = image ? EmbeddedFile::fromFormat(*image) : Result<EmbeddedFile>::failure(QStringLiteral("Select an embedded object first."));
    if (!file) {
        w_.prompter_.information(file.error());
        return;
    }
    const QString text = QStringLiteral("Embedded file \"%1\", %2 bytes.\n\nOpen it in its program?")
                             .arg(file->name)
                             .arg(file->data.size());
    if (w_.prompter_.ask(text, Prompter::Icon::Question, Prompter::Buttons::YesNo) != Prompter::Answer::Yes)
        return;
    // One temporary folder for this object, made on first use and made again if it became invalid.
    // QTemporaryDir removes it, with its files, when destroyed.
    if (!objectFolder_ || !objectFolder_->isValid())
        objectFolder_ = std::make_unique<QTemporaryDir>();
    const auto copy = file->writeCopy(objectFolder_->path());
    if (!copy) {
        w_.prompter_.error(copy.error());
        return;
    }
    // A copy with the desktop suffix is refused instead of being handed to the launcher.
    if (QFileInfo(*copy.operator->()).suffix().compare(QLatin1String("desktop"), Qt::CaseInsensitive) == 0) {
        w_.prompter_.error(QStringLiteral("\"%1\" would start a program and is not opened.").arg(file->name));
        return;
    }
    const Status opened = w_.frame_.launcher().openDocument(copy.value());
    if (!opened)
        w_.prompter_.error(opened.error());
}

// ---------------------------------------------------------------- links

void EditingCommands::insertLink()
{
    if (!editable())
        return;
    Prompter::FileDialog d;
    d.title = QStringLiteral("Link To Selected File");
    d.filters = QStringLiteral("All Files (*.*)|*");
    d.folder = w_.frame_.defaults().openFolder;
    const auto choice = w_.prompter_.openFile(d);
    if (!choice)
        return;
    QTextCursor c = w_.Editor->textCursor();
    if (w_.Editor->refuseProtected(c))
        return;
    // The link text is built from the absolute path, and the same text is both shown and used as
    // the anchor target.
    const QString link = LinkRules::linkText(QFileInfo(choice->path).absoluteFilePath());
    // The cursor's format is taken before the insertion, so the link format differs from it only
    // in anchor, blue colour and underline.
    QTextCharFormat plain = c.charFormat();
    QTextCharFormat linked = plain;
    linked.setAnchor(true);
    linked.setAnchorHref(link);
    linked.setForeground(QColor(Qt::blue));
    linked.setFontUnderline(true);
    w_.Editor->history().expect(EditHistory::Kind::Typing);
    c.beginEditBlock();
    c.insertText(link, linked);
    c.endEditBlock();
    // What is typed after the link is not part of it.
    plain.setAnchor(false);
    plain.setAnchorHref(QString());
    c.setCharFormat(plain);
    w_.Editor->setTextCursor(c);
    w_.refreshAfterEdit();
}

QGraphicsTextItem *EditingCommands::textItem() const
{
    // Returns the first text item the scene lists; a null result makes revealCaret and linkAt do
    // nothing.
    for (QGraphicsItem *i : w_.Editor->scene()->items())
        if (auto *item = qgraphicsitem_cast<QGraphicsTextItem *>(i))
            return item;
    return nullptr;
}

void EditingCommands::revealCaret()
{
    // The text scrolls to its caret by itself only while it has the focus;
    // a match found from the dialog must come into view as well.
    QGraphicsTextItem *item = textItem();
    const QTextCursor c = w_.Editor->textCursor();
    const QTextBlock block = c.block();
    if (!item || !block.isValid() || !block.layout())
        return;
    // The caret rectangle starts at the block's left edge, 2 wide and as tall as the block. When
    // the line is laid out, it moves to the caret's x and takes that line's height.
    const QRectF blockRect = w_.Editor->document()->documentLayout()->blockBoundingRect(block);
    QRectF caret(blockRect.topLeft(), QSizeF(2, blockRect.height()));
    const QTextLine line = block.layout()->lineForTextPosition(c.position() - block.position());
    if (line.isValid())
        caret = QRectF(blockRect.left() + line.cursorToX(c.position() - block.position()), blockRect.top() + line.y(), 2,
                       line.height());
    // The rectangle is mapped from document to scene coordinates, then scrolled into view with a
    // 40 pixel margin on each side.
    w_.Editor->ensureVisible(item->mapRectToScene(caret), 40, 40);
}

QString EditingCommands::linkAt(const QPoint &viewportPoint) const
{
    QGraphicsTextItem *item = textItem();
    if (!item)
        return {};
    // The viewport point is mapped to the scene, then to the text item's own coordinates, which
    // the document layout works in.
    const QPointF at = item->mapFromScene(w_.Editor->mapToScene(viewportPoint));
    QTextDocument *document = w_.Editor->document();
    // A formatted link is found by anchorAt first.
    const QString anchor = document->documentLayout()->anchorAt(at);
    if (!anchor.isEmpty())
        return anchor;
    // Link text typed or pasted as plain text is found where it is clicked.
    const int position = document->documentLayout()->hitTest(at, Qt::ExactHit);
    // ExactHit gives -1 when the point is off the text, so there is no link.
    if (position < 0)
        return {};
    const QTextBlock block = document->findBlock(position);
    return LinkRules::linkAround(block.text(), position - block.position());
}

void EditingCommands::followLink(const QString &link)
{
    const LinkRules::Target t = LinkRules::resolve(link);
    switch (t.kind) {
    case LinkRules::Target::Kind::EditorDocument:
        // A document for this editor opens in a new window and joins the history only when opening
        // succeeded. Other kinds go to the launcher or show the refusal message.
        if (w_.frame_.openInNewWindow(t.path))
            w_.frame_.history().addShownOnly(t.path);
        break;
    case LinkRules::Target::Kind::Document:
        if (const Status s = w_.frame_.launcher().openDocument(t.path); !s)
            w_.prompter_.error(s.error());
        break;
    case LinkRules::Target::Kind::Address:
        if (const Status s = w_.frame_.launcher().openAddress(t.address); !s)
            w_.prompter_.error(s.error());
        break;
    case LinkRules::Target::Kind::Refused:
        w_.prompter_.error(t.message);
        break;
    }
}

bool EditingCommands::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == w_.Editor->viewport() && event->type() == QEvent::MouseButtonRelease) {
        // A drag leaves a selection, which is how it is told apart from a click.
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Only a plain left click follows a link; a drag that selected text does not.
        if (mouse->button() == Qt::LeftButton && mouse->modifiers() == Qt::NoModifier && !w_.Editor->hasSelection()) {
            const QString link = linkAt(mouse->position().toPoint());
            // The link is followed from the event loop, after the release has been delivered to
            // the editor.
            if (!link.isEmpty())
                QTimer::singleShot(0, this, [this, link] { followLink(link); });
        }
    }
    // Deferred so the editor handles the double click first; the selection it leaves is checked
    // afterwards.
    if (watched == w_.Editor->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        // A double click on an embedded file opens it, as its properties offer to.
        QTimer::singleShot(0, this, [this] {
            if (objectSelected())
                objectProperties();
        });
    }
    // The base filter consumes nothing, so the editor still receives every event.
    return QObject::eventFilter(watched, event);
}

// ---------------------------------------------------------------- texts at the caret

void EditingCommands::insertStamp(DateTimeStamps::Stamp stamp)
{
    if (!editable())
        return;
    // The text is built from the current date and time in the current formats and is inserted as
    // typed, replacing any selection. Only the current date stamp is followed by refreshAfterEdit.
    const QString text = DateTimeStamps::stamp(stamp, QDateTime::currentDateTime(), DateTimeFormats::current());
    w_.Editor->insertText(text);
    if (stamp == DateTimeStamps::Stamp::CurrentDate)
        w_.refreshAfterEdit();
}

void EditingCommands::insertFixedText(const QString &text)
{
    if (!editable())
        return;
    w_.Editor->insertText(text);
}

void EditingCommands::transform(TextTransforms::Kind kind)
{
    if (!editable())
        return;
    QTextCursor c = w_.Editor->textCursor();
    if (!c.hasSelection()) {
        w_.prompter_.message(TextTransforms::emptySelectionText());
        return;
    }
    const QString selected = c.selectedText();
    // Pictures and objects cannot become characters: the selection stays as it is.
    if (TextTransforms::holdsObject(selected)) {
        w_.prompter_.information(TextTransforms::wrongSelectionText());
        return;
    }
    if (w_.Editor->refuseProtected(c))
        return;
    // The result takes the format of the first selected character, read just after it, and the
    // edit block makes the change a single undo step.
    QTextCursor first(w_.Editor->document());
    first.setPosition(c.selectionStart() + 1);
    const QTextCharFormat format = first.charFormat();
    w_.Editor->history().expect(EditHistory::Kind::Typing);
    c.beginEditBlock();
    c.insertText(TextTransforms::apply(kind, selected), format);
    c.endEditBlock();
    w_.Editor->setTextCursor(c);
}

// ---------------------------------------------------------------- other programs and web pages

void EditingCommands::startProgram(const QString &key, const QString &fallback)
{
    // An empty key starts the fallback name directly. Otherwise the Programs section of the
    // settings names the program, with the fallback as the default.
    const QString program = key.isEmpty() ? fallback : SettingsFile::traylet().readString(QStringLiteral("Programs"), key, fallback);
    const Status started = w_.frame_.launcher().startProgram(program);
    if (!started)
        w_.prompter_.error(started.error());
}

void EditingCommands::customSpellChecker()
{
    QTextCursor c = w_.Editor->textCursor();
    // With nothing selected, the whole document is selected and stays selected; the selection is
    // copied to the clipboard before the program starts.
    if (!c.hasSelection()) {
        c.select(QTextCursor::Document);
        w_.Editor->setTextCursor(c);
    }
    w_.Editor->copy();
    startProgram(QStringLiteral("Custom Spell Checker"), QStringLiteral("SpellChecker"));
}

void EditingCommands::openWebPage(WebRequests::Page page)
{
    const auto address = WebRequests::address(settingsDocument(), page);
    if (!address) {
        w_.prompter_.error(address.error());
        return;
    }
    QUrl url = address.value();
    const QString selection = plainSelection(w_.Editor->textCursor());
    // Only translations and web search take the selection into the address; other pages ignore it.
    if (!selection.isEmpty() && page == WebRequests::Page::Translations)
        url = WebRequests::translation(url, selection);
    if (!selection.isEmpty() && page == WebRequests::Page::WebSearch)
        url = WebRequests::webSearch(url, selection);
    const Status opened = w_.frame_.launcher().openAddress(url);
    if (!opened)
        w_.prompter_.error(opened.error());
}

void EditingCommands::openCloudPage(int page)
{
    // A modified document is saved first, and if save returns false nothing else happens. The
    // document name goes to the clipboard before the page opens.
    if (w_.Editor->isModified() && !w_.save())
        return;
    QApplication::clipboard()->setText(w_.documentName_);
    const Status opened = w_.frame_.launcher().openAddress(QUrl(HandOff::address(settingsDocument(), HandOff::Page(page))));
    if (!opened)
        w_.prompter_.error(opened.error());
}

void EditingCommands::customCloudStorage()
{
    // A reference into the frame's settings, so an accepted answer replaces the kept address at
    // once. fromUserInput adds a scheme to a bare host name.
    QString &address = w_.frame_.settings().cloudAddress;
    if (const auto answer = w_.prompter_.input(QStringLiteral("Custom Cloud Storage"),
                                               QStringLiteral("Enter Custom Cloud Storage Web Address:"), address)) {
        address = *answer;
        const Status opened = w_.frame_.launcher().openAddress(QUrl::fromUserInput(address));
        if (!opened)
            w_.prompter_.error(opened.error());
    }
    // The address is kept after OK and Cancel alike.
    SettingsFile::traylet().writeString(SettingsKeys::kCloud, QStringLiteral("Website"), address);
}
