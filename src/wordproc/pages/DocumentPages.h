#pragma once
// The one page renderer of the word processor. It lays a copy of a document
// out into a text rectangle of a page surface, page after page: each page
// ends at the first position that did not fit and the next one starts
// there. Only the page breaks are kept, never pictures of pages, so page N
// is painted without painting pages 1..N-1, and the layout goes only as far
// as the pages asked for so far. PDF, images, printing, preview and
// thumbnails all paint through it, into any QPainter.
#include "PageGeometry.h"
#include "Result.h"

#include <QRectF>
#include <QSizeF>
#include <QPointer>
#include <QVector>
#include <memory>

class QPainter;
class QTextDocument;

class DocumentPages {
public:
    // Lays `source` out (a copy of it) into `textArea` of a `surface`, both
    // in layout pixels. A text area of zero or negative size is refused with
    // a message instead of starting a page loop.
    static Result<std::shared_ptr<DocumentPages>> create(const QTextDocument &source, const QSizeF &surface,
                                                          const QRectF &textArea);
    // The same on one of the geometry table's surfaces.
    static Result<std::shared_ptr<DocumentPages>> create(const QTextDocument &source, PageGeometry::Surface surface);
    // Lays out `document` itself, without a copy (for a document nobody else shows).
    static Result<std::shared_ptr<DocumentPages>> adopt(std::unique_ptr<QTextDocument> document, const QSizeF &surface,
                                                         const QRectF &textArea);
    ~DocumentPages();

    QSizeF surface() const { return surface_; }
    QRectF textArea() const { return area_; }

    // Whether page `index` (0-based) exists; lays out only as far as needed.
    bool hasPage(int index);
    // Every page; lays the whole document out. An empty document has one page.
    int pageCount();
    // The document's length in positions (a paragraph break counts one).
    int totalLength() const;
    // Positions where each page starts; the first is 0. A page that holds
    // only the rest of a line too tall for a page starts where the previous one did.
    QVector<int> pageStarts();
    // The first position that did not fit on page `index`.
    int pageEnd(int index);

    // Paints the text of page `index` into the painter's text area (the
    // painter's unit is one layout pixel, its origin the surface's top left).
    void paintText(QPainter &painter, int index);

    QTextDocument &document() { return *doc_; }
    // Measures the pages again from the first paragraph: for a caller that
    // changed document() in place (the thumbnail strip replays edits on it).
    void remeasure();

    // True once the whole source has been copied (or it was adopted).
    bool copied() const { return !copying_; }

private:
    DocumentPages(std::unique_ptr<QTextDocument> doc, const QSizeF &surface, const QRectF &area);
    void prepare();
    void fitPictures(int fromBlock);
    double laidOutBottom(double needed);
    // Copies the next paragraphs of the source; false when there are none.
    bool copyMore();

    std::unique_ptr<QTextDocument> doc_;
    QSizeF surface_;
    QRectF area_;
    int nextBlock_ = 0;       // blocks measured so far (by number)
    double bottom_ = 0;       // the lowest edge of what was measured
    bool finished_ = false;

    // The copy is made as the pages need it: page 1 shows after copying its
    // paragraphs, not the whole document. The copying stops if the source
    // goes away or changes.
    QPointer<QTextDocument> source_;
    int sourceRevision_ = 0;
    int nextSourcePosition_ = 0;
    int chunk_ = 150;
    bool copying_ = false;
};
