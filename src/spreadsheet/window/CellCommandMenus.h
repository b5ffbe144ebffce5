#pragma once
// The cell and sheet commands of a workbook window's Edit, View, Insert,
// Format and Tools menus and of its formatting tool bar: each item gathers
// the selection, builds a command of src/spreadsheet/commands and runs it
// through the window's undo history; refusals and confirmations go through
// the window's Prompter. View state (frozen panes, split views, headings,
// the format painter's arming) is kept here.
#include "FormatCommands.h"
#include "FreezePanes.h"
#include "Prompter.h"

#include <QObject>
#include <QRect>
#include <vector>

class QAction;
class QMenu;
class QToolBar;

namespace orvane::spreadsheet {
class GridView;
class RegionCommand;
}

namespace tabulon {

class TWorkbookForm;

class CellCommandMenus : public QObject {
    Q_OBJECT
public:
    explicit CellCommandMenus(TWorkbookForm &form);

    const orvane::spreadsheet::FreezePanes &freeze() const { return freeze_; }
    const orvane::spreadsheet::FormatPainter &painter() const { return painter_; }

    // Runs a command on the active view; a refusal is shown, with `icon` for
    // the command's own refusals (Refusal::Unsuitable) and as an error else.
    bool run(orvane::spreadsheet::RegionCommand &command, Prompter::Icon icon = Prompter::Icon::Error);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildEdit();
    void buildInsert();
    void buildFormat();
    void buildTools();
    void buildView();
    void buildToolBar();
    QAction *command(QMenu *menu, const QString &caption, const QKeySequence &key, std::function<void()> handler);
    // An item whose caption repeats in another submenu, found by `key` instead.
    QAction *keyed(QMenu *menu, const QString &caption, const QString &key, std::function<void()> handler);

    std::vector<QRect> ranges() const;
    QRect firstRange() const;
    orvane::engine::GridBook &book() const;
    bool confirm(const QString &question);
    void followActiveCell();
    void insertSheet(bool behind);
    void deleteSheet();
    void moveOrCopySheet(bool copy);
    void toggleFreeze(orvane::spreadsheet::FreezePanes::Item item);
    void splitVertically();
    void splitHorizontally();
    void protectWorksheet(bool on);
    void protectCells(bool on);
    void autoFormula(bool sum);
    void staticDate(const QString &format);
    void staticTime();
    void cellEntry(const QString &name, const QString &entry);
    void lineSize(bool rows);
    void armOrPaint();
    void refreshViews();

    TWorkbookForm &w_;
    orvane::spreadsheet::FreezePanes freeze_;
    orvane::spreadsheet::FormatPainter painter_;
    bool following_ = false; // the tool bar is being set from the active cell
};

} // namespace tabulon
