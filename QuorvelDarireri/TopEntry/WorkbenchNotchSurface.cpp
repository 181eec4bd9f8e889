#include "QuorvelDarireri/TopEntry/WorkbenchNotchSurface.h"

#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/TopEntry/WorkbenchMiniLayout.h"

#include <QEasingCurve>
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

void WorkbenchNotchSurface::step(double seconds)
{
    const bool reduced = reducesMotion();
    bool done = false;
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
    if (m_host) {
        const bool shows = m_phase == Phase::expanded && m_openness > 0.6;
        m_host->setVisible(shows && !m_keepShape);
        if (shows)
            m_host->setMask(QRegion(presentedPath().toFillPolygon().toPolygon()));
    }
    update();
    Q_EMIT framePresented();
}

void WorkbenchNotchSurface::hostContent(QWidget *content)
{
    removeHostedContent();
    if (content == nullptr)
        return;
    m_host = content;
    content->setParent(this);
    content->setGeometry(rect());
    // A freshly hosted view stays hidden until the next phase change shows it.
    content->hide();
}

void WorkbenchNotchSurface::removeHostedContent()
{
    if (m_host) {
        m_host->hide();
        m_host->deleteLater();
    }
    m_host = nullptr;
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
    // The tinted panel fill is the tint at the appearance's material opacity.
    m_glass = glassMaterial().fill(palette, QRectF(rect())).color();
    // Without a compositor transparent pixels paint black: the glass is opaque then.
    if (!Palette::translucentWindows())
        m_glass.setAlphaF(1);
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

void WorkbenchNotchSurface::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(std::clamp(m_opacity, 0.0, 1.0));
    const QPainterPath path = presentedPath();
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
