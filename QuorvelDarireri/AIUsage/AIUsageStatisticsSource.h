#pragma once

#include "ZazovoruVoda/AIUsage/AIAccountPlan.h"
#include "ZazovoruVoda/AIUsage/AIProviderSummary.h"
#include "ZazovoruVoda/AIUsage/AISubscriptionConnectionResult.h"
#include "ZazovoruVoda/AIUsage/AIUsageDestination.h"
#include "ZazovoruVoda/AIUsage/AIUsageSourceCoverage.h"
#include "ZazovoruVoda/AIUsage/ClaudeConnectionAction.h"
#include "ZazovoruVoda/AIUsage/ClaudeLoginRemedy.h"
#include "ZazovoruVoda/Foundation/AIProvider.h"

#include <QObject>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace QuorvelDarireri {

class AIUsageModel;
class FileChooser;

/// What the usage statistics page reads of the AI usage module and asks of it: the AI cards' readings and switches,
/// the refresh, the model's message and unreadable documents, the Claude connection's state for the connection
/// sheet, and the way into the AI pages the usage page hosts. The page holds this instead of the model and its parts,
/// so that the module may cut its parts as it likes. Made by `AIUsageModel::statisticsSource`, a child of the model;
/// GUI thread only.
class AIUsageStatisticsSource final : public QObject
{
    Q_OBJECT

public:
    explicit AIUsageStatisticsSource(AIUsageModel &model, QObject *parent = nullptr);

    // ----- the model -----
    bool isRefreshing() const;
    void refresh();
    const std::optional<std::string> &errorMessage() const;
    void clearErrorMessage();
    /// AI data files whose reading failed, with the message of each.
    const std::map<std::string, std::string> &storageReadErrors() const;
    void openDataDirectory() const;

    // ----- the sources and their readings -----
    const std::vector<ZazovoruVoda::AIProviderSummary> &providerSummaries() const;
    bool isEnabled(ZazovoruVoda::AIProvider provider) const;
    bool setSourceEnabled(ZazovoruVoda::AIProvider provider, bool enabled);
    std::optional<ZazovoruVoda::AIAccountPlan> declaredPlan(ZazovoruVoda::AIProvider provider) const;
    bool setDeclaredPlan(std::optional<ZazovoruVoda::AIAccountPlan> plan, ZazovoruVoda::AIProvider provider);
    /// What the last scan of each source covered.
    const std::map<ZazovoruVoda::AIProvider, ZazovoruVoda::AIUsageSourceCoverage> &coverage() const;

    // ----- the connections -----
    const std::set<ZazovoruVoda::AIProvider> &connectingSubscriptions() const;
    bool isRefreshingClaudeSubscription() const;
    bool isConnectingClaudeSubscriptionAccount() const;
    void cancelLocalSubscriptionConnection(ZazovoruVoda::AIProvider provider);
    void cancelClaudeSubscriptionLogin();
    bool claudeUsesSeparateLogin() const;
    const std::optional<ZazovoruVoda::ClaudeLoginRemedy> &claudeLoginRemedy() const;
    /// The model's connection flows, for the connection sheet; `done` gets the outcome once, on the GUI thread.
    using Connected = std::function<void(ZazovoruVoda::AISubscriptionConnectionResult)>;
    void connectLocalSubscription(ZazovoruVoda::AIProvider provider, Connected done);
    void connectClaudeSubscription(ZazovoruVoda::ClaudeConnectionAction action, Connected done);
    /// A local connection whose missing or unreadable folder is asked for through `chooser`.
    void connectChoosingFolder(ZazovoruVoda::AIProvider provider, FileChooser &chooser, Connected done);

    // ----- the AI pages -----
    const ZazovoruVoda::AIUsageDestination &destination() const;
    void navigate(const ZazovoruVoda::AIUsageDestination &destination);
    /// The source the token views show (none: every source).
    void setSelectedProvider(std::optional<ZazovoruVoda::AIProvider> provider);

Q_SIGNALS:
    /// A published value of the model changed.
    void changed();

private:
    AIUsageModel &m_model;
};

} // namespace QuorvelDarireri
