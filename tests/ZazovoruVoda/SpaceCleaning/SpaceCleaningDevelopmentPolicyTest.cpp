/*
 * Checks which folders count as development material to be kept, and with which sentence. Three
 * entry points are exercised: a verdict on a bare name, a lookup that walks from an item up
 * through its ancestors, and a scan over a list of snapshot nodes. The lookup stores a verdict per
 * walked folder in directories(), so the order of questions to one lookup matters, and tests that
 * need fresh state build a new one. Marker tests use real files in a temporary folder, while name
 * tests use paths made up for the purpose.
 */
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningDevelopmentPolicy.h"

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningURL.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests;
namespace Policy = SpaceCleaningDevelopmentPolicy;

namespace SpaceCleaningDevelopmentPolicyTestCases {

namespace {

constexpr const char *kGit = "Git 版本资料，保留整个目录及其内容。";
constexpr const char *kDependency = "开发依赖或同名目录，默认保留，不展开内部文件。";
constexpr const char *kPython = "Python 环境或同名目录，默认保留，不展开内部文件。";
constexpr const char *kVenvRoot = "此目录含有 Python 虚拟环境标记，保留整个环境。";

SpaceCleaningURL url(const std::filesystem::path &path, bool directory = false)
{
    return SpaceCleaningURL::fileURL(path.string(), directory);
}

} // namespace

// Names match as a whole and without regard to ASCII case: "VENV" is protected, "venv2" and
// "node_modules_old" are not. Full-width letters are not folded to ASCII, so the last row gets no
// reason.
TEST(SpaceCleaningDevelopmentPolicyTest, ProtectedNames)
{
    const std::pair<const char *, const char *> cases[] = {
        {".git", kGit},
        {".GIT", kGit},
        {"node_modules", kDependency},
        {"Node_Modules", kDependency},
        {"bower_components", kDependency},
        {"__pypackages__", kDependency},
        {".venv", kPython},
        {"VENV", kPython},
        {"node_modules_old", nullptr},
        {"venv2", nullptr},
        {"git", nullptr},
        {"", nullptr},
        {"ｖｅｎｖ", nullptr},
    };
    for (const auto &[name, sentence] : cases) {
        const auto reason = Policy::reasonForDirectoryName(name);
        if (sentence == nullptr)
            EXPECT_FALSE(reason) << name;
        else
            EXPECT_EQ(reason, sentence) << name;
    }
}

TEST(SpaceCleaningDevelopmentPolicyTest, LookupWalksUpToProtectedAncestorsWithoutTouchingTheDisk)
{
    Policy::Lookup lookup;
    // None of these paths exist: the names alone decide.
    EXPECT_EQ(lookup.reason(url("/work/app/.git/objects/ab/cd")), kGit);
    EXPECT_EQ(lookup.reason(url("/work/web/Node_Modules/pkg/index.js")), kDependency);
    EXPECT_FALSE(lookup.reason(url("/work/app/src/main.c")));
    // The path contains ".git", yet a URL that is no file URL gets no verdict.
    EXPECT_FALSE(lookup.reason(*SpaceCleaningURL::parse("https://example.com/.git/x")));
    // Every directory of the walk keeps its verdict.
    ASSERT_TRUE(lookup.directories().contains("/work/app/.git/objects/ab"));
    // The verdict found at ".git" is handed down to the folders below it, so a later file in "ab"
    // needs no second walk.
    EXPECT_EQ(lookup.directories().at("/work/app/.git/objects/ab").reason, kGit);
    EXPECT_FALSE(lookup.directories().at("/work/app/src").reason);
    // The walk stops before the root, which gets no entry.
    EXPECT_FALSE(lookup.directories().contains("/"));
}

// An item's own protected name is enough for an answer, and that answer is not stored. For "/" and
// a file directly below it there is no folder between item and root, so the cache stays empty
// there too.
TEST(SpaceCleaningDevelopmentPolicyTest, TheItemsOwnNameAndTheRootAreNotCached)
{
    Policy::Lookup lookup;
    EXPECT_EQ(lookup.reason(url("/work/.venv", true)), kPython);
    EXPECT_TRUE(lookup.directories().empty());
    EXPECT_FALSE(lookup.reason(url("/", true)));
    EXPECT_FALSE(lookup.reason(url("/file-under-root")));
    EXPECT_TRUE(lookup.directories().empty());
}

// The marker is looked for on disk, under folder names that are not protected themselves, so only
// "pyvenv.cfg" can give the reason here. A directory or a symbolic link of that name does not
// count.
TEST(SpaceCleaningDevelopmentPolicyTest, VirtualEnvironmentMarkerMustBeARealFileInARealFolder)
{
    TemporaryFolder folder;
    // Canonical because the lookup compares paths with their canonical form: a temporary folder
    // that itself lies behind a link would make the positive cases fail.
    const auto root = std::filesystem::canonical(folder.path());
    folder.write("env/pyvenv.cfg", "home = /usr/bin");
    folder.write("env/lib/site.py", "");
    std::filesystem::create_directories(root / "dirmarker/pyvenv.cfg");
    folder.write("dirmarker/lib/site.py", "");
    folder.write("target.cfg", "");
    folder.write("linkmarker/lib/site.py", "");
    std::filesystem::create_symlink(root / "target.cfg", root / "linkmarker/pyvenv.cfg");
    std::filesystem::create_directory_symlink(root / "env", root / "through-link");

    Policy::Lookup lookup;
    EXPECT_EQ(lookup.reason(url(root / "env/lib/site.py")), kVenvRoot);
    EXPECT_FALSE(lookup.reason(url(root / "dirmarker/lib/site.py")));
    EXPECT_FALSE(lookup.reason(url(root / "linkmarker/lib/site.py")));
    // Reached through a link the canonical path differs: never a virtual-environment root.
    EXPECT_FALSE(Policy::Lookup{}.reason(url(root / "through-link/lib/site.py")));

    // A cached negative verdict stays for the life of the lookup.
    folder.write("later/lib/a.py", "");
    Policy::Lookup cached;
    EXPECT_FALSE(cached.reason(url(root / "later/lib/a.py")));
    // "b.py" lies in the same folder as "a.py", so the same lookup answers from the stored verdict
    // and does not notice the new marker. The fresh lookup below does.
    folder.write("later/pyvenv.cfg", "");
    EXPECT_FALSE(cached.reason(url(root / "later/lib/b.py")));
    EXPECT_EQ(Policy::Lookup{}.reason(url(root / "later/lib/b.py")), kVenvRoot);
}

// The mode in the identity passed in, not the kind of object on disk, decides where the walk
// begins: "env" is a real folder in both of the first two questions, yet gets opposite answers.
TEST(SpaceCleaningDevelopmentPolicyTest, GivenIdentityChoosesTheStartingFolder)
{
    TemporaryFolder folder;
    const auto root = std::filesystem::canonical(folder.path());
    folder.write("env/pyvenv.cfg", "");
    std::filesystem::create_directories(root / "env/sub");
    SpaceCleaningFileIdentity directory{};
    directory.mode = S_IFDIR | 0755;
    SpaceCleaningFileIdentity file{};
    file.mode = S_IFREG | 0644;
    // As a directory, "env" itself is examined and is a virtual-environment root.
    EXPECT_EQ(Policy::Lookup{}.reason(url(root / "env"), directory), kVenvRoot);
    // Taken as a file, the walk starts at its folder, which holds no marker.
    EXPECT_FALSE(Policy::Lookup{}.reason(url(root / "env"), file));
    // Taken as a file, "env/sub" starts the walk at "env", which holds the marker.
    EXPECT_EQ(Policy::Lookup{}.reason(url(root / "env/sub"), file), kVenvRoot);
}

TEST(SpaceCleaningDevelopmentPolicyTest, SnapshotNodes)
{
    // A type local to the test, so the policy has to accept any node that offers these two
    // members.
    struct Node
    {
        std::string path;
        SpaceCleaningFileIdentity identity;
    };
    SpaceCleaningFileIdentity regular{};
    regular.mode = S_IFREG | 0644;
    SpaceCleaningFileIdentity directory{};
    directory.mode = S_IFDIR | 0755;
    // Folder names are found at any depth and in any case, as in "pkg/node_modules/x.js" and
    // "tools/.VENV". The marker name must match exactly and belong to a regular file. The paths ""
    // and "//" contain no name to judge.
    const std::pair<std::vector<Node>, const char *> cases[] = {
        {{{"", directory}, {"pkg/node_modules/x.js", regular}}, "所选目录包含开发依赖或版本资料，保留整个项目。"},
        {{{"tools/venv2/pyvenv.cfg", regular}}, "所选目录包含 Python 虚拟环境标记，保留整个项目。"},
        {{{"tools/.VENV", directory}}, "所选目录包含开发依赖或版本资料，保留整个项目。"},
        {{{"PyVenv.cfg", regular}}, nullptr},
        {{{"pyvenv.cfg", directory}}, nullptr},
        {{{"", directory}, {"//", directory}, {"src/main.c", regular}}, nullptr},
    };
    for (const auto &[nodes, sentence] : cases) {
        const auto reason = Policy::reasonForSnapshot(nodes);
        if (sentence == nullptr)
            EXPECT_FALSE(reason) << nodes.back().path;
        else
            EXPECT_EQ(reason, sentence) << nodes.back().path;
    }
}

} // namespace SpaceCleaningDevelopmentPolicyTestCases
