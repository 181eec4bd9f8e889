#include "QuorvelDarireri/NativeViews/KeyTile.h"

#include "QuorvelDarireri/DesignKit/PaintBands.h"
#include "QuorvelDarireri/DesignKit/PaintLayerCache.h"
#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/NativeViews/AngledGradient.h"
#include "QuorvelDarireri/NativeViews/DarireriDrawing.h"
#include "QuorvelDarireri/NativeViews/IconCache.h"
#include "QuorvelDarireri/Platform/DesktopAppearance.h"

#include <QElapsedTimer>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {
namespace {

using ZazovoruVoda::DisplayMode;

QString keyTileText(const std::string &text)
{
    return QString::fromStdString(text);
}

double keyTileSteadySeconds()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return double(clock.nsecsElapsed()) / 1e9;
}

} // namespace

KeyTile::Geometry KeyTile::geometry(DisplayMode mode)
{
    Geometry result;
    switch (mode) {
    case DisplayMode::full:
        result.face = 65;
        result.icon = 45;
        break;
    case DisplayMode::key:
        result.face = 71;
        result.icon = 50;
        break;
    case DisplayMode::name:
        result.face = 54;
        result.icon = 54;
        break;
    case DisplayMode::icon:
    case DisplayMode::list:
        result.face = 57;
        result.icon = 57;
        break;
    }
    result.inset = (kBoundsWidth - result.face) / 2;
    result.radius = result.face / 4;
    if (ZazovoruVoda::showsKey(mode))
        result.letter = QRectF(result.inset + result.face - 17, result.inset + result.face - 18, 15, 17);
    if (mode == DisplayMode::full)
        result.name = QRectF(-2, 78, 84, 18);
    else if (mode == DisplayMode::name)
        result.name = QRectF(-2, 79, 84, 18);
    return result;
}

double KeyTile::boundsHeight(DisplayMode mode)
{
    return ZazovoruVoda::showsName(mode) ? 98 : 80;
}

bool KeyTile::targetMissing(const ZazovoruVoda::LaunchTarget &target)
{
    return IconCache::shared().isMissing(target);
}

KeyTile::KeyTile(std::string key, DisplayMode mode, std::optional<ZazovoruVoda::KeyBinding> binding, bool editing,
                 const QRect &frame, QWidget *parent)
    : ClickableButton(parent), m_key(std::move(key)), m_mode(mode), m_binding(std::move(binding)), m_editing(editing),
      m_missing(m_binding && targetMissing(m_binding->target)), m_clock(&keyTileSteadySeconds)
{
    setGeometry(frame);
    setFlat(true);
    setText(QString());
    // The launcher's key monitor handles keys; a click must not take the focus from the search input.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    // The same name in every rebuilt panel: a card closing finds the tile it opened from by it.
    setObjectName(QStringLiteral("qz.darireri.key.") + QString::fromStdString(m_key));
    describeBinding();
    connect(this, &QAbstractButton::clicked, this, [this] {
        // A copy: the action may rebuild the panel and re-bind this tile while it runs.
        if (const std::function<void()> action = actionBlock)
            action();
    });
}

void KeyTile::bind(std::optional<ZazovoruVoda::KeyBinding> binding, bool editing)
{
    m_binding = std::move(binding);
    m_editing = editing;
    m_missing = m_binding && targetMissing(m_binding->target);
    m_dropHighlight = false;
    describeBinding();
    update();
}

void KeyTile::describeBinding()
{
    setAccessibleName(accessibilityLabel());
    if (!m_binding) {
        setToolTip(QStringLiteral("绑定到 ") + keyTileText(m_key));
    } else {
        setToolTip(keyTileText(m_key) + QStringLiteral(" · ") + keyTileText(m_binding->title()) + QLatin1Char('\n') +
                   keyTileText(m_binding->target.location));
    }
}

KeyTile::~KeyTile() = default;

QString KeyTile::accessibilityLabel() const
{
    QString label = keyTileText(m_key) + QStringLiteral(" · ");
    label += m_binding ? keyTileText(m_binding->title()) : QStringLiteral("未绑定");
    if (m_missing)
        label += QStringLiteral("，目标失效");
    return label;
}

void KeyTile::setDesktopAppearance(const DesktopAppearance *appearance)
{
    m_desktop = appearance;
}

bool KeyTile::motionReduced() const
{
    return reduceMotion || (m_desktop && m_desktop->reducesMotion());
}

bool KeyTile::hoverAnimating() const
{
    return m_hoverTimer != nullptr && m_hoverTimer->isActive();
}

void KeyTile::setHoverClock(std::function<double()> seconds)
{
    m_clock = seconds ? std::move(seconds) : std::function<double()>(&keyTileSteadySeconds);
}

void KeyTile::setHovered(bool hovered)
{
    m_hovered = hovered;
    if (hoverBlock)
        hoverBlock(hovered);
    if (m_hoverTimer != nullptr)
        m_hoverTimer->stop();
    if (motionReduced()) {
        m_hoverProgress = 0;
        update();
        return;
    }
    m_hoverFrom = m_hoverProgress;
    m_hoverTo = hovered ? 1 : 0;
    m_hoverStart = m_clock();
    if (m_hoverTimer == nullptr) {
        // A child of the tile: it dies with the tile, so a frame never writes to a destroyed tile.
        m_hoverTimer = new QTimer(this);
        m_hoverTimer->setTimerType(Qt::PreciseTimer);
        m_hoverTimer->setInterval(kHoverFrameMilliseconds);
        connect(m_hoverTimer, &QTimer::timeout, this, &KeyTile::stepHoverAnimation);
    }
    m_hoverTimer->start();
    stepHoverAnimation();
}

void KeyTile::stepHoverAnimation()
{
    if (m_hoverTimer == nullptr || !m_hoverTimer->isActive())
        return;
    const double t = std::clamp((m_clock() - m_hoverStart) / kHoverSeconds, 0.0, 1.0);
    const double eased = 1 - std::pow(1 - t, 3);
    m_hoverProgress = m_hoverFrom + (m_hoverTo - m_hoverFrom) * eased;
    update();
    if (t >= 1)
        m_hoverTimer->stop();
}

void KeyTile::leftWindow()
{
    if (m_hoverTimer != nullptr)
        m_hoverTimer->stop();
    m_hovered = false;
    m_hoverProgress = 0;
}

void KeyTile::setDropHighlight(bool highlighted)
{
    if (m_dropHighlight == highlighted)
        return;
    m_dropHighlight = highlighted;
    update();
}

QPointF KeyTile::toBounds(QPointF local) const
{
    const double scaleX = width() > 0 ? kBoundsWidth / width() : 1;
    const double scaleY = height() > 0 ? boundsHeight(m_mode) / height() : 1;
    return QPointF(local.x() * scaleX, local.y() * scaleY);
}

bool KeyTile::event(QEvent *event)
{
    if (event->type() == QEvent::ParentChange && parentWidget() == nullptr)
        leftWindow();
    return ClickableButton::event(event);
}

void KeyTile::enterEvent(QEnterEvent *event)
{
    ClickableButton::enterEvent(event);
    setHovered(true);
}

void KeyTile::leaveEvent(QEvent *event)
{
    ClickableButton::leaveEvent(event);
    setHovered(false);
}

void KeyTile::mousePressEvent(QMouseEvent *event)
{
    // A copy: the context menu runs its own event loop, in which the panel may be rebuilt and this tile re-bound.
    const std::function<void()> context = contextBlock;
    m_press.pressEvent(*this, *event, context);
}

void KeyTile::mouseMoveEvent(QMouseEvent *event)
{
    moveCellPress(*this, m_press, *event, m_editing);
}

void KeyTile::mouseReleaseEvent(QMouseEvent *event)
{
    const QPointF local = event->position();
    // The callbacks may rebuild the panel and delete this tile: the release lets the tile up first.
    const auto release = m_press.releaseEvent(*this, *event);
    if (release == CellPressTracker::Release::drop) {
        dropCellOnTargets(*this, m_key, swapBlock, [](const KeyTile &target) { return target.key(); });
        return;
    }
    if (release != CellPressTracker::Release::activate)
        return;
    const QPointF point = toBounds(local);
    if (m_editing && m_binding && point.x() >= 0 && point.y() >= 0 && point.x() < kRemoveZone &&
        point.y() < kRemoveZone) {
        if (const std::function<void()> remove = removeBlock)
            remove();
        return;
    }
    if (const std::function<void()> action = actionBlock)
        action();
}

void KeyTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(width() / kBoundsWidth, height() / boundsHeight(m_mode));

    const Geometry shape = geometry(m_mode);
    const bool reduced = motionReduced();
    const bool focused = hasFocus();
    const bool pressed = isDown();
    const bool light = Palette::light();
    const bool showsKey = ZazovoruVoda::showsKey(m_mode);

    painter.save();
    const double lift = reduced ? 0 : m_hoverProgress;
    painter.translate(40, 40 - 2 * lift);
    painter.scale(1 + 0.03 * lift, 1 + 0.03 * lift);
    painter.translate(-40, -40);

    const QRectF faceRect(shape.inset, shape.inset, shape.face, shape.face);
    QPainterPath face;
    face.addRoundedRect(faceRect, shape.radius, shape.radius);
    QPen facePen(Qt::NoPen);
    bool faceStroked = false;
    if (!m_binding || showsKey) {
        // The keycap's three layers come from pixels painted once per look, scale and sub-pixel place: filling
        // and stroking the antialiased face at every paint was most of a tile's cost.
        const QString faceKey = QStringLiteral("key-face:") + PaintLayerCache::rectKey(faceRect) + QLatin1Char(':') +
                                QString::asprintf("%a", shape.radius);
        const QColor from = Palette::contrast(m_binding ? 0.075 : 0.065);
        const QColor to = Palette::contrast(0.025);
        PaintLayerCache::draw(painter, faceRect,
                              faceKey + QStringLiteral(":fill:") + PaintLayerCache::colourKey(from) + QLatin1Char(':') +
                                  PaintLayerCache::colourKey(to),
                              [&](QPainter &target) { target.fillPath(face, angledGradient(faceRect, 70, from, to)); });
        facePen = QPen(QColor::fromRgbF(0, 0, 0, light ? 0.14f : 0.24f), 0.6);
        const bool dashed = m_editing && !m_binding;
        if (dashed)
            facePen.setDashPattern({3 / 0.6, 3 / 0.6});
        const auto strokeRim = [&](QPainter &target) { target.strokePath(face, facePen); };
        if (PaintLayerCache::layersStroke(painter, facePen))
            PaintLayerCache::draw(painter, faceRect,
                                  faceKey + QStringLiteral(":rim:") + PaintLayerCache::colourKey(facePen.color()) +
                                      (dashed ? QStringLiteral(":dashed") : QString()),
                                  strokeRim);
        else
            strokeRim(painter);
        faceStroked = true;
        if (!m_editing) {
            const QPen hairlinePen(Palette::contrast(0.06), 0.5);
            const auto strokeHairline = [&](QPainter &target) {
                QPainterPath hairline;
                hairline.addRoundedRect(faceRect.adjusted(0.8, 0.8, -0.8, -0.8), shape.radius - 0.8,
                                        shape.radius - 0.8);
                target.strokePath(hairline, hairlinePen);
            };
            const QTransform device = painter.deviceTransform();
            const double deviceWidth = hairlinePen.widthF() * std::min(std::abs(device.m11()), std::abs(device.m22()));
            if (PaintLayerCache::layersStroke(painter, hairlinePen))
                PaintLayerCache::draw(painter, faceRect,
                                      faceKey + QStringLiteral(":hairline:") +
                                          PaintLayerCache::colourKey(hairlinePen.color()),
                                      strokeHairline);
            else if (deviceWidth < 1)
                // Thinner than a device pixel (a 1x screen), Qt draws the line's ends a level apart when it is
                // cut: drawn whole.
                strokeHairline(painter);
            else
                // In bands cut across its straight sides only: one stroke of its 130 rows at 2x goes to Qt's
                // thread pool and is waited for.
                PaintBands::draw(painter, faceRect, 2, strokeHairline, faceRect.top() + shape.radius + 1,
                                 faceRect.bottom() - shape.radius - 1);
        }
    }

    if (m_dropHighlight || focused || pressed || (m_hovered && reduced)) {
        painter.fillPath(face, QColor::fromRgbF(1, 1, 1, pressed ? 0.17f : 0.055f));
        QPen highlight = faceStroked ? facePen : QPen(Qt::white, 1.0);
        // The focus and drop ring is white on the dark glass; on the light glass it takes the ink, where white
        // left a focused key looking like any other.
        highlight.setColor((m_dropHighlight || focused) ? Palette::focusRing() : QColor::fromRgbF(1, 1, 1, 0.25f));
        if (m_dropHighlight || focused)
            highlight.setWidthF(std::max<qreal>(highlight.widthF(), 1.5));
        painter.strokePath(face, highlight);
    }

    if (!m_binding) {
        drawText(painter, keyTileText(m_key), QRectF(0, 28.5, 80, 23), Palette::ink(), Qt::AlignHCenter,
                 showsKey ? 19 : 16, QFont::Medium);
    } else {
        const double nudge = pressed ? 1 : 0;
        const QRectF iconRect((80 - shape.icon) / 2, (80 - shape.icon) / 2 + nudge, shape.icon, shape.icon);
        if (!drawIcon(painter, m_binding->target, true, iconRect, m_missing ? 0.45 : 1.0))
            repaintOnIconArrival(*this);
        if (shape.letter) {
            // The letter sits on the icon's corner, over whatever colours the icon has there: a small plate of the
            // look's ground beneath it keeps it readable over any icon.
            QColor plate = Palette::current().background();
            plate.setAlphaF(0.9f);
            painter.setPen(Qt::NoPen);
            painter.setBrush(plate);
            painter.drawRoundedRect(shape.letter->adjusted(-1, 0, 1, 1), 3.5, 3.5);
            drawText(painter, keyTileText(m_key), *shape.letter, Palette::ink(), Qt::AlignHCenter, 12, QFont::Medium);
        }
    }
    painter.restore();

    if (shape.name) {
        // The name's frame reaches 2 points past either side of the tile, which the tile cannot paint: a name as
        // wide as the frame would lose both its ends there. It is fitted to the tile's own width around the same
        // centre, and cut at its end, with an ellipsis, only where it does not fit that.
        const QRectF name = shape.name->intersected(QRectF(0, shape.name->top(), kBoundsWidth, shape.name->height()));
        if (m_binding)
            drawText(painter, keyTileText(m_binding->title()), name, Palette::text(), Qt::AlignHCenter, 11,
                     QFont::Medium);
        else if (focused || m_hovered)
            drawText(painter, QStringLiteral("绑定"), name, Palette::text(), Qt::AlignHCenter, 11, QFont::Normal);
    }

    if (m_missing) {
        // Flush with the right edge rather than 3 points past it: a widget clips to its bounds, and a cut "!"
        // no longer reads as a warning.
        const QRectF badge(kBoundsWidth - 15, 0, 15, 15);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::current().warning());
        painter.drawEllipse(badge);
        drawText(painter, QStringLiteral("!"), badge, Qt::black, Qt::AlignHCenter, 11, QFont::Medium);
    }
    if (m_editing && m_binding)
        drawSymbol(painter, QStringLiteral("minus.circle.fill"), QRectF(0, 0, 16, 16), Palette::danger());
}

} // namespace QuorvelDarireri
