// Which restore targets are taken, tested on real places in a temporary folder: a free place, a file, a folder, a
// link to something, a link to nothing, and a path that runs through a regular file.

#include "QuorvelDarireri/SpaceCleaning/CleaningRestoreConflicts.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using QuorvelDarireri::CleaningRestoreConflicts;

TEST(CleaningRestoreConflicts, APlaceIsTakenByAnythingStandingThereEvenALinkToNothing)
{
    ZazovoruVodaTests::TemporaryFolder folder;
    const std::filesystem::path root = folder.path();
    std::ofstream(root / "file.txt") << "x";
    std::filesystem::create_directory(root / "folder");
    std::filesystem::create_symlink(root / "file.txt", root / "link");
    std::filesystem::create_symlink(root / "gone", root / "dangling");

    struct Row
    {
        const char *name;
        std::filesystem::path path;
        bool taken;
    };
    const Row rows[] = {
        {"free place", root / "free.txt", false},
        {"regular file", root / "file.txt", true},
        {"folder", root / "folder", true},
        {"link to a file", root / "link", true},
        {"link to nothing", root / "dangling", true},
        {"below a regular file", root / "file.txt" / "inner", false},
        {"empty path", std::filesystem::path(), false},
    };
    for (const Row &row : rows) {
        const auto taken = CleaningRestoreConflicts::takenNames({{row.name, row.path.string()}});
        EXPECT_EQ(taken.size(), row.taken ? 1u : 0u) << row.name;
    }

    // The names come back in the order given, free places left out.
    std::vector<CleaningRestoreConflicts::Candidate> all;
    for (const Row &row : rows)
        all.push_back({row.name, row.path.string()});
    EXPECT_EQ(CleaningRestoreConflicts::takenNames(all),
              (std::vector<std::string>{"regular file", "folder", "link to a file", "link to nothing"}));
}

} // namespace
