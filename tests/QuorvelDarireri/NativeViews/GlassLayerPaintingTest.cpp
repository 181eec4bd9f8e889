#include "QuorvelDarireri/NativeViews/GlassLayerPainting.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace GlassLayerPaintingTestCases {

namespace Painting = QuorvelDarireri::GlassLayerPainting;

/// Pixels that differ everywhere, partly see-through, so a row or column copied from the wrong place shows.
QImage patterned(const QSize &size, qreal ratio, int seed)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixelColor(
                x, y,
                QColor((x * 7 + seed) % 256, (y * 5 + seed) % 256, (x + y) % 256, 128 + (x * 3 + y + seed) % 128));
    image.setDevicePixelRatio(ratio);
    return image;
}

/// A view that paints rows [from, to) of its layer within each rectangle of the repaint, copied or drawn in
/// `CompositionMode_Source` as the reference.
class LayerView : public QWidget
{
public:
    LayerView(QPixmap layer, int from, int to, bool copy)
        : m_layer(std::move(layer)), m_from(from), m_to(to), m_copy(copy)
    {
        resize((m_layer.deviceIndependentSize()).toSize());
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        Painting::drawWithinEachRectangle(painter, event->region(), rect(), [&](const QRect &within) {
            if (m_copy) {
                Painting::copyLayerRows(painter, m_layer, within, m_from, m_to);
            } else {
                painter.setCompositionMode(QPainter::CompositionMode_Source);
                Painting::drawLayerRows(painter, m_layer, within, m_from, m_to);
            }
        });
    }

private:
    QPixmap m_layer;
    int m_from;
    int m_to;
    bool m_copy;
};

struct CopyCase
{
    const char *name;
    qreal ratio;
    QImage::Format targetFormat;
    /// Where the view is rendered into the target, in its points.
    QPoint offset;
    /// What is repainted, in the view's points (empty: all of it).
    QRegion region;
    int from;
    int to;
};

const CopyCase kCopyCases[] = {
    {"whole view at 1x", 1, QImage::Format_ARGB32_Premultiplied, {0, 0}, {}, 0, 40},
    {"a band of rows at 2x", 2, QImage::Format_ARGB32_Premultiplied, {0, 0}, {}, 13, 61},
    {"two rectangles of a repaint",
     2,
     QImage::Format_ARGB32_Premultiplied,
     {0, 0},
     QRegion(3, 2, 20, 9) + QRegion(30, 20, 25, 15),
     4,
     76},
    {"moved within the target and cut off by its edge",
     2,
     QImage::Format_ARGB32_Premultiplied,
     {30, -5},
     QRegion(0, 0, 60, 40),
     0,
     80},
    {"an image of another format takes the draw", 2, QImage::Format_RGB32, {5, 5}, {}, 10, 70},
};

TEST(GlassLayerPainting, CopiedRowsAreThePixelsOfASourceDrawWithinTheRepaint)
{
    for (const CopyCase &row : kCopyCases) {
        SCOPED_TRACE(row.name);
        const QPixmap layer = QPixmap::fromImage(patterned(QSize(60, 40) * row.ratio, row.ratio, 11));
        const auto render = [&](bool copy) {
            QImage target = patterned(QSize(80, 50) * row.ratio, row.ratio, 97).convertToFormat(row.targetFormat);
            target.setDevicePixelRatio(row.ratio);
            LayerView view(layer, row.from, row.to, copy);
            QPainter painter(&target);
            view.render(&painter, row.offset, row.region, QWidget::DrawChildren);
            painter.end();
            return target;
        };
        const QImage copied = render(true);
        const QImage drawn = render(false);
        EXPECT_EQ(copied, drawn);
        // The case shows a copy at all: the rows changed what was beneath.
        EXPECT_NE(drawn, patterned(QSize(80, 50) * row.ratio, row.ratio, 97).convertToFormat(row.targetFormat));
    }
}

} // namespace GlassLayerPaintingTestCases
