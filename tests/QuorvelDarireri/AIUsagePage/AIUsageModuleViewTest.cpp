// The AI usage page over a model in a temporary folder: the section and back title of each destination, the way
// back to the settings, the dialogs and the message they show, a refused removal keeping its dialog, and renders
// of every section in both looks at two widths.
#include "QuorvelDarireri/AIUsagePage/AIUsageModuleView.h"

#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/AIUsagePage/AIProviderQuotaCard.h"
#include "QuorvelDarireri/AIUsagePage/AIUsageDialogContent.h"
#include "QuorvelDarireri/DesignKit/UsageResetClock.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBPageHeader.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/Fixtures/FakeAIQuotaNotifications.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalEnvironment.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalHost.h"

#include "ZazovoruVoda/AIUsage/AIDocumentDate.h"
#include "ZazovoruVoda/AIUsage/AIUsageDocuments.h"

#include "Support/TemporaryFolder.h"
#include "Support/TestPaths.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>

using namespace QuorvelDarireri;
using namespace ZazovoruVoda;
using ZazovoruVodaTests::TemporaryFolder;

namespace AIUsageModuleViewTestCases {

namespace {

const Date kNow = *AIDocumentDate::parseISO8601("2026-12-16T08:00:00Z");

class AIUsageModuleViewTest : public ::testing::Test
{
protected:
    std::filesystem::path dataFolder() const { return folder.path() / "AI/AIUsage"; }

    /// A Claude status-line reading of `percent` in its five-hour window, which a refresh takes in.
    void writeClaudeReading(double percent)
    {
        const std::string quota = R"({"observedAt":")" + *AIDocumentDate::formatISO8601(kNow.addingSeconds(-30)) +
                                  R"(","rate_limits":{"five_hour":{"used_percentage":)" + std::to_string(percent) +
                                  R"(,"resets_at":)" + std::to_string(kNow.unixSeconds() + 5400) + "}}}";
        folder.write("AI/AIUsage/claude-quota.json", quota);
        std::filesystem::permissions(dataFolder(), std::filesystem::perms::owner_all);
        AIUsageSourceConfiguration claude{AIProvider::claude,
                                          true,
                                          (folder.path() / "home/.claude/projects").string(),
                                          (dataFolder() / "claude-quota.json").string(),
                                          {},
                                          {},
                                          {}};
        folder.write("AI/AIUsage/sources.json", AIUsageDocuments::encodeConfigurations({claude}));
    }

    void make(int width = 1100)
    {
        AIUsageModel::Environment environment;
        environment.automaticStart = false;
        environment.notifications = &notifications;
        environment.clock = [] { return kNow; };
        environment.homeDirectory = folder.path() / "home";
        environment.claudeConfigVariable = std::string();
        environment.scanWorkers = 1;
        model = std::make_unique<AIUsageModel>(folder.path() / "AI", std::move(environment));
        window = std::make_unique<QWidget>();
        window->resize(width, 900);
        WorkbenchModalEnvironment::setCoordinator(window.get(), &coordinator);
        AIUsageModuleView::Environment pageEnvironment;
        pageEnvironment.overviewTitle = QStringLiteral("用量与额度");
        pageEnvironment.returnToSettingsPrivacy = [this] { ++returnedToSettings; };
        pageEnvironment.clock = &clock;
        pageEnvironment.timeZone = [] { return std::string("Asia/Shanghai"); };
        pageEnvironment.location = [] { return std::string("上海"); };
        page = new AIUsageModuleView(*model, std::move(pageEnvironment), window.get());
        page->setGeometry(0, 0, width, 900);
        host = new WorkbenchModalHost(coordinator, window.get());
        host->setGeometry(0, 0, width, 900);
        coordinator.setHostWindow(window.get());
        window->show();
        pump();
    }

    void refreshed()
    {
        model->refresh();
        ASSERT_TRUE(CheckWait::until([&] { return !model->isRefreshing(); }, std::chrono::seconds(20)));
        pump();
    }

    void pump()
    {
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    QString backTitle() const
    {
        auto *header = page->section()->findChild<WBPageHeader *>();
        return header != nullptr && header->backButton() != nullptr ? header->backButton()->label().text : QString();
    }

    AIUsageDialogContent *dialogContent() const { return window->findChild<AIUsageDialogContent *>(); }

    void render(const QString &name)
    {
        for (const bool light : {true, false}) {
            WorkbenchEnvironmentValues look;
            look.appearance = light ? DarireriAppearance::light : DarireriAppearance::dark;
            look.systemLight = light;
            WorkbenchEnvironment::apply(window.get(), look);
            pump();
            const QString output =
                QString::fromStdString(ZazovoruVodaTests::TestPaths::renderDirectory() + "/ai-pages");
            QDir().mkpath(output);
            QImage image(window->size() * 2, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(2);
            image.fill(light ? QColor(236, 238, 242) : QColor(28, 30, 36));
            QPainter painter(&image);
            window->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
            painter.end();
            EXPECT_TRUE(image.save(output + QLatin1Char('/') + name +
                                       (light ? QStringLiteral("-light.png") : QStringLiteral("-dark.png")),
                                   "PNG"));
        }
    }

    TemporaryFolder folder;
    FakeAIQuotaNotifications notifications;
    UsageResetClock clock{[] { return kNow; }};
    std::unique_ptr<AIUsageModel> model;
    WorkbenchModalCoordinator coordinator;
    std::unique_ptr<QWidget> window;
    WorkbenchModalHost *host = nullptr;
    AIUsageModuleView *page = nullptr;
    int returnedToSettings = 0;
};

} // namespace

TEST_F(AIUsageModuleViewTest, EachDestinationShowsItsSectionAndBackTitle)
{
    make();
    EXPECT_EQ(page->objectName(), QStringLiteral("qz.page.ai"));
    EXPECT_TRUE(backTitle().isEmpty()) << "the overview has no back button";
    const struct
    {
        AIUsageDestination destination;
        const char *identifier;
    } cases[] = {
        {AIUsageDestination::providerPage(AIProvider::claude), "qz.page.ai.claude"},
        {AIUsageDestination::history(), "qz.page.ai.history"},
        {AIUsageDestination::prices(), "qz.page.ai.prices"},
        {AIUsageDestination::sources(), "qz.page.ai.sources"},
    };
    for (const auto &c : cases) {
        model->resetNavigation();
        model->navigate(c.destination);
        pump();
        EXPECT_EQ(page->objectName(), QString::fromUtf8(c.identifier));
        EXPECT_EQ(backTitle(), QStringLiteral("用量与额度")) << c.identifier;
    }
    // A detail opened from the history page names the history on its way back.
    model->resetNavigation();
    model->navigate(AIUsageDestination::history());
    model->navigate(AIUsageDestination::providerPage(AIProvider::codex));
    pump();
    EXPECT_EQ(backTitle(), QStringLiteral("Token 活动记录"));
    page->goBack();
    pump();
    EXPECT_EQ(page->objectName(), QStringLiteral("qz.page.ai.history"));

    // Before any reading Claude's detail shows the placeholder, never a 0 % bar.
    model->navigate(AIUsageDestination::providerPage(AIProvider::claude));
    pump();
    auto *card = page->section()->findChild<AIProviderQuotaCard *>();
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->presentation().rows.empty());
    EXPECT_EQ(returnedToSettings, 0);
}

TEST_F(AIUsageModuleViewTest, BackFromASourcesPageTheSettingsOpenedReturnsThereOnce)
{
    make();
    model->openSources(true);
    pump();
    EXPECT_EQ(backTitle(), QStringLiteral("隐私与锁定"));
    page->goBack();
    pump();
    EXPECT_EQ(returnedToSettings, 1);
    EXPECT_EQ(model->destination(), AIUsageDestination::overview());
    EXPECT_TRUE(model->navigationStack().empty());
    EXPECT_FALSE(model->returnsToSettingsPrivacy());
    // Opened from the page itself, back stays on the AI page.
    model->openSources(false);
    pump();
    EXPECT_EQ(backTitle(), QStringLiteral("用量与额度"));
    page->goBack();
    pump();
    EXPECT_EQ(returnedToSettings, 1);
    EXPECT_EQ(model->destination(), AIUsageDestination::overview());
}

TEST_F(AIUsageModuleViewTest, AMessageOpensTheErrorDialogOnlyWithoutAnotherDialog)
{
    make();
    // sources.json turned into a folder: switching a source cannot be saved and the settings stay.
    std::filesystem::create_directories(dataFolder() / "sources.json");
    EXPECT_FALSE(model->setSourceEnabled(AIProvider::codex, false));
    pump();
    ASSERT_TRUE(model->errorMessage().has_value());
    EXPECT_TRUE(model->configuration(AIProvider::codex).enabled);
    EXPECT_TRUE(page->isErrorPresented());
    auto *message = window->findChild<QWidget *>(QStringLiteral("qz.ai.error.message"));
    ASSERT_NE(message, nullptr);
    coordinator.requestDismissTopmost();
    pump();
    EXPECT_FALSE(page->isErrorPresented());
    EXPECT_FALSE(model->errorMessage().has_value()) << "closing the dialog reads the message";

    // With a dialog open the message shows in it, and closing that dialog clears it: no error dialog follows.
    model->presentDialog(AIUsageDialog::disconnect(AIProvider::claude));
    pump();
    ASSERT_NE(dialogContent(), nullptr);
    auto *confirm = window->findChild<WBButton *>(QStringLiteral("qz.ai.dialog.confirm"));
    ASSERT_NE(confirm, nullptr);
    confirm->click();
    pump();
    EXPECT_TRUE(model->errorMessage().has_value());
    EXPECT_TRUE(page->isDialogPresented()) << "a refused disconnect keeps its dialog";
    EXPECT_FALSE(page->isErrorPresented());
    ASSERT_NE(dialogContent(), nullptr);
    EXPECT_EQ(dialogContent()->shownMessage(), QString::fromStdString(*model->errorMessage()));
    coordinator.requestDismissTopmost();
    pump();
    EXPECT_FALSE(model->dialog().has_value());
    EXPECT_FALSE(model->errorMessage().has_value());
    EXPECT_FALSE(page->isErrorPresented());
}

TEST_F(AIUsageModuleViewTest, ARemovalTheFileRefusesKeepsItsDialog)
{
    make();
    model->editPrice({AIProvider::codex, "gpt-5", "1.25", "10", "", ""});
    ASSERT_TRUE(model->savePrice());
    std::filesystem::remove(dataFolder() / "model-prices.json");
    std::filesystem::create_directories(dataFolder() / "model-prices.json");
    model->navigate(AIUsageDestination::prices());
    pump();
    auto *remove = page->section()->findChild<WBButton *>(QStringLiteral("qz.ai.price.remove.codex:gpt-5"));
    ASSERT_NE(remove, nullptr);
    remove->click();
    pump();
    ASSERT_NE(dialogContent(), nullptr);
    window->findChild<WBButton *>(QStringLiteral("qz.ai.dialog.confirm"))->click();
    pump();
    EXPECT_TRUE(page->isDialogPresented());
    EXPECT_EQ(model->dialog(), AIUsageDialog::removePrice("codex:gpt-5"));
    EXPECT_EQ(model->prices().size(), 1u) << "the price stays as it was";
    ASSERT_NE(dialogContent(), nullptr);
    EXPECT_FALSE(dialogContent()->shownMessage().isEmpty());
    EXPECT_TRUE(std::filesystem::is_directory(dataFolder() / "model-prices.json"));
}

TEST_F(AIUsageModuleViewTest, HistoryPagesResetWithTheirFilters)
{
    make();
    model->navigate(AIUsageDestination::history());
    pump();
    page->setHistoryTab(1);
    page->setHistoryPage(5);
    page->setMonthPage(2);
    pump();
    EXPECT_EQ(page->historySelection().records.size(), 0u);
    // A new period resets only the record page, a new source both.
    model->setSelectedPeriod(AIUsagePeriod::month);
    pump();
    EXPECT_EQ(page->historyPage(), 0);
    EXPECT_EQ(page->monthPage(), 2);
    page->setHistoryPage(3);
    model->setSelectedProvider(AIProvider::claude);
    pump();
    EXPECT_EQ(page->historyPage(), 0);
    EXPECT_EQ(page->monthPage(), 0);
    page->setHistoryPageSize(12);
    EXPECT_EQ(page->historyPageSize(), 8) << "only 8, 16 and 32 are page sizes";
    page->setHistoryPageSize(32);
    EXPECT_EQ(page->historyPageSize(), 32);
}

TEST_F(AIUsageModuleViewTest, RendersOfEverySectionAtTwoWidths)
{
    writeClaudeReading(76);
    for (const int width : {912, 1408}) {
        window.reset();
        make(width);
        refreshed();
        const QString suffix = QStringLiteral("-%1").arg(width - 48);
        auto *claude = page->section()->findChild<AIProviderQuotaCard *>(QStringLiteral("qz.ai.provider.claude"));
        ASSERT_NE(claude, nullptr);
        ASSERT_EQ(claude->presentation().rows.size(), 1u);
        EXPECT_EQ(claude->presentation().rows[0].percentText, QStringLiteral("76%"));
        render(QStringLiteral("overview") + suffix);
        model->navigate(AIUsageDestination::providerPage(AIProvider::claude));
        pump();
        render(QStringLiteral("claude") + suffix);
        model->navigate(AIUsageDestination::sources());
        pump();
        render(QStringLiteral("sources") + suffix);
        model->navigate(AIUsageDestination::history());
        pump();
        render(QStringLiteral("history") + suffix);
        model->navigate(AIUsageDestination::prices());
        pump();
        render(QStringLiteral("prices") + suffix);
        model->presentDialog(AIUsageDialog::help());
        pump();
        render(QStringLiteral("help") + suffix);
        model->dismissDialog();
        model->resetNavigation();
        pump();
    }
}

} // namespace AIUsageModuleViewTestCases
