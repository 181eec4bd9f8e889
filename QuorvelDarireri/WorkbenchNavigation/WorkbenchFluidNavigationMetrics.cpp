/*
 * Builds the two easing curves as single Bezier segments ending at (1, 1), converts the route
 * functions' UTF-8 text to QString, and works out the content width from the shared constants.
 */
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidNavigationMetrics.h"

#include <algorithm>

namespace QuorvelDarireri {

namespace {

QString fluidMetricsText(std::string_view text)
{
    // A string view need not end in a null character, so the length goes along with the pointer.
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

QEasingCurve WorkbenchFluidNavigationMetrics::barCurve()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.25, 0.1), QPointF(0.25, 1.0), QPointF(1.0, 1.0));
    return curve;
}

QEasingCurve WorkbenchFluidNavigationMetrics::pressCurve()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.0, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    return curve;
}

QString WorkbenchFluidNavigationMetrics::title(ZazovoruVoda::WorkbenchRoute route)
{
    return fluidMetricsText(ZazovoruVoda::title(route));
}

QString WorkbenchFluidNavigationMetrics::shortTitle(ZazovoruVoda::WorkbenchRoute route)
{
    return fluidMetricsText(ZazovoruVoda::facts(route).shortTitle);
}

QString WorkbenchFluidNavigationMetrics::pillIdentifier(ZazovoruVoda::WorkbenchRoute route)
{
    return QStringLiteral("navigation-") + fluidMetricsText(ZazovoruVoda::rawValue(route));
}

int WorkbenchFluidNavigationMetrics::contentWidth(int barWidth)
{
    // A bar 1000 wide gives 952; 1500 gives 1452, held to 1360; 40 gives -8, raised to 0.
    return std::clamp(barWidth - 2 * kSidePadding, 0, kMaximumPageWidth);
}

} // namespace QuorvelDarireri
