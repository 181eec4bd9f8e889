/*
 * Stores values for a widget subtree in a hidden child object of the widget they are set on, and
 * reads them by walking up from the asking widget. Setters create that holder on first use;
 * getters never do, and fall back to a null coordinator, a null id or an unlimited body. Only the
 * body limit announces its changes, so readers of the other two values must ask again.
 */
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalEnvironment.h"

#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>
#include <optional>

namespace QuorvelDarireri {

namespace {

/// A child object of the widget that carries values, so they go with it.
class WorkbenchModalEnvironmentHolder final : public QObject
{
public:
    explicit WorkbenchModalEnvironmentHolder(QWidget *widget) : QObject(widget)
    {
        setObjectName(QStringLiteral("qt_workbench_modal_environment"));
    }

    // Unset and set to null differ: an unset value sends the search on to the parent, while a null
    // coordinator or null id that was set ends it there.
    std::optional<QPointer<WorkbenchModalCoordinator>> coordinator;
    std::optional<QUuid> parentID;
    std::optional<double> bodyLimit;
};

WorkbenchModalEnvironmentHolder *modalEnvironmentHolderOf(const QWidget *widget)
{
    // Looks at direct children only, so a holder deeper in the tree is not mistaken for this
    // widget's. The holder has no `Q_OBJECT`, hence `dynamic_cast` rather than `qobject_cast`.
    for (QObject *child : widget->children()) {
        if (auto *holder = dynamic_cast<WorkbenchModalEnvironmentHolder *>(child))
            return holder;
    }
    return nullptr;
}

WorkbenchModalEnvironmentHolder *ensureModalEnvironmentHolder(QWidget *widget)
{
    if (WorkbenchModalEnvironmentHolder *holder = modalEnvironmentHolderOf(widget))
        return holder;
    return new WorkbenchModalEnvironmentHolder(widget);
}

/// The nearest value up the parent chain that `pick` finds.
template <typename Pick>
auto nearestModalValue(const QWidget *widget, Pick pick)
    -> decltype(pick(std::declval<WorkbenchModalEnvironmentHolder &>()))
{
    // Starts at the widget itself. A holder without the wanted value is passed over: content that
    // carries only a body limit still lets `coordinatorOf` reach the coordinator set on the host
    // above it.
    for (const QWidget *current = widget; current != nullptr; current = current->parentWidget()) {
        if (WorkbenchModalEnvironmentHolder *holder = modalEnvironmentHolderOf(current)) {
            if (auto value = pick(*holder))
                return value;
        }
    }
    return std::nullopt;
}

} // namespace

void WorkbenchModalEnvironment::setCoordinator(QWidget *widget, WorkbenchModalCoordinator *coordinator)
{
    if (widget != nullptr)
        ensureModalEnvironmentHolder(widget)->coordinator = QPointer<WorkbenchModalCoordinator>(coordinator);
}

WorkbenchModalCoordinator *WorkbenchModalEnvironment::coordinatorOf(const QWidget *widget)
{
    const auto found =
        nearestModalValue(widget, [](WorkbenchModalEnvironmentHolder &holder) { return holder.coordinator; });
    return found ? found->data() : nullptr;
}

void WorkbenchModalEnvironment::setParentID(QWidget *widget, const QUuid &id)
{
    if (widget != nullptr)
        ensureModalEnvironmentHolder(widget)->parentID = id;
}

QUuid WorkbenchModalEnvironment::parentIDOf(const QWidget *widget)
{
    return nearestModalValue(widget, [](WorkbenchModalEnvironmentHolder &holder) { return holder.parentID; })
        .value_or(QUuid());
}

void WorkbenchModalEnvironment::setBodyLimit(QWidget *widget, double limit)
{
    if (widget == nullptr)
        return;
    WorkbenchModalEnvironmentHolder *holder = ensureModalEnvironmentHolder(widget);
    // An unset limit equals no number, so the first call announces even an infinite one.
    if (holder->bodyLimit == limit)
        return;
    // Stored before the events go out, so a handler that calls `bodyLimitOf` reads the new value.
    holder->bodyLimit = limit;
    // Takes in descendants at every depth but not `widget` itself; delivery is synchronous, so all
    // have reacted when this returns.
    const QList<QWidget *> beneath = widget->findChildren<QWidget *>();
    for (QWidget *child : beneath) {
        QEvent event(bodyLimitChangeEventType());
        QCoreApplication::sendEvent(child, &event);
    }
}

double WorkbenchModalEnvironment::bodyLimitOf(const QWidget *widget)
{
    return nearestModalValue(widget, [](WorkbenchModalEnvironmentHolder &holder) { return holder.bodyLimit; })
        .value_or(kUnlimitedBody);
}

QEvent::Type WorkbenchModalEnvironment::bodyLimitChangeEventType()
{
    // Registered once, on the first call; later calls must return the same type for handlers to
    // recognise the event.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

} // namespace QuorvelDarireri
