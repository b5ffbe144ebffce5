#pragma once
// "Scanner Options": choose a scanner, capture one page, and on closing put
// the captured picture on the clipboard for the calling window to paste. A
// failed scan says why and leaves nothing to insert.
#include "ScannerService.h"

#include <QDialog>
#include <QImage>

class Prompter;
class QLabel;

class TScanPage : public QDialog {
    Q_OBJECT
public:
    explicit TScanPage(Prompter &prompter, QWidget *parent = nullptr);

    bool captured() const { return captured_; }
    void clearCaptured() { captured_ = false; picture_ = QImage(); }
    QString device() const { return device_; }
    void setDevice(const QString &name) { device_ = name; }
    ScannerService &service() { return service_; }
    // Options for the next scans (mode, resolution ...), by SANE option name.
    void setScanOptions(const ScannerService::Options &options) { options_ = options; }

    void selectSourceClick();
    void startCaptureClick();
    // Closing: the captured picture goes to the clipboard.
    void closeClick();

protected:
    void done(int result) override;

private:
    Prompter &prompter_;
    ScannerService service_;
    ScannerService::Options options_;
    QString device_;
    QImage picture_;
    bool captured_ = false;
    QLabel *lblDevice = nullptr;
};
