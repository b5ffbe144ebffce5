#pragma once
// Pictures the programs draw for themselves: the program icons and the
// frame's background picture.
#include <QPixmap>

enum class Program { Quillmark, Tabulon, Startdeck };

namespace ProgramArt {
QPixmap icon(Program program, int size);
QPixmap background(Program program); // 512 x 512
QString name(Program program);
}
