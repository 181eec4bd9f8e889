/*
 * Exercises three helpers of the workspace checks: a trash that moves files within one root, the
 * capacity fixtures, and the search for scroll surfaces with the size of their documents. The
 * trash tests work on real files in a temporary folder and compare the disk before and after. The
 * other two run the fixtures with their output captured and build a small window of scrolling
 * widgets.
 */
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningWorkspaceChecks.h"

#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystemFailure.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace QuorvelDarireri {
namespace {

namespace fs = std::filesystem;
using FixtureError = SpaceCleaningWorkspaceChecks::FixtureError;

// Lays out three neighbours under one temporary folder: the workspace root, "workspace2", whose
// name begins with the root's, and "outside". The temporary folder is a member, so each test gets
// its own and it is removed with the fixture object.
class WorkspaceTrashTest : public ::testing::Test
{
protected:
    QTemporaryDir temporary;
    fs::path base;
    fs::path root;

    void SetUp() override
    {
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so no test goes on
        // with an invalid folder.
        ASSERT_TRUE(temporary.isValid());
        // Resolves symbolic links in the temporary path, so root and the paths built from it are
        // already in resolved form and differ from a resolved path by nothing but their last
        // parts.
        base = fs::canonical(temporary.path().toStdString());
        root = base / "workspace";
        fs::create_directories(root / "Home" / "Downloads");
        fs::create_directories(base / "workspace2");
        fs::create_directories(base / "outside");
    }

    static void write(const fs::path &file)
    {
        fs::create_directories(file.parent_path());
        // The stream is a temporary that closes at the end of the statement, so the content is on
        // disk before the next step looks at the file.
        std::ofstream(file) << "fixture";
    }
    // Whether the URL names a folder is read from the disk at the time of the call; a path that
    // does not exist is passed as a plain file.
    static ZazovoruVoda::SpaceCleaningURL url(const fs::path &path)
    {
        return ZazovoruVoda::SpaceCleaningURL::fileURL(path.string(), fs::is_directory(path));
    }
    /// Everything below the temporary folder, so a refused move is seen to change nothing.
    std::set<std::string> tree() const
    {
        // The set sorts the paths, so two snapshots compare equal whatever order the directory
        // iteration happens to use. It holds names and not contents.
        std::set<std::string> names;
        for (const auto &entry : fs::recursive_directory_iterator(base))
            names.insert(entry.path().string());
        return names;
    }
};

} // namespace

TEST_F(WorkspaceTrashTest, RefusesEverythingNotStrictlyBelowItsRootAndChangesNothing)
{
    struct Case
    {
        const char *name;
        fs::path item;
        fs::path destination;
    };
    // The items are real files, so a refusal in the table cannot be put down to a missing source.
    write(root / "Home" / "Downloads" / "inside.txt");
    write(base / "workspace2" / "sibling.txt");
    write(base / "outside" / "far.txt");
    // Being below the root has to be decided by path parts after resolving "..":
    // "workspace2/sibling.txt" starts with the root's text, and root/../outside/far.txt starts
    // with the root's parts, yet both lie outside. The last two rows apply the rule to the
    // destination, which may be neither outside nor the root itself.
    const Case cases[] = {
        {"the root itself", root, root / "Trash"},
        {"a sibling whose name begins with the root's", base / "workspace2" / "sibling.txt", root / "Trash"},
        {"a path outside the workspace", base / "outside" / "far.txt", root / "Trash"},
        {"a path climbing out of the root", root / ".." / "outside" / "far.txt", root / "Trash"},
        {"an item inside with the destination outside", root / "Home" / "Downloads" / "inside.txt",
         base / "outside" / "Trash"},
        {"an item inside with the root as destination", root / "Home" / "Downloads" / "inside.txt", root},
    };
    for (const Case &each : cases) {
        // Taken before the trash object is made, so neither making it nor the refused move may
        // create the destination folder: a new root/Trash would show up as a difference.
        const std::set<std::string> before = tree();
        const auto trash = SpaceCleaningWorkspaceChecks::makeWorkspaceTrash(root, each.destination);
        EXPECT_THROW(trash->moveToTrash(url(each.item)), FixtureError) << each.name;
        EXPECT_EQ(tree(), before) << each.name;
    }
    // An error made without a message reads "missing".
    EXPECT_STREQ(FixtureError().what(), "missing");
}

TEST_F(WorkspaceTrashTest, MovesAnItemUnderAFreshNameIntoADestinationItCreates)
{
    // Both files have the same name in different folders, so they would collide in the trash
    // without the fresh prefix.
    const fs::path first = root / "Home" / "Downloads" / "review.txt";
    const fs::path second = root / "Home" / "Documents" / "review.txt";
    write(first);
    write(second);
    // Two levels that do not exist yet, so the trash has to create the parent folder as well.
    const fs::path destination = root / "Trash" / "nested";
    const auto trash = SpaceCleaningWorkspaceChecks::makeWorkspaceTrash(root, destination);

    const fs::path movedFirst = trash->moveToTrash(url(first)).path().str();
    const fs::path movedSecond = trash->moveToTrash(url(second)).path().str();

    EXPECT_FALSE(fs::exists(first));
    EXPECT_FALSE(fs::exists(second));
    EXPECT_TRUE(fs::is_regular_file(movedFirst));
    EXPECT_TRUE(fs::is_regular_file(movedSecond));
    EXPECT_NE(movedFirst, movedSecond);
    for (const fs::path &moved : {movedFirst, movedSecond}) {
        EXPECT_EQ(moved.parent_path(), destination);
        // An upper-case UUID, "-", then the item's own name.
        const std::string name = moved.filename().string();
        // 36 characters of UUID, one dash and the 10 of "review.txt" make 47. The check is fatal
        // because the substrings below rely on this length.
        ASSERT_EQ(name.size(), 36U + 1U + std::string("review.txt").size()) << name;
        const auto id = ZazovoruVoda::Uuid::parse(name.substr(0, 36));
        ASSERT_TRUE(id.has_value()) << name;
        // Turning the parsed id back into text and comparing it pins the exact spelling, letter
        // case included, where parsing alone shows just that the text is a UUID.
        EXPECT_EQ(id->text(), name.substr(0, 36));
        EXPECT_EQ(name.substr(36), "-review.txt");
    }
}

TEST_F(WorkspaceTrashTest, AMissingItemFailsWithoutMovingAnythingAndSimulatorsAreRefused)
{
    const auto trash = SpaceCleaningWorkspaceChecks::makeWorkspaceTrash(root, root / "Trash");
    // Any exception type is accepted here, unlike the refusals above, which must be a
    // FixtureError.
    EXPECT_ANY_THROW(trash->moveToTrash(url(root / "Home" / "Downloads" / "gone.txt")));
    // is_empty throws for a folder that does not exist, so this also shows that the destination is
    // created before the move fails.
    EXPECT_TRUE(fs::is_empty(root / "Trash"));
    // Caught by hand rather than with EXPECT_THROW because the message is compared too. An
    // exception of another type passes this handler and fails the test.
    try {
        trash->deleteSimulator("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0");
        ADD_FAILURE() << "a simulator was deleted";
    } catch (const ZazovoruVoda::SpaceCleaningFilesystem::Failure &failure) {
        EXPECT_EQ(failure.message(), "当前处理方式不能删除模拟器，未处理。");
    }
}

} // namespace QuorvelDarireri

namespace QuorvelDarireri {
namespace {

// The capacity card's passes expect the one disk share of every page, df's rounded up (916.1 of 994.7 GB is 92.1 %,
// shown as 93 %), and their titles name that figure.
TEST(SpaceCleaningCapacityFixtures, EachPassExpectsAndNamesDfsRoundedUpShare)
{
    // The fixtures report to standard output, so it is captured for the searches below; the count
    // alone would not show the titles.
    testing::internal::CaptureStdout();
    const CheckCounts counts = SpaceCleaningWorkspaceChecks::runCapacityFixtures(
        {QStringLiteral("/usr/bin/quorvel"), QStringLiteral("--space-cleaning-workspace-check")});
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(counts.failures, 0) << printed;
    EXPECT_EQ(counts.checks, 36) << printed;
    // Two card widths in two colour schemes give four passes. Searching for the whole line with
    // its line break makes sure the title ends there and that the check passed.
    for (const char *prefix : {"292-point light", "400-point light", "292-point dark", "400-point dark"}) {
        SCOPED_TRACE(prefix);
        const std::string line =
            std::string("PASS ") + prefix + " capacity displays df's rounded-up ninety-three-percent warning reading\n";
        EXPECT_NE(printed.find(line), std::string::npos) << printed;
    }
    // Rounding 92.1 to the nearest whole number would give 92, so any mention of ninety-two means
    // a pass still uses the wrong figure.
    EXPECT_EQ(printed.find("ninety-two"), std::string::npos);
}

} // namespace
} // namespace QuorvelDarireri

namespace QuorvelDarireri {
namespace {

// A card that scrolls a list or a text view of its own is a scroll surface like a scrolled page: the preparation
// layout's "one page scroll surface" check counts it, and its document is what lies beyond its viewport.
TEST(SpaceCleaningWorkspaceScrollSurfaces, ListsAndTextViewsCountAsSurfacesBesideScrolledPages)
{
    QWidget window;
    window.resize(400, 300);
    // A page whose document is 600 high in an area 150 high. QScrollArea does not resize its
    // widget by default, so the document keeps 380 by 600.
    auto *page = new QScrollArea(&window);
    page->setGeometry(0, 0, 400, 150);
    auto *document = new QWidget;
    document->resize(380, 600);
    page->setWidget(document);
    auto *list = new QListWidget(&window);
    list->setGeometry(0, 160, 200, 100);
    // Sixty rows cannot fit into a list 100 high, so its document is certain to be taller than the
    // viewport.
    for (int row = 0; row < 60; ++row)
        list->addItem(QStringLiteral("行 %1").arg(row));
    // The two remaining candidates share one place in the window: a text view that is hidden, and
    // a scroll area that is visible but holds no widget. Neither may be counted, each for a
    // different reason.
    auto *hidden = new QPlainTextEdit(&window);
    hidden->setGeometry(210, 160, 180, 100);
    hidden->hide();
    auto *bare = new QScrollArea(&window);
    bare->setGeometry(210, 160, 180, 100);
    window.show();
    // Delivers the layout requests queued by the steps above, so the sizes are settled before the
    // helpers read them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);

    const std::vector<QAbstractScrollArea *> surfaces = SpaceCleaningWorkspaceChecks::visibleScrollSurfaces(&window);
    // Compared as a set because the order in which the surfaces are found does not matter here.
    const std::set<QAbstractScrollArea *> found(surfaces.begin(), surfaces.end());
    EXPECT_EQ(found, (std::set<QAbstractScrollArea *>{page, list}));

    const std::optional<QRectF> pageBounds = SpaceCleaningWorkspaceChecks::scrollDocumentBounds(page);
    ASSERT_TRUE(pageBounds);
    // The bounds are the document's own size from its origin, not the part in view, and so 600
    // high rather than 150.
    EXPECT_EQ(*pageBounds, QRectF(0, 0, 380, 600));
    const std::optional<QRectF> listBounds = SpaceCleaningWorkspaceChecks::scrollDocumentBounds(list);
    ASSERT_TRUE(listBounds);
    EXPECT_GT(listBounds->height(), list->viewport()->height());
    EXPECT_FALSE(SpaceCleaningWorkspaceChecks::scrollDocumentBounds(bare));
}

} // namespace
} // namespace QuorvelDarireri
