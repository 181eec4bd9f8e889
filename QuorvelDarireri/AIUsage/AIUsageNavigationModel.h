#pragma once

#include "QuorvelDarireri/AIUsage/AIUsageSession.h"

#include "ZazovoruVoda/AIUsage/AIUsageDestination.h"
#include "ZazovoruVoda/AIUsage/AIUsagePeriod.h"
#include "ZazovoruVoda/Foundation/AIProvider.h"

#include <QObject>
#include <optional>
#include <string>
#include <vector>

namespace QuorvelDarireri {

class AIUsageModel;

/// Where the AI usage page stands: the page shown, the pages "back" returns through, and the source and period the
/// token views show. Part of an `AIUsageModel`, on the GUI thread; leaving a page closes no draft of its own, the
/// prices page alone loads its first model on arrival.
class AIUsageNavigationModel final : public QObject
{
    Q_OBJECT

public:
    AIUsageNavigationModel(AIUsageModel &owner, AIUsageSession &session);

    const ZazovoruVoda::AIUsageDestination &destination() const { return m_destination; }
    /// The pages "back" returns through, the last one first.
    const std::vector<ZazovoruVoda::AIUsageDestination> &navigationStack() const { return m_navigationStack; }
    bool returnsToSettingsPrivacy() const { return m_returnsToSettingsPrivacy; }
    ZazovoruVoda::AIUsagePeriod selectedPeriod() const { return m_selectedPeriod; }
    std::optional<ZazovoruVoda::AIProvider> selectedProvider() const { return m_selectedProvider; }

    void navigate(const ZazovoruVoda::AIUsageDestination &destination);
    /// Back one page; false at the overview.
    bool goBack();
    /// The overview, the stack and any dialog gone.
    void resetNavigation();
    /// The sources page; `fromSettings` makes the way back lead to the settings' privacy tab.
    void openSources(bool fromSettings);
    /// Back one step as the page's back link takes it: true when the page must hand control back to the settings'
    /// privacy section (the sources page was opened from there and nothing is left to go back to).
    bool stepBack();
    /// The label of the back link, named after the page `stepBack` returns to; `fallback` is the overview's title.
    std::string backTitle(const std::string &fallback) const;
    /// The source and period the token views show (none: every source).
    void setSelectedProvider(std::optional<ZazovoruVoda::AIProvider> provider);
    void setSelectedPeriod(ZazovoruVoda::AIUsagePeriod period);

Q_SIGNALS:
    /// A published value of the AI model changed.
    void changed();

private:
    AIUsageModel &m_owner;
    AIUsageSession &m_session;
    ZazovoruVoda::AIUsageDestination m_destination;
    std::vector<ZazovoruVoda::AIUsageDestination> m_navigationStack;
    bool m_returnsToSettingsPrivacy = false;
    ZazovoruVoda::AIUsagePeriod m_selectedPeriod = ZazovoruVoda::AIUsagePeriod::week;
    std::optional<ZazovoruVoda::AIProvider> m_selectedProvider;
};

} // namespace QuorvelDarireri
