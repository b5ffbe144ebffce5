// Opening, saving and protecting documents through the document window.
#include "HistoryLists.h"
#include "KdfLimits.h"
#include "QuillmarkFixture.h"
#include "SettingsFile.h"

#include <QDir>
#include <QAction>
#include <QFile>
#include <QTabBar>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <zlib.h>

namespace {

// Returns the whole file, or an empty array when it cannot be opened, so a missing file compares
// unequal to any expected content instead of aborting the test.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Undoes a zlib stream into a fixed 1 MiB buffer; uncompress updates size to the real output
// length, and any failure, including output larger than the buffer, yields an empty array, so
// startsWith checks on it fail.
QByteArray inflate(const QByteArray &z)
{
    QByteArray out(1 << 20, '\0');
    uLongf size = out.size();
    if (uncompress(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(z.constData()), z.size()) != Z_OK)
        return {};
    out.resize(size);
    return out;
}

// Bolds the characters from index from up to but not including to, straight on the document,
// without moving the window's visible caret or selection.
void makeBold(TEditForm *w, int from, int to)
{
    QTextCursor c(w->editor()->document());
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    c.mergeCharFormat(bold);
}

}

class TestEditFormFiles : public QObject {
    Q_OBJECT
    QuillmarkFixture fx_;

private slots:
    // Every test starts from a fresh fixture, so queued prompter answers and recorded messages do
    // not carry over between tests.
    void init() { fx_.reset(); }
    void cleanup() { ProgramFolder::setOverride({}); }

    void compressedSaveAndReopen()
    {
        auto frame = fx_.start();
        TEditForm *w = QuillmarkFixture::active(*frame);
        QuillmarkFixture::type(w, "Quarterly report");
        makeBold(w, 0, 9);
        const QString path = fx_.path("report.rtc");
        // The file dialog is scripted ahead of time: this choice is taken by the next file prompt,
        // and with it Save As writes a zlib stream, as the header check below expects.
        fx_.prompter.files.enqueue(ScriptedPrompter::FileChoice{path, 2});
        QVERIFY(w->saveAs());
        // The dialog for a never-saved window proposes Untitled as its name.
        QCOMPARE(fx_.prompter.fileDialogs.last().fileName, QStringLiteral("Untitled"));
        const QByteArray bytes = readAll(path);
        // The first two bytes are the zlib stream header; its second byte differs with the
        // compression level, which tells this save apart from the selection and e-mail saves
        // below.
        QCOMPARE(bytes.left(2), QByteArray("\x78\xDA"));
        QVERIFY(inflate(bytes).startsWith("{\\rtf"));
        // A successful save leaves no sibling file with .tmp appended to the name.
        QVERIFY(!QFile::exists(path + ".tmp"));
        QCOMPARE(w->documentName(), path);
        // Status panel 1 is empty once the document is no longer modified.
        QCOMPARE(w->statusText(1), QString());

        // Reopening in a second window proves the bold run survives the round trip; position 3
        // lies inside the bolded range 0 to 9.
        TEditForm *again = frame->openInNewWindow(path);
        QCOMPARE(again->editor()->toPlainText(), QStringLiteral("Quarterly report"));
        QTextCursor c(again->editor()->document());
        c.setPosition(3);
        QCOMPARE(c.charFormat().fontWeight(), int(QFont::Bold));
        // The new window is the last tab, labelled with the bare file name.
        QCOMPARE(frame->tabStrip()->tabText(frame->tabStrip()->count() - 1), QStringLiteral("report.rtc"));
    }

    void selectedTextGoesToItsOwnFile()
    {
        auto frame = fx_.start();
        TEditForm *w = QuillmarkFixture::active(*frame);
        QuillmarkFixture::type(w, "keep this part only");
        QTextCursor c = w->editor()->textCursor();
        c.setPosition(0);
        c.setPosition(9, QTextCursor::KeepAnchor);
        w->editor()->setTextCursor(c);
        // The command is only enabled while text is selected; characters 0 to 9 are "keep this".
        QVERIFY(w->action("Save Selected Text as...")->isEnabled());
        const QString path = fx_.path("part.rtc");
        fx_.prompter.files.enqueue(ScriptedPrompter::FileChoice{path, 2});
        w->action("Save Selected Text as...")->trigger();
        QCOMPARE(readAll(path).left(2), QByteArray("\x78\x01"));
        // The selection is written to its own file, so the window keeps its name and stays
        // modified.
        QCOMPARE(w->documentName(), QStringLiteral("Untitled")); // the window's own file is untouched
        QCOMPARE(w->statusText(1), QStringLiteral("Modified"));
        TEditForm *part = frame->openInNewWindow(path);
        QCOMPARE(part->editor()->toPlainText(), QStringLiteral("keep this"));
    }

    void plainTextSavesDropFormatting()
    {
        auto frame = fx_.start();
        TEditForm *w = QuillmarkFixture::active(*frame);
        QuillmarkFixture::type(w, "<b>page</b>");
        makeBold(w, 0, 4);
        const QString path = fx_.path("page.html");
        fx_.prompter.files.enqueue(ScriptedPrompter::FileChoice{path, 11});
        QVERIFY(w->saveAs());
        // The typed tags were ordinary characters, so the plain save writes them back literally;
        // trimmed() ignores any line ending added after the text.
        QCOMPARE(readAll(path).trimmed(), QByteArray("<b>page</b>"));
        QTextCursor c(w->editor()->document());
        c.setPosition(2);
        // Saving as plain text also clears the bold in the open editor, not just in the file.
        QVERIFY(c.charFormat().fontWeight() != int(QFont::Bold));
        // Save As proposes the name without its last four characters.
        fx_.prompter.files.enqueue(std::nullopt);
        // A cancelled file prompt makes saveAs return false. "page.html" minus its last four
        // characters "html" leaves "page.", the proposed name.
        QVERIFY(!w->saveAs());
        QCOMPARE(fx_.prompter.fileDialogs.last().fileName, fx_.path("page."));
    }

    void unicodeEntryWritesTextOnlyForTextNames()
    {
        auto frame = fx_.start();
        TEditForm *w = QuillmarkFixture::active(*frame);
        w->editor()->insertText(QStringLiteral("caf\u00E9"));
        const QString txt = fx_.path("u.txt");
        fx_.prompter.files.enqueue(ScriptedPrompter::FileChoice{txt, 5});
        QVERIFY(w->saveAs());
        // FF FE is the UTF-16 little-endian byte order mark, which marks the Unicode text save for
        // a .txt name.
        QCOMPARE(readAll(txt).left(2), QByteArray("\xFF\xFE"));
        const QString doc = fx_.path("u.doc");
        fx_.prompter.files.enqueue(ScriptedPrompter::FileChoice{doc, 5});
        QVERIFY(w->saveAs());
        QVERIFY(readAll(doc).startsWith("{\\rtf")); // formatting is never dropped silently
    }

    void upperCaseTextAndTemplates()
    {
        // The extension is upper case and the contents look like RTF, yet the file must load as
        // plain text, so the literal {\rtf1 survives in the editor.
        writeFile(fx_.path("notes.TXT"), "plain {\\rtf1 not rich}\r\n");
        auto frame = fx_.start({fx_.path("notes.TXT")});
        TEditForm *w = QuillmarkFixture::active(*frame);
        QVERIFY(w->editor()->toPlainText().startsWith("plain {\\rtf1"));

        writeFile(fx_.path("Letter.qmt"), "{\\rtf1\\ansi Dear reader}");
        TEditForm *t = frame->openInNewWindow(fx_.path("Letter.qmt"));
        // Opening a template gives an untitled document, so its file on disk cannot be overwritten
        // by accident.
        QCOMPARE(t->documentName(), QStringLiteral("Untitled"));
        QCOMPARE(t->windowTitle(), QStringLiteral("Untitled"));
        QCOMPARE(t->editor()->toPlainText(), QStringLiteral("Dear reader"));
        QuillmarkFixture::type(t, "!");
        fx_.prompter.files.enqueue(std::nullopt);
        QVERIFY(!t->save()); // a template's Save asks for a name
        // Exactly one file dialog: the one raised by this Save, as nothing earlier in the test
        // saved.
        QCOMPARE(fx_.prompter.fileDialogs.size(), 1);
    }

    void failedOpenKeepsTheWindowAsItWas()
    {
        writeFile(fx_.path("bad.rtc"), "this is not a zlib stream");
        auto frame = fx_.start();
        TEditForm *w = QuillmarkFixture::active(*frame);
        QuillmarkFixture::type(w, "unsaved words");
        // The stream check fails, so openFile returns false after showing a message, and the typed
        // text and the Untitled name stay in place.
        QVERIFY(!w->openFile(fx_.path("bad.rtc")));
        QVERIFY(!fx_.prompter.shown.isEmpty());
        QCOMPARE(w->documentName(), QStringLiteral("Untitled"));
        QCOMPARE(w->editor()->toPlainText(), QStringLiteral("unsaved words"));
    }

    void failedWriteKeepsTheDocumentModified()
    {
        auto frame = fx_.start();
        TEditForm *w = QuillmarkFixture::active(*frame);
        QuillmarkFixture::type(w, "text");
        // The folder does not exist, so the write fails; the save reports false, shows a message
        // and the document stays Modified.
        fx_.prompter.files.enqueue(ScriptedPrompter::FileChoice{fx_.path("missing/folder/a.rtf"), 1});
        QVERIFY(!w->saveAs());
        QCOMPARE(w->statusText(1), QStringLiteral("Modified"));
        QVERIFY(!fx_.prompter.shown.isEmpty());
    }

    void protectAndUnprotect()
    {
        // Key derivation is set to its smallest limits so protecting and unprotecting run quickly;
        // the memory limit is held in bytes and stored in KiB.
        const auto smallest = orvane::KdfLimits::smallest();
        SettingsFile settings = SettingsFile::traylet();
        QVERIFY(settings.writeInt("Document Protection", "KDF Passes", int(smallest.opsLimit)).ok());
        QVERIFY(settings.writeInt("Document Protection", "KDF Memory KiB", int(smallest.memLimit / 1024)).ok());

        auto frame = fx_.start();
        TEditForm *w = QuillmarkFixture::active(*frame);
        w->action("Protect Document...")->trigger();
        // An unsaved document has no file to protect, so the command refuses.
        QCOMPARE(fx_.prompter.shown.last(), QStringLiteral("Document must already be saved before protecting it!"));

        QuillmarkFixture::type(w, "secret plans");
        const QString path = fx_.path("plans.rtf");
        fx_.prompter.files.enqueue(ScriptedPrompter::FileChoice{path, 1});
        QVERIFY(w->saveAs());
        const QByteArray original = readAll(path);

        // The password is asked twice and the final Yes confirms the operation.
        fx_.prompter.inputs.enqueue(QStringLiteral("ab1!"));
        fx_.prompter.inputs.enqueue(QStringLiteral("ab1!")); // typed again to confirm
        fx_.prompter.answers.enqueue(ScriptedPrompter::Answer::Yes);
        w->action("Protect Document...")->trigger();
        QCOMPARE(fx_.prompter.shown.last(), QStringLiteral("Do not forget your password!"));
        // The protected window closes itself; QTRY_COMPARE keeps the event loop running until the
        // document count reaches 0.
        QTRY_COMPARE(frame->documentCount(), 0);
        // The file now starts with the OQPROT marker and no longer holds the plain words.
        QVERIFY(readAll(path).startsWith("OQPROT"));
        QVERIFY(!readAll(path).contains("secret"));

        TEditForm *p = frame->openInNewWindow(path);
        // A protected file opens empty and read-only; save() reports success without touching the
        // file, as the marker check after it confirms.
        QCOMPARE(p->editor()->toPlainText(), QString());
        QCOMPARE(p->statusText(1), QStringLiteral("Protected document"));
        QVERIFY(p->editor()->isReadOnly());
        QVERIFY(p->save()); // does nothing for a protected file
        QVERIFY(readAll(path).startsWith("OQPROT"));

        // A wrong password shows Bad password, then asks to reopen, closes the window and leaves
        // the file protected.
        fx_.prompter.inputs.enqueue(QStringLiteral("nope"));
        fx_.prompter.answers.enqueue(ScriptedPrompter::Answer::Yes);
        p->action("UnProtect Document...")->trigger();
        QVERIFY(fx_.prompter.shown.contains(QStringLiteral("Bad password !")));
        QCOMPARE(fx_.prompter.shown.last(), QStringLiteral("Re-open your Document for viewing."));
        QTRY_COMPARE(frame->documentCount(), 0);
        QVERIFY(readAll(path).startsWith("OQPROT"));

        p = frame->openInNewWindow(path);
        fx_.prompter.inputs.enqueue(QStringLiteral("ab1!"));
        fx_.prompter.answers.enqueue(ScriptedPrompter::Answer::Yes);
        p->action("UnProtect Document...")->trigger();
        QTRY_COMPARE(frame->documentCount(), 0);
        // Unprotecting with the right password restores the saved file byte for byte.
        QCOMPARE(readAll(path), original);
        TEditForm *back = frame->openInNewWindow(path);
        QCOMPARE(back->editor()->toPlainText(), QStringLiteral("secret plans"));
    }

    void historyFollowsSavesAndLastOpened()
    {
        auto frame = fx_.start();
        TEditForm *w = QuillmarkFixture::active(*frame);
        // With nothing in the history the command only shows a message.
        w->action("Last Opened Document")->trigger();
        QCOMPARE(fx_.prompter.shown.last(), QStringLiteral("Document History List is Empty."));

        QuillmarkFixture::type(w, "kept in the history");
        const QString saved = fx_.path("kept.rtf");
        fx_.prompter.files.enqueue(ScriptedPrompter::FileChoice{saved, 1});
        QVERIFY(w->saveAs());
        // A normal RTF save records the path as the last opened document.
        QCOMPARE(*frame->history().lastOpened(), saved);

        // A Unicode text save stays out of the history.
        fx_.prompter.files.enqueue(ScriptedPrompter::FileChoice{fx_.path("u.txt"), 5});
        QVERIFY(w->saveAs());
        QCOMPARE(*frame->history().lastOpened(), saved);

        // New opens a second window, which then loads the last opened file through the history.
        frame->newAction()->trigger();
        QTRY_COMPARE(frame->documentCount(), 2);
        TEditForm *fresh = QuillmarkFixture::active(*frame);
        fresh->action("Last Opened Document")->trigger();
        QCOMPARE(fresh->documentName(), saved);
        QCOMPARE(fresh->editor()->toPlainText(), QStringLiteral("kept in the history"));

        QFile::remove(saved);
        // When the recorded file has been deleted the command shows a message instead of opening
        // it.
        fresh->action("Last Opened Document")->trigger();
        QCOMPARE(fx_.prompter.shown.last(), QStringLiteral("Document does not exist or has been deleted."));
    }

    void mailHandOver()
    {
        auto frame = fx_.start();
        TEditForm *w = QuillmarkFixture::active(*frame);
        QuillmarkFixture::type(w, "send me");
        fx_.prompter.files.enqueue(std::nullopt);
        // E-mail first requires a saved document; cancelling that Save As stops the hand-over
        // before any file or address is produced.
        w->action("E-Mail Recipient...")->trigger(); // Save As cancelled: nothing is sent
        QVERIFY(!QFile::exists(fx_.path("Forward.dat")));
        QVERIFY(fx_.launcher.addresses.isEmpty());

        const QString path = fx_.path("letter.rtc");
        fx_.prompter.files.enqueue(ScriptedPrompter::FileChoice{path, 2});
        QVERIFY(w->saveAs());
        // The change makes the document modified again, so the e-mail command saves it once more
        // before handing over.
        QuillmarkFixture::type(w, " now");
        w->action("E-Mail Recipient...")->trigger();
        QCOMPARE(readAll(path).left(2), QByteArray("\x78\x01")); // the hand-over save is the fast one
        // Forward.dat holds the document's path followed by CR LF, in UTF-8; BodyText.txt holds
        // the default message body.
        QCOMPARE(readAll(fx_.path("Forward.dat")), (path + "\r\n").toUtf8());
        QCOMPARE(readAll(fx_.path("BodyText.txt")), QByteArray("Enter your message here...\r\n"));
        // The first mail program of the setting is started.
        QCOMPARE(fx_.launcher.programs, QStringList{"msimn.exe"});
    }

    void invalidPasswords_data()
    {
        QTest::addColumn<QString>("password");
        // Both rows must be rejected: no password at all and one of 129 characters.
        QTest::newRow("empty") << QString();
        QTest::newRow("129 characters") << QString(129, QLatin1Char('a'));
    }
    void invalidPasswords()
    {
        QFETCH(QString, password);
        writeFile(fx_.path("a.rtf"), "{\\rtf1 a}");
        auto frame = fx_.start({fx_.path("a.rtf")});
        TEditForm *w = QuillmarkFixture::active(*frame);
        fx_.prompter.inputs.enqueue(password);
        fx_.prompter.answers.enqueue(ScriptedPrompter::Answer::Yes);
        w->action("Protect Document...")->trigger();
        QCOMPARE(fx_.prompter.shown.last(), QStringLiteral("Invalid Password. Password must be four Characters Long!"));
        // A rejected password leaves the file byte for byte as written.
        QCOMPARE(readAll(fx_.path("a.rtf")), QByteArray("{\\rtf1 a}"));
    }
};

QTEST_MAIN(TestEditFormFiles)
#include "tst_editformfiles.moc"
