// The AI token history's selects, used on a real X server (Xvfb with openbox, a session of this test's own) by
// xdotool as a person's keyboard, on the page reached by a click on "Token 活动" of the usage page: a choice in AI
// 来源, 记录范围 or 每页条数 leaves the keyboard on that select, so the next Return opens its list again instead of
// pressing the page's back button. Runs on the xcb platform in the test entry of its own (tests/CMakeLists.txt); the
// offscreen shards leave it out.
#include "QuorvelDarireri/AIUsage/AIUsageNavigationModel.h"
#include "QuorvelDarireri/DesignKit/WBChoicePopup.h"
#include "QuorvelDarireri/DesignKit/WBPopUpButton.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/Support/RealKeys.h"
#include "QuorvelDarireri/Support/RealPointer.h"

#include "ZazovoruVoda/AIUsage/AITokenLedger.h"
#include "ZazovoruVoda/AIUsage/AITokenLedgerStore.h"
#include "ZazovoruVoda/AIUsage/AIUsageDocuments.h"

#include "UsageStatisticsViewFixture.h"

#include <QApplication>
#include <QGuiApplication>

using namespace QuorvelDarireri;
using namespace ZazovoruVoda;

namespace UsageStatisticsViewTestCases {
namespace {

using TestSupport::processUntil;

class UsageTokenHistoryFiltersOnRealX : public UsageStatisticsViewTest
{
protected:
    /// The shown select of the AI page named `name`: the page makes its section anew for every choice.
    WBPopUpButton *select(const QString &name) const
    {
        for (WBSelect *each : aiPage->findChildren<WBSelect *>(name))
            if (each->isVisible())
                return each->button();
        return nullptr;
    }

    bool listOpen(const QString &name) const
    {
        WBPopUpButton *button = select(name);
        return button != nullptr && button->choicePanel() != nullptr && button->choicePanel()->isActiveWindow();
    }

    std::string focusName() const
    {
        QWidget *focus = QApplication::focusWidget();
        if (focus == nullptr)
            return "nothing";
        return focus->metaObject()->className() + std::string(" ") + focus->objectName().toStdString() + " " +
               focus->accessibleName().toStdString();
    }

    bool click(QWidget *widget)
    {
        return widget != nullptr &&
               TestSupport::realClick(widget->mapToGlobal(widget->rect().center()), window->windowHandle());
    }
};

} // namespace

TEST_F(UsageTokenHistoryFiltersOnRealX, AChoiceInAFilterKeepsTheKeyboardOnItSoReturnOpensItAgain)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
    storeSources();
    realAIPage = true;
    make();
    window->activateWindow();
    ASSERT_TRUE(processUntil([&] { return window->isActiveWindow(); })) << "the window takes the keyboard";
    auto *tokens = named<WBButton>(QStringLiteral("qz.usage.tokens"));
    ASSERT_TRUE(processUntil([&] { return tokens != nullptr && tokens->isVisible(); }));
    ASSERT_TRUE(click(tokens));
    ASSERT_TRUE(processUntil([&] {
        return ai->navigation().destination() == AIUsageDestination::history() &&
               select(QStringLiteral("qz.ai.filter.source")) != nullptr;
    })) << "Token 活动 did not open the records";

    struct Case
    {
        const char *select;
        /// The history's tab the select stands on, clicked first; none for the header's filters.
        const char *tab;
    };
    const Case cases[] = {{"qz.ai.filter.source", nullptr},
                          {"qz.ai.filter.period", nullptr},
                          {"qz.ai.history.page-size", "qz.ai.history.tab.1"}};
    TestSupport::RealKeys keys;
    for (const Case &c : cases) {
        const QString name = QString::fromLatin1(c.select);
        SCOPED_TRACE(c.select);
        if (c.tab != nullptr) {
            ASSERT_TRUE(click(aiPage->findChild<QWidget *>(QString::fromLatin1(c.tab))));
            ASSERT_TRUE(processUntil([&] { return select(name) != nullptr; })) << "the tab shows no such select";
        }
        ASSERT_TRUE(keys.tabUntil([&] { return select(name) != nullptr && select(name)->hasFocus(); }))
            << "Tab never reaches the select";
        const QString before = select(name)->titleOfSelectedItem();
        ASSERT_TRUE(keys.press(QStringLiteral("space")));
        ASSERT_TRUE(processUntil([&] { return listOpen(name); })) << "Space opened no list";
        ASSERT_TRUE(keys.press(QStringLiteral("Down")));
        ASSERT_TRUE(keys.press(QStringLiteral("Return")));
        ASSERT_TRUE(processUntil([&] {
            return select(name) != nullptr && select(name)->titleOfSelectedItem() != before;
        })) << "nothing was chosen";
        EXPECT_TRUE(processUntil([&] { return window->isActiveWindow() && select(name)->hasFocus(); }))
            << "after the choice the keyboard is on " << focusName();

        // The next Return is the select's: its list opens, and the page stays.
        ASSERT_TRUE(keys.press(QStringLiteral("Return")));
        EXPECT_TRUE(processUntil([&] { return listOpen(name); })) << "Return opened no list";
        EXPECT_EQ(ai->navigation().destination(), AIUsageDestination::history()) << "Return left the page";
        ASSERT_TRUE(keys.press(QStringLiteral("Escape")));
        ASSERT_TRUE(processUntil([&] { return select(name) != nullptr && select(name)->choicePanel() == nullptr; }));
    }
}

// 每页 16 条 chosen from the keyboard lengthens the list above the select: the select, still holding the keyboard,
// is scrolled back into sight instead of standing below the window's edge.
TEST_F(UsageTokenHistoryFiltersOnRealX, APageSizeThatLengthensTheListKeepsItsSelectInSight)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
    std::vector<AITokenRecord> records;
    for (int index = 0; index < 40; ++index)
        records.push_back({"record-" + std::to_string(index), AIProvider::codex, kNow.addingSeconds(-60 * (index + 1)),
                           "gpt-5", AITokenCounts{1000 + index, 0, 0, 0}});
    AITokenLedger ledger(kNow.addingSeconds(-40 * 86400));
    ledger.merge(records, kNow);
    const std::filesystem::path data = workbench() / "AI" / "AIUsage";
    std::filesystem::create_directories(data);
    AITokenLedgerStore{data / AIUsageDocuments::kTokenLedgerFileName}.save(ledger);
    realAIPage = true;
    // A window low enough that sixteen rows push the select below its edge.
    make(1100, 640);
    window->activateWindow();
    ASSERT_TRUE(processUntil([&] { return window->isActiveWindow(); })) << "the window takes the keyboard";
    ASSERT_TRUE(click(named<WBButton>(QStringLiteral("qz.usage.tokens"))));
    const auto tab = [&] {
        for (QWidget *each : aiPage->findChildren<QWidget *>(QStringLiteral("qz.ai.history.tab.1")))
            if (each->isVisible())
                return each;
        return static_cast<QWidget *>(nullptr);
    };
    ASSERT_TRUE(processUntil([&] {
        return ai->navigation().destination() == AIUsageDestination::history() && tab() != nullptr;
    })) << "Token 活动 did not open the records";
    const QString name = QStringLiteral("qz.ai.history.page-size");
    TestSupport::RealKeys keys;
    // The records tab, from the keyboard as the rest.
    tab()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(processUntil([&] { return tab()->hasFocus(); }));
    ASSERT_TRUE(keys.press(QStringLiteral("space")));
    ASSERT_TRUE(processUntil([&] { return select(name) != nullptr; })) << "the records tab shows no page size";
    ASSERT_TRUE(keys.tabUntil([&] { return select(name) != nullptr && select(name)->hasFocus(); }))
        << "Tab never reaches the select";
    const auto inSight = [&] {
        WBPopUpButton *button = select(name);
        if (button == nullptr)
            return false;
        const QRect shown = button->visibleRegion().boundingRect();
        return shown.height() == button->height();
    };
    ASSERT_TRUE(processUntil(inSight)) << "Tab left the select out of sight";
    ASSERT_TRUE(keys.press(QStringLiteral("space")));
    ASSERT_TRUE(processUntil([&] { return listOpen(name); })) << "Space opened no list";
    ASSERT_TRUE(keys.press(QStringLiteral("Down")));
    ASSERT_TRUE(keys.press(QStringLiteral("Return")));
    ASSERT_TRUE(processUntil([&] {
        return select(name) != nullptr && select(name)->titleOfSelectedItem() == QStringLiteral("每页 16 条");
    })) << "16 was not chosen";
    EXPECT_TRUE(processUntil([&] { return select(name)->hasFocus() && inSight(); }))
        << "the select is out of sight; the keyboard is on " << focusName();
}

} // namespace UsageStatisticsViewTestCases
