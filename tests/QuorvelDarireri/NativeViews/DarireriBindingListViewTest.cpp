/*
 * Checks how a list of keyboard keys lays out its rows, words them, and turns clicks, key presses
 * and drags into actions. Each test builds a fixture with fake collaborators, adjusts the
 * configuration or starts a draft, and only then creates the list. Mouse and key events go
 * straight to a row, and the outcome is read back as strings the fakes recorded: the owner's calls
 * for launching, removing and swapping, the cards' calls for opening an editor or menu card.
 * Having a draft is what puts the list in edit mode, so the same click can lead to different
 * calls.
 */
#include "QuorvelDarireri/NativeViews/DarireriBindingListView.h"

#include "QuorvelDarireri/Fakes/FakeDarireriEditing.h"
#include "QuorvelDarireri/Fakes/FakeDarireriPanelOwner.h"
#include "QuorvelDarireri/NativeViews/CellMouse.h"
#include "QuorvelDarireri/NativeViews/DarireriBindingListRow.h"
#include "QuorvelDarireri/NativeViews/DarireriScroller.h"
#include "QuorvelDarireri/NativeViews/FlippedView.h"

#include "ZazovoruVoda/Launcher/KeyboardLayout.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLabel>
#include <fstream>

namespace DarireriBindingListViewTestCases {

using QuorvelDarireri::DarireriBindingListRow;
using QuorvelDarireri::DarireriBindingListView;
using QuorvelDarireriTests::FakeDarireriEditing;
using QuorvelDarireriTests::FakeDarireriPanelOwner;
using ZazovoruVoda::KeyBinding;
using ZazovoruVoda::LaunchTarget;
using ZazovoruVoda::TargetKind;
namespace CellMouse = QuorvelDarireriTests::CellMouse;

KeyBinding binding(TargetKind kind, const std::string &name, const std::string &location)
{
    LaunchTarget target;
    target.kind = kind;
    target.name = name;
    target.location = location;
    return KeyBinding(target, "");
}

/// A controller with A bound to a present application, S to a deleted one, D to a web page; every other key free.
struct Fixture
{
    // Declared first and so destroyed last: the folder, and the file that makes A's target
    // present, outlive the owner and the cards.
    ZazovoruVodaTests::TemporaryFolder folder;
    FakeDarireriPanelOwner owner;
    FakeDarireriEditing cards;

    Fixture()
    {
        const std::string present = (folder.path() / "app.desktop").string();
        // The temporary stream closes at the end of this statement, so the file is complete on
        // disk before a list looks at it.
        std::ofstream(present) << "[Desktop Entry]\nName=App\n";
        owner.configuration.bindings["A"] = binding(TargetKind::app, "App", present);
        // Nothing is ever written at this path, which is what makes S a binding with a missing
        // target.
        owner.configuration.bindings["S"] = binding(TargetKind::app, "X", (folder.path() / "deleted.desktop").string());
        owner.configuration.bindings["D"] = binding(TargetKind::web, "Docs", "https://example.com");
        // Gives D a shortcut of its own, which RowsDescribeTheirBinding expects to read as "Ctrl
        // Alt D".
        owner.configuration.bindingHotKeys["D"] = ZazovoruVoda::BindingHotKey{2, true, true, false, false};
    }
    // Starts a draft from the current bindings. The tests call it before list(), so the list is
    // built in edit mode.
    void edit() { owner.draft = ZazovoruVoda::BindingEditor(owner.configuration.bindings); }
    // The caller owns the list. Declare the fixture before it, as the tests do, so that the list
    // is destroyed before the owner and cards it was given.
    std::unique_ptr<DarireriBindingListView> list(QRect frame = QRect(0, 0, 600, 400))
    {
        return std::make_unique<DarireriBindingListView>(owner, cards, frame);
    }
    // Presses and releases at one point, given in the row's own coordinates, so no movement can
    // turn the click into a drag.
    static void click(DarireriBindingListRow &row, QPointF point)
    {
        CellMouse::press(row, point);
        CellMouse::release(row, point);
    }
};

TEST(DarireriBindingListView, EveryKeyInKeyboardOrderWithIdentifiers)
{
    Fixture fixture;
    const auto list = fixture.list();
    const auto &keys = ZazovoruVoda::KeyboardLayout::keys();
    ASSERT_EQ(list->rows().size(), keys.size());
    // The fixed heights below rest on this count; adding a key to the layout changes them too.
    ASSERT_EQ(keys.size(), 38u);
    EXPECT_EQ(list->objectName(), QStringLiteral("qz.darireri.bindingList"));
    for (std::size_t index = 0; index < keys.size(); ++index) {
        const DarireriBindingListRow *row = list->rows()[index];
        EXPECT_EQ(row->key(), keys[index]);
        EXPECT_EQ(row->objectName(), QStringLiteral("qz.darireri.bindingList.") + QString::fromStdString(keys[index]));
        // Rows repeat every 52 points, 48 of row and 4 of gap, starting at y 4. The width is the
        // 600 point frame less 8 on each side. The last row, index 37, starts at 52 * 37 + 4 =
        // 1928.
        EXPECT_EQ(row->geometry(), QRect(8, 52 * int(index) + 4, 584, 48));
    }
    EXPECT_EQ(list->document()->height(), 52 * 38 + 8) << "1984 points: the list scrolls to the last row";
    EXPECT_EQ(list->rows().back()->y(), 1928);
    EXPECT_NE(qobject_cast<QuorvelDarireri::DarireriScroller *>(list->verticalScrollBar()), nullptr);
    EXPECT_EQ(list->findChild<DarireriBindingListRow *>(QStringLiteral("qz.darireri.bindingList.A")), list->row("A"));
}

TEST(DarireriBindingListView, NoKeysShowsOnlyTheEmptyText)
{
    Fixture fixture;
    // With no bindings each key counts as unbound, so hiding unbound keys leaves no row at all.
    // The setting is needed too: a list with default settings shows free keys as rows.
    fixture.owner.configuration.bindings.clear();
    fixture.owner.configuration.settings.hideUnboundKeys = true;
    const auto list = fixture.list();
    EXPECT_TRUE(list->rows().empty());
    const auto labels = list->document()->findChildren<QLabel *>();
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels.front()->text(), QStringLiteral("没有已绑定的按键，可从设置中的「管理绑定」添加。"));
    EXPECT_EQ(labels.front()->geometry(), QRect(20, 30, 560, 24));
}

TEST(DarireriBindingListView, RowsDescribeTheirBinding)
{
    Fixture fixture;
    const auto list = fixture.list();
    // The rows belong to the list, so these references hold only while it lives.
    const DarireriBindingListRow &missing = *list->row("S");
    EXPECT_TRUE(missing.missing());
    EXPECT_EQ(missing.accessibleName(), QStringLiteral("S · X，目标失效"));
    EXPECT_EQ(missing.subtitle(), QStringLiteral("目标已移动或不可访问"));
    const DarireriBindingListRow &free = *list->row("Q");
    EXPECT_EQ(free.accessibleName(), QStringLiteral("Q · 未绑定"));
    EXPECT_EQ(free.toolTip(), QStringLiteral("绑定到 Q"));
    EXPECT_EQ(free.subtitle(), QStringLiteral("点击选择绑定目标"));
    const DarireriBindingListRow &web = *list->row("D");
    EXPECT_EQ(web.subtitle(), QStringLiteral("网页"));
    // The shortcut comes from the hot key the fixture stored for D, not from the binding itself.
    EXPECT_EQ(web.shortcut(), QStringLiteral("Ctrl Alt D"));
    EXPECT_EQ(web.toolTip(), QStringLiteral("D · Docs\nhttps://example.com"));
}

TEST(DarireriBindingListView, ClicksRouteByBindingAndEditMode)
{
    struct Row
    {
        const char *name;
        bool editing;
        std::string key;
        // In the row's coordinates: x 200 is well inside the row, while x 570 falls in the last 40
        // points of its 584, which begin at 544.
        QPointF point;
        std::vector<std::string> ownerCalls;
        std::vector<std::string> cardCalls;
    };
    // Together the rows fix the precedence: an unbound key opens its menu card whatever the mode
    // or position, and the trailing strip removes only when a key is bound and being edited.
    const Row rows[] = {
        {"bound: launches", false, "A", {200, 24}, {"launch|App"}, {}},
        {"bound with a missing target: the editor", false, "S", {200, 24}, {}, {"showBindingEditor|S"}},
        {"unbound: the key's menu card", false, "Q", {200, 24}, {}, {"showKeyCard|Q"}},
        {"unbound in edit mode, even at the trailing edge: the menu card", true, "Q", {570, 24}, {}, {"showKeyCard|Q"}},
        {"bound in edit mode: the editor", true, "A", {200, 24}, {}, {"showBindingEditor|A"}},
        {"bound in edit mode, trailing 40 points: removes", true, "A", {570, 24}, {"removeBinding|A"}, {}},
    };
    for (const Row &row : rows) {
        // A new fixture for each row starts with empty call records, so the comparisons need no
        // clearing.
        Fixture fixture;
        if (row.editing)
            fixture.edit();
        const auto list = fixture.list();
        Fixture::click(*list->row(row.key), row.point);
        EXPECT_EQ(fixture.owner.calls, row.ownerCalls) << row.name;
        EXPECT_EQ(fixture.cards.calls, row.cardCalls) << row.name;
    }
}

TEST(DarireriBindingListView, ContextAndKeyboard)
{
    Fixture fixture;
    const auto list = fixture.list();
    // The press alone must open the card, as no release follows for A.
    CellMouse::press(*list->row("A"), {200, 24}, Qt::RightButton);
    CellMouse::press(*list->row("D"), {200, 24}, Qt::LeftButton, Qt::ControlModifier);
    // D is bound to a present target, so a release treated as an ordinary click would show up in
    // the owner's calls.
    CellMouse::release(*list->row("D"), {200, 24});
    EXPECT_EQ(fixture.cards.calls, (std::vector<std::string>{"showKeyCard|A", "showKeyCard|D"}));
    EXPECT_TRUE(fixture.owner.calls.empty()) << "a control-click's release activates nothing";
    // Qt gives the main Return key and the keypad's Enter separate codes, so both are tried. The
    // event is sent to the row directly, which needs neither a shown window nor focus.
    for (int key : {Qt::Key_Return, Qt::Key_Enter}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(list->row("A"), &press);
    }
    EXPECT_EQ(fixture.owner.calls, (std::vector<std::string>{"launch|App", "launch|App"}));
}

TEST(DarireriBindingListView, DragSwapsInEditModeOnly)
{
    struct Row
    {
        const char *name;
        bool editing;
        // In the document's coordinates; y 54 lies in the 4 point gap between the first two rows.
        QPointF dropInList;
        std::vector<std::string> ownerCalls;
    };
    // The first row ("1") lies at y 4..52, the second ("2") at 56..104, in the document's coordinates.
    const Row rows[] = {
        {"onto the next row: swaps once", true, {200, 80}, {"swapDraftBindings|1|2"}},
        {"back onto itself: nothing, no rebuild, no toast", true, {200, 28}, {}},
        {"between rows: nothing", true, {200, 54}, {}},
        {"outside edit mode: no drag, and the release outside does nothing", false, {200, 80}, {}},
    };
    for (const Row &row : rows) {
        Fixture fixture;
        if (row.editing)
            fixture.edit();
        const auto list = fixture.list();
        DarireriBindingListRow &first = *list->rows().front();
        CellMouse::press(first, {200, 24});
        // Moves 40 points down from the press, to y 68 in the document and so over the second row.
        // The case that drops back onto the first row therefore tests a return, not a press that
        // hardly moved.
        CellMouse::move(first, {200, 64});
        // The events still go to the first row, so the drop point is converted to its coordinates.
        // With the row at (8, 4), a drop at (200, 80) becomes (192, 76), below the row's own 48
        // points.
        CellMouse::move(first, row.dropInList - QPointF(first.pos()));
        CellMouse::release(first, row.dropInList - QPointF(first.pos()));
        EXPECT_EQ(fixture.owner.calls, row.ownerCalls) << row.name;
        EXPECT_TRUE(fixture.owner.toasts.empty()) << row.name;
        // No row may keep its highlight after the release, whether or not the drop swapped
        // anything.
        for (const DarireriBindingListRow *each : list->rows())
            EXPECT_FALSE(each->dropHighlight()) << row.name;
    }
}

} // namespace DarireriBindingListViewTestCases
