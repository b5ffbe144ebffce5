#pragma once
// Quillmark's start-up sequence: application title, splash window, frame,
// the long-lived suite windows, then the message loop.
#include <QStringList>
#include <functional>

class QuillmarkFrame;

namespace QuillmarkApp {
// Runs the program in an existing QApplication; onFrame sees the frame
// before the message loop starts (benchmarks hook the first paint there).
int run(const QStringList &arguments, const std::function<void(QuillmarkFrame &)> &onFrame = {});
}
