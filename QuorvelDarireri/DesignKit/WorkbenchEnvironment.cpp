#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"

#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPalette>
#include <QPointer>
#include <QWidget>
#include <optional>

namespace QuorvelDarireri {

namespace {

/// What one widget carries: the values of a root, an owner for a pop-up window, local overrides of on-backdrop, the
/// control borders and the page layout. A child object, so it goes with its widget.
class EnvironmentHolder final : public QObject
{
public:
    explicit EnvironmentHolder(QWidget *widget) : QObject(widget)
    {
        setObjectName(QStringLiteral("qt_workbench_environment"));
    }

    std::optional<WorkbenchEnvironmentValues> values;
    QPointer<QWidget> owner;
    std::optional<bool> onBackdrop;
    std::optional<bool> controlBorders;
    std::optional<WorkbenchPageLayout> page;
};

EnvironmentHolder *holderOf(const QWidget *widget)
{
    // Every paint asks through all ancestors, whose children are mostly widgets: those are passed over with a flag
    // test instead of a failing cast each. A widget has one holder at most, made when its environment is applied,
    // which is mostly after its content was built: from the last child, a page of sixty cards finds it at once
    // instead of past every card on each of its controls' paints.
    const QObjectList &children = widget->children();
    for (auto child = children.crbegin(); child != children.crend(); ++child) {
        if ((*child)->isWidgetType())
            continue;
        if (auto *holder = dynamic_cast<EnvironmentHolder *>(*child))
            return holder;
    }
    return nullptr;
}

EnvironmentHolder *ensureHolder(QWidget *widget)
{
    if (EnvironmentHolder *holder = holderOf(widget))
        return holder;
    return new EnvironmentHolder(widget);
}

/// Widgets that depend on `root`: its descendants, and pop-up windows (with their descendants) owned by any of them.
QList<QWidget *> dependents(QWidget *root)
{
    QList<QWidget *> result{root};
    const QList<QWidget *> descendants = root->findChildren<QWidget *>();
    result.append(descendants);
    for (QWidget *topLevel : QApplication::topLevelWidgets()) {
        if (topLevel == root || result.contains(topLevel))
            continue;
        const EnvironmentHolder *holder = holderOf(topLevel);
        if (holder == nullptr || holder->owner.isNull())
            continue;
        if (holder->owner == root || root->isAncestorOf(holder->owner)) {
            result.append(topLevel);
            result.append(topLevel->findChildren<QWidget *>());
        }
    }
    return result;
}

void announceChange(QWidget *root)
{
    for (QWidget *widget : dependents(root)) {
        QEvent event(WorkbenchEnvironment::changeEventType());
        QCoreApplication::sendEvent(widget, &event);
        widget->update();
    }
}

bool applicationPaletteIsLight()
{
    if (qGuiApp == nullptr)
        return true;
    return QGuiApplication::palette().color(QPalette::Window).lightness() >= 128;
}

} // namespace

bool WorkbenchEnvironmentValues::resolvedLight() const
{
    return ThemePalette::isLight(appearance, systemLight);
}

ThemePalette WorkbenchEnvironmentValues::palette() const
{
    return ThemePalette(theme, systemLight, appearance, opacity);
}

WorkbenchEnvironmentValues WorkbenchEnvironment::launcherLook()
{
    WorkbenchEnvironmentValues values;
    values.theme = Palette::theme();
    values.opacity = Palette::opacity();
    values.appearance = Palette::appearance();
    values.systemLight = Palette::light();
    values.backgroundMotion = false;
    return values;
}

void WorkbenchEnvironment::apply(QWidget *root, const WorkbenchEnvironmentValues &values)
{
    if (root == nullptr)
        return;
    EnvironmentHolder *holder = ensureHolder(root);
    if (holder->values == values)
        return;
    holder->values = values;
    announceChange(root);
}

WorkbenchEnvironmentValues WorkbenchEnvironment::of(const QWidget *widget)
{
    std::optional<bool> onBackdrop;
    std::optional<bool> controlBorders;
    std::optional<WorkbenchPageLayout> page;
    const QWidget *current = widget;
    // A guard against an owner cycle set up by mistake.
    int steps = 0;
    while (current != nullptr && steps++ < 4096) {
        if (const EnvironmentHolder *holder = holderOf(current)) {
            if (!onBackdrop && holder->onBackdrop)
                onBackdrop = holder->onBackdrop;
            if (!controlBorders && holder->controlBorders)
                controlBorders = holder->controlBorders;
            if (!page && holder->page)
                page = holder->page;
            if (holder->values) {
                WorkbenchEnvironmentValues values = *holder->values;
                if (onBackdrop)
                    values.onBackdrop = *onBackdrop;
                if (controlBorders)
                    values.controlBorders = *controlBorders;
                if (page)
                    values.page = *page;
                return values;
            }
            if (!holder->owner.isNull()) {
                current = holder->owner.data();
                continue;
            }
        }
        current = current->parentWidget();
    }
    WorkbenchEnvironmentValues defaults;
    defaults.systemLight = applicationPaletteIsLight();
    if (onBackdrop)
        defaults.onBackdrop = *onBackdrop;
    if (controlBorders)
        defaults.controlBorders = *controlBorders;
    if (page)
        defaults.page = *page;
    return defaults;
}

ThemePalette WorkbenchEnvironment::paletteOf(const QWidget *widget)
{
    return of(widget).palette();
}

void WorkbenchEnvironment::setOwner(QWidget *popup, QWidget *owner)
{
    if (popup == nullptr)
        return;
    EnvironmentHolder *holder = ensureHolder(popup);
    if (holder->owner == owner)
        return;
    holder->owner = owner;
    announceChange(popup);
}

void WorkbenchEnvironment::announceAdoption(QWidget *widget)
{
    if (widget == nullptr)
        return;
    // A widget may rebuild its content on the news, deleting what lay beneath it.
    QList<QPointer<QWidget>> adopted{widget};
    for (QWidget *child : widget->findChildren<QWidget *>())
        adopted.append(child);
    for (const QPointer<QWidget> &each : adopted) {
        if (each.isNull())
            continue;
        QEvent event(changeEventType());
        QCoreApplication::sendEvent(each.data(), &event);
        each->update();
    }
}

void WorkbenchEnvironment::setOnBackdrop(QWidget *widget, bool onBackdrop)
{
    if (widget == nullptr)
        return;
    EnvironmentHolder *holder = ensureHolder(widget);
    if (holder->onBackdrop == onBackdrop)
        return;
    holder->onBackdrop = onBackdrop;
    announceChange(widget);
}

void WorkbenchEnvironment::setControlBorders(QWidget *widget, bool controlBorders)
{
    if (widget == nullptr)
        return;
    EnvironmentHolder *holder = ensureHolder(widget);
    if (holder->controlBorders == controlBorders)
        return;
    holder->controlBorders = controlBorders;
    announceChange(widget);
}

void WorkbenchEnvironment::setPageLayout(QWidget *widget, const WorkbenchPageLayout &layout)
{
    if (widget == nullptr)
        return;
    EnvironmentHolder *holder = ensureHolder(widget);
    if (holder->page == layout)
        return;
    holder->page = layout;
    announceChange(widget);
}

QEvent::Type WorkbenchEnvironment::changeEventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

} // namespace QuorvelDarireri
