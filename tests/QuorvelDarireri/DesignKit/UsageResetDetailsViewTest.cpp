// The reset details block: which rows it shows for a moment in the workbench's zone, in another zone, for a date
// only, and that the shared clock's minute tick rewrites it in place.
#include "QuorvelDarireri/DesignKit/UsageResetDetailsView.h"

#include "QuorvelDarireri/DesignKit/UsageResetClock.h"
#include "QuorvelDarireri/DesignKit/WBText.h"

#include "ZazovoruVoda/Fixtures/FakeWallClock.h"

#include <gtest/gtest.h>

#include <QAccessible>

using namespace QuorvelDarireri;
using ZazovoruVoda::Date;
using ZazovoruVoda::UsageResetTime;

namespace UsageResetDetailsViewTestCases {

namespace {

// 2026-12-16 08:00:00 UTC; the reset 90 minutes later.
const Date kNow = Date::fromUnixSeconds(1797408000);
// That is 09:30 UTC, so 17:30 in Shanghai (UTC+8) and 01:30 in Los Angeles (UTC−8 in December),
// both on the 16th.
const Date kReset = kNow.addingSeconds(5400);

} // namespace

TEST(UsageResetDetailsViewTest, RowsFollowTheZonesTheResetIsKnownIn)
{
    const struct
    {
        const char *name;
        // In order: the exact moment, a bare date from the provider, and the source's zone; a row
        // fills the moment or the date, not both.
        UsageResetTime reset;
        std::vector<QString> contains;
        // Texts that must be missing. With only a date there is no moment to take an offset from,
        // so GMT+8 may not appear beside the place.
        std::vector<QString> absent;
    } rows[] = {
        {"a moment without a source zone is captioned with the workbench's place",
         {kReset, std::nullopt, std::nullopt},
         {QStringLiteral("1小时30分钟后重置"), QStringLiteral("工作台时间"), QStringLiteral("2026年12月16日 17:30"),
          QStringLiteral("上海 · GMT+8 · Asia/Shanghai"), QStringLiteral("来源时区未提供")},
         {}},
        {"a moment in the same zone reads once",
         {kReset, std::nullopt, std::string("Asia/Shanghai")},
         {QStringLiteral("两个时区对应同一重置时刻")},
         {QStringLiteral("来源时间")}},
        {"a moment in another zone shows both",
         {kReset, std::nullopt, std::string("America/Los_Angeles")},
         {QStringLiteral("来源时间"), QStringLiteral("America/Los_Angeles"),
          QStringLiteral("上海 · GMT+8 · Asia/Shanghai")},
         {}},
        {"a provider date only invents no zone",
         {std::nullopt, std::string("2026-12-20"), std::nullopt},
         {QStringLiteral("上海 · Asia/Shanghai"), QStringLiteral("服务商日期"),
          QStringLiteral("具体时间与来源时区未提供")},
         {QStringLiteral("GMT+8")}},
    };
    for (const auto &row : rows) {
        // A null clock with a fixed now keeps the countdown at 5400 s, 1小时30分钟, whatever the real
        // time is.
        UsageResetDetailsView view(row.reset, nullptr, "Asia/Shanghai", "上海", kNow);
        const QString text = view.text();
        for (const QString &part : row.contains)
            EXPECT_TRUE(text.contains(part)) << row.name << ": " << part.toStdString() << " in " << text.toStdString();
        for (const QString &part : row.absent)
            EXPECT_FALSE(text.contains(part)) << row.name << ": " << part.toStdString() << " in " << text.toStdString();
        // Whichever rows are shown, the name for a screen reader has to stay on one line.
        EXPECT_FALSE(view.accessibleName().contains(QLatin1Char('\n')));
    }
}

// Each row is one element to a screen reader, its title, value and caption read together in that order; the texts
// inside it are not stops of their own.
TEST(UsageResetDetailsViewTest, EachRowIsOneElementReadingItsTextsTogether)
{
    UsageResetDetailsView view({kReset, std::nullopt, std::string("America/Los_Angeles")}, nullptr, "Asia/Shanghai",
                               "上海", kNow);
    view.resize(480, 320);
    view.show();
    const QList<QWidget *> rows = view.findChildren<QWidget *>(QStringLiteral("qt_usage_reset_row"));
    // Stops here on another count, since the loop below indexes both lists up to 1.
    ASSERT_EQ(rows.size(), 2);
    // The texts are joined by the full-width comma, and the offset is written with the minus sign
    // U+2212, not a hyphen.
    const QString names[] = {
        QStringLiteral("工作台时间，2026年12月16日 17:30，上海 · GMT+8 · Asia/Shanghai"),
        QStringLiteral("来源时间，2026年12月16日 01:30，America/Los_Angeles · UTC−08:00"),
    };
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        QAccessibleInterface *row = QAccessible::queryAccessibleInterface(rows[i]);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->text(QAccessible::Name), names[i]);
        EXPECT_EQ(row->childCount(), 0) << "its texts are not stops of their own";
        EXPECT_EQ(row->role(), QAccessible::StaticText);
    }
}

TEST(UsageResetDetailsViewTest, TheMinuteTickRewritesTheCountdownInPlace)
{
    ZazovoruVoda::FakeWallClock wallClock{kNow};
    UsageResetClock clock(&wallClock);
    // No now is passed here: the view takes the time from the clock, which reads kNow from
    // wallClock.
    UsageResetDetailsView view({kReset, std::nullopt, std::nullopt}, &clock, "Asia/Shanghai", "上海");
    EXPECT_TRUE(view.text().startsWith(QStringLiteral("1小时30分钟后重置")));
    wallClock.set(kNow.addingSeconds(3600));
    // Restart sends the minute tick at once, so the test needn't wait for a real minute to pass.
    clock.restart();
    // 3600 of the 5400 s are gone, leaving 1800. The old text also contains 30分钟后重置, after its
    // hour, so startsWith is needed to tell the new text from the old.
    EXPECT_TRUE(view.text().startsWith(QStringLiteral("30分钟后重置"))) << view.text().toStdString();
}

} // namespace UsageResetDetailsViewTestCases
