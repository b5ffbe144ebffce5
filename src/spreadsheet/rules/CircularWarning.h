#pragma once
// The warning a user gets when formulas come to depend on their own
// results: once for each new cycle, naming one of its cells. A cycle the
// user was already told about stays quiet while it lasts, even as it grows
// or shrinks; once broken and made again, it is new.
#include <QSet>
#include <QStringList>
#include <optional>

class CircularWarning {
public:
    // Takes the cycles there are now, each as the names of its cells
    // ("Sheet1!A1"), the first being the one to name. Gives the warning when
    // a cycle shares no cell with the cycles there were before.
    std::optional<QString> update(const QList<QStringList> &cycles);
    static QString message(const QString &cell);

private:
    QSet<QString> known_;
};
