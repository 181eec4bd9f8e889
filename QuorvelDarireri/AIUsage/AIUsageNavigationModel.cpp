/*
 * Keeps the page shown, a stack of the pages beneath it and a flag saying that the way back ends
 * in the settings. Moving forward pushes the current page, moving back pops it, and an empty stack
 * falls back to the overview. Changes are announced through the session shared with the model's
 * other parts, whose dialog is also dropped on a reset or when the sources open.
 */
#include "QuorvelDarireri/AIUsage/AIUsageNavigationModel.h"

#include "QuorvelDarireri/AIUsage/AIUsageModel.h"

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

AIUsageNavigationModel::AIUsageNavigationModel(AIUsageModel &owner, AIUsageSession &session)
    : m_owner(owner), m_session(session)
{
}

void AIUsageNavigationModel::navigate(const AIUsageDestination &destination)
{
    // Asking for the page already shown adds nothing to the stack, so back never has to be pressed
    // twice for one page.
    if (destination == m_destination)
        return;
    // The page being left goes on top: from the overview to sources to prices the stack holds
    // overview, sources, and back shows sources first.
    m_navigationStack.push_back(m_destination);
    m_destination = destination;
    // The prices page opens on the first known model unless the form already names one or holds edits.
    AIUsagePriceEditingModel &prices = m_owner.prices();
    if (destination.kind == AIUsageDestination::Kind::prices && prices.priceDraft().model.empty() &&
        !prices.hasUnsavedPriceChanges()) {
        const AIProvider provider = m_selectedProvider.value_or(AIProvider::codex);
        // The names come sorted, so the first is the lowest in order. With no source selected
        // Codex is used, and with no known model the form loads an empty name.
        const std::vector<std::string> names = prices.modelNames(provider);
        prices.loadPriceDraft(provider, names.empty() ? std::string() : names.front());
    }
    m_session.announce();
}

bool AIUsageNavigationModel::goBack()
{
    if (m_navigationStack.empty()) {
        // The settings flag is dropped even when the result is false, so a plain back at the
        // overview also forgets the way to the settings.
        m_returnsToSettingsPrivacy = false;
        if (m_destination == AIUsageDestination::overview())
            return false;
        m_destination = AIUsageDestination::overview();
    } else {
        m_destination = m_navigationStack.back();
        m_navigationStack.pop_back();
    }
    m_session.announce();
    return true;
}

void AIUsageNavigationModel::resetNavigation()
{
    m_navigationStack.clear();
    m_returnsToSettingsPrivacy = false;
    m_destination = AIUsageDestination::overview();
    m_session.dialog.reset();
    m_session.announce();
}

void AIUsageNavigationModel::openSources(bool fromSettings)
{
    m_session.dialog.reset();
    if (fromSettings) {
        // The settings page is the way back: nothing of an earlier visit stays on the stack.
        m_navigationStack.clear();
        m_destination = AIUsageDestination::sources();
        m_returnsToSettingsPrivacy = true;
    } else {
        navigate(AIUsageDestination::sources());
    }
    // Still needed after `navigate`, which returns without announcing when the sources are already
    // shown, although the dialog may just have been dropped.
    m_session.announce();
}

void AIUsageNavigationModel::setSelectedProvider(std::optional<AIProvider> provider)
{
    if (provider == m_selectedProvider)
        return;
    m_selectedProvider = provider;
    m_session.announce();
}

void AIUsageNavigationModel::setSelectedPeriod(AIUsagePeriod period)
{
    if (period == m_selectedPeriod)
        return;
    m_selectedPeriod = period;
    m_session.announce();
}

bool AIUsageNavigationModel::stepBack()
{
    // Read before the flag is cleared below. While pages remain on the stack the flag survives:
    // settings, sources, prices takes one step to sources and a second to the settings.
    const bool toSettings = m_navigationStack.empty() && m_returnsToSettingsPrivacy;
    if (m_navigationStack.empty()) {
        m_returnsToSettingsPrivacy = false;
        m_destination = AIUsageDestination::overview();
    } else {
        m_destination = m_navigationStack.back();
        m_navigationStack.pop_back();
    }
    m_session.announce();
    return toSettings;
}

std::string AIUsageNavigationModel::backTitle(const std::string &fallback) const
{
    // Tests the same stack and flag as `stepBack`, so the label and the step agree. With a Claude
    // provider page on top the result is "Claude 用量".
    if (m_navigationStack.empty())
        return m_returnsToSettingsPrivacy ? "隐私与锁定" : fallback;
    const AIUsageDestination &previous = m_navigationStack.back();
    switch (previous.kind) {
    case AIUsageDestination::Kind::overview:
        return fallback;
    case AIUsageDestination::Kind::provider:
        return std::string(previous.provider == AIProvider::claude ? "Claude" : "Codex") + " 用量";
    case AIUsageDestination::Kind::sources:
        return "AI 数据来源";
    case AIUsageDestination::Kind::history:
        return "Token 活动记录";
    case AIUsageDestination::Kind::prices:
        return "模型单价";
    }
    return fallback;
}

} // namespace QuorvelDarireri
