#include "ZazovoruVoda/Vault/VaultPasswordRules.h"

#include "ZazovoruVoda/Vault/VaultFailure.h"
#include "ZazovoruVoda/Vault/VaultPasswordHints.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace ZazovoruVoda;

namespace VaultPasswordRulesTestCases {
namespace {

/// "" when the rules accept, else the message of what they throw.
std::string refusal(std::string_view password, const std::optional<std::string> &hint)
{
    try {
        VaultPasswordRules::requireNewPassword(password, hint);
        return "";
    } catch (const Error &error) {
        return error.message();
    }
}

TEST(VaultPasswordRulesTest, ANewPasswordNeedsEightCharactersAndAHintThatDoesNotHoldIt)
{
    const std::string shortMessage = "密码至少需要 8 个字符。";
    const std::string revealing = "密码提示不能包含密码本身。";
    const struct
    {
        const char *name;
        std::string password;
        std::optional<std::string> hint;
        std::string expected;
    } cases[] = {
        {"seven letters", "abcdefg", std::nullopt, shortMessage},
        {"eight letters", "abcdefgh", std::nullopt, ""},
        {"seven Chinese characters of 21 bytes", "一二三四五六七", std::nullopt, shortMessage},
        {"eight Chinese characters", "一二三四五六七八", std::nullopt, ""},
        {"seven emoji of several code points each", "👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽",
         std::nullopt, shortMessage},
        {"short and revealing: the length is said first", "abc", "abc", shortMessage},
        {"the hint is the password", "correct horse", "correct horse", revealing},
        {"the hint holds the password", "correct horse", "是 correct horse 吗", revealing},
        {"the hint holds it in capitals", "correct horse", "CORRECT HORSE", revealing},
        {"the hint holds it in full-width letters", "correct horse", "ｃｏｒｒｅｃｔ ｈｏｒｓｅ", revealing},
        {"the hint holds a Chinese password", "春江潮水连海平面", "第一句：春江潮水连海平面", revealing},
        {"the hint holds part of it only", "correct horse", "correct", ""},
        {"a hint about the password", "correct horse", "马厩里的那匹", ""},
        {"no hint", "correct horse", std::nullopt, ""},
    };
    for (const auto &row : cases)
        EXPECT_EQ(refusal(row.password, row.hint), row.expected) << row.name;
    EXPECT_EQ(VaultFailure::weakPassword().message(), shortMessage);
}

TEST(VaultPasswordRulesTest, StrengthRanksGuessablePatternsBelowLongUnrelatedText)
{
    const struct
    {
        const char *name;
        std::string password;
        bool weak;
    } cases[] = {
        {"empty", "", true},
        {"a dictionary word", "password", true},
        {"a dictionary word in leet", "p@ssw0rd", true},
        {"a keyboard walk", "qwertyuiop", true},
        {"a sequence", "12345678", true},
        {"a repeated letter", "aaaaaaaaaaaa", true},
        {"a date", "19900101", true},
        {"four unrelated words", "correct horse battery staple", false},
        {"random characters", "q7#Vm2!xR9&kLp4", false},
        {"a long line of Chinese", "春江潮水连海平海上明月共潮生", false},
    };
    for (const auto &row : cases) {
        const VaultPasswordStrength strength = VaultPasswordRules::strength(row.password);
        EXPECT_EQ(strength.isWeak(), row.weak) << row.name << ": " << strength.bits << " bits";
        EXPECT_GE(strength.score, 0) << row.name;
        EXPECT_LE(strength.score, 4) << row.name;
    }
    EXPECT_EQ(VaultPasswordRules::strength(""), VaultPasswordStrength{});
    EXPECT_LT(VaultPasswordRules::strength("password").bits, VaultPasswordRules::strength("q7#Vm2!xR9&kLp4").bits);
    // The longest password the space takes is measured by its first characters.
    EXPECT_FALSE(VaultPasswordRules::strength("q7#Vm2!xR9&kLp4" + std::string(4000, 'x')).isWeak());
}

} // namespace
} // namespace VaultPasswordRulesTestCases
