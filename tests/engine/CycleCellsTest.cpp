// Cycles of formulas: which cells the engine finds circular as cycles are
// made and broken, and the members of the cycle through a flagged cell.
#include "CycleCells.h"
#include "GridBook.h"
#include "Workbook.h"

#include <QTest>

using namespace orvane::engine;

class CycleCellsTest : public QObject {
    Q_OBJECT
private slots:
    void membersOfTheCycle()
    {
        GridBook grid;
        grid.setCellEntryAt(1, 1, QStringLiteral("=B1+1"));   // A1 -> B1
        grid.setCellEntryAt(1, 2, QStringLiteral("=SUM(C1:C3)")); // B1 -> C2 through an area
        grid.setCellEntryAt(2, 3, QStringLiteral("=A1*2"));   // C2 -> A1: the cycle A1, B1, C2
        grid.setCellEntryAt(1, 4, QStringLiteral("=A1"));     // D1 reads the cycle, is not part of it
        grid.setCellEntryAt(3, 3, QStringLiteral("=5"));      // C3 is read by B1 only
        const auto flagged = grid.book().circularCells();
        QCOMPARE(flagged.size(), std::size_t(1));
        const std::vector<CellKey> cycle{{0, 0, 0}, {0, 0, 1}, {0, 1, 2}};
        QCOMPARE(cycleThrough(grid.book(), flagged.front()), cycle);
        // Every member names the same cycle.
        for (const CellKey &member : cycle)
            QCOMPARE(cycleThrough(grid.book(), member), cycle);
    }

    void flagsFollowTheCycle()
    {
        GridBook grid;
        grid.setCellEntryAt(1, 1, QStringLiteral("=B1+1"));
        grid.setCellEntryAt(1, 2, QStringLiteral("=A1+1"));
        QVERIFY(!grid.book().circularCells().empty());
        grid.setCellEntryAt(1, 1, QStringLiteral("1")); // broken: no cell stays circular
        QVERIFY(grid.book().circularCells().empty());
        QCOMPARE(grid.CellNumberAt(1, 2), 2.0);
        grid.setCellEntryAt(1, 1, QStringLiteral("=B1"));
        QVERIFY(!grid.book().circularCells().empty());
    }
};

QTEST_GUILESS_MAIN(CycleCellsTest)
#include "CycleCellsTest.moc"
