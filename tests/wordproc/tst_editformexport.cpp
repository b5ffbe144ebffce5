// The document window's export commands driven offscreen: the export
// dialog's texts, the warning for another file type, the animation's
// options dialog, the progress window and its Cancel, and the messages.
#include "DocumentExport.h"
#include "PdfProbe.h"
#include "QuillmarkFixture.h"
#include "TfrmExport.h"
#include "ViewingTimeDialog.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>

namespace {
// count paragraphs, one per line; 70 of them run to two pages, so the image exports write two
// files.
QString lines(int count)
{
    QStringList out;
    for (int i = 1; i <= count; ++i)
        out << QStringLiteral("Paragraph %1 of the letter").arg(i);
    return out.join(u'\n');
}
}

// Each test starts its own frame from the fixture reset in init; the frame is destroyed when the
// test function returns.
class tst_EditFormExport : public QObject {
    Q_OBJECT
private slots:
    void init() { fx_.reset(); }

    void commandsAskAndReport_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("suggested");
        QTest::addColumn<int>("filterIndex");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QStringList>("written");
        QTest::addColumn<QString>("completion");
        // filterIndex is both what the dialog must preselect for the command and what the scripted
        // answer picks: 1 for the PDF kinds, 2 for text only, 4 for EMF, 5 for PNG.
        QTest::newRow("pdf hq") << "Portable Document Format (HQ)..." << "Export Document As PDF HQ"
                                << "Untitled - PDF HQ" << 1 << "Out.pdf" << QStringList{"Out.pdf"}
                                << "Document succesfully exported to PDF HQ format.";
        QTest::newRow("pdf sq") << "Portable Document Format (SQ)..." << "Export Document As PDF SQ"
                                << "Untitled - PDF SQ" << 1 << "Out.pdf" << QStringList{"Out.pdf"}
                                << "Document succesfully exported to PDF SQ format.";
        QTest::newRow("text only") << "in Courier New 9..." << "Export Document As PDF (Text Only)"
                                   << "Untitled - PDF" << 2 << "Out.pdf" << QStringList{"Out.pdf"}
                                   << "Export To PDF Out.pdf Completed.";
        // Image exports write one file per page, named after the chosen file with " - Page N"
        // before the suffix.
        QTest::newRow("png") << "Portable Network Graphic ( *.png)..." << "Export Document As Portable Network Graphic"
                             << "Untitled - PNG" << 5 << "Out.png"
                             << QStringList{"Out - Page 1.png", "Out - Page 2.png"}
                             << "[ 2 ] separate image(s) have been created from your document.";
        QTest::newRow("emf") << "Windows Enhanced Metafile (*.emf)..." << "Export Document As Windows Enhanced Metafile"
                             << "Untitled - EMF" << 4 << "Out.emf"
                             << QStringList{"Out - Page 1.emf", "Out - Page 2.emf"}
                             << "[ 2 ] separate image(s) have been created from your document.";
    }
    void commandsAskAndReport()
    {
        QFETCH(QString, command);
        QFETCH(QString, title);
        QFETCH(QString, suggested);
        QFETCH(int, filterIndex);
        QFETCH(QString, chosen);
        QFETCH(QStringList, written);
        QFETCH(QString, completion);
        auto frame = fx_.start();
        TEditForm *w = QuillmarkFixture::active(*frame);
        // setPlainText replaces the text in one step.
        w->editor()->document()->setPlainText(lines(70));
        fx_.prompter.files.enqueue(Prompter::FileChoice{fx_.path(chosen), filterIndex});
        QAction *act = w->action(command);
        QVERIFY(act && act->isEnabled());
        act->trigger();
        // Each command asks for exactly one file.
        QCOMPARE(fx_.prompter.fileDialogs.size(), 1);
        const Prompter::FileDialog &d = fx_.prompter.fileDialogs.first();
        QCOMPARE(d.title, title);
        QCOMPARE(d.fileName, suggested);
        QCOMPARE(d.filterIndex, filterIndex);
        // Every command shows the same filter list and suggests the pdf suffix.
        QCOMPARE(d.filters, ExportKinds::dialogFilters());
        QCOMPARE(d.defaultSuffix, QStringLiteral("pdf"));
        QCOMPARE(fx_.prompter.shown, QStringList{completion});
        // Hidden entries and folders are listed too, so leftovers show in the failure message.
        QStringList files = QDir(fx_.folder->path()).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString &f : written)
            QVERIFY2(files.contains(f), qPrintable(files.join(u',')));
        // A progress window need not exist; if it does, it must be hidden and reset to 0%.
        auto *progress = frame->findChild<TfrmExport *>(QStringLiteral("frmExport"));
        if (progress) {
            QVERIFY(!progress->isVisible());
            QCOMPARE(progress->lblProgBar->text(), QStringLiteral("0%"));
        }
    }

    // The toolbar's "Save as PDF HQ" runs the PDF HQ export; another type
    // picked in the dialog gets the warning and the command's kind is written.
    void toolbarButtonAndTypeWarning()
    {
        auto frame = fx_.start();
        TEditForm *w = QuillmarkFixture::active(*frame);
        w->editor()->document()->setPlainText(QStringLiteral("Toolbar"));
        auto *button = w->findChild<QToolButton *>(QStringLiteral("Save as PDF HQ"));
        QVERIFY(button && button->isEnabled());
        // Filter 5 is the PNG entry, picked while running the PDF HQ export.
        fx_.prompter.files.enqueue(Prompter::FileChoice{fx_.path(QStringLiteral("T.png")), 5});
        button->click();
        QCOMPARE(fx_.prompter.fileDialogs.value(0).title, QStringLiteral("Export Document As PDF HQ"));
        // The warning comes before the completion message.
        QCOMPARE(fx_.prompter.shown, (QStringList{ExportKinds::typeChangedWarning(),
                                                  QStringLiteral("Document succesfully exported to PDF HQ format.")}));
        QFile f(fx_.path(QStringLiteral("T.png")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Despite its .png name the file holds a PDF.
        QVERIFY(f.read(5) == "%PDF-");
    }

    // The GIF export asks for the viewing time; the value shown when the
    // dialog closes is each frame's delay.
    void animatedGifUsesViewingTime()
    {
        auto frame = fx_.start();
        TEditForm *w = QuillmarkFixture::active(*frame);
        w->editor()->document()->setPlainText(lines(70));
        fx_.prompter.files.enqueue(Prompter::FileChoice{fx_.path(QStringLiteral("Anim.gif")), 8});
        bool asked = false;
        // Fires inside the viewing-time dialog's modal loop, sets 12 and accepts.
        QTimer::singleShot(0, [&] {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *d = dynamic_cast<ViewingTimeDialog *>(top); d && d->isVisible()) {
                    asked = true;
                    d->RxSpinEdit1->setValue(12);
                    d->accept();
                }
        });
        w->action(QStringLiteral("Graphics Interchange Format (*.gif)..."))->trigger();
        QVERIFY(asked);
        QCOMPARE(fx_.prompter.shown.value(0), QStringLiteral("Document Succesfully Exported to GIF Animated Format."));
        QFile f(fx_.path(QStringLiteral("Anim.gif")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(bytes.startsWith("GIF89a"));
        QVERIFY(bytes.contains(QByteArray("\x21\xF9\x04\x00\xB0\x04", 6))); // 1200 hundredths
    }

    // Cancel in the progress window stops the export and removes what it wrote.
    void cancelInProgressWindow()
    {
        auto frame = fx_.start();
        TEditForm *w = QuillmarkFixture::active(*frame);
        // A long document, so the progress window is showing when the timer fires.
        w->editor()->document()->setPlainText(lines(300));
        fx_.prompter.files.enqueue(Prompter::FileChoice{fx_.path(QStringLiteral("Stop.png")), 5});
        bool clicked = false;
        // Runs once the export's event processing starts, and clicks Cancel if the progress window
        // is visible.
        QTimer::singleShot(0, [&] {
            auto *progress = frame->findChild<TfrmExport *>(QStringLiteral("frmExport"));
            if (progress && progress->isVisible()) {
                clicked = true;
                progress->btnCancel->click();
            }
        });
        w->action(QStringLiteral("Portable Network Graphic ( *.png)..."))->trigger();
        QVERIFY(clicked);
        // A cancelled export shows no message.
        QCOMPARE(fx_.prompter.shown, QStringList());
        // Neither the chosen file's names nor export working files may remain.
        const QStringList left = QDir(fx_.folder->path()).entryList({QStringLiteral("Stop*"), QStringLiteral(".orvane-export*")},
                                                                    QDir::Files | QDir::Dirs | QDir::Hidden);
        QCOMPARE(left, QStringList());
    }

    // A failed write is reported with the system's reason; no file is left.
    void failureIsReported()
    {
        auto frame = fx_.start();
        TEditForm *w = QuillmarkFixture::active(*frame);
        w->editor()->document()->setPlainText(QStringLiteral("Nowhere"));
        // The subfolder does not exist, so the write fails.
        fx_.prompter.files.enqueue(Prompter::FileChoice{fx_.path(QStringLiteral("missing/N.pdf")), 1});
        w->action(QStringLiteral("Portable Document Format (SQ)..."))->trigger();
        QCOMPARE(fx_.prompter.shown.size(), 1);
        QVERIFY(fx_.prompter.shown.first().startsWith(QStringLiteral("The document could not be exported to ")));
        // The failed export leaves nothing behind.
        QVERIFY(!QFile::exists(fx_.path(QStringLiteral("missing/N.pdf"))));
    }

private:
    // Reset by init before each test; the frames use its prompter and launcher.
    QuillmarkFixture fx_;
};

QTEST_MAIN(tst_EditFormExport)
#include "tst_editformexport.moc"
