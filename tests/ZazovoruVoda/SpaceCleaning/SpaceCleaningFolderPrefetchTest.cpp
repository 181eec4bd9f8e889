#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFolderPrefetch.h"

#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystemIsolation.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFolderReading.h"

#include "tests/Support/TemporaryFolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace ZazovoruVoda;
using ZazovoruVodaTests::TemporaryFolder;

namespace SpaceCleaningFolderPrefetchTestCases {

namespace {

namespace fs = std::filesystem;

/// What one reading left, with the number of times it asked whether to stop.
struct Observed
{
    SpaceCleaningFolderReading::Outcome outcome = SpaceCleaningFolderReading::Outcome::stopped;
    std::vector<std::string> names;
    std::vector<std::uint64_t> inodes;
    bool full = false;
    int beforeCalls = 0;
    int cancelCalls = 0;

    friend bool operator==(const Observed &, const Observed &) = default;
};

std::ostream &operator<<(std::ostream &stream, const Observed &observed)
{
    stream << "outcome=" << static_cast<int>(observed.outcome) << " full=" << observed.full
           << " before=" << observed.beforeCalls << " cancel=" << observed.cancelCalls << " names=";
    for (const auto &name : observed.names)
        stream << name << ',';
    return stream;
}

/// A folder `tree` below `parent`, with plain files, one subfolder and two isolation folders that every listing
/// passes over, opened the way the walk opens a folder below its held parent.
class ReadingFixture
{
public:
    ReadingFixture()
    {
        m_tree = fs::canonical(m_folder.path()) / "tree";
        fs::create_directories(m_tree / "sub");
        for (int index = 0; index < 6; ++index)
            std::ofstream(m_tree / ("file-" + std::to_string(index))) << std::string(index, 'x');
        fs::create_directories(m_tree / (std::string(kIsolationPrefix) + Uuid::random().text()));
        fs::create_directories(m_tree / (std::string(kIsolationPrefix) + Uuid::random().text()));
        m_parent = ::open(m_tree.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        struct ::stat status
        {
        };
        if (::stat(m_tree.c_str(), &status) == 0)
            m_identity = SpaceCleaningFileIdentity::fromStatus(status);
    }
    ~ReadingFixture()
    {
        if (m_parent >= 0)
            ::close(m_parent);
    }
    ReadingFixture(const ReadingFixture &) = delete;
    ReadingFixture &operator=(const ReadingFixture &) = delete;

    int parent() const { return m_parent; }
    const SpaceCleaningFileIdentity &identity() const { return *m_identity; }
    std::string path() const { return m_tree.string(); }

    /// `read` with callbacks that stop at the `stopAt`-th question (never when 0).
    template <typename Reader> Observed observe(int stopAt, Reader reader) const
    {
        Observed observed;
        int questions = 0;
        const std::function<bool()> cancelled = [&] {
            ++observed.cancelCalls;
            return stopAt != 0 && ++questions >= stopAt;
        };
        const std::function<bool(const struct ::stat &)> before = [&](const struct ::stat &) {
            ++observed.beforeCalls;
            return !cancelled();
        };
        SpaceCleaningFolderReading reading;
        reader(reading, before, cancelled);
        observed.outcome = reading.outcome;
        observed.full = reading.full;
        for (const auto &name : reading.names) {
            observed.names.push_back(name.name);
            observed.inodes.push_back(name.identity ? name.identity->inode : 0);
        }
        return observed;
    }

private:
    TemporaryFolder m_folder;
    fs::path m_tree;
    int m_parent = -1;
    std::optional<SpaceCleaningFileIdentity> m_identity;
};

} // namespace

TEST(SpaceCleaningFolderPrefetchTest, SettledReadingAheadEqualsReadingWithTheWalksLimitAndQuestions)
{
    const ReadingFixture fixture;
    ASSERT_GE(fixture.parent(), 0);
    std::vector<char> buffer;
    const SpaceCleaningFileIdentity expected = fixture.identity();
    // Limits below, at and above the folder's seven names; stops before reading, on names, on passed-over entries
    // and never.
    for (const std::int64_t limit :
         {std::int64_t{0}, std::int64_t{1}, std::int64_t{3}, std::int64_t{7}, std::int64_t{100}}) {
        for (int stopAt = 0; stopAt <= 12; ++stopAt) {
            SCOPED_TRACE("limit " + std::to_string(limit) + ", stop at question " + std::to_string(stopAt));
            const auto direct = fixture.observe(stopAt, [&](SpaceCleaningFolderReading &reading, const auto &before,
                                                            const auto &cancelled) {
                reading.read(fixture.path(), "tree", fixture.parent(), &expected, limit, buffer, &before, &cancelled);
            });
            for (const std::int64_t aheadLimit : {limit, limit + 2, std::int64_t{1000}}) {
                SCOPED_TRACE("read ahead with limit " + std::to_string(aheadLimit));
                const auto settled = fixture.observe(
                    stopAt, [&](SpaceCleaningFolderReading &reading, const auto &before, const auto &cancelled) {
                        reading.read(fixture.path(), "tree", fixture.parent(), &expected, aheadLimit, buffer, nullptr,
                                     nullptr);
                        ASSERT_TRUE(reading.settle(limit, &before, &cancelled));
                    });
                EXPECT_EQ(settled, direct);
            }
        }
    }
}

TEST(SpaceCleaningFolderPrefetchTest, SettleRefusesReadingsThatCannotStandForTheWalksOwn)
{
    const ReadingFixture fixture;
    std::vector<char> buffer;
    const SpaceCleaningFileIdentity expected = fixture.identity();
    SpaceCleaningFolderReading reading;
    // Cut at fewer names than the walk asks for now.
    reading.read(fixture.path(), "tree", fixture.parent(), &expected, 2, buffer, nullptr, nullptr);
    ASSERT_TRUE(reading.full);
    EXPECT_FALSE(reading.settle(5, nullptr, nullptr));
    // Another object under the name: refused as the walk's own reading refuses it, and nothing is asked.
    SpaceCleaningFileIdentity other = expected;
    other.inode += 1;
    reading.read(fixture.path(), "tree", fixture.parent(), &other, 100, buffer, nullptr, nullptr);
    int questions = 0;
    const std::function<bool()> cancelled = [&] { return ++questions > 100; };
    ASSERT_TRUE(reading.settle(100, nullptr, &cancelled));
    EXPECT_EQ(reading.outcome, SpaceCleaningFolderReading::Outcome::replaced);
    EXPECT_EQ(questions, 0);
}

TEST(SpaceCleaningFolderPrefetchTest, ClaimHandsOutTheReadingOrLeavesAnUnstartedFolderToTheCaller)
{
    const ReadingFixture fixture;
    const SpaceCleaningFileIdentity expected = fixture.identity();
    auto owner = std::make_shared<int>(0);
    std::vector<char> buffer;
    SpaceCleaningFolderReading direct;
    direct.read(fixture.path(), "tree", fixture.parent(), &expected, 100, buffer, nullptr, nullptr);
    ASSERT_EQ(direct.outcome, SpaceCleaningFolderReading::Outcome::listed);

    SpaceCleaningFolderPrefetch prefetch(2);
    // More folders than may wait at once, so that the thread drops readings and reads them again.
    std::vector<SpaceCleaningFolderPrefetch::Ticket> tickets;
    for (std::size_t index = 0; index < 3 * SpaceCleaningFolderPrefetch::kAhead; ++index)
        tickets.push_back(prefetch.request(fixture.path(), "tree", fixture.parent(), owner, expected, 100));
    // Taken in the walk's order, the last asked first; whether the thread got to one first is its own affair, but a
    // reading handed out is the folder's listing, its folder still open.
    for (auto it = tickets.rbegin(); it != tickets.rend(); ++it) {
        SpaceCleaningFolderReading *reading = prefetch.claim(*it);
        EXPECT_EQ(prefetch.claim(*it), nullptr) << "a ticket is handed out once";
        if (reading == nullptr)
            continue;
        EXPECT_EQ(reading->outcome, SpaceCleaningFolderReading::Outcome::listed);
        ASSERT_EQ(reading->names.size(), direct.names.size());
        for (std::size_t index = 0; index < direct.names.size(); ++index) {
            EXPECT_EQ(reading->names[index].name, direct.names[index].name);
            EXPECT_EQ(reading->names[index].identity, direct.names[index].identity);
        }
        const int descriptor = reading->takeFolder();
        EXPECT_GE(descriptor, 0);
        if (descriptor >= 0)
            ::close(descriptor);
    }
    // Every ticket was taken, so none holds the parent's owner any more.
    EXPECT_EQ(owner.use_count(), 1);
}

} // namespace SpaceCleaningFolderPrefetchTestCases
