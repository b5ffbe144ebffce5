#pragma once
// Exports a document, page by page through the shared page renderer, as
// one of the export kinds. Every page is written as soon as it is rendered
// and its surface reused, so a long document never sits in memory as
// pictures. Nothing half-written is left under a user's name: single files
// go through an atomic save; per-page files are written into a private
// folder beside the target and moved into place only when every page is
// written, so a failure or a cancel leaves the folder as it was.
#include "ExportKinds.h"
#include "PageGeometry.h"
#include "Result.h"

#include <QColor>
#include <QStringList>
#include <functional>
#include <memory>

class QTextDocument;

struct ExportSettings {
    ExportKind kind = ExportKind::PdfHq;
    QString target;                          // the file name chosen
    // The presentation file: page surface, seconds a page is shown, frame.
    struct Presentation {
        PageGeometry::Surface surface = PageGeometry::Surface::PresentationFull;
        int seconds = 15;
        bool frame = false;
        QColor frameColour = QColor(0, 128, 192);
    } presentation;
    int gifSeconds = 5;                      // animated GIF: seconds a page is shown
    QString textFont = QStringLiteral("Times-Roman"); // text-only PDF
    int textSize = 12;
    int tiffPauseMs = 0;                     // rest after each TIFF page
};

struct ExportOutcome {
    Status status = Status::success();
    bool cancelled = false;
    int pages = 0;
    QStringList files;                       // what was written, in page order
    QString completion;                      // the message to show when it succeeded
};

namespace DocumentExport {

// Progress after each page, in percent; returns false to stop the export.
using Progress = std::function<bool(int percent)>;
// Waits `ms` milliseconds (a window keeps repainting meanwhile).
using Pause = std::function<void(int ms)>;

ExportOutcome run(const QTextDocument &document, const ExportSettings &settings, const Progress &progress = {},
                  const Pause &pause = {});

// The same on a document nobody else shows: it is laid out as it is, not copied.
ExportOutcome runAdopting(std::unique_ptr<QTextDocument> document, const ExportSettings &settings,
                          const Progress &progress = {}, const Pause &pause = {});

// The files an export writes: the page files of a per-page kind (for
// `pages` pages), else the one file.
QString outputFile(const ExportSettings &settings);

// The identity texts written into the files.
QString applicationName();       // "Orvane Office"
QString editionName();           // "Orvane Office - Plenar HD 1.2.8"
QString programName();           // "Quillmark Word Processor version 8.4.4"
QString makerName();             // "Orvane Office Software"
QStringList gifComments(bool presentation);

// The text shown when a target cannot be written to at all.
QString invalidNameText(const QString &target);

}
