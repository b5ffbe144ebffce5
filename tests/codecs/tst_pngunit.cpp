/*
 * Tests PngUnit's PNG reader and writer. For reading, fixtures covering each colour type, depth,
 * transparency form and interlacing are encoded with PngFixture, written to a temporary file and
 * loaded. Every pixel is then compared with expectedPixel, which converts samples to 8 bits and
 * composites them over white on its own. Broken files are built by cutting, flipping bytes in, or
 * rewriting chunks of a valid file, and each must fail with the same message. The writer tests
 * check chunk order and contents, alpha at the transparent colour, what happens to source alpha,
 * and that failed saves leave the existing file and no extra files.
 */
#include "FileSizeLimit.h"
#include "PngFixture.h"
#include "PngUnit.h"

#include <png.h>

#include <cerrno>
#include <cstring>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using orvane::PngUnit;

// Needed so PngFixture can be a QTest data column.
Q_DECLARE_METATYPE(PngFixture)

namespace {

// The reader's rule, written out independently: a pixel with alpha a has
// transparency t = 255 − a and lands on white as (t·255 + (255 − t)·c) / 255.
QRgb overWhite(int r, int g, int b, int a)
{
    // Example: a = 100 gives t = 155. Red 200 then becomes (155·255 + 100·200)/255 = 59525/255,
    // which truncates to 233, the value the "divisions truncate" row expects.
    const int t = 255 - a;
    auto mix = [t](int c) { return (t * 255 + (255 - t) * c) / 255; };
    return qRgb(mix(r), mix(g), mix(b));
}

int to8Bit(quint16 v, int depth)
{
    if (depth == 16)
        return int((quint32(v) * 255 + 32895) >> 16);
    // Truncating scale to 0–255. Example: depth 2, v = 1 gives 255/3 = 85, and depth 4, v = 1
    // gives 17.
    return v * 255 / ((1 << depth) - 1);
}

QRgb expectedPixel(const PngFixture &f, int x, int y)
{
    const int channels = f.channels();
    const quint16 *s = f.samples.constData() + (y * f.width + x) * channels;
    const int d = f.bitDepth;
    int r = 0, g = 0, b = 0, a = 255;
    switch (f.colourType) {
    case PNG_COLOR_TYPE_GRAY:
        r = g = b = to8Bit(s[0], d);
        // The key is matched on the raw samples before scaling, so at 16 bits only an exact 16-bit
        // match is transparent.
        if (f.colourKey && s[0] == (*f.colourKey)[0])
            a = 0;
        break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        r = g = b = to8Bit(s[0], d);
        a = to8Bit(s[1], d);
        break;
    case PNG_COLOR_TYPE_RGB:
        r = to8Bit(s[0], d);
        g = to8Bit(s[1], d);
        b = to8Bit(s[2], d);
        if (f.colourKey && s[0] == (*f.colourKey)[0] && s[1] == (*f.colourKey)[1]
            && s[2] == (*f.colourKey)[2])
            a = 0;
        break;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        r = to8Bit(s[0], d);
        g = to8Bit(s[1], d);
        b = to8Bit(s[2], d);
        a = to8Bit(s[3], d);
        break;
    case PNG_COLOR_TYPE_PALETTE: {
        const quint32 c = f.palette[s[0]];
        r = int(c >> 16) & 0xff;
        g = int(c >> 8) & 0xff;
        b = int(c) & 0xff;
        // Indices beyond the tRNS list stay opaque, since paletteAlpha may be shorter than the
        // palette.
        a = s[0] < f.paletteAlpha.size() ? f.paletteAlpha[s[0]] : 255;
        break;
    }
    }
    // The loaded bitmap has no alpha channel, so every transparency must appear here as a blend
    // toward white.
    return overWhite(r, g, b, a);
}

// A 7 × 5 picture (odd sizes exercise partial bytes and every interlace
// pass) whose samples sweep the whole range of the bit depth.
PngFixture sweep(int colourType, int bitDepth, bool interlaced = false)
{
    PngFixture f;
    f.width = 7;
    f.height = 5;
    f.colourType = colourType;
    f.bitDepth = bitDepth;
    f.interlaced = interlaced;
    // At depth 16 this is 65535. maxSample + 1 = 65536 still fits in quint32, so the modulo below
    // covers the full range.
    const quint32 maxSample = (1u << bitDepth) - 1;
    const int count = f.width * f.height * f.channels();
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        // The palette fills the whole index range, so every sample chosen below points at a real
        // entry.
        const int entries = 1 << bitDepth;
        for (int k = 0; k < entries; ++k)
            f.palette.append(quint32((k * 53) % 256) << 16 | quint32((k * 101) % 256) << 8
                             | quint32((k * 197) % 256));
        for (int i = 0; i < count; ++i)
            f.samples.append(quint16((i * 3 + 1) % entries));
    } else {
        for (int i = 0; i < count; ++i)
            f.samples.append(quint16((quint32(i) * 40503u + 11u) % (maxSample + 1)));
    }
    return f;
}

PngFixture withColourKeyOfFirstPixel(PngFixture f)
{
    // The key is the first pixel's samples, so pixel (0,0) is always transparent and any other
    // pixel with the same samples is too.
    f.colourKey = f.samples.mid(0, f.channels());
    return f;
}

PngFixture withPaletteAlpha(PngFixture f)
{
    const QList<quint8> alpha{0, 128, 255, 77, 1};
    // Cut to the palette size. A depth-1 palette with 2 entries gets {0, 128}, and larger palettes
    // keep all five values, leaving higher indices opaque.
    f.paletteAlpha = alpha.mid(0, std::min(alpha.size(), f.palette.size()));
    return f;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray ihdr(quint32 width, quint32 height, quint8 depth, quint8 colourType)
{
    // The 13-byte IHDR body. The compression, filter and interlace bytes stay zero.
    QByteArray data(13, '\0');
    qToBigEndian(width, data.data());
    qToBigEndian(height, data.data() + 4);
    data[8] = char(depth);
    data[9] = char(colourType);
    return data;
}

QImage testPicture()
{
    QImage picture(5, 3, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 60, y * 120, (x * 31 + y * 77) % 256));
    // These two pixels carry the colour the writer tests pass as transparent. The one at (4,0)
    // differs by one step to prove the match is exact.
    picture.setPixel(1, 1, qRgb(247, 247, 247));
    picture.setPixel(3, 2, qRgb(247, 247, 247));
    picture.setPixel(4, 0, qRgb(247, 247, 246)); // one step off: stays opaque
    return picture;
}

} // namespace

class TestPngUnit : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test function.
    void init() { QVERIFY(dir.isValid()); }

    void readsEveryColourTypeAndDepth_data();
    void readsEveryColourTypeAndDepth();
    void compositesChosenPixelsOverWhite_data();
    void compositesChosenPixelsOverWhite();
    void missingFileGivesOpeningError();
    void refusesBrokenFiles_data();
    void refusesBrokenFiles();

    void writesRgbChunksInOrder();
    void writesAlphaZeroExactlyAtTransparentColour();
    void writesColourOfSourcesWithAlpha();
    void failedWriteKeepsExistingFile();

private:
    QString path(const QString &name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

void TestPngUnit::readsEveryColourTypeAndDepth_data()
{
    QTest::addColumn<PngFixture>("fixture");
    for (int depth : {1, 2, 4, 8, 16})
        QTest::newRow(qPrintable(QStringLiteral("grey %1").arg(depth))) << sweep(PNG_COLOR_TYPE_GRAY, depth);
    for (int depth : {1, 2, 4, 8})
        QTest::newRow(qPrintable(QStringLiteral("palette %1").arg(depth)))
            << sweep(PNG_COLOR_TYPE_PALETTE, depth);
    for (int depth : {8, 16}) {
        QTest::newRow(qPrintable(QStringLiteral("grey+alpha %1").arg(depth)))
            << sweep(PNG_COLOR_TYPE_GRAY_ALPHA, depth);
        QTest::newRow(qPrintable(QStringLiteral("rgb %1").arg(depth))) << sweep(PNG_COLOR_TYPE_RGB, depth);
        QTest::newRow(qPrintable(QStringLiteral("rgba %1").arg(depth)))
            << sweep(PNG_COLOR_TYPE_RGB_ALPHA, depth);
        QTest::newRow(qPrintable(QStringLiteral("rgb %1 colour key").arg(depth)))
            << withColourKeyOfFirstPixel(sweep(PNG_COLOR_TYPE_RGB, depth));
    }
    QTest::newRow("grey 2 colour key") << withColourKeyOfFirstPixel(sweep(PNG_COLOR_TYPE_GRAY, 2));
    QTest::newRow("grey 16 colour key") << withColourKeyOfFirstPixel(sweep(PNG_COLOR_TYPE_GRAY, 16));
    QTest::newRow("palette 4 tRNS") << withPaletteAlpha(sweep(PNG_COLOR_TYPE_PALETTE, 4));
    QTest::newRow("palette 8 tRNS") << withPaletteAlpha(sweep(PNG_COLOR_TYPE_PALETTE, 8));
    QTest::newRow("grey 1 interlaced") << sweep(PNG_COLOR_TYPE_GRAY, 1, true);
    QTest::newRow("palette 2 tRNS interlaced")
        << withPaletteAlpha(sweep(PNG_COLOR_TYPE_PALETTE, 2, true));
    QTest::newRow("rgba 16 interlaced") << sweep(PNG_COLOR_TYPE_RGB_ALPHA, 16, true);
}

void TestPngUnit::readsEveryColourTypeAndDepth()
{
    QFETCH(PngFixture, fixture);
    QVERIFY(writeAll(path("in.png"), fixture.encode()));

    const PngUnit::LoadResult loaded = PngUnit::loadPngToBitmap(path("in.png"));
    QVERIFY2(loaded.ok(), qPrintable(loaded.status.detail));
    QCOMPARE(loaded.bitmap.size(), QSize(fixture.width, fixture.height));
    QVERIFY(!loaded.bitmap.hasAlphaChannel());
    // Compared as hex strings so a mismatch shows the full ARGB values of both pixels.
    for (int y = 0; y < fixture.height; ++y)
        for (int x = 0; x < fixture.width; ++x)
            QCOMPARE(QString::number(loaded.bitmap.pixel(x, y), 16),
                     QString::number(expectedPixel(fixture, x, y), 16));
}

void TestPngUnit::compositesChosenPixelsOverWhite_data()
{
    QTest::addColumn<QList<int>>("rgba");
    QTest::addColumn<QRgb>("expected");
    QTest::newRow("opaque keeps colour") << QList<int>{10, 20, 30, 255} << qRgb(10, 20, 30);
    QTest::newRow("transparent gives white") << QList<int>{10, 20, 30, 0} << qRgb(255, 255, 255);
    QTest::newRow("half black") << QList<int>{0, 0, 0, 128} << qRgb(127, 127, 127);
    QTest::newRow("divisions truncate") << QList<int>{200, 100, 50, 100} << qRgb(233, 194, 174);
    QTest::newRow("almost opaque") << QList<int>{0, 128, 255, 254} << qRgb(1, 128, 255);
}

void TestPngUnit::compositesChosenPixelsOverWhite()
{
    QFETCH(QList<int>, rgba);
    QFETCH(QRgb, expected);
    PngFixture f;
    f.width = 1;
    f.height = 1;
    f.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
    for (int v : rgba)
        f.samples.append(quint16(v));
    QByteArray bytes = f.encode();
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));

    // Decodes from a QBuffer instead of a file, so the device-based entry point is covered as
    // well.
    const PngUnit::LoadResult loaded = PngUnit::decodePng(buffer);
    QVERIFY(loaded.ok());
    QCOMPARE(loaded.bitmap.pixel(0, 0), expected);
}

void TestPngUnit::missingFileGivesOpeningError()
{
    const QString missing = path("missing.png");
    const PngUnit::LoadResult loaded = PngUnit::loadPngToBitmap(missing);
    QVERIFY(!loaded.ok());
    QCOMPARE(loaded.status.message, QStringLiteral("Error Opening File ") + missing + QStringLiteral("!"));
    QVERIFY(loaded.bitmap.isNull());
}

void TestPngUnit::refusesBrokenFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray good = sweep(PNG_COLOR_TYPE_RGB_ALPHA, 8).encode();
    const QList<PngChunk> chunks = pngChunks(good);
    QCOMPARE(chunks.first().name, QByteArray("IHDR"));
    // Index 1 holds for an RGBA fixture without tRNS, and the next line confirms it.
    const int idat = 1;
    QCOMPARE(chunks[idat].name, QByteArray("IDAT"));

    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("not a png") << QByteArray("hello, world\n");
    QTest::newRow("signature only") << good.left(8);
    // The file starts with the 8-byte signature, then IHDR as 4 + 4 + 13 + 4 = 33 bytes. IDAT's
    // header starts at 33 and its data at 41.
    QTest::newRow("cut inside IHDR") << good.left(20);
    QTest::newRow("cut after IHDR") << good.left(33);
    QTest::newRow("cut inside IDAT") << good.left(33 + 8 + chunks[idat].data.size() / 2);

    QByteArray altered = good;
    // Changes one byte of compressed data while keeping the old CRC.
    altered[33 + 8 + 3] = char(altered[33 + 8 + 3] ^ 0x55);
    QTest::newRow("IDAT data altered") << altered;
    QByteArray crcBroken = good;
    const qsizetype idatCrc = 33 + 8 + chunks[idat].data.size();
    crcBroken[idatCrc] = char(crcBroken[idatCrc] ^ 0x55);
    QTest::newRow("IDAT with wrong CRC") << crcBroken;
    QByteArray ihdrCrcBroken = good;
    // Byte 29 is the first byte of IHDR's CRC, which occupies bytes 29–32.
    ihdrCrcBroken[29] = char(ihdrCrcBroken[29] ^ 0x01);
    QTest::newRow("IHDR with wrong CRC") << ihdrCrcBroken;

    QByteArray garbled = chunks[idat].data;
    for (int i = 2; i < garbled.size(); i += 3)
        garbled[i] = char(garbled[i] ^ 0xa5);
    // withChunkData recomputes the CRC, so only the zlib content is wrong.
    QTest::newRow("IDAT not a zlib stream") << withChunkData(good, idat, garbled);

    // The rows below each replace only IHDR, with a fresh CRC, and keep the original 7 × 5 RGBA
    // image data. Only the header contents are at fault.
    QTest::newRow("height larger than the data") << withChunkData(good, 0, ihdr(7, 500, 8, 6));
    QTest::newRow("width over the side limit") << withChunkData(good, 0, ihdr(100000, 5, 8, 6));
    QTest::newRow("over the pixel limit") << withChunkData(good, 0, ihdr(30000, 30000, 8, 6));
    QTest::newRow("zero height") << withChunkData(good, 0, ihdr(7, 0, 8, 6));
    // Depth 3 is not a PNG depth, and colour type 5 is not defined.
    QTest::newRow("impossible depth") << withChunkData(good, 0, ihdr(7, 5, 3, 6));
    QTest::newRow("impossible colour type") << withChunkData(good, 0, ihdr(7, 5, 8, 5));
    // Colour type 3 needs a PLTE chunk, and this file has none.
    QTest::newRow("palette without PLTE") << withChunkData(good, 0, ihdr(7, 5, 8, 3));
}

void TestPngUnit::refusesBrokenFiles()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(writeAll(path("bad.png"), bytes));
    const PngUnit::LoadResult loaded = PngUnit::loadPngToBitmap(path("bad.png"));
    QVERIFY(!loaded.ok());
    // Every broken input must give this same message, plus some detail and a null bitmap.
    QCOMPARE(loaded.status.message, QStringLiteral("Error Reading File!"));
    QVERIFY(!loaded.status.detail.isEmpty());
    QVERIFY(loaded.bitmap.isNull());
}

void TestPngUnit::writesRgbChunksInOrder()
{
    const QImage picture = testPicture();
    const orvane::CodecStatus saved = PngUnit::saveBitmapToPng(path("out.png"), picture, std::nullopt);
    QVERIFY2(saved.ok(), qPrintable(saved.message + saved.detail));

    const QByteArray bytes = readAll(path("out.png"));
    QCOMPARE(bytes.left(8), QByteArray("\x89PNG\r\n\x1a\n"));
    QStringList names;
    for (const PngChunk &c : pngChunks(bytes))
        if (names.isEmpty() || names.last() != c.name || c.name != "IDAT")
            names.append(QString::fromLatin1(c.name));
    QCOMPARE(names, (QStringList{"IHDR", "tEXt", "IDAT", "IEND"}));
    const QList<PngChunk> chunks = pngChunks(bytes);
    QCOMPARE(chunks[0].data, ihdr(5, 3, 8, 2));
    QCOMPARE(chunks[1].data, QByteArray("Software\0Orvane Office", 22));

    const PngUnit::LoadResult ours = PngUnit::loadPngToBitmap(path("out.png"));
    QVERIFY(ours.ok());
    // Read back by both PngUnit and QImage, and both must match the source.
    QCOMPARE(ours.bitmap.convertToFormat(QImage::Format_RGB32), picture);
    QImage qts(path("out.png"));
    QCOMPARE(qts.convertToFormat(QImage::Format_RGB32), picture);
}

void TestPngUnit::writesAlphaZeroExactlyAtTransparentColour()
{
    const QImage picture = testPicture();
    QVERIFY(PngUnit::saveBitmapToPng(path("key.png"), picture, qRgb(247, 247, 247)).ok());

    const QList<PngChunk> chunks = pngChunks(readAll(path("key.png")));
    // Colour type 6: asking for a transparent colour makes the writer add an alpha channel.
    QCOMPARE(chunks[0].data, ihdr(5, 3, 8, 6));

    const QImage decoded = QImage(path("key.png")).convertToFormat(QImage::Format_ARGB32);
    const QImage ours = PngUnit::loadPngToBitmap(path("key.png")).bitmap;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const bool key = (picture.pixel(x, y) & RGB_MASK) == (qRgb(247, 247, 247) & RGB_MASK);
            QCOMPARE(qAlpha(decoded.pixel(x, y)), key ? 0 : 255);
            // A transparent pixel keeps its stored colour in the file. Only PngUnit's reader turns
            // it white.
            QCOMPARE(decoded.pixel(x, y) & RGB_MASK, picture.pixel(x, y) & RGB_MASK);
            QCOMPARE(ours.pixel(x, y), key ? qRgb(255, 255, 255) : picture.pixel(x, y));
        }
    }
}

void TestPngUnit::writesColourOfSourcesWithAlpha()
{
    // The writer stores the colour a pixel holds; the source's own alpha
    // never reaches the file.
    QImage source(2, 1, QImage::Format_ARGB32);
    source.setPixel(0, 0, qRgba(10, 200, 30, 0));
    source.setPixel(1, 0, qRgba(90, 80, 70, 255));
    QVERIFY(PngUnit::saveBitmapToPng(path("alpha.png"), source, std::nullopt).ok());
    const QImage back = PngUnit::loadPngToBitmap(path("alpha.png")).bitmap;
    // Had the source's zero alpha reached the file, the reader would have composited this pixel to
    // white.
    QCOMPARE(back.pixel(0, 0), qRgb(10, 200, 30));
    QCOMPARE(back.pixel(1, 0), qRgb(90, 80, 70));
}

void TestPngUnit::failedWriteKeepsExistingFile()
{
    const QString missingFolder = path("no/such/folder/out.png");
    const orvane::CodecStatus unopened = PngUnit::saveBitmapToPng(missingFolder, testPicture(), std::nullopt);
    QCOMPARE(unopened.message, QStringLiteral("Error Opening File ") + missingFolder + QStringLiteral("!"));

    QVERIFY(writeAll(path("keep.png"), "precious"));
    const orvane::CodecStatus empty = PngUnit::saveBitmapToPng(path("keep.png"), QImage(), std::nullopt);
    QCOMPARE(empty.message, QStringLiteral("Error Writing PNG File!"));
    QCOMPARE(readAll(path("keep.png")), QByteArray("precious"));

    // Noise does not compress, so the file outgrows the limit.
    QImage noise(300, 300, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, (quint32(x) * 2654435761u ^ quint32(y) * 40503u) * 2246822519u);
    orvane::CodecStatus full;
    {
        // The inner scope restores the size limit before the checks run.
        FileSizeLimit limit(20000);
        full = PngUnit::saveBitmapToPng(path("keep.png"), noise, std::nullopt);
    }
    QCOMPARE(full.message, QStringLiteral("Error Writing PNG File!"));
    // Unlike the TIFF test, the system's text for EFBIG must be the whole detail, not just its
    // ending.
    QCOMPARE(full.detail, QString::fromLocal8Bit(std::strerror(EFBIG)));
    QCOMPARE(readAll(path("keep.png")), QByteArray("precious"));
    // No leftover file starting with "keep", hidden files included, may remain.
    QCOMPARE(QDir(dir.path()).entryList({"keep*"}, QDir::Files | QDir::Hidden), QStringList{"keep.png"});
}

QTEST_GUILESS_MAIN(TestPngUnit)
#include "tst_pngunit.moc"
