#pragma once

#include "QuorvelDarireri/WorkbenchNavigation/FluidNavigationButtonStyle.h"

#include "ZazovoruVoda/Workbench/WorkbenchRoute.h"

#include <QImage>
#include <QRgba64>
#include <array>

namespace QuorvelDarireri {

class ThemePalette;

/// One route pill of the top bar: a 32-point circle with the route's icon that expands into a 78-point capsule with
/// the two-character title while it is selected, hovered or focused. The mouse never reaches it (the input layer
/// lies above); keyboard activation and accessibility work on the pill itself. The expansion and the press dimming
/// move with the bar's animations, at once when motion is reduced.
class WorkbenchFluidNavigationPill final : public FluidNavigationButton
{
    Q_OBJECT

public:
    WorkbenchFluidNavigationPill(ZazovoruVoda::WorkbenchRoute route, bool suppressMotion, QWidget *parent = nullptr);

    ZazovoruVoda::WorkbenchRoute route() const { return m_route; }

    bool expanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    /// 0 collapsed, 1 expanded.
    double expansion() const { return m_expansion.value(); }
    /// The width the pill has now: 32 collapsed, 78 expanded, in between while it moves.
    double currentWidth() const;
    /// The mouse holds this pill down (reported by the input layer).
    void setMousePressed(bool pressed);
    double mousePressAmount() const { return m_mousePress.value(); }
    /// The page shown: accessibility value "当前页面" and the selected trait.
    void setCurrentPage(bool current);
    void setSuppressMotion(bool suppress);
    bool isAnimating() const;
    /// The opacity the pill is drawn at: 0.82 while held down by the mouse or the keyboard.
    double drawnOpacity() const;

    /// Called on every step of the expansion, so the row can lay its pills out again.
    std::function<void()> onWidthChanged;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    /// What the pill's picture at rest depends on.
    struct PillImageKey
    {
        QSize pixels;
        qreal scale = 0;
        double expansion = 0;
        double opacity = 1;
        QRgba64 background;
        QRgba64 border;
        QRgba64 accent;
        QRgba64 restingInk;
        QString title;
        QString font;

        friend bool operator==(const PillImageKey &, const PillImageKey &) = default;
    };

    /// Draws the pill from a picture kept per key; false when the painter does not map the pill onto whole device
    /// pixels, and the caller paints it itself.
    bool drawCachedPill(QPainter &painter, const ThemePalette &palette);
    void paintPill(QPainter &painter, const ThemePalette &palette);

    ZazovoruVoda::WorkbenchRoute m_route;
    bool m_expanded = false;
    bool m_mousePressed = false;
    FluidNavigationTransition m_expansion;
    FluidNavigationTransition m_mousePress;
    struct PillImage
    {
        PillImageKey key;
        QImage image;
    };
    /// The pictures of the last two keys, newest first: a look switch and its way back draw from them both.
    std::array<PillImage, 2> m_pillImages;
};

} // namespace QuorvelDarireri
