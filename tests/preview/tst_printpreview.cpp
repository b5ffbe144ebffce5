// The print preview window driven offscreen with a scripted prompter: page
// label, zoom, navigation, the margins and header/footer dialogs, and
// printing all pages, the current page or a range into a PDF file that is
// read back.
#include "DocumentPageSource.h"
#include "GridBook.h"
#include "HeaderFooterDialog.h"
#include "MarginsDialog.h"
#include "PagePreview.h"
#include "PaperPictures.h"
#include "PdfProbe.h"
#include "PrintPreviewWindow.h"
#include "ScriptedPrompter.h"
#include "WorkbookPageSource.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {
// Each paragraph gets a fixed 20-unit line height, so page breaks fall at predictable lines (47 a
// page, as the counts below rely on).
std::unique_ptr<QTextDocument> numberedLines(int paragraphs)
{
    auto doc = std::make_unique<QTextDocument>();
    QTextCursor c(doc.get());
    QTextBlockFormat f;
    f.setLineHeight(20, QTextBlockFormat::FixedHeight);
    for (int i = 0; i < paragraphs; ++i) {
        if (i > 0)
            c.insertBlock();
        c.setBlockFormat(f);
        c.insertText(QStringLiteral("Line %1").arg(i + 1));
    }
    return doc;
}

// Member order matters: prompter is declared before window, so it exists when window's initializer
// takes it. The renderer captures this and reads doc only when a render happens.
struct WordPreview {
    ScriptedPrompter prompter;
    PrintPreviewWindow window{PrintPreviewWindow::Flavour::WordProcessor, prompter};
    std::unique_ptr<QTextDocument> doc;
    QTemporaryDir dir;

    explicit WordPreview(int paragraphs) : doc(numberedLines(paragraphs))
    {
        // Converts DocumentPageSource::create's result into the Result<shared_ptr<PageSource>> the
        // window expects, passing on its error text on failure.
        window.setRenderer([this](const PageSetup &s, const PrintPreviewWindow::SheetOptions &) -> Result<std::shared_ptr<PageSource>> {
            auto made = DocumentPageSource::create(*doc, s);
            if (!made)
                return Result<std::shared_ptr<PageSource>>::failure(made.error());
            return std::shared_ptr<PageSource>(made.value());
        });
        window.setJobTitle(QStringLiteral("Letter"));
        // Picks the PDF entry, so printing asks the prompter for a file name instead of using a
        // printer.
        window.printerList()->setCurrentText(PrintPreviewWindow::pdfEntry());
        window.render();
        // Lets work queued by render() finish before tests read labels and page counts.
        QCoreApplication::processEvents();
    }
    // Queues the path the next file dialog will return. Each print needs its own queued entry.
    QString queuePdf(const QString &name)
    {
        const QString path = dir.filePath(name);
        prompter.files.enqueue(Prompter::FileChoice{path, 1});
        return path;
    }
};
}

class tst_PrintPreview : public QObject {
    Q_OBJECT
private slots:
    void labelsZoomAndPaging();
    void printAllMatchesThePreview();
    void printRange_data();
    void printRange();
    void marginsDialog();
    void headerFooterOnEveryPrintedPage();
    void marginsLargerThanThePaper();
    void workbookPreviewPrints();
};

void tst_PrintPreview::labelsZoomAndPaging()
{
    // 100 lines at 47 a page is 47 + 47 + 6, so three pages.
    WordPreview p(100); // A4 with half-inch margins and 10 mm bands: 47 lines a page
    QCOMPARE(p.window.titleLabel(), QStringLiteral("Letter Preview"));
    const int count = p.window.preview()->pageCount();
    QCOMPARE(count, 3);
    // The two spaces after "of" are part of the expected label.
    QCOMPARE(p.window.pageLabel(), QStringLiteral("Page: 1 of  3"));
    // The default zoom is 35. zoomIn goes to 45, and zoomOut from 35 goes to 30.
    QCOMPARE(p.window.preview()->zoom(), 35);
    p.window.preview()->zoomIn();
    QCOMPARE(p.window.preview()->zoom(), 45);
    p.window.preview()->setZoom(35);
    p.window.preview()->zoomOut();
    QCOMPARE(p.window.preview()->zoom(), 30);
    p.window.preview()->lastPage();
    QCOMPARE(p.window.pageLabel(), QStringLiteral("Page: 3 of  3"));
    // Moving past the last page leaves the preview on page 3.
    p.window.preview()->nextPage();
    QCOMPARE(p.window.preview()->currentPage(), 3);
    // Rendering again keeps the page shown.
    p.window.render();
    QCOMPARE(p.window.preview()->currentPage(), 3);
    // A document one page long: page 1 of 1, navigation leaves it there.
    WordPreview one(5);
    one.window.preview()->nextPage();
    one.window.preview()->lastPage();
    QCOMPARE(one.window.pageLabel(), QStringLiteral("Page: 1 of  1"));
}

void tst_PrintPreview::printAllMatchesThePreview()
{
    WordPreview p(120);
    const QString pdf = p.queuePdf(QStringLiteral("all.pdf"));
    p.window.printAllPages();
    // No message is shown, and the file dialog suggests the job title plus ".pdf".
    QCOMPARE(p.prompter.shown, QStringList());
    QCOMPARE(p.prompter.fileDialogs.value(0).fileName, QStringLiteral("Letter.pdf"));
    QCOMPARE(PdfProbe::pageCount(pdf), p.window.preview()->pageCount());
    const QString text = PdfProbe::text(pdf);
    // Each of these lines appears exactly once, so nothing is lost or doubled at the 47/48 page
    // break.
    for (const char *line : {"Line 1\n", "Line 47\n", "Line 48\n", "Line 120\n"})
        QCOMPARE(text.count(QString::fromLatin1(line)), 1);

    p.window.preview()->goToPage(2);
    const QString current = p.queuePdf(QStringLiteral("current.pdf"));
    p.window.printCurrentPage();
    QCOMPARE(PdfProbe::pageCount(current), 1);
    QVERIFY(PdfProbe::text(current).contains(QStringLiteral("Line 48\n")));
    QVERIFY(!PdfProbe::text(current).contains(QStringLiteral("Line 47\n")));

    // Two pages to a sheet: three pages on two sheets, every line once.
    p.window.pagesPerSheetPicture()->click();
    QCOMPARE(p.window.pagesPerSheetPicture()->pagesPerSheet(), 2);
    const QString twoUp = p.queuePdf(QStringLiteral("two-up.pdf"));
    p.window.printAllPages();
    QCOMPARE(PdfProbe::pageCount(twoUp), 2);
    QCOMPARE(PdfProbe::text(twoUp).count(QStringLiteral("Line 120\n")), 1);

    // Cancelling the file dialog prints nothing.
    p.window.printAllPages();
    QCOMPARE(QDir(p.dir.path()).entryList(QDir::Files).size(), 3);
}

void tst_PrintPreview::printRange_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<int>("pages"); // -1: no file
    const QString prompt = QStringLiteral("Print From Page 1 to Page 3");
    // Rows: a reversed range and a non-numeric one are refused. 2-2 prints one page. Answering No
    // at the confirmation prints nothing. 2-3 prints two pages.
    QTest::newRow("3-2") << "3-2" << true << QStringList{prompt, "Invalid Range"} << -1;
    QTest::newRow("x-2") << "x-2" << true << QStringList{prompt, "Invalid Range"} << -1;
    QTest::newRow("2-2") << "2-2" << true
                         << QStringList{prompt, "Continue with Printing From Page 2 to Page 2", "Printing from Page 2 to Page 2"} << 1;
    QTest::newRow("1-3 answered No") << "1-3" << false << QStringList{prompt, "Continue with Printing From Page 1 to Page 3"} << -1;
    QTest::newRow("2-3") << "2-3" << true
                         << QStringList{prompt, "Continue with Printing From Page 2 to Page 3", "Printing from Page 2 to Page 3"} << 2;
}

void tst_PrintPreview::printRange()
{
    QFETCH(QString, typed);
    QFETCH(bool, confirm);
    QFETCH(QStringList, shown);
    QFETCH(int, pages);
    WordPreview p(120);
    // inputs answers the typed-range prompt and answers answers the Yes/No confirmation. shown
    // records every message in order.
    p.prompter.inputs.enqueue(typed);
    p.prompter.answers.enqueue(confirm ? Prompter::Answer::Yes : Prompter::Answer::No);
    const QString pdf = p.queuePdf(QStringLiteral("range.pdf"));
    p.window.printRange();
    QCOMPARE(p.prompter.shown, shown);
    QCOMPARE(PdfProbe::pageCount(pdf), pages);
    if (pages > 0)
        QVERIFY(PdfProbe::text(pdf).trimmed().startsWith(QStringLiteral("Line 48")));
}

void tst_PrintPreview::marginsDialog()
{
    ScriptedPrompter prompter;
    PrintPreviewWindow words(PrintPreviewWindow::Flavour::WordProcessor, prompter);
    PrintPreviewWindow sheets(PrintPreviewWindow::Flavour::Spreadsheet, prompter);
    // Both windows get a header height of 1. The word-processor dialog raises it to 5, while the
    // spreadsheet dialog keeps 1.
    words.marginsDialog()->SpinHeader->setValue(1);
    sheets.marginsDialog()->SpinHeader->setValue(1);
    QCOMPARE(words.marginsDialog()->SpinHeader->value(), 5);
    QCOMPARE(sheets.marginsDialog()->SpinHeader->value(), 1);

    MarginsDialog &d = *words.marginsDialog();
    d.SpinHeader->setValue(10);
    d.SpinEdit2->setValue(25);
    // 25 mm / 25.4 = 0.98 in, and with the 10 mm header, 35 / 25.4 = 1.38 in.
    QCOMPARE(d.inchesText(), QStringLiteral("Value in Inches: 0.98 >> Including Header: 1.38"));
    d.SpinEdit1->setValue(30);
    // The text follows the spin box changed last: SpinEdit1 at 30 mm gives 30 / 25.4 = 1.18 in,
    // with no header sum.
    QCOMPARE(d.inchesText(), QStringLiteral("Value in Inches: 1.18"));
    PageSetup setup;
    // store writes millimetres: SpinEdit2 to top, SpinEdit1 to left, and SpinHeader to
    // headerHeight.
    d.store(setup);
    QCOMPARE(setup.top, 25.0);
    QCOMPARE(setup.left, 30.0);
    QCOMPARE(setup.headerHeight, 10.0);
    setup.right = 12.4;
    // SpinEdit3 holds whole numbers, so a right margin of 12.4 shows as 12.
    d.load(setup);
    QCOMPARE(d.SpinEdit3->value(), 12);
}

void tst_PrintPreview::headerFooterOnEveryPrintedPage()
{
    WordPreview p(100);
    HeaderFooterDialog &hf = *p.window.headerFooterDialog();
    hf.Edit2->setText(QStringLiteral("Quarterly report"));
    hf.Edit6->setText(QStringLiteral("Page: {PAGE} of {NUMPAGES}"));
    // Edit1 accepts at most 40 characters, so 60 are cut to 40.
    hf.Edit1->setText(QStringLiteral("x").repeated(60)); // at most 40 characters
    QCOMPARE(hf.Edit1->text().size(), 40);
    hf.Edit1->clear();
    hf.showHelp();
    QCOMPARE(p.prompter.shown.value(0), QStringLiteral("This is a short help tutorial for Header and Footers.\r\n\r\n"
                                                       "Printed on: {DATE}\r\n\r\nPage: {PAGE} of {NUMPAGES}\r\n\r\nTime: {TIME}"));
    // The fields are stored into the window's setup and the preview is rendered again before
    // printing, so the header and footer reach every page.
    hf.store(p.window.setup());
    p.window.render();
    const QString pdf = p.queuePdf(QStringLiteral("hf.pdf"));
    p.window.printAllPages();
    const int pages = PdfProbe::pageCount(pdf);
    QCOMPARE(pages, 3);
    for (int i = 1; i <= pages; ++i) {
        // Read one page at a time, so {PAGE} must expand to each page's own number and {NUMPAGES}
        // to 3.
        const QString text = PdfProbe::text(pdf, i, i);
        QVERIFY2(text.contains(QStringLiteral("Quarterly report")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Page: %1 of 3").arg(i)), qPrintable(text));
    }
}

void tst_PrintPreview::marginsLargerThanThePaper()
{
    WordPreview p(10);
    // 200 mm top plus 200 mm bottom is more than A4's 297 mm height, so render reports that no
    // room is left and printAllPages opens no file dialog.
    p.window.setup().top = 200;
    p.window.setup().bottom = 200;
    p.window.render();
    QCOMPARE(p.prompter.shown, QStringList{QStringLiteral("The page leaves no room to print on.")});
    p.window.printAllPages(); // nothing to print, nothing asked
    QCOMPARE(p.prompter.fileDialogs.size(), 0);
    // With 20 mm margins there is room again, and ten lines fit on one page.
    p.window.setup().top = p.window.setup().bottom = 20;
    p.window.render();
    QCOMPARE(p.window.preview()->pageCount(), 1);
}

void tst_PrintPreview::workbookPreviewPrints()
{
    orvane::engine::GridBook book;
    for (int r = 1; r <= 120; ++r)
        for (int c = 1; c <= 14; ++c)
            book.setCellTextAt(r, c, QStringLiteral("R%1C%2").arg(r).arg(c));
    ScriptedPrompter prompter;
    PrintPreviewWindow window(PrintPreviewWindow::Flavour::Spreadsheet, prompter);
    // Copies the window's heading and grid-line choices into the book's print flags before each
    // page source is built.
    window.setRenderer([&](const PageSetup &s, const PrintPreviewWindow::SheetOptions &o) -> Result<std::shared_ptr<PageSource>> {
        book.print().PrintColHeading = o.columnHeading;
        book.print().PrintRowHeading = o.rowHeading;
        book.print().PrintGridLines = o.gridLines;
        auto made = WorkbookPageSource::create(book, s);
        if (!made)
            return Result<std::shared_ptr<PageSource>>::failure(made.error());
        return std::shared_ptr<PageSource>(made.value());
    });
    window.printerList()->setCurrentText(PrintPreviewWindow::pdfEntry());
    window.render();
    const int pages = window.preview()->pageCount();
    // 120 rows of 14 columns cannot fit one A4 page either way, so several pages across and down
    // are expected.
    QVERIFY(pages >= 4); // too wide and too long for one A4 page
    QTemporaryDir dir;
    prompter.files.enqueue(Prompter::FileChoice{dir.filePath(QStringLiteral("book.pdf")), 1});
    window.printAllPages();
    QCOMPARE(PdfProbe::pageCount(dir.filePath(QStringLiteral("book.pdf"))), pages);
    const QString text = PdfProbe::text(dir.filePath(QStringLiteral("book.pdf")));
    QVERIFY(text.contains(QStringLiteral("R1C1")));
    QVERIFY(text.contains(QStringLiteral("R120C14")));
}

QTEST_MAIN(tst_PrintPreview)
#include "tst_printpreview.moc"
