#pragma once

#include <QGraphicsEffect>

class QWidget;

namespace QuorvelDarireri {

/// The fade at the foot of a scrolling part: its last `fadeHeight` points go from opaque to clear, so a line cut at
/// the edge reads as "more below", while what lies behind the scrolling part shows through. It draws what an
/// opacity mask of that shape over the whole viewport draws, but only the faded band goes through a picture of its
/// own: the rest of the viewport is painted straight onto the window, and a band that nothing reaches into (the
/// content ends above it) is painted straight too. A mask over the whole viewport rendered all of it into an
/// offscreen picture at every repaint, a quarter of the page's frame.
class SpaceCleaningBottomFade final : public QGraphicsEffect
{
    Q_OBJECT

public:
    /// Fades the bottom of `viewport`, which owns the effect; install it with `viewport->setGraphicsEffect`.
    SpaceCleaningBottomFade(QWidget *viewport, int fadeHeight);

    /// The band that fades, in the viewport's coordinates; empty for a viewport of no height.
    QRect band() const;
    /// Whether a child of the viewport (the scrolled content) reaches into the band, so that something fades.
    bool fadesContent() const;

protected:
    void draw(QPainter *painter) override;

private:
    QWidget *m_viewport;
    int m_fadeHeight;
};

} // namespace QuorvelDarireri
