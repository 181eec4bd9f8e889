/*
 * Checks that random identifiers are well formed and do not repeat, even across threads and a
 * fork, and that text and bytes convert both ways. Parsing accepts either letter case but only the
 * exact hyphenated layout, and answers with an empty optional for anything else.
 */
#include "ZazovoruVoda/Foundation/Uuid.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <regex>
#include <set>
#include <thread>

using namespace ZazovoruVoda;

namespace UuidTestCases {

TEST(UuidTest, RandomIdentifiersAreVersionFourVariantOneAndDistinct)
{
    const std::regex canonical("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    std::set<Uuid> seen;
    for (int i = 0; i < 500; ++i) {
        const Uuid uuid = Uuid::random();
        // The version is the high half of byte 6, which is the first digit of the third group.
        EXPECT_EQ(uuid.bytes()[6] >> 4, 4);
        // The top two bits of byte 8 must be binary 10, which leaves 8, 9, A or B as the first
        // digit of the fourth group, as in the pattern above.
        EXPECT_EQ(uuid.bytes()[8] >> 6, 2);
        EXPECT_TRUE(std::regex_match(uuid.text(), canonical)) << uuid.text();
        seen.insert(uuid);
    }
    EXPECT_EQ(seen.size(), 500u);
}

TEST(UuidTest, ThreadsAndForkedChildrenNeverRepeatEachOthersIdentifiers)
{
    // Identifiers come from a store of random bytes: a thread of its own and a child forked with a part-used
    // store must each draw their own.
    const Uuid before = Uuid::random();
    Uuid fromThread;
    std::thread([&fromThread] { fromThread = Uuid::random(); }).join();
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    // The child starts with a copy of the parent's memory, including any random bytes not yet
    // used. Unless the fork is noticed, the child's draw and the parent's next one would be the
    // same.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const Uuid drawn = Uuid::random();
        // The child sends its 16 raw bytes and leaves through `_exit`, so that it does not go on
        // with the parent's test run; the status tells whether the write succeeded.
        const bool written =
            ::write(pipe[1], drawn.bytes().data(), drawn.bytes().size()) == static_cast<ssize_t>(drawn.bytes().size());
        ::_exit(written ? 0 : 1);
    }
    ::close(pipe[1]);
    std::array<std::uint8_t, 16> childBytes{};
    // The parent has closed its own write end by now, so a child that dies without writing gives a
    // read of 0 instead of a wait without end.
    ASSERT_EQ(::read(pipe[0], childBytes.data(), childBytes.size()), static_cast<ssize_t>(childBytes.size()));
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Drawn after the fork from the parent's store, so this is the value most likely to equal the
    // child's.
    const Uuid after = Uuid::random();
    const std::set<std::array<std::uint8_t, 16>> distinct{before.bytes(), fromThread.bytes(), childBytes,
                                                          after.bytes()};
    EXPECT_EQ(distinct.size(), 4u);
}

TEST(UuidTest, TextIsUpperCaseCanonicalAndParsesBackInEitherCase)
{
    // The bytes are taken as given: byte 6 is 0x66, so the version digit is 6, not 4, and parsing
    // accepts that too.
    const Uuid uuid({0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF});
    EXPECT_EQ(uuid.text(), "00112233-4455-6677-8899-AABBCCDDEEFF");
    EXPECT_EQ(Uuid::parse("00112233-4455-6677-8899-AABBCCDDEEFF"), uuid);
    EXPECT_EQ(Uuid::parse("00112233-4455-6677-8899-aabbccddeeff"), uuid);
    EXPECT_EQ(Uuid::parse("00112233-4455-6677-8899-aAbBcCdDeEfF"), uuid);
    EXPECT_EQ(Uuid().text(), "00000000-0000-0000-0000-000000000000");
    const Uuid random = Uuid::random();
    EXPECT_EQ(Uuid::parse(random.text()), random);
}

// Many rows are exactly 36 bytes long, so a length check alone would not refuse them. The
// full-width digit takes three bytes, and 3 + 33 = 36. The leading space and "+" matter because
// common number parsers accept both.
TEST(UuidTest, MalformedTextIsRefused)
{
    const struct
    {
        const char *name;
        const char *text;
    } cases[] = {
        {"empty", ""},
        {"one digit short", "00112233-4455-6677-8899-AABBCCDDEEF"},
        {"one digit long", "00112233-4455-6677-8899-AABBCCDDEEFF0"},
        {"no hyphens", "00112233445566778899AABBCCDDEEFF"},
        {"no hyphens, padded to length", "00112233445566778899AABBCCDDEEFF0000"},
        {"hyphen moved", "0011223-34455-6677-8899-AABBCCDDEEFF"},
        {"hyphen replaced by a digit", "001122330445566778899-AABBCCDDEEFF00"},
        {"letter beyond F", "00112233-4455-6677-8899-AABBCCDDEEFG"},
        {"braces", "{00112233-4455-6677-8899-AABBCCDDEEFF}"},
        {"groups shifted", "0011-22334455-6677-8899-AABBCCDDEEFF"},
        {"surrounding space", " 0112233-4455-6677-8899-AABBCCDDEEFF"},
        {"sign in a group", "+0112233-4455-6677-8899-AABBCCDDEEFF"},
        {"full-width digit", "\xEF\xBC\x90"
                             "0112233-4455-6677-8899-AABBCCDDEE"},
    };
    for (const auto &row : cases)
        EXPECT_EQ(Uuid::parse(row.text), std::nullopt) << row.name;
}

} // namespace UuidTestCases
