#pragma once
// Texts of the document window's status bar panels.
#include <QString>

namespace StatusTexts {
constexpr int kPanelCount = 14;
QString lineColumn(int line, int column); // both counted from 0
QString documentsOpen(int count);
QString words(qsizetype count);
QString characters(qsizetype count);
QString numLock(bool on);
QString capsLock(bool on);
QString scrollLock(bool on);
QString insertMode(bool overwrite);
QString modified(bool modified);
}
