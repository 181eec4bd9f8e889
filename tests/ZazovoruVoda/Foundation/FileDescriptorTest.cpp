/*
 * Follows single descriptors through an owner type that closes what it holds. Each test opens a
 * pipe and passes its two ends through operations such as move, assignment, release, reset and
 * close, asking the kernel along the way whether a number is still open.
 */
#include "ZazovoruVoda/Foundation/FileDescriptor.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <utility>

using namespace ZazovoruVoda;

namespace FileDescriptorTestCases {

namespace {

// F_GETFD fails on a closed number. The kernel hands out the lowest free number again, so the
// answer means the same descriptor only while nothing has been opened in between.
bool isOpen(int fd)
{
    return ::fcntl(fd, F_GETFD) != -1;
}

} // namespace

TEST(FileDescriptorTest, ClosesWhatItOwnsExactlyOnce)
{
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    const int first = ends[0];
    const int second = ends[1];
    {
        FileDescriptor owner(first);
        EXPECT_TRUE(owner.valid());
        EXPECT_EQ(owner.get(), first);

        // Moving hands the descriptor on and leaves the old owner empty.
        FileDescriptor moved(std::move(owner));
        EXPECT_FALSE(owner.valid()); // NOLINT(bugprone-use-after-move): the moved-from state is what is tested
        EXPECT_EQ(moved.get(), first);

        // Assigning over an owner closes what it held.
        FileDescriptor other(second);
        other = std::move(moved);
        EXPECT_FALSE(isOpen(second));
        EXPECT_EQ(other.get(), first);
        EXPECT_TRUE(isOpen(first));
    }
    // Of the three owners in the block only the last still held it.
    EXPECT_FALSE(isOpen(first));
}

TEST(FileDescriptorTest, ReleaseResetAndCloseEachLeaveItEmpty)
{
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);

    FileDescriptor released(ends[0]);
    const int handedOver = released.release();
    EXPECT_EQ(handedOver, ends[0]);
    EXPECT_FALSE(released.valid());
    EXPECT_TRUE(isOpen(handedOver)) << "release does not close";

    FileDescriptor reset(ends[1]);
    reset.reset(handedOver);
    EXPECT_FALSE(isOpen(ends[1]));
    EXPECT_EQ(reset.get(), handedOver);
    // Closing the old descriptor first would leave the owner with a dead number here, since old
    // and new are the same.
    reset.reset(handedOver);
    EXPECT_TRUE(isOpen(handedOver)) << "taking the same descriptor again keeps it";

    EXPECT_EQ(reset.close(), 0);
    EXPECT_FALSE(reset.valid());
    EXPECT_FALSE(isOpen(handedOver));
    EXPECT_EQ(reset.close(), 0) << "an empty owner closes nothing";

    FileDescriptor none;
    EXPECT_FALSE(none.valid());
    EXPECT_EQ(none.get(), -1);
}

} // namespace FileDescriptorTestCases
