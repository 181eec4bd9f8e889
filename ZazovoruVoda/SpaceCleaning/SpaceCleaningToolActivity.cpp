#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningToolActivity.h"

#include "ZazovoruVoda/Foundation/Text.h"
#include "ZazovoruVoda/Platform/ProcessTableReading.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningSimulators.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningText.h"

#include <algorithm>
#include <map>

namespace ZazovoruVoda::SpaceCleaningToolActivity {
namespace {

constexpr std::size_t kMaximumProcesses = 999'999;
constexpr std::size_t kMaximumArgumentAreaBytes = 16 * 1024 * 1024;
constexpr std::int64_t kMaximumArguments = 4096;
constexpr std::size_t kNameBytes = 1024;
constexpr std::size_t kPathBytes = 4096;

const std::set<std::string> &buildTools()
{
    static const std::set<std::string> names = {
        "xcodebuild",
        "swift",
        "swift-frontend",
        "swift-driver",
        "swift-build",
        "swift-package",
        "clang",
        "clang++",
        "XCBBuildService",
        "SWBBuildService",
        "swift-test",
        "swift-run",
        "sourcekit-lsp",
        // The compilers that fill ccache's build cache, and ccache itself.
        "ccache",
        "gcc",
        "g++",
        "cc",
        "c++",
    };
    return names;
}

const std::map<std::string, std::string, std::less<>> &executableTools()
{
    static const std::map<std::string, std::string, std::less<>> tools = {
        {"yarn", "yarn"},
        {"pnpm", "pnpm"},
        {"bun", "bun"},
        {"uv", "uv"},
        {"uvx", "uv"},
        {"cargo", "cargo"},
        {"go", "go"},
        {"carthage", "carthage"},
        {"deno", "deno"},
        {"chrome-headless-shell", "test-browser"},
        {"google chrome for testing", "test-browser"},
        {"headless_shell", "test-browser"},
        // Maven's launcher script, its wrapper and its daemon client, while they run before handing over to Java.
        {"mvn", "mvn"},
        {"mvnw", "mvn"},
        {"mvnd", "mvn"},
    };
    return tools;
}

/// The launchers of the JetBrains IDEs on Linux (the native launcher in the IDE's bin folder, named after the
/// product): the IDE runs inside that process, so the name alone tells that its caches are in use.
const std::set<std::string, std::less<>> &jetBrainsLaunchers()
{
    static const std::set<std::string, std::less<>> names = {
        "idea",     "pycharm",  "clion",     "goland",    "webstorm", "phpstorm",   "rider",
        "rubymine", "datagrip", "dataspell", "rustrover", "aqua",     "writerside",
    };
    return names;
}

/// A launcher name, or the shell script of the same name that older IDE versions start ("idea.sh").
bool isJetBrainsLauncher(std::string_view lowerName)
{
    if (lowerName.ends_with(".sh"))
        lowerName.remove_suffix(3);
    return jetBrainsLaunchers().contains(lowerName);
}

/// Maven runs as a Java process: its launcher's class-world loader, its wrapper's main class or its daemon, and
/// the Maven home the script passes along.
bool isMavenArgument(std::string_view argument)
{
    return argument.find("org.codehaus.plexus.classworlds.launcher.") != std::string_view::npos ||
           argument.find("org.apache.maven.wrapper.") != std::string_view::npos ||
           argument.find("org.mvndaemon.mvnd.") != std::string_view::npos || argument.starts_with("-Dmaven.home=");
}

const std::set<std::string, std::less<>> kNpmScripts = {"npm", "npx", "npm-cli.js", "npx-cli.js", "npm.js", "npx.js"};
const std::set<std::string, std::less<>> kYarnScripts = {"yarn", "yarn.js", "yarn.cjs", "yarnpkg"};
const std::set<std::string, std::less<>> kPnpmScripts = {"pnpm", "pnpm.cjs", "pnpm.js", "pnpx", "pnpx.cjs"};
const std::set<std::string> kNodeFallback = {"npm", "yarn", "pnpm", "playwright"};

bool contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

/// The last non-empty "/"-separated component; the whole text when it has none.
std::string fileName(std::string_view text)
{
    const auto components = SpaceCleaningText::splitDroppingEmpty(text, '/');
    return components.empty() ? std::string(text) : components.back();
}

/// "pip" followed only by decimal digits and ".": pip, pip3, pip3.12.
bool isPipName(std::string_view name)
{
    if (!name.starts_with("pip"))
        return false;
    return std::all_of(name.begin() + 3, name.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

std::string repaired(std::string_view bytes)
{
    return SpaceCleaningText::utf8(SpaceCleaningText::scalars(bytes));
}

} // namespace

InterpreterKind interpreterKind(std::string_view name)
{
    const std::string lower = Text::lowercased(name);
    if (lower == "env")
        return InterpreterKind::envDarireri;
    if (lower == "node" || lower == "nodejs")
        return InterpreterKind::nodeRuntime;
    if (lower == "sh" || lower == "bash" || lower == "zsh" || lower == "dash" || lower == "ksh")
        return InterpreterKind::shellInterpreter;
    if (lower.starts_with("ruby"))
        return InterpreterKind::rubyRuntime;
    if (lower.starts_with("python"))
        return InterpreterKind::pythonRuntime;
    if (lower == "java")
        return InterpreterKind::javaRuntime;
    if (lower == "php" || lower.starts_with("php8") || lower.starts_with("php7"))
        return InterpreterKind::phpRuntime;
    return InterpreterKind::otherProgram;
}

const std::set<std::string> &fallbackToolNames()
{
    static const std::set<std::string> names = {
        "npm", "brew", "pip",      "yarn", "pnpm",     "bun",        "uv",           "poetry",     "gradle", "cargo",
        "go",  "pod",  "carthage", "deno", "composer", "playwright", "test-browser", "xcodebuild", "swift",
    };
    return names;
}

std::set<std::string> identities(std::string_view executable, const std::vector<std::string> &arguments)
{
    std::set<std::string> tools;
    const std::string base = fileName(executable);
    if (buildTools().contains(base))
        tools.insert(base);

    const std::string lower = Text::lowercased(base);
    if (lower == "npm" || lower == "npx")
        tools.insert("npm");
    if (lower == "brew")
        tools.insert("brew");
    if (isPipName(lower))
        tools.insert("pip");
    if (const auto found = executableTools().find(lower); found != executableTools().end())
        tools.insert(found->second);
    if (isJetBrainsLauncher(lower))
        tools.insert("jetbrains");

    const std::vector<std::string> working = arguments.empty()
                                                 ? std::vector<std::string>()
                                                 : std::vector<std::string>(arguments.begin() + 1, arguments.end());
    std::vector<std::string> pathArguments;
    for (const auto &argument : working)
        if (contains(argument, "/"))
            pathArguments.push_back(argument);
    std::vector<std::string> candidates = pathArguments;
    const auto firstOperand = std::find_if(working.begin(), working.end(),
                                           [](const std::string &argument) { return !argument.starts_with("-"); });
    if (firstOperand != working.end())
        candidates.push_back(*firstOperand);

    const auto anyCandidate = [&](auto &&predicate) {
        return std::any_of(candidates.begin(), candidates.end(), predicate);
    };
    const auto lowerFileName = [](const std::string &text) { return Text::lowercased(fileName(text)); };

    switch (interpreterKind(lower)) {
    case InterpreterKind::envDarireri: {
        const auto command = std::find_if(working.begin(), working.end(), [](const std::string &argument) {
            return !argument.starts_with("-") && !contains(argument, "=");
        });
        // The nested call sees at least one argument fewer, so the recursion ends.
        if (command != working.end())
            tools.merge(identities(*command, std::vector<std::string>(command, working.end())));
        break;
    }
    case InterpreterKind::nodeRuntime:
        if (anyCandidate([&](const std::string &c) {
                return kNpmScripts.contains(lowerFileName(c)) || contains(c, "/node_modules/npm/bin/");
            }))
            tools.insert("npm");
        if (anyCandidate([&](const std::string &c) {
                return kYarnScripts.contains(lowerFileName(c)) || contains(c, "/node_modules/yarn/bin/");
            }))
            tools.insert("yarn");
        if (anyCandidate([&](const std::string &c) {
                return kPnpmScripts.contains(lowerFileName(c)) || contains(c, "/node_modules/pnpm/bin/");
            }))
            tools.insert("pnpm");
        if (anyCandidate([&](const std::string &c) {
                return lowerFileName(c) == "playwright" || contains(c, "/node_modules/playwright/") ||
                       contains(c, "/node_modules/@playwright/test/") || contains(c, "/node_modules/playwright-core/");
            }))
            tools.insert("playwright");
        break;
    case InterpreterKind::shellInterpreter:
        if (std::any_of(pathArguments.begin(), pathArguments.end(), [](const std::string &argument) {
                return fileName(argument) == "brew" || argument.ends_with("/Library/Homebrew/brew.sh");
            }))
            tools.insert("brew");
        if (std::any_of(pathArguments.begin(), pathArguments.end(), [](const std::string &argument) {
                const std::string name = fileName(argument);
                return name == "mvn" || name == "mvnw";
            }))
            tools.insert("mvn");
        if (std::any_of(pathArguments.begin(), pathArguments.end(),
                        [&](const std::string &argument) { return isJetBrainsLauncher(lowerFileName(argument)); }))
            tools.insert("jetbrains");
        break;
    case InterpreterKind::rubyRuntime:
        if (std::any_of(working.begin(), working.end(),
                        [](const std::string &argument) { return argument.ends_with("/Homebrew/brew.rb"); }))
            tools.insert("brew");
        if (anyCandidate([](const std::string &c) { return fileName(c) == "pod" || contains(c, "/gems/cocoapods-"); }))
            tools.insert("pod");
        break;
    case InterpreterKind::pythonRuntime: {
        std::optional<std::string> module;
        const auto flag = std::find(working.begin(), working.end(), "-m");
        if (flag != working.end() && flag + 1 != working.end())
            module = Text::lowercased(*(flag + 1));
        if (module && (isPipName(*module) || module->starts_with("pip.")))
            tools.insert("pip");
        if (anyCandidate([&](const std::string &c) { return isPipName(lowerFileName(c)); }))
            tools.insert("pip");
        if (anyCandidate([&](const std::string &c) { return lowerFileName(c) == "poetry"; }))
            tools.insert("poetry");
        if (module == "poetry")
            tools.insert("poetry");
        break;
    }
    case InterpreterKind::javaRuntime:
        if (std::any_of(working.begin(), working.end(),
                        [](const std::string &argument) { return contains(argument, "org.gradle."); }))
            tools.insert("gradle");
        if (std::any_of(working.begin(), working.end(), isMavenArgument))
            tools.insert("mvn");
        // An IDE started by its script runs in Java with the platform's main class.
        if (std::any_of(working.begin(), working.end(),
                        [](const std::string &argument) { return argument == "com.intellij.idea.Main"; }))
            tools.insert("jetbrains");
        break;
    case InterpreterKind::phpRuntime:
        if (anyCandidate([&](const std::string &c) {
                const std::string name = lowerFileName(c);
                return name == "composer" || name == "composer.phar";
            }))
            tools.insert("composer");
        break;
    case InterpreterKind::otherProgram:
        break;
    }
    return tools;
}

std::optional<ProcessArguments> parseProcessArguments(std::string_view executablePath, std::string_view area)
{
    if (executablePath.empty() || area.empty() || area.back() != '\0')
        return std::nullopt;
    ProcessArguments result;
    result.executablePath = repaired(executablePath.substr(0, executablePath.find('\0')));
    if (result.executablePath.empty())
        return std::nullopt;
    std::size_t start = 0;
    while (start < area.size()) {
        const std::size_t end = area.find('\0', start);
        if (static_cast<std::int64_t>(result.arguments.size()) >= kMaximumArguments)
            return std::nullopt;
        result.arguments.push_back(repaired(area.substr(start, end - start)));
        start = end + 1;
    }
    return result;
}

std::optional<ProcessArguments> processArguments(const ProcessTableReading &table, std::int32_t pid,
                                                 std::vector<char> &buffer)
{
    if (buffer.empty()) {
        const auto size = table.maximumArgumentBytes();
        if (!size || *size < 1 || *size > kMaximumArgumentAreaBytes)
            return std::nullopt;
        buffer.assign(*size, '\0');
    }
    const auto length = table.readArgumentArea(pid, buffer);
    if (!length || *length == 0 || *length > buffer.size())
        return std::nullopt;
    const auto executable = table.executablePath(pid, kPathBytes);
    if (!executable)
        return std::nullopt;
    return parseProcessArguments(*executable, std::string_view(buffer.data(), *length));
}

namespace {

/// The process ids, or none when the table cannot be read or its size is implausible.
std::optional<std::vector<std::int32_t>> readProcessList(const ProcessTableReading &table)
{
    auto identifiers = table.processIdentifiers();
    if (!identifiers || identifiers->empty() || identifiers->size() > kMaximumProcesses)
        return std::nullopt;
    std::erase_if(*identifiers, [](std::int32_t pid) { return pid <= 0; });
    return identifiers;
}

} // namespace

std::set<std::string> currentIdentities(const ProcessTableReading &table)
{
    const auto identifiers = readProcessList(table);
    if (!identifiers)
        return fallbackToolNames();
    std::set<std::string> tools;
    std::vector<char> buffer;
    for (const std::int32_t pid : *identifiers) {
        const auto rawName = table.shortName(pid, kNameBytes);
        if (!rawName || rawName->empty())
            continue;
        const std::string name = repaired(rawName->substr(0, rawName->find('\0')));
        if (name.empty())
            continue;
        const InterpreterKind kind = interpreterKind(name);
        if (kind == InterpreterKind::otherProgram) {
            tools.merge(identities(name, {name}));
            continue;
        }
        if (const auto arguments = processArguments(table, pid, buffer)) {
            tools.merge(identities(arguments->executablePath, arguments->arguments));
        } else if (kind == InterpreterKind::javaRuntime) {
            tools.insert("gradle");
        } else if (kind == InterpreterKind::nodeRuntime) {
            tools.insert(kNodeFallback.begin(), kNodeFallback.end());
        }
    }
    return tools;
}

std::vector<std::string> currentExecutablePaths(const ProcessTableReading &table)
{
    const auto identifiers = readProcessList(table);
    if (!identifiers)
        return {};
    std::set<std::string> paths;
    for (const std::int32_t pid : *identifiers) {
        const auto path = table.executablePath(pid, kPathBytes);
        if (!path || path->empty())
            continue;
        const std::string text = repaired(path->substr(0, path->find('\0')));
        if (!text.empty())
            paths.insert(text);
    }
    return {paths.begin(), paths.end()};
}

std::set<std::string> currentSimulatorReferences(const ProcessTableReading &table)
{
    const auto identifiers = readProcessList(table);
    if (!identifiers)
        return {std::string(SpaceCleaningSimulators::kUnknownReferences)};
    std::set<std::string> references;
    std::vector<char> buffer;
    for (const std::int32_t pid : *identifiers)
        if (const auto arguments = processArguments(table, pid, buffer))
            references.merge(SpaceCleaningSimulators::references(arguments->executablePath, arguments->arguments));
    return references;
}

} // namespace ZazovoruVoda::SpaceCleaningToolActivity
