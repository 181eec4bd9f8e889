/*
 * Paints the capsule bar and reports it to assistive technology. Values are kept as given and pass
 * through fraction() wherever they are drawn, spoken or compared, so the picture and the screen
 * reader agree. While no fraction is known, follow() alone decides whether the repaint timer
 * starts, and it is asked again when the mode, the visibility or the environment changes. Painting
 * reads that timer to choose between the sliding segment and the still fill.
 */
#include "QuorvelDarireri/DesignKit/WBProgress.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchDecoration.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchShapes.h"

#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

namespace {

/// The bar as a progress bar whose value is the drawn fraction, busy while no fraction is known, so a screen reader
/// hears how far the work is and not only the bar's name.
class WBProgressAccessible final : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit WBProgressAccessible(WBProgress *bar) : QAccessibleWidget(bar, QAccessible::ProgressBar) {}

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // A fraction of 0.999 reads "99%". While the bar is indeterminate the value falls through to
    // the plain widget's text, so no made-up percentage is spoken.
    QString text(QAccessible::Text kind) const override
    {
        // Whole percents cut down, as the program writes every share: a bar not yet full never reads "100%".
        if (kind == QAccessible::Value && !bar()->isIndeterminate())
            return QStringLiteral("%1%").arg(static_cast<int>(std::floor(WBProgress::fraction(bar()->value()) * 100)));
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.busy = bar()->isIndeterminate();
        return state;
    }

    // Stays within the 0 to 1 range reported below even when the bar holds an out-of-range value;
    // 0 stands in while no fraction is known.
    QVariant currentValue() const override
    {
        return bar()->isIndeterminate() ? 0.0 : WBProgress::fraction(bar()->value());
    }
    // The bar only shows a fraction; nobody sets it through assistive technology.
    void setCurrentValue(const QVariant &) override {}
    QVariant maximumValue() const override { return 1.0; }
    QVariant minimumValue() const override { return 0.0; }
    QVariant minimumStepSize() const override { return 0.0; }

private:
    WBProgress *bar() const { return static_cast<WBProgress *>(widget()); }
};

// The class name is ignored because the cast decides. Null, for other objects and for bars hidden
// from accessibility, leaves the object to Qt's remaining factories.
QAccessibleInterface *progressAccessible(const QString &, QObject *object)
{
    if (auto *bar = qobject_cast<WBProgress *>(object);
        bar != nullptr && !WorkbenchDecoration::isHiddenFromAccessibility(bar))
        return new WBProgressAccessible(bar);
    return nullptr;
}

} // namespace

WBProgress::WBProgress(double value, std::optional<QColor> color, double height, QWidget *parent)
    : QWidget(parent), m_value(value), m_color(std::move(color)), m_height(height)
{
    // The static's initializer runs once per process, so further bars do not install the factory
    // again.
    static const bool installed = [] {
        QAccessible::installFactory(progressAccessible);
        return true;
    }();
    (void)installed;
    // An element Qt made for the plain widget while this bar was being built (assistive technology listening) is
    // made again as the bar's.
    QAccessibleInterface *existing = QAccessible::queryAccessibleInterface(this);
    // Qt caches one interface per object. Deleting the plain one makes the next query go through
    // the factory, whose cast succeeds now that the WBProgress constructor is running.
    if (existing != nullptr && dynamic_cast<WBProgressAccessible *>(existing) == nullptr)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(existing));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Rounded up so that a fractional height is not cut off: 4.5 gives a widget 5 high, in which
    // 4.5 is painted.
    setFixedHeight(static_cast<int>(std::ceil(m_height)));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // A tick only asks for a repaint. The position comes from m_clock, so late or dropped ticks
    // make the motion coarser, not slower.
    m_timer.setInterval(16);
    connect(&m_timer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

namespace {

constexpr qint64 kCycleMilliseconds = 1400;
constexpr double kSegmentWidth = 0.3;

} // namespace

// The leading edge runs from -0.3 to 1 and both ends are clamped to the track. At 700 ms the phase
// is 0.5, the leading edge 0.35 and the span 0.35 to 0.65; at 0 ms the span is empty.
std::pair<double, double> WBProgress::segment(qint64 elapsedMilliseconds)
{
    // The remainder is taken twice because C++ keeps the sign of a negative operand: -100 becomes
    // 1300 instead of a negative phase.
    const double phase =
        double(((elapsedMilliseconds % kCycleMilliseconds) + kCycleMilliseconds) % kCycleMilliseconds) /
        double(kCycleMilliseconds);
    const double leading = -kSegmentWidth + phase * (1 + kSegmentWidth);
    return {std::max(0.0, leading), std::min(1.0, leading + kSegmentWidth)};
}

void WBProgress::setIndeterminate(bool indeterminate)
{
    if (m_indeterminate == indeterminate)
        return;
    m_indeterminate = indeterminate;
    follow();
    update();
    if (QAccessible::isActive()) {
        // The event names the states that changed, not their new values, so busy is set here both
        // when the mode begins and when it ends.
        QAccessible::State busy;
        busy.busy = true;
        QAccessibleStateChangeEvent event(this, busy);
        QAccessible::updateAccessibility(&event);
    }
}

bool WBProgress::event(QEvent *event)
{
    // The environment may have switched reduced motion, which follow() reads.
    if (event->type() == WorkbenchEnvironment::changeEventType())
        follow();
    return QWidget::event(event);
}

void WBProgress::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    follow();
}

void WBProgress::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_timer.stop();
}

void WBProgress::follow()
{
    if (m_indeterminate && isVisible() && !WorkbenchEnvironment::of(this).reducesMotion()) {
        // A running timer is left alone; restarting the clock on every call would throw the
        // segment back to the start of its cycle.
        if (!m_timer.isActive()) {
            m_clock.start();
            m_timer.start();
        }
    } else {
        m_timer.stop();
    }
}

double WBProgress::fraction(double value)
{
    // Tested before the clamp, which would let NaN through and turn positive infinity into a full
    // bar.
    if (!std::isfinite(value)) {
        return 0;
    }
    return std::clamp(value, 0.0, 1.0);
}

void WBProgress::setValue(double value)
{
    // Compares what is drawn, not what was passed: going from 1.2 to 1.5 stays at a full bar and
    // sends no event.
    const bool changed = fraction(value) != fraction(m_value);
    m_value = value;
    update();
    if (changed && QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(this, fraction(value));
        QAccessible::updateAccessibility(&event);
    }
}

void WBProgress::setColor(std::optional<QColor> color)
{
    m_color = std::move(color);
    update();
}

QSize WBProgress::sizeHint() const
{
    return QSize(120, static_cast<int>(std::ceil(m_height)));
}

void WBProgress::paintEvent(QPaintEvent *)
{
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = m_height / 2;
    const QRectF track(0, 0, width(), m_height);
    painter.fillPath(WorkbenchShapes::continuousRoundedRect(track, radius), palette.selectedFill());
    const QColor fill = m_color.value_or(palette.accent());
    if (m_indeterminate) {
        // Without a running timer the clock is not a usable position, so the whole track is filled
        // faintly instead. The 0.35 replaces the colour's own alpha.
        if (!m_timer.isActive()) {
            QColor still = fill;
            still.setAlphaF(0.35f);
            painter.fillPath(WorkbenchShapes::continuousRoundedRect(track, radius), still);
            return;
        }
        const auto [from, to] = segment(m_clock.elapsed());
        // Skips the empty span at the start of a cycle. On a track 200 wide, 700 ms fills from 70
        // to 130.
        if (to > from)
            painter.fillPath(WorkbenchShapes::continuousRoundedRect(
                                 QRectF(width() * from, 0, width() * (to - from), m_height), radius),
                             fill);
        return;
    }
    const double fillWidth = width() * fraction(m_value);
    if (fillWidth > 0) {
        painter.fillPath(WorkbenchShapes::continuousRoundedRect(QRectF(0, 0, fillWidth, m_height), radius), fill);
    }
}

} // namespace QuorvelDarireri
