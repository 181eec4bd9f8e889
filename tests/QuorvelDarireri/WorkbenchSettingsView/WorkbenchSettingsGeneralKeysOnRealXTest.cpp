// The general settings tab worked from the keyboard on a real X server (Xvfb with openbox, a session of this test's
// own), the keys sent through XTest: a choice in 顶部入口's list leaves the keyboard on 顶部入口, and Tab goes through
// the tab's controls in the order they stand, also after the top-entry row and the Mini card were made anew. Runs on
// the xcb platform in the test entry of its own (tests/CMakeLists.txt); the offscreen shards leave it out.
#include "QuorvelDarireri/DesignKit/WBCheckbox.h"
#include "QuorvelDarireri/DesignKit/WBChoicePopup.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/Fakes/FakeWorkbenchLauncherOwner.h"
#include "QuorvelDarireri/Fakes/WorkbenchModuleSlots.h"
#include "QuorvelDarireri/Fixtures/FakePointerInput.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/Support/RealKeys.h"
#include "QuorvelDarireri/Support/RealPointer.h"
#include "QuorvelDarireri/Support/XdoTool.h"
#include "QuorvelDarireri/TopEntry/WorkbenchTopEntryController.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchDarireriSectionFixture.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchSettingsTabs.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchSettingsView.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchTopEntryRow.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace QuorvelDarireri {
namespace WorkbenchSettingsGeneralKeysOnRealXTestCases {
namespace {

using TestSupport::processUntil;
using ZazovoruVodaTests::TemporaryFolder;

/// The general tab with the top-entry row and the Mini card over a real top-entry controller, in a window whose
/// first control stands for the workbench header's brand button, on screen with the keyboard.
class WorkbenchSettingsGeneralKeysOnRealX : public testing::Test
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
        WorkbenchTopEntryEnvironment entryEnvironment;
        entryEnvironment.configurationFolder = data.path();
        entryEnvironment.pointer = &pointer;
        entryEnvironment.heldBack = [] { return false; };
        topEntry = std::make_unique<WorkbenchTopEntryController>(entryEnvironment);
        WorkbenchAppModelEnvironment modelEnvironment;
        modelEnvironment.deviceAcceptance = true;
        model = std::make_unique<WorkbenchAppModel>(&owner, WorkbenchModuleSlots{}, false, std::move(modelEnvironment));

        window = std::make_unique<QWidget>();
        auto *column = new QVBoxLayout(window.get());
        brand = new QPushButton(QStringLiteral("Quorvel v0.1.0"), window.get());
        column->addWidget(brand);
        page = new QScrollArea(window.get());
        page->setFocusPolicy(Qt::NoFocus);
        page->setWidgetResizable(true);
        view = new WorkbenchSettingsView(*model, launcher.controller.get(), topEntry.get(),
                                         [] { return WorkbenchMiniUsageSources{}; });
        page->setWidget(view);
        column->addWidget(page);
        // Lower than the tab, as the workbench window is: its last controls lie below the page's view.
        window->resize(900, 600);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        tab = view->findChild<WorkbenchSettingsGeneralTab *>();
        ASSERT_NE(tab, nullptr);
    }

    void TearDown() override
    {
        window.reset();
        model.reset();
        topEntry.reset();
    }

    /// The shown 顶部入口 select (the newest one, where the row was made anew).
    WBSelect *topEntrySelect() const
    {
        WBSelect *found = nullptr;
        for (auto *select : tab->findChildren<WBSelect *>(QStringLiteral("qz.settings.top-entry")))
            if (select->isVisible())
                found = select;
        return found;
    }

    static std::string described(QWidget *widget)
    {
        if (widget == nullptr)
            return "nothing";
        return (QString::fromLatin1(widget->metaObject()->className()) + QStringLiteral(" ") + widget->objectName() +
                QStringLiteral(" «") + widget->accessibleName() + QStringLiteral("»"))
            .toStdString();
    }

    bool topEntryHasTheKeyboard() const
    {
        WBSelect *select = topEntrySelect();
        return select != nullptr && QApplication::focusWidget() == select->button();
    }

    /// Chooses in 顶部入口's list: Space opens it (a click where `click`), `keys` move in it, Return chooses.
    void chooseInTopEntry(const QStringList &keys, bool click = false)
    {
        if (click) {
            WBSelect *select = topEntrySelect();
            ASSERT_NE(select, nullptr);
            ASSERT_TRUE(TestSupport::movePointer(select->button()->mapToGlobal(select->button()->rect().center())));
            ASSERT_TRUE(TestSupport::xdotool({QStringLiteral("click"), QStringLiteral("1")}));
        } else {
            ASSERT_TRUE(this->keys.tabUntil([&] { return topEntryHasTheKeyboard(); }, 60)) << "Tab reaches 顶部入口";
            ASSERT_TRUE(this->keys.press(QStringLiteral("space")));
        }
        ASSERT_TRUE(processUntil([&] {
            WBSelect *select = topEntrySelect();
            return select != nullptr && select->button()->choicePanel() != nullptr &&
                   select->button()->choicePanel()->isActiveWindow();
        })) << "Space opens the list, which takes the keys";
        for (const QString &key : keys)
            ASSERT_TRUE(this->keys.press(key));
        ASSERT_TRUE(this->keys.press(QStringLiteral("Return")));
    }

    /// The Tab stops of the tab, from the brand button round to it again, by their centres in the tab.
    std::vector<std::pair<QPoint, std::string>> tabStops()
    {
        std::vector<std::pair<QPoint, std::string>> stops;
        if (!keys.tabUntil([&] { return brand->hasFocus(); }, 80)) {
            ADD_FAILURE() << "Tab never came round to the brand button";
            return stops;
        }
        for (int step = 0; step < 80; ++step) {
            if (!keys.press(QStringLiteral("Tab")))
                break;
            QWidget *focus = QApplication::focusWidget();
            if (focus == brand)
                break;
            if (focus != nullptr && tab->isAncestorOf(focus)) {
                stops.emplace_back(focus->mapTo(tab, focus->rect().center()), described(focus));
                EXPECT_TRUE(processUntil([&] {
                    const QRect inView(focus->mapTo(page->viewport(), QPoint(0, 0)), focus->size());
                    return page->viewport()->rect().contains(inView);
                })) << described(focus)
                    << " stands out of the page's view";
            }
        }
        return stops;
    }

    TemporaryFolder data;
    FakePointerInput pointer;
    std::unique_ptr<WorkbenchTopEntryController> topEntry;
    FakeWorkbenchLauncherOwner owner{data.path()};
    WorkbenchDarireriSectionFixture::Launcher launcher;
    std::unique_ptr<WorkbenchAppModel> model;
    std::unique_ptr<QWidget> window;
    QPushButton *brand = nullptr;
    QScrollArea *page = nullptr;
    WorkbenchSettingsView *view = nullptr;
    WorkbenchSettingsGeneralTab *tab = nullptr;
    TestSupport::RealKeys keys;
};

} // namespace

TEST_F(WorkbenchSettingsGeneralKeysOnRealX, AChoiceInTheTopEntryListLeavesTheKeyboardOnTheTopEntrySelect)
{
    struct Case
    {
        const char *name;
        QStringList keys;
        QString chosen;
        bool click = false;
    };
    // From 迷你信息面板, the entry's first choice, down to each other and back up; then the list opened by a click
    // and the choice it holds taken again, which changes nothing stored.
    const Case cases[] = {
        {"down to 直接展开工作台", {QStringLiteral("Down")}, QStringLiteral("直接展开工作台")},
        {"down to 关闭", {QStringLiteral("Down")}, QStringLiteral("关闭")},
        {"up to 迷你信息面板", {QStringLiteral("Up"), QStringLiteral("Up")}, QStringLiteral("迷你信息面板")},
        {"clicked open, 迷你信息面板 again", {}, QStringLiteral("迷你信息面板"), true},
        {"clicked open, down to 直接展开工作台", {QStringLiteral("Down")}, QStringLiteral("直接展开工作台"), true},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        chooseInTopEntry(item.keys, item.click);
        ASSERT_TRUE(processUntil([&] {
            WBSelect *select = topEntrySelect();
            return select != nullptr &&
                   WorkbenchTopEntryRow::title(WorkbenchTopEntryRow::choiceOf(topEntry->preferences())) == item.chosen;
        })) << "the choice was saved; it is "
            << WorkbenchTopEntryRow::title(WorkbenchTopEntryRow::choiceOf(topEntry->preferences())).toStdString()
            << ", the save said " << topEntry->error().value_or(QStringLiteral("nothing")).toStdString();
        EXPECT_TRUE(processUntil([&] { return topEntryHasTheKeyboard(); }))
            << "the keyboard is on " << described(QApplication::focusWidget());
        // Still there once the old row is gone and the window has settled.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        EXPECT_TRUE(topEntryHasTheKeyboard()) << "the keyboard is on " << described(QApplication::focusWidget());
    }
}

TEST_F(WorkbenchSettingsGeneralKeysOnRealX, TabGoesThroughTheTabTopToBottomAlsoAfterItsPartsWereMadeAnew)
{
    struct Case
    {
        const char *name;
        std::function<void()> before;
    };
    const Case cases[] = {
        {"as the tab opens", [] {}},
        {"after a choice in 顶部入口", [&] { chooseInTopEntry({QStringLiteral("Down")}); }},
        {"after a Mini toggle",
         [&] {
             ASSERT_TRUE(keys.tabUntil(
                 [&] {
                     QWidget *focus = QApplication::focusWidget();
                     return focus != nullptr && focus->objectName() == QStringLiteral("mini-display-card-cpu");
                 },
                 80))
                 << "Tab reaches CPU 使用率";
             const QStringList before = topEntry->displayedCards();
             ASSERT_TRUE(keys.press(QStringLiteral("space")));
             ASSERT_TRUE(processUntil([&] { return topEntry->displayedCards() != before; })) << "the toggle saved";
         }},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        item.before();
        const std::vector<std::pair<QPoint, std::string>> stops = tabStops();
        ASSERT_GE(stops.size(), 10u) << "Tab went through the tab's controls";
        std::string order;
        for (const auto &stop : stops)
            order += stop.second + " @" + std::to_string(stop.first.y()) + "; ";
        for (std::size_t index = 1; index < stops.size(); ++index) {
            const QPoint previous = stops[index - 1].first;
            const QPoint next = stops[index].first;
            // Down the tab, and along a line from the leading edge.
            EXPECT_TRUE(next.y() > previous.y() + 4 ||
                        (std::abs(next.y() - previous.y()) <= 4 && next.x() > previous.x()))
                << "Tab goes from " << stops[index - 1].second << " back to " << stops[index].second
                << "; the stops were: " << order;
        }
    }
}

} // namespace WorkbenchSettingsGeneralKeysOnRealXTestCases
} // namespace QuorvelDarireri
