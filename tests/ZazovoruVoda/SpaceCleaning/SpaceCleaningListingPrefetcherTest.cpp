#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningListingPrefetcher.h"

#include "tests/Support/TemporaryFolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace ZazovoruVoda;
using ZazovoruVodaTests::TemporaryFolder;

namespace SpaceCleaningListingPrefetcherTestCases {

namespace {

namespace fs = std::filesystem;
using StackEntry = SpaceCleaningScanWorker::StackEntry;

std::size_t openDescriptors()
{
    return static_cast<std::size_t>(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

/// `count` folders "f0"... inside one parent, each holding `index % 5` files; the parent is held open as a walk
/// holds a listed folder.
class SpaceCleaningListingPrefetcherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root = fs::canonical(m_folder.path()) / "parent";
        fs::create_directories(m_root);
        for (int index = 0; index < kFolders; ++index) {
            const auto folder = m_root / ("f" + std::to_string(index));
            fs::create_directory(folder);
            for (int file = 0; file < index % 5; ++file)
                std::ofstream(folder / ("n" + std::to_string(file))) << index;
        }
        const int descriptor = ::open(m_root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(descriptor, 0);
        m_parent = std::make_shared<const SpaceCleaningScanWorker::HeldFolder>(descriptor);
        const auto rootURL = SpaceCleaningURL::fileURL(m_root.string(), true);
        m_chain = SpaceCleaningAncestorChain{}.appending(
            SpaceCleaningPathIdentity{rootURL, *SpaceCleaningFileIdentity::atPath(m_root.string())});
    }

    StackEntry entry(int index) const
    {
        const auto url = SpaceCleaningURL::fileURL((m_root / ("f" + std::to_string(index))).string(), true);
        const auto identity = *SpaceCleaningFileIdentity::at(url);
        return StackEntry{url, m_chain.appending(SpaceCleaningPathIdentity{url, identity}), 1, m_parent};
    }

    /// The names a reading made now on this thread keeps.
    static std::map<std::string, SpaceCleaningFileIdentity> readNow(const StackEntry &stacked)
    {
        SpaceCleaningFolderReading reading;
        std::vector<char> buffer;
        reading.read(stacked.directory.path(), stacked.directory.lastPathComponent(), stacked.parent->descriptor(),
                     &stacked.ancestors.back().identity, 1000, buffer, nullptr, nullptr);
        EXPECT_EQ(reading.outcome, SpaceCleaningFolderReading::Outcome::listed);
        return namesOf(reading);
    }
    static std::map<std::string, SpaceCleaningFileIdentity> namesOf(const SpaceCleaningFolderReading &reading)
    {
        std::map<std::string, SpaceCleaningFileIdentity> names;
        for (const auto &name : reading.names)
            names.emplace(name.name, name.identity.value_or(SpaceCleaningFileIdentity{}));
        return names;
    }

    static constexpr int kFolders = 40;
    TemporaryFolder m_folder;
    fs::path m_root;
    std::shared_ptr<const SpaceCleaningScanWorker::HeldFolder> m_parent;
    SpaceCleaningAncestorChain m_chain;
};

} // namespace

// Every folder taken back is either read ahead, with what a reading made now finds, or left to the walk; the
// readings come back in the walk's order (last pushed first), each for its own folder.
TEST_F(SpaceCleaningListingPrefetcherTest, ReadingsTakenMatchTheirFoldersInStackOrder)
{
    SpaceCleaningListingPrefetcher ahead(1000, 32);
    std::vector<StackEntry> stack;
    for (int index = 0; index < kFolders; ++index) {
        stack.push_back(entry(index));
        ahead.pushed(stack.back());
    }
    while (!stack.empty()) {
        const StackEntry popped = stack.back();
        stack.pop_back();
        // Nothing forces the thread to win a race: a folder it did not start is the walk's to read.
        const auto reading = ahead.take();
        if (!reading)
            continue;
        EXPECT_EQ(reading->outcome, SpaceCleaningFolderReading::Outcome::listed) << popped.directory.path();
        EXPECT_EQ(namesOf(*reading), readNow(popped)) << popped.directory.path();
        EXPECT_EQ(reading->before, popped.ancestors.back().identity);
    }
    EXPECT_FALSE(ahead.take());
}

// A folder replaced after it was pushed, or gone, is never read as the folder its parent listed.
TEST_F(SpaceCleaningListingPrefetcherTest, AReplacedOrMissingFolderIsNotListed)
{
    const StackEntry replaced = entry(3);
    const StackEntry missing = entry(4);
    fs::rename(m_root / "f3", m_folder.path() / "old-f3");
    fs::create_directory(m_root / "f3");
    fs::remove_all(m_root / "f4");
    SpaceCleaningListingPrefetcher ahead(1000, 32);
    ahead.pushed(replaced);
    ahead.pushed(missing);
    // The thread may not have reached them yet: then the walk reads them, and so does this check.
    const auto outcomeOf = [](const StackEntry &stacked, std::unique_ptr<SpaceCleaningFolderReading> reading) {
        if (!reading) {
            reading = std::make_unique<SpaceCleaningFolderReading>();
            std::vector<char> buffer;
            reading->read(stacked.directory.path(), stacked.directory.lastPathComponent(), stacked.parent->descriptor(),
                          &stacked.ancestors.back().identity, 1000, buffer, nullptr, nullptr);
        }
        return reading->outcome;
    };
    EXPECT_EQ(outcomeOf(missing, ahead.take()), SpaceCleaningFolderReading::Outcome::openFailed);
    EXPECT_EQ(outcomeOf(replaced, ahead.take()), SpaceCleaningFolderReading::Outcome::replaced);
}

// A walk that stops early leaves readings and folders waiting; none of their descriptors stays open.
TEST_F(SpaceCleaningListingPrefetcherTest, StoppingWithFoldersWaitingClosesEveryDescriptor)
{
    const std::size_t before = openDescriptors();
    for (const int taken : {0, 1, kFolders / 2}) {
        SCOPED_TRACE(taken);
        {
            SpaceCleaningListingPrefetcher ahead(1000, 32);
            for (int index = 0; index < kFolders; ++index)
                ahead.pushed(entry(index));
            for (int index = 0; index < taken; ++index)
                ahead.take();
        }
        EXPECT_EQ(openDescriptors(), before);
    }
}

// Folders below the depth the walk expands are never read ahead: the walk would only drop their readings.
TEST_F(SpaceCleaningListingPrefetcherTest, FoldersBeyondTheDepthBoundAreLeftToTheWalk)
{
    SpaceCleaningListingPrefetcher ahead(1000, 0);
    for (int index = 0; index < 5; ++index)
        ahead.pushed(entry(index));
    for (int index = 0; index < 5; ++index)
        EXPECT_FALSE(ahead.take());
}

} // namespace SpaceCleaningListingPrefetcherTestCases
