// The AI usage model's price table on a temporary folder: the form's texts refused and accepted as a table (each
// refusal, an empty cache price among them, leaving `model-prices.json` byte for byte), a failed write leaving the
// form's line, loading, replacing and deleting a price, the unsaved-edits
// question before another model or the way back, the first model the prices page opens on, and the estimate.
#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/AIUsage/ClaudeClientMissingSubscription.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"

#include "ZazovoruVoda/AIUsage/AIDocumentDate.h"
#include "ZazovoruVoda/AIUsage/AIUsageDocuments.h"
#include "ZazovoruVoda/Fixtures/FakeWallClock.h"

#include "Support/TemporaryFolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace QuorvelDarireri;
using namespace ZazovoruVoda;
using ZazovoruVodaTests::TemporaryFolder;

namespace AIUsageModelPricesTestCases {

namespace {

const Date kNow = *AIDocumentDate::parseISO8601("2026-12-16T00:00:00Z");
const ZazovoruVoda::FakeWallClock kWallClock{kNow};
constexpr const char *kAllFour = "四项单价均需填写；确认免费时可填 0。未配置的模型不参与估算。";
constexpr const char *kInvalid = "请填写有效模型及 0–100000 USD / 百万 Token 的单价。";
constexpr const char *kSaved = "单价已保存，API 等价估算已更新。";

std::string claudeLine(const std::string &id, const std::string &model, int input)
{
    return R"({"type":"assistant","requestId":"req_)" + id + R"(","timestamp":")" +
           *AIDocumentDate::formatISO8601(kNow.addingSeconds(-3600)) + R"(","message":{"id":"msg_)" + id +
           R"(","model":")" + model + R"(","usage":{"input_tokens":)" + std::to_string(input) +
           R"(,"output_tokens":0}}})" + "\n";
}

class AIUsageModelPricesTest : public ::testing::Test
{
protected:
    std::filesystem::path pricesFile() const { return folder / "AI/AIUsage/model-prices.json"; }

    AIUsageModel &makeModel()
    {
        AIUsageModel::Environment environment;
        environment.claudeSubscription = &missingClaude;
        environment.automaticStart = false;
        environment.clock = &kWallClock;
        environment.homeDirectory = folder / "home";
        environment.claudeConfigVariable = std::string();
        environment.scanWorkers = 1;
        model = std::make_unique<AIUsageModel>(folder / "AI", std::move(environment));
        return *model;
    }

    /// Claude records of the models m-b (one of 1,000,000 input tokens) and m-a, read by one refresh.
    void readRecords()
    {
        const auto log = folder.write("home/.claude/projects/p/a.jsonl",
                                      claudeLine("a", "m-b", 1000000) + claudeLine("b", "m-a", 10));
        const timespec times[2] = {{static_cast<time_t>(kNow.unixSeconds() - 60), 0},
                                   {static_cast<time_t>(kNow.unixSeconds() - 60), 0}};
        ::utimensat(AT_FDCWD, log.c_str(), times, 0);
        model->refresh();
        ASSERT_TRUE(CheckWait::until([&] { return !model->isRefreshing(); }, std::chrono::seconds(20)));
        ASSERT_EQ(model->tokens().records().size(), 2u);
    }

    bool save(AIProvider provider, const std::string &modelName, const std::string &input,
              const std::string &output = "1", const std::string &cacheRead = "0", const std::string &cacheWrite = "0")
    {
        model->prices().editPrice({provider, modelName, input, output, cacheRead, cacheWrite});
        return model->prices().savePrice();
    }

    TemporaryFolder folder;
    /// The Claude reader of a machine without the official client.
    ClaudeClientMissingSubscription missingClaude;
    std::unique_ptr<AIUsageModel> model;
};

} // namespace

TEST_F(AIUsageModelPricesTest, TheFormsTextsAreReadWholeInTheCLocale)
{
    struct Case
    {
        const char *name;
        std::string model;
        std::string input;
        std::string cacheRead;
        std::string cacheWrite;
        const char *message;
    };
    const std::vector<Case> cases{
        {"empty input", "m", "", "0", "0", kAllFour},
        {"leading space", "m", " 3", "0", "0", kAllFour},
        {"trailing space", "m", "3 ", "0", "0", kAllFour},
        {"decimal comma", "m", "2,5", "0", "0", kAllFour},
        {"grouping", "m", "1 000", "0", "0", kAllFour},
        {"unit", "m", "3$", "0", "0", kAllFour},
        {"cache write unreadable", "m", "3", "0", "x", kAllFour},
        // An empty cache price is not a free one: "0" says that.
        {"empty cache read", "m", "3", "", "0", kAllFour},
        {"empty cache write", "m", "3", "0", "", kAllFour},
        {"both cache prices empty", "m", "3", "", "", kAllFour},
        {"above the range", "m", "100000.01", "0", "0", kInvalid},
        {"negative", "m", "-1", "0", "0", kInvalid},
        {"not finite", "m", "inf", "0", "0", kInvalid},
        {"far too large", "m", "1e400", "0", "0", kInvalid},
        {"blank model", "  ", "1", "0", "0", kInvalid},
        // Blank as a person sees it: an ideographic space from a Chinese input method, a no-break space.
        {"model of wide blanks", "\u3000\u00a0", "1", "0", "0", kInvalid},
        {"101 characters", std::string(101, 'm'), "1", "0", "0", kInvalid},
    };
    AIUsageModel &m = makeModel();
    ASSERT_TRUE(save(AIProvider::codex, "kept", "1"));
    const std::string before = TemporaryFolder::read(pricesFile());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const AIPriceEditingDraft draft{AIProvider::codex, c.model, c.input, "1", c.cacheRead, c.cacheWrite};
        m.prices().editPrice(draft);
        EXPECT_FALSE(m.prices().savePrice());
        EXPECT_EQ(m.prices().priceMessage(), std::optional<std::string>(c.message));
        EXPECT_EQ(m.prices().priceDraft(), draft);
        EXPECT_EQ(m.sources().prices().size(), 1u);
        EXPECT_EQ(TemporaryFolder::read(pricesFile()), before);
    }
    for (const std::string &accepted : std::vector<std::string>{"0", "100000", "+2.5", "1e-5", std::string(100, 'm')}) {
        SCOPED_TRACE(accepted);
        const bool isModel = accepted.size() == 100;
        EXPECT_TRUE(save(AIProvider::codex, isModel ? accepted : "m", isModel ? "1" : accepted));
        EXPECT_EQ(m.prices().priceMessage(), std::optional<std::string>(kSaved));
        EXPECT_FALSE(m.prices().hasUnsavedPriceChanges());
    }
}

TEST_F(AIUsageModelPricesTest, APriceLoadsAsShortestTextsAndAChangedOneMovesToTheEnd)
{
    AIUsageModel &m = makeModel();
    ASSERT_TRUE(save(AIProvider::codex, "  gpt-5\n", "3", "10", "0.125", "0.00001"));
    // Saved trimmed, and the form shows the trimmed name.
    EXPECT_EQ(m.prices().priceDraft().model, "gpt-5");
    EXPECT_EQ(m.sources().prices().back().id(), "codex:gpt-5");
    // The blanks of a Chinese input method go as well: the same model, not a second one.
    ASSERT_TRUE(save(AIProvider::codex, "\u3000gpt-5\u00a0", "3", "10", "0.125", "0.00001"));
    EXPECT_EQ(m.prices().priceDraft().model, "gpt-5");
    ASSERT_EQ(m.sources().prices().size(), 1u);
    ASSERT_TRUE(save(AIProvider::claude, "opus", "15"));
    m.prices().loadPriceDraft(AIProvider::codex, "gpt-5");
    const AIPriceEditingDraft loaded{AIProvider::codex, "gpt-5", "3.0", "10.0", "0.125", "1e-05"};
    EXPECT_EQ(m.prices().priceDraft(), loaded);
    EXPECT_EQ(m.prices().priceBaseline(), loaded);
    EXPECT_EQ(m.prices().priceMessage(), std::nullopt);
    // Saving the loaded form unchanged writes the same numbers.
    const std::vector<AITokenPrice> before = m.sources().prices();
    ASSERT_TRUE(m.prices().savePrice());
    EXPECT_EQ(m.sources().prices()[1], before[0]);
    // A changed price keeps its id and moves behind the others, in memory and in the document.
    m.prices().editPrice({AIProvider::claude, "opus", "20", "1", "0", "0"});
    ASSERT_TRUE(m.prices().savePrice());
    ASSERT_EQ(m.sources().prices().size(), 2u);
    EXPECT_EQ(m.sources().prices()[0].id(), "codex:gpt-5");
    EXPECT_EQ(m.sources().prices()[1].inputPerMillion, 20);
    const auto stored = AIUsageDocuments::loadPrices(pricesFile());
    ASSERT_TRUE(stored.values);
    EXPECT_EQ(*stored.values, m.sources().prices());
    EXPECT_EQ(TemporaryFolder::mode(pricesFile()), 0600u);
    // A model without a stored price loads an empty form.
    m.prices().loadPriceDraft(AIProvider::claude, "haiku");
    EXPECT_EQ(m.prices().priceDraft(), (AIPriceEditingDraft{AIProvider::claude, "haiku", "", "", "", ""}));
}

TEST_F(AIUsageModelPricesTest, DeletingThePriceInTheFormEmptiesItAndAnotherLeavesItAlone)
{
    AIUsageModel &m = makeModel();
    ASSERT_TRUE(save(AIProvider::codex, "a", "1"));
    ASSERT_TRUE(save(AIProvider::codex, "b", "2"));
    m.prices().loadPriceDraft(AIProvider::codex, "b");
    ASSERT_TRUE(m.prices().deletePrice("codex:a"));
    EXPECT_EQ(m.prices().priceDraft().input, "2.0");
    ASSERT_TRUE(m.prices().deletePrice("codex:b"));
    EXPECT_EQ(m.prices().priceDraft(), (AIPriceEditingDraft{AIProvider::codex, "b", "", "", "", ""}));
    EXPECT_TRUE(m.sources().prices().empty());
    EXPECT_EQ(TemporaryFolder::read(pricesFile()), "[]");
}

TEST_F(AIUsageModelPricesTest, UnsavedEditsAskBeforeAnotherModelOrTheWayBack)
{
    AIUsageModel &m = makeModel();
    ASSERT_TRUE(save(AIProvider::codex, "a", "1"));
    ASSERT_TRUE(save(AIProvider::codex, "b", "2"));
    m.navigation().navigate(AIUsageDestination::sources());
    m.navigation().navigate(AIUsageDestination::prices());
    m.prices().loadPriceDraft(AIProvider::codex, "a");
    AIPriceEditingDraft edited = m.prices().priceDraft();
    edited.input = "9";
    m.prices().editPrice(edited);
    ASSERT_TRUE(m.prices().hasUnsavedPriceChanges());

    // Declining keeps the edits and the model.
    m.prices().selectPrice(AIProvider::codex, "b");
    EXPECT_TRUE(m.prices().confirmDiscardPrice());
    EXPECT_EQ(m.prices().priceDraft(), edited);
    m.prices().keepEditingPrice();
    EXPECT_FALSE(m.prices().confirmDiscardPrice());
    EXPECT_EQ(m.prices().priceDraft(), edited);
    // Confirming loads the chosen model.
    m.prices().selectPrice(AIProvider::codex, "b");
    m.prices().confirmPriceDiscard();
    EXPECT_FALSE(m.prices().confirmDiscardPrice());
    EXPECT_EQ(m.prices().priceDraft().model, "b");
    EXPECT_EQ(m.prices().priceDraft().input, "2.0");
    EXPECT_EQ(m.navigation().destination(), AIUsageDestination::prices());

    // The way back asks, then restores the baseline and goes back one page.
    edited = m.prices().priceDraft();
    edited.output = "7";
    m.prices().editPrice(edited);
    m.prices().requestPriceBack();
    EXPECT_TRUE(m.prices().confirmDiscardPrice());
    m.prices().confirmPriceDiscard();
    EXPECT_FALSE(m.prices().hasUnsavedPriceChanges());
    EXPECT_EQ(m.prices().priceDraft().output, "1.0");
    EXPECT_EQ(m.navigation().destination(), AIUsageDestination::sources());

    // Without unsaved edits another model opens at once.
    m.prices().selectPrice(AIProvider::codex, "a");
    EXPECT_FALSE(m.prices().confirmDiscardPrice());
    EXPECT_EQ(m.prices().priceDraft().model, "a");
}

TEST_F(AIUsageModelPricesTest, ThePricesPageOpensOnTheFirstKnownModelUnlessTheFormHoldsOne)
{
    AIUsageModel &m = makeModel();
    // Nothing known: an empty model with empty prices.
    m.navigation().navigate(AIUsageDestination::prices());
    EXPECT_EQ(m.prices().priceDraft(), (AIPriceEditingDraft{AIProvider::codex, "", "", "", "", ""}));
    m.navigation().resetNavigation();

    readRecords();
    EXPECT_EQ(m.prices().modelNames(AIProvider::claude), (std::vector<std::string>{"m-a", "m-b"}));
    EXPECT_TRUE(m.prices().modelNames(AIProvider::codex).empty());
    m.navigation().setSelectedProvider(AIProvider::claude);
    m.navigation().navigate(AIUsageDestination::prices());
    EXPECT_EQ(m.prices().priceDraft().provider, AIProvider::claude);
    EXPECT_EQ(m.prices().priceDraft().model, "m-a");
    m.navigation().resetNavigation();

    // Unsaved edits stay as they are.
    AIPriceEditingDraft edited{AIProvider::claude, "", "5", "", "", ""};
    model->prices().editPrice(edited);
    m.navigation().navigate(AIUsageDestination::prices());
    EXPECT_EQ(m.prices().priceDraft(), edited);
}

TEST_F(AIUsageModelPricesTest, TheEstimateCountsOnlyRecordsWithAPrice)
{
    AIUsageModel &m = makeModel();
    readRecords();
    EXPECT_EQ(m.sources().estimatedCost(m.tokens().records()), (std::pair<double, std::int64_t>{0, 0}));
    ASSERT_TRUE(save(AIProvider::claude, "m-b", "2.5", "0", "0", "0"));
    // A price of another provider for the same name plays no part.
    ASSERT_TRUE(save(AIProvider::codex, "m-a", "1000", "0", "0", "0"));
    const auto [cost, counted] = m.sources().estimatedCost(m.tokens().records());
    EXPECT_DOUBLE_EQ(cost, 2.5);
    EXPECT_EQ(counted, 1);
    EXPECT_EQ(m.sources().estimatedCost({}), (std::pair<double, std::int64_t>{0, 0}));
}

TEST_F(AIUsageModelPricesTest, AnUnreadablePricesDocumentRefusesEverySaveAndStaysAsItWas)
{
    const std::string damaged = R"([{"provider":"codex","model":"a"}])";
    folder.write("AI/AIUsage/model-prices.json", damaged);
    AIUsageModel &m = makeModel();
    const std::string message = AIUsageDocuments::unreadableMessage("model-prices.json");
    EXPECT_FALSE(save(AIProvider::codex, "a", "1"));
    EXPECT_EQ(m.errorMessage(), std::optional<std::string>(message));
    EXPECT_FALSE(m.prices().deletePrice("codex:a"));
    EXPECT_EQ(m.errorMessage(), std::optional<std::string>(message));
    EXPECT_TRUE(m.sources().prices().empty());
    EXPECT_TRUE(m.prices().hasUnsavedPriceChanges());
    EXPECT_EQ(TemporaryFolder::read(pricesFile()), damaged);
}

TEST_F(AIUsageModelPricesTest, AWriteThatFailsLeavesTheFormsLineAsItWas)
{
    AIUsageModel &m = makeModel();
    ASSERT_TRUE(save(AIProvider::codex, "a", "1"));
    // The document turned into a folder: neither a save nor a removal can be written.
    std::filesystem::remove(pricesFile());
    std::filesystem::create_directories(pricesFile());
    EXPECT_FALSE(save(AIProvider::codex, "a", "2"));
    EXPECT_EQ(m.errorMessage(), std::optional<std::string>("模型单价保存失败，原设置已保留。"));
    EXPECT_EQ(m.prices().priceMessage(), std::optional<std::string>(kSaved))
        << "the form's line still tells the last save";
    EXPECT_EQ(m.sources().prices().front().inputPerMillion, 1);
    EXPECT_TRUE(m.prices().hasUnsavedPriceChanges());
    m.clearErrorMessage();
    EXPECT_FALSE(m.prices().deletePrice("codex:a"));
    EXPECT_EQ(m.errorMessage(), std::optional<std::string>("模型单价删除失败。"));
    EXPECT_EQ(m.prices().priceMessage(), std::optional<std::string>(kSaved));
    EXPECT_EQ(m.sources().prices().size(), 1u);
}

} // namespace AIUsageModelPricesTestCases
