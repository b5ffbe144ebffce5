// Row and column positions over a million lines: only the lines of another
// size are stored, and every answer must match a plain walk over the lines.
#include "AxisMetrics.h"

#include <QTest>

using orvane::spreadsheet::AxisMetrics;

class AxisMetricsTest : public QObject {
    Q_OBJECT
private slots:
    void offsetsMatchAWalk()
    {
        // Keys in sizes and hidden are zero-based line indices, while offset, size and lineAt take
        // one-based lines. Index 9 is both sized and hidden, and being hidden wins, so it counts
        // as 0.
        const std::map<int, int> sizes{{2, 500}, {3, 0}, {9, 100}, {999'999, 1000}};
        const std::set<int> hidden{4, 5, 9};
        AxisMetrics m;
        // There are 1,048,576 lines of 255 twips each, apart from the lines given in sizes or
        // hidden.
        m.rebuild(1'048'576, 255, sizes, hidden);
        long long walk = 0;
        for (int line = 1; line <= 20; ++line) {
            QCOMPARE(m.offset(line), walk);
            const int z = line - 1;
            // This is the plain walk: a line's size comes from hidden first, then from sizes, then
            // from the default.
            const int size = hidden.count(z) ? 0 : (sizes.count(z) ? sizes.at(z) : 255);
            QCOMPARE(m.size(line), size);
            walk += size;
        }
        // Far lines: default sizes plus the few differences.
        const long long extra = (500 - 255) + (0 - 255) + 2 * (0 - 255) + (0 - 255);
        QCOMPARE(m.offset(1'000'000), 999'999LL * 255 + extra);
        QCOMPARE(m.offset(1'000'001), 999'999LL * 255 + extra + 1000);
        // The offset one past the last line is the sheet's total length; index 999,999 swaps its
        // default 255 for 1000.
        QCOMPARE(m.offset(1'048'577), 1'048'576LL * 255 + extra + 1000 - 255);
    }

    void lineAtFindsShownLines_data()
    {
        QTest::addColumn<long long>("twips");
        QTest::addColumn<int>("line");
        // Lines: 1 (0..255), 2 (255..510), 3 hidden, 4 hidden, 5 (510..765) ...
        QTest::newRow("start") << 0LL << 1;
        QTest::newRow("inside first") << 254LL << 1;
        QTest::newRow("second") << 255LL << 2;
        QTest::newRow("skips hidden") << 510LL << 5;
        QTest::newRow("far") << 255LL * 1000 - 2 * 255 << 1001;
        // A position past the end clamps to the last line.
        QTest::newRow("past the end") << (1LL << 40) << 1'048'576;
    }
    void lineAtFindsShownLines()
    {
        QFETCH(long long, twips);
        QFETCH(int, line);
        AxisMetrics m;
        m.rebuild(1'048'576, 255, {}, {2, 3});
        QCOMPARE(m.lineAt(twips), line);
    }

    void nextShownSkipsHiddenRuns()
    {
        AxisMetrics m;
        std::set<int> hidden;
        for (int i = 10; i < 5000; ++i) hidden.insert(i);
        m.rebuild(1'048'576, 255, {}, hidden);
        QCOMPARE(m.nextShown(11, 1), 5001);
        QCOMPARE(m.nextShown(5000, -1), 10);
        QCOMPARE(m.nextShown(12, 1), 5001);
        QCOMPARE(m.offset(5001), 10LL * 255);
        m.rebuild(3, 255, {}, {0, 1, 2});
        // With every line hidden, nextShown and lineAt both answer 0, which means no shown line.
        QCOMPARE(m.nextShown(1, 1), 0);
        QCOMPARE(m.lineAt(0), 0);
    }
};

QTEST_APPLESS_MAIN(AxisMetricsTest)
#include "AxisMetricsTest.moc"
