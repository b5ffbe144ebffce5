/*
 * Keeps the strip's page list and pictures in step with a live QTextDocument. recordChange stores
 * each edit with a fragment copy of the inserted text and widens a Span that bounds the touched
 * region. rebuild then either replays those edits onto the laid-out copy or lays the document out
 * again through buildAnew. A full layout happens after a mode change, a failed replay or too many
 * edits. After a replay, StripReuse::keep maps new pages to old ones so their cached pictures
 * survive. picture() paints missing pictures on demand and caps how many are held.
 */
#include "StripPages.h"

#include "DocumentPageSource.h"
#include "DocumentPages.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace {
// Past these, replaying edits costs more than laying the copy out again.
constexpr int kMaxEdits = 2000;
constexpr qint64 kMaxEditChars = 200000;
// When this many pictures are held, far ones are dropped before a new one is added.
constexpr int kMaxPictures = 240;
}

namespace StripReuse {

QVector<int> keep(const QVector<int> &oldStarts, int oldLength, const QVector<int> &newStarts, int newLength,
                  const Span &span)
{
    // An entry of -1 means the page's picture must be painted again.
    QVector<int> out(newStarts.size(), -1);
    const auto endOf = [](const QVector<int> &starts, int length, int i) {
        // A page ends where the next one starts, and the last page ends at the text length.
        return i + 1 < starts.size() ? starts[i + 1] : length;
    };
    if (span.from < 0) {
        // Nothing changed: pages with the same breaks keep their pictures.
        if (oldLength != newLength)
            return out;
        for (int i = 0; i < newStarts.size() && i < oldStarts.size(); ++i)
            if (oldStarts[i] == newStarts[i] && endOf(oldStarts, oldLength, i) == endOf(newStarts, newLength, i))
                out[i] = i;
        return out;
    }
    // delta is how far text after the edits moved. Typing 5 characters at 100 into 1000 gives a
    // new length of 1005, tail 900, delta 5 and changedEnd 105.
    const int delta = newLength - oldLength;
    const int changedEnd = newLength - span.tail; // first unchanged position after the edits (new text)
    QHash<int, int> oldByStart;
    for (int i = 0; i < oldStarts.size(); ++i)
        oldByStart.insert(oldStarts[i], i);
    for (int i = 0; i < newStarts.size(); ++i) {
        const int start = newStarts[i], end = endOf(newStarts, newLength, i);
        // A page wholly before the first edit must match an old page with the same start and end.
        if (end <= span.from) {
            const auto at = oldByStart.constFind(start);
            if (at != oldByStart.cend() && endOf(oldStarts, oldLength, *at) == end)
                out[i] = *at;
        } else if (start > changedEnd) {
            const auto at = oldByStart.constFind(start - delta);
            if (at != oldByStart.cend() && endOf(oldStarts, oldLength, *at) == end - delta)
                out[i] = *at;
        }
    }
    return out;
}

}

StripPages::StripPages(QTextDocument &source, QObject *parent) : QObject(parent), source_(&source)
{
    // A document reports its changes only once it has a layout.
    source.documentLayout();
    connect(&source, &QTextDocument::contentsChange, this, &StripPages::recordChange);
}

StripPages::~StripPages() = default;

void StripPages::setMode(StripGeometry::Mode mode, const PageSetup &printSetup)
{
    mode_ = mode;
    setup_ = printSetup;
    // With fresh_ set and everything dropped, the next rebuild lays out anew.
    fresh_ = true;
    built_ = false;
    pending_.clear();
    pendingChars_ = 0;
    pictures_.clear();
    starts_.clear();
    surfacePages_.reset();
    printSource_.reset();
}

DocumentPages *StripPages::pages() const
{
    // In print mode the page source owns the pages; otherwise the surface pages are used, which
    // are null in None mode.
    if (printSource_)
        return &printSource_->pages();
    return surfacePages_.get();
}

void StripPages::recordChange(int position, int removed, int added)
{
    if (fresh_ || !source_)
        return; // the next build copies the document as it is then
    // characterCount includes the final paragraph separator; length leaves it out.
    const int length = std::max(0, source_->characterCount() - 1);
    const int tail = std::max(0, length - (position + added));
    span_.from = span_.from < 0 ? position : std::min(span_.from, position);
    // The first recorded edit sets tail outright, and later edits keep the smallest tail, so the
    // span covers every edit.
    span_.tail = span_.from == position && pending_.isEmpty() ? tail : std::min(span_.tail, tail);
    pendingChars_ += removed + added;
    // Past either limit replay is abandoned: fresh_ makes the next rebuild lay out anew, and the
    // early return above skips later edits.
    if (pending_.size() >= kMaxEdits || pendingChars_ > kMaxEditChars) {
        fresh_ = true;
        pending_.clear();
        return;
    }
    // What came is copied now: later edits move and change the source.
    QTextCursor c(source_);
    // Both cursor ends are clamped to the document's length.
    c.setPosition(std::min(position, length));
    c.setPosition(std::min(position + added, std::max(0, source_->characterCount() - 1)), QTextCursor::KeepAnchor);
    // A pure removal carries no fragment, only its count.
    pending_.append({position, removed, added > 0 ? QTextDocumentFragment(c) : QTextDocumentFragment()});
}

Status StripPages::buildAnew()
{
    surfacePages_.reset();
    printSource_.reset();
    pictures_.clear();
    starts_.clear();
    if (mode_ == StripGeometry::Mode::None)
        return Status::success();
    if (mode_ == StripGeometry::Mode::Print) {
        auto made = DocumentPageSource::create(*source_, setup_);
        // A refused page area returns its reason, and the pages stay empty.
        if (!made)
            return Status::failure(made.error());
        printSource_ = made.value();
    } else {
        auto made = DocumentPages::create(*source_, StripGeometry::surfaceOf(mode_));
        if (!made)
            return Status::failure(made.error());
        surfacePages_ = made.value();
    }
    pages()->pageCount(); // copies the whole document now, before it changes again
    ++fullBuilds_;
    return Status::success();
}

bool StripPages::replay()
{
    DocumentPages *p = pages();
    // Replay needs a copy that was already made; otherwise the caller falls back to a full build.
    if (!p || !p->copied())
        return false;
    QTextDocument &copy = p->document();
    for (const Edit &e : std::as_const(pending_)) {
        const int length = copy.characterCount() - 1;
        // An edit reaching past the copy's end means the copy and the record disagree.
        if (e.position < 0 || e.position + e.removed > length + 1)
            return false;
        QTextCursor c(&copy);
        c.setPosition(e.position);
        c.setPosition(std::min(e.position + e.removed, length), QTextCursor::KeepAnchor);
        c.beginEditBlock();
        c.removeSelectedText();
        if (!e.added.isEmpty())
            c.insertFragment(e.added);
        c.endEditBlock();
    }
    // The copy must hold the document's text exactly; anything else (an
    // edit a fragment cannot carry) is laid out anew.
    if (copy.characterCount() != source_->characterCount() || copy.toRawText() != source_->toRawText())
        return false;
    p->remeasure();
    return true;
}

Status StripPages::rebuild()
{
    if (!source_)
        return Status::failure(QStringLiteral("The document is closed."));
    // The old breaks, length and span are saved first, because the rebuild overwrites them and
    // keep() compares old with new.
    const QVector<int> oldStarts = starts_;
    const int oldLength = length_;
    const StripReuse::Span span = span_;
    bool full = fresh_ || !built_;
    // Replay runs only when edits are pending, and a failed replay falls back to a full layout.
    if (!full && !pending_.isEmpty() && !replay())
        full = true;
    // The old pictures are set aside, and only those keep() vouches for come back.
    QHash<int, QImage> old = std::move(pictures_);
    pictures_.clear();
    if (full) {
        fresh_ = false;
        const Status made = buildAnew();
        // A failed build leaves nothing built and fresh_ set, so the next rebuild tries a full
        // layout again.
        if (!made) {
            pending_.clear();
            span_ = {};
            built_ = false;
            fresh_ = true;
            return made;
        }
    }
    pending_.clear();
    pendingChars_ = 0;
    span_ = {};
    DocumentPages *p = pages();
    starts_ = p ? p->pageStarts() : QVector<int>();
    length_ = p ? p->totalLength() : 0;
    built_ = true;
    kept_ = 0;
    // After a full layout no picture is reused.
    if (!full) {
        const QVector<int> reuse = StripReuse::keep(oldStarts, oldLength, starts_, length_, span);
        for (int i = 0; i < reuse.size(); ++i)
            if (reuse[i] >= 0 && old.contains(reuse[i])) {
                pictures_.insert(i, old.value(reuse[i]));
                ++kept_;
            }
    }
    return Status::success();
}

QVector<StripGeometry::PageInfo> StripPages::pageInfos() const
{
    QVector<StripGeometry::PageInfo> out;
    out.reserve(starts_.size());
    for (int i = 0; i < starts_.size(); ++i)
        out.append({StripGeometry::frameOf(i + 1), i + 1, starts_[i]});
    return out;
}

int StripPages::pageOf(int position) const
{
    // The result is the count of starts not after position. Starts {0, 120, 300} give page 2 for
    // 120 and page 1 for 50, and a position before every start still gives 1.
    const auto it = std::upper_bound(starts_.cbegin(), starts_.cend(), position);
    return std::max(1, int(it - starts_.cbegin()));
}

QImage StripPages::picture(int page)
{
    const int index = page - 1;
    if (index < 0 || index >= starts_.size())
        return {};
    if (const auto at = pictures_.constFind(index); at != pictures_.cend())
        return *at;
    const QSizeF paper = printSource_ ? printSource_->pageSize() : QSizeF(pages()->surface());
    // Every picture takes page 1's box; only its size is used, not its place in the strip.
    const StripGeometry::Box box = StripGeometry::pictureOf(mode_, 1, paper);
    QImage image(box.right - box.left, box.bottom - box.top, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The painter maps paper units to picture pixels, so the page is painted at paper size and
        // shrunk to fit.
        painter.scale(image.width() / paper.width(), image.height() / paper.height());
        if (printSource_)
            printSource_->paintPage(painter, index);
        else
            surfacePages_->paintText(painter, index);
    }
    // Pictures far from the ones in sight go, so scrolling through a very
    // long document does not keep every page's picture.
    if (pictures_.size() >= kMaxPictures)
        for (auto it = pictures_.begin(); it != pictures_.end();)
            it = std::abs(it.key() - index) > kMaxPictures / 2 ? pictures_.erase(it) : std::next(it);
    // The trim happens before this insert. With 240 held and index 500 being painted, the pictures
    // below 380 and above 620 go.
    pictures_.insert(index, image);
    return image;
}
