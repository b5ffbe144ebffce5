#include "DocumentEditor.h"

#include "EffectPainter.h"
#include "FormatRules.h"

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

namespace {
constexpr int kPageMargin = 12; // white space around the text inside the view
}

// The text item: the editing itself is Qt's; this adds overwrite mode and
// tells the history what kind of edit each key or drop is.
class DocumentTextItem : public QGraphicsTextItem {
public:
    explicit DocumentTextItem(DocumentEditor *editor) : editor_(editor)
    {
        setTextInteractionFlags(Qt::TextEditorInteraction);
        setFlag(QGraphicsItem::ItemIsFocusable);
    }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override
    {
        EffectPainter::paintUnder(*painter, *document(), option->exposedRect);
        QGraphicsTextItem::paint(painter, option, widget);
        EffectPainter::paintOver(*painter, *document(), option->exposedRect);
    }

protected:
    // The range a key would change, for the protected-text check.
    static int deleteDirection(QKeyEvent *event)
    {
        if (event->key() == Qt::Key_Backspace)
            return -1;
        if (event->key() == Qt::Key_Delete)
            return 1;
        return 0;
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        if (editor_->handleEditKey(event))
            return;
        const bool typed = !event->text().isEmpty() && event->text().at(0).isPrint();
        const bool changes = typed || event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete
                             || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter
                             || event->key() == Qt::Key_Tab;
        if (changes && editor_->refuseProtected(textCursor(), deleteDirection(event))) {
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete)
            editor_->history_.expect(EditHistory::Kind::Delete);
        else if (typed || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter
                 || event->key() == Qt::Key_Tab)
            editor_->history_.expect(EditHistory::Kind::Typing);
        if (typed && editor_->overwrite_) {
            QTextCursor c = textCursor();
            if (!c.hasSelection() && !c.atBlockEnd()) {
                c.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
                setTextCursor(c);
            }
        }
        QGraphicsTextItem::keyPressEvent(event);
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
        const int position = document()->documentLayout()->hitTest(event->pos(), Qt::FuzzyHit);
        if (position >= 0) {
            at.clearSelection();
            at.setPosition(position);
        }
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
        emit editor_->contextMenuRequested(event->screenPos());
    }

private:
    DocumentEditor *editor_;
};

DocumentEditor::DocumentEditor(QWidget *parent) : QGraphicsView(parent), item_(nullptr)
{
    setScene(new QGraphicsScene(this));
    setFrameShape(QFrame::NoFrame);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setBackgroundBrush(Qt::white);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
    setFocusPolicy(Qt::StrongFocus);

    item_ = new DocumentTextItem(this);
    scene()->addItem(item_);
    item_->setPos(kPageMargin, kPageMargin);
    QTextDocument *doc = item_->document();
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(15);
    doc->setDefaultFont(font);
    doc->setUndoRedoEnabled(true);
    QTextOption option = doc->defaultTextOption();
    option.setTabStopDistance(48);
    doc->setDefaultTextOption(option);

    attachDocument(doc);
    relayout();
}

DocumentEditor::~DocumentEditor() = default;

void DocumentEditor::attachDocument(QTextDocument *doc)
{
    connect(doc, &QTextDocument::contentsChanged, this, &DocumentEditor::textChanged);
    connect(doc, &QTextDocument::undoCommandAdded, this, [this] {
        history_.stepAdded();
        history_.expect(EditHistory::Kind::Unknown);
        emit undoStateChanged();
    });
    connect(doc->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this] { relayout(); });
    connect(doc, &QTextDocument::contentsChanged, this, [this] { checkCaret(); });
    connect(doc, &QTextDocument::modificationChanged, this, &DocumentEditor::modificationChanged);
}

void DocumentEditor::setDocument(std::unique_ptr<QTextDocument> document)
{
    QTextDocument *old = item_->document();
    QTextDocument *doc = document.release();
    doc->setParent(this);
    if (doc->defaultFont().family().isEmpty())
        doc->setDefaultFont(old->defaultFont());
    doc->setUndoRedoEnabled(true);
    disconnect(old, nullptr, this, nullptr);
    disconnect(old->documentLayout(), nullptr, this, nullptr);
    // The text item deletes the document it made itself; one of ours goes here.
    const bool ours = old->parent() == this;
    item_->setDocument(doc);
    if (ours)
        delete old;
    attachDocument(doc);
    history_.clear();
    relayout();
    emit textChanged();
    emit undoStateChanged();
    checkCaret();
}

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

QTextDocument *DocumentEditor::document() const { return item_->document(); }
QTextCursor DocumentEditor::textCursor() const { return item_->textCursor(); }

void DocumentEditor::setTextCursor(const QTextCursor &cursor)
{
    item_->setTextCursor(cursor);
    checkCaret();
}

void DocumentEditor::checkCaret()
{
    const QTextCursor c = item_->textCursor();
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
    if (ratio <= 0 || qFuzzyCompare(ratio, zoom_))
        return;
    zoom_ = ratio;
    setTransform(QTransform::fromScale(ratio, ratio));
    relayout();
}

void DocumentEditor::setWordWrap(bool wrap)
{
    wordWrap_ = wrap;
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
    document()->clearUndoRedoStacks();
    history_.clear();
    emit undoStateChanged();
}

void DocumentEditor::relayout()
{
    // The text is as wide as the view shows at this zoom, so zooming in
    // enlarges the text without hiding its right edge.
    const double visible = viewport()->width() / zoom_ - 2 * kPageMargin;
    item_->setTextWidth(wordWrap_ ? std::max(50.0, visible) : -1);
    const QRectF bounds = item_->boundingRect();
    const double width = std::max<double>(bounds.width() + 2 * kPageMargin, viewport()->width() / zoom_);
    const double height = std::max<double>(bounds.height() + 2 * kPageMargin, viewport()->height() / zoom_);
    scene()->setSceneRect(0, 0, width, height);
}

void DocumentEditor::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    relayout();
}

int DocumentEditor::caretLine() const
{
    const QTextCursor c = textCursor();
    const QTextBlock block = c.block();
    int line = 0;
    for (QTextBlock b = document()->begin(); b.isValid() && b != block; b = b.next())
        line += b.layout() ? std::max(1, b.layout()->lineCount()) : 1;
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
    int lines = 0;
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
        lines += b.layout() ? std::max(1, b.layout()->lineCount()) : 1;
    return lines;
}

void DocumentEditor::insertText(const QString &text)
{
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
    if (readOnly_)
        return;
    if (!canUndo())
        return;
    QTextCursor c = textCursor();
    document()->undo(&c);
    item_->setTextCursor(c);
    history_.undone();
    history_.sync(document()->availableUndoSteps(), document()->availableRedoSteps());
    emit undoStateChanged();
}

void DocumentEditor::redo()
{
    if (readOnly_)
        return;
    if (!canRedo())
        return;
    QTextCursor c = textCursor();
    document()->redo(&c);
    item_->setTextCursor(c);
    history_.redone();
    history_.sync(document()->availableUndoSteps(), document()->availableRedoSteps());
    emit undoStateChanged();
}

void DocumentEditor::copy()
{
    const QTextCursor c = textCursor();
    if (!c.hasSelection())
        return;
    auto *data = new QMimeData;
    const QTextDocumentFragment fragment = c.selection();
    data->setHtml(fragment.toHtml());
    QString text = fragment.toPlainText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    data->setText(text);
    QApplication::clipboard()->setMimeData(data);
}

void DocumentEditor::cut()
{
    if (readOnly_)
        return;
    QTextCursor c = textCursor();
    if (!c.hasSelection())
        return;
    if (refuseProtected(c)) {
        copy();
        return;
    }
    copy();
    history_.expect(EditHistory::Kind::Cut);
    c.beginEditBlock();
    c.removeSelectedText();
    c.endEditBlock();
    setTextCursor(c);
}

void DocumentEditor::paste()
{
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
    const auto end = qScopeGuard([&c] { c.endEditBlock(); });
    if (data->hasHtml())
        c.insertFragment(QTextDocumentFragment::fromHtml(data->html(), document()));
    else if (data->hasText())
        c.insertText(data->text());
    else if (data->hasImage()) {
        const QImage image = qvariant_cast<QImage>(data->imageData());
        c.insertImage(image);
    } else {
        history_.expect(EditHistory::Kind::Unknown);
        return;
    }
    setTextCursor(c);
}

void DocumentEditor::selectAll()
{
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
    scene()->setFocusItem(item_);
}

bool DocumentEditor::handleEditKey(QKeyEvent *event)
{
    if (event == QKeySequence::Undo) { undo(); return true; }
    if (event == QKeySequence::Redo) { redo(); return true; }
    if (event == QKeySequence::Cut) { cut(); return true; }
    if (event == QKeySequence::Copy) { copy(); return true; }
    if (event == QKeySequence::Paste) { paste(); return true; }
    if (event->key() == Qt::Key_Insert && event->modifiers() == Qt::NoModifier) {
        overwrite_ = !overwrite_;
        return true;
    }
    return false;
}

void DocumentEditor::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_NumLock:
    case Qt::Key_CapsLock:
    case Qt::Key_ScrollLock:
        QGraphicsView::keyPressEvent(event);
        emit lockKeyPressed();
        return;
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
