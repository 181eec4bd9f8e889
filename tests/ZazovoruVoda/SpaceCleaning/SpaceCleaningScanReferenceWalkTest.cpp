/*
 * Holds the scanner to two comparisons over a table of awkward trees. The fixture builds each tree
 * under a temporary home and scans it as a single scope. The first test compares the result with
 * ReferenceWalk, a simple single-threaded walk using opendir and lstat; the second compares a scan
 * confined to one core with a scan free to use several. For each row, restart must come before
 * build, and the reference walk or scan after it. The fixture's helpers are public because the row
 * builders, which are plain functions outside the class, call them.
 */
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScanner.h"

#include "tests/Support/TemporaryFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

using namespace ZazovoruVoda;
using ZazovoruVodaTests::TemporaryFolder;

namespace SpaceCleaningScanReferenceWalkTestCases {

namespace {

namespace fs = std::filesystem;

/// One item as a plain walk of the tree expects the scan to offer it.
struct Expected
{
    std::string path;
    std::uint64_t logical = 0;
    std::uint64_t allocated = 0;
    std::uint64_t inode = 0;
    SpaceCleaningKind kind = SpaceCleaningKind::personalFile;

    // Orders by path alone, while equality compares all fields. Once both lists are sorted, an
    // item with a wrong size or kind therefore meets its counterpart and shows up as a difference.
    friend bool operator<(const Expected &left, const Expected &right) { return left.path < right.path; }
    friend bool operator==(const Expected &, const Expected &) = default;
};

// GoogleTest prints the items of a failed comparison through this operator. It finds it by
// argument-dependent lookup, so it has to stay in the namespace of Expected.
std::ostream &operator<<(std::ostream &stream, const Expected &item)
{
    return stream << item.path << " logical=" << item.logical << " allocated=" << item.allocated
                  << " inode=" << item.inode << " kind=" << static_cast<int>(item.kind);
}

/// What a plain walk of a scope of personal folders finds: every entry below it counted once, folders opened
/// and never offered, every other object offered with the sizes of its own status record (a file's size and
/// blocks, nothing for a link or a special file), a second name of a file already offered left out, and
/// nothing from a folder this process cannot open. Names are taken in byte order, as the scan takes plain ASCII
/// names, so the first name of a hard-linked file is the one the scan meets first.
struct ReferenceWalk
{
    std::vector<Expected> items;
    std::set<std::string> unreadableFolders;
    // Counts folders and left-out second names of files as well, but not the root itself, so it
    // can be larger than the number of items.
    std::int64_t entries = 0;

    explicit ReferenceWalk(const fs::path &root)
    {
        // Device and inode together identify a file, since inode numbers are unique only within
        // one file system.
        std::set<std::pair<std::uint64_t, std::uint64_t>> seen;
        std::vector<std::string> stack{root.string()};
        while (!stack.empty()) {
            const std::string folder = stack.back();
            stack.pop_back();
            DIR *stream = ::opendir(folder.c_str());
            // The folder itself was already counted when its parent was read; what lies inside
            // adds nothing. Only the root has no such parent.
            if (stream == nullptr) {
                unreadableFolders.insert(folder);
                continue;
            }
            std::vector<std::string> names;
            // The names are copied because a later readdir on the same stream may overwrite the
            // entry it returned before.
            while (const dirent *entry = ::readdir(stream))
                if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                    names.emplace_back(entry->d_name);
            ::closedir(stream);
            // readdir promises no order. std::string compares characters as unsigned bytes, so a
            // name starting with \xff sorts after plain ASCII names and not before them.
            std::sort(names.begin(), names.end());
            std::vector<std::string> folders;
            for (const auto &name : names) {
                const std::string path = folder + "/" + name;
                struct ::stat status
                {
                };
                // lstat describes a link itself and not its target. A link to a folder is
                // therefore not taken for a folder below, and the walk cannot leave the tree or
                // run in a circle.
                if (::lstat(path.c_str(), &status) != 0)
                    continue;
                entries += 1;
                if (S_ISDIR(status.st_mode)) {
                    folders.push_back(path);
                    continue;
                }
                // Starts as an unsupported object with no size, which is what a pipe keeps, as
                // neither branch below applies to it.
                Expected item{path, 0, 0, static_cast<std::uint64_t>(status.st_ino), SpaceCleaningKind::unsupported};
                if (S_ISLNK(status.st_mode)) {
                    item.kind = SpaceCleaningKind::symbolicLink;
                } else if (S_ISREG(status.st_mode)) {
                    // emplace reports false when the pair is already there. The entry has been
                    // counted by then, so a second name raises the count without giving an item.
                    if (!seen.emplace(status.st_dev, status.st_ino).second)
                        continue;
                    item.logical = static_cast<std::uint64_t>(status.st_size);
                    // st_blocks is in units of 512 bytes whatever the block size of the file
                    // system. A file with a hole can thus have far fewer allocated than logical
                    // bytes.
                    item.allocated = static_cast<std::uint64_t>(status.st_blocks) * 512;
                    // Even the first name met is marked as a hard link if the file has another
                    // name, including one outside the tree.
                    item.kind = status.st_nlink >= 2 ? SpaceCleaningKind::hardLink : SpaceCleaningKind::personalFile;
                }
                items.push_back(item);
            }
            // Taken from the end: the last folder in name order is walked first, as the scan's stack does.
            stack.insert(stack.end(), folders.begin(), folders.end());
        }
        // The stack yields folders in an order that is not path order, so the items are sorted to
        // match the list made by offered.
        std::sort(items.begin(), items.end());
    }
};

/// A tree under a home folder of its own, scanned as one custom scope in cleanup mode.
class SpaceCleaningScanReferenceWalkTest : public ::testing::Test
{
public:
    /// Builds the tree of one case afresh, reopening what the case before closed.
    void restart()
    {
        // Errors are dropped here because on the first call there is no tree to remove. The
        // permissions come back first, as remove_all cannot empty a folder it may not list.
        std::error_code ignored;
        for (const auto &closed : m_closed)
            fs::permissions(closed, fs::perms::owner_all, ignored);
        m_closed.clear();
        fs::remove_all(tree(), ignored);
        fs::create_directories(tree());
    }
    // Canonical, so the paths that the reference walk builds as text are free of links and can be
    // compared with the paths in the report.
    fs::path home() const { return fs::canonical(m_folder.path()); }
    fs::path tree() const { return home() / "Documents" / "Tree"; }
    void write(const std::string &relative, const std::string &bytes)
    {
        fs::create_directories((tree() / relative).parent_path());
        // The stream is a temporary that closes at the end of the statement, so the bytes are in
        // the file before a scan starts.
        std::ofstream(tree() / relative, std::ios::binary) << bytes;
    }
    /// `bytes` of content at the end of a file of `size` bytes whose beginning is a hole.
    void writeSparse(const std::string &relative, off_t size, const std::string &bytes)
    {
        fs::create_directories((tree() / relative).parent_path());
        const int descriptor = ::open((tree() / relative).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(descriptor, 0);
        // O_TRUNC has emptied the file, so growing it here creates a hole and writes no data.
        ASSERT_EQ(::ftruncate(descriptor, size), 0);
        // The content ends exactly at the end of the file: 4096 bytes in a file of 70000 start at
        // offset 65904. The bytes must not be longer than the file, or the offset would be
        // negative.
        ASSERT_EQ(::pwrite(descriptor, bytes.data(), bytes.size(), size - static_cast<off_t>(bytes.size())),
                  static_cast<ssize_t>(bytes.size()));
        ::close(descriptor);
    }
    void folder(const std::string &relative) { fs::create_directories(tree() / relative); }
    // Unlike write and folder, this helper and the two link helpers create no parent folders, so a
    // builder must have made the folder before.
    void fifo(const std::string &relative) { ASSERT_EQ(::mkfifo((tree() / relative).c_str(), 0600), 0); }
    void link(const fs::path &target, const std::string &relative) { fs::create_symlink(target, tree() / relative); }
    void hardLink(const std::string &existing, const std::string &relative)
    {
        fs::create_hard_link(tree() / existing, tree() / relative);
    }
    // Call this after the contents are written, since nothing can be added below the folder
    // afterwards without special rights. The path is remembered so that restart or TearDown can
    // open it again.
    void closeUp(const std::string &relative)
    {
        fs::permissions(tree() / relative, fs::perms::none);
        m_closed.push_back(tree() / relative);
    }
    // Runs after a failed assertion too, and before the members are destroyed, so no closed folder
    // is left in m_folder when it goes.
    void TearDown() override
    {
        for (const auto &closed : m_closed)
            fs::permissions(closed, fs::perms::owner_all);
    }

    // Each call makes a new scope id and takes the current time, so two reports can be compared
    // only on values that depend on neither.
    SpaceCleaningReport scan() const
    {
        SpaceCleaningContext context;
        context.homeDirectory = SpaceCleaningURL::fileURL(home().string(), true);
        const auto options = SpaceCleaningOptions::make(100'000, std::nullopt, 64, 2'592'000,
                                                        SpaceCleaningScanMode::cleanup, 1, std::nullopt);
        const SpaceCleaningScope scope{Uuid::random(), SpaceCleaningURL::fileURL(tree().string(), true),
                                       SpaceCleaningScopeKind::custom, "Tree"};
        return SpaceCleaningScanner::scan(
            {scope}, context, options, Date::now(), [] { return false; }, [](const SpaceCleaningProgress &) {});
    }
    // Reduces the report to what a plain walk can know. Sorting drops the scanner's order, but an
    // item offered twice stays in the list twice and breaks the comparison.
    static std::vector<Expected> offered(const SpaceCleaningReport &report)
    {
        std::vector<Expected> items;
        for (const auto &candidate : report.candidates)
            items.push_back(Expected{candidate.url.path(), candidate.logicalBytes, candidate.allocatedBytes,
                                     candidate.identity.inode, candidate.kind});
        std::sort(items.begin(), items.end());
        return items;
    }

private:
    TemporaryFolder m_folder;
    std::vector<fs::path> m_closed;
};

/// One tree of the cases both walks are held to.
struct Row
{
    const char *label;
    std::function<void(SpaceCleaningScanReferenceWalkTest &)> build;
};

/// The trees where a walk could go wrong: wide and deep ones, every kind of object, names that are not text, and
/// folders this process cannot open.
std::vector<Row> treeRows()
{
    return {
        {"one folder of more items than the checking threads claim at once",
         [](SpaceCleaningScanReferenceWalkTest &test) {
             // The sizes run from 0 to 36 bytes and then repeat, so empty files are among them.
             for (int index = 0; index < 700; ++index)
                 test.write("many/file-" + std::to_string(index) + ".txt", std::string(index % 37, 'a'));
         }},
        {"many small folders in groups, as a home folder holds them",
         [](SpaceCleaningScanReferenceWalkTest &test) {
             // Makes 4 groups of 40 folders with 3 files each: 480 items and 644 entries, counting
             // the 164 folders. Sizes within a group run from 0 to 119 bytes without repeating, so
             // sizes swapped between files there would show.
             for (int group = 0; group < 4; ++group)
                 for (int folder = 0; folder < 40; ++folder)
                     for (int file = 0; file < 3; ++file)
                         test.write("group-" + std::to_string(group) + "/folder-" + std::to_string(folder) + "/file-" +
                                        std::to_string(file) + ".txt",
                                    std::string(static_cast<std::size_t>(folder * 3 + file), 'b'));
         }},
        {"links, special files, hard links, sparse files and empty folders",
         [](SpaceCleaningScanReferenceWalkTest &test) {
             test.write("plain/notes.txt", "notes");
             test.write("plain/empty.txt", "");
             test.folder("plain/empty-folder/inner");
             test.write("outside/secret.txt", std::string(5000, 's'));
             // The target lies in the same tree, so a walk that followed the link would meet
             // secret.txt a second time under another path.
             test.link(test.tree() / "outside", "plain/to-outside");
             test.link(test.tree() / "outside/secret.txt", "plain/secret-link");
             test.link("nowhere/at/all", "plain/dangling");
             test.fifo("plain/pipe");
             test.write("linked/a-first.bin", std::string(3000, 'h'));
             test.hardLink("linked/a-first.bin", "linked/b-second.bin");
             test.write("elsewhere/x.bin", std::string(2000, 'e'));
             // Folders are taken from the end of the name order, so "linked" is walked before
             // "elsewhere". The item offered is linked/c-third.bin, and elsewhere/x.bin is the
             // name left out, although it was created first.
             test.hardLink("elsewhere/x.bin", "linked/c-third.bin");
             test.writeSparse("sparse/disk.img", 8 * 1024 * 1024, "tail");
             test.writeSparse("sparse/deeper/small-hole.bin", 70000, std::string(4096, 't'));
         }},
        {"a folder this process cannot open beside readable ones",
         [](SpaceCleaningScanReferenceWalkTest &test) {
             test.write("open/kept.txt", "kept");
             test.write("closed/hidden.txt", "hidden");
             test.write("closed/inner/deeper.txt", "deeper");
             // With the folder closed, five entries remain to count: the three top folders,
             // kept.txt and last.txt. The closed folder is one of them, but nothing below it is.
             test.closeUp("closed");
             test.write("zzz/last.txt", "last");
         }},
        {"a chain deeper than the levels the checks keep open, with files at every level",
         [](SpaceCleaningScanReferenceWalkTest &test) {
             std::string path = "deep";
             // The path grows with each round, so every level holds one file and the next folder.
             // With "deep" itself that makes 25 folders and 24 files, 49 entries in all.
             for (int level = 0; level < 24; ++level) {
                 path += "/level-" + std::to_string(level);
                 test.write(path + "/at-" + std::to_string(level) + ".txt", std::string(level + 1, 'd'));
             }
         }},
        {"names that are not UTF-8, beside their neighbours in byte order",
         [](SpaceCleaningScanReferenceWalkTest &test) {
             test.write(std::string("bytes/caf\xe9.txt"), "latin-1 name");
             test.write(std::string("bytes/\xff\xfe-raw.bin"), std::string(700, 'r'));
             // \xc3 opens a two-byte UTF-8 sequence, but \x28 is a plain "(" and cannot complete
             // it. Here the broken name belongs to a folder, so it has to survive being opened and
             // joined to a child's name.
             test.write(std::string("bytes/\xc3\x28-broken/inner.txt"), "inside a folder named by a broken sequence");
             test.write("bytes/plain.txt", "plain");
         }},
        {"more folders side by side than the walk splits among its threads, some of them empty",
         [](SpaceCleaningScanReferenceWalkTest &test) {
             for (int group = 0; group < 3; ++group)
                 for (int folder = 0; folder < 90; ++folder) {
                     const std::string at = "wide-" + std::to_string(group) + "/f-" + std::to_string(folder);
                     // True for 0, 7 and so on up to 84, so 13 of the 90 folders in each group are
                     // empty. Over three groups that leaves 231 files in 270 folders.
                     if (folder % 7 == 0)
                         test.folder(at);
                     else
                         test.write(at + "/x.txt", std::string(static_cast<std::size_t>(folder), 'w'));
                 }
         }},
        {"a folder of more names than a getdents64 buffer holds, beside small ones",
         [](SpaceCleaningScanReferenceWalkTest &test) {
             // The bound is inclusive, so this makes 4097 files, of 0 to 4 bytes each.
             for (std::int64_t file = 0; file <= 4096; ++file)
                 test.write("large/n-" + std::to_string(file), std::string(static_cast<std::size_t>(file % 5), 'n'));
             // This name begins with that of the folder above. "-" sorts before "/", so
             // large-small/only.txt comes before large/n-0 in path order, though the folder
             // "large" comes before "large-small" in name order.
             test.write("large-small/only.txt", "small");
             test.write("small/only.txt", "small");
         }},
        {"a chain deeper than the levels the walk keeps open, with files at every level",
         [](SpaceCleaningScanReferenceWalkTest &test) {
             std::string path = "deeper";
             // The folder names are short because the reference walk opens each folder by its
             // whole path: 56 levels add about 220 characters, far below the path length limit of
             // the system.
             for (int level = 0; level < 56; ++level) {
                 path += "/l" + std::to_string(level);
                 test.write(path + "/f" + std::to_string(level) + ".txt", std::string(level + 1, 'v'));
             }
         }},
    };
}

} // namespace

TEST_F(SpaceCleaningScanReferenceWalkTest, ItemsAndSizesEqualAPlainWalkOfTheSameTree)
{
    const std::vector<Row> rows = treeRows();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        restart();
        row.build(*this);

        // Walked after the build and before the scans, so it describes the tree as the scanner
        // will find it.
        const ReferenceWalk reference(tree());
        // Two empty lists would compare as equal, so a row that built nothing must fail here.
        ASSERT_FALSE(reference.items.empty());
        // Scanned twice: a second scan in the same process reuses what the first freed and must find the same.
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round == 0 ? "first scan" : "second scan");
            const auto report = scan();
            EXPECT_EQ(report.stage, SpaceCleaningStage::complete);
            EXPECT_EQ(offered(report), reference.items);
            EXPECT_EQ(report.checkedEntries, reference.entries);
            std::set<std::string> refused;
            // Issues of other kinds are passed over; what must agree is the set of folders that
            // could not be opened.
            for (const auto &issue : report.issues)
                if (issue.kind == SpaceCleaningIssueKind::permissionDenied)
                    refused.insert(issue.url.path());
            EXPECT_EQ(refused, reference.unreadableFolders);
            std::vector<std::string> order;
            for (const auto &candidate : report.candidates)
                order.push_back(candidate.url.path());
            // A set keeps one of each path, so it is smaller than the list as soon as a path
            // occurs twice.
            EXPECT_EQ(std::set<std::string>(order.begin(), order.end()).size(), order.size())
                << "every item is offered once";
        }
    }
}

/// Everything a scan reports of its items and issues, in its order.
std::vector<std::string> reported(const SpaceCleaningReport &report)
{
    std::vector<std::string> lines;
    for (const auto &candidate : report.candidates)
        lines.push_back("item " + candidate.url.path() + " " + std::to_string(candidate.logicalBytes) + " " +
                        std::to_string(candidate.allocatedBytes) + " " + std::to_string(candidate.identity.inode) +
                        " kind " + std::to_string(static_cast<int>(candidate.kind)) + " group " +
                        std::to_string(static_cast<int>(candidate.group)) + " " + candidate.reason.str());
    for (const auto &issue : report.issues)
        lines.push_back("issue " + issue.url.path() + " " + std::to_string(static_cast<int>(issue.kind)));
    lines.push_back("entries " + std::to_string(report.checkedEntries));
    return lines;
}

/// Confines the calling thread to its first allowed core while it lives: a scan then walks with no folders read
/// ahead and checks its items on one thread, as before either was spread over cores.
class OneCore
{
public:
    OneCore()
    {
        CPU_ZERO(&m_previous);
        // The pid 0 means the calling thread. The mask is saved for the destructor before it is
        // changed.
        m_pinned = ::sched_getaffinity(0, sizeof m_previous, &m_previous) == 0;
        cpu_set_t one;
        CPU_ZERO(&one);
        // Looks for the lowest core that is allowed, since a container or a parent process may
        // have excluded core 0.
        for (int core = 0; core < CPU_SETSIZE; ++core)
            if (CPU_ISSET(core, &m_previous)) {
                CPU_SET(core, &one);
                break;
            }
        // If the first call failed, the mask is empty and this one is skipped. Threads started
        // later by this thread inherit its mask, so those a scan starts are confined as well.
        m_pinned = m_pinned && ::sched_setaffinity(0, sizeof one, &one) == 0;
    }
    ~OneCore()
    {
        if (m_pinned)
            ::sched_setaffinity(0, sizeof m_previous, &m_previous);
    }
    // A copy would restore the earlier mask when it was destroyed, while the original was still
    // meant to hold the thread on one core.
    OneCore(const OneCore &) = delete;
    OneCore &operator=(const OneCore &) = delete;
    bool pinned() const { return m_pinned; }

private:
    cpu_set_t m_previous;
    bool m_pinned = false;
};

TEST_F(SpaceCleaningScanReferenceWalkTest, WalkReadingAheadReportsWhatTheWalkOnOneCoreReports)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ASSERT_EQ(::sched_getaffinity(0, sizeof allowed, &allowed), 0);
    // With a single core, both scans would run under the same conditions and the comparison would
    // show nothing.
    if (CPU_COUNT(&allowed) < 2)
        GTEST_SKIP() << "one core only: no folder is read ahead";
    for (const Row &row : treeRows()) {
        SCOPED_TRACE(row.label);
        restart();
        row.build(*this);
        std::vector<std::string> alone;
        {
            // Lives only inside this block, so the full mask is back before the second scan;
            // otherwise the one-core walk would be compared with itself. The report is turned into
            // text in here and kept outside.
            const OneCore one;
            ASSERT_TRUE(one.pinned());
            alone = reported(scan());
        }
        // Same items, sizes, kinds, reasons and order, same issues and counts.
        EXPECT_EQ(reported(scan()), alone);
    }
}

} // namespace SpaceCleaningScanReferenceWalkTestCases
