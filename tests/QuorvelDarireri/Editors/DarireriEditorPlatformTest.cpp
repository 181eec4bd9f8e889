// The card host as the program makes it: every card available, binding forms with their candidate list and
// sources, and services that look at this machine.
#include "QuorvelDarireri/Editors/DarireriEditorPlatform.h"

#include "QuorvelDarireri/Editors/BindingForm.h"
#include "QuorvelDarireri/Editors/BindingHotKeyForm.h"
#include "QuorvelDarireri/Editors/BindingTargetChoice.h"
#include "QuorvelDarireri/Editors/ScanDirectoriesCard.h"
#include "QuorvelDarireri/Fakes/FakeApplicationFolders.h"
#include "QuorvelDarireri/Fakes/FakeApplicationProcesses.h"
#include "QuorvelDarireri/Fakes/FakeDarireriPanelOwner.h"
#include "QuorvelDarireri/Fakes/FakeFileBookmarks.h"
#include "QuorvelDarireri/Fakes/FakeFileManagerRevealer.h"
#include "QuorvelDarireri/Fakes/FakeProcessSpawner.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/SystemServices/CommandRunner.h"
#include "QuorvelDarireri/SystemServices/TargetResolver.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <vector>

using namespace QuorvelDarireri;

namespace DarireriEditorPlatformTestCases {

namespace {

// Builds the host through the platform factory over fakes and checks what it was wired with. The
// services are examined first, by value, by pointer identity or by calling them, and then two
// cards are opened to see that their parts are present. The panel must be set on the owner before
// the host is made and stays set until the last card is closed.
TEST(DarireriEditorPlatformTest, MakesTheHostWithEveryCard)
{
    QuorvelDarireriTests::FakeDarireriPanelOwner owner;
    QuorvelDarireriTests::FakeFileBookmarks bookmarks;
    QuorvelDarireriTests::FakeProcessSpawner spawner;
    QuorvelDarireriTests::FakeFileManagerRevealer fileManager;
    QuorvelDarireriTests::FakeApplicationFolders folders;
    QuorvelDarireriTests::FakeApplicationProcesses processes;
    TargetResolver resolver(bookmarks);
    CommandRunner runner(spawner);
    DarireriPanel launcher;
    owner.panel = &launcher;
    auto host = DarireriEditorPlatform::makeHost(owner, resolver, runner, processes, fileManager, folders);
    ASSERT_TRUE(host);

    EXPECT_EQ(host->services().homeDirectory, QDir::homePath().toStdString());
    // Links are resolved on both sides, so starting the program through a link still gives the
    // real file.
    EXPECT_EQ(host->services().ownInstallation,
              QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath().toStdString());
    ASSERT_TRUE(host->services().resolveURL);
    ZazovoruVoda::LaunchTarget gone;
    gone.kind = ZazovoruVoda::TargetKind::file;
    gone.name = "gone";
    gone.location = "/nonexistent/quorvel/gone.txt";
    // A target whose file does not exist resolves to nothing.
    EXPECT_FALSE(host->services().resolveURL(gone));
    EXPECT_EQ(host->services().processes, &processes) << "the root's reader of running applications";
    // The cards reveal through the root's one file manager, never one of their own.
    ASSERT_EQ(host->services().fileManager, &fileManager);
    // Starts empty so that a callback that never ran can be told from one that answered false. The
    // fake answers before reveal returns, so no event loop is needed.
    std::optional<bool> revealed;
    host->services().fileManager->reveal("/home/user/notes.txt", [&revealed](bool answer) { revealed = answer; });
    EXPECT_EQ(revealed, true);
    EXPECT_EQ(fileManager.revealed, std::vector<std::string>{"/home/user/notes.txt"});
    EXPECT_TRUE(host->services().moveToTrash);

    host->showScanDirectories();
    // The cast gives null for any other card type, so this checks which card opened, not just that
    // one did.
    EXPECT_TRUE(qobject_cast<ScanDirectoriesCard *>(host->openCard()));
    host->showBindingEditor("Q", ZazovoruVoda::TargetKind::app, std::nullopt, nullptr);
    // Stops the test here if no form opened, since the next lines dereference it.
    ASSERT_TRUE(host->bindingForm());
    EXPECT_TRUE(host->bindingForm()->targetChoice());
    EXPECT_TRUE(host->bindingForm()->sources());
    host->closeEditor(false);
    // The panel is a local declared after the owner and is destroyed before it, so the owner's
    // pointer is cleared while the panel still exists.
    owner.panel = nullptr;
}

} // namespace

} // namespace DarireriEditorPlatformTestCases
