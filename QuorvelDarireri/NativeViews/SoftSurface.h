#pragma once

#include "QuorvelDarireri/NativeViews/FlippedView.h"

namespace QuorvelDarireri {

/// A light rounded fill with a faint outline for the inner areas of the launcher's forms. The controls laid on it
/// take the mouse; a press on the fill itself goes on to the form beneath, as it takes none.
class SoftSurface : public FlippedView
{
    Q_OBJECT

public:
    explicit SoftSurface(QWidget *parent = nullptr);
    SoftSurface(const QRect &frame, QWidget *parent);

    qreal radius() const { return m_radius; }
    /// Takes effect at the next redraw.
    void setRadius(qreal radius) { m_radius = radius; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_radius = 8;
};

} // namespace QuorvelDarireri
