// The cleaning page in the workbench window on a real X server (Xvfb with openbox, a session of this test's own),
// reached as a person reaches it: a click on the navigation's 空间清理, then clicks and keys through XTest over a
// real temporary home: where Tab goes on the start page, the results and a sub-page, where the keyboard stands once
// 清理记录 opened and closed, when a folder's size is counted or a scan location is removed, Escape on the page's
// ways back, and what the scope detail says of a refused size. Runs on the xcb platform in the test entry of its
// own (tests/CMakeLists.txt); the offscreen shards leave it out.
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningDetailPane.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningModuleView.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningResultsView.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningScopeTile.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidNavigationPill.h"

#include "SpaceCleaningWindowRunFixture.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QGuiApplication>
#include <QScrollArea>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace SpaceCleaningWindowKeysOnRealXTestCases {

using namespace QuorvelDarireri;
using TestSupport::processUntil;

class SpaceCleaningWindowKeysOnRealX : public SpaceCleaningTesting::SpaceCleaningWindowRunFixture
{
};

/// A route on the start page, by clicks, before the keyboard walks it.
struct StartRoute
{
    const char *name;
    std::vector<const char *> clicks;
    /// The route ends in the large-file mode, whose size row stands between the modes and the scope.
    bool largeFiles;
    /// The route left a scan's results for the page, whose card to them stands under the configuration.
    bool previousResults = false;
};

void PrintTo(const StartRoute &route, std::ostream *os)
{
    *os << route.name;
}

class SpaceCleaningStartTabOnRealX : public SpaceCleaningWindowKeysOnRealX,
                                     public testing::WithParamInterface<StartRoute>
{
};

// Tab walks the start page as it is laid out, from the header's 清理记录 down through the modes, the size row,
// the scope choices and tiles to 开始扫描 and the rules link at the foot, and leaves it; Shift+Tab walks it back,
// whatever the person did on the page before (the scope editor opened and left, 清理记录 visited, a scan's results
// left for it).
TEST_P(SpaceCleaningStartTabOnRealX, TabWalksTheStartPageFromTheTopToItsFootAndShiftTabWalksItBack)
{
    const StartRoute &route = GetParam();
    // A file the scan lists, so that results left for the page stay on it.
    writeDownloads({"旧 备份.cache"});
    ASSERT_NO_FATAL_FAILURE(openTheCleaningPage());
    for (const char *control : route.clicks)
        ASSERT_NO_FATAL_FAILURE(click(control)) << control;
    ASSERT_EQ(model().screen(), CleaningScreen::start);
    QStringList expected = {QStringLiteral("清理记录"), QStringLiteral("space-cleaning-mode-cleanup"),
                            QStringLiteral("space-cleaning-mode-largeFiles")};
    if (route.largeFiles)
        expected << QStringLiteral("space-cleaning-preset-100") << QStringLiteral("space-cleaning-preset-500")
                 << QStringLiteral("space-cleaning-preset-1gb") << QStringLiteral("space-cleaning-minimum-size")
                 << QStringLiteral("space-cleaning-maximum-size") << QStringLiteral("文件大小单位");
    expected << QStringLiteral("space-cleaning-scope-global") << QStringLiteral("space-cleaning-scope-custom");
    for (const char *group : {"downloads", "documents", "desktop", "media", "caches", "development"})
        expected << QStringLiteral("space-cleaning-scope-tile-") + QString::fromLatin1(group);
    expected << QStringLiteral("space-cleaning-start");
    if (route.previousResults)
        expected << QStringLiteral("space-cleaning-previous-results-open");
    expected << QStringLiteral("space-cleaning-rules-link");

    auto *page = root()->findChild<SpaceCleaningModuleView *>();
    ASSERT_NE(page, nullptr);
    const auto inPage = [&] {
        QWidget *focused = QApplication::focusWidget();
        return focused != nullptr && page->isAncestorOf(focused);
    };
    // The window's header, read left to right, ends on its close button, right before the page.
    ASSERT_TRUE(releases.tabUntil([&] { return focusName() == QStringLiteral("window-close"); }))
        << "Tab never reached the window's close button";
    const auto walk = [&](const char *step) {
        QStringList walked;
        for (int stop = 0; stop < 2 * expected.size(); ++stop) {
            key(step);
            if (!inPage())
                break;
            walked << focusName();
        }
        return walked;
    };
    EXPECT_EQ(walk("Tab").join(QLatin1String(" → ")).toStdString(), expected.join(QLatin1String(" → ")).toStdString());
    QStringList back = expected;
    std::reverse(back.begin(), back.end());
    EXPECT_EQ(walk("shift+Tab").join(QLatin1String(" → ")).toStdString(),
              back.join(QLatin1String(" → ")).toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    EachRoute, SpaceCleaningStartTabOnRealX,
    testing::Values(
        StartRoute{"TheFirstVisit", {}, false},
        StartRoute{"LargeFilesChosenAtOnce", {"space-cleaning-mode-largeFiles"}, true},
        StartRoute{"AfterTheScopeEditorWasLeft", {"space-cleaning-scope-custom", "space-cleaning-cancel-scope"}, false},
        StartRoute{"LargeFilesAfterTheScopeEditorWasLeft",
                   {"space-cleaning-scope-custom", "space-cleaning-cancel-scope", "space-cleaning-mode-largeFiles"},
                   true},
        StartRoute{"LargeFilesAfterAVisitOfTheHistory",
                   {"清理记录", "space-cleaning-history-return", "space-cleaning-mode-largeFiles"},
                   true},
        StartRoute{"AfterAScansResultsWereLeft", {"space-cleaning-start", "space-cleaning-edit-scope"}, false, true}),
    [](const testing::TestParamInfo<StartRoute> &info) { return std::string(info.param.name); });

struct HistoryVisit
{
    const char *name;
    /// Keys that press the focused 清理记录, then the focused way back; none: a click on each.
    const char *keys;
};

// 清理记录 opened from the start page's header, by a click, by Space or by Return, leaves the keyboard on the
// history page's first control (its search), not nowhere: the header's button went with the start page. Shift+Tab
// from there reaches the page's way back; pressed, it leaves the keyboard on 清理记录 again, whose next Tab goes on
// down the start page.
TEST_F(SpaceCleaningWindowKeysOnRealX, TheHistoryOpensWithTheKeyboardOnItsFirstControlAndGivesItBackToItsOpener)
{
    ASSERT_NO_FATAL_FAILURE(openTheCleaningPage());
    const HistoryVisit visits[] = {{"clicks", nullptr}, {"Space", "space"}, {"Return", "Return"}};
    for (const HistoryVisit &visit : visits) {
        SCOPED_TRACE(visit.name);
        ASSERT_EQ(model().screen(), CleaningScreen::start);
        if (visit.keys == nullptr) {
            ASSERT_NO_FATAL_FAILURE(click("清理记录"));
        } else {
            ASSERT_TRUE(releases.tabUntil([&] { return focusName() == QStringLiteral("清理记录"); }))
                << "Tab never reached 清理记录";
            ASSERT_NO_FATAL_FAILURE(key(visit.keys));
        }
        ASSERT_TRUE(processUntil([&] {
            settle();
            return model().screen() == CleaningScreen::history;
        })) << "清理记录 opened nothing";
        ASSERT_NO_FATAL_FAILURE(settleWindow());
        QWidget *focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr) << "nothing has the keyboard";
        EXPECT_EQ(focused->accessibleName().toStdString(), "搜索清理记录") << focusName().toStdString();
        ASSERT_NO_FATAL_FAILURE(key("shift+Tab"));
        ASSERT_EQ(focusName().toStdString(), "space-cleaning-history-return");

        if (visit.keys == nullptr)
            ASSERT_NO_FATAL_FAILURE(click("space-cleaning-history-return"));
        else
            ASSERT_NO_FATAL_FAILURE(key(visit.keys));
        ASSERT_TRUE(processUntil([&] {
            settle();
            return model().screen() == CleaningScreen::start;
        })) << "the way back left the history open";
        EXPECT_TRUE(processUntil([&] { return focusName() == QStringLiteral("清理记录"); }))
            << "the keyboard is on " << focusName().toStdString();
        ASSERT_NO_FATAL_FAILURE(key("Tab"));
        EXPECT_EQ(focusName().toStdString(), "space-cleaning-mode-cleanup");
    }
}

} // namespace SpaceCleaningWindowKeysOnRealXTestCases

namespace SpaceCleaningPageKeysOnRealXTestCases {

using namespace QuorvelDarireri;
using TestSupport::processUntil;

class SpaceCleaningPageKeysOnRealX : public SpaceCleaningTesting::SpaceCleaningWindowRunFixture
{
public:
    using SpaceCleaningWindowRunFixture::click;
    using SpaceCleaningWindowRunFixture::key;
    using SpaceCleaningWindowRunFixture::model;
    using SpaceCleaningWindowRunFixture::settleWindow;
    using SpaceCleaningWindowRunFixture::shown;

    /// What a screen reader says the control with the keyboard is; "nothing" when none has it.
    static QString spoken(QWidget *widget)
    {
        if (widget == nullptr)
            return QStringLiteral("nothing");
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
        return face ? face->text(QAccessible::Name) : QString();
    }

    static QString focusedSpoken() { return spoken(QApplication::focusWidget()); }

    SpaceCleaningModuleView *page() const { return root()->findChild<SpaceCleaningModuleView *>(); }

    /// Presses `keys` through the X server and lets the window draw the answer without running the module's
    /// workers: a count the press started is still running afterwards.
    void keyWhileWorkWaits(const char *keys)
    {
        ASSERT_TRUE(releases.press(QString::fromLatin1(keys))) << keys << " never arrived";
        QApplication::processEvents();
        ASSERT_TRUE(TestSupport::waitForPresentedFrames(controller->window()->windowHandle()));
    }

    /// Tab until the keyboard is on a control whose name or spoken name satisfies `reached`.
    void tabTo(const std::function<bool(QWidget *)> &reached, const char *what)
    {
        ASSERT_TRUE(releases.tabUntil([&] {
            QWidget *focused = QApplication::focusWidget();
            return focused != nullptr && reached(focused);
        })) << "Tab never reached "
            << what << "; the keyboard is on " << focusedSpoken().toStdString();
        ASSERT_NO_FATAL_FAILURE(settleWindow());
    }

    void tabTo(const QString &name)
    {
        tabTo([&](QWidget *focused) { return focused->objectName() == name || spoken(focused) == name; },
              name.toStdString().c_str());
    }

    /// Whether `widget` shows whole inside every scroll area around it.
    static bool inView(QWidget *widget)
    {
        if (widget == nullptr || !widget->isVisible())
            return false;
        for (QWidget *up = widget->parentWidget(); up != nullptr; up = up->parentWidget())
            if (auto *area = qobject_cast<QScrollArea *>(up)) {
                const QRect shownRect(widget->mapTo(area->viewport(), QPoint(0, 0)), widget->size());
                if (!area->viewport()->rect().contains(shownRect)) {
                    return false;
                }
            }
        return true;
    }

    /// Scans the temporary home with 开始扫描 and waits for the results.
    void scanFromTheStartPage()
    {
        ASSERT_NO_FATAL_FAILURE(openTheCleaningPage());
        ASSERT_NO_FATAL_FAILURE(click("space-cleaning-start"));
        ASSERT_TRUE(processUntil([&] {
            settle();
            return model().screen() == CleaningScreen::results;
        })) << model().message().value_or("");
        ASSERT_NO_FATAL_FAILURE(settleWindow());
    }

    /// A development project in the home whose `node_modules` the scan lists as a protected folder.
    void writeProject()
    {
        const std::filesystem::path project = home / "projects" / "demo";
        std::filesystem::create_directories(project / ".git");
        std::filesystem::create_directories(project / "node_modules" / "pkg");
        for (int file = 0; file < 40; ++file)
            top.write(project / "node_modules" / "pkg" / ("f" + std::to_string(file) + ".js"), "module");
        top.write(project / "package.json", "{}");
    }

    /// Opens the details of the item named `name` with a click on its row and waits until the pane has come in.
    void openDetails(const QString &name)
    {
        ASSERT_NO_FATAL_FAILURE(click(rowOf(name)));
        ASSERT_TRUE(model().results().detailItem() != nullptr) << "the row opened no details";
        ASSERT_TRUE(processUntil([&] {
            settle();
            return shown(QStringLiteral("space-cleaning-collapse-detail")) != nullptr;
        })) << "the pane never came in";
        ASSERT_NO_FATAL_FAILURE(settleWindow());
    }

    /// The result row's main control of the item named `name` (spoken as its name, its folder, …), once shown.
    QWidget *rowOf(const QString &name)
    {
        QWidget *row = nullptr;
        processUntil([&] {
            settle();
            row = nullptr;
            for (QWidget *widget : root()->findChildren<QWidget *>())
                if (widget->objectName().startsWith(QStringLiteral("space-cleaning-file-")) &&
                    widget->isVisibleTo(root()) && spoken(widget).startsWith(name + QStringLiteral("，")))
                    row = widget;
            return row != nullptr;
        });
        return row;
    }
};

// ----- Escape never takes a way back of this page -----

struct EscapeStop
{
    const char *name;
    /// Brings the page there from the results by clicks; none: the results as the scan left them.
    void (*route)(SpaceCleaningPageKeysOnRealX &);
    /// Puts the keyboard where Escape comes; none: where the route left it.
    void (*keyboard)(SpaceCleaningPageKeysOnRealX &);
    /// The page is still there after Escape.
    bool (*stays)(SpaceCleaningPageKeysOnRealX &);
    /// Brings the page back to the results.
    const char *back;
};

void PrintTo(const EscapeStop &stop, std::ostream *os)
{
    *os << stop.name;
}

bool onTheResults(SpaceCleaningPageKeysOnRealX &test)
{
    return test.model().screen() == CleaningScreen::results && !test.model().dialog().has_value() &&
           test.shown(QStringLiteral("space-cleaning-edit-scope")) != nullptr;
}

void detailsOfTheDownload(SpaceCleaningPageKeysOnRealX &test)
{
    ASSERT_NO_FATAL_FAILURE(test.openDetails(QStringLiteral("setup-tool.deb")));
}

void rulesFromTheLink(SpaceCleaningPageKeysOnRealX &test)
{
    ASSERT_NO_FATAL_FAILURE(test.click("space-cleaning-rules-link"));
}

void theHistory(SpaceCleaningPageKeysOnRealX &test)
{
    ASSERT_NO_FATAL_FAILURE(test.click("清理记录"));
}

void onTheSearch(SpaceCleaningPageKeysOnRealX &test)
{
    ASSERT_NO_FATAL_FAILURE(test.tabTo(QStringLiteral("搜索名称或目录")));
}

void onARow(SpaceCleaningPageKeysOnRealX &test)
{
    ASSERT_NO_FATAL_FAILURE(test.tabTo(
        [](QWidget *focused) { return focused->objectName().startsWith(QStringLiteral("space-cleaning-select-")); },
        "a row's check box"));
}

void onTheWayBack(SpaceCleaningPageKeysOnRealX &test)
{
    QWidget *back = nullptr;
    for (const char *name : {"space-cleaning-dialog-return", "space-cleaning-history-return"})
        if (QWidget *found = test.shown(QString::fromLatin1(name)))
            back = found;
    ASSERT_NE(back, nullptr);
    back->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(processUntil([&] { return back->hasFocus(); }));
}

void onTheCollapseButton(SpaceCleaningPageKeysOnRealX &test)
{
    ASSERT_NO_FATAL_FAILURE(test.tabTo(QStringLiteral("space-cleaning-collapse-detail")));
}

// Escape, with nothing open inside to close, never takes a way back of the cleaning page: not the results' 扫描设置
// (which would drop the finished scan), not with an item's 项目详情 open, not the rules sub-page's way back, not the
// history's; wherever the keyboard stands (the empty search, a row, the way back itself), the page stays as it
// was and the keyboard where it was.
TEST_F(SpaceCleaningPageKeysOnRealX, EscapeNeverTakesAWayBackOfThePage)
{
    writeDownloads({"旧 备份.cache", "setup-tool.deb"});
    ASSERT_NO_FATAL_FAILURE(scanFromTheStartPage());
    const std::vector<ZazovoruVoda::Uuid> scanned = [&] {
        std::vector<ZazovoruVoda::Uuid> ids;
        for (const auto &item : model().results().items())
            ids.push_back(item.id);
        return ids;
    }();
    ASSERT_FALSE(scanned.empty());
    const auto detailsOpen = [](SpaceCleaningPageKeysOnRealX &test) {
        return onTheResults(test) && test.model().results().detailItem() != nullptr &&
               test.shown(QStringLiteral("space-cleaning-collapse-detail")) != nullptr;
    };
    const auto rulesOpen = [](SpaceCleaningPageKeysOnRealX &test) {
        return test.model().dialog() == CleaningDialog::rules() &&
               test.shown(QStringLiteral("space-cleaning-rules")) != nullptr;
    };
    const auto historyOpen = [](SpaceCleaningPageKeysOnRealX &test) {
        return test.model().screen() == CleaningScreen::history &&
               test.shown(QStringLiteral("space-cleaning-history-return")) != nullptr;
    };
    const EscapeStop stops[] = {
        {"the results, the empty search", nullptr, onTheSearch, onTheResults, nullptr},
        {"the results, a row", nullptr, onARow, onTheResults, nullptr},
        {"an item's details", detailsOfTheDownload, nullptr, detailsOpen, "space-cleaning-collapse-detail"},
        {"an item's details, its collapse button", detailsOfTheDownload, onTheCollapseButton, detailsOpen,
         "space-cleaning-collapse-detail"},
        {"the rules sub-page, its way back", rulesFromTheLink, onTheWayBack, rulesOpen, "space-cleaning-dialog-return"},
        {"the history, its way back", theHistory, onTheWayBack, historyOpen, "space-cleaning-history-return"},
    };
    for (const EscapeStop &stop : stops) {
        SCOPED_TRACE(stop.name);
        ASSERT_TRUE(onTheResults(*this));
        if (stop.route != nullptr)
            ASSERT_NO_FATAL_FAILURE(stop.route(*this));
        if (stop.keyboard != nullptr)
            ASSERT_NO_FATAL_FAILURE(stop.keyboard(*this));
        ASSERT_TRUE(stop.stays(*this)) << "the route did not get there";
        QWidget *before = QApplication::focusWidget();
        ASSERT_NE(before, nullptr);
        const QString said = spoken(before);
        ASSERT_NO_FATAL_FAILURE(key("Escape"));
        EXPECT_TRUE(stop.stays(*this)) << "Escape left it: the screen is " << int(model().screen());
        EXPECT_EQ(focusedSpoken().toStdString(), said.toStdString()) << "Escape moved the keyboard";
        // Its own way back, pressed from the keyboard, still leaves it.
        if (stop.back != nullptr) {
            ASSERT_NO_FATAL_FAILURE(tabTo(QString::fromLatin1(stop.back)));
            ASSERT_NO_FATAL_FAILURE(key("space"));
        }
        if (model().results().detailItem() != nullptr) {
            ASSERT_NO_FATAL_FAILURE(tabTo(QStringLiteral("space-cleaning-collapse-detail")));
            ASSERT_NO_FATAL_FAILURE(key("space"));
        }
    }
    std::vector<ZazovoruVoda::Uuid> kept;
    for (const auto &item : model().results().items())
        kept.push_back(item.id);
    EXPECT_EQ(kept, scanned) << "the scan's results were dropped";
}

// ----- Tab on the results and a sub-page -----

struct TabWalk
{
    const char *name;
    /// Brings the page there from the results by clicks, leaving the keyboard where the walk starts.
    void (*route)(SpaceCleaningPageKeysOnRealX &);
    /// Stops the walk must meet, in this order, each before the next (spoken names or object names).
    std::vector<const char *> order;
};

void PrintTo(const TabWalk &walk, std::ostream *os)
{
    *os << walk.name;
}

class SpaceCleaningPageTabOnRealX : public SpaceCleaningPageKeysOnRealX, public testing::WithParamInterface<TabWalk>
{
};

void theResultsFromTheirFirstTab(SpaceCleaningPageKeysOnRealX &test)
{
    ASSERT_NO_FATAL_FAILURE(test.tabTo(QStringLiteral("space-cleaning-tab-recommended")));
}

void detailsThenTheFirstTab(SpaceCleaningPageKeysOnRealX &test)
{
    ASSERT_NO_FATAL_FAILURE(detailsOfTheDownload(test));
    ASSERT_NO_FATAL_FAILURE(theResultsFromTheirFirstTab(test));
}

void theRulesByKeys(SpaceCleaningPageKeysOnRealX &test)
{
    ASSERT_NO_FATAL_FAILURE(test.tabTo(QStringLiteral("space-cleaning-rules-link")));
    ASSERT_NO_FATAL_FAILURE(test.key("Return"));
    ASSERT_EQ(test.model().dialog(), CleaningDialog::rules());
}

// Tab walks the results top to bottom: the list's rows, which stand above the footer, come before the footer's
// method and cleanup controls; with an item's details open beside the list, the rows come before the pane's
// collapse button, its actions and then the footer. Every stop is named: no scroll area of the list, the pane or a
// sub-page is a silent stop of its own (the rules sub-page, which only explains, is read as one region named as its
// heading); on an empty history Tab goes from the search straight on to the page's foot.
TEST_P(SpaceCleaningPageTabOnRealX, TabWalksTheViewTopToBottomOverNamedStopsOnly)
{
    const TabWalk &walk = GetParam();
    writeDownloads({"旧 备份.cache", "setup-tool.deb"});
    ASSERT_NO_FATAL_FAILURE(scanFromTheStartPage());
    ASSERT_NO_FATAL_FAILURE(walk.route(*this));
    SpaceCleaningModuleView *view = page();
    ASSERT_NE(view, nullptr);
    QStringList walked;
    QStringList unnamed;
    for (int stop = 0; stop < 60; ++stop) {
        ASSERT_NO_FATAL_FAILURE(key("Tab"));
        QWidget *focused = QApplication::focusWidget();
        if (focused == nullptr || !view->isAncestorOf(focused))
            break;
        const QString said = spoken(focused);
        if (said.isEmpty())
            unnamed << focused->objectName() + QLatin1Char('(') +
                           QString::fromLatin1(focused->metaObject()->className()) + QLatin1Char(')');
        walked << (said.isEmpty() ? focused->objectName() : said);
        if (focused->objectName() == QStringLiteral("space-cleaning-rules-link") && stop > 0)
            break;
    }
    const std::string seen = walked.join(QLatin1String(" → ")).toStdString();
    EXPECT_TRUE(unnamed.isEmpty()) << "unnamed stops: " << unnamed.join(QLatin1Char(' ')).toStdString() << "\n" << seen;
    qsizetype last = -1;
    for (const char *expected : walk.order) {
        const QString wanted = QString::fromUtf8(expected);
        qsizetype at = -1;
        for (qsizetype index = 0; index < walked.size() && at < 0; ++index)
            if (walked[index] == wanted || walked[index].startsWith(wanted))
                at = index;
        ASSERT_GE(at, 0) << expected << " never reached: " << seen;
        EXPECT_GT(at, last) << expected << " out of order: " << seen;
        last = at;
    }
}

INSTANTIATE_TEST_SUITE_P(EachView, SpaceCleaningPageTabOnRealX,
                         testing::Values(TabWalk{"TheResults",
                                                 theResultsFromTheirFirstTab,
                                                 {"按文件大小排序", "选择 setup-tool.deb", "setup-tool.deb，",
                                                  "移入废纸篓", "记住处理方式"}},
                                         TabWalk{"TheResultsWithAnItemsDetails",
                                                 detailsThenTheFirstTab,
                                                 {"按文件大小排序", "选择 setup-tool.deb", "折叠项目详情", "快速预览",
                                                  "在文件管理器中查看", "移入废纸篓", "记住处理方式"}},
                                         TabWalk{"TheRulesSubPage", theRulesByKeys, {"扫描与保护规则"}},
                                         TabWalk{"TheHistoryFromItsSearch", theHistory, {"覆盖范围与保留规则"}}),
                         [](const testing::TestParamInfo<TabWalk> &info) { return std::string(info.param.name); });

// ----- Counting a protected folder's size from the keyboard -----

// 仅统计占用 pressed from the keyboard in a protected folder's details leaves the keyboard on the section's button as
// it changes: on 停止统计 while the count runs, then on 重新统计占用 when it ends, in view where it stood; pressed
// again and stopped with 停止统计, the same. Never on the window's header, never nowhere.
TEST_F(SpaceCleaningPageKeysOnRealX, CountingAFoldersSizeKeepsTheKeyboardOnItsButton)
{
    writeProject();
    ASSERT_NO_FATAL_FAILURE(scanFromTheStartPage());
    ASSERT_NO_FATAL_FAILURE(click("space-cleaning-tab-protected"));
    ASSERT_NO_FATAL_FAILURE(openDetails(QStringLiteral("node_modules")));
    ASSERT_NE(shown(QStringLiteral("space-cleaning-directory-size")), nullptr) << "no size section in the details";
    const auto measure = [](QWidget *focused) {
        return focused->objectName().startsWith(QStringLiteral("space-cleaning-measure-size-"));
    };
    ASSERT_NO_FATAL_FAILURE(tabTo(measure, "仅统计占用"));
    ASSERT_EQ(focusedSpoken().toStdString(), "仅统计占用");
    struct Press
    {
        const char *keys;
        /// While the count runs (the workers wait), the keyboard is on this.
        const char *running;
        /// Pressed there while the count runs; none: the count runs to its end.
        const char *stopWith;
    };
    const Press presses[] = {{"Return", "停止统计", nullptr}, {"space", "停止统计", "Return"}};
    for (const Press &press : presses) {
        SCOPED_TRACE(press.keys);
        ASSERT_NO_FATAL_FAILURE(keyWhileWorkWaits(press.keys));
        ASSERT_TRUE(model().results().measuringDirectoryID().has_value()) << "no count started";
        EXPECT_EQ(focusedSpoken().toStdString(), press.running);
        EXPECT_TRUE(inView(QApplication::focusWidget())) << "the keyboard is out of view";
        if (press.stopWith != nullptr)
            ASSERT_NO_FATAL_FAILURE(keyWhileWorkWaits(press.stopWith));
        ASSERT_NO_FATAL_FAILURE(settleWindow());
        ASSERT_FALSE(model().results().measuringDirectoryID().has_value());
        EXPECT_TRUE(processUntil([&] { return focusedSpoken() == QStringLiteral("重新统计占用"); }))
            << "the keyboard is on " << focusedSpoken().toStdString();
        EXPECT_TRUE(inView(QApplication::focusWidget())) << "the keyboard is out of view";
    }
}

// ----- Scan locations in Tab order and after a removal -----

class SpaceCleaningLocationsOnRealX : public SpaceCleaningPageKeysOnRealX
{
protected:
    void SetUp() override
    {
        chooseFolders = [this](QWidget *, auto done) {
            std::vector<ZazovoruVoda::SpaceCleaningURL> chosen;
            for (const auto &folder : folders)
                chosen.push_back(ZazovoruVoda::SpaceCleaningURL::fileURL(folder.string(), true));
            done(chosen);
        };
        ASSERT_NO_FATAL_FAILURE(SpaceCleaningPageKeysOnRealX::SetUp());
        if (IsSkipped())
            return;
        for (const char *name : {"相册备份", "项目归档"}) {
            folders.push_back(home / name);
            std::filesystem::create_directories(folders.back());
        }
    }

    std::vector<std::filesystem::path> folders;
};

// The folder tiles stand between 添加位置 and the start actions, and Tab takes them there: 添加位置 → each tile's
// remove button → 取消 → 保存范围 → 开始扫描, so Tab from 添加位置 never lands on 取消 (whose Return drops the draft).
// A removed tile hands the keyboard to the tile that takes its place, the last one to 添加位置, in the scope editor
// and on the start page over a saved scope alike; 保存范围 and 取消, which go with the editor, leave it on 开始扫描
// beside them; the folders stay on disk.
TEST_F(SpaceCleaningLocationsOnRealX, TheTilesComeBeforeTheStartActionsAndARemovalKeepsTheKeyboard)
{
    ASSERT_NO_FATAL_FAILURE(openTheCleaningPage());
    ASSERT_NO_FATAL_FAILURE(click("space-cleaning-scope-custom"));
    // 添加位置 may stand under the start actions fixed over the card's foot: Tab lifts it above them.
    ASSERT_NO_FATAL_FAILURE(tabTo(QStringLiteral("space-cleaning-manage-locations")));
    ASSERT_NO_FATAL_FAILURE(key("space"));
    ASSERT_EQ(model().scan().draftDirectories().size(), 2u);
    const QString first = QStringLiteral("移除扫描位置 相册备份");
    const QString second = QStringLiteral("移除扫描位置 项目归档");
    QStringList walked;
    for (int stop = 0; stop < 5; ++stop) {
        ASSERT_NO_FATAL_FAILURE(key("Tab"));
        const QString said = focusedSpoken();
        walked << (said.isEmpty() ? focusName() : said);
    }
    EXPECT_EQ(
        walked.join(QLatin1String(" → ")).toStdString(),
        QStringList({first, second, QStringLiteral("取消"), QStringLiteral("保存范围"), QStringLiteral("开始扫描")})
            .join(QLatin1String(" → "))
            .toStdString());

    struct Removal
    {
        const char *name;
        QString pressed;
        QString then;
    };
    const Removal removals[] = {
        {"the first tile", first, second},
        {"the last tile", second, QStringLiteral("添加位置")},
    };
    for (const Removal &removal : removals) {
        SCOPED_TRACE(removal.name);
        ASSERT_NO_FATAL_FAILURE(tabTo(removal.pressed));
        ASSERT_NO_FATAL_FAILURE(key("space"));
        EXPECT_TRUE(processUntil([&] {
            settle();
            return focusedSpoken() == removal.then;
        })) << "the keyboard is on "
            << focusedSpoken().toStdString();
        EXPECT_TRUE(inView(QApplication::focusWidget())) << "the keyboard is out of view";
    }
    EXPECT_TRUE(model().scan().draftDirectories().empty());

    // Saved with both folders, the scope shows their tiles on the start page; removing one there opens the editor.
    ASSERT_NO_FATAL_FAILURE(key("space"));
    ASSERT_EQ(model().scan().draftDirectories().size(), 2u);
    ASSERT_NO_FATAL_FAILURE(tabTo(QStringLiteral("space-cleaning-apply-scope")));
    ASSERT_NO_FATAL_FAILURE(key("space"));
    ASSERT_EQ(model().screen(), CleaningScreen::start);
    EXPECT_EQ(focusedSpoken().toStdString(), "开始扫描") << "保存范围 went with the editor";
    ASSERT_NO_FATAL_FAILURE(tabTo(first));
    ASSERT_NO_FATAL_FAILURE(key("space"));
    EXPECT_EQ(model().screen(), CleaningScreen::scope);
    EXPECT_TRUE(processUntil([&] {
        settle();
        return focusedSpoken() == second;
    })) << "the keyboard is on "
        << focusedSpoken().toStdString();
    // 取消 goes with the editor it closes; the keyboard stays beside it.
    ASSERT_NO_FATAL_FAILURE(tabTo(QStringLiteral("space-cleaning-cancel-scope")));
    ASSERT_NO_FATAL_FAILURE(key("space"));
    EXPECT_EQ(model().screen(), CleaningScreen::start);
    EXPECT_EQ(focusedSpoken().toStdString(), "开始扫描") << "取消 went with the editor";
    for (const auto &folder : folders)
        EXPECT_TRUE(std::filesystem::is_directory(folder)) << folder;
}

// ----- The scope detail's size sentence -----

// The scope detail names the size filter as typed, also while the typed range is refused: "abc" in the minimum
// shows the size row's error, keeps 开始扫描 off, and the detail's 检查内容 reads "按不小于 abc MB 筛选。"; with a
// maximum typed as well it reads the range.
TEST_F(SpaceCleaningPageKeysOnRealX, ARefusedSizeRangeStillNamesTheTypedFilter)
{
    ASSERT_NO_FATAL_FAILURE(openTheCleaningPage());
    ASSERT_NO_FATAL_FAILURE(click("space-cleaning-mode-largeFiles"));
    struct Typed
    {
        const char *field;
        const char *keys;
        const char *sentence;
    };
    const Typed typed[] = {
        {"space-cleaning-minimum-size", "abc", "按不小于 abc MB 筛选。"},
        {"space-cleaning-maximum-size", "5", "按 abc–5 MB 筛选。"},
    };
    for (const Typed &entry : typed) {
        SCOPED_TRACE(entry.sentence);
        ASSERT_NO_FATAL_FAILURE(click(entry.field));
        ASSERT_NO_FATAL_FAILURE(key("ctrl+a"));
        for (const char *letter = entry.keys; *letter != 0; ++letter)
            ASSERT_NO_FATAL_FAILURE(key(std::string(1, *letter).c_str()));
        ASSERT_NE(shown(QStringLiteral("space-cleaning-size-error")), nullptr) << "the range was not refused";
        QWidget *start = shown(QStringLiteral("space-cleaning-start"));
        ASSERT_NE(start, nullptr);
        EXPECT_FALSE(start->isEnabled());
        auto *detail = qobject_cast<SpaceCleaningScopeDetail *>(shown(QStringLiteral("space-cleaning-scope-detail")));
        ASSERT_NE(detail, nullptr);
        EXPECT_TRUE(detail->inspectionText().startsWith(QString::fromUtf8(entry.sentence)))
            << detail->inspectionText().toStdString();
    }
}

} // namespace SpaceCleaningPageKeysOnRealXTestCases
