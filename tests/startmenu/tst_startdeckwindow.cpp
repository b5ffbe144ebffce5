// Startdeck's window, offscreen: histories of 0, 1 and 500 entries, the
// switch between lists, opening documents, the buttons and closing.
#include "ArgumentLauncher.h"
#include "DiamondBand.h"
#include "ProgramFolder.h"
#include "ScriptedPrompter.h"
#include "TFrmStartUp.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// Each test builds its own TFrmStartUp over the shared prompter_ and launcher_. init() resets
// both, so recorded messages and starts count only the current test's actions.
class TestStartdeckWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    // Records every message and question the window shows; tests compare its shown list with the
    // exact texts expected.
    ScriptedPrompter prompter_;
    // Records program starts (program and arguments), opened documents and addresses; a test adds
    // a program name to missing before it expects a failure message that names that program.
    ArgumentLauncher launcher_;

    // Writes bytes to name inside the temporary folder and returns the full path. The path is
    // returned even when the file cannot be opened.
    QString put(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir_->filePath(name);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(bytes);
        return path;
    }
    QByteArray bytesOf(const QString &name)
    {
        QFile f(dir_->filePath(name));
        // "<missing>" stands in for an unreadable file, so a comparison against real bytes fails
        // rather than matching an empty read.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Collects each row's text in row order, so a whole list can be checked with one QCOMPARE.
    static QStringList items(const QListWidget *list)
    {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }

private slots:
    // Runs before every test function: test mode keeps QStandardPaths out of the user's own
    // locations, and ProgramFolder is pointed at a fresh folder, so the histories written with
    // put() are the ones the window reads.
    void init()
    {
        QStandardPaths::setTestModeEnabled(true);
        // Replacing the pointer deletes the previous test's folder along with its files.
        dir_ = std::make_unique<QTemporaryDir>();
        ProgramFolder::setOverride(dir_->path());
        prompter_ = ScriptedPrompter();
        launcher_ = ArgumentLauncher();
    }
    // Clears the override after each test, so it never outlives the test that set it.
    void cleanup() { ProgramFolder::setOverride({}); }

    void listsOfAnySize_data()
    {
        QTest::addColumn<int>("entries");
        QTest::newRow("empty") << 0;
        QTest::newRow("one") << 1;
        QTest::newRow("five hundred") << 500;
    }

    void listsOfAnySize()
    {
        QFETCH(int, entries);
        QStringList quill, tab;
        for (int i = 0; i < entries; ++i) {
            quill << QStringLiteral("/docs/letter %1.rtf").arg(i);
            tab << QStringLiteral("/books/sheet %1.vts").arg(i);
        }
        // The Quillmark history uses CRLF endings with a trailing line end, the Tabulon one bare
        // LF without. With one entry this is "/docs/letter 0.rtf\r\n"; with none both files are
        // empty.
        const QByteArray quillBytes = (quill.join("\r\n") + (entries ? "\r\n" : "")).toUtf8();
        put("QmkFileList.dat", quillBytes);
        put("TabulonFileList.dat", tab.join("\n").toUtf8());

        TFrmStartUp window(prompter_, launcher_);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.size(), QSize(895, 569));
        QCOMPARE(window.windowTitle(), QStringLiteral("Orvane Office - Plenar HD+ Start Menu"));
        QCOMPARE(items(window.list()), quill);
        QCOMPARE(window.listTitle(), QStringLiteral("Recent Quillmark Documents"));
        // The first row is current when there are entries; -1 means no current row on an empty
        // list.
        QCOMPARE(window.list()->currentRow(), entries ? 0 : -1);
        // Scrolling to the end of up to 500 rows and processing events makes the list paint its
        // last rows too.
        window.list()->scrollToBottom();
        QApplication::processEvents();

        // The switch buttons are clicked both ways, so reloading the Quillmark list after a switch
        // is covered as well as the first load.
        QTest::mouseClick(window.switchButton(StartdeckHistory::List::Tabulon), Qt::LeftButton);
        QCOMPARE(items(window.list()), tab);
        QCOMPARE(window.listTitle(), QStringLiteral("Recent Tabulon Documents"));
        QTest::mouseClick(window.switchButton(StartdeckHistory::List::Quillmark), Qt::LeftButton);
        QCOMPARE(items(window.list()), quill);
        QCOMPARE(window.listTitle(), QStringLiteral("Recent Quillmark Documents"));

        // Return on an empty list asks for a selection. With entries, nothing in this test
        // prompts, so shown must stay empty.
        if (entries == 0) {
            window.list()->setFocus();
            QTest::keyClick(window.list(), Qt::Key_Return);
            QCOMPARE(prompter_.shown, QStringList{"Please make a selection first."});
        } else {
            QVERIFY(prompter_.shown.isEmpty());
        }
        // Startdeck only reads the histories.
        QCOMPARE(bytesOf("QmkFileList.dat"), quillBytes);
    }

    void switchingReloadsAndKeepsTheListOnFailure()
    {
        put("QmkFileList.dat", "/a.rtf\r\n");
        TFrmStartUp window(prompter_, launcher_);
        window.show();
        // No spreadsheet history yet: an empty list.
        QVERIFY(window.switchTo(StartdeckHistory::List::Tabulon));
        QCOMPARE(window.list()->count(), 0);
        // An editor wrote its history meanwhile: switching shows the new lines.
        put("QmkFileList.dat", "/b.rtf\r\n/a.rtf\r\n");
        QVERIFY(window.switchTo(StartdeckHistory::List::Quillmark));
        QCOMPARE(items(window.list()), (QStringList{"/b.rtf", "/a.rtf"}));
        // An unreadable history: the message, and list and title stay.
        QDir(dir_->path()).mkdir("TabulonFileList.dat");
        QVERIFY(!window.switchTo(StartdeckHistory::List::Tabulon));
        QCOMPARE(prompter_.shown, QStringList{"File History not Found."});
        QCOMPARE(items(window.list()), (QStringList{"/b.rtf", "/a.rtf"}));
        QCOMPARE(window.listTitle(), QStringLiteral("Recent Quillmark Documents"));
        // On failure the window still reports the previous list as shown, so the list, its title
        // and shownList() stay in agreement.
        QCOMPARE(window.shownList(), StartdeckHistory::List::Quillmark);
    }

    void opensDocumentsWithTheRightProgram()
    {
        const QString letter = put("letter.rtf", "{\\rtf1 x}");
        const QString picture = put("photo.png", "png");
        const QString book = put("book.txt", "a\tb");
        // Three listings: a letter, a picture in the word processor's history, and a path that was
        // never created.
        put("QmkFileList.dat", (letter + "\r\n" + picture + "\r\n" + dir_->filePath("gone.rtf") + "\r\n").toUtf8());
        put("TabulonFileList.dat", (book + "\r\n").toUtf8());
        TFrmStartUp window(prompter_, launcher_);
        window.show();

        window.list()->setCurrentRow(0);
        window.list()->setFocus();
        // Return on row 0 starts Quillmark with the letter as its only argument.
        QTest::keyClick(window.list(), Qt::Key_Return);
        QCOMPARE(launcher_.starts.size(), 1);
        QCOMPARE(launcher_.starts.at(0).program, QStringLiteral("Quillmark"));
        QCOMPARE(launcher_.starts.at(0).arguments, QStringList{letter});

        window.list()->setCurrentRow(1);
        // The .png is recorded as an opened document, not as a Quillmark start.
        window.openCurrent();
        QCOMPARE(launcher_.documents, QStringList{picture});

        // A listed document that is gone: the click says so, opening refuses it.
        const QRect third = window.list()->visualItemRect(window.list()->item(2));
        QTest::mouseClick(window.list()->viewport(), Qt::LeftButton, {}, third.center());
        QCOMPARE(prompter_.shown.value(0),
                 QStringLiteral("Document does not exist or has been moved.\n\nPlease remove this listing from document history."));
        window.openCurrent();
        QCOMPARE(prompter_.shown.value(1), QStringLiteral("Document does not exist or has been moved."));
        // starts is still 1: neither the click on the missing document nor the refused open
        // started anything.
        QCOMPARE(launcher_.starts.size(), 1);

        // A text file in the spreadsheet's list is a tabbed text workbook; a
        // program that cannot start is reported by name.
        window.switchTo(StartdeckHistory::List::Tabulon);
        launcher_.missing << "Tabulon";
        window.openCurrent();
        QVERIFY(prompter_.shown.last().contains("Tabulon"));
    }

    void newDocumentAndUtilityButtons()
    {
        TFrmStartUp window(prompter_, launcher_);
        window.show();
        // Each new-document button starts its program with no arguments.
        QTest::mouseClick(window.newDocumentButton("Quillmark"), Qt::LeftButton);
        QTest::mouseClick(window.newDocumentButton("Tabulon"), Qt::LeftButton);
        QCOMPARE(launcher_.starts.size(), 2);
        QCOMPARE(launcher_.starts.at(0).program, QStringLiteral("Quillmark"));
        QVERIFY(launcher_.starts.at(0).arguments.isEmpty());
        QCOMPARE(launcher_.starts.at(1).program, QStringLiteral("Tabulon"));

        // Hover labels.
        QCOMPARE(window.utilityLabel(), QStringLiteral("Utility Applications"));
        // Sending Enter and Leave straight to button 9 drives its hover label without moving the
        // pointer.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(window.utilityButton(9), &enter);
        QCOMPARE(window.utilityLabel(), QStringLiteral("Read Me Document!"));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(window.utilityButton(9), &leave);
        QCOMPARE(window.utilityLabel(), QStringLiteral("Utility Applications"));

        // The read-me is missing from this folder: the message names it.
        QTest::mouseClick(window.utilityButton(9), Qt::LeftButton);
        QCOMPARE(prompter_.shown.size(), 1);
        QVERIFY(prompter_.shown.first().contains("HD_Read-me.rtf"));
        // Button 5 opens an https address instead of starting a program.
        QTest::mouseClick(window.utilityButton(5), Qt::LeftButton);
        QCOMPARE(launcher_.addresses.size(), 1);
        QVERIFY(launcher_.addresses.first().startsWith("https://"));
        launcher_.missing << "FileShredder";
        QTest::mouseClick(window.utilityButton(11), Qt::LeftButton);
        QVERIFY(prompter_.shown.last().contains("FileShredder"));
    }

    void animatesAndFadesOut()
    {
        TFrmStartUp window(prompter_, launcher_);
        window.show();
        // The band animates on a 50 ms timer that is already running once the window is shown.
        QCOMPARE(window.animationTimer()->interval(), 50);
        QVERIFY(window.animationTimer()->isActive());
        // Waits for at least two steps; rotation and shift advance together.
        QTRY_VERIFY(window.band()->shift() >= 2);
        QCOMPARE(window.band()->rotation(), window.band()->shift());

        // The window is moved before closing, so the position a later window restores is known.
        window.move(123, 77);
        window.close();
        // close() starts a fade: the window stays visible while the animation timer is already
        // stopped.
        QVERIFY(window.isVisible()); // fading
        QVERIFY(!window.animationTimer()->isActive());
        // The fade must finish within 3 s.
        QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 3000);

        // The next start comes back where this one was.
        TFrmStartUp again(prompter_, launcher_);
        QCOMPARE(again.pos(), QPoint(123, 77));
    }
};

QTEST_MAIN(TestStartdeckWindow)
#include "tst_startdeckwindow.moc"
