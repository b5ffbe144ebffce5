/*
 * Compares each update's cycles with the cells of the last update's: the first cycle sharing none
 * of them is named, one warning at most. known_ then becomes all cells now in cycles, so a broken
 * cycle is forgotten.
 */
#include "CircularWarning.h"

std::optional<QString> CircularWarning::update(const QList<QStringList> &cycles)
{
    QString named;
    QSet<QString> now;
    for (const QStringList &cycle : cycles) {
        bool known = false;
        for (const QString &cell : cycle) {
            known = known || known_.contains(cell);
            now.insert(cell);
        }
        if (!known && named.isEmpty() && !cycle.isEmpty())
            named = cycle.front();
    }
    known_ = std::move(now);
    if (named.isEmpty())
        return std::nullopt;
    return message(named);
}

QString CircularWarning::message(const QString &cell)
{
    return QStringLiteral("Circular reference: the formula in %1 depends on its own result, directly or through "
                          "other cells. The cells of the cycle show #REF! until it is broken.")
        .arg(cell);
}
