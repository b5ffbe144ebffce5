#pragma once
// The editing surface's layout for long documents whose text is one flow of
// paragraphs (no tables, no frames). It places lines exactly as Qt's own
// document layout does, but keeps every paragraph's height in a table with
// running sums, so an edit lays out only the paragraphs it touched: the
// paragraphs below move by the change of height without being visited.
// Qt's layout visits every paragraph below an edit, which in a document of
// tens of thousands of paragraphs costs a tenth of a second per keystroke.
//
// The layout goes as far down as asked (drawing, hit tests, paragraph
// rectangles) and lays out the rest in short steps between events.
// A document that gains a table or a frame needs Qt's layout again:
// usableFor() tells, and DocumentEditor switches back.
#include <QAbstractTextDocumentLayout>
#include <QTextBlockFormat>
#include <vector>

class QTimer;
class QTextBlock;
class QTextLayout;

class LongDocumentLayout : public QAbstractTextDocumentLayout {
    Q_OBJECT
public:
    explicit LongDocumentLayout(QTextDocument *document);
    ~LongDocumentLayout() override;

    // True when the document is one flow of paragraphs this layout can place.
    static bool usableFor(const QTextDocument &document);

    void draw(QPainter *painter, const PaintContext &context) override;
    int hitTest(const QPointF &point, Qt::HitTestAccuracy accuracy) const override;
    int pageCount() const override;
    QSizeF documentSize() const override;
    QRectF frameBoundingRect(QTextFrame *frame) const override;
    QRectF blockBoundingRect(const QTextBlock &block) const override;

    // Paragraphs laid out so far, from the top (the rest follow in steps).
    int laidOutBlocks() const { return frontier_; }

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

private:
    struct Frame {
        double left = 0, top = 0, width = 0, bottomSpace = 0;
    };
    Frame frame() const;
    void layoutBlock(const QTextBlock &block, int number, const Frame &f) const;
    double marginAbove(const QTextBlock &block) const;
    void ensureLaidOut(int blockNumber) const; // blocks 0..blockNumber
    void ensureTops(int blockNumber) const;    // running sums up to blockNumber
    double blockTop(int blockNumber) const;    // where the block's text starts
    void placeBlock(const QTextBlock &block, int number) const;
    int blockAtY(double y) const; // first laid-out block whose text reaches below y
    void layoutSome();
    void reportSize();
    QSizeF currentSize() const;
    double laidOutHeight() const;

    // Per paragraph, by block number: the collapsed space above it and the
    // height its lines take; a paragraph not yet laid out has no height.
    mutable std::vector<double> space_, height_, width_;
    // tops_[i] = sum of space_ + height_ of blocks before i, valid below validTops_.
    mutable std::vector<double> tops_;
    mutable int validTops_ = 0;
    mutable int frontier_ = 0; // blocks below this are laid out
    mutable double total_ = 0; // space_ + height_ of the laid-out blocks
    mutable double widest_ = 0;
    mutable bool widestStale_ = false;
    QTimer *stepTimer_;
    QSizeF reportedSize_;
};
