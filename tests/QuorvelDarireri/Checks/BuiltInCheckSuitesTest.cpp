#include "QuorvelDarireri/Checks/BuiltInCheckSuites.h"

#include "QuorvelDarireri/Checks/Launcher/NativeChecks.h"
#include "QuorvelDarireri/Checks/Usage/UsageStatisticsChecks.h"
#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

using namespace QuorvelDarireri;

namespace BuiltInCheckSuitesTestCases {

namespace {

// Suites a dispatch row or the umbrella suite asks for that are not built yet, each with the subsystem that owns
// it. A suite leaves this list in the commit that registers it, so the list only shrinks.
const std::map<std::string, const char *> kPendingSuites = {};

// The argument lists that reach every branch of every row.
std::vector<QStringList> argumentVariants(const CheckDispatch::Row &row)
{
    // The plain call, program path and switch alone, has to stay first: the longer variants are
    // built from it, and the last test takes front() as the row without options. For --form-check
    // the result is two lists, one ending in --form-check and one with --offscreen-only after it.
    std::vector<QStringList> variants{{QStringLiteral("/usr/bin/quorvel"), row.switchName}};
    if (row.switchName == QStringLiteral("--update-calendar-check"))
        variants.push_back(variants.front() + QStringList{QStringLiteral("--update-interface-check")});
    if (row.switchName == QStringLiteral("--shortcut-responder-check"))
        variants.push_back(variants.front() + QStringList{QStringLiteral("--pointer-check")});
    if (row.switchName == QStringLiteral("--form-check"))
        variants.push_back(variants.front() + QStringList{QStringLiteral("--offscreen-only")});
    if (row.switchName == QStringLiteral("--self-check"))
        variants.push_back(variants.front() + QStringList{QStringLiteral("--launcher-index-only")});
    return variants;
}

// The built-in registry's names with stand-ins behind them: the rows ask for real names without running a suite.
CheckSuiteRegistry standInsFor(const CheckSuiteRegistry &registry)
{
    // Each name stays in the map of its own kind, because the three kinds return different types.
    // The results are the quietest of each kind: one check without a failure, status 0, and no
    // pointer results.
    CheckSuiteRegistry standIns;
    for (const auto &entry : registry.counted)
        standIns.counted[entry.first] = [](const QStringList &) { return CheckCounts{1, 0}; };
    for (const auto &entry : registry.status)
        standIns.status[entry.first] = [](const QStringList &) { return 0; };
    for (const auto &entry : registry.pointer)
        standIns.pointer[entry.first] = [](const QStringList &) { return std::vector<PointerCheckResult>{}; };
    return standIns;
}

CheckHostEnvironment quietHost()
{
    // Both closures share ownership of the policy, which therefore outlives this function, and a
    // value set through one is read back through the other. Copies of the host share it too, while
    // every call of quietHost() starts again at regular.
    auto policy = std::make_shared<ActivationPolicy>(ActivationPolicy::regular);
    CheckHostEnvironment host;
    host.activationPolicy = [policy] { return *policy; };
    host.setActivationPolicy = [policy](ActivationPolicy value) { *policy = value; };
    host.probeBridge = [](bool) { return true; };
    host.writeOutput = [](const std::string &) {};
    host.writeError = [](const std::string &) {};
    return host;
}

// Looks in all three maps, whereas the lookups of nested suites below accept a counted suite only.
bool isRegistered(const CheckSuiteRegistry &registry, const std::string &name)
{
    return registry.counted.count(name) || registry.status.count(name) || registry.pointer.count(name);
}

} // namespace

TEST(BuiltInCheckSuites, EveryDispatchRowIsWiredOrItsSuitesArePending)
{
    const CheckSuiteRegistry builtIn = builtInCheckSuites();
    std::set<std::string> asked;
    for (const CheckDispatch::Row &row : CheckDispatch::rows()) {
        for (const QStringList &arguments : argumentVariants(row)) {
            SCOPED_TRACE(arguments.join(' ').toStdString());
            // A new dispatch for each argument list keeps its missing names apart, so a failure is
            // reported under the trace of the arguments that caused it.
            CheckDispatch dispatch(standInsFor(builtIn), quietHost());
            dispatch.run(row, arguments);
            for (const std::string &missing : dispatch.missingSuites()) {
                asked.insert(missing);
                EXPECT_TRUE(kPendingSuites.count(missing))
                    << missing << " is neither registered in Checks/BuiltInCheckSuites.cpp nor pending";
            }
        }
    }
    // The umbrella suite's own lookups.
    for (const std::string &name : NativeChecks::nestedSuiteNames()) {
        if (builtIn.counted.count(name))
            continue;
        asked.insert(name);
        EXPECT_TRUE(kPendingSuites.count(name)) << name << " nested in --self-check is neither registered nor pending";
    }
    // The usage-page suite's own lookups.
    for (const std::string &name : UsageStatisticsChecks::nestedSuiteNames()) {
        if (builtIn.counted.count(name))
            continue;
        asked.insert(name);
        EXPECT_TRUE(kPendingSuites.count(name))
            << name << " nested in --usage-ui-check is neither registered nor pending";
    }
    if (!builtIn.counted.count(NativeChecks::indexSuiteName)) {
        asked.insert(NativeChecks::indexSuiteName);
        EXPECT_TRUE(kPendingSuites.count(NativeChecks::indexSuiteName));
    }

    // The opposite direction: an entry fails once its suite is registered or once nothing above
    // asked for it. With an empty list the body does not run, and any missing name has already
    // failed above.
    for (const auto &[name, owner] : kPendingSuites) {
        EXPECT_FALSE(isRegistered(builtIn, name)) << name << " is registered now: take it off the pending list";
        EXPECT_TRUE(asked.count(name)) << name << " (" << owner << ") is asked for by no row: take it off the list";
    }
}

// Pins literal names together with the map each belongs to, so moving a suite from status to
// counted fails here even if its name stays the same.
TEST(BuiltInCheckSuites, SuitesOfThisAreaAreRegisteredUnderTheNamesTheirRowsRun)
{
    const CheckSuiteRegistry builtIn = builtInCheckSuites();
    EXPECT_TRUE(builtIn.counted.count("NativeChecks.run"));
    EXPECT_TRUE(builtIn.status.count("VaultSigningChecks.run"));
    EXPECT_TRUE(builtIn.counted.count("WorkbenchShortcutResponderChecks.run"));
    // The umbrella never nests itself.
    for (const std::string &name : NativeChecks::nestedSuiteNames())
        EXPECT_NE(name, "NativeChecks.run");
}

TEST(BuiltInCheckSuites, EveryRowAsksForAtLeastOneSuite)
{
    for (const CheckDispatch::Row &row : CheckDispatch::rows()) {
        SCOPED_TRACE(row.switchName.toStdString());
        // With nothing registered every suite a row runs shows up as missing.
        CheckDispatch dispatch({}, quietHost());
        // Only the plain variant is run, so a row that asks for a suite solely under an extra
        // option fails.
        dispatch.run(row, argumentVariants(row).front());
        EXPECT_FALSE(dispatch.missingSuites().empty());
    }
}

} // namespace BuiltInCheckSuitesTestCases
