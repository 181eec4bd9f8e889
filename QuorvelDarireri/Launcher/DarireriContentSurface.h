#pragma once

#include <QWidget>
#include <functional>

class QWheelEvent;

namespace QuorvelDarireri {

/// The surface inside the panel's backdrop that holds the whole panel content: key tiles, the result area and the
/// header and footer controls. Laid out in design points, top-left origin. It takes the keyboard focus, so the
/// panel keeps the keys when no text field has them, and offers every wheel event to `scrollHandler` before the
/// event scrolls anything.
class DarireriContentSurface : public QWidget
{
    Q_OBJECT

public:
    explicit DarireriContentSurface(QWidget *parent = nullptr);

    /// Answers true when it consumed the event.
    std::function<bool(QWheelEvent &)> scrollHandler;
    /// Answers true while a card lies on the shade over the panel: the surface and everything on it are then hidden
    /// from assistive technology, which reads the card alone. Asked each time, so the answer never lags the shade.
    std::function<bool()> coveredByCard;

    bool isCoveredByCard() const { return coveredByCard && coveredByCard(); }
    /// Tells assistive technology that the surface was hidden or shown again, when it was since the last call.
    void announceCovering();

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    bool m_announcedCovered = false;
};

} // namespace QuorvelDarireri
