/*
 * Decides, just before an item is cleaned, restored or purged, whether it may still be touched.
 * Each check builds a new context from the run's inputs, compares the item with the running
 * applications or the scanner's rules, and returns no value to let it pass or a message that says
 * why it is kept. The checks store nothing between calls, so their answers hold only for the
 * moment they were made.
 */
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningItemChecks.h"

#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningRuntimeContext.h"

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningOptions.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScanner.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningSimulators.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningToolActivity.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningValidation.h"

namespace QuorvelDarireri::SpaceCleaningItemChecks {

using ZazovoruVoda::SpaceCleaningURL;
using ZazovoruVoda::SpaceCleaningValidation;

bool simulatorToolAvailable()
{
    return ZazovoruVoda::SpaceCleaningSimulators::toolURL(ZazovoruVoda::SpaceCleaningSimulators::processEnvironment())
        .has_value();
}

// Combines the inputs copied at the start of the run with readings made now. With no `runtime` the
// list of running applications stays empty. Without `simulatorFacts` the simulator fields keep
// their defaults, so pass true for a candidate that has a simulator.
ZazovoruVoda::SpaceCleaningContext itemContext(const SpaceCleaningItemInputs &inputs, bool simulatorFacts)
{
    ZazovoruVoda::SpaceCleaningContext context;
    context.homeDirectory = inputs.homeDirectory;
    context.environment = inputs.environment;
    if (inputs.runtime)
        context.runningApplicationURLs = inputs.runtime->running();
    context.testDeclarations = inputs.declarations;
    if (inputs.toolActivity) {
        // One call supplies tool names, executable paths and simulator references, so all three
        // come from the same reading.
        auto reading = inputs.toolActivity();
        context.activeToolNames = std::move(reading.activeToolNames);
        context.runningExecutablePaths = std::move(reading.runningExecutablePaths);
        if (simulatorFacts)
            context.simulatorReferences = std::move(reading.simulatorReferences);
    } else {
        context.activeToolNames = ZazovoruVoda::SpaceCleaningToolActivity::fallbackToolNames();
        // With no reading to go by, a single "*" entry takes the place of the list of references.
        if (simulatorFacts)
            context.simulatorReferences = {"*"};
    }
    if (simulatorFacts)
        context.simulatorToolAvailable = simulatorToolAvailable();
    return context;
}

// Compares standardized paths in both directions. With location "/a/App", an application at
// "/a/App/x" matches the second test and one at "/a" the third, while "/a/Application" matches
// none, because the added slash ends the component.
bool touchesRunningApplication(const SpaceCleaningURL &location, const std::vector<SpaceCleaningURL> &running)
{
    const std::string path = location.standardized().path();
    for (const auto &application : running) {
        const std::string applicationPath = application.standardized().path();
        if (applicationPath == path || applicationPath.rfind(path + "/", 0) == 0 ||
            path.rfind(applicationPath + "/", 0) == 0)
            return true;
    }
    return false;
}

std::optional<std::string> policy(const SpaceCleaningItemInputs &inputs,
                                  const ZazovoruVoda::SpaceCleaningCandidate &candidate)
{
    const auto context = itemContext(inputs, candidate.simulator.has_value());
    // Cleanup mode whatever the scan's mode: the item is checked against the cleaning rules, not the size range.
    const auto options = ZazovoruVoda::SpaceCleaningOptions::make(
        100'000, std::nullopt, 32, 2'592'000, ZazovoruVoda::SpaceCleaningScanMode::cleanup, 100'000'000, std::nullopt);
    // The stop callback always answers false, so a cancelled run does not cut this check short.
    const auto outcome =
        ZazovoruVoda::SpaceCleaningScanner::revalidate(candidate, context, options, [] { return false; });
    // Any other outcome, whatever its cause, gives the same message and keeps the item.
    if (outcome == SpaceCleaningValidation::unchanged)
        return std::nullopt;
    return std::string(kPolicyChanged);
}

std::optional<std::string> activity(const SpaceCleaningItemInputs &inputs,
                                    const ZazovoruVoda::SpaceCleaningCandidate &candidate,
                                    const SpaceCleaningURL &location)
{
    // `location` is passed apart from the candidate, so the running test follows the place the
    // caller names; the rules are then judged on the candidate itself.
    const auto context = itemContext(inputs, candidate.simulator.has_value());
    if (touchesRunningApplication(location, context.runningApplicationURLs))
        return std::string(kApplicationRunning);
    if (ZazovoruVoda::SpaceCleaningScanner::validatePolicy(candidate, context) != SpaceCleaningValidation::unchanged)
        return std::string(kActivityChanged);
    return std::nullopt;
}

std::optional<std::string> trash(const SpaceCleaningItemInputs &inputs, const ZazovoruVoda::SpaceCleaningRecord &record)
{
    const auto context = itemContext(inputs, false);
    // A record without a location has no path to compare, so it passes this test.
    if (record.locationURL && touchesRunningApplication(*record.locationURL, context.runningApplicationURLs))
        return std::string(kRunningInTrash);
    return std::nullopt;
}

// The running test comes first, so an item that fails both tests reports the running application,
// which the user can quit, rather than the protection.
std::optional<std::string> purge(const SpaceCleaningItemInputs &inputs, const ZazovoruVoda::SpaceCleaningRecord &record,
                                 const ZazovoruVoda::SpaceCleaningCandidate &candidate)
{
    const auto context = itemContext(inputs, false);
    if (record.locationURL && touchesRunningApplication(*record.locationURL, context.runningApplicationURLs))
        return std::string(kRunningInTrash);
    if (ZazovoruVoda::SpaceCleaningScanner::validatePolicy(candidate, context) != SpaceCleaningValidation::unchanged)
        return std::string(kPurgeProtected);
    return std::nullopt;
}

} // namespace QuorvelDarireri::SpaceCleaningItemChecks
