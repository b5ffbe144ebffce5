#pragma once
// The colour commands of a workbook window: the Format menu's stripe,
// conditional formatting and palette items, their tool bar drop-downs and
// the sidebar tabs "Table", "Data" and "Mapping". It asks for values
// through the window's Prompter and runs each command through the window,
// so every one is refused or undone like any cell command.
#include "ColourCommands.h"
#include "ColourPrompts.h"

#include <QObject>
#include <optional>

class QCheckBox;
class QMenu;
class QWidget;

namespace tabulon {

class TWorkbookForm;

class ColourFormatting : public QObject {
    Q_OBJECT
public:
    // Adds the commands to the window's menus, tool bar and sidebar. The
    // saved palette is the workbook's palette as the window is created.
    explicit ColourFormatting(TWorkbookForm &window);

    const orvane::spreadsheet::Palette &savedPalette() const { return saved_; }
    bool lowIntensity() const;
    QCheckBox *lowIntensityBox() const { return lowIntensity_; }

    void runScale(orvane::spreadsheet::ScaleKind kind);
    void runHighlight(orvane::spreadsheet::HighlightRule rule);
    void runRepeated(orvane::spreadsheet::RepeatedValuesCommand::Mark mark);
    void runStripes(orvane::spreadsheet::StripeStyle style, int scheme, bool fromSidebar);
    void clearColours();
    void restorePalette();

private:
    void buildMenus();
    void buildToolButtons();
    void buildSidebarTabs();
    QWidget *tablePanel();
    QWidget *dataPanel();
    QWidget *mappingPanel();
    void replaceTab(const QString &name, QWidget *panel);
    // Asks until the answer is a whole number from 1 to 99; nothing on Cancel or a refused answer.
    std::optional<int> askPercent(const orvane::spreadsheet::colour::PromptText &text);
    bool selectionHasNumbers() const;
    void backToGrid();

    TWorkbookForm &w_;
    orvane::spreadsheet::Palette saved_;
    QCheckBox *lowIntensity_ = nullptr;
    QMenu *stripes_ = nullptr, *whiteStripes_ = nullptr, *dataFormatting_ = nullptr, *tableFormatting_ = nullptr;
};

} // namespace tabulon
