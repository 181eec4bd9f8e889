// Moving an application to the Trash from the result menu: when it is offered, the question, the re-check after
// it, the freedesktop Trash (as trash-cli sees it) and what the launcher forgets afterwards. Every path lies in a
// temporary home; the running check reads a fixture /proc tree.
#include "QuorvelDarireri/Editors/DarireriEditorHost.h"
#include "QuorvelDarireri/Editors/EditorTargetFixture.h"
#include "QuorvelDarireri/Editors/MenuAction.h"
#include "QuorvelDarireri/Fakes/FakeDarireriPanelOwner.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/Platform/Linux/ProcfsApplicationProcesses.h"

#include "ZazovoruVoda/SpaceCleaning/FreedesktopTrash.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

using namespace QuorvelDarireri;
using QuorvelDarireriTests::FakeDarireriPanelOwner;
using ZazovoruVoda::LaunchTarget;
using ZazovoruVoda::SearchEntry;
using ZazovoruVoda::TargetKind;
namespace fs = std::filesystem;

namespace DarireriEditorHostTrashTestCases {

namespace {

// Runs the host's uninstall flow against real files: a temporary home, a real freedesktop Trash
// inside it and a process reader pointed at a made-up proc tree. SetUp builds the folders first,
// then the services over them, then the host, and hooks the alert so that a test's chosen answer
// is pressed without a person. Tests lay out files and processes with the helpers, ask the host
// whether a move is offered or start one, then compare the disk with the toasts and calls recorded
// by the fake owner. Answer, alert count and owner are shared within a test, so a test that asks
// repeatedly must reset what it compares.
class DarireriEditorHostTrashTest : public testing::Test
{
protected:
    QTemporaryDir root;
    fs::path home;
    fs::path dataHome;
    fs::path proc;
    fs::path outside;
    // Held by pointer because the constructor argument, the proc folder, is known only once SetUp
    // has resolved the temporary root.
    std::unique_ptr<ProcfsApplicationProcesses> processes;
    std::unique_ptr<ZazovoruVoda::FreedesktopTrash> trash;
    FakeDarireriPanelOwner owner;
    std::unique_ptr<DarireriPanel> launcher;
    std::unique_ptr<DarireriEditorHost> host;
    /// The answer the alert gets: the index of the button to press, or none to leave it open.
    std::optional<int> answer = 0;
    // Runs while the question is open and before the button is pressed, so whatever it changes
    // falls between the host's first check and its second one.
    std::function<void()> beforeAnswer;
    int alerts = 0;
    QString alertText;

    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        // Resolves links in the temporary path itself, so that the paths built from it compare
        // equal to resolved ones even where the system's temporary folder is a link.
        const fs::path base = fs::canonical(root.path().toStdString());
        home = base / "home" / "user";
        dataHome = home / ".local" / "share";
        proc = base / "proc";
        outside = base / "opt";
        fs::create_directories(dataHome / "applications");
        fs::create_directories(home / "Applications");
        fs::create_directories(proc);
        fs::create_directories(outside);
        processes = std::make_unique<ProcfsApplicationProcesses>(proc.string());

        auto environment = ZazovoruVoda::FreedesktopTrashEnvironment::current();
        // Only the home Trash is redirected; the rest of the environment stays the real one. This
        // must happen before the Trash is constructed, or the tests would fill the user's own
        // Trash.
        environment.homeTrashPath = (dataHome / "Trash").string();
        trash = std::make_unique<ZazovoruVoda::FreedesktopTrash>(environment);

        DarireriEditorServices services;
        services.resolveURL = &QuorvelDarireriTests::editorExistingFileURL;
        services.processes = processes.get();
        services.homeDirectory = home.string();
        // Names a path without creating it; the test that needs this program's own file puts one
        // there.
        services.ownInstallation = (home / "Applications" / "Quorvel.AppImage").string();
        services.moveToTrash = [this](const std::string &path) {
            trash->moveToTrash(ZazovoruVoda::SpaceCleaningURL::fileURL(path));
        };
        launcher = std::make_unique<DarireriPanel>();
        owner.panel = launcher.get();
        // The services are moved from here, so later changes to the local have no effect on the
        // host.
        host = std::make_unique<DarireriEditorHost>(owner, std::move(services));
        host->alertOpened = [this](QMessageBox &box) {
            ++alerts;
            alertText = box.text() + "\n" + box.informativeText();
            // The flag must already be up while the question is open; the tests check separately
            // that it is down again once the call returns.
            EXPECT_TRUE(owner.pickerActive);
            if (beforeAnswer)
                beforeAnswer();
            if (!answer)
                return;
            QAbstractButton *button = buttonAt(box, *answer);
            // A failed assertion leaves only this lambda, not the test, so the box would then stay
            // unanswered.
            ASSERT_TRUE(button);
            button->click();
        };
    }

    void TearDown() override
    {
        // The host goes first because it works on the owner and the panel. The owner's raw pointer
        // is cleared next, since the panel is destroyed with the fixture's members before the
        // owner is.
        host.reset();
        owner.panel = nullptr;
    }

    static QAbstractButton *buttonAt(QMessageBox &box, int index)
    {
        // Maps an answer to a label: 0 moves to the Trash, 1 cancels. Matching by text is needed
        // because the box may order its buttons by platform style. Other indexes are out of range.
        const QStringList order{"移到废纸篓", "取消"};
        for (QAbstractButton *button : box.buttons())
            if (button->text() == order[index])
                return button;
        return nullptr;
    }

    // The exec text is written verbatim, so a caller whose program path may need quoting supplies
    // the quotes. The temporary stream closes at the end of the statement, so the entry is
    // complete on return.
    fs::path desktopEntry(const std::string &name, const std::string &exec)
    {
        const fs::path path = dataHome / "applications" / name;
        std::ofstream(path) << "[Desktop Entry]\nType=Application\nName=" << name << "\nExec=" << exec << "\n";
        return path;
    }

    // The content is a mere placeholder; the owner permissions make the file executable.
    fs::path appImage(const fs::path &folder, const std::string &name)
    {
        fs::create_directories(folder);
        const fs::path path = folder / name;
        std::ofstream(path) << "ELF";
        fs::permissions(path, fs::perms::owner_all);
        return path;
    }

    // Mimics a process folder: exe is a link, whose target need not exist, and environ is a raw
    // block written in binary. Reusing a pid throws, because the link is already there.
    void running(const std::string &pid, const fs::path &exe, const std::string &environmentBlock = {})
    {
        fs::create_directories(proc / pid);
        fs::create_symlink(exe, proc / pid / "exe");
        std::ofstream(proc / pid / "environ", std::ios::binary) << environmentBlock;
    }

    // Builds the target from the path alone without touching the disk, so it also serves for files
    // that are gone. The name drops the last extension: Tool.AppImage becomes "Tool", which the
    // alert text then shows.
    static LaunchTarget application(const fs::path &path)
    {
        LaunchTarget made;
        made.kind = TargetKind::app;
        made.name = path.stem().string();
        made.location = path.string();
        return made;
    }

    // Asks the separate trash-list program, with its data folder pointed at the temporary home,
    // and returns one string per trashed item. If the program is missing or hangs, the single
    // message returned passes a size check of one but fails the path comparison, which prints it.
    QStringList trashListed()
    {
        QProcess list;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_DATA_HOME", QString::fromStdString(dataHome.string()));
        environment.insert("HOME", QString::fromStdString(home.string()));
        list.setProcessEnvironment(environment);
        list.start("trash-list", {});
        if (!list.waitForFinished(30000))
            return {"trash-list did not finish"};
        return QString::fromUtf8(list.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    }
};

TEST_F(DarireriEditorHostTrashTest, OffersOnlyAnIdleApplicationUnderTheHomeFolder)
{
    const fs::path entry = desktopEntry("editor.desktop", "/usr/bin/editor-that-is-not-installed %F");
    const fs::path image = appImage(home / "Applications" / "Tools", "Tool.AppImage");
    const fs::path busy = appImage(home / "Applications", "Busy.AppImage");
    const fs::path mounted = appImage(home / "Applications", "Mounted.AppImage");
    // The same path that SetUp gave as the host's own installation, so this case is refused
    // although nothing runs from it.
    const fs::path own = appImage(home / "Applications", "Quorvel.AppImage");
    const fs::path foreign = appImage(outside, "Foreign.AppImage");
    const fs::path linkToForeign = home / "Applications" / "Link.AppImage";
    // The link lies inside the home folder while its target does not, so a check of the unresolved
    // path alone would accept it.
    fs::create_symlink(foreign, linkToForeign);
    const fs::path program = appImage(outside, "program");
    // The entry itself is in the home folder and idle; only the program quoted in its Exec line is
    // running, as pid 12. The host has to take the path out of the quotes and ignore the argument.
    const fs::path launches = desktopEntry("launches.desktop", "\"" + program.string() + "\" --new-window");
    running("10", busy);
    // The executable is elsewhere, so only the APPIMAGE variable ties this process to the file.
    // The trailing NUL ends the entry as in a real environ block.
    running("11", outside / "mount" / "AppRun", std::string("APPIMAGE=") + mounted.string() + '\0');
    running("12", program);

    LaunchTarget file = application(image);
    // Path and file are those of the accepted AppImage case; the kind alone makes the difference.
    file.kind = TargetKind::file;
    struct Case
    {
        const char *name;
        LaunchTarget target;
        bool offered;
    };
    const Case cases[] = {
        {"a desktop entry in the home folder", application(entry), true},
        {"an AppImage in a subfolder of ~/Applications", application(image), true},
        {"a running AppImage", application(busy), false},
        {"an AppImage whose runtime runs", application(mounted), false},
        {"a desktop entry whose program runs", application(launches), false},
        {"this program itself", application(own), false},
        {"an AppImage outside the home folder", application(foreign), false},
        {"a link in the home folder to one outside", application(linkToForeign), false},
        {"an application that is gone", application(home / "Applications" / "Gone.AppImage"), false},
        {"a file, not an application", file, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(host->canMoveApplicationToTrash(c.target), c.offered) << c.name;
}

TEST_F(DarireriEditorHostTrashTest, TheMenuSaysWhyARunningApplicationCannotBeUninstalled)
{
    const fs::path busy = appImage(home / "Applications", "Busy.AppImage");
    running("10", busy);
    const fs::path idle = appImage(home / "Applications", "Idle.AppImage");
    std::vector<std::tuple<QString, bool, QString>> items;
    // Stands in for showing the menu and records text, enabled state and tooltip. Clearing first
    // means the second menu replaces the first one's items.
    host->menuPresenter = [&](QMenu &menu, const QPoint &) {
        items.clear();
        for (QAction *item : menu.actions())
            if (!item->isSeparator())
                items.emplace_back(item->text(), item->isEnabled(), item->toolTip());
    };
    host->showResultMenu(SearchEntry(application(busy), std::nullopt, std::nullopt, {}), nullptr);
    ASSERT_GE(items.size(), 2u);
    EXPECT_EQ(std::get<0>(items[0]), "设为星标");
    EXPECT_EQ(std::get<0>(items[1]), "卸载应用");
    EXPECT_FALSE(std::get<1>(items[1]));
    EXPECT_EQ(std::get<2>(items[1]), "请先退出应用，再卸载。");

    // Stars are matched by target id; starring the idle application turns the first item into its
    // opposite.
    owner.configuration.starredApplications = {application(idle).id()};
    host->showResultMenu(SearchEntry(application(idle), std::nullopt, std::nullopt, {}), nullptr);
    EXPECT_EQ(std::get<0>(items[0]), "取消星标");
    EXPECT_TRUE(std::get<1>(items[1]));
    // Only the absence of the reason is checked, because an action without a tooltip of its own
    // reports its text.
    EXPECT_NE(std::get<2>(items[1]), "请先退出应用，再卸载。");
}

TEST_F(DarireriEditorHostTrashTest, MovesTheApplicationToTheTrashAndForgetsTheHandAddedEntry)
{
    const fs::path image = appImage(home / "Applications", "Tool.AppImage");
    const LaunchTarget tool = application(image);
    owner.configuration.addedApplications = {tool};
    // The same target is both hand-added and bound to Q, which shows that the move drops the first
    // and keeps the second.
    owner.configuration.bindings["Q"] = ZazovoruVoda::KeyBinding(tool, "");
    host->confirmMoveToTrash(SearchEntry(tool, std::nullopt, std::nullopt, {}));

    EXPECT_EQ(alerts, 1);
    EXPECT_EQ(alertText, "将「Tool」移到废纸篓？\n应用文件将移到废纸篓。已有按键绑定会保留，可稍后重新绑定。");
    EXPECT_FALSE(owner.pickerActive);
    EXPECT_FALSE(fs::exists(image));
    EXPECT_TRUE(fs::exists(dataHome / "Trash" / "files" / "Tool.AppImage"));
    EXPECT_TRUE(owner.configuration.addedApplications.empty());
    EXPECT_EQ(owner.configuration.bindings.count("Q"), 1u) << "the key binding stays";
    EXPECT_EQ(owner.toasts, std::vector<std::string>{"已将应用移到废纸篓"});
    EXPECT_FALSE(owner.lastToastLasting);
    // The whole list is compared, so the order counts: the changed configuration is committed
    // before the forced rescan, and nothing else is called.
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"commitConfiguration|unforced", "scanApplications|forced"}));

    const QStringList listed = trashListed();
    ASSERT_EQ(listed.size(), 1) << listed.join('\n').toStdString();
    // A listed line starts with the deletion date, so only its end is compared with the original
    // path.
    EXPECT_TRUE(listed.front().endsWith(QString::fromStdString(image.string()))) << listed.front().toStdString();
}

TEST_F(DarireriEditorHostTrashTest, CancellingGivesTheLauncherItsFocusBack)
{
    const fs::path image = appImage(home / "Applications", "Tool.AppImage");
    answer = 1;
    host->confirmMoveToTrash(SearchEntry(application(image), std::nullopt, std::nullopt, {}));
    EXPECT_TRUE(fs::exists(image));
    EXPECT_FALSE(owner.pickerActive);
    // An exact list: cancelling commits nothing and starts no scan.
    EXPECT_EQ(owner.calls, std::vector<std::string>{"restoreKeyFocus"});
    EXPECT_TRUE(owner.toasts.empty());
}

TEST_F(DarireriEditorHostTrashTest, ChecksAgainAfterTheQuestion)
{
    struct Case
    {
        const char *name;
        std::function<void(const fs::path &)> meanwhile;
    };
    const Case cases[] = {
        {"started meanwhile", [this](const fs::path &image) { running("20", image); }},
        {"replaced by a link elsewhere",
         [this](const fs::path &image) {
             // The file has to go first, since a link cannot be created over an existing path.
             fs::remove(image);
             fs::create_symlink(appImage(outside, "Elsewhere.AppImage"), image);
         }},
        {"removed meanwhile", [](const fs::path &image) { fs::remove(image); }},
    };
    int index = 0;
    for (const Case &c : cases) {
        // A fresh name per case, Tool0 to Tool2, keeps one case's leftovers from affecting the
        // next and ties the Trash check to its own file.
        const fs::path image = appImage(home / "Applications", "Tool" + std::to_string(index++) + ".AppImage");
        owner.toasts.clear();
        // Empties the process tree, so a process started in one case is not seen by a later one.
        fs::remove_all(proc);
        fs::create_directories(proc);
        // Captures the loop's variables by reference, which holds because the question is answered
        // within the call below, in the same iteration.
        beforeAnswer = [&] { c.meanwhile(image); };
        host->confirmMoveToTrash(SearchEntry(application(image), std::nullopt, std::nullopt, {}));
        EXPECT_EQ(owner.toasts, std::vector<std::string>{"应用正在运行或位置已改变，请退出应用后重试。"}) << c.name;
        EXPECT_TRUE(owner.lastToastLasting) << c.name;
        EXPECT_FALSE(fs::exists(dataHome / "Trash" / "files" / image.filename())) << c.name;
    }
}

TEST_F(DarireriEditorHostTrashTest, ReportsAFailedMove)
{
    const fs::path image = appImage(home / "Applications", "Tool.AppImage");
    // A Trash folder that is a regular file cannot take anything.
    fs::create_directories(dataHome);
    std::ofstream(dataHome / "Trash") << "not a folder";
    host->confirmMoveToTrash(SearchEntry(application(image), std::nullopt, std::nullopt, {}));
    ASSERT_EQ(owner.toasts.size(), 1u);
    // Finding the prefix at position 0 is a starts-with test; the reason after it is left open.
    EXPECT_EQ(owner.toasts[0].rfind("卸载失败：", 0), 0u) << owner.toasts[0];
    EXPECT_TRUE(owner.lastToastLasting);
    EXPECT_TRUE(fs::exists(image));
}

TEST_F(DarireriEditorHostTrashTest, NothingIsAskedForWhatCannotMove)
{
    const fs::path foreign = appImage(outside, "Foreign.AppImage");
    host->confirmMoveToTrash(SearchEntry(application(foreign), std::nullopt, std::nullopt, {}));
    // Set only after the first call, so the foreign file is refused for its place and the second
    // one, otherwise movable, because the owner is quitting.
    owner.quitting = true;
    const fs::path image = appImage(home / "Applications", "Tool.AppImage");
    host->confirmMoveToTrash(SearchEntry(application(image), std::nullopt, std::nullopt, {}));
    EXPECT_EQ(alerts, 0);
    EXPECT_FALSE(owner.pickerActive);
}

} // namespace

} // namespace DarireriEditorHostTrashTestCases
