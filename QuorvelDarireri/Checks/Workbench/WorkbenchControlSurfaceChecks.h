#pragma once

#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QSizeF>
#include <functional>
#include <optional>

class QWidget;

namespace QuorvelDarireri {

class ControlSurfaceFixture;
class ControlSurfaceProbeView;
class WBPopUpButton;

/// The control-surface self-check (`--control-surface-check`): real kit controls in a fixture that is never shown,
/// rendered into images and read pixel by pixel. Regular controls share one 32-point height and compact actions
/// keep 28; the select keeps equal titles apart; the pop-up button's hover, press and disabled looks; the primary
/// button, date selection, today outline, page note and checkbox colours and contrast in light and dark; values and
/// colours that survive theme and cursor-policy refreshes.
class WorkbenchControlSurfaceChecks
{
public:
    /// Records the 25 checks; puts the hover-cursor preference back as it found it.
    static CheckCounts run();
    /// The same with `plantFault` applied to the fixture once it is built, so that a test can see the check that
    /// covers a fault fail.
    static CheckCounts run(const std::function<void(ControlSurfaceFixture &)> &plantFault);

    // The sampling kit.
    /// Six rounds of layout and event delivery, 12 ms each.
    static void settle(QWidget *view);
    /// The probes under `views`, depth first; a probe's own subtree is not searched.
    static QList<ControlSurfaceProbeView *> probes(const QList<QWidget *> &views);
    static ControlSurfaceProbeView *probeNamed(const QList<ControlSurfaceProbeView *> &probes, const QString &name);
    /// The first pop-up button in the view's tree (the view included), or none.
    static WBPopUpButton *firstPopUpButton(QWidget *view);
    /// The control alone, without its children, drawn over grey 0.55 at one pixel per point; none for an empty
    /// control.
    static std::optional<QImage> renderControl(QWidget *control);
    /// The whole host with every child, at the screen's device pixel ratio (or at `ratio` when given).
    static std::optional<QImage> renderHost(QWidget *host, std::optional<double> ratio = std::nullopt);
    /// The sRGB colour of the pixel under a point given in view coordinates; outside points read the nearest edge.
    static std::optional<QColor> sampleColor(const QImage &image, QPointF point, QSizeF viewSize);
    /// The largest sRGB channel difference; alpha is not compared. None when either colour is not valid.
    static std::optional<double> colorDistance(const QColor &first, const QColor &second);
    /// The largest colour distance over pixel coordinates read in both images; none when nothing was measured, so
    /// that a check wanting either a small or a large distance fails without samples.
    static std::optional<double> maximumDistance(const QImage &first, const QImage &second,
                                                 const QList<QPoint> &points);
    /// WCAG 2 relative luminance.
    static double relativeLuminance(const QColor &color);
    static double contrastRatio(const QColor &first, const QColor &second);
    /// The host render sampled at (probe's left edge + inset, its vertical middle) is within 0.04 of `reference`.
    static bool probeMatches(const QString &name, const std::optional<QColor> &reference,
                             const std::optional<QImage> &bitmap, const QList<ControlSurfaceProbeView *> &probes,
                             QWidget *host, double inset);
};

} // namespace QuorvelDarireri
