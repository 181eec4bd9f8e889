/*
 * Pins down the helpers that the launcher's native checks use to build fixtures, find buttons,
 * judge geometry and make input events. The tests call each helper directly with small inputs and
 * compare the returned lists, pointers or Qt events with fixed values. Most need only widgets on
 * the stack; the key event test builds a whole fixture controller, because its events depend on a
 * panel being there. The tests share no state and can run in any order.
 */
#include "QuorvelDarireri/Checks/Launcher/NativeCheckDrivers.h"

#include "QuorvelDarireri/Checks/Launcher/NativeChecks.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/NativeViews/ActionButton.h"
#include "QuorvelDarireri/NativeViews/SearchTextView.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <memory>

using namespace QuorvelDarireri;
namespace Drivers = QuorvelDarireri::NativeCheckDrivers;

namespace NativeCheckDriversTestCases {

namespace {

// One expected entry of the generated list; index is both its position and its number, since the
// list starts at 0.
struct NavigationCase
{
    const char *row;
    int index;
    const char *name;
    const char *location;
};

// For 7 the name is padded to "Navigation 07" while the path keeps "Navigation 7.app"; 42 reads
// the same in both. Code that derives one string from the other would go wrong below 10.
TEST(NativeCheckDriversTest, navigationNamesCarryTwoDigitsWhileLocationsDoNot)
{
    const NavigationCase cases[] = {
        {"single digit", 7, "Navigation 07", "/Applications/Navigation 7.app"},
        {"two digits", 42, "Navigation 42", "/Applications/Navigation 42.app"},
    };
    const auto list = Drivers::navigationApplications(0, 63);
    // The upper bound is exclusive: 0 to 63 gives 63 entries, the last numbered 62. The assertion
    // is fatal because the rows index into the list.
    ASSERT_EQ(list.size(), 63u);
    for (const NavigationCase &row : cases) {
        SCOPED_TRACE(row.row);
        EXPECT_EQ(list[std::size_t(row.index)].name, row.name);
        EXPECT_EQ(list[std::size_t(row.index)].location, row.location);
        EXPECT_EQ(list[std::size_t(row.index)].kind, ZazovoruVoda::TargetKind::app);
    }
    // Equal bounds are a valid, empty range and not an error.
    EXPECT_TRUE(Drivers::navigationApplications(5, 5).empty());
}

TEST(NativeCheckDriversTest, thirtyFixtureApplicationsEndWithFixture29)
{
    const auto list = Drivers::fixtureApplications(0, 30);
    ASSERT_EQ(list.size(), 30u);
    EXPECT_EQ(list.back().name, "Fixture 29");
    EXPECT_EQ(list.back().location, "/Applications/Fixture 29.app");
    // None of the optional fields is filled in, so checks using these fixtures start without an
    // identifier, bookmark or icon.
    EXPECT_FALSE(list.back().bundleIdentifier || list.back().bookmark || list.back().iconData);
}

struct LabelCase
{
    const char *row;
    QString accessibleName;
    bool removeButtonMatches;
    bool closeButtonMatches;
};

// The remove button's label may carry a folder path after the fixed words, so its start is enough.
// The close button's label must match in full, and " D" added to it already rules it out.
TEST(NativeCheckDriversTest, onlyTheScanDirectoryRemoveButtonMatchesByPrefix)
{
    const LabelCase cases[] = {
        {"remove with folder name", QStringLiteral("移除扫描目录 /home/user/Apps"), true, false},
        {"remove exactly", QStringLiteral("移除扫描目录"), true, false},
        {"close exactly", QStringLiteral("关闭绑定面板"), false, true},
        {"close with more text", QStringLiteral("关闭绑定面板 D"), false, false},
        {"no label", QString(), false, false},
    };
    for (const LabelCase &row : cases) {
        SCOPED_TRACE(row.row);
        // The title is the same in every row, so only the accessible name can decide the match.
        ActionButton button(QStringLiteral("x"), QString(), QRect());
        button.setAccessibleName(row.accessibleName);
        const QList<ActionButton *> list{&button};
        EXPECT_EQ(Drivers::scanDirectoryRemoveButton(list) == &button, row.removeButtonMatches);
        EXPECT_EQ(Drivers::bindingPanelCloseButton(list) == &button, row.closeButtonMatches);
    }
    ActionButton cancel(QStringLiteral("取消"), QString(), QRect());
    // This lookup goes by the button's title and gives null when no button in the list has it.
    EXPECT_EQ(Drivers::button(QStringLiteral("保存"), {&cancel}), nullptr);
    EXPECT_EQ(Drivers::button(QStringLiteral("取消"), {&cancel}), &cancel);
}

TEST(NativeCheckDriversTest, geometryPredicatesHoldForEmptyListsAndFailForADetachedView)
{
    QWidget container;
    container.resize(100, 100);
    // With no views there is nothing outside, so both predicates hold; a caller that needs views
    // to exist must check that separately.
    EXPECT_TRUE(Drivers::areInside({}, container));
    EXPECT_TRUE(Drivers::areInsideSuperviews({}));

    auto *edge = new QWidget(&container);
    // Covers the container exactly, which shows that touching the edges still counts as inside.
    edge->setGeometry(0, 0, 100, 100);
    auto *inner = new QWidget(&container);
    inner->setGeometry(10, 10, 20, 20);
    EXPECT_TRUE(Drivers::areInside({edge, inner}, container));
    EXPECT_TRUE(Drivers::areInsideSuperviews({edge, inner}));

    // The view now reaches from 90 to 110 in a container 100 wide and high, so it sticks out by 10
    // on two sides.
    inner->setGeometry(90, 90, 20, 20);
    EXPECT_FALSE(Drivers::areInside({edge, inner}, container));
    // Put back inside first, so that the missing parent is the sole reason for the next failure.
    inner->setGeometry(10, 10, 20, 20);

    // Detaching also ends the container's ownership, which is why the test deletes this widget
    // itself while edge goes with the container.
    inner->setParent(nullptr);
    EXPECT_FALSE(Drivers::areInsideSuperviews({edge, inner}));
    delete inner;
}

// The recorder writes into the shared counts, so the test can read them after each call. moveUp
// returns false and adds nothing; submit, cancel and moveDown return true and raise one counter
// each.
TEST(NativeCheckDriversTest, commandRecorderCountsOnlyItsThreeCommands)
{
    const auto counts = std::make_shared<Drivers::CommandCounts>();
    const auto recorder = Drivers::commandRecorder(counts);
    EXPECT_FALSE(recorder(SearchCommand::moveUp));
    EXPECT_EQ(counts->returnCount + counts->escapeCount + counts->arrowCount, 0);
    EXPECT_TRUE(recorder(SearchCommand::submit));
    EXPECT_TRUE(recorder(SearchCommand::cancel));
    EXPECT_TRUE(recorder(SearchCommand::moveDown));
    EXPECT_EQ(counts->returnCount, 1);
    EXPECT_EQ(counts->escapeCount, 1);
    EXPECT_EQ(counts->arrowCount, 1);
}

// The time is given in seconds and stored in milliseconds, so 1.05 becomes 1050. A precise event
// keeps its deltas as pixels, while a plain wheel step of -1 becomes an angle of -120 with no
// pixel delta. A momentum phase gives ScrollMomentum even though the ordinary phase is 0.
TEST(NativeCheckDriversTest, wheelEventsCarryPhaseDeltasAndTimestamp)
{
    const auto precise = Drivers::scrollEvent(Drivers::kScrollPhaseChanged, 0, true, -20, 1, 1.05);
    EXPECT_EQ(precise->phase(), Qt::ScrollUpdate);
    EXPECT_EQ(precise->pixelDelta(), QPoint(-20, 1));
    EXPECT_EQ(precise->timestamp(), 1050u);
    const auto momentum = Drivers::scrollEvent(0, Drivers::kScrollPhaseBegan, true, -80, 0, 1.3);
    EXPECT_EQ(momentum->phase(), Qt::ScrollMomentum);
    const auto wheel = Drivers::scrollEvent(0, 0, false, -1, 0, 4.0);
    EXPECT_EQ(wheel->phase(), Qt::NoScrollPhase);
    EXPECT_TRUE(wheel->pixelDelta().isNull());
    EXPECT_EQ(wheel->angleDelta(), QPoint(-120, 0));
}

TEST(NativeCheckDriversTest, keyEventsNeedAPanelAndMapCommandToCtrl)
{
    QTemporaryDir root;
    const auto controller = Drivers::makeFixtureController(root.path().toStdString());
    // The controller has no panel yet, so the helper throws instead of returning an event; the
    // same call succeeds after makePanel.
    EXPECT_THROW(Drivers::keyDownEvent(124, QString(QChar(0xF703)), 0, *controller), NativeCheckError);
    controller->startupActions().makePanel();
    const auto right = Drivers::keyDownEvent(124, QString(QChar(0xF703)), 0, *controller);
    EXPECT_EQ(right->key(), Qt::Key_Right);
    // The function-key character passed in must not reach the event as text, or a search field
    // could insert it.
    EXPECT_TRUE(right->text().isEmpty());
    const auto find = Drivers::keyDownEvent(3, QStringLiteral("f"), Drivers::kCommandFlag, *controller);
    EXPECT_EQ(find->key(), Qt::Key_F);
    EXPECT_EQ(find->modifiers(), Qt::ControlModifier);
    // Command has taken Qt's Control modifier, so the Control flag maps to Meta and the two stay
    // distinguishable.
    EXPECT_EQ(Drivers::keyboardModifiers(Drivers::kControlFlag | Drivers::kOptionFlag),
              Qt::MetaModifier | Qt::AltModifier);
    Drivers::tearDown(*controller);
}

TEST(NativeCheckDriversTest, removingTheTemporaryRootTakesEverythingAndIgnoresAMissingOne)
{
    QTemporaryDir parent;
    const std::filesystem::path root = std::filesystem::path(parent.path().toStdString()) / "quorvel-native-checks-X";
    std::filesystem::create_directories(root / "config");
    Drivers::writeFileBytes(root / "config" / "a.txt", "a");
    Drivers::removeTemporaryRoot(root);
    EXPECT_FALSE(std::filesystem::exists(root));
    // The second call finds no folder and must return quietly, so clean-up may run twice.
    Drivers::removeTemporaryRoot(root);
    EXPECT_THROW(Drivers::readFileBytes(root / "config" / "a.txt"), NativeCheckError);
}

} // namespace

} // namespace NativeCheckDriversTestCases
