// Saving a binding form: the checks in their order, the replace and move questions, refusals and input-method
// compositions.
#include "QuorvelDarireri/Editors/BindingForm.h"
#include "QuorvelDarireri/Editors/DarireriEditorHost.h"
#include "QuorvelDarireri/Editors/EditorTargetFixture.h"
#include "QuorvelDarireri/Fakes/FakeBindingTargetChoice.h"
#include "QuorvelDarireri/Fakes/FakeDarireriPanelOwner.h"
#include "QuorvelDarireri/NativeViews/ActionButton.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

using namespace QuorvelDarireri;
using QuorvelDarireriTests::editorTarget;
using QuorvelDarireriTests::FakeBindingTargetChoice;
using QuorvelDarireriTests::FakeDarireriPanelOwner;
using ZazovoruVoda::KeyBinding;
using ZazovoruVoda::LaunchTarget;
using ZazovoruVoda::TargetKind;

namespace BindingFormSavingTestCases {

namespace {

// ---- the confirmation lines ----

struct LinesCase
{
    // One call of confirmationLines for the key W: the bindings there are, the target to be saved,
    // and the expected questions and keys to be freed.
    const char *name;
    std::map<std::string, KeyBinding> bindings;
    LaunchTarget saved;
    std::vector<QString> lines;
    std::vector<std::string> movingFrom;
};

// These paths need not exist, because the questions are worked out from the bindings and the
// target alone. Tests that save an application create a real file for it instead.
const LaunchTarget kEditor =
    editorTarget(TargetKind::app, "Editor", "/home/u/.local/share/applications/editor.desktop");
const LaunchTarget kBrowser =
    editorTarget(TargetKind::app, "Browser", "/home/u/.local/share/applications/browser.desktop");
const LaunchTarget kDocs = editorTarget(TargetKind::web, "docs", "https://docs.example.com/");

std::vector<LinesCase> linesCases()
{
    // The key W is the one being saved, so a binding on W can be replaced and one on E or Q can be
    // moved. The keys come in the order of the map, E before Q, in the text as well as in the
    // list. The last row shows that the rule of one key is for applications: a web page may stay
    // on Q and be bound to W too.
    return {
        {"unbound key, application nowhere else", {}, kEditor, {}, {}},
        {"the same target again on its own key", {{"W", KeyBinding(kEditor, "写作")}}, kEditor, {}, {}},
        {"another target on the key, named by its alias",
         {{"W", KeyBinding(kBrowser, "网")}},
         kEditor,
         {"W 已绑定「网」，继续将替换它。"},
         {}},
        {"another target on the key without alias, named by its name",
         {{"W", KeyBinding(kBrowser, "")}},
         kEditor,
         {"W 已绑定「Browser」，继续将替换它。"},
         {}},
        {"application on another key moves",
         {{"Q", KeyBinding(kEditor, "")}},
         kEditor,
         {"这个应用已绑定在 Q，继续将移到 W。"},
         {"Q"}},
        {"replace first, then move",
         {{"Q", KeyBinding(kEditor, "")}, {"W", KeyBinding(kBrowser, "")}},
         kEditor,
         {"W 已绑定「Browser」，继续将替换它。", "这个应用已绑定在 Q，继续将移到 W。"},
         {"Q"}},
        {"application on two other keys: both named, both freed",
         {{"E", KeyBinding(kEditor, "")}, {"Q", KeyBinding(kEditor, "")}},
         kEditor,
         {"这个应用已绑定在 E、Q，继续将移到 W。"},
         {"E", "Q"}},
        {"a web page on another key does not move", {{"Q", KeyBinding(kDocs, "")}}, kDocs, {}, {}},
    };
}

TEST(BindingFormConfirmationLinesTest, AsksBeforeReplacingOrMoving)
{
    for (const LinesCase &c : linesCases()) {
        // Filled beforehand to show that the function clears the list itself. In the rows where
        // nothing moves, a leftover "stale" would otherwise free a key that was never meant.
        std::vector<std::string> moving{"stale"};
        const auto lines = BindingForm::confirmationLines(c.bindings, c.saved, "W", "W", moving);
        EXPECT_EQ(lines, c.lines) << c.name;
        EXPECT_EQ(moving, c.movingFrom) << c.name;
    }
}

// ---- saving ----

class BindingFormSavingTest : public testing::Test
{
protected:
    // Holds the real files of a test and is removed together with the fixture.
    QTemporaryDir folder;
    // Declared before the host, which is built with a reference to it, so that it is destroyed
    // after the host.
    FakeDarireriPanelOwner owner;
    std::unique_ptr<DarireriEditorHost> host;
    BindingFormParts parts;
    // The target choice made last, set by the factory in SetUp; null until a form has asked for
    // one. It belongs to that form, so use it while the form lives.
    FakeBindingTargetChoice *choice = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        DarireriEditorServices services;
        services.resolveURL = &QuorvelDarireriTests::editorExistingFileURL;
        host = std::make_unique<DarireriEditorHost>(owner, std::move(services));
        // Each form calls this with itself and gets a fake choice of its own. The fixture keeps
        // the pointer so that a test can type into the filter.
        parts.makeTargetChoice = [this](BindingForm &form) {
            choice = new FakeBindingTargetChoice(&form);
            return choice;
        };
    }

    // Creates a small file so that the path passes the check for items that are gone. The stream
    // is a temporary and closes at the end of its statement, so the file is complete before the
    // path is returned.
    std::string file(const std::string &name)
    {
        const std::string path = folder.path().toStdString() + "/" + name;
        std::ofstream(path) << "x";
        return path;
    }

    // A form for the key W, with a target already chosen if one is given. The caller owns it, and
    // several may be made in one test.
    std::unique_ptr<BindingForm> form(TargetKind kind, std::optional<LaunchTarget> given = {})
    {
        return std::make_unique<BindingForm>(owner, *host, "W", kind, std::move(given), parts);
    }

    // Reads what a screen reader would be told. Without an error label the result is an empty
    // string, which the tests compare with as "no error".
    static QString error(const BindingForm &form)
    {
        return form.errorLabel() ? form.errorLabel()->accessibleName() : QString();
    }
};

// Shows the order by giving some rows two faults at once and expecting the message of the first
// check alone.
TEST_F(BindingFormSavingTest, ChecksInTheirOrder)
{
    const std::string script = file("run.sh");
    const std::string document = file("notes.txt");
    struct Case
    {
        const char *name;
        TargetKind kind;
        std::optional<LaunchTarget> given;
        QString alias;
        QString typed; // the filter (Shortcuts) or the address (web)
        QString expected;
    };
    const QString alias65(65, QChar(u'名'));
    // The third row has both a script that is no .sh file and an alias that is too long, and the
    // script is named. The fifth has the long alias and a missing file, and the alias is named. So
    // the order is target, alias, then whether the item is there.
    const Case cases[] = {
        {"nothing chosen, only spaces typed", TargetKind::shortcut, {}, {}, "   ", "请选择要绑定的目标。"},
        {"an address that is no address",
         TargetKind::web,
         {},
         {},
         "docs.example",
         "请填写完整的 http:// 或 https:// 网页地址。"},
        {"the target check comes before the alias",
         TargetKind::shell,
         editorTarget(TargetKind::shell, "run", document),
         alias65,
         {},
         "请选择 .sh 脚本文件。"},
        {"65 characters of alias",
         TargetKind::shell,
         editorTarget(TargetKind::shell, "run", script),
         alias65,
         {},
         "显示名称最多 64 个字符。"},
        {"the alias check comes before the item check",
         TargetKind::file,
         editorTarget(TargetKind::file, "gone", folder.path().toStdString() + "/gone.txt"),
         alias65,
         {},
         "显示名称最多 64 个字符。"},
        {"a local item that is gone",
         TargetKind::file,
         editorTarget(TargetKind::file, "gone", folder.path().toStdString() + "/gone.txt"),
         "笔记",
         {},
         "目标不可访问，请重新选择。"},
    };
    for (const Case &c : cases) {
        auto made = form(c.kind, c.given);
        made->aliasField()->setText(c.alias);
        // The typed text goes to the filter or to the address, depending on the kind; the other
        // kinds leave it unused.
        if (c.kind == TargetKind::shortcut)
            choice->filter->setText(c.typed);
        if (c.kind == TargetKind::web)
            made->bodyEditor()->setPlainText(c.typed);
        // Drops what was recorded before the save, so that the check below sees just the calls the
        // save itself made.
        owner.calls.clear();
        made->save();
        EXPECT_EQ(error(*made), c.expected) << c.name;
        // Said as the card shows, while the focus stays on "保存" or in the field.
        ASSERT_NE(made->errorLabel(), nullptr) << c.name;
        EXPECT_EQ(QAccessible::queryAccessibleInterface(made->errorLabel())->role(), QAccessible::AlertMessage)
            << c.name;
        EXPECT_TRUE(owner.calls.empty()) << c.name;
        // A form with an error must not ask to replace or move anything either.
        EXPECT_FALSE(made->confirmation()) << c.name;
    }
}

// The limit of 64 is applied to the text before its outer spaces are removed, while the binding is
// saved without them.
TEST_F(BindingFormSavingTest, CountsTheAliasAsTyped)
{
    const std::string script = file("run.sh");
    // Characters as the user sees them: a thumb with its skin tone and a family joined by zero-width joiners are
    // one character each, although they are two and five scalars.
    const QString thumb = QString::fromUcs4(std::u32string{U'\U0001F44D', U'\U0001F3FD'}.c_str(), 2);
    // Each family takes eight UTF-16 units, so 64 of them are 512 units and must still be
    // accepted. Counting units or scalars would refuse them.
    const QString family =
        QString::fromUcs4(std::u32string{U'\U0001F468', U'\u200D', U'\U0001F469', U'\u200D', U'\U0001F467'}.c_str(), 5);
    const auto repeated = [](const QString &character, int count) {
        QString text;
        for (int i = 0; i < count; ++i)
            text += character;
        return text;
    };
    struct Case
    {
        const char *name;
        QString alias;
        bool saves;
    };
    // The rows stand on both sides of the limit. 63 characters and two spaces make 65 and are
    // refused, although 63 would be left after trimming; 62 and two spaces make exactly 64 and are
    // saved. A line break counts as a character as well.
    const Case cases[] = {
        {"64 characters", QString(64, QChar(u'名')), true},
        {"65 characters", QString(65, QChar(u'a')), false},
        {"63 characters and two spaces", QStringLiteral(" ") + QString(63, QChar(u'名')) + QStringLiteral(" "), false},
        {"62 characters and two spaces", QStringLiteral(" ") + QString(62, QChar(u'名')) + QStringLiteral(" "), true},
        {"64 characters and a line break", QString(64, QChar(u'a')) + QStringLiteral("\n"), false},
        {"64 characters outside the basic plane", QString::fromUcs4(std::u32string(64, U'😀').c_str(), 64), true},
        {"64 emoji with a skin tone", repeated(thumb, 64), true},
        {"65 emoji with a skin tone", repeated(thumb, 65), false},
        {"64 families", repeated(family, 64), true},
        {"a space and 64 families", QStringLiteral(" ") + repeated(family, 64), false},
    };
    for (const Case &c : cases) {
        auto made = form(TargetKind::shell, editorTarget(TargetKind::shell, "run", script));
        made->aliasField()->setText(c.alias);
        // Emptied for each row, because the owner is shared and would still hold the binding an
        // earlier row saved.
        owner.savedBindings.clear();
        made->save();
        EXPECT_EQ(!owner.savedBindings.empty(), c.saves) << c.name;
        EXPECT_EQ(error(*made), c.saves ? QString() : QStringLiteral("显示名称最多 64 个字符。")) << c.name;
        // The check for emptiness keeps back() from being called on an empty list when a row fails
        // to save; that failure has been reported above.
        if (c.saves && !owner.savedBindings.empty()) {
            EXPECT_EQ(owner.savedBindings.back().alias, c.alias.trimmed().toStdString()) << c.name;
        }
    }
}

// A shortcut can be given by typing alone, with nothing picked from the choice. The trimmed text
// then serves as both the name and the location.
TEST_F(BindingFormSavingTest, SavesATypedShortcutNameWithoutItsSpaces)
{
    auto made = form(TargetKind::shortcut);
    choice->filter->setText("  晨间例程 ");
    made->save();
    ASSERT_EQ(owner.savedBindings.size(), 1u);
    EXPECT_EQ(owner.savedBindings[0].target.kind, TargetKind::shortcut);
    EXPECT_EQ(owner.savedBindings[0].target.name, "晨间例程");
    EXPECT_EQ(owner.savedBindings[0].target.location, "晨间例程");
    // The fake records the save as one line. When keys are to be freed, they follow after the
    // second W, as in the test of moving.
    EXPECT_EQ(owner.calls, std::vector<std::string>{"saveBinding|W|W"});
}

TEST_F(BindingFormSavingTest, RebuildsTheWebTargetFromTheAddress)
{
    auto made = form(TargetKind::web);
    // The space and the line break around the address must go, but the {词} part must stay as it
    // was typed. The name is made from the host, without scheme, path or query.
    made->bodyEditor()->setPlainText(" https://docs.example.com/s?q={词}\n");
    made->aliasField()->setText(" 文档 ");
    made->save();
    ASSERT_EQ(owner.savedBindings.size(), 1u);
    EXPECT_EQ(owner.savedBindings[0].target.name, "docs.example.com");
    EXPECT_EQ(owner.savedBindings[0].target.location, "https://docs.example.com/s?q={词}");
    EXPECT_EQ(owner.savedBindings[0].alias, "文档");
}

TEST_F(BindingFormSavingTest, KeepsTheEditsWhenTheControllerRefuses)
{
    // Set before the save, so the form passes its own checks and is refused by the owner alone.
    owner.saveAnswer = false;
    auto made = form(TargetKind::web);
    made->bodyEditor()->setPlainText("https://docs.example.com/");
    made->aliasField()->setText("文档");
    made->save();
    EXPECT_EQ(error(*made), "保存失败，当前修改已保留。");
    EXPECT_EQ(made->aliasField()->text(), "文档");
    EXPECT_EQ(made->bodyEditor()->toPlainText(), "https://docs.example.com/");
    // Nothing was stored, so the edits still count as unsaved and the user can try again.
    EXPECT_TRUE(made->hasUnsavedChanges());
}

TEST_F(BindingFormSavingTest, AsksBeforeMovingAndFreesEveryOtherKey)
{
    // The file has to exist, as the save also checks the item. The browser's path does not,
    // because that binding is merely replaced.
    const std::string editorPath = file("editor.desktop");
    const LaunchTarget editor = editorTarget(TargetKind::app, "Editor", editorPath);
    // Q is written before E here, yet the question and the saved call name E first.
    owner.configuration.bindings = {
        {"Q", KeyBinding(editor, "")}, {"E", KeyBinding(editor, "")}, {"W", KeyBinding(kBrowser, "浏览")}};
    auto made = form(TargetKind::app, editor);
    made->save();
    ASSERT_TRUE(made->confirmation());
    // Nothing may reach the owner until the question is answered.
    EXPECT_TRUE(owner.calls.empty());
    const auto labels = made->confirmation()->findChildren<QLabel *>();
    QStringList texts;
    for (QLabel *label : labels)
        texts.push_back(label->accessibleName());
    EXPECT_TRUE(texts.contains("更新 W 的绑定"));
    // Both questions stand in one label, one per line, with the replacement before the move.
    EXPECT_TRUE(texts.contains("W 已绑定「浏览」，继续将替换它。\n这个应用已绑定在 E、Q，继续将移到 W。"));

    const auto buttons = made->confirmation()->findChildren<ActionButton *>();
    auto confirm =
        std::find_if(buttons.begin(), buttons.end(), [](ActionButton *b) { return b->accessibleName() == "确认替换"; });
    // Stops the test if the button is missing, since the next step would dereference the end of
    // the list.
    ASSERT_NE(confirm, buttons.end());
    (*confirm)->click();
    // E and Q follow the key: the two other keys of the application are passed on in the same call
    // that saves W.
    EXPECT_EQ(owner.calls, std::vector<std::string>{"saveBinding|W|W|E|Q"});
}

TEST_F(BindingFormSavingTest, BackLeavesTheQuestionAndKeepsTheForm)
{
    const std::string editorPath = file("editor.desktop");
    // W is taken by another application, so the save has to ask first.
    owner.configuration.bindings = {{"W", KeyBinding(kBrowser, "")}};
    auto made = form(TargetKind::app, editorTarget(TargetKind::app, "Editor", editorPath));
    made->save();
    ASSERT_TRUE(made->confirmation());
    const auto buttons = made->confirmation()->findChildren<ActionButton *>();
    auto back =
        std::find_if(buttons.begin(), buttons.end(), [](ActionButton *b) { return b->accessibleName() == "返回"; });
    ASSERT_NE(back, buttons.end());
    ASSERT_EQ(made->focusOrder().size(), 2u) << "Tab goes between the question's two answers";
    // The question starts on "返回", the answer that changes nothing; pressing it removes the
    // question without any call to the owner.
    EXPECT_EQ(made->focusOrder().front(), *back);
    (*back)->click();
    EXPECT_FALSE(made->confirmation());
    EXPECT_TRUE(owner.calls.empty());
}

// Uses a name that would otherwise be saved, so the flag alone explains why nothing happens. No
// error is shown for it either.
TEST_F(BindingFormSavingTest, DoesNothingWhileQuitting)
{
    owner.quitting = true;
    auto made = form(TargetKind::shortcut);
    choice->filter->setText("晨间例程");
    made->save();
    EXPECT_TRUE(owner.calls.empty());
    EXPECT_FALSE(made->errorLabel());
}

// Saves twice with the same text, first during a composition and then after it, so that the
// composition is the single difference between the two.
TEST_F(BindingFormSavingTest, DoesNothingWhileAnInputMethodComposes)
{
    DarireriPanel launcher;
    owner.panel = &launcher;
    auto made = form(TargetKind::shortcut);
    // Puts the form inside the launcher, so that its filter can hold the focus of the panel the
    // owner names.
    made->setParent(&launcher);
    choice->filter->setText("晨间");
    choice->filter->setProperty(DarireriPanel::kMarkedTextProperty, true);
    launcher.show();
    choice->filter->setFocus();
    launcher.activateWindow();
    // Makes sure the composition is really seen as running. Without this, the missing save below
    // could have another cause.
    ASSERT_TRUE(DarireriPanel::holdsMarkedText(choice->filter));
    made->save();
    EXPECT_TRUE(owner.calls.empty());
    // Once the composition has ended, the same form saves without any further input.
    choice->filter->setProperty(DarireriPanel::kMarkedTextProperty, false);
    made->save();
    EXPECT_EQ(owner.calls, std::vector<std::string>{"saveBinding|W|W"});
    made->setParent(nullptr);
    // The owner is part of the fixture and outlives the local launcher, so it must not keep a
    // pointer to it.
    owner.panel = nullptr;
}

} // namespace

} // namespace BindingFormSavingTestCases
