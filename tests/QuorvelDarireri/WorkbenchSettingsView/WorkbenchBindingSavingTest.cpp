// Saving, removing and moving bindings from the workbench editor: these go through the settings model's real
// operations (saveBinding, chooseTarget) into the launcher controller's configuration.
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBTextField.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingEditor.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingFixture.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingManagerRow.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingMoveConfirmation.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingTargetForm.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingText.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QTest>

namespace QuorvelDarireri {
namespace WorkbenchBindingSavingTestCases {

using namespace QuorvelDarireriTests;
using ZazovoruVoda::KeyBinding;
using ZazovoruVoda::LaunchTarget;
using ZazovoruVoda::TargetKind;

class WorkbenchBindingSavingTest : public ::testing::Test
{
protected:
    void open(const std::string &key)
    {
        fixture.inspection.openKey(key);
        fixture.settle();
    }

    std::optional<KeyBinding> bindingOf(const std::string &key) const
    {
        const auto &bindings = fixture.launcher.controller->configuration().bindings;
        const auto found = bindings.find(key);
        return found == bindings.end() ? std::nullopt : std::optional<KeyBinding>(found->second);
    }

    /// The bound target's location, or "(unbound)".
    std::string locationOf(const std::string &key) const
    {
        const auto binding = bindingOf(key);
        return binding ? binding->target.location : std::string("(unbound)");
    }

    WorkbenchBindingMoveConfirmation *confirmation() const
    {
        return qobject_cast<WorkbenchBindingMoveConfirmation *>(fixture.host->topmostContent());
    }

    WorkbenchBindingFixture fixture;
};

TEST_F(WorkbenchBindingSavingTest, AValidWebAddressSavesAndClosesOnlyTheEditor)
{
    fixture.openManager();
    open("1");
    fixture.inspection.selectWeb();
    fixture.inspection.writeLocation("  https://example.com/saved  ");
    fixture.inspection.saveEditor();
    fixture.settle();

    EXPECT_FALSE(fixture.inspection.readEditor);
    EXPECT_TRUE(fixture.inspection.openKey);
    EXPECT_EQ(fixture.presented(), 1);
    ASSERT_TRUE(bindingOf("1").has_value());
    EXPECT_EQ(locationOf("1"), "https://example.com/saved");
    EXPECT_EQ(bindingOf("1")->target.name, "example.com");
    EXPECT_EQ(fixture.model->status(), std::optional<std::string>("已保存 1 的绑定"));
    EXPECT_EQ(fixture.manager->row("1")->titleText(), QStringLiteral("example.com"));
    EXPECT_EQ(fixture.manager->row("1")->kindText(), QStringLiteral("网页"));
}

TEST_F(WorkbenchBindingSavingTest, RefusalsKeepTheSameEditorWithItsWholeDraftForARetry)
{
    fixture.bind("2", KeyBinding(WorkbenchBindingFixture::webTarget("https://example.com/old"), ""));
    const auto before = fixture.launcher.controller->configuration();
    fixture.openManager();
    open("2");
    const QUuid identity = fixture.snapshot()->id;

    struct Case
    {
        const char *name;
        std::string address;
        bool refuseWrites;
        std::string error;
    };
    const Case cases[] = {
        {"a file address", "file:///etc/hosts", false, "请填写完整的 http:// 或 https:// 网页地址。"},
        {"a variable in the host", "https://{站点}.example.com", false,
         "网址变量只能用于路径、查询参数或片段，不能改变网站域名。"},
        {"the configuration cannot be written", "https://example.com/new", true, "绑定未能保存，当前草稿已保留。"},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        fixture.launcher.controller->refusesCommits = testCase.refuseWrites;
        fixture.inspection.writeLocation(testCase.address);
        fixture.inspection.saveEditor();
        fixture.settle();
        EXPECT_EQ(fixture.model->error(), std::optional<std::string>(testCase.error));
        ASSERT_TRUE(fixture.snapshot().has_value());
        EXPECT_EQ(fixture.snapshot()->id, identity);
        EXPECT_EQ(fixture.snapshot()->location, testCase.address);
        EXPECT_TRUE(fixture.snapshot()->dirty);
        EXPECT_EQ(fixture.presented(), 2);
        EXPECT_EQ(fixture.launcher.controller->configuration(), before);
        EXPECT_EQ(fixture.editor()->form()->errorText()->text().toStdString(), testCase.error);
        // Said at once in the open editor, while the focus stays on "保存".
        QAccessibleInterface *alert = QAccessible::queryAccessibleInterface(fixture.editor()->form()->errorText());
        EXPECT_EQ(alert->role(), QAccessible::AlertMessage);
        EXPECT_EQ(alert->text(QAccessible::Name).toStdString(), testCase.error);
    }

    fixture.launcher.controller->refusesCommits = false;
    fixture.inspection.saveEditor();
    fixture.settle();
    EXPECT_FALSE(fixture.inspection.readEditor);
    EXPECT_EQ(locationOf("2"), "https://example.com/new");
}

TEST_F(WorkbenchBindingSavingTest, ReturnSavesAndRemovalTakesTheBindingOff)
{
    fixture.bind("R", KeyBinding(WorkbenchBindingFixture::webTarget("https://example.com/r"), "旧"));
    fixture.openManager();
    open("R");
    fixture.inspection.writeLocation("https://example.com/return");
    QTest::keyClick(fixture.editor()->form()->field(&WorkbenchBindingDraft::location), Qt::Key_Return);
    fixture.settle();
    EXPECT_EQ(locationOf("R"), "https://example.com/return");
    ASSERT_TRUE(bindingOf("R").has_value());
    EXPECT_EQ(bindingOf("R")->alias, "旧");

    open("R");
    ASSERT_NE(fixture.editor()->removeButton(), nullptr);
    fixture.editor()->removeButton()->click();
    fixture.settle();
    EXPECT_FALSE(bindingOf("R").has_value());
    EXPECT_EQ(fixture.model->status(), std::optional<std::string>("已移除 R 的绑定"));
    EXPECT_EQ(fixture.manager->row("R")->titleText(), QStringLiteral("未绑定"));
    EXPECT_EQ(fixture.presented(), 1);
}

TEST_F(WorkbenchBindingSavingTest, AnApplicationOnAnotherKeyMovesOnlyAfterTheConfirmation)
{
    const LaunchTarget editorApp = fixture.launcher.application("Editor");
    fixture.launcher.controller->state().testing().setApplications({editorApp});
    fixture.bind("S", KeyBinding(editorApp, ""));
    auto configuration = fixture.launcher.controller->configuration();
    configuration.bindingHotKeys["S"] = ZazovoruVoda::BindingHotKey{1, true, true, false, false};
    fixture.launcher.controller->setConfiguration(configuration);
    fixture.model->reload();
    const auto before = fixture.launcher.controller->configuration();

    fixture.openManager();
    open("Q");
    auto *list = fixture.editor()->form()->applicationList();
    ASSERT_NE(list, nullptr);
    ASSERT_FALSE(list->applications().empty());
    // With the options closed a click saves at once: here it asks first.
    QTest::mouseClick(list, Qt::LeftButton, {}, list->rowRect(0).center());
    fixture.settle();
    ASSERT_NE(confirmation(), nullptr);
    EXPECT_EQ(fixture.presented(), 3);
    EXPECT_EQ(WorkbenchBindingMoveConfirmation::sentence("S", "Q"),
              QStringLiteral("这个应用已绑定在 S。确认后将移到 Q，原键位的独立快捷键也会移除。"));
    EXPECT_EQ(fixture.launcher.controller->configuration(), before) << "nothing saved before the answer";

    confirmation()->cancelButton()->click();
    fixture.settle();
    EXPECT_EQ(fixture.presented(), 2);
    EXPECT_EQ(fixture.editor()->currentDraft().selected, std::optional<LaunchTarget>(editorApp));
    EXPECT_TRUE(fixture.snapshot()->dirty);

    // A refused write keeps the dialog with the reason; a second try after the cause is gone moves.
    fixture.editor()->setMoreOptions(true);
    fixture.editor()->save();
    fixture.settle();
    ASSERT_NE(confirmation(), nullptr);
    fixture.launcher.controller->refusesCommits = true;
    confirmation()->confirmButton()->click();
    fixture.settle();
    ASSERT_NE(confirmation(), nullptr);
    EXPECT_FALSE(confirmation()->errorText()->isHidden());
    EXPECT_EQ(confirmation()->errorText()->objectName(), QStringLiteral("qz.darireri.binding.moveError"));
    // Said at once, while the focus stays on the button just pressed.
    QAccessibleInterface *alert = QAccessible::queryAccessibleInterface(confirmation()->errorText());
    EXPECT_EQ(alert->role(), QAccessible::AlertMessage);
    EXPECT_EQ(alert->text(QAccessible::Name), confirmation()->errorText()->text());
    EXPECT_FALSE(confirmation()->errorText()->text().isEmpty());
    EXPECT_EQ(fixture.launcher.controller->configuration(), before);

    fixture.launcher.controller->refusesCommits = false;
    confirmation()->confirmButton()->click();
    fixture.settle();
    EXPECT_EQ(fixture.presented(), 1);
    EXPECT_FALSE(bindingOf("S").has_value());
    EXPECT_EQ(locationOf("Q"), editorApp.location);
    EXPECT_EQ(fixture.launcher.controller->configuration().bindingHotKeys.count("S"), 0u);
    EXPECT_EQ(fixture.manager->row("S")->titleText(), QStringLiteral("未绑定"));
    EXPECT_EQ(fixture.manager->row("Q")->titleText(), QStringLiteral("Editor"));
}

TEST_F(WorkbenchBindingSavingTest, AChosenFileFillsThePathAndAnOpenChooserHoldsTheEditor)
{
    const LaunchTarget notes = fixture.launcher.file("notes");
    fixture.openManager();
    open("F");
    fixture.editor()->selectGroup(WorkbenchBindingGroup::file);
    fixture.settle();
    fixture.editor()->chooseWithPanel();
    fixture.settle();
    ASSERT_TRUE(fixture.chooser->pending);
    EXPECT_EQ(fixture.chooser->requests.back().title, QStringLiteral("选择文件"));
    EXPECT_TRUE(fixture.model->pickerBusy());
    EXPECT_FALSE(fixture.editor()->form()->isEnabled());
    EXPECT_FALSE(fixture.editor()->cancelButton()->isEnabled());

    fixture.inspection.closeEditor();
    fixture.coordinator.requestDismissTopmost();
    fixture.editor()->requestAdvanced();
    fixture.settle();
    EXPECT_TRUE(fixture.inspection.readEditor) << "nothing closes the editor while the chooser is open";
    EXPECT_FALSE(fixture.editor()->showsDiscard());

    auto pending = std::move(fixture.chooser->pending);
    pending(QStringList{QString::fromStdString(notes.location)});
    fixture.settle();
    EXPECT_FALSE(fixture.model->pickerBusy());
    EXPECT_EQ(fixture.snapshot()->location, notes.location);
    EXPECT_EQ(fixture.editor()->form()->field(&WorkbenchBindingDraft::location)->text().toStdString(), notes.location);
    EXPECT_FALSE(bindingOf("F").has_value()) << "a chosen file is not saved until Save";

    // Leaving the editor cancels a chooser it opened.
    fixture.editor()->chooseWithPanel();
    fixture.settle();
    ASSERT_TRUE(fixture.model->pickerBusy());
    fixture.managerPresenter->setPresented(false);
    fixture.settle();
    EXPECT_FALSE(fixture.model->pickerBusy());
    EXPECT_GE(fixture.chooser->cancelCalls, 1);
}

} // namespace WorkbenchBindingSavingTestCases
} // namespace QuorvelDarireri
