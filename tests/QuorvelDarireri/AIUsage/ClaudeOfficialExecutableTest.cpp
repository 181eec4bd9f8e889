/*
 * Runs ClaudeOfficialExecutable::discover against real files and compares the lists that
 * candidates builds from plain strings. Each row of the parameterised suite holds a function that
 * builds a file tree and returns candidate paths; the one test body calls it, passes the list to
 * discover with a PosixLocalFileInspection and compares the kind and path that come back. Every
 * row gets its own temporary folder, so rows share no files and can run in any order. The two rows
 * that change an owner need root.
 */
#include "QuorvelDarireri/AIUsage/ClaudeOfficialExecutable.h"

#include "QuorvelDarireri/Platform/Linux/PosixLocalFileInspection.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace QuorvelDarireri;

namespace ClaudeOfficialExecutableTestCases {
namespace {

using Kind = ClaudeOfficialExecutable::Discovery::Kind;
namespace fs = std::filesystem;

// Given to chown as both user and group. The call takes plain numbers, so no account with this id
// has to exist on the machine.
constexpr uid_t kNobody = 65534;

/// A program file with exactly `mode`, in folders made 0755.
fs::path program(const fs::path &path, fs::perms mode = fs::perms(0755))
{
    // New folders get 0777 less the process umask, so the 0755 above holds under a umask of 022.
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "#!/bin/sh\nexit 0\n";
    // Replaces the whole mode and, unlike file creation, ignores the umask: with a umask of 022,
    // 0775 would otherwise lose its group write bit. The stream is a temporary, already closed
    // here.
    fs::permissions(path, mode);
    return path;
}

struct TrustCase
{
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char *name;
    /// Lays out the tree and returns the candidates, in order.
    std::function<std::vector<std::string>(const fs::path &)> layout;
    Kind kind;
    /// The executable found, relative to the tree.
    std::string found;
};

class ClaudeOfficialExecutableTrustTest : public testing::TestWithParam<TrustCase>
{
};

// The tests run as root, so the owner and permission rows are set up with chown and chmod on the tree itself.
TEST_P(ClaudeOfficialExecutableTrustTest, FindsTheFirstTrustedCandidate)
{
    const TrustCase &row = GetParam();
    ZazovoruVodaTests::TemporaryFolder temporary;
    // Links in the temporary path are resolved first, because the expected path is built from this
    // one and discover is expected to report a link's target.
    const fs::path tree = fs::canonical(temporary.path());
    fs::permissions(tree, fs::perms(0755));
    const auto discovery = ClaudeOfficialExecutable::discover(PosixLocalFileInspection(), row.layout(tree));
    EXPECT_EQ(discovery.kind, row.kind);
    // An empty `found` needs its own branch: joining an empty path to the tree would give the tree
    // with a trailing slash, not an empty string.
    EXPECT_EQ(discovery.executable, row.found.empty() ? std::string() : (tree / row.found).string());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ClaudeOfficialExecutableTrustTest,
    testing::Values(TrustCase{"closed_file_in_closed_folders",
                              [](const fs::path &t) {
                                  return std::vector<std::string>{program(t / "bin/claude").string()};
                              },
                              Kind::found, "bin/claude"},
                    TrustCase{"file_writable_by_its_group",
                              [](const fs::path &t) {
                                  // Differs from the row before only by the group write bit.
                                  return std::vector<std::string>{program(t / "bin/claude", fs::perms(0775)).string()};
                              },
                              Kind::untrusted, ""},
                    TrustCase{"folder_open_to_others",
                              [](const fs::path &t) {
                                  const auto path = program(t / "open/bin/claude");
                                  // The opened folder is two levels above the file, while bin and
                                  // the file keep their modes, so checking only the direct parent
                                  // would not pass this row.
                                  fs::permissions(t / "open", fs::perms(0777));
                                  return std::vector<std::string>{path.string()};
                              },
                              Kind::untrusted, ""},
                    TrustCase{"file_owned_by_another_user",
                              [](const fs::path &t) {
                                  const auto path = program(t / "bin/claude");
                                  // An ASSERT macro cannot stand here, since it returns void from
                                  // a lambda that returns a vector.
                                  EXPECT_EQ(::chown(path.c_str(), kNobody, kNobody), 0) << "the tests run as root";
                                  return std::vector<std::string>{path.string()};
                              },
                              Kind::untrusted, ""},
                    TrustCase{"folder_owned_by_another_user",
                              [](const fs::path &t) {
                                  const auto path = program(t / "theirs/claude");
                                  // Only the folder changes hands; the file inside still belongs
                                  // to the user running the tests.
                                  EXPECT_EQ(::chown((t / "theirs").c_str(), kNobody, kNobody), 0)
                                      << "the tests run as root";
                                  return std::vector<std::string>{path.string()};
                              },
                              Kind::untrusted, ""},
                    TrustCase{"link_to_a_trusted_file_is_found_at_its_target",
                              [](const fs::path &t) {
                                  program(t / "versions/2.0/claude");
                                  fs::create_directories(t / "bin");
                                  fs::create_symlink(t / "versions/2.0/claude", t / "bin/claude");
                                  return std::vector<std::string>{(t / "bin/claude").string()};
                              },
                              Kind::found, "versions/2.0/claude"},
                    TrustCase{"folder_named_claude",
                              [](const fs::path &t) {
                                  // A folder with mode 0755 has the same execute bits as a
                                  // program, so the mode alone cannot tell them apart.
                                  fs::create_directories(t / "bin/claude");
                                  fs::permissions(t / "bin/claude", fs::perms(0755));
                                  return std::vector<std::string>{(t / "bin/claude").string()};
                              },
                              Kind::untrusted, ""},
                    TrustCase{"file_that_is_not_executable_is_missing",
                              [](const fs::path &t) {
                                  return std::vector<std::string>{program(t / "bin/claude", fs::perms(0644)).string()};
                              },
                              Kind::missing, ""},
                    TrustCase{"nothing_anywhere",
                              [](const fs::path &t) { return std::vector<std::string>{(t / "claude").string()}; },
                              Kind::missing, ""},
                    TrustCase{"untrusted_first_then_trusted",
                              [](const fs::path &t) {
                                  // The first candidate is refused for its 0777 mode, yet the
                                  // search goes on to the second.
                                  return std::vector<std::string>{program(t / "home/claude", fs::perms(0777)).string(),
                                                                  program(t / "usr/claude").string()};
                              },
                              Kind::found, "usr/claude"},
                    TrustCase{"first_trusted_wins",
                              [](const fs::path &t) {
                                  // Both files would qualify alone, so the order of the list
                                  // decides.
                                  return std::vector<std::string>{program(t / "home/claude").string(),
                                                                  program(t / "usr/claude").string()};
                              },
                              Kind::found, "home/claude"}),
    [](const testing::TestParamInfo<TrustCase> &info) { return std::string(info.param.name); });

TEST(ClaudeOfficialExecutableTest, CandidatesAreTheHomeTheLocalFolderAndAbsoluteSearchPathEntriesOnce)
{
    // In the first row /usr/local/bin repeats the fixed entry and adds nothing, and the empty and
    // relative entries are dropped. Repeats are matched as text: /opt/tools and /opt/tools/ name
    // one folder but yield /opt/tools/claude and /opt/tools//claude, and both stay. An empty home
    // adds no candidate, rather than one under the root folder.
    const struct
    {
        const char *name;
        std::string home;
        std::optional<std::string> searchPath;
        // Compared element by element, so the order counts: home, then the local folder, then the
        // search path.
        std::vector<std::string> candidates;
    } rows[] = {
        {"search path with repeats, empty and relative entries",
         "/home/me",
         "/usr/local/bin::relative/bin:/opt/tools:/opt/tools/",
         {"/home/me/.local/bin/claude", "/usr/local/bin/claude", "/opt/tools/claude", "/opt/tools//claude"}},
        {"no search path", "/home/me", std::nullopt, {"/home/me/.local/bin/claude", "/usr/local/bin/claude"}},
        {"no usable home", "", "/usr/bin", {"/usr/local/bin/claude", "/usr/bin/claude"}},
    };
    for (const auto &row : rows)
        EXPECT_EQ(ClaudeOfficialExecutable::candidates(row.home, row.searchPath), row.candidates) << row.name;
}

} // namespace
} // namespace ClaudeOfficialExecutableTestCases
