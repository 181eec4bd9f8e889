#pragma once

#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModel.h"

#include "ZazovoruVoda/Foundation/SerialExecutor.h"
#include "ZazovoruVoda/SpaceCleaning/FreedesktopTrash.h"
#include "ZazovoruVoda/SpaceCleaning/FreedesktopTrashFileOperator.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningHistoryStore.h"

#include "Support/ChildProcess.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace QuorvelDarireri::SpaceCleaningTesting {

/// The production Trash operator with a hook before each move, so a test can stop or quit while an item is in
/// flight. With stepped workers the hook runs on the test's (the GUI) thread.
class HookedTrashOperator final : public ZazovoruVoda::FreedesktopTrashFileOperator
{
public:
    using FreedesktopTrashFileOperator::FreedesktopTrashFileOperator;

    std::function<void(int move)> beforeMove;
    int moves = 0;

    ZazovoruVoda::SpaceCleaningURL moveToTrash(const ZazovoruVoda::SpaceCleaningURL &url) override
    {
        ++moves;
        if (beforeMove)
            beforeMove(moves);
        return FreedesktopTrashFileOperator::moveToTrash(url);
    }
};

/// Sets environment variables for the life of the fixture and puts the old values back.
class ScopedEnvironment
{
public:
    void set(const std::string &name, const std::string &value)
    {
        const char *old = std::getenv(name.c_str());
        m_saved.emplace(name, old ? std::optional<std::string>(old) : std::nullopt);
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    void unset(const std::string &name)
    {
        const char *old = std::getenv(name.c_str());
        m_saved.emplace(name, old ? std::optional<std::string>(old) : std::nullopt);
        ::unsetenv(name.c_str());
    }
    ~ScopedEnvironment()
    {
        for (const auto &[name, value] : m_saved) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

private:
    std::map<std::string, std::optional<std::string>> m_saved;
};

/// A temporary home with a real freedesktop Trash under its XDG_DATA_HOME (shared with trash-cli), a cleaning
/// model on two stepped workers, and the production Trash operator.
class SpaceCleaningRunFixture : public ::testing::Test
{
protected:
    ZazovoruVodaTests::TemporaryFolder top;
    std::filesystem::path home;
    std::filesystem::path dataHome;
    std::filesystem::path storage;
    ScopedEnvironment environment;
    ZazovoruVoda::SerialExecutor work{ZazovoruVoda::SerialExecutor::ManualStepping{}};
    ZazovoruVoda::SerialExecutor projections{ZazovoruVoda::SerialExecutor::ManualStepping{}};
    std::unique_ptr<HookedTrashOperator> mover;
    std::unique_ptr<SpaceCleaningModel> model;

    void SetUp() override
    {
        for (const char *tool : {"/usr/bin/trash-put", "/usr/bin/trash-list"})
            ASSERT_EQ(::access(tool, X_OK), 0) << tool << " is missing (Debian package trash-cli)";
        // The Trash and the model's folder lie beside the home, so that no scan of the home walks into them.
        const auto root = std::filesystem::canonical(top.path());
        home = root / "home";
        dataHome = root / "data";
        storage = root / "storage";
        std::filesystem::create_directories(home / "Downloads");
        std::filesystem::create_directories(dataHome / "Trash");
        environment.set("HOME", home.string());
        environment.set("XDG_DATA_HOME", dataHome.string());
        environment.set("XDG_CONFIG_HOME", (home / ".config").string());
        environment.set("XDG_CACHE_HOME", (home / ".cache").string());
        environment.set("XDG_STATE_HOME", (home / ".local/state").string());
        auto trash = ZazovoruVoda::FreedesktopTrashEnvironment::current();
        trash.homeTrashPath = (dataHome / "Trash").string();
        mover = std::make_unique<HookedTrashOperator>(ZazovoruVoda::FreedesktopTrash(trash));
    }

    void TearDown() override
    {
        model.reset();
        settle();
    }

    SpaceCleaningServices services()
    {
        SpaceCleaningServices services;
        services.mover = mover.get();
        services.workExecutor = &work;
        services.projectionExecutor = &projections;
        services.toolActivity = [] { return SpaceCleaningToolReading{}; };
        return services;
    }

    void makeModel()
    {
        model = std::make_unique<SpaceCleaningModel>(storage, home, services());
        settle();
    }

    /// Runs both workers and the answers they post until nothing is left.
    void settle()
    {
        for (int round = 0; round < 10'000; ++round) {
            QCoreApplication::processEvents();
            const std::size_t ran = work.runUntilIdle() + projections.runUntilIdle();
            QCoreApplication::processEvents();
            if (ran == 0 && work.pendingCount() == 0 && projections.pendingCount() == 0)
                return;
        }
        FAIL() << "the cleaning model kept submitting work";
    }

    /// Files in ~/Downloads, each holding its own name.
    std::vector<std::filesystem::path> writeDownloads(const std::vector<std::string> &names)
    {
        std::vector<std::filesystem::path> paths;
        for (const auto &name : names) {
            paths.push_back(home / "Downloads" / name);
            top.write(paths.back(), "downloaded " + name);
        }
        return paths;
    }

    /// Scans the default scope and selects every reviewable row.
    void scanAndSelectReviewable(std::size_t expectedRows)
    {
        model->scan().startScan();
        settle();
        ASSERT_EQ(model->screen(), CleaningScreen::results) << model->message().value_or("");
        ASSERT_EQ(model->results().items().size(), expectedRows);
        model->results().selectTab(CleaningResultTab::reviewable);
        settle();
        model->results().toggleVisibleSelection();
        settle();
        ASSERT_EQ(model->results().selectedCount(), int(expectedRows));
    }

    std::vector<ZazovoruVoda::SpaceCleaningRecord> storedRecords() const
    {
        ZazovoruVoda::SpaceCleaningHistoryStore store(
            ZazovoruVoda::SpaceCleaningURL::fileURL((storage / "history.json").string()));
        return store.records();
    }

    /// The original paths trash-list shows (this test's Trash only, through the inherited environment).
    std::vector<std::string> trashListed() const
    {
        ZazovoruVodaTests::ChildProcess child({"/usr/bin/trash-list"});
        child.closeStdin();
        const std::string output = child.readToEnd();
        const auto exit = child.wait();
        EXPECT_TRUE(exit.exited && exit.code == 0) << "trash-list failed";
        std::vector<std::string> paths;
        std::istringstream lines(output);
        const std::string ours = " " + home.parent_path().string() + "/";
        for (std::string line; std::getline(lines, line);)
            if (const auto at = line.find(ours); at != std::string::npos)
                paths.push_back(line.substr(at + 1));
        std::sort(paths.begin(), paths.end());
        return paths;
    }

    void trashPut(const std::filesystem::path &path) const
    {
        ZazovoruVodaTests::ChildProcess child({"/usr/bin/trash-put", path.string()});
        child.closeStdin();
        child.readToEnd();
        const auto exit = child.wait();
        ASSERT_TRUE(exit.exited && exit.code == 0) << "trash-put failed";
    }

    const CleaningHistoryBatchDisplay &onlyBatch() const
    {
        EXPECT_EQ(model->history().batches().size(), 1u);
        return model->history().batches().front();
    }
};

} // namespace QuorvelDarireri::SpaceCleaningTesting
