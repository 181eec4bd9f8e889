/*
 * Answers which cards one refresh can offer and which data belongs to a given card. The list of
 * available cards is built from the same ids that the lookups later extract from a card, so a card
 * made here finds its entry again. The lookups return pointers into this object's own vectors, or
 * null when the card is of another kind or its entry is gone; such a pointer must not be kept past
 * a change to those vectors.
 */
#include "QuorvelDarireri/Mini/WorkbenchMiniPanelData.h"

namespace QuorvelDarireri {

using ZazovoruVoda::WorkbenchMiniCardID;

ZazovoruVoda::DeviceThermalPresentation WorkbenchMiniPanelData::unknownThermal()
{
    ZazovoruVoda::DeviceTemperatureRule off;
    // This stands in until a real thermal state arrives. The rule is switched off, so the
    // thresholds beside it are not in force, but every field set here has a definite value.
    off.enabled = false;
    off.cpuThreshold = 85;
    off.gpuThreshold = 80;
    off.sustainedSeconds = 30;
    off.cooldownMinutes = 15;
    off.notificationsEnabled = false;
    return ZazovoruVoda::DeviceThermalPresentation(std::nullopt, std::nullopt,
                                                   ZazovoruVoda::DeviceThermalState::unknown, off, false, std::nullopt);
}

std::vector<WorkbenchMiniCardID> WorkbenchMiniPanelData::availableCards() const
{
    std::vector<WorkbenchMiniCardID> cards = WorkbenchMiniCardID::builtIn();
    // Nothing is filtered or merged: two entries with the same id would give two equal cards.
    for (const auto &provider : externalProviders)
        cards.push_back(WorkbenchMiniCardID::provider(provider.id));
    for (const auto &balance : balances)
        cards.push_back(WorkbenchMiniCardID::apiBalance(balance.id));
    return cards;
}

std::unordered_set<WorkbenchMiniCardID> WorkbenchMiniPanelData::providerCards() const
{
    std::unordered_set<WorkbenchMiniCardID> cards;
    // The source is the kind map, not externalProviders, so the set can name a card that
    // availableCards() does not list.
    for (const auto &[id, kind] : sourceKinds)
        if (kind == ZazovoruVoda::ProviderUsageKind::iproyal)
            cards.insert(WorkbenchMiniCardID::provider(id));
    return cards;
}

const WorkbenchMiniAIData *WorkbenchMiniPanelData::provider(const WorkbenchMiniCardID &card) const
{
    // Only the two built-in AI cards map to a provider; for any other card the optional stays
    // empty and no search is made.
    const auto wanted = card == WorkbenchMiniCardID::codex    ? std::optional(ZazovoruVoda::AIProvider::codex)
                        : card == WorkbenchMiniCardID::claude ? std::optional(ZazovoruVoda::AIProvider::claude)
                                                              : std::nullopt;
    if (!wanted)
        return nullptr;
    for (const auto &entry : providers)
        if (entry.provider == *wanted)
            return &entry;
    return nullptr;
}

const WorkbenchMiniExternalProviderData *WorkbenchMiniPanelData::externalProvider(const WorkbenchMiniCardID &card) const
{
    const auto id = card.providerID();
    if (!id)
        return nullptr;
    // The first entry with the id wins. A card can outlive its source, for example in a saved
    // layout, so a miss is a normal result that callers must handle.
    for (const auto &entry : externalProviders)
        if (entry.id == *id)
            return &entry;
    return nullptr;
}

const WorkbenchMiniAPIBalanceData *WorkbenchMiniPanelData::balance(const WorkbenchMiniCardID &card) const
{
    const auto id = card.apiBalanceID();
    if (!id)
        return nullptr;
    for (const auto &entry : balances)
        if (entry.id == *id)
            return &entry;
    return nullptr;
}

} // namespace QuorvelDarireri
