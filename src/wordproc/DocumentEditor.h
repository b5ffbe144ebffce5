#pragma once
// The editing control of a word-processor document: a rich text document
// shown in a zoomable view. Zoom scales everything (text, pictures, caret)
// while the text keeps its layout width, as on paper. It tracks the kind of
// every undo step and reports the keys and mouse actions the document window
// reacts to.
#include "EditHistory.h"

#include <QGraphicsView>
#include <QTextCursor>
#include <QVector>
#include <memory>

class QTextDocument;
class QTimer;
class QTextBlock;
class DocumentTextItem;
class DocumentPreviewItem;
class HiddenTextFormatter;

class DocumentEditor : public QGraphicsView {
    Q_OBJECT
public:
    explicit DocumentEditor(QWidget *parent = nullptr);
    ~DocumentEditor() override;

    QTextDocument *document() const;
    // Shows another document (a file just read); the editor owns it from now on.
    // A long document is laid out in short steps while its first screen is
    // already shown; editing waits for the last step (see isLayingOut).
    void setDocument(std::unique_ptr<QTextDocument> document);
    // True while a document given to setDocument is still being laid out.
    bool isLayingOut() const { return pending_ != nullptr; }
    // Lays the rest out at once (editing needs the whole layout).
    void finishLayout();
    // Documents of more characters than this are laid out in steps.
    static constexpr int kStagedLayoutCharacters = 100000;

    // Shows the beginning of a file still being read, read-only, in place of
    // the document, which stays this editor's document until setDocument.
    void showFirstPart(std::unique_ptr<QTextDocument> part);
    // Shows the editor's own document again.
    void dropFirstPart();
    // True when what the view shows holds text (the first part counts).
    bool showsText() const;

    // Hidden text takes no room unless hidden text is shown (then it is marked).
    void setShowHiddenText(bool show);
    bool showHiddenText() const { return showHidden_; }
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return readOnly_; }
    QTextCursor textCursor() const;
    void setTextCursor(const QTextCursor &cursor);
    QString toPlainText() const;
    bool hasSelection() const { return textCursor().hasSelection(); }

    // Scrolls so that the line holding `position` is the first one shown
    // (as far as the scroll range allows).
    void scrollLineToTop(int position);

    void setZoom(double ratio);
    double zoom() const { return zoom_; }
    void setWordWrap(bool wrap);
    bool wordWrap() const { return wordWrap_; }
    void setOverwriteMode(bool overwrite);
    bool overwriteMode() const { return overwrite_; }

    bool isModified() const;
    void setModified(bool modified);

    EditHistory &history() { return history_; }
    const EditHistory &history() const { return history_; }
    bool canUndo() const;
    bool canRedo() const;
    bool canPaste() const;
    void clearUndo();

    // The caret position nearest to a point of the viewport: above the text
    // the start, below the last line the end, beside a line its nearest end.
    int positionAtViewportPoint(const QPoint &point) const;

    // Caret line and column as laid out, both from 0.
    int caretLine() const;
    int caretColumn() const;
    int lineCount() const;

    void insertText(const QString &text); // as typed: replaces the selection

    // Protected characters refuse every change of their text unless this is set.
    void setAllowProtectedChange(bool allow) { allowProtected_ = allow; }
    // True (and the change refused) when an edit of this range would touch protected text.
    bool refuseProtected(const QTextCursor &range, int deleteDirection = 0) const;

public slots:
    void undo();
    void redo();
    void cut();
    void copy();
    void paste();
    void selectAll();
    void focusText();

signals:
    void textChanged();
    void selectionChanged();
    void undoStateChanged();
    void modificationChanged(bool modified);
    void lockKeyPressed();
    void keyReleased(int key);
    void mouseReleased();
    void contextMenuRequested(const QPoint &globalPos);
    void protectedChangeRefused();
    // The wheel turned with Ctrl or the left button held: +1 zooms in, -1 out.
    void zoomRequested(int steps);
    // The last layout step of a document given to setDocument is done.
    void layoutFinished();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    friend class DocumentTextItem;
    friend class DocumentPreviewItem;
    void relayout();
    void updateSceneRect(const QSizeF &documentSize);
    double textWidthForView() const;
    void layoutStep();
    int linesBefore(const QTextBlock &block) const;
    void forgetLinesFrom(int position);
    double lastHeight_ = -1;
    mutable QVector<int> lineMarks_; // lines above block 0, 256, 512 ...
    void adoptPending();
    void attachDocument(QTextDocument *document);
    void connectLayout(QTextDocument *document);
    void fitLayout();
    bool handleEditKey(QKeyEvent *event); // true when consumed
    void checkCaret(); // reports a moved caret or changed selection once
    int caretPosition_ = -1, caretAnchor_ = -1, caretRevision_ = -1;

    DocumentTextItem *item_;
    DocumentPreviewItem *preview_ = nullptr;
    HiddenTextFormatter *hiddenFormatter_ = nullptr;
    QTextDocument *pending_ = nullptr; // being laid out, shown by the preview
    QTextDocument *firstPart_ = nullptr; // the beginning of a file being read, shown by the preview
    int scrollBeforePart_ = 0;
    QTextCursor pendingCursor_;
    QSizeF pendingSize_; // laid out so far
    QTimer *layoutTimer_ = nullptr;
    int layoutBlock_ = 0, layoutStride_ = 200;
    bool showHidden_ = false;
    bool finishing_ = false;
    bool undoing_ = false;
    EditHistory history_;
    double zoom_ = 1.0;
    bool wordWrap_ = true;
    bool overwrite_ = false;
    bool readOnly_ = false;
    bool allowProtected_ = false;
};
