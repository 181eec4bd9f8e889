// A binding form as it opens: its selection, alias and icon state from the key's binding, its layout by kind,
// its Tab order, and when it holds unsaved changes.
#include "QuorvelDarireri/Editors/BindingForm.h"

#include "QuorvelDarireri/Editors/DarireriEditorHost.h"
#include "QuorvelDarireri/Editors/EditorTargetFixture.h"
#include "QuorvelDarireri/Fakes/FakeBindingTargetChoice.h"
#include "QuorvelDarireri/Fakes/FakeDarireriPanelOwner.h"
#include "QuorvelDarireri/NativeViews/ActionButton.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace QuorvelDarireri;
using QuorvelDarireriTests::editorTarget;
using QuorvelDarireriTests::FakeBindingTargetChoice;
using QuorvelDarireriTests::FakeDarireriPanelOwner;
using ZazovoruVoda::Bytes;
using ZazovoruVoda::KeyBinding;
using ZazovoruVoda::LaunchTarget;
using ZazovoruVoda::TargetKind;

namespace BindingFormTestCases {

namespace {

// Gives a control a readable name for comparing Tab orders. An unnamed widget other than an
// ActionButton yields its class name, such as "QLineEdit", so a mismatch doesn't print as a blank
// entry.
QString controlName(QWidget *view)
{
    if (auto *button = qobject_cast<ActionButton *>(view))
        return button->accessibleName();
    if (view->accessibleName().isEmpty())
        return view->metaObject()->className();
    return view->accessibleName();
}

// Builds forms around a fake target list, so tests set its filter text and rows directly and no
// tool, dialog or network takes part. The parts here supply nothing but that list.
class BindingFormTest : public testing::Test
{
protected:
    FakeDarireriPanelOwner owner;
    std::unique_ptr<DarireriEditorHost> host;
    BindingFormParts parts;
    // Not owned by the fixture. It points at the list most recently made by the factory, so it
    // changes when a later form asks for one and is usable only while the form it was made for
    // lives.
    FakeBindingTargetChoice *choice = nullptr;

    void SetUp() override
    {
        host = std::make_unique<DarireriEditorHost>(owner, DarireriEditorServices{});
        // Runs while a form is being constructed, which is why tests can use `choice` as soon as
        // form() returns.
        parts.makeTargetChoice = [this](BindingForm &form) {
            choice = new FakeBindingTargetChoice(&form);
            // Gives the fake filter the name that the expected Tab orders look for.
            choice->filter->setAccessibleName("筛选绑定目标");
            return choice;
        };
    }

    // The form takes its starting state from the owner's binding for "W", so a test puts that
    // binding in place before calling this.
    std::unique_ptr<BindingForm> form(TargetKind kind, std::optional<LaunchTarget> given = {})
    {
        return std::make_unique<BindingForm>(owner, *host, "W", kind, std::move(given), parts);
    }
};

// Covers the three sources of the opening state: no binding, the key's own binding, and a target
// handed in, which wins over the binding.
TEST_F(BindingFormTest, StartsFromTheKeysBinding)
{
    LaunchTarget docs = editorTarget(TargetKind::web, "docs.example.com", "https://docs.example.com/");
    const LaunchTarget search = editorTarget(TargetKind::web, "search", "https://search.example.com/?q={词}");
    struct Case
    {
        const char *name;
        std::optional<KeyBinding> binding;
        TargetKind kind;
        std::optional<LaunchTarget> given;
        QString alias;
        QString location;
    };
    // For example, a web binding with alias "文档" opened as a shortcut keeps "文档" but has no
    // selection and an empty address, because the bound target is of another kind.
    const Case cases[] = {
        {"unbound key as web: empty alias", std::nullopt, TargetKind::web, std::nullopt, "", ""},
        {"web binding with alias", KeyBinding(docs, "文档"), TargetKind::web, std::nullopt, "文档",
         "https://docs.example.com/"},
        {"web binding without alias shows the target's name", KeyBinding(docs, ""), TargetKind::web, std::nullopt,
         "docs.example.com", "https://docs.example.com/"},
        {"another kind than the bound one: no selection, the alias stays", KeyBinding(docs, "文档"),
         TargetKind::shortcut, std::nullopt, "文档", ""},
        {"opened with a target: empty alias whatever the binding's", KeyBinding(docs, "文档"), TargetKind::web, search,
         "", "https://search.example.com/?q={词}"},
    };
    for (const Case &c : cases) {
        // The owner outlives the loop passes, so a binding left by one row would make the next
        // "unbound" row false.
        owner.configuration.bindings.clear();
        if (c.binding)
            owner.configuration.bindings["W"] = *c.binding;
        auto made = form(c.kind, c.given);
        EXPECT_EQ(made->aliasField()->text(), c.alias) << c.name;
        EXPECT_EQ(made->urlField()->text(), c.location) << c.name;
        // An empty expected location also means that no target may be selected.
        EXPECT_EQ(made->selectedTarget().has_value(), !c.location.isEmpty()) << c.name;
        // Filling the fields on opening must not count as editing, even when the target was handed
        // in and differs from the binding.
        EXPECT_FALSE(made->hasUnsavedChanges()) << c.name;
    }
}

// The origin is derived from the bound address and is present only for an icon that was fetched,
// not for one the user chose.
TEST_F(BindingFormTest, KnowsWhereAFetchedIconCameFrom)
{
    LaunchTarget fetched = editorTarget(TargetKind::web, "docs", "https://docs.example.com:8443/a/b?c={x}");
    fetched.iconData = Bytes{1, 2, 3};
    LaunchTarget custom = fetched;
    custom.iconIsCustom = true;
    // Copied from `fetched`, so it has icon bytes and no custom flag; the unusable address alone
    // is what leaves it without an origin.
    LaunchTarget broken = fetched;
    broken.location = "not an address";

    owner.configuration.bindings["W"] = KeyBinding(fetched, "");
    EXPECT_EQ(form(TargetKind::web)->fetchedIconOrigin(), std::optional<std::string>("https://docs.example.com:8443/"));
    owner.configuration.bindings["W"] = KeyBinding(custom, "");
    auto customForm = form(TargetKind::web);
    EXPECT_EQ(customForm->fetchedIconOrigin(), std::nullopt);
    EXPECT_TRUE(customForm->webIconIsCustom());
    owner.configuration.bindings["W"] = KeyBinding(broken, "");
    EXPECT_EQ(form(TargetKind::web)->fetchedIconOrigin(), std::nullopt);
}

// The order differs by kind because the controls do: file, folder, tool and shell forms have no
// save button, and the application form has neither cancel nor save.
TEST_F(BindingFormTest, TabOrderByKind)
{
    struct Case
    {
        const char *name;
        TargetKind kind;
        QStringList order;
    };
    const Case cases[] = {
        {"applications", TargetKind::app, {"扫描文件夹或选择应用", "刷新应用", "关闭绑定面板", "筛选绑定目标"}},
        {"Shortcuts", TargetKind::shortcut, {"关闭绑定面板", "筛选绑定目标", "取消", "保存"}},
        {"web", TargetKind::web, {"关闭绑定面板", "上传图标", "网页名称", "网页地址", "取消", "保存"}},
        {"file", TargetKind::file, {"关闭绑定面板", "重新选择", "取消"}},
        {"folder", TargetKind::folder, {"关闭绑定面板", "重新选择", "取消"}},
        {"tool", TargetKind::tool, {"关闭绑定面板", "重新选择", "取消"}},
        {"shell", TargetKind::shell, {"关闭绑定面板", "重新选择", "取消"}},
    };
    for (const Case &c : cases) {
        auto made = form(c.kind);
        QStringList names;
        for (QWidget *view : made->focusOrder())
            names.push_back(controlName(view));
        EXPECT_EQ(names, c.order) << c.name;
        // The question covers the form: Tab goes between its answers only.
        made->showConfirmation("t", "m", "确认", {});
        QStringList answers;
        for (QWidget *view : made->focusOrder())
            answers.push_back(controlName(view));
        EXPECT_EQ(answers, QStringList({"返回", "确认"})) << c.name;
        made->removeConfirmation();
        // Compares the number of stops, which is enough to tell the full form from the two
        // answers.
        EXPECT_EQ(made->focusOrder().size(), std::size_t(c.order.size())) << c.name << ": the form's order is back";
    }
}

TEST_F(BindingFormTest, HeaderIconButtonsAreHeardOnceAndPressable)
{
    auto app = form(TargetKind::app);
    const QStringList expected{QStringLiteral("扫描文件夹或选择应用"), QStringLiteral("刷新应用"),
                               QStringLiteral("关闭绑定面板")};
    // Has to stop the test on a mismatch, since the loop indexes `expected` by the position of the
    // control.
    ASSERT_EQ(app->headerControls().size(), std::size_t(expected.size()));
    for (std::size_t i = 0; i < app->headerControls().size(); ++i) {
        QWidget *button = app->headerControls()[i];
        // Asks the accessibility layer, as a screen reader would, instead of reading the widget's
        // own properties.
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(button);
        SCOPED_TRACE(expected[qsizetype(i)].toStdString());
        EXPECT_EQ(face->role(), QAccessible::Button);
        EXPECT_EQ(face->text(QAccessible::Name), expected[qsizetype(i)]);
        EXPECT_EQ(button->toolTip(), expected[qsizetype(i)]);        // the pointer still finds it
        EXPECT_TRUE(face->text(QAccessible::Description).isEmpty()); // not read a second time
        // Stops here if there is no action interface, because the next line calls through it.
        ASSERT_NE(face->actionInterface(), nullptr);
        EXPECT_TRUE(face->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    }
}

// Application forms are wider, at 430 against 330, and a file-like form such as the tool one is
// shorter, at 214 against 430.
TEST_F(BindingFormTest, SizesAndFirstFocusByKind)
{
    EXPECT_EQ(form(TargetKind::app)->size(), QSize(430, 430));
    EXPECT_EQ(form(TargetKind::web)->size(), QSize(330, 430));
    EXPECT_EQ(form(TargetKind::shortcut)->size(), QSize(330, 430));
    EXPECT_EQ(form(TargetKind::tool)->size(), QSize(330, 214));
    auto app = form(TargetKind::app);
    // Checked before another form is made, since `choice` follows the latest list.
    EXPECT_EQ(app->initialFocusView(), choice->filter);
    auto web = form(TargetKind::web);
    EXPECT_EQ(web->initialFocusView(), web->aliasField());
    auto file = form(TargetKind::file);
    EXPECT_EQ(controlName(file->initialFocusView()), "重新选择");
}

// A tool's location is no disk path, yet the form shows title, name and location just as it does
// for a file.
TEST_F(BindingFormTest, AToolOpensWithTheFileLikeLayout)
{
    auto made = form(TargetKind::tool, editorTarget(TargetKind::tool, "空间清理", "quorvel://tool/space"));
    QStringList texts;
    for (QLabel *label : made->findChildren<QLabel *>())
        texts.push_back(label->accessibleName());
    EXPECT_TRUE(texts.contains("绑定Quorvel 工具"));
    EXPECT_TRUE(texts.contains("空间清理"));
    EXPECT_TRUE(texts.contains("quorvel://tool/space"));
    EXPECT_EQ(made->automaticPlacement(), EditorPlacement::centered);
    EXPECT_EQ(form(TargetKind::web)->automaticPlacement(), EditorPlacement::anchored);
    EXPECT_EQ(form(TargetKind::shortcut)->popoverCornerRadius(true, 20), 16);
}

TEST_F(BindingFormTest, ALongLocationLosesItsMiddleWithinTwoLines)
{
    // 154 characters in all, too long for two lines of the label, with distinct parts so that the
    // surviving start and end can be recognised.
    const std::string deep = "/home/user/" + std::string(40, 'a') + "/" + std::string(40, 'b') + "/" +
                             std::string(40, 'c') + "/Reports/季度总结-最终版.pdf";
    struct Case
    {
        std::string location;
        bool cut;
    };
    const std::vector<Case> cases = {{"/home/user/note.txt", false}, {deep, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.location);
        auto made = form(TargetKind::file, editorTarget(TargetKind::file, "note", c.location));
        QLabel *line = nullptr;
        // The accessible name keeps the whole location even when the visible text is cut, so it
        // identifies the label in both cases.
        for (QLabel *label : made->findChildren<QLabel *>())
            if (label->accessibleName() == QString::fromStdString(c.location))
                line = label;
        ASSERT_NE(line, nullptr);
        // The line break is a real newline inside the label's text, which lets the lines be
        // counted and measured one at a time.
        const QStringList lines = line->text().split('\n');
        EXPECT_LE(lines.size(), 2);
        // Measured in the label's own font; another font would give widths that say nothing about
        // what fits.
        for (const QString &text : lines)
            EXPECT_LE(QFontMetrics(line->font()).horizontalAdvance(text), line->width()) << text.toStdString();
        // The break may fall inside the start or the end being looked for, so it is taken out
        // first.
        const QString shown = QString(line->text()).remove('\n');
        // U+2026 is the ellipsis; it must appear in the long path and must not appear in the short
        // one.
        EXPECT_EQ(shown.contains(QChar(0x2026)), c.cut);
        EXPECT_TRUE(shown.startsWith("/home/user/"));
        // Eight QString characters: "note.txt" for the short path and "-最终版.pdf" for the long one.
        // Counting UTF-8 bytes instead would cut into the Chinese characters.
        EXPECT_TRUE(shown.endsWith(QString::fromStdString(c.location).right(8)));
    }
}

// Unsaved means different from the state at opening, not merely touched. The rows pair a starting
// binding with one edit and the expected verdict.
TEST_F(BindingFormTest, UnsavedChangesByKind)
{
    LaunchTarget page = editorTarget(TargetKind::web, "docs", "https://docs.example.com/");
    // Gives the binding an icon, so that removing or replacing it can be told from never having
    // had one.
    page.iconData = Bytes{1, 2, 3};
    const LaunchTarget morning = editorTarget(TargetKind::shortcut, "晨间", "晨间");
    const LaunchTarget evening = editorTarget(TargetKind::shortcut, "晚间", "晚间");
    struct Case
    {
        const char *name;
        TargetKind kind;
        std::optional<KeyBinding> binding;
        std::function<void(BindingForm &, FakeBindingTargetChoice *)> edit;
        bool unsaved;
    };
    const Case cases[] = {
        {"applications never", TargetKind::app, std::nullopt,
         [](BindingForm &f, FakeBindingTargetChoice *c) {
             // Neither the filter nor the alias counts in an application form, so both are changed
             // in one row.
             c->filter->setText("abc");
             f.aliasField()->setText("x");
         },
         false},
        {"Shortcuts: a selection appears", TargetKind::shortcut, std::nullopt,
         [&](BindingForm &f, FakeBindingTargetChoice *) { f.setSelectedTarget(morning); }, true},
        {"Shortcuts: the selection goes", TargetKind::shortcut, KeyBinding(morning, ""),
         [](BindingForm &f, FakeBindingTargetChoice *) { f.setSelectedTarget(std::nullopt); }, true},
        {"Shortcuts: another selection", TargetKind::shortcut, KeyBinding(morning, ""),
         [&](BindingForm &f, FakeBindingTargetChoice *) { f.setSelectedTarget(evening); }, true},
        {"Shortcuts: typing the selected name still counts", TargetKind::shortcut, KeyBinding(morning, ""),
         [](BindingForm &, FakeBindingTargetChoice *c) { c->filter->setText("晨间"); }, true},
        {"Shortcuts: untouched", TargetKind::shortcut, KeyBinding(morning, ""),
         [](BindingForm &, FakeBindingTargetChoice *) {}, false},
        {"web: the alias", TargetKind::web, KeyBinding(page, "文档"),
         [](BindingForm &f, FakeBindingTargetChoice *) { f.aliasField()->setText("文档2"); }, true},
        {"web: the address", TargetKind::web, KeyBinding(page, "文档"),
         [](BindingForm &f, FakeBindingTargetChoice *) { f.bodyEditor()->setPlainText("https://x.example.com/"); },
         true},
        {"web: the address typed back", TargetKind::web, KeyBinding(page, "文档"),
         [](BindingForm &f, FakeBindingTargetChoice *) {
             f.bodyEditor()->setPlainText("https://x.example.com/");
             // Going back to the opening address makes the form clean again, which a flag set on
             // the first edit would not do.
             f.bodyEditor()->setPlainText("https://docs.example.com/");
         },
         false},
        {"web: the icon removed", TargetKind::web, KeyBinding(page, "文档"),
         [](BindingForm &f, FakeBindingTargetChoice *) { f.setWebIconData(std::nullopt); }, true},
        {"web: other icon bytes", TargetKind::web, KeyBinding(page, "文档"),
         [](BindingForm &f, FakeBindingTargetChoice *) { f.setWebIconData(Bytes{9}); }, true},
        {"web: the same bytes uploaded count through the custom flag", TargetKind::web, KeyBinding(page, "文档"),
         [](BindingForm &f, FakeBindingTargetChoice *) {
             // The bytes equal the bound ones, so on their own they are no change; the custom flag
             // on the next line makes the difference.
             f.setWebIconData(Bytes{1, 2, 3});
             f.setWebIconIsCustom(true);
         },
         true},
        {"file: untouched", TargetKind::file, std::nullopt, [](BindingForm &, FakeBindingTargetChoice *) {}, false},
    };
    for (const Case &c : cases) {
        owner.configuration.bindings.clear();
        // Has to precede form(), which takes its starting state from this map.
        if (c.binding)
            owner.configuration.bindings["W"] = *c.binding;
        // The earlier row's form is gone by now and its list with it. Resetting the pointer keeps
        // a kind that makes no list from handing the old one to the edit.
        choice = nullptr;
        auto made = form(c.kind);
        c.edit(*made, choice);
        EXPECT_EQ(made->hasUnsavedChanges(), c.unsaved) << c.name;
    }
}

// A web form needs an address and an alias within its length limit; a Shortcuts form needs a
// selection or a typed name.
TEST_F(BindingFormTest, SaveButtonFollowsTheKindsRule)
{
    auto web = form(TargetKind::web);
    ASSERT_TRUE(web->saveButton());
    // A new web form on an unbound key has no address yet, so there is nothing to save.
    EXPECT_FALSE(web->saveButton()->isEnabled());
    web->bodyEditor()->setPlainText("https://docs.example.com/");
    EXPECT_TRUE(web->saveButton()->isEnabled());
    // One character over the limit of 64, which disables saving although the address is good.
    web->aliasField()->setText(QString(65, 'a'));
    // The tests ask for the update themselves after setText on the alias or the filter; the
    // address edit above enabled the button without that.
    web->updateSaveButton();
    EXPECT_FALSE(web->saveButton()->isEnabled());
    // 66 characters as typed but 64 once the outer spaces are trimmed, so the limit applies to the
    // trimmed alias.
    web->aliasField()->setText(QStringLiteral(" ") + QString(64, 'a') + QStringLiteral(" "));
    web->updateSaveButton();
    EXPECT_TRUE(web->saveButton()->isEnabled());

    auto shortcut = form(TargetKind::shortcut);
    EXPECT_FALSE(shortcut->saveButton()->isEnabled());
    // Spaces alone do not count as a typed name.
    choice->filter->setText("  ");
    shortcut->updateSaveButton();
    EXPECT_FALSE(shortcut->saveButton()->isEnabled());
    // The typed name is enough by itself; no row has been selected.
    choice->filter->setText("晨间");
    shortcut->updateSaveButton();
    EXPECT_TRUE(shortcut->saveButton()->isEnabled());
}

// A return value of true means the form took the key; false leaves it to the focused control.
TEST_F(BindingFormTest, ArrowKeysMoveTheListOnlyFromTheFilter)
{
    auto made = form(TargetKind::shortcut);
    choice->choices = {editorTarget(TargetKind::shortcut, "a", "a"), editorTarget(TargetKind::shortcut, "b", "b"),
                       editorTarget(TargetKind::shortcut, "c", "c")};
    // A hidden widget does not receive focus at once, so the form is shown before the filter is
    // focused.
    made->show();
    choice->filter->setFocus();
    // Calls the form's handler directly, so the result doesn't depend on how Qt would route the
    // key.
    const auto press = [&](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        return made->handleEditorKeyDown(event);
    };
    EXPECT_TRUE(press(Qt::Key_Up));
    // Up doesn't wrap round to the last row.
    EXPECT_EQ(choice->focused, 0);
    EXPECT_TRUE(press(Qt::Key_Down));
    EXPECT_TRUE(press(Qt::Key_Down));
    EXPECT_TRUE(press(Qt::Key_Down));
    // Three presses from row 0 go 1, 2 and then stay at 2, the last row. The third is still taken,
    // although nothing moves.
    EXPECT_EQ(choice->focused, 2);
    // Control and Alt leave the key alone, while Shift, tested below, does not.
    EXPECT_FALSE(press(Qt::Key_Down, Qt::ControlModifier));
    EXPECT_FALSE(press(Qt::Key_Return, Qt::AltModifier));
    EXPECT_FALSE(press(Qt::Key_Left));
    EXPECT_TRUE(press(Qt::Key_Down, Qt::ShiftModifier));

    // Return picks the focused Shortcut and saves in one step.
    EXPECT_TRUE(press(Qt::Key_Return));
    // The focused row was the last one, so "c" is what gets saved, with no separate press on the
    // save button.
    ASSERT_EQ(owner.savedBindings.size(), 1u);
    EXPECT_EQ(owner.savedBindings[0].target.name, "c");

    // Focus outside the list's context, a question up, or an empty list: nothing is taken.
    made->saveButton()->setFocus();
    // With focus on the save button the arrows no longer belong to the list.
    EXPECT_FALSE(press(Qt::Key_Down));
    choice->filter->setFocus();
    made->showConfirmation("t", "m", "确认", {});
    EXPECT_FALSE(press(Qt::Key_Down));
    // The question is taken away and the filter gets its focus before this point, so the empty
    // list is what remains to explain the last refusal.
    made->removeConfirmation();
    choice->choices.clear();
    EXPECT_FALSE(press(Qt::Key_Down));

    // A web form has no list to move through, so Down in its alias field is not taken.
    auto web = form(TargetKind::web);
    web->show();
    web->aliasField()->setFocus();
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    EXPECT_FALSE(web->handleEditorKeyDown(down));
}

} // namespace

} // namespace BindingFormTestCases
