#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace ZazovoruVoda {

class SpaceCleaningURL;

/// Recognises the large folders build tools rebuild by themselves, from a folder's name and its immediate
/// children only; never opens a file. A build-like folder that also holds anything outside the fixed name lists
/// (sources, documents) is not recognised.
namespace SpaceCleaningBuildOutputs {

enum class Kind {
    swiftPackage, // the .build folder of a package-manager project
    derivedData,  // an Xcode build folder (DerivedData layout)
    moduleCache,  // a compiler module cache
    testResult,   // an Xcode test-result bundle
    cmakeBuild,   // a CMake build folder (its CMakeCache.txt and CMakeFiles, not the sources)
    mesonBuild,   // a Meson build folder (meson-private and build.ninja, not the sources)
    cargoTarget,  // Cargo's target folder beside a Cargo.toml
};

/// The kind of the folder at a file URL, or none. One status call without following links, one listing of the
/// folder, at most one further status call (the project's "Package.swift" or "Cargo.toml"); never throws.
std::optional<Kind> kind(const SpaceCleaningURL &url);
/// The kind's reason prefix, then " N 天前" for N >= 1 days or "今天" otherwise, then "。".
std::string reason(Kind kind, long long days);
std::string impact(Kind kind);
/// Put before the project label in a candidate's title ("Swift 构建产物 · ").
std::string titlePrefix(Kind kind);
/// Tools (in the running-tool vocabulary) whose running keeps a folder of this kind.
const std::vector<std::string> &relatedTools(Kind kind);

/// The folder holds nothing but what ccache keeps in its cache folder: its hash folders "0" to "f" (at least one),
/// "tmp", "lock", "stats", "CACHEDIR.TAG" and "ccache.conf". One status call and one listing; never throws.
bool isCompilerCache(const SpaceCleaningURL &url);
/// The title, reason and impact of a compiler cache verified as a whole; the impact names the settings file when
/// the folder holds one.
std::string compilerCacheTitle();
std::string compilerCacheReason();
std::string compilerCacheImpact(const SpaceCleaningURL &url);

/// The names CMake and Meson build folders go by ("build", "_build", "builddir", "out", "build-…", "build_…",
/// "cmake-build-…"), lower case.
bool isBuildFolderName(std::string_view lowerCasedName);
/// The module-cache folder names, lower case.
bool isModuleCacheName(std::string_view lowerCasedName);
/// A child name such as "arm64-apple-macosx14.0" or "x86_64-unknown-linux-gnu": at least three "-"-separated
/// parts, a known vendor word second, only letters, digits, "-", "_" and ".".
bool isTargetTriple(std::string_view lowerCasedName);

} // namespace SpaceCleaningBuildOutputs
} // namespace ZazovoruVoda
