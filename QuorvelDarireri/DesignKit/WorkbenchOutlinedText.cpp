#include "QuorvelDarireri/DesignKit/WorkbenchOutlinedText.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchOutlineLight.h"
#include "QuorvelDarireri/DesignKit/WorkbenchPixelGrid.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace QuorvelDarireri {

WorkbenchOutlinedText::WorkbenchOutlinedText(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    m_clock = [] {
        return qint64(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
                .count());
    };
    m_frames = new QTimer(this);
    m_frames->setObjectName(QStringLiteral("welcome-light-stroke"));
    m_frames->setSingleShot(true);
    m_frames->setTimerType(Qt::PreciseTimer);
    connect(m_frames, &QTimer::timeout, this, [this] { tick(); });
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this] { updateAnimationState(); });
}

QFont WorkbenchOutlinedText::outlineFont(qreal fontSize)
{
    const QStringList families = QFontDatabase::families();
    for (const char *name : {"AR PL UKai CN", "Kaiti SC", "STKaiti"}) {
        const QString family = QString::fromLatin1(name);
        if (families.contains(family)) {
            QFont font(family);
            font.setPixelSize(qMax(1, qRound(fontSize)));
            return font;
        }
    }
    QFont font = QGuiApplication::font();
    font.setPixelSize(qMax(1, qRound(fontSize)));
    font.setWeight(QFont::Light);
    return font;
}

QPainterPath WorkbenchOutlinedText::makeOutlinePath(const QString &text, qreal fontSize, qreal letterSpacing)
{
    // Sizes are points as the rest of the kit uses them: 1 point is 1 device-independent pixel.
    QFont font = outlineFont(fontSize);
    font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    QPainterPath path;
    path.addText(0, 0, font, text);
    return path;
}

void WorkbenchOutlinedText::configure(const QString &text, qreal fontSize, qreal letterSpacing, qreal lineWidth,
                                      bool repeats, bool reduceMotion, bool leading, const QColor &ink)
{
    if (m_ink != ink) {
        m_ink = ink;
        update();
    }
    if (m_leading != leading) {
        m_leading = leading;
        m_layoutValid = false;
    }
    const QString signature =
        text + QLatin1Char('|') + QString::number(fontSize) + QLatin1Char('|') + QString::number(letterSpacing);
    if (signature != m_signature) {
        m_signature = signature;
        m_text = text;
        m_fontSize = fontSize;
        m_letterSpacing = letterSpacing;
        m_sourcePath = makeOutlinePath(text, fontSize, letterSpacing);
        m_layoutValid = false;
    }
    if (m_lineWidth != lineWidth) {
        m_lineWidth = lineWidth;
        m_layoutValid = false;
    }
    m_repeats = repeats;
    m_appReduceMotion = reduceMotion;
    m_animationAllowed = repeats && !reduceMotion && !WorkbenchEnvironment::of(this).systemReduceMotion;
    // Only what changed is drawn again: the home page configures its greeting every second.
    if (!m_layoutValid) {
        layoutPath();
        update();
    }
    updateAnimationState();
}

QPainterPath WorkbenchOutlinedText::laidOutPath() const
{
    if (!m_layoutValid || m_laidOutBounds != rect())
        layoutPath();
    return m_laidOutPath;
}

qreal WorkbenchOutlinedText::shownFontSize() const
{
    const qreal natural = m_sourcePath.boundingRect().height();
    const QPainterPath outline = laidOutPath();
    if (natural <= 0 || outline.isEmpty())
        return m_fontSize;
    return m_fontSize * outline.boundingRect().height() / natural;
}

void WorkbenchOutlinedText::layoutPath() const
{
    // A text without outlines (empty or only spaces) shows nothing, not the outlines of an earlier text.
    const QRectF box = m_sourcePath.boundingRect();
    ++m_layoutGeneration;
    if (m_sourcePath.isEmpty() || box.width() <= 0 || box.height() <= 0) {
        m_laidOutPath = QPainterPath();
        m_laidOutBounds = rect();
        m_layoutValid = true;
        return;
    }
    const QRectF bounds = QRectF(rect());
    const qreal s = std::min({1.0, std::max<qreal>(0, bounds.width() - m_lineWidth) / box.width(),
                              std::max<qreal>(0, bounds.height() - m_lineWidth) / box.height()});
    const qreal targetX = m_leading ? bounds.left() + m_lineWidth / 2 : bounds.center().x();
    const qreal anchorX = m_leading ? box.left() : box.center().x();
    QTransform transform;
    transform.translate(targetX - s * anchorX, bounds.center().y() - s * box.center().y());
    transform.scale(s, s);
    m_laidOutPath = transform.map(m_sourcePath);
    m_laidOutBounds = rect();
    m_layoutValid = true;
}

WorkbenchOutlinedText::Frame WorkbenchOutlinedText::currentFrame() const
{
    if (!isAnimating())
        return {restingOutlineOpacity, 0, 0, 0};
    return frameAt(qreal(cycleTime()) / cycleMs);
}

bool WorkbenchOutlinedText::isAnimating() const
{
    return m_running;
}

int WorkbenchOutlinedText::cycleTime() const
{
    if (!m_running)
        return 0;
    return int(std::max<qint64>(0, m_clock() - m_cycleStart) % cycleMs);
}

void WorkbenchOutlinedText::setClock(std::function<qint64()> milliseconds)
{
    m_clock = std::move(milliseconds);
    if (m_running)
        m_cycleStart = m_clock();
}

void WorkbenchOutlinedText::updateAnimationState()
{
    watchWindow();
    const QWidget *top = window();
    const QWindow *handle = top != nullptr ? top->windowHandle() : nullptr;
    const bool visible = isVisible() && top != nullptr && top->isVisible() && !top->isMinimized() &&
                         (handle == nullptr || handle->isExposed());
    const bool active = QGuiApplication::applicationState() == Qt::ApplicationActive;
    if (!(m_animationAllowed && active && visible)) {
        stopAnimation();
        return;
    }
    if (m_running)
        return;
    // Outside the light's run and the outline's breath every frame of the cycle looks the same: those stretches
    // are pauses, during which the timer sleeps and nothing repaints.
    m_running = true;
    m_cycleStart = m_clock();
    m_shownTime = 0;
    m_lastOutlineStep = -1;
    m_lastLightBounds = QRect();
    m_frames->start(nextFrameTime(0, 0));
    update();
}

WorkbenchOutlinedText::Frame WorkbenchOutlinedText::paintedFrame() const
{
    // The frame of the last tick, whatever else asks for a paint in between: a paint of part of the text must
    // meet the rest of it at the same moment.
    Frame frame = m_running ? frameAt(qreal(m_shownTime) / cycleMs) : currentFrame();
    frame.outlineOpacity = std::round(frame.outlineOpacity / outlineOpacityStep) * outlineOpacityStep;
    return frame;
}

void WorkbenchOutlinedText::tick()
{
    if (!m_running)
        return;
    const int time = cycleTime();
    const int movingStartMs = qRound(movingStart * cycleMs);
    if (time >= movingStartMs) {
        // The moving part's last frame is always drawn, so the pause that follows shows the cycle's resting frame;
        // a tick that comes late (a busy or suspended program) draws the frame of the grid where the cycle is now.
        const int shown = frameTimeAt(time);
        // A tick at the moment already drawn (the clock did not move) draws nothing again.
        if (shown != m_shownTime || m_lastOutlineStep < 0) {
            m_shownTime = shown;
            advanceFrame();
        }
    }
    m_frames->start(nextFrameTime(m_shownTime, time));
}

void WorkbenchOutlinedText::advanceFrame()
{
    const Frame frame = paintedFrame();
    const int outlineStep = qRound(frame.outlineOpacity / outlineOpacityStep);
    const QRect light =
        (frame.lightOpacity > 0 && frame.strokeEnd > frame.strokeStart) ? this->light(frame).bounds : QRect();
    if (outlineStep != m_lastOutlineStep) {
        update();
    } else {
        const QRect changed = light.united(m_lastLightBounds);
        if (!changed.isEmpty())
            update(changed);
    }
    m_lastOutlineStep = outlineStep;
    m_lastLightBounds = light;
}

WorkbenchOutlinedText::Light &WorkbenchOutlinedText::light(const Frame &frame) const
{
    const QPainterPath outline = laidOutPath();
    if (m_flatGeneration != m_layoutGeneration || (m_flat.polygons.isEmpty() && !outline.isEmpty())) {
        m_flat = flatten(outline);
        m_flatGeneration = m_layoutGeneration;
    }
    // A cycle has some fifty frames; more than that is a clock that jumps, and what it left is dropped.
    static constexpr std::size_t kKeptLights = 2 * (cycleMs / frameMs);
    if (m_lightsGeneration != m_layoutGeneration || m_lights.size() >= kKeptLights) {
        m_lights.clear();
        m_lightsGeneration = m_layoutGeneration;
    }
    for (Light &kept : m_lights)
        if (kept.start == frame.strokeStart && kept.end == frame.strokeEnd)
            return kept;
    Light &made = m_lights.emplace_back();
    made.start = frame.strokeStart;
    made.end = frame.strokeEnd;
    made.lines = trimmedLines(m_flat, frame.strokeStart, frame.strokeEnd);
    QRectF box;
    for (const QPolygonF &line : made.lines)
        box |= line.boundingRect();
    // The glow's pen is the widest (line width + 1.6) and its round caps reach half of it past the ends; a point
    // more covers antialiasing at any scale.
    const qreal margin = (m_lineWidth + 1.6) / 2 + 1;
    made.bounds = made.lines.empty()
                      ? QRect()
                      : box.adjusted(-margin, -margin, margin, margin).toAlignedRect().intersected(rect());
    return made;
}

bool WorkbenchOutlinedText::isMoving() const
{
    if (!m_running)
        return false;
    const int time = cycleTime();
    return time > qRound(movingStart * cycleMs) && time < qRound(movingEnd * cycleMs);
}

void WorkbenchOutlinedText::stopAnimation()
{
    if (!m_running)
        return;
    m_running = false;
    m_frames->stop();
    m_lights.clear();
    update();
}

WorkbenchOutlinedText::FlatOutline WorkbenchOutlinedText::flatten(const QPainterPath &path)
{
    FlatOutline flat;
    flat.polygons = path.toSubpathPolygons();
    flat.walked.reserve(std::size_t(flat.polygons.size()));
    for (const QPolygonF &polygon : flat.polygons) {
        std::vector<qreal> walked;
        walked.reserve(std::size_t(polygon.size()));
        for (int i = 0; i < polygon.size(); ++i) {
            if (i > 0)
                flat.total += QLineF(polygon[i - 1], polygon[i]).length();
            walked.push_back(flat.total);
        }
        flat.walked.push_back(std::move(walked));
    }
    return flat;
}

QPainterPath WorkbenchOutlinedText::trimmedPath(const QPainterPath &path, qreal start, qreal end)
{
    QPainterPath result;
    if (end <= start)
        return result;
    for (const QPolygonF &line : trimmedLines(flatten(path), start, end)) {
        result.moveTo(line.front());
        for (qsizetype i = 1; i < line.size(); ++i)
            result.lineTo(line[i]);
    }
    return result;
}

std::vector<QPolygonF> WorkbenchOutlinedText::trimmedLines(const FlatOutline &flat, qreal start, qreal end)
{
    std::vector<QPolygonF> result;
    if (end <= start || flat.total <= 0)
        return result;
    const qreal from = std::clamp<qreal>(start, 0, 1) * flat.total;
    const qreal to = std::clamp<qreal>(end, 0, 1) * flat.total;
    for (qsizetype index = 0; index < flat.polygons.size(); ++index) {
        const QPolygonF &polygon = flat.polygons[index];
        const std::vector<qreal> &walked = flat.walked[std::size_t(index)];
        // A polygon wholly before or after the light adds nothing.
        if (polygon.size() < 2 || walked.back() < from || walked.front() > to)
            continue;
        bool drawing = false;
        for (int i = 1; i < polygon.size(); ++i) {
            const qreal segmentStart = walked[std::size_t(i - 1)];
            const qreal segmentEnd = walked[std::size_t(i)];
            const qreal length = segmentEnd - segmentStart;
            if (length <= 0 || segmentEnd < from || segmentStart > to) {
                drawing = false;
                continue;
            }
            const QLineF segment(polygon[i - 1], polygon[i]);
            const QPointF a = segment.pointAt(std::max<qreal>(0, (from - segmentStart) / length));
            const QPointF b = segment.pointAt(std::min<qreal>(1, (to - segmentStart) / length));
            if (!drawing) {
                result.emplace_back();
                result.back().append(a);
                drawing = true;
            }
            result.back().append(b);
        }
    }
    return result;
}

void WorkbenchOutlinedText::paintEvent(QPaintEvent *event)
{
    if (laidOutPath().isEmpty())
        return;
    QPainter painter(this);
    paintText(painter, event->rect());
}

void WorkbenchOutlinedText::paintText(QPainter &painter, const QRect &exposed)
{
    const QPainterPath outline = laidOutPath();
    if (outline.isEmpty())
        return;
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QColor ink = m_ink.isValid() ? m_ink : WorkbenchEnvironment::paletteOf(this).ink();
    const Frame frame = paintedFrame();

    painter.setOpacity(frame.outlineOpacity);
    painter.setPen(QPen(ink, m_lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    if (!drawOutlineImage(painter, outline, ink))
        painter.drawPath(outline);

    if (isAnimating() && frame.lightOpacity > 0 && frame.strokeEnd > frame.strokeStart) {
        Light &shown = light(frame);
        if (shown.lines.empty() || !shown.bounds.intersects(exposed))
            return;
        painter.setOpacity(1);
        if (drawLight(painter, shown, ink, frame.lightOpacity))
            return;
        QPainterPath path;
        for (const QPolygonF &line : shown.lines)
            path.addPolygon(line);
        // A faint wider pass stands in for the glow around the light.
        QColor glow = ink;
        glow.setAlphaF(0.3f);
        painter.setOpacity(frame.lightOpacity);
        painter.setPen(QPen(glow, m_lineWidth + 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(path);
        painter.setPen(QPen(ink, m_lineWidth + 0.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(path);
    }
}

bool WorkbenchOutlinedText::drawLight(QPainter &painter, Light &light, const QColor &ink, qreal opacity)
{
    const auto placement = WorkbenchPixelGrid::placement(painter, size());
    if (!placement)
        return false;
    const qreal scale = placement->scale;
    WorkbenchOutlineLight::Pens pens;
    pens.coreWidth = m_lineWidth + 0.2;
    pens.glowWidth = m_lineWidth + 1.6;
    // A core no wider than a device pixel is a hairline to Qt, which draws it along the line at little cost; the
    // distances draw the glow under it, and the core keeps Qt's own shading, drawn over the glow in the picture (the
    // core over the glow, then both over the page, composes as each over the page in turn).
    const bool hairline = pens.coreWidth * scale <= 1;
    if (hairline)
        pens.coreWidth = 0;
    // The picture is of the whole light, so that the frame's next paint, of whatever part, finds it made.
    const Light::PictureKey key{ink.rgba64(), opacity, scale, m_lineWidth};
    if (!(light.pictureKey == key)) {
        light.pictureKey = key;
        light.picture = WorkbenchOutlineLight::render(light.lines, ink, pens, opacity, scale, &light.origin);
        if (!light.picture.isNull()) {
            light.picture.setDevicePixelRatio(scale);
            if (hairline) {
                QPainter core(&light.picture);
                core.setRenderHint(QPainter::Antialiasing, true);
                core.translate(-light.origin.x() / scale, -light.origin.y() / scale);
                core.setOpacity(opacity);
                core.setPen(QPen(ink, m_lineWidth + 0.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                core.setBrush(Qt::NoBrush);
                for (const QPolygonF &line : light.lines)
                    core.drawPolyline(line);
            }
        }
    }
    // The painter's clip keeps the picture to the part the paint exposes.
    if (!light.picture.isNull())
        painter.drawImage(QPointF(light.origin.x() / scale, light.origin.y() / scale), light.picture);
    return true;
}

QImage WorkbenchOutlinedText::sharedOutlineImage(const QPainterPath &outline, const QPen &pen,
                                                 const OutlineImageKey &key)
{
    // A page is built anew each time it is chosen, and its greeting with it; the picture of the same outline in the
    // same ink is kept for the process, so the first frame of the page does not stroke it again.
    struct Entry
    {
        QPainterPath outline;
        OutlineImageKey key;
        QImage image;
    };
    static constexpr std::size_t kKept = 4;
    static std::vector<Entry> kept;
    const auto sameLook = [&key](const OutlineImageKey &other) {
        return other.ink == key.ink && other.lineWidth == key.lineWidth && other.scale == key.scale &&
               other.pixels == key.pixels;
    };
    for (auto entry = kept.begin(); entry != kept.end(); ++entry) {
        if (sameLook(entry->key) && entry->outline == outline) {
            std::rotate(kept.begin(), entry, entry + 1);
            return kept.front().image;
        }
    }
    QImage picture(key.pixels, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(key.scale);
    picture.fill(Qt::transparent);
    QPainter image(&picture);
    image.setRenderHint(QPainter::Antialiasing, true);
    image.setPen(pen);
    image.setBrush(Qt::NoBrush);
    image.drawPath(outline);
    image.end();
    if (kept.size() == kKept)
        kept.pop_back();
    kept.insert(kept.begin(), Entry{outline, key, picture});
    return picture;
}

bool WorkbenchOutlinedText::drawOutlineImage(QPainter &painter, const QPainterPath &outline, const QColor &ink)
{
    // Only a widget that lands on whole device pixels gets the very pixels the stroke would give.
    const auto placement = WorkbenchPixelGrid::placement(painter, size());
    if (!placement)
        return false;
    const OutlineImageKey key{m_layoutGeneration, ink.rgba64(), m_lineWidth, placement->scale, placement->pixels};
    if (m_outlineImage.isNull() || !(key == m_outlineImageKey)) {
        m_outlineImage = sharedOutlineImage(outline, painter.pen(), key);
        m_outlineImageKey = key;
    }
    painter.drawImage(QPointF(0, 0), m_outlineImage);
    return true;
}

void WorkbenchOutlinedText::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_laidOutBounds != rect())
        layoutPath();
    updateAnimationState();
}

void WorkbenchOutlinedText::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    updateAnimationState();
}

void WorkbenchOutlinedText::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    updateAnimationState();
}

bool WorkbenchOutlinedText::event(QEvent *event)
{
    if (event->type() == WorkbenchEnvironment::changeEventType()) {
        // The desktop's Reduce Motion may have changed; the colour follows the palette at the next paint.
        m_animationAllowed = m_repeats && !m_appReduceMotion && !WorkbenchEnvironment::of(this).systemReduceMotion;
        updateAnimationState();
        update();
    } else if (event->type() == QEvent::ParentChange) {
        updateAnimationState();
    }
    return QWidget::event(event);
}

void WorkbenchOutlinedText::watchWindow()
{
    QWidget *top = window();
    // The window system's exposure reaches the native window, not the widget: the light starts once it is seen.
    QWindow *handle = top != nullptr && top != this ? top->windowHandle() : nullptr;
    if (handle != m_watchedHandle) {
        if (m_watchedHandle != nullptr)
            m_watchedHandle->removeEventFilter(this);
        m_watchedHandle = handle;
        if (handle != nullptr)
            handle->installEventFilter(this);
    }
    if (top == m_watchedWindow)
        return;
    if (m_watchedWindow != nullptr)
        m_watchedWindow->removeEventFilter(this);
    m_watchedWindow = top;
    if (top != nullptr && top != this)
        top->installEventFilter(this);
    else
        m_watchedWindow = nullptr;
}

bool WorkbenchOutlinedText::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedHandle && event->type() == QEvent::Expose) {
        updateAnimationState();
    } else if (watched == m_watchedWindow) {
        switch (event->type()) {
        case QEvent::WindowStateChange:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Expose:
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
            updateAnimationState();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace QuorvelDarireri
