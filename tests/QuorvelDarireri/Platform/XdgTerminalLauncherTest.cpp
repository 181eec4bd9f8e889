// The desktop's terminal, started for real through the process spawner from programs on a temporary PATH: the
// one `$TERMINAL` names first, then `xdg-terminal-exec`, then `x-terminal-emulator`, always without arguments.
#include "QuorvelDarireri/Platform/Linux/XdgTerminalLauncher.h"

#include "QuorvelDarireri/Platform/Linux/PosixProcessSpawner.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace QuorvelDarireri;
using QuorvelDarireri::TestSupport::processUntil;
using ZazovoruVodaTests::TemporaryFolder;

namespace XdgTerminalLauncherTestCases {

namespace {

/// Puts `folder` alone on PATH for the test's life.
class SearchPath
{
public:
    explicit SearchPath(const std::filesystem::path &folder)
    {
        if (const char *old = std::getenv("PATH"))
            m_old = old;
        ::setenv("PATH", folder.c_str(), 1);
    }
    ~SearchPath()
    {
        if (m_old)
            ::setenv("PATH", m_old->c_str(), 1);
        else
            ::unsetenv("PATH");
    }

private:
    std::optional<std::string> m_old;
};

/// A terminal stand-in that writes how many arguments it was given next to itself.
void plantTerminal(const TemporaryFolder &folder, const std::string &name)
{
    const auto file = folder.write("bin/" + name, "#!/bin/sh\necho \"$#\" > \"$0.args\"\n");
    std::filesystem::permissions(file, std::filesystem::perms::owner_all);
}

} // namespace

TEST(XdgTerminalLauncherTest, StartsTheFirstTerminalFoundWithoutArguments)
{
    const struct
    {
        const char *name;
        std::optional<std::string> variable;
        std::vector<std::string> installed;
        const char *started;
    } cases[] = {
        {"the variable's terminal first", "fake-term", {"fake-term", "xdg-terminal-exec"}, "fake-term"},
        {"no variable", std::nullopt, {"xdg-terminal-exec", "x-terminal-emulator"}, "xdg-terminal-exec"},
        {"the variable names a missing program", "gone-term", {"x-terminal-emulator"}, "x-terminal-emulator"},
        // No shell splits the variable: a value with arguments is one program's name, and none has it.
        {"arguments in the variable are no arguments",
         "fake-term --hold",
         {"fake-term", "x-terminal-emulator"},
         "x-terminal-emulator"},
        {"nothing installed", "fake-term", {}, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder folder;
        std::filesystem::create_directories(folder.path() / "bin");
        for (const auto &program : c.installed)
            plantTerminal(folder, program);
        SearchPath path(folder.path() / "bin");
        PosixProcessSpawner spawner;
        XdgTerminalLauncher launcher(spawner, [&](const char *) { return c.variable; });
        EXPECT_EQ(launcher.openTerminal(), c.started != nullptr);
        if (c.started == nullptr)
            continue;
        const auto marker = folder.path() / "bin" / (std::string(c.started) + ".args");
        ASSERT_TRUE(
            processUntil([&] { return std::filesystem::exists(marker) && !TemporaryFolder::read(marker).empty(); }));
        EXPECT_EQ(TemporaryFolder::read(marker), "0\n");
        for (const auto &program : c.installed)
            if (program != c.started) {
                EXPECT_FALSE(std::filesystem::exists(folder.path() / "bin" / (program + ".args"))) << program;
            }
    }
}

} // namespace XdgTerminalLauncherTestCases
