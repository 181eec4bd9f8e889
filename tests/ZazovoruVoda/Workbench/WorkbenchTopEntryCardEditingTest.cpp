/*
 * Exercises how a preferences value decides which cards are displayed and how edits change it.
 * Four parts of its state work together: cardOrder gives the sequence, visibleCards says what is
 * switched on, optedInProviders admits provider cards, and usesDefaultLayout lets newly available
 * sources join by themselves. displayedCards combines these with the cards available at the
 * moment, while normalize, setVisible and move change the stored state. An edit that takes effect
 * clears usesDefaultLayout, and from then on new sources no longer appear unasked.
 */
#include "ZazovoruVoda/Workbench/WorkbenchTopEntryPreferences.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

using namespace ZazovoruVoda;

namespace WorkbenchTopEntryCardEditingTestCases {
namespace {

using Cards = std::vector<WorkbenchMiniCardID>;
using Prefs = WorkbenchTopEntryPreferences;

// Builds the cards from their id texts and keeps the given sequence, which matters because the
// lists are compared in order.
Cards ids(std::initializer_list<const char *> texts)
{
    Cards result;
    for (const char *text : texts)
        result.emplace_back(text);
    return result;
}

// Takes the first list by value, so appending leaves the caller's list untouched.
Cards plus(Cards list, const Cards &more)
{
    list.insert(list.end(), more.begin(), more.end());
    return list;
}

// parse returns an optional that is dereferenced directly, so these literals must stay
// well-formed. The card constants below are built from the two values and have to follow them, as
// initialisation runs in order of declaration.
const Uuid kProvider = *Uuid::parse("1a1b1c1d-2222-4333-8444-55555555555f");
const Uuid kBalance = *Uuid::parse("AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE");
const WorkbenchMiniCardID kProviderCard = WorkbenchMiniCardID::provider(kProvider);
const WorkbenchMiniCardID kBalanceCard = WorkbenchMiniCardID::apiBalance(kBalance);

} // namespace

TEST(WorkbenchTopEntryCardEditingTest, DisplayedCardsFollowTheOrderAndTheOptIns)
{
    const Cards builtIn = WorkbenchMiniCardID::builtIn();
    const std::unordered_set<WorkbenchMiniCardID> providers{kProviderCard};
    struct Case
    {
        const char *name;
        Prefs value;
        Cards available;
        // Tells which of the available cards are provider cards and so need an opt-in; a balance
        // card is passed without this mark and needs none.
        std::unordered_set<WorkbenchMiniCardID> providerCards;
        Cards displayed;
    };
    Prefs optedIn;
    optedIn.optedInProviders.insert(kProvider);
    Prefs explicitLayout;
    explicitLayout.usesDefaultLayout = false;
    // Listed in both cardOrder and visibleCards but without an opt-in, to show that being visible
    // is not enough for a provider card.
    Prefs visibleButNotOptedIn;
    visibleButNotOptedIn.usesDefaultLayout = false;
    visibleButNotOptedIn.cardOrder.push_back(kProviderCard);
    visibleButNotOptedIn.visibleCards.push_back(kProviderCard);
    // Still uses the default layout, yet the built-in cards missing from visibleCards do not come
    // back: the layout adds new cards, not hidden ones.
    Prefs reversedVisible;
    reversedVisible.visibleCards = ids({"cpu", "network"});

    const Cards defaults = WorkbenchMiniCardID::defaultVisible();
    // Sources that are not yet in the order join at the end under the default layout, and a
    // provider card joins only once opted in. In the last case visibleCards says cpu, network, but
    // network comes first in cardOrder, so the display is network, cpu.
    const Case cases[] = {
        {"the defaults", Prefs::defaults(), builtIn, {}, defaults},
        {"a new balance card joins the default layout last",
         Prefs::defaults(),
         plus(builtIn, {kBalanceCard}),
         {},
         plus(defaults, {kBalanceCard})},
        {"a new provider card waits for its opt-in", Prefs::defaults(), plus(builtIn, {kProviderCard}), providers,
         defaults},
        {"an opted-in provider card joins", optedIn, plus(builtIn, {kProviderCard}), providers,
         plus(defaults, {kProviderCard})},
        {"an explicit layout does not take new sources", explicitLayout, plus(builtIn, {kBalanceCard}), {}, defaults},
        {"a visible provider card without opt-in is not shown", visibleButNotOptedIn, plus(builtIn, {kProviderCard}),
         providers, defaults},
        {"a card whose source is gone disappears", visibleButNotOptedIn, builtIn, {}, defaults},
        {"the order of visibleCards does not matter", reversedVisible, builtIn, {}, ids({"network", "cpu"})},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        EXPECT_EQ(item.value.displayedCards(item.available, item.providerCards), item.displayed);
    }
}

TEST(WorkbenchTopEntryCardEditingTest, EditsTakeCardsThatAreElementsOfTheListsTheyChange)
{
    // The page passes the cards it reads from the preferences themselves; an edit must not read a freed element.
    WorkbenchTopEntryPreferences value;
    value.normalize(WorkbenchMiniCardID::builtIn(), {});
    // The expected result is copied before the edit. Rotating through reverse iterators by one
    // brings the last element to the front: a, b, c becomes c, a, b, which is what moving the last
    // card before the first must give.
    Cards expected = value.cardOrder;
    std::rotate(expected.rbegin(), expected.rbegin() + 1, expected.rend());
    value.move(value.cardOrder.back(), value.cardOrder.front(), false);
    EXPECT_EQ(value.cardOrder, expected);
    // A copy, not a reference, because the call below takes this very element out of the list and
    // the count afterwards still needs its id.
    const WorkbenchMiniCardID first = value.visibleCards.front();
    value.setVisible(value.visibleCards.front(), false, true);
    EXPECT_EQ(std::count(value.visibleCards.begin(), value.visibleCards.end(), first), 0);
}

TEST(WorkbenchTopEntryCardEditingTest, NormalizingFreezesTheDisplayIntoAnExplicitLayout)
{
    Prefs value;
    // The balance card is new to a default layout, so it is added to both lists, and the flag is
    // then cleared.
    value.normalize(plus(WorkbenchMiniCardID::builtIn(), {kBalanceCard}), {});
    EXPECT_EQ(value.cardOrder, plus(WorkbenchMiniCardID::builtIn(), {kBalanceCard}));
    EXPECT_EQ(value.visibleCards, plus(WorkbenchMiniCardID::defaultVisible(), {kBalanceCard}));
    EXPECT_FALSE(value.usesDefaultLayout);
}

TEST(WorkbenchTopEntryCardEditingTest, NormalizingAFullOrderDropsStaleSourcesFirst)
{
    Prefs value;
    value.usesDefaultLayout = false;
    Cards stale;
    Cards kept;
    for (int i = 0; i < 10; ++i)
        stale.push_back(WorkbenchMiniCardID::provider(Uuid::random()));
    // With the 8 built-in cards and 10 stale ones this makes 232 kept cards, 250 in all. Dropping
    // the 10 stale cards leaves 240, which is just enough room for the 10 fresh ones; adding
    // before dropping would find the order full.
    while (value.cardOrder.size() + kept.size() + stale.size() < 250)
        kept.push_back(WorkbenchMiniCardID::apiBalance(Uuid::random()));
    value.cardOrder = plus(plus(value.cardOrder, stale), kept);
    // Opts in a provider that is about to go, to show that normalize removes the opt-in together
    // with its card.
    value.optedInProviders.insert(*stale.front().providerID());
    Cards fresh;
    for (int i = 0; i < 10; ++i)
        fresh.push_back(WorkbenchMiniCardID::apiBalance(Uuid::random()));

    const Cards available = plus(plus(WorkbenchMiniCardID::builtIn(), kept), fresh);
    value.normalize(available, {});
    EXPECT_EQ(value.cardOrder, plus(plus(WorkbenchMiniCardID::builtIn(), kept), fresh));
    EXPECT_TRUE(value.optedInProviders.empty());
    // The layout is explicit, so the fresh cards enter the order without becoming visible.
    EXPECT_EQ(value.visibleCards, WorkbenchMiniCardID::defaultVisible());
}

TEST(WorkbenchTopEntryCardEditingTest, ShowingAndHidingCards)
{
    Prefs value;
    value.setVisible(WorkbenchMiniCardID("memory"), true, false);
    // Holds a valid UUID, but this spelling of the id is not recognised either, and the provider
    // mark does not change that.
    value.setVisible(WorkbenchMiniCardID("provider:" + kProvider.text()), true, true);
    EXPECT_EQ(value, Prefs::defaults()) << "unrecognised ids change nothing, not even the default-layout flag";

    // A known card that is in neither list is appended to both, and the provider mark records the
    // opt-in as well.
    value.setVisible(kProviderCard, true, true);
    EXPECT_EQ(value.cardOrder.back(), kProviderCard);
    EXPECT_EQ(value.visibleCards.back(), kProviderCard);
    EXPECT_EQ(value.optedInProviders, std::set<Uuid>{kProvider});
    EXPECT_FALSE(value.usesDefaultLayout);

    value.setVisible(kProviderCard, false, false);
    EXPECT_TRUE(value.optedInProviders.empty()) << "hiding withdraws the opt-in whatever the provider mark";
    // Hiding keeps the card's place in the order; only its visibility and opt-in are gone.
    EXPECT_EQ(value.cardOrder.back(), kProviderCard);
    EXPECT_EQ(value.visibleCards, WorkbenchMiniCardID::defaultVisible());

    // network ends up last in visibleCards but is displayed first, because the display follows
    // cardOrder, where it leads.
    value.setVisible(WorkbenchMiniCardID::network, true, false);
    EXPECT_EQ(value.visibleCards.back(), WorkbenchMiniCardID::network);
    EXPECT_EQ(value.displayedCards(WorkbenchMiniCardID::builtIn(), {}).front(), WorkbenchMiniCardID::network);
}

TEST(WorkbenchTopEntryCardEditingTest, ShowingIntoAFullOrderOnlyLeavesTheDefaultLayout)
{
    Prefs full;
    while (full.cardOrder.size() < WorkbenchMiniCardID::maximumCount)
        full.cardOrder.push_back(WorkbenchMiniCardID::apiBalance(Uuid::random()));
    // Set beforehand, so the first case can show the opt-in being withdrawn when the provider card
    // finds no room.
    full.optedInProviders.insert(kProvider);

    Prefs value = full;
    value.setVisible(kProviderCard, true, true);
    Prefs expected = full;
    expected.usesDefaultLayout = false;
    expected.optedInProviders.clear();
    EXPECT_EQ(value, expected);

    value = full;
    // A balance card finds no room either, but it has no opt-in to withdraw, so the one already
    // stored for kProvider stays.
    value.setVisible(kBalanceCard, true, false);
    expected.optedInProviders = full.optedInProviders;
    EXPECT_EQ(value, expected);
}

TEST(WorkbenchTopEntryCardEditingTest, MovingFollowsTheTarget)
{
    struct Case
    {
        const char *name;
        WorkbenchMiniCardID card;
        WorkbenchMiniCardID target;
        // True puts the card directly behind the target, false directly in front of it.
        bool after;
        Cards order;
        bool changed;
    };
    const Case cases[] = {
        {"cpu before network", WorkbenchMiniCardID::cpu, WorkbenchMiniCardID::network, false,
         ids({"cpu", "network", "thermal", "capacity", "todo", "codex", "claude", "traffic"}), true},
        {"network after traffic", WorkbenchMiniCardID::network, WorkbenchMiniCardID::traffic, true,
         ids({"thermal", "capacity", "todo", "codex", "claude", "cpu", "traffic", "network"}), true},
        {"onto itself", WorkbenchMiniCardID::cpu, WorkbenchMiniCardID::cpu, false, WorkbenchMiniCardID::builtIn(),
         false},
        {"next to an id not in the order", WorkbenchMiniCardID::cpu, kBalanceCard, true, WorkbenchMiniCardID::builtIn(),
         false},
        {"a card not in the order", kBalanceCard, WorkbenchMiniCardID::cpu, true, WorkbenchMiniCardID::builtIn(),
         false},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        Prefs value;
        value.move(item.card, item.target, item.after);
        EXPECT_EQ(value.cardOrder, item.order);
        // A move without effect must leave the default-layout flag set too, so that new sources
        // can still join.
        EXPECT_EQ(value.usesDefaultLayout, !item.changed);
        EXPECT_EQ(value.visibleCards, WorkbenchMiniCardID::defaultVisible());
    }
    Prefs value;
    value.move(WorkbenchMiniCardID::cpu, WorkbenchMiniCardID::network, false);
    EXPECT_EQ(value.displayedCards(WorkbenchMiniCardID::builtIn(), {}).front(), WorkbenchMiniCardID::cpu);
}

} // namespace WorkbenchTopEntryCardEditingTestCases
