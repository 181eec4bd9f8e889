/*
 * Edits a stored API connection through the page's connection manager, tries to leave by
 * navigating and by closing, and finally discards the edit. The unsaved draft must hold the page
 * on its source until the discard, which must wipe the typed key and leave the stored source as it
 * was. Each step works on the state left by the one before it.
 */
#include "QuorvelDarireri/Checks/Harness/CheckRecorder.h"
#include "QuorvelDarireri/Checks/Usage/UsageStatisticsFixture.h"
#include "QuorvelDarireri/Checks/Usage/UsageStatisticsProbes.h"
#include "QuorvelDarireri/Checks/Usage/UsageStatisticsScenarios.h"
#include "QuorvelDarireri/UsageConnectionManager/UsageConnectionManager.h"
#include "QuorvelDarireri/UsageSources/APIBalanceModel.h"
#include "QuorvelDarireri/UsageSources/APIBalanceModule.h"
#include "QuorvelDarireri/UsageSources/ProviderUsagePresentation.h"
#include "QuorvelDarireri/UsageSources/ProviderUsagePresentationModule.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchRootView.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

#include "ZazovoruVoda/ServiceUsage/UsagePresentationSourceID.h"

#include <QPointer>
#include <algorithm>

namespace QuorvelDarireri::UsageStatisticsScenarios {

void balanceEditing(Run &run)
{
    UsageStatisticsFixture &fixture = run.fixture;
    CheckCounts &counts = run.counts;
    ProviderUsagePresentation &page = fixture.modules().usagePresentation->presentation();
    // A copy taken before any edit; the last check looks for an equal source, so a changed field
    // would show.
    const ZazovoruVoda::APIBalanceConfiguration stored = fixture.balanceSource();
    const ZazovoruVoda::Uuid apiID = stored.id();

    counts.record(UsageStatisticsProbes::pressLabelled(QStringLiteral("编辑连接"), &fixture.host()),
                  QStringLiteral("API detail opens its own connection editor"));
    fixture.settle();
    // The manager is watched by pointer: the discard below ends it, and whatever it says afterwards it says
    // through `changed` before it goes.
    QPointer<UsageConnectionManager> manager = dynamic_cast<UsageConnectionManager *>(page.connectionManager());
    // The pointer is null when the page has no manager or one of another type. Later uses test it
    // first, so a failed opening is recorded as failed checks and not as a crash.
    counts.record(manager && manager->selectedSourceID() == ZazovoruVoda::UsagePresentationSourceID::api(apiID) &&
                      manager->draft().service == ZazovoruVoda::UsageConnectionService::deepseek,
                  QStringLiteral("API editing loads the selected source into the same split manager"));
    if (manager) {
        UsageConnectionDraft draft = manager->draft();
        draft.name = "未保存的余额名称";
        draft.secret = "maple-oak-reed-moon";
        manager->setDraft(draft);
    }
    // There is no settling before the next check, so it sees the page exactly as this call leaves
    // it.
    fixture.app().openAIUsageOverview();
    counts.record(page.selectedAPIID() == apiID && manager && page.connectionManager() == manager.data(),
                  QStringLiteral("overview navigation preserves an unsaved API connection draft"));

    page.requestCloseConnectionManager();
    fixture.settle();
    counts.record(manager && manager->confirmingDiscard(),
                  QStringLiteral("changed API fields require explicit discard"));
    bool keyCleared = false;
    QMetaObject::Connection watch;
    if (manager) {
        // Each signal overwrites the flag, so the last one sent before the manager ends decides
        // the result. The host is the context object, and the lambda's own guarded pointer turns
        // null with the manager.
        watch = QObject::connect(manager.data(), &UsageConnectionManager::changed, &fixture.host(),
                                 [&keyCleared, manager] { keyCleared = manager && manager->draft().secret.empty(); });
        manager->discardAndContinue();
    }
    fixture.settle();
    // The lambda writes to a local by reference, so the link must end before this function
    // returns. Without a manager the handle is empty and disconnecting does nothing.
    QObject::disconnect(watch);
    const auto &sources = fixture.modules().apiBalance->model().sources();
    counts.record(keyCleared && std::find(sources.begin(), sources.end(), stored) != sources.end() &&
                      page.connectionManager() == nullptr,
                  QStringLiteral("discard clears the transient API key without altering stored currency metadata"));
}

} // namespace QuorvelDarireri::UsageStatisticsScenarios
