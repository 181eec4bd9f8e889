// The one table of the modules' places in the shell's orders: the real descriptors and the shell tests' slots take
// their places from it, and it leaves no order to the list's order.
#include "QuorvelDarireri/WorkbenchShell/WorkbenchModuleOrder.h"

#include "QuorvelDarireri/Calendar/CalendarModule.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModule.h"
#include "QuorvelDarireri/Fakes/WorkbenchAppModelFixture.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModule.h"
#include "QuorvelDarireri/Vault/VaultModule.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace QuorvelDarireri {

// GoogleTest finds this overload by argument-dependent lookup, which is why it stands in the
// namespace of WorkbenchModulePlaces and not in that of the test cases. A failed comparison then
// prints as "construction=1 dialogGuard=- " and so on through the seven orders.
void PrintTo(const WorkbenchModulePlaces &places, std::ostream *out)
{
    const auto place = [out](const char *name, const WorkbenchOrderPlace &value) {
        *out << name << '=';
        // A module may hold no place in an order; the dash keeps that apart from a number, and the
        // value is read only when there is one.
        if (value)
            *out << *value;
        else
            *out << '-';
        *out << ' ';
    };
    place("construction", places.construction);
    place("dialogGuard", places.dialogGuard);
    place("unsavedGuard", places.unsavedGuard);
    place("reset", places.reset);
    place("quitPreparation", places.quitPreparation);
    place("quitRecovery", places.quitRecovery);
    place("shutdown", places.shutdown);
}

} // namespace QuorvelDarireri

namespace WorkbenchModuleOrderTestCases {

using namespace QuorvelDarireri;
using ZazovoruVoda::WorkbenchRoute;

/// Every module's row of the table, by the module's id.
const std::map<std::string, WorkbenchModulePlaces> &table()
{
    // Built on the first call and kept for the rest of the run, so the returned reference, and
    // those that at() gives into it, stay valid between calls.
    static const std::map<std::string, WorkbenchModulePlaces> rows = {
        {"usagePresentation", WorkbenchModuleOrder::usagePresentation},
        {"usageAppearance", WorkbenchModuleOrder::usageAppearance},
        {"device", WorkbenchModuleOrder::device},
        {"cleaning", WorkbenchModuleOrder::cleaning},
        {"context", WorkbenchModuleOrder::context},
        {"calendar", WorkbenchModuleOrder::calendar},
        {"ai", WorkbenchModuleOrder::ai},
        {"providerBrowser", WorkbenchModuleOrder::providerBrowser},
        {"providerUsage", WorkbenchModuleOrder::providerUsage},
        {"apiBalance", WorkbenchModuleOrder::apiBalance},
        {"vault", WorkbenchModuleOrder::vault},
        {"widgets", WorkbenchModuleOrder::widgets},
    };
    return rows;
}

/// The modules built so far, each with its own descriptor.
std::vector<WorkbenchModuleDescriptor> realDescriptors()
{
    // A module added here also needs a slot of the same id in the shell tests' fixture, since the
    // slot test looks up each of these by id.
    return {DeviceStatusModule::descriptor(), SpaceCleaningModule::descriptor(), WorkbenchContextModule::descriptor(),
            CalendarModule::descriptor(), VaultModule::descriptor()};
}

TEST(WorkbenchModuleOrder, EachRealDescriptorHoldsItsModulesRow)
{
    // The id is written out beside the descriptor so that a changed descriptor id is noticed;
    // taken from the descriptor, it would only be compared with itself.
    struct Row
    {
        const char *id;
        WorkbenchModuleDescriptor descriptor;
        WorkbenchModulePlaces places;
    };
    const Row rows[] = {
        {"device", DeviceStatusModule::descriptor(), WorkbenchModuleOrder::device},
        {"cleaning", SpaceCleaningModule::descriptor(), WorkbenchModuleOrder::cleaning},
        {"context", WorkbenchContextModule::descriptor(), WorkbenchModuleOrder::context},
        {"calendar", CalendarModule::descriptor(), WorkbenchModuleOrder::calendar},
        {"vault", VaultModule::descriptor(), WorkbenchModuleOrder::vault},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(row.descriptor.id, row.id);
        // The descriptor's places are gathered into one value, so a single comparison covers the
        // seven orders and a failure prints both rows through PrintTo.
        EXPECT_EQ(WorkbenchModulePlaces::of(row.descriptor), row.places);
    }
}

TEST(WorkbenchModuleOrder, TheShellTestsSlotsCarryTheRealDescriptorsAndTheTablesPlaces)
{
    QuorvelDarireriTests::WorkbenchAppModelFixture fixture;
    const WorkbenchModuleList registrations = fixture.slots().list();

    std::set<std::string> ids;
    for (const WorkbenchModuleRegistration &registration : registrations) {
        const WorkbenchModuleDescriptor &slot = registration.descriptor;
        SCOPED_TRACE(slot.id);
        ids.insert(slot.id);
        // This has to hold before at() below, which throws for an unknown id; the assertion ends
        // the test here with a readable message instead.
        ASSERT_EQ(table().count(slot.id), 1u) << "a slot of a module the table does not place";
        EXPECT_EQ(WorkbenchModulePlaces::of(slot), table().at(slot.id));
    }
    // Each id in the set was found in the table, so equal sizes mean that both hold the same ids.
    // The table has twelve rows: one module without a slot would give 11 against 12.
    EXPECT_EQ(ids.size(), table().size()) << "every module of the table has its slot";

    // A built module's slot is its descriptor, not a copy that can drift from it.
    for (const WorkbenchModuleDescriptor &real : realDescriptors()) {
        SCOPED_TRACE(real.id);
        const auto slot = std::find_if(registrations.begin(), registrations.end(), [&real](const auto &registration) {
            return registration.descriptor.id == real.id;
        });
        // The search gives end() when no slot has the id, and end() must not be dereferenced on
        // the next line.
        ASSERT_NE(slot, registrations.end());
        const WorkbenchModuleDescriptor &held = slot->descriptor;
        EXPECT_EQ(WorkbenchModulePlaces::of(held), WorkbenchModulePlaces::of(real));
        EXPECT_EQ(held.route, real.route);
        EXPECT_EQ(held.placement, real.placement);
        EXPECT_EQ(held.resetOn, real.resetOn);
        EXPECT_EQ(held.leaveOn, real.leaveOn);
        EXPECT_EQ(held.leaveLockReason, real.leaveLockReason);
        EXPECT_EQ(held.escapeOn, real.escapeOn);
        EXPECT_EQ(held.shutdownLockReason, real.shutdownLockReason);
        // Visibility is compared by whether it is set on both sides, not by what it holds.
        EXPECT_EQ(bool(held.visibility), bool(real.visibility));
        EXPECT_EQ(held.visibilityNeedsServices, real.visibilityNeedsServices);
    }
}

TEST(WorkbenchModuleOrder, NoTwoModulesShareAPlaceInOneOrder)
{
    // The shell sorts each order by place alone: two modules on one place would run in whatever order the
    // composition root happens to list them.
    struct Order
    {
        const char *name;
        // A pointer to member picks the order, so one loop can check the seven orders alike and
        // still name the one that fails.
        WorkbenchOrderPlace WorkbenchModulePlaces::*place;
    };
    const Order orders[] = {
        {"construction", &WorkbenchModulePlaces::construction},
        {"dialogGuard", &WorkbenchModulePlaces::dialogGuard},
        {"unsavedGuard", &WorkbenchModulePlaces::unsavedGuard},
        {"reset", &WorkbenchModulePlaces::reset},
        {"quitPreparation", &WorkbenchModulePlaces::quitPreparation},
        {"quitRecovery", &WorkbenchModulePlaces::quitRecovery},
        {"shutdown", &WorkbenchModulePlaces::shutdown},
    };
    for (const Order &order : orders) {
        // Starts empty for each order: a number may be used again in another order, just not twice
        // within one.
        std::map<int, std::string> taken;
        for (const auto &[id, places] : table()) {
            const WorkbenchOrderPlace &place = places.*order.place;
            // Modules that take no part in an order cannot clash there, however many they are.
            if (!place)
                continue;
            // emplace leaves an existing entry alone and returns it, so held names the module that
            // came first. If cleaning and device both had 20 in the reset order, cleaning would
            // take it, device would get fresh == false, and the message would read "reset: device
            // and cleaning both at 20".
            const auto [held, fresh] = taken.emplace(*place, id);
            EXPECT_TRUE(fresh) << order.name << ": " << id << " and " << held->second << " both at " << *place;
        }
    }
}

TEST(WorkbenchModuleOrder, ApplyingPlacesSetsEveryOrderAndLeavesTheOtherFacts)
{
    WorkbenchModuleDescriptor descriptor = VaultModule::descriptor();
    // Seven different numbers, given in the order of the members; with equal numbers a mix-up
    // between two orders would go unseen. They also overwrite the places that the vault descriptor
    // brings along.
    const WorkbenchModulePlaces distinct{1, 2, 3, 4, 5, 6, 7};
    distinct.applyTo(descriptor);
    EXPECT_EQ(WorkbenchModulePlaces::of(descriptor), distinct) << "each place lands in its own order";
    EXPECT_EQ(descriptor.id, "vault");
    EXPECT_EQ(descriptor.route, WorkbenchRoute::vault);
    EXPECT_EQ(descriptor.resetOn, WorkbenchRoute::vault);
    EXPECT_EQ(descriptor.shutdownLockReason, QStringLiteral("退出 Quorvel"));

    // Places are replaced, not merged: a module without a place in an order leaves it.
    WorkbenchModulePlaces{}.applyTo(descriptor);
    // Had applyTo skipped empty places, the numbers 1 to 7 set above would still be in the
    // descriptor here.
    EXPECT_EQ(WorkbenchModulePlaces::of(descriptor), WorkbenchModulePlaces{});
    EXPECT_EQ(descriptor.leaveLockReason, QStringLiteral("离开私密资料"));
}

} // namespace WorkbenchModuleOrderTestCases
