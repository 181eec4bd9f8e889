/*
 * Keeps one cursor preference and pushes it to the registered widgets, and tracks which region
 * currently holds the hover. A region records itself through setHoveredView when it applies its
 * cursor and reports back through endHover, which looks for a successor in the same window.
 * Pointer queries go through a replaceable locator. The functions in the ClickableCursor namespace
 * work out how much of a widget its ancestors leave visible and set or clear its cursor
 * accordingly.
 */
#include "QuorvelDarireri/DesignKit/ButtonCursorPolicy.h"

#include "QuorvelDarireri/DesignKit/ClickableButton.h"
#include "QuorvelDarireri/DesignKit/ClickableCursorView.h"
#include "QuorvelDarireri/DesignKit/ClickablePopUpButton.h"

#include <QApplication>
#include <QCursor>
#include <QRegion>
#include <algorithm>
#include <cstdint>

namespace QuorvelDarireri {

namespace {

// A weak pointer, so destroying the installed policy empties it and shared() returns to the
// process default instead of a dangling object.
QPointer<ButtonCursorPolicy> g_installed;

ButtonCursorPolicy::PointerLocator qtLocator()
{
    return {[] { return QCursor::pos(); }, [](const QPoint &global) { return QApplication::topLevelAt(global); }};
}

} // namespace

ButtonCursorPolicy::ButtonCursorPolicy(QObject *parent) : QObject(parent), m_locator(qtLocator()) {}

ButtonCursorPolicy::~ButtonCursorPolicy() = default;

ButtonCursorPolicy &ButtonCursorPolicy::shared()
{
    if (g_installed)
        return *g_installed;
    // The process default lives as long as the process: widgets may consult it until the very end.
    static ButtonCursorPolicy *fallback = new ButtonCursorPolicy();
    return *fallback;
}

void ButtonCursorPolicy::setShared(ButtonCursorPolicy *policy)
{
    g_installed = policy;
}

ButtonCursorPolicy &ButtonCursorPolicy::resolve(ButtonCursorPolicy *policy)
{
    return policy != nullptr ? *policy : shared();
}

Qt::CursorShape ButtonCursorPolicy::cursorShape() const
{
    return m_preference == ZazovoruVoda::ButtonHoverCursor::arrow ? Qt::ArrowCursor : Qt::PointingHandCursor;
}

void ButtonCursorPolicy::registerView(QWidget *view)
{
    // Showing a widget again registers it again, so a duplicate has to be turned away here;
    // otherwise each refresh would rebuild it several times.
    if (view == nullptr || isRegistered(view))
        return;
    // Freed widgets leave null entries behind; drop them here so the table only holds live widgets.
    std::erase_if(m_views, [](const QPointer<QWidget> &entry) { return entry.isNull(); });
    m_views.emplace_back(view);
}

bool ButtonCursorPolicy::isRegistered(const QWidget *view) const
{
    return std::any_of(m_views.begin(), m_views.end(),
                       [view](const QPointer<QWidget> &entry) { return !entry.isNull() && entry.data() == view; });
}

std::vector<QWidget *> ButtonCursorPolicy::views() const
{
    std::vector<QWidget *> live;
    for (const QPointer<QWidget> &entry : m_views) {
        if (!entry.isNull())
            live.push_back(entry.data());
    }
    return live;
}

void ButtonCursorPolicy::refreshAll(ZazovoruVoda::ButtonHoverCursor preference)
{
    if (preference == m_preference)
        return;
    // Stored before the loops because the rebuilds read the shape through cursorShape(); stored
    // later, they would set the old cursor again.
    m_preference = preference;
    const std::vector<QWidget *> registered = views();
    for (QWidget *view : registered) {
        if (auto *region = qobject_cast<ClickableCursorView *>(view))
            region->resetCursorRects();
        else
            ClickableCursor::sync(view, *this);
    }
    // A region's rebuild sets the cursor on the region itself, while applyCursor also sets it on
    // the host under the pointer. The recorded region is tried first; the scan below covers a
    // pointer resting on a region that is not recorded, and stops at the first match.
    if (ClickableCursorView *hovered = hoveredView(); hovered != nullptr && hovered->containsMouse()) {
        hovered->applyCursor();
        return;
    }
    for (QWidget *view : registered) {
        auto *region = qobject_cast<ClickableCursorView *>(view);
        if (region != nullptr && region->containsMouse()) {
            region->applyCursor();
            return;
        }
    }
}

ClickableCursorView *ButtonCursorPolicy::hoveredView() const
{
    return qobject_cast<ClickableCursorView *>(m_hoveredView.data());
}

void ButtonCursorPolicy::setHoveredView(ClickableCursorView *view)
{
    m_hoveredView = view;
}

void ButtonCursorPolicy::endHover(ClickableCursorView *region)
{
    // Only the recorded region can give the hover up. A late call from a region that was already
    // replaced must not clear its successor.
    if (m_hoveredView.isNull() || m_hoveredView.data() != region)
        return;
    // Cleared before the search, since applyCursor on the successor records it as hovered;
    // clearing afterwards would wipe that entry.
    m_hoveredView.clear();
    const QWidget *regionWindow = region != nullptr ? region->window() : nullptr;
    const bool regionHasWindow = region != nullptr && region->isVisible();
    for (QWidget *view : views()) {
        auto *other = qobject_cast<ClickableCursorView *>(view);
        if (other == nullptr || other == region)
            continue;
        // Two regions outside any shown window count as sharing one.
        const bool sameWindow = (!regionHasWindow && !other->isVisible()) || other->window() == regionWindow;
        if (sameWindow && other->containsMouse()) {
            other->applyCursor();
            return;
        }
    }
    // Nobody took the cursor over: the region already dropped the hand it set, so no stale hand is left behind.
}

void ButtonCursorPolicy::setPointerLocator(PointerLocator locator)
{
    // A locator may replace just one of the two functions. The other is filled with the Qt
    // default, so both can be called without a check; calling an empty std::function throws.
    const PointerLocator defaults = qtLocator();
    if (!locator.globalPosition)
        locator.globalPosition = defaults.globalPosition;
    if (!locator.topLevelAt)
        locator.topLevelAt = defaults.topLevelAt;
    m_locator = std::move(locator);
}

QPoint ButtonCursorPolicy::pointerPosition() const
{
    return m_locator.globalPosition();
}

QWidget *ButtonCursorPolicy::topLevelAt(const QPoint &global) const
{
    return m_locator.topLevelAt(global);
}

namespace ClickableCursor {

QRect visiblePart(const QWidget *widget)
{
    if (widget == nullptr || !widget->isVisible())
        return {};
    return clippedRect(widget);
}

QRect clippedRect(const QWidget *widget)
{
    if (widget == nullptr)
        return {};
    // The rectangle clipped by every ancestor, like the visible rectangle of a view; children do not clip it. The
    // offsets add up in 64 bits: a widget laid out far away (near the ends of the int range) must not overflow.
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t right = widget->width();
    std::int64_t bottom = widget->height();
    std::int64_t offsetX = 0;
    std::int64_t offsetY = 0;
    const QWidget *current = widget;
    // The offset is the widget's position within the ancestor just reached, so -offset is that
    // ancestor's left or top edge in the widget's coordinates. For example, a widget 100 wide at x
    // = -20 in a parent 60 wide gets left = 20 and right = min(100, 20 + 60) = 80, so 60 pixels
    // stay visible. The walk ends at the window, whose own position on the screen plays no part.
    while (!current->isWindow() && current->parentWidget() != nullptr) {
        offsetX += current->x();
        offsetY += current->y();
        current = current->parentWidget();
        left = std::max(left, -offsetX);
        top = std::max(top, -offsetY);
        right = std::min(right, -offsetX + current->width());
        bottom = std::min(bottom, -offsetY + current->height());
    }
    // The edges cross when an ancestor clips everything away: at x = 70 in a parent 60 wide, right
    // becomes -10 while left stays 0.
    if (right <= left || bottom <= top)
        return {};
    // Within the widget's own rectangle, so every figure fits an int again.
    return QRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                 static_cast<int>(bottom - top));
}

std::optional<QRect> cursorRect(const QRect &bounds, const QRect &visible, bool enabled)
{
    // The intersection is empty when the two rectangles do not meet, which gives the same answer
    // as a disabled control.
    const QRect part = bounds & visible;
    if (!enabled || part.isEmpty())
        return std::nullopt;
    return part;
}

void sync(QWidget *widget, const ButtonCursorPolicy &policy)
{
    if (widget == nullptr)
        return;
    // These three classes take the shape from the policy they resolve themselves, so the policy
    // argument matters only for the plain widgets handled at the end.
    if (auto *button = qobject_cast<ClickableButton *>(widget)) {
        button->refreshCursor();
        return;
    }
    if (auto *popUp = qobject_cast<ClickablePopUpButton *>(widget)) {
        popUp->refreshCursor();
        return;
    }
    if (auto *region = qobject_cast<ClickableCursorView *>(widget)) {
        region->resetCursorRects();
        return;
    }
    // Unlike the kit's own controls, a plain widget must be shown to count, because visiblePart is
    // empty while it is hidden. A cursor is cleared only if the widget has one set, so that it
    // inherits its parent's again.
    const bool shows = widget->isEnabled() && !visiblePart(widget).isEmpty();
    if (shows)
        widget->setCursor(policy.cursorShape());
    else if (widget->testAttribute(Qt::WA_SetCursor))
        widget->unsetCursor();
}

} // namespace ClickableCursor

} // namespace QuorvelDarireri
