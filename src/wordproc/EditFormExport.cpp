// The document window's export commands: the "Export Document as" submenu
// and the "Save as PDF HQ" button. The exports themselves live in
// src/wordproc/export; these handlers ask for the file name (and the
// animation's options), run the export with the progress window and show
// the outcome.
#include "TEditForm.h"

#include "DocumentEditor.h"
#include "DocumentExport.h"
#include "PresentationOptionsDialog.h"
#include "PresentationSettings.h"
#include "QuillmarkFrame.h"
#include "TfrmExport.h"
#include "ViewingTimeDialog.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QMenu>
#include <QSpinBox>
#include <QTextCursor>
#include <QTextDocument>
#include <memory>

namespace {
// Options that last for the program run, as the dialogs keep them.
PresentationSettings &presentationSettings()
{
    // The settings object is built on the first call and then kept for the rest of the run. Every
    // presentation export edits and reads this same instance.
    static PresentationSettings settings;
    return settings;
}
// Starts at 5 seconds. Each animated GIF export shows this value in its dialog and stores back
// whatever the dialog holds when it closes.
int &viewingSeconds()
{
    static int seconds = 5;
    return seconds;
}

// One export at a time: the progress window lets events run, and a second
// export started meanwhile would share it.
bool exporting = false;

// Sets the wait cursor for the lifetime of the object. The cursor is restored however the
// enclosing block is left.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

// The progress window lives as long as the frame.
TfrmExport &progressWindow(QWidget &frame)
{
    // Reuses a direct child of the frame with this object name. Otherwise it creates a new window
    // parented to the frame, and Qt deletes it along with the frame.
    if (auto *existing = frame.findChild<TfrmExport *>(QStringLiteral("frmExport"), Qt::FindDirectChildrenOnly))
        return *existing;
    return *new TfrmExport(&frame);
}
}

void TEditForm::buildExportMenu(QMenu *menu)
{
    // The menu order is: the two full PDF kinds, then the text-only submenu, then the image and
    // presentation kinds from the table below.
    const struct { const char *caption; ExportKind kind; } first[] = {
        {"Portable Document Format (SQ)...", ExportKind::PdfSq},
        {"Portable Document Format (HQ)...", ExportKind::PdfHq},
    };
    for (const auto &item : first)
        addCommand(menu, QString::fromLatin1(item.caption), {}, [this, kind = item.kind] { exportDocument(kind); });
    QMenu *text = menu->addMenu(QStringLiteral("Portable Document Format (Text Only)"));
    // Each entry pairs a caption with the font name and point size handed to exportTextPdf. The
    // Courier New captions use the font name "Courier".
    const struct { const char *caption; const char *font; int size; } textItems[] = {
        {"in Times Roman 12...", "Times-Roman", 12}, {"in Times Roman 11...", "Times-Roman", 11},
        {"in Times Roman 10...", "Times-Roman", 10}, {"in Helvetica 12...", "Helvetica", 12},
        {"in Helvetica 11...", "Helvetica", 11},     {"in Helvetica 10 ...", "Helvetica", 10},
        {"in Courier New 12...", "Courier", 12},     {"in Courier New 11...", "Courier", 11},
        {"in Courier New 10...", "Courier", 10},     {"in Courier New 9...", "Courier", 9},
        {"in Courier New 8...", "Courier", 8},       {"in Courier New 7...", "Courier", 7},
    };
    for (const auto &item : textItems)
        addCommand(text, QString::fromLatin1(item.caption), {},
                   [this, font = QString::fromLatin1(item.font), size = item.size] { exportTextPdf(font, size); });
    const struct { const char *caption; ExportKind kind; } rest[] = {
        {"Windows Bitmap (*.bmp)...", ExportKind::Bitmap},
        {"Windows Enhanced Metafile (*.emf)...", ExportKind::Metafile},
        {"Portable Network Graphic ( *.png)...", ExportKind::Png},
        {"Joint Photographic Experts Group (*.jpg)...", ExportKind::Jpeg},
        {"Tagged Information File Format (*.tiff)...", ExportKind::Tiff},
        {"Graphics Interchange Format (*.gif)...", ExportKind::AnimatedGif},
        {"Orvane Presentation File Format (*.ovp)...", ExportKind::Presentation},
    };
    for (const auto &item : rest)
        addCommand(menu, QString::fromLatin1(item.caption), {}, [this, kind = item.kind] { exportDocument(kind); });
}

std::optional<QString> TEditForm::askExportName(ExportKind kind)
{
    // The command supplies both the dialog title and the filter index that is selected first.
    const ExportKinds::Command command = ExportKinds::commandOf(kind);
    Prompter::FileDialog dialog;
    dialog.title = command.title;
    dialog.fileName = ExportKinds::suggestedName(documentName_, kind);
    dialog.filters = ExportKinds::dialogFilters();
    dialog.filterIndex = command.filterIndex;
    // The default suffix is "pdf" for every export kind, including the image and presentation
    // kinds.
    dialog.defaultSuffix = QStringLiteral("pdf");
    dialog.mustExist = false;
    const auto choice = prompter_.saveFile(dialog);
    if (!choice)
        return std::nullopt;
    // Another type chosen in the dialog does not change what is written.
    if (choice->filterIndex != command.filterIndex)
        prompter_.warning(ExportKinds::typeChangedWarning());
    return choice->path;
}

void TEditForm::exportDocument(ExportKind kind)
{
    // A second request while an export runs is ignored silently. The check comes before the file
    // dialog opens.
    if (exporting)
        return;
    const auto target = askExportName(kind);
    if (!target)
        return;
    ExportSettings settings;
    settings.kind = kind;
    settings.target = *target;
    // The result of exec() is ignored. Dismissing the dialog still takes the seconds it shows, and
    // that value is kept for the next GIF export.
    if (kind == ExportKind::AnimatedGif) {
        ViewingTimeDialog dialog(this);
        dialog.RxSpinEdit1->setValue(viewingSeconds());
        dialog.exec(); // the value shown when it closes is used
        viewingSeconds() = dialog.seconds();
        settings.gifSeconds = viewingSeconds();
    } else if (kind == ExportKind::Presentation) {
        // The dialog works on the shared settings. Whether or not it is accepted, the values read
        // afterwards are whatever those settings hold.
        PresentationOptionsDialog dialog(presentationSettings(), prompter_, this);
        dialog.exec();
        const PresentationSettings &p = presentationSettings();
        settings.presentation = {p.surface(), p.seconds, p.frame, p.frameColour};
    } else if (kind == ExportKind::Tiff) {
        // Only TIFF exports get a pause. The 300 ms goes through the wait callback defined below.
        settings.tiffPauseMs = 300;
    }
    exporting = true;
    TfrmExport &progress = progressWindow(frame_);
    ExportOutcome outcome;
    {
        BusyCursor busy;
        progress.start();
        // The export works on its own copy, so editing meanwhile changes nothing of it.
        std::unique_ptr<QTextDocument> copy(Editor->document()->clone());
        // The progress callback passes on setProgress's result. The wait callback pumps events
        // until the time runs out or Cancel is pressed. Each processEvents call is capped at the
        // remaining time and takes at least 1 ms; for example, a 300 ms wait allows up to 300 ms
        // on the first pass.
        outcome = DocumentExport::runAdopting(
            std::move(copy), settings, [&](int percent) { return progress.setProgress(percent); },
            [&](int ms) {
                const QDeadlineTimer until(ms);
                while (!until.hasExpired() && !progress.cancelRequested())
                    QApplication::processEvents(QEventLoop::AllEvents, int(std::max<qint64>(1, until.remainingTime())));
            });
        // The progress window is finished while the busy cursor is still set. The cursor is
        // restored when the block closes.
        progress.finish();
    }
    exporting = false;
    // A cancelled export shows no message at all.
    if (outcome.cancelled)
        return;
    if (!outcome.status) {
        // High-quality PDF failures are reported as errors. Every other kind reports through an
        // ordinary message.
        if (kind == ExportKind::PdfHq)
            prompter_.error(outcome.status.error());
        else
            prompter_.message(outcome.status.error());
        return;
    }
    prompter_.information(outcome.completion);
}

void TEditForm::exportTextPdf(const QString &font, int size)
{
    // This uses the same one-at-a-time guard that exportDocument uses.
    if (exporting)
        return;
    const auto target = askExportName(ExportKind::PdfText);
    if (!target)
        return;
    ExportSettings settings;
    settings.kind = ExportKind::PdfText;
    settings.target = *target;
    settings.textFont = font;
    settings.textSize = size;
    exporting = true;
    ExportOutcome outcome;
    {
        BusyCursor busy;
        // Unlike the other kinds, the text PDF reads the live document directly. There is no copy,
        // no progress window and no cancel.
        outcome = DocumentExport::run(*Editor->document(), settings);
    }
    exporting = false;
    if (!outcome.status) {
        prompter_.message(outcome.status.error());
        return;
    }
    // The caret moves to the start of the document only after a successful export.
    QTextCursor start(Editor->document());
    Editor->setTextCursor(start);
    prompter_.information(outcome.completion);
}
