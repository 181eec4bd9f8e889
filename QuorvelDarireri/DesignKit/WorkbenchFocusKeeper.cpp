#include "QuorvelDarireri/DesignKit/WorkbenchFocusKeeper.h"

#include "QuorvelDarireri/DesignKit/WorkbenchFocusRing.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QMenu>
#include <QScrollArea>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace QuorvelDarireri {

namespace {

constexpr const char *kKeeperProperty = "quorvelFocusKeeper";
/// Enough to reach past a row of controls that went together (a sub-page's header and body) to the one before.
constexpr std::size_t kHeldKept = 12;
constexpr std::size_t kViewsKept = 16;
/// Turns of the event loop the keyboard waits for the opener of a view just closed to be made again.
constexpr int kAttempts = 4;
/// Room kept above and below a control scrolled into view, so its ring shows whole.
constexpr int kRevealMargin = 12;

} // namespace

WorkbenchFocusKeeper::WorkbenchFocusKeeper(QWidget *root, QWidget *chrome)
    : QObject(root), m_root(root), m_chrome(chrome)
{
    setObjectName(QStringLiteral("workbench-focus-keeper"));
    root->setProperty(kKeeperProperty, QVariant::fromValue(static_cast<QObject *>(this)));
    connect(qApp, &QApplication::focusChanged, this, &WorkbenchFocusKeeper::focusChanged);
    qApp->installEventFilter(this);
}

WorkbenchFocusKeeper *WorkbenchFocusKeeper::keep(QWidget *root, QWidget *chrome)
{
    if (root == nullptr)
        return nullptr;
    if (auto *kept = root->findChild<WorkbenchFocusKeeper *>(QString(), Qt::FindDirectChildrenOnly))
        return kept;
    return new WorkbenchFocusKeeper(root, chrome);
}

WorkbenchFocusKeeper *WorkbenchFocusKeeper::of(const QWidget *widget)
{
    for (const QWidget *place = widget; place != nullptr; place = place->parentWidget())
        if (auto *keeper = qobject_cast<WorkbenchFocusKeeper *>(place->property(kKeeperProperty).value<QObject *>()))
            return keeper;
    return nullptr;
}

void WorkbenchFocusKeeper::opened(QWidget *view)
{
    WorkbenchFocusKeeper *keeper = of(view);
    if (keeper == nullptr || view == nullptr)
        return;
    // The control held last outside the view (a control inside it has the keyboard only once the view shows), as it
    // stood while held: it may have gone out of sight with the page it opened the view from, or gone altogether.
    for (const Held &held : keeper->m_held)
        if (!held.control || (held.control != view && !view->isAncestorOf(held.control))) {
            keeper->note(view, held);
            return;
        }
    keeper->note(view, Held());
}

void WorkbenchFocusKeeper::opened(QWidget *view, QWidget *opener)
{
    if (WorkbenchFocusKeeper *keeper = of(view))
        keeper->note(view, keeper->heldFor(opener));
}

void WorkbenchFocusKeeper::closed(QWidget *view)
{
    if (WorkbenchFocusKeeper *keeper = of(view))
        keeper->markClosed(view);
}

void WorkbenchFocusKeeper::placed(QWidget *control)
{
    if (!WorkbenchFocusReturn::takesKeyboardFocus(control))
        return;
    WorkbenchFocusKeeper *keeper = of(control);
    if (keeper == nullptr) {
        control->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The person's place from now on, whatever the control it comes from: never taken for where the toolkit
    // passed the keyboard on by itself.
    keeper->m_placing = true;
    control->setFocus(Qt::OtherFocusReason);
    keeper->m_placing = false;
    if (keeper->inRoot(control))
        keeper->hold(control);
    keeper->m_placed = control;
    keeper->m_guessing = false;
    keeper->m_closedOn = nullptr;
    keeper->m_passed = false;
    keeper->m_passedTo = nullptr;
    // Given back as a view closes, it is where that view goes back to: a view shown in its place does too.
    for (View &record : keeper->m_views)
        if (record.closed || !record.view)
            record.opener = keeper->heldFor(control);
    if (WorkbenchFocusRing::keyboardMoved())
        keeper->reveal(control);
}

void WorkbenchFocusKeeper::note(QWidget *view, const Held &opener)
{
    if (view == nullptr)
        return;
    View record;
    record.view = view;
    record.opener = opener;
    for (const View &kept : m_views)
        // The same view made again, or a view shown in place of one that just closed (another source's detail in
        // place of the first's): the control that opened the first stays the one to go back to.
        if (kept.view == view || kept.closed)
            record.opener = kept.opener;
    m_views.erase(std::remove_if(m_views.begin(), m_views.end(),
                                 [view](const View &kept) { return !kept.view || kept.view == view || kept.closed; }),
                  m_views.end());
    if (m_views.size() >= kViewsKept)
        m_views.erase(m_views.begin());
    m_views.push_back(std::move(record));
    schedule();
}

void WorkbenchFocusKeeper::markClosed(QWidget *view)
{
    for (View &record : m_views)
        if (record.view == view) {
            record.closed = true;
            // Where the keyboard stands as the view closes is the toolkit's guess (the first control of the part
            // shown in its place), unless someone moves it on from there: the opener takes it back from there.
            if (QWidget *focus = QApplication::focusWidget();
                focus != nullptr && inRoot(focus) && focus != view && !view->isAncestorOf(focus))
                m_closedOn = focus;
            else
                m_guessing = true;
            schedule();
        }
}

bool WorkbenchFocusKeeper::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::FocusIn && watched->isWidgetType()) {
        // Reached by the keyboard (Tab, a wrap from the bar's end, a shortcut): in view, whatever scrolls around it.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        auto *widget = static_cast<QWidget *>(watched);
        if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason) &&
            inRoot(widget) && !m_passed)
            reveal(widget);
        return QObject::eventFilter(watched, event);
    }
    if (type == QEvent::Show) {
        if (auto *menu = qobject_cast<QMenu *>(watched))
            nameMenu(*menu);
        return QObject::eventFilter(watched, event);
    }
    if ((type != QEvent::Hide && type != QEvent::DeferredDelete) || !watched->isWidgetType() || event->spontaneous())
        return QObject::eventFilter(watched, event);
    auto *widget = static_cast<QWidget *>(watched);
    // A window going out of sight hides its views too: that closes none of them.
    if (widget->isWindow() || !inRoot(widget) || !widget->window()->isVisible())
        return QObject::eventFilter(watched, event);
    if (std::any_of(m_views.begin(), m_views.end(), [widget](const View &record) { return record.view == widget; }))
        markClosed(widget);
    // The control with the keyboard is going out of sight: let go of it first. Qt would hand it on to the next
    // control of the window itself, scrolling the page to that one (or onto the bar), before it comes back here.
    if (type == QEvent::Hide && widget->window()->isActiveWindow())
        if (QWidget *focus = QApplication::focusWidget();
            focus != nullptr && (focus == widget || widget->isAncestorOf(focus)))
            focus->clearFocus();
    return QObject::eventFilter(watched, event);
}

void WorkbenchFocusKeeper::nameMenu(QMenu &menu) const
{
    if (!menu.accessibleName().isEmpty())
        return;
    // A menu is named after its title, else after the control it opens from (the one it hangs from, or the one
    // with the keyboard as it opened), so a screen reader says what it is instead of an empty menu.
    QString name = menu.title();
    QWidget *trigger = menu.parentWidget();
    if (trigger == nullptr || !inRoot(trigger))
        trigger = QApplication::focusWidget();
    if (name.isEmpty() && trigger != nullptr && inRoot(trigger)) {
        name = trigger->accessibleName();
        if (auto *button = qobject_cast<QAbstractButton *>(trigger); name.isEmpty() && button != nullptr)
            name = button->text();
    }
    if (!name.isEmpty() && (inRoot(menu.parentWidget()) || inRoot(QApplication::focusWidget())))
        menu.setAccessibleName(name);
}

WorkbenchFocusKeeper::Held WorkbenchFocusKeeper::heldFor(QWidget *control) const
{
    Held held;
    if (control == nullptr)
        return held;
    held.control = control;
    held.place = WorkbenchFocusReturn(control, m_chrome);
    held.className = control->metaObject()->className();
    held.objectName = control->objectName();
    held.accessibleName = control->accessibleName();
    return held;
}

bool WorkbenchFocusKeeper::inRoot(const QWidget *widget) const
{
    return widget != nullptr && m_root && (widget == m_root || m_root->isAncestorOf(widget));
}

bool WorkbenchFocusKeeper::astray(const QWidget *widget) const
{
    if (widget == nullptr || widget->isWindow() || widget == m_root)
        return true;
    if (!WorkbenchFocusReturn::takesKeyboardFocus(widget) || widget->focusProxy() != nullptr)
        return true;
    // A scroller or a bare container a view handed the focus to: a screen reader says nothing for it, and the keys
    // act on nothing there.
    const bool container =
        qobject_cast<const QScrollArea *>(widget) != nullptr || widget->metaObject() == &QWidget::staticMetaObject;
    return container && widget->accessibleName().isEmpty();
}

QWidget *WorkbenchFocusKeeper::found(const Held &held) const
{
    if (WorkbenchFocusReturn::takesKeyboardFocus(held.control) && inRoot(held.control))
        return held.control;
    if (QWidget *standing = held.place.target(); standing != nullptr && inRoot(standing))
        return standing;
    if (!m_root || (held.objectName.isEmpty() && held.accessibleName.isEmpty()))
        return nullptr;
    // Its whole page was made again (another page shown in between): the control alike by its names.
    QWidget *named = nullptr;
    for (QWidget *candidate : m_root->findChildren<QWidget *>()) {
        if (astray(candidate) || candidate->metaObject()->className() != held.className)
            continue;
        if (!held.objectName.isEmpty() && candidate->objectName() == held.objectName &&
            (held.accessibleName.isEmpty() || candidate->accessibleName() == held.accessibleName))
            return candidate;
        if (named == nullptr && !held.accessibleName.isEmpty() && candidate->accessibleName() == held.accessibleName &&
            (held.objectName.isEmpty() || candidate->objectName() == held.objectName))
            named = candidate;
    }
    return named;
}

QWidget *WorkbenchFocusKeeper::firstControlIn(QWidget *view) const
{
    if (view == nullptr || !view->isVisible())
        return nullptr;
    // The first as the view reads, top to bottom and then along the line: a part made again joins the Tab order
    // last, so the order of the chain may not be the order on the page.
    QWidget *first = nullptr;
    QPoint firstPlace;
    for (QWidget *candidate : view->findChildren<QWidget *>()) {
        if (astray(candidate))
            continue;
        const QPoint place = candidate->mapTo(view, QPoint(0, 0));
        if (first == nullptr || place.y() < firstPlace.y() ||
            (place.y() == firstPlace.y() && place.x() < firstPlace.x())) {
            first = candidate;
            firstPlace = place;
        }
    }
    return first;
}

void WorkbenchFocusKeeper::focusChanged(QWidget *old, QWidget *now)
{
    if (!inRoot(old) && !inRoot(now))
        return;
    if (now != m_placed)
        m_placed = nullptr;
    // The control went (hidden, disabled, let go of, deleted): Qt hands the keyboard on to the next control of the
    // window, often the bar's first, or to nothing.
    const bool passed = now == nullptr || (old != nullptr && (!old->isVisible() || !old->isEnabled()));
    // Only where the person or a view put the keyboard counts as held; where Qt passed it on by itself does not.
    if (!passed && now != nullptr && inRoot(now) && !astray(now))
        hold(now);
    if (m_placing)
        return;
    if (m_guessing && now != nullptr && inRoot(now)) {
        m_guessing = false;
        m_closedOn = now;
        return;
    }
    if (old != nullptr && old == m_closedOn)
        m_closedOn = nullptr;
    if (passed) {
        m_passed = true;
        m_passedTo = now;
        schedule();
    } else if (m_passed && old == m_passedTo) {
        // Moved on from where Qt put it: a view placed it, and its placement stands unless it is astray too.
        m_passed = false;
        m_passedTo = nullptr;
    }
}

void WorkbenchFocusKeeper::hold(QWidget *control)
{
    m_held.erase(
        std::remove_if(m_held.begin(), m_held.end(), [control](const Held &held) { return held.control == control; }),
        m_held.end());
    m_held.push_front(heldFor(control));
    if (m_held.size() > kHeldKept)
        m_held.pop_back();
}

void WorkbenchFocusKeeper::reveal(QWidget *control)
{
    // Once the page has laid out what it just made; each scroller around the control, the innermost first.
    const QPointer<QWidget> target(control);
    QTimer::singleShot(0, this, [this, target] {
        if (!target || !target->isVisible() || QApplication::focusWidget() != target)
            return;
        for (QWidget *up = target->parentWidget(); up != nullptr && inRoot(up); up = up->parentWidget())
            if (auto *scroller = qobject_cast<QScrollArea *>(up))
                scroller->ensureWidgetVisible(target, 0, kRevealMargin);
    });
}

void WorkbenchFocusKeeper::schedule()
{
    if (m_scheduled)
        return;
    m_scheduled = true;
    QTimer::singleShot(0, this, &WorkbenchFocusKeeper::settle);
}

bool WorkbenchFocusKeeper::misplaced() const
{
    if (!m_root || !m_root->isVisible() || !m_root->window()->isActiveWindow() ||
        QApplication::activePopupWidget() != nullptr)
        return false;
    QWidget *focus = QApplication::focusWidget();
    if (focus != nullptr && !inRoot(focus))
        return false;
    if (m_placed && focus == m_placed && !astray(focus))
        return false;
    return astray(focus) || (m_passed && focus == m_passedTo) || (m_closedOn && focus == m_closedOn && closing());
}

bool WorkbenchFocusKeeper::closing() const
{
    return std::any_of(m_views.begin(), m_views.end(), [](const View &record) {
        return (record.closed || !record.view) && (!record.view || !record.view->isVisible());
    });
}

QWidget *WorkbenchFocusKeeper::placeForKeyboard() const
{
    if (!misplaced())
        return nullptr;
    QWidget *focus = QApplication::focusWidget();
    if (closing()) {
        // Not on the turn the view closed: a view shown in its place (its header made again, shown once the event
        // loop turns) keeps the keyboard inside instead, and the page it closed onto may make its controls again.
        if (m_attempts == 0)
            return nullptr;
        // The newest view closed: back to what opened it.
        for (auto record = m_views.rbegin(); record != m_views.rend(); ++record)
            if ((record->closed || !record->view) && (!record->view || !record->view->isVisible()))
                if (QWidget *opener = found(record->opener); opener != nullptr && opener != focus)
                    return opener;
        if (m_attempts < kAttempts)
            return nullptr;
    }
    // A view just opened: its first control.
    for (auto record = m_views.rbegin(); record != m_views.rend(); ++record)
        if (record->fresh && !record->closed)
            if (QWidget *first = firstControlIn(record->view); first != nullptr)
                return first;
    // A view made in place of the one that went shows its controls once the event loop turns: until then nothing
    // is astray enough to guess.
    if (!astray(focus) || m_attempts == 0)
        return nullptr;
    // The control held last, else the one standing nearest to where it stood; never one of the bar, where the
    // person only passed on their way to the page.
    for (const Held &held : m_held)
        if (QWidget *control = found(held); control != nullptr && control != focus && !inChrome(control))
            return control;
    return nullptr;
}

bool WorkbenchFocusKeeper::inChrome(const QWidget *widget) const
{
    return widget != nullptr && m_chrome && (widget == m_chrome || m_chrome->isAncestorOf(widget));
}

bool WorkbenchFocusKeeper::awaitsOpener() const
{
    return misplaced() && (m_attempts == 0 || (m_attempts < kAttempts && closing()));
}

void WorkbenchFocusKeeper::settle()
{
    m_scheduled = false;
    QWidget *target = placeForKeyboard();
    // The page a view closed onto may make its controls again on the next turn (the opener among them): the
    // keyboard waits for it a few turns rather than going elsewhere.
    if (target == nullptr && awaitsOpener()) {
        ++m_attempts;
        schedule();
        return;
    }
    m_attempts = 0;
    m_closedOn = nullptr;
    m_guessing = false;
    m_views.erase(std::remove_if(m_views.begin(), m_views.end(),
                                 [](const View &record) { return !record.view || record.closed; }),
                  m_views.end());
    for (View &record : m_views)
        record.fresh = false;
    // Where Qt passed the keyboard stays passed until someone moves it: a view whose controls show on a later turn
    // still takes it from there.
    if (target == nullptr)
        return;
    m_passed = false;
    m_passedTo = nullptr;
    m_placing = true;
    target->setFocus(Qt::OtherFocusReason);
    m_placing = false;
    // Given back to a person on the keyboard, the control is in view; a pointer's page stays where it was put.
    if (WorkbenchFocusRing::keyboardMoved())
        reveal(target);
}

} // namespace QuorvelDarireri
