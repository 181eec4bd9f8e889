/*
 * Tests how the workbench model moves between pages: header navigation with its guards, plain
 * navigation, deep links and the Escape key. A typical test builds a model over the fixture's
 * fakes, moves it to a start page, raises an obstacle, clears the log and then makes the call
 * under test. The outcome is read from two sides: the model's own state (route, message, open
 * reading) and the ordered entries the fakes wrote to the log. The fakes belong to the fixture and
 * outlive a single model, so a loop over table rows must put back what an earlier row changed.
 * Start pages are set before obstacles, because an in-window dialog or an attached sheet would
 * stop that navigation too.
 */
#include "QuorvelDarireri/Fakes/WorkbenchAppModelFixture.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

#include <gtest/gtest.h>

#include <QUuid>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace WorkbenchAppModelNavigationTestCases {

using QuorvelDarireri::WorkbenchAppModel;
using QuorvelDarireri::WorkbenchMiniHeaderDestination;
using QuorvelDarireriTests::WorkbenchAppModelFixture;
using ZazovoruVoda::DeviceCardID;
using ZazovoruVoda::WorkbenchRoute;
using ZazovoruVoda::WorkbenchSettingsTab;
using Calls = std::vector<std::string>;

// Both texts are handed to the fakes as their unsaved-work message and expected back from the
// model, so a comparison succeeds only if the model passes the module's wording on unchanged.
const QString kPriceMessage = QStringLiteral("价格设置尚未保存，请先保存更改，或使用返回按钮取消编辑。");
const QString kScopeMessage = QStringLiteral("扫描范围尚未保存，请先应用更改或取消编辑。");

// The fixture is a public base so that the lambdas in the case tables, which receive the test by
// reference, can reach the fakes, the sheet flag and presentDialog.
class WorkbenchAppModelNavigationTest : public ::testing::Test, public WorkbenchAppModelFixture
{
protected:
    // Takes a full entry with its module prefix, such as "ai.unsavedWorkMessage". callsOf, in
    // contrast, is given bare method names and returns the matching entries of all modules in log
    // order, so it is the one to use when order or completeness matters.
    bool logged(const std::string &entry) const { return count(entry) > 0; }
};

// ----- guards of the header navigation -----

/// One guard of the header navigation, in the order they are checked: how to raise it, and what the refusal looks
/// like when it is the first that applies.
struct GuardCase
{
    // Shown only in the trace of a failing row; nothing is chosen by it.
    const char *name;
    // Gets the test for obstacles that live in the fakes or the sheet flag, and the model for the
    // in-window dialog, which is presented on one particular model.
    std::function<void(WorkbenchAppModelNavigationTest &, WorkbenchAppModel &)> raise;
    /// What is asked of the window or the modules when this guard decides.
    std::string decisiveEntry;
    /// Route and message after the refusal.
    WorkbenchRoute routeAfter;
    // Empty when the refusal explains nothing and only brings the window or the sheet forward; the
    // two unsaved-work rows carry a text.
    std::optional<QString> message;
};

// Keeps the table and the raising helper apart from the plain navigation tests, which do not need
// them. The table is static because it depends on no single test; raising is not, since it changes
// this test's fakes.
class WorkbenchAppModelGuardTest : public WorkbenchAppModelNavigationTest
{
public:
    void raiseFrom(std::size_t first, WorkbenchAppModel &model);
    static const std::vector<GuardCase> &guards();
};

// Row order is part of the contract, because the test computes its expected calls from the row
// index: 0 is the in-window dialog, 1 to 5 are the module dialogs, 6 is the attached sheet, 7 and
// 8 are the unsaved-work checks. Inserting or moving a row means adapting that arithmetic and the
// two order lists as well.
const std::vector<GuardCase> &WorkbenchAppModelGuardTest::guards()
{
    // Built on the first call and shared afterwards, so references to its rows stay valid for the
    // whole loop. The generic lambdas let one spelling fit both parameters of the std::function.
    static const std::vector<GuardCase> all = {
        {"in-window dialog", [](auto &test, auto &model) { test.presentDialog(model, false); }, "shell.revealWindow",
         WorkbenchRoute::ai, std::nullopt},
        {"service-usage editor", [](auto &test, auto &) { test.usagePresentation->openDialog = true; },
         "shell.revealWindow", WorkbenchRoute::ai, std::nullopt},
        {"calendar entry editor", [](auto &test, auto &) { test.calendar->openDialog = true; }, "shell.revealWindow",
         WorkbenchRoute::ai, std::nullopt},
        {"AI dialog or discard confirmation", [](auto &test, auto &) { test.ai->openDialog = true; },
         "shell.revealWindow", WorkbenchRoute::ai, std::nullopt},
        {"private-space sheet", [](auto &test, auto &) { test.vault->openDialog = true; }, "shell.revealWindow",
         WorkbenchRoute::ai, std::nullopt},
        {"cleaning dialog", [](auto &test, auto &) { test.cleaning->openDialog = true; }, "shell.revealWindow",
         WorkbenchRoute::ai, std::nullopt},
        {"attached sheet", [](auto &test, auto &) { test.sheetAttached = true; }, "shell.frontSheet",
         WorkbenchRoute::ai, std::nullopt},
        {"unsaved AI prices keep the AI page", [](auto &test, auto &) { test.ai->unsavedMessage = kPriceMessage; },
         "shell.revealWindow", WorkbenchRoute::ai, kPriceMessage},
        {"unsaved scan scope leads to the cleaning page",
         [](auto &test, auto &) { test.cleaning->unsavedMessage = kScopeMessage; }, "shell.revealWindow",
         WorkbenchRoute::cleaning, kScopeMessage},
    };
    return all;
}

// Raises row `first` and everything behind it while leaving the earlier guards down. With nine
// rows and `first` = 7, only the unsaved prices and the unsaved scope are raised, so the model
// must pass seven quiet guards before it refuses.
void WorkbenchAppModelGuardTest::raiseFrom(std::size_t first, WorkbenchAppModel &model)
{
    for (std::size_t index = first; index < guards().size(); ++index)
        guards()[index].raise(*this, model);
}

TEST_F(WorkbenchAppModelGuardTest, TheFirstGuardThatAppliesRefusesAndLaterOnesAreNotAsked)
{
    // Each pass moves the first raised guard one place back. Since later ones are raised too, a
    // model that checked them in another order would give the wrong entry, route or list of
    // questions in some row.
    for (std::size_t index = 0; index < guards().size(); ++index) {
        const GuardCase &row = guards()[index];
        SCOPED_TRACE(row.name);
        // Every guard from this one on is raised; the page shown is AI, the page chosen cleaning, so both unsaved
        // guards are in play.
        *usagePresentation = *module("usagePresentation");
        *calendar = *module("calendar");
        *ai = *module("ai");
        *vault = *module("vault");
        *cleaning = *module("cleaning");
        // Raised by the previous pass like the module flags and therefore lowered by hand. The
        // in-window dialog needs no such step, because it was presented on the previous pass's
        // model.
        sheetAttached = false;
        const auto model = makeModel();
        // Has to come before the guards are raised: with the dialog or the sheet up, the model
        // would stay on its start page, and the unsaved prices would not be asked about as the
        // page shown.
        model->navigate(WorkbenchRoute::ai);
        raiseFrom(index, *model);
        // Drops what building the model and moving to AI wrote, so that the question lists below
        // contain only what the header navigation asked.
        log->clear();

        // The cleaning page is requested in each pass, although the last row ends on that page:
        // false means the navigation was refused, not that the route stayed the same.
        EXPECT_FALSE(model->selectPrimaryRoute(WorkbenchRoute::cleaning));

        EXPECT_EQ(model->route(), row.routeAfter);
        EXPECT_EQ(model->message(), row.message);
        EXPECT_TRUE(logged(row.decisiveEntry));
        // Holds for the last row too, where the route does change to cleaning: a refusal may show
        // the page with the unsaved work, but resetting it could throw that work away.
        EXPECT_TRUE(callsOf({"resetToRoot"}).empty());
        // The guards before this one were asked in order, and none after it.
        const Calls dialogAsks = callsOf({"hasOpenDialog"});
        const Calls unsavedAsks = callsOf({"unsavedWorkMessage"});
        static const Calls kDialogOrder = {"usagePresentation.hasOpenDialog", "calendar.hasOpenDialog",
                                           "ai.hasOpenDialog", "vault.hasOpenDialog", "cleaning.hasOpenDialog"};
        // The in-window dialog is found without asking a module, so row 0 expects no question. Row
        // 3 expects three, the last being "ai.hasOpenDialog", which is the one that refuses. From
        // row 5 on the count stays at five, because the sheet and the unsaved work are checked
        // only after all the module dialogs.
        const std::size_t dialogsAsked = index == 0 ? 0 : std::min<std::size_t>(index, kDialogOrder.size());
        EXPECT_EQ(dialogAsks, Calls(kDialogOrder.begin(), kDialogOrder.begin() + dialogsAsked));
        // The unsaved checks start at row 7, so rows 0 to 6 expect none. Row 7 gives 7 - 6 = 1,
        // the AI question alone; row 8 gives 2, since AI is asked and has nothing to say before
        // cleaning refuses.
        const std::size_t unsavedAsked = index < 7 ? 0 : index - 6;
        static const Calls kUnsavedOrder = {"ai.unsavedWorkMessage", "cleaning.unsavedWorkMessage"};
        EXPECT_EQ(unsavedAsks, Calls(kUnsavedOrder.begin(), kUnsavedOrder.begin() + unsavedAsked));
        // An attached sheet is brought forward in place of the window, so both entries together
        // would be wrong for this row. The other rows reveal the window as their decisive entry.
        if (row.decisiveEntry == "shell.frontSheet") {
            EXPECT_FALSE(logged("shell.revealWindow"));
        }
    }
}

// Both modules hold unsaved work throughout. Going from home to the calendar involves neither
// page, so the navigation succeeds and the modules are not even asked; only the second choice, AI
// itself, brings the prices into play.
TEST_F(WorkbenchAppModelNavigationTest, UnsavedWorkIsAskedOnlyWhenItsPageIsShownOrChosen)
{
    ai->unsavedMessage = kPriceMessage;
    cleaning->unsavedMessage = kScopeMessage;
    const auto model = makeModel();

    EXPECT_TRUE(model->selectPrimaryRoute(WorkbenchRoute::calendar));
    EXPECT_FALSE(logged("ai.unsavedWorkMessage"));
    EXPECT_FALSE(logged("cleaning.unsavedWorkMessage"));

    // Choosing AI itself with unsaved prices refuses too, landing on the prices with the explanation.
    EXPECT_FALSE(model->selectPrimaryRoute(WorkbenchRoute::ai));
    EXPECT_EQ(model->route(), WorkbenchRoute::ai);
    EXPECT_EQ(model->message(), kPriceMessage);
    // Landing on the page of a refused choice is not a reset: the unsaved prices must still be
    // there for the user to save or cancel.
    EXPECT_TRUE(ai->resets.empty());
}

// The counterpart of the last guard row with home as the start page. Here the route really has to
// change before the explanation makes sense, and that is why visibility updates are part of the
// expected order.
TEST_F(WorkbenchAppModelNavigationTest, AnUnsavedScopeChosenFromElsewhereFirstShowsTheCleaningPage)
{
    cleaning->unsavedMessage = kScopeMessage;
    const auto model = makeModel();

    EXPECT_FALSE(model->selectPrimaryRoute(WorkbenchRoute::cleaning));

    EXPECT_EQ(model->route(), WorkbenchRoute::cleaning);
    EXPECT_EQ(model->message(), kScopeMessage);
    EXPECT_TRUE(cleaning->resets.empty());
    const Calls order = callsOf({"unsavedWorkMessage", "revealWindow", "updateVisibility"});
    // The page is shown before the explanation and the reveal.
    ASSERT_GE(order.size(), 3u);
    // Only the two ends are pinned. What lies between them is the visibility updates, whose number
    // depends on the modules told, so the test demands at least one without counting them.
    EXPECT_EQ(order.front(), "cleaning.unsavedWorkMessage");
    EXPECT_EQ(order.back(), "shell.revealWindow");
}

// ----- resets after a header navigation -----

struct ResetCase
{
    const char *name;
    // What the header asks for; differs from `route` for cards, which is no page of its own but
    // lands on settings.
    WorkbenchRoute requested;
    WorkbenchRoute route;
    Calls resets;
    // The tab expected afterwards. The test starts on audit, so audit in a row means that the
    // navigation left the tab alone.
    WorkbenchSettingsTab tab;
};

// An empty reset list is a real expectation, not a gap: home, device and settings must reset no
// module. AI names two entries, in this order, because the usage selection goes back to its root
// together with the page.
const ResetCase kResetCases[] = {
    {"home", WorkbenchRoute::overview, WorkbenchRoute::overview, {}, WorkbenchSettingsTab::audit},
    {"device", WorkbenchRoute::device, WorkbenchRoute::device, {}, WorkbenchSettingsTab::audit},
    {"cleaning",
     WorkbenchRoute::cleaning,
     WorkbenchRoute::cleaning,
     {"cleaning.resetToRoot:cleaning"},
     WorkbenchSettingsTab::audit},
    {"calendar",
     WorkbenchRoute::calendar,
     WorkbenchRoute::calendar,
     {"calendar.resetToRoot:calendar"},
     WorkbenchSettingsTab::audit},
    {"AI and the usage selection",
     WorkbenchRoute::ai,
     WorkbenchRoute::ai,
     {"ai.resetToRoot:ai", "usagePresentation.resetToRoot:ai"},
     WorkbenchSettingsTab::audit},
    {"network records",
     WorkbenchRoute::network,
     WorkbenchRoute::network,
     {"device.resetToRoot:network"},
     WorkbenchSettingsTab::audit},
    {"private space",
     WorkbenchRoute::vault,
     WorkbenchRoute::vault,
     {"vault.resetToRoot:vault"},
     WorkbenchSettingsTab::audit},
    {"settings start on general",
     WorkbenchRoute::settings,
     WorkbenchRoute::settings,
     {},
     WorkbenchSettingsTab::general},
    {"cards are the widgets tab", WorkbenchRoute::cards, WorkbenchRoute::settings, {}, WorkbenchSettingsTab::widgets},
};

TEST_F(WorkbenchAppModelNavigationTest, TheChosenPageIsResetToItsRootAlsoWhenItIsAlreadyShown)
{
    for (const ResetCase &row : kResetCases) {
        // The second pass starts on the target page itself, which shows that choosing the current
        // page again still takes it back to its root instead of doing nothing.
        for (const bool alreadyShown : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (alreadyShown ? " (already shown)" : " (from home)"));
            const auto model = makeModel();
            model->setWindowVisible(true);
            // The tab, the section and the device reading are set to values other than their root
            // state first; otherwise a navigation that resets nothing would look the same as one
            // that does.
            model->setSettingsTab(WorkbenchSettingsTab::audit);
            model->setDarireriSection(3);
            model->openDeviceDetail(DeviceCardID::memory, false);
            model->navigate(alreadyShown ? row.route : WorkbenchRoute::overview);
            // Opens the reading again after the move to the device page, so that this row
            // certainly starts with a detail and a way back that the header navigation has to
            // clear.
            if (alreadyShown && row.route == WorkbenchRoute::device)
                model->openDeviceDetail(DeviceCardID::memory, true);
            log->clear();

            EXPECT_TRUE(model->selectPrimaryRoute(row.requested));

            EXPECT_EQ(model->route(), row.route);
            EXPECT_EQ(callsOf({"resetToRoot"}), row.resets);
            EXPECT_EQ(model->settingsTab(), row.tab);
            // Covers cards as well, since both rows end on settings: the section returns to 0
            // along with the tab. On other pages the 3 must survive.
            if (row.route == WorkbenchRoute::settings) {
                EXPECT_EQ(model->darireriSection(), 0);
            } else {
                EXPECT_EQ(model->darireriSection(), 3);
            }
            if (row.route == WorkbenchRoute::device) {
                EXPECT_FALSE(model->deviceDetail().has_value());
                EXPECT_FALSE(model->readingReturnRoute().has_value());
            }
            // Revealing the window goes with a refusal, so an accepted navigation must not do it.
            EXPECT_FALSE(logged("shell.revealWindow"));
        }
    }
}

// The sheet goes up only after the move to the calendar. The refused choice then leaves no trace
// but the call that fronts the sheet: no route change, no reset and no window reveal.
TEST_F(WorkbenchAppModelNavigationTest, ARefusedNavigationResetsNothing)
{
    const auto model = makeModel();
    model->navigate(WorkbenchRoute::calendar);
    sheetAttached = true;
    log->clear();

    EXPECT_FALSE(model->selectPrimaryRoute(WorkbenchRoute::ai));

    EXPECT_EQ(model->route(), WorkbenchRoute::calendar);
    EXPECT_TRUE(callsOf({"resetToRoot"}).empty());
    EXPECT_EQ(callsOf({"frontSheet", "revealWindow"}), Calls{"shell.frontSheet"});
}

// ----- plain navigation -----

TEST_F(WorkbenchAppModelNavigationTest, CardsIsTheWidgetsTabWhileAPlainSettingsLinkKeepsTheTab)
{
    // Cards overrides the tab with widgets, whereas a plain navigate to settings keeps the last
    // one. That differs from choosing settings in the header, which goes back to general.
    const auto model = makeModel();
    model->navigate(WorkbenchRoute::cards);
    EXPECT_EQ(model->route(), WorkbenchRoute::settings);
    EXPECT_EQ(model->settingsTab(), WorkbenchSettingsTab::widgets);

    model->setSettingsTab(WorkbenchSettingsTab::privacy);
    model->navigate(WorkbenchRoute::overview);
    model->navigate(WorkbenchRoute::settings);
    EXPECT_EQ(model->settingsTab(), WorkbenchSettingsTab::privacy);
}

struct LeaveCase
{
    const char *name;
    WorkbenchRoute from;
    WorkbenchRoute to;
    // The exact lock and pageLeft entries expected, in order; empty means that no module may be
    // told.
    Calls told;
};

// The cards row matters because that route is replaced by settings: leaving has to be judged by
// the page reached, and the vault must be locked all the same. The two staying rows guard against
// locking or closing when a page is navigated to itself.
const LeaveCase kLeaveCases[] = {
    {"leaving the private space locks it",
     WorkbenchRoute::vault,
     WorkbenchRoute::overview,
     {"vault.lock:离开私密资料"}},
    {"leaving it for the widgets tab locks it",
     WorkbenchRoute::vault,
     WorkbenchRoute::cards,
     {"vault.lock:离开私密资料"}},
    {"staying on the private space does not", WorkbenchRoute::vault, WorkbenchRoute::vault, {}},
    {"leaving the network page closes its records",
     WorkbenchRoute::network,
     WorkbenchRoute::device,
     {"device.pageLeft:network"}},
    {"staying on the network page keeps them", WorkbenchRoute::network, WorkbenchRoute::network, {}},
    {"other pages tell nobody", WorkbenchRoute::calendar, WorkbenchRoute::ai, {}},
};

TEST_F(WorkbenchAppModelNavigationTest, LeavingAPageTellsItsModule)
{
    for (const LeaveCase &row : kLeaveCases) {
        SCOPED_TRACE(row.name);
        const auto model = makeModel();
        model->navigate(row.from);
        // Without this, entries from reaching the start page would mix with those of the move
        // under test.
        log->clear();

        model->navigate(row.to);

        EXPECT_EQ(callsOf({"lock", "pageLeft"}), row.told);
    }
}

TEST_F(WorkbenchAppModelNavigationTest, SettingsRemembersWhereItWasEnteredFrom)
{
    const auto model = makeModel();
    model->navigate(WorkbenchRoute::calendar);
    model->navigate(WorkbenchRoute::settings);
    EXPECT_EQ(model->settingsReturnRoute(), WorkbenchRoute::calendar);

    // Entering settings from settings (the widgets tab) keeps the earlier way back.
    model->navigate(WorkbenchRoute::cards);
    // Were settings recorded as its own return route here, the way back would lead nowhere and the
    // calendar would be lost.
    EXPECT_EQ(model->settingsReturnRoute(), WorkbenchRoute::calendar);

    model->returnFromSettings();
    EXPECT_EQ(model->route(), WorkbenchRoute::calendar);
}

// Uses plain navigate, which respects an in-window dialog just as the header does, except that the
// page already shown is let through.
TEST_F(WorkbenchAppModelNavigationTest, WhileADialogIsOpenOnlyTheCurrentPageMayBeNavigated)
{
    const auto model = makeModel();
    model->navigate(WorkbenchRoute::vault);
    presentDialog(*model, false);
    log->clear();

    model->navigate(WorkbenchRoute::calendar);
    EXPECT_EQ(model->route(), WorkbenchRoute::vault);
    // The refused move reveals the window once so that the dialog is seen, and it does so before
    // anything is told about leaving: the vault stays unlocked because its page is still shown.
    EXPECT_EQ(count("shell.revealWindow"), 1);
    EXPECT_FALSE(logged("vault.lock:离开私密资料"));

    log->clear();
    model->navigate(WorkbenchRoute::vault);
    EXPECT_FALSE(logged("shell.revealWindow"));
    // The visibility update proves that the second call ran as a real navigation and was not
    // silently dropped.
    EXPECT_TRUE(logged("device.updateVisibility"));
}

TEST_F(WorkbenchAppModelNavigationTest, ADialogThatClosedByItselfNoLongerHoldsTheNavigation)
{
    const auto model = makeModel();
    const QUuid id = presentDialog(*model, true);
    // The presenter closed it without telling the coordinator: a stale entry.
    model->modals().presentations().front().invalidate();
    (void)id;

    // The coordinator still lists the presentation, so counting entries would refuse this move. It
    // must go through, which means that an invalidated entry may not count as an open dialog.
    model->navigate(WorkbenchRoute::calendar);

    EXPECT_EQ(model->route(), WorkbenchRoute::calendar);
}

// A new model starts on home, so home is the route that must remain. As in the header navigation,
// the sheet is fronted and the window reveal is left out.
TEST_F(WorkbenchAppModelNavigationTest, AnAttachedSheetIsFrontedInsteadOfLeavingThePage)
{
    const auto model = makeModel();
    sheetAttached = true;

    model->navigate(WorkbenchRoute::network);

    EXPECT_EQ(model->route(), WorkbenchRoute::overview);
    EXPECT_EQ(callsOf({"frontSheet", "revealWindow"}), Calls{"shell.frontSheet"});
}

// ----- deep links -----

struct ReadingCase
{
    const char *name;
    WorkbenchRoute from;
    // Passed on to openDeviceDetail. When true, the way back is the device page whatever page the
    // reading was opened from, as the second row shows: opened from home, it returns to device.
    bool returnsToDevice;
    QString title;
    WorkbenchRoute back;
};

const ReadingCase kReadingCases[] = {
    {"from home back to home", WorkbenchRoute::overview, false, QStringLiteral("返回首页"), WorkbenchRoute::overview},
    {"from home back to the device page", WorkbenchRoute::overview, true, QStringLiteral("返回设备状态"),
     WorkbenchRoute::device},
    {"from the cleaning page", WorkbenchRoute::cleaning, false, QStringLiteral("返回空间清理"),
     WorkbenchRoute::cleaning},
};

TEST_F(WorkbenchAppModelNavigationTest, ADeviceDetailLeadsBackWhereItWasOpenedFrom)
{
    for (const ReadingCase &row : kReadingCases) {
        SCOPED_TRACE(row.name);
        const auto model = makeModel();
        model->navigate(row.from);

        model->openDeviceDetail(DeviceCardID::storage, row.returnsToDevice);
        EXPECT_EQ(model->route(), WorkbenchRoute::device);
        EXPECT_EQ(model->deviceDetail(), DeviceCardID::storage);
        EXPECT_EQ(model->readingReturnTitle(), row.title);

        model->returnFromReading();
        EXPECT_EQ(model->route(), row.back);
        // Returning uses up both the detail and the way back, so a second return cannot move the
        // user again.
        EXPECT_FALSE(model->deviceDetail().has_value());
        EXPECT_FALSE(model->readingReturnRoute().has_value());
        // With no reading open the title falls back to the device page's wording, the same text
        // the second row expects while a reading is open. The title alone therefore does not tell
        // whether there is a way back; readingReturnRoute does.
        EXPECT_EQ(model->readingReturnTitle(), QStringLiteral("返回设备状态"));

        // Without a way back there is nothing to return from.
        model->navigate(WorkbenchRoute::ai);
        model->returnFromReading();
        EXPECT_EQ(model->route(), WorkbenchRoute::ai);
    }
}

TEST_F(WorkbenchAppModelNavigationTest, TheTopEntryHeaderOpensHomeOrTheCitySettingsOfTheCalendar)
{
    const auto model = makeModel();
    // Starting on AI makes the move to home visible; a new model is already there.
    model->navigate(WorkbenchRoute::ai);

    model->openFromTopEntry(WorkbenchMiniHeaderDestination::home);
    EXPECT_EQ(model->route(), WorkbenchRoute::overview);
    EXPECT_FALSE(logged("context.openDestination:city-settings"));

    model->openFromTopEntry(WorkbenchMiniHeaderDestination::calendarCitySettings);
    EXPECT_EQ(model->route(), WorkbenchRoute::calendar);
    // The log is not cleared between the two calls, so this also shows that the home entry reset
    // nothing. The calendar must be reset before its city settings open, or the reset could close
    // them again.
    EXPECT_EQ(callsOf({"resetToRoot", "openDestination"}),
              (Calls{"calendar.resetToRoot:calendar", "context.openDestination:city-settings"}));
}

// Two different obstacles. A dialog of the context module stops the entry before it navigates at
// all; a calendar dialog makes the header navigation refuse, and then the city settings must not
// open on top of it.
TEST_F(WorkbenchAppModelNavigationTest, TheTopEntryHeaderWaitsForAnOpenContextDialogOrARefusal)
{
    const auto model = makeModel();
    context->openDialog = true;
    log->clear();
    model->openFromTopEntry(WorkbenchMiniHeaderDestination::calendarCitySettings);
    EXPECT_EQ(model->route(), WorkbenchRoute::overview);
    EXPECT_EQ(callsOf({"revealWindow", "openDestination", "resetToRoot"}), Calls{"shell.revealWindow"});

    // The context dialog is lowered first; left up, it would stop the call before the calendar
    // guard was reached.
    context->openDialog = false;
    calendar->openDialog = true;
    log->clear();
    model->openFromTopEntry(WorkbenchMiniHeaderDestination::calendarCitySettings);
    EXPECT_EQ(model->route(), WorkbenchRoute::overview);
    EXPECT_FALSE(logged("context.openDestination:city-settings"));
}

TEST_F(WorkbenchAppModelNavigationTest, AIUsageLinksResetTheAIPageAndSelectTheSource)
{
    const auto model = makeModel();
    const QUuid source = QUuid::createUuid();

    // A link to one source resets the AI page but expects no reset of the usage selection: that
    // selection is set to the source directly. The overview link below resets it to the root
    // instead.
    model->openAIUsage(source);
    EXPECT_EQ(model->route(), WorkbenchRoute::ai);
    EXPECT_EQ(callsOf({"resetToRoot", "openDestination"}),
              (Calls{"ai.resetToRoot:ai", "usagePresentation.openDestination:source:" +
                                              source.toString(QUuid::WithoutBraces).toStdString()}));

    log->clear();
    model->navigate(WorkbenchRoute::overview);
    model->openAIUsageOverview();
    EXPECT_EQ(model->route(), WorkbenchRoute::ai);
    EXPECT_EQ(callsOf({"resetToRoot", "openDestination"}),
              (Calls{"ai.resetToRoot:ai", "usagePresentation.resetToRoot:ai"}));
}

struct AIUsageRefusalCase
{
    const char *name;
    std::function<void(WorkbenchAppModelNavigationTest &, WorkbenchAppModel &)> raise;
    // The calls expected to bring the obstacle forward: the sheet itself when one is attached, the
    // window otherwise.
    Calls window;
};

TEST_F(WorkbenchAppModelNavigationTest, AIUsageLinksChangeNothingWhenTheAIPageCannotBeReached)
{
    const AIUsageRefusalCase cases[] = {
        {"in-window dialog", [](auto &test, auto &model) { test.presentDialog(model, false); }, {"shell.revealWindow"}},
        {"service-usage editor",
         [](auto &test, auto &) { test.usagePresentation->openDialog = true; },
         {"shell.revealWindow"}},
        {"attached sheet", [](auto &test, auto &) { test.sheetAttached = true; }, {"shell.frontSheet"}},
    };
    for (const AIUsageRefusalCase &row : cases) {
        SCOPED_TRACE(row.name);
        // The flags an earlier row raised in the shared fakes are lowered here; the dialog of the
        // first row went away with its model.
        usagePresentation->openDialog = false;
        sheetAttached = false;
        const auto model = makeModel();
        model->navigate(WorkbenchRoute::calendar);
        row.raise(*this, *model);
        log->clear();

        model->openAIUsage(QUuid::createUuid());

        EXPECT_EQ(model->route(), WorkbenchRoute::calendar);
        EXPECT_TRUE(callsOf({"resetToRoot", "openDestination"}).empty());
        EXPECT_EQ(callsOf({"revealWindow", "frontSheet"}), row.window);
    }
}

/// One destination opened from the calendar page: where it lands, what was reset and opened on the way (in order),
/// and the reading it leaves open.
struct DestinationCase
{
    const char *name;
    ZazovoruVoda::WorkbenchDestination destination;
    // What openDestination returns. It tells whether the key was opened, not whether the page was
    // reached: the last row lands on the network page and resets it, yet expects false.
    bool opened;
    WorkbenchRoute routeAfter;
    Calls calls;
    std::optional<DeviceCardID> detail;
};

TEST_F(WorkbenchAppModelNavigationTest, DestinationsReachTheirPageAsTheirArrivalSaysThenTheOwnerOpensTheKey)
{
    using ZazovoruVoda::WorkbenchArrival;
    using ZazovoruVoda::WorkbenchDestination;
    // A fixed identifier, so that the expected log entry can be written out in full in the table.
    const ZazovoruVoda::Uuid balance = *ZazovoruVoda::Uuid::parse("0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d");
    // The rows differ mainly in arrival. From the page root, the modules are reset and then the
    // key opens. A key alone resets nothing and, for the AI overview, even leaves the calendar on
    // screen. Key first opens the key and changes the page without a reset. Readings log no call
    // to a module because the model keeps the open detail itself.
    const DestinationCase cases[] = {
        {"a page through the header resets its modules",
         WorkbenchDestination::page(WorkbenchRoute::ai),
         true,
         WorkbenchRoute::ai,
         {"ai.resetToRoot:ai", "usagePresentation.resetToRoot:ai"},
         std::nullopt},
        {"a provider from the AI page's root",
         WorkbenchDestination::aiProvider(ZazovoruVoda::AIProvider::codex).arriving(WorkbenchArrival::pageRoot),
         true,
         WorkbenchRoute::ai,
         {"ai.resetToRoot:ai", "usagePresentation.resetToRoot:ai", "ai.openDestination:provider:codex"},
         std::nullopt},
        {"a balance from the AI page's root",
         WorkbenchDestination::usageBalance(balance).arriving(WorkbenchArrival::pageRoot),
         true,
         WorkbenchRoute::ai,
         {"ai.resetToRoot:ai", "usagePresentation.resetToRoot:ai",
          "usagePresentation.openDestination:balance:0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d"},
         std::nullopt},
        {"a reading through the header",
         WorkbenchDestination::deviceReading(DeviceCardID::cpu),
         true,
         WorkbenchRoute::device,
         {},
         DeviceCardID::cpu},
        {"a reading straight away",
         WorkbenchDestination::deviceReading(DeviceCardID::thermal).arriving(WorkbenchArrival::keyOnly),
         true,
         WorkbenchRoute::device,
         {},
         DeviceCardID::thermal},
        {"a key alone stays on the page shown",
         WorkbenchDestination::aiOverview().arriving(WorkbenchArrival::keyOnly),
         true,
         WorkbenchRoute::calendar,
         {"ai.openDestination:providers"},
         std::nullopt},
        {"the key first, then the page",
         WorkbenchDestination::aiSourcesFromSettings().arriving(WorkbenchArrival::keyFirst),
         true,
         WorkbenchRoute::ai,
         {"ai.openDestination:sources-from-settings"},
         std::nullopt},
        {"a key nobody owns opens only the page",
         WorkbenchDestination{WorkbenchRoute::network, "budget"},
         false,
         WorkbenchRoute::network,
         {"device.resetToRoot:network"},
         std::nullopt},
    };
    for (const DestinationCase &row : cases) {
        SCOPED_TRACE(row.name);
        const auto model = makeModel();
        model->navigate(WorkbenchRoute::calendar);
        log->clear();

        EXPECT_EQ(model->openDestination(row.destination), row.opened);

        EXPECT_EQ(model->route(), row.routeAfter);
        EXPECT_EQ(callsOf({"resetToRoot", "openDestination"}), row.calls);
        EXPECT_EQ(model->deviceDetail(), row.detail);
        // The reading was opened while the calendar was shown, yet its way back is the device
        // page.
        if (row.detail) {
            EXPECT_EQ(model->readingReturnRoute(), WorkbenchRoute::device)
                << "the reading's way back is the device page";
        }
    }
}

TEST_F(WorkbenchAppModelNavigationTest, AHeldPageOpensNoKeyButAKeyFirstIsKeptForTheNextShowing)
{
    using ZazovoruVoda::WorkbenchArrival;
    using ZazovoruVoda::WorkbenchDestination;
    // An open usage editor holds the AI page: nothing is reset or opened; a destination from the page's root leaves
    // the window as it is, a selection on the page brings it forward to show what holds it.
    usagePresentation->openDialog = true;
    auto model = makeModel();
    // Plain navigate is not held by a module's own dialog, so the calendar can still be reached
    // with the usage editor open. Moving to the AI page through its root or a selection is what
    // the editor blocks.
    model->navigate(WorkbenchRoute::calendar);
    const ZazovoruVoda::Uuid source = *ZazovoruVoda::Uuid::parse("0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d");
    // Pairs a destination with all the calls expected of it. The empty lists for the page root are
    // deliberate: such a refusal must not even bring the window forward.
    const std::pair<WorkbenchDestination, Calls> held[] = {
        {WorkbenchDestination::aiProvider(ZazovoruVoda::AIProvider::claude).arriving(WorkbenchArrival::pageRoot), {}},
        {WorkbenchDestination::usageBalance(source).arriving(WorkbenchArrival::pageRoot), {}},
        {WorkbenchDestination::usageSource(source).arriving(WorkbenchArrival::pageSelection), {"shell.revealWindow"}},
    };
    for (const auto &[destination, window] : held) {
        SCOPED_TRACE(destination.key);
        log->clear();
        EXPECT_FALSE(model->openDestination(destination));
        EXPECT_EQ(model->route(), WorkbenchRoute::calendar);
        EXPECT_EQ(callsOf({"resetToRoot", "openDestination", "revealWindow"}), window);
    }
    // The overview asked for itself shows what holds it too.
    log->clear();
    model->openAIUsageOverview();
    EXPECT_EQ(model->route(), WorkbenchRoute::calendar);
    EXPECT_EQ(callsOf({"resetToRoot", "revealWindow"}), Calls{"shell.revealWindow"});

    // A dialog in the window refuses the navigation, yet the sources asked for first are opened, to show next time.
    usagePresentation->openDialog = false;
    // A new model starts without what the earlier destinations left behind, and the dialog
    // presented next belongs to it alone.
    model = makeModel();
    model->navigate(WorkbenchRoute::overview);
    presentDialog(*model, false);
    log->clear();
    // True although the route stays on home, because the result follows the key. The order below
    // shows why: the calendar has already opened its sources when the dialog refuses the
    // navigation and the window is revealed.
    EXPECT_TRUE(model->openDestination(
        WorkbenchDestination::calendarSourcesFromPrivacy().arriving(WorkbenchArrival::keyFirst)));
    EXPECT_EQ(model->route(), WorkbenchRoute::overview);
    EXPECT_EQ(callsOf({"openDestination", "revealWindow"}),
              (Calls{"calendar.openDestination:sources-from-privacy", "shell.revealWindow"}));

    // The owner's answer comes back: a reminder that is gone opens nothing.
    calendar->opensDestination = false;
    model = makeModel();
    EXPECT_FALSE(model->openDestination(WorkbenchDestination::reminder("gone").arriving(WorkbenchArrival::keyOnly)));
    EXPECT_TRUE(logged("calendar.openDestination:reminder:gone"));
}

TEST_F(WorkbenchAppModelNavigationTest, ShowingTheLauncherGoesThroughTheOwner)
{
    const auto model = makeModel();
    model->showDarireri();
    EXPECT_EQ(owner.calls, std::vector<std::string>{"showDarireri"});
    // After this the model must do without its owner: the next request is dropped, and the call
    // count stays at 1.
    model->forgetOwner();
    model->showDarireri();
    EXPECT_EQ(owner.calls.size(), 1u);
}

// ----- Escape -----

TEST_F(WorkbenchAppModelNavigationTest, EscapeClosesConfirmationThenDialogThenBrandMenuThenOneLevelOfRecords)
{
    const auto model = makeModel();
    model->navigate(WorkbenchRoute::network);
    // Gives the fake one level of records to leave, so the fourth Escape has something to do and
    // the fifth does not.
    device->stepsBack = 1;
    model->setBrandMenuPresented(true);
    ASSERT_TRUE(model->requestQuit());
    ASSERT_TRUE(model->confirmingQuit());
    presentDialog(*model, true);
    // The quit request and the setup may have reached the owner; clearing lets the next check see
    // only what the first Escape caused.
    owner.calls.clear();
    log->clear();

    // One layer goes per key press, topmost first: confirmation, dialog, brand menu, one level of
    // records. The checks after each press make sure that the layer beneath is still there, so a
    // single press cannot close two.
    EXPECT_TRUE(model->handleEscape());
    EXPECT_FALSE(model->confirmingQuit());
    // Dismissing the confirmation refuses a pending system request.
    EXPECT_EQ(owner.calls, std::vector<std::string>{"cancelPendingSystemTermination"});
    EXPECT_TRUE(model->modals().isPresenting());

    EXPECT_TRUE(model->handleEscape());
    EXPECT_FALSE(model->modals().isPresenting());
    EXPECT_TRUE(model->brandMenuPresented());

    EXPECT_TRUE(model->handleEscape());
    EXPECT_FALSE(model->brandMenuPresented());
    // The records must not step back while something above them is still closing.
    EXPECT_FALSE(logged("device.stepBack"));

    EXPECT_TRUE(model->handleEscape());
    EXPECT_EQ(count("device.stepBack"), 1);

    // With nothing left to close, the key is reported as unused and the page stays. Escape does
    // not navigate away.
    EXPECT_FALSE(model->handleEscape());
    EXPECT_EQ(model->route(), WorkbenchRoute::network);
}

TEST_F(WorkbenchAppModelNavigationTest, EscapeOnOtherPagesIsLeftToTheWindow)
{
    const auto model = makeModel();
    // The device module could step back three times, so the missing entry below proves that it is
    // not asked on these pages, rather than that it had nothing to leave.
    device->stepsBack = 3;
    for (const WorkbenchRoute route :
         {WorkbenchRoute::overview, WorkbenchRoute::device, WorkbenchRoute::vault, WorkbenchRoute::settings}) {
        model->navigate(route);
        EXPECT_FALSE(model->handleEscape());
    }
    EXPECT_FALSE(logged("device.stepBack"));
}

TEST_F(WorkbenchAppModelNavigationTest, EscapeAsksADialogThatDeclinesAndStillConsumesTheKey)
{
    const auto model = makeModel();
    // With false the dialog refuses to be dismissed; the earlier Escape test passes true, and
    // there the dialog closes.
    presentDialog(*model, false);

    // True although nothing closed: if the key were reported as unused, the window could act on
    // Escape while the dialog is still open.
    EXPECT_TRUE(model->handleEscape());
    EXPECT_TRUE(model->modals().isPresenting());
    EXPECT_EQ(count("dialog.requestDismiss"), 1);
}

} // namespace WorkbenchAppModelNavigationTestCases
