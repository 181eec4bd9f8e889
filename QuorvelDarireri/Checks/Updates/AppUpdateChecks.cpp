/*
 * Drives real update controllers through scripted engines, a clock moved by hand and preferences
 * in a temporary folder, and records a check after each stretch of calls. The first half walks
 * consent, the daily schedule, refused channels and failed starts, and leaves one reopened
 * controller with a probe still open. The second half picks that controller up, then walks
 * download, quit, installation, retry, release notes and permitted links. Controllers are shared
 * between stretches, so a call moved or removed changes the counts and phases that later checks
 * expect. A failed guard ends the run at once, because the code after it would dereference a
 * missing engine or need a missing folder.
 */
#include "QuorvelDarireri/Checks/Updates/AppUpdateChecks.h"

#include "QuorvelDarireri/Checks/Harness/CheckRecorder.h"
#include "QuorvelDarireri/Checks/Harness/CheckTemporaryFolder.h"
#include "QuorvelDarireri/Fixtures/ScriptedAppUpdateEngine.h"
#include "QuorvelDarireri/Platform/UserDefaults.h"

#include "ZazovoruVoda/Fixtures/FakeWallClock.h"
#include "ZazovoruVoda/Foundation/Base64.h"
#include "ZazovoruVoda/Migration/LegacyIdentityMigration.h"
#include "ZazovoruVoda/Updates/AppUpdateChannel.h"
#include "ZazovoruVoda/Updates/AppUpdateReleaseNotes.h"

#include <QUuid>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace QuorvelDarireri {

// Named, so that the two update suites share a batch of the unity build.
namespace UpdateFlowRun {

using AppUpdateChecks::Options;
using ZazovoruVoda::AppUpdateRelease;
using ZazovoruVoda::AppUpdateReleaseNote;
using ZazovoruVoda::Date;
using ZazovoruVoda::Json;
using ZazovoruVoda::PropertyListValue;
using ZazovoruVoda::UpdateMode;
namespace Channel = ZazovoruVoda::AppUpdateChannel;

/// 2026-09-21 14:13:20 UTC.
constexpr double kFixtureStartUnixSeconds = 1790000000;
/// The engine's own record of its last attempt; the schedule never reads it.
constexpr const char *kEngineLastCheckKey = "UpdateEngineLastCheckTime";
// Serves two ends: the feed address the controller must accept, and a download link that the
// release-page rule must refuse even over HTTPS.
constexpr const char *kExampleHost = "updates.example.com";

// Builds a repeatable key of any length, so the refusal cases can ask for a wrong one. The cast
// keeps the low eight bits: index 0 gives 1, index 1 gives 8, index 36 gives 253 and index 37
// wraps to 4.
std::string placeholderKey(std::size_t length)
{
    ZazovoruVoda::Bytes bytes;
    for (std::size_t index = 0; index < length; ++index)
        bytes.push_back(std::uint8_t(index * 7 + 1));
    return ZazovoruVoda::Base64::encode(bytes);
}

/// The channel every controller of the suite is given: exactly what the controller accepts.
Json fixtureInformation()
{
    // The refusal table spoils a copy of this one entry at a time, so the base has to be
    // acceptable as it stands; otherwise those cases would be refused for a reason other than the
    // one they name.
    return {
        {Channel::kFeedKey, std::string("https://") + kExampleHost + "/quorvel/appcast.xml"},
        {Channel::kPublicKeyKey, placeholderKey(Channel::kPublicKeyBytes)},
        {Channel::kAutomaticChecksKey, false},
        {Channel::kAutomaticUpdatingKey, false},
        {Channel::kAllowsAutomaticUpdatesKey, false},
        {Channel::kVerifyBeforeExtractionKey, true},
        {Channel::kRequireSignedFeedKey, true},
    };
}

// Carries a version alone: the check that uses it looks at the phase and the session count, not at
// what the release holds.
AppUpdateRelease offerRelease()
{
    AppUpdateRelease release;
    release.version = "2.0.0";
    return release;
}

// Has notes and a size as well, because the second half compares the whole release with what the
// controller kept, and a dropped field should show there.
AppUpdateRelease reopenRelease()
{
    AppUpdateRelease release;
    release.version = "2.0.0";
    release.notes = {{"Synthetic change", std::string("Synthetic explanation")}};
    release.downloadSize = 100;
    return release;
}

// The domain is what marks the error as a network failure; the code tells a refused connection
// from a timeout. The text and the last member stay empty.
AppUpdateError networkError(int code)
{
    return {AppUpdateError::kNetworkDomain, code, {}, nullptr};
}

/// The engines one factory handed out, oldest first. The suite keeps each one, so that its counts stay readable
/// after the controller let a failed one go.
struct EngineFactory
{
    // Its size is the number of engines constructed, refused starts included, which is how the
    // checks prove that nothing was built.
    std::vector<std::shared_ptr<ScriptedAppUpdateEngine>> engines;
    /// How many of the next engines refuse to start.
    int failingStarts = 0;

    // Gives null past the end, so a check can ask for an engine that may not exist and hand the
    // result straight to `sessions`.
    ScriptedAppUpdateEngine *engine(std::size_t index) const
    {
        return index < engines.size() ? engines[index].get() : nullptr;
    }
};

/// The controller's handle on an engine the suite keeps as well.
class HeldEngine final : public AppUpdateEngine
{
public:
    // The controller wants an engine it owns alone, while the suite wants to read the same engine
    // later. This wrapper is what the controller owns; it shares the scripted engine and forwards
    // each call to it unchanged.
    explicit HeldEngine(std::shared_ptr<ScriptedAppUpdateEngine> engine) : m_engine(std::move(engine)) {}

    bool canCheckForUpdates() const override { return m_engine->canCheckForUpdates(); }
    bool sessionInProgress() const override { return m_engine->sessionInProgress(); }
    std::optional<AppUpdateError> start() override { return m_engine->start(); }
    void startUserCheck() override { m_engine->startUserCheck(); }
    void startInformationCheck() override { m_engine->startInformationCheck(); }
    std::shared_ptr<void> observe(std::function<void()> changed) override
    {
        return m_engine->observe(std::move(changed));
    }

private:
    std::shared_ptr<ScriptedAppUpdateEngine> m_engine;
};

// A missing engine counts as -1 rather than 0, so a check that expects no sessions fails when the
// engine was never made instead of passing by accident.
int sessions(const ScriptedAppUpdateEngine *engine, const char *kind)
{
    return engine ? engine->sessions(kind) : -1;
}

using Choices = std::vector<AppUpdateChoice>;

// The reply holds a share of the list, so it can be answered long after the call that made it.
// Several replies may write to one list, which then shows their answers in order.
AppUpdateController::Reply recordInto(const std::shared_ptr<Choices> &choices)
{
    return [choices](AppUpdateChoice choice) { choices->push_back(choice); };
}

/// Records the choice and, for a skip, writes what the engine writes when the user skips the offered release.
AppUpdateController::Reply recordSkippingInto(const std::shared_ptr<Choices> &choices, UserDefaults &defaults)
{
    // The defaults are held by reference and must outlive the reply.
    return [choices, &defaults](AppUpdateChoice choice) {
        choices->push_back(choice);
        if (choice != AppUpdateChoice::skip)
            return;
        // These values differ from the ones the restoring check writes beforehand, so a skip that
        // is not undone is visible there.
        defaults.setValue(AppUpdateController::kSkippedVersionKey, PropertyListValue::string("2.0.0"));
        defaults.setValue(AppUpdateController::kSkippedMajorVersionKey, PropertyListValue::string("2"));
        defaults.setValue(AppUpdateController::kSkippedMajorSubreleaseVersionKey, PropertyListValue::string("2.0.0"));
    };
}

// Counts calls instead of noting that one happened, so a callback run twice is caught as well as
// one never run.
std::function<void()> countInto(const std::shared_ptr<int> &counter)
{
    return [counter] { ++*counter; };
}

// Lets the checks write the expected notes as a braced list, which the language accepts as an
// argument but not as the right side of `==`.
bool notesEqual(const std::vector<AppUpdateReleaseNote> &left, const std::vector<AppUpdateReleaseNote> &right)
{
    return left == right;
}

// Drops the explanations, for the check that is about the text that survives and not about how it
// is paired.
std::vector<std::string> titlesOf(const std::vector<AppUpdateReleaseNote> &notes)
{
    std::vector<std::string> titles;
    for (const AppUpdateReleaseNote &note : notes)
        titles.push_back(note.title);
    return titles;
}

// Holds what the two halves share: the counts, the folders, the clocks and the controllers made so
// far. An object is meant for one `run`, since its counts, clock and controllers are not reset.
class FlowRun
{
public:
    explicit FlowRun(const Options &options) : m_options(options) {}

    CheckCounts run();

private:
    void record(bool passed, const QString &title) { m_counts.record(passed, title); }
    /// A failed guard: its line, and the run ends without the checks after it.
    CheckCounts endEarly(const QString &title)
    {
        // Recorded before the folder goes, so the failure is in the returned counts. The callers
        // inside the halves drop the return value and return false, and `run` then hands back the
        // same counts without the summary line.
        record(false, title);
        removeFolder();
        return m_counts;
    }
    // Can be called at any stage: the reopen folder may not exist yet, and the error-code form of
    // `remove_all` does not throw for a missing folder or a failed removal.
    void removeFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
        std::filesystem::remove_all(reopenFolder(), ignored);
    }

    // Shared rather than returned by value, because the controller's engine maker and the check
    // that reads the engines must see the same list.
    std::shared_ptr<EngineFactory> factory(int failingStarts = 0)
    {
        auto made = std::make_shared<EngineFactory>();
        made->failingStarts = failingStarts;
        return made;
    }

    // Makes a controller and keeps it until the run ends. A null `clock` passes no clock, and null
    // `engines` leaves the engine maker unset, as the offer controller wants.
    AppUpdateController &controller(UserDefaults &defaults, Json information, bool allowsStarting,
                                    const std::shared_ptr<ZazovoruVoda::FakeWallClock> &clock,
                                    const std::shared_ptr<EngineFactory> &engines)
    {
        AppUpdateController::Options options;
        options.allowsStarting = allowsStarting;
        options.clock = clock.get();
        // The closure shares the factory, so engines can still be made after the caller's own
        // handle has gone out of scope.
        if (engines)
            options.engineFactory = [engines](AppUpdateController &) -> std::unique_ptr<AppUpdateEngine> {
                auto engine = std::make_shared<ScriptedAppUpdateEngine>();
                // The refusals are used up one engine at a time. With `factory(1)` the first
                // engine refuses and takes the number to 0, and the second starts normally.
                if (engines->failingStarts > 0) {
                    engine->startError = AppUpdateError::engine(1, "fixture engine refuses to start");
                    --engines->failingStarts;
                }
                // Kept before the controller gets its handle, so an engine that then refuses to
                // start is still counted and readable.
                engines->engines.push_back(engine);
                return std::make_unique<HeldEngine>(engine);
            };
        // Runs last, so a caller's adjustment can override the settings made above, the clock and
        // the engine maker among them.
        if (m_options.adjustController)
            m_options.adjustController(options);
        m_controllers.push_back(
            std::make_unique<AppUpdateController>(defaults, std::move(information), std::move(options)));
        // The reference stays good while more controllers are added: a growing vector moves the
        // owning pointers, not the controllers they point to.
        return *m_controllers.back();
    }

    // False means that a guard failed and `endEarly` has already recorded it and removed the
    // folders, so the second half must not run.
    bool runFirstHalf();
    void runSecondHalf();

    // A reference, not a copy: the caller's options must live as long as the run.
    const Options &m_options;
    CheckCounts m_counts;
    /// The main defaults suite's folder; the reopen suite's lies beside it, its name followed by ".reopen".
    std::filesystem::path m_folder;
    // An empty main folder stays empty. Adding the suffix to it would give the relative path
    // ".reopen", and `removeFolder` would then delete in the current directory.
    std::filesystem::path reopenFolder() const
    {
        return m_folder.empty() ? m_folder : std::filesystem::path(m_folder.string() + ".reopen");
    }
    std::unique_ptr<UserDefaults> m_main;
    std::unique_ptr<UserDefaults> m_reopen;
    Json m_information = fixtureInformation();
    // Controllers receive the clock as a plain pointer. Members are destroyed in reverse order, so
    // the clocks have to stand above `m_controllers` to outlive the controllers that use them.
    std::shared_ptr<ZazovoruVoda::FakeWallClock> m_clock =
        std::make_shared<ZazovoruVoda::FakeWallClock>(Date::fromUnixSeconds(kFixtureStartUnixSeconds));
    std::shared_ptr<ZazovoruVoda::FakeWallClock> m_reopenClock;
    // This and the engine below own nothing. They are set at the very end of a successful first
    // half, and the second half dereferences them without a test.
    AppUpdateController *m_reopenController = nullptr;
    ScriptedAppUpdateEngine *m_reopenEngine = nullptr;
    // Every controller stays alive until the run ends, driven or not.
    std::vector<std::unique_ptr<AppUpdateController>> m_controllers;
};

CheckCounts FlowRun::run()
{
    // A fresh identifier gives each run its own preferences, so values left by an interrupted run
    // cannot reach this one.
    const std::string suffix = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
    m_folder = checkTemporaryFolder() / ("test.quorvel-updates." + suffix);
    std::error_code error;
    // `create_directories` also returns false, without an error, when the folder already exists.
    // Both cases count as one failed check, since preferences found there would not be fresh.
    if (!std::filesystem::create_directories(m_folder, error) || error)
        return {1, 1};
    m_main = std::make_unique<UserDefaults>(UserDefaults::locationIn(m_folder));

    // Nothing to clean up here: `endEarly` did it before false came back.
    if (!runFirstHalf())
        return m_counts;
    runSecondHalf();
    // Added before the summary, so the printed totals cover the relaunch checks too.
    if (m_options.relaunch)
        m_counts += m_options.relaunch();

    std::printf("App update checks: %lld/%lld passed\n", static_cast<long long>(m_counts.checks - m_counts.failures),
                static_cast<long long>(m_counts.checks));
    // Pushes the line out now, since output to a pipe or a file is buffered and would be lost if
    // the process ended abnormally later.
    std::fflush(stdout);
    removeFolder();
    return m_counts;
}

// Returns false at a failed guard, otherwise true with `m_reopenController` and `m_reopenEngine`
// set and that engine's second probe still open.
bool FlowRun::runFirstHalf()
{
    UserDefaults &main = *m_main;
    const std::string legacyKey(ZazovoruVoda::LegacyIdentityMigration::automaticUpdateChecksKey);

    // ----- first-use consent -----
    for (const bool old : {false, true}) {
        // An old false has to come out as manual and an old true as notify. In both cases the
        // controller must still ask, so the old answer never stands in for consent.
        main.setValue(legacyKey, PropertyListValue::boolean(old));
        AppUpdateController &migrated = controller(main, m_information, true, nullptr, factory());
        record(migrated.needsModeChoice() && migrated.mode() == (old ? UpdateMode::notify : UpdateMode::manual),
               QStringLiteral("old check preference migrates without enabling installation"));
    }
    // The next controller stands for a fresh installation, which it would not be with the old
    // preference still stored.
    main.removeValue(legacyKey);

    const auto f1 = factory();
    AppUpdateController &firstUse = controller(main, m_information, true, m_clock, f1);
    record(firstUse.checksAutomatically() && f1->engines.empty(),
           QStringLiteral("fresh installations default to automatic checks without eagerly starting a service"));
    // Starting the schedule before a choice must do nothing outward. The choice made next is what
    // creates the engine and sends the first probe.
    firstUse.startSchedule();
    record(f1->engines.empty() && firstUse.needsModeChoice(),
           QStringLiteral("no automatic request before first-use choice"));
    firstUse.setChoosingUpdateMode(true);
    firstUse.chooseMode(UpdateMode::notify);
    record(!firstUse.isChoosingUpdateMode() && !firstUse.needsModeChoice(),
           QStringLiteral("choosing a mode dismisses the introduction and persists consent"));
    // The code below calls into the first engine directly, so its absence has to end the run
    // rather than fail one check.
    if (f1->engines.empty()) {
        endEarly(QStringLiteral("confirmed startup creates an engine"));
        return false;
    }
    ScriptedAppUpdateEngine *e1 = f1->engine(0);

    // ----- probes and the schedule -----
    record(sessions(e1, "start") == 1 && sessions(e1, "informationCheck") == 1 && !firstUse.isDialogPresented(),
           QStringLiteral("startup only probes for information"));
    // Three requests arrive while the startup probe is still open. None may open a second session;
    // the last one, being the user's, shows the dialog over the probe already running.
    firstUse.probeForUpdates(true);
    firstUse.backgroundCheck();
    firstUse.checkForUpdatesNow();
    record(sessions(e1, "informationCheck") == 1 && sessions(e1, "userCheck") == 0 && firstUse.isDialogPresented(),
           QStringLiteral("manual check joins the current probe"));
    // The clock stands still until the result is in, so the recorded check time can be compared
    // for equality.
    const Date d = m_clock->now();
    // A clean check is reported in this order throughout the suite: the engine's session ends, the
    // feed is verified, the result comes, the cycle finishes.
    e1->endSession();
    firstUse.setVerifiedFeed(true);
    firstUse.didNotFindUpdate();
    firstUse.didFinishUpdateCycle(std::nullopt);
    record(firstUse.phase() == AppUpdatePhase::upToDate && firstUse.lastChecked() == d,
           QStringLiteral("verified no-update counts as success"));
    firstUse.dismissDialog();
    // One second short of a day after the last success must hold the probe back, and 86400 seconds
    // exactly must let it through, so the deadline itself already counts as due.
    m_clock->set(d.addingSeconds(86399));
    firstUse.probeForUpdates(false);
    record(sessions(e1, "informationCheck") == 1,
           QStringLiteral("foreground, wake and timer respect the same daily deadline"));
    m_clock->set(d.addingSeconds(86400));
    firstUse.probeForUpdates(false);
    record(sessions(e1, "informationCheck") == 2, QStringLiteral("due after 24 hours"));
    // From here to the third failed attempt the clock does not move, so the probes are held back
    // or let through by the failure rules and not by time passing.
    e1->endSession();
    firstUse.didAbort(networkError(AppUpdateError::kNetworkCannotConnectToHost));
    firstUse.didFinishUpdateCycle(std::nullopt);
    firstUse.probeForUpdates(false);
    record(sessions(e1, "informationCheck") == 2, QStringLiteral("failure is silent and applies backoff"));
    // The same call with false was just held back. With true it gets past the backoff once, which
    // takes the count from 2 to 3.
    firstUse.probeForUpdates(true);
    record(sessions(e1, "informationCheck") == 3,
           QStringLiteral("connectivity can recover a failed network check once"));
    // After a second failure the same call with true is refused and the count stays at 3;
    // otherwise a connection that comes and goes would cause a request each time.
    e1->endSession();
    firstUse.didAbort(networkError(AppUpdateError::kNetworkCannotConnectToHost));
    firstUse.didFinishUpdateCycle(std::nullopt);
    firstUse.probeForUpdates(true);
    record(sessions(e1, "informationCheck") == 3,
           QStringLiteral("flapping network cannot immediately retry a second failure"));

    // ----- an explicit opt-out and the user's checks -----
    firstUse.chooseMode(UpdateMode::manual);
    // A new controller with its own engine list on the same defaults can learn of the manual
    // choice only from what the previous controller saved.
    const auto f2 = factory();
    AppUpdateController &optOut = controller(main, m_information, true, m_clock, f2);
    optOut.startSchedule();
    optOut.backgroundCheck();
    record(!optOut.checksAutomatically() && f2->engines.empty() &&
               main.string(UpdateSchedule::kModeKey) == std::optional<std::string>("manual"),
           QStringLiteral("an explicit saved opt-out survives recreation and prevents launch-time checks"));
    // Manual mode stops the schedule, not the user: this request creates the engine that the two
    // calls before it did not.
    optOut.checkForUpdatesNow();
    if (f2->engines.empty()) {
        endEarly(QStringLiteral("manual check creates the engine"));
        return false;
    }
    ScriptedAppUpdateEngine *e2 = f2->engine(0);
    record(sessions(e2, "userCheck") == 1 && optOut.isDialogPresented() && !optOut.canCheck(),
           QStringLiteral("an explicit check opens its dialog and starts exactly one user session"));
    optOut.checkForUpdatesNow();
    optOut.checkForUpdatesNow();
    record(sessions(e2, "userCheck") == 1,
           QStringLiteral("repeated check actions retain the existing session instead of overlapping"));
    // The engine now says it can check although its session is open. The controller has to go by
    // its own state, or the next request would start a second session over the offer.
    e2->reportCheckableDuringSession();
    optOut.updateFound(offerRelease(), true, 0, [](AppUpdateChoice) {});
    optOut.checkForUpdatesNow();
    record(sessions(e2, "userCheck") == 1 && optOut.phase() == AppUpdatePhase::available,
           QStringLiteral("update engine focus availability cannot restart or overwrite an active offered session"));
    const Date d2 = m_clock->now();
    // The offer is still showing when this clean ending arrives, so the phase must move from
    // available to up to date.
    e2->endSession();
    optOut.setVerifiedFeed(true);
    optOut.didNotFindUpdate();
    optOut.didFinishUpdateCycle(std::nullopt);
    record(optOut.canCheck() && optOut.lastChecked() == d2 && optOut.phase() == AppUpdatePhase::upToDate &&
               !optOut.checksAutomatically(),
           QStringLiteral("manual completion publishes the actual result and date without enabling automatic checks"));
    optOut.dismissDialog();
    optOut.backgroundCheck();
    record(sessions(e2, "informationCheck") == 0,
           QStringLiteral("reopening a workbench with an explicitly disabled automatic preference never probes"));
    // The dialog is opened first, because the check is that a failure stays visible to a user who
    // is looking at it.
    optOut.showUpdates();
    optOut.didAbort(networkError(AppUpdateError::kNetworkTimedOut));
    record(optOut.hasError() && optOut.isDialogPresented() && optOut.phase() == AppUpdatePhase::failed,
           QStringLiteral("manual check failures remain visibly actionable"));

    // ----- every unsafe channel, refused before an engine exists -----
    struct Refusal
    {
        const char *reason;
        // Edits the copy it is given in place, by replacing an entry or erasing it.
        std::function<void(Json &)> change;
    };
    // Both addresses keep the fixture's host, which leaves the scheme in one and the embedded user
    // part in the other as the thing to refuse.
    const std::string http = std::string("http://") + kExampleHost + "/appcast.xml";
    const std::string credentials = std::string("https://user:harbor@") + kExampleHost + "/appcast.xml";
    const std::vector<Refusal> refusals = {
        {"insecure HTTP", [&](Json &info) { info[Channel::kFeedKey] = http; }},
        {"missing HTTPS host", [](Json &info) { info[Channel::kFeedKey] = "https:///"; }},
        {"embedded URL credentials", [&](Json &info) { info[Channel::kFeedKey] = credentials; }},
        {"invalid public-key encoding", [](Json &info) { info[Channel::kPublicKeyKey] = "invalid-key"; }},
        {"wrong public-key length", [](Json &info) { info[Channel::kPublicKeyKey] = placeholderKey(31); }},
        {"missing update public key", [](Json &info) { info.erase(Channel::kPublicKeyKey); }},
        {"duplicate framework scheduler", [](Json &info) { info[Channel::kAutomaticChecksKey] = true; }},
        {"automatic installation enabled", [](Json &info) { info[Channel::kAutomaticUpdatingKey] = true; }},
        {"automatic installation allowed", [](Json &info) { info[Channel::kAllowsAutomaticUpdatesKey] = true; }},
        {"pre-extraction verification disabled", [](Json &info) { info[Channel::kVerifyBeforeExtractionKey] = false; }},
        {"unsigned feed allowed", [](Json &info) { info[Channel::kRequireSignedFeedKey] = false; }},
    };
    for (const Refusal &refusal : refusals) {
        // A fresh copy per case, so one spoiled entry does not carry over into the next.
        Json changed = m_information;
        refusal.change(changed);
        const auto engines = factory();
        AppUpdateController &refused = controller(main, changed, true, nullptr, engines);
        // Tries three ways to an engine: the schedule, the consent and the user's own check. A
        // refusal has to hold on all of them.
        refused.startSchedule();
        refused.chooseAutomaticChecks(true);
        refused.checkForUpdatesNow();
        // The channel's own test and the controller must agree, and the empty engine list shows
        // that the refusal came before construction and not from a failed start.
        record(!Channel::hasValidFeedConfiguration(changed) && !refused.canCheck() && refused.hasError() &&
                   engines->engines.empty(),
               QStringLiteral("update configuration rejects %1 before constructing an engine")
                   .arg(QString::fromLatin1(refusal.reason)));
    }

    // ----- refused and failing engine starts -----
    const auto f3 = factory();
    // The channel is valid and an engine maker is supplied, so the start switch alone is what
    // keeps the list empty.
    AppUpdateController &disabled = controller(main, m_information, false, nullptr, f3);
    disabled.checkForUpdatesNow();
    disabled.chooseAutomaticChecks(true);
    record(f3->engines.empty() && !disabled.canCheck(),
           QStringLiteral("a disabled test environment cannot construct the real updater"));
    const auto f4 = factory(1);
    AppUpdateController &failing = controller(main, m_information, true, nullptr, f4);
    failing.chooseAutomaticChecks(true);
    // The failure must not undo the user's choice of automatic checks. The refused engine is still
    // readable here because the suite keeps its own share.
    record(failing.hasError() && failing.checksAutomatically() && sessions(f4->engine(0), "userCheck") == 0,
           QStringLiteral("updater initialization failure remains visible and retryable"));
    // The retry makes a second engine instead of starting the refused one again, clears the error,
    // and opens one user session on the new engine.
    failing.checkForUpdatesNow();
    record(!failing.hasError() && f4->engines.size() == 2 && sessions(f4->engine(1), "userCheck") == 1,
           QStringLiteral("a failed updater start can be retried with one fresh manual session"));

    // ----- the reopened workbench, on defaults of its own -----
    std::error_code error;
    if (!std::filesystem::create_directories(reopenFolder(), error) || error) {
        endEarly(QStringLiteral("reopen checks create isolated preferences"));
        return false;
    }
    m_reopen = std::make_unique<UserDefaults>(UserDefaults::locationIn(reopenFolder()));
    const Date r = m_clock->now();
    // Starts at the main clock's current time but moves on its own from here, so this stretch does
    // not shift the deadlines of the controllers above.
    m_reopenClock = std::make_shared<ZazovoruVoda::FakeWallClock>(r);
    // Places the engine's attempt two minutes back. A schedule that trusted it would wait another
    // 86280 seconds, and the probe expected after the choice of mode would not come.
    m_reopen->setValue(kEngineLastCheckKey, PropertyListValue::date(r.addingSeconds(-120)));
    const auto f5 = factory();
    AppUpdateController &reopened = controller(*m_reopen, m_information, true, m_reopenClock, f5);
    reopened.backgroundCheck();
    record(f5->engines.empty(),
           QStringLiteral("presenting a workbench before automatic startup does not construct an update engine"));
    reopened.chooseMode(UpdateMode::notify);
    if (f5->engines.empty()) {
        endEarly(QStringLiteral("reopening tests start the injected engine"));
        return false;
    }
    ScriptedAppUpdateEngine *e5 = f5->engine(0);
    record(sessions(e5, "informationCheck") == 1 && !reopened.isDialogPresented(),
           QStringLiteral("update engine's last attempt is ignored"));
    e5->endSession();
    reopened.setVerifiedFeed(true);
    reopened.didNotFindUpdate();
    reopened.didFinishUpdateCycle(std::nullopt);
    m_reopenClock->set(r.addingSeconds(86399));
    reopened.backgroundCheck();
    record(sessions(e5, "informationCheck") == 1,
           QStringLiteral("reopening just before the deadline does not repeat the check"));
    // The first call finds the deadline reached and opens a probe; the second finds that probe
    // open and adds nothing, so the count is 2 and not 3.
    m_reopenClock->set(r.addingSeconds(86400));
    reopened.backgroundCheck();
    reopened.backgroundCheck();
    record(sessions(e5, "informationCheck") == 2 && sessions(e5, "userCheck") == 0,
           QStringLiteral("a due workbench opening starts just one probe"));
    // Handed over with the second probe unfinished, which the first check of the second half
    // relies on.
    m_reopenController = &reopened;
    m_reopenEngine = e5;
    return true;
}

// Needs a first half that returned true. The offer controller below is one long story: each step
// starts from the phase, the choices and the counters the previous one left.
void FlowRun::runSecondHalf()
{
    UserDefaults &main = *m_main;
    const AppUpdateRelease release = reopenRelease();

    // ----- the probe's verified result on the reopened controller -----
    AppUpdateController &reopened = *m_reopenController;
    ScriptedAppUpdateEngine *e5 = m_reopenEngine;
    reopened.setVerifiedFeed(true);
    // Reported while the session is still open, so the release must stay hidden; offering it now
    // would let the user act on a session that has not ended.
    reopened.didFindValidUpdate(release, true);
    record(!reopened.release() && reopened.phase() == AppUpdatePhase::checking && reopened.canCheck(),
           QStringLiteral("the probe's verified result waits for its session to finish before offering an actionable "
                          "update"));
    e5->endSession();
    reopened.didFinishUpdateCycle(std::nullopt);
    record(reopened.release() == release && reopened.phase() == AppUpdatePhase::available &&
               !reopened.isDialogPresented() && sessions(e5, "userCheck") == 0,
           QStringLiteral("a verified information result remains available after the probe finishes without opening "
                          "a dialog or initiating download"));
    m_reopenClock->advance(3600);
    reopened.backgroundCheck();
    record(sessions(e5, "informationCheck") == 2,
           QStringLiteral("reopening with a known release keeps the existing sidebar offer"));
    const auto l1 = std::make_shared<Choices>();
    // The probe reported its release without a reply to answer, so there is nothing to accept yet.
    // A user session has to offer the version again first.
    reopened.downloadUpdate();
    record(sessions(e5, "userCheck") == 1 && reopened.isDialogPresented() &&
               reopened.phase() == AppUpdatePhase::checking,
           QStringLiteral("explicit download after a probe starts a user session to revalidate the offered version"));
    // The wish to download is remembered across the new session, so this offer is accepted at
    // once, without a second click.
    reopened.updateFound(release, true, 0, recordInto(l1));
    record(*l1 == Choices{AppUpdateChoice::proceed} && reopened.phase() == AppUpdatePhase::downloading,
           QStringLiteral("explicit download accepts the version only after update engine offers it again"));

    // ----- the offer controller: no engine, only the reports the suite makes -----
    AppUpdateController &offer = controller(main, m_information, false, nullptr, nullptr);
    // This list and the two counters run on through the following checks, so later expectations
    // are totals. `c1` counts cancelled downloads and `c2` counts quits allowed to go on.
    const auto l2 = std::make_shared<Choices>();
    const auto c1 = std::make_shared<int>(0);
    const auto c2 = std::make_shared<int>(0);
    offer.updateFound(release, true, 0, recordInto(l2));
    record(offer.release() == release && offer.phase() == AppUpdatePhase::available && !offer.isDialogPresented() &&
               l2->empty(),
           QStringLiteral("a background offer only publishes a sidebar entry and never starts its download"));
    // Opening and closing the dialog is the user's "later": the reply must stay unanswered,
    // because either answer would settle the offer.
    offer.showUpdates();
    offer.dismissDialog();
    record(offer.release() == release && l2->empty() && !offer.isDialogPresented(),
           QStringLiteral("later keeps the actual offer and callback without accepting or skipping the release"));
    offer.downloadUpdate();
    record(*l2 == Choices{AppUpdateChoice::proceed} && offer.phase() == AppUpdatePhase::downloading,
           QStringLiteral("only the explicit download action accepts the update engine offer"));
    // The callback handed over here is how a download is cancelled, so `c1` stays at 0 while the
    // transfer runs.
    offer.downloadStarted(countInto(c1));
    // 55 of the 100 expected bytes give a progress of 0.55.
    offer.receiveExpectedLength(100);
    offer.receiveDownloadData(55);
    record(offer.progress() == std::optional<double>(0.55) && offer.downloadedBytes() == 55 && offer.canCancelUpdate(),
           QStringLiteral("download progress uses actual byte callbacks"));
    offer.showUpdates();
    offer.dismissDialog();
    record(*c1 == 0 && offer.phase() == AppUpdatePhase::downloading,
           QStringLiteral("closing a download dialog keeps its transfer running"));
    offer.extractionStarted();
    // The reply for installing goes into the same list. It still holds the one earlier answer,
    // which shows that finishing the download did not decide the installation.
    offer.readyToInstall(recordInto(l2), false);
    record(offer.phase() == AppUpdatePhase::readyToInstall && *l2 == Choices{AppUpdateChoice::proceed} &&
               !offer.isDialogPresented(),
           QStringLiteral("download preparation waits for a separate installation decision without reopening a "
                          "dismissed dialog"));
    // Quitting without a decision answers the prepared install with a skip. The quit itself waits,
    // so `c2` stays at 0 until the engine reports its cycle finished.
    offer.prepareForTermination(countInto(c2));
    record(*l2 == Choices{AppUpdateChoice::proceed, AppUpdateChoice::skip} && *c2 == 0,
           QStringLiteral("ordinary quit cancels update engine's prepared install and waits for acknowledgement"));
    // The second report is deliberate: the waiting quit must be released by the first and then
    // forgotten, or it would be resumed twice.
    offer.didFinishUpdateCycle(std::nullopt);
    offer.didFinishUpdateCycle(std::nullopt);
    record(*c2 == 1 && offer.phase() == AppUpdatePhase::available,
           QStringLiteral("ordinary quit resumes exactly once after installer cancellation completes"));
    // During extraction there is no reply to answer yet, so the quit waits and `c2` keeps its 1.
    // When the reply arrives below it is skipped at once, and the finished cycle raises the count
    // to 2.
    offer.extractionStarted();
    offer.prepareForTermination(countInto(c2));
    record(*c2 == 1, QStringLiteral("quit during extraction waits until the framework exposes a cancellation choice"));
    offer.readyToInstall(recordInto(l2), false);
    offer.didFinishUpdateCycle(std::nullopt);
    record(!l2->empty() && l2->back() == AppUpdateChoice::skip && *c2 == 2,
           QStringLiteral("extraction completion cancels preparation before approving ordinary quit"));
    // After an explicit decision to install, the quit is part of the installation. It is let
    // through immediately, without a finished cycle, and `c2` becomes 3.
    offer.readyToInstall(recordInto(l2), false);
    offer.showUpdates();
    offer.installUpdate();
    offer.prepareForTermination(countInto(c2));
    record(!l2->empty() && l2->back() == AppUpdateChoice::proceed && *c2 == 3 &&
               offer.phase() == AppUpdatePhase::installing && !offer.isDialogPresented(),
           QStringLiteral("explicit installation proceeds through normal termination and removes only its own dialog"));
    const auto c3 = std::make_shared<int>(0);
    // Over this call and the next the callback must run exactly once, and a retry must remain
    // possible for a program that stayed open.
    offer.installationStarted(false, countInto(c3));
    offer.installUpdate();
    record(*c3 == 1 && offer.canRetryInstallation(),
           QStringLiteral("unsaved content can defer termination and the same installer can retry later"));
    // A cancelled installation comes in through the same call as a failure, and its code is what
    // sets it apart. The status is compared word for word, so a new wording in the controller has
    // to be repeated here.
    offer.didAbort(AppUpdateError::engine(AppUpdateError::kInstallationCancelled));
    record(!offer.hasError() && offer.status() == "已取消更新，当前版本继续使用",
           QStringLiteral("installation cancellation is not misreported as a transport failure"));
    // `c1` reaches 1 only now, by an explicit cancel; closing the dialog earlier left it at 0.
    offer.downloadStarted(countInto(c1));
    offer.cancelDownload();
    record(*c1 == 1 && offer.phase() == AppUpdatePhase::available && offer.release() == release,
           QStringLiteral("cancel download retains the release entry for an explicit retry"));
    offer.downloadStarted([] {});
    // Closed before the failure arrives, so the check can tell a failure kept in the entry from
    // one that opens the dialog again.
    offer.dismissDialog();
    offer.didAbort(networkError(AppUpdateError::kNetworkTimedOut));
    record(offer.phase() == AppUpdatePhase::failed && offer.release() == release && !offer.isDialogPresented(),
           QStringLiteral("a backgrounded download failure remains in its existing update entry without stealing "
                          "focus"));

    // ----- one failure reported twice, then the retry -----
    const auto f6 = factory();
    AppUpdateController &retried = controller(main, m_information, true, nullptr, f6);
    const auto l3 = std::make_shared<Choices>();
    // The offer is reported by hand before any engine exists. The one engine in the final check
    // therefore comes from the retry.
    retried.updateFound(release, true, 0, recordInto(l3));
    retried.downloadUpdate();
    retried.downloadStarted([] {});
    // One failure reaches the controller by two routes. The second report must not overwrite the
    // memory that a download was under way, or the retry would stop at an offer instead of
    // accepting it.
    const AppUpdateError timedOut = networkError(AppUpdateError::kNetworkTimedOut);
    retried.updaterError(timedOut);
    retried.didAbort(timedOut);
    retried.retry();
    retried.updateFound(release, true, 0, recordInto(l3));
    record(!f6->engines.empty() && sessions(f6->engine(0), "userCheck") == 1 &&
               *l3 == Choices{AppUpdateChoice::proceed, AppUpdateChoice::proceed},
           QStringLiteral("duplicate driver and delegate errors preserve download retry intent while revalidating "
                          "the same release"));

    // ----- a withdrawn resumed installer puts the skipped versions back as they were -----
    main.setValue(AppUpdateController::kSkippedVersionKey, PropertyListValue::string("1.0.0"));
    // With the first two keys set to older values and the third removed, putting things back means
    // both rewriting a value and deleting one that was not there.
    main.setValue(AppUpdateController::kSkippedMajorVersionKey, PropertyListValue::string("1"));
    main.removeValue(AppUpdateController::kSkippedMajorSubreleaseVersionKey);
    offer.updateFound(release, true, 2, recordSkippingInto(l2, main));
    // The quit answers the offer with a skip, and that reply overwrites the three keys with the
    // new version. The error and the finished cycle that follow must bring the old state back.
    offer.prepareForTermination(countInto(c2));
    offer.didAbort(AppUpdateError::engine(AppUpdateError::kInstallationCancelled));
    offer.didFinishUpdateCycle(std::nullopt);
    // The third key has to be absent, not empty, to match what was there before.
    record(main.string(AppUpdateController::kSkippedVersionKey) == std::optional<std::string>("1.0.0") &&
               main.string(AppUpdateController::kSkippedMajorVersionKey) == std::optional<std::string>("1") &&
               !main.value(AppUpdateController::kSkippedMajorSubreleaseVersionKey),
           QStringLiteral("cancelling a resumed installer offer restores exact prior skipped-version preferences "
                          "after error completion"));

    // ----- release notes -----
    const auto notes = [this](std::string_view description, std::optional<std::string_view> format) {
        // A caller may put its own parser in place of the real one, and the checks below then
        // judge that one.
        return m_options.releaseNotes ? m_options.releaseNotes(description, format)
                                      : ZazovoruVoda::AppUpdateReleaseNotes::releaseNotes(description, format);
    };
    // The entity is decoded, the script vanishes together with its content, and the paragraph
    // after it must survive.
    record(titlesOf(notes("<p>Important &amp; verified</p><script>bad()</script><p>Keep compatibility warning</p>",
                          "html")) == std::vector<std::string>{"Important & verified", "Keep compatibility warning"},
           QStringLiteral("verified HTML notes become bounded inert text without losing upgrade warnings"));
    // A blank line separates the entries. Within one, the first line becomes the title and the
    // next its explanation.
    record(notesEqual(
               notes("启动器悬停反馈\n图标与按键框轻微上浮、放大。\n\n升级注意\n升级前请保存现有内容。", "plain-text"),
               {{"启动器悬停反馈", std::string("图标与按键框轻微上浮、放大。")},
                {"升级注意", std::string("升级前请保存现有内容。")}}),
           QStringLiteral("release paragraphs keep a short heading and its explanatory text together"));
    // An indented line belongs to the bullet above it. An entry without one has no explanation at
    // all, which is different from an empty explanation.
    record(notesEqual(
               notes("- First change\n  Important details\n- Second change\n\nA standalone paragraph.", "plain-text"),
               {{"First change", std::string("Important details")},
                {"Second change", std::nullopt},
                {"A standalone paragraph.", std::nullopt}}),
           QStringLiteral("explicit bullet lists preserve item boundaries and standalone paragraphs without invented "
                          "headings"));

    // ----- the links a release may open -----
    const std::vector<ZazovoruVoda::AppUpdateReleasePage> pages = {{"github.com", "/vintrope/Quorvel/releases", false}};
    // Gives the link back when it may be opened and nothing when it may not, so a check can see
    // that a permitted link came through unchanged.
    const auto allowed = [&](const std::optional<std::string> &link) {
        return m_options.informationURL ? m_options.informationURL(link) : Channel::allowedInformationURL(link, pages);
    };
    const std::string page = "https://github.com/vintrope/Quorvel/releases/tag/v2.0.0";
    // The accepted link lies below the listed path on the listed host. The other two fail for
    // different reasons: a host that is not listed, and a scheme that is not HTTPS.
    record(allowed(page) == std::optional<std::string>(page) &&
               !allowed(std::string("https://") + kExampleHost + "/download") &&
               !allowed(std::string("file:///tmp/update")),
           QStringLiteral("informational release links permit only the product's trusted HTTPS destinations"));
}

} // namespace UpdateFlowRun

// Runs the relaunch checks only when the caller sets them. The run refers to `options` and ends
// before this returns, so a temporary is fine as the argument.
CheckCounts AppUpdateChecks::runWith(const Options &options)
{
    UpdateFlowRun::FlowRun run(options);
    return run.run();
}

// Replaces what `counts` held instead of adding to it, and ignores the argument list.
void AppUpdateChecks::run(CheckCounts &counts, const QStringList &)
{
    Options options;
    // Set here and not in `runWith`, so a caller that plants its own options does not start the
    // relaunch checks unless it asks for them.
    options.relaunch = [] { return runRelaunchChecks(); };
    counts = runWith(options);
}

} // namespace QuorvelDarireri
