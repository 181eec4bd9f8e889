#include "QuorvelDarireri/DesignKit/WorkbenchFocusRing.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButtonStyleFeedback.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchPageBackground.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <algorithm>

namespace QuorvelDarireri {

namespace {

/// The property that `cover` sets on the widget whose controls are ringed.
constexpr const char *kFocusRingCoveredProperty = "quorvelFocusRings";
constexpr double kFocusRingDefaultRadius = 8;

/// A modifier held alone says nothing of how the person moves: a click with Ctrl or Shift held is still a click.
bool isModifierOnly(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_unknown:
        return true;
    default:
        return false;
    }
}

} // namespace

WorkbenchFocusRing::WorkbenchFocusRing(QObject *parent) : QObject(parent)
{
    // The application's filter sees each focus change with its reason, every press and the ringed control's
    // paints; all other events pass after one comparison of their type.
    QCoreApplication::instance()->installEventFilter(this);
}

WorkbenchFocusRing &WorkbenchFocusRing::instance()
{
    static WorkbenchFocusRing *const made = new WorkbenchFocusRing(QCoreApplication::instance());
    return *made;
}

void WorkbenchFocusRing::cover(QWidget *area)
{
    if (area == nullptr || QCoreApplication::instance() == nullptr)
        return;
    instance();
    area->setProperty(kFocusRingCoveredProperty, true);
}

QWidget *WorkbenchFocusRing::ringed()
{
    return QCoreApplication::instance() != nullptr ? instance().m_ringed.data() : nullptr;
}

bool WorkbenchFocusRing::keyboardMoved()
{
    return QCoreApplication::instance() != nullptr && instance().m_keyboard;
}

bool WorkbenchFocusRing::showsRing(const QWidget *widget)
{
    return widget != nullptr && widget->hasFocus() && keyboardMoved();
}

bool WorkbenchFocusRing::handedOnAfterClick()
{
    return QCoreApplication::instance() != nullptr && instance().m_handedOn;
}

bool WorkbenchFocusRing::takesRing(const QWidget *widget)
{
    if (widget == nullptr || widget->property(ownRingProperty).toBool())
        return false;
    const QWidget *covered = widget;
    while (covered != nullptr && !covered->property(kFocusRingCoveredProperty).toBool())
        covered = covered->parentWidget();
    if (covered == nullptr)
        return false;
    // A text field shows where typing goes by its caret and its own focused edge.
    return qobject_cast<const QLineEdit *>(widget) == nullptr && qobject_cast<const QTextEdit *>(widget) == nullptr &&
           qobject_cast<const QPlainTextEdit *>(widget) == nullptr &&
           qobject_cast<const QAbstractSpinBox *>(widget) == nullptr;
}

void WorkbenchFocusRing::setRinged(QWidget *widget)
{
    if (m_ringed == widget)
        return;
    if (m_ringed)
        m_ringed->update();
    m_ringed = widget;
    if (m_ringed)
        m_ringed->update();
}

void WorkbenchFocusRing::setKeyboard(bool keyboard)
{
    if (m_keyboard == keyboard)
        return;
    m_keyboard = keyboard;
    // The focus stays where it is: only its look changes, in the filter's ring or in the control's own.
    QWidget *focus = QApplication::focusWidget();
    if (focus != nullptr)
        focus->update();
    setRinged(keyboard && takesRing(focus) ? focus : nullptr);
}

void WorkbenchFocusRing::paintRing(QWidget *widget) const
{
    const QRectF bounds(widget->rect());
    const double half = std::min(bounds.width(), bounds.height()) / 2;
    bool given = false;
    const double asked = widget->property(radiusProperty).toDouble(&given);
    const double radius = std::clamp(given ? asked : kFocusRingDefaultRadius, 0.0, half);
    const ThemePalette palette = WorkbenchEnvironment::of(widget).palette();
    QColor colour = palette.accent();
    if (widget->property(onArtworkProperty).toBool())
        colour = WorkbenchFluidAssets::chromeInk(palette);
    else if (widget->property(onAccentProperty).toBool())
        colour = palette.light() ? palette.surface() : palette.background();
    QPainter painter(widget);
    WBKeyboardFocusRing{radius, colour}.paint(painter, bounds, true);
}

bool WorkbenchFocusRing::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn: {
        if (!watched->isWidgetType())
            break;
        auto *widget = static_cast<QWidget *>(watched);
        switch (static_cast<QFocusEvent *>(event)->reason()) {
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
            // After a click, a focus that leaves a control now hidden is Qt moving it on, not the user's Tab.
            m_handedOn = m_pointerLast && m_left && m_left != widget && !m_left->isVisible();
            if (!m_handedOn)
                setKeyboard(true);
            break;
        case Qt::ShortcutFocusReason:
            setKeyboard(true);
            break;
        case Qt::MouseFocusReason:
            setKeyboard(false);
            break;
        default:
            break;
        }
        setRinged(m_keyboard && takesRing(widget) ? widget : nullptr);
        break;
    }
    case QEvent::FocusOut:
        if (watched->isWidgetType())
            m_left = static_cast<QWidget *>(watched);
        if (watched == m_ringed)
            setRinged(nullptr);
        break;
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
        // Seen before the key acts (a shortcut's key is offered as an override first and may never arrive as a
        // press): a focus the key's action places, on a page or a dialog it opens, is the keyboard's.
        if (!isModifierOnly(static_cast<QKeyEvent *>(event)->key())) {
            m_pointerLast = false;
            setKeyboard(true);
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
        m_pointerLast = true;
        setKeyboard(false);
        setRinged(nullptr);
        break;
    case QEvent::Paint:
        if (watched == m_ringed && m_ringed->hasFocus() && !m_ringed->property(ownRingProperty).toBool()) {
            // The control paints its face first; the ring lies over it, inside the same paint.
            watched->event(event);
            paintRing(m_ringed);
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace QuorvelDarireri
