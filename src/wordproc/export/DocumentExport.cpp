/*
 * Exports a text document as PDF, GIF animation, or one image or metafile per page. `run` clones
 * the caller's document, and `runAdopting` fits wide tables to the chosen surface's layout width
 * before paginating. `runOn` checks the target and dispatches on the export kind. Every paginated
 * export goes through `pageLoop`, which draws pages one at a time, reports progress and stops on
 * the first failure or cancellation. Single-file kinds write through an atomic save, while
 * per-page kinds stage their files in a temporary folder beside the target and rename them into
 * place only after every page has succeeded.
 */
#include "DocumentExport.h"

#include "AtomicSave.h"
#include "Bmp2Tiff.h"
#include "Bmp32Writer.h"
#include "DocumentPages.h"
#include "EmfRecorder.h"
#include "GifAnimation.h"
#include "PngUnit.h"
#include "SimplePdf.h"
#include "TextOnlyLines.h"
#include "VectorPdf.h"
#include "WideContent.h"
#include "WriteFully.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextDocument>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace DocumentExport {

// Fixed identity strings written into PDF metadata; the GIF comments below repeat similar text.
QString applicationName() { return QStringLiteral("Orvane Office"); }
QString editionName() { return QStringLiteral("Orvane Office - Plenar HD 1.2.8"); }
QString programName() { return QStringLiteral("Quillmark Word Processor version 8.4.4"); }
QString makerName() { return QStringLiteral("Orvane Office Software"); }

// Five comment lines, or six for a presentation, which also uses a slightly different third line.
QStringList gifComments(bool presentation)
{
    QStringList lines{QStringLiteral("Created by Quillmark Word Processor version 8.4.4"),
                      QStringLiteral("Made by Orvane Office Software"),
                      presentation ? QStringLiteral("Orvane Office - Plenar HD version 1.2.8")
                                   : QStringLiteral("Orvane Office - Plenar HD 1.2.8"),
                      QStringLiteral("Company Name: Orvane Office Software"),
                      QStringLiteral("Web Site: https://orvane.example.org")};
    if (presentation)
        lines << QStringLiteral("This is a Orvane Office Presentation File.");
    return lines;
}

QString invalidNameText(const QString &target)
{
    return QStringLiteral("The document cannot be exported to \"%1\": that is not a file name.").arg(target);
}

// Animated GIF and presentation output is forced to the kind's extension on the target's base
// name; other kinds use the target as given.
QString outputFile(const ExportSettings &s)
{
    const QString ext = ExportKinds::commandOf(s.kind).extension;
    if (s.kind == ExportKind::AnimatedGif || s.kind == ExportKind::Presentation)
        return ExportKinds::baseName(s.target) + u'.' + ext;
    return s.target;
}

namespace {

QString writeFailure(const QString &path, const QString &reason)
{
    return QStringLiteral("The document could not be exported to %1.\n%2").arg(QDir::toNativeSeparators(path), reason);
}

// PdfText has no page surface; it falls back to the high-quality PDF surface so the switch still
// yields a value.
PageGeometry::Surface surfaceOf(const ExportSettings &s)
{
    switch (s.kind) {
    case ExportKind::PdfSq: return PageGeometry::Surface::PdfSq;
    case ExportKind::PdfHq: return PageGeometry::Surface::PdfHq;
    case ExportKind::Bitmap: return PageGeometry::Surface::Bitmap;
    case ExportKind::Metafile: return PageGeometry::Surface::Metafile;
    case ExportKind::Png: return PageGeometry::Surface::Png;
    case ExportKind::Jpeg: return PageGeometry::Surface::Jpeg;
    case ExportKind::Tiff: return PageGeometry::Surface::Tiff;
    case ExportKind::AnimatedGif: return PageGeometry::Surface::AnimatedGif;
    case ExportKind::Presentation: return s.presentation.surface;
    case ExportKind::PdfText: break;
    }
    return PageGeometry::Surface::PdfHq;
}

// Progress is how far into the text the page reaches: a page ending at 1500 of 6000 characters
// reports 25. An empty text reports 100.
int percentOf(DocumentPages &pages, int index)
{
    const int total = pages.totalLength();
    if (total <= 0)
        return 100;
    return int(qint64(pages.pageEnd(index)) * 100 / total);
}

void paintPage(QPainter &painter, DocumentPages &pages, int index)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    pages.paintText(painter, index);
}

// The page loop: renders page after page into a fresh white surface and
// hands each to `write`, until the text is placed; at least one page.
template <typename Write>
ExportOutcome pageLoop(DocumentPages &pages, const Progress &progress, Write write)
{
    ExportOutcome out;
    for (int index = 0;; ++index) {
        const bool more = pages.hasPage(index + 1);
        const Status written = write(index, more);
        if (!written) {
            out.status = written;
            return out;
        }
        out.pages = index + 1;
        if (progress && !progress(percentOf(pages, index))) {
            out.cancelled = true;
            return out;
        }
        if (!more)
            break;
    }
    return out;
}

// Each export reuses one surface and refills it with white before each page, so nothing from the
// previous page shows through.
QImage whiteSurface(const QSize &size, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(size, format);
    image.fill(Qt::white);
    return image;
}

// Single-file outputs: the whole file through an atomic save.
ExportOutcome toSingleFile(const QString &path, const std::function<ExportOutcome(QIODevice &)> &body)
{
    orvane::AtomicSave save(path);
    if (!save.open()) {
        ExportOutcome out;
        out.status = Status::failure(writeFailure(path, save.errorString()));
        return out;
    }
    ExportOutcome out = body(save.device());
    if (!out.status || out.cancelled) {
        // A body error already naming the path is kept as it is; any other error is wrapped once
        // in the standard failure text with the path.
        if (!out.status && !out.status.error().contains(QDir::toNativeSeparators(path)))
            out.status = Status::failure(writeFailure(path, out.status.error()));
        save.cancel();
        return out;
    }
    if (!save.commit()) {
        out.status = Status::failure(writeFailure(path, save.errorString()));
        return out;
    }
    out.files << path;
    return out;
}

ExportOutcome exportPdfHq(DocumentPages &pages, const ExportSettings &s, const Progress &progress)
{
    return toSingleFile(s.target, [&](QIODevice &device) {
        // The keeper sits between the PDF writer and the device and keeps the stream's tail, which
        // is used afterwards to add the document information.
        VectorPdf::TailKeeper keeper(device);
        ExportOutcome out;
        {
            QPdfWriter writer(&keeper);
            writer.setPageSize(QPageSize(QPageSize::A4));
            writer.setPageMargins(QMarginsF(0, 0, 0, 0));
            // At 96 per inch, layout pixels paint at their printed size on A4.
            writer.setResolution(96); // one painter unit is one layout pixel
            writer.setTitle(QFileInfo(s.target).fileName());
            writer.setCreator(programName());
            QPainter painter;
            if (!painter.begin(&writer)) {
                out.status = Status::failure(keeper.errorString());
                return out;
            }
            // The pages stand 45 by 58 points in from the paper's top left.
            const QPointF offset(45.0 * 96 / 72, 58.0 * 96 / 72);
            out = pageLoop(pages, progress, [&](int index, bool) {
                if (index > 0 && !writer.newPage())
                    return Status::failure(keeper.errorString());
                painter.save();
                painter.translate(offset);
                paintPage(painter, pages, index);
                painter.restore();
                return Status::success();
            });
            painter.end();
        }
        keeper.flush();
        if (!keeper.failure().isEmpty())
            out.status = Status::failure(keeper.failure());
        if (!out.status || out.cancelled)
            return out;
        VectorPdf::Info info{QFileInfo(s.target).fileName(), editionName(), QStringLiteral("RTF Export to Pure PDF"),
                             makerName() + QStringLiteral(", RTF Export to Pure PDF"), programName(), makerName()};
        // infoUpdate builds bytes appended after the written PDF; an empty result means no update
        // is needed.
        const QByteArray update = VectorPdf::infoUpdate(keeper.tail(), keeper.written(), info);
        // A PDF of zero bytes counts as a failure even when no write reported an error.
        if (keeper.written() == 0 || (!update.isEmpty() && !orvane::writeFully(device, update)))
            out.status = Status::failure(device.errorString());
        return out;
    });
}

ExportOutcome exportPdfSq(DocumentPages &pages, const ExportSettings &s, const Progress &progress)
{
    return toSingleFile(s.target, [&](QIODevice &device) {
        SimplePdf pdf(device);
        QImage surface = whiteSurface(pages.surface().toSize());
        ExportOutcome out = pageLoop(pages, progress, [&](int index, bool) {
            surface.fill(Qt::white);
            {
                QPainter painter(&surface);
                paintPage(painter, pages, index);
            }
            // 596 by 842 points is an A4 page.
            pdf.beginPage(596, 842);
            // The 96-per-inch page picture at its natural size in points.
            pdf.drawImage(surface, 25, 20, surface.width() * 0.75, surface.height() * 0.75);
            return pdf.endPage();
        });
        if (out.status && !out.cancelled)
            out.status = pdf.finish({QFileInfo(s.target).fileName(), editionName(),
                                     QStringLiteral("Full RTF Document with Formatting and Objects."),
                                     QStringLiteral("RTF Export to PDF"), programName(), makerName()});
        return out;
    });
}

ExportOutcome exportPdfText(const QTextDocument &document, const ExportSettings &s, const Progress &progress)
{
    return toSingleFile(s.target, [&](QIODevice &device) {
        SimplePdf pdf(device);
        const QStringList lines = TextOnlyLines::lines(document, s.textFont, s.textSize);
        ExportOutcome out;
        // Fifty lines per page at 15-point spacing from y = 54, so the last line of a page sits at
        // 54 + 15 * 49 = 789.
        constexpr int kBlock = 50;
        // Rounds up: 120 lines make 3 pages, and no lines still make one blank page through
        // std::max.
        const int blocks = int((lines.size() + kBlock - 1) / kBlock);
        for (int b = 0; b < std::max(1, blocks); ++b) {
            pdf.beginPage(596, 842);
            for (int k = 0; k < kBlock; ++k) {
                const qsizetype i = qsizetype(b) * kBlock + k;
                // Empty lines take their slot on the page but draw nothing.
                if (i < lines.size() && !lines.at(i).isEmpty())
                    pdf.drawText(s.textFont, s.textSize, 45, 54 + 15 * k, lines.at(i));
            }
            out.status = pdf.endPage();
            if (!out.status)
                return out;
            out.pages = b + 1;
            // Progress here counts pages, not characters: page 2 of 3 reports 66.
            if (progress && !progress(int(qint64(b + 1) * 100 / std::max(1, blocks)))) {
                out.cancelled = true;
                return out;
            }
        }
        out.status = pdf.finish({QFileInfo(s.target).fileName(), editionName(), QStringLiteral("RTF Document"),
                                 QStringLiteral("RTF Export to PDF"), programName(), makerName()});
        return out;
    });
}

// The frame is drawn before the page text, so the text paints over it: a square border 8 wide,
// then a rounded one 5 wide in the same colour.
void drawPresentationFrame(QPainter &painter, const QSize &size, const QColor &colour)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::white);
    painter.setPen(QPen(colour, 8));
    painter.drawRect(QRect(QPoint(0, 0), size));
    painter.setPen(QPen(colour, 5));
    painter.drawRoundedRect(QRectF(QPointF(0, 0), size), 15, 15);
    painter.restore();
}

ExportOutcome exportAnimation(DocumentPages &pages, const ExportSettings &s, const Progress &progress)
{
    const bool presentation = s.kind == ExportKind::Presentation;
    // The per-frame time passed to the GIF writer is seconds times 100, so 3 seconds gives 300.
    const int seconds = presentation ? s.presentation.seconds : s.gifSeconds;
    const QString path = outputFile(s);
    return toSingleFile(path, [&](QIODevice &device) {
        const QSize size = pages.surface().toSize();
        // Every frame has the surface's size; `more` tells the writer whether a further frame
        // follows.
        GifAnimation gif(device, size, seconds * 100);
        QImage surface = whiteSurface(size);
        ExportOutcome out = pageLoop(pages, progress, [&](int index, bool more) {
            surface.fill(Qt::white);
            {
                QPainter painter(&surface);
                if (presentation && s.presentation.frame)
                    drawPresentationFrame(painter, size, s.presentation.frameColour);
                paintPage(painter, pages, index);
            }
            return gif.addFrame(surface, more);
        });
        if (out.status && !out.cancelled)
            out.status = gif.finish(gifComments(presentation));
        return out;
    });
}

// Moves `from` over `to` (same file system), replacing what was there.
bool moveOver(const QString &from, const QString &to, QString &reason)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    // errno is read straight after the failed rename, before any other call can change it.
    reason = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

// Each page goes to a staged file first, written whole through an atomic save or the page writer.
// After all pages succeed, the staged files are renamed onto the numbered target names in page
// order.
ExportOutcome exportPerPage(DocumentPages &pages, const ExportSettings &s, const Progress &progress, const Pause &pause)
{
    ExportOutcome out;
    const QString ext = ExportKinds::commandOf(s.kind).extension;
    const QString base = ExportKinds::baseName(s.target);
    const QFileInfo info(s.target);
    // The leading dot hides the staging folder on Unix-like systems; it lives in the target's
    // folder so the final renames stay on one file system.
    QTemporaryDir staging(info.absolutePath() + QStringLiteral("/.orvane-export-XXXXXX"));
    if (!staging.isValid()) {
        out.status = Status::failure(writeFailure(s.target, staging.errorString()));
        return out;
    }
    const QString stagedBase = staging.path() + u'/' + QFileInfo(base).fileName();
    QImage surface = whiteSurface(pages.surface().toSize());
    QStringList staged;
    out = pageLoop(pages, progress, [&](int index, bool) -> Status {
        // The staged file and the name shown in messages carry the same page number, so an error
        // names the file the user will look for.
        const QString file = ExportKinds::pageFileName(stagedBase, index + 1, ext);
        const QString shown = ExportKinds::pageFileName(base, index + 1, ext);
        if (s.kind == ExportKind::Metafile) {
            // Metafile pages are recorded as vector drawings without the antialiasing hints the
            // bitmap pages get.
            EmfRecorder emf(pages.surface().toSize(), editionName(), QStringLiteral("Quillmark page %1").arg(index + 1));
            {
                QPainter painter(&emf);
                pages.paintText(painter, index);
            }
            orvane::AtomicSave save(file);
            if (!save.open() || !save.write(emf.finish()) || !save.commit())
                return Status::failure(writeFailure(shown, save.errorString()));
        } else {
            surface.fill(Qt::white);
            {
                QPainter painter(&surface);
                paintPage(painter, pages, index);
            }
            if (s.kind == ExportKind::Png) {
                const auto status = orvane::PngUnit::saveBitmapToPng(file, surface, qRgb(247, 247, 247));
                if (!status.ok())
                    return Status::failure(writeFailure(shown, status.detail.isEmpty() ? status.message : status.detail));
            } else if (s.kind == ExportKind::Tiff) {
                const auto status = orvane::Bmp2Tiff::saveBitmapToTiff(file, surface);
                if (!status.ok())
                    return Status::failure(writeFailure(shown, status.detail.isEmpty() ? status.message : status.detail));
            } else {
                QByteArray bytes;
                if (s.kind == ExportKind::Bitmap) {
                    bytes = Bmp32Writer::encode(surface);
                } else {
                    QBuffer buffer(&bytes);
                    buffer.open(QIODevice::WriteOnly);
                    QImageWriter writer(&buffer, "jpg");
                    writer.setQuality(100);
                    // RGB888 drops the unused fourth byte before JPEG encoding at quality 100.
                    if (!writer.write(surface.convertToFormat(QImage::Format_RGB888)))
                        return Status::failure(writeFailure(shown, writer.errorString()));
                }
                orvane::AtomicSave save(file);
                if (!save.open() || !save.write(bytes) || !save.commit())
                    return Status::failure(writeFailure(shown, save.errorString()));
            }
            // A TIFF export waits the configured milliseconds after each page, only when a pause
            // callback is given.
            if (s.kind == ExportKind::Tiff && pause && s.tiffPauseMs > 0)
                pause(s.tiffPauseMs);
        }
        staged << file;
        return Status::success();
    });
    if (!out.status || out.cancelled)
        return out; // the staging folder goes with everything in it
    for (int i = 0; i < staged.size(); ++i) {
        const QString target = ExportKinds::pageFileName(base, i + 1, ext);
        QString reason;
        // Pages renamed before a failure stay at their targets. `files` lists just those, and the
        // rest remain in the staging folder and are removed with it.
        if (!moveOver(staged.at(i), target, reason)) {
            // Pages already moved are whole files; say which failed.
            out.status = Status::failure(writeFailure(target, reason));
            return out;
        }
        out.files << target;
    }
    return out;
}

} // namespace

namespace {
// Refuses an empty target, a directory, a path with no file name, and one whose base name has no
// file part.
bool validTarget(const QString &target)
{
    const QFileInfo info(target);
    return !target.isEmpty() && !info.fileName().isEmpty() && !info.isDir()
           && !QFileInfo(ExportKinds::baseName(target)).fileName().isEmpty();
}

// `makePages` is called only for paginated kinds and at most once. PDF text export uses the
// document directly, without pages.
ExportOutcome runOn(const QTextDocument &document, const std::function<Result<std::shared_ptr<DocumentPages>>()> &makePages,
                    const ExportSettings &s, const Progress &progress, const Pause &pause)
{
    ExportOutcome out;
    if (!validTarget(s.target)) {
        out.status = Status::failure(invalidNameText(s.target));
        return out;
    }
    if (s.kind == ExportKind::PdfText) {
        out = exportPdfText(document, s, progress);
    } else {
        auto pages = makePages();
        if (!pages) {
            out.status = Status::failure(pages.error());
            return out;
        }
        DocumentPages &p = *pages.value();
        switch (s.kind) {
        case ExportKind::PdfHq: out = exportPdfHq(p, s, progress); break;
        case ExportKind::PdfSq: out = exportPdfSq(p, s, progress); break;
        case ExportKind::AnimatedGif:
        case ExportKind::Presentation: out = exportAnimation(p, s, progress); break;
        default: out = exportPerPage(p, s, progress, pause); break;
        }
    }
    if (out.status && !out.cancelled)
        out.completion = ExportKinds::completionText(s.kind, out.pages, QFileInfo(s.target).fileName());
    return out;
}
}

// Exports a clone, so pagination and table fitting never change the caller's document.
ExportOutcome run(const QTextDocument &document, const ExportSettings &s, const Progress &progress, const Pause &pause)
{
    return runAdopting(std::unique_ptr<QTextDocument>(document.clone()), s, progress, pause);
}

// Takes ownership of the document. For paginated kinds it is moved into the pages object when
// `runOn` calls the factory, which is why that factory must run only once.
ExportOutcome runAdopting(std::unique_ptr<QTextDocument> document, const ExportSettings &s, const Progress &progress,
                          const Pause &pause)
{
    QTextDocument *raw = document.get();
    // PDF text export needs no layout frame, so its tables are left unfitted.
    if (s.kind == ExportKind::PdfText)
        return runOn(*raw, {}, s, progress, pause);
    const PageGeometry::Frame frame = PageGeometry::frameOf(surfaceOf(s));
    const QRectF area(QPointF(frame.layout.left, frame.layout.top), QPointF(frame.layout.right, frame.layout.bottom));
    // Tables are fitted to the layout width less the document margin on both sides: an area 700
    // wide with a margin of 4 leaves 692.
    WideContent::fitTables(*raw, area.width() - 2 * raw->documentMargin());
    return runOn(*raw, [&] { return DocumentPages::adopt(std::move(document), QSizeF(frame.surface), area); }, s,
                 progress, pause);
}

}
