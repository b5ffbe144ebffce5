#include "DocumentPages.h"

#include "TextSmoothing.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QUrl>
#include <cmath>
#include <limits>

namespace {
QString noRoom() { return QStringLiteral("The page leaves no room to print on."); }
}

Result<std::shared_ptr<DocumentPages>> DocumentPages::create(const QTextDocument &source, const QSizeF &surface,
                                                              const QRectF &textArea)
{
    using R = Result<std::shared_ptr<DocumentPages>>;
    if (!(textArea.width() >= 1) || !(textArea.height() >= 1) || !std::isfinite(textArea.width())
        || !std::isfinite(textArea.height()))
        return R::failure(noRoom());
    auto copy = std::make_unique<QTextDocument>();
    copy->setDefaultFont(source.defaultFont());
    copy->setDefaultTextOption(source.defaultTextOption());
    copy->setIndentWidth(source.indentWidth());
    copy->setDefaultStyleSheet(source.defaultStyleSheet());
    copy->rootFrame()->setFrameFormat(source.rootFrame()->frameFormat());
    std::shared_ptr<DocumentPages> pages(new DocumentPages(std::move(copy), surface, textArea));
    pages->source_ = const_cast<QTextDocument *>(&source);
    pages->sourceRevision_ = source.revision();
    pages->copying_ = true;
    pages->prepare();
    return pages;
}

Result<std::shared_ptr<DocumentPages>> DocumentPages::adopt(std::unique_ptr<QTextDocument> document, const QSizeF &surface,
                                                            const QRectF &textArea)
{
    using R = Result<std::shared_ptr<DocumentPages>>;
    if (!(textArea.width() >= 1) || !(textArea.height() >= 1) || !std::isfinite(textArea.width())
        || !std::isfinite(textArea.height()))
        return R::failure(noRoom());
    std::shared_ptr<DocumentPages> pages(new DocumentPages(std::move(document), surface, textArea));
    pages->prepare();
    return pages;
}

Result<std::shared_ptr<DocumentPages>> DocumentPages::create(const QTextDocument &source, PageGeometry::Surface surface)
{
    const PageGeometry::Frame f = PageGeometry::frameOf(surface);
    const QRectF area(f.layout.left, f.layout.top, f.layout.right - f.layout.left, f.layout.bottom - f.layout.top);
    return create(source, QSizeF(f.surface), area);
}

DocumentPages::DocumentPages(std::unique_ptr<QTextDocument> doc, const QSizeF &surface, const QRectF &area)
    : doc_(std::move(doc)), surface_(surface), area_(area)
{
}

void DocumentPages::prepare()
{
    // The page's own margins are the text area's; the document adds none.
    doc_->setDocumentMargin(0);
    QTextFrameFormat root = doc_->rootFrame()->frameFormat();
    root.setMargin(0);
    root.setPadding(0);
    doc_->rootFrame()->setFrameFormat(root);
    doc_->setUndoRedoEnabled(false);
    // Without font smoothing the glyphs themselves are drawn aliased; the
    // document's fonts take the strategy from its default font.
    if (!TextSmoothing::enabled()) {
        QFont base = doc_->defaultFont();
        base.setStyleStrategy(QFont::NoAntialias);
        doc_->setDefaultFont(base);
    }
    if (!copying_)
        fitPictures(0);
    // With a page height the layout breaks pages itself: a line that does not
    // fit moves to the next page, page breaks before and after paragraphs
    // are honoured, and table rows are kept whole where they fit.
    doc_->setPageSize(area_.size());
}

DocumentPages::~DocumentPages() = default;

// A picture larger than the text area is shown at the largest size that
// fits, so it takes one page rather than running over several.
void DocumentPages::fitPictures(int fromBlock)
{
    const double maxW = area_.width(), maxH = area_.height();
    for (QTextBlock block = doc_->findBlockByNumber(fromBlock); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || !fragment.charFormat().isImageFormat())
                continue;
            QTextImageFormat image = fragment.charFormat().toImageFormat();
            const QUrl name(image.name());
            if (source_ && !doc_->resource(QTextDocument::ImageResource, name).isValid()) {
                const QVariant data = source_->resource(QTextDocument::ImageResource, name);
                if (data.isValid())
                    doc_->addResource(QTextDocument::ImageResource, name, data);
            }
            double w = image.width(), h = image.height();
            if (w <= 0 || h <= 0) {
                const QVariant data = doc_->resource(QTextDocument::ImageResource, QUrl(image.name()));
                const QSizeF natural = data.canConvert<QImage>() ? QSizeF(data.value<QImage>().size()) : QSizeF();
                if (natural.isEmpty())
                    continue;
                if (w <= 0 && h <= 0) {
                    w = natural.width();
                    h = natural.height();
                } else if (w <= 0) {
                    w = natural.width() * h / natural.height();
                } else {
                    h = natural.height() * w / natural.width();
                }
            }
            const double scale = std::min({1.0, maxW / w, maxH / h});
            if (scale >= 1.0)
                continue;
            image.setWidth(std::floor(w * scale));
            image.setHeight(std::floor(h * scale));
            QTextCursor c(doc_.get());
            c.setPosition(fragment.position());
            c.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            c.setCharFormat(image);
        }
    }
}

// Measures blocks until the layout reaches `needed` (or the end), and gives
// the lowest edge found so far.
double DocumentPages::laidOutBottom(double needed)
{
    QAbstractTextDocumentLayout *layout = doc_->documentLayout();
    while (!finished_ && bottom_ <= needed) {
        // The copy's last block is where the next paragraphs go: it is
        // measured only once nothing more is coming.
        if (nextBlock_ >= doc_->blockCount() - (copying_ ? 1 : 0)) {
            if (copyMore())
                continue;
            if (nextBlock_ >= doc_->blockCount()) {
                finished_ = true;
                break;
            }
        }
        const QTextBlock block = doc_->findBlockByNumber(nextBlock_++);
        const QRectF rect = layout->blockBoundingRect(block);
        // The text's own bottom: space after a paragraph does not start a page.
        const QTextLayout *lines = block.layout();
        const double end = lines && lines->lineCount() > 0
                               ? rect.top() + lines->lineAt(lines->lineCount() - 1).y() + lines->lineAt(lines->lineCount() - 1).height()
                               : rect.bottom();
        bottom_ = std::max(bottom_, end);
    }
    return bottom_;
}

bool DocumentPages::copyMore()
{
    if (!copying_)
        return false;
    if (!source_ || source_->revision() != sourceRevision_) {
        // The document changed or closed: the pages end with what was copied.
        copying_ = false;
        return false;
    }
    const QTextDocument &src = *source_;
    const int end = src.characterCount() - 1;
    if (nextSourcePosition_ >= end) {
        copying_ = false;
        return false;
    }
    // Whole top-level paragraphs (tables and frames travel inside a part),
    // and a part never starts with a list item, so a list stays one list.
    QTextBlock block = src.findBlock(nextSourcePosition_);
    int taken = 0;
    int stop = end;
    for (QTextBlock b = block.next(); b.isValid(); b = b.next()) {
        ++taken;
        if (taken < chunk_)
            continue;
        const bool topLevel = src.frameAt(b.position()) == src.rootFrame();
        if (topLevel && !b.textList() && src.frameAt(b.position() - 1) == src.rootFrame()) {
            stop = b.position();
            break;
        }
    }
    QTextCursor from(const_cast<QTextDocument *>(&src));
    from.setPosition(nextSourcePosition_);
    from.setPosition(stop, QTextCursor::KeepAnchor);
    const int firstNewBlock = doc_->blockCount() - 1;
    QTextCursor to(doc_.get());
    to.movePosition(QTextCursor::End);
    to.beginEditBlock();
    // The part's first paragraph lands in the copy's last, empty paragraph:
    // it takes its formats from the source.
    QTextBlockFormat first = block.blockFormat();
    first.clearProperty(QTextFormat::ObjectIndex);
    to.setBlockFormat(first);
    to.setBlockCharFormat(block.charFormat());
    to.insertFragment(QTextDocumentFragment(from));
    to.endEditBlock();
    fitPictures(firstNewBlock);
    nextSourcePosition_ = stop;
    chunk_ = std::min(chunk_ * 2, 4000);
    if (stop >= end)
        copying_ = false;
    return true;
}

bool DocumentPages::hasPage(int index)
{
    if (index < 0)
        return false;
    if (index == 0)
        return true;
    const double pageTop = index * area_.height();
    // Content reaching past the top of the page by more than rounding.
    if (laidOutBottom(pageTop + 0.5) > pageTop + 0.5)
        return true;
    return index < pageCount();
}

int DocumentPages::pageCount()
{
    const double bottom = laidOutBottom(std::numeric_limits<double>::infinity());
    // Text ending exactly at a page's foot gives no blank page after it.
    return std::max(1, int(std::ceil((bottom - 0.5) / area_.height())));
}

void DocumentPages::remeasure()
{
    nextBlock_ = 0;
    bottom_ = 0;
    finished_ = false;
}

int DocumentPages::totalLength() const
{
    return std::max(0, doc_->characterCount() - 1);
}

QVector<int> DocumentPages::pageStarts()
{
    const int count = pageCount();
    const double h = area_.height();
    QVector<int> starts(count, -1);
    starts[0] = 0;
    QAbstractTextDocumentLayout *layout = doc_->documentLayout();
    for (QTextBlock block = doc_->begin(); block.isValid(); block = block.next()) {
        const QRectF rect = layout->blockBoundingRect(block);
        const QTextLayout *lines = block.layout();
        for (int i = 0; i < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            const int page = std::clamp(int(std::floor((rect.top() + line.y() + 0.5) / h)), 0, count - 1);
            if (starts[page] < 0)
                starts[page] = block.position() + line.textStart();
        }
        if (lines->lineCount() == 0) {
            const int page = std::clamp(int(std::floor((rect.top() + 0.5) / h)), 0, count - 1);
            if (starts[page] < 0)
                starts[page] = block.position();
        }
    }
    for (int i = 1; i < count; ++i)
        if (starts[i] < starts[i - 1])
            starts[i] = starts[i - 1];
    return starts;
}

int DocumentPages::pageEnd(int index)
{
    const QVector<int> starts = pageStarts();
    return index + 1 < starts.size() ? starts[index + 1] : totalLength();
}

void DocumentPages::paintText(QPainter &painter, int index)
{
    const double w = area_.width(), h = area_.height();
    laidOutBottom((index + 1) * h + 1); // the page's paragraphs are copied and laid out
    painter.save();
    painter.translate(area_.topLeft());
    painter.setClipRect(QRectF(0, 0, w, h), Qt::IntersectClip);
    painter.translate(0, -index * h);
    QAbstractTextDocumentLayout::PaintContext context;
    // Half a pixel in from both edges: a line that starts right at the
    // page's foot, or ends right at its head, belongs to the next or the
    // previous page and is not drawn here (not even clipped away, so a
    // PDF's text holds each line once).
    context.clip = QRectF(0, index * h + 0.5, w, h - 1);
    context.palette.setColor(QPalette::Text, Qt::black);
    doc_->documentLayout()->draw(&painter, context);
    painter.restore();
}
