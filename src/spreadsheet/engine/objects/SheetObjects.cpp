/*
 * Implements the sheet's object list and the geometry used to move, resize and pick objects.
 * SheetObjects keeps one vector in stacking order, and every lookup by id (indexOf, find, remove,
 * the stacking calls) scans it from the back. Ids come from a counter shared by every SheetObjects
 * in the process. Hit testing walks from the front so the topmost object wins: it first checks the
 * box widened by the slop, then a shape test for the object's kind. Names are compared with case
 * ignored, both when add picks a default name and when nameAllowed checks a new one.
 */
#include "SheetObjects.h"

#include <QLineF>
#include <QPainterPath>
#include <algorithm>
#include <atomic>
#include <cmath>

namespace orvane::engine {

// Kind 7 is not an ObjectKind, so the valid numbers form two runs; 0 or 7 give false.
bool isObjectKind(int kind) { return (kind >= 1 && kind <= 6) || (kind >= 8 && kind <= 10); }

QString objectKindName(ObjectKind kind)
{
    switch (kind) {
    case ObjectKind::Line: return QStringLiteral("Line");
    case ObjectKind::Rectangle: return QStringLiteral("Rectangle");
    case ObjectKind::Oval: return QStringLiteral("Oval");
    case ObjectKind::Arc: return QStringLiteral("Arc");
    case ObjectKind::Chart: return QStringLiteral("Chart");
    case ObjectKind::Picture: return QStringLiteral("Picture");
    case ObjectKind::Polygon: return QStringLiteral("Polygon");
    case ObjectKind::CheckButton: return QStringLiteral("Check Button");
    case ObjectKind::ListBox: return QStringLiteral("List Box");
    }
    // Reached only when `kind` holds a number that is not an enumerator, for example one cast from
    // an int.
    return QStringLiteral("Object");
}

void SheetObject::moveBy(double dx, double dy)
{
    // Box and points move together, so a line's or polygon's box stays the bounds of its points.
    box.translate(dx, dy);
    points.translate(dx, dy);
}

void SheetObject::setBox(const QRectF &newBox)
{
    const QRectF old = box;
    // Normalizing gives a box passed with a negative width or height, as from a drag up and left,
    // positive sides; the scaling below divides by the old, stored sizes.
    box = newBox.normalized();
    // Shapes without points need only the new box.
    if (points.isEmpty()) return;
    // Points keep their place relative to the bounds; a flat side keeps its points on it.
    const double sx = old.width() > 0 ? box.width() / old.width() : 1;
    const double sy = old.height() > 0 ? box.height() / old.height() : 1;
    for (QPointF &p : points)
        p = QPointF(box.left() + (p.x() - old.left()) * sx, box.top() + (p.y() - old.top()) * sy);
}

QPointF handlePoint(const QRectF &b, Handle h)
{
    switch (h) {
    case Handle::TopLeft: return b.topLeft();
    case Handle::Top: return {b.center().x(), b.top()};
    case Handle::TopRight: return b.topRight();
    case Handle::Right: return {b.right(), b.center().y()};
    case Handle::BottomRight: return b.bottomRight();
    case Handle::Bottom: return {b.center().x(), b.bottom()};
    case Handle::BottomLeft: return b.bottomLeft();
    case Handle::Left: return {b.left(), b.center().y()};
    case Handle::None: break;
    }
    return b.center();
}

QRectF resizedBox(const QRectF &box, Handle h, double dx, double dy, double minimum)
{
    double l = box.left(), t = box.top(), r = box.right(), b = box.bottom();
    // Only the sides the handle touches move; Top moves just t, and a corner moves two sides.
    const bool left = h == Handle::TopLeft || h == Handle::BottomLeft || h == Handle::Left;
    const bool right = h == Handle::TopRight || h == Handle::BottomRight || h == Handle::Right;
    const bool top = h == Handle::TopLeft || h == Handle::TopRight || h == Handle::Top;
    const bool bottom = h == Handle::BottomLeft || h == Handle::BottomRight || h == Handle::Bottom;
    // A side dragged past the opposite one stops short of it.
    if (left) l = std::min(l + dx, r - minimum);
    if (right) r = std::max(r + dx, l + minimum);
    if (top) t = std::min(t + dy, b - minimum);
    if (bottom) b = std::max(b + dy, t + minimum);
    return QRectF(QPointF(l, t), QPointF(r, b));
}

int SheetObjects::nextId()
{
    // The function-local static is shared by every sheet, so ids stay distinct across the process.
    // Starting at 1 leaves 0 free to mean "none", as hitTest returns it.
    static std::atomic<int> next{1};
    return next++;
}

bool SheetObjects::add(SheetObject object)
{
    // A full sheet refuses the object before it takes an id.
    if (int(list_.size()) >= kMaxObjectsPerSheet) return false;
    object.id = nextId();
    if (object.name.trimmed().isEmpty()) {
        // The first free "Kind N".
        for (int n = int(list_.size()) + 1;; ++n) {
            const QString candidate = objectKindName(object.kind) + u' ' + QString::number(n);
            if (!findByName(candidate)) { object.name = candidate; break; }
        }
    }
    list_.push_back(std::move(object));
    return true;
}

int SheetObjects::indexOf(int id) const
{
    for (std::size_t i = 0; i < list_.size(); ++i)
        if (list_[i].id == id) return int(i);
    return -1;
}

SheetObject *SheetObjects::find(int id)
{
    const int i = indexOf(id);
    return i < 0 ? nullptr : &list_[std::size_t(i)];
}

const SheetObject *SheetObjects::find(int id) const
{
    const int i = indexOf(id);
    return i < 0 ? nullptr : &list_[std::size_t(i)];
}

const SheetObject *SheetObjects::findByName(const QString &name) const
{
    for (const SheetObject &o : list_)
        if (o.name.compare(name, Qt::CaseInsensitive) == 0) return &o;
    return nullptr;
}

bool SheetObjects::remove(int id)
{
    const int i = indexOf(id);
    if (i < 0) return false;
    list_.erase(list_.begin() + i);
    return true;
}

bool SheetObjects::bringToFront(int id)
{
    const int i = indexOf(id);
    if (i < 0) return false;
    // Moves the object at i to the end and shifts those above it down one: [A,B,C,D] with B
    // becomes [A,C,D,B].
    std::rotate(list_.begin() + i, list_.begin() + i + 1, list_.end());
    return true;
}

bool SheetObjects::sendToBack(int id)
{
    const int i = indexOf(id);
    if (i < 0) return false;
    // Moves the object at i to the start: [A,B,C,D] with C becomes [C,A,B,D].
    std::rotate(list_.begin(), list_.begin() + i, list_.begin() + i + 1);
    return true;
}

namespace {

double distanceToSegment(const QPointF &p, const QPointF &a, const QPointF &b)
{
    const QPointF d = b - a;
    const double len2 = d.x() * d.x() + d.y() * d.y();
    // Projects p onto the line through a and b. The clamp makes the ends the nearest points past
    // them. A zero-length segment gives t 0, which is the distance to a.
    double t = len2 > 0 ? ((p.x() - a.x()) * d.x() + (p.y() - a.y()) * d.y()) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const QPointF q = a + t * d;
    return std::hypot(p.x() - q.x(), p.y() - q.y());
}

bool hits(const SheetObject &o, const QPointF &at, double slop)
{
    // The widened box is a quick rejection for every kind.
    if (!o.box.adjusted(-slop, -slop, slop, slop).contains(at)) return false;
    switch (o.kind) {
    case ObjectKind::Line:
        return o.points.size() >= 2 && distanceToSegment(at, o.points[0], o.points[1]) <= slop;
    case ObjectKind::Oval: {
        const QPointF c = o.box.center();
        // Radii grow by the slop. For a 100 by 50 box, slop 10 gives rx 60 and ry 35, so a point
        // 60 twips right of the centre has fx 1 and hits.
        const double rx = o.box.width() / 2 + slop, ry = o.box.height() / 2 + slop;
        // Prevents dividing by a zero radius when the box is flat and the slop is 0.
        if (rx <= 0 || ry <= 0) return false;
        const double fx = (at.x() - c.x()) / rx, fy = (at.y() - c.y()) / ry;
        return fx * fx + fy * fy <= 1;
    }
    case ObjectKind::Polygon: {
        // Inside the shape, or near one of its edges.
        if (o.points.containsPoint(at, Qt::OddEvenFill)) return true;
        // Tests the segments between consecutive entries of `points`.
        for (int i = 0; i + 1 < o.points.size(); ++i)
            if (distanceToSegment(at, o.points[i], o.points[i + 1]) <= slop) return true;
        return false;
    }
    default:
        return true; // rectangles, arcs (their box), charts, pictures, controls
    }
}

} // namespace

int SheetObjects::hitTest(const QPointF &at, double slop) const
{
    // Walks from the front, so the topmost of several overlapping objects is returned.
    for (auto it = list_.rbegin(); it != list_.rend(); ++it)
        if (hits(*it, at, slop)) return it->id;
    return 0;
}

bool SheetObjects::nameAllowed(int id, const QString &name) const
{
    // The size limit counts UTF-16 code units, and a name of only spaces is refused.
    if (name.trimmed().isEmpty() || name.size() > 255) return false;
    const SheetObject *other = findByName(name);
    // An object may keep its own name, including a change of case of it.
    return !other || other->id == id;
}

} // namespace orvane::engine
