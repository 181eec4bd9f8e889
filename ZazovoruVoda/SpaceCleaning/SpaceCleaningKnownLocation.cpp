#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningKnownLocation.h"

#include "ZazovoruVoda/Foundation/Text.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningText.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningURL.h"

#include <charconv>

namespace ZazovoruVoda {

namespace {

using Location = SpaceCleaningKnownLocation;
using G = Location::Granularity;
using C = Location::Category;

const std::set<std::string> kNodeTools{"npm", "npx", "yarn", "pnpm", "bun"};

// The places of the Linux builds of each tool: the XDG cache folder where the tool follows it (pip, go, uv, yarn,
// pnpm, JetBrains, ms-playwright, electron, ...), its own dot folder otherwise. Tools that exist only on the
// original platform (CocoaPods, Carthage) keep their places and find nothing here.
std::vector<Location> makeTable()
{
    std::vector<Location> rows;
    const auto add = [&rows](std::string path, G granularity, C category, std::set<std::string> tools,
                             std::vector<std::string> prefixes, std::optional<std::string> command, bool locks,
                             bool developmentNames, bool links, bool bulk, std::optional<std::string> scopeTitle,
                             std::string title, std::string reason, std::string impact) {
        rows.push_back(Location{std::move(path), granularity, category, std::move(title), std::move(reason),
                                std::move(impact), std::move(tools), std::move(prefixes), std::move(command), locks,
                                developmentNames, links, bulk, std::move(scopeTitle)});
    };
    const std::nullopt_t none = std::nullopt;
    add(".npm/_cacache", G::children, C::toolCache, {"npm", "npx"}, {}, "npm cache clean --force", false, false, false,
        false, none, "npm 下载缓存", "npm 下载过的依赖包副本。", "下次安装依赖时会重新下载，不影响已经安装好的项目。");
    add(".cache/Homebrew", G::children, C::toolCache, {"brew"}, {}, "brew cleanup --prune=all", false, false, false,
        false, none, "Homebrew 下载缓存", "Homebrew 下载过的安装包与元数据。",
        "重新安装或升级软件时会重新下载，已安装的软件不受影响。");
    add(".cache/pip", G::children, C::toolCache, {"pip", "pip3"}, {}, "pip cache purge", false, false, false, false,
        none, "pip 下载缓存", "pip 下载过的 Python 包副本。", "下次安装 Python 包时会重新下载，已安装的环境不受影响。");
    add(".cache/org.swift.swiftpm", G::children, C::toolCache,
        {"swift", "swift-package", "swift-build", "xcodebuild", "XCBBuildService", "SWBBuildService"}, {}, none, false,
        false, false, false, none, "Swift Package 缓存", "Swift Package Manager 共享的依赖下载副本。",
        "下次解析依赖时会重新下载。");
    add(".cache/yarn", G::root, C::toolCache, {"yarn"}, {}, "yarn cache clean", true, true, false, true, none,
        "Yarn 下载缓存", "Yarn 1 下载并解压过的依赖包。", "下次安装依赖时会重新下载，不影响已经安装好的项目。");
    add(".yarn/berry/cache", G::children, C::toolCache, {"yarn"}, {}, "yarn cache clean --all", true, false, false,
        false, "Yarn 全局缓存", "Yarn 全局缓存", "Yarn 2 及以上版本共享的依赖压缩包。",
        "下次安装依赖时会重新下载；项目内的 .yarn/cache 不在此处。");
    add(".cache/pnpm", G::root, C::toolCache, {"pnpm"}, {}, none, true, true, true, false, none, "pnpm 元数据缓存",
        "pnpm 查询过的包元数据与临时执行的工具。依赖文件本身保存在 pnpm store，不在这里。",
        "下次安装或临时执行工具时会重新获取。");
    add(".cache/uv", G::children, C::toolCache, {"uv"}, {}, "uv cache clean", true, true, false, true, "uv 缓存",
        "uv 缓存", "uv 下载和构建过的 Python 包。", "下次创建环境或安装包时会重新下载或构建，已有虚拟环境不受影响。");
    // A JetBrains IDE is in use while its launcher runs ("jetbrains", the running-tool detection) or while a
    // desktop entry of it runs: Flatpak's "com.jetbrains.*" and the "jetbrains-*" entries the IDEs and the
    // Toolbox write.
    add(std::string(Location::kJetBrainsPath), G::children, C::toolCache, {"jetbrains"},
        {"com.jetbrains.", "jetbrains-"}, none, true, true, false, false, "JetBrains 缓存", "JetBrains 缓存",
        "JetBrains IDE 的缓存与索引。", "IDE 下次打开项目时会重新建立索引，可能需要几分钟。");
    add(".cache/pypoetry", G::children, C::toolCache, {"poetry"}, {}, none, true, false, false, false, "Poetry 缓存",
        "Poetry 缓存", "Poetry 下载过的包与构建产物。", "下次安装依赖时会重新下载。");
    add(".gradle/caches", G::children, C::toolCache, {"gradle"}, {}, none, true, false, false, true, "Gradle 缓存",
        "Gradle 缓存", "Gradle 下载的依赖与构建缓存。", "下次构建时会重新下载依赖，首次构建会变慢。");
    add(".gradle/wrapper/dists", G::children, C::toolCache, {"gradle"}, {}, none, true, false, false, false,
        "Gradle 发行版", "Gradle 发行版", "Gradle Wrapper 下载的 Gradle 版本。",
        "使用对应版本的项目下次构建时会重新下载。");
    add(".cargo/registry", G::children, C::toolCache, {"cargo"}, {}, none, true, false, false, true, "Cargo 依赖缓存",
        "Cargo 依赖缓存", "Cargo 下载的 crate 索引、压缩包和解压源码。",
        "下次构建 Rust 项目时会重新下载；已安装的命令行工具不在此处。");
    add(".cache/go-build", G::root, C::toolCache, {"go"}, {}, "go clean -cache", true, false, false, true, none,
        "Go 构建缓存", "Go 编译和测试的中间结果。", "下次构建或测试 Go 项目时会重新编译，首次会变慢。");
    add("Library/Caches/CocoaPods", G::root, C::toolCache, {"pod"}, {}, "pod cache clean --all", true, true, false,
        false, none, "CocoaPods 缓存", "CocoaPods 下载过的依赖与规格仓库副本。", "下次执行 pod install 时会重新下载。");
    add("Library/Caches/org.carthage.CarthageKit", G::root, C::toolCache, {"carthage"}, {}, none, true, true, false,
        false, none, "Carthage 缓存", "Carthage 下载过的依赖与二进制。", "下次构建依赖时会重新下载。");
    add(".cache/deno", G::root, C::toolCache, {"deno"}, {}, none, true, false, false, false, none, "Deno 缓存",
        "Deno 下载和编译过的模块。", "下次运行相关脚本时会重新下载。");
    add(".cache/composer", G::root, C::toolCache, {"composer"}, {}, "composer clear-cache", true, false, false, false,
        none, "Composer 缓存", "Composer 下载过的 PHP 依赖。", "下次安装依赖时会重新下载。");
    add(".cache/node-gyp", G::root, C::toolCache, kNodeTools, {}, none, false, false, false, false, none,
        "node-gyp 头文件缓存", "编译 Node 原生模块时下载的 Node 头文件。", "下次编译原生模块时会重新下载。");
    add(".cache/electron", G::root, C::toolCache, kNodeTools, {}, none, false, false, true, false, none,
        "Electron 下载缓存", "安装 Electron 项目时下载的 Electron 程序包。", "下次安装相关项目时会重新下载。");
    add(".cache/electron-builder", G::root, C::toolCache, kNodeTools, {}, none, false, false, true, false, none,
        "electron-builder 缓存", "打包 Electron 应用时下载的工具与运行时。", "下次打包时会重新下载。");
    add(".cache/ms-playwright", G::root, C::toolDownload, {"playwright", "test-browser"}, {}, none, false, false, true,
        false, none, "Playwright 浏览器", "Playwright 自动化测试下载的浏览器。",
        "删除后需要先运行 npx playwright install 重新下载，测试才能继续运行。");
    add(".cache/puppeteer", G::children, C::toolDownload, {"test-browser"}, {}, none, false, false, true, false,
        "Puppeteer 浏览器", "Puppeteer 浏览器", "Puppeteer 下载的测试浏览器。",
        "删除后需要重新安装 Puppeteer 浏览器，相关脚本才能继续运行。");
    add(".m2/repository", G::children, C::toolCache, {"mvn"}, {}, none, true, false, false, true, "Maven 本地仓库",
        "Maven 本地仓库", "Maven 下载的依赖与插件。", "下次构建时会重新下载依赖，首次构建会变慢。");
    add(".codex/sessions", G::months, C::assistantRecord, {}, {}, none, false, false, false, false, "Codex 会话记录",
        "Codex 会话记录", "Codex 保存的对话原文、工具调用与输出，按会话开始的月份汇总。",
        "删除后无法在 Codex 中继续或回看这些对话；移入废纸篓期间仍可从清理记录恢复。");
    add(".codex/visualizations", G::months, C::assistantRecord, {}, {}, none, false, true, true, false,
        "Codex 可视化与截图", "Codex 可视化与截图", "Codex 会话中生成的网页原型、截图和渲染结果，按月份汇总。",
        "删除后，对应会话中的图片和原型无法再打开。");
    add(".claude/projects", G::children, C::assistantRecord, {}, {}, none, false, false, false, false,
        "Claude Code 会话记录", "Claude Code 会话记录", "Claude Code 为这个项目保存的对话记录与工具输出。",
        "删除后无法在 Claude Code 中继续或回看这些会话；记忆与设置不在此处。");
    return rows;
}

bool endsWithRowPath(const std::string &path, const std::string &rowPath)
{
    const std::string suffix = "/" + rowPath;
    return path.size() >= suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The path a row's flag test looks at: the item itself for root rows, its parent for children rows and its
// grandparent for months rows (none where the flag test skips months rows).
template <class Flag> bool anyRowMatches(const SpaceCleaningURL &url, Flag flag, bool includesMonths)
{
    if (!url.isFileURL())
        return false;
    for (const auto &row : Location::all()) {
        if (!flag(row))
            continue;
        std::string path;
        switch (row.granularity) {
        case G::root:
            path = url.path();
            break;
        case G::children:
            path = url.deletingLastPathComponent().path();
            break;
        case G::months:
            if (!includesMonths)
                continue;
            path = url.deletingLastPathComponent().deletingLastPathComponent().path();
            break;
        }
        if (endsWithRowPath(path, row.path))
            return true;
    }
    return false;
}

bool isDecimalDigits(std::string_view text)
{
    if (text.empty())
        return false;
    for (const char character : text)
        if (character < '0' || character > '9')
            return false;
    return true;
}

// A decimal integer with an optional leading sign, as a whole.
std::optional<std::int64_t> signedDecimal(std::string_view text)
{
    std::string_view digits = text;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (!isDecimalDigits(digits))
        return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return negative ? -value : value;
}

} // namespace

const std::vector<SpaceCleaningKnownLocation> &SpaceCleaningKnownLocation::all()
{
    static const std::vector<SpaceCleaningKnownLocation> table = makeTable();
    return table;
}

const std::vector<SpaceCleaningKnownLocation> &SpaceCleaningKnownLocation::itemized()
{
    static const std::vector<SpaceCleaningKnownLocation> rows = [] {
        std::vector<SpaceCleaningKnownLocation> selected;
        for (const auto &row : all())
            if (row.granularity != Granularity::root)
                selected.push_back(row);
        return selected;
    }();
    return rows;
}

std::string SpaceCleaningKnownLocation::rootBelow(std::string_view homePath) const
{
    const std::string base = homePath == "/" ? std::string() : std::string(homePath);
    return base + "/" + path;
}

bool SpaceCleaningKnownLocation::isBulkItem(const SpaceCleaningURL &url)
{
    return anyRowMatches(
        url, [](const Location &row) { return row.bulk; }, false);
}

bool SpaceCleaningKnownLocation::allowsDevelopmentNamesAt(const SpaceCleaningURL &url)
{
    return anyRowMatches(
        url, [](const Location &row) { return row.allowsDevelopmentNames; }, true);
}

std::optional<SpaceCleaningKnownLocation::VersionedName>
SpaceCleaningKnownLocation::versionedName(std::string_view name)
{
    const std::u32string scalars = SpaceCleaningText::scalars(name);
    std::size_t first = 0;
    while (first < scalars.size() && !SpaceCleaningText::isNumeric(scalars[first]))
        ++first;
    if (first == scalars.size() || first == 0)
        return std::nullopt;
    for (std::size_t index = 0; index < first; ++index)
        if (!SpaceCleaningText::isLetter(scalars[index]))
            return std::nullopt;
    const std::string rest = SpaceCleaningText::utf8(std::u32string_view(scalars).substr(first));
    const auto parts = SpaceCleaningText::split(rest, '.');
    if (parts.size() < 2)
        return std::nullopt;
    for (const auto &part : parts)
        if (!SpaceCleaningText::isAllNumeric(part))
            return std::nullopt;
    if (Text::characterCount(parts.front()) != 4)
        return std::nullopt;
    VersionedName result{SpaceCleaningText::utf8(std::u32string_view(scalars).substr(0, first)), {}};
    for (const auto &part : parts) {
        // Numeric characters beyond ASCII digits ("٢", "½") and numbers too large for 64 bits do not convert.
        if (!isDecimalDigits(part))
            continue;
        std::int64_t value = 0;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (error == std::errc() && end == part.data() + part.size())
            result.version.push_back(value);
    }
    return result;
}

std::optional<std::string> SpaceCleaningKnownLocation::monthTitle(std::string_view year, std::string_view month)
{
    if (Text::characterCount(year) != 4 || !signedDecimal(year))
        return std::nullopt;
    const auto monthNumber = signedDecimal(month);
    if (!monthNumber || *monthNumber < 1 || *monthNumber > 12 || Text::characterCount(month) > 2)
        return std::nullopt;
    return std::string(year) + " 年 " + std::to_string(*monthNumber) + " 月";
}

} // namespace ZazovoruVoda
