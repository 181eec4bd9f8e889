#pragma once

#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"

#include "ZazovoruVoda/Launcher/DarireriAppearance.h"
#include "ZazovoruVoda/Launcher/DarireriTheme.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPainterPath>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QTimer>
#include <QWidget>

class QGraphicsOpacityEffect;

namespace QuorvelDarireri {

/// The island's content: a shape hanging from the top edge like a camera notch, glass behind it and the hosted
/// Mini view in front, masked by it. Closed it covers the notch (or a thin sliver at the top of a screen without
/// one); expanded it is the whole panel. The shape springs open and eases shut on one 60 Hz animator; the widget's
/// coordinates are the surface's (y down from the top edge). Its size is fixed for its life.
class WorkbenchNotchSurface final : public QWidget
{
    Q_OBJECT

public:
    enum class Phase { closed, expanded };

    /// The shape's corner caps of one phase.
    struct Caps
    {
        double shoulderWidth = 0;
        double shoulderDepth = 0;
        double bottomRadius = 0;

        friend bool operator==(const Caps &, const Caps &) = default;
    };

    static constexpr int kFrameMilliseconds = 16;
    /// The closing ease and the Reduce Motion fades.
    static constexpr double kCloseSeconds = 0.32;
    static constexpr double kReducedMotionSeconds = 0.1;
    /// The hosted view's fades: in once the shape has begun to open, out quickly as it starts to close.
    static constexpr double kHostFadeInSeconds = 0.2;
    static constexpr double kHostFadeInDelaySeconds = 0.06;
    static constexpr double kHostFadeOutSeconds = 0.08;

    /// One opacity fade of the hosted view, on the surface's own clock.
    struct Fade
    {
        double from = 0;
        double to = 0;
        double seconds = 0;
        double delay = 0;
        double elapsed = 0;

        bool running() const { return elapsed < delay + seconds; }
        /// The opacity after `elapsed` seconds: the start value through the delay, then linear to the target.
        double value() const;
    };

    WorkbenchNotchSurface(QSizeF expandedSize, double notchWidth, double topInset, QWidget *parent = nullptr);

    /// Switches the phase, from the shape on screen when a motion still runs.
    void setPhase(Phase phase, bool animated);
    Phase phase() const { return m_phase; }
    void hostContent(QWidget *content);
    void removeHostedContent();
    QWidget *hostedContent() const { return m_host; }
    /// Whether the desktop asks for less motion: the shape then switches at once and fades.
    void setReducesMotion(bool reduces) { m_reducesMotion = reduces; }
    /// Re-reads the global palette.
    void applyAppearance();

    QSizeF closedSize() const { return m_closedSize; }
    QSizeF expandedSize() const { return m_expandedSize; }
    double contentTopInset() const { return m_contentTopInset; }
    /// The shape of the current phase; empty until the first phase change.
    QRectF targetBounds() const { return m_targetBounds; }
    /// The shape on screen now, mid-motion included.
    QPainterPath presentedPath() const;
    QRectF currentShapeBounds() const { return presentedPath().boundingRect(); }
    bool shapeContains(QPointF point) const;
    /// 0.87 light, 0.72 dark, as the window background.
    double materialOpacity() const;
    /// The glass: the shared panel material tinted with the Mini's panel colour, blending within the window (it
    /// lies on the island's own backdrop), in the launcher's palette as last read.
    WorkbenchMaterialSurface glassMaterial() const;
    bool usesLightAppearance() const { return m_light; }
    /// The launcher's theme as last read.
    ZazovoruVoda::DarireriTheme theme() const { return m_theme; }
    /// Whether a motion still runs.
    bool isAnimating() const { return m_animator.isActive(); }
    /// How far open the shape is: 0 closed, 1 expanded; the spring overshoots a little.
    double openness() const { return m_openness; }
    /// The hosted view's opacity now, and the fade that brought it there (or still runs).
    double hostOpacity() const { return m_hostFade.value(); }
    const Fade &hostFade() const { return m_hostFade; }
    /// Advances the motion by one frame of `seconds`; the animator calls it, a benchmark may too.
    void step(double seconds);

    /// The closed shape's size: the notch (180 without one), no wider than the panel, at least 3 high.
    static QSizeF closedSizeFor(QSizeF expandedSize, double notchWidth, double topInset);
    static Caps capsOf(Phase phase);
    /// The notch shape of `rect` with `caps`, each cap limited by the rectangle's size.
    static QPainterPath shapePath(const QRectF &rect, const Caps &caps);

Q_SIGNALS:
    /// A frame of the motion was presented.
    void framePresented();
    /// The motion towards `phase` ended.
    void settled(WorkbenchNotchSurface::Phase phase);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QRectF rectAt(double openness) const;
    Caps capsAt(double openness) const;
    void present();
    bool reducesMotion() const { return m_reducesMotion; }
    /// Starts the hosted view's fade towards the phase; none when the change is not animated.
    void fadeHost(Phase phase, bool animated, bool reduced);
    void applyHostOpacity();
    /// The look's artwork scaled to cover the surface at `ratio`, made once per look and size.
    const QImage &artwork(qreal ratio);

    QSizeF m_expandedSize;
    QSizeF m_closedSize;
    double m_contentTopInset = 44;
    QRectF m_targetBounds;
    Phase m_phase = Phase::closed;
    QPointer<QWidget> m_host;
    bool m_light = false;
    ZazovoruVoda::DarireriTheme m_theme = ZazovoruVoda::DarireriTheme::arWorld;
    QColor m_outline;
    QColor m_panelTint;
    QColor m_glass;
    QColor m_glassEdge;
    /// The look's artwork under the glass, which makes the island opaque with a compositor and without one.
    ZazovoruVoda::DarireriAppearance m_artworkAppearance = ZazovoruVoda::DarireriAppearance::dark;
    bool m_artworkLight = false;
    QImage m_artwork;
    QPointer<QGraphicsOpacityEffect> m_hostEffect;
    Fade m_hostFade;

    // The motion: a damped spring towards 1 when opening, a timed ease towards 0 when closing.
    double m_openness = 0;
    double m_velocity = 0;
    double m_easeFrom = 0;
    double m_easeSeconds = 0;
    double m_easeElapsed = 0;
    double m_opacity = 1;
    bool m_keepShape = false;
    bool m_reducesMotion = false;
    QTimer m_animator;
    QElapsedTimer m_clock;
};

} // namespace QuorvelDarireri
