// The detail page of an API-balance source on the real balance model over the scripted balance client: its three
// actions reach the model and the presentation, every currency has its own card with the provider's texts and the
// query time on the workbench clock, and the read error names its reason, a read under way and a provider's wait,
// wrapped at the card's width. Renders of the reading, the error states and both together in both looks at 2x, and
// every text of each state read against what lies behind it in all six looks.
#include "QuorvelDarireri/DesignKit/WBCard.h"
#include "QuorvelDarireri/DesignKit/WBText.h"

#include "ZazovoruVoda/ServiceUsage/APIBalanceFailure.h"
#include "ZazovoruVoda/ServiceUsage/UsageDatePresentation.h"

#include "UsageStatisticsViewFixture.h"

#include <QAccessible>

using namespace QuorvelDarireri;
using namespace ZazovoruVoda;
namespace SourceID = ZazovoruVoda::UsagePresentationSourceID;

namespace UsageStatisticsViewTestCases {
namespace {

class UsageAPIBalanceDetailTest : public UsageStatisticsViewTest
{
protected:
    /// The balance document with `state` for the source (and `enabled` as given), then the page on its detail.
    void openDetail(const APIBalanceSourceState &state, bool enabled = true)
    {
        APIBalanceDocument balances;
        APIBalanceConfiguration source = balance;
        source.enabled = enabled;
        // A stored key, so that a refresh reaches the scripted client.
        source.credentialID = *Uuid::parse("0A1B2C3D-4E5F-4061-8273-0000000000C1");
        sources.balanceKeys.current[*source.credentialID] = "sk-detail-page-key";
        balances.sources = {source};
        balances.states[balance.id()] = state;
        APIBalanceStore{workbench() / "APIBalance" / "api-balances.json"}.save(balances, kNow);
        make();
        presentation.setSelectedAPIID(balance.id());
        pump();
        ASSERT_EQ(page->route(), UsageStatisticsView::Route::apiDetail);
    }

    QStringList cardTitles() const
    {
        QStringList titles;
        for (const WBCard *card : named(QStringLiteral("qz.usage.api.detail"))->findChildren<WBCard *>())
            titles << card->title().value_or(QString());
        return titles;
    }

    /// Every text and accessible name of the page, in widget order.
    QString pageText() const
    {
        QStringList texts;
        for (const QWidget *widget : named(QStringLiteral("qz.usage.api.detail"))->findChildren<QWidget *>())
            if (const auto *label = qobject_cast<const QLabel *>(widget))
                texts << label->text();
            else if (!widget->accessibleName().isEmpty() || !widget->accessibleDescription().isEmpty())
                texts << widget->accessibleName() << widget->accessibleDescription();
        return texts.join(QLatin1Char('|'));
    }

    WBButton *action(const char *identifier) const { return named<WBButton>(QString::fromLatin1(identifier)); }

    /// The value of the row labelled `label` inside `card`.
    const WBText *rowValue(const WBCard *card, const QString &label) const
    {
        for (const QWidget *row : card->findChildren<QWidget *>())
            if (row->accessibleName().startsWith(label + QLatin1Char(' '))) {
                const auto texts = row->findChildren<WBText *>();
                return texts.size() == 2 ? texts[1] : nullptr;
            }
        return nullptr;
    }

    static APIBalanceSourceState read(std::vector<APIBalanceAmount> balances, std::optional<std::string> message = {})
    {
        APIBalanceSourceState state;
        state.snapshot = APIBalanceSnapshot{*Uuid::parse("0A1B2C3D-4E5F-4061-8273-000000000001"),
                                            kNow.addingSeconds(-300), true, std::move(balances)};
        state.message = std::move(message);
        return state;
    }
};

TEST_F(UsageAPIBalanceDetailTest, EveryCurrencyHasItsOwnCardWithTheProvidersTextsAndTheWorkbenchClock)
{
    openDetail(read({{"CNY", "12.50", "2.50", "10.00"}, {"USD", "4.50", "5.00", "-0.50"}}));
    // The provider's order, one card each, nothing summed, the read error card absent without a message.
    EXPECT_EQ(cardTitles(), QStringList({QStringLiteral("CNY 余额"), QStringLiteral("USD 余额")}));
    const auto cards = named(QStringLiteral("qz.usage.api.detail"))->findChildren<WBCard *>();
    ASSERT_EQ(cards.size(), 2);
    const QString text = pageText();
    for (const char *expected :
         {"12.50", "2.50 CNY", "10.00 CNY", "4.50", "5.00 USD", "-0.50 USD", "DeepSeek API · 官方余额",
          "不同币种独立展示。余额接口不提供本机 Token 活动，也不据此推算消费明细。"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    // Each card holds its own currency only: no sum, no conversion.
    EXPECT_FALSE(cards[0]->findChildren<WBText *>().first()->text().contains(QStringLiteral("17")));
    for (const WBText *shown : cards[1]->findChildren<WBText *>())
        EXPECT_FALSE(shown->text().contains(QStringLiteral("CNY"))) << shown->text().toStdString();
    // The query time on the workbench's clock (Asia/Shanghai), its zone and place in the tooltip; the amounts'
    // tooltips are the amounts themselves.
    const Date observed = kNow.addingSeconds(-300);
    const WBText *time = rowValue(cards[0], QStringLiteral("查询时间"));
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->text().toStdString(), UsageDatePresentation::clockText(observed, zone));
    EXPECT_EQ(time->text(), QStringLiteral("2026年12月16日 15:55"));
    EXPECT_EQ(time->toolTip().toStdString(),
              UsageDatePresentation::clockAndZoneText(observed, zone, UsageDatePresentation::kDefaultLocation));
    const WBText *granted = rowValue(cards[0], QStringLiteral("赠送余额"));
    ASSERT_NE(granted, nullptr);
    EXPECT_EQ(granted->toolTip(), QStringLiteral("2.50 CNY"));
    render(QStringLiteral("api-detail-two-currencies"));
    // Every text of the state reads in all six looks at 2x.
    {
        const QStringList found = unreadable();
        EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(UsageAPIBalanceDetailTest, EachValueRowIsHeardAsOneElementWithItsLabelValueAndHelp)
{
    openDetail(read({{"CNY", "12.50", "2.50", "10.00"}}));
    const auto cards = named(QStringLiteral("qz.usage.api.detail"))->findChildren<WBCard *>();
    ASSERT_EQ(cards.size(), 1);
    const Date observed = kNow.addingSeconds(-300);
    struct Row
    {
        QString label;
        QString name;
        QString help;
    };
    const Row rows[] = {
        {QStringLiteral("赠送余额"), QStringLiteral("赠送余额 2.50 CNY"), QString()},
        {QStringLiteral("充值余额"), QStringLiteral("充值余额 10.00 CNY"), QString()},
        {QStringLiteral("查询时间"), QStringLiteral("查询时间 2026年12月16日 15:55"),
         QString::fromStdString(
             UsageDatePresentation::clockAndZoneText(observed, zone, UsageDatePresentation::kDefaultLocation))},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label.toStdString());
        const WBText *value = rowValue(cards[0], row.label);
        ASSERT_NE(value, nullptr);
        QAccessibleInterface *line = QAccessible::queryAccessibleInterface(value->parentWidget());
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->text(QAccessible::Name), row.name);
        // The time's help (its zone and place) is heard with it; an amount's help is the amount it already says.
        EXPECT_EQ(line->text(QAccessible::Description), row.help);
        // One element: the label and the value are not met again on their own.
        for (int index = 0; index < line->childCount(); ++index) {
            QAccessibleInterface *part = line->child(index);
            EXPECT_TRUE(part->state().invisible) << part->text(QAccessible::Name).toStdString();
        }
    }
}

TEST_F(UsageAPIBalanceDetailTest, TheHeaderActionsReachTheModelAndThePresentation)
{
    openDetail(read({{"CNY", "12.50", "2.50", "10.00"}}));
    // "编辑" opens the connection manager on this source's card.
    WBButton *edit = action("qz.usage.api.edit");
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->accessibleName(), QStringLiteral("编辑连接"));
    EXPECT_EQ(edit->text(), QStringLiteral("编辑"));
    click(edit);
    auto *manager = dynamic_cast<OpenedManager *>(presentation.connectionManager());
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->initialSourceID, SourceID::api(balance.id()));
    EXPECT_EQ(presentation.selectedAPIID(), balance.id()) << "the detail stays behind the manager";
    presentation.requestCloseConnectionManager();
    pump();

    // "刷新" reads this source once; while the read runs it is disabled, also for a read started elsewhere.
    sources.balances.holds = true;
    click(action("qz.usage.api.refresh"));
    EXPECT_EQ(sources.balances.calls.load(), 1);
    EXPECT_TRUE(balanceModel().refreshing().contains(balance.id()));
    EXPECT_FALSE(action("qz.usage.api.refresh")->isEnabled());
    sources.balances.releaseHeld();
    pump();
    EXPECT_TRUE(action("qz.usage.api.refresh")->isEnabled());

    // "移除" asks for this source's removal.
    WBButton *remove = action("qz.usage.api.remove");
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->text(), QStringLiteral("移除"));
    click(remove);
    ASSERT_TRUE(presentation.removingAPI().has_value());
    EXPECT_EQ(presentation.removingAPI()->id(), balance.id());
}

TEST_F(UsageAPIBalanceDetailTest, ATurnedOffSourceCannotBeRefreshedFromItsPage)
{
    openDetail(read({{"CNY", "12.50", "2.50", "10.00"}}), false);
    ASSERT_NE(action("qz.usage.api.refresh"), nullptr);
    EXPECT_FALSE(action("qz.usage.api.refresh")->isEnabled());
    EXPECT_TRUE(action("qz.usage.api.edit")->isEnabled());
    EXPECT_TRUE(action("qz.usage.api.remove")->isEnabled());
}

TEST_F(UsageAPIBalanceDetailTest, AReadErrorNamesItsReasonBesideTheKeptReading)
{
    struct Case
    {
        const char *name;
        bool withReading;
        APIBalanceFailure failure;
    };
    // In this order on one source: two failures before any reading, then a good reading, then three after it.
    const Case cases[] = {
        {"refused key, never read", false, APIBalanceFailure::authentication()},
        {"no connection, never read", false, APIBalanceFailure::transport()},
        {"refused key after a reading", true, APIBalanceFailure::authentication()},
        {"malformed or HTML reply", true, APIBalanceFailure::invalidResponse()},
        {"server failure", true, APIBalanceFailure::server(502)},
    };
    openDetail(APIBalanceSourceState{});
    EXPECT_TRUE(cardTitles().isEmpty()) << "never read and no error: only the note";
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        if (row.withReading && !balanceModel().state(balance.id()).snapshot) {
            sources.balances.reply = {};
            click(action("qz.usage.api.refresh"));
            ASSERT_TRUE(balanceModel().state(balance.id()).snapshot.has_value());
            EXPECT_EQ(cardTitles(), QStringList({QStringLiteral("CNY 余额")})) << "a good reading clears the error";
        }
        sources.balances.reply = [failure = row.failure](const APIBalanceConfiguration &) -> APIBalanceSnapshot {
            throw failure;
        };
        click(action("qz.usage.api.refresh"));
        const QStringList expected = row.withReading
                                         ? QStringList({QStringLiteral("CNY 余额"), QStringLiteral("余额读取")})
                                         : QStringList({QStringLiteral("余额读取")});
        EXPECT_EQ(cardTitles(), expected);
        const auto *reason = named<WBText>(QStringLiteral("qz.usage.api.read-error.message"));
        ASSERT_NE(reason, nullptr);
        EXPECT_EQ(reason->text().toStdString(), row.failure.message());
        EXPECT_EQ(reason->role(), WBText::Role::warning);
        if (std::string(row.name) == "refused key, never read")
            render(QStringLiteral("api-detail-never-read"));
    }
    render(QStringLiteral("api-detail-read-error"));
    {
        const QStringList found = unreadable();
        EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(UsageAPIBalanceDetailTest, ARunningReadAndAProvidersWaitAreSaidUnderTheOldReason)
{
    openDetail(read({{"CNY", "12.50", "2.50", "10.00"}}, APIBalanceFailure::authentication().message()));
    EXPECT_EQ(named(QStringLiteral("qz.usage.api.read-error.running")), nullptr);
    // A read that hangs (until the client's own timeout) says that it runs; the old sentence is marked as the
    // last read's.
    sources.balances.holds = true;
    click(action("qz.usage.api.refresh"));
    const auto *running = named<WBText>(QStringLiteral("qz.usage.api.read-error.running"));
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(running->text(), QStringLiteral("正在重新读取余额，以上是上次读取的结果。"));
    render(QStringLiteral("api-detail-reading"));
    {
        const QStringList found = unreadable();
        EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
    }

    // The provider asks to wait 120 s: the reason and the time of the next read.
    sources.balances.reply = [](const APIBalanceConfiguration &) -> APIBalanceSnapshot {
        throw APIBalanceFailure::rateLimited(120);
    };
    sources.balances.releaseHeld();
    pump();
    EXPECT_EQ(named(QStringLiteral("qz.usage.api.read-error.running")), nullptr);
    const auto *reason = named<WBText>(QStringLiteral("qz.usage.api.read-error.message"));
    ASSERT_NE(reason, nullptr);
    EXPECT_EQ(reason->text().toStdString(), APIBalanceFailure::rateLimited(120).message());
    const APIBalanceSourceState state = balanceModel().state(balance.id());
    ASSERT_TRUE(state.rateLimitUntil.has_value());
    const auto *wait = named<WBText>(QStringLiteral("qz.usage.api.read-error.wait"));
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(wait->text(), QStringLiteral("服务商要求稍候，") +
                                QString::fromStdString(UsageDatePresentation::clockText(*state.rateLimitUntil, zone)) +
                                QStringLiteral(" 后再自动读取。"));
    EXPECT_TRUE(wait->toolTip().contains(QStringLiteral("Asia/Shanghai")));
    render(QStringLiteral("api-detail-rate-limited"));
    {
        const QStringList found = unreadable();
        EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(UsageAPIBalanceDetailTest, ALongReasonWrapsAtTheCardsWidth)
{
    std::string message;
    for (int part = 0; part < 12; ++part)
        message += "服务商返回的说明很长，需要完整显示。";
    openDetail(read({{"CNY", "12.50", "2.50", "10.00"}}, message));
    const auto *reason = named<WBText>(QStringLiteral("qz.usage.api.read-error.message"));
    ASSERT_NE(reason, nullptr);
    const auto *card = named<WBCard>(QStringLiteral("qz.usage.api.read-error"));
    ASSERT_NE(card, nullptr);
    // The card spans the page, and the sentence its body: 14 points of insets on each side.
    EXPECT_GE(card->width(), window->width() - 48 - 2);
    EXPECT_GE(reason->width(), card->width() - 28 - 2);
    EXPECT_GT(reason->height(), reason->fontMetrics().height() * 1.5) << "wraps onto more lines";
    EXPECT_LE(card->height(), card->bodyTop() + reason->height() + 14 + 2) << "no blank room around the lines";
    EXPECT_EQ(reason->text().toStdString(), message);
    render(QStringLiteral("api-detail-long-reason"));
    {
        const QStringList found = unreadable();
        EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
    }
}

} // namespace
} // namespace UsageStatisticsViewTestCases
