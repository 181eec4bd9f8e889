#include "QuorvelDarireri/WorkbenchWindow/WorkbenchCancelWindow.h"

#include "QuorvelDarireri/DesignKit/WBEscapeRoute.h"
#include "QuorvelDarireri/Platform/WindowActivation.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>
#include <QWindow>

namespace QuorvelDarireri {

WorkbenchCancelWindow::WorkbenchCancelWindow(bool roundCorners, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_roundCorners(roundCorners)
{
    setWindowTitle(QStringLiteral("Quorvel"));
    setObjectName(QStringLiteral("workbench-window"));
    // Translucency has to be chosen before the native window exists; only a compositor can show it.
    if (m_roundCorners)
        setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
}

WorkbenchCancelWindow::~WorkbenchCancelWindow() = default;

void WorkbenchCancelWindow::setContentView(QWidget *content)
{
    m_content = content;
    if (m_content) {
        m_content->setParent(this);
        layoutContent();
        m_content->show();
    }
}

void WorkbenchCancelWindow::setContentOffset(double offset)
{
    if (m_contentOffset == offset)
        return;
    m_contentOffset = offset;
    layoutContent();
}

void WorkbenchCancelWindow::layoutContent()
{
    if (m_content)
        m_content->setGeometry(rect().translated(0, qRound(m_contentOffset)));
}

void WorkbenchCancelWindow::updateCornerMask()
{
    const bool square = !m_roundCorners || (windowState() & (Qt::WindowFullScreen | Qt::WindowMaximized));
    if (square) {
        if (!mask().isEmpty())
            clearMask();
        return;
    }
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    setMask(QRegion(outline.toFillPolygon().toPolygon()));
}

Qt::Edges WorkbenchCancelWindow::resizeEdgesAt(const QPoint &position) const
{
    if (windowState() & (Qt::WindowFullScreen | Qt::WindowMaximized | Qt::WindowMinimized))
        return {};
    Qt::Edges edges;
    if (position.x() < kResizeMargin)
        edges |= Qt::LeftEdge;
    else if (position.x() >= width() - kResizeMargin)
        edges |= Qt::RightEdge;
    if (position.y() < kResizeMargin)
        edges |= Qt::TopEdge;
    else if (position.y() >= height() - kResizeMargin)
        edges |= Qt::BottomEdge;
    return edges;
}

void WorkbenchCancelWindow::watchWindowHandle()
{
    QWindow *handle = windowHandle();
    if (handle == m_watchedHandle)
        return;
    if (m_watchedHandle)
        m_watchedHandle->removeEventFilter(this);
    m_watchedHandle = handle;
    if (m_watchedHandle) {
        m_watchedHandle->installEventFilter(this);
        m_reportedState = m_watchedHandle->windowStates();
    }
}

bool WorkbenchCancelWindow::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::WinIdChange:
    case QEvent::Show:
        watchWindowHandle();
        break;
    case QEvent::WindowActivate:
        if (becameActive)
            becameActive();
        break;
    case QEvent::WindowStateChange:
        updateCornerMask();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool WorkbenchCancelWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_watchedHandle)
        return QWidget::eventFilter(watched, event);
    // The window system's own report of a state change arrives spontaneously on the native window; the widget
    // only hears of states it did not request itself, so full screen and minimise are confirmed here.
    if (event->type() == QEvent::WindowStateChange && event->spontaneous()) {
        const Qt::WindowStates before = m_reportedState;
        const Qt::WindowStates after = m_watchedHandle->windowStates();
        m_reportedState = after;
        if (windowStateReported)
            windowStateReported(before, after);
    }
    // A press near an edge resizes, before any content sees it; hovering there shows the resize cursor.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const Qt::Edges edges = resizeEdgesAt(mouse->position().toPoint());
        if (event->type() == QEvent::MouseMove && mouse->buttons() == Qt::NoButton) {
            if (edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge))
                m_watchedHandle->setCursor(Qt::SizeFDiagCursor);
            else if (edges == (Qt::RightEdge | Qt::TopEdge) || edges == (Qt::LeftEdge | Qt::BottomEdge))
                m_watchedHandle->setCursor(Qt::SizeBDiagCursor);
            else if (edges & (Qt::LeftEdge | Qt::RightEdge))
                m_watchedHandle->setCursor(Qt::SizeHorCursor);
            else if (edges & (Qt::TopEdge | Qt::BottomEdge))
                m_watchedHandle->setCursor(Qt::SizeVerCursor);
            else
                m_watchedHandle->unsetCursor();
        }
        if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton && edges &&
            m_watchedHandle->startSystemResize(edges))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void WorkbenchCancelWindow::keyPressEvent(QKeyEvent *event)
{
    // Caps Lock and the keypad flag do not count; any of Shift, Ctrl, Alt or Super leaves Escape to others.
    if (isPlainEscape(*event) && cancelWorkbenchInteraction && cancelWorkbenchInteraction()) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void WorkbenchCancelWindow::mousePressEvent(QMouseEvent *event)
{
    // A press that no control took lands on the background, which moves the window once it is dragged. The move is
    // not asked for on the press itself: a click whose release reaches the window manager before the move request
    // leaves the window manager moving the window with no button held, until some later click.
    if (event->button() == Qt::LeftButton && !(windowState() & Qt::WindowFullScreen)) {
        m_backgroundPress = event->globalPosition().toPoint();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void WorkbenchCancelWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (m_backgroundPress) {
        if (!(event->buttons() & Qt::LeftButton)) {
            m_backgroundPress.reset();
        } else if ((event->globalPosition().toPoint() - *m_backgroundPress).manhattanLength() >=
                   QApplication::startDragDistance()) {
            const QPoint pressed = *m_backgroundPress;
            m_backgroundPress.reset();
            // The window manager moves the window while the button stays down and stops with its release.
            if (QWindow *handle = windowHandle())
                m_windowActivation ? m_windowActivation->startMove(*handle, pressed) : handle->startSystemMove();
        }
        event->accept();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void WorkbenchCancelWindow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_backgroundPress) {
        m_backgroundPress.reset();
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void WorkbenchCancelWindow::closeEvent(QCloseEvent *event)
{
    if (!closeRequested) {
        QWidget::closeEvent(event);
        return;
    }
    // The window object is never closed: the request becomes the controller's animated dismissal.
    event->ignore();
    closeRequested();
}

void WorkbenchCancelWindow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous() && !m_orderingOut && !isMinimized() && hiddenFromOutside)
        hiddenFromOutside();
}

void WorkbenchCancelWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutContent();
    updateCornerMask();
    if (frameChanged)
        frameChanged();
}

void WorkbenchCancelWindow::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // Dragged by its background the window stops at the top of the screen's work area, as its chrome must stay
    // reachable: a move the window manager carried above it is put back at once (again after its last step).
    if (QScreen *on = screen(); on != nullptr && !(windowState() & (Qt::WindowFullScreen | Qt::WindowMaximized))) {
        const int top = on->availableGeometry().top();
        if (isVisible() && frameGeometry().top() < top && on->availableGeometry().intersects(frameGeometry()))
            move(x(), y() + (top - frameGeometry().top()));
    }
    if (frameChanged)
        frameChanged();
}

} // namespace QuorvelDarireri
