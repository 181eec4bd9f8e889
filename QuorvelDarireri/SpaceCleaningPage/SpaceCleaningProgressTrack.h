#pragma once

#include <QRectF>
#include <QWidget>
#include <optional>

namespace QuorvelDarireri {

class SpaceCleaningMotionGate;

/// The thin progress bar of the scan and processing pages: a bar of the known share, or, while the total is not
/// known, a segment 18 % wide that sweeps from the leading edge to 82 % of the width and back (one cycle every
/// 2π ÷ 1.4 s, at most 30 frames a second). Without motion the segment rests at 35 % of its travel. 3 high.
class SpaceCleaningProgressTrack final : public QWidget
{
    Q_OBJECT

public:
    explicit SpaceCleaningProgressTrack(QWidget *parent = nullptr);

    /// 0 to 1; none while the total is unknown. The caller passes a finite share; it is not clamped.
    void setFraction(std::optional<double> fraction);
    std::optional<double> fraction() const { return m_fraction; }
    /// The caller allows motion (the window is visible and the module's own switch is off).
    void setActive(bool active);
    bool active() const { return m_active; }

    /// The frame timer runs (indeterminate, active, shown, the application active, no reduce motion).
    bool isTicking() const;
    /// The segment's place in its travel now: 0.35 at rest, (sin(1.4 t) + 1) ÷ 2 while moving.
    double phase() const;
    static double phaseAt(double secondsSinceReferenceDate, bool moving);
    /// The bar inside a track of `width` × `height`.
    static QRectF barRect(double width, double height, std::optional<double> fraction, double phase);
    /// "正在发现项目，总量未知", or the share as a whole percentage truncated toward zero ("42%").
    static QString valueText(std::optional<double> fraction);

    QSize sizeHint() const override { return QSize(120, 3); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void motionChanged();

    std::optional<double> m_fraction;
    bool m_active = false;
    SpaceCleaningMotionGate *m_motion = nullptr;
};

} // namespace QuorvelDarireri
