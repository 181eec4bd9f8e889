#include "QuorvelDarireri/Support/ContrastProbe.h"

#include "QuorvelDarireri/DesignKit/WBCheckbox.h"
#include "QuorvelDarireri/DesignKit/WBSegmentedChoice.h"
#include "QuorvelDarireri/DesignKit/WBSettingSwitch.h"
#include "QuorvelDarireri/DesignKit/WorkbenchOutlinedText.h"

#include <QGraphicsEffect>
#include <QHash>
#include <QLineEdit>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QTextItem>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace QuorvelDarireri::ContrastProbe {

namespace {

/// Keeps each text drawing with the painter's state at that moment and draws nothing at all. Declaring every
/// feature makes QPainter hand over texts as texts and the transform as a transform, never as paths.
class TextRecordingEngine final : public QPaintEngine
{
public:
    TextRecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    bool begin(QPaintDevice *) override
    {
        if (m_depth++ == 0) {
            m_glyphs.begin(&m_mask);
            m_glyphs.setPen(Qt::black);
        }
        return true;
    }
    bool end() override
    {
        if (--m_depth == 0)
            m_glyphs.end();
        return true;
    }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState &state) override
    {
        const DirtyFlags dirty = state.state();
        if (dirty & DirtyPen)
            m_pen = state.pen();
        if (dirty & DirtyBrush)
            m_brush = state.brush();
        if (dirty & DirtyCompositionMode)
            m_composition = state.compositionMode();
        if (dirty & DirtyOpacity)
            m_opacity = state.opacity();
        // The transform first: a clip comes with the transform it was set under.
        if (dirty & DirtyTransform)
            m_transform = state.transform();
        if (dirty & DirtyClipEnabled)
            m_clipEnabled = state.isClipEnabled();
        if (dirty & DirtyClipRegion)
            clip(state.clipOperation(), m_transform.map(state.clipRegion()));
        if (dirty & DirtyClipPath)
            clip(state.clipOperation(), QRegion(m_transform.map(state.clipPath()).boundingRect().toAlignedRect()));
    }

    void drawTextItem(const QPointF &position, const QTextItem &item) override
    {
        if (item.text().trimmed().isEmpty())
            return;
        PaintedText text;
        text.text = item.text();
        text.font = item.font();
        // The very glyphs again, into the mask: laid out anew, a rich text's line may take other advances.
        for (const int dx : {-2, 0, 2})
            for (const int dy : {-2, 0, 2}) {
                m_glyphs.setTransform(m_transform * QTransform::fromTranslate(dx, dy));
                m_glyphs.drawTextItem(position, item);
            }
        const QBrush brush = m_pen.brush();
        const QColor colour = brush.gradient() != nullptr && !brush.gradient()->stops().isEmpty()
                                  ? brush.gradient()->stops().constFirst().second
                                  : m_pen.color();
        const double size = text.font.pixelSize() > 0 ? text.font.pixelSize() : text.font.pointSizeF() * 96.0 / 72.0;
        record(std::move(text),
               QRectF(position.x(), position.y() - item.ascent(), item.width(), item.ascent() + item.descent()), colour,
               size);
    }

    void drawPath(const QPainterPath &path) override
    {
        // The outlined greeting draws its text as the outlines of its glyphs: read like a text in its pen's colour,
        // at the size it shows, against what lies behind and within its strokes.
        auto *outlined = painter() != nullptr ? dynamic_cast<WorkbenchOutlinedText *>(painter()->device()) : nullptr;
        if (outlined != nullptr && m_pen.style() != Qt::NoPen && !outlined->text().trimmed().isEmpty() &&
            path == outlined->laidOutPath()) {
            PaintedText text;
            text.text = outlined->text();
            text.font = WorkbenchOutlinedText::outlineFont(outlined->shownFontSize());
            const QPainterPath onDevice = m_transform.map(path);
            const double scale = std::sqrt(std::abs(m_transform.determinant()));
            m_glyphs.setTransform(QTransform());
            m_glyphs.strokePath(onDevice, QPen(Qt::black, std::max(1.0, m_pen.widthF() * scale) + 4));
            record(std::move(text), path.boundingRect(), m_pen.color(), outlined->shownFontSize());
            return;
        }
        cover(path);
    }

    // Everything else is drawn by nobody: only the texts matter here, and what is drawn over them.
    void drawPixmap(const QRectF &rect, const QPixmap &pixmap, const QRectF &) override
    {
        if (!pixmap.hasAlphaChannel())
            coverRect(rect, true);
    }
    void drawImage(const QRectF &rect, const QImage &image, const QRectF &, Qt::ImageConversionFlags) override
    {
        if (!image.hasAlphaChannel())
            coverRect(rect, true);
    }
    void drawTiledPixmap(const QRectF &, const QPixmap &, const QPointF &) override {}
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override
    {
        if (mode == PolylineMode || count < 3)
            return;
        QPainterPath path;
        path.addPolygon(QPolygonF(QList<QPointF>(points, points + count)));
        path.closeSubpath();
        cover(path);
    }
    void drawPolygon(const QPoint *points, int count, PolygonDrawMode mode) override
    {
        if (mode == PolylineMode || count < 3)
            return;
        QPainterPath path;
        path.addPolygon(QPolygonF(QPolygon(QList<QPoint>(points, points + count))));
        path.closeSubpath();
        cover(path);
    }
    void drawRects(const QRectF *rects, int count) override
    {
        for (int index = 0; index < count; ++index)
            coverRect(rects[index]);
    }
    void drawRects(const QRect *rects, int count) override
    {
        for (int index = 0; index < count; ++index)
            coverRect(QRectF(rects[index]));
    }
    void drawLines(const QLineF *, int) override {}
    void drawLines(const QLine *, int) override {}
    void drawEllipse(const QRectF &rect) override
    {
        QPainterPath path;
        path.addEllipse(rect);
        cover(path);
    }
    void drawEllipse(const QRect &rect) override { drawEllipse(QRectF(rect)); }
    void drawPoints(const QPointF *, int) override {}
    void drawPoints(const QPoint *, int) override {}

    void setRatio(qreal ratio) { m_ratio = ratio; }
    void setMaskSize(QSize size)
    {
        m_mask = QImage(size, QImage::Format_Alpha8);
        m_mask.fill(0);
    }
    PaintedTexts take() { return {std::move(m_texts), std::move(m_mask)}; }

    /// Each widget's opacity effect, which the recording does not run (an effect draws the widget into a
    /// picture of its own, out of the recording's sight) and so folds into the colours of the widget's texts.
    void setEffectOpacities(QHash<const QWidget *, qreal> opacities) { m_effectOpacities = std::move(opacities); }

private:
    /// Keeps a text drawn in `colour` at `size` over `box` (the painter's coordinates), as the painter stands now.
    void record(PaintedText text, const QRectF &box, QColor colour, double size)
    {
        if (painter() != nullptr)
            text.widget = dynamic_cast<QWidget *>(painter()->device());
        double opacity = m_opacity;
        for (const QWidget *each = text.widget; each != nullptr; each = each->parentWidget())
            opacity *= m_effectOpacities.value(each, 1.0);
        colour.setAlphaF(colour.alphaF() * float(opacity));
        text.colour = colour;
        text.box = m_transform.mapRect(box);
        QRegion shown(text.box.toAlignedRect());
        if (m_clipEnabled && m_clip)
            shown &= *m_clip;
        if (!systemClip().isEmpty())
            shown &= systemClip();
        text.visible = shown.boundingRect();
        text.pixelSize = size * std::sqrt(std::abs(m_transform.determinant())) / m_ratio;
        m_texts.push_back(std::move(text));
    }

    /// Whether what the painter fills now hides what lies beneath it: a plain colour or a gradient without any
    /// see-through stop, laid over at full opacity.
    bool fillsOpaque() const
    {
        if (m_opacity < 1 - 1e-6 || (m_composition != QPainter::CompositionMode_SourceOver &&
                                     m_composition != QPainter::CompositionMode_Source))
            return false;
        switch (m_brush.style()) {
        case Qt::SolidPattern:
            return m_brush.color().alpha() == 255;
        case Qt::LinearGradientPattern:
        case Qt::RadialGradientPattern:
        case Qt::ConicalGradientPattern: {
            const QGradientStops stops = m_brush.gradient()->stops();
            return !stops.isEmpty() && std::all_of(stops.begin(), stops.end(), [](const QGradientStop &stop) {
                return stop.second.alpha() == 255;
            });
        }
        default:
            return false;
        }
    }

    void coverRect(const QRectF &rect, bool image = false)
    {
        QPainterPath path;
        path.addRect(rect);
        coverShape(path, image);
    }
    void cover(const QPainterPath &path) { coverShape(path, false); }

    /// A shape drawn after texts hides those wholly within it when it is filled opaque (a pane laid over cards),
    /// and the glyphs beneath it are no longer in the picture. `image`: the shape is an opaque picture's place.
    void coverShape(const QPainterPath &shape, bool image)
    {
        if (m_texts.empty() || (!image && !fillsOpaque()))
            return;
        const QPainterPath covered = m_transform.map(shape);
        const bool clipped = m_clipEnabled && m_clip.has_value();
        QRectF bounds = covered.boundingRect();
        if (clipped)
            bounds &= QRectF(m_clip->boundingRect());
        // Most fills lie behind the texts drawn after them: only a fill over a text drawn earlier matters.
        bool over = false;
        for (PaintedText &text : m_texts) {
            if (!bounds.intersects(text.box.adjusted(-3, -3, 3, 3)))
                continue;
            over = true;
            const QRectF inView(text.visible);
            if (!text.covered && !text.visible.isEmpty() && bounds.contains(inView) && covered.contains(inView) &&
                (!clipped || QRegion(text.visible).subtracted(*m_clip).isEmpty()))
                text.covered = true;
        }
        if (!over)
            return;
        m_glyphs.setTransform(QTransform());
        if (clipped)
            m_glyphs.setClipRegion(*m_clip);
        m_glyphs.setCompositionMode(QPainter::CompositionMode_Clear);
        m_glyphs.fillPath(covered, Qt::black);
        m_glyphs.setCompositionMode(QPainter::CompositionMode_SourceOver);
        m_glyphs.setClipping(false);
    }

    void clip(Qt::ClipOperation operation, const QRegion &region)
    {
        if (operation == Qt::NoClip) {
            m_clip.reset();
            m_clipEnabled = false;
            return;
        }
        m_clipEnabled = true;
        if (operation == Qt::IntersectClip && m_clip)
            m_clip = *m_clip & region;
        else
            m_clip = region;
    }

    QPen m_pen;
    QBrush m_brush;
    QPainter::CompositionMode m_composition = QPainter::CompositionMode_SourceOver;
    QHash<const QWidget *, qreal> m_effectOpacities;
    qreal m_opacity = 1;
    QTransform m_transform;
    bool m_clipEnabled = false;
    std::optional<QRegion> m_clip;
    qreal m_ratio = 1;
    std::vector<PaintedText> m_texts;
    QImage m_mask;
    QPainter m_glyphs;
    int m_depth = 0;
};

/// A device of the window's size and pixel ratio whose painting goes to the recording engine. Its metrics are
/// those of the image the window is grabbed into, so fonts take the same sizes on both.
class TextRecordingDevice final : public QPaintDevice
{
public:
    TextRecordingDevice(QSize size, qreal ratio) : m_like(size * ratio, QImage::Format_ARGB32_Premultiplied)
    {
        m_like.setDevicePixelRatio(ratio);
        m_engine.setRatio(ratio);
        m_engine.setMaskSize(m_like.size());
    }

    QPaintEngine *paintEngine() const override { return &m_engine; }
    PaintedTexts take() { return m_engine.take(); }
    void setEffectOpacities(QHash<const QWidget *, qreal> opacities)
    {
        m_engine.setEffectOpacities(std::move(opacities));
    }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_like.width();
        case PdmHeight:
            return m_like.height();
        case PdmWidthMM:
            return m_like.widthMM();
        case PdmHeightMM:
            return m_like.heightMM();
        case PdmNumColors:
            return m_like.colorCount();
        case PdmDepth:
            return m_like.depth();
        case PdmDpiX:
            return m_like.logicalDpiX();
        case PdmDpiY:
            return m_like.logicalDpiY();
        case PdmPhysicalDpiX:
            return m_like.physicalDpiX();
        case PdmPhysicalDpiY:
            return m_like.physicalDpiY();
        case PdmDevicePixelRatio:
            return int(m_like.devicePixelRatio());
        case PdmDevicePixelRatioScaled:
            return int(m_like.devicePixelRatio() * devicePixelRatioFScale());
        }
        return 0;
    }

private:
    QImage m_like;
    mutable TextRecordingEngine m_engine;
};

double luminance(QRgb pixel)
{
    static const std::array<double, 256> linear = [] {
        std::array<double, 256> levels{};
        for (int level = 0; level < 256; ++level) {
            const double value = level / 255.0;
            levels[std::size_t(level)] = value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
        }
        return levels;
    }();
    return 0.2126 * linear[std::size_t(qRed(pixel))] + 0.7152 * linear[std::size_t(qGreen(pixel))] +
           0.0722 * linear[std::size_t(qBlue(pixel))];
}

double ratioOf(double first, double second)
{
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

QRgb over(const QColor &colour, QRgb background)
{
    const double alpha = colour.alphaF();
    const auto channel = [alpha](double top, int under) {
        return int(std::lround(alpha * top * 255 + (1 - alpha) * under));
    };
    return qRgb(channel(colour.redF(), qRed(background)), channel(colour.greenF(), qGreen(background)),
                channel(colour.blueF(), qBlue(background)));
}

QString nameOf(const QWidget *widget)
{
    if (widget == nullptr)
        return QStringLiteral("?");
    return widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                          : widget->objectName();
}

/// Whether the widget and every ancestor up to `root` is shown and enabled.
bool shownAndEnabled(const QWidget *widget, const QWidget *root)
{
    for (const QWidget *each = widget; each != nullptr; each = each->parentWidget()) {
        if (!each->isEnabled() || (each != root && each->isHidden()))
            return false;
        if (each == root)
            return true;
    }
    return false;
}

/// The widget's rectangle in device pixels of a picture of `root`, and whether its ancestors leave it in view.
QRect deviceRect(const QWidget *widget, const QWidget *root, qreal ratio, QRect *visible = nullptr)
{
    QRect shown = widget->rect();
    QRect whole = widget->rect();
    for (const QWidget *each = widget; each != root && each->parentWidget() != nullptr; each = each->parentWidget()) {
        shown.translate(each->pos());
        whole.translate(each->pos());
        shown &= each->parentWidget()->rect();
    }
    const auto scaled = [ratio](const QRect &rect) {
        return QRect(QPoint(int(std::lround(rect.left() * ratio)), int(std::lround(rect.top() * ratio))),
                     rect.size() * ratio);
    };
    if (visible != nullptr)
        *visible = shown.isEmpty() ? QRect() : scaled(shown);
    return scaled(whole);
}

/// The colour covering most of `area` (channels in steps of 16), averaged over its pixels.
QRgb dominant(const QImage &picture, const QRect &area)
{
    std::map<int, std::array<long long, 4>> buckets;
    const QRect inside = area & picture.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb pixel = line[x];
            auto &bucket = buckets[(qRed(pixel) >> 4) << 8 | (qGreen(pixel) >> 4) << 4 | (qBlue(pixel) >> 4)];
            bucket[0] += qRed(pixel);
            bucket[1] += qGreen(pixel);
            bucket[2] += qBlue(pixel);
            bucket[3] += 1;
        }
    }
    const auto most = std::max_element(buckets.begin(), buckets.end(),
                                       [](const auto &a, const auto &b) { return a.second[3] < b.second[3]; });
    if (most == buckets.end())
        return qRgb(0, 0, 0);
    const long long count = most->second[3];
    return qRgb(int(most->second[0] / count), int(most->second[1] / count), int(most->second[2] / count));
}

/// How clearly the edge of `shape` (device pixels) stands out from what lies just outside it: along lines across
/// the middle of each side, the strongest contrast between a pixel of the three just inside the edge and the pixel
/// three outside it; the middle of those lines' values. Pixels within a text's box are passed over.
double boundaryContrast(const QImage &picture, const QRect &shape, const QImage &mask, bool footOnly = false)
{
    std::vector<double> lines;
    const QRect bounds = picture.rect();
    const auto pixel = [&](QPoint at) -> std::optional<QRgb> {
        if (!bounds.contains(at) || qAlpha(mask.pixel(at)) != 0)
            return std::nullopt;
        return QRgb(picture.pixel(at));
    };
    const auto scan = [&](QPoint edge, QPoint inward) {
        const std::optional<QRgb> outside = pixel(edge - inward * 3);
        if (!outside)
            return;
        double best = 1;
        for (int depth = 0; depth < 3; ++depth)
            if (const std::optional<QRgb> inside = pixel(edge + inward * depth))
                best = std::max(best, ratioOf(luminance(*inside), luminance(*outside)));
        lines.push_back(best);
    };
    for (int x = shape.left() + shape.width() / 4; x <= shape.right() - shape.width() / 4; x += 2) {
        if (!footOnly)
            scan(QPoint(x, shape.top()), QPoint(0, 1));
        scan(QPoint(x, shape.bottom()), QPoint(0, -1));
    }
    for (int y = shape.top() + shape.height() / 3; !footOnly && y <= shape.bottom() - shape.height() / 3; y += 2) {
        scan(QPoint(shape.left(), y), QPoint(1, 0));
        scan(QPoint(shape.right(), y), QPoint(-1, 0));
    }
    if (lines.empty())
        return 21;
    std::nth_element(lines.begin(), lines.begin() + lines.size() / 2, lines.end());
    return lines[lines.size() / 2];
}

/// How clearly a mark stands out from the box it is drawn in (device pixels): the box's own colour, the one
/// covering most of it, against the pixels of its middle that differ most from it (the strongest tenth; a thin
/// mark's edges are blended).
double markContrast(const QImage &picture, const QRect &box)
{
    const double ground = luminance(dominant(picture, box));
    const QRect middle = box.adjusted(box.width() / 4, box.height() / 4, -box.width() / 4, -box.height() / 4);
    std::vector<double> ratios;
    for (int y = middle.top(); y <= middle.bottom(); ++y)
        for (int x = middle.left(); x <= middle.right(); ++x)
            if (picture.rect().contains(x, y))
                ratios.push_back(ratioOf(luminance(picture.pixel(x, y)), ground));
    if (ratios.empty())
        return 1;
    std::nth_element(ratios.begin(), ratios.begin() + ratios.size() * 9 / 10, ratios.end());
    return ratios[ratios.size() * 9 / 10];
}

/// The colour around `area`: the one covering most of a ring three pixels wide just outside it.
QRgb around(const QImage &picture, const QRect &area)
{
    std::map<QRgb, int> counts;
    const QRect ring = area.adjusted(-3, -3, 3, 3) & picture.rect();
    for (int y = ring.top(); y <= ring.bottom(); ++y)
        for (int x = ring.left(); x <= ring.right(); ++x)
            if (!area.contains(x, y))
                ++counts[picture.pixel(x, y)];
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](const auto &a, const auto &b) { return a.second < b.second; });
    return most == counts.end() ? qRgb(0, 0, 0) : most->first;
}

/// The switch drawn in state `on` over the colour around it where it stands in `picture`: each state alone over
/// the same ground (its own pixels would show through a translucent track, and a fading scroll edge over it would
/// stand between one state and the other).
QImage stateAlone(WBSettingSwitch *toggle, bool on, const QImage &picture, const QRect &area)
{
    QImage spot(area.size(), QImage::Format_ARGB32_Premultiplied);
    spot.fill(QColor::fromRgb(around(picture, area)));
    spot.setDevicePixelRatio(picture.devicePixelRatio());
    const bool was = toggle->isOn();
    toggle->setOn(on);
    QPainter painter(&spot);
    toggle->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.end();
    toggle->setOn(was);
    return spot;
}

} // namespace

PaintedTexts paintedTexts(QWidget *root, qreal ratio)
{
    TextRecordingDevice device(root->size(), ratio);
    // An effect renders its widget into a picture first, where no text drawing reaches the recording: the effects
    // are held off while recording, an opacity effect's opacity kept for the texts beneath it.
    QList<QWidget *> widgets{root};
    widgets.append(root->findChildren<QWidget *>());
    QList<QPointer<QGraphicsEffect>> heldOff;
    QHash<const QWidget *, qreal> opacities;
    for (QWidget *widget : widgets) {
        QGraphicsEffect *effect = widget->graphicsEffect();
        if (effect == nullptr || !effect->isEnabled())
            continue;
        if (auto *fade = qobject_cast<QGraphicsOpacityEffect *>(effect))
            opacities.insert(widget, fade->opacity());
        effect->setEnabled(false);
        heldOff.append(effect);
    }
    device.setEffectOpacities(std::move(opacities));
    QPainter painter(&device);
    root->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.end();
    for (const QPointer<QGraphicsEffect> &effect : heldOff)
        if (!effect.isNull())
            effect->setEnabled(true);
    return device.take();
}

double contrast(const QColor &first, const QColor &second)
{
    return ratioOf(luminance(first.rgb()), luminance(second.rgb()));
}

double neededTextContrast(double pixelSize, int weight)
{
    const bool large = pixelSize >= 24.0 - 1e-6 || (weight >= QFont::Bold && pixelSize >= 18.66);
    return large ? 3.0 : 4.5;
}

std::vector<Reading> readTexts(QWidget *root, const QImage &picture)
{
    return readTexts(root, picture, paintedTexts(root, picture.devicePixelRatio()));
}

std::vector<Reading> readTexts(QWidget *root, const QImage &picture, const PaintedTexts &texts)
{
    std::vector<Reading> readings;
    const QImage &mask = texts.glyphs;
    const qreal ratio = picture.devicePixelRatio();
    for (const PaintedText &text : texts.texts) {
        const QRect pixels = text.visible & picture.rect();
        if (pixels.width() < 4 * ratio || pixels.height() < 6 * ratio || text.colour.alpha() == 0 || text.covered)
            continue;
        if (text.widget != nullptr && !shownAndEnabled(text.widget, root))
            continue;
        std::vector<double> ratios;
        std::vector<std::pair<double, QRgb>> everything;
        for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
            const uchar *covered = mask.constScanLine(y);
            for (int x = pixels.left(); x <= pixels.right(); ++x) {
                everything.emplace_back(luminance(line[x]), line[x]);
                if (covered[x] == 0)
                    ratios.push_back(ratioOf(luminance(over(text.colour, line[x])), luminance(line[x])));
            }
        }
        if (ratios.empty()) {
            // Glyphs over the whole box: the middle pixel by luminance stands in for what lies behind.
            std::nth_element(everything.begin(), everything.begin() + everything.size() / 2, everything.end(),
                             [](const auto &a, const auto &b) { return a.first < b.first; });
            const QRgb behind = everything[everything.size() / 2].second;
            ratios.push_back(ratioOf(luminance(over(text.colour, behind)), luminance(behind)));
        }
        // The worst tenth is left out: the edge of a card or a line may cross a box without standing behind the
        // text.
        std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 10, ratios.end());
        const double found = ratios[ratios.size() / 10];
        // A mark drawn as a glyph (a chart key's square, an arrow) is a graphic, not text: 3:1 (1.4.11).
        const bool mark = std::all_of(text.text.begin(), text.text.end(), [](QChar each) {
            return each.isSpace() || each.category() == QChar::Symbol_Other || each.category() == QChar::Symbol_Math;
        });
        readings.push_back(
            {nameOf(text.widget) + QStringLiteral(" “") + text.text.trimmed().left(40) + QStringLiteral("”"), found,
             mark ? 3.0 : neededTextContrast(text.pixelSize, text.font.weight())});
    }
    return readings;
}

std::vector<Reading> readControls(QWidget *root, const QImage &picture, const PaintedTexts &texts)
{
    std::vector<Reading> readings;
    const QImage &mask = texts.glyphs;
    const qreal ratio = picture.devicePixelRatio();
    QList<QWidget *> widgets{root};
    widgets.append(root->findChildren<QWidget *>());
    QHash<QWidget *, QList<WBSegmentOptionButton *>> segmentRows;
    for (QWidget *widget : widgets) {
        if (!shownAndEnabled(widget, root))
            continue;
        QRect visible;
        const QRect area = deviceRect(widget, root, ratio, &visible);
        // Only controls wholly in view: a half-scrolled one is read on the screen that shows it whole.
        if (visible != area || !picture.rect().contains(area))
            continue;
        if (auto *toggle = qobject_cast<WBSettingSwitch *>(widget)) {
            const QString what = nameOf(toggle) + QStringLiteral(" “") + toggle->accessibleName() +
                                 (toggle->isOn() ? QStringLiteral("” on") : QStringLiteral("” off"));
            readings.push_back({what + QStringLiteral(" boundary"), boundaryContrast(picture, area, mask), 3.0});
            const QImage shown = stateAlone(toggle, toggle->isOn(), picture, area);
            const QImage other = stateAlone(toggle, !toggle->isOn(), picture, area);
            const QRgb now = dominant(shown, shown.rect());
            const QRgb then = dominant(other, other.rect());
            readings.push_back(
                {what + QStringLiteral(" against its other state"), ratioOf(luminance(now), luminance(then)), 3.0});
        } else if (auto *field = qobject_cast<QLineEdit *>(widget); field != nullptr && !field->isReadOnly()) {
            // A field is found by its edge all round or by a rule along its foot; a plain line edit laid in a box
            // of its own (a search row with its symbol) by the box's edge.
            double edge = std::max(boundaryContrast(picture, area, mask), boundaryContrast(picture, area, mask, true));
            QWidget *box = field->parentWidget();
            for (int step = 0; step < 2 && box != nullptr && box != root; ++step, box = box->parentWidget()) {
                if (box->height() > field->height() + 24)
                    break;
                const QRect boxArea = deviceRect(box, root, ratio);
                if (picture.rect().contains(boxArea))
                    edge = std::max(edge, boundaryContrast(picture, boxArea, mask));
            }
            readings.push_back(
                {QStringLiteral("field ") + nameOf(field) + QStringLiteral(" “") +
                     (field->placeholderText().isEmpty() ? field->accessibleName() : field->placeholderText()) +
                     QStringLiteral("” boundary"),
                 edge, 3.0});
        } else if (auto *check = qobject_cast<WBCheckbox *>(widget)) {
            // The box's edge against what lies around it; a ticked box's mark against the box it sits in.
            const QRectF box = check->boxRect();
            const QRect boxArea = QRect(
                area.topLeft() + QPoint(int(std::lround(box.left() * ratio)), int(std::lround(box.top() * ratio))),
                (box.size() * ratio).toSize());
            const QString what = QStringLiteral("check box “") + check->text() +
                                 (check->isChecked() ? QStringLiteral("” ticked") : QStringLiteral("” clear"));
            readings.push_back({what + QStringLiteral(" boundary"), boundaryContrast(picture, boxArea, mask), 3.0});
            if (check->isChecked())
                readings.push_back({what + QStringLiteral(" mark"), markContrast(picture, boxArea), 3.0});
        } else if (auto *segment = qobject_cast<WBSegmentOptionButton *>(widget)) {
            segmentRows[segment->parentWidget()].append(segment);
        }
    }
    for (auto row = segmentRows.cbegin(); row != segmentRows.cend(); ++row) {
        const auto selected = std::find_if(row->begin(), row->end(),
                                           [](WBSegmentOptionButton *each) { return each->isSelectedSegment(); });
        if (selected == row->end() || row->size() < 2)
            continue;
        const QRgb chosen = dominant(picture, deviceRect(*selected, root, ratio));
        for (WBSegmentOptionButton *other : *row) {
            if (other == *selected)
                continue;
            const QRgb plain = dominant(picture, deviceRect(other, root, ratio));
            readings.push_back({QStringLiteral("segment “") + (*selected)->text() + QStringLiteral("” against “") +
                                    other->text() + QStringLiteral("”"),
                                ratioOf(luminance(chosen), luminance(plain)), 3.0});
        }
    }
    return readings;
}

QStringList shortfalls(QWidget *root, const QImage &picture, const QString &where)
{
    const PaintedTexts texts = paintedTexts(root, picture.devicePixelRatio());
    std::vector<Reading> readings = readTexts(root, picture, texts);
    const std::vector<Reading> controls = readControls(root, picture, texts);
    readings.insert(readings.end(), controls.begin(), controls.end());
    QStringList found;
    for (const Reading &reading : readings)
        if (reading.contrast + 1e-6 < reading.needed)
            found << QStringLiteral("%1: %2 at %3:1, needs %4:1")
                         .arg(where, reading.what)
                         .arg(reading.contrast, 0, 'f', 2)
                         .arg(reading.needed, 0, 'f', 1);
    return found;
}

} // namespace QuorvelDarireri::ContrastProbe
