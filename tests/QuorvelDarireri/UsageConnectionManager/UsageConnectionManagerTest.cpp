// The connection manager over the real AI usage, API-balance, service-usage and card models on temporary folders,
// with the one fake of each client, key store and subscription flow and a hand-answered order request: the list
// of rows, parked drafts and hand-edit tracking, the discard question, verification before saving, and a card
// display that cannot be written rolling back a changed plan.
#include "QuorvelDarireri/UsageConnectionManager/UsageConnectionManager.h"

#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/AIUsage/ClaudeClientMissingSubscription.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/Fixtures/FakeAIQuotaNotifications.h"
#include "QuorvelDarireri/Fixtures/FakeProviderUsageBrowser.h"
#include "QuorvelDarireri/Fixtures/FakeUsageSubscriptionConnecting.h"
#include "QuorvelDarireri/Platform/RetryTimer.h"
#include "QuorvelDarireri/UsageSources/APIBalanceModel.h"
#include "QuorvelDarireri/UsageSources/UsagePresentationModel.h"

#include "ZazovoruVoda/AIUsage/AIDocumentDate.h"
#include "ZazovoruVoda/AIUsage/AIUsageDocuments.h"
#include "ZazovoruVoda/Fixtures/FakeUsageCredentialStores.h"
#include "ZazovoruVoda/Fixtures/FakeUsageQueries.h"
#include "ZazovoruVoda/Fixtures/FakeWallClock.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageFailure.h"
#include "ZazovoruVoda/ServiceUsage/UsagePresentationSourceID.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <fstream>
#include <sstream>

using namespace QuorvelDarireri;
using namespace ZazovoruVoda;
using ZazovoruVodaTests::TemporaryFolder;

namespace UsageConnectionManagerTestCases {

namespace {

// Runs the event loop until the condition holds, for at most 400 turns, and then evaluates it once
// more for the result, so it must be free of side effects. The turns do not sleep when nothing is
// pending; this suits work that arrives as events, while model refreshes are awaited with
// CheckWait and a time limit.
bool drain(const std::function<bool()> &condition)
{
    for (int turn = 0; turn < 400 && !condition(); ++turn)
        QCoreApplication::processEvents();
    return condition();
}

std::string readAll(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

/// Every byte of every file under `folder`.
std::string allFiles(const std::filesystem::path &folder)
{
    std::string bytes;
    // Directory order is unspecified and contents are joined without a separator, so the result
    // suits a search for a text and not a comparison.
    for (const auto &entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            bytes += readAll(entry.path());
    return bytes;
}

// SetUp builds the four models over fakes and one temporary folder; open puts a manager on top of
// them, and the tests then act through the manager and read the models, the fakes or the disk to
// see what really happened. The models are given plain pointers to the fakes and the manager gets
// pointers to the models, so the declaration order matters: the manager is destroyed first, then
// the models, then the fakes, and the folder last.
class UsageConnectionManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AIUsageModel::Environment ai;
        ai.claudeSubscription = &missingClaude;
        ai.automaticStart = false;
        ai.notifications = &notifications;
        ai.clock = &wallClock;
        ai.homeDirectory = folder / "home";
        ai.claudeConfigVariable = std::string();
        ai.scanWorkers = 1;
        ai.deliveryTimeoutMilliseconds = 50;
        aiModel = std::make_unique<AIUsageModel>(folder / "Workbench/AI", std::move(ai));
        makeSourceModels();
    }

    // Call it only while no manager is open: it replaces the models whose addresses an open
    // manager was given.
    void makeSourceModels()
    {
        APIBalanceModel::Environment balances;
        balances.client = &balanceClient;
        balances.credentials = &balanceKeys;
        balances.clock = &wallClock;
        apiModel = std::make_unique<APIBalanceModel>(folder / "Workbench/APIBalance", std::move(balances));
        ProviderUsageModel::Environment usage;
        usage.client = &usageClient;
        usage.credentials = &usageKeys;
        usage.clock = &wallClock;
        usage.browser = &modelBrowser;
        usageModel = std::make_unique<ProviderUsageModel>(folder / "Workbench/ProviderUsage", std::move(usage));
        cards = std::make_unique<UsagePresentationModel>(folder / "Workbench/UsagePresentation");
    }

    // Gathers the current pointers anew on each call, so the rows of usageConnections and the
    // manager are built on the same models. The browser here is not the one the usage model got:
    // an order read through the manager waits in orders, while the usage model's own reads are
    // answered at once.
    UsageConnectionModels models()
    {
        UsageConnectionModels made;
        made.ai = aiModel ? &aiModel->statisticsSource() : nullptr;
        made.subscriptions = &subscriptions;
        made.apiBalance = apiModel.get();
        made.providerUsage = usageModel.get();
        made.usageAppearance = cards.get();
        made.browser = &browser;
        made.clock = &wallClock;
        return made;
    }

    // Replaces the manager, so references from an earlier call dangle and forms parked in the
    // earlier manager are gone; loops over cases rely on this to start each row afresh. Without a
    // source ID it starts on a blank new form, with one on that saved connection.
    UsageConnectionManager &open(std::optional<std::string> sourceID = std::nullopt)
    {
        manager = std::make_unique<UsageConnectionManager>(models(), std::move(sourceID));
        manager->prepare();
        return *manager;
    }

    // Returns at once when the manager is idle. The assertion leaves only this helper when it
    // fails, so the calling test goes on to its own checks.
    void settle()
    {
        ASSERT_TRUE(drain([this] { return !manager->busy(); }));
    }

    /// A new form of `service` named `name`, saved and settled.
    void saveNew(UsageConnectionService service, const std::string &name, const std::string &key = {},
                 const std::string &resource = {})
    {
        // The outcome is not checked here, so the helper also serves a save that is meant to be
        // refused; callers look at error().
        manager->beginNewConnection();
        manager->selectService(service);
        // Taken after the service is chosen, because choosing one changes the form. The draft is a
        // copy, and edits count only once setDraft hands it back.
        UsageConnectionDraft draft = manager->draft();
        draft.name = name;
        draft.secret = key;
        draft.resourceID = resource;
        manager->setDraft(draft);
        manager->save();
        settle();
    }

    /// Answers the oldest held order request with a reading of its order.
    void answerOrder(bool succeed = true)
    {
        ASSERT_FALSE(orders.empty());
        // Moved out and erased before its callback runs, so a request made from inside the
        // callback joins a list that no longer holds this one, and the order in use cannot be
        // invalidated.
        Order order = std::move(orders.front());
        orders.erase(orders.begin());
        if (succeed) {
            ProviderUsageSnapshot reading = FakeProviderUsageQuerying::reading(order.source);
            reading.observedAt = wallClock.now();
            order.done(reading, nullptr);
        } else {
            order.done(std::nullopt, std::make_exception_ptr(ProviderUsageFailure::invalidResponse()));
        }
        settle();
    }

    // Stores a source through the usage model itself, as a connection the manager did not create.
    // It returns the model's own copy, which also reflects a pause; the local source does not.
    ProviderUsageConfiguration storeTraffic(ProviderUsageKind kind, const std::string &resource, bool enabled,
                                            bool withKey)
    {
        ProviderUsageConfiguration source;
        source.id = Uuid::random();
        source.kind = kind;
        source.name = kind == ProviderUsageKind::iproyal ? "住宅代理" : "东京 VPS";
        source.resourceID = resource;
        // 10^9 bytes, one hour and an hour and a half: in the form the first and last read 1000 MB
        // and 1.5 hours, since 5400 / 3600 is 1.5.
        source.refreshPolicy = {1'000'000'000, 3600, 5400};
        std::optional<std::string> key;
        if (withKey)
            key = "kiwi-key";
        bool saved = false;
        bool done = false;
        usageModel->save(source, key, [&](bool ok) {
            saved = ok;
            done = true;
        });
        EXPECT_TRUE(drain([&] { return done; }));
        EXPECT_TRUE(saved);
        // A key is verified only for an enabled source; pausing comes after.
        if (!enabled) {
            EXPECT_TRUE(usageModel->setEnabled(false, source.id));
        }
        for (const auto &stored : usageModel->sources())
            if (stored.id == source.id)
                return stored;
        return source;
    }

    using Order = FakeProviderUsageBrowser::Request;

    TemporaryFolder folder;
    ZazovoruVoda::FakeWallClock wallClock{Date::now()};
    FakeAIQuotaNotifications notifications;
    FakeAPIBalanceQuerying balanceClient;
    FakeAPIBalanceCredentialStore balanceKeys;
    FakeProviderUsageQuerying usageClient;
    FakeProviderUsageCredentialStore usageKeys;
    FakeUsageSubscriptionConnecting subscriptions;
    /// The model's connector answers every order at once; the sheet's holds each for the test to answer.
    FakeProviderUsageBrowser modelBrowser = [] {
        FakeProviderUsageBrowser made;
        made.reply = [](const ProviderUsageConfiguration &source) {
            return FakeProviderUsageQuerying::reading(source);
        };
        return made;
    }();
    FakeProviderUsageBrowser browser;
    // This and orders are aliases into browser, which is why they are declared after it: setting
    // the flag or erasing a request changes the fake itself.
    bool &heartbeat = browser.heartbeat;
    std::vector<Order> &orders = browser.requests;
    /// The Claude reader of a machine without the official client.
    ClaudeClientMissingSubscription missingClaude;
    std::unique_ptr<AIUsageModel> aiModel;
    std::unique_ptr<APIBalanceModel> apiModel;
    std::unique_ptr<ProviderUsageModel> usageModel;
    std::unique_ptr<UsagePresentationModel> cards;
    std::unique_ptr<UsageConnectionManager> manager;
};

} // namespace

TEST_F(UsageConnectionManagerTest, RowsFollowTheModelsInTheirOrder)
{
    {
        const auto rows = usageConnections(models());
        ASSERT_EQ(rows.size(), 2u) << "the two subscriptions are always listed";
        EXPECT_EQ(rows[0].id, "ai.codex");
        EXPECT_EQ(rows[1].id, "ai.claude");
        EXPECT_EQ(rows[0].name, "Codex");
        EXPECT_EQ(rows[1].detail, "尚未读取");
        EXPECT_FALSE(rows[0].connected);
    }
    ASSERT_TRUE(aiModel->connections().setSourceEnabled(AIProvider::codex, false));
    ASSERT_TRUE(aiModel->sources().setDeclaredPlan(AIAccountPlan::max, AIProvider::claude));
    const auto order = storeTraffic(ProviderUsageKind::iproyal, "778899", true, false);
    const auto paused = storeTraffic(ProviderUsageKind::bandwagon, "123456", false, true);
    UsageCardAppearance named;
    named.displayName = "我的代理";
    ASSERT_TRUE(cards->setAppearance(named, UsagePresentationSourceID::service(order.id)));
    ASSERT_TRUE(CheckWait::until([&] { return !aiModel->isRefreshing(); }, std::chrono::seconds(20)));

    const auto rows = usageConnections(models());
    ASSERT_EQ(rows.size(), 4u);
    struct Case
    {
        std::size_t row;
        std::string name;
        std::string detail;
        UsageConnectionService service;
    };
    // The detail depends on the state: a source that is off says so, a declared plan gives its
    // name, an order shows its number, and a pause hides the number, so 123456 does not appear in
    // the last row.
    const Case cases[] = {
        {0, "Codex", "已关闭", UsageConnectionService::codex},
        {1, "Claude", "Max", UsageConnectionService::claude},
        {2, "我的代理", "订单 778899", UsageConnectionService::iproyal},
        {3, "东京 VPS", "已暂停", UsageConnectionService::bandwagon},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(rows[c.row].name, c.name);
        EXPECT_EQ(rows[c.row].detail, c.detail);
        EXPECT_EQ(rows[c.row].service, c.service);
        EXPECT_FALSE(rows[c.row].connected);
    }
    // Lowered here by hand, so the check holds whichever case text() uses. The lambda takes an
    // unsigned char because tolower is undefined for negative char values.
    std::string lower = order.id.text();
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    EXPECT_EQ(rows[2].id, "service." + lower) << "identifiers use lower-case UUID text";
    EXPECT_EQ(rows[3].id, UsagePresentationSourceID::service(paused.id));
}

// Two saved connections are edited in turn. Leaving a form parks it and returning brings back the
// exact draft, along with the record of which display fields were touched by hand.
TEST_F(UsageConnectionManagerTest, ParkedDraftsComeBackExactlyAndUntouchedOnesStayClean)
{
    const auto a = storeTraffic(ProviderUsageKind::iproyal, "778899", true, false);
    const auto b = storeTraffic(ProviderUsageKind::bandwagon, "123456", true, true);
    const std::string idA = UsagePresentationSourceID::service(a.id);
    const std::string idB = UsagePresentationSourceID::service(b.id);
    UsageConnectionManager &m = open(idA);
    EXPECT_EQ(m.draft().thresholdMB, "1000") << "10^9 bytes read back as 1000 MB";
    EXPECT_EQ(m.draft().maximumHours, "1.5");
    EXPECT_EQ(m.draft().appearance.categoryID, "traffic-services");
    EXPECT_FALSE(m.hasUnsavedChanges());

    m.select(idB);
    m.select(idA);
    EXPECT_FALSE(m.hasAnyUnsavedChanges()) << "moving between connections is no change by itself";

    UsageConnectionDraft editA = m.draft();
    editA.name = "改名 A";
    m.setDraft(editA);
    m.select(idB);
    UsageConnectionDraft editB = m.draft();
    editB.thresholdMB = "1000.0";
    m.setDraft(editB);
    EXPECT_TRUE(m.hasUnsavedChanges()) << "numbers compare as the typed text";
    // The change was to the threshold, so the name must not be recorded as touched; the edited
    // name of the other connection, parked a moment ago, must not leak in either.
    EXPECT_FALSE(m.editedDisplayFields().contains(UsageConnectionManager::DisplayField::name));
    m.select(idA);
    EXPECT_EQ(m.draft(), editA);
    EXPECT_TRUE(m.editedDisplayFields().contains(UsageConnectionManager::DisplayField::name));
    m.select(idB);
    EXPECT_EQ(m.draft(), editB);
    // The instance is still the stored one, so its key serves and the button offers a plain save;
    // changing the resource ID below ends that, because the stored key belongs to 123456.
    EXPECT_TRUE(m.keepsStoredTrafficCredential());
    EXPECT_EQ(m.primaryActionTitle(), "保存修改");
    editB.resourceID = "654321";
    m.setDraft(editB);
    EXPECT_EQ(m.primaryActionTitle(), "验证并保存") << "another instance needs its key";
    EXPECT_TRUE(std::filesystem::exists(folder / "Workbench/ProviderUsage/provider-usage.json"));
    EXPECT_EQ(usageModel->sources()[0].name, "住宅代理") << "nothing parked is saved";
}

TEST_F(UsageConnectionManagerTest, ServiceSwitchesKeepTypedNamesAndParkTheirForms)
{
    UsageConnectionManager &m = open();
    // The key under which a form is parked. A new form is keyed by its service, so each service
    // has its own parked form, and new:none is the one before a choice.
    EXPECT_EQ(m.sessionKey(), "new:none");
    m.selectService(UsageConnectionService::deepseek);
    EXPECT_EQ(m.draft().name, "DeepSeek API");
    EXPECT_EQ(m.primaryActionTitle(), "验证并保存");
    UsageConnectionDraft typed = m.draft();
    typed.secret = "sk-typed";
    m.setDraft(typed);

    m.selectService(UsageConnectionService::bandwagon);
    EXPECT_EQ(m.draft().name, "搬瓦工") << "a default name follows the service";
    EXPECT_EQ(m.draft().secret, "");
    EXPECT_EQ(m.draft().resourceID, "");
    UsageConnectionDraft named = m.draft();
    named.name = "我的服务器";
    m.setDraft(named);
    const auto identifier = m.newIdentifier();
    m.selectService(UsageConnectionService::bandwagon);
    EXPECT_EQ(m.newIdentifier(), identifier) << "the same service again changes nothing";

    m.selectService(UsageConnectionService::deepseek);
    EXPECT_EQ(m.draft().secret, "sk-typed") << "the parked DeepSeek form comes back with its key";
    m.selectService(UsageConnectionService::iproyal);
    // The form being left is the DeepSeek one, whose name is still its default, so IPRoyal brings
    // its own default. The typed 我的服务器 stays with the bandwagon form and returns with it.
    EXPECT_EQ(m.draft().name, "IPRoyal");
    m.selectService(UsageConnectionService::bandwagon);
    EXPECT_EQ(m.draft().name, "我的服务器");

    ASSERT_TRUE(aiModel->sources().setDeclaredPlan(AIAccountPlan::pro, AIProvider::codex));
    m.select("ai.codex");
    EXPECT_EQ(m.draft().declaredPlan, AIAccountPlan::pro);
    m.selectService(UsageConnectionService::deepseek);
    EXPECT_EQ(m.draft().service, UsageConnectionService::codex) << "a saved connection keeps its service";
    // The last new form in use before ai.codex was the bandwagon one, and that is what comes back
    // rather than a blank form.
    m.beginNewConnection();
    EXPECT_EQ(m.draft().name, "我的服务器") << "back to the last unfinished new form";
}

// confirmDiscardIfNeeded takes the closing as a callback: it runs at once when nothing is unsaved,
// is held while the question is open, and runs or is dropped with the answer. An attempt to
// connect blocks it altogether.
TEST_F(UsageConnectionManagerTest, ClosingAsksWhileAnythingIsUnsaved)
{
    struct Case
    {
        const char *name;
        bool parkedEdit;
        bool confirm;
        bool closed;
    };
    const Case cases[] = {
        {"nothing changed closes at once", false, false, true},
        {"a parked edit asks; keep editing", true, false, false},
        {"a parked edit asks; discard", true, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        UsageConnectionManager &m = open();
        if (c.parkedEdit) {
            // The edit is made in a new form and then left for the Claude connection, so the form
            // on screen is clean and only the parked one can raise the question.
            m.selectService(UsageConnectionService::deepseek);
            UsageConnectionDraft typed = m.draft();
            typed.secret = "sk-parked";
            m.setDraft(typed);
            m.select("ai.claude");
            EXPECT_FALSE(m.hasUnsavedChanges());
        }
        bool closed = false;
        m.confirmDiscardIfNeeded([&] { closed = true; });
        EXPECT_EQ(m.confirmingDiscard(), c.parkedEdit);
        if (c.parkedEdit) {
            EXPECT_EQ(m.discardDetail(), UsageConnectionManager::kDiscardAllDetail);
            if (c.confirm)
                m.discardAndContinue();
            else
                m.keepEditing();
        }
        EXPECT_EQ(closed, c.closed);
        EXPECT_EQ(m.sessionDrafts().empty(), c.closed);
        EXPECT_FALSE(m.confirmingDiscard());
    }

    UsageConnectionManager &m = open();
    // The fake keeps the request until release, which holds the manager in its connecting state
    // for the checks that follow.
    subscriptions.holds = true;
    m.selectService(UsageConnectionService::codex);
    m.connectSubscription(true, ClaudeConnectionAction::check);
    ASSERT_TRUE(drain([&] { return !subscriptions.requests.empty(); }));
    bool closed = false;
    m.confirmDiscardIfNeeded([&] { closed = true; });
    EXPECT_FALSE(closed) << "a close while connecting is ignored";
    EXPECT_FALSE(m.confirmingDiscard());
    subscriptions.release();
    settle();
}

// Each row leaves a new form in some state, moves to a saved connection, changes it and saves.
// After the save the form on screen is clean, so the question depends on the parked new forms
// alone, compared with the blank form they started from.
TEST_F(UsageConnectionManagerTest, AfterASaveClosingAsksAboutEveryParkedFormThatDiffersFromItsStart)
{
    struct Case
    {
        const char *name;
        std::function<void(UsageConnectionManager &)> leaveNewForm;
        bool asks;
    };
    // Choosing a service is already a difference from the blank form, even with nothing typed;
    // only the form left blank closes without a question.
    const Case cases[] = {
        {"a new form where only a service was chosen, as the current form would count it",
         [](UsageConnectionManager &m) { m.selectService(UsageConnectionService::iproyal); }, true},
        {"services tried one after another",
         [](UsageConnectionManager &m) {
             m.selectService(UsageConnectionService::deepseek);
             m.selectService(UsageConnectionService::bandwagon);
         },
         true},
        {"a new form left blank", [](UsageConnectionManager &) {}, false},
        {"a typed key left in the new form",
         [](UsageConnectionManager &m) {
             m.selectService(UsageConnectionService::deepseek);
             UsageConnectionDraft typed = m.draft();
             typed.secret = "sk-typed";
             m.setDraft(typed);
         },
         true},
        {"a typed card name left in the new form",
         [](UsageConnectionManager &m) {
             m.selectService(UsageConnectionService::bandwagon);
             UsageConnectionDraft typed = m.draft();
             typed.name = "我的 VPS";
             m.setDraft(typed);
         },
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto order = storeTraffic(ProviderUsageKind::bandwagon, "123456", true, true);
        const std::string id = UsagePresentationSourceID::service(order.id);
        UsageConnectionManager &m = open();
        c.leaveNewForm(m);
        m.select(id);
        UsageConnectionDraft renamed = m.draft();
        renamed.name = "改名后的 VPS";
        m.setDraft(renamed);
        m.save();
        ASSERT_TRUE(drain([&] { return !m.busy(); }));
        ASSERT_EQ(m.error(), std::nullopt);
        ASSERT_EQ(m.notice(), UsageConnectionManager::kSavedNotice);
        EXPECT_FALSE(m.hasUnsavedChanges());
        bool closed = false;
        m.confirmDiscardIfNeeded([&] { closed = true; });
        EXPECT_EQ(m.confirmingDiscard(), c.asks);
        EXPECT_EQ(closed, !c.asks);
        if (c.asks)
            m.keepEditing();
    }
}

TEST_F(UsageConnectionManagerTest, ADeletedCategoryMovesEveryDraftToUncategorized)
{
    auto categories = cards->preferences().categories;
    categories.insert(categories.begin(), UsageCardCategory{"work", "工作"});
    ASSERT_TRUE(cards->applyCategories(categories));
    UsageConnectionManager &m = open();
    m.selectService(UsageConnectionService::deepseek);
    UsageConnectionDraft draft = m.draft();
    draft.appearance.categoryID = "work";
    m.setDraft(draft);
    // Leaves one draft with the category parked and puts it into the current one as well, so both
    // kinds are covered when the category goes.
    m.select("ai.codex");
    draft = m.draft();
    draft.appearance.categoryID = "work";
    m.setDraft(draft);

    categories.erase(categories.begin());
    ASSERT_TRUE(cards->applyCategories(categories));
    // No event is processed in between: the drafts have to follow by the time applyCategories
    // returns.
    EXPECT_EQ(m.draft().appearance.categoryID, "uncategorized");
    EXPECT_EQ(m.sessionDrafts().at("new:deepseek").value.appearance.categoryID, "uncategorized");
    // The forced move does not undo the mark: the category still counts as chosen by hand.
    EXPECT_TRUE(m.editedDisplayFields().contains(UsageConnectionManager::DisplayField::category));
}

TEST_F(UsageConnectionManagerTest, SavingRefusesBeforeAnyModelIsAsked)
{
    struct Case
    {
        const char *name;
        UsageConnectionService service;
        std::string cardName;
        std::string category;
        std::string error;
    };
    // Codex is listed as a connection even when nothing is set up, so a new form for it is always
    // a second one. A name of only white space counts as blank.
    const Case cases[] = {
        {"a second Codex connection", UsageConnectionService::codex, "Codex", "uncategorized",
         "此本机订阅已有连接，请选择编辑已有连接。"},
        {"a blank name", UsageConnectionService::deepseek, " \n", "uncategorized", "请填写卡片名称。"},
        {"an unknown category", UsageConnectionService::deepseek, "DeepSeek", "gone",
         "请检查卡片和分类名称；分类不可重复或留空。"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        UsageConnectionManager &m = open();
        m.selectService(c.service);
        UsageConnectionDraft draft = m.draft();
        draft.name = c.cardName;
        // Each row has a key that could be sent for verification, so a call count of zero shows
        // that the refusal came first and not that there was nothing to check.
        draft.secret = "sk-refused";
        draft.appearance.categoryID = c.category;
        m.setDraft(draft);
        m.save();
        // Checked without settling: the refusal is given inside save, before any work is started.
        EXPECT_FALSE(m.busy());
        EXPECT_EQ(m.error(), c.error);
        EXPECT_EQ(balanceClient.calls, 0);
        EXPECT_TRUE(balanceKeys.current.empty());
    }
}

TEST_F(UsageConnectionManagerTest, ADeepSeekKeyIsVerifiedStoredAndNeverWritten)
{
    UsageConnectionManager &m = open();
    // The blanks around the name are trimmed on saving: the form and the card both read 主账户
    // afterwards.
    saveNew(UsageConnectionService::deepseek, "  主账户  ", "sk-verify-me");
    ASSERT_EQ(m.error(), std::nullopt);
    EXPECT_EQ(m.notice(), UsageConnectionManager::kSavedNotice);
    ASSERT_EQ(apiModel->sources().size(), 1u);
    const std::string key = UsagePresentationSourceID::api(apiModel->sources()[0].id());
    EXPECT_EQ(m.selectedSourceID(), key);
    EXPECT_EQ(m.draft().secret, "") << "the typed key leaves the form once stored";
    EXPECT_EQ(m.draft().name, "主账户");
    EXPECT_FALSE(m.hasUnsavedChanges());
    EXPECT_EQ(balanceClient.calls, 1) << "the key was read with before it was stored";
    ASSERT_EQ(balanceKeys.current.size(), 1u);
    EXPECT_EQ(balanceKeys.current.begin()->second, "sk-verify-me");
    EXPECT_EQ(cards->appearance(key).displayName, "主账户");
    EXPECT_NE(std::find(cards->preferences().sourceOrder.begin(), cards->preferences().sourceOrder.end(), key),
              cards->preferences().sourceOrder.end());
    // Searches every regular file under the temporary folder, where the models have their folders;
    // the key may be only in the key store.
    EXPECT_EQ(allFiles(folder.path()).find("sk-verify-me"), std::string::npos);
    EXPECT_EQ(m.primaryActionTitle(), "保存修改");
}

TEST_F(UsageConnectionManagerTest, ACardDisplayThatCannotBeWrittenLeavesTheConnectionSavedAndRetries)
{
    const auto display = folder / "Workbench/UsagePresentation/display-preferences.json";
    UsageConnectionManager &m = open();
    m.selectService(UsageConnectionService::deepseek);
    // A folder where the display document goes makes its atomic replacement fail.
    std::filesystem::remove(display);
    std::filesystem::create_directories(display);
    UsageConnectionDraft draft = m.draft();
    draft.secret = "sk-first";
    m.setDraft(draft);
    // Two writes happen in turn: the connection is stored first and the card display second. Only
    // the second fails, and the connection with its key is kept rather than undone.
    m.save();
    settle();
    EXPECT_EQ(m.error(), "用量显示设置无法保存，原设置已保留。");
    ASSERT_EQ(apiModel->sources().size(), 1u) << "the connection itself stays saved";
    // The form now stands on the stored connection, so saving again edits it instead of creating a
    // second one.
    EXPECT_EQ(m.selectedSourceID(), UsagePresentationSourceID::api(apiModel->sources()[0].id()));
    EXPECT_EQ(m.draft().secret, "");

    std::filesystem::remove_all(display);
    m.save();
    settle();
    EXPECT_EQ(m.error(), std::nullopt);
    EXPECT_EQ(m.notice(), UsageConnectionManager::kSavedNotice);
    EXPECT_EQ(apiModel->sources().size(), 1u) << "saving again keeps the one source";
    EXPECT_TRUE(std::filesystem::is_regular_file(display));
}

// Unlike a new API connection, whose source stays when the card cannot be written, a changed plan
// is put back: the plan in the model and the card change together or not at all, while the form
// keeps the user's edit for another try.
TEST_F(UsageConnectionManagerTest, APlanAndItsCardAreRolledBackTogether)
{
    const auto display = folder / "Workbench/UsagePresentation/display-preferences.json";
    ASSERT_TRUE(aiModel->sources().setDeclaredPlan(AIAccountPlan::pro, AIProvider::claude));
    UsageConnectionManager &m = open("ai.claude");
    UsageConnectionDraft draft = m.draft();
    draft.declaredPlan = AIAccountPlan::max;
    m.setDraft(draft);
    // Removed first, since create_directories fails on a path that a regular file occupies.
    std::filesystem::remove(display);
    std::filesystem::create_directories(display);
    m.save();
    settle();
    EXPECT_EQ(m.error(), "用量显示设置无法保存，原设置已保留。");
    EXPECT_EQ(aiModel->sources().configuration(AIProvider::claude).declaredPlan, AIAccountPlan::pro);
    EXPECT_EQ(m.draft().declaredPlan, AIAccountPlan::max) << "the edit stays in the form";
    EXPECT_EQ(m.notice(), UsageConnectionManager::kCheckSettingsNotice);

    std::filesystem::remove_all(display);
    m.save();
    settle();
    EXPECT_EQ(m.error(), std::nullopt);
    EXPECT_EQ(aiModel->sources().configuration(AIProvider::claude).declaredPlan, AIAccountPlan::max);
    EXPECT_NE(readAll(folder / "Workbench/AI/AIUsage/sources.json").find("\"max\""), std::string::npos);
}

TEST_F(UsageConnectionManagerTest, AnIPRoyalOrderIsReadBeforeItIsSaved)
{
    UsageConnectionManager &m = open();
    saveNew(UsageConnectionService::iproyal, "住宅代理", {}, "778899");
    EXPECT_EQ(m.error(), "请先读取此订单的额度，确认连接有效。");
    EXPECT_TRUE(usageModel->sources().empty());

    m.readOrder();
    EXPECT_TRUE(m.busy());
    ASSERT_TRUE(drain([&] { return !orders.empty(); }));
    EXPECT_EQ(orders[0].source.resourceID, "778899");
    answerOrder();
    EXPECT_EQ(m.notice(), "已读取订单额度，保存后添加到卡片列表。");
    EXPECT_EQ(m.verifiedResourceID(), "778899");

    UsageConnectionDraft changed = m.draft();
    // The reading vouches for one order number. It survives the detour to 111222, so returning to
    // 778899 needs no second read, and the blanks around the number are trimmed before the
    // comparison and before storing.
    changed.resourceID = "111222";
    m.setDraft(changed);
    m.save();
    settle();
    EXPECT_EQ(m.error(), "请先读取此订单的额度，确认连接有效。") << "another order must be read again";
    changed.resourceID = " 778899 ";
    m.setDraft(changed);
    m.save();
    settle();
    ASSERT_EQ(m.error(), std::nullopt);
    ASSERT_EQ(usageModel->sources().size(), 1u);
    const auto saved = usageModel->sources()[0];
    EXPECT_EQ(saved.resourceID, "778899");
    // The threshold was left untouched, so this is the default of a new form: 1000 MB of 10^6
    // bytes each.
    EXPECT_EQ(saved.refreshPolicy.byteThreshold, 1'000'000'000u);
    EXPECT_TRUE(usageModel->state(saved.id).snapshot.has_value()) << "the verified reading shows at once";

    UsageConnectionDraft renamed = m.draft();
    renamed.name = "新名字";
    m.setDraft(renamed);
    m.save();
    settle();
    EXPECT_EQ(m.error(), std::nullopt) << "renaming the same order needs no check";
    EXPECT_EQ(usageModel->sources()[0].name, "新名字");
    // answerOrder took the first request out of the list, so an empty list shows that neither the
    // saves nor the renaming sent another.
    EXPECT_TRUE(orders.empty());
}

TEST_F(UsageConnectionManagerTest, BrokenRefreshFieldsFailBeforeAnyRequest)
{
    struct Case
    {
        const char *name;
        std::string threshold;
        std::string hours;
    };
    // The first two rows are numbers outside the accepted range: 0.5 MB is half a million bytes,
    // and 20000000 MB is 2 * 10^13. The others are text that must not be read as a number, among
    // them a comma for the decimal point, a leading blank and a doubled sign.
    const Case cases[] = {
        {"half a megabyte", "0.5", "1"},   {"twenty terabytes", "20000000", "1"},
        {"not a number", "viel", "1"},     {"a decimal comma", "1000", "1,5"},
        {"padded", " 1000", "1"},          {"two signs", "+-1000", "1"},
        {"two plus signs", "1000", "++1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        UsageConnectionManager &m = open();
        m.selectService(UsageConnectionService::iproyal);
        UsageConnectionDraft draft = m.draft();
        draft.resourceID = "778899";
        draft.thresholdMB = c.threshold;
        draft.minimumHours = c.hours;
        m.setDraft(draft);
        m.readOrder();
        EXPECT_EQ(m.error(), ProviderUsageFailure::invalidConfiguration().message());
        EXPECT_FALSE(m.busy());
        // No order has been read either, so this save could also fail for that reason; the same
        // message as before shows that the refresh fields are checked first.
        m.save();
        settle();
        EXPECT_EQ(m.error(), ProviderUsageFailure::invalidConfiguration().message());
    }
    EXPECT_TRUE(orders.empty());
    EXPECT_TRUE(usageModel->sources().empty());
}

TEST_F(UsageConnectionManagerTest, RefreshFieldsTakeAnOptionalSign)
{
    UsageConnectionManager &m = open();
    m.selectService(UsageConnectionService::iproyal);
    UsageConnectionDraft draft = m.draft();
    draft.resourceID = "778899";
    // One leading plus is accepted in each of the three fields, where the table above refuses +-
    // and ++.
    draft.thresholdMB = "+1000";
    draft.minimumHours = "+1";
    draft.maximumHours = "+6";
    m.setDraft(draft);
    m.readOrder();
    EXPECT_NE(m.error(), ProviderUsageFailure::invalidConfiguration().message());
    ASSERT_TRUE(drain([&] { return !orders.empty(); })) << "the signed figures reach the request";
    answerOrder();
    settle();
}

TEST_F(UsageConnectionManagerTest, PausingAnOrderWhileItIsReadCancelsIt)
{
    const auto order = storeTraffic(ProviderUsageKind::iproyal, "778899", true, false);
    UsageConnectionManager &m = open(UsagePresentationSourceID::service(order.id));
    m.readOrder();
    ASSERT_TRUE(drain([&] { return !orders.empty(); }));
    ASSERT_TRUE(usageModel->setEnabled(false, order.id));
    // Pausing through the model cancels the request at once, before any event is processed.
    EXPECT_TRUE(orders[0].cancellation.isCancelled());
    // The answer still arrives, and with a good reading. It must be dropped: the manager reports
    // the pause and holds no verified order.
    answerOrder();
    EXPECT_EQ(m.error(), UsageConnectionManager::kPausedMessage);
    EXPECT_EQ(m.verifiedOrder(), std::nullopt);

    m.readOrder();
    EXPECT_EQ(m.error(), UsageConnectionManager::kPausedMessage);
    EXPECT_TRUE(orders.empty()) << "a paused order never reaches the mailbox";

    struct Case
    {
        const char *name;
        std::string resource;
        std::string secret;
        bool saves;
    };
    // A paused source can be renamed, since that needs no check. Another order or a typed key
    // would have to be verified, which a pause forbids, so both are refused.
    const Case cases[] = {
        {"a new name alone", "778899", "", true},
        {"another order", "111222", "", false},
        {"a typed key", "778899", "key", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m.loadDraft(UsagePresentationSourceID::service(order.id));
        UsageConnectionDraft draft = m.draft();
        draft.name = std::string("暂停 ") + c.name;
        draft.resourceID = c.resource;
        draft.secret = c.secret;
        m.setDraft(draft);
        m.save();
        settle();
        EXPECT_EQ(m.error() == std::nullopt, c.saves) << m.error().value_or("");
    }
}

TEST_F(UsageConnectionManagerTest, TheConnectorCheckTellsWhatItFound)
{
    const auto order = storeTraffic(ProviderUsageKind::iproyal, "778899", false, false);
    struct Case
    {
        bool heartbeat;
        std::optional<std::string> source;
        std::string notice;
    };
    const Case cases[] = {
        {true, std::nullopt, "已检测到 Chrome 连接器，可以读取订单。"},
        {true, UsagePresentationSourceID::service(order.id), "已检测到 Chrome 连接器。当前来源已暂停。"},
        {false, std::nullopt, "尚未检测到连接器，请打开连接指南完成安装并保持 Chrome 运行。"},
    };
    for (const auto &c : cases) {
        heartbeat = c.heartbeat;
        UsageConnectionManager &m = open(c.source);
        m.checkConnector();
        EXPECT_EQ(m.notice(), c.notice);
        EXPECT_EQ(m.error(), std::nullopt);
    }
}

TEST_F(UsageConnectionManagerTest, ConnectingFromANewFormKeepsOnlyTheHandEdits)
{
    UsageCardAppearance saved;
    // The saved card is hidden and the new form never touches that setting, so it shows after
    // connecting which of the two was kept.
    saved.visible = false;
    ASSERT_TRUE(cards->setAppearance(saved, "ai.codex"));
    UsageConnectionManager &m = open();
    m.selectService(UsageConnectionService::codex);
    UsageConnectionDraft draft = m.draft();
    draft.name = "工作 Codex";
    m.setDraft(draft);
    m.connectSubscription(true, m.connectionAction());
    m.connectSubscription(true, m.connectionAction());
    settle();
    ASSERT_EQ(subscriptions.requests.size(), 1u) << "one attempt however often the button is pressed";
    EXPECT_STREQ(subscriptions.requests[0].flow, "folder");
    EXPECT_EQ(m.selectedSourceID(), "ai.codex");
    EXPECT_EQ(m.draft().name, "工作 Codex");
    EXPECT_FALSE(m.draft().appearance.visible) << "the saved card keeps what the user did not touch";
    // The typed name was merged into the saved form but not saved, so the form counts as changed.
    EXPECT_TRUE(m.hasUnsavedChanges());
    EXPECT_EQ(m.notice(), "Codex 订阅额度已连接。");

    UsageConnectionManager &claude = open();
    claude.selectService(UsageConnectionService::claude);
    subscriptions.separateLogin = true;
    claude.connectSubscription(false, claude.separateLoginAction());
    settle();
    EXPECT_EQ(subscriptions.requests.back().action, ClaudeConnectionAction::useLocalLogin);
    EXPECT_FALSE(claude.hasUnsavedChanges()) << "no hand edit: exactly the saved Claude form";
    EXPECT_TRUE(claude.editedDisplayFields().empty());

    ASSERT_TRUE(aiModel->connections().setSourceEnabled(AIProvider::codex, false));
    UsageConnectionManager &paused = open("ai.codex");
    paused.connectSubscription(true, ClaudeConnectionAction::check);
    EXPECT_EQ(paused.error(), UsageConnectionManager::kPausedMessage);
    EXPECT_FALSE(paused.busy());
    EXPECT_EQ(subscriptions.requests.size(), 2u);
}

TEST_F(UsageConnectionManagerTest, AWaitEndsOnlyWithALiveReading)
{
    // The Claude status line's quota file: a live reading of the subscription once the source reads it.
    std::filesystem::create_directories(folder / "home/.claude/projects");
    const auto dataFolder = folder / "Workbench/AI/AIUsage";
    // Set before connecting: the fake gives this answer, which puts the manager into its wait
    // instead of ending the attempt as connected.
    subscriptions.answer = AISubscriptionConnectionResult::waiting("等待 Claude 提供额度。");
    UsageConnectionManager &m = open("ai.claude");
    m.connectSubscription(true, ClaudeConnectionAction::check);
    settle();
    EXPECT_EQ(m.waitingForSubscription(), AIProvider::claude);
    EXPECT_EQ(m.notice(), "等待 Claude 提供额度。");

    aiModel->refresh();
    ASSERT_TRUE(CheckWait::until([&] { return !aiModel->isRefreshing(); }, std::chrono::seconds(20)));
    EXPECT_EQ(m.waitingForSubscription(), AIProvider::claude) << "no reading yet";
    // A reading the user typed is no sign that the subscription is connected.
    ASSERT_TRUE(aiModel->dialogs().recordManualQuota(AIProvider::claude, "30", "20", wallClock.now().addingSeconds(-10),
                                                     wallClock.now().addingSeconds(3600),
                                                     wallClock.now().addingSeconds(86400), "", true));
    ASSERT_TRUE(CheckWait::until([&] { return !aiModel->isRefreshing(); }, std::chrono::seconds(20)));
    EXPECT_EQ(m.waitingForSubscription(), AIProvider::claude) << "a manual reading keeps the wait";

    // The time of observation is ISO text and resets_at bare Unix seconds. The reading is 30
    // seconds old, shows 40 percent used and its window ends an hour ahead, so it is current when
    // the source reads it.
    const std::string quota = R"({"observedAt":")" +
                              *AIDocumentDate::formatISO8601(wallClock.now().addingSeconds(-30)) +
                              R"(","rate_limits":{"five_hour":{"used_percentage":40,"resets_at":)" +
                              std::to_string(static_cast<long long>(wallClock.now().unixSeconds()) + 3600) + "}}}";
    {
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before the source is pointed at it.
        std::ofstream(dataFolder / "claude-quota.json") << quota;
    }
    ASSERT_TRUE(
        aiModel->sources().updateConfiguration(AIProvider::claude, [&](AIUsageSourceConfiguration &configuration) {
            configuration.quotaPath = (dataFolder / "claude-quota.json").string();
            configuration.manualSnapshot.reset();
        }));
    // No refresh is asked for here: the changed configuration has to bring one about. The message
    // below is built only if the wait fails, and lists the state, detail and reading source of
    // each provider.
    ASSERT_TRUE(CheckWait::until([&] { return !aiModel->isRefreshing() && !m.waitingForSubscription(); },
                                 std::chrono::seconds(20)))
        << [&] {
               std::string seen;
               for (const auto &summary : aiModel->quotas().providerSummaries())
                   seen += std::string(rawValue(summary.state)) + " " + summary.detail + " " +
                           (summary.snapshot ? std::string(rawValue(summary.snapshot->source)) : "-") + "; ";
               return seen;
           }();
    EXPECT_EQ(m.notice(), "已连接本机 Claude 订阅，额度已更新。");
}

// A subscription whose last reading has gone stale was read: its row never says 尚未读取 beside the card that
// still shows that reading, and is not connected; a source never read says 尚未读取.
TEST_F(UsageConnectionManagerTest, ASourceWithAStaleReadingIsNotOneNeverRead)
{
    // Builds the rows anew on each call and returns a copy, as the list lives only during the
    // loop. Without a Claude row it gives an empty one, and the checks fail instead of crashing.
    const auto claudeRow = [&] {
        for (const UsageManagedConnection &row : usageConnections(models()))
            if (row.id == "ai.claude")
                return row;
        return UsageManagedConnection{};
    };
    EXPECT_EQ(claudeRow().detail, "尚未读取");

    std::filesystem::create_directories(folder / "home/.claude/projects");
    const auto dataFolder = folder / "Workbench/AI/AIUsage";
    std::filesystem::create_directories(dataFolder);
    // The window ends a day ahead, far beyond the quarter of an hour the clock moves below, so the
    // reading goes stale by its age and not because its window has ended.
    const std::string quota = R"({"observedAt":")" +
                              *AIDocumentDate::formatISO8601(wallClock.now().addingSeconds(-30)) +
                              R"(","rate_limits":{"five_hour":{"used_percentage":15,"resets_at":)" +
                              std::to_string(static_cast<long long>(wallClock.now().unixSeconds()) + 86400) + "}}}";
    {
        std::ofstream(dataFolder / "claude-quota.json") << quota;
    }
    ASSERT_TRUE(
        aiModel->sources().updateConfiguration(AIProvider::claude, [&](AIUsageSourceConfiguration &configuration) {
            configuration.quotaPath = (dataFolder / "claude-quota.json").string();
        }));
    const auto refreshed = [&] {
        aiModel->refresh();
        return CheckWait::until([&] { return !aiModel->isRefreshing(); }, std::chrono::seconds(20));
    };
    ASSERT_TRUE(refreshed());
    // Looked up on each use, because a refresh may replace the list. Index 1 is Claude, after
    // Codex, as in the rows.
    const auto summary = [&]() -> const AIProviderSummary & { return aiModel->quotas().providerSummaries()[1]; };
    ASSERT_EQ(summary().state, AIUsageState::ready);
    EXPECT_EQ(claudeRow().detail, "本机来源");
    EXPECT_TRUE(claudeRow().connected);

    // A quarter of an hour later the same reading is stale, and still shown.
    wallClock.set(wallClock.now().addingSeconds(901));
    // The reading was 30 seconds old when written, so its age is now 30 + 901 = 931 seconds, past
    // the 900 of a quarter of an hour.
    ASSERT_TRUE(refreshed());
    ASSERT_EQ(summary().state, AIUsageState::stale);
    ASSERT_TRUE(summary().snapshot.has_value());
    EXPECT_EQ(claudeRow().detail, "本机来源");
    // The detail is the same as for the ready reading; only this flag tells the two states apart
    // in the row.
    EXPECT_FALSE(claudeRow().connected);
}

} // namespace UsageConnectionManagerTestCases
