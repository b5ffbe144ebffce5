/*
 * Runs the scanner dialog on top of ScannerService. The chosen device name and the scan options
 * are kept in the dialog, and a capture stores the picture. Closing through done hands that
 * picture to the clipboard. The progress callback set in the constructor lets paint and timer
 * events run during a scan, while keyboard and mouse input stays queued.
 */
#include "ScannerDialog.h"

#include "Prompter.h"
#include "SuiteDialogs.h"
#include "SuiteListDelegate.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TScanPage::TScanPage(Prompter &prompter, QWidget *parent) : QDialog(parent), prompter_(prompter)
{
    QWidget *body = buildSuiteDialogFrame(this, QStringLiteral("Scanner Options"));
    auto *layout = new QVBoxLayout(body);
    lblDevice = new QLabel(body);
    layout->addWidget(lblDevice);
    auto *bar = new QHBoxLayout;
    const auto button = [&](const QString &caption, void (TScanPage::*slot)()) {
        auto *b = new QPushButton(caption, body);
        b->setAutoDefault(false);
        // The caption doubles as the object name, so each button can be found by its text.
        b->setObjectName(caption);
        connect(b, &QPushButton::clicked, this, slot);
        bar->addWidget(b);
    };
    button(QStringLiteral("Select Digital Source"), &TScanPage::selectSourceClick);
    button(QStringLiteral("Start Image Capture"), &TScanPage::startCaptureClick);
    button(QStringLiteral("Close"), &TScanPage::closeClick);
    layout->addLayout(bar);
    service_.setProgress([] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
}

void TScanPage::selectSourceClick()
{
    const auto devices = service_.devices();
    if (!devices.ok() || devices.value().isEmpty()) {
        prompter_.information(QStringLiteral("No TWAIN scanner available."));
        return;
    }
    // The scanners SANE reached, in a small list to choose from.
    QDialog choose(this);
    choose.setWindowTitle(QStringLiteral("Select Digital Source"));
    auto *layout = new QVBoxLayout(&choose);
    auto *list = new QListWidget(&choose);
    for (const ScannerService::Device &d : devices.value()) {
        auto *item = new QListWidgetItem(d.label(), list);
        // The row shows the readable label but stores the device name, which is what scan takes.
        item->setData(Qt::UserRole, d.name);
        // The device chosen last time is preselected; when it is no longer listed, the first row
        // is.
        if (d.name == device_)
            list->setCurrentItem(item);
    }
    if (!list->currentItem())
        list->setCurrentRow(0);
    layout->addWidget(list);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &choose);
    connect(buttons, &QDialogButtonBox::accepted, &choose, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &choose, &QDialog::reject);
    connect(list, &QListWidget::itemDoubleClicked, &choose, &QDialog::accept);
    layout->addWidget(buttons);
    // Cancelling the list leaves the device and its label as they were.
    if (SuiteDialogs::runModal(choose) == QDialog::Accepted && list->currentItem()) {
        device_ = list->currentItem()->data(Qt::UserRole).toString();
        lblDevice->setText(list->currentItem()->text());
    }
}

void TScanPage::startCaptureClick()
{
    // Any answer but Yes stops the capture before SANE is touched.
    if (prompter_.ask(QStringLiteral("Is your TWAIN scanner switched on?"), Prompter::Icon::Question, Prompter::Buttons::YesNo)
        != Prompter::Answer::Yes) {
        prompter_.warning(QStringLiteral("Please switch on your TWAIN scanner before continuing!"));
        return;
    }
    // The cursor is restored before the result is checked, so a failed scan does not leave it
    // busy.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto picture = service_.scan(device_, options_);
    QApplication::restoreOverrideCursor();
    if (!picture.ok()) {
        prompter_.error(picture.error());
        return;
    }
    picture_ = picture.value();
    captured_ = true;
    prompter_.information(QStringLiteral("Finished capturing image.\n\nPlease close window to insert captured image."));
}

void TScanPage::closeClick() { reject(); }

// accept and reject both end here, so every way of closing puts a captured picture on the
// clipboard; a captured flag with a null picture is dropped instead, and captured() then reads
// false.
void TScanPage::done(int result)
{
    if (captured_) {
        if (picture_.isNull())
            captured_ = false;
        else
            QApplication::clipboard()->setImage(picture_);
    }
    QDialog::done(result);
}
