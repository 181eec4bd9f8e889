/*
 * Moves one number to its target through a QVariantAnimation. Animated and immediate changes both
 * end in step, which stores the value before it runs the callback, so the callback can read it.
 */
#include "QuorvelDarireri/WorkbenchNavigation/FluidNavigationTransition.h"

namespace QuorvelDarireri {

FluidNavigationTransition::FluidNavigationTransition(QEasingCurve curve, int durationMs, std::function<void()> onStep,
                                                     QObject *parent)
    : QObject(parent), m_onStep(std::move(onStep))
{
    m_animation.setEasingCurve(curve);
    m_animation.setDuration(durationMs);
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(0.0);
    connect(&m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { step(value.toDouble()); });
}

void FluidNavigationTransition::setTarget(double target, bool immediate)
{
    if (immediate) {
        m_animation.stop();
        m_target = target;
        step(target);
        return;
    }
    // Asking again for the target of a running move must not restart its curve.
    if (target == m_target && (isRunning() || m_value == target))
        return;
    m_target = target;
    m_animation.stop();
    // A move reversed before its first change, 0 to 1 and back to 0, has nothing to animate but
    // still reports once.
    if (m_value == target) {
        step(target);
        return;
    }
    // A change of mind half-way starts from where the amount stands, so nothing jumps.
    m_animation.setStartValue(m_value);
    m_animation.setEndValue(target);
    m_animation.start();
}

void FluidNavigationTransition::step(double value)
{
    m_value = value;
    if (m_onStep)
        m_onStep();
}

} // namespace QuorvelDarireri
