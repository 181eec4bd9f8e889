#include "ZazovoruVoda/Vault/VaultKeyDerivationRequest.h"

#include "ZazovoruVoda/Vault/VaultFailure.h"
#include "ZazovoruVoda/Vault/VaultKeyDerivationRunning.h"
#include "ZazovoruVoda/Vault/VaultPrimitives.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace ZazovoruVoda;

namespace VaultKeyDerivationRequestTestCases {
namespace {

VaultKeyDerivationRequest sample()
{
    VaultKeyDerivationRequest request;
    request.memoryKiB = 65536;
    request.passes = 3;
    request.parallelism = 2;
    request.length = 32;
    request.salt = Bytes(16, 0xA5);
    request.password = std::string("密码 with\0nul", 14);
    return request;
}

/// A runner that answers what it is told to, and counts how often it was asked.
class ScriptedRunner final : public VaultKeyDerivationRunning
{
public:
    explicit ScriptedRunner(std::function<std::optional<Bytes>()> answer) : m_answer(std::move(answer)) {}
    std::optional<Bytes> argon2id(std::string_view, std::span<const std::uint8_t>, std::uint32_t, std::uint32_t,
                                  std::uint32_t, std::size_t) override
    {
        ++asked;
        return m_answer();
    }
    int asked = 0;

private:
    std::function<std::optional<Bytes>()> m_answer;
};

struct RunnerInstalled
{
    explicit RunnerInstalled(VaultKeyDerivationRunning &runner) { VaultPrimitives::setKeyDerivationRunner(&runner); }
    ~RunnerInstalled() { VaultPrimitives::setKeyDerivationRunner(nullptr); }
};

} // namespace

TEST(VaultKeyDerivationRequestTest, ARequestReadsBackAsItWasWrittenWithEveryByteOfItsPassword)
{
    const VaultKeyDerivationRequest request = sample();
    const std::optional<std::string> bytes = request.encoded();
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->substr(0, 4), "QKD1");
    const auto read = VaultKeyDerivationRequest::decode(*bytes);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->memoryKiB, 65536u);
    EXPECT_EQ(read->passes, 3u);
    EXPECT_EQ(read->parallelism, 2u);
    EXPECT_EQ(read->length, 32u);
    EXPECT_EQ(read->salt, request.salt);
    EXPECT_EQ(read->password, request.password);
}

TEST(VaultKeyDerivationRequestTest, AnythingButAWholeRequestWithinTheLimitsIsRefused)
{
    const std::string good = *sample().encoded();
    std::string otherTag = good;
    otherTag[3] = '2';
    std::string saltOverTheRest = good;
    saltOverTheRest[20] = char(0xFF);
    std::string keyOverTheLimit = good;
    keyOverTheLimit[16] = char(0x01);
    keyOverTheLimit[17] = char(0x04); // 1025 bytes
    VaultKeyDerivationRequest longPassword = sample();
    longPassword.password.assign(VaultKeyDerivationRequest::kMaximumPasswordBytes + 1, 'x');
    const struct
    {
        const char *name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"the fixed part cut short", good.substr(0, 23)},
        {"another tag", otherTag},
        {"a salt longer than what follows", saltOverTheRest},
        {"a key over the limit", keyOverTheLimit},
        {"a password over the limit",
         good.substr(0, 40) + std::string(VaultKeyDerivationRequest::kMaximumPasswordBytes + 1, 'x')},
    };
    for (const auto &c : cases)
        EXPECT_FALSE(VaultKeyDerivationRequest::decode(c.bytes)) << c.name;
    EXPECT_FALSE(longPassword.encoded());
    VaultKeyDerivationRequest longKey = sample();
    longKey.length = VaultKeyDerivationRequest::kMaximumKeyBytes + 1;
    EXPECT_FALSE(longKey.encoded());
}

TEST(VaultKeyDerivationRequestTest, TheInstalledRunnerIsAskedFirstAndAnUnusableAnswerFallsBackToThisProcess)
{
    const Bytes salt(16, 7);
    const Bytes here = VaultPrimitives::argon2idHere("password", salt, 64, 1, 1, 32);
    const struct
    {
        const char *name;
        std::function<std::optional<Bytes>()> answer;
        bool runnersKey;
    } cases[] = {
        {"the runner's key", [] { return std::optional<Bytes>(Bytes(32, 0x42)); }, true},
        {"no answer", [] { return std::optional<Bytes>(); }, false},
        {"a key of another length", [] { return std::optional<Bytes>(Bytes(31, 0x42)); }, false},
    };
    for (const auto &c : cases) {
        ScriptedRunner runner(c.answer);
        const RunnerInstalled installed(runner);
        const Bytes key = VaultPrimitives::argon2id("password", salt, 64, 1, 1, 32);
        EXPECT_EQ(runner.asked, 1) << c.name;
        EXPECT_EQ(key, c.runnersKey ? Bytes(32, 0x42) : here) << c.name;
    }
    // What the primitive refuses is still refused when no runner answers.
    ScriptedRunner silent([] { return std::optional<Bytes>(); });
    const RunnerInstalled installed(silent);
    EXPECT_THROW(VaultPrimitives::argon2id("password", salt, 1, 1, 1, 32), VaultFailure);
}

} // namespace VaultKeyDerivationRequestTestCases
