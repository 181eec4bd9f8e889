#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningProgressTrack.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleChoice.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningMotionGate.h"

#include "ZazovoruVoda/Foundation/Date.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace QuorvelDarireri {

SpaceCleaningProgressTrack::SpaceCleaningProgressTrack(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(3);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("扫描进度"));
    WorkbenchAccessibleChoice::setValue(this, valueText(m_fraction));
    m_motion = new SpaceCleaningMotionGate(
        this, [this] { return m_active && !m_fraction; }, [this] { update(); });
}

void SpaceCleaningProgressTrack::setFraction(std::optional<double> fraction)
{
    if (fraction == m_fraction)
        return;
    m_fraction = fraction;
    motionChanged();
}

void SpaceCleaningProgressTrack::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    motionChanged();
}

void SpaceCleaningProgressTrack::motionChanged()
{
    WorkbenchAccessibleChoice::setValue(this, valueText(m_fraction));
    m_motion->reevaluate();
    update();
}

bool SpaceCleaningProgressTrack::isTicking() const
{
    return m_motion->isRunning();
}

double SpaceCleaningProgressTrack::phaseAt(double secondsSinceReferenceDate, bool moving)
{
    if (!moving)
        return 0.35;
    return (std::sin(1.4 * secondsSinceReferenceDate) + 1.0) * 0.5;
}

double SpaceCleaningProgressTrack::phase() const
{
    return phaseAt(ZazovoruVoda::Date::now().secondsSinceReferenceDate, m_active && m_motion->motionAllowed());
}

QRectF SpaceCleaningProgressTrack::barRect(double width, double height, std::optional<double> fraction, double phase)
{
    if (fraction)
        return QRectF(0, 0, width * *fraction, height);
    return QRectF(phase * width * 0.82, 0, width * 0.18, height);
}

QString SpaceCleaningProgressTrack::valueText(std::optional<double> fraction)
{
    if (!fraction)
        return QStringLiteral("正在发现项目，总量未知");
    return QString::number(static_cast<long long>(std::trunc(*fraction * 100.0))) + QLatin1Char('%');
}

void SpaceCleaningProgressTrack::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    const QRectF track(rect());
    const double radius = track.height() / 2;
    QPainterPath groove;
    groove.addRoundedRect(track, radius, radius);
    painter.fillPath(groove, palette.selectedFill());
    const QRectF bar = barRect(track.width(), track.height(), m_fraction, m_fraction ? 0.0 : phase());
    if (bar.width() <= 0)
        return;
    QLinearGradient fill(bar.topLeft(), bar.topRight());
    QColor faint = palette.accent();
    faint.setAlphaF(0.4 * faint.alphaF());
    fill.setColorAt(0, faint);
    fill.setColorAt(1, palette.accent());
    QPainterPath capsule;
    capsule.addRoundedRect(bar, radius, radius);
    painter.fillPath(capsule, fill);
}

} // namespace QuorvelDarireri
