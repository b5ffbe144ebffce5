#pragma once
// The print preview window of both editors: the word processor's print
// preview and the spreadsheet's advanced print preview. A page preview with
// its navigator and thumbnails, printer, paper, quality, copies, orientation
// and pages per sheet, the margins and header/footer dialogs, and printing
// all pages, the current page or a range. The window holds the page setup
// for the whole run; the editor supplies a renderer that makes the pages
// for a page setup.
#include "PagePrinting.h"
#include "PreviewRules.h"

#include <QDialog>
#include <functional>
#include <memory>

class HeaderFooterDialog;
class MarginsDialog;
class OrientationPicture;
class PageNavigator;
class PagePreview;
class PagesPerSheetPicture;
class Prompter;
class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;
class ThumbnailStrip;

class PrintPreviewWindow : public QDialog {
    Q_OBJECT
public:
    enum class Flavour { WordProcessor, Spreadsheet };
    // The spreadsheet's print options.
    struct SheetOptions {
        bool columnHeading = true, rowHeading = true, gridLines = true;
    };
    using Renderer = std::function<Result<std::shared_ptr<PageSource>>(const PageSetup &, const SheetOptions &)>;

    PrintPreviewWindow(Flavour flavour, Prompter &prompter, QWidget *parent = nullptr);
    ~PrintPreviewWindow() override;

    // The printer list's entry that prints into a PDF file.
    static QString pdfEntry() { return QStringLiteral("Print to File (PDF)"); }

    PageSetup &setup() { return setup_; }
    void setRenderer(Renderer renderer) { renderer_ = std::move(renderer); }
    // Job title and the title label (title + " Preview").
    void setJobTitle(const QString &title);
    QString jobTitle() const { return choices_.jobTitle; }
    // Copies paper size and orientation into the setup (and the lists).
    void setPaper(const QPageSize &paper, QPageLayout::Orientation orientation);
    SheetOptions sheetOptions() const;
    void setSheetOptions(const SheetOptions &options);

    // Makes the pages again, keeping the page shown (or the last page).
    void render();

    // Commands.
    void printAllPages();
    void printCurrentPage();
    void printRange();
    void pageMargins();
    void headerFooter();

    PagePreview *preview() const { return preview_; }
    MarginsDialog *marginsDialog() const { return margins_; }
    HeaderFooterDialog *headerFooterDialog() const { return headerFooter_; }
    QString pageLabel() const;
    QString titleLabel() const;
    QComboBox *printerList() const { return printers_; }
    QComboBox *paperList() const { return papers_; }
    QComboBox *qualityList() const { return quality_; }
    QSpinBox *copiesBox() const { return copies_; }
    QCheckBox *blackAndWhite() const { return blackWhite_; }
    OrientationPicture *orientationPicture() const { return orientation_; }
    PagesPerSheetPicture *pagesPerSheetPicture() const { return perSheet_; }
    PrintChoices choices() const { return choices_; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void build();
    void activated();
    void printPages(int first, int last);
    void applyQuality(bool reapply);
    QWidget *buildLeftPanel();

    Flavour flavour_;
    Prompter &prompter_;
    PageSetup setup_;
    PrintChoices choices_;
    Renderer renderer_;
    std::shared_ptr<PageSource> source_;
    PagePreview *preview_ = nullptr;
    PageNavigator *navigator_ = nullptr;
    ThumbnailStrip *thumbnails_ = nullptr;
    QLabel *lblPage_ = nullptr, *lblDocTitle_ = nullptr;
    QComboBox *printers_ = nullptr, *papers_ = nullptr, *quality_ = nullptr;
    QSpinBox *copies_ = nullptr;
    QCheckBox *blackWhite_ = nullptr, *columnHeading_ = nullptr, *rowHeading_ = nullptr, *gridLines_ = nullptr;
    OrientationPicture *orientation_ = nullptr;
    PagesPerSheetPicture *perSheet_ = nullptr;
    MarginsDialog *margins_ = nullptr;
    HeaderFooterDialog *headerFooter_ = nullptr;
};
