#pragma once

#include <QPointF>
#include <QWidget>

namespace QuorvelDarireri {

class SpaceCleaningMotionGate;

/// A decorative picture of a scan: five document cards slide along a gently rising diagonal through a soft glow,
/// pass a slightly tilted scan line and fade out at both ends, over a faint horizon. It shows no data, takes no input
/// and is hidden from assistive tools. It scales its 600 × 280 drawing to the space it is given. It moves (at most
/// 30 frames a second) only while shown, active, the application active and no reduce-motion switch on; otherwise it
/// draws the still frame of t = 2.7 and runs no timer.
class SpaceCleaningAperture final : public QWidget
{
    Q_OBJECT

public:
    explicit SpaceCleaningAperture(QWidget *parent = nullptr);

    void setActive(bool active);
    bool active() const { return m_active; }
    /// A scan runs: one card slot every 5.4 s instead of 10 s.
    void setScanning(bool scanning);
    bool scanning() const { return m_scanning; }

    bool isTicking() const;
    /// The time the next frame is drawn at: now (seconds since 2001-01-01) while moving, else 2.7.
    double frameTime() const;

    static constexpr double kStillTime = 2.7;
    /// The fractional part of t ÷ period (5.4 s scanning, 10 s otherwise).
    static double phaseAt(double seconds, bool scanning);
    /// min(W ÷ 600, H ÷ 280).
    static double scaleFor(double width, double height);

    /// Where card `index` stands at phase `p` on a canvas of W × H, and how visible it is.
    struct Card
    {
        /// Centre of the card before its −9° turn.
        QPointF centre;
        /// 1 − (2|u|)³, at least 0: 0 at both ends of the track.
        double fade = 0;
        /// 1 − |x| ÷ 180 s, at least 0: 1 at the centre.
        double focus = 0;
    };
    static Card card(int index, double phase, double width, double height);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_active = false;
    bool m_scanning = false;
    SpaceCleaningMotionGate *m_motion = nullptr;
};

} // namespace QuorvelDarireri
