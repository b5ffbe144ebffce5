#pragma once
// A large RTF document with mixed character formatting, the same every time.
#include <QByteArray>

namespace BigRtf {
QByteArray generate(int paragraphs = 60000);
}
