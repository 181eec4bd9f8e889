#pragma once

#include "QuorvelDarireri/DesignKit/PaintLayerCache.h"

#include <QImage>
#include <string>

namespace QuorvelDarireriTests {

/// Draws through the layers or directly for one scope, from an empty cache.
class ScopedPaintLayers
{
public:
    explicit ScopedPaintLayers(bool enabled) : m_previous(QuorvelDarireri::PaintLayerCache::isEnabled())
    {
        QuorvelDarireri::PaintLayerCache::setEnabled(enabled);
        QuorvelDarireri::PaintLayerCache::clear();
    }
    ~ScopedPaintLayers() { QuorvelDarireri::PaintLayerCache::setEnabled(m_previous); }
    ScopedPaintLayers(const ScopedPaintLayers &) = delete;
    ScopedPaintLayers &operator=(const ScopedPaintLayers &) = delete;

private:
    bool m_previous;
};

/// A translucent ground of every colour and alpha whose pixels all differ, so that any difference of rounding in a
/// blend shows.
inline QImage paintLayerGround(QSize pixels)
{
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x)
            image.setPixel(x, y, qPremultiply(qRgba(x * 7 % 256, y * 5 % 256, (x * y) % 256, 90 + (x + y) % 160)));
    return image;
}

/// The first pixel (in device pixels) where the pictures differ, or "" when none does.
inline std::string firstPixelDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return "sizes differ";
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return "pixel " + std::to_string(x) + "," + std::to_string(y);
    return {};
}

} // namespace QuorvelDarireriTests
