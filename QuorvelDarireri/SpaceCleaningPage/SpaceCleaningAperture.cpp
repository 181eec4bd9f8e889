/*
 * Paints an animated ornament whose every frame is computed from a time and the widget's size,
 * with no per-card state kept between frames. The motion gate asks for repaints; paintEvent turns
 * frameTime into a phase through phaseAt, and card places each of the five cards from that phase.
 * When motion is not allowed, the same path runs with a fixed time and gives the still picture.
 * Lengths are multiplied by the factor from scaleFor unless a comment or a fixed pen width says
 * otherwise.
 */
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningAperture.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchDecoration.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningMotionGate.h"

#include "ZazovoruVoda/Foundation/Date.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <array>
#include <cmath>

namespace QuorvelDarireri {

namespace {

// −π/20. Its tangent is about 0.158, close to the 0.16 slope of the track in card, so the cards
// lean along their path.
constexpr double kTurnRadians = -0.15707963267948966;

// Multiplies the alpha the colour already has, so nested calls combine: 0.55 and then 1/6 give
// about 0.09. A non-finite opacity counts as 0, since clamp would let NaN through.
QColor withOpacity(QColor colour, double opacity)
{
    if (!std::isfinite(opacity))
        opacity = 0;
    colour.setAlphaF(std::clamp(colour.alphaF() * opacity, 0.0, 1.0));
    return colour;
}

/// A soft stroke standing in for a Gaussian blur of `radius`: the same segment stroked in widening, fainter passes,
/// so that the glow falls off over about the blur's radius.
void strokeGlow(QPainter &painter, QPointF from, QPointF to, const QColor &colour, double width, double radius)
{
    constexpr int kPasses = 6;
    // With width 6 and radius 8 the strokes go from 22 down to about 8.7 wide. The middle lies
    // under all six, so a colour of alpha 0.55 builds up to about 0.44 there, while the rim gets
    // one faint layer.
    for (int pass = kPasses; pass >= 1; --pass) {
        const double spread = width + 2.0 * radius * pass / kPasses;
        QPen pen(withOpacity(colour, 1.0 / kPasses), spread, Qt::SolidLine, Qt::RoundCap);
        painter.setPen(pen);
        painter.drawLine(from, to);
    }
}

} // namespace

SpaceCleaningAperture::SpaceCleaningAperture(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // A picture that shows no data: a screen reader neither reads it nor stops on it.
    WorkbenchDecoration::hideFromAccessibility(this);
    // Both callbacks read the widget when they are called, so the gate sees the current m_active.
    m_motion = new SpaceCleaningMotionGate(
        this, [this] { return m_active; }, [this] { update(); });
}

void SpaceCleaningAperture::setActive(bool active)
{
    if (active == m_active)
        return;
    // Set before reevaluate, because the gate asks for this value through its callback. The update
    // then draws the right frame even if no timer runs.
    m_active = active;
    m_motion->reevaluate();
    update();
}

void SpaceCleaningAperture::setScanning(bool scanning)
{
    if (scanning == m_scanning)
        return;
    // The phase comes from absolute time, so a new period moves the cards to their new places at
    // once. The still frame changes too: 2.7 s is phase 0.5 while scanning and 0.27 otherwise.
    m_scanning = scanning;
    update();
}

bool SpaceCleaningAperture::isTicking() const
{
    return m_motion->isRunning();
}

double SpaceCleaningAperture::frameTime() const
{
    // Taken from the clock and not from a frame counter, so late or dropped frames do not slow the
    // cards.
    return m_motion->motionAllowed() ? ZazovoruVoda::Date::now().secondsSinceReferenceDate : kStillTime;
}

double SpaceCleaningAperture::phaseAt(double seconds, bool scanning)
{
    const double period = scanning ? 5.4 : 10.0;
    const double value = std::fmod(seconds / period, 1.0);
    // fmod keeps the sign, so times before the reference date need the shift: −2.7 s while
    // scanning gives −0.5 and becomes 0.5.
    return value < 0 ? value + 1.0 : value;
}

double SpaceCleaningAperture::scaleFor(double width, double height)
{
    return std::max(0.0, std::min(width / 600.0, height / 280.0));
}

SpaceCleaningAperture::Card SpaceCleaningAperture::card(int index, double phase, double width, double height)
{
    const double s = scaleFor(width, height);
    const double cx = 0.52 * width;
    const double cy = 0.5 * height;
    // Five slots span u from −0.5 to 0.5. At phase 1 a card stands where the next index stands at
    // phase 0, so the wrap is invisible; the outer ends have fade 0. Index 3 at phase 0.5 gives u
    // = 0.2, x = 120 s, fade 0.936 and focus 0.33.
    const double u = (index + phase) / 5.0 - 0.5;
    const double x = u * 600.0 * s;
    Card card;
    card.centre = QPointF(cx + x, cy - 0.16 * x);
    card.fade = std::max(0.0, 1.0 - std::pow(2.0 * std::abs(u), 3.0));
    // On an empty canvas s is 0 and this becomes 0 ÷ 0; the check below turns the NaN into 0.
    const double focus = 1.0 - std::abs(x) / (180.0 * s);
    card.focus = std::isfinite(focus) ? std::max(0.0, focus) : 0.0;
    if (!std::isfinite(card.fade))
        card.fade = 0;
    return card;
}

// Draws from back to front: glow, cards, scan line, horizon. The centre (0.52 w, 0.5 h) must match
// the one in card, or the cards would brighten away from the line.
void SpaceCleaningAperture::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    const QColor accent = palette.accent();
    const QColor ink = palette.ink();
    const double w = width();
    const double h = height();
    const double s = scaleFor(w, h);
    const double cx = 0.52 * w;
    const double cy = 0.5 * h;
    const double p = phaseAt(frameTime(), m_scanning);

    if (s > 0) {
        // The glow: an ellipse whose edge fades over the blur's radius.
        const QRectF glow(cx - 170 * s, cy - 44 * s, 340 * s, 88 * s);
        const double blur = 22 * s;
        const QRectF spread = glow.adjusted(-blur, -blur, blur, blur);
        painter.save();
        painter.translate(spread.center());
        // A radial gradient is round, so a unit circle is stretched into the ellipse of 384 s ×
        // 132 s.
        painter.scale(spread.width() / 2, spread.height() / 2);
        QRadialGradient soft(QPointF(0, 0), 1.0);
        soft.setColorAt(0, withOpacity(accent, 0.12));
        soft.setColorAt(0.55, withOpacity(accent, 0.10));
        soft.setColorAt(1, withOpacity(accent, 0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(soft);
        painter.drawEllipse(QPointF(0, 0), 1.0, 1.0);
        painter.restore();

        for (int index = 0; index < 5; ++index) {
            const Card card = SpaceCleaningAperture::card(index, p, w, h);
            painter.save();
            // Moving to the centre before rotating turns the card about its own middle; everything
            // below uses coordinates relative to it.
            painter.translate(card.centre);
            painter.rotate(kTurnRadians * 180.0 / M_PI);
            const QRectF body(-38 * s, -62 * s, 76 * s, 124 * s);
            QPainterPath outline;
            outline.addRoundedRect(body, 7 * s, 7 * s);
            QLinearGradient fill(QPointF(-38 * s, -62 * s), QPointF(0, 62 * s));
            fill.setColorAt(0, withOpacity(ink, 0.06 * card.fade));
            fill.setColorAt(1, withOpacity(accent, (0.13 * card.focus + 0.05) * card.fade));
            painter.fillPath(outline, fill);
            painter.setPen(QPen(withOpacity(ink, (0.3 * card.focus + 0.12) * card.fade), 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(outline);
            QPainterPath title;
            title.addRoundedRect(QRectF(-26 * s, -45 * s, 35 * s, 4 * s), 2, 2);
            painter.fillPath(title, withOpacity(ink, 0.24 * card.fade));
            const std::array<std::pair<double, double>, 3> lines{{{-24, 48}, {-15, 42}, {-6, 36}}};
            for (const auto &[y, length] : lines)
                painter.fillRect(QRectF(-26 * s, y * s, length * s, 1.2 * s), withOpacity(ink, 0.16 * card.fade));
            // Bar heights, standing on a common base at 42 s. Since y grows downwards, the height
            // is subtracted to find the top; a step of 7 and a width of 4 leave gaps of 3.
            const std::array<double, 4> bars{7, 11, 6, 10};
            for (int j = 0; j < 4; ++j)
                painter.fillRect(QRectF((-26 + 7 * j) * s, 42 * s - bars[j] * s, 4 * s, bars[j] * s),
                                 withOpacity(accent, (0.3 * card.focus + 0.15) * card.fade));
            painter.restore();
        }

        const QPointF lineBottom(cx - 35 * s, cy + 136 * s);
        const QPointF lineTop(cx + 23 * s, cy - 136 * s);
        strokeGlow(painter, lineBottom, lineTop, withOpacity(accent, 0.55), 6 * s, 8 * s);
        // Runs over the same height as the line, so both of its ends fade to nothing.
        QLinearGradient core(QPointF(cx, cy - 136 * s), QPointF(cx, cy + 136 * s));
        core.setColorAt(0, withOpacity(accent, 0));
        core.setColorAt(1.0 / 3, accent);
        core.setColorAt(2.0 / 3, withOpacity(ink, 0.9));
        core.setColorAt(1, withOpacity(ink, 0));
        painter.setPen(QPen(QBrush(core), 1.4 * s));
        painter.drawLine(lineBottom, lineTop);
    }

    // The horizon keeps its unscaled insets and width, so it is drawn on any canvas.
    QLinearGradient horizon(QPointF(0, 0), QPointF(w, 0));
    horizon.setColorAt(0, withOpacity(accent, 0));
    horizon.setColorAt(0.5, withOpacity(accent, 0.45));
    horizon.setColorAt(1, withOpacity(accent, 0));
    painter.setPen(QPen(QBrush(horizon), 0.7));
    painter.drawLine(QPointF(20, cy + 0.08 * w), QPointF(w - 20, cy - 0.08 * w));
}

} // namespace QuorvelDarireri
