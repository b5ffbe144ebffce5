/*
 * Tests Bmp2Tiff's uncompressed RGB TIFF writer against a fixed byte layout, against libtiff
 * reading the result, across QImage input formats, and on failures. The layout is an 8-byte
 * header, two resolution rationals at 8 and 16, the bits-per-sample triple at 24, the software
 * string at 30, pixels from 44, then a 15-entry directory. tiffBytes writes to memory and
 * saveBitmapToTiff writes to a file in the shared temporary dir. Library warnings and errors go
 * into tiffComplaints through handlers installed once in initTestCase, and that list is cleared
 * before each read. The failure tests check that a refused or interrupted save leaves the old file
 * and no stray files behind.
 */
#include "Bmp2Tiff.h"
#include "FileSizeLimit.h"

#include <tiffio.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cerrno>
#include <cstdarg>
#include <cstring>

using orvane::Bmp2Tiff;

namespace {

// Each channel depends on x and y differently, so swapped rows, columns or channels change the
// bytes. Values wrap modulo 256 on wide pages.
QImage patterned(int width, int height, QImage::Format format = QImage::Format_RGB32)
{
    QImage picture(width, height, format);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, qRgb((x * 7 + y) % 256, (y * 3) % 256, (x ^ y) % 256));
    return picture;
}

QByteArray tiffBytes(const QImage &picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const orvane::CodecStatus written = Bmp2Tiff::writeBitmapTiff(buffer, picture);
    // On failure the error text is returned instead of the bytes, so a comparison shows why the
    // write failed rather than a bare mismatch.
    return written.ok() ? bytes : QByteArray("failed: ") + written.message.toUtf8();
}

// Little-endian readers, because every file written here starts with "II".
quint16 u16(const QByteArray &b, qsizetype at) { return qFromLittleEndian<quint16>(b.constData() + at); }
quint32 u32(const QByteArray &b, qsizetype at) { return qFromLittleEndian<quint32>(b.constData() + at); }

// One 12-byte directory entry as tag, type, count and value. The defaulted == lets QCOMPARE
// compare whole lists.
struct Entry {
    quint16 tag, type;
    quint32 count, value;
    bool operator==(const Entry &) const = default;
};

// Values that are offsets follow the fixed header layout. Strip offset 44 = 8 header + 16
// rationals + 6 bits-per-sample + 14 software string. 282/283 point at the rationals at 8 and 16,
// 258 at the triple at 24, and 305 at the 14-byte string at 30. The strip byte count is w·3·h.
QList<Entry> expectedDirectory(quint32 w, quint32 h)
{
    return {{254, 4, 1, 0},   {256, 3, 1, w},   {257, 3, 1, h},      {258, 3, 3, 24},
            {259, 3, 1, 1},   {262, 3, 1, 2},   {273, 4, 1, 44},     {277, 3, 1, 3},
            {278, 4, 1, h},   {279, 4, 1, w * 3 * h}, {282, 5, 1, 8}, {283, 5, 1, 16},
            {284, 3, 1, 1},   {296, 3, 1, 2},   {305, 2, 14, 30}};
}

QStringList tiffComplaints;

// Matches libtiff's handler signature. The module name may be null, so an empty prefix is used
// instead.
void collectComplaint(const char *module, const char *format, va_list args)
{
    tiffComplaints.append(QString::asprintf("%s: ", module ? module : "") + QString::vasprintf(format, args));
}

} // namespace

class TestBmp2Tiff : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        // Installed once for the whole run. Any libtiff warning therefore lands in tiffComplaints
        // and fails the check at the end of libtiffReadsWhatWeWrite.
        TIFFSetWarningHandler(collectComplaint);
        TIFFSetErrorHandler(collectComplaint);
    }

    void onePixelFileByteForByte();
    void layoutFollowsTheTable_data();
    void layoutFollowsTheTable();
    void libtiffReadsWhatWeWrite_data();
    void libtiffReadsWhatWeWrite();
    void everyBitmapFormatGivesTheSameBytes_data();
    void everyBitmapFormatGivesTheSameBytes();
    void nullBitmapWritesNothing();
    void refusals();
    void fullDiskKeepsExistingFile();

private:
    QTemporaryDir dir;
};

void TestBmp2Tiff::onePixelFileByteForByte()
{
    QImage pixel(1, 1, QImage::Format_RGB32);
    pixel.setPixel(0, 0, qRgb(1, 2, 3));
    const QByteArray expected = QByteArray::fromHex(
        "49492a00" "2f000000"
        "6d0300000a000000" "6d0300000a000000"
        "080008000800"
        "4f7276616e65204f666669636500"
        "010203"
        "0f00"
        "fe00" "0400" "01000000" "00000000"
        "0001" "0300" "01000000" "0100" "0000"
        "0101" "0300" "01000000" "0100" "0000"
        "0201" "0300" "03000000" "18000000"
        "0301" "0300" "01000000" "0100" "0000"
        "0601" "0300" "01000000" "0200" "0000"
        "1101" "0400" "01000000" "2c000000"
        "1501" "0300" "01000000" "0300" "0000"
        "1601" "0400" "01000000" "01000000"
        "1701" "0400" "01000000" "03000000"
        "1a01" "0500" "01000000" "08000000"
        "1b01" "0500" "01000000" "10000000"
        "1c01" "0300" "01000000" "0100" "0000"
        "2801" "0300" "01000000" "0200" "0000"
        "3101" "0200" "0e000000" "1e000000"
        "00000000");
    // Compares hex with spaces so that a failure report shows which byte differs.
    QCOMPARE(tiffBytes(pixel).toHex(' '), expected.toHex(' '));
}

void TestBmp2Tiff::layoutFollowsTheTable_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<quint32>("directoryOffset");
    QTest::addColumn<int>("fileSize");
    // Directory offset = 44 + w·h·3, and file size = offset + 2 + 15·12 + 4. Example: 3 × 5 gives
    // 44 + 45 = 89 and 89 + 186 = 275, and 693 × 950 gives 1975094 and 1975280.
    QTest::newRow("page 693 x 950") << 693 << 950 << 1975094u << 1975280;
    QTest::newRow("odd 3 x 5") << 3 << 5 << 89u << 275;
    QTest::newRow("even 4 x 2") << 4 << 2 << 68u << 254;
}

void TestBmp2Tiff::layoutFollowsTheTable()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(quint32, directoryOffset);
    QFETCH(int, fileSize);
    const QImage picture = patterned(width, height);
    const QByteArray b = tiffBytes(picture);

    QCOMPARE(b.size(), fileSize);
    // The size predicted without writing must match what was written.
    QCOMPARE(Bmp2Tiff::fileSize(width, height), quint64(fileSize));
    QCOMPARE(b.left(4), QByteArray("II\x2a\x00", 4));
    QCOMPARE(u32(b, 4), directoryOffset);
    // Both resolutions are 877/10, which libtiff reads back as 87.7 in libtiffReadsWhatWeWrite.
    QCOMPARE((QList<quint32>{u32(b, 8), u32(b, 12), u32(b, 16), u32(b, 20)}),
             (QList<quint32>{877, 10, 877, 10}));
    QCOMPARE((QList<quint16>{u16(b, 24), u16(b, 26), u16(b, 28)}), (QList<quint16>{8, 8, 8}));
    QCOMPARE(b.mid(30, 14), QByteArray("Orvane Office\0", 14));

    // Rows top to bottom, red, green, blue, no padding.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Example: in a 3-wide image, pixel (2,1) starts at 44 + (1·3 + 2)·3 = 59.
            const qsizetype at = 44 + (qsizetype(y) * width + x) * 3;
            const QRgb c = picture.pixel(x, y);
            if (quint8(b[at]) != qRed(c) || quint8(b[at + 1]) != qGreen(c) || quint8(b[at + 2]) != qBlue(c))
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2 differs").arg(x).arg(y)));
        }
    }

    QCOMPARE(u16(b, directoryOffset), quint16(15));
    QList<Entry> entries;
    for (int i = 0; i < 15; ++i) {
        const qsizetype at = directoryOffset + 2 + i * 12;
        const quint16 type = u16(b, at + 2);
        const quint32 count = u32(b, at + 4);
        // A single SHORT sits in the first two bytes of the value field, and the check below
        // requires the other two to be zero.
        const quint32 value = type == 3 && count == 1 ? u16(b, at + 8) : u32(b, at + 8);
        if (type == 3 && count == 1)
            QCOMPARE(u16(b, at + 10), quint16(0));
        entries.append({u16(b, at), type, count, value});
    }
    QCOMPARE(entries, expectedDirectory(quint32(width), quint32(height)));
    // The next-directory offset follows the 15 entries at 2 + 15·12. Zero means this is the last
    // directory.
    QCOMPARE(u32(b, directoryOffset + 2 + 180), 0u);
}

void TestBmp2Tiff::libtiffReadsWhatWeWrite_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("page 693 x 950") << 693 << 950;
    QTest::newRow("odd 3 x 5") << 3 << 5;
    QTest::newRow("one pixel") << 1 << 1;
}

void TestBmp2Tiff::libtiffReadsWhatWeWrite()
{
    QFETCH(int, width);
    QFETCH(int, height);
    const QImage picture = patterned(width, height);
    const QString file = dir.filePath("page.tif");
    const orvane::CodecStatus saved = Bmp2Tiff::saveBitmapToTiff(file, picture);
    QVERIFY2(saved.ok(), qPrintable(saved.message));

    tiffComplaints.clear();
    TIFF *tiff = TIFFOpen(QFile::encodeName(file).constData(), "rc"); // no strip chopping
    QVERIFY(tiff);
    // Each value starts at 0, so a missing tag reads as 0 and fails its comparison.
    auto field32 = [tiff](ttag_t tag) { uint32_t v = 0; TIFFGetField(tiff, tag, &v); return v; };
    auto field16 = [tiff](ttag_t tag) { uint16_t v = 0; TIFFGetField(tiff, tag, &v); return v; };
    QCOMPARE(field32(TIFFTAG_IMAGEWIDTH), uint32_t(width));
    QCOMPARE(field32(TIFFTAG_IMAGELENGTH), uint32_t(height));
    QCOMPARE(field16(TIFFTAG_SAMPLESPERPIXEL), uint16_t(3));
    QCOMPARE(field16(TIFFTAG_BITSPERSAMPLE), uint16_t(8));
    QCOMPARE(field16(TIFFTAG_COMPRESSION), uint16_t(COMPRESSION_NONE));
    QCOMPARE(field16(TIFFTAG_PHOTOMETRIC), uint16_t(PHOTOMETRIC_RGB));
    QCOMPARE(field16(TIFFTAG_PLANARCONFIG), uint16_t(PLANARCONFIG_CONTIG));
    QCOMPARE(field16(TIFFTAG_RESOLUTIONUNIT), uint16_t(RESUNIT_INCH));
    float xres = 0, yres = 0;
    QVERIFY(TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &xres));
    QVERIFY(TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &yres));
    QCOMPARE(xres, 87.7f);
    QCOMPARE(yres, 87.7f);
    char *software = nullptr;
    QVERIFY(TIFFGetField(tiff, TIFFTAG_SOFTWARE, &software));
    QCOMPARE(QByteArray(software), QByteArray("Orvane Office"));
    // The "c" mode keeps the one strip stored in the file from being split into several strips as
    // it is read.
    QCOMPARE(TIFFNumberOfStrips(tiff), 1u);
    QCOMPARE(TIFFScanlineSize(tiff), tmsize_t(width) * 3);

    QByteArray line(width * 3, '\0');
    bool same = true;
    // Stops at the first failed read or differing pixel, so one fault does not flood the log.
    for (int y = 0; y < height && same; ++y) {
        same = TIFFReadScanline(tiff, line.data(), uint32_t(y)) == 1;
        for (int x = 0; x < width && same; ++x) {
            const QRgb c = picture.pixel(x, y);
            same = quint8(line[x * 3]) == qRed(c) && quint8(line[x * 3 + 1]) == qGreen(c)
                   && quint8(line[x * 3 + 2]) == qBlue(c);
        }
    }
    QVERIFY(!TIFFReadDirectory(tiff)); // exactly one directory
    // The handle is closed before the verdict, so a failing QVERIFY, which returns at once, leaves
    // no open handle behind.
    TIFFClose(tiff);
    QVERIFY(same);
    // Any warning or error libtiff raised while reading fails the test, even if every pixel
    // matched.
    QCOMPARE(tiffComplaints, QStringList());
}

void TestBmp2Tiff::everyBitmapFormatGivesTheSameBytes_data()
{
    QTest::addColumn<QImage::Format>("format");
    QTest::newRow("RGB32") << QImage::Format_RGB32;
    QTest::newRow("ARGB32") << QImage::Format_ARGB32;
    QTest::newRow("ARGB32 premultiplied") << QImage::Format_ARGB32_Premultiplied;
    QTest::newRow("RGB888") << QImage::Format_RGB888;
    QTest::newRow("RGBX8888") << QImage::Format_RGBX8888;
    QTest::newRow("indexed") << QImage::Format_Indexed8;
}

void TestBmp2Tiff::everyBitmapFormatGivesTheSameBytes()
{
    QFETCH(QImage::Format, format);
    // Four colours only, so the indexed copy is exact.
    QImage picture(5, 3, QImage::Format_RGB32);
    const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 128, 0), qRgb(1, 2, 250), qRgb(40, 40, 40)};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            picture.setPixel(x, y, colours[(x + y) % 4]);
    // Threshold and avoid-dither flags keep the indexed conversion from mixing neighbouring
    // colours.
    const QImage converted = picture.convertToFormat(format, Qt::ThresholdDither | Qt::AvoidDither);
    // Makes sure each row really tests the named format and not a silent fallback.
    QCOMPARE(converted.format(), format);
    QCOMPARE(tiffBytes(converted), tiffBytes(picture));
}

void TestBmp2Tiff::nullBitmapWritesNothing()
{
    // This passes only if the stream writer reports success for a null bitmap and writes no bytes.
    // The file saver, by contrast, must report failure and keep the old contents.
    QCOMPARE(tiffBytes(QImage()), QByteArray());

    const QString file = dir.filePath("kept.tif");
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write("old") == 3);
    f.close();
    QVERIFY(!Bmp2Tiff::saveBitmapToTiff(file, QImage()).ok());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("old"));
}

void TestBmp2Tiff::refusals()
{
    const QString missingFolder = dir.filePath("no/such/folder/x.tif");
    const orvane::CodecStatus unopened = Bmp2Tiff::saveBitmapToTiff(missingFolder, patterned(2, 2));
    // Only the start of the message is fixed, so any reason text that follows is not compared.
    QVERIFY(unopened.message.startsWith(QStringLiteral("Cannot create file \"") + missingFolder + "\"."));

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The width field is stored as a SHORT, whose largest value is 65535, so one more must be
    // refused before anything is written.
    const orvane::CodecStatus tooWide = Bmp2Tiff::writeBitmapTiff(buffer, QImage(65536, 1, QImage::Format_RGB32));
    QVERIFY(!tooWide.ok());
    QVERIFY(bytes.isEmpty());
}

void TestBmp2Tiff::fullDiskKeepsExistingFile()
{
    const QString file = dir.filePath("page-full.tif");
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write("old page") == 8);
    f.close();
    orvane::CodecStatus status;
    {
        // 200 × 100 gives 44 + 60000 + 186 bytes, well over the 20000-byte limit. The inner scope
        // restores the limit before the checks run.
        FileSizeLimit full(20000);
        status = Bmp2Tiff::saveBitmapToTiff(file, patterned(200, 100));
    }
    QVERIFY(!status.ok());
    QVERIFY2(status.message.endsWith(QString::fromLocal8Bit(std::strerror(EFBIG))), qPrintable(status.message));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("old page"));
    // Hidden files are included, so no leftover file, such as a partly written temporary, may
    // remain next to the target.
    QCOMPARE(QDir(dir.path()).entryList({"page-full*"}, QDir::Files | QDir::Hidden), QStringList{"page-full.tif"});
}

QTEST_GUILESS_MAIN(TestBmp2Tiff)
#include "tst_bmp2tiff.moc"
