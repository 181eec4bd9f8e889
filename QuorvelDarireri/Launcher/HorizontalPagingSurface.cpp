/*
 * Translates Qt wheel events into the recogniser's phase bits, deltas and seconds, and lets its
 * answer decide where the event goes. A consumed event is accepted and stops here; the rest go on
 * to QWidget's own handling. Gesture state lives in the recogniser, so surfaces sharing one
 * continue the same swipe.
 */
#include "QuorvelDarireri/Launcher/HorizontalPagingSurface.h"

#include <QWheelEvent>

namespace QuorvelDarireri {

HorizontalScrollValues HorizontalScrollValues::fromWheelEvent(const QWheelEvent &event)
{
    HorizontalScrollValues values;
    switch (event.phase()) {
    case Qt::ScrollBegin:
        values.phase = HorizontalNavigationGesture::phaseBegan;
        break;
    case Qt::ScrollUpdate:
        values.phase = HorizontalNavigationGesture::phaseChanged;
        break;
    case Qt::ScrollEnd:
        values.phase = HorizontalNavigationGesture::phaseEnded;
        break;
    // `phase` stays none here; the momentum bit alone makes the recogniser return early, without a
    // step.
    case Qt::ScrollMomentum:
        values.momentumPhase = HorizontalNavigationGesture::phaseChanged;
        break;
    case Qt::NoScrollPhase:
        break;
    }
    // Without pixel deltas, an angle of 120 becomes 1 line, which the recogniser scales to 12
    // points: three such notches make the 36 of one step.
    const QPoint pixels = event.pixelDelta();
    if (!pixels.isNull()) {
        values.precise = true;
        values.deltaX = pixels.x();
        values.deltaY = pixels.y();
    } else {
        values.deltaX = event.angleDelta().x() / 120.0;
        values.deltaY = event.angleDelta().y() / 120.0;
    }
    // Qt's milliseconds become the seconds in which the recogniser's pauses are measured.
    values.timestampSeconds = double(event.timestamp()) / 1000.0;
    return values;
}

// `m_ownRecognizer` must stay declared before `m_recognizer`, whose initialiser reads it; members
// are initialised in declaration order.
HorizontalPagingSurface::HorizontalPagingSurface(HorizontalNavigationGesture *recognizer,
                                                 std::function<void(int)> pageBy, const QRect &frame, QWidget *parent)
    : QWidget(parent), m_ownRecognizer(recognizer ? nullptr : std::make_unique<HorizontalNavigationGesture>()),
      m_recognizer(recognizer ? recognizer : m_ownRecognizer.get()), m_pageBy(std::move(pageBy))
{
    setGeometry(frame);
}

bool HorizontalPagingSurface::handleScroll(unsigned phase, unsigned momentumPhase, bool precise, double deltaX,
                                           double deltaY, double timestampSeconds)
{
    return m_recognizer->handleScroll(phase, momentumPhase, precise, deltaX, deltaY, timestampSeconds, m_pageBy);
}

void HorizontalPagingSurface::wheelEvent(QWheelEvent *event)
{
    const HorizontalScrollValues values = HorizontalScrollValues::fromWheelEvent(*event);
    if (handleScroll(values.phase, values.momentumPhase, values.precise, values.deltaX, values.deltaY,
                     values.timestampSeconds)) {
        event->accept();
        return;
    }
    QWidget::wheelEvent(event);
}

} // namespace QuorvelDarireri
