/*
 * Builds the Edit, Insert, Format, Tools and View menu entries and the formatting tool bar of a
 * workbook window, turning each user choice into a region command run on the active view's book.
 * Almost every gesture goes through run(), which commits an open cell edit, runs the command in
 * the window's history under a wait cursor, reports refusals through the window's prompter, and on
 * success refreshes all three grid views. The constructor builds the menus before the tool bar,
 * because buildToolBar looks up by caption the actions the menu builders add. State kept between
 * calls is the format painter's armed state, the freeze-pane toggles and a following_ flag that
 * keeps tool bar updates from being read back as edits.
 */
#include "CellCommandMenus.h"

#include "CellAddress.h"
#include "CellCommands.h"
#include "CellInserts.h"
#include "CopyImage.h"
#include "GlyphIcon.h"
#include "GridBook.h"
#include "GridView.h"
#include "LayoutCommands.h"
#include "LineCommands.h"
#include "MoveDataCommands.h"
#include "SheetCommands.h"
#include "ShiftCommands.h"
#include "TWorkbookForm.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontComboBox>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>

using namespace orvane::spreadsheet;
using orvane::engine::GridBook;
using orvane::engine::HorizontalAlignment;
using orvane::engine::NumberPreset;

namespace tabulon {

namespace {
using K = QKeySequence;
// Texts shown through the window's prompter; the delete questions gate their commands through
// confirm(), and the protection notices follow a change of the worksheet flag.
const QString kDeleteCells = QStringLiteral("Delete selected Cell(s)?");
const QString kDeleteRows = QStringLiteral("Delete selected Row(s)?");
const QString kDeleteColumns = QStringLiteral("Delete selected Column(s)?");
const QString kDeleteSheet = QStringLiteral("Delete selected worksheet(s)?");
const QString kSheetProtected = QStringLiteral("Worksheet is now protected.");
const QString kSheetUnprotected = QStringLiteral("Worksheet is now unprotected.");

// Pairs a menu caption with an alignment. The same table builds the Alignment submenu and drives
// the check marks in followActiveCell, which finds each action again by its caption, so a caption
// changed here changes both.
struct AlignItem {
    const char *caption;
    HorizontalAlignment alignment;
};
constexpr AlignItem kAlignItems[] = {{"Left Alignment", HorizontalAlignment::Left},
                                     {"Centre Alignment", HorizontalAlignment::Centre},
                                     {"Right Alignment", HorizontalAlignment::Right},
                                     {"Justify Text", HorizontalAlignment::Justify}};
// Pairs a menu caption with a number preset; buildToolBar looks up the Currency, Percentage and
// Fixed entries by these exact captions.
struct NumberItem {
    const char *caption;
    NumberPreset preset;
};
constexpr NumberItem kNumberItems[] = {{"Currency Format", NumberPreset::Currency},
                                       {"Fraction Format", NumberPreset::Fraction},
                                       {"Percentage Format", NumberPreset::Percentage},
                                       {"Fixed Format", NumberPreset::Fixed},
                                       {"Fixed Format without Decimal Value", NumberPreset::FixedNoDecimals},
                                       {"General Format", NumberPreset::General},
                                       {"Scientific Format", NumberPreset::Scientific}};
} // namespace

// The form is the QObject parent, so this object lives as long as the window. Only the main
// Editor's selection signal updates the tool bar, while the painter's event filter goes on all
// three views' viewports so a click in any split view can paint.
CellCommandMenus::CellCommandMenus(TWorkbookForm &form) : QObject(&form), w_(form)
{
    buildEdit();
    buildInsert();
    buildFormat();
    buildTools();
    buildView();
    buildToolBar();
    connect(w_.Editor, &GridView::OnSelChange, this, &CellCommandMenus::followActiveCell);
    for (GridView *view : {w_.Editor, w_.Editor2, w_.Editor3})
        view->viewport()->installEventFilter(this);
}

// The window creates and owns the action; the caption is also the name under which w_.action()
// finds it later.
QAction *CellCommandMenus::command(QMenu *menu, const QString &caption, const QKeySequence &key,
                                   std::function<void()> handler)
{
    return w_.addCommand(menu, caption, key, std::move(handler));
}

// Unlike command(), the registration key differs from the caption, so several submenus can show
// the same caption (such as "Hide...") while each action stays findable under its own key (such as
// "Hide Rows").
QAction *CellCommandMenus::keyed(QMenu *menu, const QString &caption, const QString &key, std::function<void()> handler)
{
    auto *a = new QAction(caption, &w_);
    connect(a, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
    menu->addAction(a);
    w_.registerAction(key, a);
    return a;
}

// Commands act on whichever of the three views is active, not always on the main Editor.
GridBook &CellCommandMenus::book() const { return w_.activeView()->book(); }
std::vector<QRect> CellCommandMenus::ranges() const { return w_.selectedRanges(); }

// With no selected range a one-cell rectangle at the active cell stands in, using the same layout
// as ranges(): x is the column and y the row. For the active cell at row 3, column 2 this gives
// QRect(QPoint(2, 3), QPoint(2, 3)).
QRect CellCommandMenus::firstRange() const
{
    const std::vector<QRect> all = ranges();
    return all.empty() ? QRect(QPoint(book().Col(), book().Row()), QPoint(book().Col(), book().Row())) : all.front();
}

// Only an explicit Yes counts; No or closing the prompt both return false.
bool CellCommandMenus::confirm(const QString &question)
{
    return w_.prompter_.ask(question, Prompter::Icon::Question, Prompter::Buttons::YesNo) == Prompter::Answer::Yes;
}

// Sheets are numbered from 1 here, so a split view left on sheet 4 after the book drops to three
// sheets is moved to sheet 3 before it repaints.
void CellCommandMenus::refreshViews()
{
    for (GridView *view : {w_.Editor, w_.Editor2, w_.Editor3}) {
        // A split view may have shown a sheet that is gone.
        if (view->book().Sheet() > view->book().SheetCount())
            view->book().setSheet(view->book().SheetCount());
        view->refresh();
    }
    w_.refreshStatus();
    followActiveCell();
}

// A command never runs on top of an unfinished cell edit: if the edit cannot be committed, nothing
// is run and false is returned. The icon argument is used only when the refusal is
// Refusal::Unsuitable; every other refusal is shown as an error.
bool CellCommandMenus::run(RegionCommand &c, Prompter::Icon icon)
{
    GridView *view = w_.activeView();
    if (view->isEditing() && !view->commitEdit())
        return false;
    CommandResult result;
    // Qt keeps override cursors on a stack, so each path out of the try block restores exactly
    // once.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        result = w_.history_.run(view->book(), c);
    } catch (const std::bad_alloc &) {
        QApplication::restoreOverrideCursor();
        // An out-of-memory failure is not reported as a refusal; a recovery copy of the workbook
        // is saved and the call returns false silently.
        w_.saveRecoveryCopy();
        return false;
    }
    QApplication::restoreOverrideCursor();
    if (!result.ok()) {
        w_.prompter_.ask(result.message, result.refusal == Refusal::Unsuitable ? icon : Prompter::Icon::Error,
                         Prompter::Buttons::Ok);
        return false;
    }
    refreshViews();
    return true;
}

// ---------------------------------------------------------------- Edit

void CellCommandMenus::buildEdit()
{
    // Entries are appended after a separator to the window's existing Edit menu.
    QMenu *m = w_.editMenu_;
    m->addSeparator();
    command(m, QStringLiteral("Copy as an Image"), K(Qt::CTRL | Qt::ALT | Qt::Key_I), [this] {
        // A null image is how copyAsImage signals that the first range is too large; only the
        // first range is drawn, even when several are selected.
        const QImage picture = copyAsImage(book(), firstRange());
        if (picture.isNull()) {
            w_.prompter_.error(QStringLiteral("The selection is too large to copy as an image."));
            return;
        }
        auto *mime = new QMimeData;
        mime->setImageData(picture);
        // The clipboard takes ownership of the mime data, so it is not deleted here.
        QGuiApplication::clipboard()->setMimeData(mime);
    });
    command(m, QStringLiteral("Clear Selected Cell(s)..."), {}, [this] {
        // What to clear: everything (Yes) or the entries alone (No).
        const auto answer = w_.prompter_.ask(QStringLiteral("Clear the formats of the selected cells as well as their contents?"),
                                             Prompter::Icon::Question, Prompter::Buttons::YesNoCancel);
        if (answer == Prompter::Answer::Cancel)
            return;
        // Yes clears formats as well as contents, No clears contents only, and Cancel stops before
        // any command is built.
        ClearCommand c(ranges(), answer == Prompter::Answer::Yes ? ClearCommand::What::All : ClearCommand::What::Contents);
        run(c);
    });
    command(m, QStringLiteral("Clear All Selected Cells"), {}, [this] {
        ClearCommand c(ranges(), ClearCommand::What::All);
        run(c);
    });
    command(m, QStringLiteral("Delete Selected Cell(s)"), {}, [this] {
        if (!confirm(kDeleteCells))
            return;
        // Deleting cells closes the gap by shifting the cells on the right leftwards.
        ShiftCellsCommand c(ranges(), Shift::Left);
        run(c);
    });
    m->addSeparator();
    command(m, QStringLiteral("Flip Data Vertically"), {}, [this] {
        FlipCommand c(ranges(), FlipCommand::Axis::Vertically);
        run(c);
    });
    command(m, QStringLiteral("Flip Data Horizontally"), {}, [this] {
        FlipCommand c(ranges(), FlipCommand::Axis::Horizontally);
        run(c);
    });
    command(m, QStringLiteral("Pivot Data Vertically - Transpose"), {}, [this] {
        PivotCommand c(ranges(), PivotCommand::Direction::Vertically);
        // Pivot refusals of the unsuitable kind are shown as information rather than with the
        // default icon.
        run(c, Prompter::Icon::Information);
    });
    command(m, QStringLiteral("Pivot Data Horizontally - Transpose"), {}, [this] {
        PivotCommand c(ranges(), PivotCommand::Direction::Horizontally);
        run(c, Prompter::Icon::Information);
    });
    m->addSeparator();
    command(m, QStringLiteral("Go to..."), K(Qt::CTRL | Qt::Key_G), [this] {
        // The prompt starts with the active cell's reference. Go Home places A1 as (1, 1), so the
        // zero-based row and column parsed here are raised by one. These jumps move the active
        // cell directly and do not go through run(), so they are not commands.
        const auto ref = w_.prompter_.input(QStringLiteral("Go to"), QStringLiteral("Cell reference:"), book().CellRefText(book().Row(), book().Col()));
        if (!ref)
            return;
        int row = 0, col = 0;
        if (!orvane::engine::parseCellName(ref->trimmed().toUpper(), row, col)) {
            w_.prompter_.error(QStringLiteral("\"%1\" is not a cell reference.").arg(*ref));
            return;
        }
        GridView *view = w_.activeView();
        view->book().PlaceActiveCell(row + 1, col + 1);
        view->ScrollToActiveCell();
        view->refresh();
    });
    command(m, QStringLiteral("Go Home - Cell A1"), {}, [this] {
        GridView *view = w_.activeView();
        view->book().PlaceActiveCell(1, 1);
        view->ScrollToActiveCell();
        view->refresh();
    });
}

// ---------------------------------------------------------------- Insert

void CellCommandMenus::insertSheet(bool behind)
{
    // The column width units of the window's book are reset before the new sheet is placed in
    // front of or behind the active view's sheet.
    w_.book().setColWidthUnits(0);
    SheetCommand c(behind ? SheetCommand::Kind::InsertBehind : SheetCommand::Kind::InsertInFront, book().Sheet());
    run(c, Prompter::Icon::Warning);
}

void CellCommandMenus::deleteSheet()
{
    if (!confirm(kDeleteSheet))
        return;
    SheetCommand c(SheetCommand::Kind::Delete, book().Sheet());
    run(c, Prompter::Icon::Warning);
}

// A copy adds a sheet, so it accepts one more place than a move. With three sheets a move accepts
// 1 to 3 and a copy 1 to 4; the default is the current place for a move and the place just after
// it for a copy.
void CellCommandMenus::moveOrCopySheet(bool copy)
{
    GridBook &b = book();
    const auto answer = w_.prompter_.input(copy ? QStringLiteral("Copy Worksheet") : QStringLiteral("Move Worksheet"),
                                           QStringLiteral("Place of the worksheet (1 to %1):").arg(b.SheetCount() + (copy ? 1 : 0)),
                                           QString::number(b.Sheet() + (copy ? 1 : 0)));
    if (!answer)
        return;
    bool ok = false;
    const int to = answer->trimmed().toInt(&ok);
    // Text that is not a whole number fails toInt and is refused together with places out of
    // range.
    if (!ok || to < 1 || to > b.SheetCount() + (copy ? 1 : 0)) {
        w_.prompter_.error(QStringLiteral("Enter a place from 1 to %1.").arg(b.SheetCount() + (copy ? 1 : 0)));
        return;
    }
    SheetCommand c(copy ? SheetCommand::Kind::Copy : SheetCommand::Kind::Move, b.Sheet(), to);
    run(c, Prompter::Icon::Warning);
}

void CellCommandMenus::cellEntry(const QString &name, const QString &entry)
{
    // The entry is written at the active cell; the name is the command's caption.
    CellInsertCommand c(name, book().Row(), book().Col(), entry);
    run(c);
}

void CellCommandMenus::staticDate(const QString &format)
{
    // The chosen format becomes the shared short date format first, so the stamp is shown in it.
    // The value is the date serial taken at the moment of the click, unlike the Dynamic entries,
    // which insert fixed entry texts.
    inserts::setShortDateFormat(format);
    StampCommand c(QStringLiteral("Static Date"), book().Row(), book().Col(), inserts::dateSerial(QDate::currentDate()),
                   inserts::shortDateFormat());
    run(c);
}

void CellCommandMenus::staticTime()
{
    // The current time is stored as a fraction of a day with the fixed time format.
    StampCommand c(QStringLiteral("Static Time"), book().Row(), book().Col(), inserts::timeFraction(QTime::currentTime()),
                   inserts::kTimeFormat);
    run(c);
}

void CellCommandMenus::autoFormula(bool sum)
{
    // Only the first range is examined. An empty result from autoSum or autoSub means the
    // selection gives no place for the formula, and the matching message says what to select.
    const QRect r = firstRange();
    const auto placed = sum ? inserts::autoSum(book(), r) : inserts::autoSub(book(), r);
    if (!placed) {
        w_.prompter_.error(sum ? inserts::kSelectForSum : inserts::kSelectForSub);
        return;
    }
    CellInsertCommand c(sum ? QStringLiteral("Auto Sum") : QStringLiteral("Auto Sub"), placed->row, placed->col, placed->entry);
    run(c);
}

void CellCommandMenus::buildInsert()
{
    // The Rows and Columns actions already exist in the window; only their keys are set here.
    QMenu *m = w_.insertMenu_;
    // F2 and F3 insert rows and columns; the grid edits a cell with Ctrl+F2.
    for (const auto &[caption, key] : {std::pair{"Rows", Qt::Key_F2}, std::pair{"Columns", Qt::Key_F3}}) {
        QAction *insert = w_.action(QString::fromLatin1(caption));
        insert->setShortcut(K(key));
        // With this context the keys fire only while focus is within the window, and adding the
        // actions to the window gives them a widget to listen on.
        insert->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        w_.addAction(insert);
    }
    command(m, QStringLiteral("Cells - Shift Down"), {}, [this] {
        ShiftCellsCommand c(ranges(), Shift::Down);
        run(c);
    });
    command(m, QStringLiteral("Cells - Shift Right"), {}, [this] {
        ShiftCellsCommand c(ranges(), Shift::Right);
        run(c);
    });
    // Insert and Delete submenus hold the same three captions, so keyed() registers them as
    // "Insert Page Break", "Delete Row Break" and so on.
    QMenu *breaks = m->addMenu(QStringLiteral("Page Break"));
    for (bool add : {true, false}) {
        QMenu *sub = breaks->addMenu(add ? QStringLiteral("Insert") : QStringLiteral("Delete"));
        const QString verb = add ? QStringLiteral("Insert ") : QStringLiteral("Delete ");
        for (auto [caption, kind] : {std::pair{"Page Break", layout::Break::Page}, std::pair{"Row Break", layout::Break::Row},
                                     std::pair{"Column Break", layout::Break::Column}}) {
            keyed(sub, QString::fromLatin1(caption), verb + QString::fromLatin1(caption), [this, kind, add] {
                // The command is built from the book's state at the time of the click, not when
                // the menu is built.
                auto c = layout::pageBreak(book(), kind, add);
                run(*c);
            });
        }
    }
    m->addSeparator();
    command(m, QStringLiteral("Insert Worksheet - In Front"), K(Qt::Key_F4), [this] { insertSheet(false); });
    command(m, QStringLiteral("Insert Worksheet - Behind"), K(Qt::SHIFT | Qt::Key_F4), [this] { insertSheet(true); });
    command(m, QStringLiteral("Delete Worksheet"), K(Qt::Key_F5), [this] { deleteSheet(); });
    command(m, QStringLiteral("Rename Worksheet..."), {}, [this] { w_.renameSheet(book().Sheet()); });
    command(m, QStringLiteral("Move Worksheet..."), {}, [this] { moveOrCopySheet(false); });
    command(m, QStringLiteral("Copy Worksheet..."), {}, [this] { moveOrCopySheet(true); });
    // A placeholder action from the window's own menu is enabled and wired only if it exists; a
    // missing one is skipped.
    if (QAction *placeholder = w_.action(QStringLiteral("Worksheet"))) {
        placeholder->setEnabled(true);
        connect(placeholder, &QAction::triggered, this, [this] { insertSheet(false); });
    }
    m->addSeparator();
    // The emoticon, character map and phrase dialogs of the suite are not part of this program yet.
    for (const char *item : {"Emotional Icon...", "From Character Map...", "Custom Text and Phrases..."})
        command(m, QString::fromLatin1(item), {}, nullptr);
    m->addSeparator();
    // Both static date entries stamp a date serial; only the display format differs.
    command(m, QStringLiteral("Static Date: dd/mm/yyyy"), {}, [this] { staticDate(QStringLiteral("dd/mm/yyyy")); });
    command(m, QStringLiteral("Static Date: yyyy-mm-dd"), {}, [this] { staticDate(QStringLiteral("yyyy-mm-dd")); });
    command(m, QStringLiteral("Dynamic Date: dd/mm/yyyy"), {}, [this] { cellEntry(QStringLiteral("Dynamic Date"), inserts::kDynamicDateDmy); });
    command(m, QStringLiteral("Dynamic Date: yyyy-mm-dd"), {}, [this] { cellEntry(QStringLiteral("Dynamic Date"), inserts::kDynamicDateIso); });
    command(m, QStringLiteral("Static Time: hh:mm:ss AM/PM"), {}, [this] { staticTime(); });
    command(m, QStringLiteral("Dynamic Time: hh:mm:ss AM/PM"), {}, [this] { cellEntry(QStringLiteral("Dynamic Time"), inserts::kDynamicTime); });
    // The window's Current Date and Current Time actions, also used by the D and T tool bar
    // buttons, are wired to the static dd/mm/yyyy date and the static time.
    for (auto [caption, handler] : {std::pair<const char *, std::function<void()>>{"Current Date", [this] { staticDate(QStringLiteral("dd/mm/yyyy")); }},
                                    std::pair<const char *, std::function<void()>>{"Current Time", [this] { staticTime(); }}})
        if (QAction *placeholder = w_.action(QString::fromLatin1(caption))) {
            placeholder->setEnabled(true);
            connect(placeholder, &QAction::triggered, this, handler);
        }
    m->addSeparator();
    command(m, QStringLiteral("Random Number"), {}, [this] { cellEntry(QStringLiteral("Random Number"), inserts::kRandom); });
    command(m, QStringLiteral("Auto Sum"), {}, [this] { autoFormula(true); });
    command(m, QStringLiteral("Auto Sub "), {}, [this] { autoFormula(false); });
    // Our own function picker stands in for the outside one.
    command(m, QStringLiteral("Insert Function..."), {}, [this] { w_.activeView()->showFunctionPicker(); });
}

// ---------------------------------------------------------------- Format

void CellCommandMenus::lineSize(bool rows)
{
    // Sizes are stored in twips, 20 to a point: a row of 300 twips is offered as 15 points. The
    // answer is turned back with rounding, so 12.34 points becomes 246.8 and is stored as 247
    // twips.
    GridBook &b = book();
    const double points = (rows ? b.RowSizeTwips(b.Row()) : b.ColumnSizeTwips(b.Col())) / 20.0;
    const auto answer = w_.prompter_.input(rows ? QStringLiteral("Row Height") : QStringLiteral("Column Width"),
                                           rows ? QStringLiteral("Row height in points (0 to 409):")
                                                : QStringLiteral("Column width in points (0 to 1638):"),
                                           QString::number(points, 'g', 6));
    if (!answer)
        return;
    bool ok = false;
    const double value = answer->trimmed().toDouble(&ok);
    const double limit = rows ? 409 : 1638;
    // Written as a negated range test so that a parsed NaN, which fails every comparison, is
    // refused too.
    if (!ok || !(value >= 0 && value <= limit)) {
        w_.prompter_.error(QStringLiteral("Enter a number from 0 to %1.").arg(limit));
        return;
    }
    auto c = layout::size(ranges(), rows ? layout::Lines::Rows : layout::Lines::Columns, int(std::lround(value * 20)));
    run(*c);
}

// Works in two steps. The first call records a format from the active view's book, checks the menu
// item and shows a pointing cursor in every view; the next call unchecks it, restores the cursors
// and applies the recorded format to the current selection.
void CellCommandMenus::armOrPaint()
{
    QAction *item = w_.action(QStringLiteral("Format Painter"));
    if (!painter_.armed()) {
        painter_.arm(book());
        item->setChecked(true);
        for (GridView *view : {w_.Editor, w_.Editor2, w_.Editor3})
            view->viewport()->setCursor(Qt::PointingHandCursor);
        return;
    }
    item->setChecked(false);
    for (GridView *view : {w_.Editor, w_.Editor2, w_.Editor3})
        view->viewport()->unsetCursor();
    auto c = painter_.paint(ranges());
    run(*c);
}

// The paint is queued so the grid view finishes its own handling of the release and the new
// selection exists before armOrPaint reads it. The armed state is checked again when the call
// runs, since the menu may have disarmed the painter in between. The event is never consumed.
bool CellCommandMenus::eventFilter(QObject *watched, QEvent *event)
{
    // While the painter is armed, the click that selects the target cells paints them.
    if (painter_.armed() && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        QMetaObject::invokeMethod(this, [this] { if (painter_.armed()) armOrPaint(); }, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}

void CellCommandMenus::buildFormat()
{
    QMenu *m = w_.formatMenu_;
    m->addSeparator();
    // Font sizes move between twips and points by 20, so 11 points is 220 twips. A font given in
    // pixels reports a point size of -1, in which case the cell's current size is kept.
    auto fontDialog = [this] {
        const orvane::engine::CellFont current = book().ReadCellFont();
        QFont initial(current.name);
        initial.setPointSizeF(current.sizeTwips / 20.0);
        initial.setBold(current.bold);
        initial.setItalic(current.italic);
        initial.setUnderline(current.underline);
        initial.setStrikeOut(current.strikeout);
        const auto chosen = w_.prompter_.font(initial);
        if (!chosen)
            return;
        orvane::engine::CellFont f = current;
        f.name = chosen->family();
        f.sizeTwips = chosen->pointSizeF() > 0 ? int(std::lround(chosen->pointSizeF() * 20)) : current.sizeTwips;
        f.bold = chosen->bold();
        f.italic = chosen->italic();
        f.underline = chosen->underline();
        f.strikeout = chosen->strikeOut();
        // Fields the dialog does not cover, such as the colour, are carried over from the active
        // cell's font.
        auto c = formats::font(ranges(), f);
        run(*c);
    };
    command(m, QStringLiteral("Cell Font Options..."), K(Qt::CTRL | Qt::ALT | Qt::Key_O), fontDialog);
    auto dataFormats = [this] {
        const auto code = w_.prompter_.input(QStringLiteral("Cell Data Formats"), QStringLiteral("Number format:"), book().NumberFormat());
        if (!code)
            return;
        auto c = formats::numberFormat(ranges(), *code);
        run(*c);
    };
    command(m, QStringLiteral("Cell Data Formats..."), {}, dataFormats);
    command(m, QStringLiteral("Merge and Center Across Cells"), {}, [this] {
        auto c = formats::align(ranges(), HorizontalAlignment::CentreAcross);
        run(*c);
    });
    // formats::toggle reads the book to decide whether to set or clear the flag. The actions are
    // checkable so followActiveCell can show the active cell's state on them and on their tool bar
    // buttons.
    for (auto [caption, key, flag] : {std::tuple{"Bold", Qt::Key_B, formats::FontFlag::Bold},
                                      std::tuple{"Italic", Qt::Key_I, formats::FontFlag::Italic},
                                      std::tuple{"Underline", Qt::Key_U, formats::FontFlag::Underline}}) {
        QAction *a = command(m, QString::fromLatin1(caption), K(Qt::CTRL | key), [this, flag] {
            auto c = formats::toggle(book(), ranges(), flag);
            run(*c);
        });
        a->setCheckable(true);
    }
    command(m, QStringLiteral("Font Colour..."), {}, [this] {
        // The colour dialog starts with the active cell's font colour.
        const auto chosen = w_.prompter_.colour(QColor::fromRgb(book().ReadCellFont().colour));
        if (!chosen)
            return;
        auto c = formats::fontColour(book(), ranges(), chosen->rgb());
        run(*c);
    });
    command(m, QStringLiteral("Default Spreadsheet Font..."), {}, [this] {
        // Style 0 of the workbook is the source of the default font offered in the dialog.
        const orvane::engine::CellStyle &standard = book().book().styles().style(0);
        QFont initial(standard.fontName);
        initial.setPointSizeF(standard.fontTwips / 20.0);
        const auto chosen = w_.prompter_.font(initial);
        if (!chosen)
            return;
        DefaultFontCommand c(chosen->family(), chosen->pointSizeF());
        run(c);
    });
    // Both the plain fill entry and the pattern entry open this same colour choice.
    auto fillColour = [this] {
        const auto chosen = w_.prompter_.colour(QColor::fromRgb(book().ReadFill().foreground));
        if (!chosen)
            return;
        auto c = formats::fill(book(), ranges(), chosen->rgb());
        run(*c);
    };
    command(m, QStringLiteral("Background Fill Colour..."), {}, fillColour);
    command(m, QStringLiteral("Pattern and Fill Colour..."), {}, fillColour);
    QMenu *presets = m->addMenu(QStringLiteral("Border Presets"));
    for (const BorderPreset &preset : borderPresets())
        command(presets, QString::fromLatin1(preset.caption), {}, [this, &preset] {
            auto c = formats::borders(book(), ranges(), borderEdit(preset), QStringLiteral("Borders"));
            run(*c);
        });
    QMenu *align = m->addMenu(QStringLiteral("Alignment"));
    for (const AlignItem &item : kAlignItems) {
        // The alignment is captured by value, so each action keeps its own alignment after the
        // loop moves on.
        QAction *a = command(align, QString::fromLatin1(item.caption), {}, [this, h = item.alignment] {
            auto c = formats::align(ranges(), h);
            run(*c);
        });
        a->setCheckable(true);
    }
    QMenu *numbers = m->addMenu(QStringLiteral("Number Formats"));
    for (const NumberItem &item : kNumberItems)
        command(numbers, QString::fromLatin1(item.caption), {}, [this, p = item.preset] {
            auto c = formats::numberPreset(ranges(), p);
            run(*c);
        });
    m->addSeparator();
    // One Row and one Column submenu are built from the same code; the noun keeps the registration
    // keys of the two apart.
    for (bool rows : {true, false}) {
        QMenu *sub = m->addMenu(rows ? QStringLiteral("Row") : QStringLiteral("Column"));
        const QString noun = rows ? QStringLiteral(" Rows") : QStringLiteral(" Columns");
        const auto lines = rows ? layout::Lines::Rows : layout::Lines::Columns;
        command(sub, rows ? QStringLiteral("Height...") : QStringLiteral("Width..."), {}, [this, rows] { lineSize(rows); });
        // Focus goes back to the grid only when the fit succeeded.
        command(sub, rows ? QStringLiteral("Height Automatically") : QStringLiteral("Width Automatically"), {}, [this, lines] {
            auto c = layout::fit(ranges(), lines);
            if (run(*c))
                w_.activeView()->setFocus();
        });
        keyed(sub, QStringLiteral("Hide..."), QStringLiteral("Hide") + noun, [this, lines] {
            auto c = layout::hide(ranges(), lines, true);
            run(*c);
        });
        keyed(sub, QStringLiteral("Unhide..."), QStringLiteral("Unhide") + noun, [this, lines] {
            auto c = layout::hide(ranges(), lines, false);
            run(*c);
        });
        keyed(sub, QStringLiteral("Show/Hide Heading"), QStringLiteral("Show/Hide Heading") + noun, [this, rows] {
            // Heading visibility is switched on the main Editor only, whichever view is active.
            GridView *view = w_.Editor;
            if (rows)
                view->setShowRowHeading(!view->ShowRowHeading());
            else
                view->setShowColHeading(!view->ShowColHeading());
        });
        command(sub, rows ? QStringLiteral("Delete Selected Row(s)") : QStringLiteral("Delete Selected Column(s)"),
                rows ? K(Qt::SHIFT | Qt::Key_F2) : K(Qt::SHIFT | Qt::Key_F3), [this, rows] {
                    // Rows or columns are deleted only after the user answers Yes.
                    if (!confirm(rows ? kDeleteRows : kDeleteColumns))
                        return;
                    DeleteLinesCommand c(ranges(), rows ? Lines::Rows : Lines::Columns);
                    run(c);
                });
    }
    QMenu *sheet = m->addMenu(QStringLiteral("Worksheet"));
    command(sheet, QStringLiteral("Background Colour..."), {}, [this] {
        const auto chosen = w_.prompter_.colour(QColor::fromRgb(book().BackColor()));
        if (!chosen)
            return;
        // The chosen colour becomes the worksheet's background through a command, so it runs like
        // any other edit.
        auto c = layout::sheetColour(chosen->rgb());
        run(*c);
    });
    m->addSeparator();
    // Checkable so the item shows whether the painter is armed; armOrPaint sets and clears the
    // check.
    QAction *painter = command(m, QStringLiteral("Format Painter"), K(Qt::CTRL | Qt::ALT | Qt::Key_K), [this] { armOrPaint(); });
    painter->setCheckable(true);
    // The menu's older entries open the same dialogs.
    for (auto [caption, handler] : {std::pair<const char *, std::function<void()>>{"Font...", fontDialog},
                                    std::pair<const char *, std::function<void()>>{"Number Format...", dataFormats},
                                    std::pair<const char *, std::function<void()>>{"Row Height...", [this] { lineSize(true); }},
                                    std::pair<const char *, std::function<void()>>{"Column Width...", [this] { lineSize(false); }}})
        if (QAction *placeholder = w_.action(QString::fromLatin1(caption))) {
            placeholder->setEnabled(true);
            connect(placeholder, &QAction::triggered, this, handler);
        }
}

// ---------------------------------------------------------------- Tools

void CellCommandMenus::protectWorksheet(bool on)
{
    // The flag is set in the view settings of all three views directly rather than through run(),
    // so the workbook is marked modified here by hand.
    for (GridView *view : {w_.Editor, w_.Editor2, w_.Editor3})
        view->book().view().EnableProtection = on;
    w_.book().setModified(true);
    refreshViews();
    w_.prompter_.information(on ? kSheetProtected : kSheetUnprotected);
}

void CellCommandMenus::protectCells(bool on)
{
    // Both protection flags take the same value. After a successful change sheet protection is
    // switched on in every view, even when cells are being unprotected.
    auto c = formats::protection(ranges(), on, on);
    if (!run(*c))
        return;
    // Cell protection takes effect with the sheet's.
    for (GridView *view : {w_.Editor, w_.Editor2, w_.Editor3})
        view->book().view().EnableProtection = true;
    refreshViews();
}

void CellCommandMenus::buildTools()
{
    QMenu *m = w_.toolsMenu_;
    // If the menu is empty, value(0) gives null and insertActions appends at the end instead.
    QAction *before = m->actions().value(0);
    // The holding menu only collects the new actions, which belong to the window, so they can be
    // inserted in front of the existing items as one block.
    auto *items = new QMenu(&w_); // gathered, then put at the top of the menu
    command(items, QStringLiteral("Protect Worksheet"), {}, [this] { protectWorksheet(true); });
    command(items, QStringLiteral("Unprotect Worksheet"), {}, [this] { protectWorksheet(false); });
    command(items, QStringLiteral("Protect Cell(s)"), {}, [this] { protectCells(true); });
    command(items, QStringLiteral("Unprotect Cell(s)"), {}, [this] { protectCells(false); });
    // The engine's protection dialog is not part of this program yet.
    command(items, QStringLiteral("View or Set Cell Protection Status..."), {}, nullptr);
    m->insertActions(before, items->actions());
    m->insertSeparator(before);
}

// ---------------------------------------------------------------- View

void CellCommandMenus::toggleFreeze(FreezePanes::Item item)
{
    // Freezing acts on the main Editor. freeze_.toggle updates lines in place and returns a
    // refusal text, empty when the change is allowed, and only then are the frozen lines applied.
    GridView *view = w_.Editor;
    FrozenLines lines{view->FixedRow(), view->FixedRows(), view->FixedCol(), view->FixedCols()};
    const QString refusal = freeze_.toggle(item, lines, view->TopRow(), view->LeftCol(), view->book().Row(), view->book().Col());
    if (!refusal.isEmpty()) {
        w_.prompter_.information(refusal);
    } else {
        view->setFixedRows(lines.fixedRow, lines.fixedRows);
        view->setFixedCols(lines.fixedCol, lines.fixedCols);
    }
    // The check marks are set from freeze_ afterwards, so a refused toggle undoes the check that
    // the click itself put on the item.
    w_.action(QStringLiteral("Freeze Panes  -  Row and Column"))->setChecked(freeze_.panes());
    w_.action(QStringLiteral("Freeze Row - Top Side"))->setChecked(freeze_.row());
    w_.action(QStringLiteral("Freeze Column - Left Side"))->setChecked(freeze_.column());
    view->ScrollToActiveCell();
}

void CellCommandMenus::splitVertically()
{
    // The action is checkable, so by the time this runs isChecked already gives the new state. On
    // showing, the split view shares the main book, takes its scale and hides its row heading.
    QAction *item = w_.action(QStringLiteral("Split Window Vertically"));
    GridView *split = w_.Editor3;
    if (item->isChecked()) {
        split->ShareBook(w_.Editor->book());
        split->setViewScale(w_.Editor->ViewScale());
        split->setShowRowHeading(false);
        if (auto *splitter = qobject_cast<QSplitter *>(split->parentWidget())) {
            // The splitter is halved with the odd pixel going to the first pane: a width of 801
            // gives sizes 401 and 400.
            const int half = splitter->width() / 2;
            splitter->setSizes({splitter->width() - half, half});
        }
    }
    split->setVisible(item->isChecked());
    w_.Editor->setShowEditBar(true);
}

void CellCommandMenus::splitHorizontally()
{
    QAction *item = w_.action(QStringLiteral("Split Window Horizontally"));
    // Like the vertical split, but the lower view drops its edit bar and column heading and is
    // refreshed once it is visible.
    GridView *split = w_.Editor2;
    if (item->isChecked()) {
        split->ShareBook(w_.Editor->book());
        split->setViewScale(w_.Editor->ViewScale());
        split->setShowEditBar(false);
        split->setShowColHeading(false);
        if (auto *splitter = qobject_cast<QSplitter *>(split->parentWidget())) {
            const int half = splitter->height() / 2;
            splitter->setSizes({splitter->height() - half, half});
        }
    }
    split->setVisible(item->isChecked());
    split->refresh();
    w_.Editor->setShowEditBar(true);
}

void CellCommandMenus::buildView()
{
    QMenu *m = w_.viewMenu_;
    // Index 4 is the first item after the zoom entries; with fewer items value() returns null and
    // the new items are appended.
    QAction *before = m->actions().value(4); // after the zoom items and their separator
    auto *items = new QMenu(&w_);
    auto toggle = [&](const QString &caption, const QKeySequence &key, std::function<void()> handler) {
        QAction *a = command(items, caption, key, std::move(handler));
        a->setCheckable(true);
        return a;
    };
    toggle(QStringLiteral("Freeze Panes  -  Row and Column"), {}, [this] { toggleFreeze(FreezePanes::Item::Panes); });
    toggle(QStringLiteral("Freeze Row - Top Side"), {}, [this] { toggleFreeze(FreezePanes::Item::Row); });
    toggle(QStringLiteral("Freeze Column - Left Side"), {}, [this] { toggleFreeze(FreezePanes::Item::Column); });
    items->addSeparator();
    toggle(QStringLiteral("Split Window Vertically"), K(Qt::CTRL | Qt::ALT | Qt::Key_V), [this] { splitVertically(); });
    toggle(QStringLiteral("Split Window Horizontally"), K(Qt::CTRL | Qt::ALT | Qt::Key_H), [this] { splitHorizontally(); });
    items->addSeparator();
    m->insertActions(before, items->actions());
}

// ---------------------------------------------------------------- tool bar

void CellCommandMenus::buildToolBar()
{
    // Each button mirrors an existing action: a click triggers the action, and any change of the
    // action copies its check state back to the button.
    QToolBar *bar = w_.ToolBar4;
    auto button = [bar](QAction *a, const QString &glyph) {
        auto *b = new QToolButton(bar);
        b->setIcon(GlyphIcon::make(glyph, QColor(0x21, 0x73, 0x46), 22));
        b->setToolTip(a->text());
        b->setAutoRaise(true);
        b->setCheckable(a->isCheckable());
        QObject::connect(b, &QToolButton::clicked, a, [a] { a->trigger(); });
        QObject::connect(a, &QAction::changed, b, [b, a] { b->setChecked(a->isChecked()); });
        bar->addWidget(b);
        return b;
    };
    w_.FontComboBox1->setEnabled(true);
    w_.SpinEdit1->setEnabled(true);
    w_.FontComboBox1->view()->setMinimumWidth(500);
    // Only what the user picks or types changes cells; the window sets these boxes too.
    connect(w_.FontComboBox1, &QComboBox::textActivated, this, [this](const QString &family) {
        auto c = formats::fontName(ranges(), family);
        if (run(*c))
            w_.activeView()->setFocus();
    });
    // valueChanged is also raised when the box is set from code, so changes made while following
    // the active cell or without focus on the box are ignored.
    connect(w_.SpinEdit1, &QSpinBox::valueChanged, this, [this](int points) {
        if (following_ || !w_.SpinEdit1->hasFocus())
            return;
        auto c = formats::fontSize(ranges(), points);
        if (run(*c))
            w_.activeView()->setFocus();
    });
    bar->addSeparator();
    button(w_.action(QStringLiteral("Bold")), QStringLiteral("B"));
    button(w_.action(QStringLiteral("Italic")), QStringLiteral("I"));
    button(w_.action(QStringLiteral("Underline")), QStringLiteral("U"));
    button(w_.action(QStringLiteral("Font Colour...")), QStringLiteral("A"));
    bar->addSeparator();
    button(w_.action(QStringLiteral("Left Alignment")), QStringLiteral("\u2263"));
    button(w_.action(QStringLiteral("Centre Alignment")), QStringLiteral("\u2261"));
    button(w_.action(QStringLiteral("Right Alignment")), QStringLiteral("\u2262"));
    button(w_.action(QStringLiteral("Justify Text")), QStringLiteral("\u2630"));
    bar->addSeparator();
    button(w_.action(QStringLiteral("Currency Format")), QStringLiteral("$"));
    button(w_.action(QStringLiteral("Percentage Format")), QStringLiteral("%"));
    button(w_.action(QStringLiteral("Fixed Format")), QStringLiteral(".00"));
    bar->addSeparator();
    auto *borders = new QToolButton(bar);
    borders->setIcon(GlyphIcon::make(QStringLiteral("\u25A6"), QColor(0x21, 0x73, 0x46), 22));
    borders->setToolTip(QStringLiteral("Borders"));
    borders->setPopupMode(QToolButton::InstantPopup);
    auto *presetMenu = new QMenu(borders);
    for (const BorderPreset &preset : borderPresets())
        presetMenu->addAction(w_.action(QString::fromLatin1(preset.caption)));
    borders->setMenu(presetMenu);
    bar->addWidget(borders);
    button(w_.action(QStringLiteral("Background Fill Colour...")), QStringLiteral("\u25A7"));
    button(w_.action(QStringLiteral("Format Painter")), QStringLiteral("\u270E"));
    bar->addSeparator();
    button(w_.action(QStringLiteral("Auto Sum")), QStringLiteral("\u03A3"));
    button(w_.action(QStringLiteral("Insert Function...")), QStringLiteral("fx"));
    button(w_.action(QStringLiteral("Current Date")), QStringLiteral("D"));
    button(w_.action(QStringLiteral("Current Time")), QStringLiteral("T"));
}

void CellCommandMenus::followActiveCell()
{
    // The tool bar and check marks show the active cell's font and alignment.
    const GridBook &b = w_.book();
    // The engine's cell styles are indexed from 0, while the book's sheet, row and column are
    // counted from 1, hence the subtractions.
    const orvane::engine::CellStyle &s = b.book().cellStyle(b.Sheet() - 1, b.Row() - 1, b.Col() - 1);
    w_.action(QStringLiteral("Bold"))->setChecked(s.bold);
    w_.action(QStringLiteral("Italic"))->setChecked(s.italic);
    w_.action(QStringLiteral("Underline"))->setChecked(s.underline);
    for (const AlignItem &item : kAlignItems) {
        // A cell centred across a selection shows as centred, since that alignment has no tool bar
        // entry of its own.
        const bool on = s.hAlign == int(item.alignment)
                        || (item.alignment == HorizontalAlignment::Centre && s.hAlign == int(HorizontalAlignment::CentreAcross));
        w_.action(QString::fromLatin1(item.caption))->setChecked(on);
    }
    // Before its first showing the boxes hold the start-up font a new workbook takes.
    if (w_.firstActivation_)
        return;
    following_ = true;
    {
        // The blockers stop the boxes' signals, and following_ still guards the size handler.
        // Integer division truncates, so 230 twips shows as 11 points.
        const QSignalBlocker fonts(w_.FontComboBox1), sizes(w_.SpinEdit1);
        w_.FontComboBox1->setCurrentFont(QFont(s.fontName));
        w_.SpinEdit1->setValue(s.fontTwips / 20);
    }
    following_ = false;
}

} // namespace tabulon
