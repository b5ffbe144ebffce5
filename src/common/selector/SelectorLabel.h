#pragma once
// What the open-documents selector writes on a document's page picture: the
// number "- n -" (its 1-based place in the frame's list, the active document
// first) and the file name without folder. A name narrower than 129 pixels in
// the picture's style is written in full and centred; a wider one is cut to
// its first 10 characters and "...", written from the left.
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QString>

namespace SelectorLabel {
constexpr int kPageWidth = 128;
constexpr int kPageHeight = 170;
constexpr int kMaxNameWidth = 129; // exclusive

struct Layout {
    QString number;       // "- n -"
    QPoint numberAt;      // left end of the number's base line area (top-left of its text)
    QString name;         // the text written
    bool centred = false; // centred horizontally; otherwise written from x = nameX
    int nameX = 2;
};

// The rule, given how wide the full file name is in the picture's style.
Layout layout(int position, const QString &fileName, int nameWidth);
// Bold Arial 12 points, the style of the picture's writing.
QFont font();
// The plain page picture every document shares.
QImage pageImage();
// The page picture with the document's number and name written on it.
QImage thumbnail(int position, const QString &path);
}
