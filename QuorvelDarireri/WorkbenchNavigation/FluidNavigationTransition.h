#pragma once

#include <QEasingCurve>
#include <QObject>
#include <QVariantAnimation>
#include <functional>

namespace QuorvelDarireri {

/// One animated amount of a navigation control (a pill's expansion, a button's highlight or press), moving towards
/// its target along a curve, or jumping there when motion is reduced. `onStep` runs after every change of the value.
class FluidNavigationTransition final : public QObject
{
    Q_OBJECT

public:
    FluidNavigationTransition(QEasingCurve curve, int durationMs, std::function<void()> onStep,
                              QObject *parent = nullptr);

    double value() const { return m_value; }
    double target() const { return m_target; }
    bool isRunning() const { return m_animation.state() == QAbstractAnimation::Running; }

    /// Moves towards `target`; `immediate` (reduced motion, a hidden control) jumps there and stops a running move.
    void setTarget(double target, bool immediate);

private:
    void step(double value);

    QVariantAnimation m_animation;
    std::function<void()> m_onStep;
    double m_value = 0;
    double m_target = 0;
};

} // namespace QuorvelDarireri
