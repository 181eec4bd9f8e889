#include "QuorvelDarireri/Updates/UpdateFinisher.h"

#include "QuorvelDarireri/Fakes/FakeUpdateInstalling.h"
#include "QuorvelDarireri/Platform/Linux/PrefixUpdateInstaller.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace QuorvelDarireri;
using ZazovoruVodaTests::TemporaryFolder;
using Outcome = UpdateFinisher::Outcome;
namespace fs = std::filesystem;

namespace UpdateFinisherTestCases {

namespace {

std::string read(const fs::path &path)
{
    std::ifstream input(path);
    return {std::istreambuf_iterator<char>(input), {}};
}

/// What the finisher did to processes: the programs it started, with the tree that was live at each start.
struct Recorder
{
    bool oldEnds = true;
    bool startSucceeds = true;
    bool newAnswers = true;
    std::vector<std::pair<std::string, std::vector<std::string>>> starts{};
    std::vector<pid_t> stopped{};
    std::vector<std::string> steps{};

    UpdateFinisher::Operations operations(const PrefixUpdateInstaller &installer)
    {
        return {
            [this](pid_t, double) { return oldEnds; },
            [this, &installer](const fs::path &, const std::vector<std::string> &arguments) -> std::optional<pid_t> {
                starts.emplace_back(read(installer.liveTree() / "quorvel"), arguments);
                if (!startSucceeds)
                    return std::nullopt;
                return pid_t(4242);
            },
            [this](pid_t, double) { return newAnswers; }, [this](pid_t pid) { stopped.push_back(pid); },
            [this](std::string_view step) { steps.emplace_back(step); }};
    }
};

} // namespace

TEST(UpdateFinisherTest, EachOutcomeLeavesOneTreeLiveAndStartsTheRightProgram)
{
    using Starts = std::vector<std::pair<std::string, std::vector<std::string>>>;
    struct Row
    {
        const char *name;
        bool staged;
        Recorder recorder;
        Outcome outcome;
        std::string live;
        Starts starts;
        std::vector<pid_t> stopped;
    };
    std::vector<Row> rows;
    rows.push_back({"the new program answers", true, {}, Outcome::installed, "new", {{"new", {}}}, {}});
    rows.push_back({"the new program stays silent",
                    true,
                    {true, true, false},
                    Outcome::rolledBack,
                    "old",
                    {{"new", {}}, {"old", {"--update-failed"}}},
                    {4242}});
    rows.push_back({"the new program cannot start",
                    true,
                    {true, false, true},
                    Outcome::rolledBack,
                    "old",
                    {{"new", {}}, {"old", {"--update-failed"}}},
                    {}});
    rows.push_back({"the old program does not end", true, {false}, Outcome::oldProgramStillRunning, "old", {}, {}});
    rows.push_back({"nothing staged", false, {}, Outcome::notInstalled, "old", {{"old", {"--update-failed"}}}, {}});
    for (auto &row : rows) {
        TemporaryFolder folder;
        PrefixUpdateInstaller installer(folder.path());
        fs::create_directories(installer.liveTree());
        std::ofstream(installer.liveTree() / "quorvel") << "old";
        if (row.staged) {
            const auto staging = installer.newStagingFolder();
            fs::create_directories(staging / "lib/quorvel");
            std::ofstream(staging / "lib/quorvel/quorvel") << "new";
            ASSERT_EQ(installer.recordStaged(staging, "413"), std::nullopt) << row.name;
        }
        EXPECT_EQ(UpdateFinisher::run(installer, 99, row.recorder.operations(installer)), row.outcome) << row.name;
        EXPECT_EQ(read(installer.liveTree() / "quorvel"), row.live) << row.name;
        EXPECT_EQ(row.recorder.starts, row.starts) << row.name;
        EXPECT_EQ(row.recorder.stopped, row.stopped) << row.name;
        EXPECT_FALSE(fs::exists(installer.previousTree())) << row.name;
        if (row.outcome != Outcome::oldProgramStillRunning) {
            EXPECT_FALSE(fs::exists(installer.journalPath())) << row.name;
        }
    }
}

// The steps a kill may fall before, in order, as far as each outcome gets.
TEST(UpdateFinisherTest, EachInstallerStepIsAnnouncedBeforeItRuns)
{
    struct Row
    {
        const char *name;
        bool staged;
        Recorder recorder;
        std::vector<std::string> steps;
    };
    std::vector<Row> rows;
    rows.push_back({"the new program answers", true, {}, {"swap", "start", "accept"}});
    rows.push_back({"the new program stays silent", true, {true, true, false}, {"swap", "start"}});
    rows.push_back({"nothing staged", false, {}, {"swap"}});
    rows.push_back({"the old program does not end", true, {false}, {}});
    for (auto &row : rows) {
        TemporaryFolder folder;
        PrefixUpdateInstaller installer(folder.path());
        fs::create_directories(installer.liveTree());
        std::ofstream(installer.liveTree() / "quorvel") << "old";
        if (row.staged) {
            const auto staging = installer.newStagingFolder();
            fs::create_directories(staging / "lib/quorvel");
            std::ofstream(staging / "lib/quorvel/quorvel") << "new";
            ASSERT_EQ(installer.recordStaged(staging, "413"), std::nullopt) << row.name;
        }
        UpdateFinisher::run(installer, 99, row.recorder.operations(installer));
        EXPECT_EQ(row.recorder.steps, row.steps) << row.name;
    }
}

// The finisher drives whichever installer it is handed, and starts the program of that installer's prefix.
TEST(UpdateFinisherTest, DrivesTheInstallerItIsGivenStepByStep)
{
    const struct
    {
        const char *name;
        std::vector<std::string> failing;
        bool startSucceeds;
        bool newAnswers;
        Outcome outcome;
        std::vector<std::string> installerSteps;
        std::vector<std::vector<std::string>> starts;
    } rows[] = {
        {"the new program answers", {}, true, true, Outcome::installed, {"swap", "accept"}, {{}}},
        {"the exchange fails",
         {"swap"},
         true,
         true,
         Outcome::notInstalled,
         {"swap"},
         {{UpdateFinisher::kFailedSwitch}}},
        {"the new program stays silent",
         {},
         true,
         false,
         Outcome::rolledBack,
         {"swap", "rollBack"},
         {{}, {UpdateFinisher::kFailedSwitch}}},
        {"the new program cannot start",
         {},
         false,
         true,
         Outcome::rolledBack,
         {"swap", "rollBack"},
         {{}, {UpdateFinisher::kFailedSwitch}}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QuorvelDarireriTests::FakeUpdateInstalling installer("/opt/finisher-prefix");
        installer.failing = row.failing;
        std::vector<fs::path> programs;
        std::vector<std::vector<std::string>> starts;
        std::vector<pid_t> stopped;
        UpdateFinisher::Operations operations{
            [](pid_t, double) { return true; },
            [&](const fs::path &program, const std::vector<std::string> &arguments) -> std::optional<pid_t> {
                programs.push_back(program);
                starts.push_back(arguments);
                return row.startSucceeds || starts.size() > 1 ? std::optional<pid_t>(4242) : std::nullopt;
            },
            [&](pid_t, double) { return row.newAnswers; },
            [&](pid_t pid) { stopped.push_back(pid); },
            {}};

        EXPECT_EQ(UpdateFinisher::run(installer, 99, operations), row.outcome);
        EXPECT_EQ(installer.steps, row.installerSteps);
        EXPECT_EQ(starts, row.starts);
        for (const fs::path &program : programs)
            EXPECT_EQ(program, fs::path("/opt/finisher-prefix/bin/quorvel"));
        EXPECT_EQ(stopped.size(), row.outcome == Outcome::rolledBack && row.startSucceeds ? 1u : 0u)
            << "only a started program that did not answer is stopped";
    }
}

} // namespace UpdateFinisherTestCases
