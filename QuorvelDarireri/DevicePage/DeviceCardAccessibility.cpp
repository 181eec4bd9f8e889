#include "QuorvelDarireri/DevicePage/DeviceCardAccessibility.h"

#include "QuorvelDarireri/DesignKit/PaintedElementAccessible.h"
#include "QuorvelDarireri/DevicePage/DeviceCardContent.h"
#include "QuorvelDarireri/DevicePage/DeviceDashboardTile.h"

#include <QAccessibleWidget>
#include <QWidget>
#include <memory>
#include <vector>

namespace QuorvelDarireri {

namespace {

/// One painted part, read afresh from its card on every question so it always tells the current layout.
class DeviceCardPartAccessible final : public PaintedElementAccessible
{
public:
    DeviceCardPartAccessible(DeviceCardContent *card, std::size_t index)
        : PaintedElementAccessible(card), m_index(index)
    {
    }

    bool isValid() const override { return card() != nullptr && part().has_value(); }

    QString text(QAccessible::Text kind) const override
    {
        const auto shown = part();
        if (!shown)
            return {};
        if (kind == kDeviceAccessibleIdentifierText)
            return shown->identifier;
        if (kind == QAccessible::Description)
            return shown->help;
        return kind == QAccessible::Name ? shown->text : QString();
    }

    QRect rect() const override
    {
        const auto shown = part();
        if (!shown || shown->frame.isEmpty() || !card()->isVisible())
            return {};
        // Rounded edge by edge, so a part keeps its painted height instead of growing to cover a split pixel.
        const QRectF &frame = shown->frame;
        const QRect local = QRect(qRound(frame.x()), qRound(frame.y()), qRound(frame.width()), qRound(frame.height()))
                                .intersected(card()->rect());
        return QRect(card()->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override
    {
        const auto shown = part();
        return shown ? shown->role : QAccessible::NoRole;
    }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.readOnly = true;
        state.invisible = rect().isEmpty();
        return state;
    }

private:
    DeviceCardContent *card() const { return host<DeviceCardContent>(); }
    std::optional<DeviceCardAccessiblePart> part() const
    {
        if (card() == nullptr)
            return std::nullopt;
        std::vector<DeviceCardAccessiblePart> parts = card()->accessibleParts();
        if (m_index >= parts.size())
            return std::nullopt;
        return std::move(parts[m_index]);
    }

    std::size_t m_index;
};

/// The card drawing: its child widgets (chart, badge) first, then its painted parts. Their number follows the card
/// (a process card lists as many rows as it shows): a part's interface is made when the card first shows that many
/// and lives as long as this one, which Qt keeps until the card is destroyed.
class DeviceCardContentAccessible final : public QAccessibleWidget
{
public:
    explicit DeviceCardContentAccessible(DeviceCardContent *card) : QAccessibleWidget(card, QAccessible::Grouping) {}
    ~DeviceCardContentAccessible() override
    {
        for (const QAccessible::Id id : m_parts)
            QAccessible::deleteAccessibleInterface(id);
    }

    QString text(QAccessible::Text kind) const override
    {
        const QString own = QAccessibleWidget::text(kind);
        if (kind == QAccessible::Description && own.isEmpty())
            return card()->drawnSummary();
        return own;
    }

    int childCount() const override { return QAccessibleWidget::childCount() + int(shownParts()); }
    QAccessibleInterface *child(int index) const override
    {
        const int widgets = QAccessibleWidget::childCount();
        if (index < widgets)
            return QAccessibleWidget::child(index);
        const std::size_t part = std::size_t(index - widgets);
        return part < shownParts() ? QAccessible::accessibleInterface(m_parts[part]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const std::size_t shown = shownParts();
        for (std::size_t index = 0; index < shown; ++index)
            if (QAccessible::accessibleInterface(m_parts[index]) == child)
                return QAccessibleWidget::childCount() + int(index);
        return QAccessibleWidget::indexOfChild(child);
    }

private:
    DeviceCardContent *card() const { return static_cast<DeviceCardContent *>(widget()); }
    /// How many parts the card shows now, with an interface made for each.
    std::size_t shownParts() const
    {
        const std::size_t count = card()->accessibleParts().size();
        while (m_parts.size() < count) {
            auto *part = new DeviceCardPartAccessible(card(), m_parts.size());
            m_parts.push_back(QAccessible::registerAccessibleInterface(part));
        }
        return count;
    }

    mutable std::vector<QAccessible::Id> m_parts;
};

/// A dashboard tile: one button that opens its card in normal mode; while the layout is edited, a group of the
/// card and its hide and style buttons, which no press opens.
class DeviceDashboardTileAccessible final : public QAccessibleWidget
{
public:
    explicit DeviceDashboardTileAccessible(DeviceDashboardTile *tile) : QAccessibleWidget(tile, QAccessible::Button) {}

    QAccessible::Role role() const override { return pressable() ? QAccessible::Button : QAccessible::Grouping; }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (pressable())
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString &name) override
    {
        if (name == pressAction()) {
            tile()->performPress();
            return;
        }
        QAccessibleWidget::doAction(name);
    }

    QStringList keyBindingsForAction(const QString &name) const override
    {
        return name == pressAction() ? QStringList{QStringLiteral("Space"), QStringLiteral("Return")}
                                     : QAccessibleWidget::keyBindingsForAction(name);
    }

private:
    DeviceDashboardTile *tile() const { return static_cast<DeviceDashboardTile *>(widget()); }
    bool pressable() const { return !tile()->editing() && !tile()->isGhost(); }
};

QAccessibleInterface *makeDeviceCardAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("QuorvelDarireri::DeviceDashboardTile") && object != nullptr &&
        object->isWidgetType())
        return new DeviceDashboardTileAccessible(static_cast<DeviceDashboardTile *>(object));
    if (className == QLatin1String("QuorvelDarireri::DeviceCardContent") && object != nullptr && object->isWidgetType())
        return new DeviceCardContentAccessible(static_cast<DeviceCardContent *>(object));
    return nullptr;
}

} // namespace

QString deviceAccessibleIdentifier(QAccessibleInterface *element)
{
    if (element == nullptr)
        return {};
    if (QObject *object = element->object())
        return object->objectName();
    return element->text(kDeviceAccessibleIdentifierText);
}

void installDeviceCardAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(makeDeviceCardAccessible);
        return true;
    }();
    (void)installed;
}

} // namespace QuorvelDarireri
