/*
 * Moves the workbench zone under an open Codex page and checks that the reset details and the
 * daily-history basis follow it while the stored reading stays equal. SetUp writes a source
 * configuration into the temporary folder, lets the model read it, then builds the page over that
 * model with the fake clock and zone and navigates to Codex. After a zone move, `pump` has to run
 * before the page is queried, so that posted redraws and deferred deletions have happened. The
 * lookups start from the current section on every call, because a rebuild may replace it.
 */
#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/AIUsage/ClaudeClientMissingSubscription.h"
#include "QuorvelDarireri/AIUsagePage/AIUsageModuleView.h"
#include "QuorvelDarireri/DesignKit/UsageResetClock.h"
#include "QuorvelDarireri/DesignKit/UsageResetDetailsView.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/Fakes/FakeWorkbenchZone.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/Fixtures/FakeAIQuotaNotifications.h"

#include "ZazovoruVoda/AIUsage/AIUsageDocuments.h"
#include "ZazovoruVoda/Fixtures/FakeWallClock.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>

using namespace QuorvelDarireri;
using namespace ZazovoruVoda;

namespace {

// A winter moment, so Los Angeles is at GMT−8 and not at its summer offset; the text expected
// after the move depends on that.
const Date kNow = Date::fromUnixSeconds(1'798'761'600);

/// The AI page over a hand-entered Codex reading (a five-hour window without a source zone), in a workbench zone
/// and place the test moves, telling the page as the context does.
class AIUsageModuleViewZoneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AIQuotaSnapshot reading;
        reading.provider = AIProvider::codex;
        reading.observedAt = kNow;
        reading.source = AIQuotaSource::manual;
        // 32 percent used, with the reset two hours after kNow, so it still lies ahead on the held
        // clock.
        reading.shortWindow =
            AIQuotaWindow::make(32, AIQuotaWindow::kFiveHourDurationMinutes, kNow.addingSeconds(7200));
        AIUsageSourceConfiguration codex;
        codex.provider = AIProvider::codex;
        codex.enabled = false;
        codex.sessionsPath = (folder.path() / "disabled").string();
        codex.manualSnapshot = reading;
        // Has to be on disk before the refresh below: the model gets the reading from its folder,
        // not from the test directly.
        folder.write("AI/AIUsage/" + std::string(AIUsageDocuments::kSourcesFileName),
                     AIUsageDocuments::encodeConfigurations({codex}));

        AIUsageModel::Environment environment;
        environment.claudeSubscription = &missingClaude;
        environment.automaticStart = false;
        environment.notifications = &notifications;
        environment.clock = &wallClock;
        environment.homeDirectory = folder.path() / "home";
        model = std::make_unique<AIUsageModel>(folder.path() / "AI", std::move(environment));
        model->refresh();
        // A fatal failure here ends SetUp and GoogleTest skips the test body, so the still null
        // view is not used.
        ASSERT_TRUE(CheckWait::until([&] { return !model->isRefreshing(); }, std::chrono::seconds(20)));

        AIUsageModuleView::Environment page;
        page.clock = &clock;
        page.zone = &zone;
        view = std::make_unique<AIUsageModuleView>(*model, std::move(page));
        view->resize(1000, 1600);
        model->navigation().navigate(AIUsageDestination::providerPage(AIProvider::codex));
        pump();
    }

    // One round can post events or deletions for the next, hence the repetition. Deferred
    // deletions are requested explicitly because processEvents can leave them queued when no event
    // loop is running.
    void pump()
    {
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // A missing label gives an empty string, so the comparison fails with a message instead of
    // dereferencing null.
    QString basis() const
    {
        const auto *text = view->section()->findChild<WBText *>(QStringLiteral("qz.ai.detail.dailyHistory.basis"));
        return text != nullptr ? text->text() : QString();
    }

    QString resetText() const
    {
        const auto *card = view->section()->findChild<QWidget *>(QStringLiteral("qz.ai.reset-details"));
        const auto *details = card != nullptr ? card->findChild<UsageResetDetailsView *>() : nullptr;
        return details != nullptr ? details->text() : QString();
    }

    ZazovoruVodaTests::TemporaryFolder folder;
    FakeAIQuotaNotifications notifications;
    const ZazovoruVoda::FakeWallClock wallClock{kNow};
    UsageResetClock clock{&wallClock};
    /// The Claude reader of a machine without the official client.
    ClaudeClientMissingSubscription missingClaude;
    std::unique_ptr<AIUsageModel> model;
    std::unique_ptr<AIUsageModuleView> view;
    QuorvelDarireriTests::FakeWorkbenchZone zone{"Asia/Shanghai", "上海"};
};

} // namespace

TEST_F(AIUsageModuleViewZoneTest, ANewWorkbenchZoneRedrawsTheResetAndTheDailyBasis)
{
    EXPECT_EQ(basis(), QStringLiteral("按工作台时区统计 · Asia/Shanghai"));
    EXPECT_TRUE(resetText().contains(QStringLiteral("上海 · GMT+8 · Asia/Shanghai"))) << resetText().toStdString();
    EXPECT_TRUE(resetText().contains(QStringLiteral("来源时区未提供")));

    ASSERT_FALSE(model->quotas().providerSummaries().empty());
    // `auto` makes a copy, so the last check compares with the value from before the move.
    const auto reading = model->quotas().providerSummaries().front().snapshot;

    // A notice with the zone and place unchanged (a new weather reading) rebuilds nothing.
    const QPointer<QWidget> section = view->section();
    zone.move("Asia/Shanghai", "上海");
    pump();
    // QPointer turns null once the old section is deleted, so a rebuild is noticed even if the new
    // section landed at the same address.
    EXPECT_EQ(view->section(), section.data());

    zone.move("America/Los_Angeles", "洛杉矶");
    pump();
    EXPECT_EQ(basis(), QStringLiteral("按工作台时区统计 · America/Los_Angeles"));
    // U+2212 is the minus sign; an ordinary hyphen would not match.
    EXPECT_TRUE(resetText().contains(QStringLiteral("洛杉矶 · GMT\u22128 · America/Los_Angeles")))
        << resetText().toStdString();
    EXPECT_FALSE(resetText().contains(QStringLiteral("Asia/Shanghai")));
    // The reading itself is what it was.
    EXPECT_EQ(model->quotas().providerSummaries().front().snapshot, reading);
}
