#include "QuorvelDarireri/HomePage/HomeGreetingText.h"

#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>

namespace QuorvelDarireri {

HomeGreetingText::HomeGreetingText(QWidget *parent) : WorkbenchOutlinedText(parent)
{
    if (auto *frames = findChild<QTimer *>(QStringLiteral("welcome-light-stroke")))
        connect(frames, &QTimer::timeout, this, &HomeGreetingText::lightTicked);
}

bool HomeGreetingText::drawsKeptBackdrop() const
{
    return testAttribute(Qt::WA_OpaquePaintEvent);
}

HomeGreetingText::Placement HomeGreetingText::placement() const
{
    const QWidget *top = window();
    return {QRect(mapTo(top, QPoint(0, 0)), size()), devicePixelRatioF()};
}

void HomeGreetingText::paintEvent(QPaintEvent *event)
{
    if (m_capturing)
        return;
    // One painter for the frame: the layers beneath and the text over them.
    QPainter painter(this);
    if (drawsKeptBackdrop()) {
        painter.save();
        // The picture replaces what lies in the exposed part (the paint is clipped to it already) instead of being
        // blended over it: it is what Qt would have painted there, every pixel of it.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        // A picture of the window at another scale (a grab at 2x) takes the kept picture to its scale.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRect exposed = event->rect() & rect();
        const qreal ratio = m_backdrop.devicePixelRatio();
        painter.drawPixmap(
            QRectF(exposed), m_backdrop,
            QRectF(exposed.x() * ratio, exposed.y() * ratio, exposed.width() * ratio, exposed.height() * ratio));
        painter.restore();
        // Moved without a word (an ancestor that is not watched), or the light has stopped: from the next frame Qt
        // paints the layers beneath again, and a light that runs takes them afresh.
        if (placement() != m_backdropPlacement || !isAnimating()) {
            dropBackdrop();
            QTimer::singleShot(0, this, qOverload<>(&QWidget::update));
        }
    } else if (isAnimating()) {
        queueCapture();
    }
    paintText(painter, event->rect());
}

void HomeGreetingText::dropBackdrop()
{
    if (drawsKeptBackdrop())
        setAttribute(Qt::WA_OpaquePaintEvent, false);
    m_backdrop = QPixmap();
    m_backdropPlacement = {};
}

void HomeGreetingText::queueCapture()
{
    if (m_captureQueued)
        return;
    m_captureQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_captureQueued = false;
        capture();
    });
}

void HomeGreetingText::capture()
{
    // Only a running light draws frames over the layers beneath; a still greeting is painted as any widget is.
    if (!isVisible() || size().isEmpty() || !isAnimating()) {
        dropBackdrop();
        return;
    }
    watchAncestors();
    const Placement now = placement();
    QPixmap picture(size() * now.ratio);
    picture.setDevicePixelRatio(now.ratio);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        // The layers beneath, from the window down to the greeting: each ancestor's own paint, then those of its
        // children stacked below the next one on the way, with everything they hold. Nothing stacked above the
        // greeting (an in-window dialog and its dimming) belongs to the picture.
        std::vector<QWidget *> chain;
        for (QWidget *widget = this; widget != nullptr; widget = widget->isWindow() ? nullptr : widget->parentWidget())
            chain.insert(chain.begin(), widget);
        m_capturing = true;
        for (std::size_t level = 0; level + 1 < chain.size(); ++level) {
            QWidget *ancestor = chain[level];
            QWidget *next = chain[level + 1];
            const auto paintPart = [&](QWidget *part, QWidget::RenderFlags flags) {
                const QRect mine(part->mapFrom(window(), now.inWindow.topLeft()), size());
                const QRect area = mine.intersected(part->rect());
                if (area.isEmpty())
                    return;
                painter.save();
                part->render(&painter, area.topLeft() - mine.topLeft(), QRegion(area), flags);
                painter.restore();
            };
            // Only the window fills its background as it does on screen; a widget inside fills its own only when
            // it asks to (a filled background would hide what lies beneath it).
            paintPart(ancestor,
                      level == 0 ? QWidget::RenderFlags(QWidget::DrawWindowBackground) : QWidget::RenderFlags());
            for (QObject *child : ancestor->children()) {
                if (child == next)
                    break;
                auto *sibling = qobject_cast<QWidget *>(child);
                if (sibling != nullptr && !sibling->isWindow() && sibling->isVisible())
                    paintPart(sibling, QWidget::DrawChildren);
            }
        }
        m_capturing = false;
    }
    m_backdrop = picture;
    m_backdropPlacement = now;
    m_lastCycleTime = cycleTime();
    ++m_captures;
    // What is on screen already shows the layers beneath: only the frames to come draw the picture.
    if (!drawsKeptBackdrop())
        setAttribute(Qt::WA_OpaquePaintEvent, true);
}

void HomeGreetingText::watchAncestors()
{
    std::vector<QPointer<QWidget>> chain;
    for (QWidget *widget = parentWidget(); widget != nullptr;
         widget = widget->isWindow() ? nullptr : widget->parentWidget())
        chain.emplace_back(widget);
    if (chain == m_watched)
        return;
    for (const QPointer<QWidget> &widget : m_watched)
        if (widget)
            widget->removeEventFilter(this);
    m_watched = std::move(chain);
    for (const QPointer<QWidget> &widget : m_watched)
        widget->installEventFilter(this);
}

void HomeGreetingText::lightTicked()
{
    // The cycle starts again (its time ran back): once per cycle the picture is taken afresh, so a change beneath
    // that no event announces shows within one cycle.
    const int now = cycleTime();
    if (drawsKeptBackdrop() && now < m_lastCycleTime)
        capture();
    m_lastCycleTime = now;
}

void HomeGreetingText::resizeEvent(QResizeEvent *event)
{
    dropBackdrop();
    WorkbenchOutlinedText::resizeEvent(event);
}

void HomeGreetingText::moveEvent(QMoveEvent *event)
{
    // Qt may move what is on screen without painting the greeting again: the paint asked for takes the picture.
    dropBackdrop();
    update();
    WorkbenchOutlinedText::moveEvent(event);
}

void HomeGreetingText::showEvent(QShowEvent *event)
{
    dropBackdrop();
    WorkbenchOutlinedText::showEvent(event);
}

void HomeGreetingText::hideEvent(QHideEvent *event)
{
    dropBackdrop();
    WorkbenchOutlinedText::hideEvent(event);
}

bool HomeGreetingText::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
    case QEvent::ParentChange:
    case QEvent::ScreenChangeInternal:
        dropBackdrop();
        break;
    default:
        if (event->type() == WorkbenchEnvironment::changeEventType())
            dropBackdrop();
        break;
    }
    return WorkbenchOutlinedText::event(event);
}

bool HomeGreetingText::eventFilter(QObject *watched, QEvent *event)
{
    const bool ancestor = std::any_of(m_watched.begin(), m_watched.end(),
                                      [watched](const QPointer<QWidget> &widget) { return widget == watched; });
    if (ancestor && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        dropBackdrop();
        update();
    }
    return WorkbenchOutlinedText::eventFilter(watched, event);
}

} // namespace QuorvelDarireri
