/*
 * Checks which targets the editor offers, in what order, and which one is focused, first through
 * TargetChoiceFilter alone and then through the list inside a whole BindingForm. Entries come from
 * the fake owner's application index and stored binding, or for shortcuts from `setChoices`. Key
 * presses and clicks then go to the real widgets, and the outcome is read from the rows, from the
 * form's selected target and from the bindings the owner was asked to save. The form takes up the
 * index when its choice list is reloaded, so a test sets the owner's state before it makes the
 * form, or reloads afterwards.
 */
#include "QuorvelDarireri/Editors/TargetChoiceList.h"

#include "QuorvelDarireri/Editors/BindingForm.h"
#include "QuorvelDarireri/Editors/BindingFormSources.h"
#include "QuorvelDarireri/Editors/DarireriEditorHost.h"
#include "QuorvelDarireri/Editors/EditorTargetFixture.h"
#include "QuorvelDarireri/Editors/TargetChoiceFilter.h"
#include "QuorvelDarireri/Editors/TargetChoiceRow.h"
#include "QuorvelDarireri/Fakes/FakeDarireriPanelOwner.h"
#include "QuorvelDarireri/NativeViews/ActionButton.h"
#include "QuorvelDarireri/Support/DarireriRender.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>

using namespace QuorvelDarireri;
using QuorvelDarireriTests::editorTarget;
namespace TargetChoiceListTestCases {

using ZazovoruVoda::LaunchTarget;
using ZazovoruVoda::TargetKind;

// Name and desktop file are given apart because some tests need them to differ. Equal arguments
// give targets that count as the same application, so a test can simply build an entry again to
// refer to it.
LaunchTarget app(const std::string &name, const std::string &file)
{
    return editorTarget(TargetKind::app, name, "/usr/share/applications/" + file + ".desktop");
}

// Wraps bare targets as search entries, leaving the optional parts and the list of strings empty,
// so the tests depend on the target alone.
std::vector<ZazovoruVoda::SearchEntry> index(const std::vector<LaunchTarget> &targets)
{
    std::vector<ZazovoruVoda::SearchEntry> entries;
    for (const auto &made : targets)
        entries.emplace_back(made, std::nullopt, std::nullopt, std::vector<std::string>{});
    return entries;
}

std::vector<std::string> names(const std::vector<LaunchTarget> &targets)
{
    std::vector<std::string> result;
    for (const auto &made : targets)
        result.push_back(made.name);
    return result;
}

// `kept` is the id of the entry that had the focus before filtering, or none. `focused` is a
// position in `listed`, not in the unfiltered choices.
struct FilterCase
{
    const char *name;
    std::string filter;
    std::optional<std::string> kept;
    std::vector<std::string> listed;
    int focused;
};

TEST(TargetChoiceFilterTest, FiltersOrdersByNameAndKeepsTheFocusedEntry)
{
    // Neither sorted nor in one letter case: a plain byte comparison would put "files" after
    // "Zeta", while the expected order has it between "Alpha" and "Firefox".
    const std::vector<LaunchTarget> choices{app("Zeta", "zeta"), app("files", "org.gnome.Nautilus"),
                                            app("Alpha", "alpha"), app("Firefox", "firefox")};
    const std::string firefox = choices[3].id();
    // Firefox shows how the focus follows an entry and not a position: it is at 2 in the full
    // list, moves to 1 when "fi" drops Alpha and Zeta, and when "zet" removes it the focus falls
    // back to 0. An empty list reports 0 as well, so a focus of 0 does not prove that there is a
    // row.
    const FilterCase cases[] = {
        {"empty filter lists all by name", "", std::nullopt, {"Alpha", "files", "Firefox", "Zeta"}, 0},
        {"white space only is empty", "  ", std::nullopt, {"Alpha", "files", "Firefox", "Zeta"}, 0},
        {"kept entry stays focused", "", firefox, {"Alpha", "files", "Firefox", "Zeta"}, 2},
        {"narrowed", "fi", firefox, {"files", "Firefox"}, 1},
        {"kept entry filtered away focuses the first", "zet", firefox, {"Zeta"}, 0},
        {"nothing matches", "qqq", std::nullopt, {}, 0},
    };
    for (const auto &row : cases) {
        const TargetChoiceFilter result = TargetChoiceFilter::apply(choices, row.filter, row.kept);
        EXPECT_EQ(names(result.filtered), row.listed) << row.name;
        EXPECT_EQ(result.focused, row.focused) << row.name;
    }
}

TEST(TargetChoiceFilterTest, ASelectionOutsideTheIndexIsListedOnceAtTheFront)
{
    const auto entries = index({app("Alpha", "alpha"), app("Beta", "beta")});
    const LaunchTarget outside = app("Custom", "custom");
    // The outside selection goes in front without regard to its name. Sorting is left to the
    // filter step, which is why the list widget further down shows Alpha before Custom.
    EXPECT_EQ(names(TargetChoiceFilter::applicationChoices(entries, outside)),
              (std::vector<std::string>{"Custom", "Alpha", "Beta"}));
    // A freshly built Beta has to be recognised as the one in the index, or it would be listed
    // twice.
    EXPECT_EQ(names(TargetChoiceFilter::applicationChoices(entries, app("Beta", "beta"))),
              (std::vector<std::string>{"Alpha", "Beta"}));
    EXPECT_EQ(names(TargetChoiceFilter::applicationChoices(entries, std::nullopt)),
              (std::vector<std::string>{"Alpha", "Beta"}));
}

// Puts a real form and a real editor host on top of a fake panel owner, so a test can set the
// index and read back what was saved.
class TargetChoiceListTest : public testing::Test
{
protected:
    void SetUp() override
    {
        DarireriEditorServices services;
        // Maps the location straight to a file URL, so these tests need no such application on the
        // machine. It must be set before the host is built from the services.
        services.resolveURL = [](const LaunchTarget &made) {
            return std::optional<QUrl>(QUrl::fromLocalFile(QString::fromStdString(made.location)));
        };
        host = std::make_unique<DarireriEditorHost>(owner, services);
        parts = BindingFormSources::parts(owner, {});
    }

    std::unique_ptr<BindingForm> form(TargetKind kind, std::optional<LaunchTarget> given = {})
    {
        auto made = std::make_unique<BindingForm>(owner, *host, "W", kind, std::move(given), parts);
        // Takes in the owner's index and scanning state as they are now. A test that changes them
        // later has to reload again itself.
        made->reloadChoiceList();
        return made;
    }

    static TargetChoiceList &list(BindingForm &form) { return *qobject_cast<TargetChoiceList *>(form.targetChoice()); }

    // Reads the names from the row widgets, so it reports what is on show after filtering and
    // sorting, not what was handed in.
    static std::vector<std::string> rowNames(TargetChoiceList &list)
    {
        std::vector<std::string> result;
        for (TargetChoiceRow *row : list.rows())
            result.push_back(row->launchTarget().name);
        return result;
    }

    // Declared first because the host and the parts are made from it. Members are destroyed in
    // reverse order, so it also outlives them, and the forms, being locals of a test, are gone
    // before it.
    QuorvelDarireriTests::FakeDarireriPanelOwner owner;
    std::unique_ptr<DarireriEditorHost> host;
    BindingFormParts parts;
};

TEST_F(TargetChoiceListTest, ApplicationsAreListedByNameAndTheDiscoveryMessageGivesWayToTheScan)
{
    // Set before the form is made, since that is when the list decides between rows and the
    // discovery message.
    owner.scanning = true;
    auto editor = form(TargetKind::app);
    TargetChoiceList &choices = list(*editor);
    EXPECT_EQ(choices.messageText(), QStringLiteral("正在发现应用…"));
    EXPECT_TRUE(choices.rows().isEmpty());

    owner.scanning = false;
    owner.appIndex = index({app("Zeta", "zeta"), app("Alpha", "alpha"), app("Files", "org.gnome.Nautilus")});
    editor->reloadChoiceList(); // what the controller does when the scan ends
    EXPECT_EQ(rowNames(choices), (std::vector<std::string>{"Alpha", "Files", "Zeta"}));
    EXPECT_TRUE(choices.messageText().isEmpty());
    // Rows are 42 high, as wide as the scroll view and stacked without a gap: the first covers 0
    // to 41 and the second starts at 42.
    EXPECT_EQ(choices.rows()[0]->geometry(), QRect(0, 0, choices.listScroll()->width(), 42));
    EXPECT_EQ(choices.rows()[1]->geometry().top(), 42);

    // The index still holds three applications, so this message must come from the filter and not
    // from an empty index.
    QTest::keyClicks(choices.filterLineEdit(), "qqq");
    EXPECT_EQ(choices.messageText(), QStringLiteral("没有匹配的目标"));
}

TEST_F(TargetChoiceListTest, ArrowKeysMoveTheOutlineAndReturnPicksTheFocusedApplication)
{
    owner.appIndex = index({app("Alpha", "alpha"), app("Beta", "beta"), app("Gamma", "gamma")});
    auto editor = form(TargetKind::app);
    TargetChoiceList &choices = list(*editor);
    // Keys are sent to the filter field throughout: the outline moves over the rows while typing
    // can go on.
    QLineEdit *filter = choices.filterLineEdit();
    EXPECT_EQ(choices.focusedChoice(), 0);
    QTest::keyClick(filter, Qt::Key_Up);
    EXPECT_EQ(choices.focusedChoice(), 0); // clamped at the top
    // Three presses over three rows: the focus goes from 0 to 1, then to 2, and the third press
    // has nowhere further to go.
    QTest::keyClick(filter, Qt::Key_Down);
    QTest::keyClick(filter, Qt::Key_Down);
    QTest::keyClick(filter, Qt::Key_Down);
    EXPECT_EQ(choices.focusedChoice(), 2); // clamped at the bottom
    ASSERT_EQ(choices.keyboardSelectedRow(), choices.rows()[2]);
    // The filter field and the rows count as the list's own focus; the form around them does not.
    EXPECT_TRUE(choices.ownsListFocus(filter));
    EXPECT_TRUE(choices.ownsListFocus(choices.rows()[1]));
    EXPECT_FALSE(choices.ownsListFocus(editor.get()));

    QTest::keyClick(filter, Qt::Key_Down, Qt::ControlModifier); // not a list move
    EXPECT_EQ(choices.focusedChoice(), 2);
    // The outline is still on row 2, so Return has to pick Gamma, not the first row.
    QTest::keyClick(filter, Qt::Key_Return);
    ASSERT_EQ(owner.savedBindings.size(), 1u); // an application saves at once
    EXPECT_EQ(owner.savedBindings[0].target.name, "Gamma");
}

TEST_F(TargetChoiceListTest, AScreenReaderHearsWhichRowTheArrowKeysOutline)
{
    owner.appIndex = index({app("Alpha", "alpha"), app("Beta", "beta"), app("Gamma", "gamma")});
    auto editor = form(TargetKind::app);
    TargetChoiceList &choices = list(*editor);
    // Asks the rows anew on each call, because a reload may change them. It collects all selected
    // names instead of stopping at the first, so no outline or two outlines would show up as a
    // mismatch.
    const auto selectedNames = [&choices] {
        std::vector<std::string> result;
        for (TargetChoiceRow *row : choices.rows()) {
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(row);
            EXPECT_EQ(face->role(), QAccessible::ListItem);
            EXPECT_TRUE(face->state().selectable);
            if (face->state().selected)
                result.push_back(face->text(QAccessible::Name).toStdString());
        }
        return result;
    };
    EXPECT_EQ(selectedNames(), (std::vector<std::string>{"Alpha"}));
    QTest::keyClick(choices.filterLineEdit(), Qt::Key_Down);
    QTest::keyClick(choices.filterLineEdit(), Qt::Key_Down);
    EXPECT_EQ(selectedNames(), (std::vector<std::string>{"Gamma"}));
    // Gamma had the outline and does not match "be", so the focus falls back to position 0, where
    // Beta now stands.
    QTest::keyClicks(choices.filterLineEdit(), "be"); // a reload keeps the outline on the first match
    EXPECT_EQ(selectedNames(), (std::vector<std::string>{"Beta"}));
}

TEST_F(TargetChoiceListTest, ASelectionOutsideTheIndexIsListedAndPickingTheSameKeepsTheAlias)
{
    owner.appIndex = index({app("Alpha", "alpha")});
    ZazovoruVoda::KeyBinding bound(app("Custom", "custom"), "我的");
    // Stored under "W", the key that `form()` passes, so the editor opens with this target
    // selected and its alias filled in. It has to be there before the form is made.
    owner.configuration.bindings["W"] = bound;
    auto editor = form(TargetKind::app);
    TargetChoiceList &choices = list(*editor);
    EXPECT_EQ(rowNames(choices), (std::vector<std::string>{"Alpha", "Custom"}));
    EXPECT_EQ(choices.focusedChoice(), 1); // the selection is focused
    // A click on the target already selected is no change, so the alias typed for it must survive.
    choices.rows()[1]->click();
    EXPECT_EQ(editor->aliasField()->text(), QStringLiteral("我的"));
    // A different application makes the old alias meaningless, so it is cleared.
    choices.rows()[0]->click();
    EXPECT_TRUE(editor->aliasField()->text().isEmpty());
}

TEST_F(TargetChoiceListTest, ShortcutsFilterDropsAPickUnlessTheTextIsItsName)
{
    auto editor = form(TargetKind::shortcut);
    TargetChoiceList &choices = list(*editor);
    EXPECT_EQ(choices.messageText(), QStringLiteral("暂无快捷指令"));
    // An empty list has two messages: without a filter it says there are no shortcuts, with one it
    // says that nothing matches.
    QTest::keyClicks(choices.filterLineEdit(), "x");
    EXPECT_EQ(choices.messageText(), QStringLiteral("没有匹配的目标"));
    QTest::keyClick(choices.filterLineEdit(), Qt::Key_Return); // empty list: nothing happens
    EXPECT_TRUE(owner.savedBindings.empty());
    // A leftover "x" would hide both shortcuts set next, as neither name contains it.
    choices.filterLineEdit()->clear();

    // Given out of order on purpose: Morning comes first here but second in the sorted rows, so
    // row 1 below is Morning.
    choices.setChoices({editorTarget(TargetKind::shortcut, "Morning", "Morning"),
                        editorTarget(TargetKind::shortcut, "Evening", "Evening")});
    EXPECT_EQ(rowNames(choices), (std::vector<std::string>{"Evening", "Morning"}));
    choices.rows()[1]->click();
    ASSERT_TRUE(editor->selectedTarget());
    EXPECT_EQ(editor->selectedTarget()->name, "Morning");
    EXPECT_TRUE(owner.savedBindings.empty()); // Shortcuts wait for "保存"
    EXPECT_EQ(choices.keyboardSelectedRow(), choices.rows()[1]);

    // In Qt, `setText` emits `textChanged` but not `textEdited`, so this does not count as typing.
    // The "g" below is the first real edit, and with it the text is the whole name again.
    choices.filterLineEdit()->setText("Mornin");
    QTest::keyClicks(choices.filterLineEdit(), "g");
    EXPECT_TRUE(editor->selectedTarget()); // exactly its name
    // "Mornings" is no longer the name of the pick, so the pick is dropped.
    QTest::keyClicks(choices.filterLineEdit(), "s");
    EXPECT_FALSE(editor->selectedTarget()); // an edited name is a typed name
    // The typed text stands in for a pick, so saving has to stay possible with nothing selected.
    EXPECT_TRUE(editor->saveButton()->isEnabled());
}

TEST_F(TargetChoiceListTest, AnApplicationShowsItsFileNameWhileFilteringOnlyWhenItDiffers)
{
    // One entry whose file name says something new, and one whose file name differs from its name
    // in the capital F alone.
    owner.appIndex = index({app("Files", "org.gnome.Nautilus"), app("firefox", "Firefox")});
    auto editor = form(TargetKind::app);
    TargetChoiceList &choices = list(*editor);
    for (TargetChoiceRow *row : choices.rows())
        EXPECT_TRUE(row->subtitle().isEmpty()); // no second line without a filter
    // Both entries match "f", so both rows are still there to compare.
    QTest::keyClicks(choices.filterLineEdit(), "f");
    std::map<std::string, QString> subtitles;
    for (TargetChoiceRow *row : choices.rows())
        subtitles[row->launchTarget().name] = row->subtitle();
    EXPECT_EQ(subtitles["Files"], QStringLiteral("org.gnome.Nautilus"));
    EXPECT_TRUE(subtitles["firefox"].isEmpty()); // same name but for letter case
}

// Draws each kind of list in both appearances. Beyond the result of `saveRender` nothing about the
// picture is checked here, so a change in looks has to be judged by eye.
TEST_F(TargetChoiceListTest, RendersEachKindLightAndDark)
{
    owner.appIndex = index({app("Files", "org.gnome.Nautilus"), app("Firefox", "firefox"), app("Terminal", "term"),
                            app("文本编辑器", "org.gnome.TextEditor")});
    for (const bool light : {true, false}) {
        // In force before the forms are built. It is declared ahead of them in the loop body, so
        // it also outlasts them.
        QuorvelDarireriTests::ScopedPalette palette(light, light ? ZazovoruVoda::DarireriAppearance::light
                                                                 : ZazovoruVoda::DarireriAppearance::dark);
        const QColor ground = light ? QColor(226, 232, 236) : QColor(36, 32, 29);
        const QString suffix = light ? QStringLiteral("-light") : QStringLiteral("-dark");
        auto applications = form(TargetKind::app);
        // Filtering brings out the second line, such as "org.gnome.Nautilus" under Files, so the
        // picture covers that layout too.
        QTest::keyClicks(list(*applications).filterLineEdit(), "f");
        // Moves the outline off the first row, so the picture shows a moved focus.
        list(*applications).moveFocusedChoice(1);
        EXPECT_TRUE(QuorvelDarireriTests::saveRender(QuorvelDarireriTests::grabViewOver(applications.get(), ground),
                                                     QStringLiteral("choice-list-app") + suffix));
        auto shortcuts = form(TargetKind::shortcut);
        list(*shortcuts)
            .setChoices({editorTarget(TargetKind::shortcut, "晨间例程", "晨间例程"),
                         editorTarget(TargetKind::shortcut, "Send Message", "Send Message")});
        EXPECT_TRUE(QuorvelDarireriTests::saveRender(QuorvelDarireriTests::grabViewOver(shortcuts.get(), ground),
                                                     QStringLiteral("choice-list-shortcut") + suffix));
    }
}

} // namespace TargetChoiceListTestCases
