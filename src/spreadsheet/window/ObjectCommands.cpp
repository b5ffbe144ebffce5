/*
 * Lets a workbook window draw, select, move, resize and format objects on a sheet (shapes,
 * pictures, charts, check buttons and listboxes), and import ODBC query results. ObjectCommands
 * builds the Draw and Database menus and adds items to the window's Insert, Format and Edit menus.
 * It watches each of the window's three grid views through an event filter, turning Ctrl-clicks
 * and drags into a Drag record that lives from button press to release. An ObjectOverlay on each
 * viewport paints the handles and drag preview from the shared selected_, mode_, polyEditMode_ and
 * drag_. Each edit first records an ObjectSnapshot through recordUndo, then calls changed() to
 * mark the book modified and repaint every view.
 */
#include "ObjectCommands.h"

#include "CellSnapshot.h"
#include "CommandHistory.h"
#include "DrawingObjects.h"
#include "GridBook.h"
#include "GridView.h"
#include "ObjectCodec.h"
#include "OdbcImport.h"
#include "PngUnit.h"
#include "Prompter.h"
#include "ScannerDialog.h"
#include "SuiteDialogs.h"
#include "TWorkbookForm.h"
#include "TabulonFrame.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImageReader>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <cmath>

using orvane::engine::GridBook;
using orvane::engine::Handle;
using orvane::engine::ObjectFormat;
using orvane::engine::ObjectKind;
using orvane::engine::SheetObject;
using orvane::engine::SheetObjects;
using orvane::spreadsheet::GridView;
namespace engine = orvane::engine;

namespace tabulon {

namespace {

// MIME type under which copyObject puts encoded objects on the clipboard; pasteObject and the key
// filter treat the clipboard as an object paste only when this format is present.
const QString kObjectMime = QStringLiteral("application/x-orvane-tabulon-objects");

// The objects of one sheet as they were before a change.
class ObjectSnapshot final : public orvane::spreadsheet::Snapshot {
public:
    // Holds one sheet's object list as recordUndo took it, keyed by zero-based sheet index.
    ObjectSnapshot(int sheet, SheetObjects objects) : sheet_(sheet), objects_(std::move(objects)) {}
    // Puts the saved list back whole. A sheet index at or beyond the book's current sheet count is
    // skipped, so a sheet that is gone is never touched; otherwise the book is marked modified and
    // OnModified lets the views repaint.
    void restore(GridBook &book) const override
    {
        if (sheet_ >= book.SheetCount()) return;
        book.book().sheet(sheet_).objects = objects_;
        book.setModified(true);
        emit book.OnModified();
    }
    // Takes the current objects of the same sheet as a new snapshot; when that sheet no longer
    // exists an empty list is stored.
    std::unique_ptr<Snapshot> retake(const GridBook &book) const override
    {
        return std::make_unique<ObjectSnapshot>(sheet_, sheet_ < book.SheetCount() ? book.book().sheet(sheet_).objects : SheetObjects());
    }

private:
    // Zero-based, as recordUndo passes b.Sheet() - 1.
    int sheet_;
    SheetObjects objects_;
};

// Where the sheet's twips fall in a view's viewport: from the top-left
// scrolled cell, at the view's zoom.
struct ViewMap {
    // device is the viewport pixel of the top-left visible cell's corner and twips is the sheet
    // position of that same corner; these two points anchor the linear mapping.
    QPointF device, twips;
    // Pixels per twip. It stays zero until mapOf fills it, and mouse() gives up unless it is
    // positive, so toTwips never divides by zero there.
    double scale = 0;
    // Example: with scale 96/1440 (96 dpi at 100%), a point 96 pixels right of device lies 1440
    // twips right of twips.
    QPointF toTwips(const QPointF &p) const { return twips + (p - device) / scale; }
    QPointF toDevice(const QPointF &t) const { return device + (t - twips) * scale; }
    // Maps corner by corner, so a normalized twip box gives a normalized pixel box as long as
    // scale is positive.
    QRectF toDevice(const QRectF &r) const { return QRectF(toDevice(r.topLeft()), toDevice(r.bottomRight())); }
};

// Built afresh for the view's current scroll position and zoom, so callers never hold a stale
// mapping across scrolling.
ViewMap mapOf(const GridView &v)
{
    ViewMap m;
    const GridBook &b = v.book();
    // Viewport rectangle of the top-left scrolled cell; its corner becomes the pixel anchor.
    const QRect cell = v.cellRect(v.TopRow(), v.LeftCol());
    // Example: at 96 logical dpi and a ViewScale of 150, scale = 96/1440 × 1.5 = 0.1 pixels per
    // twip, so a 1440-twip inch spans 144 pixels.
    m.scale = v.logicalDpiX() / 1440.0 * v.ViewScale() / 100.0;
    // When the cell rectangle is empty, the viewport's origin serves as the anchor.
    m.device = cell.isEmpty() ? QPointF(0, 0) : QPointF(cell.topLeft());
    // Sheet() is one-based while the engine's sheet index is zero-based, hence the -1. The edges
    // are those of LeftCol and TopRow, so they match the anchor cell's corner.
    m.twips = QPointF(engine::columnEdgeTwips(b.book(), b.Sheet() - 1, v.LeftCol()), engine::rowEdgeTwips(b.book(), b.Sheet() - 1, v.TopRow()));
    return m;
}

// Side of a drawn handle square in pixels. mouse() also uses it as the grab radius for handles and
// polygon corners.
constexpr double kHandlePixels = 6;

} // namespace

// One mouse gesture from left-button press to release. mouse() creates it on press and moves it
// out on release, and the overlays read it meanwhile to paint the preview.
struct ObjectCommands::Drag {
    // Draw makes a new object of kind mode_, Move shifts the selected object, Resize drags one of
    // its eight handles, and Point moves one polygon corner.
    enum Kind { Draw, Move, Resize, Point } kind = Draw;
    // A QPointer, so a destroyed view reads as null. mouse() ignores events from any view other
    // than this one while the drag lasts.
    QPointer<GridView> view;
    // The offset now − start, divided by the map's scale on release, becomes the twip change
    // applied to the object.
    QPointF start, now;        // viewport pixels
    Handle handle = Handle::None;
    // Index into the selected polygon's points for a Point drag; -1 for every other kind.
    int point = -1;
    // Filled only while drawing a polygon: points are at least 2 pixels apart and capped at
    // kMaxPolygonPoints.
    QPolygonF path;            // freehand polygon, viewport pixels
};

// Draws the selected object's handles and the shape being drawn or dragged
// over a view, without touching the cells under it.
class ObjectOverlay : public QWidget {
public:
    // Made a child of the viewport so it lies over the cells it annotates. ObjectCommands keeps
    // its geometry equal to the viewport's rectangle through scrolling and resizing.
    ObjectOverlay(ObjectCommands &commands, GridView &view)
        : QWidget(view.viewport()), c_(commands), view_(view)
    {
        // Mouse events pass through to the viewport, where ObjectCommands' event filter handles
        // them.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // No background is filled, so the grid underneath stays visible.
        setAttribute(Qt::WA_NoSystemBackground);
        setGeometry(view.viewport()->rect());
        show();
    }

protected:
    // Recomputes the twip-to-pixel map on every paint, so handles follow scrolling and zoom
    // without any stored state.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const ViewMap m = mapOf(view_);
        const GridBook &b = view_.book();
        // The selection is looked up by id in the view's book each time; an id that names no
        // object (deleted or undone) draws nothing.
        if (const SheetObject *o = engine::sheetObjects(b).find(c_.selected_)) {
            const QRectF box = m.toDevice(o->box);
            p.setPen(QPen(QColor(0, 0, 0), 1, Qt::DashLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(box);
            p.setPen(QPen(Qt::black, 1));
            p.setBrush(Qt::white);
            // One handle for each Handle value from 0 to 7, centred on the point
            // engine::handlePoint gives.
            for (int h = 0; h < 8; ++h) {
                const QPointF at = engine::handlePoint(box, Handle(h));
                p.drawRect(QRectF(at.x() - kHandlePixels / 2, at.y() - kHandlePixels / 2, kHandlePixels, kHandlePixels));
            }
            // Corner markers appear only in Point Edit mode, only for polygons, and only up to
            // 5000 points, which bounds the paint cost.
            if (c_.polyEditMode_ == 1 && o->kind == ObjectKind::Polygon && o->points.size() <= 5000) {
                p.setBrush(QColor(0, 0, 0));
                for (const QPointF &t : o->points) {
                    const QPointF at = m.toDevice(t);
                    p.drawRect(QRectF(at.x() - 2, at.y() - 2, 4, 4));
                }
            }
        }
        // The preview is painted only on the view where the drag began.
        const auto &d = c_.drag_;
        if (d && d->view == &view_) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(QColor(0, 0, 255), 1, Qt::DotLine));
            // The offset is in viewport pixels here; on release the same offset is converted to
            // twips.
            const QPointF delta = d->now - d->start;
            const SheetObject *o = engine::sheetObjects(b).find(c_.selected_);
            switch (d->kind) {
            case ObjectCommands::Drag::Draw:
                // A polygon shows the freehand path so far and a line a straight segment; every
                // other kind shows its normalized bounding rectangle.
                if (c_.mode_ == int(ObjectKind::Polygon)) p.drawPolyline(d->path);
                else if (c_.mode_ == int(ObjectKind::Line)) p.drawLine(d->start, d->now);
                else p.drawRect(QRectF(d->start, d->now).normalized());
                break;
            case ObjectCommands::Drag::Move:
                if (o) p.drawRect(m.toDevice(o->box).translated(delta));
                break;
            case ObjectCommands::Drag::Resize:
                // Here the box and offset are both in pixels and 2 is passed, while the release
                // applies resizedBox in twips with 30.
                if (o) p.drawRect(engine::resizedBox(m.toDevice(o->box), d->handle, delta.x(), delta.y(), 2));
                break;
            case ObjectCommands::Drag::Point:
                // A point drag shows only a small circle at the pointer, not the reshaped polygon.
                p.drawEllipse(d->now, 4, 4);
                break;
            }
        }
    }

private:
    ObjectCommands &c_;
    GridView &view_;
};

// A child QObject of the form, so it lives as long as the window. dialogs_ starts as the Qt
// dialogs over the window's prompter, and setDialogs can replace them.
ObjectCommands::ObjectCommands(TWorkbookForm &form) : QObject(&form), w_(form), dialogs_(makeQtObjectDialogs(form.prompter_))
{
    buildMenus();
    // All three editor views get the same filter and overlay, so objects can be drawn and selected
    // in any pane.
    for (GridView *v : {w_.Editor, w_.Editor2, w_.Editor3}) {
        // The viewport filter receives mouse and resize events; the filter on the view itself
        // receives key events (see eventFilter).
        v->viewport()->installEventFilter(this);
        v->installEventFilter(this);
        auto *overlay = new ObjectOverlay(*this, *v);
        // overlays_ holds QPointers, so an overlay destroyed along with its viewport is skipped
        // instead of dangling.
        overlays_.emplace_back(overlay);
        // Scrolling moves the viewport's children with its pixels: put the overlay back.
        connect(v, &GridView::OnTopLeftChanged, overlay, [overlay, v] {
            overlay->setGeometry(v->viewport()->rect());
            overlay->update();
        });
        // Any book change repaints every overlay, because an undo may have moved or removed the
        // selected object.
        connect(v, &GridView::OnModified, this, [this] {
            for (const QPointer<QWidget> &o : overlays_)
                if (o) o->update();
        });
    }
}

ObjectCommands::~ObjectCommands() = default;

// Every later prompt goes through the new set; the previous set is released by the move.
void ObjectCommands::setDialogs(std::unique_ptr<ObjectDialogs> dialogs) { dialogs_ = std::move(dialogs); }

// Shown whenever a command needs a selected object and none is selected; it is also the hint on
// the Object Properties submenu.
QString ObjectCommands::selectObjectHint() { return QStringLiteral("To Select an Object Press Ctrl + Primary Mouse Button."); }
QString ObjectCommands::pngInvalidText() { return QStringLiteral("Imported PNG format invalid!"); }
QString ObjectCommands::pictureTooLargeText()
{
    return QStringLiteral("The picture is too large to insert: it may be at most 20,000 pixels wide and 20,000 pixels high.");
}
QString ObjectCommands::notAPictureText(const QString &path)
{
    return QStringLiteral("\"%1\" is not a picture Tabulon can read.").arg(path);
}
QString ObjectCommands::nameTakenText() { return QStringLiteral("Another object already has that name."); }

// Each command acts on whichever of the three views is active, so the book and sheet come from
// that view at every call.
GridView *ObjectCommands::view() const { return w_.activeView(); }

// Looks the id up in the active sheet's objects on every call; it returns null when selected_ is 0
// or names no object there.
SheetObject *ObjectCommands::selected() { return engine::sheetObjects(view()->book()).find(selected_); }

// An id of 0 clears the selection. Every overlay is repainted so the handles move at once.
void ObjectCommands::selectObject(int id)
{
    selected_ = id;
    for (const QPointer<QWidget> &o : overlays_)
        if (o) o->update();
}

// Saves the active sheet's whole object list under the given undo name. Callers run their checks
// first and call this before editing, so a refused command leaves no undo step.
void ObjectCommands::recordUndo(const QString &name)
{
    const GridBook &b = view()->book();
    // The snapshot keeps its own list because its constructor takes SheetObjects by value, so the
    // edit that follows does not reach it.
    w_.history_.record(b, name, std::make_unique<ObjectSnapshot>(b.Sheet() - 1, engine::sheetObjects(b)));
}

// Called after each object edit: marks the book modified, emits OnModified, and repaints the
// viewports and overlays of all three views, since any pane may show the sheet.
void ObjectCommands::changed()
{
    GridBook &b = view()->book();
    b.setModified(true);
    emit b.OnModified();
    for (GridView *v : {w_.Editor, w_.Editor2, w_.Editor3}) v->viewport()->update();
    for (const QPointer<QWidget> &o : overlays_)
        if (o) o->update();
}

// Builds the Draw and Database menus and adds the object items to the window's existing Insert,
// Format and Edit menus.
void ObjectCommands::buildMenus()
{
    // Makes one action owned by the window. A key becomes a shortcut for the window and its
    // children and is added to the window, so it fires without the menu being open. A hint is
    // stored in the action's "hint" property.
    auto item = [this](QMenu *menu, const QString &caption, const QKeySequence &key, std::function<void()> handler,
                       const QString &hint = {}) {
        auto *a = new QAction(caption, &w_);
        if (!key.isEmpty()) {
            a->setShortcut(key);
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            w_.addAction(a);
        }
        if (!hint.isEmpty()) a->setProperty("hint", hint);
        // The handler is moved into the slot lambda, so each action owns its own copy.
        connect(a, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
        menu->addAction(a);
        return a;
    };
    // Items that only arm a drawing mode; the number goes to setMode.
    auto modeItem = [&](QMenu *menu, const QString &caption, int mode, const QString &hint = {}) {
        return item(menu, caption, {}, [this, mode] { setMode(mode); }, hint);
    };

    drawMenu_ = new QMenu(QStringLiteral("D&raw"), &w_);
    drawMenu_->setObjectName(QStringLiteral("Draw1"));
    // setMode keeps only numbers that isObjectKind accepts, other than Picture; mouse() compares
    // mode_ with the ObjectKind values when a drawing ends.
    modeItem(drawMenu_, QStringLiteral("Line"), 1, QStringLiteral("Draw a line"));
    modeItem(drawMenu_, QStringLiteral("Rectangle"), 2, QStringLiteral("Draw a filled rectangle"));
    modeItem(drawMenu_, QStringLiteral("Oval"), 3, QStringLiteral("Draw a filled ellipse"));
    modeItem(drawMenu_, QStringLiteral("Arc"), 4);
    QMenu *polygon = drawMenu_->addMenu(QStringLiteral("Polygon"));
    modeItem(polygon, QStringLiteral("Polygon"), 8, QStringLiteral("Draw a free shaped polygon"));
    // Normal Edit and Point Edit change what a Ctrl-click can grab on a polygon. Reselecting the
    // same id only repaints the overlays.
    item(polygon, QStringLiteral("Normal Edit"), {}, [this] { polyEditMode_ = 0; selectObject(selected_); });
    item(polygon, QStringLiteral("Point Edit"), {}, [this] { polyEditMode_ = 1; selectObject(selected_); });
    modeItem(drawMenu_, QStringLiteral("Chart"), 5, QStringLiteral("Draw a Custom Size Chart Rectangle."));
    drawMenu_->addSeparator();
    item(drawMenu_, QStringLiteral("Pattern and Fill..."), {}, [this] { patternAndFill(); });
    item(drawMenu_, QStringLiteral("Line Style..."), {}, [this] { lineStyle(); });
    drawMenu_->addSeparator();
    item(drawMenu_, QStringLiteral("Send to Back"), {}, [this] { sendToBack(); });
    item(drawMenu_, QStringLiteral("Bring to Front"), {}, [this] { bringToFront(); });
    drawMenu_->addSeparator();
    modeItem(drawMenu_, QStringLiteral("Check Button"), 9);
    modeItem(drawMenu_, QStringLiteral("Listbox"), 10);

    // The new items go after a separator on the window's own Insert menu.
    QMenu *insert = w_.insertMenu_;
    insert->addSeparator();
    item(insert, QStringLiteral("Chart"), QKeySequence(Qt::Key_F6), [this] { insertChart(); });
    item(insert, QStringLiteral("Picture from File..."), {}, [this] { pictureFromFile(); });
    item(insert, QStringLiteral("PNG Image from File..."), {}, [this] { pngFromFile(); });
    item(insert, QStringLiteral("Picture from Digital Source..."), {}, [this] { pictureFromScanner(); });
    // The older items of the Insert menu do the same.
    for (QAction *a : insert->actions()) {
        // Only disabled items are taken over, matched by exact text; each is enabled and wired to
        // the same command as the new item.
        if (a->isEnabled()) continue;
        if (a->text() == QLatin1String("Chart...")) { a->setEnabled(true); connect(a, &QAction::triggered, this, [this] { insertChart(); }); }
        if (a->text() == QLatin1String("Picture...")) { a->setEnabled(true); connect(a, &QAction::triggered, this, [this] { pictureFromFile(); }); }
    }

    // Added as a submenu of the window's Format menu.
    QMenu *objectMenu = w_.formatMenu_->addMenu(QStringLiteral("Selected Object"));
    item(objectMenu, QStringLiteral("Make Object Transparent"), {}, [this] { makeTransparent(); });
    item(objectMenu, QStringLiteral("Remove Border Around Object"), {}, [this] { removeBorder(); });
    // This makes two undo steps, because removeBorder and makeTransparent each go through
    // applyFormat and record their own.
    item(objectMenu, QStringLiteral("Remove Border and make Transparent"), {}, [this] {
        removeBorder();
        makeTransparent();
    });
    item(objectMenu, QStringLiteral("Pattern and Fill Colour..."), {}, [this] { patternAndFill(); });

    QMenu *properties = w_.editMenu_->addMenu(QStringLiteral("Object Properties"));
    // The hint on the submenu tells the user that objects are selected with Ctrl-click.
    properties->menuAction()->setProperty("hint", selectObjectHint());
    item(properties, QStringLiteral("Set Options..."), {}, [this] { objectOptions(); });
    item(properties, QStringLiteral("Set Name..."), {}, [this] { objectName(); });
    properties->addSeparator();
    item(properties, QStringLiteral("Copy Object"), {}, [this] { copyObject(); });
    item(properties, QStringLiteral("Paste Object"), {}, [this] { pasteObject(); });
    item(properties, QStringLiteral("Delete Object"), {}, [this] { deleteObject(); });

    databaseMenu_ = new QMenu(QStringLiteral("Data&base"), &w_);
    databaseMenu_->setObjectName(QStringLiteral("Database1"));
    item(databaseMenu_, QStringLiteral("Connect to ODBC Data Source..."), {}, [this] { connectDataSource(); });
    query_ = item(databaseMenu_, QStringLiteral("Query ODBC Data Source..."), {}, [this] { queryDataSource(); });
    disconnect_ = item(databaseMenu_, QStringLiteral("Disconnect from ODBC Data Source"), {}, [this] { disconnectDataSource(); });
    // Query and Disconnect stay disabled until connectDataSource succeeds.
    query_->setEnabled(false);
    disconnect_->setEnabled(false);
    // Both new top-level menus are handed to the window through extraMenus_ rather than placed on
    // a menu bar here.
    w_.extraMenus_ << drawMenu_ << databaseMenu_;
}

void ObjectCommands::setMode(int mode)
{
    // Picture, or any number that isObjectKind rejects, gives 0, which is normal selection;
    // pictures come only from files or the scanner, never from drawing.
    mode_ = engine::isObjectKind(mode) && mode != int(ObjectKind::Picture) ? mode : 0;
    // The cross cursor shows on all three viewports while a mode is armed, and the arrow returns
    // when it is cleared.
    for (GridView *v : {w_.Editor, w_.Editor2, w_.Editor3})
        v->viewport()->setCursor(mode_ ? Qt::CrossCursor : Qt::ArrowCursor);
}

void ObjectCommands::insertChart()
{
    GridBook &b = view()->book();
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    // Reads selection range 0 as one-based rows and columns; the corners may come in either order.
    const bool any = b.ReadSelectionRange(0, r1, c1, r2, c2);
    // Example: a selection dragged from row 5, column 3 up to row 2, column 1 gives
    // RangeRef{sheet, 1, 0, 4, 2}, since min and max order the corners and -1 makes them
    // zero-based.
    const QString refusal = any ? engine::chartRefusal(b.book(), engine::RangeRef{b.Sheet() - 1, std::min(r1, r2) - 1, std::min(c1, c2) - 1,
                                                                                 std::max(r1, r2) - 1, std::max(c1, c2) - 1})
                                : engine::noCellsToChartText();
    // A non-empty refusal means the range cannot be charted; the warning is shown and nothing is
    // recorded.
    if (!refusal.isEmpty()) {
        w_.prompter_.warning(refusal);
        return;
    }
    // Recorded before the chart is created, so the snapshot holds the list without it.
    recordUndo(QStringLiteral("Chart"));
    // Kind 5 is the same number the Draw menu's Chart item passes. An id of 0 means no object was
    // created.
    const int id = engine::CreateDrawingObject(b, 5, 2.0, 2.0, 7.0, 15.0);
    if (!id) {
        w_.prompter_.warning(QStringLiteral("The sheet holds as many objects as it can."));
        return;
    }
    selectObject(id);
    changed();
}

// Places the picture at its native size with its top-left corner at the active cell, with no fill
// and no border. Returns false when the sheet takes no more objects. Callers record the undo step
// first.
bool ObjectCommands::insertPicture(const QImage &picture)
{
    GridBook &b = view()->book();
    SheetObject o;
    o.kind = ObjectKind::Picture;
    o.picture = picture;
    o.format.fillPattern = 0;
    o.format.lineStyle = engine::kNoLine;
    const QPointF at(engine::columnEdgeTwips(b.book(), b.Sheet() - 1, b.Col()), engine::rowEdgeTwips(b.book(), b.Sheet() - 1, b.Row()));
    // Example: a 640 × 480 picture becomes 9600 × 7200 twips, which is about 6.67 by 5 inches.
    o.box = QRectF(at, QSizeF(picture.width() * 15.0, picture.height() * 15.0)); // pixels at 96 dpi
    const int id = engine::addDrawingObject(b, std::move(o));
    if (!id) return false;
    selectObject(id);
    changed();
    return true;
}

namespace {

// True when both sides are within kMaxPictureSide and the area within kMaxPicturePixels. The width
// is widened to qint64 before multiplying, so the product of any two int sides is exact.
bool sizeAllowed(const QSize &s)
{
    return s.width() <= engine::kMaxPictureSide && s.height() <= engine::kMaxPictureSide
           && qint64(s.width()) * s.height() <= engine::kMaxPicturePixels;
}

} // namespace

void ObjectCommands::pictureFromFile()
{
    Prompter::FileDialog dialog;
    dialog.title = QStringLiteral("Insert Picture from File");
    dialog.filters = QStringLiteral(
        "All Supported Images (*.*)|*.gif;*.jpg;*.jpeg;*.bmp;*.emf;*.wmf|CompuServe GIF Image (*.gif)|*.gif|JPEG Image File (*.jpg)|*.jpg|"
        "JPEG Image File (*.jpeg)|*.jpeg|Windows Bitmap (*.bmp)|*.bmp|Windows Enhanced Metafile (*.emf)|*.emf|Windows Metafile (*.wmf)|*.wmf");
    dialog.mustExist = true;
    const auto choice = w_.prompter_.openFile(dialog);
    if (!choice) return;
    QImageReader reader(choice->path);
    // The format is taken from the file's bytes, so a file with a wrong extension is still read as
    // what it is.
    reader.setDecideFormatFromContent(true);
    // size() reads only the header; it is invalid when the reader cannot tell the size.
    const QSize size = reader.size();
    // The check comes before any pixel is decoded, so an oversized image is refused without
    // decoding it.
    if (size.isValid() && !sizeAllowed(size)) {
        w_.prompter_.error(pictureTooLargeText());
        return;
    }
    QImage picture;
    // An unknown size counts as unreadable, as do a failed or empty decode.
    if (!size.isValid() || !reader.read(&picture) || picture.isNull()) {
        w_.prompter_.error(notAPictureText(choice->path));
        return;
    }
    // The undo step is recorded only once the picture has decoded.
    recordUndo(QStringLiteral("Picture"));
    insertPicture(picture);
}

void ObjectCommands::pngFromFile()
{
    Prompter::FileDialog dialog;
    dialog.title = QStringLiteral("Select PNG Image to insert...");
    dialog.filters = QStringLiteral("Portable Network Graphic (*.png)|*.png");
    dialog.mustExist = true;
    const auto choice = w_.prompter_.openFile(dialog);
    if (!choice) return;
    // A size the header claims is checked before any pixel is read.
    QImageReader header(choice->path, "png");
    const QSize size = header.size();
    if (size.isValid() && !sizeAllowed(size)) {
        w_.prompter_.error(pictureTooLargeText());
        return;
    }
    // A header size that is invalid passes the check above, so for such a file the loader's own
    // limits are what bound it.
    orvane::PngLimits limits;
    limits.maxSide = quint32(engine::kMaxPictureSide);
    limits.maxPixels = quint64(engine::kMaxPicturePixels);
    const auto loaded = orvane::PngUnit::loadPngToBitmap(choice->path, limits);
    // Both a loader failure and an empty bitmap count as an invalid PNG.
    if (!loaded.ok() || loaded.bitmap.isNull()) {
        w_.prompter_.error(pngInvalidText());
        return;
    }
    recordUndo(QStringLiteral("Picture"));
    insertPicture(loaded.bitmap);
}

void ObjectCommands::pictureFromScanner()
{
    // The suite's scanner dialog leaves what it captured on the clipboard.
    TScanPage &scanner = SuiteDialogs::of(w_.frame_, SuiteDialogs::Editor::Tabulon).scanner();
    // The dialog runs to completion before the clipboard is read.
    SuiteDialogs::runModal(scanner);
    if (scanner.captured()) {
        const QImage picture = QGuiApplication::clipboard()->image();
        // A missing picture, or one over the size limits, is dropped without a message, unlike in
        // the file commands.
        if (!picture.isNull() && sizeAllowed(picture.size())) {
            recordUndo(QStringLiteral("Picture"));
            insertPicture(picture);
        }
    }
    // The capture flag is cleared whether or not a picture was inserted, so the next run starts
    // fresh.
    scanner.clearCaptured();
    view()->setFocus();
}

// Shared path for format edits: with no selection it shows the hint; otherwise it records undo,
// applies the edit to the selected object's format, and calls changed().
void ObjectCommands::applyFormat(const std::function<void(ObjectFormat &)> &edit, const QString &name)
{
    SheetObject *o = selected();
    if (!o) {
        w_.prompter_.information(selectObjectHint());
        return;
    }
    recordUndo(name);
    edit(selected()->format);
    changed();
}

void ObjectCommands::patternAndFill()
{
    SheetObject *o = selected();
    if (!o) {
        w_.prompter_.information(selectObjectHint());
        return;
    }
    // The dialog starts from the object's current format. An empty result means Cancel and changes
    // nothing.
    const auto format = dialogs_->patternAndFill(&w_, o->format);
    if (!format) return;
    // Only the three fill fields are copied, so the object's line settings are left as they were.
    // The lambda runs inside applyFormat, while format is still in scope.
    applyFormat([&](ObjectFormat &f) {
        f.fillPattern = format->fillPattern;
        f.fillForeground = format->fillForeground;
        f.fillBackground = format->fillBackground;
    }, QStringLiteral("Pattern and Fill"));
}

void ObjectCommands::lineStyle()
{
    SheetObject *o = selected();
    if (!o) {
        w_.prompter_.information(selectObjectHint());
        return;
    }
    // Only the three line fields are taken from the dialog's result; the fill is left as it was.
    const auto format = dialogs_->lineStyle(&w_, o->format);
    if (!format) return;
    applyFormat([&](ObjectFormat &f) {
        f.lineStyle = format->lineStyle;
        f.lineColour = format->lineColour;
        f.lineWeight = format->lineWeight;
    }, QStringLiteral("Line Style"));
}

void ObjectCommands::makeTransparent()
{
    // Pattern 0 is the value this file gives objects that should be see-through, as insertPicture
    // and the drawn charts and check buttons also do.
    applyFormat([](ObjectFormat &f) { f.fillPattern = 0; }, QStringLiteral("Transparent"));
}

void ObjectCommands::removeBorder()
{
    applyFormat([](ObjectFormat &f) {
        f.lineStyle = engine::kNoLine;
        f.lineColour = 0xFF000000;
        f.lineWeight = 0;
    }, QStringLiteral("Remove Border"));
}

// Options depend on the kind: charts get the chart dialog, check buttons a caption prompt,
// listboxes an item list, and all others the Line Style dialog. That last path records its own
// undo and calls changed(), hence the early return.
void ObjectCommands::objectOptions()
{
    SheetObject *o = selected();
    if (!o) {
        w_.prompter_.information(selectObjectHint());
        return;
    }
    if (o->kind == ObjectKind::Chart) {
        const auto style = dialogs_->chartOptions(&w_, o->chart);
        if (!style) return;
        recordUndo(QStringLiteral("Chart Options"));
        selected()->chart = *style;
    } else if (o->kind == ObjectKind::CheckButton) {
        const auto text = w_.prompter_.input(QStringLiteral("Check Button"), QStringLiteral("Caption:"), o->text);
        if (!text) return;
        recordUndo(QStringLiteral("Object Options"));
        // The caption is cut to kMaxObjectText characters.
        selected()->text = text->left(engine::kMaxObjectText);
    } else if (o->kind == ObjectKind::ListBox) {
        // Example: items Red, Green and Blue are edited as "Red;Green;Blue". Typing "Red;;Blue"
        // gives three items, one of them empty, because split keeps empty parts; mid caps the list
        // at kMaxListItems.
        const auto text = w_.prompter_.input(QStringLiteral("Listbox"), QStringLiteral("Items, separated by \";\":"), o->items.join(u';'));
        if (!text) return;
        recordUndo(QStringLiteral("Object Options"));
        selected()->items = text->split(u';').mid(0, engine::kMaxListItems);
        // The old selected index is cleared because it may not match the new list.
        selected()->selectedItem = -1;
    } else {
        lineStyle();
        return;
    }
    changed();
}

void ObjectCommands::objectName()
{
    SheetObject *o = selected();
    if (!o) {
        w_.prompter_.information(selectObjectHint());
        return;
    }
    const auto name = w_.prompter_.input(QStringLiteral("Object Name"), QStringLiteral("Name of the selected object:"), o->name);
    // Cancel, or the same text as now, ends here with no undo step.
    if (!name || *name == o->name) return;
    // The name is judged and stored trimmed. The object's own id is passed along with it; an empty
    // name gets its own message and any other refusal gets the name-taken text.
    if (!engine::sheetObjects(view()->book()).nameAllowed(o->id, name->trimmed())) {
        w_.prompter_.warning(name->trimmed().isEmpty() ? QStringLiteral("An object's name cannot be empty.") : nameTakenText());
        return;
    }
    recordUndo(QStringLiteral("Object Name"));
    selected()->name = name->trimmed();
    changed();
}

void ObjectCommands::sendToBack()
{
    if (!selected()) { w_.prompter_.information(selectObjectHint()); return; }
    recordUndo(QStringLiteral("Send to Back"));
    // The z-order changes by id in the active view's book; the selection stays the same.
    engine::SendObjectToBack(view()->book(), selected_);
    changed();
}

void ObjectCommands::bringToFront()
{
    if (!selected()) { w_.prompter_.information(selectObjectHint()); return; }
    recordUndo(QStringLiteral("Bring to Front"));
    engine::BringObjectToFront(view()->book(), selected_);
    changed();
}

// Only the selected object is copied, encoded under kObjectMime; the clipboard takes ownership of
// the QMimeData.
void ObjectCommands::copyObject()
{
    const SheetObject *o = selected();
    if (!o) { w_.prompter_.information(selectObjectHint()); return; }
    auto *mime = new QMimeData;
    mime->setData(kObjectMime, engine::encodeObjects(std::vector<const SheetObject *>{o}));
    QGuiApplication::clipboard()->setMimeData(mime);
}

bool ObjectCommands::pasteObject()
{
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    // Returns false with no undo step when the clipboard holds no objects; eventFilter checks the
    // same format before calling this.
    if (!mime || !mime->hasFormat(kObjectMime)) return false;
    GridBook &b = view()->book();
    SheetObjects pasted;
    // The book's sheet count goes to the decoder, and a decode failure or an empty result pastes
    // nothing.
    if (!engine::decodeObjects(mime->data(kObjectMime), pasted, b.SheetCount()) || pasted.empty()) return false;
    recordUndo(QStringLiteral("Paste Object"));
    int last = 0;
    // Each object is taken by value, so the renaming and moving below change only the copy being
    // added.
    for (SheetObject o : pasted.all()) {
        o.name.clear(); // a fresh name on this sheet
        // 150 twips each way is about a tenth of an inch.
        o.moveBy(150, 150); // beside the original, not hiding it
        // An object the sheet cannot take is skipped. The last one added becomes the selection, or
        // 0 if none was added; the undo step and changed() happen either way.
        if (const int id = engine::addDrawingObject(b, std::move(o))) last = id;
    }
    selectObject(last);
    changed();
    return true;
}

void ObjectCommands::deleteObject()
{
    if (!selected()) { w_.prompter_.information(selectObjectHint()); return; }
    recordUndo(QStringLiteral("Delete Object"));
    engine::sheetObjects(view()->book()).remove(selected_);
    // The id is cleared because it no longer names an object.
    selected_ = 0;
    changed();
}

void ObjectCommands::connectDataSource()
{
    // The dialog is offered the data sources that orvane::odbc lists; an empty answer means
    // Cancel.
    const auto answer = dialogs_->connect(&w_, orvane::odbc::dataSources());
    if (!answer) return;
    QString text = orvane::odbc::connectionText(answer->dataSource, answer->user, answer->password);
    orvane::odbc::Failure failure;
    const bool ok = session_.connect(text, &failure);
    text.fill(u'\0'); // the password goes no further
    // Both items follow the result, so a failed connection also disables them after an earlier
    // success.
    query_->setEnabled(ok);
    disconnect_->setEnabled(ok);
    if (ok) w_.prompter_.information(QStringLiteral("Connected to selected data source."));
    else w_.prompter_.warning(orvane::odbc::connectFailedText(failure));
}

void ObjectCommands::queryDataSource()
{
    if (!session_.connected()) return;
    static bool running = false; // progress lets events run; a second query waits for the first
    if (running) return;
    const auto sql = dialogs_->query(&w_, lastQuery_);
    // A cancelled or blank query ends here with nothing recorded.
    if (!sql || sql->trimmed().isEmpty()) return;
    lastQuery_ = *sql;
    running = true;
    GridBook &b = view()->book();
    // The whole book is saved rather than just the objects, because the import writes cells.
    w_.history_.record(b, QStringLiteral("Query"), orvane::spreadsheet::BookSnapshot::take(b));
    const orvane::odbc::ImportOutcome out = orvane::odbc::importQuery(
        session_, *sql, b.book(), b.Sheet() - 1, 0, 0, [this](long long rows) { return dialogs_->importProgress(&w_, rows); });
    dialogs_->importDone();
    running = false;
    // The book is marked modified and every view refreshed whatever the outcome; a failure is
    // reported only afterwards.
    b.setModified(true);
    emit b.OnModified();
    for (GridView *v : {w_.Editor, w_.Editor2, w_.Editor3}) v->refresh();
    if (!out.ok) w_.prompter_.error(orvane::odbc::queryFailedText(out.failure));
    else if (!out.notice().isEmpty()) w_.prompter_.information(out.notice());
}

void ObjectCommands::disconnectDataSource()
{
    // After disconnecting, Query and Disconnect are disabled again until the next successful
    // connect.
    session_.disconnect();
    query_->setEnabled(false);
    disconnect_->setEnabled(false);
    w_.prompter_.information(QStringLiteral("Disconnected From Database"));
}

bool ObjectCommands::eventFilter(QObject *watched, QEvent *event)
{
    for (GridView *v : {w_.Editor, w_.Editor2, w_.Editor3}) {
        if (watched == v->viewport()) {
            // A resize of the viewport is handled by stretching only the overlays that belong to
            // that viewport.
            if (event->type() == QEvent::Resize)
                for (const QPointer<QWidget> &o : overlays_)
                    if (o && o->parentWidget() == v->viewport()) o->setGeometry(v->viewport()->rect());
            if (mouse(v, event)) return true;
        } else if (watched == v && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
            auto *key = static_cast<QKeyEvent *>(event);
            // Delete, Copy, Cut and Escape are taken over only when the selected id names an
            // object on this view's sheet.
            const bool objectKeys = selected_ && engine::sheetObjects(v->book()).find(selected_)
                                    && (key->key() == Qt::Key_Delete || key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut)
                                        || key->key() == Qt::Key_Escape);
            const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
            // Paste is taken over only when the clipboard carries objects, so ordinary pastes
            // reach the grid.
            const bool paste = key->matches(QKeySequence::Paste) && mime && mime->hasFormat(kObjectMime);
            if (!objectKeys && !paste) {
                // Escape with no object key involved disarms a drawing mode. Both event types are
                // consumed, but only KeyPress acts.
                if (key->key() == Qt::Key_Escape && mode_) { if (event->type() == QEvent::KeyPress) setMode(0); return true; }
                // The next view is tried; if none claims the key it goes on to
                // QObject::eventFilter.
                continue;
            }
            // Accepting ShortcutOverride stops the window's shortcuts from taking the key, so it
            // arrives here as a KeyPress, which runs the command.
            if (event->type() == QEvent::ShortcutOverride) { event->accept(); return true; }
            if (paste) pasteObject();
            else if (key->key() == Qt::Key_Delete) deleteObject();
            else if (key->matches(QKeySequence::Copy)) copyObject();
            else if (key->matches(QKeySequence::Cut)) { copyObject(); deleteObject(); }
            else if (key->key() == Qt::Key_Escape) selectObject(0);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// Returns true when it consumed the event, which keeps the grid from seeing it.
bool ObjectCommands::mouse(GridView *v, QEvent *event)
{
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    auto *me = static_cast<QMouseEvent *>(event);
    const QPointF pos = me->position();
    GridBook &b = v->book();
    const ViewMap m = mapOf(*v);
    // Gives up when the scale is not positive, so the twip conversions below never divide by zero.
    if (!(m.scale > 0)) return false;
    auto repaint = [this] {
        for (const QPointer<QWidget> &o : overlays_)
            if (o) o->update();
    };

    if (type == QEvent::MouseButtonPress && me->button() == Qt::LeftButton) {
        // With a drawing mode armed, any left press starts drawing, with or without Ctrl.
        if (mode_) {
            drag_ = std::make_unique<Drag>();
            drag_->kind = Drag::Draw;
            drag_->view = v;
            drag_->start = drag_->now = pos;
            drag_->path << pos;
            return true;
        }
        // Ctrl is needed to select. Grabs are tried in order: a polygon corner in Point Edit, then
        // one of the eight handles, then a hit test.
        if (me->modifiers() & Qt::ControlModifier) {
            SheetObjects &list = engine::sheetObjects(b);
            if (const SheetObject *o = list.find(selected_)) {
                // A handle of the selected object, or one of a polygon's corners.
                if (polyEditMode_ == 1 && o->kind == ObjectKind::Polygon)
                    for (int i = 0; i < o->points.size(); ++i)
                        if (QLineF(m.toDevice(o->points[i]), pos).length() <= kHandlePixels) {
                            // Corners are tested before handles, so a corner lying on a handle is
                            // moved as a point.
                            drag_ = std::make_unique<Drag>(Drag{Drag::Point, v, pos, pos, Handle::None, i, {}});
                            return true;
                        }
                const QRectF box = m.toDevice(o->box);
                for (int h = 0; h < 8; ++h)
                    if (QLineF(engine::handlePoint(box, Handle(h)), pos).length() <= kHandlePixels) {
                        drag_ = std::make_unique<Drag>(Drag{Drag::Resize, v, pos, pos, Handle(h), -1, {}});
                        return true;
                    }
            }
            // The 4-pixel tolerance becomes twips, e.g. 40 twips at scale 0.1. A hit of 0 clears
            // the selection and leaves the click to the grid.
            const int hit = list.hitTest(m.toTwips(pos), 4 / m.scale);
            selectObject(hit);
            if (!hit) return false;
            drag_ = std::make_unique<Drag>(Drag{Drag::Move, v, pos, pos, Handle::None, -1, {}});
            return true;
        }
        // A plain click deselects but returns false, so the grid still selects cells.
        if (selected_) selectObject(0);
        return false;
    }
    // Moves and releases that are not part of a drag on this view go to the grid.
    if (!drag_ || drag_->view != v) return false;
    if (type == QEvent::MouseMove) {
        drag_->now = pos;
        // A point is added only after the pointer has moved at least 2 pixels, and only while the
        // path is under kMaxPolygonPoints.
        if (drag_->kind == Drag::Draw && mode_ == int(ObjectKind::Polygon)
            && QLineF(drag_->path.back(), pos).length() >= 2 && drag_->path.size() < engine::kMaxPolygonPoints)
            drag_->path << pos;
        repaint();
        return true;
    }
    // A release of another button is swallowed and the drag carries on.
    if (type != QEvent::MouseButtonRelease || me->button() != Qt::LeftButton) return true;
    // Moved out so drag_ is already empty before any prompt below, which ends the preview.
    const std::unique_ptr<Drag> d = std::move(drag_);
    d->now = pos;
    // Example: a 30-pixel drag at scale 0.1 is 300 twips.
    const QPointF delta = (d->now - d->start) / m.scale; // in twips
    SheetObject *o = engine::sheetObjects(b).find(selected_);
    switch (d->kind) {
    case Drag::Draw: {
        // The kind is kept before setMode(0) clears mode_.
        const int kind = mode_;
        setMode(0);
        QRectF box(m.toTwips(d->start), m.toTwips(d->now));
        box = box.normalized();
        // Example: a click moving under 3 pixels both ways at scale 0.1 gets a 960 × 640 twip box,
        // which is 96 × 64 pixels at that zoom; lines keep their true length.
        if (box.width() * m.scale < 3 && box.height() * m.scale < 3 && kind != int(ObjectKind::Line))
            box.setSize(QSizeF(96 / m.scale, 64 / m.scale)); // a click: a shape of a usual size
        SheetObject shape;
        shape.kind = ObjectKind(kind);
        shape.box = box;
        // A line keeps its two ends in drawing order, so its direction survives the normalized
        // box.
        if (kind == int(ObjectKind::Line)) shape.points = QPolygonF({m.toTwips(d->start), m.toTwips(d->now)});
        if (kind == int(ObjectKind::Polygon)) {
            d->path << pos;
            // A path of fewer than three points gets a default triangle 96 pixels wide and 64 high
            // below the press point.
            if (d->path.size() < 3) d->path = QPolygonF({d->start, QPointF(d->start.x() + 48, d->start.y() + 64), QPointF(d->start.x() - 48, d->start.y() + 64)});
            d->path << d->path.front(); // a free shape closes where it began
            for (const QPointF &p : d->path) shape.points << m.toTwips(p);
        }
        if (kind == int(ObjectKind::Chart)) {
            int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
            b.ReadSelectionRange(0, r1, c1, r2, c2);
            // The chart takes its source from the cell selection, normalized and made zero-based
            // as in insertChart.
            shape.source.range = engine::RangeRef{b.Sheet() - 1, std::min(r1, r2) - 1, std::min(c1, c2) - 1, std::max(r1, r2) - 1, std::max(c1, c2) - 1};
            const QString refusal = engine::chartRefusal(b.book(), shape.source.range);
            // A refused range adds nothing and records no undo step; the mode has already been
            // cleared.
            if (!refusal.isEmpty()) {
                repaint();
                w_.prompter_.warning(refusal);
                return true;
            }
            // Series run in columns when the range has at least as many rows as columns, e.g. a 10
            // × 3 range.
            shape.source.seriesInColumns = shape.source.range.rows() >= shape.source.range.cols();
            shape.format.fillPattern = 0;
        }
        if (kind == int(ObjectKind::CheckButton)) {
            shape.text = QStringLiteral("Check Button");
            shape.format.fillPattern = 0;
            shape.format.lineStyle = engine::kNoLine;
        }
        // The undo step is named after the kind. If the add fails, the warning follows, but the
        // undo step and changed() remain.
        recordUndo(engine::objectKindName(shape.kind));
        if (const int id = engine::addDrawingObject(b, std::move(shape))) selectObject(id);
        else w_.prompter_.warning(QStringLiteral("The sheet holds as many objects as it can."));
        changed();
        return true;
    }
    case Drag::Move:
        // A Ctrl-click with no movement leaves no undo step.
        if (o && (delta.x() != 0 || delta.y() != 0)) {
            recordUndo(QStringLiteral("Move Object"));
            engine::sheetObjects(b).find(selected_)->moveBy(delta.x(), delta.y());
            changed();
        }
        break;
    case Drag::Resize:
        if (o && (delta.x() != 0 || delta.y() != 0)) {
            recordUndo(QStringLiteral("Size Object"));
            SheetObject *s = engine::sheetObjects(b).find(selected_);
            // The selected object is looked up again after recordUndo, and the resize is applied
            // in twips.
            s->setBox(engine::resizedBox(s->box, d->handle, delta.x(), delta.y(), 30));
            changed();
        }
        break;
    case Drag::Point:
        if (o && d->point >= 0 && d->point < o->points.size()) {
            recordUndo(QStringLiteral("Edit Points"));
            SheetObject *s = engine::sheetObjects(b).find(selected_);
            // A polygon counts as closed when it has more than two points and its first and last
            // points are equal.
            const bool closing = d->point == 0 && s->points.size() > 2 && s->points.front() == s->points.back();
            s->points[d->point] += delta;
            if (closing) s->points.back() = s->points.front(); // a closed shape stays closed
            // The box is refitted to the points, so handles and hit tests follow the new shape.
            s->box = s->points.boundingRect();
            changed();
        }
        break;
    }
    // The final repaint clears the preview, since drag_ is now empty.
    repaint();
    return true;
}

} // namespace tabulon
