#pragma once
// What the presentation options dialog holds for the presentation export:
// the page size option, the screen size within "Screen Size 4:3", the
// seconds each page is shown and the optional frame and its colour. The
// values last for the program run.
#include "PageGeometry.h"

#include <QColor>
#include <QString>

struct PresentationSettings {
    enum class PageSize { Full, Half, Screen };
    PageSize pageSize = PageSize::Full;
    QString screenSize = QStringLiteral("800 x 600");
    int seconds = 15;
    bool frame = false;
    QColor frameColour = QColor(0, 128, 192);

    // "800 x 600" -> "900 x 675" -> "1000 x 750", and back; stops at the ends.
    void larger();
    void smaller();
    // The surface the export renders each page on.
    PageGeometry::Surface surface() const;
};
