#include "QuorvelDarireri/Vault/VaultKeyDerivationProcess.h"

#include "QuorvelDarireri/Platform/Linux/PosixProcessSpawner.h"
#include "QuorvelDarireri/Startup/VaultKeyDerivationHost.h"

#include "ZazovoruVoda/Vault/VaultKeyDerivationRequest.h"
#include "ZazovoruVoda/Vault/VaultPrimitives.h"

#include "Support/TestPaths.h"

#include <gtest/gtest.h>
#include <sys/types.h>
#include <unistd.h>

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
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

TEST(VaultKeyDerivationProcessTest, TheModeNamesTheParentItEndsWith)
{
    const std::string program = "quorvel";
    const std::string mode = VaultKeyDerivationProcess::kSwitch;
    const struct
    {
        const char *name;
        std::vector<std::string> arguments;
        std::optional<std::int64_t> parent;
    } cases[] = {
        {"a parent's pid", {program, mode, "4242"}, 4242},
        {"no parent", {program, mode}, std::nullopt},
        {"the first process", {program, mode, "1"}, std::nullopt},
        {"no number", {program, mode, "parent"}, std::nullopt},
        {"digits and more", {program, mode, "42x"}, std::nullopt},
        {"a sign", {program, mode, "-42"}, std::nullopt},
        {"one argument too many", {program, mode, "42", "43"}, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(VaultKeyDerivationHost::parentOf(c.arguments), c.parent) << c.name;
}

/// A derivation that takes minutes: a child that outlives its parent would run on long after a test gives up.
std::string slowRequest()
{
    VaultKeyDerivationRequest slow = request(64 * 1024);
    slow.passes = 100'000;
    return *slow.encoded();
}

/// The state letter of /proc/<pid>/stat ('Z' for a child that ended and waits for its reaper), or none when the
/// process is gone.
std::optional<char> processState(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return std::nullopt;
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos || close + 2 >= line.size())
        return std::nullopt;
    return line[close + 2];
}

/// The resident memory of `pid` in KiB, 0 when it cannot be read.
long residentKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

TEST(VaultKeyDerivationProcessTest, AChildWhoseParentIsKilledDuringTheDerivationEndsWithIt)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString requestFile = folder.filePath(QStringLiteral("request"));
    {
        std::ofstream out(requestFile.toStdString(), std::ios::binary);
        out << slowRequest();
    }
    // The parent is a shell that starts the derivation, tells its pid, and waits for it.
    QProcess parent;
    parent.start(QStringLiteral("/bin/sh"),
                 {QStringLiteral("-c"),
                  QStringLiteral("\"$0\" --vault-key-derivation $$ < \"$1\" > /dev/null & "
                                 "echo $!; wait"),
                  QString::fromStdString(ZazovoruVodaTests::TestPaths::executable()), requestFile});
    ASSERT_TRUE(parent.waitForStarted(10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return parent.canReadLine(); }, 10000));
    const pid_t child = pid_t(parent.readLine().trimmed().toLong());
    ASSERT_GT(child, 1);
    struct Ending
    {
        pid_t pid;
        ~Ending() { ::kill(pid, SIGKILL); }
    } ending{child};
    // The derivation runs once its memory is taken: the tie to the parent was made before.
    ASSERT_TRUE(QTest::qWaitFor([&] { return residentKiB(child) > 32 * 1024; }, 60000))
        << "the derivation never started";

    parent.kill();
    ASSERT_TRUE(parent.waitForFinished(10000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const std::optional<char> state = processState(child);
            return !state || *state == 'Z' || *state == 'X';
        },
        30000))
        << "the derivation runs on without its parent";
}

TEST(VaultKeyDerivationProcessTest, AChildWhoseParentEndedBeforeTheTieEndsWithoutDeriving)
{
    // Started by this test but told of another parent: the one it names had ended, and it was handed on.
    QProcess child;
    child.start(QString::fromStdString(ZazovoruVodaTests::TestPaths::executable()),
                {QStringLiteral("--vault-key-derivation"), QString::number(::getppid() > 1 ? ::getppid() : 999999)});
    ASSERT_TRUE(child.waitForStarted(10000));
    const std::string bytes = slowRequest();
    child.write(bytes.data(), qint64(bytes.size()));
    child.closeWriteChannel();
    ASSERT_TRUE(child.waitForFinished(30000)) << "the child derived as an orphan";
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 3);
    EXPECT_TRUE(child.readAllStandardOutput().isEmpty());
}

} // namespace VaultKeyDerivationProcessTestCases
