#include "QuorvelDarireri/Vault/VaultKeyDerivationProcess.h"

#include "QuorvelDarireri/Platform/Linux/PosixProcessSpawner.h"
#include "QuorvelDarireri/Startup/VaultKeyDerivationHost.h"

#include "ZazovoruVoda/Vault/VaultKeyDerivationRequest.h"
#include "ZazovoruVoda/Vault/VaultPrimitives.h"

#include "Support/TestPaths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

using namespace QuorvelDarireri;
using ZazovoruVoda::Bytes;
using ZazovoruVoda::VaultKeyDerivationRequest;
using ZazovoruVoda::VaultPrimitives::argon2idHere;

namespace VaultKeyDerivationProcessTestCases {
namespace {

const Bytes kSalt(16, 0x3C);

/// The host's status and what it wrote, for the bytes handed to its standard input.
std::pair<int, std::string> hostAnswer(const std::string &input)
{
    // Files, not pipes: a request longer than a pipe holds is written whole before the host reads it.
    FILE *in = std::tmpfile();
    FILE *out = std::tmpfile();
    if (in == nullptr || out == nullptr)
        throw std::runtime_error("no temporary file");
    EXPECT_EQ(std::fwrite(input.data(), 1, input.size(), in), input.size());
    std::fflush(in);
    std::rewind(in);
    const int status = VaultKeyDerivationHost::derive(::fileno(in), ::fileno(out));
    std::rewind(out);
    std::string written;
    char buffer[256];
    for (std::size_t count; (count = std::fread(buffer, 1, sizeof buffer, out)) > 0;)
        written.append(buffer, count);
    std::fclose(in);
    std::fclose(out);
    return {status, written};
}

VaultKeyDerivationRequest request(std::uint32_t memoryKiB)
{
    VaultKeyDerivationRequest made;
    made.memoryKiB = memoryKiB;
    made.passes = 1;
    made.parallelism = 1;
    made.length = 32;
    made.salt = kSalt;
    made.password = "correct horse";
    return made;
}

} // namespace

TEST(VaultKeyDerivationProcessTest, TheHostAnswersTheKeyAloneOrAStatusForWhatItCannotDo)
{
    const Bytes expected = argon2idHere("correct horse", kSalt, 64, 1, 1, 32);
    const auto [status, written] = hostAnswer(*request(64).encoded());
    EXPECT_EQ(status, 0);
    EXPECT_EQ(written, std::string(expected.begin(), expected.end()));

    const struct
    {
        const char *name;
        std::string input;
        int status;
    } cases[] = {
        {"memory the primitive refuses", *request(1).encoded(), 1},
        {"another tag", "QKD9" + request(64).encoded()->substr(4), 2},
        {"nothing at all", "", 2},
        {"over the longest request", std::string(80 * 1024, 'x'), 2},
    };
    for (const auto &c : cases) {
        const auto [caseStatus, caseWritten] = hostAnswer(c.input);
        EXPECT_EQ(caseStatus, c.status) << c.name;
        EXPECT_TRUE(caseWritten.empty()) << c.name;
    }
}

TEST(VaultKeyDerivationProcessTest, TheProgramDerivesTheKeyInAProcessOfItsOwn)
{
    PosixProcessSpawner spawner;
    VaultKeyDerivationProcess process(spawner, ZazovoruVodaTests::TestPaths::executable());
    const auto key = process.argon2id("correct horse", kSalt, 64, 1, 1, 32);
    ASSERT_TRUE(key);
    EXPECT_EQ(*key, argon2idHere("correct horse", kSalt, 64, 1, 1, 32));
}

TEST(VaultKeyDerivationProcessTest, AnyChildThatDoesNotAnswerTheKeyAloneGivesNone)
{
    PosixProcessSpawner spawner;
    const struct
    {
        const char *name;
        std::string executable;
        std::uint32_t memoryKiB;
    } cases[] = {
        {"no such program", "/nonexistent/quorvel", 64},
        {"a program that ends with an error", "/bin/false", 64},
        // cat echoes the request back: more bytes than the key.
        {"a program that answers too much", "/bin/cat", 64},
        {"the program refusing the parameters", ZazovoruVodaTests::TestPaths::executable(), 1},
    };
    for (const auto &c : cases) {
        VaultKeyDerivationProcess process(spawner, c.executable);
        EXPECT_FALSE(process.argon2id("correct horse", kSalt, c.memoryKiB, 1, 1, 32)) << c.name;
    }
}

} // namespace VaultKeyDerivationProcessTestCases
