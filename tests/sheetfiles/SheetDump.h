#pragma once
// The used part of the current sheet as rows of texts, for comparing a
// sheet with what a test expects in one go.
#include "GridBook.h"

#include <QList>
#include <QStringList>

using Rows = QList<QStringList>;

inline Rows sheetEntries(const orvane::engine::GridBook &g)
{
    Rows rows;
    for (int r = 1; r <= g.LastRow(); ++r) {
        QStringList row;
        for (int c = 1; c <= g.LastUsedColumnOfRow(r); ++c) row << g.CellEntryAt(r, c);
        rows << row;
    }
    return rows;
}

inline Rows sheetTexts(const orvane::engine::GridBook &g)
{
    Rows rows;
    for (int r = 1; r <= g.LastRow(); ++r) {
        QStringList row;
        for (int c = 1; c <= g.LastUsedColumnOfRow(r); ++c) row << g.CellTextAt(r, c);
        rows << row;
    }
    return rows;
}
