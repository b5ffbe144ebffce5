/*
 * Checks the shell's layout and start-up rules as plain calculations, with no frame window.
 * Gradient extents are split into per-line offsets and colours, and the painter's pen must come
 * back unchanged after a gradient fill. Transparency percentages map to alpha bytes, and the
 * start-up rules pick the document and the workbook kind from the arguments. Menu item and
 * separator sizes are built from two font metrics, and the MDI background picture is centred.
 */
#include "BackgroundMdiArea.h"
#include "GradientFill.h"
#include "MenuMetrics.h"
#include "StartupRules.h"
#include "Transparency.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Keeps only each line's offset, so a whole gradient can be compared with a plain list of numbers.
QVector<int> offsets(const QVector<GradientLine> &lines)
{
    QVector<int> out;
    for (const auto &l : lines)
        out << l.offset;
    return out;
}
}

class TestShellRules : public QObject {
    Q_OBJECT
private slots:
    void gradientSegments_data()
    {
        QTest::addColumn<int>("extent");
        QTest::addColumn<int>("stops");
        QTest::addColumn<QVector<int>>("expected");
        QTest::newRow("one segment drops the last line") << 10 << 2 << QVector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        // Extent 10 with 3 stops has two segments of 5; the first ends on offset 5 and the second
        // starts there, so 5 appears twice and 11 lines are drawn.
        QTest::newRow("two segments meet") << 10 << 3 << QVector<int>{0, 1, 2, 3, 4, 5, 5, 6, 7, 8, 9};
        // Half of extent 5 is 2.5, which becomes 2; the first segment runs 0 to 2 and the second
        // runs 2 to 4.
        QTest::newRow("2.5 rounds to even 2") << 5 << 3 << QVector<int>{0, 1, 2, 2, 3, 4};
        QTest::newRow("3.5 rounds to even 4") << 7 << 3 << QVector<int>{0, 1, 2, 3, 4, 4, 5, 6};
        QTest::newRow("empty last segment draws nothing") << 3 << 4 << QVector<int>{0, 1, 1, 2};
        // A single pixel and a zero extent must both give no lines at all.
        QTest::newRow("one pixel draws nothing") << 1 << 2 << QVector<int>{};
        QTest::newRow("no extent") << 0 << 2 << QVector<int>{};
    }
    void gradientSegments()
    {
        QFETCH(int, extent);
        QFETCH(int, stops);
        QFETCH(QVector<int>, expected);
        QCOMPARE(offsets(GradientFill::lines(extent, QVector<QColor>(stops, Qt::gray))), expected);
    }

    void gradientColoursTruncate()
    {
        const auto up = GradientFill::lines(10, {Qt::black, Qt::white});
        QCOMPARE(up[1].colour, QColor(28, 28, 28));   // 255 * 1 / 9 = 28.3
        QCOMPARE(up[8].colour, QColor(226, 226, 226)); // 255 * 8 / 9 = 226.7
        QCOMPARE(up[9].colour, QColor(Qt::white));
        const auto down = GradientFill::lines(10, {Qt::white, Qt::black});
        QCOMPARE(down[1].colour, QColor(227, 227, 227)); // 255 - 28.3, toward zero
        const auto tri = GradientFill::lines(10, {GradientFill::rgb(0xE2E2E2), GradientFill::rgb(0xB9B9B9), GradientFill::rgb(0xE2E2E2)});
        // With three stops over 10 lines, index 5 is the end of the first segment, so it carries
        // the middle stop's colour exactly.
        QCOMPARE(tri[5].colour, GradientFill::rgb(0xB9B9B9));
    }

    void gradientFillRestoresThePen()
    {
        QImage image(20, 20, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setPen(QPen(Qt::red, 3, Qt::DashLine));
        // Only rows 0 to 9 are filled, so pixel (5, 15) must stay white; the red dashed pen of
        // width 3 must still be set afterwards.
        GradientFill::fill(p, QRect(0, 0, 20, 10), {Qt::black, Qt::black}, GradientFill::Direction::Horizontal);
        QCOMPARE(p.pen().color(), QColor(Qt::red));
        QCOMPARE(p.pen().width(), 3);
        QCOMPARE(p.pen().style(), Qt::DashLine);
        p.end();
        QCOMPARE(image.pixelColor(5, 5), QColor(Qt::black));
        QCOMPARE(image.pixelColor(5, 15), QColor(Qt::white));
    }

    void transparency_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("alpha");
        QTest::newRow("0 is opaque") << 0 << 255;
        // Alpha is 255 scaled by the opacity that remains: 20 leaves 80%, giving 204, and 50 gives
        // 127.5, which the test expects as 128.
        QTest::newRow("20") << 20 << 204;
        QTest::newRow("50") << 50 << 128;
        QTest::newRow("100 is fully transparent") << 100 << 0;
        // Only the low byte of the value counts, and anything above 100 acts as 100. So 356 (low
        // byte 100), 150 and -1 (low byte 255) all give 0, while 256 (low byte 0) is fully opaque.
        QTest::newRow("356 keeps its low byte 100") << 356 << 0;
        QTest::newRow("150 is taken as 100") << 150 << 0;
        QTest::newRow("256 has low byte 0") << 256 << 255;
        QTest::newRow("negative low byte 255") << -1 << 0;
    }
    void transparency()
    {
        QFETCH(int, value);
        QFETCH(int, alpha);
        QCOMPARE(Transparency::alphaFor(value), alpha);
    }

    void firstArgument()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("letter.rtf");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // Only the first argument is looked at, and only an existing file is opened; an empty
        // list, a missing file or a directory gives an empty string.
        QCOMPARE(StartupRules::documentToOpen({}), QString());
        QCOMPARE(StartupRules::documentToOpen({dir.filePath("missing.rtf")}), QString());
        QCOMPARE(StartupRules::documentToOpen({dir.path()}), QString());
        QCOMPARE(StartupRules::documentToOpen({file, "ignored"}), file);
    }

    void workbookKinds_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("kind");
        QTest::newRow("vts") << "a.vts" << 5;
        QTest::newRow("tbt") << "a.tbt" << 5;
        QTest::newRow("xls") << "a.xls" << 4;
        QTest::newRow("txt") << "a.txt" << 3;
        // The extension test is case-sensitive: only lower-case "txt" gives 3 and "xls" gives 4,
        // and everything else, including "TXT" and "csv", gives 5.
        QTest::newRow("upper case is not txt") << "a.TXT" << 5;
        QTest::newRow("csv") << "a.csv" << 5;
    }
    void workbookKinds()
    {
        QFETCH(QString, path);
        QFETCH(int, kind);
        QCOMPARE(StartupRules::workbookKindForArgument(path), kind);
    }

    void menuItemSizes()
    {
        QFont bold(QStringLiteral("Arial"));
        bold.setPointSize(10);
        bold.setBold(true);
        const QFontMetrics b(bold), r(QFont(QStringLiteral("Arial")));
        const QSize oneLine = MenuMetrics::item(b, r, "Close", "", "", false);
        // An item is the bold line spacing plus 17 high and the bold text plus 14 wide; a second
        // descriptive line adds the regular line spacing and 45 more width over the wider text.
        QCOMPARE(oneLine.height(), b.lineSpacing() + 17);
        QCOMPARE(oneLine.width(), b.horizontalAdvance("Close") + 14);
        const QSize twoLines = MenuMetrics::item(b, r, "Close", "", "Close the document", true);
        QCOMPARE(twoLines.height(), r.lineSpacing() + b.lineSpacing() + 17);
        QCOMPARE(twoLines.width(), std::max(b.horizontalAdvance("Close"), r.horizontalAdvance("Close the document")) + 14 + 45);
        const QSize withKey = MenuMetrics::item(b, r, "Open...", "Ctrl+O", "", false);
        // A shortcut adds its bold width plus another 14.
        QCOMPARE(withKey.width(), b.horizontalAdvance("Open...") + b.horizontalAdvance("Ctrl+O") + 14 + 14);
        // A separator without text is a fixed 10 by 3, and a titled one is the bold line spacing
        // plus 12 high.
        QCOMPARE(MenuMetrics::separator(b, ""), QSize(10, 3));
        QCOMPARE(MenuMetrics::separator(b, "Document Viewing Actions").height(), b.lineSpacing() + 12);
    }

    void backgroundStaysCentred()
    {
        // The origin is half the difference of the sizes: (1000 - 512) / 2 = 244 and (700 - 512) /
        // 2 = 94. A smaller area gives negative offsets, such as (401 - 512) / 2 = -55 after
        // integer truncation.
        QCOMPARE(BackgroundMdiArea::pictureOrigin(QSize(1000, 700), QSize(512, 512)), QPoint(244, 94));
        QCOMPARE(BackgroundMdiArea::pictureOrigin(QSize(401, 300), QSize(512, 512)), QPoint(-55, -106));
    }
};

QTEST_MAIN(TestShellRules)
#include "tst_shellrules.moc"
