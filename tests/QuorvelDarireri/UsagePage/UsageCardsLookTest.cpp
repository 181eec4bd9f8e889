/*
 * Draws the faces of the usage cards into one grid and checks that their texts can be read in each
 * look. A helper builds the grid once with fixture data at a fixed time, and the test then applies
 * one look after another to the same widgets. For each look it paints them at double resolution
 * over the opaque backdrop and hands the picture to the probe, which reports texts that do not
 * stand out. The light and dark pictures are also written to the render folder.
 */
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"
#include "QuorvelDarireri/Support/DialogLookProbe.h"
#include "QuorvelDarireri/Support/KitRender.h"
#include "QuorvelDarireri/UsagePage/ProviderQuotaCard.h"
#include "QuorvelDarireri/UsagePage/UsageAPIBalanceCard.h"
#include "QuorvelDarireri/UsagePage/UsageCardFixtures.h"
#include "QuorvelDarireri/UsagePage/UsageCardGrid.h"
#include "QuorvelDarireri/UsagePage/UsageEmptySourceCard.h"
#include "QuorvelDarireri/UsagePage/UsageEnableToggle.h"

#include "Support/TestPaths.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <memory>

using namespace QuorvelDarireri;
using namespace QuorvelDarireri::UsageCardFixtures;
using namespace ZazovoruVoda;

namespace UsageCardsLookTestCases {
namespace {

/// Every face a card of the overview can show, in one grid 1000 points wide (three columns), each with its switch.
std::unique_ptr<QWidget> overview()
{
    auto host = std::make_unique<QWidget>();
    // With this attribute `show()` still lays out and polishes the widgets, but no window appears
    // on the screen.
    host->setAttribute(Qt::WA_DontShowOnScreen);
    auto *grid = new UsageCardGrid(host.get());
    grid->setContentsMargins(24, 24, 24, 24);
    // Puts a card in the grid and, when it has a key, gives it a switch whose parent is the card.
    // The empty-source card passes no key and so gets no switch.
    const auto add = [&](UsageCardSurface *card, const QString &title, const QString &key, bool on, bool disabled) {
        grid->addWidget(card);
        if (!key.isEmpty())
            new UsageEnableToggle(title, key, on, disabled, card);
    };
    add(new UsageEmptySourceCard(QStringLiteral("添加或显示来源"),
                                 QStringLiteral("连接来源或调整卡片分类，记录和凭据会保留。"),
                                 QStringLiteral("配置用量"), QStringLiteral("square.grid.2x2")),
        {}, {}, false, false);

    auto fresh = traffic(source(ProviderUsageKind::iproyal, "住宅代理 · 东京", "1234567", 1),
                         reading(62'300'000'000, 100'000'000'000, 125));
    add(new ProviderQuotaCard(fresh, kNow), QStringLiteral("住宅代理 · 东京"), QStringLiteral("service.1"), true,
        false);

    // More used than allowed: 1,288,490,188,800 bytes are 1200 binary GB against a limit of 1024.
    auto overdrawn = traffic(source(ProviderUsageKind::bandwagon, "洛杉矶 VPS", "98765432109876543210", 2),
                             reading(1'288'490'188'800, 1'099'511'627'776, 30, ProviderUsageDisplayUnit::binaryGB));
    // Without the ready-made reset text the card has only the time to go by, here three days
    // (259,200 seconds) after `kNow`.
    overdrawn.state.snapshot->resetDateText.reset();
    overdrawn.state.snapshot->resetsAt = kNow.addingSeconds(3 * 86'400);
    add(new ProviderQuotaCard(overdrawn, kNow), QStringLiteral("洛杉矶 VPS"), QStringLiteral("service.2"), true, false);

    // No reading and two failures: the face of a source that has not been read successfully. Its
    // long category title also makes the tag cut its text.
    auto failed = traffic(source(ProviderUsageKind::iproyal, "备用订单", "2233445", 3), std::nullopt);
    failed.state.refresh.failureCount = 2;
    failed.categoryTitle = QStringLiteral("海外静态住宅代理与备用线路");
    add(new ProviderQuotaCard(failed, kNow), QStringLiteral("备用订单"), QStringLiteral("service.3"), true, false);

    auto paused = traffic(source(ProviderUsageKind::bandwagon, "香港 CN2", "7654321", 4),
                          reading(900'000'000'000, 1'000'000'000'000, 3 * 86'400));
    paused.source.enabled = false;
    add(new ProviderQuotaCard(paused, kNow), QStringLiteral("香港 CN2"), QStringLiteral("service.4"), false, false);

    // Refreshing for the first time, with nothing read yet; its switch is built disabled, as
    // during a refresh.
    auto refreshing = traffic(source(ProviderUsageKind::bandwagon, "新加坡", "5555555", 5), std::nullopt);
    refreshing.refreshing = true;
    add(new ProviderQuotaCard(refreshing, kNow), QStringLiteral("新加坡"), QStringLiteral("service.5"), true, true);

    add(new UsageAPIBalanceCard(
            balance("DeepSeek", balances({{"CNY", "110.00", "10.00", "100.00"}, {"USD", "-0.50", "0", "0"}}, false, 40),
                    true, 1),
            kNow),
        QStringLiteral("DeepSeek"), QStringLiteral("api.1"), true, false);
    auto unread = balance("DeepSeek 备用", std::nullopt, true, 2);
    unread.state.message = "API Key 无效";
    add(new UsageAPIBalanceCard(unread, kNow), QStringLiteral("DeepSeek 备用"), QStringLiteral("api.2"), true, false);
    add(new UsageAPIBalanceCard(balance("团队账号", balances({{"CNY", "3.20", "0", "3.20"}}, true, 7200), false, 3),
                                kNow),
        QStringLiteral("团队账号"), QStringLiteral("api.3"), false, false);

    // The margins of 24 on both sides add 48, so a host 1048 wide leaves the cards exactly 1000.
    host->resize(1000 + 48, grid->heightForWidth(1000) + 48);
    return host;
}

/// The host at 2x over the window's opaque backdrop, as the window shows the page.
QImage picture(QWidget *host, const DialogLookProbe::Look &look)
{
    // Twice the pixels with a device pixel ratio of 2 keeps the coordinates in points: the
    // 1048-point host fills 2096 pixels.
    QImage image(host->size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    QColor backdrop = WorkbenchMaterialSurface::backdropMaterial(look.light);
    backdrop.setAlpha(255);
    image.fill(backdrop);
    QPainter painter(&image);
    // `DrawChildren` without the window background leaves the filled backdrop visible behind the
    // cards.
    host->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.end();
    return image;
}

} // namespace

// Read off the picture, as a person sees it: every text of every card face against what lies behind it, in all six
// looks; the light and dark pictures are kept for a person to look at.
TEST(UsageCardsLookTest, EveryCardFaceReadsInEveryLook)
{
    const auto host = overview();
    host->show();
    QApplication::processEvents();
    const QString output = QString::fromStdString(ZazovoruVodaTests::TestPaths::renderDirectory() + "/usage-page");
    QDir().mkpath(output);
    QStringList unreadable;
    for (const DialogLookProbe::Look &look : DialogLookProbe::kLooks) {
        // The look is applied first and the events processed after it, so that updates it queued
        // have run before the picture is taken.
        KitRender::applyEnvironment(host.get(), look.appearance, look.light);
        QApplication::processEvents();
        const QImage image = picture(host.get(), look);
        if (look.appearance == DarireriAppearance::light || look.appearance == DarireriAppearance::dark)
            image.save(output + QStringLiteral("/cards-") + QLatin1String(look.name) + QStringLiteral(".png"));
        // The findings of all looks are collected and judged once at the end, so one failure lists
        // every unreadable text.
        unreadable << DialogLookProbe::unreadableTexts(host.get(), image, QLatin1String(look.name));
    }
    EXPECT_TRUE(unreadable.isEmpty()) << unreadable.join(QLatin1Char('\n')).toStdString();
}

} // namespace UsageCardsLookTestCases
