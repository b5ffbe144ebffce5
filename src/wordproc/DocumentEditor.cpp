/*
 * Edits a rich-text document in a graphics view whose scene holds two items over a white page.
 * DocumentTextItem does Qt's editing and adds overwrite mode, refusal of protected text and
 * edit-kind hints for the history. DocumentPreviewItem paints a document that is still being laid
 * out. setDocument puts a short document straight into the text item. A document longer than
 * kStagedLayoutCharacters is kept as pending_, laid out in timed steps by layoutStep, and swapped
 * in by adoptPending. While a document is pending, document() and textCursor() report it, and
 * every editing entry point calls finishLayout first. Caret line numbers come from a cache,
 * lineMarks_, which edits, width changes and height changes cut back.
 */
#include "DocumentEditor.h"

#include "EffectPainter.h"
#include "FormatRules.h"
#include "HiddenTextFormatter.h"
#include "LongDocumentLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QStyleOptionGraphicsItem>
#include <QApplication>
#include <QClipboard>
#include <QGraphicsScene>
#include <QGraphicsSceneDragDropEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsTextItem>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QMimeData>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QElapsedTimer>
#include <QTimer>

namespace {
// Qt counts one redo step fewer than the commands past the undo point (so
// none after undoing the only step); whether there is one to redo is exact.
int redoSteps(const QTextDocument &doc) { return doc.isRedoAvailable() ? doc.availableRedoSteps() + 1 : 0; }

// This margin is used as the offset of both items, and it is doubled in the scene size and text
// width sums.
constexpr int kPageMargin = 12; // white space around the text inside the view
}

// The text item: the editing itself is Qt's; this adds overwrite mode and
// tells the history what kind of edit each key or drop is.
class DocumentTextItem : public QGraphicsTextItem {
public:
    // editor_ is not owned; the item lives in the editor's scene and reads its overwrite, history
    // and hidden-text state directly.
    explicit DocumentTextItem(DocumentEditor *editor) : editor_(editor)
    {
        setTextInteractionFlags(Qt::TextEditorInteraction);
        setFlag(QGraphicsItem::ItemIsFocusable);
    }

    // Painting runs in three layers: effects under the text, Qt's text and caret, then effects
    // over the text. The over layer gets showHidden_, so hidden-text marks follow the editor's
    // setting.
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override
    {
        // Qt frames a focused or selected text item with a dashed line; the
        // page has no such frame (it would look like a boxed paragraph).
        QStyleOptionGraphicsItem plain(*option);
        plain.state &= ~(QStyle::State_HasFocus | QStyle::State_Selected);
        EffectPainter::paintUnder(*painter, *document(), option->exposedRect);
        QGraphicsTextItem::paint(painter, &plain, widget);
        EffectPainter::paintOver(*painter, *document(), option->exposedRect, editor_->showHidden_);
    }

protected:
    // The range a key would change, for the protected-text check.
    static int deleteDirection(QKeyEvent *event)
    {
        // The direction is passed with the cursor to FormatRules::touchesProtected: -1 for
        // Backspace, which reaches back from the caret, 1 for Delete, which reaches forward, and 0
        // for keys that only replace the caret's selection.
        if (event->key() == Qt::Key_Backspace)
            return -1;
        if (event->key() == Qt::Key_Delete)
            return 1;
        return 0;
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        // Shortcuts such as Undo, Paste and Insert go through the editor, so they get its layout,
        // read-only and protection checks instead of Qt's own handling.
        if (editor_->handleEditKey(event))
            return;
        // Only a printable first character counts as typing. Ctrl+letter combinations that carry
        // control characters do not.
        const bool typed = !event->text().isEmpty() && event->text().at(0).isPrint();
        const bool changes = typed || event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete
                             || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter
                             || event->key() == Qt::Key_Tab;
        // An accepted refused key stops here and does not reach Qt's editing.
        if (changes && editor_->refuseProtected(textCursor(), deleteDirection(event))) {
            event->accept();
            return;
        }
        // The kind must be set before Qt handles the key, because the undo command Qt adds while
        // handling it consumes the expectation in attachDocument's handler, which then resets it
        // to Unknown.
        if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete)
            editor_->history_.expect(EditHistory::Kind::Delete);
        else if (typed || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter
                 || event->key() == Qt::Key_Tab)
            editor_->history_.expect(EditHistory::Kind::Typing);
        // In overwrite mode the next character is selected, so the typed one replaces it. At a
        // paragraph end nothing is selected, so typing appends rather than joining paragraphs. An
        // existing selection is replaced as usual.
        if (typed && editor_->overwrite_) {
            QTextCursor c = textCursor();
            if (!c.hasSelection() && !c.atBlockEnd()) {
                c.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
                setTextCursor(c);
            }
        }
        QGraphicsTextItem::keyPressEvent(event);
        // The caret check after every event emits selectionChanged only when position, anchor or
        // revision changed.
        editor_->checkCaret();
    }

    void mousePressEvent(QGraphicsSceneMouseEvent *event) override
    {
        QGraphicsTextItem::mousePressEvent(event);
        editor_->checkCaret();
    }

    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override
    {
        QGraphicsTextItem::mouseMoveEvent(event);
        editor_->checkCaret();
    }

    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override
    {
        QGraphicsTextItem::mouseReleaseEvent(event);
        editor_->checkCaret();
    }

    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override
    {
        QGraphicsTextItem::mouseDoubleClickEvent(event);
        editor_->checkCaret();
    }

    void inputMethodEvent(QInputMethodEvent *event) override
    {
        // Only committed text is checked; pre-edit composition passes through untouched.
        if (!event->commitString().isEmpty() && editor_->refuseProtected(textCursor())) {
            event->accept();
            return;
        }
        if (!event->commitString().isEmpty())
            editor_->history_.expect(EditHistory::Kind::Typing);
        QGraphicsTextItem::inputMethodEvent(event);
        editor_->checkCaret();
    }

    void dropEvent(QGraphicsSceneDragDropEvent *event) override
    {
        QTextCursor at = textCursor();
        // The drop point is hit-tested. On a miss (-1) the current cursor stands in as the drop
        // position.
        const int position = document()->documentLayout()->hitTest(event->pos(), Qt::FuzzyHit);
        if (position >= 0) {
            at.clearSelection();
            at.setPosition(position);
        }
        // A move from inside the program also removes the dragged selection, so the source range
        // must be editable as well as the target.
        const bool moving = event->source() && event->proposedAction() == Qt::MoveAction;
        if (editor_->refuseProtected(at) || (moving && editor_->refuseProtected(textCursor()))) {
            event->ignore();
            return;
        }
        editor_->history_.expect(EditHistory::Kind::DragDrop);
        QGraphicsTextItem::dropEvent(event);
        editor_->checkCaret();
    }

    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override
    {
        // Qt's own text menu is never shown; the editor passes the screen position on instead.
        emit editor_->contextMenuRequested(event->screenPos());
    }

private:
    DocumentEditor *editor_;
};

// Shows a document that is still being laid out: painting lays out only as
// far down as the exposed area reaches.
class DocumentPreviewItem : public QGraphicsItem {
public:
    explicit DocumentPreviewItem(DocumentEditor *editor) : editor_(editor)
    {
        // Paint gets the exposed area, not the whole (very tall) item.
        setFlag(QGraphicsItem::ItemUsesExtendedStyleOption);
    }
    void setDocument(QTextDocument *document)
    {
        prepareGeometryChange();
        document_ = document;
    }
    void sizeChanged() { prepareGeometryChange(); }
    // With no document, the preview is empty and has no area to paint.
    QRectF boundingRect() const override
    {
        if (!document_)
            return {};
        // As tall as any document: growing it step by step would repaint the view each time.
        return QRectF(0, 0, editor_->pendingSize_.width(), 1e7);
    }
    // A cursor position of -1 draws no caret. Saving and restoring the painter keeps the extra
    // clip from leaking into later items.
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *) override
    {
        if (!document_)
            return;
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = option->exposedRect;
        context.cursorPosition = -1;
        painter->save();
        painter->setClipRect(option->exposedRect, Qt::IntersectClip);
        EffectPainter::paintUnder(*painter, *document_, option->exposedRect);
        document_->documentLayout()->draw(painter, context);
        EffectPainter::paintOver(*painter, *document_, option->exposedRect, editor_->showHidden_);
        painter->restore();
    }

private:
    DocumentEditor *editor_;
    QTextDocument *document_ = nullptr;
};

DocumentEditor::DocumentEditor(QWidget *parent) : QGraphicsView(parent), item_(nullptr)
{
    // The scene is parented to the view, so it goes when the view goes.
    setScene(new QGraphicsScene(this));
    setFrameShape(QFrame::NoFrame);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setBackgroundBrush(Qt::white);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
    setFocusPolicy(Qt::StrongFocus);

    // One item and a page: no index to keep up to date.
    scene()->setItemIndexMethod(QGraphicsScene::NoIndex);
    item_ = new DocumentTextItem(this);
    scene()->addItem(item_);
    item_->setPos(kPageMargin, kPageMargin);
    preview_ = new DocumentPreviewItem(this);
    scene()->addItem(preview_);
    preview_->setPos(kPageMargin, kPageMargin);
    preview_->hide();
    // The formatter is parented to the view, but the destructor deletes it explicitly so it goes
    // before the documents it watches.
    hiddenFormatter_ = new HiddenTextFormatter(this);
    layoutTimer_ = new QTimer(this);
    // A zero interval runs layoutStep each time the event loop has worked through pending events,
    // which keeps the window answering between steps.
    layoutTimer_->setInterval(0);
    connect(layoutTimer_, &QTimer::timeout, this, &DocumentEditor::layoutStep);
    QTextDocument *doc = item_->document();
    // This font becomes the fallback: setDocument and showFirstPart copy it into documents whose
    // default font has no family.
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(15);
    doc->setDefaultFont(font);
    doc->setUndoRedoEnabled(true);
    QTextOption option = doc->defaultTextOption();
    option.setTabStopDistance(48);
    doc->setDefaultTextOption(option);

    // The document is attached before relayout, so the size signal from setting the width already
    // reaches updateSceneRect.
    attachDocument(doc);
    hiddenFormatter_->setDocument(doc);
    relayout();
}

DocumentEditor::~DocumentEditor()
{
    // The hidden-text formatter goes before the documents it watches; what
    // it changes on the way out is no news to a window being destroyed.
    blockSignals(true);
    delete hiddenFormatter_;
    hiddenFormatter_ = nullptr;
}

// Each document is attached once. setDocument and adoptPending disconnect the old document and its
// layout first, so handlers never run twice.
void DocumentEditor::attachDocument(QTextDocument *doc)
{
    connect(doc, &QTextDocument::contentsChanged, this, &DocumentEditor::textChanged);
    connect(doc, &QTextDocument::undoCommandAdded, this, [this] {
        // Qt reports a run of typing as added when it is closed, which can be
        // by the Undo itself: that is no new step (it would empty the redo kinds).
        if (undoing_)
            return;
        history_.stepAdded();
        history_.expect(EditHistory::Kind::Unknown);
        emit undoStateChanged();
    });
    connectLayout(doc);
    // The position of an edit decides which cached line marks survive, as forgetLinesFrom shows.
    connect(doc, &QTextDocument::contentsChange, this, [this](int position, int, int) { forgetLinesFrom(position); });
    connect(doc, &QTextDocument::contentsChanged, this, &DocumentEditor::fitLayout);
    connect(doc, &QTextDocument::contentsChanged, this, [this] { checkCaret(); });
    connect(doc, &QTextDocument::modificationChanged, this, &DocumentEditor::modificationChanged);
}

// The connection is to the layout object, not the document, so it has to be made again whenever
// the layout is replaced, as in fitLayout.
void DocumentEditor::connectLayout(QTextDocument *doc)
{
    // Only the scene follows the text's size; the text width changes only
    // with the view (relaying out on every size change never ends).
    connect(doc->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this, [this](const QSizeF &size) {
        // Paragraphs laid out since may have more lines than were counted.
        if (size.height() != lastHeight_)
            lineMarks_.clear();
        lastHeight_ = size.height();
        updateSceneRect(size);
    });
}

// This runs after each content change, so the check also covers tables or frames that are pasted
// in.
void DocumentEditor::fitLayout()
{
    // A long document that gains a table or a frame goes back to Qt's
    // layout, which places them; the text item follows the new layout.
    QTextDocument *doc = item_->document();
    auto *own = qobject_cast<LongDocumentLayout *>(doc->documentLayout());
    if (!own || LongDocumentLayout::usableFor(*doc))
        return;
    // The old layout's handlers are cut before the layout is removed, so its last size signal
    // cannot update the scene.
    disconnect(own, nullptr, this, nullptr);
    {
        // No document signal reaches the editor's handlers while the layout is being swapped.
        const QSignalBlocker quiet(doc);
        doc->setDocumentLayout(nullptr);
    }
    // QTextDocument creates its default layout on demand when none is set.
    doc->documentLayout(); // Qt's layout, made afresh
    connectLayout(doc);
    lineMarks_.clear();
    updateSceneRect(doc->documentLayout()->documentSize());
}

void DocumentEditor::setDocument(std::unique_ptr<QTextDocument> document)
{
    QTextDocument *old = item_->document();
    QTextDocument *doc = document.release();
    // The editor owns each document it is given, through the QObject parent.
    doc->setParent(this);
    if (doc->defaultFont().family().isEmpty())
        doc->setDefaultFont(old->defaultFont());
    doc->setUndoRedoEnabled(true);
    // A pending document was never given to the item or attached, so deleting it needs no
    // disconnection.
    if (pending_) {
        // A document still being laid out is replaced before it was ever shown.
        layoutTimer_->stop();
        preview_->setDocument(nullptr);
        delete pending_;
        pending_ = nullptr;
    }
    // The formatter lets go of the old document before that document can be deleted below.
    hiddenFormatter_->setDocument(nullptr);
    lineMarks_.clear();
    // A long flow of paragraphs gets the layout that edits without visiting
    // every paragraph below the caret.
    if (doc->characterCount() > kStagedLayoutCharacters && LongDocumentLayout::usableFor(*doc))
        doc->setDocumentLayout(new LongDocumentLayout(doc));
    // The width is set before layout starts, so nothing is laid out twice at a wrong width.
    doc->setTextWidth(textWidthForView());
    if (doc->characterCount() > kStagedLayoutCharacters) {
        // The first screen is painted from the layout as far as it goes;
        // the rest is laid out in steps between events.
        pending_ = doc;
        pendingCursor_ = QTextCursor(doc);
        preview_->setDocument(doc);
        preview_->show();
        item_->hide();
        layoutBlock_ = 0;
        // The first step covers 200 paragraphs; layoutStep then tunes the stride to the time each
        // step takes.
        layoutStride_ = 200;
        viewport()->setCursor(Qt::BusyCursor);
        // The page starts one screen tall at the current zoom, for example 600 pixels at zoom 2
        // gives 300 units, and grows with each step.
        pendingSize_ = QSizeF(doc->textWidth(), viewport()->height() / zoom_);
        preview_->sizeChanged();
        updateSceneRect(pendingSize_);
        layoutTimer_->start();
        // These signals let the window read the new document through document() before it is
        // shown.
        emit textChanged();
        emit undoStateChanged();
        emit selectionChanged();
        return;
    }
    disconnect(old, nullptr, this, nullptr);
    disconnect(old->documentLayout(), nullptr, this, nullptr);
    // The text item deletes the document it made itself; one of ours goes here.
    const bool ours = old->parent() == this;
    item_->setDocument(doc);
    if (ours)
        delete old;
    // The new document is attached only after the old one's connections are cut.
    attachDocument(doc);
    hiddenFormatter_->setDocument(doc);
    // The history's edit kinds belonged to the old document.
    history_.clear();
    relayout();
    emit textChanged();
    emit undoStateChanged();
    checkCaret();
}

// A separate partial document is shown in the preview until dropFirstPart is called. This is
// ignored while a document is pending, and any earlier part is dropped first.
void DocumentEditor::showFirstPart(std::unique_ptr<QTextDocument> part)
{
    dropFirstPart();
    if (pending_ || !part)
        return;
    firstPart_ = part.release();
    firstPart_->setParent(this);
    if (firstPart_->defaultFont().family().isEmpty())
        firstPart_->setDefaultFont(item_->document()->defaultFont());
    firstPart_->setTextWidth(textWidthForView());
    // The scroll position is saved so dropFirstPart can return to it after the part, shown from
    // the top, goes.
    scrollBeforePart_ = verticalScrollBar()->value();
    preview_->setDocument(firstPart_);
    preview_->show();
    item_->hide();
    pendingSize_ = QSizeF(firstPart_->textWidth(), viewport()->height() / zoom_);
    preview_->sizeChanged();
    updateSceneRect(pendingSize_);
    verticalScrollBar()->setValue(verticalScrollBar()->minimum());
    viewport()->setCursor(Qt::BusyCursor);
    viewport()->update();
}

void DocumentEditor::dropFirstPart()
{
    if (!firstPart_)
        return;
    preview_->setDocument(nullptr);
    preview_->hide();
    item_->show();
    delete firstPart_;
    firstPart_ = nullptr;
    viewport()->unsetCursor();
    // The relayout comes before the scroll restore, so the saved value is applied against the real
    // scene size again.
    relayout();
    verticalScrollBar()->setValue(scrollBeforePart_);
}

bool DocumentEditor::showsText() const
{
    // characterCount includes the final paragraph end, so an empty document has 1 and shows no
    // text.
    return (firstPart_ ? firstPart_ : document())->characterCount() > 1;
}

void DocumentEditor::layoutStep()
{
    if (!pending_)
        return;
    // Each step lays out about 15 ms of paragraphs so the window keeps answering.
    QElapsedTimer timer;
    timer.start();
    QAbstractTextDocumentLayout *layout = pending_->documentLayout();
    const int blocks = pending_->blockCount();
    // The target block is capped at the last paragraph. Its bounding rectangle gives the height
    // laid out so far.
    layoutBlock_ = std::min(blocks - 1, layoutBlock_ + layoutStride_);
    const QRectF last = layout->blockBoundingRect(pending_->findBlockByNumber(layoutBlock_));
    // The page is widened past the text width when a laid-out line is wider, for example with word
    // wrap off, where the text width is -1.
    pendingSize_ = QSizeF(std::max(pending_->textWidth(), last.right()), last.bottom());
    updateSceneRect(pendingSize_);
    const qint64 spent = std::max<qint64>(1, timer.elapsed());
    // Qt lays some of the text out on its own, so a step can come cheap: the
    // stride grows at most twofold per step.
    layoutStride_ = std::clamp(int(layoutStride_ * 15 / spent), std::max(50, layoutStride_ / 2), layoutStride_ * 2);
    if (layoutBlock_ >= blocks - 1)
        adoptPending();
}

void DocumentEditor::finishLayout()
{
    // finishing_ blocks re-entry from handlers of the signals that adoptPending emits.
    if (!pending_ || finishing_)
        return;
    finishing_ = true;
    pending_->documentLayout()->documentSize(); // lays out what is left
    adoptPending();
    finishing_ = false;
}

void DocumentEditor::adoptPending()
{
    layoutTimer_->stop();
    QTextDocument *doc = pending_;
    // The cursor is copied before pending_ is cleared, since textCursor() returns pendingCursor_
    // only while pending_ is set.
    const QTextCursor cursor = pendingCursor_;
    pending_ = nullptr;
    pendingCursor_ = QTextCursor();
    lineMarks_.clear();
    disconnect(doc->documentLayout(), nullptr, this, nullptr);
    QTextDocument *old = item_->document();
    disconnect(old, nullptr, this, nullptr);
    disconnect(old->documentLayout(), nullptr, this, nullptr);
    const bool ours = old->parent() == this;
    // Laid out already, so the text item takes it without laying it out again.
    item_->setDocument(doc);
    if (ours)
        delete old;
    attachDocument(doc);
    hiddenFormatter_->setDocument(doc);
    preview_->setDocument(nullptr);
    preview_->hide();
    item_->show();
    // The interaction flags are applied again from readOnly_ after the swap, so a setReadOnly call
    // made while the document was pending takes effect.
    item_->setTextInteractionFlags(readOnly_ ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                                             : Qt::TextEditorInteraction);
    item_->setTextCursor(cursor);
    history_.clear();
    relayout();
    viewport()->unsetCursor();
    // The text item takes focus only if the view has it, so adoption never steals focus from
    // another widget.
    if (hasFocus())
        scene()->setFocusItem(item_);
    emit undoStateChanged();
    checkCaret();
    emit layoutFinished();
}

void DocumentEditor::setShowHiddenText(bool show)
{
    showHidden_ = show;
    hiddenFormatter_->setShowHidden(show);
    viewport()->update();
}

// allowProtected_ turns the check off. A refusal beeps and emits a signal; the const_cast is there
// only to emit from a const method.
bool DocumentEditor::refuseProtected(const QTextCursor &range, int deleteDirection) const
{
    if (allowProtected_ || !FormatRules::touchesProtected(range, deleteDirection))
        return false;
    QApplication::beep();
    emit const_cast<DocumentEditor *>(this)->protectedChangeRefused();
    return true;
}

void DocumentEditor::setReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    item_->setTextInteractionFlags(readOnly ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                                            : Qt::TextEditorInteraction);
}

// While a document is pending, callers see it and its cursor, not the older document still held by
// the hidden item.
QTextDocument *DocumentEditor::document() const { return pending_ ? pending_ : item_->document(); }
QTextCursor DocumentEditor::textCursor() const { return pending_ ? pendingCursor_ : item_->textCursor(); }

void DocumentEditor::setTextCursor(const QTextCursor &cursor)
{
    if (pending_)
        pendingCursor_ = cursor;
    else
        item_->setTextCursor(cursor);
    checkCaret();
}

void DocumentEditor::checkCaret()
{
    const QTextCursor c = textCursor();
    // The revision is compared too, so an edit that leaves the caret in place, such as Delete,
    // still reports a change.
    if (c.position() == caretPosition_ && c.anchor() == caretAnchor_ && document()->revision() == caretRevision_)
        return;
    caretPosition_ = c.position();
    caretAnchor_ = c.anchor();
    caretRevision_ = document()->revision();
    emit selectionChanged();
}

QString DocumentEditor::toPlainText() const { return document()->toPlainText(); }

void DocumentEditor::setZoom(double ratio)
{
    // A ratio of zero or below, or one equal to the current zoom, changes nothing.
    if (ratio <= 0 || qFuzzyCompare(ratio, zoom_))
        return;
    zoom_ = ratio;
    setTransform(QTransform::fromScale(ratio, ratio));
    // The text width depends on the zoom, so the text is laid out again.
    relayout();
}

void DocumentEditor::setWordWrap(bool wrap)
{
    wordWrap_ = wrap;
    // With wrap off the text width is -1, so lines run on, and the horizontal bar is always shown.
    setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
    relayout();
}

void DocumentEditor::setOverwriteMode(bool overwrite) { overwrite_ = overwrite; }

bool DocumentEditor::isModified() const { return document()->isModified(); }
void DocumentEditor::setModified(bool modified) { document()->setModified(modified); }

bool DocumentEditor::canUndo() const { return document()->isUndoAvailable(); }
bool DocumentEditor::canRedo() const { return document()->isRedoAvailable(); }

bool DocumentEditor::canPaste() const
{
    const QMimeData *data = QApplication::clipboard()->mimeData();
    return data && (data->hasText() || data->hasHtml() || data->hasImage());
}

void DocumentEditor::clearUndo()
{
    // Qt's undo and redo stacks and the kind history are cleared together so their step counts
    // stay matched.
    document()->clearUndoRedoStacks();
    history_.clear();
    emit undoStateChanged();
}

double DocumentEditor::textWidthForView() const
{
    // The text is as wide as the view shows at this zoom, so zooming in
    // enlarges the text without hiding its right edge.
    const double visible = viewport()->width() / zoom_ - 2 * kPageMargin;
    // Example: an 800-pixel viewport at zoom 2 gives 400 - 24 = 376 units of text width. The
    // minimum is 50. A width of -1 means no wrap.
    return wordWrap_ ? std::max(50.0, visible) : -1;
}

void DocumentEditor::relayout()
{
    // Setting a width lays the whole text out again: only when it changed.
    const double width = textWidthForView();
    QTextDocument *doc = document();
    // A pending document given a new width starts its staged layout again from block 0.
    if (doc->textWidth() != width) {
        lineMarks_.clear();
        if (pending_) {
            pending_->setTextWidth(width);
            layoutBlock_ = 0;
        } else {
            item_->setTextWidth(width);
        }
    }
    updateSceneRect(pending_ ? pendingSize_ : item_->boundingRect().size());
}

void DocumentEditor::updateSceneRect(const QSizeF &size)
{
    // The scene is at least one viewport at the current zoom, so the white page fills the view.
    // Example: a 376-wide text plus 24 of margins gives 400, which equals 800/2.
    const double width = std::max<double>(size.width() + 2 * kPageMargin, viewport()->width() / zoom_);
    const double height = std::max<double>(size.height() + 2 * kPageMargin, viewport()->height() / zoom_);
    // The rectangle is set only when it differs, which avoids needless scene updates.
    if (scene()->sceneRect() != QRectF(0, 0, width, height))
        scene()->setSceneRect(0, 0, width, height);
}

void DocumentEditor::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    relayout();
}

namespace {
constexpr int kLineMarkStride = 256; // blocks between two remembered line numbers

int linesOf(const QTextBlock &b)
{
    // A paragraph not yet laid out, or laid out with no lines, counts as one line.
    return b.layout() ? std::max(1, b.layout()->lineCount()) : 1;
}
}

// lineMarks_[k] holds the number of lines in blocks before block k*256. Example for block 600:
// marks are added for blocks 0-255 and 256-511, then the loop stops because 768 > 600. The count
// starts from lineMarks_[2] and adds blocks 512 to 599.
int DocumentEditor::linesBefore(const QTextBlock &block) const
{
    // Line numbers at every 256th block are remembered until an edit or a
    // new width changes the lines above them; the rest is counted.
    const int target = block.blockNumber();
    const QTextDocument *doc = document();
    if (lineMarks_.isEmpty())
        lineMarks_.append(0);
    while ((lineMarks_.size() - 1) * kLineMarkStride + kLineMarkStride <= target) {
        const int from = (lineMarks_.size() - 1) * kLineMarkStride;
        int lines = lineMarks_.last();
        QTextBlock b = doc->findBlockByNumber(from);
        for (int i = 0; i < kLineMarkStride && b.isValid(); ++i, b = b.next())
            lines += linesOf(b);
        lineMarks_.append(lines);
    }
    const int mark = target / kLineMarkStride;
    int lines = lineMarks_[mark];
    for (QTextBlock b = doc->findBlockByNumber(mark * kLineMarkStride); b.isValid() && b != block; b = b.next())
        lines += linesOf(b);
    return lines;
}

void DocumentEditor::forgetLinesFrom(int position)
{
    const int blockNumber = document()->findBlock(position).blockNumber();
    // Example: an edit in block 300 keeps 300/256+1 = 2 marks, for blocks 0 and 256, and drops the
    // mark for block 512 onward. An invalid block (-1) keeps only the first mark.
    const int keep = std::max(0, blockNumber) / kLineMarkStride + 1;
    if (lineMarks_.size() > keep)
        lineMarks_.resize(keep);
}

// The line number is counted from 0 across the whole document, by visual lines: the lines before
// the paragraph plus the caret's line inside it.
int DocumentEditor::caretLine() const
{
    const QTextCursor c = textCursor();
    const QTextBlock block = c.block();
    int line = linesBefore(block);
    if (const QTextLayout *layout = block.layout(); layout && layout->lineCount() > 0)
        line += std::max(0, layout->lineForTextPosition(c.positionInBlock()).lineNumber());
    return line;
}

int DocumentEditor::caretColumn() const
{
    const QTextCursor c = textCursor();
    const QTextLayout *layout = c.block().layout();
    if (!layout || layout->lineCount() == 0)
        return c.positionInBlock();
    const QTextLine line = layout->lineForTextPosition(c.positionInBlock());
    return line.isValid() ? c.positionInBlock() - line.textStart() : c.positionInBlock();
}

int DocumentEditor::lineCount() const
{
    const QTextBlock last = document()->lastBlock();
    return linesBefore(last) + linesOf(last);
}

void DocumentEditor::insertText(const QString &text)
{
    // The layout is finished first, so the edit lands on the document held by the text item. The
    // read-only check comes after that.
    finishLayout();
    if (readOnly_)
        return;
    QTextCursor c = textCursor();
    if (refuseProtected(c))
        return;
    history_.expect(EditHistory::Kind::Typing);
    c.insertText(text);
    setTextCursor(c);
}

void DocumentEditor::undo()
{
    finishLayout();
    if (readOnly_)
        return;
    if (!canUndo())
        return;
    QTextCursor c = textCursor();
    // undoing_ keeps the undoCommandAdded handler from counting a closed typing run as a new step.
    undoing_ = true;
    document()->undo(&c);
    undoing_ = false;
    item_->setTextCursor(c);
    history_.undone();
    // After the history shifts its kinds, it is synced with Qt's own step counts, using redoSteps
    // to correct Qt's count of redo steps.
    history_.sync(document()->availableUndoSteps(), redoSteps(*document()));
    emit undoStateChanged();
}

void DocumentEditor::redo()
{
    finishLayout();
    if (readOnly_)
        return;
    if (!canRedo())
        return;
    QTextCursor c = textCursor();
    undoing_ = true;
    document()->redo(&c);
    undoing_ = false;
    item_->setTextCursor(c);
    history_.redone();
    history_.sync(document()->availableUndoSteps(), redoSteps(*document()));
    emit undoStateChanged();
}

void DocumentEditor::copy()
{
    // Copying changes nothing, so it needs no finished layout and uses the pending cursor if there
    // is one.
    const QTextCursor c = textCursor();
    if (!c.hasSelection())
        return;
    auto *data = new QMimeData;
    const QTextDocumentFragment fragment = c.selection();
    data->setHtml(fragment.toHtml());
    QString text = fragment.toPlainText();
    // Qt's paragraph and line separators become plain newlines, so plain-text paste targets get
    // normal line breaks.
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    data->setText(text);
    QApplication::clipboard()->setMimeData(data);
}

void DocumentEditor::cut()
{
    finishLayout();
    if (readOnly_)
        return;
    QTextCursor c = textCursor();
    if (!c.hasSelection())
        return;
    if (refuseProtected(c)) {
        // A refused cut still copies; only the removal is skipped.
        copy();
        return;
    }
    copy();
    history_.expect(EditHistory::Kind::Cut);
    // The removal is one edit block, so one Undo restores it.
    c.beginEditBlock();
    c.removeSelectedText();
    c.endEditBlock();
    setTextCursor(c);
}

void DocumentEditor::paste()
{
    finishLayout();
    if (readOnly_)
        return;
    const QMimeData *data = QApplication::clipboard()->mimeData();
    if (!data)
        return;
    QTextCursor c = textCursor();
    if (refuseProtected(c))
        return;
    history_.expect(EditHistory::Kind::Paste);
    // An edit block of its own keeps the paste from merging into the typing before it.
    c.beginEditBlock();
    // The guard closes the edit block on every path, including the early return when nothing is
    // pasted.
    const auto end = qScopeGuard([&c] { c.endEditBlock(); });
    // HTML is preferred over plain text, and plain text over an image.
    if (data->hasHtml())
        c.insertFragment(QTextDocumentFragment::fromHtml(data->html(), document()));
    else if (data->hasText())
        c.insertText(data->text());
    else if (data->hasImage()) {
        const QImage image = qvariant_cast<QImage>(data->imageData());
        c.insertImage(image);
    } else {
        // With nothing inserted, the expectation is reset so the Paste kind does not attach to a
        // later edit.
        history_.expect(EditHistory::Kind::Unknown);
        return;
    }
    setTextCursor(c);
}

void DocumentEditor::selectAll()
{
    // This works on a pending document too, storing the selection in the pending cursor.
    QTextCursor c(document());
    c.select(QTextCursor::Document);
    setTextCursor(c);
}

void DocumentEditor::focusText()
{
    setFocus(Qt::OtherFocusReason);
    scene()->setFocusItem(item_);
}

void DocumentEditor::focusInEvent(QFocusEvent *event)
{
    QGraphicsView::focusInEvent(event);
    // Focus goes straight to the text item so keys reach it rather than stopping at the view.
    scene()->setFocusItem(item_);
}

bool DocumentEditor::handleEditKey(QKeyEvent *event)
{
    if (event == QKeySequence::Undo) { undo(); return true; }
    if (event == QKeySequence::Redo) { redo(); return true; }
    if (event == QKeySequence::Cut) { cut(); return true; }
    if (event == QKeySequence::Copy) { copy(); return true; }
    if (event == QKeySequence::Paste) { paste(); return true; }
    // Only a plain Insert toggles overwrite. Shortcuts that use Insert with modifiers are matched
    // by the checks above it.
    if (event->key() == Qt::Key_Insert && event->modifiers() == Qt::NoModifier) {
        overwrite_ = !overwrite_;
        return true;
    }
    return false;
}

void DocumentEditor::keyPressEvent(QKeyEvent *event)
{
    // Any key finishes a staged layout first, so the key reaches an adopted, editable document.
    finishLayout();
    switch (event->key()) {
    case Qt::Key_NumLock:
    case Qt::Key_CapsLock:
    case Qt::Key_ScrollLock:
        QGraphicsView::keyPressEvent(event);
        emit lockKeyPressed();
        return;
    // Insert reaches the text item, which toggles overwrite in handleEditKey, before the signal,
    // so listeners read the new mode.
    case Qt::Key_Insert:
        QGraphicsView::keyPressEvent(event);
        emit lockKeyPressed();
        return;
    default:
        QGraphicsView::keyPressEvent(event);
    }
}

void DocumentEditor::keyReleaseEvent(QKeyEvent *event)
{
    QGraphicsView::keyReleaseEvent(event);
    emit keyReleased(event->key());
}

int DocumentEditor::positionAtViewportPoint(const QPoint &point) const
{
    const QTextDocument *doc = document();
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    const QPointF at = mapToScene(point) - item_->pos();
    const QSizeF size = pending_ ? pendingSize_ : item_->boundingRect().size();
    // The last cursor position is characterCount minus 1, because the final paragraph end cannot
    // hold the caret.
    const int end = doc->characterCount() - 1;
    if (at.y() >= size.height())
        return end;
    // Above the first line counts as on it.
    const QTextBlock first = doc->firstBlock();
    const QRectF firstRect = layout->blockBoundingRect(first);
    const double firstLine = first.layout() && first.layout()->lineCount() > 0
                                 ? firstRect.top() + first.layout()->lineAt(0).y() + first.layout()->lineAt(0).height() / 2
                                 : firstRect.top();
    // x is clamped inside the text, and y is raised to the middle of the first line, so a point in
    // the top margin hits the first line.
    const QPointF inside(std::clamp(at.x(), 0.0, std::max(0.0, size.width() - 1)), std::max(firstLine, at.y()));
    const int position = layout->hitTest(inside, Qt::FuzzyHit);
    return position < 0 ? end : std::min(position, end);
}

void DocumentEditor::mousePressEvent(QMouseEvent *event)
{
    finishLayout();
    // A press on the page outside the text (margins, below the last line)
    // would take the focus from the text; it places the caret instead.
    const QPointF scenePos = mapToScene(event->pos());
    // A Shift press outside the text extends the selection, as it does inside it.
    if (event->button() == Qt::LeftButton && !item_->sceneBoundingRect().contains(scenePos)) {
        QTextCursor c = textCursor();
        const int position = positionAtViewportPoint(event->pos());
        c.setPosition(position, event->modifiers() & Qt::ShiftModifier ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
        setFocus(Qt::MouseFocusReason);
        scene()->setFocusItem(item_, Qt::MouseFocusReason);
        setTextCursor(c);
        event->accept();
        return;
    }
    QGraphicsView::mousePressEvent(event);
    // Any press, even on scene space, leaves the focus on the text item.
    if (scene()->focusItem() != item_)
        scene()->setFocusItem(item_, Qt::MouseFocusReason);
}

void DocumentEditor::mouseReleaseEvent(QMouseEvent *event)
{
    QGraphicsView::mouseReleaseEvent(event);
    emit mouseReleased();
}

void DocumentEditor::contextMenuEvent(QContextMenuEvent *event)
{
    emit contextMenuRequested(event->globalPos());
}

void DocumentEditor::wheelEvent(QWheelEvent *event)
{
    // Holding the left button turns the wheel into zoom (scrolling down zooms
    // in); Ctrl and the wheel zoom as in other programs (up zooms in).
    const int delta = event->angleDelta().y();
    // This check comes before the Ctrl check, so holding the button wins when both are in use.
    if (event->buttons() & Qt::LeftButton) {
        if (delta != 0)
            emit zoomRequested(delta < 0 ? 1 : -1);
        event->accept();
        return;
    }
    if (event->modifiers() & Qt::ControlModifier) {
        if (delta != 0)
            emit zoomRequested(delta > 0 ? 1 : -1);
        event->accept();
        return;
    }
    QGraphicsView::wheelEvent(event);
}

void DocumentEditor::scrollLineToTop(int position)
{
    // Geometry is needed for the target line, so a pending layout is finished first.
    if (pending_)
        finishLayout();
    QTextDocument *doc = document();
    // The position is clamped to the document, so an out-of-range value scrolls to the first or
    // last paragraph.
    const QTextBlock block = doc->findBlock(std::clamp(position, 0, std::max(0, doc->characterCount() - 1)));
    if (!block.isValid())
        return;
    double y = doc->documentLayout()->blockBoundingRect(block).top();
    if (const QTextLayout *lines = block.layout(); lines && lines->lineCount() > 0)
        y += lines->lineForTextPosition(position - block.position()).isValid()
                 ? lines->lineForTextPosition(position - block.position()).y()
                 : 0;
    // kPageMargin adds the item's offset in the scene. The mapped y is the line's distance from
    // the viewport top, so adding it to the scroll value brings the line to the top.
    const QPoint at = mapFromScene(QPointF(0, kPageMargin + y));
    verticalScrollBar()->setValue(verticalScrollBar()->value() + at.y());
}
