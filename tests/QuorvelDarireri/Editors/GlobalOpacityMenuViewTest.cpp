/*
 * Checks the opacity card from three sides: alone over a fake owner, over the real launcher
 * controller, and opened through the card host. The slider works in whole percent while the
 * setting is a fraction, so 85 stands for 0.85. A slider move goes straight to the owner as a
 * commit, and the tests read the result back from the setting, the slider and the label. The fake
 * owner's call log shows whether a commit was tried at all.
 */
#include "QuorvelDarireri/Editors/GlobalOpacityMenuView.h"

#include "QuorvelDarireri/Editors/DarireriEditorCardSetup.h"
#include "QuorvelDarireri/Editors/DarireriEditorHost.h"
#include "QuorvelDarireri/Fakes/FakeApplicationFolders.h"
#include "QuorvelDarireri/Fakes/FakeDarireriPanelOwner.h"
#include "QuorvelDarireri/Launcher/DarireriPanelFixture.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QSlider>
#include <memory>
#include <string>
#include <vector>

namespace GlobalOpacityMenuViewTestCases {

using namespace QuorvelDarireri;
using QuorvelDarireriTests::FakeDarireriPanelOwner;

// Counts attempts, including refused ones. Searching backwards from position 0 can match only at
// the start, so this is a prefix test, and the bar keeps longer call names out.
int commitCount(const FakeDarireriPanelOwner &owner)
{
    int count = 0;
    for (const std::string &call : owner.calls)
        if (call.rfind("commitConfiguration|", 0) == 0)
            ++count;
    return count;
}

TEST(GlobalOpacityMenuView, ShowsTheOpacityInForceOnASliderFromHalfToNineTenths)
{
    struct Case
    {
        double stored;
        int slider;
        const char *label;
    };
    const Case cases[] = {{0.5, 50, "50%"}, {0.7, 70, "70%"}, {0.85, 85, "85%"}, {0.9, 90, "90%"}};
    for (const Case &c : cases) {
        FakeDarireriPanelOwner owner;
        owner.configuration.settings.glassOpacity = c.stored;
        GlobalOpacityMenuView card(owner);
        EXPECT_EQ(card.size(), QSize(278, 154));
        EXPECT_EQ(card.radius(), 20);
        EXPECT_EQ(card.slider()->minimum(), 50);
        EXPECT_EQ(card.slider()->maximum(), 90);
        EXPECT_EQ(card.slider()->value(), c.slider) << c.stored;
        EXPECT_EQ(card.valueLabel()->text().toStdString(), c.label);
        EXPECT_EQ(card.initialFocusView(), card.slider());
        EXPECT_TRUE(card.closesOnClicksInOtherWindows());
        // Showing the value saves nothing.
        EXPECT_EQ(commitCount(owner), 0);
    }
}

TEST(GlobalOpacityMenuView, MovingTheSliderSavesTheOpacityOrPutsTheSliderBack)
{
    struct Case
    {
        const char *name;
        int moveTo;
        bool saves;
        bool quitting;
        double stored;
        int slider;
        const char *label;
        int commits;
    };
    // Refused and quitting both end at the old 70%, and only the commit count tells them apart: a
    // refusal was asked and answered no, while a quitting owner is never asked, even though it
    // would have agreed.
    const Case cases[] = {
        {"saved", 85, true, false, 0.85, 85, "85%", 1},      {"lowest end", 50, true, false, 0.5, 50, "50%", 1},
        {"highest end", 90, true, false, 0.9, 90, "90%", 1}, {"refused", 60, false, false, 0.7, 70, "70%", 1},
        {"quitting", 60, true, true, 0.7, 70, "70%", 0},
    };
    for (const Case &c : cases) {
        FakeDarireriPanelOwner owner;
        // Differs from every moveTo below, because a slider sends no change signal when it is set
        // to the value it already has.
        owner.configuration.settings.glassOpacity = 0.7;
        owner.commitAnswer = c.saves;
        owner.quitting = c.quitting;
        GlobalOpacityMenuView card(owner);
        card.slider()->setValue(c.moveTo);
        EXPECT_DOUBLE_EQ(owner.configuration.settings.glassOpacity, c.stored) << c.name;
        EXPECT_EQ(card.slider()->value(), c.slider) << c.name;
        EXPECT_EQ(card.valueLabel()->text().toStdString(), c.label) << c.name;
        EXPECT_EQ(commitCount(owner), c.commits) << c.name;
    }
}

TEST(GlobalOpacityMenuView, TheLauncherSavesTheOpacityAndKeepsItOnDisk)
{
    QuorvelDarireriTests::DarireriPanelFixture f;
    // Fixes the starting point: if the default were already 0.8, the move below would change
    // nothing and the test would prove nothing.
    ASSERT_DOUBLE_EQ(f.controller->configuration().settings.glassOpacity, 0.7);
    GlobalOpacityMenuView card(*f.controller);
    card.slider()->setValue(80);
    EXPECT_DOUBLE_EQ(f.controller->configuration().settings.glassOpacity, 0.8);
    // Loads from the store again, so a value changed only in the controller's memory would not
    // pass.
    const auto stored = f.controller->store().load();
    ASSERT_TRUE(stored.has_value());
    EXPECT_DOUBLE_EQ(stored->settings.glassOpacity, 0.8);
    EXPECT_EQ(card.valueLabel()->text(), QStringLiteral("80%"));
}

TEST(GlobalOpacityMenuView, TheCardHostShowsItAnchoredAndNamedWithTheSliderFocused)
{
    QWidget content;
    content.resize(800, 600);
    FakeDarireriPanelOwner owner;
    owner.content = &content;
    QuorvelDarireriTests::FakeApplicationFolders folders;
    DarireriEditorHost host(owner, DarireriEditorServices{});
    // The setup runs on the host before any card is requested from it.
    DarireriEditorCardSetup::install(host, folders, {});

    // A local child of content. It is destroyed first and leaves its parent's list then, so
    // content does not delete it a second time; keep it declared after content.
    QWidget anchor(&content);
    anchor.setGeometry(700, 20, 32, 32);
    content.show();
    host.showOpacityCard(&anchor);
    // The cast gives null if the host opened another kind of card, and the assertion stops the
    // test before the card is used.
    auto *card = qobject_cast<GlobalOpacityMenuView *>(host.openCard());
    ASSERT_TRUE(card);
    ASSERT_TRUE(host.editorPanel());
    EXPECT_EQ(host.editorPanel()->accessibleName(), QStringLiteral("界面不透明度"));
    EXPECT_EQ(host.editorPanel()->focusWidget(), card->slider());
    // The card hangs below its anchor.
    EXPECT_GT(host.editorPanel()->geometry().top(), anchor.mapToGlobal(QPoint(0, anchor.height())).y());
    host.closeEditor(false);
    EXPECT_FALSE(host.hasOpenCard());
}

} // namespace GlobalOpacityMenuViewTestCases
