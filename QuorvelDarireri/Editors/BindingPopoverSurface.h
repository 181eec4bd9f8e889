#pragma once

#include "QuorvelDarireri/NativeViews/FlippedView.h"

#include <QPainterPath>
#include <QPointer>
#include <QRegion>

namespace QuorvelDarireri {

class CardView;
class GlassBackgroundView;

/// The content of the editor panel: one card on a glass surface that may carry a small arrow pointing at the view
/// the card belongs to (on the top edge when the card lies below it, on the bottom edge when above).
class BindingPopoverSurface : public FlippedView
{
    Q_OBJECT

public:
    static constexpr double kArrowHeight = 12;

    /// Takes `card` as a child; 12 points taller than the card when it has an arrow.
    BindingPopoverSurface(CardView *card, bool showsArrow, double cornerRadius = 20, QWidget *parent = nullptr);

    CardView *card() const { return m_card; }
    GlassBackgroundView *glass() const { return m_glass; }
    double arrowX() const { return m_arrowX; }
    bool pointsUp() const { return m_pointsUp; }
    bool showsArrow() const { return m_showsArrow; }
    double cornerRadius() const { return m_cornerRadius; }

    /// Recomputes the glass outline (after construction, every resize and every arrow change).
    void updateShape();
    /// Moves the arrow: its tip at `x`, kept clear of the rounded corners; nothing without an arrow.
    void setArrow(bool pointsUp, double x);
    /// The part of an opaque window (no compositor to blend its edges) that the window system shows: the card's
    /// square rectangle and the arrow standing out of it, so that the arrow points at its view there too. Empty
    /// without an arrow: the whole window shows.
    QRegion opaqueWindowShape() const;
    /// The outline with the arrow, in the surface's coordinates.
    static QPainterPath arrowOutline(const QRectF &cardFrame, double surfaceHeight, double radius, double arrowX,
                                     bool pointsUp);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<CardView> m_card;
    GlassBackgroundView *m_glass = nullptr;
    double m_arrowX = 24;
    bool m_pointsUp = true;
    bool m_showsArrow = false;
    double m_cornerRadius = 20;
};

} // namespace QuorvelDarireri
