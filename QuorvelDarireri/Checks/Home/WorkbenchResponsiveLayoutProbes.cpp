/*
 * Finds widgets by object name below a root and reads their screen frames, their accessible text
 * or their selection, or clicks them. These lookups share one bounded walk that stays inside the
 * root's window. Frames come only from visible widgets with a real size, while text, selection and
 * presses do not ask for visibility. The home layout probe joins the frame lookups with the main
 * scroll area and the computed page column into a single yes or no. Nothing is kept between calls,
 * so each answer describes the widgets at that moment.
 */
#include "QuorvelDarireri/Checks/Home/WorkbenchResponsiveLayoutProbes.h"

#include "QuorvelDarireri/WorkbenchWindow/WorkbenchCancelWindow.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <functional>

namespace QuorvelDarireri::WorkbenchResponsiveLayoutProbes {

namespace {

// An empty frame counts as not found, so a widget that has not been laid out yet cannot pass for a
// present one.
bool usable(const QRectF &frame)
{
    return frame.width() > 0 && frame.height() > 0 && std::isfinite(frame.width()) && std::isfinite(frame.height());
}

// Global coordinates make the frames of widgets with different parents directly comparable.
QRectF screenFrame(const QWidget *widget)
{
    return QRectF(QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()));
}

/// Depth first from the root, the last child first, each object once, at most `kWalkLimit` objects; `visit`
/// returns true to stop.
void walk(QWidget *root, const std::function<bool(QWidget *)> &visit)
{
    QList<QWidget *> pending{root};
    QSet<QWidget *> visited;
    while (!pending.isEmpty()) {
        QWidget *widget = pending.takeLast();
        if (visited.size() >= kWalkLimit)
            return;
        // A null root lands here too, so the walk ends without a visit.
        if (widget == nullptr || visited.contains(widget))
            continue;
        visited.insert(widget);
        if (visit(widget))
            return;
        for (QObject *child : widget->children())
            if (auto *childWidget = qobject_cast<QWidget *>(child); childWidget && !childWidget->isWindow())
                pending.append(childWidget);
    }
}

// The visitor never stops the walk, so all matches within the limit are returned, in walk order. A
// null root gives an empty list.
QList<QRectF> framesWhere(const std::function<bool(const QString &)> &matches, QWidget *root)
{
    QList<QRectF> frames;
    if (root == nullptr)
        return frames;
    walk(root, [&](QWidget *widget) {
        // A widget below a hidden parent is not visible to Qt and is dropped. One that is merely
        // scrolled out of sight still counts, with its full frame.
        if (matches(widget->objectName()) && widget->isVisible()) {
            const QRectF frame = screenFrame(widget);
            if (usable(frame))
                frames.append(frame);
        }
        return false;
    });
    return frames;
}

/// The scrolled document of a scroll area: a scroll area's widget, an item view's viewport; none for a scroll area
/// that holds nothing.
QWidget *documentView(QAbstractScrollArea *area)
{
    if (auto *scroll = qobject_cast<QScrollArea *>(area))
        return scroll->widget();
    return area->viewport();
}

/// How wide the scrolled document is: its own width, or for an item view the viewport and what scrolls beside it.
double documentWidth(QAbstractScrollArea *area)
{
    // Relies on the area having a document, which the main scroll area lookup guarantees for its
    // result. For an item view with a viewport of 500 and a scroll maximum of 120 the width is
    // 620.
    QWidget *document = documentView(area);
    if (qobject_cast<QScrollArea *>(area) != nullptr)
        return document->width();
    return document->width() + (area->horizontalScrollBar() != nullptr ? area->horizontalScrollBar()->maximum() : 0);
}

} // namespace

QList<QRectF> accessibilityFrames(const QString &identifier, QWidget *root)
{
    return framesWhere([&](const QString &name) { return name == identifier; }, root);
}

QList<QRectF> accessibilityFramesWithPrefix(const QString &prefix, QWidget *root)
{
    return framesWhere([&](const QString &name) { return name.startsWith(prefix); }, root);
}

// Several widgets may share an identifier, and the one with the greatest area wins: 200 by 30
// beats 40 by 20. On a tie the first one found stays, and without a match the result is empty.
std::optional<QRectF> largestAccessibilityFrame(const QString &identifier, QWidget *root)
{
    std::optional<QRectF> largest;
    for (const QRectF &frame : accessibilityFrames(identifier, root))
        if (!largest || frame.width() * frame.height() > largest->width() * largest->height())
            largest = frame;
    return largest;
}

// Texts of all widgets with the identifier are joined by spaces in walk order, so callers should
// search the result for parts and not compare it as a whole.
QString accessibilityText(const QString &identifier, QWidget *root)
{
    QStringList texts;
    if (root == nullptr)
        return {};
    walk(root, [&](QWidget *widget) {
        if (widget->objectName() != identifier)
            return false;
        // What a client reads: the name (kept even when empty, so the value keeps its place) and the value text,
        // which Qt gives every element and an empty one means none, once: an element whose name already carries
        // its value after it (as it reaches a screen reader) is not read twice. The description is help, never a
        // value.
        QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(widget);
        if (interface == nullptr)
            return false;
        const QString name = interface->text(QAccessible::Name);
        texts << name;
        // The name "Disk" with the value "40%" reads "Disk 40%", and so does an element whose name
        // already is "Disk 40%".
        if (const QString value = interface->text(QAccessible::Value); !value.isEmpty() && !name.endsWith(value))
            texts << value;
        return false;
    });
    return texts.join(QLatin1Char(' '));
}

bool accessibilitySelected(const QString &identifier, QWidget *root)
{
    bool selected = false;
    if (root == nullptr)
        return false;
    walk(root, [&](QWidget *widget) {
        if (widget->objectName() != identifier)
            return false;
        QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(widget);
        // Checked counts like selected, since a checkable button reports its state that way. The
        // walk ends at the first match that is on, so one of several is enough.
        selected = interface != nullptr && (interface->state().selected || interface->state().checked);
        return selected;
    });
    return selected;
}

bool performAccessibilityPress(const QString &identifier, QWidget *root)
{
    bool pressed = false;
    if (root == nullptr)
        return false;
    walk(root, [&](QWidget *widget) {
        auto *button = qobject_cast<QAbstractButton *>(widget);
        // Clicking a disabled button does nothing in Qt, so it is passed over; otherwise a press
        // would be reported that never took place. The walk goes on to a later widget with the
        // same name.
        if (widget->objectName() != identifier || button == nullptr || !button->isEnabled())
            return false;
        button->click();
        pressed = true;
        return true;
    });
    return pressed;
}

// Picks the largest visible scroll area that is not inside another one and at least touches the
// root's rectangle. The result is null when there is none.
QAbstractScrollArea *primaryScrollView(QWidget *root)
{
    if (root == nullptr)
        return nullptr;
    QAbstractScrollArea *best = nullptr;
    double bestArea = 0;
    const QRect rootBounds = root->rect();
    QList<QWidget *> pending{root};
    while (!pending.isEmpty()) {
        QWidget *widget = pending.takeLast();
        // Children are queued before the area is tested, so that skipping a widget below does not
        // cut off what lies inside it.
        for (QObject *child : widget->children())
            if (auto *childWidget = qobject_cast<QWidget *>(child); childWidget && !childWidget->isWindow())
                pending.append(childWidget);
        auto *area = qobject_cast<QAbstractScrollArea *>(widget);
        if (area == nullptr || area->window() != root->window() || !area->isVisible() || area->width() <= 0 ||
            area->height() <= 0 || documentView(area) == nullptr)
            continue;
        bool nested = false;
        // Only parents below the root count, so a root that is itself a scroll area does not make
        // its content nested.
        for (QWidget *parent = area->parentWidget(); parent != nullptr && parent != root;
             parent = parent->parentWidget())
            if (qobject_cast<QAbstractScrollArea *>(parent) != nullptr)
                nested = true;
        if (nested)
            continue;
        const QRect bounds(area->mapTo(root, QPoint(0, 0)), area->size());
        if (!bounds.intersects(rootBounds))
            continue;
        const double size = double(bounds.width()) * bounds.height();
        if (best == nullptr || size > bestArea) {
            best = area;
            bestArea = size;
        }
    }
    return best;
}

// A root 1120 wide gives a column of 1070, one 1920 wide is capped at 1360, and one 40 wide gives
// zero instead of a negative width.
double pageColumnWidth(double rootWidth)
{
    return std::clamp(rootWidth - 2 - 48, 0.0, 1360.0);
}

// Tells whether the three home cards are laid out for the window's present width. Missing cards or
// a missing scroll area give false, so a waiting caller can simply ask again.
bool homeLayoutMatchesWindow(const QWidget *window, QWidget *root)
{
    // The root must be the window's own content, not some view inside it or in another window.
    const auto *host = qobject_cast<const WorkbenchCancelWindow *>(window);
    if (host == nullptr || root == nullptr || host->contentView() != root)
        return false;
    // Until the content has followed the window's resize, the card frames still belong to the old
    // width and prove nothing.
    if (std::abs(root->width() - window->width()) >= 1)
        return false;
    const std::optional<QRectF> device = largestAccessibilityFrame(QStringLiteral("home-device-detail"), root);
    if (!device)
        return false;
    const std::optional<QRectF> storage = largestAccessibilityFrame(QStringLiteral("home-open-cleaning"), root);
    if (!storage)
        return false;
    const std::optional<QRectF> network = largestAccessibilityFrame(QStringLiteral("home-network-detail"), root);
    if (!network)
        return false;
    QAbstractScrollArea *scroll = primaryScrollView(root);
    if (scroll == nullptr)
        return false;
    const double column = pageColumnWidth(root->width());
    // The column is centred on the root in screen coordinates. A root at x 100 with a width of
    // 1120 has its centre at 660, so the column of 1070 starts at 125.
    const double left = screenFrame(root).center().x() - column / 2;
    for (const QRectF &frame : {*device, *storage, *network})
        if (frame.left() < left - 1 || frame.left() + frame.width() > left + column + 1)
            return false;
    // No sideways overflow: the scrolled document is no wider than the area shows.
    if (documentWidth(scroll) > scroll->viewport()->width() + 1)
        return false;
    // In a narrower column it is enough that the cards stay inside it and nothing overflows. A
    // root width of 890 gives exactly 840 and is already held to the grid below.
    if (column < 840)
        return true;
    const auto near = [](double a, double b) { return std::abs(a - b) < 1; };
    // Three equal cards share the column with two gaps of 12. A column of 1070 gives about 348.67
    // each, and the tolerance of under one pixel accepts whole widths of 348 or 349.
    const double third = (column - 24) / 3;
    // Disk starts at the column's left edge, and network follows 12 further on with the same
    // bottom. The device card stands above disk with the same left edge and width, at least 11
    // clear of it.
    return near(storage->left(), left) && near(storage->width(), third) && near(network->width(), third) &&
           near(network->left() - (storage->left() + storage->width()), 12) &&
           near(network->top() + network->height(), storage->top() + storage->height()) &&
           near(device->left(), storage->left()) && near(device->width(), storage->width()) &&
           device->top() + device->height() + 11 <= storage->top();
}

} // namespace QuorvelDarireri::WorkbenchResponsiveLayoutProbes
