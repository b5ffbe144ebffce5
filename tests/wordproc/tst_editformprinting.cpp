// The document window's Print, Print Preview, RTF code view and font
// smoothing commands, driven offscreen: printing goes to a PDF file that is
// read back with poppler-utils.
#include "PagePreview.h"
#include "PdfProbe.h"
#include "PrintDialogs.h"
#include "PrintPreviewWindow.h"
#include "QuillmarkFixture.h"
#include "RtfCodeView.h"

#include <QAction>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QPrinter>
#include <QTextDocument>
#include <QTimer>
#include <functional>

namespace {
// Print dialogs that choose a PDF file instead of showing themselves.
class PdfDialogs : public PrintDialogs {
public:
    QString file;
    bool accept = true;
    bool selectionOffered = false;
    int asked = 0;
    // Instead of showing a dialog, routes output to the PDF file, records whether a selection
    // range was offered, and returns accept, so false behaves like a cancelled dialog.
    bool print(QPrinter &printer, bool selection, QWidget *) override
    {
        ++asked;
        selectionOffered = selection;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printer.setPrintRange(selection ? QPrinter::Selection : QPrinter::AllPages);
        return accept;
    }
    // The page setup dialog is counted too and answers the same way.
    bool setup(QPrinter &, QWidget *) override { ++asked; return accept; }
};

// Builds count paragraphs numbered from 1, joined by newlines so that each one becomes its own
// block.
QString lines(int count)
{
    QStringList out;
    for (int i = 1; i <= count; ++i)
        out << QStringLiteral("Paragraph %1 of the letter").arg(i);
    return out.join(u'\n');
}

// Runs `inside` once the next modal window is up, then closes it.
template <typename Window>
void whenShown(std::function<void(Window &)> inside)
{
    // The zero-delay timer runs only after the modal window's own event loop starts, so it must be
    // set up before the command that opens the window; it looks once, and accept() then ends the
    // modal loop.
    QTimer::singleShot(0, [inside] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *window = qobject_cast<Window *>(w); window && window->isVisible()) {
                inside(*window);
                window->accept();
                return;
            }
    });
}
}

class tst_EditFormPrinting : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        fx_.reset();
        // Reassigning resets the counters and the accept flag; the installed pointer refers to
        // this member, so cleanup uninstalls it before the fixture goes away.
        dialogs_ = PdfDialogs();
        dialogs_.file = fx_.path(QStringLiteral("printed.pdf"));
        PrintDialogs::install(&dialogs_);
    }
    void cleanup()
    {
        PrintDialogs::install(nullptr);
        ProgramFolder::setOverride({});
    }
    void printAllAndSelection();
    void cancelledPrintWritesNothing();
    void previewOfALongDocument();
    void rtfCodeViewLoadsChangedCodeOnly();

private:
    QuillmarkFixture fx_;
    PdfDialogs dialogs_;
};

void tst_EditFormPrinting::printAllAndSelection()
{
    auto frame = fx_.start();
    TEditForm *w = QuillmarkFixture::active(*frame);
    w->editor()->document()->setPlainText(lines(150));
    w->action(QStringLiteral("Print..."))->trigger();
    QCOMPARE(dialogs_.asked, 1);
    QVERIFY(!dialogs_.selectionOffered);
    const int pages = PdfProbe::pageCount(dialogs_.file);
    QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
    const QString text = PdfProbe::text(dialogs_.file);
    // The trailing " of" keeps "Paragraph 1 of" from matching paragraphs 10 to 19 and 100 to 150,
    // so each paragraph is checked to print exactly once.
    QCOMPARE(text.count(QStringLiteral("Paragraph 1 of")), 1);
    QCOMPARE(text.count(QStringLiteral("Paragraph 150 of")), 1);

    // With text selected the dialog starts on Selection, and only it prints.
    QTextCursor c(w->editor()->document()->findBlockByNumber(9));
    c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    w->editor()->setTextCursor(c);
    QFile::remove(dialogs_.file);
    w->printDocument();
    QVERIFY(dialogs_.selectionOffered);
    QCOMPARE(PdfProbe::pageCount(dialogs_.file), 1);
    QCOMPARE(PdfProbe::text(dialogs_.file).trimmed(), QStringLiteral("Paragraph 10 of the letter"));
    // Neither print job showed any message.
    QCOMPARE(fx_.prompter.shown, QStringList());
}

void tst_EditFormPrinting::cancelledPrintWritesNothing()
{
    auto frame = fx_.start();
    TEditForm *w = QuillmarkFixture::active(*frame);
    w->editor()->document()->setPlainText(QStringLiteral("text"));
    // The dialog now answers as cancelled, so no PDF is written and no message appears.
    dialogs_.accept = false;
    w->printDocument();
    QVERIFY(!QFile::exists(dialogs_.file));
    QCOMPARE(fx_.prompter.shown, QStringList());
}

void tst_EditFormPrinting::previewOfALongDocument()
{
    auto frame = fx_.start();
    TEditForm *w = QuillmarkFixture::active(*frame);
    w->editor()->document()->setPlainText(lines(400));
    QString label, title, lastLabel;
    int zoomed = 0;
    // Everything inside runs while the preview is modal; the values are copied out to be checked
    // once the trigger returns.
    whenShown<PrintPreviewWindow>([&](PrintPreviewWindow &preview) {
        title = preview.titleLabel();
        label = PreviewRules::pageLabel(preview.preview()->currentPage(), preview.preview()->pageCount());
        preview.preview()->setZoom(35);
        // Starting from 35, one zoom-in step gives 45, as checked below.
        preview.preview()->zoomIn();
        zoomed = preview.preview()->zoom();
        preview.preview()->lastPage();
        lastLabel = preview.pageLabel();
        // Choosing the PDF entry makes Print ask for a file name, answered by the queued choice.
        preview.printerList()->setCurrentText(PrintPreviewWindow::pdfEntry());
        fx_.prompter.files.enqueue(Prompter::FileChoice{fx_.path(QStringLiteral("preview.pdf")), 1});
        preview.printAllPages();
    });
    w->action(QStringLiteral("Print Preview..."))->trigger();
    QCOMPARE(title, QStringLiteral("New Document Preview"));
    // The label has two spaces before the total; section(' ', -1) takes the last space-separated
    // field, the page count.
    QVERIFY(label.startsWith(QStringLiteral("Page: 1 of  ")));
    const int pages = label.section(u' ', -1).toInt();
    QVERIFY(pages >= 8);
    QCOMPARE(zoomed, 45);
    QCOMPARE(lastLabel, QStringLiteral("Page: %1 of  %1").arg(pages));
    QCOMPARE(PdfProbe::pageCount(fx_.path(QStringLiteral("preview.pdf"))), pages);
    QCOMPARE(w->previewWindow().jobTitle(), QStringLiteral("New Document"));
}

void tst_EditFormPrinting::rtfCodeViewLoadsChangedCodeOnly()
{
    auto frame = fx_.start();
    TEditForm *w = QuillmarkFixture::active(*frame);
    w->editor()->document()->setPlainText(QStringLiteral("Dear reader"));
    w->setModified(false);

    // Accepting the view without editing leaves the text and the unmodified state as they were.
    whenShown<RtfCodeView>([](RtfCodeView &) {});
    w->viewRtfCode();
    QCOMPARE(w->editor()->document()->toPlainText(), QStringLiteral("Dear reader"));
    QVERIFY(!w->editor()->document()->isModified());

    // Edited code is loaded back into the document and marks it modified.
    whenShown<RtfCodeView>([](RtfCodeView &v) { v.setCode(v.code().replace(QStringLiteral("reader"), QStringLiteral("friend"))); });
    w->viewRtfCode();
    QCOMPARE(w->editor()->document()->toPlainText(), QStringLiteral("Dear friend"));
    QVERIFY(w->editor()->document()->isModified());

    // Code with unbalanced braces is rejected with a message and the document keeps its text; as
    // nothing was shown earlier, that message is the first recorded one.
    whenShown<RtfCodeView>([](RtfCodeView &v) { v.setCode(QStringLiteral("{\\rtf1 broken")); });
    w->viewRtfCode();
    QCOMPARE(w->editor()->document()->toPlainText(), QStringLiteral("Dear friend"));
    QCOMPARE(fx_.prompter.shown.value(0),
             QStringLiteral("The code is not valid RTF: its braces { } do not match. The document was not changed."));
}

QTEST_MAIN(tst_EditFormPrinting)
#include "tst_editformprinting.moc"
