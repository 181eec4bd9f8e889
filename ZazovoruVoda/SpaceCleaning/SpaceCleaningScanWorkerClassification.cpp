#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScanOpen.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScanPathText.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScanWorker.h"

#include <algorithm>
#include <cctype>

namespace ZazovoruVoda {

namespace {

using SpaceCleaningScanPathText::hasParent;
using SpaceCleaningScanPathText::isWithin;
using SpaceCleaningScanPathText::isWithinJoined;
using SpaceCleaningScanPathText::lowered;
using SpaceCleaningScanPathText::parentPath;
using SpaceCleaningScanPathText::startsWith;

SpaceCleaningClassification make(SpaceCleaningKind kind, SpaceCleaningGroup group, std::string reason,
                                 std::string impact)
{
    SpaceCleaningClassification result;
    result.kind = kind;
    result.group = group;
    result.reason = std::move(reason);
    result.impact = std::move(impact);
    return result;
}

const std::set<std::string> kPackageExtensions = {
    "app",          "xcarchive", "dsym",  "pkg",     "bundle", "framework", "plugin",     "photoslibrary",
    "photolibrary", "rtfd",      "pages", "numbers", "key",    "xcodeproj", "xcworkspace"};

/// Installer media wherever they lie: Debian and RPM packages.
bool isInstallerPackageExtension(const std::string &extension)
{
    return extension == "deb" || extension == "rpm";
}

// The Toolbox only installs and updates the IDEs; while it alone runs their caches are free to go.
bool isJetBrainsToolbox(const std::string &identifier)
{
    return identifier == "com.jetbrains.toolbox" || identifier == "jetbrains-toolbox";
}

/// Installer media only where a download lands (Downloads, Desktop): an AppImage anywhere else is a program the
/// user installed by putting it there.
bool isDownloadedInstallerExtension(const std::string &extension)
{
    return extension == "appimage" || extension == "flatpakref" || extension == "run";
}

std::string uppercased(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

} // namespace

bool SpaceCleaningScanWorker::isInUserDirectory(std::string_view path, XdgUserDirectories::Key key) const
{
    // The folders of `places.userDirectoryPaths(key)`, read in place: classification asks this for every item.
    if (const auto &first = places.userDirectory(key); first && isWithin(path, *first))
        return true;
    return std::any_of(places.secondUserDirectories.begin(), places.secondUserDirectories.end(),
                       [&](const auto &second) { return second.first == key && isWithin(path, second.second); });
}

bool SpaceCleaningScanWorker::isInstallerMediaExtension(const std::string &extension)
{
    return isInstallerPackageExtension(extension) || isDownloadedInstallerExtension(extension);
}

bool SpaceCleaningScanWorker::isInCompilerCache(std::string_view path) const
{
    return isWithin(path, m_rules->compilerCacheRoot());
}

bool SpaceCleaningScanWorker::isCompilerCacheFolder(const SpaceCleaningURL &url) const
{
    return url.isFileURL() && url.path() == m_rules->compilerCacheRoot() &&
           SpaceCleaningBuildOutputs::isCompilerCache(url);
}

bool SpaceCleaningScanWorker::isUnderHomePath(std::string_view path, const std::string &relativePath) const
{
    // isWithin(path, homePrefix() + "/" + relativePath), compared in place: judging asks this a dozen
    // times per item, and building the root text each time cost more than the answer.
    const std::size_t prefix = homePath == "/" ? 0 : homePath.size();
    const std::size_t rootSize = prefix + 1 + relativePath.size();
    if (path.size() < rootSize || path.compare(0, prefix, homePath, 0, prefix) != 0 || path[prefix] != '/' ||
        path.compare(prefix + 1, relativePath.size(), relativePath) != 0)
        return false;
    return path.size() == rootSize || path[rootSize] == '/';
}

bool SpaceCleaningScanWorker::isUnderHome(const SpaceCleaningURL &url, const std::string &relativePath) const
{
    return url.isFileURL() && isUnderHomePath(url.path(), relativePath);
}

const SpaceCleaningScanWorker::KnownRoot *SpaceCleaningScanWorker::knownRoot(const SpaceCleaningURL &url) const
{
    if (!url.isFileURL())
        return nullptr;
    return m_knownRootFinder.find(knownRoots, url.path());
}

std::optional<SpaceCleaningBuildOutputs::Kind> SpaceCleaningScanWorker::buildOutputKind(const SpaceCleaningURL &url)
{
    // The place and the name settle most items without the disk; only the answers that read it are kept, so the
    // cache holds build outputs, not every item of the scan.
    const SpaceCleaningPathView path = url.path();
    // Applications' own folders hold no projects: a "build" folder there is theirs.
    if (isWithin(path, places.cacheHome) || isWithin(path, places.dataHome) || isWithin(path, places.configHome) ||
        isWithin(path, places.stateHome))
        return std::nullopt;
    const std::string name = lowered(url.lastPathComponent());
    const bool candidateName = (name.size() > 9 && name.ends_with(".xcresult")) || name == ".build" ||
                               name == "target" || SpaceCleaningBuildOutputs::isBuildFolderName(name) ||
                               name.find("deriveddata") != std::string::npos ||
                               SpaceCleaningBuildOutputs::isModuleCacheName(name);
    if (!candidateName)
        return std::nullopt;
    if (const auto cached = buildOutputCache.find(path); cached != buildOutputCache.end())
        return cached->second;
    const auto answer = SpaceCleaningBuildOutputs::kind(url);
    buildOutputCache.emplace(path, answer);
    return answer;
}

bool SpaceCleaningScanWorker::isPackage(const SpaceCleaningURL &url) const
{
    const SpaceCleaningPathView path = url.path();
    if (hasParent(path, generalCachesPath))
        return false;
    // Linux has no package bit in its file metadata; the extension list is the whole test.
    return kPackageExtensions.count(lowered(url.pathExtension())) != 0;
}

bool SpaceCleaningScanWorker::isInsidePackage(const SpaceCleaningURL &url) const
{
    std::string current = url.path();
    while (current != "/") {
        const std::string parent = parentPath(current);
        if (parent == current)
            break;
        if (parent != "/" && isPackage(SpaceCleaningURL::fileURL(parent, true)))
            return true;
        current = parent;
    }
    return false;
}

bool SpaceCleaningScanWorker::isInstalledApplicationLocation(const SpaceCleaningURL &url) const
{
    const SpaceCleaningPathView path = url.path();
    return isWithin(path, "/Applications") || isWithin(path, "/System/Applications") ||
           isUnderHomePath(path, "Applications");
}

bool SpaceCleaningScanWorker::touchesRunningExecutable(const SpaceCleaningURL &url) const
{
    const SpaceCleaningPathView path = url.path();
    for (const auto &running : runningPaths)
        if (path == running || startsWith(path, running + "/") || startsWith(running, path + "/"))
            return true;
    return false;
}

bool SpaceCleaningScanWorker::isRelatedToolRunning(const SpaceCleaningURL &url)
{
    const SpaceCleaningPathView path = url.path();
    const auto toolActive = [&](std::initializer_list<const char *> names) {
        return std::any_of(names.begin(), names.end(),
                           [&](const char *name) { return context.activeToolNames.count(name) != 0; });
    };
    // Made only for the browser places that ask: most items are in none of them.
    std::optional<std::vector<std::string>> applicationNamesMade;
    const auto applicationNames = [&]() -> const std::vector<std::string> & {
        if (!applicationNamesMade) {
            applicationNamesMade.emplace();
            for (const auto &application : context.runningApplicationURLs)
                applicationNamesMade->push_back(lowered(application.lastPathComponent()));
        }
        return *applicationNamesMade;
    };
    const auto applicationStarts = [&](const std::string &prefix) {
        const auto &names = applicationNames();
        return std::any_of(names.begin(), names.end(),
                           [&](const std::string &name) { return startsWith(name, prefix); });
    };
    const auto identifierStarts = [&](const std::string &prefix) {
        return std::any_of(runningBundleIdentifiers.begin(), runningBundleIdentifiers.end(),
                           [&](const std::string &identifier) { return startsWith(identifier, prefix); });
    };
    if (isWithin(path, generalCachesPath) && path != generalCachesPath) {
        const std::string first(path.substr(generalCachesPath.size() + 1, path.find('/', generalCachesPath.size() + 1) -
                                                                              (generalCachesPath.size() + 1)));
        if (runningBundleIdentifiers.count(lowered(first)) != 0)
            return true;
    }
    // Running applications are named by their desktop entries ("google-chrome.desktop", "firefox.desktop",
    // "org.mozilla.firefox.desktop" from Flatpak).
    if (isWithinJoined(path, places.cacheHome, "google-chrome"))
        return applicationStarts("google-chrome") || identifierStarts("google-chrome") ||
               identifierStarts("com.google.chrome");
    if (isWithinJoined(path, places.cacheHome, "chromium"))
        return applicationStarts("chromium") || identifierStarts("chromium") ||
               identifierStarts("org.chromium.chromium");
    if (isWithinJoined(path, places.cacheHome, "mozilla/firefox"))
        return applicationStarts("firefox") || identifierStarts("firefox") || identifierStarts("org.mozilla.firefox");
    if (isInCompilerCache(path))
        return toolActive({"ccache", "gcc", "g++", "cc", "c++", "clang", "clang++", "make", "ninja", "cmake"});
    using BuildKind = SpaceCleaningBuildOutputs::Kind;
    if (const auto kind = buildOutputKind(url)) {
        switch (*kind) {
        case BuildKind::swiftPackage:
            return toolActive({"swift", "swift-build", "swift-package", "swift-test", "swift-run", "swift-frontend",
                               "swift-driver", "sourcekit-lsp"});
        case BuildKind::derivedData:
        case BuildKind::moduleCache:
            return toolActive({"xcodebuild", "swift-frontend", "swift-driver", "clang"});
        case BuildKind::testResult:
            return toolActive({"xcodebuild"});
        case BuildKind::cmakeBuild:
        case BuildKind::mesonBuild:
        case BuildKind::cargoTarget: {
            const auto &tools = SpaceCleaningBuildOutputs::relatedTools(*kind);
            return std::any_of(tools.begin(), tools.end(),
                               [&](const std::string &tool) { return context.activeToolNames.count(tool) != 0; });
        }
        }
    }
    const KnownRoot *known = knownRoot(url);
    if (known == nullptr || known->rule.category == SpaceCleaningKnownLocation::Category::assistantRecord)
        return false;
    for (const auto &tool : known->rule.tools)
        if (context.activeToolNames.count(tool) != 0)
            return true;
    for (const auto &prefix : known->rule.bundlePrefixes) {
        const std::string lower = lowered(prefix);
        for (const auto &identifier : runningBundleIdentifiers)
            if (startsWith(identifier, lower) && !isJetBrainsToolbox(identifier))
                return true;
    }
    return false;
}

SpaceCleaningClassification SpaceCleaningScanWorker::classify(const SpaceCleaningURL &url,
                                                              const SpaceCleaningFileIdentity &identity)
{
    using Kind = SpaceCleaningKind;
    using Group = SpaceCleaningGroup;
    const SpaceCleaningPathView path = url.path();
    const std::string extension = lowered(url.pathExtension());
    const bool isDirectory = identity.isDirectory();
    const bool isRegular = identity.isRegularFile();
    const bool cachesChild = hasParent(path, generalCachesPath);
    const bool inDownloadsOrDesktop = isInUserDirectory(path, XdgUserDirectories::Key::download) ||
                                      isInUserDirectory(path, XdgUserDirectories::Key::desktop);

    if (identity.isSymbolicLink())
        return make(Kind::symbolicLink, Group::protected_, "符号链接默认保留，未跟随目标。",
                    "链接大小不代表目标占用。");
    if (const auto flags = flagsOf(url); flags && (*flags & 0x40000000U) != 0)
        return make(Kind::cloudPlaceholder, Group::protected_, "云端内容尚未下载到本机，本次保留。",
                    "不触发下载，不计入本机可清理容量。");
    if (isDirectory)
        if (auto simulator = simulatorClassificationFor(url))
            return *simulator;
    if (isUnderHomePath(path, "Library/Developer/CoreSimulator"))
        return make(Kind::unsupported, Group::protected_, "Xcode 模拟器服务的内部数据，保留。",
                    "模拟器在「开发与归档」范围中按设备列出，只能整台删除。");
    if (auto reason = developmentReason(url, identity))
        return make(Kind::developmentEnvironment, Group::protected_, *reason,
                    "依赖仍可能用于构建或调试，不提供内部文件清理。");
    if (isReleaseArchiveLocation(url) || SpaceCleaningPathTests::isReleaseArtifactFile(url))
        return make(extension == "xcarchive" ? Kind::releaseArchive : Kind::releaseMaterial, Group::protected_,
                    "正式发布档案或关联材料，保留原件。", "用于发布、更新和问题定位。");

    // The title and whole-folder flag of a build output or known location item (rows 7 and 12).
    const auto buildKind = isDirectory ? buildOutputKind(url) : std::nullopt;
    const bool compilerCache = isDirectory && isCompilerCacheFolder(url);
    const auto titled = [&](SpaceCleaningClassification result) {
        if (compilerCache) {
            result.title = SpaceCleaningBuildOutputs::compilerCacheTitle();
            result.bulk = true;
        } else if (buildKind) {
            result.title = SpaceCleaningBuildOutputs::titlePrefix(*buildKind) + buildOutputLabel(url, *buildKind);
            result.bulk = true;
        } else if (const KnownRoot *known = knownRoot(url);
                   known && known->rule.category != SpaceCleaningKnownLocation::Category::assistantRecord) {
            if (auto located = knownLocationClassification(url, identity, *known))
                result.title = located->title;
            result.bulk = known->rule.bulk;
        }
        return result;
    };
    if (touchesRunningExecutable(url) || isRelatedToolRunning(url))
        return titled(make(Kind::runningApplication, Group::protected_, "关联应用或开发工具正在运行，本次保留。",
                           "退出相关应用后重新扫描。"));
    if (isRegular && identity.linkCount >= 2)
        return make(Kind::hardLink, Group::protected_, "文件存在多个硬链接，默认保留。",
                    "删除一个路径不等于释放对应空间。");
    if (extension == "app" && !cachesChild) {
        if (isInstalledApplicationLocation(url))
            return make(Kind::installedApplication, Group::protected_, "已安装应用，需通过单独卸载流程处理。",
                        "不纳入文件清理。");
        auto result = make(Kind::unknownApplication, Group::protected_, "尚未确认是测试副本还是需要保留的导出 App。",
                           "不能仅凭名称、签名或公证状态判断用途。");
        result.testable = true;
        return result;
    }
    if (isRegular && extension == "appimage" && !inDownloadsOrDesktop)
        return make(Kind::installedApplication, Group::protected_, "已安装应用，需通过单独卸载流程处理。",
                    "不纳入文件清理。");
    if (extension == "xcarchive" && !cachesChild) {
        auto result = make(Kind::unknownArchive, Group::protected_, "归档用途待确认，默认保留。",
                           "确认仅用于测试且不是需保留的唯一归档后，可手动复核。");
        result.testable = true;
        return result;
    }
    // ccache's whole cache folder is one rebuildable item, as Go's build cache is.
    if (compilerCache)
        return titled(make(Kind::derivedData, Group::rebuildable, SpaceCleaningBuildOutputs::compilerCacheReason(),
                           SpaceCleaningBuildOutputs::compilerCacheImpact(url)));
    if (buildKind) {
        auto result =
            titled(make(Kind::developmentFile, Group::review, SpaceCleaningBuildOutputs::reason(*buildKind, 0),
                        SpaceCleaningBuildOutputs::impact(*buildKind)));
        result.suggestion = true;
        result.bulk = true;
        return result;
    }
    if (const KnownRoot *known = knownRoot(url))
        if (auto located = knownLocationClassification(url, identity, *known))
            return *located;
    if (const auto bulk = bulkKind(url)) {
        if (SpaceCleaningPathTests::isDatabaseSideFile(url.lastPathComponent()))
            return make(Kind::unsupported, Group::protected_, "缓存中的数据库、事务边车或锁文件默认保留。",
                        "需要先核实应用状态与数据一致性。");
        auto result =
            *bulk == Kind::derivedData
                ? make(*bulk, Group::rebuildable, "已识别的可重建编译缓存。", "下次构建可能更慢。")
                : make(*bulk, Group::rebuildable, "来自已知的可重建缓存位置。", "相关内容可能需要重新下载或生成。");
        return result;
    }
    const bool installerPackage = isInstallerPackageExtension(extension);
    const bool downloadedInstaller = isDownloadedInstallerExtension(extension) && inDownloadsOrDesktop;
    if (isRegular && (installerPackage || downloadedInstaller) && isInDevelopmentTree(url))
        return make(Kind::developmentFile, Group::review,
                    "开发项目、构建产物或依赖中的" + uppercased(extension) +
                        " 文件，可能是测试资源或构建输出，不作为安装介质推荐。",
                    "确认不再需要后再手动选择。");
    if (isRegular && installerPackage)
        return make(Kind::installerPackage, Group::review,
                    uppercased(extension) + " 安装包，可在不再需要安装或保留此版本时选择清理。",
                    "尚未核验安装是否完成；清理后如需安装，需重新获取此安装包。");
    if (isRegular && downloadedInstaller)
        return make(Kind::downloadedDiskImage, Group::review, "下载或桌面中的安装程序，可核对用途后选择清理。",
                    "安装程序也可能包含个人文件；尚未核验其内容或安装状态。");
    if (isDirectory && (cachesChild || isVendorCacheChild(url)))
        return make(Kind::personalFile, Group::review, "其他应用的缓存目录，需确认相关应用不再需要后手动选择。",
                    "应用可能重新下载或生成这些内容；正在使用时清理可能影响其运行。");
    if (isPackage(url))
        return make(Kind::package, Group::protected_, "应用资源或文稿包默认保留。", "不会拆开包选择内部文件。");
    static const std::set<std::string> diagnosticExtensions = {"log", "crash", "ips", "diag", "trace"};
    if (isRegular && isWithin(path, places.stateHome) && diagnosticExtensions.count(extension) != 0) {
        const double age = now.unixSeconds() - (static_cast<double>(identity.modifiedSeconds) +
                                                static_cast<double>(identity.modifiedNanoseconds) / 1'000'000'000.0);
        if (age >= options.diagnosticMinimumAge)
            return make(Kind::oldDiagnostic, Group::review, "达到保留期限的诊断记录，历史内容删除后无法重新生成。",
                        "如正在排查历史问题，建议保留。");
        return make(Kind::recentDiagnostic, Group::protected_, "尚未达到诊断记录保留期限。", "保留近期问题定位资料。");
    }
    if (isDirectory || isRegular) {
        if (isInCompilerCache(path))
            return make(Kind::developmentFile, Group::review, "编译缓存中未单独识别的内容，需要人工确认。",
                        "多为 ccache 的标记或设置文件；删除后可能需要重新设置或构建。");
        if (isInUserDirectory(path, XdgUserDirectories::Key::download))
            return make(Kind::downloadedFile, Group::review, "下载内容，请确认是否仍需保留。",
                        "不会仅因体积大或时间久而推荐删除。");
        if (places.developmentRootOf(path) != nullptr)
            return make(Kind::developmentFile, Group::review, "开发目录中的文件，需要人工确认。",
                        "可能包含项目源码或独有构建材料。");
        return make(Kind::personalFile, Group::review, "未匹配整理规则的文件，需要人工复核。",
                    "文件名和修改时间不代表可安全删除。");
    }
    return make(Kind::unsupported, Group::protected_, "特殊文件默认保留。", "不在普通文件处理范围内。");
}

} // namespace ZazovoruVoda
