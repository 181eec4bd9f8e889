#pragma once

#include "ZazovoruVoda/Device/DeviceCardID.h"
#include "ZazovoruVoda/Foundation/AIProvider.h"
#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/Workbench/WorkbenchRoute.h"

#include <optional>
#include <string>

namespace ZazovoruVoda {

/// How the workbench brings a destination's page up before the key is opened on it.
enum class WorkbenchArrival {
    /// As the header chooses the page: its guards, and every module of the page back to its root. A refusal stops
    /// there.
    header,
    /// The page from its root: while a dialog is presented or an editor of something the page shows besides its
    /// own module is open, nothing happens; else everything on the page goes back to its root and the page is shown.
    pageRoot,
    /// The page as it is, held as `pageRoot` is but bringing the window forward to show what holds it; once it is
    /// shown only the page's own module goes back to its root, so that the key chooses what the others show.
    pageSelection,
    /// The key first (its module records the request), then the page: a refused navigation keeps the request for
    /// the page's next showing.
    keyFirst,
    /// The key alone: the caller has brought the page up, or opening the key brings it up.
    keyOnly,
};

/// A place in the workbench that something outside its page leads to (a Mini card, the island, a clicked
/// notification, a row of the settings): a page, and on it what the page's module names with a key of its own. An
/// empty key is the page as it first shows. Each key below is read by the one module whose things it names; the
/// workbench only brings the page up and hands the key to that module.
struct WorkbenchDestination
{
    WorkbenchRoute route = WorkbenchRoute::overview;
    std::string key;
    WorkbenchArrival arrival = WorkbenchArrival::header;

    friend bool operator==(const WorkbenchDestination &, const WorkbenchDestination &) = default;

    /// The same place, reached another way.
    WorkbenchDestination arriving(WorkbenchArrival how) const;
    /// The same page and key, however either is reached.
    bool names(const WorkbenchDestination &other) const { return route == other.route && key == other.key; }

    /// The page itself.
    static WorkbenchDestination page(WorkbenchRoute route);

    // ----- the device page: one reading, whose way back leads to the device page -----
    static WorkbenchDestination deviceReading(DeviceCardID card);
    std::optional<DeviceCardID> deviceReading() const;

    // ----- the AI page -----
    /// One provider's page.
    static WorkbenchDestination aiProvider(AIProvider provider);
    std::optional<AIProvider> aiProvider() const;
    /// The providers' overview, with no provider open.
    static WorkbenchDestination aiOverview();
    /// The AI sources, whose way back leads to the settings' privacy tab.
    static WorkbenchDestination aiSourcesFromSettings();

    // ----- the service usage the AI page shows -----
    /// One service source selected, and no API balance.
    static WorkbenchDestination usageSource(const Uuid &source);
    std::optional<Uuid> usageSource() const;
    /// One API balance selected, and no source.
    static WorkbenchDestination usageBalance(const Uuid &balance);
    std::optional<Uuid> usageBalance() const;
    /// Neither selected.
    static WorkbenchDestination usageOverview();

    // ----- the calendar page -----
    /// The editor of the local reminder whose id is `reminderID`, on the day of its agenda entry.
    static WorkbenchDestination reminder(const std::string &reminderID);
    std::optional<std::string> reminder() const;
    /// The agenda, with the sources closed.
    static WorkbenchDestination calendarAgenda();
    /// The sources.
    static WorkbenchDestination calendarSources();
    /// The sources, whose way back leads to the settings' privacy tab.
    static WorkbenchDestination calendarSourcesFromPrivacy();
    /// The context's city, weather and time dialog over the calendar, which the top-edge summary's weather opens.
    static WorkbenchDestination citySettings();
};

} // namespace ZazovoruVoda
