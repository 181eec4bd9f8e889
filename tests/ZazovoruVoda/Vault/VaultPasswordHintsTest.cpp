#include "ZazovoruVoda/Vault/VaultPasswordHints.h"

#include "ZazovoruVoda/Vault/VaultFailure.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace ZazovoruVoda;

namespace VaultPasswordHintsTestCases {
namespace {

std::string repeated(std::string_view piece, std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += piece;
    return text;
}

TEST(VaultPasswordHintsTest, NormalisingTrimsAndRefusesTooLongHints)
{
    struct Case
    {
        const char *name;
        std::optional<std::string> hint;
        std::optional<std::string> stored;
        bool refused = false;
    };
    // One letter with 2048 combining marks is one character of 4097 bytes.
    const std::string heavy = "a" + repeated("\xCC\x81", 2048);
    const Case cases[] = {
        {"none stays none", std::nullopt, std::nullopt},
        {"spaces and line breaks only", std::string(" \n\t\u3000 "), std::nullopt},
        {"60 characters with spaces around", "  " + repeated("提", 60) + "\n", repeated("提", 60)},
        {"61 characters", repeated("提", 61), std::nullopt, true},
        {"within 60 characters but over 4096 bytes", heavy, std::nullopt, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.refused) {
            try {
                VaultPasswordHints::normalizedHint(c.hint);
                ADD_FAILURE() << "accepted";
            } catch (const VaultHintFailure &failure) {
                EXPECT_EQ(failure.kind(), VaultHintFailure::Kind::invalid);
                EXPECT_EQ(failure.message(), "密码提示最多 60 个字符。");
            }
        } else {
            EXPECT_EQ(VaultPasswordHints::normalizedHint(c.hint), c.stored);
        }
    }
    EXPECT_EQ(VaultHintFailure(VaultHintFailure::Kind::protectedFile).message(), "密码提示无法读取，原文件已保留。");
}

TEST(VaultPasswordHintsTest, AHintsListBreakingARuleIsInvalid)
{
    const Bytes a(16, 1), b(16, 2), c(16, 3);
    struct Case
    {
        const char *name;
        std::int64_t schema;
        std::vector<VaultPasswordHints::Record> records;
        bool valid;
    };
    const Case cases[] = {
        {"empty", 1, {}, true},
        {"old and new salt", 1, {{a, "旧"}, {b, "新"}}, true},
        {"schema 2", 2, {{a, "提示"}}, false},
        {"three records", 1, {{a, "一"}, {b, "二"}, {c, "三"}}, false},
        {"one salt twice", 1, {{a, "一"}, {a, "二"}}, false},
        {"15-byte salt", 1, {{Bytes(15, 1), "提示"}}, false},
        {"empty text", 1, {{a, ""}}, false},
        {"61 characters", 1, {{a, repeated("x", 61)}}, false},
        {"untrimmed text is kept as it is", 1, {{a, " 提示 "}}, true},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        if (row.valid) {
            const VaultPasswordHints hints = VaultPasswordHints::validated(row.schema, row.records);
            EXPECT_EQ(VaultPasswordHints::decode(hints.encode()), hints);
        } else {
            EXPECT_THROW(VaultPasswordHints::validated(row.schema, row.records), VaultFailure);
            EXPECT_THROW((VaultPasswordHints{row.schema, row.records}.encode()), VaultFailure);
        }
    }
}

TEST(VaultPasswordHintsTest, ReadsItsDocumentAndRefusesAnythingElseAsInvalidData)
{
    const VaultPasswordHints read =
        VaultPasswordHints::decode(R"({"schema":1,"records":[{"salt":"AAAAAAAAAAAAAAAAAAAAAA==","text":"猫的名字"}]})");
    EXPECT_EQ(read.hint(Bytes(16, 0)), "猫的名字");
    EXPECT_FALSE(read.hint(Bytes(16, 1)));
    const char *const refused[] = {
        R"({"schema":1})",
        R"({"schema":1,"records":{}})",
        R"({"schema":1,"records":[{"salt":"not base64","text":"x"}]})",
        R"({"schema":1,"records":[{"text":"x"}]})",
        R"([1])",
        R"({"schema":1,"records":[)",
    };
    for (const char *document : refused)
        EXPECT_THROW(VaultPasswordHints::decode(document), VaultFailure) << document;
    EXPECT_THROW(VaultPasswordHints::decode(std::string(32769, ' ')), VaultFailure);
}

} // namespace
} // namespace VaultPasswordHintsTestCases
