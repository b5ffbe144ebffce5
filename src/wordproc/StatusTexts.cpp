/*
 * Builds the texts of the status panels, one value per function. The lock-key and modified texts
 * are empty when off, so those panels go blank.
 */
#include "StatusTexts.h"

namespace StatusTexts {

QString lineColumn(int line, int column)
{
    return QString::asprintf("Line: %3d  Col: %3d", line + 1, column + 1);
}

QString documentsOpen(int count) { return QString::number(count) + QStringLiteral(" Document(s) Open"); }
QString words(qsizetype count) { return QStringLiteral("Words: ") + QString::number(count); }
QString characters(qsizetype count) { return QStringLiteral("Characters: ") + QString::number(count); }
QString numLock(bool on) { return on ? QStringLiteral("NUM") : QString(); }
QString capsLock(bool on) { return on ? QStringLiteral("CAPS") : QString(); }
QString scrollLock(bool on) { return on ? QStringLiteral("SCROLL") : QString(); }
// Unlike the lock texts, the mode panel always has text, since one of the two modes is always on.
QString insertMode(bool overwrite) { return overwrite ? QStringLiteral("OVERWRITE") : QStringLiteral("INSERT"); }
QString modified(bool isModified) { return isModified ? QStringLiteral("Modified") : QString(); }

}
