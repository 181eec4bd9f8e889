#include "QuorvelDarireri/DesignKit/ClickableCursorView.h"

#include "QuorvelDarireri/DesignKit/ButtonCursorPolicy.h"
#include "QuorvelDarireri/DesignKit/WorkbenchDecoration.h"

#include <QEvent>

namespace QuorvelDarireri {

namespace {

// The re-assertion delay: other widgets may set their own cursor while the pointer crosses into the region;
// setting ours once more shortly after wins that race without fighting every event.
constexpr int kReassertionDelayMs = 20;

} // namespace

ClickableCursorView::ClickableCursorView(QWidget *host, ButtonCursorPolicy *policy)
    : QWidget(host), m_policy(policy), m_host(host)
{
    // Clicks, drags and typing pass through to whatever lies below; the region only watches its host.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    // It is never shown, so a screen reader neither reads it nor stops on it; the controls beneath are read for
    // themselves.
    WorkbenchDecoration::hideFromAccessibility(this);
    m_refreshTask.setSingleShot(true);
    m_refreshTask.setInterval(kReassertionDelayMs);
    connect(&m_refreshTask, &QTimer::timeout, this, [this] { reassert(m_pendingGeneration); });
    if (host != nullptr) {
        setGeometry(host->rect());
        lower();
        host->setAttribute(Qt::WA_Hover);
        host->installEventFilter(this);
    }
}

ClickableCursorView::~ClickableCursorView()
{
    m_refreshTask.stop();
    if (m_policy && m_policy->hoveredView() == this)
        m_policy->setHoveredView(nullptr);
    else if (!m_policy && ButtonCursorPolicy::shared().hoveredView() == this)
        ButtonCursorPolicy::shared().setHoveredView(nullptr);
}

ButtonCursorPolicy &ClickableCursorView::cursorPolicy() const
{
    return ButtonCursorPolicy::resolve(m_policy.data());
}

QWidget *ClickableCursorView::cursorTarget() const
{
    return m_host.data();
}

void ClickableCursorView::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    resetCursorRects();
    updateTrackingAreas();
    applyCursor();
}

bool ClickableCursorView::containsMouse() const
{
    // A disabled ancestor disables the region too.
    if (!enabled() || !isEnabled() || !isVisible())
        return false;
    const QWidget *ownWindow = window();
    if (ownWindow == nullptr || !ownWindow->isVisible())
        return false;
    const ButtonCursorPolicy &policy = cursorPolicy();
    const QPoint global = policy.pointerPosition();
    if (policy.topLevelAt(global) != ownWindow)
        return false;
    return ClickableCursor::visiblePart(this).contains(mapFromGlobal(global));
}

void ClickableCursorView::applyCursor()
{
    if (!containsMouse()) {
        if (m_hovering)
            endHover();
        return;
    }
    m_hovering = true;
    cursorPolicy().setHoveredView(this);
    setShownCursor(true);
    if (m_refreshTask.isActive())
        return;
    ++m_refreshGeneration;
    m_pendingGeneration = m_refreshGeneration;
    m_refreshTask.start();
}

void ClickableCursorView::reassert(std::int64_t generation)
{
    if (m_hovering && containsMouse() && cursorPolicy().hoveredView() == this)
        setShownCursor(true);
    // A newer re-assertion owns the task slot; only the one that started it may clear it (the timer is single-shot).
    if (m_refreshGeneration == generation)
        m_refreshTask.stop();
}

void ClickableCursorView::endHover()
{
    if (!m_hovering)
        return;
    m_hovering = false;
    ++m_refreshGeneration;
    m_refreshTask.stop();
    setShownCursor(false);
    cursorPolicy().endHover(this);
}

void ClickableCursorView::setShownCursor(bool shown)
{
    QWidget *target = cursorTarget();
    if (target == nullptr)
        return;
    if (shown) {
        target->setCursor(cursorPolicy().cursorShape());
        m_cursorShown = true;
        return;
    }
    if (!m_cursorShown)
        return;
    m_cursorShown = false;
    // Leaving never leaves a stale hand behind; a cursor someone else set since is left alone.
    if (target->testAttribute(Qt::WA_SetCursor) &&
        (target->cursor().shape() == Qt::PointingHandCursor || target->cursor().shape() == Qt::ArrowCursor))
        target->unsetCursor();
}

void ClickableCursorView::resetCursorRects()
{
    if (const auto part = ClickableCursor::cursorRect(rect(), visibleRect(), enabled() && isEnabled()))
        addCursorRect(*part, cursorPolicy().cursorShape());
    else if (testAttribute(Qt::WA_SetCursor))
        unsetCursor();
    if (m_hovering && containsMouse())
        applyCursor();
}

QRect ClickableCursorView::visibleRect() const
{
    return ClickableCursor::clippedRect(this);
}

void ClickableCursorView::addCursorRect(const QRect &, Qt::CursorShape shape)
{
    setCursor(shape);
}

void ClickableCursorView::updateTrackingAreas()
{
    if (!enabled() || !isEnabled()) {
        m_tracking = false;
        endHover();
        return;
    }
    // Layout never replaces the one watch the region holds.
    if (!m_tracking)
        ++m_trackingSerial;
    m_tracking = true;
    if (containsMouse())
        applyCursor();
}

bool ClickableCursorView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_host.data())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Resize:
        setGeometry(m_host->rect());
        resetCursorRects();
        break;
    case QEvent::Enter:
    case QEvent::HoverEnter:
        if (m_tracking)
            pointerEntered();
        break;
    case QEvent::HoverMove:
    case QEvent::MouseMove:
        if (m_tracking)
            pointerMoved();
        break;
    case QEvent::Leave:
    case QEvent::HoverLeave:
        if (m_tracking)
            pointerExited();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

bool ClickableCursorView::event(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange) {
        // An ancestor was enabled or disabled.
        resetCursorRects();
        updateTrackingAreas();
        applyCursor();
    }
    return QWidget::event(event);
}

void ClickableCursorView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    cursorPolicy().registerView(this);
    resetCursorRects();
    updateTrackingAreas();
}

void ClickableCursorView::hideEvent(QHideEvent *event)
{
    endHover();
    QWidget::hideEvent(event);
}

void ClickableCursorView::pointerEntered()
{
    m_hovering = true;
    applyCursor();
}

void ClickableCursorView::pointerMoved()
{
    m_hovering = true;
    applyCursor();
}

void ClickableCursorView::pointerExited()
{
    if (containsMouse())
        applyCursor();
    else
        endHover();
}

ClickableCursorView *applyClickableCursor(QWidget *widget, ButtonCursorPolicy *policy)
{
    if (widget == nullptr)
        return nullptr;
    if (auto *existing = widget->findChild<ClickableCursorView *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    auto *region = new ClickableCursorView(widget, policy);
    if (widget->isVisible())
        region->show();
    return region;
}

} // namespace QuorvelDarireri
