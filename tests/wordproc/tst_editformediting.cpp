// The editing and insertion commands through the document window, offscreen,
// with the scripted prompter and the recording launcher.
#include "EditingCommands.h"
#include "FindReplaceDialog.h"
#include "HistoryLists.h"
#include "LinkRules.h"
#include "QuillmarkFixture.h"
#include "RtfFormatProperties.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTimer>
#include <QToolButton>

namespace {

// Anchors at from and moves to to with KeepAnchor, then makes this the editor's own cursor, which
// the commands read; from greater than to gives a backward selection.
void selectRange(TEditForm *w, int from, int to)
{
    QTextCursor c(w->editor()->document());
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    w->editor()->setTextCursor(c);
}

// An empty selection, so commands that need a selection see none.
void caretAt(TEditForm *w, int position) { selectRange(w, position, position); }

// Replaces the whole text through a cursor, which leaves the caret at the end of the new text;
// unlike setPlainText it does not reset the document's undo history, so tests that count undo
// steps clear it themselves.
void setText(TEditForm *w, const QString &text)
{
    QTextCursor c(w->editor()->document());
    c.select(QTextCursor::Document);
    c.insertText(text);
    w->editor()->setTextCursor(c);
}

// QVERIFY returns only from this helper on failure; the calling test goes on and fails on its own
// checks.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A solid w by h picture encoded as PNG in memory; the picture tests use it whole as a valid file
// and cut short as a broken one.
QByteArray pngBytes(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Walks every fragment of every block and counts those whose character format is an image format,
// which is how inserted pictures and objects show in the document.
int imageCount(const QTextDocument *doc)
{
    int n = 0;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                ++n;
    return n;
}

// A scripted file-dialog answer choosing path with filter index 1.
Prompter::FileChoice choice(const QString &path) { return Prompter::FileChoice{path, 1}; }

// The viewport point over a document position (the middle of its character).
QPoint pointOf(TEditForm *w, int position)
{
    DocumentEditor *e = w->editor();
    QGraphicsTextItem *item = nullptr;
    // The first text item found in the editor's scene is taken as the one drawing the document.
    for (QGraphicsItem *i : e->scene()->items())
        if ((item = qgraphicsitem_cast<QGraphicsTextItem *>(i)))
            break;
    const QTextBlock block = e->document()->findBlock(position);
    const QRectF blockRect = e->document()->documentLayout()->blockBoundingRect(block);
    const QTextLine line = block.layout()->lineForTextPosition(position - block.position());
    // Positions are made relative to the block; the 3 pixels move the point off the character's
    // left edge into the character itself.
    const double x = line.cursorToX(position - block.position()) + 3;
    // Vertically, the middle of the line holding the position.
    const QPointF inDocument(blockRect.left() + x, blockRect.top() + line.y() + line.height() / 2);
    // Document coordinates go through the text item into the scene, then the editor's mapFromScene
    // turns them into the viewport coordinates mouse clicks use.
    return e->mapFromScene(item->mapToScene(inDocument));
}

}

// Every test gets a new frame from init; w_ is its active document window and editing_ that
// window's EditingCommands child.
class TestEditFormEditing : public QObject {
    Q_OBJECT
    QuillmarkFixture fx_;
    std::unique_ptr<QuillmarkFrame> frame_;
    TEditForm *w_ = nullptr;
    EditingCommands *editing_ = nullptr;

private slots:
    // reset() runs before start() so the frame reads the fresh options record and folder.
    void init()
    {
        fx_.reset();
        frame_ = fx_.start();
        w_ = QuillmarkFixture::active(*frame_);
        editing_ = w_->findChild<EditingCommands *>();
        QVERIFY(editing_);
        // Clears the beep hook; the beeps counter still counts, as findNextBeepsWhenNothingMore
        // checks.
        editing_->beep = nullptr;
        // Assigning a fresh launcher after start() empties its records, so nothing launched while
        // the frame opened is counted.
        fx_.launcher = RecordingLauncher();
    }
    // The frame goes first, while the folder override still points at the temporary folder; only
    // then is the override cleared.
    void cleanup()
    {
        frame_.reset();
        ProgramFolder::setOverride({});
    }

    void everyCommandIsLive_data()
    {
        QTest::addColumn<QString>("caption");
        // Each caption is also the row's name, so a failure names the command.
        for (const char *c : {"Paste Special...", "Find...", "Find Next", "Find and Replace...", "Goto Line #...", "Object...",
                              "Picture from File...", "Link to File...", "PNG Image from File...", "Scramble Text",
                              "Unscramble Text", "Reverse/Forward Text", "E-Mail Recipient...", "Message by LAN...",
                              "Envelope Printer...", "Address Book...", "Orvane Sort Tool...", "Orvane Tabulon Spreadsheet...", "Custom Spell Checker...",
                              "Open Dropbox...", "Open OneDrive...", "Custom Cloud Storage...", "Online Tutorials...",
                              "Online Dictionary...", "Online Translations...", "Online OCR Scanning...",
                              "Online File Conversions...", "Online National Mail Search...",
                              "Online International Mail Search...", "Check for Updates...", "Quillmark HD+ Online Edition..."})
            QTest::newRow(c) << QString::fromLatin1(c);
    }
    // The action is looked up by its caption; it must exist and be enabled.
    void everyCommandIsLive()
    {
        QFETCH(QString, caption);
        QAction *a = w_->action(caption);
        QVERIFY(a);
        QVERIFY(a->isEnabled());
    }

    // The Insert menu is found by its title, mnemonic included.
    void menusAndButtonsAreFilled()
    {
        QMenu *insert = nullptr;
        for (QMenu *m : w_->leadingMenus())
            if (m->title() == QLatin1String("&Insert"))
                insert = m;
        QVERIFY(insert);
        QStringList submenus;
        // A submenu counts only when it is enabled and has actions.
        for (QAction *a : insert->actions())
            if (a->menu() && a->isEnabled() && !a->menu()->actions().isEmpty())
                submenus << a->menu()->title();
        for (const char *title : {"Date and Time", "Afrikaanse Skrif", "English Text", "Special Characters"})
            QVERIFY2(submenus.contains(QString::fromLatin1(title)), title);
        for (const char *button : {"Insert Object", "Insert Picture", "Insert Link to File", "Open Tabulon", "Envelope Printer",
                                   "Go To Line Number", "Insert Current Date", "Insert Special Characters"})
            QVERIFY2(w_->findChild<QToolButton *>(QString::fromLatin1(button))->isEnabled(), button);
        // The character popup must offer at least 15 entries.
        QVERIFY(editing_->charPopup()->actions().size() >= 15);
    }

    // ---------------------------------------------------------------- find and replace

    void findDialogSharesItsText()
    {
        // The selected "word" at 0 to 4 becomes the find text.
        setText(w_, QStringLiteral("word one word two"));
        selectRange(w_, 0, 4);
        w_->action("Find...")->trigger();
        QVERIFY(!editing_->findDialog()); // opens once the command has returned
        QTRY_VERIFY(editing_->findDialog() && editing_->findDialog()->isVisible());
        FindReplaceDialog *d = editing_->findDialog();
        QCOMPARE(d->findText(), QStringLiteral("word"));
        QVERIFY(!d->replaceMode());
        QCOMPARE(EditingCommands::findTarget(), w_);
        // From the selection at 0, the next "word" starts at 9.
        d->findNextButton()->click();
        QCOMPARE(w_->editor()->textCursor().selectionStart(), 9);
        // No further match after 9: a message, and the search does not wrap, so the selection
        // stays at 9.
        d->findNextButton()->click();
        QCOMPARE(fx_.prompter.shown.last(), QStringLiteral("Text \"word\" not found."));
        QCOMPARE(w_->editor()->textCursor().selectionStart(), 9);
        // Replace without a selection keeps the last find text.
        caretAt(w_, 0);
        w_->action("Find and Replace...")->trigger();
        QTRY_VERIFY(d->replaceMode());
        QCOMPARE(d->findText(), QStringLiteral("word"));
        QVERIFY(d->replaceText().isEmpty());
        // An empty find text leaves nothing to press.
        d->setFindText(QString());
        QVERIFY(!d->findNextButton()->isEnabled());
        QVERIFY(!d->replaceAllButton()->isEnabled());
    }

    void findNextBeepsWhenNothingMore()
    {
        setText(w_, QStringLiteral("one two one"));
        // Nothing has been searched yet, so Find Next only beeps.
        w_->action("Find Next")->trigger();
        QCOMPARE(editing_->beeps, 1); // nothing to repeat: a beep and no box
        QVERIFY(fx_.prompter.shown.isEmpty());
        caretAt(w_, 0);
        w_->action("Find...")->trigger();
        QTRY_VERIFY(editing_->findDialog());
        editing_->findDialog()->setFindText(QStringLiteral("one"));
        // With the caret at 0 and find text "one", hits come at 0 and then at 8; the third press
        // beeps again and shows the not-found message, the only message in the whole test.
        w_->action("Find Next")->trigger();
        QCOMPARE(w_->editor()->textCursor().selectionStart(), 0);
        w_->action("Find Next")->trigger();
        QCOMPARE(w_->editor()->textCursor().selectionStart(), 8);
        QCOMPARE(editing_->beeps, 1);
        w_->action("Find Next")->trigger();
        QCOMPARE(editing_->beeps, 2);
        QCOMPARE(fx_.prompter.shown, QStringList{QStringLiteral("Text \"one\" not found.")});
    }

    void replaceAllIsOneUndoStep()
    {
        setText(w_, QStringLiteral("cat sat, cat ran"));
        // Cleared so the replace-all is the only undo step; after one Undo, canUndo being false
        // proves it was a single step.
        w_->editor()->clearUndo();
        w_->action("Find and Replace...")->trigger();
        QTRY_VERIFY(editing_->findDialog());
        FindReplaceDialog *d = editing_->findDialog();
        d->setFindText(QStringLiteral("cat"));
        d->setReplaceText(QStringLiteral("cat and dog"));
        // The replacement contains "cat" itself; the result shows it is not matched again, so only
        // the two original hits change.
        d->replaceAllButton()->click();
        QCOMPARE(w_->editor()->toPlainText(), QStringLiteral("cat and dog sat, cat and dog ran"));
        QVERIFY(w_->editor()->isModified());
        w_->action("Undo")->trigger();
        QCOMPARE(w_->editor()->toPlainText(), QStringLiteral("cat sat, cat ran"));
        QVERIFY(!w_->editor()->canUndo());
    }

    void replaceOneThenNext()
    {
        // The b's sit at 2 and 6.
        setText(w_, QStringLiteral("a b a b"));
        caretAt(w_, 0);
        w_->action("Find and Replace...")->trigger();
        QTRY_VERIFY(editing_->findDialog());
        FindReplaceDialog *d = editing_->findDialog();
        d->setFindText(QStringLiteral("b"));
        d->setReplaceText(QStringLiteral("c"));
        d->replaceButton()->click(); // nothing selected yet: finds the first
        QCOMPARE(w_->editor()->toPlainText(), QStringLiteral("a b a b"));
        QCOMPARE(w_->editor()->textCursor().selectionStart(), 2);
        d->replaceButton()->click(); // replaces it and finds the next
        QCOMPARE(w_->editor()->toPlainText(), QStringLiteral("a c a b"));
        // After the replace the text is "a c a b" and the remaining b at 6 is selected.
        QCOMPARE(w_->editor()->textCursor().selectionStart(), 6);
    }

    void replaceAllRefusesProtectedText()
    {
        setText(w_, QStringLiteral("cat and cat"));
        // Protects 8 to 11, the second "cat" only.
        QTextCursor c(w_->editor()->document());
        c.setPosition(8);
        c.setPosition(11, QTextCursor::KeepAnchor);
        QTextCharFormat locked;
        locked.setProperty(RtfProperty::Protected, true);
        c.mergeCharFormat(locked);
        QSignalSpy refused(w_->editor(), &DocumentEditor::protectedChangeRefused);
        w_->action("Find and Replace...")->trigger();
        QTRY_VERIFY(editing_->findDialog());
        editing_->findDialog()->setFindText(QStringLiteral("cat"));
        editing_->findDialog()->setReplaceText(QStringLiteral("dog"));
        editing_->findDialog()->replaceAllButton()->click();
        QCOMPARE(w_->editor()->toPlainText(), QStringLiteral("cat and cat"));
        // The whole replace-all is refused: even the unprotected first "cat" stays, and the
        // refusal is signalled once.
        QCOMPARE(refused.count(), 1);
    }

    // ---------------------------------------------------------------- goto line

    void gotoLine_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("line"); // caret's line afterwards
        QTest::addColumn<QString>("error");
        QTest::newRow("in range") << "12" << 11 << "";
        QTest::newRow("first") << "1" << 0 << "";
        QTest::newRow("past the end stays") << "99" << 6 << "";
        QTest::newRow("zero stays") << "0" << 6 << "";
        QTest::newRow("negative stays") << "-3" << 6 << "";
        // Only an answer that is not a number shows a second message.
        QTest::newRow("not a number") << "seven" << 6 << "'seven' is not a valid integer value.";
    }
    void gotoLine()
    {
        QFETCH(QString, answer);
        QFETCH(int, line);
        QFETCH(QString, error);
        QStringList lines;
        for (int i = 1; i <= 40; ++i)
            lines << QStringLiteral("line %1").arg(i);
        setText(w_, lines.join(u'\n'));
        caretAt(w_, w_->editor()->document()->findBlockByNumber(6).position() + 2);
        QCOMPARE(w_->editor()->caretLine(), 6);
        fx_.prompter.inputs.enqueue(answer);
        w_->action("Goto Line #...")->trigger();
        // The prompt's range comes from the document's 40 lines.
        QCOMPARE(fx_.prompter.shown.first(), QStringLiteral("Goto Line Number? (1-40)"));
        QCOMPARE(w_->editor()->caretLine(), line);
        // On an error the last message is that error; otherwise the prompt is the only message.
        if (!error.isEmpty())
            QCOMPARE(fx_.prompter.shown.last(), error);
        else
            QCOMPARE(fx_.prompter.shown.size(), 1);
    }

    // ---------------------------------------------------------------- pictures and objects

    void pictureInsertionAndRefusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("inserted");
        // The same 30 by 20 PNG serves for the good row and, minus its last 20 bytes, for the
        // truncated one.
        const QByteArray png = pngBytes(30, 20);
        QTest::newRow("png") << "p.png" << png << true;
        QTest::newRow("truncated") << "t.png" << png.left(png.size() - 20) << false;
        QTest::newRow("not a picture") << "n.gif" << QByteArray("GIF? no.") << false;
    }
    void pictureInsertionAndRefusals()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, inserted);
        // Typed text and a known clipboard let a refusal be shown to leave both alone.
        QuillmarkFixture::type(w_, "ab");
        QApplication::clipboard()->setText(QStringLiteral("kept"));
        writeFile(fx_.path(name), bytes);
        fx_.prompter.files.enqueue(choice(fx_.path(name)));
        w_->action("Picture from File...")->trigger();
        // The filter list starts with the catch-all entry, 27 characters including its separator.
        QCOMPARE(fx_.prompter.fileDialogs.last().filters.left(27), QStringLiteral("All Supported Images (*.*)|"));
        QCOMPARE(imageCount(w_->editor()->document()), inserted ? 1 : 0);
        // Any message at all means the picture was refused.
        QCOMPARE(fx_.prompter.shown.isEmpty(), inserted);
        // A refused picture leaves the text and the clipboard alone.
        QCOMPARE(QApplication::clipboard()->text() == QLatin1String("kept"), !inserted);
        // When the picture is inserted the clipboard no longer holds "kept", which the check above
        // also requires.
        if (!inserted)
            QCOMPARE(w_->editor()->toPlainText(), QStringLiteral("ab"));
    }

    void pngPictureIsSavedAsPict()
    {
        // A 12 by 9 PNG, so the saved picture group can be matched by its size.
        writeFile(fx_.path("p.png"), pngBytes(12, 9));
        fx_.prompter.files.enqueue(choice(fx_.path("p.png")));
        w_->action("PNG Image from File...")->trigger();
        QCOMPARE(fx_.prompter.fileDialogs.last().title, QStringLiteral("Select PNG Image to Import..."));
        QCOMPARE(imageCount(w_->editor()->document()), 1);
        QVERIFY(w_->saveUnder(fx_.path("out.rtf")));
        QFile saved(fx_.path("out.rtf"));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray rtf = saved.readAll();
        // The picture is written as an RTF pict group marked as PNG, with width 12 and height 9.
        QVERIFY(rtf.contains("{\\pict\\pngblip\\picw12\\pich9"));
        // Reopened, the picture is there again.
        QVERIFY(w_->openFile(fx_.path("out.rtf")));
        QCOMPARE(imageCount(w_->editor()->document()), 1);
    }

    void embeddedFileOpensInItsProgram()
    {
        writeFile(fx_.path("budget.ods"), "spreadsheet bytes");
        fx_.prompter.files.enqueue(choice(fx_.path("budget.ods")));
        w_->action("Object...")->trigger();
        // The embedded file shows in the document as one image character at position 0.
        QCOMPARE(imageCount(w_->editor()->document()), 1);
        // With only a caret, Object Properties stays disabled; selecting the object character and
        // refreshing through updateStatus enables it.
        caretAt(w_, 0);
        w_->updateStatus();
        QVERIFY(!w_->action("Object Properties...")->isEnabled());
        selectRange(w_, 0, 1);
        w_->updateStatus();
        QVERIFY(w_->action("Object Properties...")->isEnabled());
        // Yes confirms opening the object; the launcher then gets a file named budget.ods whose
        // bytes equal the embedded file.
        fx_.prompter.answers.enqueue(Prompter::Answer::Yes);
        w_->action("Object Properties...")->trigger();
        QCOMPARE(fx_.launcher.documents.size(), 1);
        QCOMPARE(QFileInfo(fx_.launcher.documents[0]).fileName(), QStringLiteral("budget.ods"));
        QFile copy(fx_.launcher.documents[0]);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), QByteArray("spreadsheet bytes"));
    }

    void pasteSpecialOffersWhatIsThere()
    {
        // The clipboard takes ownership of the mime data.
        auto *data = new QMimeData;
        data->setHtml(QStringLiteral("<b>bold</b>"));
        data->setText(QStringLiteral("plain"));
        QApplication::clipboard()->setMimeData(data);
        QStringList offered;
        // Fires inside the modal loop the command starts: it records the offered formats, picks
        // the second (Unformatted Text) and accepts.
        QTimer::singleShot(0, this, [&offered] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            auto *list = dialog->findChild<QListWidget *>();
            for (int i = 0; i < list->count(); ++i)
                offered << list->item(i)->text();
            list->setCurrentRow(1);
            dialog->accept();
        });
        w_->action("Paste Special...")->trigger();
        // HTML is offered before plain text, and choosing the plain entry inserts "plain".
        QCOMPARE(offered, (QStringList{QStringLiteral("Formatted Text (HTML)"), QStringLiteral("Unformatted Text")}));
        QCOMPARE(w_->editor()->toPlainText(), QStringLiteral("plain"));
    }

    // ---------------------------------------------------------------- links

    void linkIsInsertedAndFollowed()
    {
        // A space and a percent sign in the name exercise the link's escaping.
        writeFile(fx_.path("My 100% Doc.rtf"), "{\\rtf1 linked text}");
        fx_.prompter.files.enqueue(choice(fx_.path("My 100% Doc.rtf")));
        w_->action("Link to File...")->trigger();
        QCOMPARE(fx_.prompter.fileDialogs.last().title, QStringLiteral("Link To Selected File"));
        const QString link = w_->editor()->toPlainText();
        QVERIFY(link.startsWith(QLatin1String("file:/")));
        // Space becomes %20 and the percent sign %25, so the link holds no spaces.
        QVERIFY(link.endsWith(QLatin1String("/My%20100%25%20Doc.rtf")));
        QVERIFY(!link.contains(u' '));
        // A right click does nothing; a left click opens the document in a new window.
        QTest::mouseClick(w_->editor()->viewport(), Qt::RightButton, {}, pointOf(w_, 8));
        QApplication::processEvents();
        QCOMPARE(frame_->documentCount(), 1);
        QTest::mouseClick(w_->editor()->viewport(), Qt::LeftButton, {}, pointOf(w_, 8));
        // A new document window opens asynchronously, so the count is polled.
        QTRY_COMPARE(frame_->documentCount(), 2);
        TEditForm *opened = QuillmarkFixture::active(*frame_);
        // The window's name is the decoded path, not the escaped link.
        QCOMPARE(opened->documentName(), fx_.path("My 100% Doc.rtf"));
        QCOMPARE(opened->editor()->toPlainText(), QStringLiteral("linked text"));
        QVERIFY(fx_.prompter.shown.isEmpty());
    }

    void linkTargets_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("refused");
        // {dir} stands for the temporary folder and is filled in when the test runs.
        QTest::newRow("other file to the desktop") << "file:{dir}/A.RTF" << "{dir}/A.RTF" << "" << false;
        // A missing file and an unknown scheme are refused with one message and launch nothing.
        QTest::newRow("missing file") << "file:{dir}/gone.rtf" << "" << "" << true;
        QTest::newRow("web page") << "https://example.org/x" << "" << "https://example.org/x" << false;
        QTest::newRow("other scheme") << "ftp://example.org/x" << "" << "" << true;
    }
    void linkTargets()
    {
        QFETCH(QString, link);
        QFETCH(QString, document);
        QFETCH(QString, address);
        QFETCH(bool, refused);
        writeFile(fx_.path("A.RTF"), "{\\rtf1 x}");
        // Typed as plain text, the folder written as a link writes it.
        link.replace(QLatin1String("file:{dir}"), LinkRules::linkText(fx_.folder->path()));
        // The expected document path gets the plain folder path.
        document.replace(QLatin1String("{dir}"), fx_.folder->path());
        QuillmarkFixture::type(w_, "see ");
        QTextCursor c = w_->editor()->textCursor();
        c.insertText(link); // plain text, as typed
        w_->editor()->setTextCursor(c);
        // Position 7 lies inside the link, which starts after the four characters of "see ".
        QTest::mouseClick(w_->editor()->viewport(), Qt::LeftButton, {}, pointOf(w_, 7));
        QApplication::processEvents();
        // Followed links go to the launcher: a file to documents, a web page to addresses; no new
        // window opens.
        QCOMPARE(fx_.launcher.documents, document.isEmpty() ? QStringList() : QStringList{document});
        QCOMPARE(fx_.launcher.addresses, address.isEmpty() ? QStringList() : QStringList{address});
        QCOMPARE(fx_.prompter.shown.size(), refused ? 1 : 0);
        QCOMPARE(frame_->documentCount(), 1);
    }

    // ---------------------------------------------------------------- texts at the caret

    void transformsWorkOnTheSelection()
    {
        QuillmarkFixture::type(w_, "abc xyz");
        caretAt(w_, 2);
        w_->action("Scramble Text")->trigger();
        // Without a selection the transform only asks for one.
        QCOMPARE(fx_.prompter.shown, QStringList{QStringLiteral("Make a Selection First!")});
        selectRange(w_, 0, 3);
        w_->action("Scramble Text")->trigger();
        // Scramble moves each selected character up by one, "abc" to "bcd"; Unscramble undoes it.
        QCOMPARE(w_->editor()->toPlainText(), QStringLiteral("bcd xyz"));
        selectRange(w_, 0, 3);
        w_->action("Unscramble Text")->trigger();
        QCOMPARE(w_->editor()->toPlainText(), QStringLiteral("abc xyz"));
        selectRange(w_, 0, 7);
        // Reverse turns the whole selection end for end, the space included.
        w_->action("Reverse/Forward Text")->trigger();
        QCOMPARE(w_->editor()->toPlainText(), QStringLiteral("zyx cba"));
    }

    void stampsPhrasesAndCharacters()
    {
        // The Insert menu is taken as the fourth leading menu.
        QMenu *insert = w_->leadingMenus().at(3);
        // Finds a caption inside the named submenu, one level deeper if needed, or returns null.
        auto item = [insert](const QString &menu, const QString &caption) -> QAction * {
            for (QAction *a : insert->actions())
                if (a->menu() && a->menu()->title() == menu)
                    for (QAction *b : a->menu()->actions()) {
                        if (b->text() == caption)
                            return b;
                        if (b->menu())
                            for (QAction *c : b->menu()->actions())
                                if (c->text() == caption)
                                    return c;
                    }
            return nullptr;
        };
        // The stamp uses today's date in year-month-day form.
        item(QStringLiteral("Date and Time"), QStringLiteral("Date - yyyy-mm-dd"))->trigger();
        QCOMPARE(w_->editor()->toPlainText(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        setText(w_, QString());
        item(QStringLiteral("English Text"), QStringLiteral("To Whom it May Concern"))->trigger();
        item(QStringLiteral("Special Characters"), QStringLiteral("Trademark TM"))->trigger();
        item(QStringLiteral("Afrikaanse Skrif"), QStringLiteral("Groete"))->trigger();
        // The three stamps land one after another at the caret with no separators.
        QCOMPARE(w_->editor()->toPlainText(), QStringLiteral("To Whom it May Concern\u2122Groete"));
    }

    // ---------------------------------------------------------------- other programs and pages

    void programsAndPages()
    {
        // Programs are recorded by name, in the order launched.
        w_->action("Orvane Tabulon Spreadsheet...")->trigger();
        w_->action("Address Book...")->trigger();
        QCOMPARE(fx_.launcher.programs, (QStringList{QStringLiteral("Tabulon"), QStringLiteral("AddressBook")}));
        QuillmarkFixture::type(w_, "hello world");
        selectRange(w_, 0, 5);
        w_->action("Online Translations...")->trigger();
        // The selected word is passed to the translation page's text parameter.
        QCOMPARE(fx_.launcher.addresses.last(), QStringLiteral("https://translate.google.com/?sl=auto&tl=en&text=hello&op=translate"));
        caretAt(w_, 0);
        w_->action("Online Translations...")->trigger();
        // With no selection the plain translation page is opened.
        QCOMPARE(fx_.launcher.addresses.last(), QStringLiteral("https://translate.google.com/"));
        // The custom spell checker gets the whole text on the clipboard.
        w_->action("Custom Spell Checker...")->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("hello world"));
        QCOMPARE(fx_.launcher.programs.last(), QStringLiteral("SpellChecker"));
    }
};

QTEST_MAIN(TestEditFormEditing)
#include "tst_editformediting.moc"
