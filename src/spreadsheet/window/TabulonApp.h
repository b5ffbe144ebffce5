#pragma once
// Tabulon's start-up: application title, a splash held for at least its
// 100 ms timer, the frame, then the message loop.
#include <QStringList>

namespace TabulonApp {
int run(const QStringList &arguments);
}
