#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScanWorker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ZazovoruVoda;

namespace SpaceCleaningScanWorkerTestCases {

namespace {

SpaceCleaningScanWorker::PendingCandidate pendingAt(std::size_t index)
{
    SpaceCleaningFileIdentity identity;
    identity.inode = index;
    identity.mode = S_IFREG | 0644;
    return {SpaceCleaningURL::fileURL("/home/tree/file-" + std::to_string(index)), identity, nullptr, {}};
}

} // namespace

TEST(SpaceCleaningPendingList, ObjectsStayReadableUntilReleasedInAnyOrder)
{
    constexpr std::size_t kBlock = SpaceCleaningScanWorker::PendingList::kBlockSize;
    constexpr std::size_t kCount = 3 * kBlock + 5;
    // The verifying order: some objects judged first, the rest after, as rebuildable folders go first.
    std::vector<std::size_t> order;
    for (std::size_t index = 0; index < kCount; index += 3)
        order.push_back(index);
    for (std::size_t index = 0; index < kCount; ++index)
        if (index % 3 != 0)
            order.push_back(index);
    SpaceCleaningScanWorker::PendingList list;
    for (std::size_t index = 0; index < kCount; ++index)
        list.push_back(pendingAt(index));
    ASSERT_EQ(list.size(), kCount);

    std::vector<bool> released(kCount, false);
    for (std::size_t step = 0; step < order.size(); ++step) {
        const std::size_t index = order[step];
        ASSERT_EQ(list[index].url.path(), "/home/tree/file-" + std::to_string(index));
        list.release(index);
        released[index] = true;
        // Every object not yet released is still whole (a freed block would be caught by the sanitizer here).
        if (step % 997 == 0) {
            for (std::size_t other = 0; other < kCount; ++other) {
                if (!released[other]) {
                    ASSERT_EQ(list[other].identity.inode, other) << other;
                }
            }
        }
    }
    // The count is of every object ever added: progress reports it as the number of items to verify.
    EXPECT_EQ(list.size(), kCount);
}

} // namespace SpaceCleaningScanWorkerTestCases
