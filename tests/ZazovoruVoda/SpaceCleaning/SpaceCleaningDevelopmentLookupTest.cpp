#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningDevelopmentPolicy.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningURL.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests;
namespace Policy = SpaceCleaningDevelopmentPolicy;

namespace SpaceCleaningDevelopmentLookupTestCases {

namespace {

constexpr const char *kPython = "Python 环境或同名目录，默认保留，不展开内部文件。";
constexpr const char *kVenvRoot = "此目录含有 Python 虚拟环境标记，保留整个环境。";

SpaceCleaningFileIdentity identityOf(mode_t type, std::uint64_t inode)
{
    SpaceCleaningFileIdentity identity;
    identity.device = 1;
    identity.inode = inode;
    identity.mode = type | 0755;
    return identity;
}

struct Question
{
    std::string relative;
    bool asDirectory = false;
    const char *expected = nullptr;
};

} // namespace

// The files of one folder are answered from their folder's verdict without a search; a path of that folder that was
// examined as a folder itself keeps its own verdict, whichever order the questions come in.
TEST(SpaceCleaningDevelopmentLookup, FilesOfOneFolderTakeItsVerdictUnlessTheirPathWasExaminedAsAFolder)
{
    TemporaryFolder folder;
    const auto root = folder.path();
    std::filesystem::create_directories(root / "project" / "env" / "lib");
    std::filesystem::create_directories(root / "project" / "venv");
    std::filesystem::create_directories(root / "plain" / "deeper");
    std::ofstream(root / "project" / "env" / "pyvenv.cfg") << "home = /usr/bin\n";

    // "env" holds the environment marker, so a folder there is protected; asked later as a file (it was replaced by
    // one between the two questions), its path keeps the verdict it was given as a folder.
    const std::vector<std::vector<Question>> sequences{
        {{"project/a.txt"},
         {"project/env", true, kVenvRoot},
         {"project/b.txt"},
         {"project/env", false, kVenvRoot},
         {"project/c.txt"}},
        {{"project/env", true, kVenvRoot}, {"project/a.txt"}, {"project/env", false, kVenvRoot}},
        {{"project/env/lib/x.py", false, kVenvRoot},
         {"project/env/y.py", false, kVenvRoot},
         {"project/z.txt"},
         {"project/env", false, kVenvRoot}},
        {{"project/venv/x.py", false, kPython}, {"project/a.txt"}, {"project/venv/y.py", false, kPython}},
        {{"plain/a.txt"}, {"plain/deeper", true}, {"plain/b.txt"}, {"plain/deeper/c.txt"}, {"plain/d.txt"}},
        {{"project/env/lib", true, kVenvRoot},
         {"project/env/lib/a.py", false, kVenvRoot},
         {"project/env/b.py", false, kVenvRoot},
         {"project/a.txt"}},
    };
    std::uint64_t inode = 100;
    for (std::size_t index = 0; index < sequences.size(); ++index) {
        Policy::Lookup lookup;
        for (const auto &question : sequences[index]) {
            SCOPED_TRACE(testing::Message() << "sequence " << index << ", " << question.relative
                                            << (question.asDirectory ? " (folder)" : " (file)"));
            const auto url = SpaceCleaningURL::fileURL((root / question.relative).string(), question.asDirectory);
            const auto answer = lookup.reason(url, identityOf(question.asDirectory ? S_IFDIR : S_IFREG, ++inode));
            if (question.expected == nullptr)
                EXPECT_FALSE(answer) << *answer;
            else
                EXPECT_EQ(answer, std::optional<std::string>(question.expected));
        }
    }
}

} // namespace SpaceCleaningDevelopmentLookupTestCases
