#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

class QWidget;

namespace QuorvelDarireri {

/// The one rule of the cleaning pages' moving parts: a frame timer runs only while the owning widget is shown, the
/// application is the active one, the caller allows motion and neither the system's nor the workbench's reduce-motion
/// switch is on. Otherwise no timer runs at all, so a resting view costs no redraws.
class SpaceCleaningMotionGate final : public QObject
{
    Q_OBJECT

public:
    /// `wantsMotion` is the owner's own condition (an indeterminate track, an active illustration); `frame` runs on
    /// every tick, at most `framesPerSecond` times a second.
    SpaceCleaningMotionGate(QWidget *owner, std::function<bool()> wantsMotion, std::function<void()> frame,
                            int framesPerSecond = 30);

    /// Looks at every condition again and starts or stops the timer.
    void reevaluate();
    bool isRunning() const { return m_timer.isActive(); }
    bool applicationActive() const { return m_applicationActive; }
    /// Every condition but the owner's visibility holds (what decides between moving and the still frame).
    bool motionAllowed() const;
    int intervalMilliseconds() const { return m_timer.interval(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_owner;
    std::function<bool()> m_wantsMotion;
    std::function<void()> m_frame;
    QTimer m_timer;
    bool m_applicationActive;
};

} // namespace QuorvelDarireri
