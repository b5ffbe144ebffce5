// The workbook window's advanced and quick print previews, offscreen with a
// scripted prompter: the advanced preview's pages printed to a PDF file
// that is read back, and the quick preview's page walk.
#include "TabulonWindowTest.h"
#include "GridBook.h"
#include "OptionsRecord.h"
#include "PagePreview.h"
#include "PdfProbe.h"
#include "PrintPreviewWindow.h"
#include "ProgramFolder.h"
#include "QuickPreviewWindow.h"
#include "RecordingLauncher.h"
#include "ScriptedPrompter.h"
#include "TWorkbookForm.h"
#include "TabulonFrame.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using tabulon::TabulonFrame;
using tabulon::TWorkbookForm;

namespace {
// Queues the callback on a zero-delay timer, which fires only once an event loop runs. It must be
// queued before the call that opens the window. The assertions after that call rely on the
// callback having run before it returned.
template <typename Window>
void whenShown(std::function<void(Window &)> inside)
{
    // The lambda copies `inside` because `whenShown` returns long before the timer fires.
    QTimer::singleShot(0, [inside] {
        // The first visible top-level widget of type `Window` gets the callback. If none is
        // visible when the timer fires, nothing runs and the captured values keep their starting
        // values.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *window = qobject_cast<Window *>(w); window && window->isVisible()) {
                inside(*window);
                // Accepting ends the window after the callback, so the call that opened it can
                // return and the test can go on.
                window->accept();
                return;
            }
    });
}
}

class tst_WorkbookPreviews : public TabulonWindowTest {
    Q_OBJECT


private slots:
    void init() { prepare(); }
    void cleanup() { release(); }

    void advancedPreviewPrintsTheWorkbook()
    {
        auto frame = start();
        TWorkbookForm *w = active(*frame);
        // 150 rows of 12 columns give more than one printed page, so the page count and the page
        // label can be checked against a real walk.
        for (int r = 1; r <= 150; ++r)
            for (int c = 1; c <= 12; ++c)
                w->book().setCellTextAt(r, c, QStringLiteral("r%1c%2").arg(r).arg(c));
        const QString pdf = folder_->filePath(QStringLiteral("book.pdf"));
        QString title, label;
        int pages = 0;
        // The locals are captured by reference, which works because the callback runs during
        // `advancedPreview()`, while they are still alive.
        whenShown<PrintPreviewWindow>([&](PrintPreviewWindow &preview) {
            title = preview.titleLabel();
            pages = preview.preview()->pageCount();
            label = preview.pageLabel();
            preview.printerList()->setCurrentText(PrintPreviewWindow::pdfEntry());
            // The prompter's file answer must be queued before `printAllPages()`, because printing
            // to the PDF entry asks for the output file.
            prompter_.files.enqueue(Prompter::FileChoice{pdf, 1});
            preview.printAllPages();
        });
        w->advancedPreview();
        QCOMPARE(title, QStringLiteral("New Document Preview"));
        QVERIFY(pages >= 4);
        // The label has two spaces between "of" and the count.
        QCOMPARE(label, QStringLiteral("Page: 1 of  %1").arg(pages));
        // The PDF's page count must match the preview's count, and the first and last cells must
        // both reach the printed text.
        QCOMPARE(PdfProbe::pageCount(pdf), pages);
        const QString text = PdfProbe::text(pdf);
        QVERIFY(text.contains(QStringLiteral("r1c1")));
        QVERIFY(text.contains(QStringLiteral("r150c12")));
        // The ticks went to the workbook's print settings.
        QVERIFY(w->book().print().PrintColHeading);
        QVERIFY(w->book().print().PrintRowHeading);
        QVERIFY(w->book().print().PrintGridLines);
    }

    void quickPreviewWalksThePages()
    {
        auto frame = start();
        TWorkbookForm *w = active(*frame);
        for (int r = 1; r <= 200; ++r)
            w->book().setCellTextAt(r, 1, QStringLiteral("row %1").arg(r));
        QStringList seen;
        bool upAtFirst = true, upAfterDown = false;
        whenShown<QuickPreviewWindow>([&](QuickPreviewWindow &q) {
            // The order of `seen` is: 0 the title, 1 the info on the first page, 2 the info after
            // one page down, 3 the info after landscape, 4 the portrait box's state.
            seen << q.lblPreview->text() << q.infoText();
            upAtFirst = q.btnUp->isEnabled();
            q.pageDown();
            upAfterDown = q.btnUp->isEnabled();
            seen << q.infoText();
            q.chkLandscape->click();
            seen << q.infoText();
            seen << QString::number(q.chkPortrait->isChecked());
        });
        w->quickPreview();
        QCOMPARE(seen.value(0), QStringLiteral("New Workbook Preview"));
        QVERIFY(seen.value(1).startsWith(QStringLiteral("X: 1 Y: 1 Rows: ")));
        QVERIFY(!upAtFirst);
        QVERIFY(upAfterDown);
        // Split on spaces, "X: 1 Y: 1 Rows: N" has N at index 5.
        const int rows = seen.value(1).section(u' ', 5, 5).toInt();
        QVERIFY(rows > 10);
        // Index 3 of the second info is its Y. If page one shows 45 rows, page two must start at
        // row 46.
        QCOMPARE(seen.value(2).section(u' ', 3, 3).toInt(), rows + 1);
        // Turning the page starts the walk again at row 1, with fewer rows.
        QVERIFY(seen.value(3).startsWith(QStringLiteral("X: 1 Y: 1 Rows: ")));
        QVERIFY(seen.value(3).section(u' ', 5, 5).toInt() < rows);
        // `QString::number` of `false` gives "0", so the click on landscape must have unchecked
        // portrait.
        QCOMPARE(seen.value(4), QStringLiteral("0"));
    }
};

QTEST_MAIN(tst_WorkbookPreviews)
#include "tst_workbookpreviews.moc"
