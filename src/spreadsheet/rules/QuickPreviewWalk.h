#pragma once
// Walks a sheet page by page for the quick print preview: an A4 page, up-
// right or turned, less the print margins and headings, takes as many rows
// and columns as fit. A row or column larger than the page still takes a
// page of its own, so the walk always moves on.
#include <QString>
#include <functional>
#include <optional>

class QuickPreviewWalk {
public:
    struct Sheet {
        std::function<int(int row)> rowTwips;    // 1-based rows
        std::function<int(int col)> columnTwips; // 1-based columns
        double topMargin = 0.75, bottomMargin = 0.75, leftMargin = 0.7, rightMargin = 0.7; // inches
        bool columnHeadings = false, rowHeadings = false;
        int headingHeightTwips = 255, headingWidthTwips = 500;
        int lastRow = 1, lastColumn = 1;
    };

    explicit QuickPreviewWalk(Sheet sheet);

    // The message when the margins leave no room on the page; the walk is then refused.
    std::optional<QString> setLandscape(bool landscape);
    void reset();
    void pageDown(bool countPage = true);
    void pageRight(bool countPage = true);
    void pageUp();
    void pageLeft();

    int firstRow() const { return firstRow_; }
    int firstColumn() const { return firstColumn_; }
    int rowsPerPage() const { return rowsPerPage_; }
    int columnsPerPage() const { return columnsPerPage_; }
    int verticalPage() const { return verticalPage_; }
    int horizontalPage() const { return horizontalPage_; }
    bool pageUpEnabled() const { return verticalPage_ > 1; }
    bool pageLeftEnabled() const { return horizontalPage_ > 1; }
    bool pageDownEnabled() const;
    bool pageRightEnabled() const;

    static constexpr double kMillimetresPerTwip = 0.01763888;
    static constexpr int kMaxRows = 1048576;
    static constexpr int kMaxColumns = 16384;

private:
    void measure();
    double usableHeight() const;
    double usableWidth() const;

    Sheet sheet_;
    bool landscape_ = false;
    int firstRow_ = 1, firstColumn_ = 1, rowsPerPage_ = 0, columnsPerPage_ = 0;
    int verticalPage_ = 1, horizontalPage_ = 1;
};
