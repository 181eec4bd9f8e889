#pragma once

#include "QuorvelDarireri/UsageSources/ProviderUsagePresentation.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchModuleCapabilities.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchModuleDescriptor.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchShellModule.h"

#include <memory>

namespace QuorvelDarireri {

/// The service usage page's state in the workbench shell: made first, so navigation asks it before any other
/// module whether the page may be left (an open editor, manager, sheet or confirmation keeps the page), and taken
/// back to the overview whenever the header or a notification opens the `ai` route.
class ProviderUsagePresentationModule final : public WorkbenchShellModule, public WorkbenchDestinationOpening
{
public:
    static WorkbenchModuleDescriptor descriptor();

    explicit ProviderUsagePresentationModule(ProviderUsagePresentation::Factories factories = {});
    ~ProviderUsagePresentationModule() override;

    ProviderUsagePresentation &presentation() const { return *m_presentation; }

    bool hasOpenDialog() const override;
    void resetToRoot(ZazovoruVoda::WorkbenchRoute requested) override;

    /// That source on the page, and no API balance.
    void selectSource(const QUuid &source);
    /// One API balance on the page, and no source.
    void selectBalance(const QUuid &balance);
    /// Back to the page's overview: no source and no API balance selected.
    void clearSelection();

    /// A source or a balance selected, or neither.
    bool ownsDestination(const ZazovoruVoda::WorkbenchDestination &destination) const override;
    bool openDestination(const ZazovoruVoda::WorkbenchDestination &destination) override;

private:
    std::unique_ptr<ProviderUsagePresentation> m_presentation;
};

} // namespace QuorvelDarireri
