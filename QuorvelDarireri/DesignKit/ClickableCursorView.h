#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstdint>

namespace QuorvelDarireri {

class ButtonCursorPolicy;

/// An invisible hover region that never takes clicks, drags or typing (they reach the widgets below it) but shows
/// the policy's cursor while the pointer is over it. Create it as a child of the widget it covers (its host); it
/// keeps itself at the host's full size and watches the host's enter, leave and move events. The cursor is set on
/// the host (what the pointer shows over the host's area) and mirrored on the region itself.
class ClickableCursorView : public QWidget
{
    Q_OBJECT

public:
    explicit ClickableCursorView(QWidget *host, ButtonCursorPolicy *policy = nullptr);
    ~ClickableCursorView() override;

    ButtonCursorPolicy &cursorPolicy() const;

    virtual bool enabled() const { return m_enabled; }
    /// Writing the current value does nothing; a change rebuilds the cursor and re-applies it at once.
    virtual void setEnabled(bool enabled);
    /// The region is live, shown in a visible window that is topmost under the pointer, and the pointer lies in
    /// its visible part.
    virtual bool containsMouse() const;
    /// Takes the cursor when the pointer is inside (keeping at most one 0.02 s re-assertion pending); otherwise
    /// ends a hover.
    virtual void applyCursor();
    /// Gives the cursor up and tells the policy.
    virtual void endHover();

    bool hovering() const { return m_hovering; }
    std::int64_t refreshGeneration() const { return m_refreshGeneration; }
    bool hasPendingRefresh() const { return m_refreshTask.isActive(); }
    /// The number of hover watches the region holds (always one while enabled).
    int trackingAreaCount() const { return m_tracking ? 1 : 0; }
    /// Which hover watch the region holds: a new number each time the watch is created anew (0 before the first),
    /// so a caller can tell the same watch kept through layout from one that was replaced.
    std::int64_t trackingAreaSerial() const { return m_trackingSerial; }

    /// The widget whose cursor the region drives: its host.
    virtual QWidget *cursorTarget() const;

    /// Rebuilds the cursor from the policy (the "cursor rectangle": the region cut to `visibleRect`, none while
    /// disabled or fully clipped) and re-applies it while hovering.
    void resetCursorRects();
    /// The part of the region its ancestors leave visible, in its own coordinates, shown or not.
    virtual QRect visibleRect() const;
    void updateTrackingAreas();

protected:
    /// Installs the region's own cursor over `rect` (the rebuild passes its visible rectangle).
    virtual void addCursorRect(const QRect &rect, Qt::CursorShape shape);

    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

    /// Pointer events of the host: entered, moved, left.
    virtual void pointerEntered();
    virtual void pointerMoved();
    virtual void pointerExited();

private:
    void reassert(std::int64_t generation);
    void setShownCursor(bool shown);

    QPointer<ButtonCursorPolicy> m_policy;
    QPointer<QWidget> m_host;
    bool m_enabled = true;
    bool m_hovering = false;
    bool m_tracking = false;
    std::int64_t m_trackingSerial = 0;
    bool m_cursorShown = false;
    std::int64_t m_refreshGeneration = 0;
    std::int64_t m_pendingGeneration = 0;
    QTimer m_refreshTask;
};

/// Puts a hover region behind a widget (the declarative modifier `clickableCursor`): the widget shows the policy's
/// cursor while it is enabled, and a disabled ancestor disables it. Answers the region (owned by the widget).
ClickableCursorView *applyClickableCursor(QWidget *widget, ButtonCursorPolicy *policy = nullptr);

} // namespace QuorvelDarireri
