#pragma once
// The page thumbnail strip bound to a page preview: one small picture per
// page, painted only when it scrolls into sight; clicking one shows its page.
#include <QListView>

class PagePreview;
class ThumbnailModel;

class ThumbnailStrip : public QListView {
public:
    explicit ThumbnailStrip(PagePreview &preview, QWidget *parent = nullptr);
    // Call after the preview got new pages.
    void reload();

private:
    PagePreview &preview_;
    ThumbnailModel *model_;
};
