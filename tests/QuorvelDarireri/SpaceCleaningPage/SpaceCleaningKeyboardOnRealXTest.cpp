// The keyboard on the cleaning pages on a real X server (Xvfb with openbox, a session of this test's own), the keys
// typed through the X server as a person types them, over a real scan of a temporary home: Escape and the way back
// in the sub-pages and the cleanup confirmation, and where the keyboard stands once a scan has ended. The window's
// header stands before the page, as the workbench's appearance button does, so that a keyboard that falls out of the
// page is seen landing there. Runs on the xcb platform in the test entry of its own (tests/CMakeLists.txt); the
// offscreen shards leave it out.
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBPageHeader.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningResultsView.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningSelectionFooter.h"
#include "QuorvelDarireri/Support/PresentedFrames.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/Support/RealKeys.h"
#include "QuorvelDarireri/Support/RealPointer.h"
#include "QuorvelDarireri/Support/XdoTool.h"

#include "SpaceCleaningPageRunFixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QWindow>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace SpaceCleaningKeyboardOnRealXTestCases {

using namespace QuorvelDarireri;
using TestSupport::processUntil;
using TestSupport::waitForPresentedFrames;
using TestSupport::xdotool;

class SpaceCleaningKeyboardOnRealX : public SpaceCleaningTesting::SpaceCleaningPageRunFixture
{
public:
    // The routes of the cases below drive the page through these.
    using SpaceCleaningPageRunFixture::cleaning;
    using SpaceCleaningPageRunFixture::cleanReviewableThroughThePage;
    using SpaceCleaningPageRunFixture::historyIdentifier;
    using SpaceCleaningPageRunFixture::press;
    using SpaceCleaningPageRunFixture::settlePage;
    using SpaceCleaningPageRunFixture::writeDownloads;

    QuorvelDarireri::TestSupport::RealKeys releases;
    QPushButton *header = nullptr;

    void SetUp() override
    {
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
        SpaceCleaningPageRunFixture::SetUp();
    }

    /// The page in an active window, the window's header button before it in Tab order.
    void mountWithHeader()
    {
        mountPage();
        header = new QPushButton(QStringLiteral("外观主题"), host.get());
        header->setObjectName(QStringLiteral("workbench-appearance"));
        header->setGeometry(host->width() - 120, 0, 100, 20);
        header->show();
        QWidget::setTabOrder(header, view);
        host->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    }

    QString focusName() const
    {
        QWidget *focused = QApplication::focusWidget();
        return focused ? focused->objectName() + QLatin1Char(' ') + focused->accessibleName()
                       : QStringLiteral("nothing");
    }

    /// Types `keys` through the X server and waits until the program has dealt with them and the page answered.
    void key(const char *keys)
    {
        ASSERT_TRUE(releases.press(QString::fromLatin1(keys))) << keys << " never arrived";
        settlePage();
        QApplication::processEvents();
    }

    /// Puts the keyboard on the shown control `identifier` and presses it with Space, as after Tab.
    void pressByKey(const QString &identifier)
    {
        QWidget *control = waitShown(identifier);
        ASSERT_NE(control, nullptr) << identifier.toStdString() << " is not shown";
        ASSERT_NO_FATAL_FAILURE(pressByKey(control));
    }

    void pressByKey(QWidget *control)
    {
        const QString identifier = control->objectName() + control->accessibleName();
        control->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(processUntil([&] { return control->hasFocus(); })) << identifier.toStdString();
        ASSERT_TRUE(waitForPresentedFrames(host->windowHandle()));
        ASSERT_NO_FATAL_FAILURE(key("space"));
    }

    /// Scans the temporary home from the start page by keyboard.
    void scanByKey()
    {
        ASSERT_NO_FATAL_FAILURE(pressByKey(QStringLiteral("space-cleaning-start")));
        ASSERT_TRUE(processUntil([&] {
            settlePage();
            return cleaning().screen() == CleaningScreen::results;
        })) << cleaning().message().value_or("");
    }
};

struct EscapeCase
{
    const char *name;
    /// Brings the page to the control that opens the sub-page or the question.
    void (*route)(SpaceCleaningKeyboardOnRealX &);
    /// The control whose Space opens it, where the keyboard goes back when it closes.
    QString (*opener)(SpaceCleaningKeyboardOnRealX &);
    /// The control the keyboard stands on inside when Escape comes; none: where opening put it.
    const char *inside;
    /// The route moved one file to the Trash, which must stay there.
    bool trashed;
};

void PrintTo(const EscapeCase &c, std::ostream *os)
{
    *os << c.name;
}

void startPage(SpaceCleaningKeyboardOnRealX &test)
{
    test.mountWithHeader();
}

void throughHistory(SpaceCleaningKeyboardOnRealX &test)
{
    test.writeDownloads({"旧 备份.cache"});
    test.mountWithHeader();
    test.cleanReviewableThroughThePage(1);
}

void permanentSelection(SpaceCleaningKeyboardOnRealX &test)
{
    test.writeDownloads({"旧 备份.cache"});
    test.mountWithHeader();
    test.scanByKey();
    test.press(QStringLiteral("space-cleaning-tab-reviewable"));
    test.press(QStringLiteral("space-cleaning-select-visible"));
    test.cleaning().processing().setMethod(ZazovoruVoda::SpaceCleaningMethod::permanent);
    test.settlePage();
}

QString rulesLink(SpaceCleaningKeyboardOnRealX &)
{
    return QStringLiteral("space-cleaning-rules-link");
}

QString cleanupButton(SpaceCleaningKeyboardOnRealX &)
{
    return QStringLiteral("space-cleaning-cleanup");
}

QString batchRestore(SpaceCleaningKeyboardOnRealX &test)
{
    return SpaceCleaningKeyboardOnRealX::historyIdentifier("space-cleaning-history-restore-",
                                                           test.cleaning().history().batches().front().id);
}

QString batchPurge(SpaceCleaningKeyboardOnRealX &test)
{
    return SpaceCleaningKeyboardOnRealX::historyIdentifier("space-cleaning-history-purge-",
                                                           test.cleaning().history().batches().front().id);
}

class SpaceCleaningEscapeOnRealX : public SpaceCleaningKeyboardOnRealX, public ::testing::WithParamInterface<EscapeCase>
{
};

// Escape never closes a cleaning sub-page (the rules, the restore and permanent-delete questions of the history)
// nor the results' permanent-delete question, wherever the keyboard is inside it, Shift held or not: it stays open
// with the keyboard where it was. Its way back, pressed from the keyboard, closes it and the keyboard goes back to
// the control that opened it; nothing was changed on disk.
TEST_P(SpaceCleaningEscapeOnRealX, EscapeLeavesTheSubPageOrQuestionOpenAndItsWayBackReturnsTheKeyboardToItsOpener)
{
    const EscapeCase &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(c.route(*this));
    const QString opener = c.opener(*this);
    ASSERT_NO_FATAL_FAILURE(pressByKey(opener));
    ASSERT_TRUE(cleaning().dialog().has_value()) << opener.toStdString() << " opened nothing";
    const std::optional<CleaningDialog> opened = cleaning().dialog();
    if (c.inside != nullptr) {
        QWidget *inside = waitShown(QString::fromLatin1(c.inside));
        ASSERT_NE(inside, nullptr) << c.inside;
        inside->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(processUntil([&] { return inside->hasFocus(); }));
    }
    QWidget *before = QApplication::focusWidget();
    ASSERT_NE(before, nullptr);
    for (const char *escape : {"shift+Escape", "Escape"}) {
        SCOPED_TRACE(escape);
        ASSERT_NO_FATAL_FAILURE(key(escape));
        EXPECT_EQ(cleaning().dialog(), opened) << "Escape closed it";
        EXPECT_EQ(QApplication::focusWidget(), before) << "the keyboard went to " << focusName().toStdString();
    }

    ASSERT_NO_FATAL_FAILURE(pressByKey(QStringLiteral("space-cleaning-dialog-return")));
    EXPECT_TRUE(processUntil([&] {
        settlePage();
        return !cleaning().dialog().has_value();
    })) << "its way back left it open";
    // The history makes its rows again from its search's worker, which the fixture steps.
    EXPECT_TRUE(processUntil([&] {
        settlePage();
        QWidget *focused = QApplication::focusWidget();
        return focused != nullptr && focused->objectName() == opener;
    })) << "the keyboard is on "
        << focusName().toStdString();
    if (c.trashed) {
        EXPECT_EQ(trashListed().size(), 1u) << "Escape acted on the Trash";
    }
}

INSTANTIATE_TEST_SUITE_P(
    EachSubPage, SpaceCleaningEscapeOnRealX,
    testing::Values(EscapeCase{"RulesFromTheStartPage", startPage, rulesLink, nullptr, false},
                    EscapeCase{"RulesWithTheKeyboardOnTheWayBack", startPage, rulesLink, "space-cleaning-dialog-return",
                               false},
                    EscapeCase{"RestoreWithTheKeyboardOnAChoice", throughHistory, batchRestore,
                               "space-cleaning-restore-skip", true},
                    EscapeCase{"PermanentDeleteOfABatch", throughHistory, batchPurge, nullptr, true},
                    EscapeCase{"TheResultsPermanentDeleteQuestion", permanentSelection, cleanupButton, nullptr, false}),
    [](const testing::TestParamInfo<EscapeCase> &info) { return std::string(info.param.name); });

struct ScanStart
{
    const char *name;
    /// The control whose Space starts the scan: the start page's, or the results' header's.
    const char *control;
};

// A scan started from the keyboard (开始扫描 on the start page, 重新扫描 on the results' header, again and again)
// ends on the results with the keyboard on their first control, inside the page: not on the window's header
// before the page, nor nowhere; the next Tab stays in the results.
TEST_F(SpaceCleaningKeyboardOnRealX, AScanStartedFromTheKeyboardEndsWithTheKeyboardOnTheResults)
{
    writeDownloads({"旧 备份.cache", "setup-tool.deb"});
    ASSERT_NO_FATAL_FAILURE(mountWithHeader());
    const ScanStart starts[] = {
        {"开始扫描", "space-cleaning-start"},
        {"重新扫描", "space-cleaning-rescan"},
        {"重新扫描 again", "space-cleaning-rescan"},
        {"开始扫描 after 扫描设置", "space-cleaning-start"},
    };
    for (const ScanStart &start : starts) {
        SCOPED_TRACE(start.name);
        if (cleaning().screen() == CleaningScreen::results && std::string(start.control) == "space-cleaning-start")
            ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("space-cleaning-edit-scope")));
        ASSERT_NO_FATAL_FAILURE(pressByKey(QString::fromLatin1(start.control)));
        ASSERT_TRUE(processUntil([&] {
            settlePage();
            return cleaning().screen() == CleaningScreen::results;
        })) << cleaning().message().value_or("");
        ASSERT_TRUE(waitForPresentedFrames(host->windowHandle()));
        QWidget *results = view->resultsView();
        ASSERT_NE(results, nullptr);
        EXPECT_TRUE(processUntil([&] {
            settlePage();
            QWidget *focused = QApplication::focusWidget();
            return focused != nullptr && results->isAncestorOf(focused);
        })) << "the keyboard is on "
            << focusName().toStdString();
        EXPECT_FALSE(header->hasFocus());
        ASSERT_NO_FATAL_FAILURE(key("Tab"));
        QWidget *next = QApplication::focusWidget();
        EXPECT_TRUE(next != nullptr && view->isAncestorOf(next)) << "Tab went to " << focusName().toStdString();
    }
}

// A history that cannot be read is not shown as an empty one: 清理记录, pressed from the start page's header, shows
// that the history could not be read where an empty history says "还没有清理记录"; the file stays as it was.
TEST_F(SpaceCleaningKeyboardOnRealX, AnUnreadableHistoryIsToldAsSuchNotAsNoRecords)
{
    std::filesystem::create_directories(storage);
    const std::filesystem::path journal = storage / "history.json";
    top.write(journal, "garbage-not-json");
    ASSERT_NO_FATAL_FAILURE(mountWithHeader());
    ASSERT_TRUE(cleaning().history().historyError().has_value()) << "the fixture's history was read";
    QWidget *history = nullptr;
    for (auto *button : view->header()->findChildren<WBButton *>())
        if (button->accessibleName() == QStringLiteral("清理记录") && button->isVisibleTo(view))
            history = button;
    ASSERT_NE(history, nullptr);
    ASSERT_NO_FATAL_FAILURE(pressByKey(history));
    ASSERT_EQ(cleaning().screen(), CleaningScreen::history);
    QWidget *unreadable = waitShown(QStringLiteral("space-cleaning-history-unreadable"));
    ASSERT_NE(unreadable, nullptr) << "the history page does not say the history could not be read";
    EXPECT_EQ(unreadable->accessibleName(), QStringLiteral("清理历史无法读取"));
    EXPECT_EQ(shown(QStringLiteral("space-cleaning-history-empty")), nullptr) << "an unreadable history shown as empty";
    std::ifstream kept(journal, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "garbage-not-json");
}

// Tab from the window's header walks the start page as it is laid out: the configuration card's controls (全部范围,
// 开始扫描) come before the rules link at the page's foot, before and after a scan's results were left for it.
TEST_F(SpaceCleaningKeyboardOnRealX, TabWalksTheStartPageFromTheTopToTheRulesLinkAtItsFoot)
{
    writeDownloads({"旧 备份.cache"});
    ASSERT_NO_FATAL_FAILURE(mountWithHeader());
    for (const char *visit : {"first visit", "back from the results"}) {
        SCOPED_TRACE(visit);
        if (std::string(visit) != "first visit") {
            ASSERT_NO_FATAL_FAILURE(scanByKey());
            ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("space-cleaning-edit-scope")));
            ASSERT_EQ(cleaning().screen(), CleaningScreen::start);
        }
        header->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(processUntil([&] { return header->hasFocus(); }));
        ASSERT_TRUE(waitForPresentedFrames(host->windowHandle()));
        QStringList walked;
        for (int step = 0; step < 80; ++step) {
            ASSERT_NO_FATAL_FAILURE(key("Tab"));
            QWidget *focused = QApplication::focusWidget();
            if (focused == nullptr || !view->isAncestorOf(focused))
                break;
            walked << focused->objectName();
        }
        const qsizetype link = walked.indexOf(QStringLiteral("space-cleaning-rules-link"));
        ASSERT_GE(link, 0) << walked.join(QLatin1Char(' ')).toStdString();
        for (const char *above : {"space-cleaning-scope-global", "space-cleaning-start"}) {
            const qsizetype at = walked.indexOf(QString::fromLatin1(above));
            ASSERT_GE(at, 0) << above << " not reached: " << walked.join(QLatin1Char(' ')).toStdString();
            EXPECT_LT(at, link) << above << " after the rules link: " << walked.join(QLatin1Char(' ')).toStdString();
        }
    }
}

// 自选目录, then 添加位置 clicked with the real pointer in a window the configuration card overflows: each folder the
// folder dialog answers with shows as a tile whose remove button stands in view, above the start actions fixed over
// the card's foot, without the person scrolling; the page's top stays where the scrolling put it.
TEST_F(SpaceCleaningKeyboardOnRealX, AFolderAddedToACustomScanComesIntoViewAboveTheStartActions)
{
    std::vector<std::filesystem::path> folders;
    for (const char *name : {"相册备份", "项目归档", "下载整理", "旧文档"}) {
        folders.push_back(home / name);
        std::filesystem::create_directories(folders.back());
    }
    std::size_t next = 0;
    chooseFolders = [&](QWidget *, auto done) {
        done(std::vector<ZazovoruVoda::SpaceCleaningURL>{
            ZazovoruVoda::SpaceCleaningURL::fileURL(folders[next].string(), true)});
    };
    mountWithHeader();
    // A window lower than the card: its start actions stay fixed over the cut sections.
    host->resize(1000, 620);
    view->setGeometry(host->rect());
    settlePage();
    const auto click = [&](QWidget *widget) {
        return widget != nullptr &&
               TestSupport::realClick(widget->mapToGlobal(widget->rect().center()), host->windowHandle());
    };
    ASSERT_TRUE(click(waitShown(QStringLiteral("space-cleaning-scope-custom"))));
    settlePage();
    for (next = 0; next < folders.size(); ++next) {
        const QString name = QString::fromStdString(folders[next].filename().string());
        SCOPED_TRACE(name.toStdString());
        QWidget *add = waitShown(QStringLiteral("space-cleaning-manage-locations"));
        ASSERT_NE(add, nullptr) << "添加位置 is not shown";
        QWidget *scroll = waitShown(QStringLiteral("space-cleaning-home-scroll"));
        ASSERT_NE(scroll, nullptr);
        // 添加位置 under the start actions is reached as a person reaches it: Tab lifts it above them.
        const auto clear = [&] {
            QWidget *footer = waitShown(QStringLiteral("space-cleaning-home-actions"));
            const QRect button(add->mapTo(scroll, QPoint(0, 0)), add->size());
            return button.top() >= 0 &&
                   button.bottom() < std::min(scroll->height(), footer->mapTo(scroll, QPoint(0, 0)).y());
        };
        if (!clear())
            ASSERT_TRUE(releases.tabUntil([&] { return add->hasFocus() && clear(); })) << "Tab never lifts 添加位置";
        ASSERT_TRUE(click(add));
        WBButton *remove = nullptr;
        ASSERT_TRUE(processUntil([&] {
            settlePage();
            remove = nullptr;
            for (WBButton *button : host->findChildren<WBButton *>())
                if (button->isVisible() && button->accessibleName() == QStringLiteral("移除扫描位置 ") + name)
                    remove = button;
            return remove != nullptr;
        })) << "the added folder shows no tile";
        QWidget *actions = waitShown(QStringLiteral("space-cleaning-home-actions"));
        ASSERT_NE(actions, nullptr);
        const auto inView = [&] {
            settlePage();
            const QRect button(remove->mapTo(scroll, QPoint(0, 0)), remove->size());
            const int footerTop = actions->mapTo(scroll, QPoint(0, 0)).y();
            return button.top() >= 0 && button.bottom() < std::min(scroll->height(), footerTop);
        };
        EXPECT_TRUE(processUntil(inView))
            << "the remove button of the added folder stays under the start actions"
            << " button " << remove->mapTo(scroll, QPoint(0, 0)).y() << "+" << remove->height() << " footer "
            << actions->mapTo(scroll, QPoint(0, 0)).y() << " view " << scroll->height();
    }
}

} // namespace SpaceCleaningKeyboardOnRealXTestCases
