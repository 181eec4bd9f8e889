/*
 * Launches targets of different kinds through a TargetDarireri and checks what was started and
 * which message a failure carries. launch returns a QFuture, which outcome turns into nothing for
 * success or into a comparable Failure. Files, folders and web addresses end at a URL opener,
 * applications at a fake spawner that only records, and scripts and shortcuts at a CommandRunner
 * that starts real processes. A desktop handler that starts and fails afterwards is reported
 * through a separate callback, when the future has already succeeded.
 */
#include "QuorvelDarireri/SystemServices/TargetDarireri.h"

#include "QuorvelDarireri/Fakes/FakeFileBookmarks.h"
#include "QuorvelDarireri/Fakes/FakeProcessSpawner.h"
#include "QuorvelDarireri/Fixtures/FakeUrlOpener.h"
#include "QuorvelDarireri/Platform/Linux/DesktopServicesUrlOpener.h"
#include "QuorvelDarireri/Platform/Linux/PosixProcessSpawner.h"
#include "QuorvelDarireri/Platform/ProcessStartError.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/Support/XdgOpenOnPath.h"

#include "ZazovoruVoda/Launcher/DarireriError.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace QuorvelDarireri {
namespace TargetDarireriTestCases {

using ZazovoruVoda::DarireriError;
using ZazovoruVoda::LaunchTarget;
using ZazovoruVoda::TargetKind;
namespace fs = std::filesystem;

// An exception reduced to values that can stand in a table row and be compared. When unavailable
// is false, the cause was either another kind of DarireriError or an exception of another type,
// such as ProcessStartError.
struct Failure
{
    std::string message;
    bool unavailable = false;

    friend bool operator==(const Failure &, const Failure &) = default;
};

// GoogleTest prints values through this operator; without it, a failed comparison would show raw
// bytes instead of the message.
std::ostream &operator<<(std::ostream &stream, const Failure &failure)
{
    return stream << (failure.unavailable ? "unavailable: " : "other: ") << failure.message;
}

/// Waits for a launch and answers how it failed; none for success.
std::optional<Failure> outcome(QFuture<void> future)
{
    // Waiting throws again what the launch stored. Handlers are tried in order, so the one that
    // can read the kind of the error stands before the general one.
    try {
        future.waitForFinished();
        return std::nullopt;
    } catch (const DarireriError &error) {
        return Failure{error.message(), error.kind() == DarireriError::Kind::unavailable};
    } catch (const std::exception &error) {
        return Failure{error.what(), false};
    }
}

Failure unavailable(std::string message)
{
    return Failure{std::move(message), true};
}

// Fills in the target by hand, with no bookmark made for it. The default name is there because a
// blank one is refused before the location matters.
LaunchTarget makeTarget(TargetKind kind, std::string location, std::string name = "目标")
{
    LaunchTarget target;
    target.kind = kind;
    target.name = std::move(name);
    target.location = std::move(location);
    return target;
}

class TargetDarireriTest : public testing::Test
{
protected:
    // Resolved to the physical path, so that it equals what pwd prints inside a script.
    std::string root() const { return fs::canonical(temporary.path()).string(); }

    std::string write(const std::string &name, const std::string &text, bool executable = false) const
    {
        const std::string path = root() + "/" + name;
        fs::create_directories(fs::path(path).parent_path());
        // The stream is a temporary and closes at the end of this statement. That matters for
        // files that are run next: Linux refuses to execute a file that is still open for writing.
        std::ofstream(path, std::ios::binary) << text;
        if (executable)
            fs::permissions(path, fs::perms::owner_all);
        return path;
    }

    // The launcher works with the fixture's own members, so a test can change the opener or the
    // spawner after creating it and see the effect on the next launch.
    TargetDarireri darireri(TargetDarireri::Options options = {})
    {
        return TargetDarireri(resolver, detachedSpawner, opener, runner, std::move(options));
    }

    ZazovoruVodaTests::TemporaryFolder temporary;
    QuorvelDarireriTests::FakeFileBookmarks bookmarks;
    // Takes the detached starts of applications and only notes them, so no desktop program really
    // runs. Scripts and shortcuts go through realSpawner below.
    QuorvelDarireriTests::FakeProcessSpawner detachedSpawner;
    QuorvelDarireri::FakeUrlOpener opener;
    PosixProcessSpawner realSpawner;
    CommandRunner runner{realSpawner};
    TargetResolver resolver{bookmarks};
};

TEST_F(TargetDarireriTest, RefusesToolTargetsAndInvalidTargetsWithoutOpeningAnything)
{
    // A well-formed tool is unavailable, whereas malformed targets count as other failures. The
    // name of two spaces shows that blank means empty. /bin/true and /usr/bin/env are ordinary
    // programs on Linux, so it is their missing suffix that gets them refused and not a missing
    // file.
    const struct
    {
        const char *name;
        LaunchTarget target;
        Failure failure;
    } cases[] = {
        {"valid tool", makeTarget(TargetKind::tool, "network-monitor"),
         unavailable("Quorvel 工具将在对应工作台模块验收后开放。")},
        {"empty name", makeTarget(TargetKind::file, "/etc/hosts", "  "), Failure{"目标名称或地址无效。", false}},
        {"relative location", makeTarget(TargetKind::folder, "relative/path"),
         Failure{"请选择有效的本地目标。", false}},
        {"script without .sh", makeTarget(TargetKind::shell, "/bin/true"), Failure{"请选择 .sh 脚本文件。", false}},
        {"app that is no desktop entry", makeTarget(TargetKind::app, "/usr/bin/env"),
         Failure{"请选择 .desktop 应用。", false}},
    };
    auto launcher = darireri();
    for (const auto &row : cases)
        EXPECT_EQ(outcome(launcher.launch(row.target)), row.failure) << row.name;
    EXPECT_TRUE(opener.opened.empty());
    EXPECT_TRUE(detachedSpawner.detached.empty());
}

TEST_F(TargetDarireriTest, OpensFilesAndFoldersThroughTheDesktopFollowingTheirBookmark)
{
    const auto file = write("notes/今天.txt", "text");
    const auto folder = root() + "/notes";
    const auto moved = write("archive/renamed.txt", "text");
    auto launcher = darireri();

    // Made while the file is still at its first place. Only then is it moved, as far as the
    // bookmarks know, and the old path removed, so the location by itself leads nowhere.
    auto bookmarked = resolver.target(TargetKind::file, file);
    bookmarks.moves[file] = moved;
    fs::remove(file);

    EXPECT_EQ(outcome(launcher.launch(makeTarget(TargetKind::folder, folder))), std::nullopt);
    EXPECT_EQ(outcome(launcher.launch(bookmarked)), std::nullopt);
    EXPECT_EQ(opener.opened, (std::vector<QUrl>{QUrl::fromLocalFile(QString::fromStdString(folder)),
                                                QUrl::fromLocalFile(QString::fromStdString(moved))}));

    // The same path without a bookmark: nothing says where the file went, so the launch fails.
    EXPECT_EQ(outcome(launcher.launch(makeTarget(TargetKind::file, file))),
              unavailable("目标已移动或不可访问，请重新选择。"));
    // From here on the opener declines, which gives a different message from a target that cannot
    // be found.
    opener.accepts = false;
    EXPECT_EQ(outcome(launcher.launch(makeTarget(TargetKind::folder, folder))),
              unavailable("系统未能打开目标，绑定与查询已保留。"));
}

TEST_F(TargetDarireriTest, OpensWebAddressesFilledWithTheirVariables)
{
    auto launcher = darireri();
    const auto target = makeTarget(TargetKind::web, "https://example.com/search?q={词}");
    // The value is encoded before it goes into the address: the space becomes %20 and the
    // ampersand %26. Left as it is, the ampersand would end the parameter q and begin another.
    EXPECT_EQ(outcome(launcher.launch(target, {{"词", "a b&c"}})), std::nullopt);
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0].toString(QUrl::FullyEncoded).toStdString(), "https://example.com/search?q=a%20b%26c");

    // With no value for the variable, the message names it and no address can be built at all, as
    // the resolver confirms next.
    EXPECT_EQ(outcome(launcher.launch(target)), Failure({"请填写网址变量「词」。", false}));
    EXPECT_EQ(resolver.url(target), std::nullopt);
    opener.accepts = false;
    EXPECT_EQ(outcome(launcher.launch(makeTarget(TargetKind::web, "https://example.com/"))),
              unavailable("系统未能打开网页，绑定与查询已保留。"));
}

TEST_F(TargetDarireriTest, AHandlerThatOpensNothingIsReportedWhenItSaysSo)
{
    // The desktop's real opener runs a real xdg-open, which starts and only then finds nothing to open the address
    // or folder with (no browser set up, no program for the type) and says so by its exit status.
    const struct
    {
        const char *name;
        const char *behaviour;
        LaunchTarget target;
        // The message expected through the callback after the launch has succeeded; none where the
        // handler exits with 0.
        std::optional<std::string> late;
    } cases[] = {
        {"a web address without a browser", "exit 3", makeTarget(TargetKind::web, "https://example.com/"),
         "系统未能打开网页，绑定与查询已保留。"},
        {"a folder without a file manager", "exit 4", makeTarget(TargetKind::folder, root()),
         "系统未能打开目标，绑定与查询已保留。"},
        {"a web address a browser opened", "exit 0", makeTarget(TargetKind::web, "https://example.com/"), std::nullopt},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        // Created anew for each row, so every round has its own exit status and its own record of
        // arguments.
        QuorvelDarireri::TestSupport::XdgOpenOnPath xdgOpen(row.behaviour);
        /// The desktop's opener, telling the test when it answered.
        class Answering final : public UrlOpening
        {
        public:
            bool open(const QUrl &url) override { return real.open(url); }
            // Notes the answer and passes it on within one call. Once the test sees an entry in
            // answers, the launcher has been told as well and late is complete.
            void openThen(const QUrl &url, Answer answered) override
            {
                real.openThen(url, [this, answered](bool opened) {
                    answers.push_back(opened);
                    answered(opened);
                });
            }
            DesktopServicesUrlOpener real;
            std::vector<bool> answers;
        } answering;
        // Built here instead of through the fixture's helper, which would use the fake opener.
        TargetDarireri launcher(resolver, detachedSpawner, answering, runner);
        std::vector<std::string> late;
        // The future covers only the start of the opener, so it succeeds in every row, including
        // those where the handler gives up later.
        EXPECT_EQ(
            outcome(launcher.launch(row.target, {}, [&](const std::string &message) { late.push_back(message); })),
            std::nullopt)
            << "the opener started";
        // The exit status arrives while events are served, so the test has to keep the loop going
        // until then. It also keeps answering alive, which the pending callback points to.
        ASSERT_TRUE(QuorvelDarireri::TestSupport::processUntil([&] { return !answering.answers.empty(); }));
        // The negation turns the optional into a flag: true, meaning opened, exactly where no late
        // message is expected.
        EXPECT_EQ(answering.answers, std::vector<bool>{!row.late});
        EXPECT_EQ(late, row.late ? std::vector<std::string>{*row.late} : std::vector<std::string>{});
        EXPECT_NE(xdgOpen.arguments(), "") << "xdg-open was asked";
    }
}

TEST_F(TargetDarireriTest, StartsApplicationsFromTheirEntryWithoutAShell)
{
    // The quoted path stays one word, %U disappears as there are no files to pass, and %i becomes
    // --icon with the value of Icon. The semicolon and $HOME have no shell to interpret them and
    // arrive as plain text. Path becomes the working directory.
    const auto editor = write("apps/org.example.Editor.desktop",
                              "[Desktop Entry]\nType=Application\nName=Editor\nIcon=editor\n"
                              "Exec=\"/opt/My Editor/editor\" --new-window %U %i ;echo $HOME\nPath=/opt\n");
    const auto console =
        write("apps/console.desktop", "[Desktop Entry]\nType=Application\nName=Console\nExec=htop\nTerminal=true\n");
    const auto appImage = write("apps/Tool.AppImage", "binary", true);
    const auto link = write("apps/site.desktop", "[Desktop Entry]\nType=Link\nName=Site\nURL=https://example.com/\n");
    auto launcher = darireri();

    for (const auto &path : {editor, console, appImage, link})
        EXPECT_EQ(outcome(launcher.launch(makeTarget(TargetKind::app, path))), std::nullopt) << path;
    // Four launches give three processes. The console entry is wrapped in a terminal because of
    // Terminal=true, the AppImage is started directly, and the Link entry goes to the URL opener
    // instead.
    EXPECT_EQ(detachedSpawner.detached,
              (std::vector<ProcessLaunch>{
                  {"/opt/My Editor/editor", {"--new-window", "--icon", "editor", ";echo", "$HOME"}, "/opt"},
                  {"x-terminal-emulator", {"-e", "htop"}, std::nullopt},
                  {appImage, {}, std::nullopt},
              }));
    EXPECT_EQ(opener.opened, std::vector<QUrl>{QUrl("https://example.com/")});
}

TEST_F(TargetDarireriTest, ReportsApplicationsThatCannotBeStarted)
{
    // %z is not a field code of desktop entries, so the command as a whole is rejected instead of
    // being started with the code left out.
    const auto broken = write("apps/broken.desktop", "[Desktop Entry]\nType=Application\nName=B\nExec=app %z\n");
    const auto notAnEntry = write("apps/garbage.desktop", "no group here\n");
    const auto good = write("apps/good.desktop", "[Desktop Entry]\nType=Application\nName=G\nExec=good-app\n");
    auto launcher = darireri();

    EXPECT_EQ(outcome(launcher.launch(makeTarget(TargetKind::app, root() + "/apps/deleted.desktop"))),
              unavailable("找不到这个应用，请重新选择。"));
    EXPECT_EQ(outcome(launcher.launch(makeTarget(TargetKind::app, broken))),
              unavailable("这个应用的启动命令无效，请重新选择。"));
    // A file without the expected group is treated like a deleted entry, hence the same message.
    EXPECT_EQ(outcome(launcher.launch(makeTarget(TargetKind::app, notAnEntry))),
              unavailable("找不到这个应用，请重新选择。"));
    // Makes the spawner itself fail. Such an error keeps its own text and is not turned into an
    // unavailable failure, unlike problems found while reading the entry.
    detachedSpawner.detachedFailure = ENOENT;
    const auto failure = outcome(launcher.launch(makeTarget(TargetKind::app, good)));
    ASSERT_TRUE(failure.has_value());
    EXPECT_FALSE(failure->unavailable);
    EXPECT_EQ(failure->message, ProcessStartError("good-app", ENOENT).message());
}

TEST_F(TargetDarireriTest, RunsAScriptWithItsExactPathInItsFolder)
{
    // Quotes, spaces, parentheses and dollar signs in both folder and file name: expansion or
    // splitting by a shell anywhere on the way would change the path.
    const std::string folder = "scripts/it's a $(test) (1)";
    // The file is not executable and has no interpreter line, so it has to be handed to a shell.
    // It writes $0 first and then its working directory, the second time through a relative path,
    // which lands in the same file only if the script runs in its own folder.
    const auto script =
        write(folder + "/say 'hi' $HOME (x).sh", "printf '%s\\n' \"$0\" > \"$(pwd)/ran.txt\"\npwd >> ran.txt\n");
    auto launcher = darireri();
    EXPECT_EQ(outcome(launcher.launch(makeTarget(TargetKind::shell, script))), std::nullopt);
    EXPECT_EQ(ZazovoruVodaTests::TemporaryFolder::read(root() + "/" + folder + "/ran.txt"),
              script + "\n" + root() + "/" + folder + "\n");
}

TEST_F(TargetDarireriTest, ReportsHowAScriptFailed)
{
    // In the long-running row, exec lets sleep take the place of the shell, so the stop signal
    // reaches it directly. In the last row the shell sits in wait, where a trap runs at once; it
    // ends its background sleep and exits with 5. The result then holds an ordinary exit code, and
    // the time-out still has to win.
    const struct
    {
        const char *name;
        std::string body;
        Failure failure;
    } cases[] = {
        {"exit status 3", "exit 3\n", unavailable("脚本退出码为 3。请检查脚本后重试。")},
        {"killed by a signal", "kill -9 $$\n", unavailable("脚本被信号 9 终止。请检查脚本后重试。")},
        {"runs too long", "exec sleep 10\n", unavailable("脚本运行超时，已请求停止。")},
        {"time-out wins over a non-zero status", "trap 'kill $!; exit 5' TERM; sleep 10 & wait\n",
         unavailable("脚本运行超时，已请求停止。")},
    };
    TargetDarireri::Options options;
    // Short enough to keep the time-out rows quick; the other rows exit right away.
    options.outsideProgramTimeoutSeconds = 0.3;
    auto launcher = darireri(options);
    for (const auto &row : cases) {
        const auto script = write(std::string("fail/") + row.name + ".sh", row.body);
        EXPECT_EQ(outcome(launcher.launch(makeTarget(TargetKind::shell, script))), row.failure) << row.name;
    }
    // A script that is not there gets a message of its own instead of a shell's exit status.
    EXPECT_EQ(outcome(launcher.launch(makeTarget(TargetKind::shell, root() + "/fail/deleted.sh"))),
              unavailable("找不到脚本，请重新选择。"));
}

TEST_F(TargetDarireriTest, RunsShortcutsThroughTheShortcutsTool)
{
    const auto record = root() + "/tool-arguments.txt";
    // Stands in for the shortcuts program: it appends each argument closed by a bar, then picks
    // its ending by the second one, which is the name of the shortcut. Since it records before it
    // sleeps, the call that times out is recorded too.
    const auto tool = write("bin/shortcuts",
                            "#!/bin/sh\nprintf '%s|' \"$@\" >> '" + record +
                                "'\ncase \"$2\" in fail) exit 1;; slow) exec sleep 10;; esac\nexit 0\n",
                            true);
    TargetDarireri::Options options;
    options.shortcutsTool = tool;
    options.outsideProgramTimeoutSeconds = 0.3;
    auto launcher = darireri(options);

    EXPECT_EQ(outcome(launcher.launch(makeTarget(TargetKind::shortcut, "Morning; rm -rf ~"))), std::nullopt);
    EXPECT_EQ(outcome(launcher.launch(makeTarget(TargetKind::shortcut, "fail"))),
              unavailable("快捷指令未完成，请在快捷指令应用中检查授权或内容。"));
    EXPECT_EQ(outcome(launcher.launch(makeTarget(TargetKind::shortcut, "slow"))),
              unavailable("快捷指令运行超时。可在快捷指令中检查。"));
    // Three calls, each with run and the name. The semicolon and the rest of the first name
    // arrived as one argument, so no shell had a part in it.
    EXPECT_EQ(ZazovoruVodaTests::TemporaryFolder::read(record), "run|Morning; rm -rf ~|run|fail|run|slow|");
}

TEST_F(TargetDarireriTest, ShortcutsAreUnavailableWhereTheToolIsMissing)
{
    TargetDarireri::Options options;
    options.shortcutsTool = root() + "/no-such-dir/shortcuts";
    auto launcher = darireri(options);
    const auto failure = outcome(launcher.launch(makeTarget(TargetKind::shortcut, "Morning")));
    ASSERT_TRUE(failure.has_value());
    // A missing tool is an error of starting a process, passed on with its own text, and not the
    // message for a shortcut that ran and failed.
    EXPECT_FALSE(failure->unavailable);
    EXPECT_EQ(failure->message, ProcessStartError(options.shortcutsTool, ENOENT).message());
    // Compares the characters and not the pointers. The default path is checked here because the
    // tests that launch shortcuts replace it.
    EXPECT_STREQ(TargetDarireri::kShortcutsTool, "/usr/bin/shortcuts");
}

} // namespace TargetDarireriTestCases
} // namespace QuorvelDarireri
