#pragma once

#include "ZazovoruVoda/Foundation/FileError.h"
#include "ZazovoruVoda/Migration/LegacyIdentityMigration.h"

#include "Fakes/FaultInjectingMigrationFileSystem.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace ZazovoruVoda::LegacyIdentityMigration {

inline void PrintTo(const Failure &failure, std::ostream *out)
{
    *out << "Failure(" << static_cast<int>(failure.kind()) << ", \"" << failure.message() << "\")";
}

inline void PrintTo(Outcome outcome, std::ostream *out)
{
    const char *names[] = {"noLegacyData", "existingDestination", "migrated"};
    *out << names[static_cast<int>(outcome)];
}

} // namespace ZazovoruVoda::LegacyIdentityMigration

namespace ZazovoruVodaTests {

namespace fs = std::filesystem;

/// A configuration document the launcher reads.
inline constexpr const char *kValidConfiguration = R"({"schemaVersion":1,"settings":{},"bindings":{}})";

/// What stands in a tree, read without the code under test: type, permission bits, and a file's bytes or a
/// link's target.
struct TreeItem
{
    char type = '?'; // 'd' folder, 'f' file, 'l' link, 'o' anything else
    unsigned mode = 0;
    std::string content;

    friend bool operator==(const TreeItem &, const TreeItem &) = default;
    friend std::ostream &operator<<(std::ostream &out, const TreeItem &item)
    {
        return out << item.type << std::oct << item.mode << std::dec << ":" << item.content.size() << "B";
    }
};

using Tree = std::map<std::string, TreeItem>;

inline TreeItem describeItem(const fs::path &path)
{
    struct stat info
    {
    };
    if (::lstat(path.c_str(), &info) != 0)
        return {};
    const unsigned mode = info.st_mode & 07777;
    if (S_ISLNK(info.st_mode))
        return {'l', 0, fs::read_symlink(path).string()};
    if (S_ISDIR(info.st_mode))
        return {'d', mode, {}};
    if (S_ISREG(info.st_mode))
        return {'f', mode, TemporaryFolder::read(path)};
    return {'o', mode, {}};
}

/// Every item under `top` by relative path, `top` itself at "". Empty when nothing stands at `top`.
inline Tree describeTree(const fs::path &top)
{
    Tree tree;
    struct stat info
    {
    };
    if (::lstat(top.c_str(), &info) != 0)
        return tree;
    tree[""] = describeItem(top);
    if (!S_ISDIR(info.st_mode))
        return tree;
    for (auto it = fs::recursive_directory_iterator(top); it != fs::recursive_directory_iterator(); ++it)
        tree[it->path().lexically_relative(top).generic_string()] = describeItem(it->path());
    return tree;
}

inline std::vector<std::string> namesIn(const fs::path &folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto &entry : fs::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

/// A temporary folder standing for `$XDG_DATA_HOME`, with helpers for the earlier and the new data directory.
class MigrationTest : public testing::Test
{
protected:
    TemporaryFolder root;

    fs::path legacy() const { return root / "Pelwick" / "Darireri"; }
    fs::path quorvel() const { return root / "Quorvel"; }
    fs::path destination() const { return quorvel() / "Darireri"; }

    fs::path writeLegacy(const fs::path &relative, std::string_view bytes) const
    {
        return root.write(fs::path("Pelwick") / "Darireri" / relative, bytes);
    }
    void writeLegacyConfiguration() const { writeLegacy("configuration.json", kValidConfiguration); }

    /// The run's staging folders left in `Quorvel`.
    std::vector<std::string> stagingFolders() const
    {
        std::vector<std::string> staging;
        for (const auto &name : namesIn(quorvel()))
            if (name.starts_with(".identity-migration-"))
                staging.push_back(name);
        return staging;
    }

    /// Runs `run`, which must throw `Failure` of `kind`.
    static void expectFailure(ZazovoruVoda::LegacyIdentityMigration::Failure::Kind kind,
                              const std::function<void()> &run)
    {
        try {
            run();
            ADD_FAILURE() << "the migration did not fail";
        } catch (const ZazovoruVoda::LegacyIdentityMigration::Failure &failure) {
            EXPECT_EQ(failure.kind(), kind) << failure.message();
        }
    }
};

/// Turns a case name into a test name.
inline std::string testName(std::string name)
{
    for (char &ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
}

} // namespace ZazovoruVodaTests
