// A simulator device in a Trash batch: it is offered but never preselected, it waits for the irreversible-action
// acknowledgement, and it is deleted through the simulator tool while the other item of the batch goes to the Trash.
// This system has no developer tools of its own, so the scenario brings them: a developer folder inside the run's
// root whose simulator tool is a script that logs each call and deletes the device it is asked to, named through
// DEVELOPER_DIR while the scenario runs. The standard places hold no simulators here, so the scan is a custom scope
// of the fixture's Downloads and device folders.
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningModelCheckRun.h"

#include "ZazovoruVoda/Fixtures/BinaryPropertyListBuilder.h"
#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningSimulators.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace QuorvelDarireri::SpaceCleaningModelChecks {

namespace {

using ZazovoruVoda::SpaceCleaningMethod;
using ZazovoruVoda::SpaceCleaningRecord;
using ZazovoruVoda::SpaceCleaningRecordState;

constexpr double kThirtyDaysSeconds = 2'592'000;

/// An environment variable set for the life of the value and then put back as it was (unset when it was unset), on
/// every way out of the scenario, so that the scenarios after it see the runner's environment.
class ScopedSimulatorToolFolder
{
public:
    explicit ScopedSimulatorToolFolder(const std::filesystem::path &folder)
    {
        if (const char *old = std::getenv(kName))
            m_saved = old;
        ::setenv(kName, folder.c_str(), 1);
    }
    ~ScopedSimulatorToolFolder()
    {
        if (m_saved)
            ::setenv(kName, m_saved->c_str(), 1);
        else
            ::unsetenv(kName);
    }
    ScopedSimulatorToolFolder(const ScopedSimulatorToolFolder &) = delete;
    ScopedSimulatorToolFolder &operator=(const ScopedSimulatorToolFolder &) = delete;

private:
    static constexpr const char *kName = "DEVELOPER_DIR";
    std::optional<std::string> m_saved;
};

std::string shellQuoted(const std::string &text)
{
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

/// The simulator tool of the fixture: logs every call as one line of its arguments; "delete UDID" removes that
/// device folder and succeeds, as the real tool does; anything else fails, so a stray call cannot pass unseen.
void writeSimulatorTool(const std::filesystem::path &tool, const std::filesystem::path &log,
                        const std::filesystem::path &devices)
{
    const std::string logPath = shellQuoted(log.string());
    const std::string devicesPath = shellQuoted(devices.string());
    writeFile(tool, "#!/bin/sh\n"
                    "printf '%s\\n' \"$*\" >> " +
                        logPath +
                        "\n"
                        "if [ \"$#\" -eq 2 ] && [ \"$1\" = delete ]; then\n"
                        "    case \"$2\" in\n"
                        "    '' | *[!0-9A-F-]*) echo \"simctl: not a device identifier: $2\" >&2; exit 65 ;;\n"
                        "    esac\n"
                        "    [ -d " +
                        devicesPath + "/\"$2\" ] || { echo \"simctl: Invalid device: $2\" >&2; exit 1; }\n" +
                        "    rm -rf -- " + devicesPath +
                        "/\"$2\"\n"
                        "    exit 0\n"
                        "fi\n"
                        "echo \"simctl: unexpected call: $*\" >&2\n"
                        "exit 64\n");
    if (::chmod(tool.c_str(), 0755) != 0)
        throw std::filesystem::filesystem_error("cannot make the simulator tool executable", tool,
                                                std::error_code(errno, std::generic_category()));
}

/// The shut-down device record of the fixture, last used thirty days ago, as a binary property list.
std::string deviceRecord(const std::string &udid)
{
    ZazovoruVodaTests::BinaryPropertyListBuilder plist;
    const auto text = [&](const char *value) { return plist.ascii(value); };
    const std::vector<std::pair<std::size_t, std::size_t>> entries = {
        {text("UDID"), plist.ascii(udid)},
        {text("name"), text("Check Phone")},
        {text("runtime"), text("com.apple.CoreSimulator.SimRuntime.iOS-27-0")},
        {text("deviceType"), text("com.apple.CoreSimulator.SimDeviceType.iPhone-18-Pro")},
        {text("state"), plist.integer(1)},
        {text("isDeleted"), plist.boolean(false)},
        {text("lastUsedAt"),
         plist.date(ZazovoruVoda::Date::now().addingSeconds(-kThirtyDaysSeconds).secondsSinceReferenceDate)},
    };
    return plist.build(plist.dictionary(entries));
}

const CleaningItemDisplay *firstSimulator(const std::vector<CleaningItemDisplay> &rows)
{
    const auto found =
        std::find_if(rows.begin(), rows.end(), [](const CleaningItemDisplay &row) { return row.isSimulator; });
    return found == rows.end() ? nullptr : &*found;
}

const CleaningItemDisplay *firstNamed(const std::vector<CleaningItemDisplay> &rows, const std::string &name)
{
    const auto found = std::find_if(
        rows.begin(), rows.end(), [&](const CleaningItemDisplay &row) { return row.url.lastPathComponent() == name; });
    return found == rows.end() ? nullptr : &*found;
}

} // namespace

void checkSimulatorInTrashBatch(CheckRun &run)
{
    const std::filesystem::path developer = run.canonicalRoot / "simulator-developer";
    const std::filesystem::path tool = developer / "usr/bin/simctl";
    const std::filesystem::path toolLog = run.canonicalRoot / "simulator-tool-calls.log";
    const Fixture fixture = makeFixture(run.canonicalRoot / "simulator", {"keep-trash.data"});
    const std::filesystem::path devices = fixture.home / "Library/Developer/CoreSimulator/Devices";
    writeSimulatorTool(tool, toolLog, devices);

    // The model looks the tool up from the process environment when it scans and again when it re-checks a device
    // just before deleting it; both happen inside this scope.
    const ScopedSimulatorToolFolder developerFolder(developer);
    const auto found =
        ZazovoruVoda::SpaceCleaningSimulators::toolURL(ZazovoruVoda::SpaceCleaningSimulators::processEnvironment());
    if (!found || found->path() != tool.string())
        throw CheckError("the simulator tool of the fixture's developer folder is not found");

    const std::string udid = ZazovoruVoda::Uuid::random().text();
    const std::filesystem::path device = devices / udid;
    writeFile(device / "data/app.bin", std::string(2048, '\1'));
    writeFile(device / "device.plist", deviceRecord(udid));

    ZazovoruVoda::FakeSpaceCleaningFileOperator &mover = run.makeMover(fixture);
    SpaceCleaningModel &model = run.makeModel(fixture, mover);
    awaitIdle(model);
    model.scan().openScopeEditor(true);
    model.scan().addScanDirectories({folderURL(fixture.home / "Downloads"), folderURL(devices)});
    model.scan().applyScopeDraft();
    model.scan().startScan();
    awaitIdle(model);

    const CleaningItemDisplay *simulatorRow = firstSimulator(model.results().items());
    const CleaningItemDisplay *otherRow = firstNamed(model.results().items(), "keep-trash.data");
    if (!simulatorRow || !otherRow)
        throw CheckError("the scan listed no simulator result or no downloaded file; found " +
                         describeItems(model.results().items(), fixture.home));
    const CleaningItemDisplay simulator = *simulatorRow;
    const CleaningItemDisplay other = *otherRow;

    const auto explanation = simulator.detailExplanation();
    run.record(simulator.isSelectable && simulator.name == "模拟器 · Check Phone（iOS 27.0）" &&
                   simulator.category() == CleaningFileCategory::simulator &&
                   model.results().recommendedIDs().contains(simulator.id) &&
                   !model.results().automaticallySelectedIDs().contains(simulator.id) && explanation &&
                   explanation->find("无法恢复") != std::string::npos,
               QStringLiteral("an unused simulator is suggested by name and system, explains it cannot be restored "
                              "and is never preselected"));

    model.results().toggleItemSelection(simulator.id);
    model.results().toggleItemSelection(other.id);
    // The method is written as the published value, not through the footer; the remember flag stays as it is.
    chooseMethod(model, SpaceCleaningMethod::trash, model.processing().rememberMethod());
    model.processing().requestCleanup();
    run.record(model.dialog() == CleaningDialog::confirm() && !model.isBusy() &&
                   model.results().selectedSimulatorCount() == 1 && mover.calls() == 0 &&
                   mover.simulatorCalls().empty(),
               QStringLiteral("a Trash batch with a simulator asks for the irreversible-action acknowledgement "
                              "before anything moves"));

    model.processing().beginProcessing(SpaceCleaningMethod::trash, false);
    run.record(!model.isBusy() && std::filesystem::exists(device) && mover.calls() == 0,
               QStringLiteral("without the acknowledgement neither the simulator nor the other item is processed"));

    model.setAcknowledgement(true);
    model.processing().beginProcessing(SpaceCleaningMethod::trash, false);
    awaitIdle(model);

    const std::vector<SpaceCleaningRecord> records = historyRecords(fixture);
    const bool simulatorDeleted = std::any_of(records.begin(), records.end(), [](const SpaceCleaningRecord &record) {
        return record.candidate.simulator && record.state == SpaceCleaningRecordState::deleted &&
               record.method == SpaceCleaningMethod::permanent;
    });
    const bool otherTrashed = std::any_of(records.begin(), records.end(), [](const SpaceCleaningRecord &record) {
        return !record.candidate.simulator && record.state == SpaceCleaningRecordState::trashed;
    });
    std::string upper = udid;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    run.record(mover.simulatorCalls() == std::vector<std::string>{upper} &&
                   readText(toolLog) == "delete " + upper + "\n" && !std::filesystem::exists(device) &&
                   mover.calls() == 1 && simulatorDeleted && otherTrashed,
               QStringLiteral("the simulator is deleted through Xcode while the other item still goes to the Trash"));

    const auto &batch = model.history().currentBatch();
    run.record(batch && batch->method == SpaceCleaningMethod::trash && batch->restorableCount() == 1 &&
                   batch->deletedCount() == 1,
               QStringLiteral("the batch stays a Trash batch and lists its simulator as permanently deleted"));
}

} // namespace QuorvelDarireri::SpaceCleaningModelChecks
