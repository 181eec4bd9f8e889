/*
 * Installs the card makers on a real editor host and checks, through the host's own calls, that
 * each request opens the expected card or is answered without one. The panel owner and the
 * application folders are fakes. The makers must be installed before a card is requested, so the
 * fixture does that right after creating the host.
 */
#include "QuorvelDarireri/Editors/DarireriEditorCardSetup.h"

#include "QuorvelDarireri/Editors/BindingHotKeyForm.h"
#include "QuorvelDarireri/Editors/DarireriEditorHost.h"
#include "QuorvelDarireri/Editors/HotKeyRecorder.h"
#include "QuorvelDarireri/Editors/ScanDirectoriesCard.h"
#include "QuorvelDarireri/Editors/WebVariableForm.h"
#include "QuorvelDarireri/Fakes/FakeApplicationFolders.h"
#include "QuorvelDarireri/Fakes/FakeDarireriPanelOwner.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

using namespace QuorvelDarireri;
namespace DarireriEditorCardSetupTestCases {

class DarireriEditorCardSetupTest : public testing::Test
{
protected:
    void SetUp() override
    {
        content.resize(800, 600);
        owner.content = &content;
        folders.desktopEntries = {"/usr/share/applications"};
        folders.appImages = {"/home/u/Applications"};
        host = std::make_unique<DarireriEditorHost>(owner, DarireriEditorServices{});
        DarireriEditorCardSetup::install(*host, folders, {});
    }

    void TearDown() override
    {
        // The host goes first, while the content and owner it was given still exist; the deletions
        // this schedules are then carried out below.
        host.reset();
        // A closed card's window goes on the event loop's next turn, which a test of its own never gives it: it
        // goes with the test, not in the middle of the next one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QWidget content;
    QuorvelDarireriTests::FakeDarireriPanelOwner owner;
    QuorvelDarireriTests::FakeApplicationFolders folders;
    std::unique_ptr<DarireriEditorHost> host;
};

TEST_F(DarireriEditorCardSetupTest, AnInvalidTemplateIsToldAndAnsweredWithNoneOnce)
{
    std::vector<std::optional<std::string>> answers;
    ZazovoruVoda::LaunchTarget target;
    target.kind = ZazovoruVoda::TargetKind::web;
    // The brace is never closed, so the template is invalid: one toast, no card and an immediate
    // answer of none.
    target.location = "https://example.com/{ID";
    host->presentWebVariableForm(target, [&](std::optional<std::string> url) { answers.push_back(url); });
    EXPECT_EQ(answers, (std::vector<std::optional<std::string>>{std::nullopt}));
    ASSERT_EQ(owner.toasts.size(), 1u);
    EXPECT_FALSE(host->hasOpenCard());

    answers.clear();
    target.location = "https://example.com/?id={ID}";
    host->presentWebVariableForm(target, [&](std::optional<std::string> url) { answers.push_back(url); });
    ASSERT_TRUE(qobject_cast<WebVariableForm *>(host->openCard()));
    // Closing the unfilled form counts as an answer too. Collecting the answers in a vector would
    // expose a callback that ran twice.
    host->closeEditor(true);
    EXPECT_EQ(answers, (std::vector<std::optional<std::string>>{std::nullopt}));
}

TEST_F(DarireriEditorCardSetupTest, TheHotKeyFormTakesRegisteredShortcutsWhileItRecords)
{
    ZazovoruVoda::KeyBinding binding;
    binding.target.name = "Files";
    binding.target.location = "/usr/share/applications/org.gnome.Nautilus.desktop";
    // K gets a binding but no shortcut, so its form records as soon as it opens and the
    // combination below is accepted without further steps.
    owner.configuration.bindings["K"] = binding;
    host->showBindingHotKeyEditor("K");
    auto *form = qobject_cast<BindingHotKeyForm *>(host->openCard());
    ASSERT_TRUE(form);
    ZazovoruVoda::BindingHotKey combination;
    combination.keyCode = 40;
    combination.option = true;
    EXPECT_TRUE(host->recordHotKey(combination));
    EXPECT_EQ(form->recorder()->value(), QStringLiteral("Alt K"));
    EXPECT_TRUE(host->hasUnsavedChanges());
}

TEST_F(DarireriEditorCardSetupTest, TheScanDirectoriesCardListsTheDesktopsFolders)
{
    host->showScanDirectories();
    auto *card = qobject_cast<ScanDirectoriesCard *>(host->openCard());
    ASSERT_TRUE(card);
    // One desktop entry folder plus one AppImage folder, in that order. The size is asserted
    // before index 1 is read.
    ASSERT_EQ(card->entries().size(), 2u);
    EXPECT_EQ(card->entries()[1].path, "/home/u/Applications");
    EXPECT_FALSE(host->hasUnsavedChanges());
}

} // namespace DarireriEditorCardSetupTestCases
