/*
 * Drives the binding editor in a workbench window and checks its draft, its form, its closing and
 * what ends up in the configuration. A test sets up bindings and applications, opens the manager,
 * opens a key through the inspection callbacks and settles before it reads the snapshot, the
 * widgets or their accessibility interfaces. The count from presented() tells the layers apart: 1
 * is the manager, 2 adds the editor, 3 adds the discard prompt. Opening the options can replace
 * parts of the form, so the application list is fetched again afterwards.
 */
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingEditor.h"

#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBTextField.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogFrame.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingApplicationRowAccessibility.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingFixture.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingTargetForm.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingText.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace QuorvelDarireri {
namespace WorkbenchBindingEditorTestCases {

using namespace QuorvelDarireriTests;
using ZazovoruVoda::KeyBinding;
using ZazovoruVoda::LaunchTarget;
using ZazovoruVoda::TargetKind;

/// What an editor opens on for the kind of the key's binding.
TEST(WorkbenchBindingEditorStart, EachKindOpensOnItsGroupAndKindWithACleanDraft)
{
    struct Case
    {
        const char *name;
        // Empty for a key that has no binding.
        std::optional<TargetKind> bound;
        WorkbenchBindingGroup group;
        TargetKind kind;
        // This and actionKind are the kinds the file and action groups would show when chosen,
        // also while another group is open. A folder binding gives folder here and leaves
        // actionKind at shortcut.
        TargetKind fileKind;
        TargetKind actionKind;
        // False where the draft starts empty instead of with the location of the bound target.
        bool locationKept;
    };
    const Case cases[] = {
        {"unbound", std::nullopt, WorkbenchBindingGroup::app, TargetKind::app, TargetKind::file, TargetKind::shortcut,
         false},
        {"application", TargetKind::app, WorkbenchBindingGroup::app, TargetKind::app, TargetKind::file,
         TargetKind::shortcut, true},
        {"web", TargetKind::web, WorkbenchBindingGroup::web, TargetKind::web, TargetKind::file, TargetKind::shortcut,
         true},
        {"file", TargetKind::file, WorkbenchBindingGroup::file, TargetKind::file, TargetKind::file,
         TargetKind::shortcut, true},
        {"folder", TargetKind::folder, WorkbenchBindingGroup::file, TargetKind::folder, TargetKind::folder,
         TargetKind::shortcut, true},
        {"shortcut", TargetKind::shortcut, WorkbenchBindingGroup::action, TargetKind::shortcut, TargetKind::file,
         TargetKind::shortcut, true},
        {"script", TargetKind::shell, WorkbenchBindingGroup::action, TargetKind::shell, TargetKind::file,
         TargetKind::shell, true},
        // The workbench offers no tool targets: the key opens as an empty Shortcut, and that is no change.
        {"tool opens as an empty shortcut", TargetKind::tool, WorkbenchBindingGroup::action, TargetKind::shortcut,
         TargetKind::file, TargetKind::shortcut, false},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // A new fixture for each case, so no binding or open editor is left from the case before.
        WorkbenchBindingFixture fixture;
        // Stays empty for the unbound key, which is also what its snapshot must show.
        std::string location;
        if (testCase.bound) {
            LaunchTarget target;
            switch (*testCase.bound) {
            case TargetKind::app:
                target = fixture.launcher.application("Editor");
                break;
            case TargetKind::file:
                target = fixture.launcher.file("notes");
                break;
            case TargetKind::shell:
                target = fixture.launcher.script("backup", 0);
                break;
            case TargetKind::folder:
                target.kind = TargetKind::folder;
                target.name = "files";
                target.location = fixture.launcher.root();
                break;
            case TargetKind::web:
                target = WorkbenchBindingFixture::webTarget("https://example.com/a");
                break;
            case TargetKind::shortcut:
                target.kind = TargetKind::shortcut;
                target.name = target.location = "Morning";
                break;
            case TargetKind::tool:
                target.kind = TargetKind::tool;
                target.name = target.location = "clipboard";
                break;
            }
            // Taken from the finished target because files, scripts and applications get their
            // location from the launcher's helpers and not from this test.
            location = target.location;
            fixture.bind("K", KeyBinding(target, ""));
        }
        fixture.openManager();
        fixture.inspection.openKey("K");
        fixture.settle();
        WorkbenchBindingEditor *editor = fixture.editor();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->group(), testCase.group);
        EXPECT_EQ(editor->kind(), testCase.kind);
        EXPECT_EQ(editor->fileKind(), testCase.fileKind);
        EXPECT_EQ(editor->actionKind(), testCase.actionKind);
        const auto snapshot = fixture.snapshot();
        // Stops here when no editor is open; the checks below dereference the optional.
        ASSERT_TRUE(snapshot.has_value());
        EXPECT_EQ(snapshot->key, "K");
        EXPECT_EQ(snapshot->kind, testCase.kind);
        EXPECT_EQ(snapshot->location, testCase.locationKept ? location : std::string());
        EXPECT_FALSE(snapshot->dirty);
        EXPECT_EQ(editor->objectName(), QStringLiteral("qz.modal.darireri.bindingEditor.K"));
        EXPECT_EQ(editor->frame()->title(), QStringLiteral("绑定按键 K"));
        // "移除绑定" only for a key that had a binding; "保存" hidden for an application until more options open.
        EXPECT_EQ(editor->removeButton() != nullptr, testCase.bound.has_value());
        EXPECT_EQ(editor->saveButton()->isVisible(), testCase.kind != TargetKind::app);
    }
}

class WorkbenchBindingEditorTest : public ::testing::Test
{
protected:
    // The manager has to be open already, since openKey is a callback that goes with it. Settling
    // before the return lets the caller look up the editor straight away.
    void open(const std::string &key)
    {
        fixture.inspection.openKey(key);
        fixture.settle();
    }

    WorkbenchBindingFixture fixture;
};

// Dirty is a comparison with the texts the editor opened on, not a flag that stays set after the
// first keystroke.
TEST_F(WorkbenchBindingEditorTest, TypingBackToTheFirstTextMakesTheEditorCleanAgain)
{
    fixture.bind("A", KeyBinding(WorkbenchBindingFixture::webTarget("https://example.com/a"), ""));
    fixture.openManager();
    open("A");
    WorkbenchBindingEditor *editor = fixture.editor();
    ASSERT_NE(editor, nullptr);

    struct Step
    {
        const char *name;
        std::string location;
        bool dirty;
    };
    // The steps run in one editor and build on each other. The leading space counts as a change
    // although making a web binding trims the address: the comparison is on the text as typed.
    const Step steps[] = {
        {"changed address", "https://example.com/b", true},
        {"typed back", "https://example.com/a", false},
        {"white space only differs", " https://example.com/a", true},
        {"typed back again", "https://example.com/a", false},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        fixture.inspection.writeLocation(step.location);
        fixture.settle();
        EXPECT_EQ(fixture.snapshot()->dirty, step.dirty);
        EXPECT_EQ(fixture.snapshot()->location, step.location);
        // The address field shows what the draft holds.
        WBTextField *field = editor->form()->field(&WorkbenchBindingDraft::location);
        ASSERT_NE(field, nullptr);
        // The field is looked up by the draft member it edits; the object name confirms that for a
        // web target this is the address field.
        EXPECT_EQ(field->objectName(), QStringLiteral("qz.darireri.binding.url"));
        EXPECT_EQ(field->text().toStdString(), step.location);
    }

    // Typing into the field itself goes through the same draft.
    WBTextField *field = editor->form()->field(&WorkbenchBindingDraft::location);
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("x"));
    EXPECT_EQ(fixture.snapshot()->location, "https://example.com/ax");
    EXPECT_TRUE(fixture.snapshot()->dirty);
}

// Key W has no binding, so the editor opens on the application group with empty drafts. Each kind
// shown here has a draft of its own, and switching groups changes which one is shown without
// emptying the others.
TEST_F(WorkbenchBindingEditorTest, DraftsOfOtherKindsSurviveSwitchingAndKeepTheEditorDirty)
{
    fixture.openManager();
    open("W");
    WorkbenchBindingEditor *editor = fixture.editor();
    ASSERT_NE(editor, nullptr);
    // Compared again at the end: an equal id means that all the switching happened in one editor
    // and none was opened anew.
    const QUuid identity = fixture.snapshot()->id;

    fixture.inspection.selectWeb();
    fixture.inspection.writeLocation("https://example.com/draft");
    editor->selectGroup(WorkbenchBindingGroup::app);
    fixture.settle();
    EXPECT_EQ(fixture.snapshot()->kind, TargetKind::app);
    // Empty because the snapshot shows the draft of the application kind; the address written
    // above waits in the web draft.
    EXPECT_EQ(fixture.snapshot()->location, "");
    EXPECT_TRUE(fixture.snapshot()->dirty) << "a change in a kind not shown still counts";

    editor->selectGroup(WorkbenchBindingGroup::file);
    editor->selectFileKind(TargetKind::folder);
    // Leaves the file group and comes back without naming a kind, so folder can only come from
    // what the group remembered.
    editor->selectGroup(WorkbenchBindingGroup::action);
    editor->selectGroup(WorkbenchBindingGroup::file);
    EXPECT_EQ(editor->kind(), TargetKind::folder) << "the file group returns to the kind last used there";
    editor->selectGroup(WorkbenchBindingGroup::web);
    fixture.settle();
    EXPECT_EQ(fixture.snapshot()->location, "https://example.com/draft");
    EXPECT_EQ(fixture.snapshot()->id, identity);

    // Exactly one group button reads selected, in the control's order: as its selected state and its value "已选择",
    // never as a description.
    QStringList labels;
    // Collected over all four buttons and compared as a whole, so a second selected button fails
    // the test just as a missing one does.
    QStringList selected;
    for (WBButton *button : editor->form()->groupButtons()) {
        labels << button->text();
        QAccessibleInterface *read = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(read, nullptr);
        EXPECT_TRUE(read->state().selectable);
        EXPECT_TRUE(read->text(QAccessible::Description).isEmpty());
        if (read->state().selected) {
            selected << button->text();
            EXPECT_EQ(read->text(QAccessible::Value), QStringLiteral("已选择"));
        } else {
            EXPECT_EQ(read->text(QAccessible::Value), QString());
        }
    }
    EXPECT_EQ(labels, (QStringList{"应用", "网址", "文件", "动作"}));
    EXPECT_EQ(selected, QStringList{"网址"});
}

// Key E is unbound and opens on the application group with nothing picked, so saving is refused
// with the sentence the draft gives for that case.
TEST_F(WorkbenchBindingEditorTest, AKindChangeClearsTheErrorLine)
{
    fixture.openManager();
    open("E");
    WorkbenchBindingEditor *editor = fixture.editor();
    ASSERT_NE(editor, nullptr);
    fixture.settle();
    // The refused save's line has room of its own: the dialog keeps its size and its buttons stay under the pointer.
    const QRect saveAtRest(editor->saveButton()->mapToGlobal(QPoint()), editor->saveButton()->size());
    // Kept next to the save button's place on the screen: the button could stay put while the
    // dialog grows, and the dialog could keep its size while its content shifts.
    const QSize editorAtRest = editor->size();
    editor->save();
    fixture.settle();
    ASSERT_EQ(fixture.model->error(), std::optional<std::string>("请选择要绑定的应用。"));
    // isHidden() asks for the label's own state, whatever its parents show, so it tells whether
    // the form itself put the line away.
    EXPECT_FALSE(editor->form()->errorText()->isHidden());
    EXPECT_EQ(QRect(editor->saveButton()->mapToGlobal(QPoint()), editor->saveButton()->size()), saveAtRest);
    EXPECT_EQ(editor->size(), editorAtRest);
    EXPECT_EQ(editor->form()->errorText()->text(), QStringLiteral("请选择要绑定的应用。"));
    fixture.inspection.selectWeb();
    // Read without settling: the change of kind has to clear the model's error and the line in the
    // same call.
    EXPECT_FALSE(fixture.model->error().has_value());
    EXPECT_TRUE(editor->form()->errorText()->isHidden());
}

TEST_F(WorkbenchBindingEditorTest, ClosingWithUnsavedWorkAsksAndContinuingKeepsTheSameEditor)
{
    fixture.openManager();
    open("1");
    fixture.inspection.selectWeb();
    fixture.inspection.writeLocation("https://example.com/unsaved");
    fixture.settle();
    const QUuid identity = fixture.snapshot()->id;
    // The manager and the editor. The counts of 3 and 2 below rest on this start.
    ASSERT_EQ(fixture.presented(), 2);

    struct Road
    {
        const char *name;
        // Looks the editor up when it is called, so each road acts on the editor open at that
        // moment.
        std::function<void()> close;
    };
    const Road roads[] = {
        {"the hook's close", [this] { fixture.inspection.closeEditor(); }},
        {"the host's close request (Escape, a click beside)", [this] { fixture.coordinator.requestDismissTopmost(); }},
        {"取消", [this] { fixture.editor()->cancelButton()->click(); }},
        {"the frame's close button", [this] { fixture.editor()->frame()->closeButton()->click(); }},
    };
    // The roads share one dirty editor. Each has to end in the prompt, and continuing has to leave
    // id, address and dirty state as they were, or the next road would start from something else.
    for (const Road &road : roads) {
        SCOPED_TRACE(road.name);
        road.close();
        fixture.settle();
        EXPECT_EQ(fixture.presented(), 3) << "the discard prompt is stacked over the editor";
        EXPECT_TRUE(fixture.editor()->showsDiscard());
        // The layer count alone would not tell what was stacked, so the topmost content is
        // identified by name and title.
        QWidget *topmost = fixture.host->topmostContent();
        ASSERT_NE(topmost, nullptr);
        EXPECT_EQ(topmost->objectName(), QStringLiteral("qz.darireri.binding.discard"));
        const auto *prompt = topmost->findChild<WorkbenchDialogFrame *>();
        ASSERT_NE(prompt, nullptr);
        EXPECT_EQ(prompt->title(), QStringLiteral("放弃未保存的修改？"));
        fixture.inspection.continueEditing();
        fixture.settle();
        EXPECT_EQ(fixture.presented(), 2);
        ASSERT_TRUE(fixture.snapshot().has_value());
        EXPECT_EQ(fixture.snapshot()->id, identity);
        EXPECT_EQ(fixture.snapshot()->location, "https://example.com/unsaved");
        EXPECT_TRUE(fixture.snapshot()->dirty);
    }

    // The prompt's own dismissal (Escape over it) continues editing as well.
    fixture.inspection.closeEditor();
    fixture.settle();
    // The same request as the host's road above, but now the prompt is topmost: it takes the
    // prompt away instead of asking a second time, and the count falls from 3 to 2.
    fixture.coordinator.requestDismissTopmost();
    fixture.settle();
    EXPECT_EQ(fixture.presented(), 2);
    EXPECT_EQ(fixture.snapshot()->id, identity);
}

TEST_F(WorkbenchBindingEditorTest, DiscardingRemovesOnlyTheEditorAndAReopenedKeyStartsFromTheConfiguration)
{
    fixture.bind("1", KeyBinding(WorkbenchBindingFixture::webTarget("https://example.com/saved"), ""));
    // A copy, as auto drops any reference; the check after discarding therefore compares with the
    // state from before and not with the live configuration.
    const auto before = fixture.launcher.controller->configuration();
    fixture.openManager();
    open("1");
    const QUuid first = fixture.snapshot()->id;
    fixture.inspection.writeLocation("https://example.com/abandoned");
    fixture.inspection.closeEditor();
    fixture.settle();
    fixture.inspection.discardChanges();
    fixture.settle();

    // The callback is tested for being empty. Were it still set, it would lead to an editor that
    // is gone.
    EXPECT_FALSE(fixture.inspection.readEditor) << "the discarded editor left no callbacks";
    EXPECT_TRUE(fixture.inspection.openKey) << "the manager stays";
    EXPECT_EQ(fixture.presented(), 1);
    EXPECT_EQ(fixture.launcher.controller->configuration(), before);

    open("1");
    ASSERT_TRUE(fixture.snapshot().has_value());
    // A new id shows that the key got a new editor, not the discarded one brought back; its
    // address is again the saved one.
    EXPECT_NE(fixture.snapshot()->id, first);
    EXPECT_EQ(fixture.snapshot()->location, "https://example.com/saved");
    EXPECT_FALSE(fixture.snapshot()->dirty);
}

// Choosing another kind is not a change by itself, and an address typed and emptied again equals
// the first text. The editor is clean at the end and closes without the prompt, leaving the
// manager as the one layer.
TEST_F(WorkbenchBindingEditorTest, ACleanEditorClosesAtOnce)
{
    fixture.openManager();
    open("Q");
    fixture.inspection.selectWeb();
    fixture.inspection.writeLocation("https://example.com");
    fixture.inspection.writeLocation("");
    fixture.inspection.closeEditor();
    fixture.settle();
    EXPECT_FALSE(fixture.inspection.readEditor);
    EXPECT_EQ(fixture.presented(), 1);
}

/// Handing the key to the launcher panel's own binding form: at once from a clean editor, through the discard
/// prompt from a dirty one; "继续编辑" stays.
TEST(WorkbenchBindingEditorHandOff, CleanHandsOffAtOnceDirtyAsksFirst)
{
    struct Case
    {
        const char *name;
        bool dirty;
        // Read only for a dirty editor; a clean one shows no prompt to answer.
        bool discard;
        bool handedOff;
    };
    const Case cases[] = {
        {"clean", false, false, true},
        {"dirty, then 放弃修改", true, true, true},
        {"dirty, then 继续编辑", true, false, false},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        WorkbenchBindingFixture fixture;
        fixture.bind("G", KeyBinding(WorkbenchBindingFixture::webTarget("https://example.com/g"), ""));
        fixture.openManager();
        fixture.inspection.openKey("G");
        fixture.settle();
        WorkbenchBindingEditor *editor = fixture.editor();
        ASSERT_NE(editor, nullptr);
        if (testCase.dirty)
            fixture.inspection.writeLocation("https://example.com/changed");
        // The button for the hand-off belongs to the options, so they have to be open and settled
        // before it is looked up.
        editor->setMoreOptions(true);
        fixture.settle();
        ASSERT_NE(editor->form()->advancedButton(), nullptr);
        editor->form()->advancedButton()->click();
        fixture.settle();
        if (testCase.dirty) {
            EXPECT_TRUE(editor->showsDiscard());
            // The editor has to remember that the prompt came from the hand-off. Discarding then
            // goes on to the launcher's form and leaves 0 layers, whereas discarding after a plain
            // close leaves the manager, 1 layer.
            EXPECT_TRUE(editor->pendingAdvanced());
            if (testCase.discard)
                fixture.inspection.discardChanges();
            else
                fixture.inspection.continueEditing();
            fixture.settle();
        }
        const auto &calls = fixture.launcher.editing->calls;
        // The launcher's side records its calls as text, the name and the key joined by a bar, so
        // the search also proves that the right key was handed over.
        const bool handedOff = std::find(calls.begin(), calls.end(), "showBindingEditor|G") != calls.end();
        EXPECT_EQ(handedOff, testCase.handedOff);
        EXPECT_EQ(fixture.managerPresenter->isPresented(), !testCase.handedOff)
            << "the hand-off closes the editor and the manager";
        EXPECT_EQ(fixture.presented(), testCase.handedOff ? 0 : 2);
        EXPECT_EQ(fixture.launcher.controller->configuration().bindings.at("G").target.location,
                  "https://example.com/g")
            << "nothing is saved on the way";
    }
}

// Runs through the kinds in one editor, so a caption or hint left from the section before would
// show up in the comparison.
TEST_F(WorkbenchBindingEditorTest, TheFormShowsTheSectionOfEachKind)
{
    fixture.openManager();
    open("S");
    WorkbenchBindingEditor *editor = fixture.editor();
    ASSERT_NE(editor, nullptr);
    struct Case
    {
        const char *name;
        std::function<void()> select;
        // In the order of the form, with the options' captions after those of the section.
        QStringList captions;
        QString hint;
        bool list;
    };
    // The order matters: the folder case follows the one that chose the file group, and the script
    // case the one that chose the action group. The script is also the kind still shown when the
    // options open below.
    const Case cases[] = {
        {"application", [&] { editor->selectGroup(WorkbenchBindingGroup::app); }, {"搜索应用"}, {}, true},
        {"web",
         [&] { editor->selectGroup(WorkbenchBindingGroup::web); },
         {"网址"},
         "可在网址路径或查询中使用 {变量}，打开时会要求填写。",
         false},
        {"file", [&] { editor->selectGroup(WorkbenchBindingGroup::file); }, {"目标类型", "文件路径"}, {}, false},
        {"folder", [&] { editor->selectFileKind(TargetKind::folder); }, {"目标类型", "文件路径"}, {}, false},
        {"shortcut",
         [&] { editor->selectGroup(WorkbenchBindingGroup::action); },
         {"动作类型", "快捷指令名称"},
         {},
         false},
        {"script",
         [&] { editor->selectActionKind(TargetKind::shell); },
         {"动作类型", "脚本路径"},
         "仅保存你选择的 .sh 文件；执行时沿用原有脚本运行方式。",
         false},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        testCase.select();
        fixture.settle();
        EXPECT_EQ(editor->form()->captions(), testCase.captions);
        // Without a hint label an empty text is compared, so an empty hint in the table means that
        // the section has none.
        EXPECT_EQ(editor->form()->hintText() ? editor->form()->hintText()->text() : QString(), testCase.hint);
        EXPECT_EQ(editor->form()->applicationList() != nullptr, testCase.list);
    }

    // The options section: the page name only for a web target.
    editor->setMoreOptions(true);
    fixture.settle();
    EXPECT_EQ(editor->form()->captions(), (QStringList{"动作类型", "脚本路径", "显示名称", "搜索关键词"}));
    EXPECT_EQ(editor->form()->moreOptionsButton()->text(), QStringLiteral("收起目标选项"));
    // The options stay open across the change of group: their two captions follow the web
    // section's own, and the page name is added last.
    editor->selectGroup(WorkbenchBindingGroup::web);
    fixture.settle();
    EXPECT_EQ(editor->form()->captions(), (QStringList{"网址", "显示名称", "搜索关键词", "网页名称"}));
}

TEST_F(WorkbenchBindingEditorTest, TheDialogTakesTheHeightOfEachKindsSectionBothWays)
{
    fixture.openManager();
    open("1");
    WorkbenchBindingEditor *editor = fixture.editor();
    ASSERT_NE(editor, nullptr);
    // The unbound key opens on the application group, so this is the height of the tallest
    // section, taken before any switch.
    const int application = editor->height();
    EXPECT_EQ(application, editor->heightForWidth(editor->width()));
    struct Case
    {
        const char *name;
        WorkbenchBindingGroup group;
        bool shorterThanApplication;
    };
    // The application list is the tallest section; the web address the shortest. The dialog is drawn at the
    // ideal height of the section shown, never at the height of one shown before.
    const Case cases[] = {
        {"web after the application list", WorkbenchBindingGroup::web, true},
        {"the application list again", WorkbenchBindingGroup::app, false},
        {"a file path", WorkbenchBindingGroup::file, true},
        {"web after a file path", WorkbenchBindingGroup::web, true},
    };
    // The order gives both directions: from the list to the address the dialog shrinks, back to
    // the list it grows, and from the file path to the address it has to shrink again. A height
    // that only ever grew would fail the first case.
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        editor->selectGroup(testCase.group);
        fixture.settle();
        EXPECT_EQ(editor->height(), editor->heightForWidth(editor->width()));
        EXPECT_EQ(editor->height() < application, testCase.shorterThanApplication);
    }
}

TEST_F(WorkbenchBindingEditorTest, TypingInTheSearchNeverTouchesTheDraftAndTheMarkFollowsTheDraft)
{
    const LaunchTarget alpha = fixture.launcher.application("Alpha");
    const LaunchTarget beta = fixture.launcher.application("Beta");
    // Set before the editor opens. Beta is second, which is why the mark is expected on row 1.
    fixture.launcher.controller->state().testing().setApplications({alpha, beta});
    fixture.bind("B", KeyBinding(beta, ""));
    fixture.openManager();
    open("B");
    WorkbenchBindingEditor *editor = fixture.editor();
    ASSERT_NE(editor, nullptr);
    auto *list = editor->form()->applicationList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->applications().size(), 2u);
    EXPECT_EQ(list->selectedRow(), std::optional<int>(1));

    editor->form()->searchField()->setFocus();
    QTest::keyClicks(editor->form()->searchField(), QStringLiteral("zzz"));
    EXPECT_EQ(editor->query(), "zzz");
    EXPECT_FALSE(fixture.snapshot()->dirty);
    // No application matches "zzz", yet the draft still holds Beta: filtering the list does not
    // take away the choice.
    EXPECT_EQ(editor->currentDraft().selected, std::optional<LaunchTarget>(beta));

    // With the options open a click only moves the mark.
    editor->form()->searchField()->clear();
    // With the query empty again both applications are listed, and row 0 is Alpha, the one not
    // bound.
    editor->setQuery("");
    editor->setMoreOptions(true);
    fixture.settle();
    // Fetched again: the pointer from before the options opened may belong to a list that has been
    // replaced.
    list = editor->form()->applicationList();
    QTest::mouseClick(list, Qt::LeftButton, {}, list->rowRect(0).center());
    EXPECT_EQ(list->selectedRow(), std::optional<int>(0));
    EXPECT_TRUE(fixture.snapshot()->dirty);
    EXPECT_EQ(fixture.presented(), 2) << "nothing saved, the editor stays";
}

/// The binding editor with twelve applications and the key's binding on one of them; the list's rows read as
/// assistive technology reads them.
class WorkbenchBindingApplicationRowsTest : public WorkbenchBindingEditorTest
{
protected:
    // Row numbers in the tests are indexes into this array, counted from zero, so row 2 is Cobalt
    // and row 4 is Ember.
    static constexpr const char *kNames[] = {"Amber",  "Birch",  "Cobalt", "Dahlia",  "Ember",   "Fjord",
                                             "Garnet", "Harbor", "Indigo", "Juniper", "Kestrel", "Lagoon"};

    // The applications and the binding come before the editor, so that the list opens complete and
    // with its mark on Cobalt. The checks stop a test early if the list or its scroll area is not
    // there.
    void SetUp() override
    {
        for (const char *name : kNames)
            applications.push_back(fixture.launcher.application(name));
        fixture.launcher.controller->state().testing().setApplications(applications);
        fixture.bind("B", KeyBinding(applications[2], ""));
        fixture.openManager();
        open("B");
        ASSERT_NE(fixture.editor(), nullptr);
        list = fixture.editor()->form()->applicationList();
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->applications().size(), applications.size());
        // A scroll area holds its content inside a viewport widget, so the list's parent is the
        // viewport and the scroll area is one step further up.
        scroll = qobject_cast<QScrollArea *>(list->parentWidget()->parentWidget());
        ASSERT_NE(scroll, nullptr);
        QApplication::setActiveWindow(fixture.window.get());
        // Keyboard focus is reported only in an active window; without this wait the focus checks
        // would depend on timing.
        ASSERT_TRUE(QTest::qWaitForWindowActive(fixture.window.get()));
    }

    // Asked for at each call, since list may be pointed at a new widget in the middle of a test.
    QAccessibleInterface *element() const { return QAccessible::queryAccessibleInterface(list); }

    /// The names of the list's elements, in order.
    std::vector<std::string> names() const
    {
        std::vector<std::string> shown;
        for (int index = 0; index < element()->childCount(); ++index)
            shown.push_back(element()->child(index)->text(QAccessible::Name).toStdString());
        return shown;
    }

    // For instance namesOf(5, 6) gives the entries 5 to 10, Fjord to Kestrel.
    std::vector<std::string> namesOf(int first, int count) const
    {
        return {std::begin(kNames) + first, std::begin(kNames) + first + count};
    }

    std::vector<LaunchTarget> applications;
    // Becomes null when the form deletes the widget, where a plain pointer would be left dangling.
    QPointer<WorkbenchBindingApplicationList> list;
    QPointer<QScrollArea> scroll;
};

TEST_F(WorkbenchBindingApplicationRowsTest, TheRowsInViewAreButtonsNamedByTheirApplication)
{
    // Rows 32 high with 7 between them in a view 200 high: six rows are seen at a time; a view whose top lies in the
    // gap below a row leaves that row out.
    struct Case
    {
        const char *name;
        std::string query;
        int scrolledTo;
        std::vector<std::string> rows;
    };
    // Rows start 39 apart. At 200 the view begins inside row 5 (195 to 227) and reaches row 10 at
    // 390; at 230 it begins in the gap before row 6 (234) and just reaches row 11 at 429. The
    // value 10000 is cut to the scroll bar's maximum, which still shows part of row 6.
    const Case cases[] = {
        {"the top of the whole list", "", 0, namesOf(0, 6)},
        {"scrolled into the fifth row", "", 200, namesOf(5, 6)},
        {"scrolled into the gap below the fifth row", "", 230, namesOf(6, 6)},
        {"scrolled to the end", "", 10000, namesOf(6, 6)},
        {"a search for one application", "Kestrel", 0, {"Kestrel"}},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // The query comes before the scrolling because it changes the number of rows and with it
        // the range of the scroll bar.
        fixture.editor()->setQuery(testCase.query);
        fixture.settle();
        scroll->verticalScrollBar()->setValue(testCase.scrolledTo);
        fixture.settle();
        QAccessibleInterface *shown = element();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->text(QAccessible::Name), QStringLiteral("应用列表"));
        EXPECT_EQ(names(), testCase.rows);
        // The elements count from the first row in view, the applications from the top of the
        // filtered list; first turns one index into the other.
        const auto [first, count] = list->rowsInView();
        ASSERT_EQ(count, int(testCase.rows.size()));
        for (int index = 0; index < count; ++index) {
            QAccessibleInterface *row = shown->child(index);
            const LaunchTarget &application = list->applications()[std::size_t(first + index)];
            EXPECT_EQ(row->role(), QAccessible::Button);
            EXPECT_EQ(row->parent(), shown);
            EXPECT_EQ(shown->indexOfChild(row), index);
            EXPECT_EQ(row->text(WorkbenchBindingApplicationRowAccessibility::kIdentifierText).toStdString(),
                      application.id());
            // True for Cobalt alone, so where it is scrolled or filtered out no row may read as
            // selected.
            EXPECT_EQ(row->state().selected, application == applications[2]) << application.name;
            EXPECT_TRUE(row->state().selectable);
            EXPECT_TRUE(row->state().focusable);
            EXPECT_EQ(row->rect(), QRect(list->mapToGlobal(list->rowRect(first + index).topLeft()),
                                         list->rowRect(first + index).size()));
            // The way back from the screen: the middle of the row's rectangle has to lead to the
            // same element, as it does for a reader that follows the pointer.
            EXPECT_EQ(shown->childAt(row->rect().center().x(), row->rect().center().y()), row);
            ASSERT_NE(row->actionInterface(), nullptr);
            EXPECT_EQ(row->actionInterface()->actionNames().value(0), QAccessibleActionInterface::pressAction());
        }
    }

    // A search that matches nothing holds only its sentence.
    fixture.editor()->setQuery("zzzz");
    fixture.settle();
    // The sentence is a plain text without actions, so it cannot be taken for a row to press.
    ASSERT_EQ(element()->childCount(), 1);
    EXPECT_EQ(element()->child(0)->role(), QAccessible::StaticText);
    EXPECT_EQ(element()->child(0)->text(QAccessible::Name), QStringLiteral("没有匹配的应用"));
    EXPECT_EQ(element()->child(0)->actionInterface(), nullptr);
}

// The list is one widget but has to behave like a column of buttons: Tab moves from row to row
// inside it and leaves it only past either end.
TEST_F(WorkbenchBindingApplicationRowsTest, TheKeyboardStepsThroughTheRowsAsThroughButtons)
{
    QLineEdit *search = fixture.editor()->form()->searchField();
    search->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(search->hasFocus());

    // Each step: a key pressed where the focus is, and the row the keyboard is on after it (none: it left the list).
    struct Step
    {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::optional<int> row;
    };
    const Step steps[] = {
        {"Tab from the search arrives on the first row", Qt::Key_Tab, {}, 0},
        {"Tab steps to the next row", Qt::Key_Tab, {}, 1},
        {"down steps on", Qt::Key_Down, {}, 2},
        {"up steps back", Qt::Key_Up, {}, 1},
        {"Shift+Tab steps back", Qt::Key_Backtab, Qt::ShiftModifier, 0},
        {"Shift+Tab from the first row leaves the list", Qt::Key_Backtab, Qt::ShiftModifier, std::nullopt},
        {"Tab comes back on the first row", Qt::Key_Tab, {}, 0},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        QWidget *focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        // Sent to whatever holds the focus and not to the list, because the first step starts in
        // the search field and a later one has left the list.
        QTest::keyClick(focused, step.key, step.modifiers);
        fixture.settle();
        EXPECT_EQ(list->hasFocus(), step.row.has_value());
        // Empty as soon as the list loses the focus; the row is not remembered, as the last step
        // arrives on row 0 again.
        EXPECT_EQ(list->focusedRow(), step.row);
        QAccessibleInterface *focusedRow = element()->focusChild();
        ASSERT_EQ(focusedRow != nullptr, step.row.has_value());
        if (focusedRow) {
            EXPECT_EQ(focusedRow->text(QAccessible::Name).toStdString(), kNames[*step.row]);
            EXPECT_TRUE(focusedRow->state().focused);
        }
    }

    // Moving down past the view brings each row into it; Tab past the last row leaves for "选择应用".
    for (int row = 1; row < int(applications.size()); ++row) {
        QTest::keyClick(list, Qt::Key_Down);
        // The steps above ended on row 0, so the first press of Down arrives on row 1, and eleven
        // presses reach the last row.
        ASSERT_EQ(list->focusedRow(), std::optional<int>(row));
        const auto [first, count] = list->rowsInView();
        EXPECT_TRUE(row >= first && row < first + count) << row;
        ASSERT_NE(element()->focusChild(), nullptr);
        EXPECT_EQ(element()->focusChild()->text(QAccessible::Name).toStdString(), kNames[row]);
    }
    QTest::keyClick(list, Qt::Key_Tab);
    EXPECT_FALSE(list->hasFocus());
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("qz.darireri.binding.chooseApplication"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    // Coming back with Shift+Tab enters the list at its end, row 11, whereas Tab from the search
    // enters at row 0.
    EXPECT_EQ(list->focusedRow(), std::optional<int>(int(applications.size()) - 1));

    // With the options open, Space on a row picks it: the checkmark moves, nothing is saved.
    fixture.editor()->setMoreOptions(true);
    fixture.settle();
    // The options have just been opened, so the list is looked up again; element() and the checks
    // below use the new one.
    list = fixture.editor()->form()->applicationList();
    list->focusRow(4);
    ASSERT_EQ(list->focusedRow(), std::optional<int>(4));
    QTest::keyClick(list, Qt::Key_Space);
    fixture.settle();
    EXPECT_EQ(fixture.editor()->currentDraft().selected, std::optional<LaunchTarget>(applications[4]));
    EXPECT_EQ(list->selectedRow(), std::optional<int>(4));
    EXPECT_TRUE(fixture.snapshot()->dirty);
    EXPECT_EQ(fixture.presented(), 2);
}

// The view stays at the top of the list throughout, so an element's index is also the index of its
// application.
TEST_F(WorkbenchBindingApplicationRowsTest, AssistiveTechnologyPressesAndFocusesARow)
{
    // The focus action puts the keyboard on the row.
    QAccessibleInterface *third = element()->child(3);
    ASSERT_NE(third, nullptr);
    third->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
    fixture.settle();
    EXPECT_EQ(list->focusedRow(), std::optional<int>(3));
    EXPECT_TRUE(third->state().focused);

    // While the file chooser is open the form is disabled: no row offers an action or takes one.
    fixture.editor()->chooseWithPanel();
    fixture.settle();
    // The chooser stays open until the test answers it, which gives time to check the disabled
    // rows in between.
    ASSERT_TRUE(fixture.model->pickerBusy());
    EXPECT_TRUE(element()->child(4)->state().disabled);
    EXPECT_TRUE(element()->child(4)->actionInterface()->actionNames().isEmpty());
    element()->child(4)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    fixture.settle();
    // Still Cobalt, the bound application: the press on a disabled row did nothing.
    EXPECT_EQ(fixture.editor()->currentDraft().selected, std::optional<LaunchTarget>(applications[2]));
    // Answers with no file, as when the chooser is cancelled. The form is enabled again and the
    // draft keeps its target.
    fixture.chooser->answer(std::nullopt);
    fixture.settle();
    ASSERT_FALSE(fixture.model->pickerBusy());

    // With the options closed, pressing a row saves the binding at once and closes the editor, as a click does.
    element()->child(4)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    fixture.settle();
    // The manager alone is left, in contrast to the test with the options open, where picking a
    // row keeps the editor and the count stays at 2.
    EXPECT_EQ(fixture.presented(), 1);
    // Stops the test if the key has no binding, before at() would throw for it.
    ASSERT_TRUE(fixture.launcher.controller->configuration().bindings.count("B"));
    EXPECT_EQ(fixture.launcher.controller->configuration().bindings.at("B").target.location, applications[4].location);
}

} // namespace WorkbenchBindingEditorTestCases
} // namespace QuorvelDarireri
