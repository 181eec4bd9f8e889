// The fluid home check: its accessibility toolkit and settle wait on small widget trees, the reminder fixture's
// folder rule, and, on the real isolated home stack, one planted fault per family of checks that the family must
// report as a failure.

#include "QuorvelDarireri/Checks/Home/WorkbenchFluidHomeChecks.h"

#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/Calendar/CalendarModule.h"
#include "QuorvelDarireri/Checks/Harness/CheckWorkbenchModules.h"
#include "QuorvelDarireri/Checks/Home/HomeResizeFixture.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleChoice.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

#include "ZazovoruVoda/Calendar/ReminderSnapshot.h"

#include "Support/TemporaryFolder.h"
#include "tests/QuorvelDarireri/Support/CheckRunOutput.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <filesystem>

namespace QuorvelDarireri {
namespace WorkbenchFluidHomeChecksTestCases {

using Checks = WorkbenchFluidHomeChecks;
using namespace std::chrono_literals;

// The parent owns the button, so a test keeps plain pointers and deletes nothing. The identifier
// becomes the object name, which the lookups below search by, and an empty label leaves the
// accessible name unset. Qt does not show a child added to a parent that is already visible, so
// buttons made after the root is shown need their own show().
QPushButton *button(QWidget *parent, const QString &identifier, QRect geometry, const QString &label = {})
{
    auto *widget = new QPushButton(parent);
    widget->setObjectName(identifier);
    widget->setGeometry(geometry);
    if (!label.isEmpty())
        widget->setAccessibleName(label);
    return widget;
}

TEST(WorkbenchFluidHomeChecksToolkit, LookupTakesTheWidestShownMatchAndPressesOnlyWhatAnswers)
{
    QWidget root;
    root.resize(600, 400);
    QPushButton *narrow = button(&root, QStringLiteral("card"), QRect(0, 0, 40, 30));
    // Both buttons are visible and share an identifier, so only their size and place tell them
    // apart: 120 points wide here against 40 for the other.
    QPushButton *wide = button(&root, QStringLiteral("card"), QRect(50, 0, 120, 30));
    button(&root, QStringLiteral("same"), QRect(0, 40, 80, 30));
    button(&root, QStringLiteral("same"), QRect(100, 40, 80, 30));
    // Zero width with a normal height: the widget is not hidden, yet with no area to show it has
    // to count as not found.
    button(&root, QStringLiteral("flat"), QRect(0, 80, 0, 30));
    // The explicit hide() comes before root.show(), because Qt then keeps this child hidden when
    // its parent appears. Without it the button would be shown along with the others.
    button(&root, QStringLiteral("hidden"), QRect(0, 120, 50, 30))->hide();
    QPushButton *disabled = button(&root, QStringLiteral("disabled"), QRect(0, 160, 50, 30));
    disabled->setEnabled(false);
    auto *plain = new QWidget(&root);
    plain->setObjectName(QStringLiteral("plain"));
    plain->setGeometry(0, 200, 50, 30);
    root.show();
    // Showing a window queues events. They are delivered here so that visibility and geometry are
    // up to date before the lookups read them.
    QCoreApplication::processEvents();

    int wideClicks = 0;
    QObject::connect(wide, &QPushButton::clicked, [&] { ++wideClicks; });
    EXPECT_EQ(Checks::findElement(QStringLiteral("card"), &root), wide);
    EXPECT_NE(Checks::findElement(QStringLiteral("card"), &root), narrow);
    // Of equally wide matches the first visited wins: the walk takes the last child first.
    EXPECT_EQ(qobject_cast<QWidget *>(Checks::findElement(QStringLiteral("same"), &root))->x(), 100);
    EXPECT_EQ(Checks::findElement(QStringLiteral("flat"), &root), nullptr);
    EXPECT_EQ(Checks::findElement(QStringLiteral("hidden"), &root), nullptr);

    // The return value alone could be true without anything happening, so the counter beside it
    // proves that the press reached the clicked signal, and did so exactly once.
    EXPECT_TRUE(Checks::pressElement(QStringLiteral("card"), &root));
    EXPECT_EQ(wideClicks, 1);
    // Three different refusals give the same false: a button that exists but is disabled, a plain
    // widget that offers no press, and an identifier that no widget carries.
    EXPECT_FALSE(Checks::pressElement(QStringLiteral("disabled"), &root));
    EXPECT_FALSE(Checks::pressElement(QStringLiteral("plain"), &root));
    EXPECT_FALSE(Checks::pressElement(QStringLiteral("missing"), &root));
    // The walk includes its starting point and puts it first, so a caller looking for children has
    // to expect the root in the list.
    EXPECT_EQ(Checks::accessibilityDescendants(&root).first(), &root);
}

TEST(WorkbenchFluidHomeChecksToolkit, LabelledButtonsAndTheCancelButtonNeedTheButtonRoleAndTheExactLabel)
{
    QWidget root;
    root.resize(600, 400);
    // Visited first (last child first): a static text "取消", then the real button.
    QPushButton *cancel = button(&root, QStringLiteral("real"), QRect(0, 0, 80, 30), QStringLiteral("取消"));
    auto *text = new QLabel(QStringLiteral("取消"), &root);
    text->setAccessibleName(QStringLiteral("取消"));
    DarireriAccessibility::setRole(text, QAccessible::StaticText);
    text->setGeometry(0, 40, 80, 30);
    // The label ends in a blank. The two expectations on it below show that labels are compared as
    // they are, without trimming: the text without the blank is refused and the text with it is
    // accepted.
    QPushButton *spaced =
        button(&root, QStringLiteral("spaced"), QRect(0, 80, 80, 30), QStringLiteral("查看网络监控 "));
    root.show();
    QCoreApplication::processEvents();

    EXPECT_FALSE(Checks::isLabelledButton(spaced, QStringLiteral("查看网络监控")));
    EXPECT_TRUE(Checks::isLabelledButton(spaced, QStringLiteral("查看网络监控 ")));
    // The accessible name matches exactly here, so the static text role is the only reason for the
    // refusal.
    EXPECT_FALSE(Checks::isLabelledButton(text, QStringLiteral("取消")));
    int clicks = 0;
    QObject::connect(cancel, &QPushButton::clicked, [&] { ++clicks; });
    // The static text carries the same name and is visited before the real button. The press
    // succeeds and the click is counted, so the search must have passed over the text and gone on.
    EXPECT_TRUE(Checks::pressCancelButton(&root));
    EXPECT_EQ(clicks, 1);

    // A Cancel button that refuses the press ends the search: the later one is not tried.
    QPushButton *refusing = button(&root, QStringLiteral("second"), QRect(0, 120, 80, 30), QStringLiteral("取消"));
    refusing->setEnabled(false);
    // The root is already visible, so the new button needs its own show(). As the last child it is
    // now the first Cancel button the walk meets.
    refusing->show();
    // The first Cancel button is still enabled and would accept a press, but the search stops at
    // the disabled one. The click count staying at 1 confirms that nothing further along was
    // pressed.
    EXPECT_FALSE(Checks::pressCancelButton(&root));
    EXPECT_EQ(clicks, 1);
}

// The selected marker and the value are what a client reads: a description that says "已选择" is help, not state.
TEST(WorkbenchFluidHomeChecksToolkit, SelectionIsTheAccessibleStateAndTheValueNeverTheDescription)
{
    QWidget root;
    root.resize(400, 300);
    QPushButton *described = button(&root, QStringLiteral("described"), QRect(0, 0, 80, 30));
    described->setAccessibleDescription(QStringLiteral("已选择"));
    // A raw dynamic property of this name is not the accessible value either. The table below
    // expects no value for this button, while the one set through DarireriAccessibility::setValue
    // is read back.
    described->setProperty("accessibleValue", QStringLiteral("已选择"));
    QPushButton *checked = button(&root, QStringLiteral("checked"), QRect(0, 40, 80, 30));
    checked->setCheckable(true);
    checked->setChecked(true);
    QPushButton *choice = button(&root, QStringLiteral("choice"), QRect(0, 80, 80, 30));
    // Marking the button makes it a choice without choosing it: the table expects it unselected,
    // and it turns selected only after setChosen further down.
    WorkbenchAccessibleChoice::mark(choice, WorkbenchAccessibleChoice::Kind::oneOfGroup);
    QPushButton *valued = button(&root, QStringLiteral("valued"), QRect(0, 120, 80, 30));
    DarireriAccessibility::setRole(valued, QAccessible::Button);
    DarireriAccessibility::setValue(valued, QStringLiteral("杏桃云砂"));
    root.show();
    QCoreApplication::processEvents();

    struct Case
    {
        QPushButton *element;
        bool selected;
        std::optional<QString> value;
    };
    // Each row checks both readings together, so a widget that has one of them cannot pass by
    // accident for the other: the checked button is selected but has no value, and the valued
    // button has a value but is not selected.
    for (const Case &item : {Case{described, false, std::nullopt}, Case{checked, true, std::nullopt},
                             Case{choice, false, std::nullopt}, Case{valued, false, QStringLiteral("杏桃云砂")}}) {
        SCOPED_TRACE(item.element->objectName().toStdString());
        EXPECT_EQ(Checks::accessibilitySelected(item.element), item.selected);
        EXPECT_EQ(Checks::accessibilityString(QStringLiteral("value"), item.element), item.value);
    }
    // The same widgets are changed after the table has been read, which shows that selection is
    // read afresh at each call, for a marked choice as well as for a checkable button.
    WorkbenchAccessibleChoice::setChosen(choice, true);
    EXPECT_TRUE(Checks::accessibilitySelected(choice));
    checked->setChecked(false);
    EXPECT_FALSE(Checks::accessibilitySelected(checked));
    // A null element is a valid argument and reads as not selected, so the result of a failed
    // lookup can be passed straight in.
    EXPECT_FALSE(Checks::accessibilitySelected(nullptr));
}

TEST(WorkbenchFluidHomeChecksToolkit, DayCellsMustBeFortyTwoReadableCellsInsideTheWindow)
{
    QWidget root;
    root.resize(400, 300);
    root.move(0, 0);
    root.show();
    QCoreApplication::processEvents();
    // Cell frames are judged in screen coordinates. The table gives them relative to the window,
    // and adding this origin keeps the rows right wherever the window system places the window.
    const QPointF origin(root.mapToGlobal(QPoint(0, 0)));
    struct Case
    {
        const char *name;
        QRectF frame;
        bool readable;
    };
    // The smallest readable cell is 24 by 28 points, and a cell may stand out of the window by 1
    // point. With the window 400 wide, a cell at 377 ends at 377 + 24 = 401 and passes, while one
    // at 377.5 ends at 401.5 and fails.
    const Case cases[] = {
        {"inside", QRectF(10, 10, 24, 28), true},
        {"23.5 wide", QRectF(10, 10, 23.5, 28), false},
        {"27.5 tall", QRectF(10, 10, 30, 27.5), false},
        {"1 point past the right edge", QRectF(377, 10, 24, 28), true},
        {"1.5 points past the right edge", QRectF(377.5, 10, 24, 28), false},
        {"1.5 points above the top", QRectF(10, -1.5, 24, 28), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QMap<QString, QRectF> cells{{QStringLiteral("qz.home.calendar.day.2031-03-09"), c.frame.translated(origin)}};
        EXPECT_EQ(Checks::dayCellsReadable(cells, &root), c.readable);
    }
    // An empty map passes, because this judgement looks at the frames it is given and not at how
    // many there are. A count of cells has to be tested separately.
    EXPECT_TRUE(Checks::dayCellsReadable({}, &root));

    // A repeated identifier counts once.
    for (int index = 0; index < 42; ++index)
        button(&root, Checks::dayIdentifier(2031, 3, std::min(index, 40) + 1),
               QRect(index % 7 * 50, index / 7 * 40, 40, 30))
            ->show();
    QCoreApplication::processEvents();
    // The loop makes 42 buttons, but std::min(index, 40) + 1 gives day 41 to both index 40 and
    // index 41. That leaves 41 distinct identifiers, and the map holds one entry for each.
    EXPECT_EQ(Checks::calendarDayCells(&root).size(), 41);
    // The year is padded to four digits and the month and day to two, so 987, 1, 2 becomes
    // 0987-01-02.
    EXPECT_EQ(Checks::dayIdentifier(987, 1, 2), QStringLiteral("qz.home.calendar.day.0987-01-02"));
}

TEST(WorkbenchFluidHomeChecksToolkit, TheSettleWaitWantsAConditionThatStillHoldsAfterItsConfirmation)
{
    QWidget window;
    struct Case
    {
        const char *name;
        std::function<bool(int evaluation)> condition;
        std::chrono::milliseconds timeout;
        bool settled;
    };
    // The conditions depend on how often they were asked, not on the clock, which keeps the rows
    // repeatable. True at look 1 only must fail, since the confirming look 2 is false. True at
    // look 2 only, with no time left, must pass: the look after the deadline counts as it stands,
    // as a third look would be false again.
    const Case cases[] = {
        {"holds from the start", [](int) { return true; }, 200ms, true},
        {"never holds", [](int) { return false; }, 100ms, false},
        {"holds once, then flips back for good", [](int evaluation) { return evaluation == 1; }, 150ms, false},
        {"holds only at the last look after the deadline", [](int evaluation) { return evaluation == 2; }, 0ms, true},
        {"zero time-out still looks and confirms", [](int) { return true; }, 0ms, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The counter starts again for each row and is raised before the condition sees it, so the
        // first look is number 1.
        int evaluations = 0;
        EXPECT_EQ(Checks::waitForLayout(&window, c.timeout, [&] { return c.condition(++evaluations); }), c.settled);
    }
}

TEST(WorkbenchFluidHomeChecksToolkit, FramesReadAsTheDetailLinesWriteThem)
{
    // The numbers are x, y, width and height, not the right and bottom edges. Whole numbers keep
    // one decimal, 120 becoming 120.0, and small ones are written out, 1e-3 becoming 0.001 and not
    // an exponent.
    EXPECT_EQ(Checks::frameText(QRectF(120, 125, 551, 238.5)),
              QStringLiteral("Optional((120.0, 125.0, 551.0, 238.5))"));
    EXPECT_EQ(Checks::frameText(QRectF(0.1, -2, 1e-3, 3)), QStringLiteral("Optional((0.1, -2.0, 0.001, 3.0))"));
    EXPECT_EQ(Checks::frameText(std::nullopt), QStringLiteral("nil"));
}

TEST(WorkbenchFluidHomeChecksToolkit, TitleAndBrandStandOnOneContentEdge)
{
    struct EdgeCase
    {
        double width;
        double edge;
    };
    // 25 points in while the page column fills the window; beyond 1410 points the capped column is centred.
    const EdgeCase edges[] = {{1120, 25}, {960, 25}, {1410, 25}, {1412, 26}, {1728, 184}};
    // The capped column is 1360 points wide. At 1412 the edge lies (1412 - 1360) / 2 = 26 points
    // in, at 1728 it is 184, and at 1410 the centred edge is exactly the fixed 25, so the two
    // rules meet without a jump. The expected value adds 100 because the content view itself
    // starts at x = 100.
    for (const EdgeCase &e : edges) {
        SCOPED_TRACE(e.width);
        EXPECT_DOUBLE_EQ(Checks::contentEdge(QRectF(100, 50, e.width, 758)), 100 + e.edge);
    }

    struct Case
    {
        const char *name;
        double width;
        std::optional<QRectF> title;
        std::optional<QRectF> brand;
        bool aligned;
    };
    // Frames relative to the content view's top left corner.
    const QRectF title(25, 90, 126, 26);
    const QRectF brand(25, 17, 115, 27);
    // The sideways tolerance is open at 2 points: with the edge at 25, a title at 26.9 or 23.1
    // passes and one at 27 or 23 fails. Heights may reach 28 points, and the title may begin up to
    // 1 point above the content, a limit the brand does not have. In the 1728-point rows the edge
    // is 184, hence the shift of 184 - 25 = 159, and 173 is that shift plus 14.
    const Case cases[] = {
        {"title and brand on the edge", 1120, title, brand, true},
        {"title 14 points further in, inside its heading's padding", 1120, title.translated(14, 0), brand, false},
        {"title 26.9 points in", 1120, title.translated(1.9, 0), brand, true},
        {"title exactly 27 points in", 1120, title.translated(2, 0), brand, false},
        {"title exactly 23 points in", 1120, title.translated(-2, 0), brand, false},
        {"title 23.1 points in", 1120, title.translated(-1.9, 0), brand, true},
        {"title exactly 28 points high", 1120, QRectF(25, 90, 126, 28), brand, true},
        {"title 28.5 points high", 1120, QRectF(25, 90, 126, 28.5), brand, false},
        {"title 1.5 points above the content", 1120, QRectF(25, -1.5, 126, 26), brand, false},
        {"title 1 point above the content", 1120, QRectF(25, -1, 126, 26), brand, true},
        {"brand exactly 27 points in", 1120, title, brand.translated(2, 0), false},
        {"brand 28.5 points high", 1120, title, QRectF(25, 17, 115, 28.5), false},
        {"brand above the content still counts", 1120, title, brand.translated(0, -30), true},
        {"no title", 1120, std::nullopt, brand, false},
        {"no brand", 1120, title, std::nullopt, false},
        {"narrow window: both on the edge", 960, title, brand, true},
        {"wide window: both on the centred column", 1728, title.translated(159, 0), brand.translated(159, 0), true},
        {"wide window: a brand left at the window's edge", 1728, title.translated(159, 0), brand, false},
        {"wide window: a page left at the window's edge", 1728, title, brand.translated(159, 0), false},
        {"wide window: the title 14 points in from the column", 1728, title.translated(173, 0),
         brand.translated(159, 0), false},
    };
    // The content view deliberately does not start at zero, so a judgement that forgot to subtract
    // its position would fail the aligned rows.
    const QPointF origin(100, 50);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A missing frame stays missing when it is moved to the content view's position, so the
        // rows without a title or brand reach the judgement as nullopt and not as an empty
        // rectangle.
        const auto placed = [&origin](const std::optional<QRectF> &frame) {
            return frame ? std::optional(frame->translated(origin)) : std::nullopt;
        };
        EXPECT_EQ(
            Checks::titleAndBrandOnContentEdge(QRectF(origin, QSizeF(c.width, 758)), placed(c.title), placed(c.brand)),
            c.aligned);
    }
}

TEST(WorkbenchFluidHomeChecksFixture, SeedsOnlyInsideTheTemporaryFolder)
{
    ZazovoruVodaTests::TemporaryFolder folder;
    const std::filesystem::path temporary = folder.path() / "tmp";
    const std::filesystem::path outside = folder.path() / "outside";
    std::filesystem::create_directories(temporary);
    std::filesystem::create_directories(outside);
    // The link's own path lies inside the temporary folder while its target does not, so comparing
    // the paths as text would let it through. It has to be resolved before the folder rule is
    // applied.
    std::filesystem::create_directory_symlink(outside, temporary / "link");
    const QByteArray savedTmp = qgetenv("TMPDIR");
    // The folder rule is tested against a TMPDIR of this test's own, so that the sibling folder
    // "outside" really counts as outside. The earlier value is saved first and put back at the
    // end.
    qputenv("TMPDIR", QByteArray::fromStdString(temporary.string()));

    for (const std::filesystem::path &refused : {outside, temporary / "link"}) {
        SCOPED_TRACE(refused.string());
        try {
            Checks::prepareReminderFixture(refused);
            ADD_FAILURE() << "seeded outside the temporary folder";
        } catch (const std::exception &error) {
            EXPECT_STREQ(error.what(), "首页检查仅允许使用独立临时提醒目录");
        }
        // Both refused paths lead to the same directory, since the link resolves to it, so this
        // one look covers both rows. The refusal must come before anything is written and before
        // the shared store is set.
        EXPECT_FALSE(std::filesystem::exists(outside / "reminders.json"));
        EXPECT_FALSE(Checks::fixtureReminderStore().has_value());
    }

    std::filesystem::create_directories(temporary / "Calendar");
    // Success is reported through shared state: the call returns nothing that is used here, and
    // fixtureReminderStore() holds the store from then on.
    Checks::prepareReminderFixture(temporary / "Calendar");
    ASSERT_TRUE(Checks::fixtureReminderStore().has_value());
    const ZazovoruVoda::ReminderSnapshot snapshot = Checks::fixtureReminderStore()->load();
    // This has to be an ASSERT, because the lines below index the first three reminders.
    ASSERT_EQ(snapshot.reminders.size(), 3u);
    EXPECT_EQ(snapshot.reminders[0].id, "fluid-home-dated");
    EXPECT_EQ(snapshot.reminders[1].id, "fluid-home-next");
    EXPECT_EQ(snapshot.reminders[2].id, "fluid-home-undated");
    EXPECT_TRUE(snapshot.reminders[0].due && !snapshot.reminders[0].due->hasTime());
    EXPECT_FALSE(snapshot.reminders[2].due.has_value());
    for (const auto &reminder : snapshot.reminders) {
        EXPECT_FALSE(reminder.isCompleted);
        EXPECT_FALSE(reminder.notificationsEnabled);
    }
    // The store is shared by all callers of fixtureReminderStore(), so it is emptied here to keep
    // later tests from finding one that points into this test's folder.
    Checks::fixtureReminderStore().reset();
    if (savedTmp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", savedTmp);
}

/// Runs one group on the mounted stack with its output captured.
std::map<std::string, std::string> verdictsOf(const std::function<void()> &group)
{
    // GoogleTest allows one stdout capture at a time, so a group passed in here must not start its
    // own. The lines end up in a map from title to verdict, which holds a single verdict per
    // title.
    testing::internal::CaptureStdout();
    group();
    return QuorvelDarireriTests::checkVerdicts(testing::internal::GetCapturedStdout());
}

TEST(WorkbenchFluidHomeChecksFaults, EachFamilyReportsTheFaultPlantedInTheRealHomeStack)
{
    std::map<std::string, std::map<std::string, std::string>> verdicts;
    bool ran = false;
    CheckCounts unseeded;
    std::string unseededOutput;
    HomeResizeScenario scenario;
    scenario.checkSwitch = "--home-fluid-check";
    scenario.prepareCalendar = &Checks::prepareReminderFixture;
    // The lambda only collects. Its results go into locals captured by reference, which outlive
    // the model and its widgets, and they are compared after the fixture has returned.
    scenario.run = [&](WorkbenchAppModel &model, QWidget *window, QWidget *root) {
        ran = true;
        Checks::Run run{model, window, root, {}, {}, {}, Checks::fixtureReminderStore()};
        const auto calendar = checkWorkbenchModule<CalendarModule>(model);
        // The reminder keys are recorded before the first group runs, because the completion group
        // later changes a reminder.
        for (const auto &reminder : calendar->model().allReminders())
            run.initialKeys << QString::fromStdString(reminder.stableID());
        // Without a seeded store the run records one failure and touches nothing.
        std::optional<ZazovoruVoda::ReminderStore> seeded = Checks::fixtureReminderStore();
        Checks::fixtureReminderStore().reset();
        testing::internal::CaptureStdout();
        unseeded = Checks::run(model, window, root, {});
        unseededOutput = testing::internal::GetCapturedStdout();
        // The store was copied before the reset and is put back here, so the groups that follow
        // find the seeded state again.
        Checks::fixtureReminderStore() = seeded;

        // Widgets are looked up at each use, because pages can be rebuilt between groups and an
        // old pointer would then dangle. The result is null when nothing shown carries the
        // identifier.
        const auto widget = [root](const char *identifier) {
            return qobject_cast<QWidget *>(Checks::findElement(QString::fromLatin1(identifier), root));
        };

        // The theme picker: a header without its palette button stops at once.
        QWidget *toggle = widget("qz.home.appearance.toggle");
        // The pointer has to be kept from before the renaming, because the button can no longer be
        // found by its identifier afterwards. The name is given back as soon as the picker group
        // ends, and the layouts group uses the same button.
        toggle->setObjectName(QStringLiteral("renamed"));
        verdicts["picker"] = verdictsOf([&] { run.counts += Checks::runThemePicker(model, window, root, {}); });
        toggle->setObjectName(QStringLiteral("qz.home.appearance.toggle"));

        // The layouts: a palette button grown past its 32-point target.
        toggle->setFixedSize(40, 40);
        verdicts["layouts"] = verdictsOf([&] { Checks::checkLayouts(run); });
        toggle->setFixedSize(32, 32);

        // The card actions: a label with a trailing blank is not the card's named button (the page is made anew
        // when the first card comes back home, so the later cards show their own labels again).
        widget("home-device-detail")->setAccessibleName(QStringLiteral("查看设备状态 "));
        verdicts["cards"] = verdictsOf([&] { Checks::checkCardActions(run); });

        // The calendar: a previous-month button that refuses the press.
        QWidget *previous = widget("qz.home.calendar.previous");
        previous->setEnabled(false);
        verdicts["calendar"] = verdictsOf([&] { Checks::checkHomeCalendar(run); });
        previous->setEnabled(true);

        // Completion and Undo: an Undo action that cannot be found.
        verdicts["completion"] = verdictsOf([&] {
            // The dated reminder is completed here first so that an Undo action appears. It is
            // renamed once the wait has seen it, and only then does the group run, against a page
            // whose Undo is visible but cannot be found by its identifier.
            Checks::pressElement(QStringLiteral("qz.home.reminder.toggle.local:fluid-home-dated"), root);
            Checks::waitForLayout(window, Checks::kTimeout,
                                  [&] { return widget("qz.home.reminders.undo") != nullptr; });
            if (QWidget *undo = widget("qz.home.reminders.undo"))
                undo->setObjectName(QStringLiteral("renamed"));
            Checks::checkCompletionAndUndo(run);
        });

        // The settings categories: one category control that lost its identifier.
        verdicts["navigation"] = verdictsOf([&] {
            // The lookup returns shown widgets only, so the audit control is renamed between the
            // two groups, after the top navigation has been walked. If it is not on screen at that
            // moment, nothing is planted.
            Checks::checkTopNavigation(run);
            if (QWidget *audit = widget("settings-navigation-audit"))
                audit->setObjectName(QStringLiteral("renamed"));
            Checks::checkSettingsCategories(run);
        });

        // The appearance: a workbench whose launcher is gone cannot have saved the look.
        model.forgetOwner();
        verdicts["appearance"] = verdictsOf([&] { Checks::checkAppearanceSwitch(run); });
        // Empty counts go back to the fixture, so the failures provoked on purpose do not enter
        // its tally. They are judged from the verdicts below.
        return CheckCounts{};
    };
    CheckCounts counts;
    runHomeResizeFixture(counts, scenario);
    Checks::fixtureReminderStore().reset();
    // Without this stop, a stack that never started would look like a long list of missing titles.
    ASSERT_TRUE(ran) << "the isolated home stack never came up";

    struct Expectation
    {
        const char *family;
        const char *title;
        const char *verdict;
    };
    const Expectation expectations[] = {
        {"picker", "foreground theme check interrupted before clicking light at 1120", "FAIL"},
        {"layouts", "the theme picker retains its 32-point header target in regular", "FAIL"},
        {"layouts", "fluid Home mounts all five useful regions in regular", "PASS"},
        {"cards", "Home home-device-detail exposes a named accessible button that accepts AX press", "FAIL"},
        {"cards", "Home home-device-detail accessible action reaches its actual device destination", "FAIL"},
        {"cards", "Home home-network-detail exposes a named accessible button that accepts AX press", "PASS"},
        {"calendar", "the mounted previous-month button accepts an AX press", "FAIL"},
        {"calendar", "month navigation updates the actual calendar selection and query month", "FAIL"},
        {"calendar", "date selection updates the selected state and mounts the compact agenda inside Home", "PASS"},
        {"completion", "the mounted Undo action is reachable after completion", "FAIL"},
        {"completion", "Undo restores the persisted local reminder", "FAIL"},
        {"navigation", "the audit settings category remains reachable through its actual control", "FAIL"},
        {"navigation", "the privacy settings category remains reachable through its actual control", "PASS"},
        {"appearance", "dark appearance survives a fresh read from the isolated configuration store", "FAIL"},
        {"appearance", "the restored light choice is also persisted", "FAIL"},
    };
    // The PASS rows matter as much as the FAIL rows: they show that a planted fault leaves a
    // neighbouring check of the same family alone. A title that was never printed stops the test
    // here, before the iterator is read, so it cannot be mistaken for a wrong verdict.
    for (const Expectation &expected : expectations) {
        SCOPED_TRACE(std::string(expected.family) + ": " + expected.title);
        const auto &family = verdicts[expected.family];
        const auto found = family.find(expected.title);
        ASSERT_NE(found, family.end());
        EXPECT_EQ(found->second, expected.verdict);
    }
    EXPECT_EQ(unseeded, (CheckCounts{1, 1}));
    EXPECT_EQ(unseededOutput, "FAIL fluid Home requires its disposable seeded ReminderStore\n");
    // The picker stops at its first failure.
    EXPECT_EQ(verdicts["picker"].size(), 1u);
}

} // namespace WorkbenchFluidHomeChecksTestCases
} // namespace QuorvelDarireri
