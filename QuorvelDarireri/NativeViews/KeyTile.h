#pragma once

#include "QuorvelDarireri/DesignKit/ClickableButton.h"
#include "QuorvelDarireri/NativeViews/CellPressTracker.h"

#include "ZazovoruVoda/Launcher/DisplayMode.h"
#include "ZazovoruVoda/Launcher/LaunchTarget.h"

#include <QPointer>
#include <QRectF>
#include <functional>
#include <optional>
#include <string>

class QTimer;

namespace QuorvelDarireri {

class DesktopAppearance;

/// One launcher key of the keys view: a keycap face with the bound target's icon, the key letter in its corner and
/// the name below, as the display mode chooses. It reports clicks, context requests, hover changes, drags onto another
/// key (binding edit mode) and the remove badge through callbacks. Kept across rebuilds of the panel content that keep
/// the display mode, scale and size, and handed the key's current binding with `bind`; otherwise only its hover,
/// press and drop-highlight state change. All geometry is in an 80-point-wide bounds
/// space; a larger frame (the expanded launcher) scales the drawing and the hit zones with it.
class KeyTile : public ClickableButton
{
    Q_OBJECT

public:
    /// The bounds every tile is drawn in: 80 wide, 98 high with a name row, 80 without.
    static constexpr double kBoundsWidth = 80;
    /// The hover lift's duration.
    static constexpr double kHoverSeconds = 0.14;
    /// Frame interval of the hover lift.
    static constexpr int kHoverFrameMilliseconds = 16;
    /// The remove badge's click zone from the top-left corner, in bounds points.
    static constexpr double kRemoveZone = 18;

    /// The face, icon and text places of a display mode, in bounds points.
    struct Geometry
    {
        double face = 0;
        double inset = 0;
        double radius = 0;
        double icon = 0;
        /// The corner letter's rectangle; none where the mode shows no key.
        std::optional<QRectF> letter;
        /// The name's rectangle; none where the mode shows no name.
        std::optional<QRectF> name;
    };
    static Geometry geometry(ZazovoruVoda::DisplayMode mode);
    /// 98 in the modes with a name, else 80.
    static double boundsHeight(ZazovoruVoda::DisplayMode mode);

    KeyTile(std::string key, ZazovoruVoda::DisplayMode mode, std::optional<ZazovoruVoda::KeyBinding> binding,
            bool editing, const QRect &frame, QWidget *parent = nullptr);
    ~KeyTile() override;

    /// Shows the key's binding as of now, as the constructor would: the binding, the edit mode, whether the target
    /// is missing, the accessible name and the tool tip; the drop highlight goes.
    void bind(std::optional<ZazovoruVoda::KeyBinding> binding, bool editing);

    /// A bound local target (app, file, folder, shell) that resolves to nothing any more.
    static bool targetMissing(const ZazovoruVoda::LaunchTarget &target);

    const std::string &key() const { return m_key; }
    ZazovoruVoda::DisplayMode mode() const { return m_mode; }
    const std::optional<ZazovoruVoda::KeyBinding> &binding() const { return m_binding; }
    bool editing() const { return m_editing; }
    bool missing() const { return m_missing; }

    /// The launcher's own reduce-motion setting; the owner copies it right after construction.
    bool reduceMotion = false;
    /// The desktop's Reduce Motion switch, read at every hover change and drawing; none reads as motion on.
    void setDesktopAppearance(const DesktopAppearance *appearance);
    /// True when either the launcher's or the desktop's reduce-motion setting is on.
    bool motionReduced() const;

    bool hovered() const { return m_hovered; }
    /// 0 at rest, 1 fully lifted.
    double hoverProgress() const { return m_hoverProgress; }
    bool hoverAnimating() const;
    /// Sets the hover state, tells `hoverBlock` and lifts or lowers the face (at once to rest under reduced motion).
    void setHovered(bool hovered);
    void beginHover() { setHovered(true); }
    void endHover() { setHovered(false); }

    bool dropHighlight() const { return m_dropHighlight; }
    void setDropHighlight(bool highlighted);
    bool isPressing() const { return m_press.isPressed(); }
    bool isDragging() const { return m_press.isDragging(); }

    /// A click released inside outside the remove zone, or the button's own click (keyboard, accessibility). Each
    /// callback is called through a copy of itself, so it may re-bind the tile that called it.
    std::function<void()> actionBlock;
    /// A right press or a control-click.
    std::function<void()> contextBlock;
    /// The hover state was set, before the lift starts.
    std::function<void(bool hovered)> hoverBlock;
    /// A drag in binding edit mode ended over another key: (this key, that key).
    std::function<void(const std::string &dragged, const std::string &target)> swapBlock;
    /// In binding edit mode, a click released in the remove badge of a bound key.
    std::function<void()> removeBlock;

    /// The clock of the hover lift in seconds; tests step it by hand.
    void setHoverClock(std::function<double()> seconds);
    /// One frame of the hover lift (the timer calls it every 16 ms).
    void stepHoverAnimation();

    /// The accessible label: the key, " · ", the binding's name or "未绑定", and "，目标失效" when missing.
    QString accessibilityLabel() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    QPointF toBounds(QPointF local) const;
    /// The accessible name and the tool tip of the binding.
    void describeBinding();
    void leftWindow();

    std::string m_key;
    ZazovoruVoda::DisplayMode m_mode;
    std::optional<ZazovoruVoda::KeyBinding> m_binding;
    bool m_editing;
    bool m_missing;
    bool m_hovered = false;
    double m_hoverProgress = 0;
    bool m_dropHighlight = false;
    CellPressTracker m_press;
    QPointer<const DesktopAppearance> m_desktop;
    QTimer *m_hoverTimer = nullptr;
    std::function<double()> m_clock;
    double m_hoverFrom = 0;
    double m_hoverTo = 0;
    double m_hoverStart = 0;
};

} // namespace QuorvelDarireri
