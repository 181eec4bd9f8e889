/*
 * Runs a shortcut recording from opening to saving or cancelling, keeping the pressed keys as a
 * draft until then. begin registers the recorder with the owner and loads the draft, but nothing
 * is captured until attach supplies a window and installs the event filters. Key presses then go
 * through handleEvent to record, which either replaces the draft or sets an error, while window
 * and application events lead to dismiss. save writes the draft through the owner and ends in
 * dismiss as well, so dismiss is where filters, registration and draft are cleared together.
 */
#include "QuorvelDarireri/WorkbenchShortcutRecorder/WorkbenchShortcutRecorder.h"

#include "QuorvelDarireri/Editors/HotKeyRecorder.h"
#include "QuorvelDarireri/Launcher/LauncherSettingsOwner.h"
#include "QuorvelDarireri/Platform/KeyCodeTable.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

#include "ZazovoruVoda/Foundation/Error.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace QuorvelDarireri {

using ZazovoruVoda::BindingHotKey;

namespace {

constexpr std::uint16_t kShortcutRecorderEscapeCode = 53;
constexpr std::uint16_t kShortcutRecorderTabCode = 48;

} // namespace

/// An event filter that hands what it sees to a function; the recorder holds it, so a gone recorder filters nothing.
class WorkbenchShortcutRecorder::EventTap final : public QObject
{
public:
    explicit EventTap(std::function<bool(QObject *, QEvent *)> handler) : m_handler(std::move(handler)) {}

protected:
    // The handler's answer goes straight back to Qt: true stops the event before it reaches the
    // watched object, false lets it continue.
    bool eventFilter(QObject *watched, QEvent *event) override { return m_handler(watched, event); }

private:
    std::function<bool(QObject *, QEvent *)> m_handler;
};

WorkbenchShortcutRecorder::WorkbenchShortcutRecorder(QObject *parent) : WorkbenchShortcutRecording(parent) {}

// Detaches and unregisters directly instead of calling dismiss, so no signals are emitted from a
// half-destroyed object. The registration is cleared only if it is still this recorder's own.
WorkbenchShortcutRecorder::~WorkbenchShortcutRecorder()
{
    stopMonitoring();
    if (m_owner && m_owner->shortcutRecording() == this)
        m_owner->setShortcutRecording(nullptr);
}

BindingHotKey WorkbenchShortcutRecorder::combination(const QKeyEvent &event)
{
    BindingHotKey hotKey = HotKeyRecorder::combination(event);
    // Because isDialogKey keeps a plain Shift-Tab away from recording, this matters for
    // combinations such as Ctrl-Shift-Tab: Qt reports Key_Backtab, and the stored key code becomes
    // 48 with the modifiers left as they were.
    if (event.key() == Qt::Key_Backtab)
        hotKey.keyCode = kShortcutRecorderTabCode;
    return hotKey;
}

bool WorkbenchShortcutRecorder::isDialogKey(const QKeyEvent &event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    // Shift is left out of the mask on purpose of the rule: Shift-Tab and Shift-Space still belong
    // to the dialog, while Ctrl-Return or Alt-Space can be recorded.
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Space:
        return true;
    default:
        return false;
    }
}

void WorkbenchShortcutRecorder::setPresented(bool presented)
{
    if (m_isPresented == presented)
        return;
    m_isPresented = presented;
    Q_EMIT presentedChanged(presented);
}

bool WorkbenchShortcutRecorder::ownerUsable() const
{
    return m_owner && !m_owner->isQuitting();
}

void WorkbenchShortcutRecorder::begin(LauncherSettingsOwner &owner, WorkbenchShortcutTarget target)
{
    if (owner.isQuitting())
        return;
    // The open recording may be this very recorder, and dismiss clears the owner, draft and error.
    // It therefore has to run before the fields below are filled.
    if (WorkbenchShortcutRecording *open = owner.shortcutRecording())
        open->dismiss();
    m_owner = &owner;
    m_target = target;
    m_draft = WorkbenchShortcutTargets::currentValue(target, owner.configuration().settings);
    m_error.reset();
    owner.setShortcutRecording(this);
    // Comes after the target, draft and error are set, so a slot on presentedChanged already reads
    // the new recording.
    setPresented(true);
    Q_EMIT changed();
}

void WorkbenchShortcutRecorder::attach(QWidget *widget)
{
    QWidget *window = widget ? widget->window() : nullptr;
    // Repeated calls for the window already attached stop here, so the filters are not installed
    // twice. A different window replaces the previous one.
    if (!m_isPresented || window == nullptr || window == m_window)
        return;
    stopMonitoring();
    m_window = window;
    observeWindow(window, true);
    // The window a top-level dialog window belongs to: its closing or minimising takes the recording with it.
    if (QWidget *parent = window->parentWidget())
        observeWindow(parent->window(), false);
    QPointer<WorkbenchShortcutRecorder> self(this);
    m_observers.push_back(
        connect(qApp, &QGuiApplication::applicationStateChanged, this, [self](Qt::ApplicationState state) {
            if (self && state != Qt::ApplicationActive)
                self->dismiss();
        }));
    m_monitor = std::make_unique<EventTap>(
        [self](QObject *watched, QEvent *event) { return self ? self->handleEvent(watched, event) : false; });
    // A filter on the application sees events for widgets in other windows too, which is what lets
    // a click outside the recording window cancel it.
    qApp->installEventFilter(m_monitor.get());
}

void WorkbenchShortcutRecorder::observeWindow(QWidget *window, bool ownWindow)
{
    QPointer<WorkbenchShortcutRecorder> self(this);
    auto tap = std::make_unique<EventTap>([self, ownWindow](QObject *watched, QEvent *event) {
        return self ? self->handleWindowEvent(watched, event, ownWindow) : false;
    });
    // Qt does not take ownership of a filter, so the tap is kept in m_windowObservers. Destroying
    // it also removes it from the window, which is why stopMonitoring only has to clear the
    // vector.
    window->installEventFilter(tap.get());
    m_windowObservers.push_back(std::move(tap));
}

bool WorkbenchShortcutRecorder::handleWindowEvent(QObject *watched, QEvent *event, bool ownWindow)
{
    switch (event->type()) {
    case QEvent::Close:
        dismiss();
        break;
    case QEvent::WindowStateChange:
        if (auto *window = qobject_cast<QWidget *>(watched); window && window->isMinimized())
            dismiss();
        break;
    case QEvent::WindowDeactivate:
        // Only the recording window losing the keyboard ends it; its parent window resigning means nothing here.
        if (ownWindow && watched == m_window)
            dismiss();
        break;
    default:
        break;
    }
    // Window events are only observed; closing, minimising and deactivation go ahead as usual.
    return false;
}

void WorkbenchShortcutRecorder::stopMonitoring()
{
    if (m_monitor) {
        qApp->removeEventFilter(m_monitor.get());
        m_monitor.reset();
    }
    for (const auto &connection : m_observers)
        disconnect(connection);
    m_observers.clear();
    m_windowObservers.clear();
}

bool WorkbenchShortcutRecorder::handleEvent(QObject *receiver, QEvent *event)
{
    if (!m_isPresented)
        return false;
    // Widgets only: an event reaches the platform window first and its widget after, and is judged once.
    auto *widget = qobject_cast<QWidget *>(receiver);
    if (widget == nullptr)
        return false;
    QWidget *eventWindow = widget->window();
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if ((mouse->button() == Qt::LeftButton || mouse->button() == Qt::RightButton) && eventWindow != m_window)
            dismiss();
        // The click is delivered as usual in every case.
        return false;
    }
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
        // Keys meant for another window, or arriving while the recording window is inactive or
        // hidden, pass through untouched.
        if (eventWindow != m_window || !isCapturing())
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        // A modifier pressed alone is not a candidate. It passes on, and the later key press
        // carries it in its modifiers.
        if (HotKeyRecorder::isModifierKey(key->key()))
            return false;
        if (event->type() == QEvent::ShortcutOverride) {
            // A window shortcut (Ctrl W, Escape closing a dialog) must not fire: the key comes as a key press.
            if (isDialogKey(*key))
                return false;
            event->accept();
            return true;
        }
        // Tested before recording, so Escape cancels even with modifiers held and cannot become a
        // shortcut through this path.
        if (key->key() == Qt::Key_Escape) {
            dismiss();
            return true;
        }
        if (isDialogKey(*key))
            return false;
        // A held key records its first press only; the repeats are swallowed.
        if (!key->isAutoRepeat())
            record(combination(*key));
        return true;
    }
    default:
        return false;
    }
}

bool WorkbenchShortcutRecorder::handleKey(const BindingHotKey &combination)
{
    if (!isCapturing())
        return false;
    // The result is true even if the combination fails validation: the press has been used up, and
    // record leaves the message.
    record(combination);
    return true;
}

bool WorkbenchShortcutRecorder::isCapturing() const
{
    return m_isPresented && ownerUsable() && m_window && m_window->isVisible() && m_window->isActiveWindow();
}

bool WorkbenchShortcutRecorder::isCapturing(const QWidget *window) const
{
    return window != nullptr && window == m_window && isCapturing();
}

void WorkbenchShortcutRecorder::record(const BindingHotKey &combination)
{
    if (!m_isPresented || !ownerUsable())
        return;
    // A rejected combination keeps the earlier draft. With Alt D as the candidate, an invalid
    // press leaves Alt D in place and only sets the error, which the next valid press clears.
    try {
        combination.validate();
    } catch (const ZazovoruVoda::Error &error) {
        m_error = QString::fromStdString(error.message());
        Q_EMIT changed();
        return;
    }
    m_draft = combination;
    m_error.reset();
    Q_EMIT changed();
}

void WorkbenchShortcutRecorder::restoreDefault()
{
    if (!m_isPresented)
        return;
    m_draft = WorkbenchShortcutTargets::defaultValue(m_target);
    m_error.reset();
    Q_EMIT changed();
}

bool WorkbenchShortcutRecorder::save()
{
    if (!m_isPresented || !m_owner)
        return false;
    if (m_owner->isQuitting())
        return false;
    // The launcher is the one target that may not be saved empty. For the other two, an empty
    // draft is passed to the owner and clears the shortcut.
    if (m_target == WorkbenchShortcutTarget::darireri && !m_draft) {
        m_error = QStringLiteral("启动器需要保留一个唤出快捷键。");
        Q_EMIT changed();
        return false;
    }
    bool saved = false;
    switch (m_target) {
    case WorkbenchShortcutTarget::workbench:
        saved = m_owner->setWorkbenchHotKey(m_draft);
        break;
    case WorkbenchShortcutTarget::darireri:
        saved = m_owner->setDarireriHotKey(m_draft);
        break;
    case WorkbenchShortcutTarget::applications:
        saved = m_owner->setApplicationViewHotKey(m_draft);
        break;
    }
    // On failure the recording stays open with its draft, so the user can choose another key. The
    // owner's own message is preferred, and the fixed text is used only when it has none.
    if (!saved) {
        const std::optional<std::string> failure = m_owner->lastSaveError();
        m_error = failure ? QString::fromStdString(*failure) : QStringLiteral("快捷键不可用，原设置已保留。");
        Q_EMIT changed();
        return false;
    }
    // The toast has to be built before dismiss, which resets both the draft that decides the
    // wording and the owner that leads to the model.
    if (WorkbenchAppModel *model = m_owner->workbenchModel()) {
        const QString outcome = m_draft ? QStringLiteral("快捷键已更新") : QStringLiteral("快捷键已清除");
        model->showToast(WorkbenchShortcutTargets::title(m_target) + outcome);
    }
    dismiss();
    return true;
}

void WorkbenchShortcutRecorder::dismiss()
{
    // Fetched first because the owner reference is dropped further down. The guarded pointer
    // covers a coordinator destroyed before the timer fires.
    QPointer<WorkbenchModalCoordinator> coordinator;
    if (m_owner) {
        if (WorkbenchAppModel *model = m_owner->workbenchModel())
            coordinator = &model->modals();
    }
    const bool wasPresented = m_isPresented;
    setPresented(false);
    // The dialog's presentation reads closed from now on; the stack forgets it on the next turn, after every
    // view has seen the flag turn false.
    if (coordinator) {
        QTimer::singleShot(0, coordinator.data(), [coordinator] {
            if (coordinator)
                coordinator->removeStalePresentations();
        });
    }
    stopMonitoring();
    m_window = nullptr;
    // Another recorder may be registered by now, and its entry must not be erased.
    if (m_owner && m_owner->shortcutRecording() == this)
        m_owner->setShortcutRecording(nullptr);
    // Read before the fields are reset, so a call on an already idle recorder emits no signal.
    // Otherwise changed is emitted last, when listeners see only the cleared state.
    const bool hadState = m_owner || m_draft || m_error;
    m_owner = nullptr;
    m_draft.reset();
    m_error.reset();
    if (wasPresented || hadState)
        Q_EMIT changed();
}

} // namespace QuorvelDarireri
