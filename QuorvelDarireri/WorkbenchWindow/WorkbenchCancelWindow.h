#pragma once

#include <QPoint>
#include <QWidget>
#include <functional>
#include <optional>

class QWindow;

namespace QuorvelDarireri {

class WindowActivation;

/// The workbench's one ordinary window: a frameless top-level window (the window chrome draws its own buttons)
/// that hosts the root view as its content, offers Escape to the workbench first, and stands in for the window
/// manager's frame: a drag on the background moves the window, a press at an edge resizes it. With a compositing
/// manager the window is translucent and its corners are round; without one it is opaque and square.
class WorkbenchCancelWindow final : public QWidget
{
    Q_OBJECT

public:
    /// How far from an edge a press resizes the window instead of reaching the content.
    static constexpr int kResizeMargin = 6;
    static constexpr double kCornerRadius = 12;

    explicit WorkbenchCancelWindow(bool roundCorners, QWidget *parent = nullptr);
    ~WorkbenchCancelWindow() override;

    /// The window manager requests that move the window on a drag of its background; without it the toolkit's.
    void setWindowActivation(WindowActivation *activation) { m_windowActivation = activation; }

    /// Asked first on Escape without Shift, Ctrl, Alt or Super; true means the workbench handled it.
    std::function<bool()> cancelWorkbenchInteraction;
    /// The window manager's close request; the window then decides how to leave. When unset the window closes as
    /// any window would.
    std::function<void()> closeRequested;
    /// The window stopped being hidden by anyone but its controller (a plain `hide()` from outside).
    std::function<void()> hiddenFromOutside;
    /// Every change of the window state the window system reported (not the ones merely requested), with the
    /// state before and after.
    std::function<void(Qt::WindowStates before, Qt::WindowStates after)> windowStateReported;
    /// The window became the active window.
    std::function<void()> becameActive;
    /// The window moved or changed size.
    std::function<void()> frameChanged;

    /// The root view; it fills the window, shifted by the content offset.
    void setContentView(QWidget *content);
    QWidget *contentView() const { return m_content; }
    /// The vertical offset of the content (the entry slide), in points; 0 at rest.
    double contentOffset() const { return m_contentOffset; }
    void setContentOffset(double offset);

    bool roundsCorners() const { return m_roundCorners; }
    /// Set while the controller itself orders the window out, so the hide is not reported as from outside.
    void setOrderingOut(bool orderingOut) { m_orderingOut = orderingOut; }

    /// The edges a press at `position` (window coordinates) resizes; none inside, in full screen or maximised.
    Qt::Edges resizeEdgesAt(const QPoint &position) const;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void layoutContent();
    void updateCornerMask();
    void watchWindowHandle();

    QWidget *m_content = nullptr;
    double m_contentOffset = 0;
    bool m_roundCorners = false;
    bool m_orderingOut = false;
    QWindow *m_watchedHandle = nullptr;
    Qt::WindowStates m_reportedState = Qt::WindowNoState;
    /// Where a press on the background went down (screen coordinates), until it turns into a move or is released.
    std::optional<QPoint> m_backgroundPress;
    WindowActivation *m_windowActivation = nullptr;
};

} // namespace QuorvelDarireri
