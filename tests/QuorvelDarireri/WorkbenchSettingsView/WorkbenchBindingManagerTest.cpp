/*
 * Drives the binding manager through the shared fixture and checks its rows, how keys open
 * editors, and how the stack of manager, editor and prompt closes. Tests act through real buttons
 * or through the inspection hook, whose callbacks exist only while the view behind them is open.
 * Opening and closing finish in posted work, so the tests settle the event loop before they look
 * at the result. The number of live presentations then tells what is on the stack: one for the
 * manager, two with an editor, three with a prompt above it.
 */
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingManager.h"

#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogBody.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogFrame.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingFixture.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingManagerRow.h"

#include "ZazovoruVoda/Launcher/KeyboardLayout.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

namespace QuorvelDarireri {
namespace WorkbenchBindingManagerTestCases {

using namespace QuorvelDarireriTests;
using ZazovoruVoda::KeyBinding;
using ZazovoruVoda::LaunchTarget;
using ZazovoruVoda::TargetKind;

class WorkbenchBindingManagerTest : public ::testing::Test
{
protected:
    WorkbenchBindingFixture fixture;
};

TEST_F(WorkbenchBindingManagerTest, ListsThe38KeysInKeyboardOrderWithWhatEachOpens)
{
    LaunchTarget docs = WorkbenchBindingFixture::webTarget("https://docs.example.com", "Docs");
    LaunchTarget morning;
    morning.kind = TargetKind::shortcut;
    morning.name = morning.location = "Morning";
    LaunchTarget clipboard;
    clipboard.kind = TargetKind::tool;
    clipboard.name = clipboard.location = "clipboard";
    // An empty label makes the row show the target's name, so Q reads "Docs". The key "-" below
    // has its own label, which wins over the name "Morning".
    fixture.bind("Q", KeyBinding(docs, ""));
    fixture.bind("-", KeyBinding(morning, "晨间"));
    fixture.bind("M", KeyBinding(clipboard, ""));
    fixture.openManager();
    WorkbenchBindingManager *manager = fixture.manager;
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->objectName(), QStringLiteral("qz.modal.darireri.bindings"));
    EXPECT_EQ(manager->frame()->title(), QStringLiteral("按键绑定"));
    EXPECT_EQ(manager->frame()->body()->maximumHeight(), 380);

    std::vector<std::string> keys;
    for (auto *row : manager->rows())
        keys.push_back(row->key());
    ASSERT_EQ(keys.size(), 38u);
    // The full order comes from the keyboard layout. The literal positions around it pin that
    // layout too, so a reordering there cannot pass unseen: ten keys come before "-", which puts
    // it at index 10.
    EXPECT_EQ(keys, ZazovoruVoda::KeyboardLayout::keys());
    EXPECT_EQ(keys.front(), "1");
    EXPECT_EQ(keys[10], "-");
    EXPECT_EQ(keys[11], "=");
    EXPECT_EQ(keys.back(), "M");

    struct Case
    {
        std::string key;
        QString title;
        QString kind;
        QString button;
        // A bound row is 52 high and an unbound one 36. Key "1" shows both: it starts at 36 and
        // grows to 52 once it is bound further down.
        int height;
    };
    const Case cases[] = {
        {"Q", "Docs", "网页", "修改", 52},
        {"-", "晨间", "快捷指令", "修改", 52},
        {"M", "clipboard", "Quorvel 工具", "修改", 52},
        {"=", "未绑定", "", "绑定", 36},
        {"1", "未绑定", "", "绑定", 36},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.key);
        WorkbenchBindingManagerRow *row = manager->row(testCase.key);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->titleText(), testCase.title);
        EXPECT_EQ(row->kindText(), testCase.kind);
        EXPECT_EQ(row->button()->text(), testCase.button);
        EXPECT_EQ(row->height(), testCase.height);
        EXPECT_EQ(row->button()->objectName(),
                  QStringLiteral("qz.darireri.binding.manage.") + QString::fromStdString(testCase.key));
        // Looking the button up by name from the manager must give this same button, so the name
        // has to lead to the right row.
        EXPECT_EQ(manager->findChild<WBButton *>(row->button()->objectName()), row->button());
    }
    // Three bindings were made above, for Q, "-" and M. Binding "1" afterwards raises the count to
    // 4 while the total stays 38.
    EXPECT_EQ(manager->countLabel()->text(), QStringLiteral("38 个键位 · 已绑定 3"));

    // A change of the configuration shows at once, without reopening.
    fixture.bind("1", KeyBinding(docs, "一号"));
    EXPECT_EQ(manager->row("1")->titleText(), QStringLiteral("一号"));
    EXPECT_EQ(manager->row("1")->height(), 52);
    EXPECT_EQ(manager->row("1")->button()->text(), QStringLiteral("修改"));
    EXPECT_EQ(manager->countLabel()->text(), QStringLiteral("38 个键位 · 已绑定 4"));
}

TEST_F(WorkbenchBindingManagerTest, EveryKeyOpensItsEditorAndClearsTheModelsError)
{
    fixture.openManager();
    ASSERT_TRUE(fixture.inspection.openKey);
    ASSERT_EQ(fixture.presented(), 1);
    // The editor of the previous key is left open on purpose, so from the second key on, each call
    // to the hook also tests replacing one editor by another.
    for (const std::string &key : ZazovoruVoda::KeyboardLayout::keys()) {
        SCOPED_TRACE(key);
        fixture.model->setError(std::string("上一次的错误"));
        // These two keys go through the row's real button, the others through the hook, so both
        // ways in must clear the error and open the right editor.
        if (key == "-" || key == "Q") {
            // The rows take clicks only while no editor covers the list.
            if (fixture.inspection.closeEditor)
                fixture.inspection.closeEditor();
            fixture.settle();
            // Set again after the close has settled, so that the check below can only be met by
            // the click clearing the error, not by anything the close did.
            fixture.model->setError(std::string("上一次的错误"));
            fixture.manager->row(key)->button()->click();
        } else
            fixture.inspection.openKey(key);
        fixture.settle();
        EXPECT_FALSE(fixture.model->error().has_value());
        ASSERT_TRUE(fixture.snapshot().has_value());
        EXPECT_EQ(fixture.snapshot()->key, key);
        // The manager counts as one and the editor as the other. A third would mean the old editor
        // had stayed on the stack.
        EXPECT_EQ(fixture.presented(), 2) << "another key replaces the editor";
        EXPECT_EQ(fixture.manager->editingKey(), std::optional<std::string>(key));
    }
}

TEST_F(WorkbenchBindingManagerTest, TextsThatAreNoLauncherKeyOpenNothingAndLeaveTheError)
{
    fixture.openManager();
    // Near misses of real keys: lower case, empty, two keys run together, and names or signs
    // outside the layout. Matching is exact, so "q" is refused although "Q" is a key.
    for (const std::string key : {"q", "", "F1", "QW", "Space", "/"}) {
        SCOPED_TRACE(key);
        fixture.model->setError(std::string("保留"));
        fixture.inspection.openKey(key);
        fixture.settle();
        // The text must be refused before the error is cleared, or a failed attempt to open would
        // wipe a message the user still needs.
        EXPECT_EQ(fixture.model->error(), std::optional<std::string>("保留"));
        EXPECT_FALSE(fixture.inspection.readEditor);
        EXPECT_EQ(fixture.presented(), 1);
    }
}

TEST_F(WorkbenchBindingManagerTest, ClosingTheManagerReleasesEveryCallbackAndPresentation)
{
    struct Road
    {
        const char *name;
        std::function<void(WorkbenchBindingFixture &)> close;
    };
    const Road roads[] = {
        {"完成", [](WorkbenchBindingFixture &f) { f.manager->doneButton()->click(); }},
        {"Return", [](WorkbenchBindingFixture &f) { QTest::keyClick(f.manager.data(), Qt::Key_Return); }},
        {"the frame's close button", [](WorkbenchBindingFixture &f) { f.manager->frame()->closeButton()->click(); }},
        {"the page closes it with the editor open",
         [](WorkbenchBindingFixture &f) { f.managerPresenter->setPresented(false); }},
    };
    for (const Road &road : roads) {
        SCOPED_TRACE(road.name);
        // Each road ends the manager it is tried on, so each gets a fixture of its own.
        WorkbenchBindingFixture local;
        local.openManager();
        // The name decides the setup: only the road whose name contains "editor" opens one first.
        // Rewording a name can therefore change what its road tests.
        if (std::string(road.name).find("editor") != std::string::npos) {
            local.inspection.openKey("A");
            local.settle();
            ASSERT_TRUE(local.inspection.readEditor);
            // Under its editor the manager takes no press: only the editor or the page can end the pair.
            EXPECT_FALSE(local.manager->doneButton()->isEnabled());
            EXPECT_FALSE(local.manager->frame()->closeButton()->isEnabled());
        }
        road.close(local);
        local.settle();
        // The hook belongs to the fixture and outlives the manager, so a callback left in it could
        // still be called after its view is gone.
        EXPECT_TRUE(local.inspection.isEmpty());
        EXPECT_EQ(local.presented(), 0);
        EXPECT_FALSE(local.managerPresenter->isPresented());
    }
}

TEST_F(WorkbenchBindingManagerTest, TheHostsCloseRequestAsksTheEditorInsteadOfClosingIt)
{
    fixture.openManager();
    fixture.inspection.openKey("Z");
    fixture.settle();
    fixture.inspection.selectWeb();
    // Writing an address to the unbound key Z gives the editor an unsaved change, which is what
    // makes the close request end in a discard prompt.
    fixture.inspection.writeLocation("https://example.com/z");
    const int requests = fixture.model->editorCloseRequest();
    fixture.coordinator.requestDismissTopmost();
    fixture.settle();
    // The request reaches the editor as a raised counter in the model. Comparing with the value
    // read before keeps the test independent of where the counter starts.
    EXPECT_EQ(fixture.model->editorCloseRequest(), requests + 1);
    EXPECT_TRUE(fixture.editor()->showsDiscard());
    // Manager, editor and discard prompt are all live, so nothing was closed by the request.
    EXPECT_EQ(fixture.presented(), 3);
    EXPECT_TRUE(fixture.inspection.readEditor) << "an editor under its prompt keeps its callbacks";
    EXPECT_TRUE(fixture.inspection.openKey) << "a manager under its editor keeps its own";
}

/// The self-checks mount the manager in a window nobody sees: the callbacks come all the same.
TEST(WorkbenchBindingManagerHidden, AWindowThatIsNotShownStillGetsTheCallbacks)
{
    WorkbenchBindingFixture fixture;
    // The fixture shows its window when it is built, so it has to be hidden before the manager
    // opens.
    fixture.window->hide();
    fixture.openManager();
    ASSERT_TRUE(fixture.inspection.openKey);
    fixture.inspection.openKey("A");
    fixture.settle();
    ASSERT_TRUE(fixture.inspection.readEditor);
    EXPECT_EQ(fixture.inspection.readEditor().key, "A");
    // Nothing was edited, so the editor closes without a prompt and its read callback goes with
    // it.
    fixture.inspection.closeEditor();
    fixture.settle();
    EXPECT_FALSE(fixture.inspection.readEditor);
    fixture.managerPresenter->setPresented(false);
    fixture.settle();
    EXPECT_TRUE(fixture.inspection.isEmpty());
}

} // namespace WorkbenchBindingManagerTestCases
} // namespace QuorvelDarireri
