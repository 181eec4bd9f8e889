// The recording half of the contrast probe: a window rendered once more into a device that draws nothing and keeps
// every text drawing with the painter's state at that moment, the very glyphs in a mask, and the opaque fills laid
// over texts drawn before them.
#include "QuorvelDarireri/DesignKit/WorkbenchOutlinedText.h"
#include "QuorvelDarireri/Support/ContrastProbe.h"

#include <QGraphicsEffect>
#include <QHash>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QTextItem>
#include <algorithm>
#include <cmath>
#include <optional>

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

} // namespace QuorvelDarireri::ContrastProbe
