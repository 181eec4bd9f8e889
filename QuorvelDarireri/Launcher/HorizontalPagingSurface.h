#pragma once

#include "QuorvelDarireri/Launcher/HorizontalNavigationGesture.h"

#include <QWidget>
#include <functional>
#include <memory>

class QWheelEvent;

namespace QuorvelDarireri {

/// A scroll event as the horizontal navigation reads it: phase bits, whether the deltas are points, the deltas
/// (positive x: the content moves right) and the time in seconds.
struct HorizontalScrollValues
{
    unsigned phase = 0;
    unsigned momentumPhase = 0;
    bool precise = false;
    double deltaX = 0;
    double deltaY = 0;
    double timestampSeconds = 0;

    /// A trackpad's pixel deltas are precise points; a wheel's angle deltas count in lines of 120 eighths of a
    /// degree. Qt's scroll phases stand for the gesture and momentum phases.
    static HorizontalScrollValues fromWheelEvent(const QWheelEvent &event);
};

/// The container of the application grid: horizontal swipes and horizontal wheel bursts over it turn pages.
/// Events it does not consume scroll as they would without it.
class HorizontalPagingSurface : public QWidget
{
    Q_OBJECT

public:
    /// `recognizer` is the controller's shared gesture (a new one of its own when null; the surface never owns a
    /// shared one). `pageBy` receives +1 or -1.
    HorizontalPagingSurface(HorizontalNavigationGesture *recognizer, std::function<void(int)> pageBy,
                            const QRect &frame, QWidget *parent = nullptr);

    HorizontalNavigationGesture &recognizer() const { return *m_recognizer; }

    /// The decision of a wheel event on explicit values (the self-checks drive it): true when consumed.
    bool handleScroll(unsigned phase, unsigned momentumPhase, bool precise, double deltaX, double deltaY,
                      double timestampSeconds);

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    std::unique_ptr<HorizontalNavigationGesture> m_ownRecognizer;
    HorizontalNavigationGesture *m_recognizer;
    std::function<void(int)> m_pageBy;
};

} // namespace QuorvelDarireri
