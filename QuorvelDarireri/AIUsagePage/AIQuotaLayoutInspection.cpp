/*
 * Tells where named regions lie on screen, through a registry hung on a widget as a dynamic
 * property. A measured widget carries a filter that, at each show event, climbs to the nearest
 * registry and files the widget there; a later query turns the entry into a global rectangle. The
 * registry is kept as a bare pointer, so it must outlive its property or be uninstalled first.
 */
#include "QuorvelDarireri/AIUsagePage/AIQuotaLayoutInspection.h"

#include <QEvent>
#include <QVariant>
#include <cmath>

namespace QuorvelDarireri {

namespace {

constexpr const char *kProperty = "qz.aiQuotaLayoutInspection";

/// Registers the widget it watches whenever that is shown: a region made before its page joined the window of a
/// registry is found there all the same.
class MeasuredRegion final : public QObject
{
public:
    // The widget is the filter's parent, so the two are deleted together and nobody has to remove
    // the filter.
    MeasuredRegion(QWidget *widget, QString identifier) : QObject(widget), m_identifier(std::move(identifier))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            if (auto *widget = qobject_cast<QWidget *>(watched))
                if (AIQuotaLayoutInspection *inspection = AIQuotaLayoutInspection::of(widget))
                    inspection->registerWidget(m_identifier, widget);
        return false;
    }

private:
    QString m_identifier;
};

} // namespace

void AIQuotaLayoutInspection::measure(QWidget *widget, const QString &identifier)
{
    if (widget != nullptr)
        new MeasuredRegion(widget, identifier);
}

void AIQuotaLayoutInspection::install(QWidget *root, AIQuotaLayoutInspection *registry)
{
    if (root != nullptr)
        root->setProperty(kProperty, QVariant::fromValue(static_cast<void *>(registry)));
}

AIQuotaLayoutInspection *AIQuotaLayoutInspection::of(const QWidget *widget)
{
    for (const QWidget *current = widget; current != nullptr; current = current->parentWidget()) {
        const QVariant value = current->property(kProperty);
        // A root set to nullptr still holds a valid variant, so the climb ends there with nullptr
        // and does not go on to an outer registry.
        if (value.isValid())
            return static_cast<AIQuotaLayoutInspection *>(value.value<void *>());
    }
    return nullptr;
}

void AIQuotaLayoutInspection::registerWidget(const QString &identifier, QWidget *widget)
{
    // No rectangle is stored, so a later resize is followed at query time.
    m_regions[identifier] = Region{widget, std::nullopt};
}

void AIQuotaLayoutInspection::registerRegion(const QString &identifier, QWidget *owner, const QRectF &rect)
{
    m_regions[identifier] = Region{owner, rect};
}

std::optional<QRectF> AIQuotaLayoutInspection::screenFrame(const QString &identifier) const
{
    const auto found = m_regions.find(identifier);
    if (found == m_regions.end())
        return std::nullopt;
    const QWidget *owner = found->second.owner.data();
    if (owner == nullptr || !owner->isVisible() || !owner->window()->isVisible())
        return std::nullopt;
    const QRectF local = found->second.rect.value_or(QRectF(owner->rect()));
    // Only the corner is mapped: (10, 20) sized 30 x 40 in an owner at global (100, 200) becomes
    // (110, 220), still 30 x 40.
    const QRectF frame(owner->mapToGlobal(local.topLeft()), local.size());
    const bool finite = std::isfinite(frame.x()) && std::isfinite(frame.y()) && std::isfinite(frame.width()) &&
                        std::isfinite(frame.height());
    if (!finite || !(frame.width() > 0) || !(frame.height() > 0))
        return std::nullopt;
    return frame;
}

} // namespace QuorvelDarireri
