/*
 * Checks how long a toast stays up, on a fake clock that moves only when a test advances it, so no
 * test really waits. Each post hands the current toast and action to the expiry, which calls back
 * with the text once its time has run out. The bench's callback records that text and clears the
 * toast only if it is still the one shown. A table covers durations and re-posts; separate tests
 * cover a leftover action, a newer toast and a cleared one.
 */
#include "QuorvelDarireri/WorkbenchScene/WorkbenchToastExpiry.h"

#include "QuorvelDarireri/Fakes/FakeToastTimer.h"

#include <gtest/gtest.h>

#include <vector>

namespace QuorvelDarireri {
namespace WorkbenchToastExpiryTestCases {

using namespace std::chrono_literals;

/// A toast and its action as the model holds them, with the expiry watching; expiring clears both when the text
/// still matches, as the status messages layer does.
struct ToastBench
{
    ToastBench()
        : clock(std::make_shared<FakeToastTimer::Clock>()),
          expiry(std::make_unique<FakeToastTimer>(clock), [this](const QString &text) {
              expired.push_back(text);
              // An empty toast equals no text, so a late call would be recorded in expired but
              // change nothing else.
              if (toast == text) {
                  toast.reset();
                  action.reset();
              }
          })
    {
    }

    void post(const QString &text, std::optional<QString> actionTitle = std::nullopt)
    {
        if (actionTitle)
            action = WorkbenchToastAction{text, *actionTitle, [] {}};
        else
            action.reset();
        // Toast and action are both in place before the single observe call, so the expiry never
        // sees the new text paired with the previous action.
        toast = text;
        expiry.observe(toast, action);
    }

    std::shared_ptr<FakeToastTimer::Clock> clock;
    std::optional<QString> toast;
    std::optional<WorkbenchToastAction> action;
    std::vector<QString> expired;
    // Declared last because its callback uses the members above: they are built before it and
    // destroyed after it.
    WorkbenchToastExpiry expiry;
};

struct Step
{
    // Counted from the start of the case, not from the previous step.
    std::chrono::milliseconds at;
    QString text;
    std::optional<QString> actionTitle;
};

struct ExpiryCase
{
    const char *name;
    std::vector<Step> posts;
    /// When the last toast must be gone (and not a moment before).
    std::chrono::milliseconds goneAt;
};

// Short texts get a floor of 4 s, or 8 s with an action, and longer ones 60 ms a character: 60 *
// 82 = 4920 ms passes the first floor, 60 * 152 = 9120 ms the second. A restart counts from the
// re-post, so 5000 + 8000 = 13000. In that row both titles are equal, yet post builds a new action
// each time, and that alone must restart the wait.
const std::vector<ExpiryCase> kExpiryCases = {
    {"plain toast lasts 4 s", {{0ms, "已保存", std::nullopt}}, 4000ms},
    {"a long text lasts 60 ms a character",
     {{0ms,
       "没有找到可以打开文件夹的文件管理器。项目位于 "
       "/home/user/下载/一个很长的文件夹名字/另一个文件夹/第三层文件夹/二〇二六年十二月的月度报告与附件.pdf",
       std::nullopt}},
     60ms * 82},
    {"a long text with its action lasts as long as it reads",
     {{0ms,
       "已将 12 个项目移到废纸篓，共 3.4 GB；其中 2 "
       "个项目位于受保护的文件夹，已跳过。可以在清理记录中查看每一项的原位置，或撤销本次清理。撤销只恢复仍在废纸篓里的"
       "项目，已经清空的项目无法恢复，请在撤销前确认废纸篓没有被清空过。恢复后的项目回到原来的文件夹，同名的项目会另起"
       "名字，不会覆盖现有的文件。",
       QStringLiteral("撤销")}},
     60ms * 152},
    {"toast with its action lasts 8 s", {{0ms, "已删除", QStringLiteral("撤销")}}, 8000ms},
    {"same text again keeps the first timer",
     {{0ms, "已保存", std::nullopt}, {2000ms, "已保存", std::nullopt}},
     4000ms},
    {"another text gets its own full time", {{0ms, "已保存", std::nullopt}, {2000ms, "已复制", std::nullopt}}, 6000ms},
    {"same text re-posted with an action restarts at 8 s",
     {{0ms, "已删除", std::nullopt}, {2000ms, "已删除", QStringLiteral("撤销")}},
     10000ms},
    {"same text re-posted with another action restarts at 8 s",
     {{0ms, "已删除", QStringLiteral("撤销")}, {5000ms, "已删除", QStringLiteral("撤销")}},
     13000ms},
    {"same text re-posted without its action restarts at 4 s",
     {{0ms, "已删除", QStringLiteral("撤销")}, {6000ms, "已删除", std::nullopt}},
     10000ms},
};

TEST(WorkbenchToastExpiryTest, ToastsGoAwayAfterTheirPostsDuration)
{
    for (const ExpiryCase &row : kExpiryCases) {
        SCOPED_TRACE(row.name);
        ToastBench bench;
        for (const Step &step : row.posts) {
            bench.clock->advance(step.at - bench.clock->now);
            // Before the first post there is no toast to check; the address tells that step apart
            // because the loop iterates by reference.
            if (&step != &row.posts.front()) {
                ASSERT_TRUE(bench.toast.has_value()) << "gone before a later post";
            }
            bench.post(step.text, step.actionTitle);
        }
        // Stops 1 ms short of the deadline, so the next advance pins it exactly. With goneAt 13000
        // and the last post at 5000, this moves 7999 ms.
        bench.clock->advance(row.goneAt - 1ms - bench.clock->now);
        EXPECT_TRUE(bench.toast.has_value()) << "gone too early";
        bench.clock->advance(1ms);
        EXPECT_FALSE(bench.toast.has_value()) << "still shown";
        EXPECT_FALSE(bench.action.has_value());
        EXPECT_FALSE(bench.expiry.isWaiting());
    }
}

TEST(WorkbenchToastExpiryTest, AnActionLeftFromAnEarlierToastNeitherShowsNorExtendsTheTime)
{
    ToastBench bench;
    bench.post(QStringLiteral("已删除"), QStringLiteral("撤销"));
    // Another text written without an action of its own: the earlier action stays in the model, unmatched.
    bench.toast = QStringLiteral("已复制");
    // Calls observe directly, since post without a title would reset the action this test needs
    // left over.
    bench.expiry.observe(bench.toast, bench.action);
    EXPECT_EQ(WorkbenchToastExpiry::matchingAction(bench.toast, bench.action), nullptr);
    EXPECT_EQ(WorkbenchToastExpiry::duration(bench.toast, bench.action), 4000ms);
    bench.clock->advance(4000ms);
    EXPECT_FALSE(bench.toast.has_value());
}

TEST(WorkbenchToastExpiryTest, AWaitThatEndsAfterANewerPostNeverClearsTheNewerToast)
{
    ToastBench bench;
    bench.post(QStringLiteral("已保存"));
    bench.clock->advance(3900ms);
    bench.post(QStringLiteral("已复制"));
    // Now at 4100 ms, past the first toast's 4000 but short of the second's 3900 + 4000 = 7900,
    // which the later 3800 ms reaches exactly.
    bench.clock->advance(200ms);
    EXPECT_EQ(bench.toast, QStringLiteral("已复制"));
    EXPECT_TRUE(bench.expired.empty());
    bench.clock->advance(3800ms);
    EXPECT_EQ(bench.expired, std::vector<QString>{QStringLiteral("已复制")});
}

TEST(WorkbenchToastExpiryTest, ClearingTheToastStopsTheWaitWithoutCallingIt)
{
    ToastBench bench;
    bench.post(QStringLiteral("已保存"));
    bench.toast.reset();
    bench.expiry.observe(bench.toast, bench.action);
    EXPECT_FALSE(bench.expiry.isWaiting());
    // Well beyond the 4 s the toast had, so a wait still running would have recorded its text.
    bench.clock->advance(10000ms);
    EXPECT_TRUE(bench.expired.empty());
}

} // namespace WorkbenchToastExpiryTestCases
} // namespace QuorvelDarireri
