#include "QuorvelDarireri/DesignKit/WorkbenchRemake.h"

#include "QuorvelDarireri/DesignKit/WBChoicePopup.h"
#include "QuorvelDarireri/DesignKit/WBContentPopup.h"
#include "QuorvelDarireri/DesignKit/WorkbenchFocusRing.h"

#include <QAccessible>
#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <limits>
#include <vector>

namespace QuorvelDarireri::WorkbenchRemake {

namespace {

bool within(const QWidget *part, const QWidget *widget)
{
    return part != nullptr && widget != nullptr && (widget == part || part->isAncestorOf(widget));
}

/// The control a pop-up window was opened from; none for any other window.
QWidget *popupAnchor(const QWidget *window, bool openOnly)
{
    if (const auto *list = qobject_cast<const WBChoicePopup *>(window))
        return openOnly && (!list->isVisible() || list->isDismissing()) ? nullptr : list->anchor();
    if (const auto *popover = qobject_cast<const WBContentPopup *>(window))
        return openOnly && (!popover->isVisible() || popover->isDismissing()) ? nullptr : popover->anchor();
    return nullptr;
}

/// The pop-up windows that show, opened from inside `part`.
QList<QWidget *> openPopups(const QWidget *part)
{
    QList<QWidget *> popups;
    if (part == nullptr)
        return popups;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (within(part, popupAnchor(window, true)))
            popups.append(window);
    // A menu of the platform, opened from a control of the part, is a child window of that control.
    if (QWidget *menu = QApplication::activePopupWidget(); menu != nullptr && !popups.contains(menu))
        if (within(part, menu->parentWidget()))
            popups.append(menu);
    return popups;
}

/// Whether `widget` takes the keyboard, or will once its new part shows: enabled, focusable, and neither it nor an
/// ancestor up to `part` hidden on purpose.
bool takesKeyboard(const QWidget *widget, const QWidget *part)
{
    if (widget->focusPolicy() == Qt::NoFocus || !widget->isEnabled() || widget->focusProxy() != nullptr)
        return false;
    for (const QWidget *each = widget; each != nullptr; each = each->parentWidget()) {
        if (each->testAttribute(Qt::WA_WState_ExplicitShowHide) && each->testAttribute(Qt::WA_WState_Hidden))
            return false;
        if (each == part)
            break;
    }
    return true;
}

int roleOf(QWidget *widget)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face != nullptr ? static_cast<int>(face->role()) : 0;
}

/// The name a control is told by; a value that follows it after "，" ("按日期排序，降序") changes with the step taken
/// and is left out.
QString nameOf(QWidget *widget)
{
    QString name = widget->accessibleName();
    if (name.isEmpty())
        if (QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget))
            name = face->text(QAccessible::Name);
    return name.section(QStringLiteral("，"), 0, 0);
}

QList<QWidget *> controlsOf(const QList<QWidget *> &parts)
{
    QList<QWidget *> controls;
    for (QWidget *part : parts) {
        if (part == nullptr)
            continue;
        if (takesKeyboard(part, part))
            controls.append(part);
        for (QWidget *child : part->findChildren<QWidget *>())
            if (takesKeyboard(child, part))
                controls.append(child);
    }
    return controls;
}

constexpr const char *kStandsInFor = "quorvelStandsInFor";

/// Forgets what a stand-in holds the keyboard for once the person acts on it: a key or a click there is a choice of
/// theirs, and a later remake must not take the keyboard from it.
class StandInRelease final : public QObject
{
public:
    explicit StandInRelease(QWidget *standIn) : QObject(standIn) { standIn->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress) {
            watched->setProperty(kStandsInFor, QVariant());
            watched->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }
};

} // namespace

QString awaitedName(const QWidget *standIn)
{
    if (standIn == nullptr)
        return {};
    const QVariantList awaited = standIn->property(kStandsInFor).toList();
    return awaited.size() == 5 ? awaited.at(2).toString() : QString();
}

QWidget *heldControl(const QWidget *part)
{
    if (part == nullptr)
        return nullptr;
    const QWidget *window = part->window();
    QWidget *control = QApplication::focusWidget();
    if (control != nullptr && control->window() != window)
        // The keys are in a pop-up: the person holds the control it opened from. In another window they hold
        // what this window gives the keyboard to when it has it again.
        control = popupAnchor(control->window(), false);
    if (control == nullptr)
        control = window->focusWidget();
    if (within(part, control))
        return control;
    for (QWidget *popup : openPopups(part))
        if (QWidget *anchor = popupAnchor(popup, false))
            return anchor;
    return nullptr;
}

bool holdsOpenPopup(const QWidget *part)
{
    return !openPopups(part).isEmpty();
}

void retire(QWidget *part)
{
    if (part == nullptr)
        return;
    if (QWidget *focus = QApplication::focusWidget(); within(part, focus))
        focus->clearFocus();
    part->hide();
    part->deleteLater();
}

Held::Held(const QWidget *part)
{
    QWidget *control = heldControl(part);
    if (control == nullptr)
        return;
    m_holds = true;
    m_control = control;
    m_className = control->metaObject()->className();
    m_role = roleOf(control);
    m_objectName = control->objectName();
    m_accessibleName = nameOf(control);
    const QList<QWidget *> before = controlsOf({const_cast<QWidget *>(part)});
    for (QWidget *each : before) {
        if (each == control)
            break;
        if (each->metaObject()->className() == m_className && each->objectName() == m_objectName &&
            roleOf(each) == m_role && nameOf(each) == m_accessibleName)
            ++m_ordinal;
    }
    if (QWidget *top = control->window()) {
        m_centre = control->mapTo(top, control->rect().center());
        m_hadWindow = true;
    }
    if (const QVariantList awaited = control->property(kStandsInFor).toList(); awaited.size() == 5)
        m_awaited = Identity{awaited.at(0).toByteArray(), awaited.at(1).toInt(), awaited.at(2).toString(),
                             awaited.at(3).toString(), awaited.at(4).toInt()};
}

QWidget *Held::alike(const QList<QWidget *> &controls, const Identity &identity) const
{
    QWidget *firstAlike = nullptr;
    int ordinal = 0;
    for (QWidget *each : controls) {
        if (each->metaObject()->className() != identity.className || each->objectName() != identity.objectName ||
            roleOf(each) != identity.role || nameOf(each) != identity.accessibleName)
            continue;
        if (firstAlike == nullptr)
            firstAlike = each;
        if (ordinal++ == identity.ordinal)
            return each;
    }
    return firstAlike;
}

QWidget *Held::restore(const QList<QWidget *> &parts) const
{
    if (!m_holds)
        return nullptr;
    QList<QWidget *> shown;
    for (QWidget *part : parts) {
        if (part == nullptr)
            continue;
        // A part just added to a shown view is shown on a later turn: now, so that its controls have their places.
        if (part->parentWidget() != nullptr && part->parentWidget()->isVisible() &&
            !(part->testAttribute(Qt::WA_WState_ExplicitShowHide) && part->testAttribute(Qt::WA_WState_Hidden)))
            part->show();
        shown.append(part);
    }
    const QList<QWidget *> controls = controlsOf(shown);
    const Identity own{m_className, m_role, m_objectName, m_accessibleName, m_ordinal};
    // The person's own control first, where it takes the keyboard again, then the stand-in that held it meanwhile.
    QWidget *target = m_awaited ? alike(controls, *m_awaited) : nullptr;
    if (target == nullptr)
        target = alike(controls, own);
    bool standsIn = false;
    if (target == nullptr && m_hadWindow) {
        // Gone, or disabled by the step the person took (下一页 on the last page): the control nearest to where it
        // stood, so the next key acts close to where the last one did.
        qint64 nearest = std::numeric_limits<qint64>::max();
        for (QWidget *each : controls) {
            if (each->window() == nullptr)
                continue;
            const QPoint offset = each->mapTo(each->window(), each->rect().center()) - m_centre;
            const qint64 distance = qint64(offset.x()) * offset.x() + qint64(offset.y()) * offset.y();
            if (distance < nearest) {
                nearest = distance;
                target = each;
            }
        }
        standsIn = target != nullptr;
    }
    if (target == nullptr)
        return nullptr;
    if (standsIn) {
        // Until the person acts on it, the nearest control holds the keyboard for theirs: the next remake gives it
        // back once the step is done and that control takes the keyboard again, and a dialog the step raised
        // returns to it.
        const Identity &awaited = m_awaited ? *m_awaited : own;
        target->setProperty(kStandsInFor, QVariantList{awaited.className, awaited.role, awaited.objectName,
                                                       awaited.accessibleName, awaited.ordinal});
        new StandInRelease(target);
    }
    // Shown now, not on the layout's later turn: the window gives the keyboard back only to a shown control.
    std::vector<QWidget *> unshown;
    for (QWidget *each = target; each != nullptr && !each->isVisible(); each = each->parentWidget()) {
        if (each->testAttribute(Qt::WA_WState_ExplicitShowHide) && each->testAttribute(Qt::WA_WState_Hidden))
            break;
        unshown.push_back(each);
        if (each->isWindow())
            break;
    }
    if (!unshown.empty() && !unshown.back()->isWindow() && unshown.back()->parentWidget() != nullptr &&
        unshown.back()->parentWidget()->isVisible())
        for (auto each = unshown.rbegin(); each != unshown.rend(); ++each)
            (*each)->show();
    target->setFocus(WorkbenchFocusRing::keyboardMoved() ? Qt::TabFocusReason : Qt::MouseFocusReason);
    return target;
}

void chainTabOrder(QWidget *before, const QList<QWidget *> &parts, QWidget *after)
{
    QWidget *last = before;
    for (QWidget *control : controlsOf(parts)) {
        if (!(control->focusPolicy() & Qt::TabFocus))
            continue;
        // A part made before its view joined a window has no order with the view's controls yet.
        if (last != nullptr && last->window() == control->window())
            QWidget::setTabOrder(last, control);
        last = control;
    }
    if (last != nullptr && after != nullptr && last != after && last->window() == after->window())
        QWidget::setTabOrder(last, after);
    placeCompoundsBeforeTheirParts(parts);
}

void placeCompoundsBeforeTheirParts(const QList<QWidget *> &parts)
{
    // A compound control (a select, whose button takes its focus) is a Tab stop of its own that hands the focus on
    // to its part. Moving the part leaves the compound where it was made, often after the last buttons: Tab would
    // reach it there and jump back to its part, skipping what lies between. The toolkit moves a widget in the
    // order only while it takes the focus itself, so the compound drops its proxy for the move.
    std::vector<QWidget *> compounds;
    for (QWidget *part : parts) {
        if (part == nullptr)
            continue;
        QList<QWidget *> within = part->findChildren<QWidget *>();
        within.prepend(part);
        for (QWidget *each : within)
            if (QWidget *proxy = each->focusProxy(); proxy != nullptr && each->isAncestorOf(proxy))
                compounds.push_back(each);
    }
    for (QWidget *compound : compounds) {
        QWidget *part = compound->focusProxy();
        QWidget *previous = part->previousInFocusChain();
        if (previous == compound || previous == part || previous->window() != part->window())
            continue;
        const Qt::FocusPolicy policy = compound->focusPolicy();
        compound->setFocusProxy(nullptr);
        compound->setFocusPolicy(Qt::TabFocus);
        QWidget::setTabOrder(previous, compound);
        QWidget::setTabOrder(compound, part);
        compound->setFocusPolicy(policy);
        compound->setFocusProxy(part);
    }
}

Scheduler::Scheduler(QWidget *view, std::function<void()> remake)
    : QObject(view), m_view(view), m_remake(std::move(remake))
{
}

void Scheduler::request()
{
    m_pending = true;
    resume();
}

void Scheduler::resume()
{
    if (m_posted || !m_pending)
        return;
    m_posted = true;
    // Controls of the old part may be sending the change that asks for this: the remake waits until they returned.
    QTimer::singleShot(0, this, [this] {
        m_posted = false;
        run();
    });
}

void Scheduler::flush()
{
    run();
}

void flushWithin(QWidget *part)
{
    if (part == nullptr)
        return;
    // A remake may take views out with their schedulers.
    std::vector<QPointer<Scheduler>> schedulers;
    for (Scheduler *scheduler : part->findChildren<Scheduler *>())
        schedulers.emplace_back(scheduler);
    for (const QPointer<Scheduler> &scheduler : schedulers)
        if (scheduler)
            scheduler->flush();
}

void Scheduler::run()
{
    if (!m_pending || !m_view)
        return;
    if (holdsOpenPopup(m_view)) {
        m_heldBack = true;
        watchPopups();
        return;
    }
    m_heldBack = false;
    m_pending = false;
    m_remake();
}

void Scheduler::watchPopups()
{
    for (QWidget *popup : openPopups(m_view)) {
        // Closed lists delete themselves; a popover may only hide. Either way the held remake runs after it.
        connect(popup, &QObject::destroyed, this, &Scheduler::resume, Qt::UniqueConnection);
        popup->installEventFilter(this);
    }
}

bool Scheduler::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Hide && m_heldBack)
        resume();
    return QObject::eventFilter(watched, event);
}

} // namespace QuorvelDarireri::WorkbenchRemake
