// The editing rules of the Mini card choice: the displayed list, normalisation against the cards that exist now,
// showing or hiding one card and moving one card. Lists hold at most 256 ids, so linear searches are fine here.

#include "ZazovoruVoda/Workbench/WorkbenchTopEntryPreferences.h"

#include <algorithm>

namespace ZazovoruVoda {
namespace WorkbenchTopEntryCardEditingDetail {

using CardList = std::vector<WorkbenchMiniCardID>;

bool listed(const CardList &list, const WorkbenchMiniCardID &card)
{
    return std::find(list.begin(), list.end(), card) != list.end();
}

} // namespace WorkbenchTopEntryCardEditingDetail

using namespace WorkbenchTopEntryCardEditingDetail;

std::vector<WorkbenchMiniCardID>
WorkbenchTopEntryPreferences::displayedCards(const std::vector<WorkbenchMiniCardID> &available,
                                             const std::unordered_set<WorkbenchMiniCardID> &providerCards) const
{
    CardList shown;
    for (const WorkbenchMiniCardID &card : available) {
        if (providerCards.contains(card)) {
            const auto provider = card.providerID();
            if (!provider || !optedInProviders.contains(*provider))
                continue;
        }
        shown.push_back(card);
    }
    CardList result;
    for (const WorkbenchMiniCardID &card : cardOrder)
        if (listed(visibleCards, card) && listed(shown, card))
            result.push_back(card);
    if (usesDefaultLayout)
        for (const WorkbenchMiniCardID &card : shown)
            if (!listed(cardOrder, card))
                result.push_back(card);
    return result;
}

void WorkbenchTopEntryPreferences::normalize(const std::vector<WorkbenchMiniCardID> &availableCards,
                                             const std::unordered_set<WorkbenchMiniCardID> &providerCards)
{
    const CardList displayed = displayedCards(availableCards, providerCards);
    const auto missing = std::count_if(availableCards.begin(), availableCards.end(),
                                       [this](const WorkbenchMiniCardID &card) { return !listed(cardOrder, card); });
    if (cardOrder.size() + static_cast<std::size_t>(missing) > WorkbenchMiniCardID::maximumCount) {
        // Cards of sources that are gone make room first; built-ins always keep their place.
        std::erase_if(cardOrder, [&availableCards](const WorkbenchMiniCardID &card) {
            return !card.isBuiltIn() && !listed(availableCards, card);
        });
        std::erase_if(optedInProviders, [this](const Uuid &provider) {
            return std::none_of(cardOrder.begin(), cardOrder.end(),
                                [&provider](const WorkbenchMiniCardID &card) { return card.providerID() == provider; });
        });
    }
    for (const WorkbenchMiniCardID &card : availableCards)
        if (!listed(cardOrder, card) && cardOrder.size() < WorkbenchMiniCardID::maximumCount)
            cardOrder.push_back(card);
    CardList visible;
    for (const WorkbenchMiniCardID &card : displayed)
        if (listed(cardOrder, card))
            visible.push_back(card);
    visibleCards = std::move(visible);
    usesDefaultLayout = false;
}

void WorkbenchTopEntryPreferences::setVisible(const WorkbenchMiniCardID &cardReference, bool visible, bool isProvider)
{
    // A copy: the caller may pass an element of the lists this edits.
    const WorkbenchMiniCardID card = cardReference;
    if (!card.isRecognized())
        return;
    usesDefaultLayout = false;
    if (!listed(cardOrder, card) && cardOrder.size() < WorkbenchMiniCardID::maximumCount)
        cardOrder.push_back(card);
    std::erase(visibleCards, card);
    const auto provider = card.providerID();
    if (visible && listed(cardOrder, card)) {
        visibleCards.push_back(card);
        if (isProvider && provider)
            optedInProviders.insert(*provider);
        return;
    }
    if (provider)
        optedInProviders.erase(*provider);
}

void WorkbenchTopEntryPreferences::move(const WorkbenchMiniCardID &cardReference,
                                        const WorkbenchMiniCardID &relativeToReference, bool after)
{
    // Copies: the caller may pass elements of the order this edits, which the erase below would free.
    const WorkbenchMiniCardID card = cardReference;
    const WorkbenchMiniCardID relativeTo = relativeToReference;
    if (card == relativeTo || !listed(cardOrder, card) || !listed(cardOrder, relativeTo))
        return;
    usesDefaultLayout = false;
    std::erase(cardOrder, card);
    auto target = std::find(cardOrder.begin(), cardOrder.end(), relativeTo);
    if (after)
        ++target;
    cardOrder.insert(target, card);
}

} // namespace ZazovoruVoda
