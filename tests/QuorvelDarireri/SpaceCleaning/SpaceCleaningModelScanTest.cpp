/*
 * Runs real scans over small trees made on disk and checks the rows, notes, messages and screens
 * that come out. The fixture builds a tree with a dense file, a sparse one, a hard-linked pair and
 * a symbolic link, and modelOverTree limits a scan to that folder. After startScan the model is
 * busy until settle() lets the queued work finish, so stops and quits are placed between the two.
 * Other tests go on from a scan to a cleanup, feed progress snapshots straight to the scan model,
 * or call the static note builder without a model.
 */
#include "ZazovoruVoda/Foundation/Text.h"

#include "tests/QuorvelDarireri/SpaceCleaning/SpaceCleaningModelFixture.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace QuorvelDarireri::SpaceCleaningTesting {
namespace {

/// Sets variables of this process for the scope's length and puts back what they were.
class ScopedProcessVariables
{
public:
    // Reads the old value before overwriting it and copies it at once, since the pointer from
    // getenv may not stay valid after setenv. A variable that was not set is saved as nullopt,
    // which keeps it distinct from one set to an empty text.
    explicit ScopedProcessVariables(const std::map<std::string, std::string> &values)
    {
        for (const auto &[name, value] : values) {
            const char *old = std::getenv(name.c_str());
            m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            ::setenv(name.c_str(), value.c_str(), 1);
        }
    }
    // A variable that did not exist before is removed again instead of being left empty, because
    // programs may treat the two differently.
    ~ScopedProcessVariables()
    {
        for (const auto &[name, old] : m_saved) {
            if (old)
                ::setenv(name.c_str(), old->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }
    // A copy would put the old values back a second time, possibly over changes made in between.
    ScopedProcessVariables(const ScopedProcessVariables &) = delete;
    ScopedProcessVariables &operator=(const ScopedProcessVariables &) = delete;

private:
    // One entry for each variable given to the constructor: its name and its former value, or
    // nullopt when it had none.
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

class CleaningScanTest : public SpaceCleaningModelFixture
{
protected:
    std::filesystem::path tree;

    void SetUp() override
    {
        SpaceCleaningModelFixture::SetUp();
        tree = home / "Stuff";
        // Written with real content, so its allocated size is not reduced by holes. At 300,000
        // bytes it is larger than the hard-linked file and smaller than the length of the sparse
        // one.
        writeFile(tree / "dense.bin", std::string(300'000, 'x'));
        // A sparse file: 4 MB long, one block written.
        {
            const int fd = ::open((tree / "sparse.img").c_str(), O_CREAT | O_WRONLY, 0600);
            ASSERT_GE(fd, 0);
            // One byte at offset 4,000,000 makes the file 4,000,001 bytes long. The range before
            // it is a hole that takes no blocks where the file system supports sparse files, so
            // length and allocated size differ widely.
            ASSERT_EQ(::pwrite(fd, "z", 1, 4'000'000), 1);
            ::close(fd);
        }
        writeFile(tree / "original.dat", std::string(200'000, 'y'));
        // Both names now lead to the same data with a link count of 2, so removing either name
        // alone would free no space.
        std::filesystem::create_hard_link(tree / "original.dat", tree / "second-name.dat");
        std::filesystem::create_symlink(tree / "dense.bin", tree / "link-to-dense");
    }

    /// A large-file scan of the tree alone, from 1 byte up.
    std::unique_ptr<SpaceCleaningModel> modelOverTree()
    {
        auto model = makeModel();
        // The folder goes into a draft first and counts only after applyScopeDraft, so these three
        // calls have to stay in this order and before a scan.
        model->scan().openScopeEditor(true);
        model->scan().addScanDirectories({ZazovoruVoda::SpaceCleaningURL::fileURL(tree.string(), true)});
        model->scan().applyScopeDraft();
        model->scan().setScanMode(ZazovoruVoda::SpaceCleaningScanMode::largeFiles);
        // The preset is a text in MB: 0.000001 of 1,000,000 bytes is 1 byte, low enough for the
        // tree's small files to be listed.
        model->scan().applySizePreset("0.000001", CleaningFileSizeUnit::mb);
        return model;
    }

    // Returns the first row with that last path component, or nullptr when none has it. The
    // pointer leads into the model's own items, so it must not be used after a new scan or a
    // cleanup has replaced them.
    static const CleaningItemDisplay *named(const SpaceCleaningModel &model, const std::string &name)
    {
        for (const auto &item : model.results().items())
            if (item.url.lastPathComponent() == name)
                return &item;
        return nullptr;
    }
};

TEST_F(CleaningScanTest, ARealScanOfATreeShowsItsFilesAndKeepsLinksOutOfTheList)
{
    auto model = modelOverTree();
    // Taken just before the scan so that sorts finished while the model was being made are not
    // counted.
    const std::size_t sortsBefore = sortWorkers.finishedCount();
    model->scan().startScan();
    EXPECT_EQ(model->screen(), CleaningScreen::scanning);
    EXPECT_TRUE(model->isBusy());
    EXPECT_EQ(model->results().resultTab(), CleaningResultTab::reviewable);
    settle();
    // The results' index sorted its four other keys on the workers the model was handed.
    EXPECT_EQ(sortWorkers.finishedCount(), sortsBefore + std::size_t(CleaningResultsOrders::kKeyCount - 1));
    EXPECT_EQ(model->screen(), CleaningScreen::results);
    EXPECT_FALSE(model->isBusy());
    EXPECT_FALSE(model->results().requiresRescan());
    EXPECT_TRUE(model->scan().lastScanDate().has_value());
    EXPECT_TRUE(model->results().recommendedIDs().empty());
    EXPECT_GT(model->scan().checkedCount(), 0);

    const CleaningItemDisplay *dense = named(*model, "dense.bin");
    ASSERT_NE(dense, nullptr);
    EXPECT_EQ(dense->bytes, 300'000u);
    EXPECT_EQ(dense->typeLabel(), "BIN 文件");
    const CleaningItemDisplay *sparse = named(*model, "sparse.img");
    ASSERT_NE(sparse, nullptr);
    EXPECT_EQ(sparse->bytes, 4'000'001u);
    // Shows that the two sizes are measured separately: 4,000,001 bytes of length, but fewer
    // allocated because of the hole.
    EXPECT_LT(sparse->allocatedBytes, sparse->bytes);
    // The link is neither followed nor listed; a note says where it was kept.
    EXPECT_EQ(named(*model, "link-to-dense"), nullptr);
    EXPECT_GE(model->scan().summarizedProtectedCount(), 1);
    // The count is 1 because the tree holds one symbolic link. The folder is shortened with ~ for
    // the home.
    const std::string note = "~/Stuff · 已保留 1 个符号链接，未跟随目标，不计入容量，未逐项列出。";
    EXPECT_NE(std::find(model->scan().coverageNotes().begin(), model->scan().coverageNotes().end(), note),
              model->scan().coverageNotes().end());
    // A hard-linked file is shown kept: removing one of its names frees nothing.
    const CleaningItemDisplay *linked = named(*model, "original.dat");
    if (!linked)
        linked = named(*model, "second-name.dat");
    ASSERT_NE(linked, nullptr);
    EXPECT_EQ(linked->kind, ZazovoruVoda::SpaceCleaningKind::hardLink);
    EXPECT_EQ(linked->group, CleaningResultGroup::protected_);
    EXPECT_FALSE(linked->isSelectable);
    EXPECT_EQ(linked->protectionLabel(), std::optional<std::string>("保持保留"));
    // The list shows the rows, largest first.
    ASSERT_FALSE(model->results().visibleItems().empty());
    EXPECT_EQ(model->results().visibleItems().front().url.lastPathComponent(), "sparse.img");
    // A result of 0 from rfind with start position 0 means that the text begins with this prefix;
    // the rest of the summary is left open.
    EXPECT_EQ(model->results().resultsSummary().rfind("找到 ", 0), 0u);
    // The rows keep their base order (group, size descending, path), each candidate listed once or summarized.
    const auto &rows = model->results().items();
    ASSERT_GE(rows.size(), 3u);
    EXPECT_TRUE(
        std::is_sorted(rows.begin(), rows.end(), [](const CleaningItemDisplay &a, const CleaningItemDisplay &b) {
            // Each later key is used only when the earlier ones are equal: group by its enum
            // value, then the larger size first, then the path. The path settles ties between
            // files of equal size, which keeps the order the same from scan to scan.
            if (a.group != b.group)
                return static_cast<int>(a.group) < static_cast<int>(b.group);
            if (a.bytes != b.bytes)
                return a.bytes > b.bytes;
            return a.url.path() < b.url.path();
        }));
    CleaningIDSet listed;
    for (const auto &item : rows) {
        // insert reports false for an id that is already in the set, so a candidate listed twice
        // fails here.
        EXPECT_TRUE(listed.insert(item.id).second);
        ASSERT_EQ(model->results().candidates().count(item.id), 1u);
        EXPECT_EQ(model->results().candidates().find(item.id)->url, item.url);
    }
    // No candidate may vanish without trace: it is either a row or part of the summarized count.
    // The symbolic link is such a case, being a candidate without a row.
    EXPECT_EQ(rows.size() + static_cast<std::size_t>(model->scan().summarizedProtectedCount()),
              model->results().candidates().size());
}

/// A scope's line among the scope notes is its title and its home-shortened folder, whatever its walk met: a
/// project folder whose files are all kept unlisted, a folder with rows and a folder that is not there read alike.
TEST_F(CleaningScanTest, EveryScopesNoteReadsItsTitleAndFolder)
{
    for (int file = 0; file < 40; ++file)
        writeFile(home / "Developer" / "tool" / "src" / ("part" + std::to_string(file) + ".c"), "int x;\n");
    writeFile(home / "Developer" / "tool" / "README", "tool\n");
    auto model = makeModel();
    model->scan().openScopeEditor(true);
    model->scan().setDraftScopeGroup(CleaningScopeGroup::development, true);
    model->scan().addScanDirectories({ZazovoruVoda::SpaceCleaningURL::fileURL(tree.string(), true)});
    model->scan().applyScopeDraft();
    model->scan().startScan();
    settle();
    ASSERT_EQ(model->screen(), CleaningScreen::results);
    ASSERT_FALSE(model->results().items().empty()) << "the folder's files are rows";
    const auto &notes = model->scan().coverageNotes();
    for (const std::string wanted :
         {"Developer · ~/Developer", "Stuff · ~/Stuff", "本地开发构建 · ~/Developer/Builds"}) {
        SCOPED_TRACE(wanted);
        // The separator takes 4 bytes in UTF-8: a space, two for the middle dot and a space. For
        // "Stuff · ~/Stuff" the prefix is therefore "Stuff · ", which finds the note by its title
        // alone.
        const std::string start = wanted.substr(0, wanted.find(" · ") + 4);
        const auto found = std::find_if(notes.begin(), notes.end(),
                                        [&](const std::string &note) { return note.rfind(start, 0) == 0; });
        ASSERT_NE(found, notes.end());
        // The note was found by its title, so the full comparison is what rejects a wrong folder
        // or something added after it.
        EXPECT_EQ(*found, wanted);
    }
}

TEST_F(CleaningScanTest, AStoppedScanShowsWhatItFoundForViewingOnly)
{
    auto model = modelOverTree();
    model->scan().startScan();
    // The stop comes before the queued scan has run, so the scan meets the request on its way and
    // ends early. Its rows may be looked at, but a rescan is required before cleaning.
    model->scan().cancelScan();
    settle();
    EXPECT_EQ(model->screen(), CleaningScreen::results);
    EXPECT_TRUE(model->results().requiresRescan());
    EXPECT_TRUE(model->results().selectedIDs().empty());
    EXPECT_EQ(model->message(), std::optional<std::string>("扫描已停止。当前结果仅供查看，请完成一次扫描后再清理。"));
    EXPECT_FALSE(model->canClean());
}

TEST_F(CleaningScanTest, AStopRequestSaysWhatItKeepsAtOnceAndHasNoGuard)
{
    const std::optional<std::string> stopping("正在停止扫描，已检查内容会保留供查看。");
    auto model = modelOverTree();
    // Asked with nothing running, it sets the flag and the message and changes no screen; the next scan installs a
    // flag of its own and runs to its end.
    const CleaningScreen before = model->screen();
    model->scan().cancelScan();
    EXPECT_EQ(model->message(), stopping);
    EXPECT_EQ(model->screen(), before);
    model->scan().startScan();
    settle();
    EXPECT_EQ(model->screen(), CleaningScreen::results);
    EXPECT_FALSE(model->results().requiresRescan()) << "the earlier request does not stop a later scan";

    // During a scan: the message shows before the scan has noticed, and a second request repeats it.
    model->scan().startScan();
    ASSERT_EQ(model->screen(), CleaningScreen::scanning);
    model->scan().cancelScan();
    EXPECT_EQ(model->message(), stopping);
    EXPECT_EQ(model->screen(), CleaningScreen::scanning) << "the scan ends by itself";
    // Without clearing, the message of the first request would still be there and the check after
    // the second one would prove nothing.
    model->clearMessage();
    model->scan().cancelScan();
    EXPECT_EQ(model->message(), stopping);
    settle();
    EXPECT_TRUE(model->results().requiresRescan());
}

TEST_F(CleaningScanTest, TheQuitWaitsForTheScanAndFreezesNewWork)
{
    auto model = modelOverTree();
    model->scan().startScan();
    bool quitDone = false;
    // The callback must not run within this call, because a scan is under way; it runs when the
    // scan has ended. The freeze outlasts that: the next startScan is refused until the quit is
    // called off.
    model->prepareForQuit([&] { quitDone = true; });
    EXPECT_FALSE(quitDone);
    settle();
    EXPECT_TRUE(quitDone);
    EXPECT_EQ(model->screen(), CleaningScreen::results);
    EXPECT_TRUE(model->scan().securityScopedDirectories().empty());
    model->scan().startScan();
    EXPECT_FALSE(model->isBusy());
    model->resumeAfterQuitCancelled();
    model->scan().startScan();
    EXPECT_TRUE(model->isBusy());
    settle();
}

// One row of the table below: a label for the failure trace and whether the model is handed
// variables of its own.
struct PlacesCase
{
    const char *name;
    /// Given to the model as its variables; otherwise it has none, and the places are the defaults below the home.
    bool asService;
};

// The scan and the re-check before each move take the desktop's cache folder from the variables the model is handed:
// a cache beside the home is found where XDG_CACHE_HOME names it and cleaned, not skipped as changed by a re-check
// that looked in ~/.cache. The process's own variables, odd as a build machine's may be (a ccache of its own, a cache
// folder full of other things, the C locale), change nothing.
TEST_F(CleaningScanTest, AScanAndItsCleanupFindTheCacheWhereTheGivenVariablesPutIt)
{
    const PlacesCase cases[] = {{"the variables given to the model", true}, {"no variables given", false}};
    for (const PlacesCase &row : cases) {
        SCOPED_TRACE(row.name);
        // Three caches of the same layout exist at once: one at the handed place, one below the
        // home and one where the process's variables point. A lookup in the wrong place therefore
        // finds something and is caught, instead of just finding nothing.
        const std::filesystem::path cache = root / "cache-given";
        const std::filesystem::path processCache = root / "cache-of-the-process";
        writeFile(cache / "google-chrome/Default/Cache/data_0", std::string(4096, 'c'));
        writeFile(home / ".cache/google-chrome/Default/Cache/data_0", std::string(4096, 'd'));
        writeFile(processCache / "google-chrome/Default/Cache/data_0", std::string(4096, 'p'));
        writeFile(processCache / "ccache/0/stats", std::string(4096, 's'));
        mover->root = root;
        // In force until the end of the loop's body, so the scan, the cleanup and the model's end
        // happen under these values. The next case then saves and sets them afresh.
        const ScopedProcessVariables process({{"XDG_CACHE_HOME", processCache.string()},
                                              {"XDG_DATA_HOME", (root / "data-of-the-process").string()},
                                              {"XDG_CONFIG_HOME", (root / "config-of-the-process").string()},
                                              {"XDG_STATE_HOME", (root / "state-of-the-process").string()},
                                              {"CCACHE_DIR", (processCache / "ccache").string()},
                                              {"LANG", "C"}});
        SpaceCleaningServices made = services();
        if (row.asService)
            made.environment = ZazovoruVoda::SpaceCleaningEnvironment{{"XDG_CACHE_HOME", cache.string()},
                                                                      {"XDG_CONFIG_HOME", (home / ".config").string()}};
        // The row expected is the Default folder and not the data file in it. The parentheses
        // matter, since / binds tighter than the conditional and would otherwise extend the second
        // choice alone.
        const std::filesystem::path expected = (row.asService ? cache : home / ".cache") / "google-chrome/Default";
        // Built directly instead of through makeModel, because the services carry this case's
        // variables.
        auto model = std::make_unique<SpaceCleaningModel>(data, home, std::move(made));
        settle();
        model->scan().startScan();
        settle();
        ASSERT_EQ(model->screen(), CleaningScreen::results);
        const CleaningItemDisplay *found = nullptr;
        for (const auto &item : model->results().items()) {
            // A path below a folder has that folder's path at position 0. No row may start with
            // the process's cache, nor, in the check after this, with whichever of the other two
            // places this case does not use.
            EXPECT_NE(item.url.path().rfind(processCache.string(), 0), 0u) << item.url.path();
            EXPECT_NE(item.url.path().rfind((row.asService ? home / ".cache" : cache).string(), 0), 0u)
                << item.url.path();
            if (item.url.path() == expected.string())
                found = &item;
        }
        ASSERT_NE(found, nullptr);
        ASSERT_TRUE(found->isSelectable);
        // Copied out of the row, because found points into the model's items and the cleanup takes
        // the row out of them.
        const ZazovoruVoda::Uuid id = found->id;
        // Toggling flips the state, so the selection is emptied first; a row that the scan had
        // already selected would otherwise be switched off.
        model->results().clearSelection();
        model->results().toggleItemSelection(id);
        model->processing().requestCleanup();
        settle();
        EXPECT_FALSE(std::filesystem::exists(expected)) << model->message().value_or("");
        // A cleanup that followed the process's variables would have removed this file.
        EXPECT_TRUE(std::filesystem::exists(processCache / "google-chrome/Default/Cache/data_0"));
        ASSERT_EQ(model->history().records().size(), 1u);
        EXPECT_EQ(model->history().records().front().state, ZazovoruVoda::SpaceCleaningRecordState::trashed);
        // The model goes and its queued work is finished before the folders are deleted, so
        // nothing writes into them afterwards. Deleting the data also gives the next case an empty
        // history, which its check for exactly one record relies on.
        model.reset();
        settle();
        std::filesystem::remove_all(data);
        std::filesystem::remove_all(home / ".cache");
        std::filesystem::remove_all(cache);
        std::filesystem::remove_all(processCache);
    }
}

// One way for a scan to be refused. A null scopeDocument means that no scope file is written;
// arrange then changes the finished model, and message is the full text expected.
struct RefusalCase
{
    const char *name;
    const char *scopeDocument;
    std::function<void(SpaceCleaningModel &)> arrange;
    const char *message;
};

TEST_F(CleaningScanTest, AScanThatCannotStartSaysWhyAndChangesNothingElse)
{
    const RefusalCase cases[] = {
        // A custom scope of nothing, as an earlier version could leave it.
        {"an empty custom scope", R"({"format":1,"choice":"custom","bookmarks":[]})", [](SpaceCleaningModel &) {},
         "请先选择要扫描的范围或目录。"},
        {"a maximum below the minimum", nullptr,
         [](SpaceCleaningModel &model) {
             model.scan().setScanMode(ZazovoruVoda::SpaceCleaningScanMode::largeFiles);
             model.scan().setMinimumFileSize("5");
             model.scan().setMaximumFileSize("1");
         },
         "最大大小须不小于最小大小，或留空表示不限。"},
    };
    for (const RefusalCase &row : cases) {
        SCOPED_TRACE(row.name);
        // The data folder is emptied and the scope file written before the model is made, so each
        // case starts from its own stored scope and not from that of the case before.
        std::filesystem::remove_all(data);
        if (row.scopeDocument)
            writeFile(data / "scope.json", row.scopeDocument);
        auto model = makeModel();
        row.arrange(*model);
        const CleaningScreen screen = model->screen();
        model->scan().startScan();
        EXPECT_FALSE(model->isBusy());
        EXPECT_EQ(model->message(), std::optional<std::string>(row.message));
        EXPECT_EQ(model->screen(), screen);
        // Shows that the refusal comes before any work is queued, so nothing can change the model
        // later.
        EXPECT_EQ(work.pendingCount(), 0u);
    }
}

TEST_F(CleaningScanTest, RecentPathsKeepFourNewestFirstWithoutRepeats)
{
    auto model = makeModel();
    // Publishes a snapshot directly, without a scan, which gives the test full control of the
    // order of the paths.
    auto read = [&](const std::string &name) {
        ZazovoruVoda::SpaceCleaningProgress progress;
        progress.currentPath = (home / "Stuff").string();
        progress.currentFileName = name;
        model->scan().publishScanProgress(progress);
    };
    for (const char *name : {"A", "B", "C", "D", "E"})
        read(name);
    // Five paths are read and four are kept, so A, the oldest, has dropped out.
    EXPECT_EQ(model->scan().scanRecentPaths(),
              (std::vector<std::string>{"~/Stuff/E", "~/Stuff/D", "~/Stuff/C", "~/Stuff/B"}));
    read("B");
    // B was already in the list. It moves to the front and leaves its old place, so the list still
    // has four entries and C is not pushed out.
    EXPECT_EQ(model->scan().scanRecentPaths(),
              (std::vector<std::string>{"~/Stuff/B", "~/Stuff/E", "~/Stuff/D", "~/Stuff/C"}));
    EXPECT_EQ(model->scan().scanDirectory(), "~/Stuff");
    EXPECT_EQ(model->scan().scanItem(), "B");
    // A snapshot without a path moves the counters only.
    ZazovoruVoda::SpaceCleaningProgress counters;
    counters.checkedEntries = 9;
    counters.totalItems = 4;
    counters.completedItems = 6;
    model->scan().publishScanProgress(counters);
    EXPECT_EQ(model->scan().checkedCount(), 9);
    EXPECT_EQ(model->scan().scanItem(), "B");
    // 6 completed of 4 in total would be 1.5; the fraction is held at 1.0, so a count that
    // overtakes its total cannot overfill the progress bar.
    EXPECT_EQ(model->scan().scanFraction(), std::optional<double>(1.0));
}

TEST(SpaceCleaningProtectionNotes, TwentyFoldersAreNamedAndTheRestSummed)
{
    std::vector<ZazovoruVoda::SpaceCleaningCandidate> hidden;
    // Makes 25 folders with one link each, except folder 3, whose inner loop runs to 2 and gives
    // three. That is 27 links. Adding 100 keeps the numbers at three digits, so the order by text
    // is also the order by number.
    for (int folder = 0; folder < 25; ++folder)
        for (int link = 0; link <= (folder == 3 ? 2 : 0); ++link) {
            ZazovoruVoda::SpaceCleaningCandidate candidate;
            candidate.kind = ZazovoruVoda::SpaceCleaningKind::symbolicLink;
            candidate.url = ZazovoruVoda::SpaceCleaningURL::fileURL("/home/u/f" + std::to_string(100 + folder) + "/l" +
                                                                    std::to_string(link));
            hidden.push_back(candidate);
        }
    ZazovoruVoda::SpaceCleaningCandidate special;
    special.kind = ZazovoruVoda::SpaceCleaningKind::unsupported;
    hidden.push_back(special);
    const auto notes = CleaningScanModel::summarizedProtectionNotes(hidden, "/home/u");
    // 20 notes for named folders, one for the folders beyond them and one for the unsupported item
    // make 22.
    ASSERT_EQ(notes.size(), 22u);
    EXPECT_EQ(notes[0], "~/f103 · 已保留 3 个符号链接，未跟随目标，不计入容量，未逐项列出。");
    // Folders with more links come first and equal ones go by path, so f103 leads and f100
    // follows. With f103 and 19 others named, 5 folders of one link each remain for the sum in
    // note 20.
    EXPECT_EQ(notes[1], "~/f100 · 已保留 1 个符号链接，未跟随目标，不计入容量，未逐项列出。");
    EXPECT_EQ(notes[20], "另有 5 个目录中的 5 个符号链接同样保留，未逐项列出。");
    EXPECT_EQ(notes[21], "另有 1 个小于下限的受保护项目（云端占位、开发标记或特殊文件）未逐项列出，仍保持保留。");
}

/// The rows a scan lists read as rows made one by one from their candidates, however the list keeps their texts:
/// long paths, a name that is not UTF-8, hard links, folders whose files share names, a folder holding one file.
TEST_F(CleaningScanTest, EveryRowReadsAsTheRowMadeAloneFromItsCandidate)
{
    // The components are 180 and 200 bytes long, under the 255 that common Linux file systems
    // allow for one name, while the whole path becomes long.
    const std::string longFolder(180, 'd');
    const std::filesystem::path deep = tree / longFolder / "第二层 文件夹" / std::string(200, 'e');
    struct Planted
    {
        std::filesystem::path path;
        std::size_t bytes;
    };
    // The two notes.txt share a name but not a folder or a size, so rows mixed up between folders
    // would show. The bytes \xff and \xfe do not occur in UTF-8, which makes that name invalid
    // text. Its escapes end at the dash, since that is not a hexadecimal digit.
    const Planted planted[] = {
        {deep / (std::string(150, 'n') + ".log"), 5000},
        {tree / "same-a" / "notes.txt", 300},
        {tree / "same-b" / "notes.txt", 301},
        {tree / std::string("\xff\xfe-raw.bin"), 900},
        {tree / "single" / "only.dat", 1200},
    };
    for (const Planted &file : planted)
        writeFile(file.path, std::string(file.bytes, 'q'));
    writeFile(deep / "报告 2027.pdf", std::string(7000, 'p'));
    // The second name is in another folder, so the row's folder text depends on which of the two
    // names is listed.
    std::filesystem::create_hard_link(deep / "报告 2027.pdf", tree / "same-a" / "报告-link.pdf");

    auto model = modelOverTree();
    model->scan().startScan();
    settle();
    ASSERT_EQ(model->screen(), CleaningScreen::results);
    const auto &rows = model->results().items();
    // Done before the comparison below, which walks the rows that exist and would pass over a
    // planted file that was not listed.
    for (const Planted &file : planted)
        EXPECT_NE(
            std::find_if(rows.begin(), rows.end(),
                         [&file](const CleaningItemDisplay &row) { return row.url.path() == file.path.string(); }),
            rows.end())
            << file.path;
    // Maps each folder text to the address of the first row's copy of it. The addresses stay
    // usable because the rows are not changed during the loop.
    std::map<std::string, const std::string *> folderTexts;
    for (const CleaningItemDisplay &row : rows) {
        const std::optional<ZazovoruVoda::SpaceCleaningCandidate> candidate =
            model->results().candidates().find(row.id);
        ASSERT_TRUE(candidate) << row.url.path();
        // The yardstick for the row: made from the candidate alone, without the other rows whose
        // texts the list may share.
        const CleaningItemDisplay alone = CleaningItemDisplay::fromCandidate(*candidate);
        const std::string path = row.url.path();
        SCOPED_TRACE(path);
        EXPECT_EQ(row.id, alone.id);
        EXPECT_EQ(row.name, alone.name);
        EXPECT_EQ(row.url, alone.url);
        EXPECT_EQ(row.bytes, alone.bytes);
        EXPECT_EQ(row.allocatedBytes, alone.allocatedBytes);
        EXPECT_EQ(row.sizeIsComplete, alone.sizeIsComplete);
        EXPECT_EQ(row.group, alone.group);
        EXPECT_EQ(row.subtitle.str(), alone.subtitle.str());
        EXPECT_EQ(row.reason.str(), alone.reason.str());
        EXPECT_EQ(row.impact.str(), alone.impact.str());
        EXPECT_EQ(row.isSelectable, alone.isSelectable);
        EXPECT_EQ(row.needsPurposeConfirmation, alone.needsPurposeConfirmation);
        EXPECT_EQ(row.kind, alone.kind);
        EXPECT_EQ(row.isDirectory, alone.isDirectory);
        EXPECT_EQ(row.modifiedDate, alone.modifiedDate);
        EXPECT_EQ(row.isSimulator, alone.isSimulator);
        EXPECT_EQ(row.typeLabel(), alone.typeLabel());
        EXPECT_EQ(row.detailExplanation(), alone.detailExplanation());
        EXPECT_EQ(row.protectionLabel(), alone.protectionLabel());
        // Read apart from the row's own making: the folder is the path up to its last slash, the name what follows.
        EXPECT_EQ(row.subtitle.str(), std::filesystem::path(path).parent_path().string());
        EXPECT_EQ(row.url.lastPathComponent(), std::filesystem::path(path).filename().string());
        EXPECT_EQ(row.reason.str(), candidate->reason.str());
        EXPECT_EQ(row.impact.str(), candidate->impact.str());
        // The rows of one folder hold one text of it.
        const auto [known, added] = folderTexts.emplace(row.subtitle.str(), &row.subtitle.str());
        if (!added) {
            EXPECT_EQ(known->second, &row.subtitle.str());
        }
    }
    // Gives the end iterator when no row has the path, which the lookup of the hard-linked file
    // uses to try its other name.
    const auto row = [&rows](const std::filesystem::path &path) {
        return std::find_if(rows.begin(), rows.end(),
                            [&path](const CleaningItemDisplay &each) { return each.url.path() == path.string(); });
    };
    // A file of two names is listed once, kept, and read in the folder of the name listed.
    auto linked = row(deep / "报告 2027.pdf");
    if (linked == rows.end())
        linked = row(tree / "same-a" / "报告-link.pdf");
    ASSERT_NE(linked, rows.end());
    EXPECT_EQ(linked->kind, ZazovoruVoda::SpaceCleaningKind::hardLink);
    EXPECT_EQ(linked->subtitle.str(), std::filesystem::path(std::string(linked->url.path())).parent_path().string());
    EXPECT_EQ(row(tree / "same-b" / "notes.txt")->subtitle.str(), (tree / "same-b").string());

    // The list still finds the rows by a part of a long folder name and orders them by folder.
    model->results().setSearchText(std::string(60, 'e'));
    settle();
    std::set<std::string> found;
    for (const CleaningItemDisplay &shown : model->results().visibleItems())
        found.insert(shown.url.path());
    // Collected from the rows and not written out, because the PDF belongs to this folder only if
    // the scan listed it under its name here. The check for the .log file keeps the comparison
    // from passing on two empty sets.
    std::set<std::string> inDeepFolder;
    for (const CleaningItemDisplay &each : rows)
        if (each.subtitle.str() == deep.string())
            inDeepFolder.insert(each.url.path());
    EXPECT_TRUE(inDeepFolder.count((deep / (std::string(150, 'n') + ".log")).string()));
    EXPECT_EQ(found, inDeepFolder);
    // The search is lifted before sorting, so that the order is checked over several folders and
    // not within the one that matched.
    model->results().setSearchText({});
    model->results().setSortKey(CleaningSortKey::directory);
    settle();
    std::vector<std::string> folders;
    for (const CleaningItemDisplay &shown : model->results().visibleItems())
        folders.push_back(shown.subtitle.str());
    EXPECT_FALSE(folders.empty());
    // Folders are compared by their localized sort keys, the order a reader expects, and not byte
    // by byte. Files of the same folder give equal neighbours, which is_sorted accepts.
    EXPECT_TRUE(std::is_sorted(folders.begin(), folders.end(), [](const std::string &a, const std::string &b) {
        return ZazovoruVoda::Text::localizedStandardSortKey(a) < ZazovoruVoda::Text::localizedStandardSortKey(b);
    }));
}

} // namespace
} // namespace QuorvelDarireri::SpaceCleaningTesting
