#include "QuorvelDarireri/NativeViews/DarireriPanel.h"

#include "QuorvelDarireri/DesignKit/WorkbenchPopupWindow.h"
#include "QuorvelDarireri/Platform/TaskbarExclusionMark.h"
#include "QuorvelDarireri/Platform/WindowActivation.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QWindow>
#include <algorithm>

namespace QuorvelDarireri {

namespace {

constexpr Qt::WindowFlags kDarireriPanelFlags =
    Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::NoDropShadowWindowHint;

/// A child panel where the compositor places top-levels (Wayland) is a pop-up of the launcher panel, shown relative
/// to it; a parented top-level would go wherever the compositor puts new windows.
Qt::WindowFlags darireriPanelFlags(const DarireriPanel *parentPanel)
{
    if (parentPanel != nullptr && WorkbenchPopupWindow::usesPlatformPopups())
        return Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint;
    return kDarireriPanelFlags;
}

bool darireriPanelEditorHasPreedit(const QWidget *widget)
{
    if (const auto *edit = qobject_cast<const QTextEdit *>(widget)) {
        const QTextLayout *layout = edit->textCursor().block().layout();
        return layout != nullptr && !layout->preeditAreaText().isEmpty();
    }
    if (const auto *edit = qobject_cast<const QPlainTextEdit *>(widget)) {
        const QTextLayout *layout = edit->textCursor().block().layout();
        return layout != nullptr && !layout->preeditAreaText().isEmpty();
    }
    return false;
}

} // namespace

DarireriPanel::DarireriPanel(DarireriPanel *parentPanel)
    : QWidget(parentPanel, darireriPanelFlags(parentPanel)), m_parentPanel(parentPanel)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // The card's host decides what a press outside a pop-up panel does.
    setAttribute(Qt::WA_NoMouseReplay);
    setFocusPolicy(Qt::StrongFocus);
    // The platform window exists from the start, so the controller can make it sticky before it is shown and
    // key presses pass through the filter below.
    winId();
    if (QWindow *handle = windowHandle())
        handle->installEventFilter(this);
    m_focusWatch =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { watchFocusWidget(now); });
    if (parentPanel != nullptr)
        parentPanel->m_childPanels.emplace_back(this);
}

void DarireriPanel::becomeLauncherWindow()
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // An ordinary window gets a task-bar button of its own; the launcher is no application of its own.
    setProperty(kSkipsTaskbarProperty, true);
}

void DarireriPanel::setFrame(const QRect &frame)
{
    // Out of full screen first: the compositor then puts the window back where it floated before, at the size it
    // had there, which the fixed size below agrees with.
    if (coversOutput())
        setWindowState(windowState() & ~Qt::WindowFullScreen);
    applyFixedFrame(frame);
}

void DarireriPanel::coverScreen(const QRect &area)
{
    applyFixedFrame(area);
    if (WorkbenchPopupWindow::usesPlatformPopups() && !coversOutput())
        setWindowState(windowState() | Qt::WindowFullScreen);
}

void DarireriPanel::applyFixedFrame(const QRect &frame)
{
    // The panel has the size its owner gives it and no other: a tiling window manager or compositor floats a
    // window whose minimum and maximum size are equal (sway, i3) instead of tiling it into a part of the screen.
    setFixedSize(frame.size());
    setGeometry(frame);
}

DarireriPanel::~DarireriPanel()
{
    // Focus moves while the base class tears the children down; by then this is no panel any more.
    disconnect(m_focusWatch);
    if (QWindow *handle = windowHandle())
        handle->removeEventFilter(this);
}

void DarireriPanel::setContentView(QWidget *view)
{
    if (m_contentView == view)
        return;
    delete m_contentView.data();
    m_contentView = view;
    if (view != nullptr) {
        view->setParent(this);
        view->setGeometry(rect());
        view->show();
    }
}

std::vector<DarireriPanel *> DarireriPanel::childPanels() const
{
    std::vector<DarireriPanel *> result;
    for (const QPointer<DarireriPanel> &child : m_childPanels) {
        if (child)
            result.push_back(child.data());
    }
    return result;
}

std::uint32_t DarireriPanel::nativeWindow() const
{
    return static_cast<std::uint32_t>(winId());
}

bool DarireriPanel::makeSticky(WindowActivation &activation) const
{
    return activation.makeSticky(nativeWindow());
}

bool DarireriPanel::holdsMarkedText(const QWidget *widget)
{
    if (widget == nullptr)
        return false;
    return widget->property(kMarkedTextProperty).toBool() || darireriPanelEditorHasPreedit(widget);
}

void DarireriPanel::watchFocusWidget(QWidget *now)
{
    if (now != nullptr && now->window() == this)
        now->installEventFilter(this);
}

bool DarireriPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched == windowHandle() && !m_dispatchingKey) {
        // Dispatch the press here, inside the flag, so that everything it triggers synchronously sees it; the
        // filter lets the inner dispatch pass.
        m_dispatchingKey = true;
        m_processingMarkedKey = holdsMarkedText(QApplication::focusWidget());
        QCoreApplication::sendEvent(watched, event);
        m_processingMarkedKey = false;
        m_dispatchingKey = false;
        return true;
    }
    if (event->type() == QEvent::WindowStateChange && watched == windowHandle() && event->spontaneous() &&
        WorkbenchPopupWindow::usesPlatformPopups()) {
        // The compositor took the panel into full screen or out of it at the size the panel already has, so no
        // frame of a new size follows. Sway waits for a frame answering its change before it goes on: without one
        // it holds the program's windows until its timeout, and a window shown meanwhile (the panel shown again
        // after a quick hide) never gets the compositor's go-ahead for its next frame. Drawn now, the frame goes.
        const auto *change = static_cast<QWindowStateChangeEvent *>(event);
        if ((change->oldState() ^ windowHandle()->windowStates()).testFlag(Qt::WindowFullScreen))
            repaint();
    }
    if (event->type() == QEvent::InputMethod && watched->isWidgetType()) {
        const auto *input = static_cast<QInputMethodEvent *>(event);
        auto *widget = static_cast<QWidget *>(watched);
        if (widget->window() == this)
            widget->setProperty(kMarkedTextProperty, !input->preeditString().isEmpty());
    }
    return QWidget::eventFilter(watched, event);
}

void DarireriPanel::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // Child panels keep their place relative to this one.
    const QPoint delta = event->pos() - event->oldPos();
    if (delta.isNull())
        return;
    for (DarireriPanel *child : childPanels())
        child->move(child->pos() + delta);
}

void DarireriPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_contentView)
        m_contentView->setGeometry(rect());
}

void DarireriPanel::mousePressEvent(QMouseEvent *event)
{
    if (!m_movableByBackground || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    // The move waits for a drag: asked for on the press, a click whose release beats the request leaves the
    // window manager moving the panel with no button held.
    m_pressPosition = event->globalPosition().toPoint();
    m_dragOffset.reset();
}

void DarireriPanel::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressPosition && !(event->buttons() & Qt::LeftButton))
        m_pressPosition.reset();
    if (m_pressPosition &&
        (event->globalPosition().toPoint() - *m_pressPosition).manhattanLength() >= QApplication::startDragDistance()) {
        const QPoint pressed = *m_pressPosition;
        m_pressPosition.reset();
        QWindow *handle = windowHandle();
        WindowActivation *activation = m_windowActivation;
        for (const DarireriPanel *panel = m_parentPanel; activation == nullptr && panel != nullptr;
             panel = panel->m_parentPanel)
            activation = panel->m_windowActivation;
        const QPoint origin = pos();
        const bool started =
            handle != nullptr && (activation ? activation->startMove(*handle, pressed) : handle->startSystemMove());
        if (!started)
            m_dragOffset = pressed - origin;
    }
    if (m_dragOffset) {
        move(event->globalPosition().toPoint() - *m_dragOffset);
        event->accept();
        return;
    }
    if (m_pressPosition) {
        event->accept();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void DarireriPanel::mouseReleaseEvent(QMouseEvent *event)
{
    m_pressPosition.reset();
    m_dragOffset.reset();
    QWidget::mouseReleaseEvent(event);
}

} // namespace QuorvelDarireri
