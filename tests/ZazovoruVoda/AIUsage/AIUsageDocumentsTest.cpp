/*
 * Writes small documents into a temporary folder and checks which of them the loaders accept and
 * how they refuse the rest. A load ends with values, with a refusal marked unreadable, or with
 * neither when there is no file. One invalid record refuses the whole document, and the table
 * tests also check that the bytes on disk stay as they were. Most rows go through the matching
 * encoder, and raw text stands in for shapes it would not write. Times are counted from the fixed
 * kNow that is handed to the loaders, so a limit can be hit to the second.
 */
#include "ZazovoruVoda/AIUsage/AIUsageDocuments.h"

#include "ZazovoruVoda/AIUsage/AIUsageError.h"
#include "ZazovoruVoda/AIUsage/AIUsageHistoryState.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace ZazovoruVoda;
using ZazovoruVodaTests::TemporaryFolder;

namespace AIUsageDocumentsTestCases {

namespace {

const Date kNow = Date::fromUnixSeconds(1792404000);

// A positive secondsFromNow lies in the future. The percentage is taken as given, so a caller can
// build an invalid reading such as one with 101 %.
AIQuotaSnapshot reading(AIProvider provider, double secondsFromNow, double percent = 40)
{
    return AIQuotaSnapshot{provider,
                           kNow.addingSeconds(secondsFromNow),
                           AIQuotaSource::manual,
                           AIQuotaWindow{percent, 300, std::nullopt, std::nullopt},
                           std::nullopt,
                           std::nullopt};
}

// Everything after the path is left empty, so a row is refused only for what its caller changes.
AIUsageSourceConfiguration source(AIProvider provider, std::string sessionsPath = "/home/lin/.codex/sessions")
{
    return {provider, true, std::move(sessionsPath), {}, {}, {}, {}};
}

std::string configurations(const std::vector<AIUsageSourceConfiguration> &list)
{
    return AIUsageDocuments::encodeConfigurations(list);
}

} // namespace

TEST(AIUsageDocumentsTest, SourcesDocumentRows)
{
    // The reading is a minute old and valid in itself; only its provider, claude inside a codex
    // source, can refuse the document.
    AIUsageSourceConfiguration manualOfOtherProvider = source(AIProvider::codex);
    manualOfOtherProvider.manualSnapshot = reading(AIProvider::claude, -60);
    AIUsageSourceConfiguration manualAhead = source(AIProvider::claude);
    manualAhead.manualSnapshot = reading(AIProvider::claude, 301);
    AIUsageSourceConfiguration manualAtTolerance = source(AIProvider::claude);
    manualAtTolerance.manualSnapshot = reading(AIProvider::claude, 300);
    const std::string valid = configurations({source(AIProvider::claude, "/c")});

    struct Case
    {
        const char *name;
        std::string bytes;
        bool loads;
        // Looked at only when the document loads; the refused rows carry 0 as a filler.
        std::size_t count;
    };
    // Blank covers Unicode spaces as well as ASCII ones: U+3000, U+00A0 and U+2028 alone make no
    // path, while U+3000 followed by /s does. In the row without enabled, the first record is
    // complete, yet nothing of the document loads.
    const Case cases[] = {
        {"empty array", "[]", true, 0},
        {"Claude alone", valid, true, 1},
        {"duplicate provider", configurations({source(AIProvider::codex), source(AIProvider::codex, "/other")}), false,
         0},
        {"blank sessions path", configurations({source(AIProvider::codex, " \t\n")}), false, 0},
        {"sessions path of an ideographic space", configurations({source(AIProvider::codex, "\u3000")}), false, 0},
        {"sessions path of no-break spaces and a line separator",
         configurations({source(AIProvider::codex, "\u00A0\u2028\u00A0")}), false, 0},
        {"sessions path with a wide space around a folder", configurations({source(AIProvider::codex, "\u3000/s")}),
         true, 1},
        {"manual reading of the other provider", configurations({manualOfOtherProvider}), false, 0},
        {"manual reading 301 s ahead", configurations({manualAhead}), false, 0},
        {"manual reading 300 s ahead", configurations({manualAtTolerance}), true, 1},
        {"one record without enabled", R"([{"provider":"codex","enabled":true,"sessionsPath":"/s"},
            {"provider":"claude","sessionsPath":"/c"}])",
         false, 0},
        {"not an array", R"({"provider":"codex","enabled":true,"sessionsPath":"/s"})", false, 0},
        {"not JSON", "[{", false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder folder;
        const auto file = folder.write("sources.json", c.bytes);
        const auto loaded = AIUsageDocuments::loadConfigurations(file, kNow);
        // The file exists in each row, so unreadable and values have to be exact opposites here.
        EXPECT_EQ(loaded.unreadable, !c.loads);
        // This has to stop the test on a mismatch, because the size check below dereferences
        // values.
        ASSERT_EQ(loaded.values.has_value(), c.loads);
        if (c.loads) {
            EXPECT_EQ(loaded.values->size(), c.count);
        }
        // A refused file is left exactly as it was.
        EXPECT_EQ(TemporaryFolder::read(file), c.bytes);
    }
}

TEST(AIUsageDocumentsTest, MissingFilesAndLinksAndFolders)
{
    TemporaryFolder folder;
    // A missing file is not a refusal: unreadable stays false although there are no values, so a
    // caller can tell absent from damaged.
    for (const char *name : {"sources.json", "quota-history.json", "model-prices.json"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(AIUsageDocuments::loadConfigurations(folder / name, kNow).unreadable);
        EXPECT_FALSE(AIUsageDocuments::loadConfigurations(folder / name, kNow).values);
        EXPECT_FALSE(AIUsageDocuments::loadQuotaHistory(folder / name, kNow).unreadable);
        EXPECT_FALSE(AIUsageDocuments::loadPrices(folder / name).unreadable);
    }
    // The link's target is a document that would load, so the refusal below comes from the link
    // and not from the content.
    const auto target = folder.write("elsewhere.json", configurations({source(AIProvider::codex)}));
    std::filesystem::create_symlink(target, folder / "sources.json");
    const auto linked = AIUsageDocuments::loadConfigurations(folder / "sources.json", kNow);
    EXPECT_TRUE(linked.unreadable);
    EXPECT_FALSE(linked.values);
    EXPECT_EQ(linked.cause, "历史文件类型无效。");

    std::filesystem::create_directory(folder / "model-prices.json");
    EXPECT_TRUE(AIUsageDocuments::loadPrices(folder / "model-prices.json").unreadable);
}

TEST(AIUsageDocumentsTest, QuotaHistoryHoldsAtMost8000ValidReadings)
{
    // The count rule on the decoded list (a file of 8,000 readings costs seconds to parse in a checked build).
    std::vector<AIQuotaSnapshot> readings;
    // The readings run one second apart from 3600 s to 11599 s before kNow. All are valid and
    // distinct, which leaves the count as the only possible reason to refuse.
    for (int i = 0; i < 8000; ++i)
        readings.push_back(reading(AIProvider::codex, -3600.0 - i));
    EXPECT_NO_THROW(AIUsageDocuments::validateQuotaHistory(readings, kNow));
    readings.push_back(reading(AIProvider::codex, -60));
    // The message is compared too, so the exception is caught by hand; ADD_FAILURE keeps a call
    // that throws nothing from passing unnoticed.
    try {
        AIUsageDocuments::validateQuotaHistory(readings, kNow);
        ADD_FAILURE() << "8,001 readings were accepted";
    } catch (const AIUsageError &error) {
        EXPECT_EQ(error.message(), "额度历史超过容量上限。");
    }

    struct Case
    {
        const char *name;
        std::string bytes;
        bool loads;
    };
    // The limits are met from both sides: 300 s ahead is accepted and 301 s is not. The valid
    // reading next to the late one does not save the document.
    const Case cases[] = {
        {"three valid readings",
         AIUsageHistoryState::encodeQuotaHistory(
             {reading(AIProvider::codex, -60), reading(AIProvider::claude, -30), reading(AIProvider::claude, 300)}),
         true},
        {"the last one 301 s ahead",
         AIUsageHistoryState::encodeQuotaHistory({reading(AIProvider::codex, -60), reading(AIProvider::claude, 301)}),
         false},
        {"a reading with 101 %", AIUsageHistoryState::encodeQuotaHistory({reading(AIProvider::codex, -60, 101)}),
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder folder;
        const auto file = folder.write("quota-history.json", c.bytes);
        const auto loaded = AIUsageDocuments::loadQuotaHistory(file, kNow);
        EXPECT_EQ(loaded.values.has_value(), c.loads);
        EXPECT_EQ(TemporaryFolder::read(file), c.bytes);
    }
}

TEST(AIUsageDocumentsTest, PricesRows)
{
    // Only the input price varies, while the other three stay valid, so 100001 is refused for that
    // one field, being 1 above the maximum.
    const auto price = [](AIProvider provider, std::string model, double input = 3) {
        return AITokenPrice{provider, std::move(model), input, 15, 0.3, 3.75};
    };
    const std::string valid = AIUsageDocuments::encodePrices({price(AIProvider::codex, "gpt-5")});
    struct Case
    {
        const char *name;
        std::string bytes;
        bool loads;
        std::string cause;
    };
    // A duplicate is the same provider with exactly the same name. Case counts, so GPT-5 and gpt-5
    // may stand together, but the price does not: gpt-5 at 3 and at 4 is still refused. The cause
    // stays empty where the document loads.
    const Case cases[] = {
        {"names differing in case",
         AIUsageDocuments::encodePrices({price(AIProvider::codex, "GPT-5"), price(AIProvider::codex, "gpt-5")}),
         true,
         {}},
        {"same name for both providers",
         AIUsageDocuments::encodePrices({price(AIProvider::codex, "m"), price(AIProvider::claude, "m")}),
         true,
         {}},
        {"duplicate",
         AIUsageDocuments::encodePrices({price(AIProvider::codex, "gpt-5"), price(AIProvider::codex, "gpt-5", 4)}),
         false, "模型单价重复。"},
        {"price above the maximum", AIUsageDocuments::encodePrices({price(AIProvider::codex, "gpt-5", 100001)}), false,
         "请填写有效模型及 0–100000 USD / 百万 Token 的单价。"},
        {"empty model", AIUsageDocuments::encodePrices({price(AIProvider::codex, "")}), false,
         "请填写有效模型及 0–100000 USD / 百万 Token 的单价。"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder folder;
        const auto file = folder.write("model-prices.json", c.bytes);
        const auto loaded = AIUsageDocuments::loadPrices(file);
        EXPECT_EQ(loaded.values.has_value(), c.loads);
        EXPECT_EQ(loaded.cause, c.cause);
        EXPECT_EQ(TemporaryFolder::read(file), c.bytes);
    }
}

TEST(AIUsageDocumentsTest, EveryDocumentIsReadUpToItsCap)
{
    // The three loaders read through the one capped read; the sources row above loads a document at the cap whole.
    TemporaryFolder folder;
    // Only the length matters here, since readBytes does not parse; a file of spaces would be no
    // valid document for a loader.
    const auto atCap = folder.write("at-cap.json", std::string(AIUsageDocuments::kMaximumBytes, ' '));
    const auto pastCap = folder.write("past-cap.json", std::string(AIUsageDocuments::kMaximumBytes + 1, ' '));
    EXPECT_EQ(AIUsageDocuments::readBytes(atCap)->size(), AIUsageDocuments::kMaximumBytes);
    // The plain read throws, while the loaders below turn the same failure into a result with a
    // cause. One byte over the cap is enough.
    EXPECT_THROW(AIUsageDocuments::readBytes(pastCap), AIUsageError);
    EXPECT_EQ(AIUsageDocuments::loadPrices(pastCap).cause, "历史文件超过读取上限。");
    EXPECT_EQ(AIUsageDocuments::loadQuotaHistory(pastCap, kNow).cause, "历史文件超过读取上限。");
    EXPECT_TRUE(AIUsageDocuments::loadConfigurations(pastCap, kNow).unreadable);
}

TEST(AIUsageDocumentsTest, TheOneMessageNamesTheFile)
{
    // The whole text is compared, so any change of wording has to be made here as well.
    EXPECT_EQ(AIUsageDocuments::unreadableMessage("sources.json"),
              "sources.json 无法读取或内容无效，已暂停此文件写入。原文件未更改；请备份后修复或移走原文件，再重启 "
              "Quorvel。");
}

} // namespace AIUsageDocumentsTestCases
