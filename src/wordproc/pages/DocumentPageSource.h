#pragma once
// A document's printed pages: paper, the page setup's header and footer,
// the headers and footers the document holds, and the text, each page
// painted through DocumentPages.
#include "DocumentPages.h"
#include "PagePrinting.h"

#include <QDateTime>
#include <functional>

class QTextDocument;

class DocumentPageSource : public PageSource {
public:
    enum class Band { Header, Footer };
    // The document's own header or footer for a page (1-based), or null for
    // none. The renderer lays it out at the text width and paints it beside
    // the page setup's captions, never over the text.
    using FragmentSource = std::function<QTextDocument *(int pageNumber, Band band)>;

    static Result<std::shared_ptr<DocumentPageSource>> create(const QTextDocument &document, const PageSetup &setup);
    // Lays `document` out itself, without copying it (orvane-convert).
    static Result<std::shared_ptr<DocumentPageSource>> adopt(std::unique_ptr<QTextDocument> document, const PageSetup &setup);

    void setFragmentSource(FragmentSource source) { fragments_ = std::move(source); }
    // The date and time the {DATE} and {TIME} tokens show (now, unless set).
    void setPrintTime(const QDateTime &when) { printTime_ = when; }

    QSizeF pageSize() const override { return setup_.paperPixels(); }
    bool hasPage(int index) override { return pages_->hasPage(index); }
    int pageCount() override { return pages_->pageCount(); }
    void paintPage(QPainter &painter, int index) override;

    DocumentPages &pages() { return *pages_; }
    const PageSetup &setup() const { return setup_; }

private:
    DocumentPageSource(std::shared_ptr<DocumentPages> pages, const PageSetup &setup);
    void paintFragment(QPainter &painter, int pageNumber, Band band);

    std::shared_ptr<DocumentPages> pages_;
    PageSetup setup_;
    FragmentSource fragments_;
    QDateTime printTime_;
};

// The page setup a document's own page layout gives: its paper, orientation
// and margins, no header or footer captions. The Print command and
// orvane-convert --print-to-pdf start from it.
PageSetup documentPageSetup(const QTextDocument &document);
