#include "QuorvelDarireri/DesignKit/WorkbenchBlurBehind.h"

#include "QuorvelDarireri/Platform/WindowBlurring.h"

#include <QCoreApplication>
#include <QDynamicPropertyChangeEvent>
#include <QEvent>
#include <QTransform>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace QuorvelDarireri {
namespace {

/// The widget property that carries a frosted surface's outline.
constexpr const char *kFrostedOutline = "quorvelFrostedOutline";

/// What of `surface` its ancestors up to `window` leave shown, in `window`'s coordinates.
QRect shownPartOf(const QWidget &surface, const QWidget &window)
{
    QRect shown = surface.rect();
    const QWidget *widget = &surface;
    while (widget != &window && widget->parentWidget() != nullptr) {
        shown.translate(widget->pos());
        widget = widget->parentWidget();
        shown &= widget->rect();
    }
    return shown;
}

/// The outline `widget` is marked with; an empty function when it is not marked.
WorkbenchBlurBehind::Outline outlineOf(const QWidget &widget)
{
    const QVariant value = widget.property(kFrostedOutline);
    return value.isValid() ? value.value<WorkbenchBlurBehind::Outline>() : WorkbenchBlurBehind::Outline();
}

/// The part of `window` (device pixels) under `surface`'s outline, clipped to what of the surface is shown.
QRegion regionOf(const QWidget &surface, const QWidget &window, const WorkbenchBlurBehind::Outline &outline,
                 qreal ratio)
{
    const QRect shown = shownPartOf(surface, window);
    if (shown.isEmpty())
        return {};
    const QPoint origin = surface.mapTo(&window, QPoint(0, 0));
    QTransform toDevice;
    toDevice.scale(ratio, ratio);
    toDevice.translate(origin.x(), origin.y());
    const QPolygon polygon = toDevice.map(outline()).toFillPolygon().toPolygon();
    const QRect clip = QTransform::fromScale(ratio, ratio).mapRect(QRectF(shown)).toAlignedRect();
    return QRegion(polygon, Qt::WindingFill) & clip;
}

} // namespace

WorkbenchBlurBehind::WorkbenchBlurBehind(WindowBlurring &blurring, QObject *parent)
    : QObject(parent), m_blurring(blurring)
{
    if (QCoreApplication *application = QCoreApplication::instance(); application != nullptr)
        application->installEventFilter(this);
}

WorkbenchBlurBehind::~WorkbenchBlurBehind() = default;

void WorkbenchBlurBehind::setFrosted(QWidget &surface, Outline outline)
{
    // Setting or clearing the property tells the widget (a dynamic property change event), which the watcher hears.
    if (outline)
        surface.setProperty(kFrostedOutline, QVariant::fromValue(std::move(outline)));
    else if (surface.property(kFrostedOutline).isValid())
        surface.setProperty(kFrostedOutline, QVariant());
}

bool WorkbenchBlurBehind::isFrosted(const QWidget &surface)
{
    return surface.property(kFrostedOutline).isValid();
}

QRegion WorkbenchBlurBehind::frostedRegion(const QWidget &window)
{
    const qreal ratio = window.devicePixelRatioF();
    QRegion region;
    const auto add = [&](const QWidget &surface) {
        if (surface.window() != &window || !surface.isVisible())
            return;
        if (const Outline outline = outlineOf(surface))
            region += regionOf(surface, window, outline, ratio);
    };
    add(window);
    for (const QWidget *child : window.findChildren<QWidget *>())
        add(*child);
    return region & QRect(QPoint(0, 0), (QSizeF(window.size()) * ratio).toSize());
}

void WorkbenchBlurBehind::schedule(QWidget *window)
{
    if (window == nullptr)
        return;
    if (std::find(m_pending.begin(), m_pending.end(), window) == m_pending.end())
        m_pending.emplace_back(window);
    if (m_flushQueued)
        return;
    m_flushQueued = true;
    // Showing, laying out and moving a window's parts come in a burst of events: the region is worked out once
    // they are over.
    QMetaObject::invokeMethod(this, &WorkbenchBlurBehind::flush, Qt::QueuedConnection);
}

void WorkbenchBlurBehind::flush()
{
    m_flushQueued = false;
    std::vector<QPointer<QWidget>> pending;
    pending.swap(m_pending);
    for (const QPointer<QWidget> &window : pending)
        if (window)
            send(*window);
    m_frostedWindows.erase(std::remove(m_frostedWindows.begin(), m_frostedWindows.end(), nullptr),
                           m_frostedWindows.end());
}

bool WorkbenchBlurBehind::holdsFrost(const QWidget *window) const
{
    return std::find(m_frostedWindows.begin(), m_frostedWindows.end(), window) != m_frostedWindows.end();
}

void WorkbenchBlurBehind::send(QWidget &window)
{
    // Only a window that has been made on the display has an X window to carry the request, and only a
    // see-through one shows what is behind it.
    const QWindow *handle = window.windowHandle();
    if (handle == nullptr || !window.testAttribute(Qt::WA_WState_Created) || !m_blurring.isAvailable())
        return;
    const quint64 id = handle->winId();
    const bool seeThrough = window.isVisible() && window.testAttribute(Qt::WA_TranslucentBackground);
    const QRegion region = seeThrough ? frostedRegion(window) : QRegion();
    const auto known = std::find(m_frostedWindows.begin(), m_frostedWindows.end(), &window);
    if (region.isEmpty() && known != m_frostedWindows.end())
        m_frostedWindows.erase(known);
    else if (!region.isEmpty() && known == m_frostedWindows.end())
        m_frostedWindows.emplace_back(&window);

    const auto sent = m_sent.constFind(id);
    if (region.isEmpty()) {
        if (sent != m_sent.constEnd()) {
            m_blurring.stopBlurBehind(std::uint32_t(id));
            m_sent.erase(sent);
        }
        return;
    }
    if (sent != m_sent.constEnd() && *sent == region)
        return;
    m_blurring.blurBehind(std::uint32_t(id), region);
    m_sent.insert(id, region);
}

bool WorkbenchBlurBehind::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::DynamicPropertyChange:
        if (watched->isWidgetType() &&
            static_cast<QDynamicPropertyChangeEvent *>(event)->propertyName() == kFrostedOutline)
            schedule(static_cast<QWidget *>(watched)->window());
        return false;
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::ParentChange:
    case QEvent::ChildRemoved:
    case QEvent::WinIdChange:
        break;
    default:
        return false;
    }
    if (!watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    QWidget *window = widget->window();
    // A window comes and goes with its surfaces; a part of a window that holds frost moving, resizing or losing a
    // child may move or take a surface; a marked surface showing may bring frost to a window that had none.
    if (widget == window || holdsFrost(window) || isFrosted(*widget))
        schedule(window);
    return false;
}

} // namespace QuorvelDarireri
