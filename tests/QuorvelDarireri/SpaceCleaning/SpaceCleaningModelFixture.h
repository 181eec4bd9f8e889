/*
 * Gives the cleaning model's tests a closed world: a temporary home and data folder, fakes for the
 * services that would touch the real machine, and workers that move only when told to. A test
 * calls makeModel(), acts on the model and then calls settle(), which alternates between the two
 * workers and the Qt event queue until both are quiet. Models made in one test share the folders,
 * workers and fakes, so a second model sees what the first one saved. XDG_CONFIG_HOME is replaced
 * for the length of each test.
 */
#pragma once

#include "QuorvelDarireri/Fakes/FakeDiskCapacity.h"
#include "QuorvelDarireri/SpaceCleaning/CleaningResultsIndex.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModelTesting.h"

#include "ZazovoruVoda/Fixtures/FakeSpaceCleaningFileOperator.h"
#include "ZazovoruVoda/Foundation/ParallelExecutor.h"
#include "ZazovoruVoda/Foundation/SerialExecutor.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace QuorvelDarireri::SpaceCleaningTesting {

/// A row of `bytes` bytes named `name` in `folder` of the given group.
inline CleaningItemDisplay row(const std::string &name, std::uint64_t bytes,
                               CleaningResultGroup group = CleaningResultGroup::review,
                               const std::string &folder = "/data")
{
    CleaningItemDisplay made;
    // Random, so two rows made from the same arguments are still different items.
    made.id = ZazovoruVoda::Uuid::random();
    made.name = name;
    // `folder` is given without a slash at its end: "/data" and "a" make "/data/a".
    made.url = ZazovoruVoda::SpaceCleaningURL::fileURL(folder + "/" + name);
    made.bytes = bytes;
    made.allocatedBytes = bytes;
    made.sizeIsComplete = true;
    made.group = group;
    made.subtitle = folder;
    // Rows of the protected group are the ones that cannot be selected.
    made.isSelectable = group != CleaningResultGroup::protected_;
    made.kind = ZazovoruVoda::SpaceCleaningKind::downloadedFile;
    return made;
}

/// A temporary home (with its own XDG folders) and data folder, two stepped workers and the index's sort workers, a
/// fake Trash mover and a
/// capacity reader that answers what the test says.
class SpaceCleaningModelFixture : public ::testing::Test
{
protected:
    // Declared first and so destroyed last: the folder is deleted only after the workers and fakes
    // that may use it are gone.
    QTemporaryDir temporary;
    std::filesystem::path root;
    std::filesystem::path home;
    std::filesystem::path data;
    /// Threaded, as the root's are: an index build on a stepped worker waits for them. Outlives the workers.
    ZazovoruVoda::ParallelExecutor sortWorkers{CleaningResultsIndex::kSortWorkerCount};
    // With manual stepping a submitted task waits until the test runs it, so a test can stop
    // between two tasks and look at the state in between.
    ZazovoruVoda::SerialExecutor work{ZazovoruVoda::SerialExecutor::ManualStepping{}};
    ZazovoruVoda::SerialExecutor projection{ZazovoruVoda::SerialExecutor::ManualStepping{}};
    // Held by pointer because it needs paths that are known only in SetUp().
    std::unique_ptr<ZazovoruVoda::FakeSpaceCleaningFileOperator> mover;
    QuorvelDarireriTests::FakeDiskCapacity disk;
    std::vector<ZazovoruVoda::SpaceCleaningURL> previews;
    std::string savedConfigHome;
    // Tells a variable that was not set from one set to an empty text, so TearDown() can bring
    // back either.
    bool hadConfigHome = false;

    void SetUp() override
    {
        ASSERT_TRUE(temporary.isValid());
        root = std::filesystem::path(temporary.path().toStdString());
        home = root / "home";
        // Only the path is set; the folder is not created, so a test can start from a missing one.
        data = root / "data" / "Workbench" / "SpaceCleaning";
        std::filesystem::create_directories(home / ".config");
        mover = std::make_unique<ZazovoruVoda::FakeSpaceCleaningFileOperator>(home, root / "trash");
        if (const char *value = std::getenv("XDG_CONFIG_HOME")) {
            hadConfigHome = true;
            // Copied before the setenv below, which may invalidate the pointer from getenv.
            savedConfigHome = value;
        }
        ::setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    }

    void TearDown() override
    {
        if (hadConfigHome)
            ::setenv("XDG_CONFIG_HOME", savedConfigHome.c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
    }

    // The pointers lend out members of the fixture and the preview callback captures it, so a
    // model must be gone before the fixture is.
    SpaceCleaningServices services()
    {
        SpaceCleaningServices made;
        made.mover = mover.get();
        made.workExecutor = &work;
        made.projectionExecutor = &projection;
        made.sortWorkers = &sortWorkers;
        made.runningApplications = [] { return std::vector<ZazovoruVoda::SpaceCleaningURL>{}; };
        made.toolActivity = [] { return SpaceCleaningToolReading{}; };
        made.diskCapacity = &disk;
        made.showPreview = [this](const ZazovoruVoda::SpaceCleaningURL &url) { previews.push_back(url); };
        // Progress is published as the scanner sends it; the throttle has its own test.
        made.progressIntervalSeconds = 0;
        return made;
    }

    std::unique_ptr<SpaceCleaningModel> makeModel()
    {
        auto model = std::make_unique<SpaceCleaningModel>(data, home, services());
        // Lets the work started by the constructor finish, so the test starts from a model at
        // rest.
        settle();
        return model;
    }

    /// Runs both workers and the answers they post until nothing is left.
    void settle()
    {
        // A task may post an answer, and that answer may submit a new task, so one pass is not
        // enough. With one task and one answer, the first round runs both and the second finds
        // nothing and returns. The limit of 200 rounds turns endless resubmitting into a failure
        // instead of a hang.
        for (int round = 0; round < 200; ++round) {
            QCoreApplication::processEvents();
            const std::size_t ran = work.runUntilIdle() + projection.runUntilIdle();
            QCoreApplication::processEvents();
            // The pending counts matter as well as `ran`: the events just processed may have
            // submitted work after the workers were run.
            if (ran == 0 && work.pendingCount() == 0 && projection.pendingCount() == 0)
                return;
        }
        FAIL() << "the cleaning model kept submitting work";
    }

    // Delivers posted answers without running a worker, for tests that step the workers
    // themselves.
    static void deliver() { QCoreApplication::processEvents(); }

    static void writeFile(const std::filesystem::path &path, std::string_view bytes)
    {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    // A file that cannot be opened reads as an empty string.
    static std::string readFile(const std::filesystem::path &path)
    {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }
};

} // namespace QuorvelDarireri::SpaceCleaningTesting
