/*
 * Recognises folders that build tools can regenerate and supplies the Chinese texts shown for
 * them. `kind` lists a folder's direct children once through `childNames`, then weighs its name,
 * those children and sometimes a file beside it, and answers with one kind or none. That kind then
 * selects the title prefix, reason, impact and related tools. Compiler caches take a separate
 * path, with `isCompilerCache` and texts of their own. Names are compared in lower case
 * throughout, except for the files looked up by exact path, and nothing here changes the disk.
 */
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningBuildOutputs.h"

#include "ZazovoruVoda/Foundation/Text.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningText.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningURL.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>

namespace ZazovoruVoda::SpaceCleaningBuildOutputs {

namespace {

// Entries accepted inside a Swift package's `.build`. They are compared with names from
// `childNames`, so a new entry must be written in lower case or it will never match.
constexpr std::array<std::string_view, 21> kPackageBuildEntries{".buildsystem_debug",
                                                                ".buildsystem_release",
                                                                ".lock",
                                                                "cachedir.tag",
                                                                "artifacts",
                                                                "checkouts",
                                                                "repositories",
                                                                "debug",
                                                                "release",
                                                                "manifest.pif",
                                                                "out",
                                                                "workspace-state.json",
                                                                "build.db",
                                                                "debug.yaml",
                                                                "release.yaml",
                                                                "plugins",
                                                                "index-build",
                                                                "prebuilts",
                                                                "plugin-tools.yaml",
                                                                "description.json",
                                                                ".ds_store"};
// Everything a derived data folder may hold at its top level; one child outside this list is
// enough for `kind` to refuse that answer.
constexpr std::array<std::string_view, 13> kDerivedDataEntries{"build",
                                                               "index.noindex",
                                                               "modulecache.noindex",
                                                               "logs",
                                                               "info.plist",
                                                               "compilationcache.noindex",
                                                               "sdkstatcaches.noindex",
                                                               "sourcepackages",
                                                               "sdkexplicitprecompiledmodules",
                                                               "textindex",
                                                               "symbolcache.noindex",
                                                               "explicitprecompiledmodules",
                                                               ".ds_store"};
// At least one of these must be present, because a folder with only `info.plist` and `logs` would
// otherwise pass the list above.
constexpr std::array<std::string_view, 3> kDerivedDataMarkers{"build", "index.noindex", "modulecache.noindex"};
constexpr std::array<std::string_view, 4> kModuleCacheNames{"modulecache", "swiftmodulecache", "modulecache.noindex",
                                                            "compilationcache.noindex"};
// Words accepted as the second part of a target triple, such as `apple` in `arm64-apple-macosx`.
constexpr std::array<std::string_view, 4> kVendorWords{"apple", "unknown", "pc", "none"};
// What may stand beside the one-character folders of a compiler cache; these names alone do not
// make a folder one.
constexpr std::array<std::string_view, 5> kCompilerCacheEntries{"tmp", "lock", "stats", "cachedir.tag", "ccache.conf"};

// Closes both impact texts. It tells the user that only the folder's identity, idle related tools
// and the total size are checked, not each file's content, so it has to stay in step with that
// check.
constexpr std::string_view kWholeFolderNote =
    "按整个文件夹核验：只核对文件夹身份、相关工具未运行和总大小，不逐个比对文件内容。";

template <std::size_t N> bool contains(const std::array<std::string_view, N> &list, std::string_view name)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}

// The lower-cased names directly inside the folder; none when the path is not a directory (a link to one
// included) or cannot be listed.
std::optional<std::set<std::string>> childNames(const std::string &path)
{
    struct ::stat status
    {
    };
    // `lstat` describes a link itself rather than its target, so a link to a directory fails the
    // directory test.
    if (::lstat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return std::nullopt;
    // O_NOFOLLOW keeps a link swapped in after the status call from being listed in place of the folder.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0)
        return std::nullopt;
    DIR *directory = ::fdopendir(descriptor);
    // A successful `fdopendir` takes over the descriptor, and `closedir` closes it later; only on
    // failure must it be closed by hand.
    if (directory == nullptr) {
        ::close(descriptor);
        return std::nullopt;
    }
    std::set<std::string> names;
    bool failed = false;
    while (true) {
        // `readdir` returns null both at the end and on an error, and leaves `errno` alone at the
        // end. Clearing it before each call is what tells the two apart.
        errno = 0;
        const dirent *entry = ::readdir(directory);
        if (entry == nullptr) {
            failed = errno != 0;
            break;
        }
        const std::string_view name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        // Names differing only in case fall together, so `Build` and `build` become one entry.
        names.insert(Text::lowercased(name));
    }
    ::closedir(directory);
    // A partial list is discarded because callers also draw conclusions from what is absent: an
    // unread `cmakelists.txt` would make a source folder look like plain build output.
    if (failed)
        return std::nullopt;
    return names;
}

// False for a link, even one that leads to a regular file, and false when the status call fails.
bool isRegularFileWithoutFollowing(const std::string &path)
{
    struct ::stat status
    {
    };
    return ::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

std::string lowerExtension(std::string_view lowerName)
{
    // The leading slash turns the bare name into an absolute path, so the URL type's own extension
    // rule can be used on it.
    return SpaceCleaningURL::fileURL("/" + std::string(lowerName)).pathExtension();
}

} // namespace

// Judges by child names alone. Children `0`, `a` and `ccache.conf` pass; `0` and `src` fail
// because `src` is not a known entry.
bool isCompilerCache(const SpaceCleaningURL &url)
{
    if (!url.isFileURL() || url.path() == "/")
        return false;
    const auto children = childNames(url.path());
    if (!children)
        return false;
    const auto isHashFolder = [](const std::string &name) {
        return name.size() == 1 && ((name[0] >= '0' && name[0] <= '9') || (name[0] >= 'a' && name[0] <= 'f'));
    };
    // The first test also rejects an empty folder, for which `all_of` alone would be true, and one
    // holding just `tmp` and `lock`.
    return std::any_of(children->begin(), children->end(), isHashFolder) &&
           std::all_of(children->begin(), children->end(), [&](const std::string &child) {
               return isHashFolder(child) || contains(kCompilerCacheEntries, child);
           });
}

std::string compilerCacheTitle()
{
    return "ccache 缓存";
}

std::string compilerCacheReason()
{
    return "ccache 保存的编译结果，可随时重建。";
}

std::string compilerCacheImpact(const SpaceCleaningURL &url)
{
    std::string sentence = "下次编译时会重新生成，首次构建会变慢。";
    // The extra sentence appears only when the settings file exists, as it would be moved away
    // together with the cache.
    if (isRegularFileWithoutFollowing(url.appendingPathComponent("ccache.conf").path()))
        sentence += "文件夹中的 ccache.conf 设置会一同移走，需要时可从废纸篓取回。";
    return sentence + std::string(kWholeFolderNote);
}

// Expects a lower-cased name. The prefixes include their separator, so `build-arm64` matches while
// `builds` does not.
bool isBuildFolderName(std::string_view lowerCasedName)
{
    return lowerCasedName == "build" || lowerCasedName == "_build" || lowerCasedName == "builddir" ||
           lowerCasedName == "out" || lowerCasedName.starts_with("build-") || lowerCasedName.starts_with("build_") ||
           lowerCasedName.starts_with("cmake-build-");
}

bool isModuleCacheName(std::string_view lowerCasedName)
{
    return contains(kModuleCacheNames, lowerCasedName);
}

bool isTargetTriple(std::string_view lowerCasedName)
{
    // `x86_64-unknown-linux-gnu` gives four parts with `unknown` second and passes, while
    // `arm64-apple` has too few. The size test must come first, since it guards `parts[1]`.
    const auto parts = SpaceCleaningText::splitDroppingEmpty(lowerCasedName, '-');
    if (parts.size() < 3 || !contains(kVendorWords, parts[1]))
        return false;
    // Rejects names that split like a triple but contain other characters, such as a space.
    for (const char32_t scalar : SpaceCleaningText::scalars(lowerCasedName)) {
        if (SpaceCleaningText::isLetter(scalar) || SpaceCleaningText::isNumeric(scalar))
            continue;
        if (scalar != U'-' && scalar != U'_' && scalar != U'.')
            return false;
    }
    return true;
}

// Tests run from the most specific name to the more general ones, and the first match wins. A
// result bundle or module cache name settles the answer at once, even when that answer is none,
// whereas `.build` and `build` can fail one test and go on to the next.
std::optional<Kind> kind(const SpaceCleaningURL &url)
{
    if (!url.isFileURL() || url.path() == "/")
        return std::nullopt;
    const std::string name = Text::lowercased(url.lastPathComponent());
    const auto children = childNames(url.path());
    if (!children)
        return std::nullopt;

    if (lowerExtension(name) == "xcresult")
        return children->contains("info.plist") ? std::optional(Kind::testResult) : std::nullopt;

    // Here the name is enough and the contents are not examined, except that an empty folder has
    // nothing to offer.
    if (isModuleCacheName(name))
        return children->empty() ? std::nullopt : std::optional(Kind::moduleCache);

    // The emptiness test is needed because `all_of` is true for no children. With `Package.swift`
    // beside it, a `.build` holding `checkouts`, `debug` and `arm64-apple-macosx` matches; adding
    // `notes.txt` sends it on to the derived data test.
    if (name == ".build" && !children->empty() &&
        isRegularFileWithoutFollowing(url.deletingLastPathComponent().appendingPathComponent("Package.swift").path()) &&
        std::all_of(children->begin(), children->end(), [](const std::string &child) {
            return contains(kPackageBuildEntries, child) || isTargetTriple(child);
        }))
        return Kind::swiftPackage;

    if (name.find("deriveddata") != std::string::npos || name == "build" || name == ".build") {
        // The set is searched by `std::string`, hence the conversion from the view.
        const bool hasMarker =
            std::any_of(kDerivedDataMarkers.begin(), kDerivedDataMarkers.end(),
                        [&](std::string_view marker) { return children->contains(std::string(marker)); });
        const bool onlyKnownEntries = std::all_of(children->begin(), children->end(), [](const std::string &child) {
            return contains(kDerivedDataEntries, child);
        });
        // All three conditions are needed: `info.plist`, `build` and `logs` match, but adding
        // `src` breaks the known-entries rule. A folder named `build` that fails here can still
        // match CMake or Meson below.
        if (children->contains("info.plist") && hasMarker && onlyKnownEntries)
            return Kind::derivedData;
    }

    // A folder holding the sources as well is an in-source build: the project itself, never offered.
    if (isBuildFolderName(name)) {
        if (children->contains("cmakecache.txt") && children->contains("cmakefiles") &&
            !children->contains("cmakelists.txt"))
            return Kind::cmakeBuild;
        if (children->contains("meson-private") && children->contains("build.ninja") &&
            !children->contains("meson.build"))
            return Kind::mesonBuild;
    }
    // Needs one of Cargo's own marker files inside and `Cargo.toml` beside the folder. A `src` or
    // `cargo.toml` inside means the folder is itself a project that happens to be called `target`.
    if (name == "target" && (children->contains("cachedir.tag") || children->contains(".rustc_info.json")) &&
        !children->contains("cargo.toml") && !children->contains("src") &&
        isRegularFileWithoutFollowing(url.deletingLastPathComponent().appendingPathComponent("Cargo.toml").path()))
        return Kind::cargoTarget;
    return std::nullopt;
}

std::string titlePrefix(Kind kind)
{
    // Without a `default`, compilers that check enum switches can warn when a new kind is not
    // handled; the return after it serves only values outside the enumerators.
    switch (kind) {
    case Kind::swiftPackage:
        return "Swift 构建产物 · ";
    case Kind::derivedData:
        return "Xcode 构建产物 · ";
    case Kind::moduleCache:
        return "编译模块缓存 · ";
    case Kind::testResult:
        return "Xcode 测试结果 · ";
    case Kind::cmakeBuild:
        return "CMake 构建产物 · ";
    case Kind::mesonBuild:
        return "Meson 构建产物 · ";
    case Kind::cargoTarget:
        return "Cargo 构建产物 · ";
    }
    return {};
}

std::string reason(Kind kind, long long days)
{
    std::string prefix;
    switch (kind) {
    case Kind::swiftPackage:
        prefix = "Swift Package Manager 的构建产物与依赖副本，最后构建于";
        break;
    case Kind::derivedData:
        prefix = "项目内的 Xcode 构建目录（编译产物、索引与依赖副本），最后构建于";
        break;
    case Kind::moduleCache:
        prefix = "编译器生成的模块缓存，最后更新于";
        break;
    case Kind::testResult:
        prefix = "Xcode 运行测试时保存的结果包（日志、截图与覆盖率），生成于";
        break;
    case Kind::cmakeBuild:
        prefix = "CMake 生成的构建目录（编译产物与中间文件），最后构建于";
        break;
    case Kind::mesonBuild:
        prefix = "Meson 生成的构建目录（编译产物与中间文件），最后构建于";
        break;
    case Kind::cargoTarget:
        prefix = "Cargo 的构建目录（编译产物与增量编译缓存），最后构建于";
        break;
    }
    // Each prefix ends just before the time, so 3 days appends " 3 天前。". Zero and negative counts
    // both read as today.
    if (days >= 1)
        return prefix + " " + std::to_string(days) + " 天前。";
    return prefix + "今天。";
}

std::string impact(Kind kind)
{
    std::string sentence;
    switch (kind) {
    case Kind::swiftPackage:
        sentence = "删除后下次构建会重新下载依赖并完整编译。";
        break;
    case Kind::derivedData:
        sentence = "删除后下次构建或打开项目会重新编译并建立索引。";
        break;
    case Kind::moduleCache:
        sentence = "下次编译时自动重建。";
        break;
    case Kind::testResult:
        sentence = "删除后无法再查看这次测试的详细结果；需要时重新运行测试。";
        break;
    case Kind::cmakeBuild:
        sentence = "删除后需要重新运行 CMake 配置并完整编译。";
        break;
    case Kind::mesonBuild:
        sentence = "删除后需要重新运行 meson setup 并完整编译。";
        break;
    case Kind::cargoTarget:
        sentence = "下次 cargo build 会完整重新编译，首次会变慢。";
        break;
    }
    return sentence + std::string(kWholeFolderNote);
}

const std::vector<std::string> &relatedTools(Kind kind)
{
    // The lists are function-local statics, built on the first call and kept until the program
    // ends, so the returned reference stays valid for callers that hold it.
    static const std::vector<std::string> swiftPackage{"swift",     "swift-build",    "swift-package", "swift-test",
                                                       "swift-run", "swift-frontend", "swift-driver",  "sourcekit-lsp"};
    static const std::vector<std::string> xcodeBuild{"xcodebuild", "swift-frontend", "swift-driver", "clang"};
    static const std::vector<std::string> testResult{"xcodebuild"};
    static const std::vector<std::string> nativeBuild{"ccache",  "gcc",   "g++",   "cc",   "c++",  "clang",
                                                      "clang++", "cmake", "ninja", "make", "meson"};
    static const std::vector<std::string> cargo{"cargo", "rustc"};
    // CMake and Meson share one list because either may drive the same compilers and `ninja`;
    // module caches share the Xcode list.
    switch (kind) {
    case Kind::cmakeBuild:
    case Kind::mesonBuild:
        return nativeBuild;
    case Kind::cargoTarget:
        return cargo;
    case Kind::swiftPackage:
        return swiftPackage;
    case Kind::derivedData:
    case Kind::moduleCache:
        return xcodeBuild;
    case Kind::testResult:
        return testResult;
    }
    return testResult;
}

} // namespace ZazovoruVoda::SpaceCleaningBuildOutputs
