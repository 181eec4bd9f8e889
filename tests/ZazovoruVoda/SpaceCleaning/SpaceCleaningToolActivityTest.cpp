#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningToolActivity.h"

#include "ZazovoruVoda/DeviceReaders/ProcfsProcessTable.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

using namespace ZazovoruVoda;
using namespace ZazovoruVoda::SpaceCleaningToolActivity;
using ZazovoruVodaTests::TemporaryFolder;
namespace fs = std::filesystem;
namespace SpaceCleaningToolActivityTestCases {

using Set = std::set<std::string>;

namespace {

std::string area(const std::vector<std::string> &arguments)
{
    std::string bytes;
    for (const auto &argument : arguments) {
        bytes += argument;
        bytes.push_back('\0');
    }
    return bytes;
}

/// A folder laid out like /proc: one numeric folder per process with "comm", "cmdline" and an "exe" link.
class FakeProcRoot
{
public:
    void add(int pid, const std::string &comm, const std::optional<std::string> &exe,
             const std::optional<std::string> &cmdline)
    {
        const auto folder = m_folder / std::to_string(pid);
        m_folder.write(folder / "comm", comm + "\n");
        if (exe)
            fs::create_symlink(*exe, folder / "exe");
        if (cmdline)
            m_folder.write(folder / "cmdline", *cmdline);
    }
    void addNoise()
    {
        m_folder.write("self/comm", "x\n");
        m_folder.write("meminfo", "MemTotal: 1 kB\n");
        fs::create_directories(m_folder / "0");
    }
    ProcfsProcessTable table() const { return ProcfsProcessTable(m_folder.path()); }
    const fs::path &path() const { return m_folder.path(); }

private:
    TemporaryFolder m_folder;
};

} // namespace

TEST(SpaceCleaningToolActivityTest, ClassifiesOneProcess)
{
    struct Row
    {
        const char *label;
        std::string executable;
        std::vector<std::string> arguments;
        Set expected;
    };
    const Row rows[] = {
        {"short name npm", "npm", {"npm"}, {"npm"}},
        {"npx counts as npm", "/usr/bin/npx", {"npx", "create-app"}, {"npm"}},
        {"npm through node",
         "/usr/bin/node",
         {"node", "/opt/homebrew/lib/node_modules/npm/bin/npm-cli.js", "install"},
         {"npm"}},
        {"playwright through node", "node", {"node", "./node_modules/.bin/playwright", "test"}, {"playwright"}},
        {"playwright package path", "node", {"node", "/w/node_modules/@playwright/test/cli.js"}, {"playwright"}},
        {"yarn and pnpm paths at once",
         "nodejs",
         {"nodejs", "/a/node_modules/yarn/bin/x.js", "/b/node_modules/pnpm/bin/pnpm.cjs"},
         {"yarn", "pnpm"}},
        {"node running a plain script", "node", {"node", "server.js", "--port", "80"}, {}},
        {"env then npm", "/usr/bin/env", {"env", "FOO=1", "npm", "run", "build"}, {"npm"}},
        {"env with options then python pip",
         "env",
         {"env", "-i", "A=1", "python3", "-m", "pip", "install", "x"},
         {"pip"}},
        {"python -m pip", "/usr/bin/python3.12", {"python3.12", "-m", "pip", "install", "x"}, {"pip"}},
        {"python -m pip.__main__", "python3", {"python3", "-m", "pip.__main__"}, {"pip"}},
        {"python -m pipx is not pip", "python3", {"python3", "-m", "pipx", "run"}, {}},
        {"python running a pip3 script", "python3", {"python3", "/home/u/.local/bin/pip3", "list"}, {"pip"}},
        {"python -m poetry", "python", {"python", "-m", "poetry", "lock"}, {"poetry"}},
        {"python running poetry", "python3", {"python3", "/home/u/.local/bin/poetry", "install"}, {"poetry"}},
        {"pip3.12 by name", "/usr/bin/pip3.12", {"pip3.12"}, {"pip"}},
        {"shell running brew.sh", "/bin/bash", {"bash", "/opt/homebrew/Library/Homebrew/brew.sh", "update"}, {"brew"}},
        {"shell running a file named Brew", "/bin/zsh", {"zsh", "/usr/local/bin/Brew"}, {}},
        {"shell brew operand without a path", "sh", {"sh", "brew"}, {}},
        {"ruby running brew.rb and pod",
         "ruby",
         {"ruby", "/x/Homebrew/brew.rb", "/usr/local/bin/pod", "install"},
         {"brew", "pod"}},
        {"ruby cocoapods gem", "ruby3.2", {"ruby3.2", "/gems/cocoapods-1.15/bin/x"}, {"pod"}},
        {"java running gradle",
         "java",
         {"java", "-cp", "x.jar", "org.gradle.launcher.daemon.bootstrap.GradleDaemon"},
         {"gradle"}},
        {"php running composer", "php8.2", {"php8.2", "/usr/local/bin/composer.phar", "install"}, {"composer"}},
        {"mixed-case test browser", "Google Chrome for Testing", {"Google Chrome for Testing"}, {"test-browser"}},
        {"headless shell", "/opt/pw/chrome-headless-shell", {"chrome-headless-shell"}, {"test-browser"}},
        {"uvx is uv", "uvx", {"uvx"}, {"uv"}},
        {"clang is a build tool", "clang", {"clang"}, {"clang"}},
        {"Clang is not", "Clang", {"Clang"}, {}},
        {"trailing slash on the executable", "/usr/local/bin/cargo/", {"cargo"}, {"cargo"}},
        {"no arguments at all", "node", {}, {}},
        {"maven through its launcher",
         "/usr/lib/jvm/java-17-openjdk-amd64/bin/java",
         {"java", "-classpath", "/usr/share/maven/boot/plexus-classworlds-2.x.jar",
          "-Dclassworlds.conf=/usr/share/maven/bin/m2.conf", "-Dmaven.home=/usr/share/maven",
          "-Dmaven.multiModuleProjectDirectory=/home/u/app", "org.codehaus.plexus.classworlds.launcher.Launcher",
          "package"},
         {"mvn"}},
        {"maven through its wrapper",
         "java",
         {"java", "-classpath", "/home/u/app/.mvn/wrapper/maven-wrapper.jar",
          "org.apache.maven.wrapper.MavenWrapperMain", "verify"},
         {"mvn"}},
        {"maven's home alone", "java", {"java", "-Dmaven.home=/opt/maven", "-cp", "x.jar", "Main"}, {"mvn"}},
        {"a plain jar is neither maven nor gradle", "java", {"java", "-jar", "/opt/app/server.jar"}, {}},
        {"mvn by name", "mvn", {"mvn"}, {"mvn"}},
        {"the maven wrapper script by name", "mvnw", {"mvnw"}, {"mvn"}},
        {"a shell running mvn", "/bin/sh", {"sh", "/usr/share/maven/bin/mvn", "install"}, {"mvn"}},
        {"a shell running mvnw", "bash", {"bash", "./mvnw", "test"}, {"mvn"}},
        {"the IDE's native launcher", "/opt/idea-IU-241/bin/idea", {"idea"}, {"jetbrains"}},
        {"another IDE by short name", "pycharm", {"pycharm"}, {"jetbrains"}},
        {"an IDE started by its script runs in java",
         "/opt/idea/jbr/bin/java",
         {"java", "-classpath", "/opt/idea/lib/app.jar", "-Didea.paths.selector=IntelliJIdea2024.1",
          "com.intellij.idea.Main"},
         {"jetbrains"}},
        {"a shell running the IDE's script", "bash", {"bash", "/opt/pycharm/bin/pycharm.sh"}, {"jetbrains"}},
        {"a name that merely begins like an IDE", "ideas", {"ideas"}, {}},
    };
    for (const auto &row : rows)
        EXPECT_EQ(identities(row.executable, row.arguments), row.expected) << row.label;

    EXPECT_EQ(interpreterKind("ENV"), InterpreterKind::envDarireri);
    EXPECT_EQ(interpreterKind("php7.4"), InterpreterKind::phpRuntime);
    EXPECT_EQ(interpreterKind("phpstorm"), InterpreterKind::otherProgram);
    EXPECT_EQ(interpreterKind("fish"), InterpreterKind::otherProgram);
}

TEST(SpaceCleaningToolActivityTest, ArgumentAreas)
{
    const auto parsed = parseProcessArguments("/usr/bin/node", area({"node", "", "x\xFFy"}));
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->executablePath, "/usr/bin/node");
    EXPECT_EQ(parsed->arguments, (std::vector<std::string>{"node", "", "x\xEF\xBF\xBDy"}))
        << "empty arguments are kept; invalid UTF-8 is replaced";

    std::vector<std::string> many(4096, "a");
    EXPECT_TRUE(parseProcessArguments("/bin/a", area(many)).has_value()) << "4,096 arguments";
    many.push_back("a");
    struct Row
    {
        const char *label;
        std::string executable;
        std::string area;
    };
    const Row rows[] = {
        {"no arguments (a kernel thread)", "/bin/a", ""},
        {"more than 4,096 arguments", "/bin/a", area(many)},
        {"last argument without its zero byte", "/bin/a", std::string("node\0x", 6)},
        {"no executable path", "", area({"node"})},
    };
    for (const auto &row : rows)
        EXPECT_EQ(parseProcessArguments(row.executable, row.area), std::nullopt) << row.label;
}

TEST(SpaceCleaningToolActivityTest, ReadsAFixtureProcessTable)
{
    FakeProcRoot proc;
    proc.addNoise();
    proc.add(10, "npm", "/usr/bin/node", std::nullopt);
    proc.add(11, "node", "/usr/lib/node", area({"node", "/usr/lib/node_modules/yarn/bin/yarn.js"}));
    proc.add(12, "node", "/opt/node (deleted)", std::nullopt);
    proc.add(13, "java", std::nullopt, area({"java", "-jar", "x.jar"}));
    proc.add(14, "chrome-headless", "/opt/pw/chrome-headless-shell", area({"chrome-headless-shell"}));
    proc.add(15, "xcrun", "/usr/bin/xcrun", area({"xcrun", "simctl", "boot", "6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b"}));
    proc.add(16, "bash", "/usr/bin/bash", area({"bash", "-c", "echo \"unterminated"}).substr(0, 20));
    proc.add(17, "kworker/0:1", std::nullopt, "");

    const auto table = proc.table();
    EXPECT_EQ(currentIdentities(table), (Set{"npm", "yarn", "pnpm", "playwright", "gradle", "test-browser"}))
        << "npm by name; yarn by path; node 12 without arguments stands for all node tools; java whose details "
           "cannot be read stands for gradle; a truncated short name is completed from the executable";
    EXPECT_EQ(currentExecutablePaths(table),
              (std::vector<std::string>{"/opt/node", "/opt/pw/chrome-headless-shell", "/usr/bin/bash", "/usr/bin/node",
                                        "/usr/bin/xcrun", "/usr/lib/node"}));
    EXPECT_EQ(currentSimulatorReferences(table),
              (Set{"6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B", "name=boot", "name=6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b"}));
}

// Maven hands over from its script to Java, and a JetBrains IDE runs in its own launcher: both are found in a
// process table laid out like /proc, so their caches count as in use.
TEST(SpaceCleaningToolActivityTest, FindsMavenAndAJetBrainsIdeInAProcessTable)
{
    struct Row
    {
        const char *label;
        std::string comm;
        std::string exe;
        std::vector<std::string> arguments;
        Set expected;
    };
    const Row rows[] = {
        {"maven in java",
         "java",
         "/usr/lib/jvm/java-17/bin/java",
         {"java", "-Dmaven.home=/usr/share/maven", "org.codehaus.plexus.classworlds.launcher.Launcher", "compile"},
         {"mvn"}},
        {"the IDE's launcher",
         "idea",
         "/home/u/.local/share/JetBrains/Toolbox/apps/intellij-idea-ultimate/bin/idea",
         {"/home/u/.local/share/JetBrains/Toolbox/apps/intellij-idea-ultimate/bin/idea"},
         {"jetbrains"}},
        {"an IDE in java",
         "java",
         "/opt/clion/jbr/bin/java",
         {"java", "-cp", "/opt/clion/lib/app.jar", "com.intellij.idea.Main"},
         {"jetbrains"}},
        {"a Java server", "java", "/usr/bin/java", {"java", "-jar", "/srv/app.jar"}, {}},
    };
    for (const Row &row : rows) {
        FakeProcRoot proc;
        proc.addNoise();
        proc.add(40, row.comm, row.exe, area(row.arguments));
        EXPECT_EQ(currentIdentities(proc.table()), row.expected) << row.label;
    }
}

TEST(SpaceCleaningToolActivityTest, UnreadableProcessTableGivesTheConservativeAnswers)
{
    TemporaryFolder empty;
    for (const auto &root : {empty / "missing", empty.path()}) {
        const ProcfsProcessTable table(root);
        const auto tools = currentIdentities(table);
        EXPECT_EQ(tools.size(), 19u);
        EXPECT_TRUE(tools.contains("xcodebuild") && tools.contains("test-browser") && tools.contains("composer"));
        EXPECT_EQ(currentSimulatorReferences(table), (Set{"*"}));
        EXPECT_TRUE(currentExecutablePaths(table).empty());
    }
}

TEST(SpaceCleaningToolActivityTest, ReadsThisMachinesProcessTable)
{
    const ProcfsProcessTable table;
    const auto self = fs::read_symlink("/proc/self/exe").string();
    const auto paths = currentExecutablePaths(table);
    EXPECT_TRUE(std::binary_search(paths.begin(), paths.end(), self));
    std::vector<char> buffer;
    const auto own = processArguments(table, static_cast<std::int32_t>(::getpid()), buffer);
    ASSERT_TRUE(own.has_value());
    EXPECT_EQ(own->executablePath, self);
    EXPECT_FALSE(own->arguments.empty());
    EXPECT_FALSE(buffer.empty());
}

} // namespace SpaceCleaningToolActivityTestCases
