#pragma once

#include "ZazovoruVoda/Launcher/ButtonHoverCursor.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

namespace QuorvelDarireri {

class ClickableCursorView;

/// The one hover-cursor preference of the program and the clickable widgets that follow it. Widgets register when
/// they are first shown; the table holds them weakly and forgets them when they are destroyed. The composition root
/// owns one instance and installs it with `setShared`; widgets that are not given a policy use `shared()`.
class ButtonCursorPolicy : public QObject
{
    Q_OBJECT

public:
    /// Where the pointer is and which top-level window lies under it. The defaults ask Qt (`QCursor::pos`,
    /// `QApplication::topLevelAt`); tests inject a resting pointer so that no real pointer is needed.
    struct PointerLocator
    {
        std::function<QPoint()> globalPosition;
        std::function<QWidget *(const QPoint &global)> topLevelAt;
    };

    explicit ButtonCursorPolicy(QObject *parent = nullptr);
    ~ButtonCursorPolicy() override;

    /// The installed application-wide policy, or a process default created on first use.
    static ButtonCursorPolicy &shared();
    /// Installs the composition root's policy (null returns to the process default).
    static void setShared(ButtonCursorPolicy *policy);
    /// `policy` when given and alive, else `shared()`.
    static ButtonCursorPolicy &resolve(ButtonCursorPolicy *policy);

    ZazovoruVoda::ButtonHoverCursor preference() const { return m_preference; }
    /// The arrow under the arrow preference, otherwise the pointing hand.
    Qt::CursorShape cursorShape() const;

    /// Adds a widget to the table; adding it again changes nothing.
    void registerView(QWidget *view);
    bool isRegistered(const QWidget *view) const;
    /// Live registered widgets, in registration order.
    std::vector<QWidget *> views() const;

    /// Applies a new preference: every registered widget rebuilds its cursor, and the region under a resting
    /// pointer shows the new cursor at once. An unchanged preference does nothing.
    void refreshAll(ZazovoruVoda::ButtonHoverCursor preference);

    /// The region that set the cursor last and has not ended its hover.
    ClickableCursorView *hoveredView() const;
    void setHoveredView(ClickableCursorView *view);
    /// A region's hover ended: hand the cursor to another region of the same window under the pointer, or drop
    /// a pointing hand that no region owns any more.
    void endHover(ClickableCursorView *region);

    const PointerLocator &pointerLocator() const { return m_locator; }
    void setPointerLocator(PointerLocator locator);
    QPoint pointerPosition() const;
    QWidget *topLevelAt(const QPoint &global) const;

private:
    ZazovoruVoda::ButtonHoverCursor m_preference = ZazovoruVoda::ButtonHoverCursor::pointingHand;
    std::vector<QPointer<QWidget>> m_views;
    QPointer<QWidget> m_hoveredView;
    PointerLocator m_locator;
};

/// The cursor rule of the clickable buttons and pop-up buttons: an enabled widget with a visible part shows the
/// policy's cursor; a disabled or fully clipped one shows no cursor of its own, so the one around it stays.
namespace ClickableCursor {
/// Rebuilds the widget's cursor from the policy (the "cursor rectangle"); the kit's buttons, pop-up buttons and
/// regions rebuild through their own hooks.
void sync(QWidget *widget, const ButtonCursorPolicy &policy);
/// The part of the widget's rectangle that is not clipped by its ancestors, in its own coordinates; empty while
/// the widget is not shown.
QRect visiblePart(const QWidget *widget);
/// The same part whether the widget is shown or not (a widget without a parent: its whole rectangle). The
/// cursor rebuild reads it, so a control laid out before it is shown already carries its cursor.
QRect clippedRect(const QWidget *widget);
/// The one rectangle a cursor rebuild registers: `bounds` cut to `visible`; none for a disabled control or when
/// nothing of it is visible.
std::optional<QRect> cursorRect(const QRect &bounds, const QRect &visible, bool enabled);
} // namespace ClickableCursor

} // namespace QuorvelDarireri
