#pragma once
// The page setup a print preview holds: paper, orientation, margins and the
// heights of the header and footer bands (millimetres), the header and footer
// captions, and the printer choices. Sizes on the page are "layout pixels",
// 96 to the inch, the unit documents are laid out in; a painter is scaled
// from them to the device.
#include "HeaderFooter.h"

#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <optional>

struct PageSetup {
    QPageSize paper = QPageSize(QPageSize::A4);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    double left = 12.7, top = 12.7, right = 12.7, bottom = 12.7; // millimetres
    double headerHeight = 10, footerHeight = 10;                  // millimetres
    HeaderFooter headerFooter;

    static constexpr double kLayoutDpi = 96.0;

    // The word processor's preview starts with half-inch margins, the
    // spreadsheet's with 25 mm across and 15 mm down.
    static PageSetup wordProcessor();
    static PageSetup spreadsheet();

    // The sheet of paper, turned as the orientation says, in layout pixels.
    QSizeF paperPixels() const;
    // Inside the margins and the header and footer bands; empty when nothing is left.
    QRectF contentArea() const;
    QRectF headerBand() const;
    QRectF footerBand() const;
    // The message when the margins and bands leave no room for text, so no
    // page loop starts on an empty area.
    std::optional<QString> refusal() const;

    static double pixelsFromMm(double mm) { return mm * kLayoutDpi / 25.4; }
};

// Printer choices kept beside the page setup.
struct PrintChoices {
    enum class Quality { High, Medium, Low, Draft };
    int copies = 1;
    Quality quality = Quality::Draft;
    bool monochrome = false;
    QString jobTitle;
};
