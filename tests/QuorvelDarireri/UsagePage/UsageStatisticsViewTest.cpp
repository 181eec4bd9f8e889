// The service usage page over the real traffic, API-balance, card-display and AI usage models in a temporary
// folder (the usage clients and key stores are the fixtures' fakes, the AI sources switched off): which cards the
// grid shows and in what order, their identifiers and clicks, the empty card, routing to the detail pages and the
// AI page, selection pruning, the notice held back behind an open editor, the AI page presenting nothing while it is
// hidden, the removal dialog, and renders of the page's states in both looks at 2x.
#include "QuorvelDarireri/AIUsagePage/AIUsageDialogContent.h"
#include "QuorvelDarireri/DesignKit/WBActivityIndicator.h"
#include "QuorvelDarireri/DesignKit/WBSettingSwitch.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WorkbenchFocusRing.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"
#include "QuorvelDarireri/UsageSources/UsageAPIBalanceEditor.h"

#include "ZazovoruVoda/ServiceUsage/UsageDatePresentation.h"

#include "UsageStatisticsViewFixture.h"

#include <QAccessible>
#include <QTest>

using namespace QuorvelDarireri;
using namespace ZazovoruVoda;
namespace SourceID = ZazovoruVoda::UsagePresentationSourceID;

namespace UsageStatisticsViewTestCases {

TEST_F(UsageStatisticsViewTest, TheGridShowsEveryVisibleCardByTitleWithItsIdentifierHintAndSwitch)
{
    storeSources();
    make();
    ASSERT_EQ(page->route(), UsageStatisticsView::Route::overview);
    EXPECT_EQ(page->objectName(), QStringLiteral("qz.page.usage"));
    const std::string tokyoKey = SourceID::service(tokyo.id);
    const std::string secondKey = SourceID::service(second.id);
    const std::string serverKey = SourceID::service(server.id);
    const std::string balanceKey = SourceID::api(balance.id());
    EXPECT_EQ(page->cardKeys(),
              (std::vector<std::string>{"ai.codex", "ai.claude", tokyoKey, secondKey, serverKey, balanceKey}));
    // Titles decide: "Banwagong" (the Latin spelling of 搬瓦工) before "Claude", and "线路 2" before "线路 10".
    EXPECT_EQ(page->shownKeys(),
              (std::vector<std::string>{serverKey, "ai.claude", "ai.codex", balanceKey, secondKey, tokyoKey}));

    struct Row
    {
        std::string key;
        QString identifier;
        QString hint;
        QString switchLabel;
    };
    const Row rows[] = {
        {"ai.codex", QStringLiteral("qz.ai.provider.codex"), QStringLiteral("查看Codex额度详情"),
         QStringLiteral("Codex用量更新")},
        {"ai.claude", QStringLiteral("qz.ai.provider.claude"), QStringLiteral("查看Claude额度详情"),
         QStringLiteral("Claude用量更新")},
        {tokyoKey, QStringLiteral("qz.usage.source.6F1C2B3A-0D4E-4F5A-8B6C-000000000010"),
         QStringLiteral("查看服务流量详情"), QStringLiteral("线路 10用量更新")},
        {serverKey, QStringLiteral("qz.usage.source.6F1C2B3A-0D4E-4F5A-8B6C-000000000003"),
         QStringLiteral("查看服务流量详情"), QStringLiteral("搬瓦工用量更新")},
        {balanceKey, QStringLiteral("qz.usage.api.0A1B2C3D-4E5F-4061-8273-000000000001"),
         QStringLiteral("查看 API 余额详情"), QStringLiteral("DeepSeek用量更新")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.key);
        QWidget *card = page->card(row.key);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->objectName(), row.identifier);
        EXPECT_EQ(card->accessibleDescription(), row.hint);
        // The card is a button a screen reader names by the card's title, the one its switch names too.
        EXPECT_EQ(QAccessible::queryAccessibleInterface(card)->text(QAccessible::Name) + QStringLiteral("用量更新"),
                  row.switchLabel);
        EXPECT_TRUE(card->isVisible());
        auto *toggle = card->findChild<UsageEnableToggle *>();
        ASSERT_NE(toggle, nullptr);
        auto *enable =
            window->findChild<QWidget *>(QStringLiteral("qz.usage.enabled.") + QString::fromStdString(row.key));
        ASSERT_NE(enable, nullptr);
        // The switch names the card it turns on or off, never a bare "用量更新".
        EXPECT_EQ(QAccessible::queryAccessibleInterface(enable)->text(QAccessible::Name), row.switchLabel);
    }

    // A hidden card leaves the grid; its source and reading stay.
    ASSERT_TRUE(appearance->setVisible(false, tokyoKey));
    pump();
    EXPECT_EQ(std::count(page->shownKeys().begin(), page->shownKeys().end(), tokyoKey), 0);
    EXPECT_FALSE(page->card(tokyoKey)->isVisible());
    EXPECT_EQ(trafficModel().sources().size(), 3U);
    EXPECT_TRUE(trafficModel().state(tokyo.id).snapshot.has_value());
    render(QStringLiteral("overview"));
}

TEST_F(UsageStatisticsViewTest, ClicksOpenTheDetailPagesAndTheSwitchOnlySwitches)
{
    storeSources();
    make();
    struct Row
    {
        const char *name;
        std::string key;
        UsageStatisticsView::Route route;
        QString pageName;
    };
    const Row rows[] = {
        {"traffic", SourceID::service(server.id), UsageStatisticsView::Route::trafficDetail,
         QStringLiteral("qz.usage.detail")},
        {"balance", SourceID::api(balance.id()), UsageStatisticsView::Route::apiDetail,
         QStringLiteral("qz.usage.api.detail")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        click(page->card(row.key));
        EXPECT_EQ(page->route(), row.route);
        ASSERT_NE(named(row.pageName), nullptr);
        EXPECT_TRUE(named(row.pageName)->isVisible());
        render(QStringLiteral("detail-") + QString::fromLatin1(row.name));
        click(named<WBButton>(row.route == UsageStatisticsView::Route::apiDetail
                                  ? QStringLiteral("qz.usage.api.back")
                                  : QStringLiteral("qz.usage.detail.back")));
        EXPECT_EQ(page->route(), UsageStatisticsView::Route::overview);
        EXPECT_FALSE(presentation.selectedSourceID() || presentation.selectedAPIID());
    }

    // Switching a traffic source off writes it and opens nothing.
    auto *toggle = page->card(SourceID::service(server.id))->findChild<UsageEnableToggle *>();
    Q_EMIT toggle->switched(false);
    pump();
    EXPECT_FALSE(trafficModel().sources()[2].enabled);
    EXPECT_EQ(page->route(), UsageStatisticsView::Route::overview);

    // An AI card leads into the AI page on that provider; "Token 活动" into its history, both selections cleared.
    click(page->card("ai.claude"));
    EXPECT_EQ(page->route(), UsageStatisticsView::Route::aiPage);
    EXPECT_TRUE(aiPage->isVisible());
    EXPECT_EQ(ai->navigation().destination(), AIUsageDestination::providerPage(AIProvider::claude));
    ai->navigation().resetNavigation();
    pump();
    presentation.setSelectedSourceID(server.id);
    presentation.setSelectedAPIID(balance.id());
    pump();
    // With both set the balance wins.
    EXPECT_EQ(page->route(), UsageStatisticsView::Route::apiDetail);
    page->openTokenHistory();
    pump();
    EXPECT_EQ(ai->navigation().destination(), AIUsageDestination::history());
    EXPECT_FALSE(presentation.selectedSourceID() || presentation.selectedAPIID());
    EXPECT_EQ(page->route(), UsageStatisticsView::Route::aiPage);
}

TEST_F(UsageStatisticsViewTest, TabReachesEveryCardBeforeItsSwitchAndReturnOrSpaceOpensIt)
{
    storeSources();
    make();
    WorkbenchFocusRing::cover(window.get());
    QApplication::setActiveWindow(window.get());
    const std::string serverKey = SourceID::service(server.id);
    const std::string balanceKey = SourceID::api(balance.id());
    // From "管理分类" Tab meets each card, then the switch on it, in the grid's order.
    named(QStringLiteral("qz.usage.categories"))->setFocus(Qt::TabFocusReason);
    QStringList heard;
    QStringList expected;
    for (const std::string &key : page->shownKeys()) {
        expected << page->card(key)->objectName() << QStringLiteral("qz.usage.enabled.") + QString::fromStdString(key);
    }
    for (qsizetype step = 0; step < expected.size(); ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        pump();
        heard << QApplication::focusWidget()->objectName();
        if (step == 0) {
            // The kit's ring shows on the card the keyboard reached.
            EXPECT_EQ(WorkbenchFocusRing::ringed(), page->card(page->shownKeys().front()));
            render(QStringLiteral("overview-card-focus"));
        }
    }
    EXPECT_EQ(heard, expected);

    struct Key
    {
        const char *name;
        std::string card;
        Qt::Key key;
        UsageStatisticsView::Route route;
        QString back;
    };
    const Key keys[] = {
        {"Return on a traffic card", serverKey, Qt::Key_Return, UsageStatisticsView::Route::trafficDetail,
         QStringLiteral("qz.usage.detail.back")},
        {"Space on a balance card", balanceKey, Qt::Key_Space, UsageStatisticsView::Route::apiDetail,
         QStringLiteral("qz.usage.api.back")},
    };
    for (const Key &press : keys) {
        SCOPED_TRACE(press.name);
        QWidget *card = page->card(press.card);
        ASSERT_NE(card, nullptr);
        card->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), card);
        QTest::keyClick(card, press.key);
        pump();
        EXPECT_EQ(page->route(), press.route);
        click(named<WBButton>(press.back));
        EXPECT_EQ(page->route(), UsageStatisticsView::Route::overview);
    }
}

TEST_F(UsageStatisticsViewTest, AServiceResetNamesTheWorkbenchPlaceAndFollowsItsChange)
{
    storeSources();
    make();
    presentation.setSelectedSourceID(server.id);
    pump();
    const auto resetText = [this] {
        const QWidget *card = named(QStringLiteral("qz.usage.reset-details"));
        const auto *details = card != nullptr ? card->findChild<UsageResetDetailsView *>() : nullptr;
        return details != nullptr ? details->text() : QString();
    };
    // No place named: the workbench follows the system's time.
    EXPECT_TRUE(resetText().contains(QStringLiteral("系统时间 · "))) << resetText().toStdString();
    workbenchZone.move("America/Los_Angeles", "洛杉矶");
    pump();
    EXPECT_TRUE(resetText().contains(QStringLiteral("洛杉矶 · "))) << resetText().toStdString();
    EXPECT_TRUE(resetText().contains(QStringLiteral("America/Los_Angeles")));
    EXPECT_FALSE(resetText().contains(QStringLiteral("Asia/Shanghai")));
}

TEST_F(UsageStatisticsViewTest, TheBalanceCardsReadingTimeNamesTheWorkbenchPlaceAndFollowsItsChange)
{
    storeSources();
    make();
    auto *card = qobject_cast<UsageAPIBalanceCard *>(page->card(SourceID::api(balance.id())));
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(card->inputs().state.snapshot.has_value());
    const auto expected = [&](const char *zoneName, const char *location) {
        return ZazovoruVoda::UsageDatePresentation::clockAndZoneText(card->inputs().state.snapshot->observedAt,
                                                                     zoneName, location);
    };
    EXPECT_EQ(card->footer()->toolTip().toStdString(), expected("Asia/Shanghai", "系统时间"));
    workbenchZone.move("America/Los_Angeles", "洛杉矶");
    pump();
    EXPECT_EQ(card->footer()->toolTip().toStdString(), expected("America/Los_Angeles", "洛杉矶"));
    EXPECT_TRUE(card->footer()->toolTip().contains(QStringLiteral("洛杉矶 · GMT−")));
}

TEST_F(UsageStatisticsViewTest, TheEmptyCardOpensTheManagerOrClearsTheFilterAndNothingElse)
{
    make();
    for (const char *key : {"ai.codex", "ai.claude"})
        ASSERT_TRUE(appearance->setVisible(false, key));
    pump();
    auto *empty = named<UsageEmptySourceCard>(QStringLiteral("qz.usage.empty"));
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(page->shownKeys().empty());
    EXPECT_NE(empty->findChild<QLabel *>(), nullptr);
    QStringList texts;
    for (const QLabel *label : empty->findChildren<QLabel *>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("添加或显示来源"))) << texts.join(u'|').toStdString();
    render(QStringLiteral("empty"));
    click(empty);
    EXPECT_NE(presentation.connectionManager(), nullptr);
    presentation.requestCloseConnectionManager();

    for (const char *key : {"ai.codex", "ai.claude"})
        ASSERT_TRUE(appearance->setVisible(true, key));
    ASSERT_TRUE(appearance->setFilterCategory(std::string("api-balance")));
    pump();
    empty = named<UsageEmptySourceCard>(QStringLiteral("qz.usage.empty"));
    ASSERT_NE(empty, nullptr);
    texts.clear();
    for (const QLabel *label : empty->findChildren<QLabel *>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("此分类暂无卡片"))) << texts.join(u'|').toStdString();
    render(QStringLiteral("filtered-empty"));
    const auto cardsBefore = appearance->preferences().cards;
    click(empty);
    EXPECT_FALSE(appearance->preferences().filterCategoryID.has_value());
    EXPECT_EQ(appearance->preferences().cards, cardsBefore);
    EXPECT_EQ(presentation.connectionManager(), nullptr);
    EXPECT_EQ(page->shownKeys().size(), 2U);
}

TEST_F(UsageStatisticsViewTest, ASourceRemovedElsewhereTakesItsStaleSelectionWithIt)
{
    storeSources();
    make();
    presentation.setSelectedSourceID(server.id);
    pump();
    ASSERT_EQ(page->route(), UsageStatisticsView::Route::trafficDetail);
    bool removed = false;
    trafficModel().remove(server.id, [&](bool done) { removed = done; });
    for (int turn = 0; turn < 100 && !removed; ++turn)
        pump();
    pump();
    ASSERT_TRUE(removed);
    EXPECT_FALSE(presentation.selectedSourceID().has_value());
    EXPECT_EQ(page->route(), UsageStatisticsView::Route::overview);
    EXPECT_EQ(page->card(SourceID::service(server.id)), nullptr);

    // The same for a balance removed in another view.
    presentation.setSelectedAPIID(balance.id());
    pump();
    ASSERT_EQ(page->route(), UsageStatisticsView::Route::apiDetail);
    ASSERT_FALSE(balanceModel().remove(balance.id()).has_value());
    pump();
    EXPECT_FALSE(presentation.selectedAPIID().has_value());
    EXPECT_EQ(page->route(), UsageStatisticsView::Route::overview);
}

TEST_F(UsageStatisticsViewTest, AMessageWaitsBehindAnOpenEditorAndOneAcknowledgementClearsThemAll)
{
    storeSources();
    make();
    presentation.edit(server, {});
    pump();
    ASSERT_TRUE(page->dialogs()->isOpen(QStringLiteral("editor")));
    auto *editorView = named<ProviderUsageEditorView>(QStringLiteral("qz.usage.editor"));
    ASSERT_NE(editorView, nullptr);
    // The key field hides what it holds and keeps it from prediction and copying.
    EXPECT_EQ(editorView->keyField()->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(editorView->keyField()->inputMethodHints().testFlag(Qt::ImhSensitiveData));
    render(QStringLiteral("editor"));

    trafficModel().setErrorMessage(std::string("流量读取失败。"));
    appearance->setErrorMessage(std::string("显示设置未保存。"));
    pump();
    EXPECT_FALSE(page->dialogs()->isOpen(QStringLiteral("notice")));

    presentation.requestCloseEditor();
    pump();
    ASSERT_EQ(presentation.editor(), nullptr);
    EXPECT_TRUE(page->dialogs()->isOpen(QStringLiteral("notice")));
    EXPECT_EQ(page->noticeMessage(), std::optional<QString>(QStringLiteral("流量读取失败。")));
    render(QStringLiteral("notice"));
    click(named<WBButton>(QStringLiteral("qz.usage.notice.done")));
    EXPECT_FALSE(trafficModel().errorMessage().has_value());
    EXPECT_FALSE(appearance->errorMessage().has_value());
    EXPECT_FALSE(page->dialogs()->isOpen(QStringLiteral("notice")));
}

TEST_F(UsageStatisticsViewTest, TheAIPageHiddenOnItsOverviewPresentsNothingAndItsMessageGoesToTheNotice)
{
    storeSources();
    realAIPage = true;
    make();
    auto *aiView = qobject_cast<AIUsageModuleView *>(aiPage);
    ASSERT_NE(aiView, nullptr);
    ASSERT_FALSE(aiPage->isVisible());
    // sources.json turned into a folder: switching an AI source cannot be saved, and the AI model says so.
    const std::filesystem::path aiData = workbench() / "AI" / "AIUsage";
    std::filesystem::create_directories(aiData / "sources.json");
    const auto raiseAIMessage = [this] {
        EXPECT_FALSE(ai->connections().setSourceEnabled(AIProvider::codex, false));
        ASSERT_TRUE(ai->errorMessage().has_value());
    };
    const auto aiDialogs = [this] {
        return window->findChildren<AIUsageDialogContent *>().size() +
               window->findChildren<QWidget *>(QStringLiteral("qz.ai.error.message")).size();
    };

    enum class Raised { message, dialog };
    for (const Raised raised : {Raised::message, Raised::dialog}) {
        SCOPED_TRACE(raised == Raised::message ? "a message" : "a dialog");
        presentation.edit(server, {});
        pump();
        ASSERT_TRUE(page->dialogs()->isOpen(QStringLiteral("editor")));
        ASSERT_EQ(coordinator.presentations().size(), 1u);
        if (raised == Raised::message)
            raiseAIMessage();
        else
            ai->dialogs().presentDialog(AIUsageDialog::help());
        pump();
        // Over the editor stands nothing of the AI page's.
        EXPECT_EQ(coordinator.presentations().size(), 1u);
        EXPECT_FALSE(aiView->isErrorPresented());
        EXPECT_FALSE(aiView->isDialogPresented());
        EXPECT_EQ(aiDialogs(), 0);
        presentation.requestCloseEditor();
        pump();
        ASSERT_EQ(presentation.editor(), nullptr);
        if (raised == Raised::message) {
            // The message waited for the editor and is the usage page's notice; one acknowledgement reads it.
            EXPECT_TRUE(page->dialogs()->isOpen(QStringLiteral("notice")));
            EXPECT_EQ(page->noticeMessage(), std::optional<QString>(QString::fromStdString(*ai->errorMessage())));
            EXPECT_EQ(aiDialogs(), 0);
            click(named<WBButton>(QStringLiteral("qz.usage.notice.done")));
            EXPECT_FALSE(ai->errorMessage().has_value());
        } else {
            EXPECT_EQ(coordinator.presentations().size(), 0u);
            ai->dialogs().dismissDialog();
            pump();
        }
        EXPECT_EQ(coordinator.presentations().size(), 0u);
    }

    // Shown, the AI page presents its own error dialog; put away again with the message still set, it withdraws it
    // and the notice takes the message over.
    ai->navigation().openSources(false);
    pump();
    ASSERT_TRUE(aiPage->isVisible());
    raiseAIMessage();
    pump();
    EXPECT_TRUE(aiView->isErrorPresented());
    EXPECT_FALSE(page->dialogs()->isOpen(QStringLiteral("notice")));
    ai->navigation().goBack();
    pump();
    ASSERT_FALSE(aiPage->isVisible());
    EXPECT_FALSE(aiView->isErrorPresented());
    ASSERT_TRUE(ai->errorMessage().has_value()) << "withdrawing the dialog does not read the message";
    EXPECT_TRUE(page->dialogs()->isOpen(QStringLiteral("notice")));
    EXPECT_EQ(coordinator.presentations().size(), 1u);
    render(QStringLiteral("ai-message-notice"));
}

TEST_F(UsageStatisticsViewTest, ARefusedSwitchOfAnAISourceIsSaidOnTheUsagePageWhereItWasSwitched)
{
    storeSources();
    realAIPage = true;
    make();
    // sources.json turned into a folder: the switch cannot be saved.
    std::filesystem::create_directories(workbench() / "AI" / "AIUsage" / "sources.json");
    auto *toggle = named<WBSettingSwitch>(QStringLiteral("qz.usage.enabled.ai.codex"));
    ASSERT_NE(toggle, nullptr);
    ASSERT_TRUE(toggle->isOn());
    click(toggle);
    pump();
    ASSERT_TRUE(ai->errorMessage().has_value()) << "the save went through";
    EXPECT_TRUE(page->dialogs()->isOpen(QStringLiteral("notice")));
    EXPECT_EQ(page->noticeMessage(), std::optional<QString>(QString::fromStdString(*ai->errorMessage())));
    EXPECT_TRUE(ai->sources().configuration(AIProvider::codex).enabled) << "the stored state is what it was";
    auto *shown = named<WBSettingSwitch>(QStringLiteral("qz.usage.enabled.ai.codex"));
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isOn()) << "the switch shows the stored state again";
    click(named<WBButton>(QStringLiteral("qz.usage.notice.done")));
    EXPECT_FALSE(ai->errorMessage().has_value());
    // Read once: Token 活动 has nothing more to say about it.
    ai->navigation().navigate(AIUsageDestination::history());
    pump();
    auto *aiView = qobject_cast<AIUsageModuleView *>(aiPage);
    ASSERT_NE(aiView, nullptr);
    EXPECT_FALSE(aiView->isErrorPresented());
}

TEST_F(UsageStatisticsViewTest, TheRemovalDialogRemovesOnceAndReturnsToTheOverview)
{
    storeSources();
    // With a stored key the removal waits for the keyring, so the dialog is seen while it works.
    ProviderUsageDocument keyed;
    keyed.sources = {tokyo, second, server};
    keyed.sources.back().credentialID = *Uuid::parse("6F1C2B3A-0D4E-4F5A-8B6C-0000000000C3");
    store(keyed);
    make();
    presentation.setSelectedSourceID(server.id);
    pump();
    click(named<WBButton>(QStringLiteral("qz.usage.detail.remove")));
    ASSERT_TRUE(page->dialogs()->isOpen(QStringLiteral("removing")));
    render(QStringLiteral("removal"));
    auto *confirm = named<WBButton>(QStringLiteral("qz.usage.remove.confirm"));
    ASSERT_NE(confirm, nullptr);
    int changes = 0;
    QObject::connect(&trafficModel(), &ProviderUsageModel::sourcesChanged, [&] { ++changes; });
    confirm->click();
    // The page follows the start of the work (its own queued turn), while the keyring's answer still waits.
    QCoreApplication::sendPostedEvents(page, QEvent::MetaCall);
    // While the model works the dialog shows a small progress indicator, which a screen reader names; no text.
    ASSERT_TRUE(presentation.isRemoving());
    auto *progress = named<WBActivityIndicator>(QStringLiteral("qz.usage.remove.progress"));
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->isVisible());
    EXPECT_EQ(progress->accessibleName(), QStringLiteral("正在移除来源"));
    EXPECT_EQ(DarireriAccessibility::role(progress), QAccessible::ProgressBar);
    for (const QWidget *text : window->findChildren<WBText *>())
        EXPECT_FALSE(text->accessibleName().startsWith(QStringLiteral("正在移除")));
    // Drawn before the keyring answers: only the page's own turns and the layouts run between the looks.
    TestSupport::renderPageInBothLooks(window.get(), QStringLiteral("usage-page"), renderPrefix + "removal-running",
                                       [this] {
                                           QCoreApplication::sendPostedEvents(page, QEvent::MetaCall);
                                           QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                                       });
    ASSERT_TRUE(presentation.isRemoving());
    if (auto *again = named<WBButton>(QStringLiteral("qz.usage.remove.confirm")))
        again->click();
    for (int turn = 0; turn < 100 && presentation.isRemoving(); ++turn)
        pump();
    pump();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(trafficModel().sources().size(), 2U);
    EXPECT_FALSE(page->dialogs()->isOpen(QStringLiteral("removing")));
    EXPECT_EQ(page->route(), UsageStatisticsView::Route::overview);
}

TEST_F(UsageStatisticsViewTest, ASecondsTickRepaintsOnlyTheCardFootersOfTheGrid)
{
    storeSources();
    make();
    WindowRepaintRecorder repaints(window.get());
    pump();
    QRegion footers;
    int counted = 0;
    for (const std::string &key : page->shownKeys()) {
        QWidget *footer = nullptr;
        if (auto *card = qobject_cast<ProviderQuotaCard *>(page->card(key)))
            footer = card->footer();
        else if (auto *balanceCard = qobject_cast<UsageAPIBalanceCard *>(page->card(key)))
            footer = balanceCard->footer();
        if (footer && footer->isVisible()) {
            footers += QRect(footer->mapTo(window.get(), QPoint()), footer->size());
            ++counted;
        }
    }
    ASSERT_GE(counted, 3);
    repaints.clear();
    // The readings' ages move from "2分钟前" to "3分钟前" and "5分钟前" to "6分钟前".
    wallClock.advance(60);
    page->tick();
    pump();
    EXPECT_FALSE(repaints.region().isEmpty());
    // Within the grid only the footers' lines are drawn (Qt joins the footers of one row into one band), and no
    // card's figures, pill or switch.
    QRegion bands;
    for (const QRect &footer : footers)
        bands += QRect(0, footer.top(), window->width(), footer.height());
    QRect grid;
    for (const std::string &key : page->shownKeys())
        grid |= QRect(page->card(key)->mapTo(window.get(), QPoint()), page->card(key)->size());
    const QRegion beyond = repaints.paintedIn(grid).subtracted(bands);
    EXPECT_TRUE(beyond.isEmpty()) << "painted beyond the footers' lines at " << beyond.boundingRect().y() << ", "
                                  << beyond.boundingRect().height() << " high";
    for (const std::string &key : page->shownKeys())
        for (const auto *toggle : page->card(key)->findChildren<UsageEnableToggle *>())
            EXPECT_FALSE(repaints.paintedWithin(toggle)) << key;
    // A tick within the same age (the ages count in whole minutes here) repaints nothing at all.
    repaints.clear();
    wallClock.advance(1);
    page->tick();
    pump();
    EXPECT_TRUE(repaints.region().isEmpty());
}

// Each editor of a known kind is drawn over its own view, under the item of its own id; a connection manager that
// only holds the page's place gets no sheet.
TEST_F(UsageStatisticsViewTest, EachOpenEditorIsDrawnAsWhatItIsAndAStandInIsNot)
{
    struct Case
    {
        const char *item;
        const char *identifier;
        std::function<void(ProviderUsagePresentation &)> open;
        std::function<void(ProviderUsagePresentation &)> close;
    };
    const Case cases[] = {
        {"aiEditor", "qz.usage.ai-editor",
         [](ProviderUsagePresentation &shown) { shown.editAI(AIProvider::claude, {}, std::nullopt); },
         [](ProviderUsagePresentation &shown) { shown.dropAIEditor(); }},
        {"categoryEditor", "qz.usage.category.editor",
         [](ProviderUsagePresentation &shown) { shown.editCategories(UsageCardCategory::defaults()); },
         [](ProviderUsagePresentation &shown) { shown.dropCategoryEditor(); }},
        {"apiEditor", "qz.usage.api-editor",
         [this](ProviderUsagePresentation &shown) {
             shown.setAPIEditor(std::make_unique<UsageAPIBalanceEditor>(balance, UsageCardAppearance{}));
         },
         [](ProviderUsagePresentation &shown) { shown.setAPIEditor(nullptr); }},
    };
    storeSources();
    make();
    for (const Case &row : cases) {
        SCOPED_TRACE(row.item);
        row.open(presentation);
        pump();
        EXPECT_TRUE(page->dialogs()->isOpen(QString::fromLatin1(row.item)));
        QWidget *dialog = named(QString::fromLatin1(row.identifier));
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->isVisible());
        row.close(presentation);
        pump();
        EXPECT_FALSE(page->dialogs()->isOpen(QString::fromLatin1(row.item)));
        EXPECT_EQ(named(QString::fromLatin1(row.identifier)), nullptr);
    }

    // The fixture's manager is a stand-in: the page holds it (and blocks leaving) but draws no sheet for it.
    presentation.openConnectionManager();
    pump();
    ASSERT_NE(presentation.connectionManager(), nullptr);
    EXPECT_TRUE(presentation.blocksNavigation());
    EXPECT_FALSE(page->dialogs()->isOpen(QStringLiteral("manager")));
    EXPECT_EQ(named(QStringLiteral("qz.usage.manager")), nullptr);
}

TEST_F(UsageStatisticsViewTest, ARefusedRemovalSaysWhyAsAnAlertInItsOpenDialog)
{
    storeSources();
    make();
    // The balances' folder turned into a file: the removal cannot write the shortened list.
    std::filesystem::remove_all(workbench() / "APIBalance");
    {
        std::ofstream blocker(workbench() / "APIBalance");
        blocker << "not a folder";
    }
    presentation.requestAPIRemoval(balance);
    pump();
    ASSERT_TRUE(page->dialogs()->isOpen(QStringLiteral("removingAPI")));
    click(named<WBButton>(QStringLiteral("qz.usage.api.remove.confirm")));
    pump();
    ASSERT_TRUE(sources.apiBalance->model().errorMessage().has_value());
    ASSERT_TRUE(page->dialogs()->isOpen(QStringLiteral("removingAPI"))) << "a refusal keeps its dialog";
    const QString message = QString::fromStdString(*sources.apiBalance->model().errorMessage());
    // The reason is said as it appears, wherever the focus is, and the explanation above it stays plain text.
    const WBText *said = nullptr;
    for (const WBText *line : host->findChildren<WBText *>()) {
        if (line->isVisible() && line->text() == message)
            said = line;
    }
    ASSERT_NE(said, nullptr);
    QAccessibleInterface *alert = QAccessible::queryAccessibleInterface(const_cast<WBText *>(said));
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->role(), QAccessible::AlertMessage);
    EXPECT_EQ(alert->text(QAccessible::Name), message);
    for (const WBText *line : host->findChildren<WBText *>()) {
        if (line->isVisible() && line->text().startsWith(QStringLiteral("移除本机连接"))) {
            EXPECT_NE(QAccessible::queryAccessibleInterface(const_cast<WBText *>(line))->role(),
                      QAccessible::AlertMessage);
        }
    }
    EXPECT_EQ(sources.apiBalance->model().sources().size(), 1U) << "the source stays";
}

} // namespace UsageStatisticsViewTestCases
