// The exports, read back by independent readers: poppler-utils and qpdf for
// PDF, gifsicle for GIF, tiffinfo for TIFF, Qt's readers for BMP, PNG and
// JPEG, and a walk over the records of an EMF file.
#include "DocumentExport.h"
#include "DocumentPages.h"
#include "EmfRecorder.h"
#include "ExportKinds.h"
#include "FileSizeLimit.h"
#include "PdfProbe.h"
#include "SimplePdf.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QtEndian>
#include <unistd.h>
#include <memory>

namespace {
// Every test document uses one font at 16 pixels, and the fixed page counts, line numbers and
// pixel positions below depend on that layout.
std::unique_ptr<QTextDocument> documentOf(const QString &text)
{
    auto doc = std::make_unique<QTextDocument>();
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPixelSize(16);
    doc->setDefaultFont(font);
    doc->setPlainText(text);
    return doc;
}

// `lines` numbered paragraphs: enough of them make several pages.
std::unique_ptr<QTextDocument> numbered(int lines)
{
    QStringList all;
    for (int i = 1; i <= lines; ++i)
        all << QStringLiteral("Line %1 of the export test").arg(i);
    return documentOf(all.join(u'\n'));
}

// Tests that need an outside reader call this first and skip when the program is not found on the
// search path.
bool have(const char *tool) { return !QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(); }

// stdout and stderr come back merged as one UTF-8 string; the wait is capped at 60 seconds, and
// exitCode is written only when a pointer is given.
QString runTool(const QString &program, const QStringList &args, int *exitCode = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    p.waitForFinished(60000);
    if (exitCode)
        *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAll());
}

QStringList filesIn(const QString &folder)
{
    // Folders and hidden entries are listed too, sorted by name, so a leftover staging folder or
    // temporary file makes a comparison fail.
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

ExportOutcome exportAs(const QTextDocument &doc, ExportKind kind, const QString &target,
                       const DocumentExport::Progress &progress = {})
{
    ExportSettings s;
    s.kind = kind;
    s.target = target;
    return DocumentExport::run(doc, s, progress);
}

int pagesOf(const QTextDocument &doc, PageGeometry::Surface surface)
{
    auto pages = DocumentPages::create(doc, surface);
    // This returns -1 when the page layout cannot be built; otherwise it gives the page count the
    // export should produce for that surface.
    return pages ? pages.value()->pageCount() : -1;
}
}

class tst_DocumentExport : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString path(const QString &name) const { return dir.filePath(name); }

private slots:
    // This runs before each test function and each data row: removeRecursively deletes the folder
    // itself, so mkpath creates it again empty, and filesIn sees only the current test's output.
    void init() { QDir(dir.path()).removeRecursively(); QDir().mkpath(dir.path()); }

    // The expected name is the document path without its extension, then " - " and the kind's tag;
    // only PdfText keeps the full path with its extension.
    void suggestedNames_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("expected");
        QTest::newRow("untitled SQ") << "Untitled" << int(ExportKind::PdfSq) << "Untitled - PDF SQ";
        QTest::newRow("untitled BMP") << "Untitled" << int(ExportKind::Bitmap) << "Untitled - BMP";
        QTest::newRow("untitled text") << "Untitled" << int(ExportKind::PdfText) << "Untitled - PDF";
        QTest::newRow("rtf SQ") << "/docs/Note.rtf" << int(ExportKind::PdfSq) << "/docs/Note - PDF SQ";
        QTest::newRow("rtf text keeps the path") << "/docs/Note.rtf" << int(ExportKind::PdfText) << "/docs/Note.rtf - PDF";
        QTest::newRow("rtf GIF") << "/docs/Note.rtf" << int(ExportKind::AnimatedGif) << "/docs/Note - GIFA";
        // A fixed four characters would cut "Page." and "READ".
        QTest::newRow("long extension") << "/docs/Page.html" << int(ExportKind::Png) << "/docs/Page - PNG";
        QTest::newRow("no extension") << "/docs/README" << int(ExportKind::Jpeg) << "/docs/README - JPG";
        // The dot in the folder name must not be taken for an extension.
        QTest::newRow("dotted folder") << "/my.docs/Note" << int(ExportKind::Tiff) << "/my.docs/Note - TIFF";
    }
    void suggestedNames()
    {
        QFETCH(QString, document);
        QFETCH(int, kind);
        QFETCH(QString, expected);
        QCOMPARE(ExportKinds::suggestedName(document, ExportKind(kind)), expected);
    }

    void namesAndTexts()
    {
        // baseName drops only the extension and keeps the folder.
        QCOMPARE(ExportKinds::baseName(QStringLiteral("/out/Letter.png")), QStringLiteral("/out/Letter"));
        QCOMPARE(ExportKinds::pageFileName(QStringLiteral("/out/Letter"), 3, QStringLiteral("tiff")),
                 QStringLiteral("/out/Letter - Page 3.tiff"));
        QCOMPARE(ExportKinds::completionText(ExportKind::Png, 3, {}),
                 QStringLiteral("[ 3 ] separate image(s) have been created from your document."));
        QCOMPARE(ExportKinds::completionText(ExportKind::PdfText, 1, QStringLiteral("a.pdf")),
                 QStringLiteral("Export To PDF a.pdf Completed."));
        QCOMPARE(ExportKinds::dialogFilters().split(u'|').size(), 18);
        // Parentheses and backslashes each get a backslash in front, as PDF literal strings need.
        QCOMPARE(SimplePdf::escapeText(QStringLiteral("f(x) \\ (a)")), QByteArray("f\\(x\\) \\\\ \\(a\\)"));
    }

    void vectorPdf()
    {
        if (!have("pdfinfo") || !have("pdftotext") || !have("pdffonts"))
            QSKIP("poppler-utils are not installed");
        auto doc = numbered(200);
        const QString target = path(QStringLiteral("Vector.pdf"));
        const ExportOutcome out = exportAs(*doc, ExportKind::PdfHq, target);
        QVERIFY2(out.status, qPrintable(out.status.error()));
        QCOMPARE(out.completion, QStringLiteral("Document succesfully exported to PDF HQ format."));
        const int expected = pagesOf(*doc, PageGeometry::Surface::PdfHq);
        // More than one page makes sure the export crosses at least one page break.
        QVERIFY(expected > 1);
        QCOMPARE(PdfProbe::pageCount(target), expected);
        const QString text = PdfProbe::text(target);
        QVERIFY(text.contains(QStringLiteral("Line 1 of the export test")));
        QVERIFY(text.contains(QStringLiteral("Line 200 of the export test")));
        QCOMPARE(text.count(QStringLiteral("Line 117 of")), 1); // a line on a page break is drawn once
        const QString info = runTool(QStringLiteral("pdfinfo"), {target});
        // The Title is the target's file name without its folder.
        QVERIFY(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Vector.pdf"))));
        QVERIFY(info.contains(QRegularExpression(QStringLiteral("Subject:\\s+RTF Export to Pure PDF"))));
        QVERIFY(info.contains(QRegularExpression(QStringLiteral("Keywords:\\s+Orvane Office Software, RTF Export to Pure PDF"))));
        QVERIFY(info.contains(QRegularExpression(QStringLiteral("Author:\\s+Orvane Office - Plenar HD 1.2.8"))));
        QVERIFY(info.contains(QRegularExpression(QStringLiteral("Creator:\\s+Quillmark Word Processor version 8.4.4"))));
        // The first two lines of pdffonts output are its header; every remaining non-empty line is
        // one font and must show "yes" in the embedded column.
        const QStringList fonts = runTool(QStringLiteral("pdffonts"), {target}).split(u'\n').mid(2);
        QVERIFY(!fonts.join(QString()).trimmed().isEmpty());
        for (const QString &line : fonts)
            if (!line.trimmed().isEmpty())
                QVERIFY2(line.contains(QStringLiteral(" yes ")), qPrintable(line)); // embedded
        if (have("qpdf")) {
            int code = -1;
            // qpdf --check returns exit code 0 only when the file's structure passes its checks.
            const QString check = runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), target}, &code);
            QVERIFY2(code == 0, qPrintable(check));
        }
    }

    void picturePdf()
    {
        if (!have("pdfinfo") || !have("qpdf"))
            QSKIP("pdfinfo or qpdf is not installed");
        auto doc = numbered(120);
        const QString target = path(QStringLiteral("Pictures.pdf"));
        const ExportOutcome out = exportAs(*doc, ExportKind::PdfSq, target);
        QVERIFY2(out.status, qPrintable(out.status.error()));
        QCOMPARE(PdfProbe::pageCount(target), pagesOf(*doc, PageGeometry::Surface::PdfSq));
        const QString info = runTool(QStringLiteral("pdfinfo"), {target});
        QVERIFY(info.contains(QStringLiteral("Full RTF Document with Formatting and Objects.")));
        // Pages are 596 x 842 points.
        QVERIFY(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+596 x 842"))));
        int code = -1;
        const QString check = runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), target}, &code);
        QVERIFY2(code == 0, qPrintable(check));
    }

    void textOnlyPdf_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("pages");
        // With 10-point Courier, 50 lines fit on a page, so 51 need two, and 120 need three (50 +
        // 50 + 20).
        QTest::newRow("49 lines") << 49 << 1;
        QTest::newRow("50 lines") << 50 << 1;
        QTest::newRow("51 lines") << 51 << 2;
        QTest::newRow("120 lines") << 120 << 3;
    }
    void textOnlyPdf()
    {
        if (!have("pdfinfo") || !have("pdftotext") || !have("qpdf"))
            QSKIP("poppler-utils or qpdf is not installed");
        QFETCH(int, lines);
        QFETCH(int, pages);
        auto doc = numbered(lines);
        // The cursor starts at the front of the document, so this text joins the first line and
        // adds no line of its own.
        QTextCursor(doc.get()).insertText(QStringLiteral("f(x) = (a) \\ "));
        const QString target = path(QStringLiteral("Text.pdf"));
        ExportSettings s;
        s.kind = ExportKind::PdfText;
        s.target = target;
        s.textFont = QStringLiteral("Courier");
        s.textSize = 10;
        const ExportOutcome out = DocumentExport::run(*doc, s);
        QVERIFY2(out.status, qPrintable(out.status.error()));
        // The completion text names the file, not its full path.
        QCOMPARE(out.completion, QStringLiteral("Export To PDF Text.pdf Completed."));
        QCOMPARE(PdfProbe::pageCount(target), pages);
        const QString text = PdfProbe::text(target);
        QVERIFY2(text.contains(QStringLiteral("f(x) = (a) \\ Line 1 of")), qPrintable(text.left(200))); // kept as typed
        QVERIFY(text.contains(QStringLiteral("Line %1 of the export test").arg(lines)));
        QVERIFY(runTool(QStringLiteral("pdffonts"), {target}).contains(QStringLiteral("Courier")));
        int code = -1;
        runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), target}, &code);
        QCOMPARE(code, 0);
    }

    // A line wider than the page is broken to fit, never cut off at the edge.
    void textOnlyLongLine()
    {
        if (!have("pdftotext"))
            QSKIP("pdftotext is not installed");
        QString words;
        for (int i = 0; i < 60; ++i)
            words += QStringLiteral("word%1 ").arg(i);
        // The 200 x characters follow the last word with no space among them, so they can only fit
        // if the run is broken inside a word.
        auto doc = documentOf(words + QStringLiteral("x").repeated(200));
        ExportSettings s;
        s.kind = ExportKind::PdfText;
        s.target = path(QStringLiteral("Long.pdf"));
        QVERIFY(DocumentExport::run(*doc, s).status);
        const QString text = PdfProbe::text(s.target);
        QVERIFY(text.contains(QStringLiteral("word0 ")));
        QVERIFY(text.contains(QStringLiteral("word59")));
        // All 200 x characters must come through; a run clipped at the page edge would lose some
        // of them.
        QCOMPARE(text.count(u'x'), 200);
        const QStringList shown = text.split(u'\n', Qt::SkipEmptyParts);
        QVERIFY(shown.size() >= 4);
    }

    // A table wider than the text area is narrowed to it: the last column
    // is on the page, not cut off at the right edge.
    void wideTableReachesThePage()
    {
        if (!have("pdftotext"))
            QSKIP("pdftotext is not installed");
        auto doc = documentOf(QStringLiteral("Before"));
        QTextCursor c(doc.get());
        c.movePosition(QTextCursor::End);
        QTextTableFormat format;
        // Four fixed columns of 300 each make the table wider than the text area of the page.
        format.setColumnWidthConstraints(QVector<QTextLength>(4, QTextLength(QTextLength::FixedLength, 300)));
        QTextTable *table = c.insertTable(1, 4, format);
        for (int col = 0; col < 4; ++col)
            table->cellAt(0, col).firstCursorPosition().insertText(QStringLiteral("Cell%1").arg(col + 1));
        const QString target = path(QStringLiteral("Wide.pdf"));
        QVERIFY(exportAs(*doc, ExportKind::PdfHq, target).status);
        const QString text = PdfProbe::text(target);
        QVERIFY2(text.contains(QStringLiteral("Cell4")), qPrintable(text));
        // The export works on its own layout, so the user's document still has one table frame and
        // its fixed column widths.
        QCOMPARE(doc->rootFrame()->childFrames().size(), 1); // the user's document is left as it was
        QCOMPARE(table->format().columnWidthConstraints().value(3).type(), QTextLength::FixedLength);
    }

    void pageImages_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("ext");
        QTest::newRow("bmp") << int(ExportKind::Bitmap) << "bmp";
        QTest::newRow("png") << int(ExportKind::Png) << "png";
        QTest::newRow("jpg") << int(ExportKind::Jpeg) << "jpg";
        QTest::newRow("tiff") << int(ExportKind::Tiff) << "tiff";
        QTest::newRow("emf") << int(ExportKind::Metafile) << "emf";
    }
    void pageImages()
    {
        QFETCH(int, kind);
        QFETCH(QString, ext);
        auto doc = numbered(120);
        // Every image kind in this table is expected to give one file per page of the Png surface.
        const int pages = pagesOf(*doc, PageGeometry::Surface::Png);
        QVERIFY(pages >= 2);
        int reported = -1;
        const ExportOutcome out = exportAs(*doc, ExportKind(kind), path(QStringLiteral("Letter.") + ext),
                                           [&](int percent) { reported = percent; return true; });
        QVERIFY2(out.status, qPrintable(out.status.error()));
        QCOMPARE(reported, 100);
        QCOMPARE(out.pages, pages);
        QCOMPARE(out.completion, QStringLiteral("[ %1 ] separate image(s) have been created from your document.").arg(pages));
        QStringList expected;
        for (int i = 1; i <= pages; ++i)
            expected << QStringLiteral("Letter - Page %1.%2").arg(i).arg(ext);
        expected.sort();
        // The sorted list must match exactly, so no extra file or folder may remain.
        QCOMPARE(filesIn(dir.path()), expected); // and no staging folder left
        const QString first = path(QStringLiteral("Letter - Page 1.") + ext);
        if (ext == QLatin1String("emf"))
            return; // emfRecords reads these
        if (ext == QLatin1String("tiff")) {
            if (!have("tiffinfo"))
                QSKIP("tiffinfo is not installed");
            const QString info = runTool(QStringLiteral("tiffinfo"), {first});
            // Pages are 693 x 950 pixels in every image kind checked here.
            QVERIFY(info.contains(QStringLiteral("Image Width: 693 Image Length: 950")));
            return;
        }
        const QImage image(first);
        QCOMPARE(image.size(), QSize(693, 950));
        // Pixel (5, 5) lies in the border and must be pure white.
        QCOMPARE(qGray(image.pixel(5, 5)), 255); // the white border
        bool ink = false;
        // Somewhere in x 20..199 and y 20..39 the first line of text must leave a pixel darker
        // than mid-grey.
        for (int x = 20; x < 200 && !ink; ++x)
            for (int y = 20; y < 40 && !ink; ++y)
                ink = qGray(image.pixel(x, y)) < 128;
        QVERIFY(ink);
        if (ext == QLatin1String("bmp")) {
            QFile f(first);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray head = f.read(54);
            // Offset 28 of the BMP header is the bits per pixel, which must be 32.
            QCOMPARE(qFromLittleEndian<quint16>(head.constData() + 28), quint16(32));
        }
        if (ext == QLatin1String("png"))
            QVERIFY(image.hasAlphaChannel());
    }

    // PNG: only the exact colour 247, 247, 247 turns transparent.
    void pngTransparentColour()
    {
        // Two runs of text differ only by one step in the red of their background, and row y = 22
        // crosses both of them.
        auto doc = std::make_unique<QTextDocument>();
        QTextCursor c(doc.get());
        QTextCharFormat f;
        f.setBackground(QColor(247, 247, 247));
        c.insertText(QStringLiteral("MMMMMMMM"), f);
        f.setBackground(QColor(246, 247, 247));
        c.insertText(QStringLiteral("MMMMMMMM"), f);
        QVERIFY(exportAs(*doc, ExportKind::Png, path(QStringLiteral("T.png"))).status);
        const QImage image(path(QStringLiteral("T - Page 1.png")));
        int clear = 0, greyOpaque = 0;
        for (int x = 20; x < 673; ++x) {
            const QRgb px = image.pixel(x, 22);
            if (qAlpha(px) == 0) ++clear;
            if (qAlpha(px) == 255 && qRed(px) == 246) ++greyOpaque;
        }
        // The 247 background must give fully transparent pixels, while the 246 background stays
        // opaque.
        QVERIFY(clear > 0);
        QVERIFY(greyOpaque > 0);
    }

    void emfRecords()
    {
        auto doc = documentOf(QStringLiteral("Hello metafile"));
        QTextCursor c(doc.get());
        c.movePosition(QTextCursor::End);
        QTextCharFormat highlight;
        highlight.setBackground(Qt::yellow);
        c.insertText(QStringLiteral(" marked"), highlight);
        QVERIFY(exportAs(*doc, ExportKind::Metafile, path(QStringLiteral("M.emf"))).status);
        QFile f(path(QStringLiteral("M - Page 1.emf")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // Every EMF field is little-endian, and this reads 32 bits at a byte offset.
        auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(bytes.constData() + at); };
        QVERIFY(bytes.size() > 108);
        QCOMPARE(u32(0), quint32(1));
        QCOMPARE(u32(40), quint32(0x464D4520));
        // The header's size field must equal the length of the file.
        QCOMPARE(u32(48), quint32(bytes.size()));
        QCOMPARE(u32(16), quint32(692));  // bounds, inclusive
        QCOMPARE(u32(20), quint32(949));
        // The description is UTF-16 text, with its length in characters at offset 60 and its
        // position at offset 64.
        const QString description = QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + u32(64)),
                                                       qsizetype(u32(60)));
        QVERIFY(description.startsWith(QStringLiteral("Orvane Office - Plenar HD 1.2.8")));
        QMap<quint32, int> seen;
        QString text;
        quint32 records = 0, last = 0;
        // Each record starts with its type and byte size; a size that is too small, not a multiple
        // of 4 or running past the end fails here, and the sizes must add up to the end of the
        // file exactly.
        for (qsizetype at = 0; at < bytes.size();) {
            const quint32 type = u32(at), size = u32(at + 4);
            QVERIFY(size >= 8 && size % 4 == 0 && at + size <= bytes.size());
            ++seen[type];
            if (type == EmfRecorder::ExtTextOutW) {
                // In an ExtTextOutW record, the character count sits at +44 and the offset of the
                // text at +48, both from the start of the record.
                const quint32 chars = u32(at + 44), off = u32(at + 48);
                text += QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + at + off), chars);
            }
            last = type;
            ++records;
            at += size;
        }
        // The header's record count at offset 52 must equal the number of records walked.
        QCOMPARE(records, u32(52));
        QCOMPARE(last, quint32(EmfRecorder::Eof));
        QVERIFY(text.contains(QStringLiteral("Hello")));
        QVERIFY(text.contains(QStringLiteral("marked")));
        QVERIFY(seen.value(EmfRecorder::ExtCreateFontIndirectW) > 0);
        QVERIFY(seen.value(EmfRecorder::Polygon16) > 0); // the highlight is a filled area
    }

    void animations_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("surface");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("extension");
        // Each row gives the kind, a document length, the surface the export uses and the logical
        // screen size gifsicle must report.
        QTest::newRow("gif, pages") << int(ExportKind::AnimatedGif) << 120 << int(PageGeometry::Surface::AnimatedGif) << "693x950" << "gif";
        QTest::newRow("gif, one page") << int(ExportKind::AnimatedGif) << 1 << int(PageGeometry::Surface::AnimatedGif) << "693x950" << "gif";
        QTest::newRow("ovp half page") << int(ExportKind::Presentation) << 60 << int(PageGeometry::Surface::PresentationHalf) << "693x485" << "ovp";
        QTest::newRow("ovp 1000 x 750") << int(ExportKind::Presentation) << 90 << int(PageGeometry::Surface::Screen1000) << "1000x750" << "ovp";
    }
    void animations()
    {
        if (!have("gifsicle"))
            QSKIP("gifsicle is not installed");
        QFETCH(int, kind);
        QFETCH(int, lines);
        QFETCH(int, surface);
        QFETCH(QString, screen);
        QFETCH(QString, extension);
        auto doc = numbered(lines);
        ExportSettings s;
        s.kind = ExportKind(kind);
        s.target = path(QStringLiteral("Show.dat"));
        s.gifSeconds = 7;
        s.presentation.surface = PageGeometry::Surface(surface);
        s.presentation.seconds = 9;
        s.presentation.frame = true;
        const ExportOutcome out = DocumentExport::run(*doc, s);
        QVERIFY2(out.status, qPrintable(out.status.error()));
        const QString file = path(QStringLiteral("Show.") + extension);
        QCOMPARE(out.files, QStringList{file});
        const int frames = pagesOf(*doc, PageGeometry::Surface(surface));
        QCOMPARE(out.pages, frames);
        QFile raw(file);
        QVERIFY(raw.open(QIODevice::ReadOnly));
        const QByteArray bytes = raw.readAll();
        // Presentations are also GIF89a files, with their own text added.
        QVERIFY(bytes.startsWith("GIF89a"));
        QVERIFY(bytes.endsWith(';'));
        // The looping block, and gifsicle's "loop forever", appear only when there is more than
        // one frame.
        QCOMPARE(bytes.contains("NETSCAPE2.0"), frames > 1);
        QCOMPARE(bytes.contains("This is a Orvane Office Presentation File."), kind == int(ExportKind::Presentation));
        const QString info = runTool(QStringLiteral("gifsicle"), {QStringLiteral("--info"), file});
        QVERIFY2(info.contains(QStringLiteral("%1 image").arg(frames)), qPrintable(info));
        QVERIFY(info.contains(QStringLiteral("logical screen ") + screen));
        QCOMPARE(info.contains(QStringLiteral("loop forever")), frames > 1);
        const QString delay = kind == int(ExportKind::Presentation) ? QStringLiteral("delay 9.00s") : QStringLiteral("delay 7.00s");
        QCOMPARE(info.count(delay), frames);
        QVERIFY(info.contains(QStringLiteral("Created by Quillmark Word Processor version 8.4.4")));
    }

    // An empty document is one blank page in every kind.
    void emptyDocument_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("file");
        QTest::newRow("pdf hq") << int(ExportKind::PdfHq) << "E.pdf";
        QTest::newRow("pdf sq") << int(ExportKind::PdfSq) << "E.pdf";
        QTest::newRow("text") << int(ExportKind::PdfText) << "E.pdf";
        QTest::newRow("png") << int(ExportKind::Png) << "E - Page 1.png";
        QTest::newRow("gif") << int(ExportKind::AnimatedGif) << "E.gif";
    }
    void emptyDocument()
    {
        QFETCH(int, kind);
        QFETCH(QString, file);
        QTextDocument doc;
        // Every kind is given E.pdf; the expected file shows how each kind renames the target, for
        // example E - Page 1.png or E.gif.
        const ExportOutcome out = exportAs(doc, ExportKind(kind), path(QStringLiteral("E.pdf")));
        QVERIFY2(out.status, qPrintable(out.status.error()));
        QCOMPARE(out.pages, 1);
        QCOMPARE(filesIn(dir.path()), QStringList{file});
        if (file.endsWith(QLatin1String(".pdf")) && have("pdfinfo"))
            QCOMPARE(PdfProbe::pageCount(path(file)), 1);
    }

    // A cancel after the first page removes everything, and an existing
    // file of the same name stays as it was.
    void cancelLeavesNothing_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("existing");
        QTest::newRow("pdf hq") << int(ExportKind::PdfHq) << "C.pdf";
        QTest::newRow("pdf sq") << int(ExportKind::PdfSq) << "C.pdf";
        QTest::newRow("png") << int(ExportKind::Png) << "C - Page 1.png";
        QTest::newRow("gif") << int(ExportKind::AnimatedGif) << "C.gif";
    }
    void cancelLeavesNothing()
    {
        QFETCH(int, kind);
        QFETCH(QString, existing);
        QFile old(path(existing));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("keep me");
        old.close();
        auto doc = numbered(150);
        int calls = 0;
        // The callback refuses at its first call, and exactly one call must be made before the
        // export stops.
        const ExportOutcome out = exportAs(*doc, ExportKind(kind), path(QStringLiteral("C.pdf")), [&](int) {
            ++calls;
            return false;
        });
        QVERIFY(out.cancelled);
        QCOMPARE(calls, 1);
        // Only the file that was there before may remain; for png it carries the name the first
        // page would have had, and it must still hold "keep me".
        QCOMPARE(filesIn(dir.path()), QStringList{existing});
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("keep me"));
    }

    void fullDisk_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("pdf hq") << int(ExportKind::PdfHq);
        QTest::newRow("pdf sq") << int(ExportKind::PdfSq);
        QTest::newRow("bmp") << int(ExportKind::Bitmap);
        QTest::newRow("gif") << int(ExportKind::AnimatedGif);
    }
    void fullDisk()
    {
        QFETCH(int, kind);
        auto doc = numbered(150);
        ExportOutcome out;
        {
            // The size limit lasts only for this block, so it is lifted before the checks run.
            FileSizeLimit limit(8000);
            QVERIFY(limit.ok());
            out = exportAs(*doc, ExportKind(kind), path(QStringLiteral("Full.pdf")));
        }
        QVERIFY(!out.status);
        QVERIFY2(out.status.error().contains(QStringLiteral("File too large")), qPrintable(out.status.error()));
        // The error text must name the target it failed on.
        QVERIFY(out.status.error().contains(QStringLiteral("Full")));
        QCOMPARE(filesIn(dir.path()), QStringList());
    }

    void missingFolder()
    {
        auto doc = numbered(5);
        // The subfolder does not exist, and the error must name it; the final check shows the
        // export does not create it.
        for (ExportKind kind : {ExportKind::PdfHq, ExportKind::PdfText, ExportKind::Png, ExportKind::Presentation}) {
            const ExportOutcome out = exportAs(*doc, kind, path(QStringLiteral("nowhere/Out.pdf")));
            QVERIFY(!out.status);
            QVERIFY2(out.status.error().contains(QStringLiteral("nowhere")), qPrintable(out.status.error()));
        }
        QCOMPARE(filesIn(dir.path()), QStringList());
    }

    void readOnlyFolder()
    {
        if (::geteuid() == 0)
            QSKIP("the superuser writes into read-only folders");
        QDir().mkpath(path(QStringLiteral("locked")));
        // Without write permission, no file can be created inside the folder.
        QFile::setPermissions(path(QStringLiteral("locked")), QFile::ReadOwner | QFile::ExeOwner);
        auto doc = numbered(5);
        for (ExportKind kind : {ExportKind::PdfHq, ExportKind::Png}) {
            const ExportOutcome out = exportAs(*doc, kind, path(QStringLiteral("locked/Out.pdf")));
            QVERIFY(!out.status);
            QVERIFY(out.status.error().contains(QStringLiteral("Out")));
        }
        // Write permission comes back so the folder can be listed here and removed by init and by
        // the temporary folder.
        QFile::setPermissions(path(QStringLiteral("locked")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(filesIn(path(QStringLiteral("locked"))), QStringList());
    }

    void refusedNames()
    {
        QTextDocument doc;
        // The three names are an empty name, the output folder itself and a name that ends in a
        // slash; each must be refused with the text invalidNameText gives for it.
        for (const QString &name : {QString(), dir.path(), path(QStringLiteral("folder/"))}) {
            const ExportOutcome out = exportAs(doc, ExportKind::Png, name);
            QVERIFY2(!out.status, qPrintable(name));
            QCOMPARE(out.status.error(), DocumentExport::invalidNameText(name));
        }
        QCOMPARE(filesIn(dir.path()), QStringList());
    }
};

// QTEST_MAIN creates a GUI application object, since font layout and image rendering need one,
// unlike the engine tests.
QTEST_MAIN(tst_DocumentExport)
#include "tst_documentexport.moc"
