// The connection sheet "配置用量" as the usage page opens it: the real page, its presentation making a real
// `UsageConnectionManager` over the AI usage, API-balance, service-usage and card models in a temporary folder
// (their clients and key stores the fixtures' fakes, the subscription flow scripted), shown in a 960 × 758 window
// through the modal host. What the sheet shows for each service, its sizes, the key field, the two questions,
// the category editor it hosts, and renders of its states in both looks at 2x.
#include "QuorvelDarireri/UsagePage/UsageConnectionManagerView.h"

#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/AIUsage/ClaudeClientMissingSubscription.h"
#include "QuorvelDarireri/DesignKit/UsageResetClock.h"
#include "QuorvelDarireri/DesignKit/WBActivityIndicator.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBCheckbox.h"
#include "QuorvelDarireri/DesignKit/WBChoicePopup.h"
#include "QuorvelDarireri/DesignKit/WBPopUpButton.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WBTextField.h"
#include "QuorvelDarireri/DesignKit/WorkbenchDecoration.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/Fakes/FakeBrowserConnectorSetup.h"
#include "QuorvelDarireri/Fakes/FakeTerminalLauncher.h"
#include "QuorvelDarireri/Fixtures/FakeAIQuotaNotifications.h"
#include "QuorvelDarireri/Fixtures/FakeProviderUsageBrowser.h"
#include "QuorvelDarireri/Fixtures/FakeUrlOpener.h"
#include "QuorvelDarireri/Fixtures/FakeUsageSubscriptionConnecting.h"
#include "QuorvelDarireri/Platform/Linux/QtFileChooser.h"
#include "QuorvelDarireri/Support/PageLookRender.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/Support/RealKeys.h"
#include "QuorvelDarireri/Support/RealPointer.h"
#include "QuorvelDarireri/Support/XdoTool.h"
#include "QuorvelDarireri/UsageConnectionManager/AIUsageSubscriptionConnector.h"
#include "QuorvelDarireri/UsageConnectionManager/UsageConnectionManager.h"
#include "QuorvelDarireri/UsagePage/UsageAIEditorView.h"
#include "QuorvelDarireri/UsagePage/UsageConnectionSheetKit.h"
#include "QuorvelDarireri/UsagePage/UsageConnectionSheetRules.h"
#include "QuorvelDarireri/UsagePage/UsageIconPicker.h"
#include "QuorvelDarireri/UsagePage/UsagePlainCell.h"
#include "QuorvelDarireri/UsagePage/UsageStatisticsDialogs.h"
#include "QuorvelDarireri/UsagePage/UsageStatisticsView.h"
#include "QuorvelDarireri/UsageSources/APIBalanceModel.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageModel.h"
#include "QuorvelDarireri/UsageSources/ProviderUsagePresentation.h"
#include "QuorvelDarireri/UsageSources/UsageAIEditor.h"
#include "QuorvelDarireri/UsageSources/UsageCategoryEditor.h"
#include "QuorvelDarireri/UsageSources/UsagePresentationModel.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalEnvironment.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalHost.h"

#include "ZazovoruVoda/AIUsage/AIDocumentDate.h"
#include "ZazovoruVoda/Fixtures/FakeUsageCredentialStores.h"
#include "ZazovoruVoda/Fixtures/FakeUsageQueries.h"
#include "ZazovoruVoda/Fixtures/FakeWallClock.h"
#include "ZazovoruVoda/ServiceUsage/APIBalanceFailure.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageStore.h"
#include "ZazovoruVoda/ServiceUsage/UsagePresentationSourceID.h"

#include "Support/TemporaryFolder.h"
#include "Support/TestPaths.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <fstream>
#include <iterator>

using namespace QuorvelDarireri;
using namespace ZazovoruVoda;

namespace UsageConnectionManagerViewTestCases {

namespace {

// The one moment the fixture's wall clock shows, so ages and dates on the sheet do not depend on
// the machine's time.
const Date kNow = *AIDocumentDate::parseISO8601("2026-12-16T08:00:00Z");

// A stored server connection with a key on record. The hours of its refresh policy are in seconds:
// 3600 is one hour and 21,600 six, which the form shows as the smart choice. The credential ID is
// what makes an empty key field mean "keep the stored key".
const ProviderUsageConfiguration kServer = [] {
    ProviderUsageConfiguration made;
    made.id = *Uuid::parse("6F1C2B3A-0D4E-4F5A-8B6C-000000000003");
    made.kind = ProviderUsageKind::bandwagon;
    made.name = "搬瓦工";
    made.resourceID = "1234567";
    made.enabled = true;
    made.refreshPolicy = {1'000'000'000, 3600, 21'600};
    made.credentialID = *Uuid::parse("6F1C2B3A-0D4E-4F5A-8B6C-0000000000C3");
    return made;
}();

// Builds the page, its models and the modal host around fakes. Members are destroyed in reverse
// order, so the window with its widgets goes before the coordinator, the models and the fakes
// declared above it, which those widgets point to. Settings such as `handsServices` and files on
// disk take effect only when they are put in place before `make`.
class UsageConnectionManagerViewTest : public ::testing::Test
{
protected:
    ZazovoruVodaTests::TemporaryFolder folder;
    FakeAIQuotaNotifications notifications;
    FakeUsageSubscriptionConnecting subscriptions;
    FakeProviderUsageQuerying usageClient;
    FakeProviderUsageCredentialStore usageKeys;
    FakeAPIBalanceQuerying balanceClient;
    FakeAPIBalanceCredentialStore balanceKeys;
    // The reset clock below and the models in `make` borrow this clock by address, so it is
    // declared before them.
    const ZazovoruVoda::FakeWallClock wallClock{kNow};
    UsageResetClock clock{&wallClock};
    /// The Claude reader of a machine without the official client.
    ClaudeClientMissingSubscription missingClaude;
    std::unique_ptr<AIUsageModel> ai;
    std::unique_ptr<APIBalanceModel> api;
    std::unique_ptr<ProviderUsageModel> traffic;
    std::unique_ptr<UsagePresentationModel> appearance;
    std::unique_ptr<ProviderUsagePresentation> presentation;
    /// The shell's connector set-up and the terminal, handed to the page when `handsServices` is set before `make`.
    QuorvelDarireriTests::FakeBrowserConnectorSetup connector;
    QuorvelDarireriTests::FakeTerminalLauncher terminal;
    /// A connector that polled; orders wait unanswered.
    FakeProviderUsageBrowser browser = [] {
        FakeProviderUsageBrowser made;
        made.heartbeat = true;
        return made;
    }();
    // Left false, the page gets neither connector nor terminal, and the guide's install then
    // answers with its own failure text.
    bool handsServices = false;
    /// Set before `make`: the sheet connects the subscriptions through the AI model itself, a folder it cannot read
    /// asked for in the program's own file dialog, instead of through the scripted `subscriptions`.
    bool connectsTheAIModel = false;
    QtFileChoosers fileDialogs;
    // Stays null unless `connectsTheAIModel` is set; `make` and the sheet's factory choose the
    // scripted fake on null.
    std::unique_ptr<AIUsageSubscriptionConnector> aiConnector;
    WorkbenchModalCoordinator coordinator;
    std::unique_ptr<QWidget> window;
    // Both the host and the page are children of `window` and are deleted with it; the pointers
    // are good only as long as that window lives.
    WorkbenchModalHost *host = nullptr;
    UsageStatisticsView *page = nullptr;
    QuorvelDarireri::FakeUrlOpener links;

    std::filesystem::path workbench() const { return folder.path() / "Workbench"; }

    // Writes the server into the document the traffic model uses. Call it before `make`, so that
    // the model finds it on disk when it is created.
    void storeServer()
    {
        ProviderUsageDocument document;
        document.sources = {kServer};
        ProviderUsageStore{workbench() / "ProviderUsage" / std::string(ProviderUsageStore::fileName)}.save(document);
    }

    // Creates the models first, then the presentation that makes sheets over them, then the window
    // with page and host. Calling it a second time replaces the models, so the previous window has
    // to be gone by then.
    void make(int width = 960, int height = 758)
    {
        AIUsageModel::Environment environment;
        environment.claudeSubscription = &missingClaude;
        // Without the automatic start the model does nothing on its own, and the test decides what
        // happens. The home folder lies in the temporary folder, so the tester's own client files
        // play no part.
        environment.automaticStart = false;
        environment.notifications = &notifications;
        environment.clock = &wallClock;
        environment.homeDirectory = folder.path() / "home";
        environment.claudeConfigVariable = std::string();
        environment.scanWorkers = 1;
        ai = std::make_unique<AIUsageModel>(workbench() / "AI", std::move(environment));
        // The connector takes a reference to the source inside `ai`, so it can only be made once
        // `ai` exists.
        if (connectsTheAIModel)
            aiConnector = std::make_unique<AIUsageSubscriptionConnector>(ai->statisticsSource(), &fileDialogs);
        APIBalanceModel::Environment balances;
        balances.client = &balanceClient;
        balances.credentials = &balanceKeys;
        balances.clock = &wallClock;
        api = std::make_unique<APIBalanceModel>(workbench() / "APIBalance", std::move(balances));
        ProviderUsageModel::Environment usage;
        usage.client = &usageClient;
        usage.credentials = &usageKeys;
        usage.clock = &wallClock;
        traffic = std::make_unique<ProviderUsageModel>(workbench() / "ProviderUsage", std::move(usage));
        appearance = std::make_unique<UsagePresentationModel>(workbench() / "UsagePresentation");
        ProviderUsagePresentation::Factories factories;
        // Runs when a sheet is opened, not here. It hands out borrowed pointers to the fixture's
        // members, so each sheet sees the models as they are at that moment, and `initial` names
        // the connection to open on.
        factories.connectionManager =
            [this](std::optional<std::string> initial) -> std::unique_ptr<UsageConnectionManaging> {
            UsageConnectionModels models;
            models.ai = ai ? &ai->statisticsSource() : nullptr;
            // The two branches are pointers to unrelated classes; the cast to the shared interface
            // gives the conditional expression one type.
            models.subscriptions =
                aiConnector ? static_cast<UsageSubscriptionConnecting *>(aiConnector.get()) : &subscriptions;
            models.apiBalance = api.get();
            models.providerUsage = traffic.get();
            models.usageAppearance = appearance.get();
            models.browser = &browser;
            models.clock = &wallClock;
            return std::make_unique<UsageConnectionManager>(models, std::move(initial));
        };
        presentation = std::make_unique<ProviderUsagePresentation>(std::move(factories));

        window = std::make_unique<QWidget>();
        window->resize(width, height);
        // The coordinator is attached to the window before the page is built under it, and the
        // host below is given the same one.
        WorkbenchModalEnvironment::setCoordinator(window.get(), &coordinator);
        UsageStatisticsView::Models models;
        models.presentation = presentation.get();
        models.traffic = traffic.get();
        models.api = api.get();
        models.appearance = appearance.get();
        models.ai = ai ? &ai->statisticsSource() : nullptr;
        models.clock = &clock;
        models.urlOpener = &links;
        if (handsServices) {
            models.connector = &connector;
            models.terminal = &terminal;
        }
        page = new UsageStatisticsView(std::move(models), window.get());
        page->setGeometry(0, 0, width, height);
        // Made after the page, so as the later sibling it is stacked above it and its dialogs
        // cover the page.
        host = new WorkbenchModalHost(coordinator, window.get());
        host->setGeometry(0, 0, width, height);
        coordinator.setHostWindow(window.get());
        window->show();
        pump();
    }

    // Lets queued work settle without a running event loop. Deferred deletions need the explicit
    // call, since `processEvents` does not carry them out; without it a closed sheet would still
    // be found by name. Several rounds are run because handling one event can post the next. It
    // does not wait for time to pass, so slower answers are polled for.
    void pump()
    {
        for (int round = 0; round < 4; ++round) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // Finds a widget by its object name and prefers a visible one. With none visible it returns a
    // hidden match, which is why tests can ask it for `isVisible()` being false; null means no
    // such widget exists at all.
    template <typename T = QWidget> T *named(const QString &name) const
    {
        // The topmost dialog's control of that name (covered ones stay built but hidden).
        for (T *found : window->findChildren<T *>(name))
            if (found->isVisible())
                return found;
        return window->findChild<T *>(name);
    }

    // A fatal assertion in a helper ends the helper alone, and the calling test runs on. Tests
    // that need the effect of the click therefore check for it afterwards.
    void click(QWidget *widget)
    {
        ASSERT_NE(widget, nullptr);
        ASSERT_TRUE(widget->isVisible()) << widget->objectName().toStdString();
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        pump();
    }

    /// Picks the option of `value` as a person does.
    void pick(WBSelect *select, const QVariant &value)
    {
        ASSERT_NE(select, nullptr);
        // A value that is not offered gives −1, which the next line turns into a failure naming
        // the value.
        const int index = int(select->rowValues().indexOf(std::optional<QVariant>(value)));
        ASSERT_GE(index, 0) << value.toString().toStdString();
        // The index is set before the signal, so that a listener reading the current row on
        // `activated` gets the new one.
        select->button()->setCurrentIndex(index);
        Q_EMIT select->button()->activated();
        pump();
    }

    /// Types `typed` as an input method commits it (Chinese text has no key codes).
    void type(QLineEdit *input, const QString &typed)
    {
        ASSERT_NE(input, nullptr);
        input->setFocus();
        QInputMethodEvent commit;
        // A commit replaces the selection if there is one and is otherwise inserted at the cursor.
        // So "东京" typed into a field holding "IPRoyal" gives "IPRoyal东京"; callers that want to
        // replace the text select it first.
        commit.setCommitString(typed);
        QCoreApplication::sendEvent(input, &commit);
        pump();
    }

    // Goes through the page's own configure button. The result is null when no sheet came up,
    // which callers assert where they go on to use it.
    UsageConnectionManagerView *openSheet()
    {
        click(named(QStringLiteral("qz.usage.configure")));
        return sheet();
    }

    UsageConnectionManagerView *sheet() const { return window->findChild<UsageConnectionManagerView *>(); }
    // Follows the pointer of `sheet()` unchecked, so it may be called only while a sheet is open.
    UsageConnectionManager &manager() const { return *sheet()->manager(); }

    // A missing label and an empty one both give an empty string; tests that must tell them apart
    // look the label up themselves.
    QString textOf(const QString &name) const
    {
        auto *label = named<QLabel>(name);
        return label ? label->text() : QString();
    }

    /// The line is an alert a screen reader says as it appears, in the words it shows.
    void expectAlert(const QString &name, const QString &text) const
    {
        auto *label = named<QLabel>(name);
        ASSERT_NE(label, nullptr) << name.toStdString();
        QAccessibleInterface *alert = QAccessible::queryAccessibleInterface(label);
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->role(), QAccessible::AlertMessage) << name.toStdString();
        EXPECT_EQ(alert->text(QAccessible::Name), text);
    }

    // Needs an open sheet, as the button is used without a check.
    QString saveTitle() const { return named<WBButton>(QStringLiteral("qz.usage.manager.save"))->text(); }

    // `pump` is handed along so that the helper can let the page settle for each look; the files
    // are named after the state with "manager-" in front.
    void render(const QString &name)
    {
        TestSupport::renderPageInBothLooks(window.get(), QStringLiteral("usage-page"),
                                           QStringLiteral("manager-") + name, [this] { pump(); });
    }
};

} // namespace

TEST(UsageConnectionSheetRulesTest, TheContentHeightStaysWithinItsBoundsAndTheLayoutSplitsAt650)
{
    // The area gets what is offered less 132, held between 260 and 500: 500 gives 368, 392 gives
    // exactly 260, 300 would give 168 and is raised to 260, and 700 is held at 500. An offer of
    // zero or less counts as no offer and gives the full 500.
    const struct
    {
        double offered;
        double height;
    } heights[] = {{0, 500}, {700, 500}, {632, 500}, {500, 368}, {392, 260}, {300, 260}, {-5, 500}};
    for (const auto &row : heights)
        EXPECT_EQ(UsageConnectionSheet::contentHeight(row.offered), row.height) << row.offered;
    // The width is compared as it is, without rounding: 649.9 is still narrow.
    EXPECT_FALSE(UsageConnectionSheet::isWide(649));
    EXPECT_FALSE(UsageConnectionSheet::isWide(649.9));
    EXPECT_TRUE(UsageConnectionSheet::isWide(650));
}

TEST(UsageConnectionSheetRulesTest, TheRefreshChoiceIsDerivedFromTheExactTextsAndItsWritesKeepTheThreshold)
{
    // The two texts are compared as typed, not as numbers. "01" and "1.0" are both one hour, yet
    // they count as custom, so the choice does not jump to a preset over a text that differs from
    // the preset's own.
    const struct
    {
        const char *minimum;
        const char *maximum;
        const char *choice;
    } derived[] = {{"1", "6", "smart"},      {"1", "1", "1"},       {"6", "6", "6"},
                   {"24", "24", "24"},       {"2", "2", "custom"},  {"01", "01", "custom"},
                   {"1.0", "1.0", "custom"}, {"1", "12", "custom"}, {"", "", "custom"}};
    for (const auto &row : derived) {
        UsageConnectionDraft draft;
        draft.minimumHours = row.minimum;
        draft.maximumHours = row.maximum;
        EXPECT_EQ(UsageConnectionSheet::refreshChoice(draft), row.choice) << row.minimum << "–" << row.maximum;
    }
    // Since the choice is derived from the texts, choosing custom while they match a preset has to
    // change them, or the choice would spring back: 6 and 6 become 1 and 12. Texts that are custom
    // already, such as 2 and 5, are kept, and an unknown choice writes nothing.
    const struct
    {
        const char *fromMinimum;
        const char *fromMaximum;
        const char *chosen;
        const char *minimum;
        const char *maximum;
    } writes[] = {{"1", "6", "6", "6", "6"},     {"6", "6", "custom", "1", "12"}, {"2", "5", "custom", "2", "5"},
                  {"2", "5", "smart", "1", "6"}, {"1", "6", "24", "24", "24"},    {"1", "6", "bogus", "1", "6"},
                  {"3", "3", "custom", "3", "3"}};
    for (const auto &row : writes) {
        UsageConnectionDraft draft;
        // An unusual threshold, so that a choice which also reset it to a default would be
        // noticed.
        draft.thresholdMB = "2500";
        draft.minimumHours = row.fromMinimum;
        draft.maximumHours = row.fromMaximum;
        UsageConnectionSheet::applyRefreshChoice(draft, row.chosen);
        EXPECT_EQ(draft.minimumHours, row.minimum) << row.chosen;
        EXPECT_EQ(draft.maximumHours, row.maximum) << row.chosen;
        EXPECT_EQ(draft.thresholdMB, "2500");
    }
    // Five options, one for each answer `refreshChoice` gave above: smart, 1, 6, 24 and custom.
    ASSERT_EQ(UsageConnectionSheet::refreshOptions().size(), 5U);
    EXPECT_EQ(UsageConnectionSheet::refreshOptions().front().title, "智能更新 · 1–6 小时");
}

TEST(UsageConnectionSheetRulesTest, TheSubscriptionStatusTakesTheFirstRuleThatApplies)
{
    // Carries two different plans, one in the reading and one declared, so the checks below can
    // tell which of them was taken.
    AIProviderSummary stale;
    stale.provider = AIProvider::codex;
    stale.state = AIUsageState::stale;
    stale.snapshot = AIQuotaSnapshot{};
    stale.snapshot->accountPlan = AIAccountPlan::pro;
    stale.declaredPlan = AIAccountPlan::team;
    AIProviderSummary bare;
    bare.provider = AIProvider::codex;
    bare.detail = "未连接";
    AIProviderSummary claude;
    claude.provider = AIProvider::claude;
    claude.detail = "Claude 会员额度已更新";
    using Reading = UsageConnectionSheet::SubscriptionReading;
    // The rows go from the strongest rule to the weakest, and the early ones also set the
    // conditions of later rules to prove the order. The first row would match the running and
    // stale rules too, yet says that the last reading was kept. While a query runs, the provider
    // decides the wording.
    const struct
    {
        Reading reading;
        std::string status;
    } rows[] = {
        {{AIProvider::codex, true, false, true, stale, true}, "上次读数已保留。"},
        {{AIProvider::claude, false, true, true, claude, true}, "正在向 Claude 官方客户端查询额度…"},
        {{AIProvider::codex, false, true, true, stale, true}, "正在读取本机用量元数据…"},
        {{AIProvider::codex, false, false, false, stale, std::nullopt}, "数据过期 · " + stale.planText()},
        {{AIProvider::claude, false, false, false, claude, std::nullopt}, "Claude 会员额度已更新"},
        {{AIProvider::codex, false, false, false, bare, true}, "本机来源可读取，暂未提供有效额度。"},
        {{AIProvider::codex, false, false, false, bare, false}, "尚无可用读数，请确认已登录并使用过本机客户端。"},
        {{AIProvider::codex, false, false, false, std::nullopt, std::nullopt},
         "尚无可用读数，请确认已登录并使用过本机客户端。"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(UsageConnectionSheet::subscriptionStatus(row.reading), row.status);
    // The reading's own plan wins over a declared one; without a reading the declared one shows; neither: no line.
    EXPECT_EQ(UsageConnectionSheet::planOf(stale), AIAccountPlan::pro);
    // Dropping the reading leaves only the declared plan, so the answer moves from pro to team.
    stale.snapshot.reset();
    EXPECT_EQ(UsageConnectionSheet::planOf(stale), AIAccountPlan::team);
    EXPECT_EQ(UsageConnectionSheet::planOf(bare), std::nullopt);
    EXPECT_EQ(UsageConnectionSheet::planOf(std::nullopt), std::nullopt);
}

TEST(UsageConnectionSheetRulesTest, TheFooterAndTheSaveButtonFollowTheDraftTheManagerAndTheCardDisplay)
{
    // The first true flag decides the text. Each of these calls drops one more flag from the left,
    // so each line shows the next rule taking over.
    EXPECT_EQ(UsageConnectionSheet::footerStatus(true, true, true), "等待 Claude 官方网页登录");
    EXPECT_EQ(UsageConnectionSheet::footerStatus(false, true, true), "正在验证或保存连接");
    EXPECT_EQ(UsageConnectionSheet::footerStatus(false, false, true), "有未保存的修改");
    EXPECT_EQ(UsageConnectionSheet::footerStatus(false, false, false), "设置保存后应用到卡片列表");
    UsageConnectionDraft named;
    named.service = UsageConnectionService::iproyal;
    named.name = "线路";
    UsageConnectionDraft blank = named;
    // A plain space, an ideographic space (U+3000) and a line break: a name of nothing but such
    // characters counts as empty.
    blank.name = " \u3000\n ";
    UsageConnectionDraft serviceless;
    serviceless.name = "线路";
    // The first row is the one that can be saved. Each other row changes a single thing about it,
    // so every condition is shown to block the save by itself.
    const struct
    {
        bool busy;
        UsageConnectionDraft draft;
        bool newSubscription;
        bool appearanceProtected;
        bool enabled;
    } rows[] = {{false, named, false, false, true},  {true, named, false, false, false},
                {false, blank, false, false, false}, {false, serviceless, false, false, false},
                {false, named, true, false, false},  {false, named, false, true, false}};
    for (const auto &row : rows)
        EXPECT_EQ(UsageConnectionSheet::saveEnabled(row.busy, row.draft, row.newSubscription, row.appearanceProtected),
                  row.enabled)
            << row.draft.name;
    // One line shows one message. The first argument, the sheet's own error, comes before the card
    // display's, then the traffic file's, then a refused picture; with none of them the result is
    // empty and no line is shown.
    EXPECT_EQ(UsageConnectionSheet::displayedError(std::nullopt, "设置受保护", "流量文件受保护"), "设置受保护");
    EXPECT_EQ(UsageConnectionSheet::displayedError("请填写卡片名称。", "设置受保护", std::nullopt), "请填写卡片名称。");
    EXPECT_EQ(UsageConnectionSheet::displayedError(std::nullopt, std::nullopt, "流量文件受保护"), "流量文件受保护");
    EXPECT_EQ(UsageConnectionSheet::displayedError(std::nullopt, std::nullopt, std::nullopt), std::nullopt);
    // A picture refused as the card's icon is told in the sheet, after every other message.
    const std::string refused = "请选择不超过 2 MB 的 PNG、JPEG 或 WebP 静态图片。";
    EXPECT_EQ(UsageConnectionSheet::displayedError(std::nullopt, std::nullopt, std::nullopt, refused), refused);
    EXPECT_EQ(UsageConnectionSheet::displayedError("请填写卡片名称。", std::nullopt, std::nullopt, refused),
              "请填写卡片名称。");
    EXPECT_EQ(UsageConnectionSheet::displayedError(std::nullopt, "设置受保护", std::nullopt, refused), "设置受保护");
}

TEST(UsageCategoryEditorTest, AdditionsMovesAndDeletionsKeepUncategorizedLastAndTellChanges)
{
    // The default list has four categories with the uncategorized one last, so an addition becomes
    // the fourth of five.
    UsageCategoryEditor editor(UsageCardCategory::defaults());
    EXPECT_FALSE(editor.hasChanges());
    editor.setNewCategoryName("Work");
    // Text waiting in the add field already counts as a change, though the list is still as
    // opened; closing would lose it.
    EXPECT_TRUE(editor.hasChanges());
    editor.addCategory();
    ASSERT_EQ(editor.categories().size(), 5U);
    EXPECT_EQ(editor.categories()[3].title, "Work");
    // A new category gets an identifier of 36 characters, the length of a UUID's text, in lower
    // case; `append` below refuses upper-case letters.
    EXPECT_EQ(editor.categories()[3].id.size(), 36U);
    EXPECT_EQ(editor.categories()[3].id, QString::fromStdString(editor.categories()[3].id).toLower().toStdString());
    EXPECT_EQ(editor.newCategoryName(), "");
    const std::string work = editor.categories()[3].id;
    // One step up from index 3 puts it at index 2 and leaves the uncategorized entry where it was.
    editor.move(work, -1);
    EXPECT_EQ(editor.categories()[2].id, work);
    EXPECT_EQ(editor.categories().back().id, UsageCardCategory::kUncategorizedID);
    EXPECT_FALSE(editor.canMove(std::string(UsageCardCategory::kUncategorizedID), -1));
    EXPECT_FALSE(editor.canMove(editor.categories().front().id, -1));
    // The entry just above the uncategorized one cannot go down, since that would take the last
    // place from it.
    EXPECT_FALSE(editor.canMove(editor.categories()[3].id, 1));
    EXPECT_TRUE(editor.canMove(editor.categories()[3].id, -1));

    // Moving back restores the opened order; with the field blank nothing is changed any more.
    UsageCategoryEditor moving(UsageCardCategory::defaults());
    const std::string first = moving.categories()[0].id;
    // Down and up again gives the order it was opened with. Changes are told by comparing with
    // that order, not by remembering that something was moved.
    moving.move(first, 1);
    EXPECT_TRUE(moving.hasChanges());
    moving.move(first, -1);
    EXPECT_FALSE(moving.hasChanges());
    moving.remove(first);
    EXPECT_EQ(moving.categories().size(), 3U);
    EXPECT_TRUE(moving.hasChanges());
}

TEST(UsageCategoryEditorTest, AnAdditionIsRefusedForBlankLongDuplicateOrTooManyNamesAndKeepsTheTypedText)
{
    // The limits at their edges: 24 characters are taken and 25 are not. Spaces around a name do
    // not hide a duplicate, and a tab inside a name is refused.
    const struct
    {
        std::string name;
        bool added;
    } rows[] = {{"", false},
                {"   ", false},
                {" 未分类 ", false},
                {"流量服务", false},
                {"api", true},
                {std::string(24, 'a'), true},
                {std::string(25, 'a'), false},
                {"工\t作", false}};
    for (const auto &row : rows) {
        UsageCategoryEditor editor(UsageCardCategory::defaults());
        editor.setNewCategoryName(row.name);
        editor.addCategory();
        EXPECT_EQ(editor.categories().size(), row.added ? 5U : 4U) << row.name;
        // The message is present exactly when the addition failed; a successful one leaves none.
        EXPECT_EQ(editor.validationMessage().has_value(), !row.added) << row.name;
        if (!row.added) {
            EXPECT_EQ(editor.validationMessage(), UsageCategoryEditor::kInvalidNameMessage);
            EXPECT_EQ(editor.newCategoryName(), row.name);
            // Typing again clears the message.
            editor.setNewCategoryName(row.name + "x");
            EXPECT_FALSE(editor.validationMessage());
        }
    }
    std::vector<UsageCardCategory> full = UsageCardCategory::defaults();
    // Fills the list with distinct identifiers and titles up to the limit, so the refusal that
    // follows can only come from the count.
    for (int index = 0; full.size() < UsageCategoryEditor::kMaximumCount; ++index)
        full.push_back({"c-" + std::to_string(index), "分类 " + std::to_string(index)});
    UsageCategoryEditor editor(full);
    editor.setNewCategoryName("再来一个");
    editor.addCategory();
    EXPECT_EQ(editor.categories().size(), UsageCategoryEditor::kMaximumCount);
    EXPECT_EQ(editor.validationMessage(), UsageCategoryEditor::kInvalidNameMessage);
}

TEST(UsageCategoryEditorTest, ACategoryWithItsOwnIdJoinsBeforeUncategorizedUnderTheAdditionRules)
{
    // Each refused row breaks one rule and is otherwise like the accepted first row, so the reason
    // for the refusal is unambiguous.
    const struct
    {
        const char *name;
        UsageCardCategory category;
        bool added;
    } rows[] = {
        {"a new id and title", {"fixture-category", "测试分类"}, true},
        {"an id already listed", {"traffic-services", "测试分类"}, false},
        {"a title already listed", {"fixture-category", "流量服务"}, false},
        {"an id with upper-case letters", {"Fixture-Category", "测试分类"}, false},
        {"a blank title", {"fixture-category", " "}, false},
        {"a title of 25 characters", {"fixture-category", std::string(25, 'a')}, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        UsageCategoryEditor editor(UsageCardCategory::defaults());
        editor.setNewCategoryName("正在输入");
        int announced = 0;
        // Counts announcements: one for an accepted category and none for a refused one, so views
        // are not redrawn for nothing.
        QObject::connect(&editor, &UsageCategoryEditor::changed, [&announced] { ++announced; });
        EXPECT_EQ(editor.append(row.category), row.added);
        EXPECT_EQ(announced, row.added ? 1 : 0);
        ASSERT_EQ(editor.categories().size(), row.added ? 5U : 4U);
        if (row.added) {
            EXPECT_EQ(editor.categories()[3], row.category);
        }
        EXPECT_EQ(editor.categories().back().id, UsageCardCategory::kUncategorizedID);
        // What the user typed and the message of the last addition are theirs.
        EXPECT_EQ(editor.newCategoryName(), "正在输入");
        EXPECT_FALSE(editor.validationMessage());
    }

    // A full list takes no more, and an appended category counts as a change until it is removed again.
    std::vector<UsageCardCategory> full = UsageCardCategory::defaults();
    for (int index = 0; full.size() < UsageCategoryEditor::kMaximumCount; ++index)
        full.push_back({"c-" + std::to_string(index), "分类 " + std::to_string(index)});
    // Here too the category itself would be accepted; the full list is the only thing against it.
    UsageCategoryEditor crowded(full);
    EXPECT_FALSE(crowded.append({"fixture-category", "测试分类"}));
    EXPECT_EQ(crowded.categories(), full);
    UsageCategoryEditor editor(UsageCardCategory::defaults());
    ASSERT_TRUE(editor.append({"fixture-category", "测试分类"}));
    EXPECT_TRUE(editor.hasChanges());
    editor.remove("fixture-category");
    // The add field is blank in this editor, so removing the appended entry leaves no difference
    // from the opened list.
    EXPECT_FALSE(editor.hasChanges());
}

TEST(UsageIconPickerTest, TitlesNameEveryIconAndUnknownSymbolsFallBack)
{
    // The `hare` symbol is not among the ones with a name of their own and gets the general title
    // instead of an empty one.
    const struct
    {
        UsageCardIcon icon;
        const char *title;
    } rows[] = {{UsageCardIcon::automatic(), "服务默认图标"},
                {UsageCardIcon::brand(UsageBrandIcon::chatgpt), "GPT"},
                {UsageCardIcon::brand(UsageBrandIcon::deepseek), "DeepSeek"},
                {UsageCardIcon::symbol("cpu"), "芯片"},
                {UsageCardIcon::symbol("square.stack.3d.up"), "层叠"},
                {UsageCardIcon::symbol("hare"), "通用图标"},
                {UsageCardIcon::image("1b4e28ba-2fa1-4d3b-9b1c-1b9f1e1a1a1a.png"), "自定义图片"}};
    for (const auto &row : rows)
        EXPECT_EQ(UsageIconPicker::title(row.icon), QString::fromUtf8(row.title)) << row.title;
}

TEST_F(UsageConnectionManagerViewTest, ConfigureOpensTheSheetAndClosingAsksOnlyWithUnsavedWork)
{
    make();
    UsageConnectionManagerView *shown = openSheet();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->accessibleName(), QStringLiteral("配置用量"));
    // An open sheet holds the page where it is; the same flag must be free again once the sheet
    // has closed, which is checked below.
    EXPECT_TRUE(presentation->blocksNavigation());
    EXPECT_EQ(textOf(QStringLiteral("qz.usage.manager.heading")), QStringLiteral("新增连接"));
    // No service is stored in this test, so the two entries are the AI subscriptions listed below.
    EXPECT_EQ(textOf(QStringLiteral("qz.usage.manager.count")), QStringLiteral("2"));
    EXPECT_NE(named(QStringLiteral("qz.usage.manager.source.ai.codex")), nullptr);
    EXPECT_NE(named(QStringLiteral("qz.usage.manager.source.ai.claude")), nullptr);
    // Side by side, the name field and the category select share one line and one height.
    QWidget *name = named(QStringLiteral("qz.usage.manager.name"));
    QWidget *category = named(QStringLiteral("qz.usage.manager.category"));
    // Positions are mapped to the window, as two widgets with different parents cannot be compared
    // by their own coordinates.
    EXPECT_EQ(name->mapTo(window.get(), QPoint()).y(), category->mapTo(window.get(), QPoint()).y());
    EXPECT_EQ(name->height(), category->height());

    // Untouched: closes at once.
    click(named(QStringLiteral("qz.usage.manager.close")));
    // The sheet is found no more because `click` pumps, and pumping also carries out deferred
    // deletions.
    EXPECT_EQ(sheet(), nullptr);
    EXPECT_EQ(presentation->connectionManager(), nullptr);
    EXPECT_FALSE(presentation->blocksNavigation());

    // With a typed name the close asks; "继续编辑" keeps the draft, "放弃修改" drops it and closes.
    openSheet();
    pick(named<WBSelect>(QStringLiteral("qz.usage.manager.service")), QStringLiteral("iproyal"));
    // Choosing a service fills in its name; the text typed next is added after it, which makes the
    // draft one with unsaved work.
    EXPECT_EQ(manager().draft().name, "IPRoyal");
    type(named<WBTextField>(QStringLiteral("qz.usage.manager.name")), QStringLiteral("东京"));
    EXPECT_EQ(manager().draft().name, "IPRoyal东京");
    click(named(QStringLiteral("qz.usage.manager.cancel")));
    // The question and the manager's flag are checked together: one is what the user sees, the
    // other decides what an answer does.
    ASSERT_NE(named(QStringLiteral("qz.usage.manager.discard")), nullptr);
    EXPECT_TRUE(manager().confirmingDiscard());
    click(named(QStringLiteral("qz.usage.manager.keep-editing")));
    ASSERT_NE(sheet(), nullptr);
    EXPECT_FALSE(manager().confirmingDiscard());
    // After going on with editing, the draft is the same as before the question.
    EXPECT_EQ(manager().draft().name, "IPRoyal东京");
    // The host's own dismissal (Escape) asks the same way.
    coordinator.requestDismissTopmost();
    pump();
    ASSERT_TRUE(manager().confirmingDiscard());
    click(named(QStringLiteral("qz.usage.manager.discard")));
    EXPECT_EQ(sheet(), nullptr);
    EXPECT_EQ(presentation->connectionManager(), nullptr);
}

// Each drop-down of the sheet opens a list at least as wide as its field, also where the field is wider than a list
// measured from its titles would be.
TEST_F(UsageConnectionManagerViewTest, EveryDropDownsListIsAsWideAsItsFieldAtLeast)
{
    make();
    openSheet();
    ASSERT_NE(sheet(), nullptr);
    int opened = 0;
    // Takes the selects from the sheet as it stands, so one added to the form later is covered
    // without changing the test.
    for (WBSelect *select : sheet()->findChildren<WBSelect *>()) {
        // Hidden or disabled selects cannot be opened by a click, and `click` would fail on a
        // hidden one.
        if (!select->isVisible() || !select->isEnabled())
            continue;
        SCOPED_TRACE(select->objectName().toStdString());
        click(select->button());
        WBChoicePopup *list = select->button()->choicePanel();
        ASSERT_NE(list, nullptr);
        ++opened;
        EXPECT_GE(list->width(), select->button()->width()) << "field " << select->button()->width();
        // The list is closed before the next one opens, so each measurement belongs to its own
        // field.
        list->close();
        pump();
    }
    // Guards against a loop that found nothing: without it the test would pass with no list
    // opened.
    EXPECT_GE(opened, 2) << "the service and the refresh frequency at least";
}

TEST_F(UsageConnectionManagerViewTest, WhileTheManagerWorksItsFooterTurnsAProgressIndicator)
{
    make();
    openSheet();
    pick(named<WBSelect>(QStringLiteral("qz.usage.manager.service")), QStringLiteral("iproyal"));
    // The order number is set in the manager directly; the field itself is not the matter here,
    // only what the footer shows while a reading runs.
    UsageConnectionDraft draft = manager().draft();
    draft.resourceID = "778899";
    manager().setDraft(draft);
    pump();
    // The indicator exists while hidden, and `named` returns hidden widgets too, so the same
    // pointer serves before and during the work.
    auto *progress = named<WBActivityIndicator>(QStringLiteral("qz.usage.manager.progress"));
    ASSERT_NE(progress, nullptr);
    EXPECT_FALSE(progress->isVisible());
    // The connector polled but answers no order: the reading waits, and the manager is busy.
    manager().readOrder();
    pump();
    // Busy has to hold at this point, or the checks of the indicator would look at an idle footer.
    ASSERT_TRUE(manager().busy());
    EXPECT_TRUE(progress->isVisible());
    EXPECT_TRUE(progress->isTurning());
    // A screen reader meets it as what the footer is busy with, not as an unnamed stop.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(progress)->text(QAccessible::Name),
              QStringLiteral("正在验证或保存连接"));
}

TEST_F(UsageConnectionManagerViewTest, EachServiceShowsItsOwnSectionRefreshLineAndSaveTitle)
{
    make();
    openSheet();
    // A null `refresh` means that the service has a choice of frequencies; the others show a fixed
    // line instead. The two subscriptions cannot be saved while new, since they are connected with
    // their own button first.
    const struct
    {
        const char *service;
        const char *section;
        const char *refresh;
        const char *saveTitle;
        bool saveEnabled;
    } rows[] = {
        {"codex", "qz.usage.manager.connect-subscription", "自动读取 · 每分钟", "添加连接", false},
        {"claude", "qz.usage.manager.connect-subscription", "自动读取 · 每分钟", "添加连接", false},
        {"deepseek", "qz.usage.manager.secret", "自动检查 · 每 30 分钟", "验证并保存", true},
        {"iproyal", "qz.usage.manager.read-order", nullptr, "添加连接", true},
        {"bandwagon", "qz.usage.manager.secret", nullptr, "验证并保存", true},
    };
    // No service yet: the hint, "选择服务后显示", no save.
    EXPECT_EQ(textOf(QStringLiteral("qz.usage.manager.frequency-text")), QStringLiteral("选择服务后显示"));
    EXPECT_FALSE(named(QStringLiteral("qz.usage.manager.save"))->isEnabled());
    // Walks through the services on one sheet, so a section left over from the previous service
    // would show up as well.
    for (const auto &row : rows) {
        pick(named<WBSelect>(QStringLiteral("qz.usage.manager.service")), QString::fromUtf8(row.service));
        SCOPED_TRACE(row.service);
        QWidget *section = named(QString::fromUtf8(row.section));
        ASSERT_NE(section, nullptr);
        EXPECT_TRUE(section->isVisible());
        auto *frequency = named<WBSelect>(QStringLiteral("qz.usage.manager.frequency"));
        // The select and the fixed line exclude each other: where the table gives a text, the
        // select must be hidden.
        EXPECT_EQ(frequency->isVisible(), row.refresh == nullptr);
        if (row.refresh) {
            EXPECT_EQ(textOf(QStringLiteral("qz.usage.manager.frequency-text")), QString::fromUtf8(row.refresh));
        }
        EXPECT_EQ(saveTitle(), QString::fromUtf8(row.saveTitle));
        EXPECT_EQ(named(QStringLiteral("qz.usage.manager.save"))->isEnabled(), row.saveEnabled);
        EXPECT_EQ(named(QStringLiteral("qz.usage.manager.read-order"))->isVisible(),
                  std::string_view(row.service) == "iproyal");
    }
    // The loop ended on bandwagon, so this is the key field of a new server: it asks for a key
    // instead of offering to keep one.
    EXPECT_EQ(named<WBTextField>(QStringLiteral("qz.usage.manager.secret"))->placeholderText(),
              QStringLiteral("填写此实例的 API Key"));
    render(QStringLiteral("bandwagon-new"));

    // A new IPRoyal draft opens on the smart choice with its numbers; a preset hides them and "自定义间隔" opens 1–12.
    pick(named<WBSelect>(QStringLiteral("qz.usage.manager.service")), QStringLiteral("iproyal"));
    auto *frequency = named<WBSelect>(QStringLiteral("qz.usage.manager.frequency"));
    EXPECT_EQ(frequency->selection(), QVariant(QStringLiteral("smart")));
    EXPECT_TRUE(named(QStringLiteral("qz.usage.manager.threshold"))->isVisible());
    EXPECT_EQ(named<WBTextField>(QStringLiteral("qz.usage.manager.threshold"))->text(), QStringLiteral("1000"));
    // A preset writes its hours into both texts, and the number fields have nothing left to ask
    // and go away.
    pick(frequency, QStringLiteral("6"));
    EXPECT_EQ(manager().draft().minimumHours, "6");
    EXPECT_EQ(manager().draft().maximumHours, "6");
    EXPECT_FALSE(named(QStringLiteral("qz.usage.manager.threshold"))->isVisible());
    // From 6 and 6 the custom choice moves to 1 and 12 and brings the fields back.
    pick(frequency, QStringLiteral("custom"));
    EXPECT_EQ(manager().draft().maximumHours, "12");
    EXPECT_TRUE(named(QStringLiteral("qz.usage.manager.minimum"))->isVisible());
    // Typing 24 in both moves the choice to the preset.
    auto *minimum = named<WBTextField>(QStringLiteral("qz.usage.manager.minimum"));
    auto *maximum = named<WBTextField>(QStringLiteral("qz.usage.manager.maximum"));
    // Selecting first makes the keys replace the old number. After the first field the texts are
    // 24 and 12, still custom; only when the second also reads 24 do they match the preset, and
    // the fields hide again.
    minimum->selectAll();
    QTest::keyClicks(minimum, QStringLiteral("24"));
    maximum->selectAll();
    QTest::keyClicks(maximum, QStringLiteral("24"));
    pump();
    EXPECT_EQ(frequency->selection(), QVariant(QStringLiteral("24")));
    EXPECT_FALSE(named(QStringLiteral("qz.usage.manager.minimum"))->isVisible());
    render(QStringLiteral("iproyal-new"));
    // The guide keeps the text of its last action while the sheet lives.
    click(named(QStringLiteral("qz.usage.manager.guide")));
    ASSERT_TRUE(sheet()->showingBrowserGuide());
    click(named(QStringLiteral("qz.usage.manager.install-host")));
    EXPECT_EQ(sheet()->browserGuideMessage(), QStringLiteral("安装失败：当前构建未包含网页助手资源。"));
    EXPECT_EQ(textOf(QStringLiteral("qz.usage.manager.guide-message")),
              QStringLiteral("安装失败：当前构建未包含网页助手资源。"));
    render(QStringLiteral("guide"));
    click(named(QStringLiteral("qz.usage.manager.guide-done")));
    EXPECT_FALSE(sheet()->showingBrowserGuide());
    click(named(QStringLiteral("qz.usage.manager.guide")));
    EXPECT_EQ(textOf(QStringLiteral("qz.usage.manager.guide-message")),
              QStringLiteral("安装失败：当前构建未包含网页助手资源。"));
}

// The guide's two actions are the shell's connector set-up: the install shows the text it answers; the export shows
// nothing while the folder choice is open, its message once answered, and an answer that comes after the sheet has
// closed goes nowhere.
TEST_F(UsageConnectionManagerViewTest, TheGuideInstallsAndExportsThroughTheShellsConnectorSetup)
{
    // Read by `make` when it fills the page's models; set any later it would have no effect.
    handsServices = true;
    make();
    openSheet();
    pick(named<WBSelect>(QStringLiteral("qz.usage.manager.service")), QStringLiteral("iproyal"));
    click(named(QStringLiteral("qz.usage.manager.guide")));
    ASSERT_TRUE(sheet()->showingBrowserGuide());
    connector.installText = QStringLiteral("安装失败：无法写入浏览器的本机连接目录。");
    click(named(QStringLiteral("qz.usage.manager.install-host")));
    EXPECT_EQ(connector.installs, 1);
    EXPECT_EQ(textOf(QStringLiteral("qz.usage.manager.guide-message")), connector.installText);

    // The export hands over a callback and waits. Until it is called the line keeps the install's
    // text, since nothing has been decided yet.
    click(named(QStringLiteral("qz.usage.manager.export-connector")));
    ASSERT_EQ(connector.exports.size(), 1U);
    EXPECT_EQ(textOf(QStringLiteral("qz.usage.manager.guide-message")), connector.installText);
    // Calling the stored callback plays the user's answer to the folder choice.
    connector.exports.front()(QStringLiteral("连接包已导出。"));
    pump();
    EXPECT_EQ(textOf(QStringLiteral("qz.usage.manager.guide-message")), QStringLiteral("连接包已导出。"));
    expectAlert(QStringLiteral("qz.usage.manager.guide-message"), QStringLiteral("连接包已导出。"));
    EXPECT_EQ(connector.installs, 1);

    click(named(QStringLiteral("qz.usage.manager.export-connector")));
    ASSERT_EQ(connector.exports.size(), 2U);
    // Closes the sheet while the second export still waits. The callback is run afterwards and
    // must cope with a sheet that no longer exists.
    presentation->dropConnectionManager();
    pump();
    ASSERT_EQ(sheet(), nullptr);
    connector.exports.back()(QStringLiteral("连接包已导出。"));
    pump();
    EXPECT_EQ(terminal.opened, 0);
}

TEST_F(UsageConnectionManagerViewTest, ADamagedCardDisplayDocumentShowsItsMessageAndRefusesEverySave)
{
    const std::filesystem::path document = workbench() / "UsagePresentation" / "display-preferences.json";
    std::filesystem::create_directories(document.parent_path());
    // JSON that breaks off inside its list, so it cannot be parsed, whatever schema it names.
    const std::string damaged = R"({"schema": 3, "cards": [)";
    {
        // The stream is a temporary and closes at the end of the statement, so the whole text is
        // on disk before `make` creates the model.
        std::ofstream(document, std::ios::binary) << damaged;
    }
    make();
    ASSERT_TRUE(appearance->storageError().has_value());
    openSheet();
    pick(named<WBSelect>(QStringLiteral("qz.usage.manager.service")), QStringLiteral("iproyal"));
    // The card display's storage message stands in the error line before anything is tried, and no save starts.
    EXPECT_EQ(textOf(QStringLiteral("qz.usage.manager.error")), QString::fromStdString(*appearance->storageError()));
    expectAlert(QStringLiteral("qz.usage.manager.error"), QString::fromStdString(*appearance->storageError()));
    EXPECT_FALSE(named(QStringLiteral("qz.usage.manager.save"))->isEnabled());
    // Calls the manager past its disabled button, because the refusal has to hold in the manager
    // too and not just in the view.
    manager().save();
    pump();
    EXPECT_TRUE(traffic->sources().empty());
    std::ifstream in(document, std::ios::binary);
    // The damaged file is the user's only copy, so it must still be there byte for byte after the
    // refused save.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), damaged);
}

TEST_F(UsageConnectionManagerViewTest, TheSheetSplitsAt650AndKeepsItsFooterInTheWindow)
{
    // The modal host keeps 48 of the window's width for itself, so windows of 697 and 698 give
    // sheets of 649 and 650, one on each side of the split.
    const struct
    {
        int width;
        bool wide;
    } widths[] = {{649 + 48, false}, {650 + 48, true}};
    for (const auto &row : widths) {
        make(row.width, 758);
        UsageConnectionManagerView *shown = openSheet();
        ASSERT_NE(shown, nullptr);
        SCOPED_TRACE(row.width);
        EXPECT_EQ(shown->width(), row.width - 48);
        EXPECT_EQ(shown->wideLayout(), row.wide);
        // A narrow sheet offers its connections in a picker and a wide one in a list; exactly one
        // of them may be visible.
        EXPECT_EQ(named(QStringLiteral("qz.usage.manager.picker"))->isVisible(), !row.wide);
        EXPECT_EQ(named(QStringLiteral("qz.usage.manager.source.ai.codex"))->isVisible(), row.wide);
        // The host offers 758 − 48: the content area is 500 high, and the save button stays inside the window.
        EXPECT_EQ(shown->contentArea()->height(), 500);
        QWidget *save = named(QStringLiteral("qz.usage.manager.save"));
        const QRect saveFrame(save->mapTo(window.get(), QPoint()), save->size());
        EXPECT_TRUE(window->rect().contains(saveFrame)) << saveFrame.y() << "+" << saveFrame.height();
        render(row.wide ? QStringLiteral("650") : QStringLiteral("649"));
        // The sheet and the window go before the next `make`, which replaces the models they point
        // to. The page pointer is cleared because the window deletes the page; `make` sets it and
        // the host anew.
        presentation->dropConnectionManager();
        pump();
        page = nullptr;
        window.reset();
    }
    // A short window gives a shorter content area, never less than 260.
    make(960, 500);
    UsageConnectionManagerView *shown = openSheet();
    // 500 less the host's 48 less the sheet's fixed 132 leaves 320.
    EXPECT_EQ(shown->contentArea()->height(), 500 - 48 - 132);
    // With 300 on offer the rule would give 168, so the lower bound of 260 decides.
    shown->setAvailableHeightOverride(300);
    EXPECT_EQ(shown->contentArea()->height(), 260);
}

TEST_F(UsageConnectionManagerViewTest, AListRowKeepsItsTwoLinesTogetherCutsALongNameAndIsReadOnce)
{
    ProviderUsageConfiguration longNamed = kServer;
    // Long enough to overflow the row's width, which forces the cut that is checked below; the
    // identifier stays that of `kServer`.
    longNamed.name = "搬瓦工香港 CN2 GIA 备用线路与日本东京软银线路合并计费的长名称服务器";
    ProviderUsageDocument document;
    document.sources = {longNamed};
    ProviderUsageStore{workbench() / "ProviderUsage" / std::string(ProviderUsageStore::fileName)}.save(document);
    make(960, 758);
    ASSERT_NE(openSheet(), nullptr);
    const QString service = QString::fromStdString(UsagePresentationSourceID::service(kServer.id));
    // One row that fits and one that has to be cut, held to the same rules.
    for (const QString &id : {QStringLiteral("ai.codex"), service}) {
        SCOPED_TRACE(id.toStdString());
        auto *row = named<UsagePlainCell>(QStringLiteral("qz.usage.manager.source.") + id);
        ASSERT_NE(row, nullptr);
        std::vector<WBText *> lines;
        for (WBText *line : row->findChildren<WBText *>())
            lines.push_back(line);
        ASSERT_EQ(lines.size(), 2u);
        // The order in which children are found need not be the order on screen, so the lines are
        // sorted from top to bottom: first the name, then the detail.
        std::sort(lines.begin(), lines.end(), [](WBText *a, WBText *b) { return a->y() < b->y(); });
        const QRect name(lines[0]->mapTo(row, QPoint()), lines[0]->size());
        const QRect detail(lines[1]->mapTo(row, QPoint()), lines[1]->size());
        // A column of two one-line texts 3 apart, centred in the 52-high row.
        EXPECT_EQ(detail.top() - (name.bottom() + 1), 3);
        // The middle of the two lines together is compared with the middle of the row; one pixel
        // is allowed for rounding.
        EXPECT_NEAR((name.top() + detail.bottom() + 1) / 2.0, row->height() / 2.0, 1.0);
        for (WBText *line : lines)
            EXPECT_LE(QFontMetrics(line->font()).horizontalAdvance(line->text()), line->width())
                << line->text().toStdString();
        // The row is one element: nothing inside it is read or stopped on a second time.
        for (QWidget *inner : row->findChildren<QWidget *>())
            EXPECT_TRUE(WorkbenchDecoration::isHiddenFromAccessibility(inner)) << inner->metaObject()->className();
        // The row speaks for both lines at once: the name, a full-width comma, then the rest. The
        // spoken name is the full one, also where the shown one is cut.
        EXPECT_TRUE(QAccessible::queryAccessibleInterface(row)
                        ->text(QAccessible::Name)
                        .startsWith(QString::fromStdString(id == QStringLiteral("ai.codex") ? std::string("Codex")
                                                                                            : longNamed.name) +
                                    QStringLiteral("，")));
        if (id != QStringLiteral("ai.codex"))
            EXPECT_TRUE(lines[0]->text().endsWith(QStringLiteral("…"))) << lines[0]->text().toStdString();
        else
            EXPECT_EQ(lines[0]->text(), QStringLiteral("Codex"));
    }
    // The sheet's rules only divide: none is an element a screen reader stops on.
    int rules = 0;
    for (QWidget *widget : sheet()->findChildren<QWidget *>())
        if (dynamic_cast<UsageConnectionSheetKit::Rule *>(widget) != nullptr) {
            ++rules;
            EXPECT_TRUE(WorkbenchDecoration::isHiddenFromAccessibility(widget));
        }
    // Makes sure the loop above did meet rules; with none found it would have checked nothing.
    EXPECT_GE(rules, 4);
    render(QStringLiteral("long-name"));
}

TEST_F(UsageConnectionManagerViewTest, TheSubscriptionDisclosuresTellAScreenReaderWhetherTheyAreOpen)
{
    make();
    ASSERT_NE(openSheet(), nullptr);
    pick(named<WBSelect>(QStringLiteral("qz.usage.manager.service")), QStringLiteral("claude"));
    // Both disclosures start closed each time the service is chosen, which the first checks in the
    // loop rely on.
    for (const QString &id : {QStringLiteral("qz.usage.manager.claude-advanced"),
                              QStringLiteral("qz.usage.manager.subscription-options")}) {
        SCOPED_TRACE(id.toStdString());
        QWidget *toggle = named(id);
        ASSERT_NE(toggle, nullptr);
        // Asks for the state afresh on each call, so each check sees what the last click did.
        const auto state = [toggle] { return QAccessible::queryAccessibleInterface(toggle)->state(); };
        EXPECT_TRUE(state().expandable);
        // Open and closed are two separate flags, so both are checked: exactly one may be set at a
        // time.
        EXPECT_TRUE(state().collapsed);
        EXPECT_FALSE(state().expanded);
        click(toggle);
        EXPECT_TRUE(state().expanded);
        EXPECT_FALSE(state().collapsed);
        click(toggle);
        EXPECT_TRUE(state().collapsed);
    }
}

// A refused save of a subscription's membership setting shows its reason in view, though the opened settings have
// pushed the foot of the form, where the reason stands, below the fold.
TEST_F(UsageConnectionManagerViewTest, ARefusedSaveOfTheMembershipSettingIsScrolledIntoView)
{
    make();
    // Opens the sheet straight on the existing subscription, as an edit and not as a new
    // connection.
    presentation->openConnectionManager(UsagePresentationSourceID::ai(AIProvider::codex));
    pump();
    ASSERT_NE(sheet(), nullptr);
    click(named(QStringLiteral("qz.usage.manager.subscription-options")));
    pick(named<WBSelect>(QStringLiteral("qz.usage.manager.plan")), QStringLiteral("pro"));
    auto *scroll = named<QScrollArea>(QStringLiteral("qz.usage.manager.form-scroll"));
    ASSERT_NE(scroll, nullptr);
    // Preconditions of the test: the form must be longer than its view and stand at the top. If it
    // all fitted, the reason would be in view without any scrolling.
    ASSERT_GT(scroll->verticalScrollBar()->maximum(), 0) << "the form fits: nothing stands below the fold";
    ASSERT_EQ(scroll->verticalScrollBar()->value(), 0);
    // sources.json turned into a folder: the plan cannot be saved.
    std::filesystem::create_directories(workbench() / "AI" / "AIUsage" / "sources.json");
    click(named(QStringLiteral("qz.usage.manager.save")));
    auto *line = named<QLabel>(QStringLiteral("qz.usage.manager.error"));
    ASSERT_NE(line, nullptr);
    // The save may answer later than the click, so the line is waited for; the bound of 200 rounds
    // makes a save that went through fail instead of hanging.
    for (int round = 0; round < 200 && !line->isVisible(); ++round)
        pump();
    ASSERT_TRUE(line->isVisible()) << "the save went through";
    EXPECT_FALSE(line->text().isEmpty());
    ASSERT_NE(sheet(), nullptr) << "the sheet stays open with the draft";
    pump();
    // In the viewport's coordinates a line below the fold has a position beyond the viewport's
    // height, so containment means that all of it can be seen.
    const QRect seen(line->mapTo(scroll->viewport(), QPoint()), line->size());
    EXPECT_TRUE(scroll->viewport()->rect().contains(seen))
        << "the reason stands at " << seen.y() << "–" << seen.bottom() << " of a view " << scroll->viewport()->height()
        << " high";
}

TEST_F(UsageConnectionManagerViewTest, TheKeyFieldHidesAndForgetsTheKeyAndKeepsAStoredOneOnlyForTheSameInstance)
{
    // The server has to be on disk before the models are made, so that the sheet can open on a
    // stored connection.
    storeServer();
    make();
    presentation->openConnectionManager(UsagePresentationSourceID::service(kServer.id));
    pump();
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(textOf(QStringLiteral("qz.usage.manager.heading")), QStringLiteral("编辑连接"));
    // A stored connection keeps its service; only a new one can choose.
    EXPECT_FALSE(named(QStringLiteral("qz.usage.manager.service"))->isEnabled());
    auto *key = named<WBTextField>(QStringLiteral("qz.usage.manager.secret"));
    ASSERT_NE(key, nullptr);
    // The field masks its text, offers no context menu and marks its content as sensitive to input
    // methods.
    EXPECT_EQ(key->echoMode(), QLineEdit::Password);
    EXPECT_EQ(key->contextMenuPolicy(), Qt::NoContextMenu);
    EXPECT_TRUE(key->inputMethodHints().testFlag(Qt::ImhSensitiveData));
    EXPECT_TRUE(key->text().isEmpty());
    EXPECT_EQ(key->placeholderText(), QStringLiteral("留空保留现有 Key"));
    EXPECT_EQ(saveTitle(), QStringLiteral("保存修改"));

    // A VEID differing only by spaces is the same instance; another one needs a key.
    auto *instance = named<WBTextField>(QStringLiteral("qz.usage.manager.resource"));
    instance->selectAll();
    // Spaces around the number are ignored in the comparison with the stored one, so the stored
    // key still belongs to it.
    QTest::keyClicks(instance, QStringLiteral(" 1234567 "));
    pump();
    EXPECT_EQ(key->placeholderText(), QStringLiteral("留空保留现有 Key"));
    instance->selectAll();
    // A different number is a different instance. The stored key does not apply to it, so the
    // field asks for a new one and saving means verifying first.
    QTest::keyClicks(instance, QStringLiteral("7654321"));
    pump();
    EXPECT_EQ(key->placeholderText(), QStringLiteral("填写此实例的 API Key"));
    EXPECT_EQ(saveTitle(), QStringLiteral("验证并保存"));

    QTest::keyClicks(key, QStringLiteral("secret-key"));
    pump();
    // The draft receives the key as typed, while the field's display text shows none of it.
    EXPECT_EQ(manager().draft().secret, "secret-key");
    EXPECT_EQ(key->displayText().count(QStringLiteral("secret")), 0);
    // Copying out of the field gives nothing.
    QTest::keySequence(key, QKeySequence::SelectAll);
    QTest::keySequence(key, QKeySequence::Copy);

    // "打开服务" opens the services page through the page's opener.
    click(named(QStringLiteral("qz.usage.manager.open-services")));
    // The fake opener only records addresses, so no browser is started by the test.
    ASSERT_EQ(links.opened.size(), 1U);
    EXPECT_EQ(links.opened.front(), QUrl(QString::fromUtf8(UsageConnectionManagerView::kBandwagonServicesAddress)));

    // Dropping the sheet forgets the typed key in the field as well as in the draft.
    click(named(QStringLiteral("qz.usage.manager.close")));
    // The changed number and the typed key are unsaved work, so closing asks and the discard has
    // to be confirmed.
    click(named(QStringLiteral("qz.usage.manager.discard")));
    EXPECT_EQ(sheet(), nullptr);
    EXPECT_EQ(presentation->connectionManager(), nullptr);
}

TEST_F(UsageConnectionManagerViewTest, TheSheetHostsItsCategoryEditorAndItsQuestionLeavesTheFormAlone)
{
    make();
    UsageConnectionManagerView *shown = openSheet();
    pick(named<WBSelect>(QStringLiteral("qz.usage.manager.service")), QStringLiteral("deepseek"));
    QTest::keyClicks(named<WBTextField>(QStringLiteral("qz.usage.manager.secret")), QStringLiteral("sk-1"));
    pump();
    // Taken with a service chosen and a key typed, so that anything the category editor changed or
    // reset in the form would show in the comparison further down.
    const UsageConnectionDraft before = manager().draft();
    click(named(QStringLiteral("qz.usage.manager.categories")));
    ASSERT_NE(shown->categoryEditor(), nullptr);
    ASSERT_NE(named(QStringLiteral("qz.usage.category.editor")), nullptr);
    // Three rows: "未分类" has none.
    EXPECT_EQ(window->findChildren<QLineEdit *>(QRegularExpression(QStringLiteral("^qz\\.usage\\.category\\.name\\.")))
                  .size(),
              3);
    // The divider above the add row and the frame's line above its actions only divide: a screen reader does not
    // stop on them.
    QWidget *editorFrame = named(QStringLiteral("qz.usage.category.editor"));
    int dividers = 0;
    // Dividers are recognised by being one pixel high and of the plain `QWidget` class; a subclass
    // has a class name of its own and is left out.
    for (QWidget *widget : editorFrame->findChildren<QWidget *>())
        if (widget->height() == 1 &&
            QString::fromLatin1(widget->metaObject()->className()) == QStringLiteral("QWidget")) {
            ++dividers;
            EXPECT_TRUE(WorkbenchDecoration::isHiddenFromAccessibility(widget))
                << widget->parentWidget()->metaObject()->className();
        }
    EXPECT_GE(dividers, 2);
    // A refused addition says why as it appears, wherever the focus is.
    type(named<WBTextField>(QStringLiteral("qz.usage.category.new-name")), QStringLiteral("未分类"));
    click(named(QStringLiteral("qz.usage.category.add")));
    expectAlert(QStringLiteral("qz.usage.category.message"),
                QString::fromUtf8(UsageCategoryEditor::kInvalidNameMessage));
    type(named<WBTextField>(QStringLiteral("qz.usage.category.new-name")), QStringLiteral("工作"));
    render(QStringLiteral("categories"));
    // The typed name was not added, so cancelling the editor asks about it first, in a question of
    // its own within the sheet.
    click(named(QStringLiteral("qz.usage.category.cancel")));
    EXPECT_TRUE(shown->categoryDiscard());
    ASSERT_NE(named(QStringLiteral("qz.usage.category.discard.confirm")), nullptr);
    click(named(QStringLiteral("qz.usage.category.discard.confirm")));
    EXPECT_EQ(shown->categoryEditor(), nullptr);
    EXPECT_FALSE(shown->categoryDiscard());
    // Discarding the editor's work leaves the connection draft exactly as it was, the typed key
    // included.
    EXPECT_EQ(manager().draft(), before);
    ASSERT_NE(sheet(), nullptr);

    // Saving a typed name adds and stores it in one step; the select then offers it.
    click(named(QStringLiteral("qz.usage.manager.categories")));
    type(named<WBTextField>(QStringLiteral("qz.usage.category.new-name")), QStringLiteral("工作"));
    click(named(QStringLiteral("qz.usage.category.save")));
    EXPECT_EQ(shown->categoryEditor(), nullptr);
    // Four defaults and the new one make five, and the new one stands at index 3, before the
    // uncategorized entry.
    ASSERT_EQ(appearance->preferences().categories.size(), 5U);
    EXPECT_EQ(appearance->preferences().categories[3].title, "工作");
    EXPECT_EQ(named<WBSelect>(QStringLiteral("qz.usage.manager.category"))->options().size(), 5);
}

TEST_F(UsageConnectionManagerViewTest, TheIconPickerWritesTheChosenIconIntoTheDraftAndCloses)
{
    make();
    openSheet();
    pick(named<WBSelect>(QStringLiteral("qz.usage.manager.service")), QStringLiteral("deepseek"));
    auto *picker = window->findChild<UsageIconPicker *>();
    ASSERT_NE(picker, nullptr);
    // The selection's title is what a screen reader reads as the button's value, never as its help.
    const auto value = [picker] {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(picker->button());
        return accessible != nullptr ? accessible->text(QAccessible::Value) : QString();
    };
    EXPECT_EQ(value(), QStringLiteral("服务默认图标"));
    EXPECT_TRUE(picker->button()->accessibleDescription().isEmpty());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(picker->button())->text(QAccessible::Name),
              QStringLiteral("选择卡片图标，服务默认图标"));
    click(picker->button());
    ASSERT_TRUE(picker->showingChoices());
    QWidget *panel = nullptr;
    // The choices open in a window of their own and are no children of the sheet, so all top-level
    // widgets are searched for a visible one that holds them.
    for (QWidget *top : QApplication::topLevelWidgets())
        if (QWidget *found = top->findChild<QWidget *>(QStringLiteral("qz.usage.icon.choices"));
            found && top->isVisible())
            panel = found;
    ASSERT_NE(panel, nullptr);
    // The panel's rule above the image button only divides: a screen reader does not stop on it.
    int rules = 0;
    for (QWidget *widget : panel->findChildren<QWidget *>())
        if (widget->height() == 1 &&
            QString::fromLatin1(widget->metaObject()->className()) == QStringLiteral("QWidget")) {
            ++rules;
            EXPECT_TRUE(WorkbenchDecoration::isHiddenFromAccessibility(widget));
        }
    EXPECT_GE(rules, 1);
    auto *cpu = panel->findChild<UsagePlainCell *>(QStringLiteral("qz.usage.icon.symbol.cpu"));
    ASSERT_NE(cpu, nullptr);
    EXPECT_FALSE(cpu->selected());
    // The draft still has the automatic icon, so this cell is the selected one and the symbol's
    // cell is not.
    auto *automatic = panel->findChild<UsagePlainCell *>(QStringLiteral("qz.usage.icon.automatic"));
    EXPECT_TRUE(automatic->selected());
    // The chosen row says so by its state; its description stays free for help.
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(automatic)->state().checked);
    EXPECT_TRUE(automatic->accessibleDescription().isEmpty()) << automatic->accessibleDescription().toStdString();
    // Sends the cell's signal directly; what is tested is what the picker does with a choice, not
    // how the cell takes a click.
    Q_EMIT cpu->clicked();
    pump();
    // The choice goes straight into the draft and the panel closes with it; no separate
    // confirmation is needed.
    EXPECT_EQ(manager().draft().appearance.icon, UsageCardIcon::symbol("cpu"));
    EXPECT_FALSE(picker->showingChoices());
    EXPECT_EQ(value(), QStringLiteral("芯片"));
}

TEST(UsageAIEditorTest, ChangesCountTheNameAsTypedTheDisplayAndThePlan)
{
    UsageCardAppearance named;
    named.displayName = "工作 Codex";
    // Without a stored name the editor starts with the provider's own. The typed text is compared
    // exactly: an empty field and a trailing space are both changes, and going back from a stored
    // name to the plain "Codex" is one too.
    const struct
    {
        UsageCardAppearance original;
        std::string typed;
        bool changed;
    } names[] = {{{}, "Codex", false},
                 {{}, "", true},
                 {{}, "Codex ", true},
                 {named, "工作 Codex", false},
                 {named, "Codex", true}};
    for (const auto &row : names) {
        UsageAIEditor editor(AIProvider::codex, row.original, std::nullopt);
        EXPECT_EQ(editor.name(), row.original.displayName.value_or("Codex"));
        editor.setName(row.typed);
        EXPECT_EQ(editor.hasChanges(), row.changed) << row.typed;
    }
    UsageAIEditor editor(AIProvider::claude, {}, AIAccountPlan::max);
    EXPECT_EQ(editor.name(), "Claude");
    EXPECT_FALSE(editor.hasChanges());
    editor.setDeclaredPlan(std::nullopt);
    EXPECT_TRUE(editor.hasChanges());
    // Puts the plan back to the one it was opened with, so the change reported below can only come
    // from the hidden display.
    editor.setDeclaredPlan(AIAccountPlan::max);
    UsageCardAppearance hidden;
    hidden.visible = false;
    editor.setDisplay(hidden);
    EXPECT_TRUE(editor.hasChanges());
    EXPECT_EQ(UsageAIEditor::planChoices(AIProvider::claude).size(), 4U);
    // The choices keep a fixed order; the checks on indices 3 and 4 pin that prolite comes
    // directly before pro.
    const std::vector<AIAccountPlan> codex = UsageAIEditor::planChoices(AIProvider::codex);
    ASSERT_EQ(codex.size(), 9U);
    EXPECT_EQ(codex[3], AIAccountPlan::prolite);
    EXPECT_EQ(codex[4], AIAccountPlan::pro);
}

TEST(UsageAIEditorTest, SavingWritesThePlanOnlyWhenItMustAndRollsItBackWhenTheDisplayCannotBeStored)
{
    ZazovoruVodaTests::TemporaryFolder folder;
    const std::filesystem::path cards = folder.path() / "UsagePresentation";
    // The plan the source holds now, and every write the save makes.
    struct Source
    {
        std::optional<AIAccountPlan> plan;
        std::vector<std::optional<AIAccountPlan>> writes;
        bool refuses = false;
    };
    // Gives the editor access to a source through two functions that hold a reference to it, so
    // the source must live as long as they are used.
    const auto store = [](Source &source) {
        UsageAIEditor::PlanStore plans;
        plans.read = [&source] { return source.plan; };
        plans.write = [&source](std::optional<AIAccountPlan> plan) {
            // Recorded before the refusal, so the list holds attempts and not only successes.
            source.writes.push_back(plan);
            if (source.refuses)
                return false;
            source.plan = plan;
            return true;
        };
        return plans;
    };
    // A plan is written only if the user changed it and the source does not have it yet. Opened
    // and chosen as team leaves the source's newer max alone, and a source that already has pro
    // gets no second write. The refused names stop the save before any write.
    const struct
    {
        const char *what;
        std::optional<AIAccountPlan> opened;
        std::optional<AIAccountPlan> sourceNow;
        std::optional<AIAccountPlan> chosen;
        std::string name;
        bool displayFails;
        bool saved;
        std::vector<std::optional<AIAccountPlan>> writes;
    } rows[] = {
        {"a new plan and name",
         std::nullopt,
         std::nullopt,
         AIAccountPlan::pro,
         "主力",
         false,
         true,
         {AIAccountPlan::pro}},
        {"the plan as opened", AIAccountPlan::team, AIAccountPlan::max, AIAccountPlan::team, "主力", false, true, {}},
        {"the source already there", std::nullopt, AIAccountPlan::pro, AIAccountPlan::pro, "主力", false, true, {}},
        {"a trailing space", std::nullopt, std::nullopt, AIAccountPlan::pro, "Codex ", false, false, {}},
        {"an empty name", std::nullopt, std::nullopt, std::nullopt, "", false, false, {}},
        {"a display that cannot be stored",
         std::nullopt,
         AIAccountPlan::team,
         AIAccountPlan::pro,
         "主力",
         true,
         false,
         {AIAccountPlan::pro, AIAccountPlan::team}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        // Each row starts without a stored display, so a folder left by an earlier row cannot
        // influence it.
        std::filesystem::remove_all(cards);
        UsagePresentationModel appearance(cards);
        if (row.displayFails) {
            // A folder where the document goes: the write fails, the stored state stays.
            std::filesystem::create_directories(cards / "display-preferences.json" / "taken");
        }
        Source source{row.sourceNow, {}, false};
        UsageAIEditor editor(AIProvider::codex, {}, row.opened);
        editor.setName(row.name);
        editor.setDeclaredPlan(row.chosen);
        EXPECT_EQ(editor.save(store(source), appearance), row.saved);
        // When the display cannot be stored, the writes are pro and then team: the way back goes
        // to the plan the source held when the save began, not to the none that the editor was
        // opened with.
        EXPECT_EQ(source.writes, row.writes);
        if (row.saved) {
            EXPECT_EQ(appearance.appearance("ai.codex").displayName, row.name);
        } else {
            // Every refused save leaves a message, whether the name or the storage was at fault.
            EXPECT_TRUE(appearance.errorMessage().has_value());
            // Nothing changed in the end: the source keeps the plan it had when the save began.
            EXPECT_EQ(source.plan, row.sourceNow);
        }
    }
    // A refused plan write stores no display.
    UsagePresentationModel appearance(folder.path() / "Other");
    // Its plan write always returns false. The save must then stop, so the new name is not stored
    // beside a plan that was never accepted.
    Source refusing{std::nullopt, {}, true};
    UsageAIEditor editor(AIProvider::claude, {}, std::nullopt);
    editor.setName("会员");
    editor.setDeclaredPlan(AIAccountPlan::max);
    EXPECT_FALSE(editor.save(store(refusing), appearance));
    EXPECT_EQ(appearance.appearance("ai.claude").displayName, std::nullopt);
}

TEST_F(UsageConnectionManagerViewTest, ThePageHostsTheAIEditorAndTheCategoryEditorAndAsksBeforeDroppingEdits)
{
    make();
    UsageCardAppearance display;
    // Opened through the presentation with an empty display and no plan, so any later difference
    // comes from the test's own input.
    presentation->editAI(AIProvider::claude, display, std::nullopt);
    pump();
    ASSERT_NE(named(QStringLiteral("qz.usage.ai-editor")), nullptr);
    EXPECT_TRUE(page->dialogs()->isOpen(QStringLiteral("aiEditor")));
    // Untouched, "取消" closes at once.
    click(named(QStringLiteral("qz.usage.ai-editor.cancel")));
    EXPECT_EQ(presentation->aiEditor(), nullptr);

    presentation->editAI(AIProvider::claude, display, std::nullopt);
    pump();
    type(named<WBTextField>(QStringLiteral("qz.usage.ai-editor.name")), QStringLiteral("会员"));
    // The preview follows the field as it is typed into; the text is added to the default name,
    // which gives "Claude会员".
    EXPECT_EQ(window->findChild<UsageAIEditorView *>()->previewTitle()->text(), QStringLiteral("Claude会员"));
    pick(named<WBSelect>(QStringLiteral("qz.usage.ai-editor.plan")), QStringLiteral("max"));
    render(QStringLiteral("ai-editor"));
    click(named(QStringLiteral("qz.usage.ai-editor.cancel")));
    // With changes the cancel only raises the question, and the editor stays alive behind it.
    EXPECT_TRUE(presentation->discardEditor());
    ASSERT_NE(presentation->aiEditor(), nullptr);
    // Takes the question back through the presentation, which stands for going on with the edit.
    presentation->setDiscardEditor(false);
    pump();
    click(named(QStringLiteral("qz.usage.ai-editor.save")));
    EXPECT_EQ(presentation->aiEditor(), nullptr);
    // One save reaches two places: the name goes into the card display and the plan into the AI
    // model's sources.
    EXPECT_EQ(appearance->appearance("ai.claude").displayName, "Claude会员");
    EXPECT_EQ(ai->sources().configuration(AIProvider::claude).declaredPlan, AIAccountPlan::max);

    // The page's own "管理分类" opens the category editor over the stored list; saving stores and closes it.
    click(named(QStringLiteral("qz.usage.categories")));
    ASSERT_NE(named(QStringLiteral("qz.usage.category.editor")), nullptr);
    type(named<WBTextField>(QStringLiteral("qz.usage.category.new-name")), QStringLiteral("工作"));
    click(named(QStringLiteral("qz.usage.category.save")));
    EXPECT_EQ(presentation->categoryEditor(), nullptr);
    // The new name was saved without pressing add first, so the save itself took it into the list:
    // four defaults and one more.
    EXPECT_EQ(appearance->preferences().categories.size(), 5U);

    presentation->setShowingBrowserSetup(true);
    pump();
    ASSERT_NE(named(QStringLiteral("qz.usage.browser.install-host")), nullptr);
    render(QStringLiteral("browser-setup"));
}

TEST_F(UsageConnectionManagerViewTest, TabWalksTheSheetInReadingOrderWithoutNamelessStops)
{
    make();
    openSheet();
    pick(named<WBSelect>(QStringLiteral("qz.usage.manager.service")), QStringLiteral("bandwagon"));
    // From the close button: the list's rows and "新增连接", then the form top to bottom, then the footer. Each stop
    // is named by its identifier, or by what a screen reader says where it has none.
    QWidget *start = named(QStringLiteral("qz.usage.manager.close"));
    start->setFocus();
    pump();
    QStringList stops;
    // Follows the focus itself instead of a list of widgets. The walk ends when it returns to its
    // start or leaves the sheet, and after 40 stops at the latest, so a focus that gets stuck
    // cannot hang the test.
    for (QWidget *at = start; at && sheet()->isAncestorOf(at) && stops.size() < 40;) {
        const QString name = at->objectName();
        // The selects' inner buttons carry no identifier, so they appear in the list under the
        // name a screen reader gives them. A stop without either would show as an empty entry.
        stops << (name.isEmpty() ? QAccessible::queryAccessibleInterface(at)->text(QAccessible::Name) : name);
        QTest::keyClick(at, Qt::Key_Tab);
        pump();
        at = QApplication::focusWidget();
        if (at == start)
            break;
    }
    const QStringList expected{
        QStringLiteral("qz.usage.manager.close"),
        QStringLiteral("qz.usage.manager.source.ai.codex"),
        QStringLiteral("qz.usage.manager.source.ai.claude"),
        QStringLiteral("qz.usage.manager.new"),
        QStringLiteral("qz.usage.manager.icon"),
        QStringLiteral("qz.usage.manager.name"),
        QStringLiteral("qz.usage.manager.categories"),
        QStringLiteral("分类"),
        QStringLiteral("选择连接服务"),
        QStringLiteral("qz.usage.manager.resource"),
        QStringLiteral("qz.usage.manager.secret"),
        QStringLiteral("qz.usage.manager.open-services"),
        QStringLiteral("刷新频率"),
        QStringLiteral("qz.usage.manager.visible"),
        QStringLiteral("qz.usage.manager.threshold"),
        QStringLiteral("qz.usage.manager.minimum"),
        QStringLiteral("qz.usage.manager.maximum"),
        QStringLiteral("qz.usage.manager.cancel"),
        QStringLiteral("qz.usage.manager.save"),
    };
    // Joined into one text, a failure shows both walks in full and not merely the first stop that
    // differs.
    EXPECT_EQ(stops.join(QStringLiteral(" → ")).toStdString(), expected.join(QStringLiteral(" → ")).toStdString());
}

TEST_F(UsageConnectionManagerViewTest, ARowsButtonsNameTheTitleAsTypedSoFar)
{
    make();
    click(named(QStringLiteral("qz.usage.categories")));
    QWidget *frame = named(QStringLiteral("qz.usage.category.editor"));
    ASSERT_NE(frame, nullptr);
    auto *field = named<WBTextField>(QStringLiteral("qz.usage.category.name.ai-subscription"));
    ASSERT_NE(field, nullptr);
    // Kept to prove later that no button still carries the title from before the renaming.
    const QString before = field->text();
    // Joins the accessible name and the tooltip of each row button, so that a single comparison
    // proves both were updated.
    const auto namesOfRowButtons = [&] {
        QStringList names;
        for (const QString &symbol :
             {QStringLiteral("arrow.up"), QStringLiteral("arrow.down"), QStringLiteral("trash")})
            for (QWidget *button : frame->findChildren<QWidget *>(QStringLiteral("qz.usage.category.") + symbol))
                names << button->accessibleName() + QStringLiteral("|") + button->toolTip();
        return names;
    };
    // The second title begins with the first, so a check by beginnings alone could not tell a
    // stale button from an updated one; the comparison takes the whole string.
    for (const QString &typed : {QStringLiteral("模型订阅"), QStringLiteral("模型订阅（个人）")}) {
        SCOPED_TRACE(typed.toStdString());
        // The selection makes the committed text replace the old title instead of being added to
        // it.
        field->selectAll();
        type(field, typed);
        ASSERT_EQ(field->text(), typed);
        const QStringList names = namesOfRowButtons();
        for (const QString &verb : {QStringLiteral("上移"), QStringLiteral("下移"), QStringLiteral("删除")})
            EXPECT_TRUE(names.contains(verb + typed + QStringLiteral("|") + verb + typed))
                << names.join(QStringLiteral(", ")).toStdString();
        // The separator after the old title is part of the comparison, so only a button with
        // exactly that title counts as stale.
        for (const QString &name : names)
            EXPECT_FALSE(name.startsWith(QStringLiteral("上移") + before + QStringLiteral("|")) ||
                         name.startsWith(QStringLiteral("下移") + before + QStringLiteral("|")) ||
                         name.startsWith(QStringLiteral("删除") + before + QStringLiteral("|")))
                << "a button still names the old title: " << name.toStdString();
    }
    EXPECT_EQ(QApplication::focusWidget(), field) << "renaming keeps the row and the focus in its field";
}

TEST_F(UsageConnectionManagerViewTest, TheCategoryEditorOpensOnItsFirstRowAndTabFollowsTheRowsBeforeTheAddRow)
{
    make();
    click(named(QStringLiteral("qz.usage.categories")));
    QWidget *frame = named(QStringLiteral("qz.usage.category.editor"));
    ASSERT_NE(frame, nullptr);
    // Taken from the focus as the editor opened and not set by the test; the first expected stop
    // thus also checks where the editor puts the keyboard.
    QWidget *start = QApplication::focusWidget();
    ASSERT_NE(start, nullptr);
    QStringList stops;
    // Here the walk ends on its return to the start, on leaving the editor's frame, or after 30
    // stops.
    for (QWidget *at = start; at && frame->isAncestorOf(at) && stops.size() < 30;) {
        stops << at->objectName();
        QTest::keyClick(at, Qt::Key_Tab);
        pump();
        at = QApplication::focusWidget();
        if (at == start)
            break;
    }
    // The rows as they stand (a first row cannot move up, a last one down), then the add row, then the footer.
    const QStringList expected{
        QStringLiteral("qz.usage.category.name.ai-subscription"),
        QStringLiteral("qz.usage.category.arrow.down"),
        QStringLiteral("qz.usage.category.trash"),
        QStringLiteral("qz.usage.category.name.api-balance"),
        QStringLiteral("qz.usage.category.arrow.up"),
        QStringLiteral("qz.usage.category.arrow.down"),
        QStringLiteral("qz.usage.category.trash"),
        QStringLiteral("qz.usage.category.name.traffic-services"),
        QStringLiteral("qz.usage.category.arrow.up"),
        QStringLiteral("qz.usage.category.trash"),
        QStringLiteral("qz.usage.category.new-name"),
        QStringLiteral("qz.usage.category.add"),
        QStringLiteral("qz.usage.category.cancel"),
        QStringLiteral("qz.usage.category.save"),
    };
    EXPECT_EQ(stops.join(QStringLiteral(" → ")).toStdString(), expected.join(QStringLiteral(" → ")).toStdString());

    // A category added from the add row takes its place above it; the focus stays in the field typed into.
    type(named<WBTextField>(QStringLiteral("qz.usage.category.new-name")), QStringLiteral("工作"));
    named<WBTextField>(QStringLiteral("qz.usage.category.new-name"))->setFocus();
    click(named(QStringLiteral("qz.usage.category.add")));
    QWidget *added = nullptr;
    // The new row has a generated identifier, so it is found by its text; the add field is
    // excluded by its name.
    for (QLineEdit *field : frame->findChildren<QLineEdit *>())
        if (field->text() == QStringLiteral("工作") &&
            field->objectName() != QStringLiteral("qz.usage.category.new-name"))
            added = field;
    ASSERT_NE(added, nullptr);
    QWidget *after = added->nextInFocusChain();
    // Follows the focus chain from the new row until it meets the add field or the save button,
    // whichever comes first. Meeting the save first would mean that the row was put behind the add
    // row; the 50 steps bound the search.
    for (int step = 0; step < 50 && after != added; ++step, after = after->nextInFocusChain())
        if (after->objectName() == QStringLiteral("qz.usage.category.new-name") ||
            after->objectName() == QStringLiteral("qz.usage.category.save"))
            break;
    EXPECT_EQ(after->objectName(), QStringLiteral("qz.usage.category.new-name"))
        << "the new row stands before the add row";

    // A row moved or deleted from the keyboard leaves the focus where the person goes on: on the moved row's same
    // button, or, with its row gone, in the add row.
    const auto buttonOf = [&](const QString &symbol, const QString &title) -> QWidget * {
        for (QWidget *button : frame->findChildren<QWidget *>(QStringLiteral("qz.usage.category.") + symbol))
            if (button->isVisible() && button->accessibleName().endsWith(title))
                return button;
        return nullptr;
    };
    QWidget *down = buttonOf(QStringLiteral("arrow.down"), QStringLiteral("订阅"));
    ASSERT_NE(down, nullptr);
    down->setFocus();
    pump();
    // Space presses the focused button, which moves the row one place down.
    QTest::keyClick(down, Qt::Key_Space);
    pump();
    pump();
    ASSERT_NE(QApplication::focusWidget(), nullptr) << "the focus went nowhere";
    // The moved row is no longer first, and its down button is still there because one more row
    // lies between it and the uncategorized entry; the focus must be on that button, not on the
    // place it had before.
    EXPECT_EQ(QApplication::focusWidget(), buttonOf(QStringLiteral("arrow.down"), QStringLiteral("订阅")));
    QWidget *trash = buttonOf(QStringLiteral("trash"), QStringLiteral("订阅"));
    ASSERT_NE(trash, nullptr);
    trash->setFocus();
    pump();
    QTest::keyClick(trash, Qt::Key_Space);
    pump();
    pump();
    ASSERT_NE(QApplication::focusWidget(), nullptr) << "the focus went nowhere";
    // With the row deleted there is no button to return to, so the focus goes to the field for a
    // new name.
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("qz.usage.category.new-name"));
}

TEST_F(UsageConnectionManagerViewTest, ARowChosenFromTheKeyboardKeepsTheFocus)
{
    make();
    openSheet();
    // Space on a row chooses it; the list is drawn anew for the choice, and the focus stays on the chosen row, so that
    // Tab goes on from there.
    named(QStringLiteral("qz.usage.manager.source.ai.claude"))->setFocus();
    pump();
    // The key goes to whatever has the focus, so a row that did not take it would make the
    // selection check fail.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    pump();
    pump();
    EXPECT_EQ(manager().selectedSourceID(), std::optional<std::string>("ai.claude"));
    // Read again after the redraw: the widget that got the key may have been replaced by a new one
    // of the same name.
    QWidget *focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr) << "the focus went nowhere";
    EXPECT_EQ(focused->objectName(), QStringLiteral("qz.usage.manager.source.ai.claude"));
    QTest::keyClick(focused, Qt::Key_Tab);
    pump();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    // The same neighbour as in the full walk through the sheet: from the last row Tab goes to the
    // button for a new connection.
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("qz.usage.manager.new"));
}

} // namespace UsageConnectionManagerViewTestCases

namespace UsageConnectionManagerViewTestCases {

TEST_F(UsageConnectionManagerViewTest, EachActionAScreenReaderIsOfferedOnARowChoosesTheRow)
{
    make();
    openSheet();
    // Looks the row up on each call, because choosing draws the list anew and a kept pointer could
    // be left over from the old one.
    const auto row = [&](const std::string &id) {
        return named<UsagePlainCell>(QStringLiteral("qz.usage.manager.source.") + QString::fromStdString(id));
    };
    const auto checked = [&](const std::string &id) {
        UsagePlainCell *cell = row(id);
        return cell != nullptr && QAccessible::queryAccessibleInterface(cell)->state().checked;
    };
    struct Case
    {
        const char *name;
        std::string chosenBefore;
        std::string target;
        std::string other;
    };
    // `chosenBefore` is set through the manager ahead of each action. The second case acts on the
    // row that is already chosen, which must stay chosen and not be switched off.
    const Case cases[] = {
        {"a row not chosen", "ai.codex", "ai.claude", "ai.codex"},
        {"the chosen row", "ai.claude", "ai.claude", "ai.codex"},
        {"the first row", "ai.claude", "ai.codex", "ai.claude"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        manager().select(c.chosenBefore);
        pump();
        ASSERT_NE(row(c.target), nullptr);
        QAccessibleActionInterface *offered = QAccessible::queryAccessibleInterface(row(c.target))->actionInterface();
        ASSERT_NE(offered, nullptr) << "the row offers no action";
        QStringList names = offered->actionNames();
        // Taking the focus is offered too but chooses nothing, so it is left out; at least one
        // other action has to remain.
        names.removeAll(QAccessibleActionInterface::setFocusAction());
        EXPECT_FALSE(names.isEmpty()) << "the row offers nothing to choose it by";
        for (const QString &name : names) {
            SCOPED_TRACE(name.toStdString());
            // Starts every action from the same selection, so that the second action on a row
            // cannot pass on the work of the first.
            manager().select(c.chosenBefore);
            pump();
            ASSERT_EQ(manager().selectedSourceID(), std::optional<std::string>(c.chosenBefore));
            // The interface is fetched again, as the selection just made may have replaced the row
            // it belonged to.
            QAccessible::queryAccessibleInterface(row(c.target))->actionInterface()->doAction(name);
            // The action may take effect later than its call, so the selection is polled for and
            // not checked at once.
            EXPECT_TRUE(TestSupport::processUntil([&] {
                pump();
                return manager().selectedSourceID() == std::optional<std::string>(c.target);
            })) << "the row was not chosen";
            // What the screen reader hears afterwards is the choice: the chosen row checked, the other not.
            EXPECT_TRUE(checked(c.target));
            EXPECT_FALSE(checked(c.other));
        }
    }
}

namespace {

/// The sheet on a real X server (Xvfb with openbox, a session of this test's own), driven by xdotool as a person
/// does: the usage page's 配置用量 clicked, the service chosen from its open list, the key typed. Runs on the xcb
/// platform in the test entry of its own (tests/CMakeLists.txt); the offscreen shards leave it out.
class UsageConnectionManagerOnRealX : public UsageConnectionManagerViewTest
{
protected:
    // A skip in `SetUp` keeps the test body from running, so on another platform nothing reaches
    // for a real pointer or keyboard.
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
    }

    // Gives false for a missing or hidden widget, so that callers can assert the click itself. The
    // point is mapped to the screen because the pointer of the X server knows no widgets.
    bool realClick(QWidget *widget) const
    {
        // The release is awaited in the window under the pointer: an open list is a window of its own.
        return widget != nullptr && widget->isVisible() &&
               TestSupport::realClick(widget->mapToGlobal(widget->rect().center()), widget->window()->windowHandle());
    }

    /// The service chosen as a person does: its select clicked open, the row of `title` clicked.
    bool chooseService(const QString &title)
    {
        auto *select = named<WBSelect>(QStringLiteral("qz.usage.manager.service"));
        if (select == nullptr || !realClick(select->button()))
            return false;
        // The row is clicked only once the list is the active window; before that a click could
        // still land on what lies beneath.
        if (!TestSupport::processUntil([&] {
                return select->button()->choicePanel() != nullptr && select->button()->choicePanel()->isActiveWindow();
            }))
            return false;
        WBChoiceRow *row = nullptr;
        for (WBChoiceRow *each : select->button()->choicePanel()->rows())
            if (each->title() == title)
                row = each;
        // A title that is not listed leaves `row` null, and the click then reports false. The wait
        // ends as soon as the draft has some service, so for a second choice on the same sheet it
        // ends at once; callers therefore wait for the field or title they need next.
        return realClick(row) && TestSupport::processUntil([&] { return manager().draft().service.has_value(); });
    }

    TestSupport::RealKeys keys;
};

} // namespace

// The sheet draws its own footer, yet its save is the dialog's default as in every dialog frame: with DeepSeek
// chosen and a key typed, Return in the key field starts 验证并保存 (the balance is queried, the sheet answers),
// while Return on the focused 取消 is 取消's, not the save's.
TEST_F(UsageConnectionManagerOnRealX, ReturnInTheKeyFieldStartsTheSavesVerification)
{
    make();
    window->setWindowTitle(QStringLiteral("用量与额度"));
    // Real keys go to the window the window manager has made active, so the test waits for that
    // before it presses any.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    ASSERT_TRUE(realClick(named(QStringLiteral("qz.usage.configure"))));
    ASSERT_TRUE(TestSupport::processUntil([&] { return sheet() != nullptr && sheet()->isVisible(); }))
        << "配置用量 opened no sheet";

    ASSERT_TRUE(chooseService(QStringLiteral("DeepSeek API"))) << "DeepSeek could not be chosen from the list";
    // The button's title changes with the chosen service, so this wait shows that the form has
    // followed the choice.
    ASSERT_TRUE(TestSupport::processUntil([&] { return saveTitle() == QStringLiteral("验证并保存"); }))
        << "the save reads " << saveTitle().toStdString();
    auto *secret = named<WBTextField>(QStringLiteral("qz.usage.manager.secret"));
    ASSERT_NE(secret, nullptr);
    ASSERT_TRUE(TestSupport::processUntil([&] { return secret->isVisible(); }));
    ASSERT_TRUE(realClick(secret));
    ASSERT_TRUE(TestSupport::processUntil([&] { return secret->hasFocus(); }));
    // These are X key names: "minus" stands for the hyphen, and the four presses type `sk-7`.
    for (const char *letter : {"s", "k", "minus", "7"})
        ASSERT_TRUE(keys.press(QString::fromLatin1(letter)));
    // Waits until the typed key has reached the draft, since the question and the verification
    // below both depend on it.
    ASSERT_TRUE(TestSupport::processUntil([&] { return !manager().draft().secret.empty(); }))
        << "the key was not typed";

    // Return on the focused 取消 is 取消's: with a key typed it asks, and nothing is verified.
    auto *cancel = named<WBButton>(QStringLiteral("qz.usage.manager.cancel"));
    ASSERT_NE(cancel, nullptr);
    // Reaches the button by Tab, as a click would already press it.
    ASSERT_TRUE(keys.tabUntil([&] { return cancel->hasFocus(); })) << "Tab never reaches 取消";
    ASSERT_TRUE(keys.press(QStringLiteral("Return")));
    ASSERT_TRUE(TestSupport::processUntil([&] { return manager().confirmingDiscard(); }))
        << "Return on 取消 did not press it";
    // Checked once the question is up, when a save started by the same key press would already
    // have asked the balance service.
    EXPECT_EQ(balanceClient.calls, 0) << "Return on 取消 saved";
    // 继续编辑 (the question's Escape) goes back to the sheet, the key still typed.
    ASSERT_TRUE(TestSupport::processUntil([&] {
        QWidget *focused = QApplication::focusWidget();
        return focused != nullptr && focused->objectName() == QStringLiteral("qz.usage.manager.keep-editing");
    })) << "the question did not take the keyboard";
    ASSERT_TRUE(keys.press(QStringLiteral("Escape")));
    // Waits for two things, the manager's flag and the question's content gone from the topmost
    // dialog, because a click made too early would hit the question. The key field is looked up
    // again on the way.
    ASSERT_TRUE(TestSupport::processUntil([&] {
        pump();
        secret = named<WBTextField>(QStringLiteral("qz.usage.manager.secret"));
        return !manager().confirmingDiscard() &&
               !coordinator.topmostPresentation()->content->findChild<QWidget *>(
                   QStringLiteral("qz.usage.manager.discard")) &&
               secret != nullptr && secret->isVisible();
    })) << "the question stays over the sheet";
    ASSERT_NE(sheet(), nullptr) << "继续编辑 closed the sheet";
    ASSERT_TRUE(realClick(secret));
    ASSERT_TRUE(TestSupport::processUntil([&] { return secret->hasFocus(); }));

    ASSERT_TRUE(keys.press(QStringLiteral("Return")));
    // Any call is enough: it proves that Return in the field reached the save.
    EXPECT_TRUE(TestSupport::processUntil([&] { return balanceClient.calls > 0; }))
        << "Return in the key field did not start 验证并保存";
    // An answer is either a notice or an error once the manager is idle; which of them comes does
    // not matter to this test.
    EXPECT_TRUE(TestSupport::processUntil([&] {
        pump();
        return !manager().busy() && (manager().notice().has_value() || manager().error().has_value());
    })) << "the verification never answered in the sheet";
}

// A save the manager refuses or that fails leaves the keyboard in the field Return was typed in, not on nothing:
// the sheet's controls wait while it works and take the keyboard back once it has answered, for a refusal of the
// sheet's own (an IPRoyal order not read yet, a 搬瓦工 instance without its key) and for a failed verification
// (DeepSeek's balance service out of reach).
TEST_F(UsageConnectionManagerOnRealX, ARefusedOrFailedSaveLeavesTheKeyboardInTheFieldItStartedFrom)
{
    // Each balance query fails as if the service could not be reached. The other two cases do not
    // get this far, as the manager refuses them before any query.
    balanceClient.reply = [](const APIBalanceConfiguration &) -> APIBalanceSnapshot {
        throw APIBalanceFailure::transport();
    };
    make();
    window->setWindowTitle(QStringLiteral("用量与额度"));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    ASSERT_TRUE(realClick(named(QStringLiteral("qz.usage.configure"))));
    ASSERT_TRUE(TestSupport::processUntil([&] { return sheet() != nullptr && sheet()->isVisible(); }))
        << "配置用量 opened no sheet";
    struct Case
    {
        const char *service;
        const char *field;
        const char *typed;
        const char *reason;
    };
    // The first two cases give a number but leave out what the service also needs, an order read
    // before or a key. The third gives all that is needed, and its verification fails.
    const Case cases[] = {
        {"IPRoyal", "qz.usage.manager.resource", "12345", "请先读取此订单的额度，确认连接有效。"},
        {"搬瓦工", "qz.usage.manager.resource", "123", "请输入此实例的 API Key，以验证查询连接。"},
        {"DeepSeek API", "qz.usage.manager.secret", "sk7", "未能连接余额服务，请检查网络后重试。"},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.service);
        ASSERT_TRUE(chooseService(QString::fromUtf8(row.service))) << "the service could not be chosen";
        WBTextField *field = nullptr;
        // Switching the service changes the form after the choice, so the visible field of that
        // name is looked up afresh until there is one.
        ASSERT_TRUE(TestSupport::processUntil([&] {
            pump();
            field = nullptr;
            for (auto *each : sheet()->findChildren<WBTextField *>(QString::fromLatin1(row.field)))
                if (each->isVisible())
                    field = each;
            return field != nullptr;
        })) << "the form shows no such field";
        ASSERT_TRUE(realClick(field));
        ASSERT_TRUE(TestSupport::processUntil([&] { return field->hasFocus(); }));
        // The number of one case may still stand in the field for the next, so everything is
        // selected and the typing replaces it.
        ASSERT_TRUE(keys.press(QStringLiteral("ctrl+a")));
        ASSERT_TRUE(TestSupport::xdotool({QStringLiteral("type"), QString::fromLatin1(row.typed)}).has_value());
        ASSERT_TRUE(TestSupport::processUntil([&] { return field->text() == QString::fromLatin1(row.typed); }));
        ASSERT_TRUE(keys.press(QStringLiteral("Return")));
        ASSERT_TRUE(TestSupport::processUntil([&] {
            pump();
            // The exact reason is awaited, so the message left from the case before cannot end the
            // wait.
            return !manager().busy() && manager().error() == std::optional<std::string>(row.reason);
        })) << "the sheet did not refuse: "
            << manager().error().value_or("no reason");
        // The controls are disabled while the manager works, which takes the focus away; it
        // returns a moment after the answer, so it is polled for.
        EXPECT_TRUE(TestSupport::processUntil([&] {
            pump();
            return field->hasFocus();
        })) << "the keyboard is on "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
    }

    // The refusals were the discarded draft's: with the sheet gone, the page raises none of them as its own error.
    ASSERT_TRUE(keys.press(QStringLiteral("Escape")));
    // The typed fields are unsaved work, so Escape has to ask before the sheet goes.
    ASSERT_TRUE(TestSupport::processUntil([&] { return manager().confirmingDiscard(); })) << "Escape did not ask";
    WBButton *discard = nullptr;
    ASSERT_TRUE(TestSupport::processUntil([&] {
        pump();
        discard = named<WBButton>(QStringLiteral("qz.usage.manager.discard"));
        return discard != nullptr && discard->isVisible();
    })) << "the question shows no 放弃修改";
    ASSERT_TRUE(keys.tabUntil([&] { return discard->hasFocus(); })) << "Tab never reaches 放弃修改";
    ASSERT_TRUE(keys.press(QStringLiteral("Return")));
    ASSERT_TRUE(TestSupport::processUntil([&] {
        pump();
        return sheet() == nullptr;
    })) << "放弃修改 left the sheet open";
    pump();
    // A failed save belongs to the sheet that started it; an open notice here would tell the user
    // a second time of a draft already discarded.
    EXPECT_FALSE(page->dialogs()->isOpen(QStringLiteral("notice")))
        << "the page raised " << page->noticeMessage().value_or(QString()).toStdString();
    EXPECT_EQ(traffic->errorMessage(), std::nullopt);
}

// 连接本机订阅 for Codex without its sessions folder asks for the folder in the program's file dialog. Cancelled by
// Escape, the dialog leaves the reason in the sheet and the keyboard on 连接本机订阅, which asked; the reason is the
// sheet's alone, so once the sheet is gone the usage page does not raise it again as its own notice.
TEST_F(UsageConnectionManagerOnRealX, ACancelledFolderDialogLeavesTheKeyboardOnConnectAndNoNoticeBehind)
{
    // Has to be set before `make`, which then builds the connector over the AI model with the real
    // file dialogs.
    connectsTheAIModel = true;
    make();
    window->setWindowTitle(QStringLiteral("用量与额度"));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Precondition: the temporary home has no sessions folder, and only then is the dialog needed.
    ASSERT_FALSE(std::filesystem::exists(ai->sources().configuration(AIProvider::codex).sessionsPath));
    ASSERT_TRUE(realClick(named(QStringLiteral("qz.usage.configure"))));
    ASSERT_TRUE(TestSupport::processUntil([&] { return sheet() != nullptr && sheet()->isVisible(); }))
        << "配置用量 opened no sheet";
    ASSERT_TRUE(chooseService(QStringLiteral("Codex 订阅"))) << "Codex could not be chosen from the list";
    // Looks the button up on each call, as it may be replaced while the sheet works.
    const auto connectButton = [&] { return named<WBButton>(QStringLiteral("qz.usage.manager.connect-subscription")); };
    ASSERT_TRUE(TestSupport::processUntil([&] { return connectButton() != nullptr && connectButton()->isVisible(); }));
    ASSERT_TRUE(keys.tabUntil([&] { return connectButton()->hasFocus(); })) << "Tab never reaches 连接本机订阅";
    ASSERT_TRUE(keys.press(QStringLiteral("Return")));

    // The dialog is a window of its own, so it is searched among the top-level widgets; the typed
    // null keeps both returns of the lambda the same type.
    const auto shownDialog = [] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<QFileDialog *>(top); dialog != nullptr && dialog->isVisible())
                return dialog;
        return static_cast<QFileDialog *>(nullptr);
    };
    // Escape must go to the dialog and not to the sheet behind it, so the test waits until the
    // dialog is the active window.
    ASSERT_TRUE(TestSupport::processUntil([&] { return shownDialog() != nullptr && shownDialog()->isActiveWindow(); }))
        << "no folder dialog";
    EXPECT_EQ(shownDialog()->windowTitle(), QStringLiteral("选择 Codex 本机会话目录"));
    ASSERT_TRUE(keys.press(QStringLiteral("Escape")));
    const std::string reason =
        "未找到 Codex 本机会话目录。可选择实际会话文件夹恢复；若尚未使用官方客户端，请先安装并完成登录。";
    // Three things have to come together: the dialog closed, the manager idle, and the reason for
    // the missing folder in the sheet.
    ASSERT_TRUE(TestSupport::processUntil([&] {
        pump();
        return shownDialog() == nullptr && !manager().busy() && manager().error() == std::optional<std::string>(reason);
    })) << "the sheet says "
        << manager().error().value_or("nothing");
    // Connecting disabled the controls, so the focus comes back to the asking button only after
    // the answer.
    EXPECT_TRUE(TestSupport::processUntil([&] {
        pump();
        return connectButton() != nullptr && connectButton()->hasFocus();
    })) << "the keyboard is on "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");

    // The sheet closed (after 放弃修改 where it asks), the page stays as it was.
    ASSERT_TRUE(keys.press(QStringLiteral("Escape")));
    // Either outcome is accepted: a sheet without unsaved work closes at once, one with it asks
    // first.
    ASSERT_TRUE(TestSupport::processUntil([&] {
        pump();
        return sheet() == nullptr || manager().confirmingDiscard();
    })) << "Escape neither closed nor asked";
    // Reached with the sheet still there only if it asked; the discard is then confirmed by
    // keyboard.
    if (sheet() != nullptr) {
        WBButton *discard = nullptr;
        ASSERT_TRUE(TestSupport::processUntil([&] {
            pump();
            discard = named<WBButton>(QStringLiteral("qz.usage.manager.discard"));
            return discard != nullptr && discard->isVisible();
        }));
        ASSERT_TRUE(keys.tabUntil([&] { return discard->hasFocus(); })) << "Tab never reaches 放弃修改";
        ASSERT_TRUE(keys.press(QStringLiteral("Return")));
        ASSERT_TRUE(TestSupport::processUntil([&] {
            pump();
            return sheet() == nullptr;
        })) << "放弃修改 left the sheet open";
    }
    pump();
    EXPECT_FALSE(page->dialogs()->isOpen(QStringLiteral("notice")))
        << "the page raised " << page->noticeMessage().value_or(QString()).toStdString();
    // The model itself holds no error either, so nothing is left that the page could raise later.
    EXPECT_EQ(ai->errorMessage(), std::nullopt);
}

} // namespace UsageConnectionManagerViewTestCases
