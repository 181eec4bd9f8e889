/*
 * Shows a recorder's current shortcut candidate in a focusable field, hands key presses to that
 * recorder and exposes the field to screen readers as read-only text. The recorder owns the
 * candidate: a key press goes through handleKeyPress to the recorder, whose changed signal brings
 * the new text back through updateFromRecorder. Separately, the field tries to take the keyboard
 * focus once by itself, after it is visible in an active window with a presented recording. That
 * attempt runs through a zero timer and ends for good as soon as the field gets the focus or
 * another control is found to deserve it.
 */
#include "QuorvelDarireri/WorkbenchShortcutRecorder/WorkbenchShortcutCaptureControl.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleValue.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/WorkbenchShortcutRecorder/WorkbenchShortcutRecorder.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <algorithm>

namespace QuorvelDarireri {

namespace {

const QString &captureControlHelp()
{
    static const QString help = QStringLiteral("按下包含 Ctrl、Alt 或 Super 的组合键；Esc 取消，Tab 切换按钮。");
    return help;
}

// Qt describes a plain widget as a client area without a value; the field is a text field whose value is the
// candidate ("未设置" while there is none), which a screen reader reads as its read-only text, and whose press
// action gives it the keyboard focus.
class WorkbenchShortcutCaptureAccessible final : public QAccessibleWidget, public WorkbenchAccessibleValue::ReadOnlyText
{
public:
    explicit WorkbenchShortcutCaptureAccessible(WorkbenchShortcutCaptureControl *control)
        : QAccessibleWidget(control, QAccessible::EditableText)
    {
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The pointer leaves as void *, so it must first be cast to the text interface's own base;
        // with several base classes its address can differ from that of this object.
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    WorkbenchShortcutCaptureControl *control() const
    {
        // The cast holds because the factory below builds this interface for capture controls
        // alone.
        return static_cast<WorkbenchShortcutCaptureControl *>(widget());
    }

    QString text(QAccessible::Text kind) const override
    {
        switch (kind) {
        case QAccessible::Value:
            return control()->valueText();
        case QAccessible::Description:
        case QAccessible::Help:
            return captureControlHelp();
        default:
            return QAccessibleWidget::text(kind);
        }
    }

    QAccessible::State state() const override
    {
        // Qt's general state is the starting point; focusable and focused are then replaced by the
        // control's stricter answers, which also depend on the recording and on the window being
        // active.
        QAccessible::State result = QAccessibleWidget::state();
        result.focusable = control()->acceptsFirstResponder();
        result.focused = control()->isAccessibilityFocused();
        result.readOnly = true;
        return result;
    }

    QStringList actionNames() const override { return {pressAction(), setFocusAction()}; }

    void doAction(const QString &name) override
    {
        if (name == pressAction())
            control()->accessibilityPerformPress();
        else if (name == setFocusAction())
            control()->setAccessibilityFocused(true);
    }

protected:
    QString readOnlyText() const override { return control()->valueText(); }
};

// Returns null for every other kind of object, which lets Qt go on to its other factories.
QAccessibleInterface *workbenchShortcutCaptureAccessibleFactory(const QString &, QObject *object)
{
    if (auto *control = qobject_cast<WorkbenchShortcutCaptureControl *>(object))
        return new WorkbenchShortcutCaptureAccessible(control);
    return nullptr;
}

void installWorkbenchShortcutCaptureAccessibleFactory()
{
    // Every control's constructor comes through here; the initializer of the static local runs
    // once, so the factory is installed a single time per process.
    static const bool installed = [] {
        QAccessible::installFactory(workbenchShortcutCaptureAccessibleFactory);
        return true;
    }();
    (void)installed;
}

} // namespace

WorkbenchShortcutCaptureControl::WorkbenchShortcutCaptureControl(QWidget *parent) : QWidget(parent)
{
    installWorkbenchShortcutCaptureAccessibleFactory();
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // No focus until a presented recorder is set; updateFromRecorder and changeEvent raise the
    // policy later.
    setFocusPolicy(Qt::NoFocus);
    setAccessibleDescription(captureControlHelp());
    setToolTip(captureControlHelp());
}

WorkbenchShortcutCaptureControl::~WorkbenchShortcutCaptureControl()
{
    // The dialog went away: a pending focus step finds another generation, and a recording still open through this
    // field ends without saving.
    m_focusGeneration = QUuid::createUuid();
    m_initialFocusScheduled = false;
    stopObservingWindow();
    if (hasFocus())
        clearFocus();
    if (WorkbenchShortcutRecorder *recorder = m_recorder) {
        // Disconnected and forgotten before dismiss(), so that a change signalled by the dismissal
        // cannot call back into a field that is being destroyed.
        disconnect(recorder, nullptr, this, nullptr);
        m_recorder = nullptr;
        recorder->dismiss();
    }
}

void WorkbenchShortcutCaptureControl::setRecorder(WorkbenchShortcutRecorder *recorder)
{
    // After a recording closes, updateFromRecorder clears m_recorder, so the same recorder can be
    // set again and gets past this check.
    if (m_recorder == recorder)
        return;
    if (m_recorder)
        disconnect(m_recorder, nullptr, this, nullptr);
    m_recorder = recorder;
    if (recorder)
        connect(recorder, &WorkbenchShortcutRecorder::changed, this,
                &WorkbenchShortcutCaptureControl::updateFromRecorder);
    // Reads the state at once instead of waiting for the next change; with a null recorder this
    // shows "未设置" and takes the focus policy away.
    updateFromRecorder();
}

bool WorkbenchShortcutCaptureControl::acceptsFirstResponder() const
{
    // Asks for a presented recording, which is less than takeFocus wants: that one also needs an
    // active window and a recorder that is capturing.
    return isEnabled() && m_recorder && m_recorder->isPresented();
}

bool WorkbenchShortcutCaptureControl::isAccessibilityFocused() const
{
    return window()->isActiveWindow() && window()->focusWidget() == this && hasFocus();
}

void WorkbenchShortcutCaptureControl::setAccessibilityFocused(bool focused)
{
    if (focused)
        takeFocus();
    else if (hasFocus())
        clearFocus();
}

void WorkbenchShortcutCaptureControl::updateFromRecorder()
{
    WorkbenchShortcutRecorder *recorder = m_recorder;
    // The two branches have different types, so the result is a temporary optional; binding it to
    // a const reference keeps it alive to the end of the method.
    const auto &draft = recorder ? recorder->draft() : std::nullopt;
    const QString value = draft ? QString::fromStdString(draft->title()) : QStringLiteral("未设置");
    const bool valueChanged = value != m_valueText;
    const QString previous = m_valueText;
    // Stored before the accessibility event below, so a screen reader that asks for the text in
    // response gets the new value. The old text is kept because the event carries both.
    m_valueText = value;
    if (recorder) {
        const WorkbenchShortcutTarget target = recorder->target();
        setAccessibleName(QStringLiteral("录制") + WorkbenchShortcutTargets::title(target) + QStringLiteral("快捷键"));
        setObjectName(QStringLiteral("qz.settings.") + WorkbenchShortcutTargets::identifier(target) +
                      QStringLiteral(".capture"));
    }
    setFocusPolicy(acceptsFirstResponder() ? Qt::StrongFocus : Qt::NoFocus);
    if (valueChanged && QAccessible::isActive()) {
        // The candidate is the field's text: a screen reader hears the old one replaced by the new.
        QAccessibleTextUpdateEvent change(this, 0, previous, m_valueText);
        QAccessible::updateAccessibility(&change);
    }
    update();
    // A closed recording is over for this field: the dialog around it is on its way out.
    if (recorder && !recorder->isPresented()) {
        // Letting go here also means the destructor will not dismiss a recorder that has already
        // closed.
        disconnect(recorder, nullptr, this, nullptr);
        m_recorder = nullptr;
        stopObservingWindow();
        return;
    }
    updateWindowObservation();
}

// Runs on show, on window activation and after recorder changes, so it must bear repetition: the
// window is taken up again only when it differs from the observed one, and the filter is installed
// only while the initial focus is still open.
void WorkbenchShortcutCaptureControl::updateWindowObservation()
{
    if (!isVisible() || !m_recorder || !m_recorder->isPresented())
        return;
    QWidget *host = window();
    // Comes before scheduleInitialFocus because takeFocus and handleKeyPress compare the
    // recorder's window with this one.
    m_recorder->attach(host);
    if (m_observedWindow != host) {
        stopObservingWindow();
        m_observedWindow = host;
        if (!m_initialFocusCompleted) {
            host->installEventFilter(this);
            m_observingBecameKey = true;
        }
    }
    scheduleInitialFocus();
}

void WorkbenchShortcutCaptureControl::stopObservingWindow()
{
    // The flag tells whether the filter is installed; a window first observed after the initial
    // focus was settled has none.
    if (m_observedWindow && m_observingBecameKey)
        m_observedWindow->removeEventFilter(this);
    m_observingBecameKey = false;
    m_observedWindow = nullptr;
}

bool WorkbenchShortcutCaptureControl::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_observedWindow && event->type() == QEvent::WindowActivate)
        scheduleInitialFocus();
    // The event is watched, not consumed, so the window still handles its own activation.
    return QWidget::eventFilter(watched, event);
}

// Leaves at most one attempt pending. When a condition fails nothing is marked as completed, so a
// later activation, show or recorder change tries again.
void WorkbenchShortcutCaptureControl::scheduleInitialFocus()
{
    QWidget *host = window();
    if (m_initialFocusCompleted || m_initialFocusScheduled || !isEnabled() || !host->isVisible() ||
        !host->isActiveWindow() || !m_recorder || !m_recorder->isPresented())
        return;
    m_initialFocusScheduled = true;
    const QUuid generation = m_focusGeneration;
    const QPointer<QWidget> rememberedWindow(host);
    const QPointer<QWidget> rememberedFocus(host->focusWidget());
    // Kept apart from rememberedFocus, which is null both when nothing had the focus and when that
    // widget has since been destroyed. With hadFocus true and the widget gone, the focus counts as
    // moved; with hadFocus false and still no focus widget, it counts as unchanged.
    const bool hadFocus = host->focusWidget() != nullptr;
    QPointer<WorkbenchShortcutCaptureControl> self(this);
    QTimer::singleShot(0, this, [self, generation, rememberedWindow, rememberedFocus, hadFocus] {
        if (!self || self->m_focusGeneration != generation)
            return;
        // Cleared before the checks that may give up, or a window that was inactive at this moment
        // would block every later attempt.
        self->m_initialFocusScheduled = false;
        if (self->m_initialFocusCompleted)
            return;
        QWidget *host = rememberedWindow;
        if (host == nullptr || host != self->window() || !host->isVisible() || !host->isActiveWindow())
            return;
        if (!self->m_recorder || !self->m_recorder->isPresented())
            return;
        QWidget *focus = host->focusWidget();
        // The user (or another control) moved the focus meanwhile: leave it there, for good.
        const bool sameFocus = hadFocus ? (rememberedFocus && focus == rememberedFocus.data()) : focus == nullptr;
        if (!sameFocus) {
            self->completeInitialFocus();
            return;
        }
        // The focus did not move, but it rests on another control reachable by Tab, which keeps
        // it. A widget that takes focus by click alone does not hold the field back.
        if (focus != nullptr && focus != self.data() && (focus->focusPolicy() & Qt::TabFocus)) {
            self->completeInitialFocus();
            return;
        }
        self->takeFocus();
    });
}

// One-way: nothing here sets the flag back, so later activations of the window no longer pull the
// focus to this field.
void WorkbenchShortcutCaptureControl::completeInitialFocus()
{
    m_initialFocusCompleted = true;
    m_initialFocusScheduled = false;
    if (m_observedWindow && m_observingBecameKey)
        m_observedWindow->removeEventFilter(this);
    m_observingBecameKey = false;
}

bool WorkbenchShortcutCaptureControl::takeFocus()
{
    QWidget *host = window();
    if (!isEnabled() || !host->isVisible() || !host->isActiveWindow() || !m_recorder || m_recorder->window() != host ||
        !m_recorder->isCapturing())
        return false;
    setFocus(Qt::OtherFocusReason);
    // setFocus gives no result, so the outcome is read back; the initial focus stays open if the
    // request did not succeed.
    if (!hasFocus())
        return false;
    // focusInEvent has done this already when the focus just arrived; the call covers a field that
    // held it before, for which no focus-in event comes.
    completeInitialFocus();
    return true;
}

bool WorkbenchShortcutCaptureControl::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::WindowActivate: {
        // The base class goes first, and its answer is kept, since updating the observation may
        // move the focus.
        const bool handled = QWidget::event(event);
        updateWindowObservation();
        return handled;
    }
    case QEvent::KeyPress:
        // Ahead of the widget's own Tab handling: Tab with Ctrl, Alt or Super is a combination to record.
        if (handleKeyPress(static_cast<QKeyEvent *>(event)))
            return true;
        return QWidget::event(event);
    default:
        return QWidget::event(event);
    }
}

// Answers true when the key is used up here and false when the base class should process it.
bool WorkbenchShortcutCaptureControl::handleKeyPress(QKeyEvent *event)
{
    QWidget *host = window();
    WorkbenchShortcutRecorder *recorder = m_recorder;
    // Dropped unless this field holds the focus of the active recording window.
    if (!isEnabled() || !host->isVisible() || !host->isActiveWindow() || !hasFocus() || recorder == nullptr ||
        recorder->window() != host || !recorder->isCapturing()) {
        // Accepted although ignored, so that the key does not travel on to the parent and trigger
        // something in the dialog.
        event->accept();
        return true;
    }
    // The recorder sees each key before the Tab handling below, which therefore gets only what it
    // turned down.
    if (recorder->handleEvent(this, event)) {
        event->accept();
        return true;
    }
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (tab && WorkbenchShortcutRecorder::isDialogKey(*event)) {
        // Shift+Tab usually arrives as Key_Backtab, but may come as Key_Tab with Shift; either
        // gives backward = true and so focusNextPrevChild(false), the previous control.
        const bool backward = event->key() == Qt::Key_Backtab || event->modifiers().testFlag(Qt::ShiftModifier);
        focusNextPrevChild(!backward);
        event->accept();
        return true;
    }
    // Return, keypad Enter and Space reach the dialog (its default button).
    return false;
}

void WorkbenchShortcutCaptureControl::mousePressEvent(QMouseEvent *event)
{
    takeFocus();
    // Accepted even when takeFocus refuses, which keeps the click from reaching the parent.
    event->accept();
}

void WorkbenchShortcutCaptureControl::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // Focus gained by any route, such as Tab or a click, settles the initial focus and drops the
    // window filter.
    completeInitialFocus();
    update();
    QAccessibleEvent focus(this, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
}

void WorkbenchShortcutCaptureControl::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

void WorkbenchShortcutCaptureControl::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The policy depends on isEnabled(), which also changes with a parent's enabled state and
    // without any signal from the recorder.
    if (event->type() == QEvent::EnabledChange)
        setFocusPolicy(acceptsFirstResponder() ? Qt::StrongFocus : Qt::NoFocus);
}

QSize WorkbenchShortcutCaptureControl::sizeHint() const
{
    return {160, kHeight};
}

QSize WorkbenchShortcutCaptureControl::minimumSizeHint() const
{
    return {40, kHeight};
}

void WorkbenchShortcutCaptureControl::paintEvent(QPaintEvent *)
{
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in, the 1-pixel outline covers exactly the outermost pixel row (0 to 1) instead
    // of being cut in half by the widget's edge.
    const QRectF field = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(field, kCornerRadius, kCornerRadius);
    painter.fillPath(shape, palette.accentWash());
    painter.setPen(QPen(palette.separator(), 1));
    painter.drawPath(shape);
    // The focus ring lies on the field's own edge: a widget draws nothing outside its bounds.
    if (hasFocus()) {
        QColor ring = palette.accent();
        ring.setAlphaF(0.7);
        QPainterPath inner;
        // Centred at 1.5, the 2-pixel ring spans 0.5 to 2.5 and stays inside the bounds; the
        // radius shrinks by the same extra pixel, so its corners run parallel to the outline.
        inner.addRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), kCornerRadius - 1, kCornerRadius - 1);
        painter.setPen(QPen(ring, 2));
        painter.drawPath(inner);
    }

    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(14);
    font.setWeight(QFont::Medium);
    painter.setFont(font);
    painter.setPen(palette.ink());
    const QFontMetricsF metrics(font);
    const double textHeight = metrics.height();
    // Leaves 10 pixels on each side: a width of 100 gives 80 for the text, while a width of 15
    // would give -5 and is held at 0.
    const QRectF textRect(10, (height() - textHeight) / 2, std::max(0, width() - 20), textHeight);
    // Elided with the metrics of the font being painted, so a long combination ends in an ellipsis
    // within the margins.
    painter.drawText(textRect, Qt::AlignCenter, metrics.elidedText(m_valueText, Qt::ElideRight, textRect.width()));
}

} // namespace QuorvelDarireri
