/*
 * Checks the card that edits the extra folders scanned for applications. The card starts from the
 * folders in the owner's configuration, keeps edits to itself, and writes them back only on a save
 * that the owner accepts. The fixture replaces the folder dialog with an immediate answer, and the
 * fake owner and host log their calls, so a test can tell a commit, a rescan and a close apart.
 * Configuration must be set before the card is made, the dialog's answer before choosing folders.
 */
#include "QuorvelDarireri/Editors/ScanDirectoriesCard.h"

#include "QuorvelDarireri/Fakes/FakeApplicationFolders.h"
#include "QuorvelDarireri/Fakes/FakeDarireriEditing.h"
#include "QuorvelDarireri/Fakes/FakeDarireriPanelOwner.h"
#include "QuorvelDarireri/NativeViews/ActionButton.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/NativeViews/ShadeView.h"
#include "QuorvelDarireri/Support/DarireriRender.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QDir>
#include <QKeyEvent>
#include <QTest>
#include <algorithm>
#include <filesystem>

using namespace QuorvelDarireri;
namespace ScanDirectoriesCardTestCases {

std::string home()
{
    return QDir::homePath().toStdString();
}

// Holds what a card needs to outlive it: owner, host, default folders and the dialog's answer.
// Cards are made inside the tests, so they are destroyed before these members.
class ScanDirectoriesCardTest : public testing::Test
{
protected:
    ScanDirectoriesCardTest()
    {
        // The order matters to the tests: index 0 is expected to be titled as the user's
        // applications and index 1 as the system's, and index 1 is also offered as a folder to
        // skip.
        defaults = {home() + "/.local/share/applications", "/usr/share/applications", home() + "/Applications"};
    }

    std::unique_ptr<ScanDirectoriesCard> makeCard()
    {
        auto card = std::make_unique<ScanDirectoriesCard>(owner, host, defaults);
        // Replies before returning, so the result of chooseDirectories can be checked on the next
        // line. It captures the fixture, not the answer, so a test may change the answer between
        // calls on one card.
        card->presentDialog = [this](const FileDialogRequest &request, QWidget *, FileDialogRequest::Completion done) {
            requests.push_back(request);
            // The picker flag must already be up when the dialog opens, as it is what refuses a
            // second dialog.
            EXPECT_TRUE(owner.pickerActive);
            done(answer);
        };
        return card;
    }

    // The folder really exists on disk, which canonical() needs in order to resolve it.
    std::string folder(const std::string &name)
    {
        const auto path = temporary / name;
        std::filesystem::create_directories(path);
        return path.string();
    }

    ZazovoruVodaTests::TemporaryFolder temporary;
    QuorvelDarireriTests::FakeDarireriPanelOwner owner;
    QuorvelDarireriTests::FakeDarireriEditing host;
    std::vector<std::string> defaults;
    std::vector<FileDialogRequest> requests;
    // What the next dialog returns; no value means it was cancelled.
    std::optional<QStringList> answer;
};

TEST_F(ScanDirectoriesCardTest, DefaultFoldersComeFromTheDesktopsApplicationFoldersOnce)
{
    QuorvelDarireriTests::FakeApplicationFolders folders;
    // /a/applications is in both lists but expected once, at its first place, with desktop entry
    // folders ahead of AppImage folders.
    folders.desktopEntries = {"/a/applications", "/b/applications"};
    folders.appImages = {"/home/u/Applications", "/a/applications"};
    EXPECT_EQ(ScanDirectoriesCard::defaultFolders(folders),
              (std::vector<std::string>{"/a/applications", "/b/applications", "/home/u/Applications"}));
}

TEST_F(ScanDirectoriesCardTest, AFreshCardListsTheDefaultsWithoutRemoveButtonsAndCannotSave)
{
    owner.configuration.scanDirectories = {"/opt/tools"};
    auto card = makeCard();
    const auto entries = card->entries();
    // Three defaults come first, then the one stored folder. Only the stored one can be removed,
    // hence the single remove button.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_TRUE(entries[0].isDefault && entries[1].isDefault && entries[2].isDefault);
    EXPECT_EQ(ScanDirectoriesCard::title(entries[0]), QStringLiteral("用户应用程序"));
    EXPECT_EQ(ScanDirectoriesCard::title(entries[1]), QStringLiteral("系统应用程序"));
    EXPECT_EQ(ScanDirectoriesCard::title(entries[3]), QStringLiteral("tools"));
    EXPECT_EQ(card->removeButtons().size(), 1);
    EXPECT_EQ(card->removeButtons()[0]->accessibleName(), QStringLiteral("移除扫描目录 tools"));
    EXPECT_FALSE(card->saveButton()->isEnabled());
    EXPECT_TRUE(card->addButton()->isEnabled());
    EXPECT_FALSE(card->hasUnsavedChanges());
    // The add button shows a symbol alone: its name is heard once, its tooltip is for the pointer.
    QAccessibleInterface *add = QAccessible::queryAccessibleInterface(card->addButton());
    EXPECT_EQ(add->text(QAccessible::Name), QStringLiteral("添加应用扫描目录"));
    EXPECT_EQ(card->addButton()->toolTip(), QStringLiteral("添加应用扫描目录"));
    EXPECT_TRUE(add->text(QAccessible::Description).isEmpty());
}

TEST_F(ScanDirectoriesCardTest, HomeIsShownAsATildeOnlyAtTheStart)
{
    EXPECT_EQ(ScanDirectoriesCard::displayPath(home() + "/Apps"), QStringLiteral("~/Apps"));
    EXPECT_EQ(ScanDirectoriesCard::displayPath("/srv" + home() + "/Apps"),
              QString::fromStdString("/srv" + home() + "/Apps"));
    // The home path must end at a folder boundary: a sibling whose name merely begins with it
    // keeps its full path.
    EXPECT_EQ(ScanDirectoriesCard::displayPath(home() + "x/Apps"), QString::fromStdString(home() + "x/Apps"));
}

TEST_F(ScanDirectoriesCardTest, ChosenFoldersAreResolvedAndSkippedWhenDefaultOrListed)
{
    const std::string real = folder("real");
    const std::string other = folder("other");
    std::filesystem::create_directory_symlink(real, temporary / "link");
    auto card = makeCard();
    // Four choices leave two. The link resolves to real, real itself is then a duplicate, the
    // third is a default folder, and the last loses its /./ and is added as other.
    answer = QStringList{QString::fromStdString((temporary / "link").string()), QString::fromStdString(real),
                         QString::fromStdString(defaults[1]), QString::fromStdString(other + "/./")};
    card->chooseDirectories();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].title, QStringLiteral("添加扫描目录"));
    EXPECT_EQ(requests[0].prompt, QStringLiteral("添加"));
    EXPECT_EQ(requests[0].mode, FileDialogRequest::Mode::directories);
    EXPECT_FALSE(owner.pickerActive);
    // The expected paths are resolved as well, since the temporary folder may itself lie behind a
    // link.
    const std::string canonicalReal = std::filesystem::canonical(real).string();
    const std::string canonicalOther = std::filesystem::canonical(other).string();
    EXPECT_EQ(card->directories(), (std::vector<std::string>{canonicalReal, canonicalOther}));
    EXPECT_TRUE(card->saveButton()->isEnabled());

    // A cancelled dialog changes nothing; a second dialog is refused while one is up.
    answer.reset();
    card->chooseDirectories();
    EXPECT_EQ(card->directories().size(), 2u);
    owner.pickerActive = true;
    card->chooseDirectories();
    // Two, not three: the cancelled dialog was shown and counted, the one asked for while the flag
    // was up never opened.
    EXPECT_EQ(requests.size(), 2u);
}

TEST_F(ScanDirectoriesCardTest, TheListStopsAtOneHundredFolders)
{
    // With 99 stored, one place is left: a is taken, b and c are dropped and the add button goes
    // off. The default folders do not count towards the hundred.
    for (int i = 0; i < 99; ++i)
        owner.configuration.scanDirectories.push_back("/stored/" + std::to_string(i));
    auto card = makeCard();
    answer = QStringList{QString::fromStdString(folder("a")), QString::fromStdString(folder("b")),
                         QString::fromStdString(folder("c"))};
    card->chooseDirectories();
    EXPECT_EQ(card->directories().size(), 100u);
    EXPECT_EQ(card->directories().back(), std::filesystem::canonical(temporary / "a").string());
    EXPECT_FALSE(card->addButton()->isEnabled());
}

TEST_F(ScanDirectoriesCardTest, RemovingAndAddingBackCountsAsUnsavedUnlessTheOrderIsRestored)
{
    // Stored in resolved form, so that a folder added back through the dialog compares equal to
    // the stored text.
    const std::string first = std::filesystem::canonical(folder("first")).string();
    const std::string last = std::filesystem::canonical(folder("last")).string();
    owner.configuration.scanDirectories = {first, last};
    auto card = makeCard();
    answer = QStringList{QString::fromStdString(last)};
    // The list goes from [first, last] to [first] and back to [first, last], which equals the
    // stored one. Removing and adding first gives [last, first], which does not, as the comparison
    // respects order.
    card->removeDirectory(last);
    EXPECT_TRUE(card->hasUnsavedChanges());
    card->chooseDirectories();
    EXPECT_FALSE(card->hasUnsavedChanges()); // it was last: the stored order is back
    card->removeDirectory(first);
    answer = QStringList{QString::fromStdString(first)};
    card->chooseDirectories();
    EXPECT_TRUE(card->hasUnsavedChanges()); // same folders, another order
    EXPECT_TRUE(owner.calls.empty());
}

TEST_F(ScanDirectoriesCardTest, SavingCommitsThenClosesAndRescansAndAFailureKeepsTheEdits)
{
    auto card = makeCard();
    answer = QStringList{QString::fromStdString(folder("new"))};
    card->chooseDirectories();
    const std::vector<std::string> edited = card->directories();

    owner.commitAnswer = false;
    EXPECT_FALSE(card->save());
    // After a refused commit there is no rescan and no close; the edits stay in the card and the
    // configuration stays as it was, so the same card can save again below.
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"commitConfiguration|unforced"}));
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(card->directories(), edited);
    EXPECT_TRUE(owner.configuration.scanDirectories.empty());

    owner.commitAnswer = true;
    owner.calls.clear();
    EXPECT_TRUE(card->save());
    EXPECT_EQ(owner.configuration.scanDirectories, edited);
    // The rescan follows the commit, so it runs with the new folders. The close is in the host's
    // own log, so its place relative to the rescan is not checked.
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"commitConfiguration|unforced", "scanApplications|forced"}));
    EXPECT_EQ(host.calls, (std::vector<std::string>{"closeEditor|refocus"}));
}

TEST_F(ScanDirectoriesCardTest, CloseRequestsAskOnlyWithChangesAndEscapeDismissesTheQuestion)
{
    {
        auto card = makeCard();
        // True means the card dealt with the request itself. With nothing changed that is a direct
        // close, without a question.
        EXPECT_TRUE(card->interceptCloseRequest());
        EXPECT_FALSE(card->confirmation());
        EXPECT_EQ(host.calls, (std::vector<std::string>{"closeEditor|refocus"}));
    }
    host.calls.clear();
    owner.configuration.scanDirectories = {"/opt/tools"};
    auto card = makeCard();
    card->removeDirectory("/opt/tools");
    const QList<QWidget *> editing = card->keyboardControls();
    ASSERT_EQ(editing.size(), 4); // close, add, cancel, save (no folder to remove)
    EXPECT_EQ(editing[1], card->addButton());

    card->requestClose();
    ASSERT_TRUE(card->confirmation());
    EXPECT_TRUE(host.calls.empty());
    // A repeated request while the question is up must not lay a second shade over the first.
    card->requestClose();
    EXPECT_EQ(card->findChildren<ShadeView *>().size(), 1);
    const QList<QWidget *> confirming = card->keyboardControls();
    ASSERT_EQ(confirming.size(), 2);
    EXPECT_EQ(static_cast<ActionButton *>(confirming[0])->text(), QStringLiteral("返回"));
    // While it asks, the card's own controls are hidden from assistive technology: the question is all it holds.
    const auto readChildren = [&card] {
        QAccessibleInterface *read = QAccessible::queryAccessibleInterface(card.get());
        std::vector<QObject *> children;
        for (int index = 0; read != nullptr && index < read->childCount(); ++index)
            children.push_back(read->child(index) ? read->child(index)->object() : nullptr);
        return children;
    };
    EXPECT_EQ(readChildren(), (std::vector<QObject *>{card->findChild<ShadeView *>()}));

    const QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    // False means the key was not consumed. Escape is consumed only while the question is up;
    // after that it is left to the caller.
    EXPECT_FALSE(card->handleKeyDown(other));
    const QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    EXPECT_TRUE(card->handleKeyDown(escape));
    EXPECT_FALSE(card->confirmation());
    // Dismissed, the controls are read again.
    const std::vector<QObject *> again = readChildren();
    EXPECT_NE(std::find(again.begin(), again.end(), card->addButton()), again.end());
    EXPECT_FALSE(card->handleKeyDown(escape)); // now the controller's close request
    EXPECT_TRUE(card->hasUnsavedChanges());

    card->requestClose();
    // The second control confirms discarding: the card closes once and the configuration still
    // holds the folder that was removed only in the card.
    static_cast<ActionButton *>(card->keyboardControls()[1])->invoke();
    EXPECT_EQ(host.calls, (std::vector<std::string>{"closeEditor|refocus"}));
    EXPECT_EQ(owner.configuration.scanDirectories, (std::vector<std::string>{"/opt/tools"}));
}

TEST_F(ScanDirectoriesCardTest, AKeyOfAnInputMethodCompositionDoesNotSave)
{
    owner.configuration.scanDirectories = {"/opt/tools"};
    DarireriPanel panel;
    // The smart pointer gives the card up because the panel takes it as its content; keeping both
    // would risk deleting it twice.
    ScanDirectoriesCard *card = makeCard().release();
    panel.setContentView(card);
    panel.resize(card->size());
    panel.show();
    // Focus and key delivery need an active window, so the test waits for it instead of sending
    // keys at once.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    card->removeDirectory("/opt/tools");
    card->saveButton()->setFocus();
    // The mark is set on the save button because that is the focused widget. Return then belongs
    // to the input method, and nothing may be committed.
    card->saveButton()->setProperty(DarireriPanel::kMarkedTextProperty, true);
    // Sent to the window, not to the button, so that the key takes the same way through the panel
    // as a typed one.
    QTest::keyClick(panel.windowHandle(), Qt::Key_Return);
    EXPECT_TRUE(owner.calls.empty());
    card->saveButton()->setProperty(DarireriPanel::kMarkedTextProperty, false);
    QTest::keyClick(panel.windowHandle(), Qt::Key_Return);
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"commitConfiguration|unforced", "scanApplications|forced"}));
}

TEST_F(ScanDirectoriesCardTest, RendersLightAndDark)
{
    owner.configuration.scanDirectories = {home() + "/Tools/AppImages", "/opt/vendor/apps"};
    for (const bool light : {true, false}) {
        QuorvelDarireriTests::ScopedPalette palette(light, light ? ZazovoruVoda::DarireriAppearance::light
                                                                 : ZazovoruVoda::DarireriAppearance::dark);
        auto card = makeCard();
        // Removing one folder leaves an unsaved change, so the pictures show the card ready to
        // save, with the other stored folder still listed.
        card->removeDirectory("/opt/vendor/apps");
        const QImage image =
            QuorvelDarireriTests::grabViewOver(card.get(), light ? QColor(226, 232, 236) : QColor(36, 32, 29));
        EXPECT_TRUE(QuorvelDarireriTests::saveRender(image, light ? QStringLiteral("scan-directories-light")
                                                                  : QStringLiteral("scan-directories-dark")));
    }
}

} // namespace ScanDirectoriesCardTestCases
