/*
 * Lays out a text document that has no nested frames, paragraph by paragraph from the top. It
 * keeps per-paragraph tables of the margin above, the height and the width, a running total of the
 * measured height, and prefix sums of paragraph tops that are rebuilt only from the lowest stale
 * entry. frontier_ counts the paragraphs measured so far; nothing below it has a size yet. A
 * zero-delay timer pushes the frontier down in short slices and reports the growing size, while
 * draw, hitTest and blockBoundingRect lay out only as far as they need and position each paragraph
 * when it is used. documentChanged splices the tables for an edit instead of starting over.
 */
#include "LongDocumentLayout.h"

#include <QElapsedTimer>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextList>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

namespace {

// Qt's layout counts in 64ths of a pixel and truncates on the way in; the
// same rounding here puts every line where Qt's layout would.
double fixed(double value) { return double(int(value * 64.0)) / 64.0; }

// Turns a logical alignment into a visual one. No horizontal flag means left; for right-to-left
// text a non-absolute Left becomes Right and the other way round, and Left or Right is then marked
// absolute. For example, AlignLeft in RTL gives AlignRight|AlignAbsolute, while centred and
// justified stay as they are.
Qt::Alignment visualAlignment(Qt::LayoutDirection direction, Qt::Alignment alignment)
{
    if (!(alignment & Qt::AlignHorizontal_Mask))
        alignment |= Qt::AlignLeft;
    if (!(alignment & Qt::AlignAbsolute) && (alignment & (Qt::AlignLeft | Qt::AlignRight))) {
        if (direction == Qt::RightToLeft)
            alignment ^= (Qt::AlignLeft | Qt::AlignRight);
        alignment |= Qt::AlignAbsolute;
    }
    return alignment;
}

// Pictures are drawn by the handler Qt's own layout uses; one shared layout lends it.
QObject *imageHandler()
{
    // Created once and kept for the program's run, so the handler it lends stays valid for every
    // layout made later.
    static QTextDocument *lender = new QTextDocument;
    QTextObjectInterface *handler = lender->documentLayout()->handlerForObject(QTextFormat::ImageObject);
    // dynamic_cast gives null when the handler is not a QObject, and then the constructor
    // registers no picture handler.
    return handler ? dynamic_cast<QObject *>(handler) : nullptr;
}

constexpr int kStepMs = 8; // background layout per step, so the window keeps answering

}

LongDocumentLayout::LongDocumentLayout(QTextDocument *document) : QAbstractTextDocumentLayout(document)
{
    if (QObject *images = imageHandler())
        registerHandler(QTextFormat::ImageObject, images);
    // Single-shot at zero delay, so each background slice runs once the event loop is free, and a
    // slice rearms it only while paragraphs remain.
    stepTimer_ = new QTimer(this);
    stepTimer_->setSingleShot(true);
    stepTimer_->setInterval(0);
    connect(stepTimer_, &QTimer::timeout, this, &LongDocumentLayout::layoutSome);
    // Each table gets one zero entry per paragraph, and tops_ one more for the end of the last
    // paragraph; the entries stay zero until layout measures them.
    const int blocks = document->blockCount();
    space_.assign(blocks, 0);
    height_.assign(blocks, 0);
    width_.assign(blocks, 0);
    tops_.assign(blocks + 1, 0);
}

LongDocumentLayout::~LongDocumentLayout() = default;

bool LongDocumentLayout::usableFor(const QTextDocument &document)
{
    // Only a root frame without child frames fits, since this layout measures the root's
    // paragraphs as a single column.
    return document.rootFrame()->childFrames().isEmpty();
}

LongDocumentLayout::Frame LongDocumentLayout::frame() const
{
    // The root frame's content box. Left and top add margin, border and padding; width is the
    // frame width resolved against the page width (negatives count as zero), less both margins and
    // twice the edge. bottomSpace is what currentSize adds below the last paragraph.
    const QTextFrameFormat f = document()->rootFrame()->frameFormat();
    const double edge = fixed(f.border()) + fixed(f.padding());
    Frame result;
    result.left = fixed(f.leftMargin()) + edge;
    result.top = fixed(f.topMargin()) + edge;
    const double page = std::max(0.0, document()->pageSize().width());
    result.width = fixed(f.width().value(page)) - 2 * edge - fixed(f.leftMargin()) - fixed(f.rightMargin());
    result.bottomSpace = edge + fixed(f.bottomMargin());
    return result;
}

double LongDocumentLayout::marginAbove(const QTextBlock &block) const
{
    // The space between two paragraphs is the larger of the two margins.
    const QTextBlock previous = block.previous();
    // The first paragraph and hidden paragraphs get no space above.
    if (!previous.isValid() || !block.isVisible())
        return 0;
    double margin = std::max(block.blockFormat().topMargin(), previous.blockFormat().bottomMargin());
    // Margins are in 96-dpi units, scaled to the device: on a 192-dpi device a margin of 10
    // becomes 20.
    if (margin > 0 && paintDevice())
        margin *= paintDevice()->logicalDpiY() / 96.0;
    return fixed(margin);
}

void LongDocumentLayout::layoutBlock(const QTextBlock &block, int number, const Frame &f) const
{
    // Recording the old advance lets a paragraph that is already counted adjust total_ by the
    // difference instead of being counted twice.
    const double oldAdvance = space_[number] + height_[number];
    space_[number] = marginAbove(block);
    height_[number] = 0;
    width_[number] = 0;
    // Fills the paragraph's space, height and width entries and lays out its lines relative to its
    // own top left; placeBlock sets its place in the document later.
    if (block.isVisible()) {
        QTextDocument *doc = document();
        QTextLayout *tl = block.layout();
        const QTextBlockFormat format = block.blockFormat();
        const Qt::LayoutDirection dir = block.textDirection();
        double extra = 0;
        // When separators are shown, the advance of one separator glyph is reserved on the
        // trailing side of the paragraph.
        if (doc->defaultTextOption().flags() & QTextOption::AddSpaceForLineAndParagraphSeparators)
            extra = fixed(QFontMetricsF(block.charFormat().font()).horizontalAdvance(QChar(0x21B5)));
        double indent = format.indent();
        // A list paragraph adds its list's indent to its own.
        if (QTextObject *list = doc->objectForFormat(format))
            indent += list->format().toListFormat().indent();
        double indentPx = 0;
        // Indent levels times the document's indentWidth, scaled to the device: two levels at 40
        // on a 96-dpi device give 80.
        if (indent != 0) {
            const double scale = paintDevice() ? paintDevice()->logicalDpiY() / 96.0 : 1.0;
            indentPx = fixed(indent * scale * doc->indentWidth());
        }
        // The indent goes on the leading side, left for left-to-right text and right for
        // right-to-left, with the separator room on the other side.
        const double totalLeft = fixed(format.leftMargin()) + (dir == Qt::RightToLeft ? extra : indentPx);
        const double totalRight = fixed(format.rightMargin()) + (dir == Qt::RightToLeft ? indentPx : extra);

        QTextOption option = doc->defaultTextOption();
        option.setTextDirection(dir);
        option.setTabs(format.tabPositions());
        Qt::Alignment align = doc->defaultTextOption().alignment();
        if (format.hasProperty(QTextFormat::BlockAlignment))
            align = format.alignment();
        option.setAlignment(visualAlignment(dir, align));
        // A negative page width turns wrapping off, as does a paragraph marked non-breakable.
        if (format.nonBreakableLines() || doc->pageSize().width() < 0)
            option.setWrapMode(QTextOption::ManualWrap);
        tl->setTextOption(option);
        // Remembered so the fallback for overlong words below can switch to breaking anywhere.
        const bool anyWrap = option.wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere;
        const double scaling = paintDevice() && paintDevice()->logicalDpiY() != 96 ? paintDevice()->logicalDpiY() / 96.0 : 1.0;

        // Lines relative to the paragraph's own top left.
        double y = 0, bottom = 0, widest = 0;
        bool firstLine = true;
        tl->beginLayout();
        while (true) {
            QTextLine line = tl->createLine();
            if (!line.isValid())
                break;
            line.setLeadingIncluded(true);
            // Each line spans the frame width less the paragraph's side space; only the first line
            // is shortened by the text indent, on the left for LTR and on the right for RTL.
            double left = totalLeft, right = f.width - totalRight;
            if (firstLine) {
                const double textIndent = fixed(format.textIndent());
                if (dir == Qt::LeftToRight)
                    left += textIndent;
                else
                    right -= textIndent;
                firstLine = false;
            }
            line.setLineWidth(right - left);
            if (fixed(line.naturalTextWidth()) > right - left) {
                // A word longer than the line is broken anywhere.
                line.setLineWidth(right - left);
                if (fixed(line.naturalTextWidth()) > right - left) {
                    // The line is retried with WrapAnywhere only under
                    // WrapAtWordBoundaryOrAnywhere, and WordWrap is set for the lines after it. If
                    // the line is still too wide it keeps its natural width, so widest records the
                    // overflow.
                    if (anyWrap) {
                        option.setWrapMode(QTextOption::WrapAnywhere);
                        tl->setTextOption(option);
                    }
                    line.setLineWidth(std::max(line.naturalTextWidth(), right - left));
                    if (anyWrap) {
                        option.setWrapMode(QTextOption::WordWrap);
                        tl->setTextOption(option);
                    }
                }
            }
            // raw is the font's line height rounded up. lineHeight is the step to the next line
            // and lineBottom is where this line's own bottom falls, both after the paragraph's
            // line-height rule is applied.
            const double raw = std::ceil(line.ascent() + line.descent() + line.leading());
            const double lineHeight = fixed(format.lineHeight(raw, scaling));
            const double lineBottom = fixed(format.lineHeight(line.height(), scaling));
            double adjustment = 0;
            // With a fixed height the baseline lands four fifths of the way down the step: fixed
            // 20 with ascent 12 gives adjustment 12 - 16 = -4, so the line sits 4 lower. With a
            // minimum height the line shifts by its own height less the step.
            if (format.lineHeightType() == QTextBlockFormat::FixedHeight)
                adjustment = fixed(line.ascent() + std::max(line.leading(), 0.0)) - std::trunc(lineHeight * 64 * 4 / 5) / 64;
            else if (format.lineHeightType() == QTextBlockFormat::MinimumHeight)
                adjustment = fixed(line.height()) - lineHeight;
            line.setPosition(QPointF(left, y - adjustment));
            bottom = y + lineBottom;
            y += lineHeight;
            // widest runs from the frame's left edge to the end of the text plus the trailing
            // margin, and feeds the horizontal size.
            widest = std::max(widest, fixed(line.x() + line.naturalTextWidth()) + totalRight);
        }
        // The paragraph's height covers either the last step or the last line's bottom, whichever
        // is lower.
        y = std::max(y, bottom);
        tl->endLayout();
        height_[number] = y;
        width_[number] = widest;
    }
    // Paragraphs above the frontier are already in total_, so a remeasured one adjusts it here; a
    // new one is added by its caller.
    if (number < frontier_)
        total_ += space_[number] + height_[number] - oldAdvance;
    // Tops from this paragraph down may have moved.
    validTops_ = std::min(validTops_, number);
}

void LongDocumentLayout::ensureLaidOut(int blockNumber) const
{
    const int count = int(height_.size());
    // Extends the frontier down to blockNumber, clamped to the last paragraph, and adds each new
    // paragraph's advance to total_. It is const because the tables are filled lazily.
    blockNumber = std::min(blockNumber, count - 1);
    if (blockNumber < frontier_)
        return;
    const Frame f = frame();
    QTextBlock block = document()->findBlockByNumber(frontier_);
    while (frontier_ <= blockNumber && block.isValid()) {
        layoutBlock(block, frontier_, f);
        total_ += space_[frontier_] + height_[frontier_];
        ++frontier_;
        block = block.next();
    }
    widestStale_ = true;
    // The next step reports the new size (and goes on if there is more).
    if (!stepTimer_->isActive())
        stepTimer_->start();
}

void LongDocumentLayout::ensureTops(int blockNumber) const
{
    // Builds prefix sums only up to the frontier: tops_[i+1] = tops_[i] + space_[i] + height_[i],
    // so a top of 0 with space 6 and height 30 gives a next top of 36.
    blockNumber = std::min(blockNumber, frontier_);
    for (; validTops_ < blockNumber; ++validTops_)
        tops_[validTops_ + 1] = tops_[validTops_] + space_[validTops_] + height_[validTops_];
}

double LongDocumentLayout::blockTop(int blockNumber) const
{
    ensureTops(blockNumber);
    // tops_ marks where a paragraph's share begins; its text starts after its own margin, below
    // the frame's top.
    return frame().top + tops_[blockNumber] + space_[blockNumber];
}

void LongDocumentLayout::placeBlock(const QTextBlock &block, int number) const
{
    // Paragraphs get their document position only here, just before they are drawn, hit-tested or
    // measured.
    const QPointF at(frame().left, blockTop(number));
    if (block.layout()->position() != at)
        block.layout()->setPosition(at);
}

// Height down to the frontier; nothing below it has been measured yet.
double LongDocumentLayout::laidOutHeight() const { return frame().top + total_; }

int LongDocumentLayout::blockAtY(double y) const
{
    // The last laid-out block whose share of the height starts at or above y.
    ensureTops(frontier_);
    const double relative = y - frame().top;
    const auto end = tops_.begin() + frontier_ + 1;
    // upper_bound finds the first top below y, so the entry before it holds y: with tops 0, 36, 80
    // and y at 50 the index is 1.
    auto it = std::upper_bound(tops_.begin(), end, relative);
    const int index = int(it - tops_.begin()) - 1;
    // The clamp makes a y above the first paragraph or below the frontier still give a paragraph
    // that has been laid out.
    return std::clamp(index, 0, std::max(0, frontier_ - 1));
}

void LongDocumentLayout::documentChanged(int from, int charsRemoved, int charsAdded)
{
    QTextDocument *doc = document();
    const int count = doc->blockCount();
    const int length = doc->characterCount();
    const int oldCount = int(height_.size());
    // Edits are ignored while the page size is null, that is before the document has been given a
    // size.
    if (doc->pageSize().isNull())
        return;
    const QTextBlock changed = doc->findBlock(from);
    // An edit that starts past the old table's end means the tables no longer match the document.
    const bool beyond = changed.isValid() && changed.blockNumber() > oldCount;
    if ((charsRemoved == 0 && charsAdded == length) || oldCount == 0 || beyond) {
        // A new text or a new width: everything is laid out again, from the top.
        space_.assign(count, 0);
        height_.assign(count, 0);
        width_.assign(count, 0);
        tops_.assign(count + 1, 0);
        frontier_ = 0;
        validTops_ = 0;
        total_ = 0;
        widestStale_ = true;
        stepTimer_->start();
        reportSize();
        emit update(QRectF(0, 0, INT_MAX, INT_MAX));
        return;
    }
    // first is the first paragraph touched, lastNew the last paragraph of the edit in the new
    // text, delta the change in paragraph count, and lastOld the matching last entry in the old
    // tables. Example: with 10 paragraphs, typing a newline in paragraph 3 gives first 3, lastNew
    // 4, delta 1 and lastOld 3, so one entry is replaced by two.
    const int first = changed.isValid() ? changed.blockNumber() : std::min(count, oldCount) - 1;
    const QTextBlock lastBlock = doc->findBlock(from + charsAdded);
    const int lastNew = std::max(first, lastBlock.isValid() ? lastBlock.blockNumber() : count - 1);
    const int delta = count - oldCount;
    const int lastOld = std::max(first - 1, std::min(oldCount - 1, lastNew - delta));
    const double heightBefore = total_;

    // The touched paragraphs leave the table; their new ones come in unmeasured.
    for (int i = first; i <= lastOld && i < frontier_; ++i)
        total_ -= space_[i] + height_[i];
    const int removed = lastOld - first + 1;
    const int added = lastNew - first + 1;
    auto replace = [&](std::vector<double> &v) {
        v.erase(v.begin() + first, v.begin() + first + removed);
        v.insert(v.begin() + first, added, 0.0);
    };
    replace(space_);
    replace(height_);
    replace(width_);
    tops_.resize(count + 1);
    validTops_ = std::min(validTops_, first);
    // Records whether the edit touched measured paragraphs, before the frontier moves.
    const bool laidOut = first < frontier_;
    // A frontier below the edit shifts with the paragraph count; one inside the edit falls back to
    // first, so later slices lay out the rest.
    if (frontier_ > lastOld)
        frontier_ += delta;
    else if (frontier_ > first)
        frontier_ = first;

    if (laidOut) {
        const Frame f = frame();
        QTextBlock block = doc->findBlockByNumber(first);
        for (int i = first; i <= lastNew && block.isValid(); ++i, block = block.next()) {
            // Only new paragraphs above the moved frontier are measured now; layoutBlock adds each
            // one to total_ against its zeroed entry.
            if (i >= frontier_)
                break;
            layoutBlock(block, i, f); // counts the new height against an empty entry
        }
        // The paragraph after the change collapses its space with the last one's.
        if (block.isValid() && lastNew + 1 < frontier_) {
            const double space = marginAbove(block);
            total_ += space - space_[lastNew + 1];
            space_[lastNew + 1] = space;
        }
    }
    widestStale_ = true;
    // Repaint from the change down: to the end when the paragraphs below moved.
    const int below = std::min(lastNew + 1, frontier_);
    ensureTops(below);
    const double top = frame().top + tops_[std::min(first, frontier_)];
    // A changed height, an added or removed paragraph, or an edit below the measured part repaints
    // to the bottom; otherwise only the touched paragraphs are repainted, plus one pixel.
    const bool moved = total_ != heightBefore || delta != 0 || !laidOut;
    const double height = moved ? double(INT_MAX) : frame().top + tops_[below] - top + 1;
    reportSize();
    emit update(QRectF(0, top, INT_MAX, height));
}

void LongDocumentLayout::layoutSome()
{
    // One background slice. It lays out from the frontier, stops after kStepMs, reports the size,
    // repaints the newly measured strip and rearms the timer while paragraphs remain.
    const int count = int(height_.size());
    if (frontier_ >= count) {
        reportSize(); // what the last requests laid out
        return;
    }
    QElapsedTimer timer;
    timer.start();
    const double before = laidOutHeight();
    const Frame f = frame();
    QTextBlock block = document()->findBlockByNumber(frontier_);
    while (frontier_ < count && block.isValid()) {
        layoutBlock(block, frontier_, f);
        total_ += space_[frontier_] + height_[frontier_];
        ++frontier_;
        block = block.next();
        // The clock is read only once every 16 paragraphs.
        if ((frontier_ & 15) == 0 && timer.elapsed() >= kStepMs)
            break;
    }
    widestStale_ = true;
    reportSize();
    emit update(QRectF(0, before, INT_MAX, laidOutHeight() - before + 1));
    if (frontier_ < count)
        stepTimer_->start();
}

QSizeF LongDocumentLayout::currentSize() const
{
    // The widest paragraph is recomputed from the width table only after layout has marked it
    // stale.
    if (widestStale_) {
        widest_ = 0;
        for (int i = 0; i < frontier_; ++i)
            widest_ = std::max(widest_, width_[i]);
        widestStale_ = false;
    }
    const QTextFrameFormat ff = document()->rootFrame()->frameFormat();
    const Frame f = frame();
    const double margins = 2 * (fixed(ff.border()) + fixed(ff.padding())) + fixed(ff.leftMargin()) + fixed(ff.rightMargin());
    // Width is the larger of the frame width and the widest paragraph, plus side margins and
    // edges; height is what has been laid out so far plus the bottom space.
    return QSizeF(std::max(f.width, widest_) + margins, laidOutHeight() + f.bottomSpace);
}

void LongDocumentLayout::reportSize()
{
    const QSizeF size = currentSize();
    // Every slice calls this, but the signal is only emitted when the size really changed.
    if (size != reportedSize_) {
        reportedSize_ = size;
        emit documentSizeChanged(size);
    }
}

QSizeF LongDocumentLayout::documentSize() const
{
    // Unlike currentSize, asking for the full size lays out the whole document at once.
    ensureLaidOut(int(height_.size()) - 1);
    return currentSize();
}

int LongDocumentLayout::pageCount() const
{
    const double page = document()->pageSize().height();
    const QSizeF size = documentSize();
    // A page height of zero or less counts as one page; otherwise 2500 of height on pages of 1000
    // gives 3.
    return page <= 0 ? 1 : std::max(1, int(std::ceil(size.height() / page)));
}

QRectF LongDocumentLayout::frameBoundingRect(QTextFrame *frame) const
{
    // Only the root frame is laid out here, so any other frame gets an empty rectangle.
    if (frame != document()->rootFrame())
        return {};
    return QRectF(QPointF(0, 0), documentSize());
}

QRectF LongDocumentLayout::blockBoundingRect(const QTextBlock &block) const
{
    // Hidden paragraphs and a document without a page size get an empty rectangle; a paragraph not
    // yet reached is laid out first.
    if (document()->pageSize().isNull() || !block.isValid() || !block.isVisible())
        return {};
    const int number = block.blockNumber();
    if (number < 0 || number >= int(height_.size()))
        return {};
    ensureLaidOut(number);
    placeBlock(block, number);
    const QTextLayout *tl = block.layout();
    QRectF rect = tl->boundingRect();
    rect.moveTopLeft(tl->position());
    return rect;
}

int LongDocumentLayout::hitTest(const QPointF &point, Qt::HitTestAccuracy accuracy) const
{
    // Lays out as far as the point, then asks the paragraphs from the one
    // whose share of the height holds it, as Qt's layout does.
    QTextDocument *doc = document();
    const int count = int(height_.size());
    // Lays out in chunks of 64 paragraphs until the measured height passes the point's y or the
    // document ends.
    while (frontier_ < count && laidOutHeight() <= point.y())
        ensureLaidOut(frontier_ + 64);
    if (frontier_ == 0)
        return 0;
    int number = std::max(0, blockAtY(point.y()) - 1);
    QTextBlock block = doc->findBlockByNumber(number);
    int position = block.position();
    enum { Before, After, Inside, Exact } hit = Before;
    for (; block.isValid() && number < frontier_; block = block.next(), ++number) {
        if (!block.isVisible())
            continue;
        placeBlock(block, number);
        QTextLayout *tl = block.layout();
        QRectF text = tl->boundingRect();
        text.translate(tl->position());
        // A point above this paragraph's text, less its top margin, stops the search and keeps the
        // earliest position seen.
        if (point.y() < text.top() - block.blockFormat().topMargin()) {
            if (block.position() < position)
                position = block.position();
            break; // every later paragraph is below the point too
        }
        // A point below the text makes the end of this paragraph the candidate, and the search
        // goes on to the next one.
        if (point.y() > text.bottom()) {
            const int after = block.position() + block.length();
            if (after > position) {
                position = after;
                hit = After;
            }
            continue;
        }
        const QPointF at = point - tl->position();
        hit = Inside;
        int offset = 0;
        // Lines above the point move the offset to their end and lines below keep it no later than
        // their start. The line spanning y takes the offset from x, and an x inside its text makes
        // the hit exact.
        for (int i = 0; i < tl->lineCount(); ++i) {
            const QTextLine line = tl->lineAt(i);
            const QRectF lr = line.naturalTextRect();
            if (lr.top() > at.y()) {
                offset = std::min(offset, line.textStart());
            } else if (lr.bottom() <= at.y()) {
                offset = std::max(offset, line.textStart() + line.textLength());
            } else {
                if (lr.left() <= at.x() && lr.right() >= at.x())
                    hit = Exact;
                offset = line.xToCursor(at.x(), accuracy == Qt::ExactHit ? QTextLine::CursorOnCharacter
                                                                         : QTextLine::CursorBetweenCharacters);
                break;
            }
        }
        position = block.position() + offset;
        break;
    }
    // ExactHit gives -1 unless the point lay on a line's text; other hits are clamped to the root
    // frame's last position.
    if (accuracy == Qt::ExactHit && hit != Exact)
        return -1;
    const int last = doc->rootFrame()->lastPosition();
    return std::clamp(position, 0, last);
}

namespace {

void drawListMarker(QPainter *painter, const QAbstractTextDocumentLayout::PaintContext &context, const QTextBlock &block,
                    const QTextCharFormat *selection, QPaintDevice *device)
{
    // The bullet or number left of a list paragraph's first line, as Qt's layout draws it.
    const QTextBlockFormat blockFormat = block.blockFormat();
    const QTextCharFormat charFormat = QTextCursor(block).charFormat();
    QFont font(charFormat.font());
    if (device)
        font = QFont(font, device);
    const QFontMetrics metrics(font);
    auto *list = qobject_cast<QTextList *>(block.document()->objectForFormat(blockFormat));
    if (!list)
        return;
    int style = list->format().style();
    // A list style set on the paragraph itself overrides the list's own.
    if (blockFormat.hasProperty(QTextFormat::ListStyle))
        style = blockFormat.intProperty(QTextFormat::ListStyle);
    const QTextLayout *layout = block.layout();
    if (layout->lineCount() == 0)
        return;
    QPointF pos = layout->position().toPoint();
    const Qt::LayoutDirection dir = block.textDirection();
    const QRectF textRect = layout->lineAt(0).naturalTextRect();
    pos += textRect.topLeft().toPoint();
    if (dir == Qt::RightToLeft)
        pos.rx() += textRect.width();
    QString itemText;
    QSizeF size;
    switch (style) {
    case QTextListFormat::ListDecimal:
    case QTextListFormat::ListLowerAlpha:
    case QTextListFormat::ListUpperAlpha:
    case QTextListFormat::ListLowerRoman:
    case QTextListFormat::ListUpperRoman:
        itemText = list->itemText(block);
        size = QSizeF(metrics.horizontalAdvance(itemText), metrics.height());
        break;
    case QTextListFormat::ListSquare:
    case QTextListFormat::ListCircle:
    case QTextListFormat::ListDisc:
        size = QSizeF(metrics.lineSpacing() / 3, metrics.lineSpacing() / 3);
        break;
    default:
        return;
    }
    QRectF r(pos, size);
    // The marker sits one space's advance from the text: before it for left-to-right, past the
    // line's right edge for right-to-left, and centred vertically on the font height.
    double xoff = metrics.horizontalAdvance(QLatin1Char(' '));
    if (dir == Qt::LeftToRight)
        xoff = -xoff - size.width();
    r.translate(xoff, metrics.height() / 2 - size.height() / 2);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Under a selection the pen takes the selection's colours; otherwise it takes the character's
    // colour, or the palette's text colour when none is set. Bullet shapes are filled with the
    // palette's text brush.
    if (selection) {
        painter->setPen(QPen(selection->foreground(), 0));
        painter->fillRect(r, selection->background());
    } else {
        QBrush fg = charFormat.foreground();
        if (fg == Qt::NoBrush)
            fg = context.palette.text();
        painter->setPen(QPen(fg, 0));
    }
    const QBrush brush = context.palette.brush(QPalette::Text);
    switch (style) {
    case QTextListFormat::ListSquare:
        painter->fillRect(r, brush);
        break;
    case QTextListFormat::ListCircle:
        painter->setPen(QPen(brush, 0));
        painter->drawEllipse(r.translated(0.5, 0.5));
        break;
    case QTextListFormat::ListDisc:
        painter->setBrush(brush);
        painter->setPen(Qt::NoPen);
        painter->drawEllipse(r);
        break;
    default: {
        QTextLayout number(itemText, font, device);
        number.setCacheEnabled(true);
        QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
        option.setTextDirection(dir);
        number.setTextOption(option);
        number.beginLayout();
        QTextLine line = number.createLine();
        if (line.isValid())
            line.setLeadingIncluded(true);
        number.endLayout();
        number.draw(painter, QPointF(r.left(), pos.y()));
        break;
    }
    }
    painter->restore();
}

}

void LongDocumentLayout::draw(QPainter *painter, const PaintContext &context)
{
    QTextDocument *doc = document();
    if (doc->pageSize().isNull())
        return;
    const int count = int(height_.size());
    // Without a valid clip everything is laid out first; with one, layout goes just past the
    // clip's bottom. Painting runs from the paragraph at the clip's top until a paragraph starts
    // below the clip.
    const double clipBottom = context.clip.isValid() ? context.clip.bottom() : std::numeric_limits<double>::infinity();
    const double clipTop = context.clip.isValid() ? context.clip.top() : -std::numeric_limits<double>::infinity();
    if (!context.clip.isValid())
        ensureLaidOut(count - 1);
    while (frontier_ < count && laidOutHeight() <= clipBottom)
        ensureLaidOut(frontier_ + 64);
    if (frontier_ == 0)
        return;
    const QTextFrameFormat ff = doc->rootFrame()->frameFormat();
    const QSizeF size = currentSize();
    // Text is clipped to the frame between its side margins.
    const QRectF frameClip = QRectF(QPointF(0, 0), size).adjusted(ff.leftMargin(), 0, -ff.rightMargin(), 0);
    const QRectF clip = context.clip.isValid() ? (context.clip & frameClip) : frameClip;
    const QVariant widthProperty = property("cursorWidth");
    // A cursorWidth property on the layout sets the caret width; otherwise it is 1.
    const int cursorWidth = widthProperty.isValid() ? widthProperty.toInt() : 1;

    int number = blockAtY(clipTop);
    for (QTextBlock block = doc->findBlockByNumber(number); block.isValid() && number < frontier_;
         block = block.next(), ++number) {
        if (blockTop(number) > clipBottom)
            break;
        if (!block.isVisible())
            continue;
        placeBlock(block, number);
        QTextLayout *tl = block.layout();
        QRectF r = tl->boundingRect();
        r.translate(tl->position());
        if (r.bottom() < clipTop || r.top() > clipBottom)
            continue;
        const QTextBlockFormat blockFormat = block.blockFormat();
        const QBrush background = blockFormat.background();
        if (background != Qt::NoBrush) {
            QRectF rect = r;
            // Without a page width the background runs to the document's right margin rather than
            // ending with the text.
            if (doc->pageSize().width() <= 0)
                rect.setRight(size.width() - ff.rightMargin());
            painter->save();
            painter->setBrushOrigin(r.topLeft());
            painter->fillRect(rect, background);
            painter->restore();
        }
        QList<QTextLayout::FormatRange> selections;
        const int blpos = block.position(), bllen = block.length();
        const QTextCharFormat *selectionFormat = nullptr;
        for (const Selection &range : context.selections) {
            const int selStart = range.cursor.selectionStart() - blpos;
            const int selEnd = range.cursor.selectionEnd() - blpos;
            // Selections that overlap this paragraph become paragraph-relative ranges. A collapsed
            // full-width selection highlights the caret's whole line, and includes the separator
            // when that line ends the paragraph.
            if (selStart < bllen && selEnd > 0 && selEnd > selStart) {
                QTextLayout::FormatRange o;
                o.start = selStart;
                o.length = selEnd - selStart;
                o.format = range.format;
                selections.append(o);
            } else if (!range.cursor.hasSelection() && range.format.hasProperty(QTextFormat::FullWidthSelection)
                       && block.contains(range.cursor.position())) {
                QTextLayout::FormatRange o;
                const QTextLine l = tl->lineForTextPosition(range.cursor.position() - blpos);
                o.start = l.textStart();
                o.length = l.textLength();
                if (o.start + o.length == bllen - 1)
                    ++o.length;
                o.format = range.format;
                selections.append(o);
            }
            // A selection that starts before this paragraph and reaches into it colours the list
            // marker.
            if (selStart < 0 && selEnd >= 1)
                selectionFormat = &range.format;
        }
        if (QTextObject *object = doc->objectForFormat(blockFormat);
            object && object->format().toListFormat().style() != QTextListFormat::ListStyleUndefined)
            drawListMarker(painter, context, block, selectionFormat, paintDevice());
        const QPen oldPen = painter->pen();
        painter->setPen(context.palette.color(QPalette::Text));
        tl->draw(painter, QPointF(0, 0), selections, clip);
        // The caret is drawn when its position falls in this paragraph, or when a value below -1
        // places it in preedit text: -2 is the preedit start and -3 one character after it.
        if ((context.cursorPosition >= blpos && context.cursorPosition < blpos + bllen)
            || (context.cursorPosition < -1 && !tl->preeditAreaText().isEmpty())) {
            int cpos = context.cursorPosition;
            if (cpos < -1)
                cpos = tl->preeditAreaPosition() - (cpos + 2);
            else
                cpos -= blpos;
            tl->drawCursor(painter, QPointF(0, 0), cpos, cursorWidth);
        }
        if (blockFormat.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth)) {
            // A ruler's width is resolved against the paragraph's width and centred; an empty
            // paragraph draws it through its middle, any other along its bottom.
            const double width = blockFormat.lengthProperty(QTextFormat::BlockTrailingHorizontalRulerWidth).value(r.width());
            painter->setPen(context.palette.color(QPalette::Dark));
            const double y = block.length() == 1 ? r.top() + r.height() / 2 : r.bottom();
            const double middle = r.left() + r.width() / 2;
            painter->drawLine(QLineF(middle - width / 2, y, middle + width / 2, y));
        }
        painter->setPen(oldPen);
    }
}
