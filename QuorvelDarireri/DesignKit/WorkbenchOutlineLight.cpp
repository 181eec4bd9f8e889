#include "QuorvelDarireri/DesignKit/WorkbenchOutlineLight.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace QuorvelDarireri {

namespace {

/// How far past a line's centre a pen of `width` device pixels still covers part of a pixel.
qreal reachOf(qreal width)
{
    return width / 2 + 0.5;
}

} // namespace

QRect WorkbenchOutlineLight::reach(const std::vector<QPolygonF> &lines, const Pens &pens, qreal scale)
{
    QRectF box;
    for (const QPolygonF &line : lines)
        if (!line.isEmpty())
            box |= line.boundingRect();
    if (box.isNull())
        return QRect();
    const qreal margin = reachOf(std::max(pens.glowWidth, pens.coreWidth) * scale);
    const QRectF device(box.left() * scale, box.top() * scale, box.width() * scale, box.height() * scale);
    return device.adjusted(-margin, -margin, margin, margin).toAlignedRect();
}

QImage WorkbenchOutlineLight::render(const std::vector<QPolygonF> &lines, const QColor &ink, const Pens &pens,
                                     qreal opacity, qreal scale, QPoint *origin)
{
    const QRect area = reach(lines, pens, scale);
    if (area.isEmpty() || opacity <= 0 || scale <= 0)
        return QImage();
    // Each pixel is sampled on a 4 x 4 grid: a pixel between two nearby lines (the two sides of a thin glyph stroke)
    // is covered by both, each over a part of it, and only samples finer than the pixel add the two parts up. A
    // coarser grid shades the glow's faint edge, in places, several levels off what a stroke gives it; the greeting
    // keeps each frame's picture, so the finer grid is paid once per frame, not once per cycle.
    constexpr int samples = 4;
    // A sample's share of a pen is a ramp one sample wide across the pen's edge.
    constexpr float ramp = 0.5f / samples;
    const float glowRadius = float(pens.glowWidth * scale / 2);
    const float coreRadius = float(pens.coreWidth * scale / 2);
    const float farthest = std::max(glowRadius, coreRadius) + ramp;
    const int width = area.width() * samples;
    const int height = area.height() * samples;
    // The squared distance from each sample to the nearest line, in pixels; only the samples near a segment are
    // visited, so a frame costs its light's length, not its bounding box. A megabyte or two at 2x, given back with
    // the picture made: a picture is made once per frame and look, and the memory is not kept for the next.
    std::vector<float> nearest(std::size_t(width) * std::size_t(height), std::numeric_limits<float>::max());
    const auto visit = [&](QPointF from, QPointF to) {
        const float ax = float(from.x() * scale - area.left());
        const float ay = float(from.y() * scale - area.top());
        const float bx = float(to.x() * scale - area.left());
        const float by = float(to.y() * scale - area.top());
        const int left = std::max(0, int(std::floor((std::min(ax, bx) - farthest) * samples)));
        const int right = std::min(width - 1, int(std::ceil((std::max(ax, bx) + farthest) * samples)));
        const int top = std::max(0, int(std::floor((std::min(ay, by) - farthest) * samples)));
        const int bottom = std::min(height - 1, int(std::ceil((std::max(ay, by) + farthest) * samples)));
        const float dx = bx - ax;
        const float dy = by - ay;
        const float length2 = dx * dx + dy * dy;
        const float inverse = length2 > 0 ? 1 / length2 : 0;
        for (int y = top; y <= bottom; ++y) {
            float *row = nearest.data() + std::size_t(y) * std::size_t(width);
            const float py = (float(y) + 0.5f) / samples - ay;
            for (int x = left; x <= right; ++x) {
                const float px = (float(x) + 0.5f) / samples - ax;
                const float t = std::clamp((px * dx + py * dy) * inverse, 0.0f, 1.0f);
                const float ex = px - t * dx;
                const float ey = py - t * dy;
                row[x] = std::min(row[x], ex * ex + ey * ey);
            }
        }
    };
    for (const QPolygonF &line : lines) {
        // A line of one point is a dot: its round ends meet.
        if (line.size() == 1)
            visit(line.front(), line.front());
        for (qsizetype i = 1; i < line.size(); ++i)
            visit(line[i - 1], line[i]);
    }
    // A sample's share of the pen of `radius`, from its squared distance; the square root only on the pen's edge.
    struct Pen
    {
        float radius;
        float inside;
        float outside;
    };
    const auto penOf = [](float radius) {
        const float inner = std::max(0.0f, radius - ramp);
        return Pen{radius, radius > ramp ? inner * inner : -1.0f, (radius + ramp) * (radius + ramp)};
    };
    const auto share = [](const Pen &pen, float distance2) {
        if (distance2 <= pen.inside)
            return 1.0f;
        if (distance2 >= pen.outside)
            return 0.0f;
        return std::clamp((pen.radius - std::sqrt(distance2)) * samples + 0.5f, 0.0f, 1.0f);
    };
    const Pen glowPen = penOf(glowRadius);
    const Pen corePen = penOf(coreRadius);
    // Both pens in the ink: the glow first, the core over it, each at `opacity`, as two strokes would compose.
    QImage picture(area.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    const float glowScale = float(pens.glowAlpha * ink.alphaF() * opacity) / (samples * samples);
    const float coreScale = float(ink.alphaF() * opacity) / (samples * samples);
    const float red = float(ink.redF());
    const float green = float(ink.greenF());
    const float blue = float(ink.blueF());
    const float reach2 = farthest * farthest;
    bool covered = false;
    for (int y = 0; y < area.height(); ++y) {
        auto *pixels = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < area.width(); ++x) {
            float glowCoverage = 0;
            float coreCoverage = 0;
            for (int sy = 0; sy < samples; ++sy) {
                const float *row =
                    nearest.data() + std::size_t(y * samples + sy) * std::size_t(width) + std::size_t(x * samples);
                for (int sx = 0; sx < samples; ++sx) {
                    if (row[sx] >= reach2)
                        continue;
                    glowCoverage += share(glowPen, row[sx]);
                    if (coreRadius > 0)
                        coreCoverage += share(corePen, row[sx]);
                }
            }
            if (glowCoverage <= 0 && coreCoverage <= 0)
                continue;
            const float glow = glowCoverage * glowScale;
            const float core = coreCoverage * coreScale;
            const float alpha = core + glow * (1 - core);
            covered = true;
            pixels[x] = qRgba(qRound(red * alpha * 255), qRound(green * alpha * 255), qRound(blue * alpha * 255),
                              qRound(alpha * 255));
        }
    }
    if (!covered)
        return QImage();
    if (origin != nullptr)
        *origin = area.topLeft();
    return picture;
}

} // namespace QuorvelDarireri
