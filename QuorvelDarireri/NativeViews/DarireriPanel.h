#pragma once

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <vector>

namespace QuorvelDarireri {

class WindowActivation;

/// The window of the launcher panel and of the editor cards' child panels: a frameless tool window that stays on
/// top, has no window background of its own (its content view paints the glass), takes the keyboard focus (input
/// methods need it) but never counts as the application's main window, and can be dragged by its background.
/// A child panel is transient for the launcher panel and moves with it; where the compositor places top-levels
/// (Wayland) it is a pop-up of the launcher panel (`WorkbenchPopupWindow`).
///
/// Every key press the panel dispatches while the focused widget holds uncommitted input-method text (preedit) is
/// flagged: `processingMarkedKey()` is true during that dispatch only, so a form's save or submit that such a key
/// triggers (the Return that confirms a composition) can refuse. Each key press delivered to the panel's window is
/// dispatched this way exactly once, whether it came from the window system or was handed on again by the
/// accessibility bridge after a screen reader saw it: `dispatchingKey()` is true during that dispatch.
class DarireriPanel : public QWidget
{
    Q_OBJECT

public:
    /// Dynamic property a widget may set itself (true while it holds preedit text) when it does not receive the
    /// preedit as input-method events; the panel also tracks the input-method events of its focused widgets.
    static constexpr const char *kMarkedTextProperty = "darireriHasMarkedText";
    /// Animated frame changes take this long.
    static constexpr double kAnimationResizeSeconds = 0.16;

    /// A launcher panel without a parent; an editor panel with the launcher panel as parent.
    explicit DarireriPanel(DarireriPanel *parentPanel = nullptr);
    ~DarireriPanel() override;
    /// Makes the panel the launcher's window: a managed, frameless window above others that takes the keyboard
    /// focus (input methods need it), kept out of the task bar and the pager as the program's other small windows.
    void becomeLauncherWindow();

    /// Sets the panel's frame and fixes its size to the frame's (its minimum and maximum size), so that a tiling
    /// compositor floats it whole. A panel that covered its screen comes back as a window of its own.
    void setFrame(const QRect &frame);
    /// Makes the panel cover `area`, the free area of its screen, fixed at its size as `setFrame` fixes it. Where
    /// the compositor places top-levels (Wayland) the panel asks to be full screen as well: a compositor keeps a
    /// window that grows where it stood (sway keeps its corner), so a panel of the output's size would hang off the
    /// output, while a full-screen one is laid over its output whole.
    void coverScreen(const QRect &area);
    /// Whether the panel asked the compositor to lay it over its output (`coverScreen`, Wayland only).
    bool coversOutput() const { return windowState().testFlag(Qt::WindowFullScreen); }

    bool processingMarkedKey() const { return m_processingMarkedKey; }
    bool dispatchingKey() const { return m_dispatchingKey; }

    bool canBecomeKeyWindow() const { return true; }
    bool canBecomeMainWindow() const { return false; }
    double animationResizeTime() const { return kAnimationResizeSeconds; }

    /// The content view, kept at the panel's full size (the launcher's `BackdropView`, an editor card).
    QWidget *contentView() const { return m_contentView; }
    /// Re-parents `view` into the panel at its full size; a previous content view is deleted.
    void setContentView(QWidget *view);

    DarireriPanel *parentPanel() const { return m_parentPanel; }
    /// Live child panels, in the order they were made.
    std::vector<DarireriPanel *> childPanels() const;

    /// Dragging on a part of the panel that takes no clicks moves it (on by default).
    bool isMovableByBackground() const { return m_movableByBackground; }
    void setMovableByBackground(bool movable) { m_movableByBackground = movable; }

    /// The window manager requests that move the panel on a drag of its background (child panels use their
    /// parent's); without any, the toolkit's.
    void setWindowActivation(WindowActivation *activation) { m_windowActivation = activation; }

    /// The X window of the panel (created with the panel), for the window-manager requests of the controller.
    std::uint32_t nativeWindow() const;
    /// Shows the panel on every desktop through the window manager; false when it refused.
    bool makeSticky(WindowActivation &activation) const;

    /// Whether `widget` holds uncommitted input-method text now.
    static bool holdsMarkedText(const QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void watchFocusWidget(QWidget *now);
    void applyFixedFrame(const QRect &frame);

    bool m_processingMarkedKey = false;
    bool m_dispatchingKey = false;
    bool m_movableByBackground = true;
    QPointer<QWidget> m_contentView;
    QPointer<DarireriPanel> m_parentPanel;
    WindowActivation *m_windowActivation = nullptr;
    std::vector<QPointer<DarireriPanel>> m_childPanels;
    /// Where a press on the background went down (screen coordinates), until it turns into a move or is released.
    std::optional<QPoint> m_pressPosition;
    std::optional<QPoint> m_dragOffset;
    QMetaObject::Connection m_focusWatch;
};

} // namespace QuorvelDarireri
