#pragma once
// The pages the thumbnail strip shows, kept in step with the document
// without laying it all out again on every change.
//
// The first build lays a copy of the document out with the mode's geometry
// (the export surfaces of the PDF and image modes, the in-window page setup
// of the print mode) through the one page renderer. Later edits of the
// document are recorded as they happen (where, how much went, a copy of
// what came) and replayed on the copy at the next rebuild, so the copy's
// layout redoes only the paragraphs from the first edit on. Page pictures
// whose text did not change and whose breaks did not move are kept.
#include "PageSetup.h"
#include "Result.h"
#include "StripGeometry.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QTextDocumentFragment>
#include <QVector>
#include <memory>

class DocumentPages;
class DocumentPageSource;
class QTextDocument;

namespace StripReuse {
// The part of the document the edits since the last rebuild touched: from
// `from` (same in old and new text) to `tail` positions before the end.
struct Span {
    int from = -1; // -1: nothing changed
    int tail = 0;
};
// For each new page, the old page whose picture still shows it, or -1: a
// page ending before the first edit with the same start and end, or one
// after the last edit whose start and end moved by exactly the length the
// edits added.
QVector<int> keep(const QVector<int> &oldStarts, int oldLength, const QVector<int> &newStarts, int newLength,
                  const Span &span);
}

class StripPages : public QObject {
    Q_OBJECT
public:
    explicit StripPages(QTextDocument &source, QObject *parent = nullptr);
    ~StripPages() override;

    // A new mode or page setup drops the pages; the next rebuild starts anew.
    void setMode(StripGeometry::Mode mode, const PageSetup &printSetup = PageSetup::wordProcessor());
    StripGeometry::Mode mode() const { return mode_; }
    const PageSetup &printSetup() const { return setup_; }

    // Brings the pages up to date with the document. A refused page area is
    // reported; the pages are then empty.
    Status rebuild();
    bool upToDate() const { return built_ && pending_.isEmpty() && !fresh_; }

    int pageCount() const { return int(starts_.size()); }
    const QVector<int> &pageStarts() const { return starts_; }
    QVector<StripGeometry::PageInfo> pageInfos() const;
    // The page (1-based) holding position `position`.
    int pageOf(int position) const;

    // The picture of page `page` (1-based) at its strip size, painted once
    // and kept until its text changes.
    QImage picture(int page);
    // Pictures the last rebuild kept from before it.
    int keptPictures() const { return kept_; }
    // Full layouts done so far (the first build, and after edits that could
    // not be replayed).
    int fullBuilds() const { return fullBuilds_; }

    // The print mode's page source (the in-window print preview's pages).
    std::shared_ptr<DocumentPageSource> printSource() const { return printSource_; }

private:
    struct Edit {
        int position, removed;
        QTextDocumentFragment added;
    };
    void recordChange(int position, int removed, int added);
    Status buildAnew();
    bool replay();
    DocumentPages *pages() const;

    QPointer<QTextDocument> source_;
    StripGeometry::Mode mode_ = StripGeometry::Mode::None;
    PageSetup setup_ = PageSetup::wordProcessor();
    std::shared_ptr<DocumentPages> surfacePages_;
    std::shared_ptr<DocumentPageSource> printSource_;
    QVector<Edit> pending_;
    qint64 pendingChars_ = 0;
    bool fresh_ = true; // the copy must be made again
    bool built_ = false;
    StripReuse::Span span_;
    QVector<int> starts_;
    int length_ = 0;
    QHash<int, QImage> pictures_; // by 0-based page
    int kept_ = 0;
    int fullBuilds_ = 0;
};
