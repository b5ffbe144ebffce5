// Scanning through SANE's own "test" backend, enabled in a private
// configuration folder, so a machine without a scanner still scans. Checks
// the picture that comes back, that the temporary file is gone afterwards,
// and that a scanner failing mid-scan gives its reason and no picture.
#include "ScannerService.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// Each test builds its own ScannerService; the SANE configuration from initTestCase must already
// be in place when the first one asks SANE for devices.
class TestScannerService : public QObject {
    Q_OBJECT

    QTemporaryDir config_;

private slots:
    // A dll.conf that names only "test" makes SANE load just its test backend from the private
    // folder that SANE_CONFIG_DIR names.
    void initTestCase()
    {
        QFile dll(config_.filePath("dll.conf"));
        QVERIFY(dll.open(QIODevice::WriteOnly));
        dll.write("test\n");
        dll.close();
        qputenv("SANE_CONFIG_DIR", config_.path().toLocal8Bit());
    }

    void listsTheTestDevices()
    {
        ScannerService scanner;
        const auto devices = scanner.devices();
        QVERIFY2(devices.ok(), qPrintable(devices.error()));
        QVERIFY(!devices.value().isEmpty());
        // The test backend's first device is "test:0", the device every scan below uses.
        QCOMPARE(devices.value().first().name, QStringLiteral("test:0"));
        QVERIFY(scanner.available());
    }

    // The rows cover 8-bit grey and colour, colour sent in three passes, 16-bit grey and 1-bit
    // line art, all scanned at 50 dpi.
    void scansAPage_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("depth");
        QTest::addColumn<bool>("threePass");
        QTest::newRow("grey, 8 bits") << "Gray" << 8 << false;
        QTest::newRow("colour, 8 bits") << "Color" << 8 << false;
        QTest::newRow("colour, three passes") << "Color" << 8 << true;
        QTest::newRow("grey, 16 bits") << "Gray" << 16 << false;
        QTest::newRow("line art") << "Gray" << 1 << false;
    }
    void scansAPage()
    {
        QFETCH(QString, mode);
        QFETCH(int, depth);
        QFETCH(bool, threePass);
        ScannerService scanner;
        int blocks = 0;
        // Counts progress callbacks; at least one must arrive during the scan.
        scanner.setProgress([&] { ++blocks; });
        ScannerService::Options options{{"mode", mode}, {"depth", depth}, {"resolution", 50}};
        if (threePass)
            options.append({QStringLiteral("three-pass"), true});
        const auto picture = scanner.scan(QStringLiteral("test:0"), options);
        QVERIFY2(picture.ok(), qPrintable(picture.error()));
        QVERIFY(picture.value().width() > 50);
        QVERIFY(picture.value().height() > 50);
        QVERIFY(blocks > 0);
        QVERIFY(!scanner.lastScanFile().isEmpty());
        // After the picture is returned, lastScanFile still names the temporary file, but the file
        // and its folder must both be gone.
        QVERIFY(!QFileInfo::exists(scanner.lastScanFile()));
        QVERIFY(!QFileInfo::exists(QFileInfo(scanner.lastScanFile()).path()));
    }

    // Two rows make the test backend's read return a failure status, whose SANE text follows "The
    // scan failed: "; the other rows open a device that does not exist and set an option the
    // device lacks.
    void failuresGiveTheReasonAndNoPicture_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("reason");
        QTest::newRow("I/O error mid-scan") << "test:0" << "read-return-value" << QVariant("SANE_STATUS_IO_ERROR")
                                            << "The scan failed: Error during device I/O";
        QTest::newRow("jammed") << "test:0" << "read-return-value" << QVariant("SANE_STATUS_JAMMED")
                                << "The scan failed: Document feeder jammed";
        QTest::newRow("no such device") << "test:99" << "" << QVariant() << "The scanner \"test:99\" could not be opened: Invalid argument";
        QTest::newRow("no such option") << "test:0" << "no-such-option" << QVariant(1) << "The scanner has no option \"no-such-option\".";
    }
    void failuresGiveTheReasonAndNoPicture()
    {
        QFETCH(QString, device);
        QFETCH(QString, option);
        QFETCH(QVariant, value);
        QFETCH(QString, reason);
        ScannerService scanner;
        ScannerService::Options options;
        if (!option.isEmpty())
            options.append({option, value});
        const auto picture = scanner.scan(device, options);
        QVERIFY(!picture.ok());
        QCOMPARE(picture.error(), reason);
        // Some failures happen before any file is made, so the removal check runs only when a file
        // was named.
        if (!scanner.lastScanFile().isEmpty())
            QVERIFY(!QFileInfo::exists(scanner.lastScanFile()));
    }
};

QTEST_GUILESS_MAIN(TestScannerService)
#include "tst_scannerservice.moc"
