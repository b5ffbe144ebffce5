/*
 * Builds the window's colour formatting: Format submenus for stripes, conditional data formatting
 * and conditional table (scale) formatting, three tool bar drop-downs that reuse those same
 * submenus, and the sidebar tabs "Table", "Data" and "Mapping" whose buttons call the same run
 * methods. Each run method gathers the selected ranges, asks for any value it needs through the
 * window's Prompter, builds a colour command with the palette saved at construction, runs it
 * through the window and returns focus to the grid. The menus must be built before the tool
 * buttons, which attach those menus; the "Mapping" tab creates the low-intensity check box that
 * runScale reads.
 */
#include "ColourFormatting.h"

#include "GlyphIcon.h"
#include "GridBook.h"
#include "GridView.h"
#include "Prompter.h"
#include "TWorkbookForm.h"
#include "Workbook.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace orvane::spreadsheet;

namespace tabulon {

namespace {
// Menu and sidebar order of the colour scales; the single-colour scales come first, and buildMenus
// puts a separator before AverageSplitRedBlue to set the split scales apart.
constexpr ScaleKind kScales[] = {
    ScaleKind::LimitedGray, ScaleKind::FullGray, ScaleKind::Blue, ScaleKind::Green, ScaleKind::SunFlower,
    ScaleKind::Chocolate, ScaleKind::Purple, ScaleKind::AverageSplitRedBlue, ScaleKind::AverageSplitRedGreen,
    ScaleKind::CustomSplitRedBlue, ScaleKind::CustomSplitRedGreen, ScaleKind::ZeroSplitRedBlue,
    ScaleKind::ZeroSplitRedGreen,
};
// The highlight rules in menu order; dataPanel pairs each one, by position, with an entry of its
// six-entry fill array.
constexpr HighlightRule kRules[] = {HighlightRule::HighLowAverage, HighlightRule::CustomPercent, HighlightRule::Between,
                                    HighlightRule::EqualTo, HighlightRule::LessThan, HighlightRule::GreaterThan};

// A small picture of colours side by side, for the sidebar's buttons.
QIcon swatch(std::initializer_list<QRgb> colours)
{
    // The swatch is always 24 by 16 pixels on white, so every sidebar button gets an icon of the
    // same size.
    QPixmap pixmap(24, 16);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    // Each colour gets an equal share of the 24 pixels; max(1, n) keeps an empty list from
    // dividing by zero, and then no stripe is drawn. With three colours w is 8, giving stripes at
    // x 0, 8 and 16.
    const int n = int(colours.size()), w = 24 / std::max(1, n);
    int i = 0;
    for (QRgb c : colours) {
        // The last colour takes whatever the integer division left over, so the stripes always
        // reach the right edge: with five colours w is 4 and the last stripe is 24 - 16 = 8 pixels
        // wide.
        p.fillRect(QRect(i * w, 0, i == n - 1 ? 24 - i * w : w, 16), QColor::fromRgb(c));
        ++i;
    }
    p.setPen(Qt::darkGray);
    // The outline is drawn at 23 by 15 so that it stays inside the 24 by 16 pixmap.
    p.drawRect(0, 0, 23, 15);
    return QIcon(pixmap);
}

// A colour of the workbook's default palette, by entry number, so the icons do not change when the
// book's own palette is recoloured.
QRgb paletteEntry(int entry) { return orvane::engine::Workbook::defaultPaletteColour(entry); }

// The colours a stripe scheme shows on its button.
QIcon stripeSwatch(StripeStyle style, int scheme)
{
    // Fill of the A rows, of the other rows, of the header (a small table).
    static const int rows[kStripeSchemes][2] = {{42, 20}, {46, 38}, {39, 24}, {44, 19}, {48, 40},
                                                {33, 34}, {20, 35}, {23, 37}, {6, 19}};
    // Indexed by scheme, like rows; kStripeSchemes bounds all three tables, so scheme must lie in
    // 0 to kStripeSchemes - 1.
    static const int white[kStripeSchemes] = {20, 38, 24, 19, 40, 34, 35, 37, 27};
    static const int head[kStripeSchemes] = {50, 54, 47, 44, 16, 23, 50, 23, 44};
    switch (style) {
    // Rows shows two palette colours, RowsWithWhite one colour beside palette entry 2, and Table
    // three colours; these are the icons the "Table" tab shows.
    case StripeStyle::Rows: return swatch({paletteEntry(rows[scheme][0]), paletteEntry(rows[scheme][1])});
    case StripeStyle::RowsWithWhite: return swatch({paletteEntry(white[scheme]), paletteEntry(2)});
    case StripeStyle::Table: return swatch({paletteEntry(head[scheme]), paletteEntry(white[scheme]), paletteEntry(2)});
    }
    // Reached only for a StripeStyle value outside the three cases, which then gets an empty icon.
    return {};
}

QIcon scaleSwatch(ScaleKind kind)
{
    // Single-colour scales are shown by three samples at 1, 50 and 99 with a third argument of 0;
    // split scales by their two ends, sampled with 50 as the third argument, around a white
    // middle.
    const bool split = scaleInfo(kind).split;
    if (!split)
        return swatch({ColourScaleCommand::colourFor(kind, 1, 0, false), ColourScaleCommand::colourFor(kind, 50, 0, false),
                       ColourScaleCommand::colourFor(kind, 99, 0, false)});
    return swatch({ColourScaleCommand::colourFor(kind, 1, 50, false), qRgb(255, 255, 255),
                   ColourScaleCommand::colourFor(kind, 99, 50, false)});
}

// Makes one flat sidebar button that stretches to the panel's width.
QToolButton *sidebarButton(QWidget *parent, const QIcon &icon, const QString &text, const QString &hint)
{
    auto *b = new QToolButton(parent);
    b->setIcon(icon);
    b->setText(text);
    b->setToolTip(hint);
    // The hint doubles as the object name, so a button can be found by its tooltip text;
    // mappingPanel overrides it where hints repeat.
    b->setObjectName(hint);
    // With no text the button shows only its icon, as the second and third buttons of each "Table"
    // row do.
    b->setToolButtonStyle(text.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return b;
}
} // namespace

// saved_ copies the workbook's palette as it is when the window is made; every command gets it,
// and restorePalette goes back to it.
ColourFormatting::ColourFormatting(TWorkbookForm &window) : QObject(&window), w_(window), saved_(paletteOf(window.book().book()))
{
    // The menus come first: buildToolButtons attaches the menus that buildMenus creates and would
    // otherwise hand null menus to the tool buttons.
    buildMenus();
    buildToolButtons();
    buildSidebarTabs();
}

// False until mappingPanel has created the check box, and false while it is unchecked.
bool ColourFormatting::lowIntensity() const { return lowIntensity_ && lowIntensity_->isChecked(); }

// Every run method ends here, so keyboard focus returns to the grid after a menu, tool bar or
// sidebar click.
void ColourFormatting::backToGrid() { w_.Editor->setFocus(); }

// ---------------------------------------------------------------- menus

void ColourFormatting::buildMenus()
{
    QMenu *format = w_.formatMenu_;
    format->addSeparator();
    // Kept in stripes_ and whiteStripes_ so the tool bar's stripe drop-down can show these same
    // two submenus.
    stripes_ = format->addMenu(QStringLiteral("Colour Stripes"));
    whiteStripes_ = format->addMenu(QStringLiteral("Colour and White Stripes"));
    for (int scheme = 0; scheme < kStripeSchemes; ++scheme) {
        // The same names stand in both menus, so these are reached through their menu.
        QAction *rows = stripes_->addAction(stripeSchemeName(scheme));
        // From a menu the stripe commands get fromSidebar false; the "Table" tab's buttons pass
        // true.
        connect(rows, &QAction::triggered, this, [this, scheme] { runStripes(StripeStyle::Rows, scheme, false); });
        QAction *white = whiteStripes_->addAction(stripeSchemeName(scheme));
        connect(white, &QAction::triggered, this, [this, scheme] { runStripes(StripeStyle::RowsWithWhite, scheme, false); });
    }
    dataFormatting_ = format->addMenu(QStringLiteral("Conditional Data Formatting"));
    // Menu items go through the window's addCommand, unlike the stripe items above, whose repeated
    // names are reached through their menu.
    for (HighlightRule rule : kRules)
        w_.addCommand(dataFormatting_, HighlightCommand::caption(rule), {}, [this, rule] { runHighlight(rule); });
    dataFormatting_->addSeparator();
    w_.addCommand(dataFormatting_, QStringLiteral("Highlight Unique Values"), {},
                  [this] { runRepeated(RepeatedValuesCommand::Mark::Unique); });
    w_.addCommand(dataFormatting_, QStringLiteral("Highlight Duplicate Value"), {},
                  [this] { runRepeated(RepeatedValuesCommand::Mark::Duplicate); });
    tableFormatting_ = format->addMenu(QStringLiteral("Conditional Table Formatting"));
    for (ScaleKind kind : kScales) {
        if (kind == ScaleKind::AverageSplitRedBlue)
            tableFormatting_->addSeparator();
        // The captions come from the scale table as Latin-1 text.
        w_.addCommand(tableFormatting_, QString::fromLatin1(scaleInfo(kind).caption), {}, [this, kind] { runScale(kind); });
    }
    tableFormatting_->addSeparator();
    w_.addCommand(tableFormatting_, QStringLiteral("Restore Colour Palette"), {}, [this] { restorePalette(); });
    // Clearing is on the Format menu itself, outside the three submenus.
    w_.addCommand(format, QStringLiteral("Clear Conditional Formatting"), {}, [this] { clearColours(); });
}

void ColourFormatting::buildToolButtons()
{
    // Each drop-down is an icon-only tool button that opens its menu at once on a click, with no
    // default action of its own.
    auto dropDown = [this](QMenu *menu, const QString &glyph, const QString &tip) {
        auto *b = new QToolButton(w_.ToolBar4);
        b->setIcon(GlyphIcon::make(glyph, QColor(0x21, 0x73, 0x46), 22));
        b->setToolTip(tip);
        b->setAutoRaise(true);
        b->setMenu(menu);
        b->setPopupMode(QToolButton::InstantPopup);
        w_.ToolBar4->addWidget(b);
    };
    w_.ToolBar4->addSeparator();
    // A parent menu holding both stripe submenus, so one tool button reaches both stripe styles.
    auto *stripes = new QMenu(w_.ToolBar4);
    stripes->addMenu(stripes_);
    stripes->addMenu(whiteStripes_);
    dropDown(stripes, QStringLiteral("\u2261"), QStringLiteral("Colour Stripes"));
    dropDown(dataFormatting_, QStringLiteral("\u2260"), QStringLiteral("Conditional Data Formatting"));
    dropDown(tableFormatting_, QStringLiteral("\u25A6"), QStringLiteral("Conditional Table Formatting"));
}

// ---------------------------------------------------------------- sidebar

void ColourFormatting::replaceTab(const QString &name, QWidget *panel)
{
    // Replaces the sidebar panel whose tab text is name, or appends a new tab when no tab has that
    // text.
    QTabWidget *tabs = w_.PageControl1;
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == name) {
            // Removing a tab can move the current index, so it is saved first and set back
            // afterwards; the user stays on the tab they were viewing.
            const int current = tabs->currentIndex();
            QWidget *old = tabs->widget(i);
            tabs->removeTab(i);
            // removeTab does not delete the page, so the old panel is deleted here.
            delete old;
            tabs->insertTab(i, panel, name);
            tabs->setCurrentIndex(current);
            return;
        }
    tabs->addTab(panel, name);
}

void ColourFormatting::buildSidebarTabs()
{
    replaceTab(QStringLiteral("Table"), tablePanel());
    replaceTab(QStringLiteral("Data"), dataPanel());
    replaceTab(QStringLiteral("Mapping"), mappingPanel());
}

namespace {
// The end of every tab: "Clear Formatting" and "Close Sidebar".
void closingButtons(QVBoxLayout *layout, QWidget *panel, const std::function<void()> &clear,
                    const std::function<void()> &close)
{
    // The stretch pushes both buttons to the bottom of the panel.
    layout->addStretch(1);
    auto *clearButton = new QPushButton(QStringLiteral("Clear Formatting"), panel);
    QObject::connect(clearButton, &QPushButton::clicked, panel, clear);
    layout->addWidget(clearButton);
    auto *closeButton = new QPushButton(QStringLiteral("Close Sidebar"), panel);
    QObject::connect(closeButton, &QPushButton::clicked, panel, close);
    layout->addWidget(closeButton);
}
} // namespace

QWidget *ColourFormatting::tablePanel()
{
    // The panel has no parent until replaceTab gives it to the tab widget.
    auto *panel = new QWidget;
    auto *layout = new QVBoxLayout(panel);
    auto *grid = new QGridLayout;
    grid->setSpacing(1);
    // Each scheme's pair: with white on the left, colour rows on the right; the table style below.
    for (int scheme = 0; scheme < kStripeSchemes; ++scheme) {
        const QString name = stripeSchemeName(scheme);
        auto *white = sidebarButton(panel, stripeSwatch(StripeStyle::RowsWithWhite, scheme), name,
                                    name + QStringLiteral(" - Colour and White Stripes"));
        connect(white, &QToolButton::clicked, this, [this, scheme] { runStripes(StripeStyle::RowsWithWhite, scheme, true); });
        auto *rows = sidebarButton(panel, stripeSwatch(StripeStyle::Rows, scheme), QString(),
                                   name + QStringLiteral(" - Colour Stripes"));
        connect(rows, &QToolButton::clicked, this, [this, scheme] { runStripes(StripeStyle::Rows, scheme, true); });
        auto *table = sidebarButton(panel, stripeSwatch(StripeStyle::Table, scheme), QString(),
                                    name + QStringLiteral(" - Table Stripes"));
        connect(table, &QToolButton::clicked, this, [this, scheme] { runStripes(StripeStyle::Table, scheme, true); });
        // One grid row per scheme: column 0 the white stripes with the scheme's name, columns 1
        // and 2 the icon-only colour and table stripes.
        grid->addWidget(white, scheme, 0);
        grid->addWidget(rows, scheme, 1);
        grid->addWidget(table, scheme, 2);
    }
    layout->addLayout(grid);
    closingButtons(layout, panel, [this] { clearColours(); },
                   [this] { w_.action(QStringLiteral("Worksheet Formatting Sidebar"))->trigger(); });
    return panel;
}

QWidget *ColourFormatting::dataPanel()
{
    auto *panel = new QWidget;
    auto *layout = new QVBoxLayout(panel);
    layout->setSpacing(1);
    // Adds a full-width button with a one-colour swatch and the caption as both text and tooltip.
    auto add = [&](const QString &caption, QRgb fill, std::function<void()> run) {
        auto *b = sidebarButton(panel, swatch({fill}), caption, caption);
        connect(b, &QToolButton::clicked, this, std::move(run));
        layout->addWidget(b);
    };
    // One fill per entry of kRules, in the same order; i walks both together.
    const QRgb fills[] = {qRgb(192, 192, 192), qRgb(0, 255, 0), paletteEntry(22), qRgb(0, 255, 0), paletteEntry(37),
                          paletteEntry(22)};
    int i = 0;
    for (HighlightRule rule : kRules)
        add(HighlightCommand::caption(rule), fills[i++], [this, rule] { runHighlight(rule); });
    add(QStringLiteral("Highlight Unique Values"), paletteEntry(37), [this] { runRepeated(RepeatedValuesCommand::Mark::Unique); });
    add(QStringLiteral("Highlight Duplicate Value"), paletteEntry(38),
        [this] { runRepeated(RepeatedValuesCommand::Mark::Duplicate); });
    closingButtons(layout, panel, [this] { clearColours(); },
                   [this] { w_.action(QStringLiteral("Worksheet Formatting Sidebar"))->trigger(); });
    return panel;
}

QWidget *ColourFormatting::mappingPanel()
{
    auto *panel = new QWidget;
    auto *layout = new QVBoxLayout(panel);
    layout->setSpacing(1);
    for (ScaleKind kind : kScales) {
        const ScaleInfo &info = scaleInfo(kind);
        // The hint is both the text and the tooltip.
        auto *b = sidebarButton(panel, scaleSwatch(kind), QString::fromLatin1(info.hint), QString::fromLatin1(info.hint));
        b->setObjectName(QString::fromLatin1(info.caption)); // two splits share each hint
        connect(b, &QToolButton::clicked, this, [this, kind] { runScale(kind); });
        layout->addWidget(b);
    }
    lowIntensity_ = new QCheckBox(QStringLiteral("Low Intensity Mapping"), panel);
    // Ticking the box only moves focus back; the state is read when the next scale runs, so it
    // changes no colours already applied.
    connect(lowIntensity_, &QCheckBox::clicked, this, [this] { backToGrid(); });
    layout->addWidget(lowIntensity_);
    auto *restore = new QPushButton(QStringLiteral("Restore Colour Palette"), panel);
    connect(restore, &QPushButton::clicked, this, [this] { restorePalette(); });
    layout->addWidget(restore);
    closingButtons(layout, panel, [this] { clearColours(); },
                   [this] { w_.action(QStringLiteral("Worksheet Formatting Sidebar"))->trigger(); });
    return panel;
}

// ---------------------------------------------------------------- commands

bool ColourFormatting::selectionHasNumbers() const
{
    // True as soon as any selected range has a number; an empty selection gives false.
    for (const QRect &r : w_.selectedRanges())
        if (rangeStatistics(w_.activeView()->book(), r).hasNumbers())
            return true;
    return false;
}

std::optional<int> ColourFormatting::askPercent(const colour::PromptText &text)
{
    // Loops only on AskAgain, showing the same prompt and initial text again; Cancel returns
    // nothing with no message, and a refused answer shows its error once.
    for (;;) {
        const auto answer = w_.prompter_.input(text.caption, text.prompt, text.initial);
        if (!answer)
            return std::nullopt;
        const colour::PercentAnswer read = colour::readPercent(*answer);
        switch (read.outcome) {
        case colour::PercentAnswer::Outcome::Taken: return read.percent;
        case colour::PercentAnswer::Outcome::AskAgain: break;
        case colour::PercentAnswer::Outcome::Refused: w_.prompter_.error(read.error); return std::nullopt;
        }
    }
}

void ColourFormatting::runScale(ScaleKind kind)
{
    // Every scale kind but the two custom splits runs with a split of 50.
    int split = 50;
    if (kind == ScaleKind::CustomSplitRedBlue || kind == ScaleKind::CustomSplitRedGreen) {
        // Nothing to ask about when there is nothing to colour.
        if (!selectionHasNumbers()) {
            w_.prompter_.error(noNumbersText());
            return;
        }
        const auto percent = askPercent(colour::customSplitPrompt());
        if (!percent)
            return;
        split = *percent;
    }
    // The low-intensity state is read now, at the moment the command runs.
    ColourScaleCommand command(w_.selectedRanges(), saved_, kind, lowIntensity(), split);
    w_.runCommand(command);
    backToGrid();
}

void ColourFormatting::runHighlight(HighlightRule rule)
{
    const std::vector<QRect> ranges = w_.selectedRanges();
    // HighLowAverage asks for nothing and runs with a and b left at 0.
    double a = 0, b = 0;
    if (rule != HighlightRule::HighLowAverage) {
        if (!selectionHasNumbers()) {
            w_.prompter_.error(noNumbersText());
            return;
        }
        // The starting answers come from the first range.
        const colour::RangeStats first =
            ranges.empty() ? colour::RangeStats{} : rangeStatistics(w_.activeView()->book(), ranges.front());
        if (rule == HighlightRule::CustomPercent) {
            const auto percent = askPercent(colour::customValuePrompt());
            if (!percent)
                return;
            // A custom percent goes in a; b stays 0.
            a = *percent;
        } else {
            // One prompt per rule; the remaining rule, GreaterThan, is the final branch.
            const colour::PromptText text = rule == HighlightRule::Between   ? colour::betweenPrompt(first)
                                            : rule == HighlightRule::EqualTo ? colour::equalToPrompt(first)
                                            : rule == HighlightRule::LessThan ? colour::lessThanPrompt(first)
                                                                              : colour::greaterThanPrompt(first);
            const auto answer = w_.prompter_.input(text.caption, text.prompt, text.initial);
            if (!answer)
                return;
            const colour::NumberAnswer read =
                rule == HighlightRule::Between ? colour::readBetween(*answer) : colour::readNumber(*answer);
            if (!read.ok) {
                w_.prompter_.error(read.error);
                return;
            }
            // For a single-number rule the meaning of low and high is whatever readNumber returns.
            a = read.low;
            b = read.high;
        }
    }
    HighlightCommand command(ranges, saved_, rule, a, b);
    w_.runCommand(command);
    backToGrid();
}

void ColourFormatting::runRepeated(RepeatedValuesCommand::Mark mark)
{
    RepeatedValuesCommand command(w_.selectedRanges(), saved_, mark);
    w_.runCommand(command);
    backToGrid();
}

void ColourFormatting::runStripes(StripeStyle style, int scheme, bool fromSidebar)
{
    // fromSidebar is passed on to the command, which can treat menu and sidebar clicks
    // differently.
    StripeCommand command(w_.selectedRanges(), saved_, style, scheme, fromSidebar);
    w_.runCommand(command);
    backToGrid();
}

void ColourFormatting::clearColours()
{
    ClearColoursCommand command(w_.selectedRanges(), saved_);
    w_.runCommand(command);
    backToGrid();
}

void ColourFormatting::restorePalette()
{
    // The palette goes back to the copy taken when the window was made, through the window, so it
    // can be undone like any other command.
    RestorePaletteCommand command(saved_);
    w_.runCommand(command);
    backToGrid();
}

} // namespace tabulon
