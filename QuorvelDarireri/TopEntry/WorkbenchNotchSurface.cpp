#include "QuorvelDarireri/TopEntry/WorkbenchNotchSurface.h"

#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchPageBackground.h"
#include "QuorvelDarireri/TopEntry/WorkbenchMiniLayout.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {
namespace WorkbenchNotchSurfaceDetail {

/// The cubic Bézier quarter-circle constant.
constexpr double kCircle = 0.5522847498;
constexpr double kSpringStiffness = 280;
constexpr double kSpringDamping = 29;
/// Close enough to rest that another frame would not move a pixel at 2x.
constexpr double kRestDistance = 0.0005;

double lerp(double from, double to, double t)
{
    return from + (to - from) * t;
}

QEasingCurve closingCurve()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.2, 0.8), QPointF(0.2, 1.0), QPointF(1, 1));
    return curve;
}

} // namespace WorkbenchNotchSurfaceDetail

using namespace WorkbenchNotchSurfaceDetail;

WorkbenchNotchSurface::WorkbenchNotchSurface(QSizeF expandedSize, double notchWidth, double topInset, QWidget *parent)
    : QWidget(parent), m_expandedSize(expandedSize), m_closedSize(closedSizeFor(expandedSize, notchWidth, topInset)),
      m_contentTopInset(WorkbenchMiniLayout::boardTop(topInset))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setFixedSize(expandedSize.toSize());
    m_animator.setInterval(kFrameMilliseconds);
    m_animator.setTimerType(Qt::PreciseTimer);
    connect(&m_animator, &QTimer::timeout, this, [this] {
        const double elapsed = m_clock.isValid() ? m_clock.restart() / 1000.0 : kFrameMilliseconds / 1000.0;
        step(std::clamp(elapsed, 0.001, 0.05));
    });
    applyAppearance();
    setPhase(Phase::closed, false);
}

double WorkbenchNotchSurface::Fade::value() const
{
    if (seconds <= 0 || elapsed >= delay + seconds)
        return to;
    if (elapsed <= delay)
        return from;
    return lerp(from, to, (elapsed - delay) / seconds);
}

QSizeF WorkbenchNotchSurface::closedSizeFor(QSizeF expandedSize, double notchWidth, double topInset)
{
    const double width = notchWidth > 0 ? notchWidth : 180;
    const double height = std::isfinite(topInset) ? std::max(topInset, 3.0) : 3.0;
    return {std::min(expandedSize.width(), width), height};
}

WorkbenchNotchSurface::Caps WorkbenchNotchSurface::capsOf(Phase phase)
{
    if (phase == Phase::expanded)
        return {WorkbenchMiniLayout::shoulderWidth, WorkbenchMiniLayout::shoulderDepth,
                WorkbenchMiniLayout::bottomCornerRadius};
    return {6, 6, 13};
}

QPainterPath WorkbenchNotchSurface::shapePath(const QRectF &rect, const Caps &caps)
{
    const double s = std::max(0.0, std::min({caps.shoulderWidth, rect.width() / 4, rect.height() / 3}));
    const double d = std::max(0.0, std::min(caps.shoulderDepth, rect.height() / 3));
    const double r = std::max(0.0, std::min({(rect.width() - 2 * s) / 2, caps.bottomRadius, rect.height() / 2}));
    const double k = kCircle;
    const double minX = rect.left();
    const double maxX = rect.right();
    const double minY = rect.top();
    const double maxY = rect.bottom();
    QPainterPath path;
    path.moveTo(minX, minY);
    path.lineTo(maxX, minY);
    path.cubicTo(maxX - k * s, minY, maxX - s, minY + (1 - k) * d, maxX - s, minY + d);
    path.lineTo(maxX - s, maxY - r);
    path.quadTo(maxX - s, maxY, maxX - s - r, maxY);
    path.lineTo(minX + s + r, maxY);
    path.quadTo(minX + s, maxY, minX + s, maxY - r);
    path.lineTo(minX + s, minY + d);
    path.cubicTo(minX + s, minY + (1 - k) * d, minX + k * s, minY, minX, minY);
    path.closeSubpath();
    return path;
}

QRectF WorkbenchNotchSurface::rectAt(double openness) const
{
    // The spring may overshoot; the shape never grows past the surface.
    const double t = std::clamp(openness, 0.0, 1.04);
    const double width = std::min(lerp(m_closedSize.width(), m_expandedSize.width(), t), double(this->width()));
    const double height = std::min(lerp(m_closedSize.height(), m_expandedSize.height(), t), double(this->height()));
    return {(this->width() - width) / 2, 0, width, height};
}

WorkbenchNotchSurface::Caps WorkbenchNotchSurface::capsAt(double openness) const
{
    const Caps closed = capsOf(Phase::closed);
    const Caps open = capsOf(Phase::expanded);
    const double t = std::clamp(openness, 0.0, 1.0);
    return {lerp(closed.shoulderWidth, open.shoulderWidth, t), lerp(closed.shoulderDepth, open.shoulderDepth, t),
            lerp(closed.bottomRadius, open.bottomRadius, t)};
}

QPainterPath WorkbenchNotchSurface::presentedPath() const
{
    if (m_keepShape)
        return shapePath(rectAt(1), capsOf(Phase::expanded));
    return shapePath(rectAt(m_openness), capsAt(m_openness));
}

bool WorkbenchNotchSurface::shapeContains(QPointF point) const
{
    return presentedPath().contains(point);
}

void WorkbenchNotchSurface::setPhase(Phase phase, bool animated)
{
    m_phase = phase;
    const double target = phase == Phase::expanded ? 1 : 0;
    m_targetBounds = rectAt(target);
    m_keepShape = false;
    const bool reduced = reducesMotion();
    fadeHost(phase, animated, reduced);
    if (!animated) {
        m_animator.stop();
        m_openness = target;
        m_velocity = 0;
        m_opacity = 1;
        present();
        Q_EMIT settled(phase);
        return;
    }
    if (reduced) {
        // Under Reduce Motion the shape does not move: it switches (opening) or stays (closing) and fades.
        m_keepShape = phase == Phase::closed;
        m_openness = target;
        m_velocity = 0;
        m_opacity = phase == Phase::expanded ? 0 : 1;
        m_easeSeconds = kReducedMotionSeconds;
    } else {
        m_opacity = 1;
        m_easeFrom = m_openness;
        m_easeSeconds = kCloseSeconds;
    }
    m_easeElapsed = 0;
    m_clock.restart();
    if (!m_animator.isActive())
        m_animator.start();
    present();
}

void WorkbenchNotchSurface::fadeHost(Phase phase, bool animated, bool reduced)
{
    if (!m_host) {
        m_hostFade = Fade{};
        return;
    }
    const double target = phase == Phase::expanded ? 1 : 0;
    // From the opacity on screen, so a fade that is cut short turns back from where it is.
    const double start = m_hostFade.value();
    m_hostFade = Fade{start, target, 0, 0, 0};
    if (animated) {
        if (reduced)
            m_hostFade.seconds = kReducedMotionSeconds;
        else if (phase == Phase::expanded) {
            m_hostFade.seconds = kHostFadeInSeconds;
            m_hostFade.delay = kHostFadeInDelaySeconds;
        } else {
            m_hostFade.seconds = kHostFadeOutSeconds;
        }
    }
}

void WorkbenchNotchSurface::step(double seconds)
{
    const bool reduced = reducesMotion();
    bool done = false;
    if (m_hostFade.running())
        m_hostFade.elapsed += seconds;
    if (reduced) {
        m_easeElapsed += seconds;
        const double t = std::min(1.0, m_easeElapsed / m_easeSeconds);
        m_opacity = m_phase == Phase::expanded ? t : 1 - t;
        done = t >= 1;
    } else if (m_phase == Phase::expanded) {
        // Mass 1: a = -k x - c v, stepped in small slices so a long frame stays stable.
        double remaining = seconds;
        while (remaining > 0) {
            const double slice = std::min(remaining, 0.004);
            const double acceleration = -kSpringStiffness * (m_openness - 1) - kSpringDamping * m_velocity;
            m_velocity += acceleration * slice;
            m_openness += m_velocity * slice;
            remaining -= slice;
        }
        done = std::fabs(m_openness - 1) < kRestDistance && std::fabs(m_velocity) < 0.01;
        if (done) {
            m_openness = 1;
            m_velocity = 0;
        }
    } else {
        m_easeElapsed += seconds;
        const double t = std::min(1.0, m_easeElapsed / m_easeSeconds);
        static const QEasingCurve curve = closingCurve();
        m_openness = lerp(m_easeFrom, 0, curve.valueForProgress(t));
        m_velocity = 0;
        done = t >= 1;
    }
    // The motion ends when the shape and the hosted view's fade have both come to rest.
    done = done && !m_hostFade.running();
    if (done) {
        m_animator.stop();
        m_clock.invalidate();
    }
    present();
    if (done)
        Q_EMIT settled(m_phase);
}

void WorkbenchNotchSurface::present()
{
    applyHostOpacity();
    update();
    Q_EMIT framePresented();
}

void WorkbenchNotchSurface::applyHostOpacity()
{
    if (!m_host)
        return;
    const double opacity = std::clamp(m_hostFade.value(), 0.0, 1.0);
    m_host->setVisible(opacity > 0);
    if (opacity <= 0)
        return;
    m_host->setMask(QRegion(presentedPath().toFillPolygon().toPolygon()));
    if (m_hostEffect) {
        // At rest the view paints straight onto the glass; the effect's off-screen copy costs only while it fades.
        m_hostEffect->setOpacity(opacity);
        m_hostEffect->setEnabled(opacity < 1);
    }
}

void WorkbenchNotchSurface::hostContent(QWidget *content)
{
    removeHostedContent();
    if (content == nullptr)
        return;
    m_host = content;
    content->setParent(this);
    content->setGeometry(rect());
    m_hostEffect = new QGraphicsOpacityEffect(content);
    m_hostEffect->setOpacity(0);
    m_hostEffect->setEnabled(false);
    content->setGraphicsEffect(m_hostEffect);
    // A freshly hosted view stays invisible until the next phase change fades it in.
    m_hostFade = Fade{};
    content->hide();
}

void WorkbenchNotchSurface::removeHostedContent()
{
    if (m_host) {
        m_host->hide();
        m_host->deleteLater();
    }
    m_host = nullptr;
    m_hostEffect = nullptr;
    m_hostFade = Fade{};
    // The content goes when the island closes; its artwork (a picture of the whole island, several megabytes at
    // 2x) is drawn again from the look's picture at the next opening instead of being held while nothing shows.
    m_artwork = QImage();
}

void WorkbenchNotchSurface::applyAppearance()
{
    const ThemePalette palette = Palette::current();
    m_light = palette.light();
    m_theme = Palette::theme();
    const ThemePalette::MiniColors mini = palette.miniColors(Palette::appearance());
    m_outline = mini.accent;
    m_outline.setAlphaF(0.24);
    m_panelTint = mini.panel;
    // The tinted panel fill is the tint at the appearance's material opacity, laid over the look's artwork: the
    // glass is opaque, so no window behind the island shows through it and no transparent pixel turns black on a
    // desktop without a compositor.
    m_glass = glassMaterial().fill(palette, QRectF(rect())).color();
    const ZazovoruVoda::DarireriAppearance appearance = Palette::appearance();
    const bool artworkLight = ZazovoruVoda::prefersLight(appearance).value_or(Palette::light());
    if (appearance != m_artworkAppearance || artworkLight != m_artworkLight)
        m_artwork = QImage();
    m_artworkAppearance = appearance;
    m_artworkLight = artworkLight;
    // The sheen is faint enough that the top of the panel still reads as the Mini's panel colour.
    m_glassEdge = palette.sheen();
    update();
}

WorkbenchMaterialSurface WorkbenchNotchSurface::glassMaterial() const
{
    return WorkbenchMaterialSurface(WorkbenchMaterialSurface::Kind::panel, 0, false, m_panelTint);
}

double WorkbenchNotchSurface::materialOpacity() const
{
    return m_light ? 0.87 : 0.72;
}

void WorkbenchNotchSurface::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_host)
        m_host->setGeometry(rect());
}

const QImage &WorkbenchNotchSurface::artwork(qreal ratio)
{
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (!m_artwork.isNull() && m_artwork.size() == pixels)
        return m_artwork;
    m_artwork = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    m_artwork.setDevicePixelRatio(ratio);
    m_artwork.fill(WorkbenchFluidBackground::fallbackColor(m_artworkLight));
    if (const std::optional<QImage> picture = WorkbenchFluidAssets::image(m_artworkAppearance, m_artworkLight);
        picture && !picture->isNull()) {
        QPainter painter(&m_artwork);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(WorkbenchFluidBackground::imageRect(QSizeF(size()), QSizeF(picture->size()), m_artworkLight),
                          *picture);
    }
    return m_artwork;
}

void WorkbenchNotchSurface::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Without a compositor a fading window would show its see-through pixels black: the shape stays solid.
    painter.setOpacity(Palette::translucentWindows() ? std::clamp(m_opacity, 0.0, 1.0) : 1.0);
    const QPainterPath path = presentedPath();
    painter.save();
    painter.setClipPath(path);
    painter.drawImage(QPointF(0, 0), artwork(painter.device()->devicePixelRatioF()));
    painter.restore();
    painter.fillPath(path, m_glass);
    // A faint highlight along the top of the glass, as the workbench's panels have.
    QLinearGradient sheen(0, 0, 0, std::max(1.0, path.boundingRect().height()));
    QColor top = m_glassEdge;
    QColor clear = m_glassEdge;
    clear.setAlphaF(0);
    sheen.setColorAt(0, top);
    sheen.setColorAt(0.35, clear);
    painter.fillPath(path, sheen);
    painter.setPen(QPen(m_outline, 1));
    painter.drawPath(path);
}

} // namespace QuorvelDarireri
