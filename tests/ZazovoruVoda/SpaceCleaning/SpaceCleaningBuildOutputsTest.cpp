/*
 * Builds small folder trees on disk and checks which kind of build output each is taken for,
 * judged by its name, its children and the files beside it. Table rows are written into a
 * temporary folder, turned into file URLs and passed to the classifier, and the answer is compared
 * with the row's expectation. Links, plain files and absent paths get their own test, because a
 * table row can't describe them. The compiler cache check has a separate table, since it answers
 * yes or no instead of giving a kind. The remaining tests call the target triple check and the
 * user-facing texts directly, without touching the disk.
 */
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningBuildOutputs.h"

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningURL.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests;
namespace SpaceCleaningBuildOutputsTestCases {

using Kind = SpaceCleaningBuildOutputs::Kind;

namespace {

// One folder layout and the answer it must get; an `expected` of nullopt means the folder must not
// be recognised. The rows share one temporary folder, so each needs its own top folder ("a", "b",
// "b2" and so on): a manifest written beside one row's folder would otherwise also lie beside
// another's.
struct FolderCase
{
    const char *name;
    const char *folder;                    // relative to the temporary folder
    std::vector<const char *> files;       // created inside the folder (a trailing "/" makes a folder)
    std::vector<const char *> besideFiles; // created beside the folder
    std::optional<Kind> expected;
};

// Lays the row out on disk and returns the classifier's answer. The row with folder "e/.build"
// gives e/.build/debug, e/.build/checkouts, e/.build/arm64-apple-macosx and the file
// e/Package.swift.
std::optional<Kind> kindOf(const TemporaryFolder &root, const FolderCase &row)
{
    const auto folder = root / row.folder;
    // Created before the loop so that a row without files still has a real, empty folder;
    // otherwise the "empty" rows would test a missing path.
    std::filesystem::create_directories(folder);
    for (const char *file : row.files) {
        // Names must not be empty, because `back()` has no last character to read then. "Data/"
        // becomes a folder, while "info.plist" becomes a file holding "x", so a recognised row
        // can't depend on real plist or cache contents.
        const std::string name(file);
        if (name.back() == '/')
            std::filesystem::create_directories(folder / name);
        else
            root.write(std::filesystem::path(row.folder) / name, "x");
    }
    // The parent of "r/target" is "r", so its manifest lands at r/Cargo.toml. It gets this same
    // Swift text and the row still expects a Cargo target, so the manifest's presence is what
    // counts there.
    for (const char *file : row.besideFiles)
        root.write(std::filesystem::path(row.folder).parent_path() / file, "// swift-tools-version:5.9");
    return SpaceCleaningBuildOutputs::kind(SpaceCleaningURL::fileURL(folder.string(), true));
}

} // namespace

TEST(SpaceCleaningBuildOutputsTest, RecognisesFoldersFromTheirNameAndChildren)
{
    // Many rows come in near pairs, where one child or neighbour turns a match into nullopt.
    // CMakeCache.txt and CMakeFiles/ in "n/build" make a CMake build, but with CMakeLists.txt
    // added in "o/build" the folder holds the project's own sources and must be refused. A new
    // rule should bring both sides of such a pair.
    const FolderCase cases[] = {
        {"empty module cache", "a/ModuleCache", {}, {}, std::nullopt},
        {"module cache with a file", "b/ModuleCache", {"x.pcm"}, {}, Kind::moduleCache},
        {"module cache noindex any case", "b2/ModuleCache.noindex", {"x/"}, {}, Kind::moduleCache},
        {"result bundle without Info.plist", "c/Tests.xcresult", {"Data/"}, {}, std::nullopt},
        {"result bundle with lower-case info.plist",
         "d/Tests.xcresult",
         {"info.plist", "Data/", "notes.txt"},
         {},
         Kind::testResult},
        {"package build",
         "e/.build",
         {"debug/", "checkouts/", "arm64-apple-macosx/"},
         {"Package.swift"},
         Kind::swiftPackage},
        {"package build with Linux triple",
         "e2/.build",
         {"x86_64-unknown-linux-gnu/", "repositories/"},
         {"Package.swift"},
         Kind::swiftPackage},
        {"package build with a source file", "f/.build", {"debug/", "notes.txt"}, {"Package.swift"}, std::nullopt},
        {"package build without manifest", "g/.build", {"debug/"}, {}, std::nullopt},
        {"empty package build", "g2/.build", {}, {"Package.swift"}, std::nullopt},
        {"bad triple", "g3/.build", {"foo-bar-baz/"}, {"Package.swift"}, std::nullopt},
        {"Xcode build folder", "h/Build", {"Info.plist", "Build/", "Logs/"}, {}, Kind::derivedData},
        {"Xcode build folder without marker", "i/Build", {"Info.plist", "Logs/"}, {}, std::nullopt},
        {"DerivedData in the name", "j/MyDerivedDataCopy", {"info.plist", "Index.noindex/"}, {}, Kind::derivedData},
        {"DerivedData layout with an extra file",
         "k/deriveddata",
         {"info.plist", "Build/", "main.swift"},
         {},
         std::nullopt},
        {"package-looking .build falls to the DerivedData layout",
         "l/.build",
         {"Info.plist", "Build/"},
         {},
         Kind::derivedData},
        {"unrelated name", "m/Output", {"Info.plist", "Build/"}, {}, std::nullopt},
        {"CMake build folder",
         "n/build",
         {"CMakeCache.txt", "CMakeFiles/", "build.ninja", "app"},
         {},
         Kind::cmakeBuild},
        {"CMake build folder of another name",
         "n2/cmake-build-debug",
         {"CMakeCache.txt", "CMakeFiles/", "Makefile", "lib/"},
         {},
         Kind::cmakeBuild},
        {"CMake in-source build is the project",
         "o/build",
         {"CMakeCache.txt", "CMakeFiles/", "CMakeLists.txt"},
         {},
         std::nullopt},
        {"build folder without a CMake cache", "p/build", {"CMakeFiles/", "app.o"}, {}, std::nullopt},
        {"CMake cache in a folder of a project's name", "p2/app", {"CMakeCache.txt", "CMakeFiles/"}, {}, std::nullopt},
        {"Meson build folder", "q/builddir", {"meson-private/", "meson-info/", "build.ninja"}, {}, Kind::mesonBuild},
        {"Meson folder holding its sources",
         "q2/build",
         {"meson-private/", "build.ninja", "meson.build"},
         {},
         std::nullopt},
        {"Cargo target", "r/target", {"CACHEDIR.TAG", "debug/", ".rustc_info.json"}, {"Cargo.toml"}, Kind::cargoTarget},
        {"Cargo target without its manifest", "s/target", {"CACHEDIR.TAG", "debug/"}, {}, std::nullopt},
        {"target folder that is a crate",
         "t/target",
         {"CACHEDIR.TAG", "src/", "Cargo.toml"},
         {"Cargo.toml"},
         std::nullopt},
        {"target folder without Cargo's marks", "u/target", {"debug/"}, {"Cargo.toml"}, std::nullopt},
    };
    TemporaryFolder root;
    for (const auto &row : cases) {
        // Puts the row's name into the failure message; the comparison below would otherwise not
        // tell which layout failed.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(kindOf(root, row), row.expected);
    }
}

// Each refused path ends in a name that the table above accepts with the right content, so the
// name alone must never be enough.
TEST(SpaceCleaningBuildOutputsTest, LinksFilesAndMissingPathsAreNeverRecognised)
{
    TemporaryFolder root;
    root.write("real/ModuleCache/x.pcm", "x");
    // The link leads to a folder with the same name and the same x.pcm child as the recognised
    // "b/ModuleCache" row, so being a link is the one thing that can cause the refusal.
    std::filesystem::create_symlink(root / "real/ModuleCache", root / "ModuleCache");
    EXPECT_FALSE(SpaceCleaningBuildOutputs::kind(SpaceCleaningURL::fileURL((root / "ModuleCache").string())));
    root.write("file/ModuleCache", "not a folder");
    EXPECT_FALSE(SpaceCleaningBuildOutputs::kind(SpaceCleaningURL::fileURL((root / "file/ModuleCache").string())));
    // Nothing creates "absent", so this also shows that a missing path gives an empty answer and
    // not an exception.
    EXPECT_FALSE(SpaceCleaningBuildOutputs::kind(SpaceCleaningURL::fileURL((root / "absent/ModuleCache").string())));

    // The project's manifest as a link does not make a package build.
    root.write("p/.build/debug/x", "x");
    root.write("elsewhere/Package.swift", "x");
    // The link's target exists and is a regular file, so the refusal can't be put down to a
    // dangling link.
    std::filesystem::create_symlink(root / "elsewhere/Package.swift", root / "p/Package.swift");
    EXPECT_FALSE(SpaceCleaningBuildOutputs::kind(SpaceCleaningURL::fileURL((root / "p/.build").string())));
}

// A match needs at least one hash folder, named 0 to f, and nothing that ccache doesn't keep there
// itself. One foreign file is enough to refuse the whole folder.
TEST(SpaceCleaningBuildOutputsTest, ACompilerCacheFolderHoldsOnlyWhatCcacheKeepsThere)
{
    struct Case
    {
        const char *name;
        std::vector<const char *> files;
        bool expected;
    };
    // "0/1/abcdefR" creates the nested folders 0 and 0/1 around the file. In the fifth row "g" is
    // one letter past the hexadecimal digits, so it counts as foreign although a proper hash
    // folder lies beside it.
    const Case cases[] = {
        {"ccache 4", {"0/1/abcdefR", "0/stats", "f/2/0123M", "tmp/", "lock/", "CACHEDIR.TAG"}, true},
        {"an older ccache with its settings", {"3/a/object.o", "3/stats", "ccache.conf"}, true},
        {"no hash folder", {"tmp/", "CACHEDIR.TAG"}, false},
        {"a file of the user's beside the hash folders", {"0/1/abcdefR", "notes.txt"}, false},
        {"a folder named beyond the hash letters", {"0/1/abcdefR", "g/x"}, false},
        {"empty", {}, false},
    };
    TemporaryFolder root;
    // Numbers the folders cache0 to cache5, so that no row sees files left by an earlier one.
    int index = 0;
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const std::filesystem::path folder = root / ("cache" + std::to_string(index++));
        std::filesystem::create_directories(folder);
        for (const std::string file : row.files) {
            // Same trailing slash convention as in the folder table. Files go through
            // `root.write`, which takes paths relative to the temporary folder, hence the
            // conversion back from the full path.
            if (file.back() == '/')
                std::filesystem::create_directories(folder / file);
            else
                root.write(std::filesystem::relative(folder / file, root.path()), "x");
        }
        EXPECT_EQ(SpaceCleaningBuildOutputs::isCompilerCache(SpaceCleaningURL::fileURL(folder.string(), true)),
                  row.expected);
    }
    root.write("link-target/0/1/abcdefR", "x");
    std::filesystem::create_directory_symlink(root / "link-target", root / "linked");
    EXPECT_FALSE(SpaceCleaningBuildOutputs::isCompilerCache(SpaceCleaningURL::fileURL((root / "linked").string())));
}

// A triple is judged by its parts and not just by their number: "foo-bar-baz" has three parts and
// is refused, which is also why the "bad triple" folder above isn't a package build.
TEST(SpaceCleaningBuildOutputsTest, TargetTriples)
{
    EXPECT_TRUE(SpaceCleaningBuildOutputs::isTargetTriple("arm64-apple-macosx"));
    // A version may follow the system name directly.
    EXPECT_TRUE(SpaceCleaningBuildOutputs::isTargetTriple("arm64-apple-macosx14.0"));
    EXPECT_TRUE(SpaceCleaningBuildOutputs::isTargetTriple("x86_64-unknown-linux-gnu"));
    // The vendor part may be empty, which leaves two hyphens in a row.
    EXPECT_TRUE(SpaceCleaningBuildOutputs::isTargetTriple("wasm32--none-wasi"));
    EXPECT_FALSE(SpaceCleaningBuildOutputs::isTargetTriple("foo-bar-baz"));
    EXPECT_FALSE(SpaceCleaningBuildOutputs::isTargetTriple("arm64-apple"));
    // A space or a slash inside the name spoils an otherwise valid triple.
    EXPECT_FALSE(SpaceCleaningBuildOutputs::isTargetTriple("arm64-apple-mac os"));
    EXPECT_FALSE(SpaceCleaningBuildOutputs::isTargetTriple("arm64-apple-macosx/"));
}

// The texts are compared whole, so a change of wording or punctuation must be made here as well.
TEST(SpaceCleaningBuildOutputsTest, Texts)
{
    EXPECT_EQ(SpaceCleaningBuildOutputs::reason(Kind::moduleCache, 12), "编译器生成的模块缓存，最后更新于 12 天前。");
    EXPECT_EQ(SpaceCleaningBuildOutputs::reason(Kind::moduleCache, 0), "编译器生成的模块缓存，最后更新于今天。");
    // A negative age, as a modification time in the future would give, reads as today, just like
    // 0.
    EXPECT_EQ(SpaceCleaningBuildOutputs::reason(Kind::moduleCache, -3), "编译器生成的模块缓存，最后更新于今天。");
    EXPECT_EQ(SpaceCleaningBuildOutputs::reason(Kind::swiftPackage, 1),
              "Swift Package Manager 的构建产物与依赖副本，最后构建于 1 天前。");
    EXPECT_EQ(SpaceCleaningBuildOutputs::impact(Kind::testResult),
              "删除后无法再查看这次测试的详细结果；需要时重新运行测试。按整个文件夹核验：只核对文件夹身份、相关工具未运"
              "行和总大小，不逐个比对文件内容。");
    // The prefix carries its own separator and closing space, so a folder name can follow it
    // directly.
    EXPECT_EQ(SpaceCleaningBuildOutputs::titlePrefix(Kind::derivedData), "Xcode 构建产物 · ");
    EXPECT_EQ(SpaceCleaningBuildOutputs::relatedTools(Kind::testResult), std::vector<std::string>{"xcodebuild"});
    // Checks just the number of tools; replacing one tool by another would go unnoticed here.
    EXPECT_EQ(SpaceCleaningBuildOutputs::relatedTools(Kind::swiftPackage).size(), 8U);
}

} // namespace SpaceCleaningBuildOutputsTestCases
