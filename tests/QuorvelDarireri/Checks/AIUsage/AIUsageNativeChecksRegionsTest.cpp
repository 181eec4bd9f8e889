/*
 * Plants one layout or text fault at a time and requires exactly the expected checks to fail. The
 * layout tests build a small widget tree in an unmapped window, let a scenario's function disturb
 * it, run a check group while standard output is captured, and turn the printed PASS and FAIL
 * lines into a set of failed check numbers. That set, the returned failure count or the tallied
 * counts must then agree. Check numbers are positions in the printed output, so reordering or
 * adding a check shifts the expected sets. The text and dialog tests call the pure helper
 * functions directly with tables of borderline inputs.
 */
#include "QuorvelDarireri/AIUsagePage/AIDailyQuotaChart.h"
#include "QuorvelDarireri/AIUsagePage/AIQuotaLayoutInspection.h"
#include "QuorvelDarireri/Checks/AIUsage/AIUsageNativeChecks.h"

#include "ZazovoruVoda/Calendar/Calendar.h"

#include "tests/QuorvelDarireri/Support/CheckRunOutput.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace QuorvelDarireri {
namespace AIUsageNativeChecksRegionsTestCases {

namespace {

using ZazovoruVoda::AIProvider;

/// A window that counts as shown without being mapped, so frames are read without a window manager.
std::unique_ptr<QWidget> shownWindow(int width, int height)
{
    auto window = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint);
    // Must be set before show(): the widget then gets its visible state, and its children can be
    // visible too, while nothing appears on the screen.
    window->setAttribute(Qt::WA_DontShowOnScreen);
    window->setGeometry(0, 0, width, height);
    window->show();
    return window;
}

// The parent owns the result, so callers keep plain pointers. The geometry is in the parent's
// coordinates. The explicit show() is needed because the fixtures' windows are already visible,
// and Qt leaves a child added to a visible parent hidden until it is shown.
QWidget *named(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *widget = new QWidget(parent);
    widget->setObjectName(QString::fromUtf8(name));
    widget->setGeometry(geometry);
    widget->show();
    return widget;
}

/// The checks' verdicts, in order, of a run whose titles all end with `suffix`.
std::vector<std::string> verdictsInOrder(const std::string &output)
{
    std::vector<std::string> verdicts;
    std::istringstream lines(output);
    // Other lines, such as the DETAIL ones, are skipped, so a verdict's place in the result is its
    // check's number minus one.
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("PASS ", 0) == 0 || line.rfind("FAIL ", 0) == 0)
            verdicts.push_back(line.substr(0, 4));
    return verdicts;
}

// Numbers the verdicts from 1, as the expected sets do: PASS, FAIL, PASS, FAIL gives {2, 4}. An
// empty set means that nothing failed.
std::set<int> failedIndices(const std::vector<std::string> &verdicts)
{
    std::set<int> failed;
    for (std::size_t index = 0; index < verdicts.size(); ++index)
        if (verdicts[index] == "FAIL")
            failed.insert(int(index) + 1);
    return failed;
}

/// The top of a provider page as its Part lays it out at content width `width`: two equal cards 12 apart, the
/// title and the compact action in the validity card's heading, and the history notice with its text. The
/// title and action are children of their card, the text of its notice, so a planted move carries them along.
struct SurfacePage
{
    // Owns the whole tree; the pointers below only refer into it. A plant that deletes a widget
    // also deletes its children, so after the notice is deleted `text` must not be used either.
    std::unique_ptr<QWidget> window;
    QWidget *quota = nullptr;
    QWidget *validity = nullptr;
    QWidget *title = nullptr;
    QWidget *action = nullptr;
    QWidget *notice = nullptr;
    QWidget *text = nullptr;

    explicit SurfacePage(int width, int cardHeight = 290)
    {
        window = shownWindow(width, 700);
        // At width 816 a column is 402 and the second card starts at 414. The division rounds
        // down: at 1201 a column is 594, and one point stays free at the right edge.
        const int column = (width - 12) / 2;
        quota = named(window.get(), "qz.ai.detail.quota.codex", QRect(0, 100, column, cardHeight));
        validity = named(window.get(), "qz.ai.detail.validity", QRect(column + 12, 100, column, cardHeight));
        title = named(validity, "qz.ai.detail.validity.title", QRect(37, 16, 80, 18));
        // At width 816 the action covers 328 to 388 of the 402 wide card, which leaves 14 at its
        // right. Title and action share the centre line y = 25 (16 + 9 and 11 + 14).
        action = named(validity, "qz.ai.detail.manageSources", QRect(column - 14 - 60, 11, 60, 28));
        // The height of 38 is one 18 high text line with 10 above and 10 below. The text starts at
        // 36 and ends 12 before the notice's right edge.
        notice = named(window.get(), "qz.ai.detail.historyNotice", QRect(0, 500, width, 38));
        text = named(notice, "qz.ai.notice.text", QRect(36, 10, width - 48, 18));
    }
};

// One scenario: the page's measures, the change made to the finished page, and the 1-based numbers
// of the checks that must fail because of it. An empty set expects all seven to pass.
struct SurfaceCase
{
    const char *fault;
    int width;
    int cardHeight;
    std::function<void(SurfacePage &)> plant;
    std::set<int> failing;
};

} // namespace

TEST(AIUsageNativeChecksRegionsTest, EachPlantedSurfaceFaultFailsExactlyItsCheck)
{
    // Several rows sit on the two sides of a limit. A card height of 284 passes at page width 1200
    // but not at 1201, where 287 is asked for. The row with one 284 high card at width 816 clears
    // the 283 floor and still fails check 3, so that check also compares the two heights. Widening
    // the action moves only its left edge, so its distance from the card's right edge stays 14 and
    // check 5 is left alone.
    const std::vector<SurfaceCase> cases = {
        {"the page as laid out", 816, 290, [](SurfacePage &) {}, {}},
        {"a 1200-wide page keeps the ordinary 283 floor", 1200, 284, [](SurfacePage &) {}, {}},
        {"a 1201-wide page asks for the taller 287 floor", 1201, 284, [](SurfacePage &) {}, {3}},
        {"a second, smaller widget carries the quota card's name",
         816,
         290,
         [](SurfacePage &page) { named(page.window.get(), "qz.ai.detail.quota.codex", QRect(0, 0, 10, 10)); },
         {}},
        {"the validity card off by the gap", 816, 290, [](SurfacePage &page) { page.validity->move(420, 100); }, {2}},
        {"a card 6 shorter than its neighbour",
         816,
         290,
         [](SurfacePage &page) { page.validity->resize(page.validity->width(), 284); },
         {3}},
        {"a 61 wide action still counts as compact",
         816,
         290,
         [](SurfacePage &page) { page.action->setGeometry(page.action->geometry().adjusted(-1, 0, 0, 0)); },
         {}},
        {"a 62 wide action",
         816,
         290,
         [](SurfacePage &page) { page.action->setGeometry(page.action->geometry().adjusted(-2, 0, 0, 0)); },
         {4}},
        {"the action at the card's bottom",
         816,
         290,
         [](SurfacePage &page) { page.action->move(page.action->x(), 290 - 25 - 14); },
         {5}},
        {"a notice of two lines", 816, 290, [](SurfacePage &page) { page.notice->resize(816, 56); }, {6}},
        {"the notice text after a 14 point icon", 816, 290, [](SurfacePage &page) { page.text->move(34, 10); }, {7}},
        {"no history notice", 816, 290, [](SurfacePage &page) { delete page.notice; }, {1, 6, 7}},
    };
    for (const SurfaceCase &scenario : cases) {
        SCOPED_TRACE(scenario.fault);
        // A new page for each scenario keeps one planted fault from reaching the next.
        SurfacePage page(scenario.width, scenario.cardHeight);
        scenario.plant(page);
        CheckCounts counts;
        // GoogleTest allows one stdout capture at a time, so this call needs its
        // GetCapturedStdout() before the next scenario begins. No assertion that could leave the
        // test stands between the two.
        testing::internal::CaptureStdout();
        const int failures =
            AIUsageNativeChecks::checkProviderSurfaces(counts, AIProvider::codex, page.window.get(), scenario.width);
        const std::string output = testing::internal::GetCapturedStdout();
        const auto verdicts = verdictsInOrder(output);
        // Has to hold before the numbers are compared: with a line too many or too few, the later
        // positions would name other checks. The assertion ends the whole test, not just this
        // scenario.
        ASSERT_EQ(verdicts.size(), 7u) << output;
        EXPECT_EQ(failedIndices(verdicts), scenario.failing) << output;
        EXPECT_EQ(failures, int(scenario.failing.size()));
        // The counts hold the checks run and then the failures, so a page without its history
        // notice gives {7, 3}. Together with the printed verdicts and the return value, the same
        // outcome is confirmed in three ways.
        EXPECT_EQ(counts, (CheckCounts{7, std::int64_t(scenario.failing.size())}));
        // The trailing newline pins the end of the title, so a title with anything after the width
        // would not match.
        const std::string label = " in codex at " + std::to_string(scenario.width) + " pt\n";
        EXPECT_NE(
            output.find("history notice spans the page and retains its 17.6 pt line box plus 20 pt padding" + label),
            std::string::npos)
            << output;
        // The measurements are expected once per run, whether or not a check failed.
        EXPECT_EQ(QuorvelDarireriTests::countLinesStartingWith(output, "DETAIL AI provider codex at "), 1) << output;
    }
}

namespace {

/// The lower part of a Claude page as its Part lays it out at content width 816: the reset card with its window
/// choice, the measured daily history card, the history notice and below it the local token card with its figure
/// beside the record coverage card with its four facts.
struct LowerCards
{
    // Initialised before the constructor body runs, so the widgets made there already have a
    // visible parent. It owns them all, including the labels in `facts`.
    std::unique_ptr<QWidget> window = shownWindow(816, 1000);
    AIQuotaLayoutInspection inspection;
    QWidget *resets = nullptr;
    QWidget *choice = nullptr;
    QWidget *daily = nullptr;
    QWidget *notice = nullptr;
    QWidget *tokens = nullptr;
    QWidget *figure = nullptr;
    QWidget *coverage = nullptr;
    std::vector<QLabel *> facts;

    LowerCards()
    {
        AIQuotaLayoutInspection::install(window.get(), &inspection);
        const int column = (816 - 12) / 2;
        // The cards stack with gaps of 12: the resets end at 150, the daily card covers 162 to
        // 482, the notice 494 to 532, and the two local cards start at 544. Changing one height
        // means moving everything below it.
        resets = named(window.get(), "qz.ai.reset-details", QRect(0, 0, 816, 150));
        choice = named(resets, "qz.ai.reset-windows", QRect(14, 46, 160, 28));
        daily = named(window.get(), "qz.ai.detail.dailyHistory", QRect(0, 162, 816, 320));
        // The daily card is known to the registry under an identifier that differs from its object
        // name. The scenario of the unmeasured card changes only this entry and leaves the widget
        // in place.
        inspection.registerWidget(QStringLiteral("qz.ai.history.claude.section"), daily);
        notice = named(window.get(), "qz.ai.detail.historyNotice", QRect(0, 494, 816, 38));
        tokens = named(window.get(), "qz.ai.detail.tokens", QRect(0, 544, column, 200));
        figure = named(tokens, "qz.ai.tokens.total", QRect(14, 46, 120, 30));
        coverage = named(window.get(), "qz.ai.detail.coverage", QRect(column + 12, 544, column, 200));
        // The four facts land at y = 46, 74, 102 and 130. They get no object names, so a check can
        // tell them apart only by their text and position.
        int y = 46;
        for (const char *title : {"当前扫描", "读取文件", "本次识别", "保留历史"}) {
            auto *label = new QLabel(QString::fromUtf8(title), coverage);
            label->setGeometry(14, y, 60, 16);
            label->show();
            facts.push_back(label);
            y += 28;
        }
    }
};

// `windows` is handed to the check separately from the widgets, so a scenario can make the stated
// number of reset windows disagree with what the page shows.
struct LowerCase
{
    const char *fault;
    std::size_t windows;
    std::function<void(LowerCards &)> plant;
    std::set<int> failing;
};

} // namespace

TEST(AIUsageNativeChecksRegionsTest, EachPlantedLowerCardFaultFailsExactlyItsCheck)
{
    // The first rows cover how the number of windows and the choice depend on each other: two
    // windows need a choice, one must have none, and none at all passes only when the reset card
    // is gone too. Deleting the reset card also removes the choice inside it. Without the coverage
    // card, checks 4 and 5 fail but 6 still passes, as the token card keeps its 12 below the
    // notice.
    const std::vector<LowerCase> cases = {
        {"the page as laid out", 2, [](LowerCards &) {}, {}},
        {"one window and no choice", 1, [](LowerCards &cards) { delete cards.choice; }, {}},
        {"a choice for a single window", 1, [](LowerCards &) {}, {1}},
        {"two windows without a choice", 2, [](LowerCards &cards) { delete cards.choice; }, {1}},
        {"a reset card without any window", 0, [](LowerCards &cards) { delete cards.choice; }, {1}},
        {"no reset card and no window", 0, [](LowerCards &cards) { delete cards.resets; }, {}},
        {"the daily card never measured",
         2,
         [](LowerCards &cards) {
             // Points the section's identifier at the 38 high notice, so the daily card itself no
             // longer stands in the registry under it.
             cards.inspection.registerWidget(QStringLiteral("qz.ai.history.claude.section"), cards.notice);
         },
         {2}},
        {"the token figure outside its card",
         2,
         [](LowerCards &cards) {
             // Changing the parent hides a widget and resets its position, so geometry and show()
             // have to follow. Without show() the figure would be invisible instead of outside its
             // card; at y = 800 it lies below the card's bottom edge of 744.
             cards.figure->setParent(cards.window.get());
             cards.figure->setGeometry(0, 800, 120, 30);
             cards.figure->show();
         },
         {3}},
        {"two coverage facts swapped",
         2,
         [](LowerCards &cards) {
             // The first position is saved before it is overwritten; without it both labels would
             // end at y = 102. The swap leaves all four texts present, so only their order is
             // wrong.
             const QPoint first = cards.facts[1]->pos();
             cards.facts[1]->move(cards.facts[2]->pos());
             cards.facts[2]->move(first);
         },
         {4}},
        {"a coverage fact missing", 2, [](LowerCards &cards) { delete cards.facts[3]; }, {4}},
        {"the coverage card off by the gap",
         2,
         [](LowerCards &cards) { cards.coverage->move(cards.coverage->x() + 3, cards.coverage->y()); },
         {5}},
        {"a coverage card shorter than its neighbour",
         2,
         [](LowerCards &cards) { cards.coverage->resize(cards.coverage->width(), 190); },
         {5}},
        {"both local cards 16 below the notice",
         2,
         [](LowerCards &cards) {
             // Both cards move by the same 4, from 544 to 548. They stay level with each other, so
             // check 5 passes and only the distance to the notice, now 16, is wrong.
             cards.tokens->move(0, cards.tokens->y() + 4);
             cards.coverage->move(cards.coverage->x(), cards.coverage->y() + 4);
         },
         {6}},
        {"no coverage card", 2, [](LowerCards &cards) { delete cards.coverage; }, {4, 5}},
    };
    for (const LowerCase &scenario : cases) {
        SCOPED_TRACE(scenario.fault);
        LowerCards cards;
        scenario.plant(cards);
        CheckCounts counts;
        testing::internal::CaptureStdout();
        // The width of 816 matches the fixture's window and column arithmetic and appears in the
        // printed titles, so the three must change together.
        const int failures = AIUsageNativeChecks::checkProviderCards(counts, AIProvider::claude, cards.window.get(),
                                                                     cards.inspection, scenario.windows, 816);
        const std::string output = testing::internal::GetCapturedStdout();
        const auto verdicts = verdictsInOrder(output);
        ASSERT_EQ(verdicts.size(), 6u) << output;
        EXPECT_EQ(failedIndices(verdicts), scenario.failing) << output;
        EXPECT_EQ(failures, int(scenario.failing.size()));
        EXPECT_NE(output.find("the local cards follow the history notice 12 pt below it in claude at 816 pt\n"),
                  std::string::npos)
            << output;
        EXPECT_EQ(QuorvelDarireriTests::countLinesStartingWith(output, "DETAIL AI provider cards claude at 816 pt"), 1)
            << output;
    }
}

namespace {

/// The overview's two quota cards as registered regions: a weekly-only Codex card, whose weekly bar stands in its
/// first row and whose explanation fills its second, beside a Claude card with both windows.
struct QuotaCards
{
    std::unique_ptr<QWidget> window = shownWindow(700, 300);
    AIQuotaLayoutInspection inspection;
    // Keyed by the name without its "qz.ai.quota." prefix, so plants can reach a region as
    // "footer.codex".
    std::map<std::string, QWidget *> regions;

    QuotaCards()
    {
        AIQuotaLayoutInspection::install(window.get(), &inspection);
        // Codex takes x = 0 to 300 and Claude 320 to 620, with equal headers and footers, so the
        // shared rows can be compared between the cards.
        for (const auto &[provider, x] : {std::pair{"codex", 0}, std::pair{"claude", 320}}) {
            add(std::string("header.") + provider, QRect(x, 0, 300, 40));
            add(std::string("footer.") + provider, QRect(x, 200, 300, 20));
        }
        // In these keys 0 is the five-hour window and 1 the weekly one. Codex has no 0: its weekly
        // row stands at y = 50 beside Claude's five-hour row, and its explanation at y = 100
        // beside Claude's weekly row.
        add("codex.1", QRect(0, 50, 300, 30));
        add("codex.1.progress", QRect(0, 70, 300, 6));
        add("codex.availability", QRect(0, 100, 300, 30));
        add("claude.0", QRect(320, 50, 300, 30));
        add("claude.0.progress", QRect(320, 70, 300, 6));
        add("claude.1", QRect(320, 100, 300, 30));
        add("claude.1.progress", QRect(320, 120, 300, 6));
    }
    void add(const std::string &key, const QRect &geometry)
    {
        // The same full name serves as object name and registry identifier, so a region can be
        // found by either. Plants also call this after construction to add a region that should
        // not be there.
        const std::string name = "qz.ai.quota." + key;
        QWidget *widget = named(window.get(), name.c_str(), geometry);
        regions[key] = widget;
        inspection.registerWidget(QString::fromStdString(name), widget);
    }
};

} // namespace

TEST(AIUsageNativeChecksRegionsTest, EachPlantedQuotaRowFaultFailsExactlyItsCheck)
{
    // Matched by position with the `failing` list below, so a row added here needs its set at the
    // same index there.
    const std::vector<std::pair<const char *, std::function<void(QuotaCards &)>>> plants = {
        {"the cards as laid out", [](QuotaCards &) {}},
        {"a Claude header exactly 1 taller",
         [](QuotaCards &cards) { cards.regions["header.claude"]->resize(300, 41); }},
        {"Codex's weekly bar 1.5 below Claude's five-hour bar",
         [](QuotaCards &cards) {
             // A widget's geometry holds whole numbers only, so the half point is planted through
             // the registry. The rectangle is relative to the bar: its top reads as 70 + 1.5 =
             // 71.5 while Claude's bar stays at 70, and the widget itself does not move.
             cards.inspection.registerRegion(QStringLiteral("qz.ai.quota.codex.1.progress"),
                                             cards.regions["codex.1.progress"], QRectF(0, 1.5, 300, 6));
         }},
        {"a footer pushed down by a longer status",
         [](QuotaCards &cards) { cards.regions["footer.codex"]->move(0, 202); }},
        {"a progress bar made up for the missing five-hour window",
         [](QuotaCards &cards) { cards.add("codex.0.progress", QRect(0, 90, 300, 6)); }},
        {"no explanation of the missing window", [](QuotaCards &cards) { delete cards.regions["codex.availability"]; }},
    };
    // The last two plants both fail check 4: a bar for a window that has no data, and no
    // explanation why the window is missing, break the same rule.
    const std::vector<std::set<int>> failing = {{}, {1}, {2}, {3}, {4}, {4}};
    for (std::size_t index = 0; index < plants.size(); ++index) {
        SCOPED_TRACE(plants[index].first);
        QuotaCards cards;
        plants[index].second(cards);
        CheckCounts counts;
        testing::internal::CaptureStdout();
        // The 864 is the page width named in the printed lines; the fixture's own window is 700
        // wide.
        const int failures = AIUsageNativeChecks::checkQuotaRows(counts, cards.window.get(), cards.inspection, 864);
        const std::string output = testing::internal::GetCapturedStdout();
        const auto verdicts = verdictsInOrder(output);
        ASSERT_EQ(verdicts.size(), 4u) << output;
        EXPECT_EQ(failedIndices(verdicts), failing[index]) << output;
        EXPECT_EQ(failures, int(failing[index].size()));
        EXPECT_NE(output.find("AI provider headers share a stable row despite differing source and membership "
                              "metadata at 864 pt\n"),
                  std::string::npos);
        // This text can be the same in all scenarios because no plant touches the Codex header.
        EXPECT_NE(output.find("DETAIL AI quota native regions at 864 pt: header.codex=Optional((0.0, 0.0, 300.0, "
                              "40.0))"),
                  std::string::npos)
            << output;
    }
}

TEST(AIUsageNativeChecksRegionsTest, AQuotedTextKeepsItsDetailLineOnOneReadableLine)
{
    struct Case
    {
        const char *shape;
        QString text;
        QString quoted;
    };
    const std::vector<Case> cases = {
        {"plain Chinese text", QStringLiteral("1月2日 · 5 小时窗口 0%"), QStringLiteral("\"1月2日 · 5 小时窗口 0%\"")},
        {"an inner quote and a backslash", QStringLiteral("a \"b\" \\ c"), QStringLiteral("\"a \\\"b\\\" \\\\ c\"")},
        {"line break, return and tab", QStringLiteral("a\nb\rc\td"), QStringLiteral("\"a\\nb\\rc\\td\"")},
        {"other control characters", QStringLiteral("x") + QChar(0x1B) + QChar(0x7F) + QChar(0) + QStringLiteral("y"),
         QStringLiteral("\"x\\u{1B}\\u{7F}\\0y\"")},
    };
    for (const Case &scenario : cases)
        EXPECT_EQ(AIUsageNativeChecks::quotedLiteral(scenario.text), scenario.quoted) << scenario.shape;
}

TEST(AIUsageNativeChecksRegionsTest, ADayLabelMustNameItsOwnReadingOrItsMissingWindow)
{
    using ZazovoruVoda::AIQuotaSource;
    ZazovoruVoda::AIQuotaDailyWindowSeries fiveHours;
    // 300 minutes is the window that the labels below call "5 小时窗口"; a missing day has to be named
    // with this title.
    fiveHours.durationMinutes = 300;
    // Only the source is set, since it decides which wording the label must carry. The optional
    // matches the table, where an empty one stands for a day without a reading.
    const auto reading = [](AIQuotaSource source) {
        ZazovoruVoda::AIQuotaDailyReading made;
        made.source = source;
        return std::optional(made);
    };
    struct Case
    {
        const char *shape;
        QString text;
        std::optional<ZazovoruVoda::AIQuotaDailyReading> reading;
        bool described;
    };
    // A day without a reading needs the window's title directly followed by the missing phrase; a
    // blank between them or another window's title fails. A day with a reading needs both the
    // last-observation phrase and the wording of its own source. Other text, such as a percentage
    // or a date, may stand around them.
    const std::vector<Case> cases = {
        {"missing day, title and phrase joined, then a date", QStringLiteral("5 小时窗口无额度读数，1月2日"),
         std::nullopt, true},
        {"missing day, a blank between title and phrase", QStringLiteral("5 小时窗口 无额度读数"), std::nullopt, false},
        {"missing day named with another window", QStringLiteral("每周窗口无额度读数"), std::nullopt, false},
        {"local session", QStringLiteral("当天最后观测 40%，来源：Codex 本地会话额度"),
         reading(AIQuotaSource::localSession), true},
        {"status line", QStringLiteral("当天最后观测 · Claude 官方状态栏读数"),
         reading(AIQuotaSource::claudeStatusLine), true},
        {"official client", QStringLiteral("当天最后观测 · Claude 官方客户端额度"), reading(AIQuotaSource::claudeCLI),
         true},
        {"imported", QStringLiteral("当天最后观测 · 用户导入的额度读数"), reading(AIQuotaSource::imported), true},
        {"manual", QStringLiteral("当天最后观测 · 用户手动记录"), reading(AIQuotaSource::manual), true},
        {"manual reading labelled as imported", QStringLiteral("当天最后观测 · 用户导入的额度读数"),
         reading(AIQuotaSource::manual), false},
        {"reading without the last-observation phrase", QStringLiteral("用户手动记录"), reading(AIQuotaSource::manual),
         false},
        {"a reading labelled as a missing day", QStringLiteral("5 小时窗口无额度读数"),
         reading(AIQuotaSource::localSession), false},
    };
    for (const Case &scenario : cases)
        EXPECT_EQ(AIUsageNativeChecks::labelDescribesDay(scenario.text, scenario.reading, fiveHours),
                  scenario.described)
            << scenario.shape;
}

TEST(AIUsageNativeChecksRegionsTest, APageShowsATextWhateverWhiteSpaceSeparatesItsWords)
{
    const auto window = shownWindow(400, 300);
    // The doubled blanks, the line break and the run of three blanks all have to match single
    // blanks in the wanted text.
    auto *label = new QLabel(QStringLiteral("1月2日  ·\n 5 小时窗口   0%"), window.get());
    label->show();
    auto *hidden = new QLabel(QStringLiteral("隐藏的文字"), window.get());
    hidden->hide();
    struct Case
    {
        const char *shape;
        QString wanted;
        bool shown;
    };
    // Only white space is treated loosely: the words must still follow one another in the wanted
    // order, and a text held only by a hidden label does not count as shown.
    const std::vector<Case> cases = {
        {"single blanks against runs of blanks and a line break", QStringLiteral("1月2日 · 5 小时窗口 0%"), true},
        {"a part of the label", QStringLiteral("小时窗口 0%"), true},
        {"words in another order", QStringLiteral("0% 5 小时窗口"), false},
        {"a hidden label", QStringLiteral("隐藏的文字"), false},
    };
    for (const Case &scenario : cases)
        EXPECT_EQ(AIUsageNativeChecks::pageShowsText(window.get(), scenario.wanted), scenario.shown) << scenario.shape;
    // Without a page to search the answer is false, not a crash.
    EXPECT_FALSE(AIUsageNativeChecks::pageShowsText(nullptr, QStringLiteral("0%")));
}

TEST(AIUsageNativeChecksRegionsTest, DialogChromeKeepsReadableSeparateRegionsInsideTheWindow)
{
    const QRectF content(0, 0, 864, 660);
    // Stacks the three regions from y = 100, each raised by `overlap` into the one above. With
    // heights 52, 200 and 64 and no overlap they cover 100 to 152, 152 to 352 and 352 to 416.
    // QRectF's bottom is y plus height, so no off-by-one creeps in. At width 470, x = 197 centres
    // the dialog in 864.
    const auto regions = [](double headerHeight, double bodyHeight, double footerHeight, double overlap, double width) {
        const QRectF header(197, 100, width, headerHeight);
        const QRectF body(197, header.bottom() - overlap, width, bodyHeight);
        const QRectF footer(197, body.bottom() - overlap, width, footerHeight);
        return AIUsageNativeChecks::DialogRegions{header, body, footer};
    };
    struct Case
    {
        const char *shape;
        AIUsageNativeChecks::DialogRegions regions;
        double minimumBody;
        bool fits;
    };
    // An overlap of 2 is tolerated and 3 is not. The body must be higher than its minimum, so 180
    // against 180 fails, and the width must exceed 100. Rows that test another limit use a minimum
    // of 12, which keeps the body from being the cause. In the last row the footer ends at 100 +
    // 52 + 600 + 64 = 816, past the window's 660.
    const std::vector<Case> cases = {
        {"a readable dialog", regions(52, 200, 64, 0, 470), 180, true},
        {"regions overlapping by 2", regions(52, 200, 64, 2, 470), 180, true},
        {"regions overlapping by 3", regions(52, 200, 64, 3, 470), 180, false},
        {"a 31 high footer", regions(52, 200, 31, 0, 470), 12, false},
        {"a 19 high header", regions(19, 200, 64, 0, 470), 12, false},
        {"a body exactly at its minimum", regions(52, 180, 64, 0, 470), 180, false},
        {"regions 100 wide", regions(52, 200, 64, 0, 100), 12, false},
        {"regions 101 wide", regions(52, 200, 64, 0, 101), 12, true},
        {"a footer past the window's bottom", regions(52, 600, 64, 0, 470), 12, false},
    };
    for (const Case &scenario : cases)
        EXPECT_EQ(AIUsageNativeChecks::dialogChromeFits(content, scenario.minimumBody, scenario.regions), scenario.fits)
            << scenario.shape;
}

TEST(AIUsageNativeChecksRegionsTest, EachDialogRowHoldsItsDialogToItsOwnLimits)
{
    using Row = AIUsageNativeChecks::DialogRow;
    const QRectF content(0, 0, 864, 660);
    // Header 52 and footer 64 around a body of the given height, 470 wide.
    const auto stacked = [](double body, double header = 52, double footer = 64) {
        const QRectF top(197, 60, 470, header);
        const QRectF middle(197, top.bottom(), 470, body);
        return std::optional<AIUsageNativeChecks::DialogRegions>(
            AIUsageNativeChecks::DialogRegions{top, middle, QRectF(197, middle.bottom(), 470, footer)});
    };
    struct Case
    {
        const char *dialog;
        Row row;
        bool ready;
        std::optional<AIUsageNativeChecks::DialogRegions> regions;
        // Only the manual rows carry a width. For them an empty value means that the form is
        // outside the host and fails; the passing rows of the other kinds have none.
        std::optional<double> width;
        bool passes;
    };
    // A manual form is judged even when not ready, but has to be 470 wide with a body above 180; a
    // reminder has to be ready. A confirmation must stay below 350 in all (52 + 179 + 118 = 349
    // passes, 52 + 170 + 128 = 350 fails) and its body below 180. A short error must stay below
    // 300 with a body below 120. The failing rows break one limit each: a 180 high confirmation
    // body comes with a total of only 260.
    const std::vector<Case> cases = {
        {"a manual form in the host", Row::manual, true, stacked(300), 470, true},
        {"a manual form judged as it stands after a slow wait", Row::manual, false, stacked(300), 470, true},
        {"a manual form 480 wide", Row::manual, true, stacked(300), 480, false},
        {"a manual form outside the host", Row::manual, true, stacked(300), std::nullopt, false},
        {"a manual form with a 180 high body", Row::manual, true, stacked(180), 470, false},
        {"a reminder", Row::plain, true, stacked(200), std::nullopt, true},
        {"a reminder that never became ready", Row::plain, false, stacked(200), std::nullopt, false},
        {"a reminder without its regions", Row::plain, true, std::nullopt, std::nullopt, false},
        {"a confirmation 349 high", Row::confirmation, true, stacked(179, 52, 118), std::nullopt, true},
        {"a confirmation 350 high", Row::confirmation, true, stacked(170, 52, 128), std::nullopt, false},
        {"a confirmation with a 180 high body", Row::confirmation, true, stacked(180, 40, 40), std::nullopt, false},
        {"a short error of 119 in under 300", Row::shortError, true, stacked(119, 52, 64), std::nullopt, true},
        {"a short error with a 120 high body", Row::shortError, true, stacked(120, 52, 64), std::nullopt, false},
        {"a short error panel 300 high", Row::shortError, true, stacked(100, 100, 100), std::nullopt, false},
    };
    for (const Case &scenario : cases)
        EXPECT_EQ(AIUsageNativeChecks::dialogRowPasses(scenario.row, scenario.ready, content, scenario.regions,
                                                       scenario.width),
                  scenario.passes)
            << scenario.dialog;
}

namespace {

/// Claude's chart over the suite's synthetic history in a shown window with a registry, and the history the checks
/// expect of it: a zero five-hour reading two days back, days without readings between the observed ones.
struct DailyChart
{
    // `now` and `calendar` must stay declared before `history`, whose initialiser reads them. The
    // single stored moment also keeps the history and the day identifiers on the same days if
    // midnight passes during the test.
    ZazovoruVoda::Date now = ZazovoruVoda::Date::now();
    ZazovoruVoda::Calendar calendar = ZazovoruVoda::Calendar::current();
    ZazovoruVoda::AIQuotaDailyHistory history{AIUsageNativeChecks::syntheticQuotaHistory(now), AIProvider::claude, now,
                                              calendar, 31};
    std::unique_ptr<QWidget> window = shownWindow(900, 400);
    AIQuotaLayoutInspection inspection;
    AIDailyQuotaChart *chart = nullptr;

    DailyChart()
    {
        AIQuotaLayoutInspection::install(window.get(), &inspection);
        AIDailyQuotaChart::Inputs inputs;
        inputs.series = history.series;
        inputs.days = history.days;
        inputs.timeZone = calendar.timeZoneIdentifier();
        // Has to match the "claude" in the identifiers that id() builds, or the plants would
        // address regions the chart never registered.
        inputs.identifier = "claude";
        chart = new AIDailyQuotaChart(inputs, window.get());
        chart->setGeometry(20, 20, 816, chart->sizeHint().height());
        chart->show();
    }
    /// The day `back` days before today.
    ZazovoruVoda::Date day(int back) const { return *calendar.startOfDay(*calendar.addingDays(-back, now)); }
    QString id(const QString &suffix, int back) const
    {
        // For example, ".300.point." with 2 names the point of the 300-minute window two days ago.
        // The day's start, not the current time, goes into the name.
        return QStringLiteral("qz.ai.history.claude") + suffix + AIDailyQuotaChart::epochText(day(back));
    }
    /// The chart's own frame of a region, in the chart's coordinates.
    QRectF local(const QString &identifier) const
    {
        // The region must already be registered, since the optional is read without a test. The
        // registry answers in global coordinates while registerRegion takes the chart's own, so a
        // plant converts here before it shifts a frame and registers it again.
        const QRectF frame = *inspection.screenFrame(identifier);
        return QRectF(chart->mapFromGlobal(frame.topLeft()), frame.size());
    }
};

} // namespace

TEST(AIUsageNativeChecksRegionsTest, EachPlantedDailyChartFaultFailsItsChecks)
{
    // The checks of Claude's chart in order: 1 mounted, 2 shape, 3 gaps and baseline, 4 padding, 5 and 6 the
    // five-hour line and labels, 7 and 8 the weekly ones, 9 the zero on the baseline, 10 the hover text, 11 the
    // column kept still.
    const std::vector<std::pair<const char *, std::function<void(DailyChart &)>>> plants = {
        {"the chart as drawn", [](DailyChart &) {}},
        {"a column off by the gap",
         [](DailyChart &c) {
             // Moves only the column, not the points over it, so the spacing check fails and with
             // it the line checks of both windows (3, 5 and 7).
             const QString cell = c.id(QStringLiteral(".quota.cell."), 10);
             c.inspection.registerRegion(cell, c.chart, c.local(cell).translated(5, 0));
         }},
        {"a column standing 2 above the baseline",
         [](DailyChart &c) {
             const QString cell = c.id(QStringLiteral(".quota.cell."), 10);
             c.inspection.registerRegion(cell, c.chart, c.local(cell).translated(0, -2));
         }},
        {"a padding day given a column",
         [](DailyChart &c) {
             for (const auto &cell : c.history.days)
                 if (!cell.isInRange) {
                     // One padding day is enough for the fault, so the function returns after the
                     // first.
                     c.inspection.registerRegion(AIUsageNativeChecks::dayCellIdentifier("claude", cell.date), c.chart,
                                                 QRectF(0, 0, 10, 10));
                     return;
                 }
         }},
        {"a line drawn across a missing day",
         [](DailyChart &c) {
             // Three days back has no five-hour reading. Giving that day a point, with its
             // column's frame, makes the line appear to run through the gap.
             c.inspection.registerRegion(c.id(QStringLiteral(".300.point."), 3), c.chart,
                                         c.local(c.id(QStringLiteral(".quota.cell."), 3)));
         }},
        {"a zero drawn a point above the baseline",
         [](DailyChart &c) {
             // The zero reading is two days back. One point of height is enough to fail both the
             // line check and the check that a zero rests on the baseline (5 and 9).
             const QString point = c.id(QStringLiteral(".300.point."), 2);
             c.inspection.registerRegion(point, c.chart, c.local(point).translated(0, -1));
         }},
        {"a missing day labelled as observed",
         [](DailyChart &c) {
             // The new name replaces the button's whole text. It claims a five-hour reading that
             // does not exist and no longer mentions the weekly window, so the label checks of
             // both windows fail (6 and 8).
             for (QAbstractButton *button : c.chart->dayButtons())
                 if (button->objectName() == c.id(QStringLiteral(".quota.day."), 3))
                     button->setAccessibleName(QStringLiteral("5 小时窗口 9%；当天最后观测；用户导入的额度读数"));
         }},
    };
    // Paired with `plants` by index; both lists must keep the same length and order.
    const std::vector<std::set<int>> failing = {{}, {3, 5, 7}, {3}, {4}, {5}, {5, 9}, {6, 8}};
    for (std::size_t index = 0; index < plants.size(); ++index) {
        SCOPED_TRACE(plants[index].first);
        DailyChart chart;
        // The numbering of the eleven checks counts a line check and a label check for each of two
        // windows, so a history with another number of series would shift it.
        ASSERT_EQ(chart.history.series.size(), 2u);
        plants[index].second(chart);
        testing::internal::CaptureStdout();
        const CheckCounts counts =
            AIUsageNativeChecks::checkDailyChart(AIProvider::claude, chart.history, chart.window.get(),
                                                 chart.inspection, 816, chart.calendar.timeZoneIdentifier());
        const std::string output = testing::internal::GetCapturedStdout();
        const auto verdicts = verdictsInOrder(output);
        ASSERT_EQ(verdicts.size(), 11u) << output;
        EXPECT_EQ(failedIndices(verdicts), failing[index]) << output;
        EXPECT_EQ(counts, (CheckCounts{11, std::int64_t(failing[index].size())}));
        // The hover check makes the chart show a day's details; afterwards no day may stay
        // hovered, whatever fault was planted.
        EXPECT_EQ(chart.chart->hoveredDate(), std::nullopt) << "the hover is taken back";
    }
}

} // namespace AIUsageNativeChecksRegionsTestCases
} // namespace QuorvelDarireri
