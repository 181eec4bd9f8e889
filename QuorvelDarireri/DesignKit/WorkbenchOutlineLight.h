#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QPolygonF>
#include <QRect>
#include <vector>

namespace QuorvelDarireri {

/// The outlined text's travelling light drawn straight into a picture of the device pixels it covers: a faint wide
/// glow under a bright core, both with round ends and joins, in one ink. Each pixel takes its coverage from its
/// distance to the light's polylines. Qt strokes the same two pens through its general path filler, which for the
/// glow's few hundred coverage spans wakes its thread pool and waits for it on every frame; that once cost the
/// resting home page more than anything else it drew.
class WorkbenchOutlineLight
{
public:
    /// The light's pens, as widths in device-independent pixels; the glow takes `glowAlpha` of the ink. A core
    /// width of 0 leaves the core out (for a caller that draws it another way).
    struct Pens
    {
        qreal coreWidth = 1.0;
        qreal glowWidth = 2.4;
        qreal glowAlpha = 0.3;
    };

    /// The picture of `lines` (in device-independent pixels) at `scale` device pixels each, drawn at `opacity`.
    /// `origin` receives the picture's top left corner in device pixels. A null picture when nothing is covered.
    static QImage render(const std::vector<QPolygonF> &lines, const QColor &ink, const Pens &pens, qreal opacity,
                         qreal scale, QPoint *origin);
    /// The device pixels the light of `lines` may cover at `scale`.
    static QRect reach(const std::vector<QPolygonF> &lines, const Pens &pens, qreal scale);
};

} // namespace QuorvelDarireri
