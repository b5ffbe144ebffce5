#pragma once
// Scanner input through SANE. Each call starts SANE, does its one job and
// ends SANE again, so a scanner unplugged between calls is simply gone at the
// next one. A scan is written to a private temporary file made fresh for
// that scan (owner-only, removed afterwards) and read back as a picture, so no
// other user or program can put a picture in its place.
//
// Tabulon's "Picture from Digital Source" and Quillmark's scanner dialog both
// use it:
//     ScannerService scanner;
//     const auto devices = scanner.devices();       // Result<QList<Device>>
//     const auto picture = scanner.scan(deviceName); // Result<QImage>
#include "Result.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

class ScannerService {
public:
    struct Device {
        QString name;   // what scan() takes, e.g. "test:0"
        QString vendor;
        QString model;
        QString type;
        QString label() const;
    };

    // Devices SANE can reach now.
    Result<QList<Device>> devices() const;
    bool available() const;

    // Options set by name before the scan starts (strings, numbers, Booleans),
    // for the modes and areas a device offers. They are set in the order
    // given: some become settable only after others (three passes after a
    // colour mode).
    using Options = QList<std::pair<QString, QVariant>>;
    // Scans one page from the device (the first device when the name is
    // empty). A failure at any step gives SANE's reason; nothing is returned then.
    Result<QImage> scan(const QString &deviceName, const Options &options = {}) const;

    // Called between blocks of the scan, so a window can let its messages run.
    void setProgress(std::function<void()> progress) { progress_ = std::move(progress); }

    // The file a scan was written to is removed; tests check that.
    QString lastScanFile() const { return lastScanFile_; }

private:
    std::function<void()> progress_;
    mutable QString lastScanFile_;
};
