/*
 * Startup-options dialogs for the two editors, run as plugin forms. Each dialog reads the record
 * at its path in the constructor and falls back on installation defaults when the record cannot be
 * read, then fills its fields through setOptions. On OK, options() collects the fields, which are
 * encoded and written to the file. The dialog closes only after the write succeeds; a failed write
 * shows the error and keeps the user's entries open for another try.
 */
#include "OptionsDialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>

namespace {

// setMaxLength counts characters, so each limit matches the room of one short string in the
// record.
QLineEdit *textField(int maxLength)
{
    auto *edit = new QLineEdit;
    edit->setMaxLength(maxLength); // the record's short strings hold no more
    return edit;
}

QSpinBox *numberField(int low, int high)
{
    auto *box = new QSpinBox;
    box->setRange(low, high);
    return box;
}

// A cancelled folder chooser returns an empty string and leaves the text unchanged. A chosen
// folder is cut to the 50 characters the record holds. The lambda uses row as its context, so the
// connection ends with the row.
QWidget *folderField(QLineEdit *edit, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edit, 1);
    auto *browse = new QPushButton(QStringLiteral("Browse..."), row);
    QObject::connect(browse, &QPushButton::clicked, row, [edit, row] {
        const QString folder = QFileDialog::getExistingDirectory(row, QStringLiteral("Folder"), edit->text());
        if (!folder.isEmpty())
            edit->setText(folder.left(50));
    });
    layout->addWidget(browse);
    return row;
}

QDialogButtonBox *buttons(QDialog *dialog)
{
    auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return box;
}

// On failure, a critical box names both the path and the file system's reason. The result tells
// accept() whether it may close the dialog.
bool writeRecord(QWidget *parent, const QString &path, const QByteArray &record)
{
    const Status written = OptionsRecord::write(path, record);
    if (!written)
        QMessageBox::critical(parent, QStringLiteral("Startup Options"),
                              QStringLiteral("The options could not be saved to \"%1\": %2").arg(path, written.error()));
    return written.ok();
}

}

QuillmarkOptionsDialog::QuillmarkOptionsDialog(QString recordPath, QWidget *parent)
    : QDialog(parent), path_(std::move(recordPath))
{
    setWindowTitle(QStringLiteral("Orvane Quillmark Startup Options"));
    auto *form = new QFormLayout;
    fontName_ = textField(50);
    folder_ = textField(50);
    spelling_ = textField(13);
    // QSpinBox::setValue clamps to these ranges. A loaded value outside them is therefore shown
    // and saved at the nearest limit; for example, a record with a text width of 0 shows and saves
    // 100.
    fontSize_ = numberField(1, 1638);
    zoomStep_ = numberField(1, 11);
    textWidth_ = numberField(100, 16000);
    top_ = numberField(0, 500);
    right_ = numberField(0, 500);
    bottom_ = numberField(0, 500);
    left_ = numberField(0, 500);
    afrikaans_ = new QCheckBox(QStringLiteral("Afrikaans help"));
    rightToLeft_ = new QCheckBox(QStringLiteral("New documents start right to left"));
    form->addRow(QStringLiteral("Default font:"), fontName_);
    form->addRow(QStringLiteral("Default font size (points):"), fontSize_);
    form->addRow(QStringLiteral("Open and Save folder:"), folderField(folder_, this));
    form->addRow(QStringLiteral("Spelling language:"), spelling_);
    form->addRow(QStringLiteral("Initial zoom step (1 = 100%):"), zoomStep_);
    form->addRow(QStringLiteral("Text width (pixels):"), textWidth_);
    form->addRow(QStringLiteral("Top margin (mm):"), top_);
    form->addRow(QStringLiteral("Right margin (mm):"), right_);
    form->addRow(QStringLiteral("Bottom margin (mm):"), bottom_);
    form->addRow(QStringLiteral("Left margin (mm):"), left_);
    form->addRow(QString(), afrikaans_);
    form->addRow(QString(), rightToLeft_);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons(this));

    // A missing, unreadable or short record gives the defaults for a screen 1920 pixels wide.
    const auto existing = OptionsRecord::readQuillmark(path_);
    setOptions(existing ? existing.value() : OptionsRecord::defaultQuillmark(1920));
}

void QuillmarkOptionsDialog::setOptions(const QuillmarkOptions &o)
{
    // The loaded record is kept so that options() can start from it and carry over the fields no
    // widget edits.
    loaded_ = o;
    fontName_->setText(o.fontName);
    folder_->setText(o.folder);
    spelling_->setText(o.spellingLanguage);
    fontSize_->setValue(o.fontSize);
    zoomStep_->setValue(o.zoomStep);
    textWidth_->setValue(o.textWidth);
    top_->setValue(o.marginTop);
    right_->setValue(o.marginRight);
    bottom_->setValue(o.marginBottom);
    left_->setValue(o.marginLeft);
    afrikaans_->setChecked(o.afrikaansHelp);
    rightToLeft_->setChecked(o.rightToLeft);
}

QuillmarkOptions QuillmarkOptionsDialog::options() const
{
    QuillmarkOptions o = loaded_; // keeps the reserved bytes as they were
    o.fontName = fontName_->text();
    o.folder = folder_->text();
    o.spellingLanguage = spelling_->text();
    o.fontSize = fontSize_->value();
    // The spin box keeps the step between 1 and 11, so the narrowing cast loses nothing.
    o.zoomStep = static_cast<uint8_t>(zoomStep_->value());
    o.textWidth = textWidth_->value();
    o.marginTop = top_->value();
    o.marginRight = right_->value();
    o.marginBottom = bottom_->value();
    o.marginLeft = left_->value();
    o.afrikaansHelp = afrikaans_->isChecked();
    o.rightToLeft = rightToLeft_->isChecked();
    return o;
}

bool QuillmarkOptionsDialog::saveRecord() { return writeRecord(this, path_, OptionsRecord::encode(options())); }

// Only OK goes through the save. Cancel uses the inherited reject() and writes nothing.
void QuillmarkOptionsDialog::accept()
{
    if (saveRecord())
        QDialog::accept();
}

TabulonOptionsDialog::TabulonOptionsDialog(QString recordPath, QWidget *parent)
    : QDialog(parent), path_(std::move(recordPath))
{
    setWindowTitle(QStringLiteral("Orvane Tabulon Startup Options"));
    auto *form = new QFormLayout;
    fontName_ = textField(50);
    folder_ = textField(50);
    // Limits of the Tabulon fields, with the view scale in percent.
    fontSize_ = numberField(1, 409);
    viewScale_ = numberField(10, 400);
    afrikaans_ = new QCheckBox(QStringLiteral("Afrikaans help"));
    form->addRow(QStringLiteral("Default font:"), fontName_);
    form->addRow(QStringLiteral("Default font size (points):"), fontSize_);
    form->addRow(QStringLiteral("Open and Save folder:"), folderField(folder_, this));
    form->addRow(QStringLiteral("View scale of new workbooks (%):"), viewScale_);
    form->addRow(QString(), afrikaans_);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons(this));
    // An unreadable record falls back on the fresh-installation defaults.
    const auto existing = OptionsRecord::readTabulon(path_);
    setOptions(existing ? existing.value() : OptionsRecord::defaultTabulon());
}

void TabulonOptionsDialog::setOptions(const TabulonOptions &o)
{
    fontName_->setText(o.fontName);
    folder_->setText(o.folder);
    fontSize_->setValue(o.fontSize);
    viewScale_->setValue(o.viewScale);
    afrikaans_->setChecked(o.afrikaansHelp);
}

TabulonOptions TabulonOptionsDialog::options() const
{
    // Every field of TabulonOptions is set from a widget, so this dialog keeps no loaded copy.
    TabulonOptions o;
    o.fontName = fontName_->text();
    o.folder = folder_->text();
    o.fontSize = fontSize_->value();
    // The range 10 to 400 fits in int16_t, so the cast is exact.
    o.viewScale = static_cast<int16_t>(viewScale_->value());
    o.afrikaansHelp = afrikaans_->isChecked();
    return o;
}

bool TabulonOptionsDialog::saveRecord() { return writeRecord(this, path_, OptionsRecord::encode(options())); }

// Closes the dialog only when the record was written; otherwise the error has been shown and the
// entries stay for another try.
void TabulonOptionsDialog::accept()
{
    if (saveRecord())
        QDialog::accept();
}
