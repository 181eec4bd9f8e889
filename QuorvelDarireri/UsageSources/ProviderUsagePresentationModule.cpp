/*
 * Connects the usage page's state to the workbench shell: it owns the `ProviderUsagePresentation`,
 * answers navigation from its open dialogs and turns destinations into selections. A source and a
 * balance are alternatives, so selecting one clears the other. Ids pass between `QUuid` and `Uuid`
 * as text.
 */
#include "QuorvelDarireri/UsageSources/ProviderUsagePresentationModule.h"

#include "QuorvelDarireri/WorkbenchShell/WorkbenchModuleOrder.h"

#include <QUuid>

namespace QuorvelDarireri {

WorkbenchModuleDescriptor ProviderUsagePresentationModule::descriptor()
{
    WorkbenchModuleDescriptor made;
    made.id = "usagePresentation";
    WorkbenchModuleOrder::usagePresentation.applyTo(made);
    made.partOf = ZazovoruVoda::WorkbenchRoute::ai;
    made.resetOn = ZazovoruVoda::WorkbenchRoute::ai;
    return made;
}

ProviderUsagePresentationModule::ProviderUsagePresentationModule(ProviderUsagePresentation::Factories factories)
    : m_presentation(std::make_unique<ProviderUsagePresentation>(std::move(factories)))
{
}

ProviderUsagePresentationModule::~ProviderUsagePresentationModule() = default;

bool ProviderUsagePresentationModule::hasOpenDialog() const
{
    return m_presentation->blocksNavigation();
}

void ProviderUsagePresentationModule::resetToRoot(ZazovoruVoda::WorkbenchRoute requested)
{
    // A request for another route leaves the open detail page selected.
    if (requested == ZazovoruVoda::WorkbenchRoute::ai)
        m_presentation->clearSelection();
}

void ProviderUsagePresentationModule::selectSource(const QUuid &source)
{
    // `QUuid` prints braces by default, so they are switched off for `parse`. Text it rejects
    // gives no id, and the page then shows its overview.
    const std::optional<ZazovoruVoda::Uuid> id =
        ZazovoruVoda::Uuid::parse(source.toString(QUuid::WithoutBraces).toStdString());
    // Cleared first, so a listener may see neither selected between the two signals, but not both.
    m_presentation->setSelectedAPIID(std::nullopt);
    m_presentation->setSelectedSourceID(id);
}

void ProviderUsagePresentationModule::selectBalance(const QUuid &balance)
{
    const std::optional<ZazovoruVoda::Uuid> id =
        ZazovoruVoda::Uuid::parse(balance.toString(QUuid::WithoutBraces).toStdString());
    m_presentation->setSelectedSourceID(std::nullopt);
    m_presentation->setSelectedAPIID(id);
}

void ProviderUsagePresentationModule::clearSelection()
{
    m_presentation->clearSelection();
}

bool ProviderUsagePresentationModule::ownsDestination(const ZazovoruVoda::WorkbenchDestination &destination) const
{
    // These are the same three cases `openDestination()` handles; a new kind must be added to
    // both, or it is claimed here and refused there.
    return destination.usageSource() || destination.usageBalance() ||
           destination.names(ZazovoruVoda::WorkbenchDestination::usageOverview());
}

bool ProviderUsagePresentationModule::openDestination(const ZazovoruVoda::WorkbenchDestination &destination)
{
    const auto asQUuid = [](const ZazovoruVoda::Uuid &id) {
        return QUuid::fromString(QString::fromStdString(id.text()));
    };
    if (const std::optional<ZazovoruVoda::Uuid> source = destination.usageSource())
        selectSource(asQUuid(*source));
    else if (const std::optional<ZazovoruVoda::Uuid> balance = destination.usageBalance())
        selectBalance(asQUuid(*balance));
    else if (destination.names(ZazovoruVoda::WorkbenchDestination::usageOverview()))
        clearSelection();
    else
        return false;
    // Reports that the destination was handled, not that its id exists among the sources or
    // balances.
    return true;
}

} // namespace QuorvelDarireri
