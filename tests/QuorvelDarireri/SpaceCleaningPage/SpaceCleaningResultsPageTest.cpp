// The results page over a real cleaning model in a temporary home, put into its states by the pages' fixture: the
// width steps of the list and the footer, the lazy list over the model's projection (only rows near the view
// exist, scrolling hands rows to other items, a new projection rebinds them), the rows' identifiers and texts, the
// search field, and pictures in a light and a dark look at 2x (renders/space-cleaning).

#include "QuorvelDarireri/DesignKit/WBActivityIndicator.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"
#include "QuorvelDarireri/Fixtures/SpaceCleaningPageFixture.h"
#include "QuorvelDarireri/Fixtures/WindowRepaintRecorder.h"
#include "QuorvelDarireri/SpaceCleaning/CleaningResultsIndex.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModel.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningFormat.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningModuleView.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningResultList.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningResultRow.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningResultsCard.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningResultsLayout.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningResultsView.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningSelectionFooter.h"
#include "QuorvelDarireri/Support/ContrastProbe.h"

#include "ZazovoruVoda/Fixtures/FakeSpaceCleaningFileOperator.h"
#include "ZazovoruVoda/Foundation/SerialExecutor.h"

#include "SpaceCleaningPageTestFixture.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>

namespace SpaceCleaningResultsPageTestCases {

using namespace QuorvelDarireri;
using ZazovoruVoda::Date;
using Fixture = SpaceCleaningPageFixture;
using Layout = SpaceCleaningResultsLayout;

// ===== width steps =====

struct WidthCase
{
    // Streamed into each failed check, so that a failure in the loop names its row of the table.
    const char *name;
    double width;
    // Whether the search stands beside the tabs at this width instead of below them.
    bool summarySideBySide;
    // Whether the type and date columns are shown. When they are not, the page offers the compact
    // sort selector in their place.
    bool wideColumns;
};

// Each step is checked on both of its sides, one unit apart, so a comparison that changed from "at
// least" to "more than" would fail. At 520 and 740 the new arrangement already holds.
TEST(SpaceCleaningResultsSteps, TheListsSummaryAndColumnsSwitchAtTheirWidths)
{
    const WidthCase cases[] = {
        {"519 stacks the search", 519, false, false},
        {"520 puts it beside the tabs", 520, true, false},
        {"739 keeps the compact sort", 739, true, false},
        {"740 adds type and date", 740, true, true},
    };
    for (const WidthCase &c : cases) {
        EXPECT_EQ(Layout::summarySideBySide(c.width), c.summarySideBySide) << c.name;
        EXPECT_EQ(Layout::wideColumns(c.width), c.wideColumns) << c.name;
    }
    // The three widths fit a share of 26 percent held between 196 and 260. At 900 the share is 234
    // and stands as it is, while 520 would give 135.2 and 1400 would give 364, so those two sit at
    // the ends of the range.
    EXPECT_DOUBLE_EQ(Layout::searchWidth(520), 196);
    EXPECT_DOUBLE_EQ(Layout::searchWidth(900), 234);
    EXPECT_DOUBLE_EQ(Layout::searchWidth(1400), 260);
}

TEST(SpaceCleaningResultsSteps, TheDetailPaneStandsBesideTheListFrom700)
{
    // The second argument says whether a detail pane is open. Without one nothing is ever stacked,
    // which is why 500 gives false although it is far below the step.
    EXPECT_TRUE(Layout::stacksDetail(699, true));
    EXPECT_FALSE(Layout::stacksDetail(700, true));
    EXPECT_FALSE(Layout::stacksDetail(500, false));
    // Beside an open pane the list keeps 402 of 700, leaving 298 for the pane and the space
    // between them. One unit narrower the pane is stacked and the list has the full 699 again.
    EXPECT_DOUBLE_EQ(Layout::listWidth(700, true), 402);
    EXPECT_DOUBLE_EQ(Layout::listWidth(699, true), 699);
    EXPECT_DOUBLE_EQ(Layout::listWidth(1000, false), 1000);
}

struct FooterCase
{
    const char *name;
    // The number of results in the whole list, not of the selected ones. The button's width is
    // derived from it, so that the footer does not shift while the selection grows.
    std::size_t items;
    double width;
    // Expected width of the cleanup button with room for the largest count it may have to show.
    double cleanupButton;
    // Expected width of the method choice and the cleanup button together. It grows by the same
    // amount as the button.
    double methodActions;
    bool wide;
    // Whether the method choice and the cleanup button still fit on one line. This is a separate
    // and lower step than the one for the wide footer.
    bool oneLine;
};

TEST(SpaceCleaningResultsSteps, TheFooterReservesTheLargestCountAndSwitchesAt720And468)
{
    // Zero and 99,999 results both reserve 144, so up to five digits share one width. The sixth
    // digit adds 8 to the button (152), to the actions (448) and to the wide step (728), which is
    // why 727 is narrow for 123,456 results although 720 is wide for 99,999.
    const FooterCase cases[] = {
        {"no results count as one digit", 0, 720, 144, 440, true, true},
        {"five digits, 720 is wide", 99'999, 720, 144, 440, true, true},
        {"five digits, 719 is narrow", 99'999, 719, 144, 440, false, true},
        {"468 keeps one line", 99'999, 468, 144, 440, false, true},
        {"467 takes two", 99'999, 467, 144, 440, false, false},
        {"123,456 widens the button", 123'456, 727, 152, 448, false, true},
        {"and the wide step with it", 123'456, 728, 152, 448, true, true},
    };
    for (const FooterCase &c : cases) {
        EXPECT_DOUBLE_EQ(Layout::cleanupButtonWidth(c.items), c.cleanupButton) << c.name;
        EXPECT_DOUBLE_EQ(Layout::methodActionsWidth(c.items), c.methodActions) << c.name;
        EXPECT_EQ(Layout::wideFooter(c.width, c.items), c.wide) << c.name;
        EXPECT_EQ(Layout::methodActionsOnOneLine(c.width, c.items), c.oneLine) << c.name;
    }
}

// ===== row texts =====

TEST(SpaceCleaningResultTextsTest, SizeAndDiskUseFollowTheMeasurementThenTheItem)
{
    using Size = ZazovoruVoda::SpaceCleaningDirectorySize;
    // One row is an item's own figures, an optional later measurement of its folder, and the two
    // texts expected from them.
    struct Case
    {
        const char *name;
        bool complete;
        std::uint64_t bytes;
        std::uint64_t allocated;
        // Empty when the folder was not measured. When present, it takes the place of the item's
        // own figures, even if those were complete.
        std::optional<Size> measured;
        // UTF-8 text, so it has to go through QString::fromUtf8 before it is compared.
        const char *primary;
        // No value means that no disk use is shown at all, which is different from an empty text.
        std::optional<QString> disk;
    };
    // Units are decimal: 1,500,000,000 bytes read as 1.5 GB. The 4,096 allocated bytes show as 4
    // KB even while the size itself is uncounted. In the last row the item claims 9 complete
    // bytes, but an unfinished measurement that found nothing wins and the size reads as unknown.
    const Case cases[] = {
        {"complete", true, 1'500'000'000, 1'600'000'000, std::nullopt, "1.5 GB", QStringLiteral("占用 1.6 GB")},
        {"incomplete empty", false, 0, 0, std::nullopt, "未统计", std::nullopt},
        {"incomplete empty on disk", false, 0, 4096, std::nullopt, "未统计", QStringLiteral("占用 4 KB")},
        {"at least", false, 2'000'000, 0, std::nullopt, "至少 2 MB", std::nullopt},
        {"measured complete", false, 0, 0, Size{3'000'000, 4'000'000, 10, true, false, {}}, "3 MB",
         QStringLiteral("占用 4 MB")},
        {"measured partly", false, 0, 0, Size{3'000'000, 4'000'000, 10, false, true, {}}, "部分 3 MB",
         QStringLiteral("占用 4 MB")},
        {"measured nothing", true, 9, 9, Size{0, 0, 0, false, true, {}}, "大小未知", std::nullopt},
    };
    for (const Case &c : cases) {
        // A fresh item for each row, so that no figure carries over from the row before.
        CleaningItemDisplay item;
        item.sizeIsComplete = c.complete;
        item.bytes = c.bytes;
        item.allocatedBytes = c.allocated;
        EXPECT_EQ(SpaceCleaningResultTexts::primarySize(item, c.measured), QString::fromUtf8(c.primary)) << c.name;
        EXPECT_EQ(SpaceCleaningResultTexts::diskUse(item, c.measured), c.disk) << c.name;
    }
}

// ===== the page over the model =====

QString accessibleValue(QWidget *widget)
{
    // Qt keeps and owns the interface it returns, so it must not be deleted here. A widget without
    // one gives an empty string, the same as a widget whose value is empty. The tests therefore
    // compare with a definite text.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible != nullptr ? accessible->text(QAccessible::Value) : QString();
}

// Gives the tests a real cleaning model over fake services and drives the page through it. The
// usual order is results(), then mount(), then a change followed by settle(). Until settle() has
// run, the widgets may still show the state before the change.
class SpaceCleaningResultsPageTest : public SpaceCleaningTesting::SpaceCleaningPageTestFixture
{
protected:
    // Only the model is made here. Each test mounts the page itself, because the results and the
    // window size differ from test to test.
    void SetUp() override { makeModel(fakeServices()); }

    /// `count` results under the home folder: every third recommended, every fifth protected.
    void results(int count, CleaningIDSet *recommendedOut = nullptr)
    {
        std::vector<CleaningItemDisplay> items;
        items.reserve(std::size_t(count));
        // Collected beside the items because the model takes the recommended set as a separate
        // argument.
        CleaningIDSet recommended;
        const std::string home = (folder / "home").string();
        for (int index = 0; index < count; ++index) {
            // With ten results, indices 0, 3 and 6 are recommended, 4 and 9 are protected, and 1,
            // 2, 5, 7 and 8 are left for review.
            CleaningItemDisplay item;
            item.id = ZazovoruVoda::Uuid::random();
            // Even indices are folders such as "cache-0", odd ones are files such as
            // "report-1.pdf". The search tests rely on these names.
            item.name = (index % 2 ? "report-" : "cache-") + std::to_string(index) + (index % 2 ? ".pdf" : "");
            item.url = ZazovoruVoda::SpaceCleaningURL::fileURL(home + "/Downloads/" + item.name, index % 2 == 0);
            item.isDirectory = index % 2 == 0;
            // Sizes fall by 1 MB per index and no two are alike, so a sort by size has one
            // possible order. With 12 results, index 0 has 12 MB and index 11 has 1 MB.
            item.bytes = item.allocatedBytes = std::uint64_t(count - index) * 1'000'000;
            item.sizeIsComplete = true;
            // Protection is tested first and wins where both rules meet: index 9 is a multiple of
            // 3 but becomes protected. In every 15 results this gives 3 protected, 4 rebuildable
            // and 8 for review.
            item.group = index % 5 == 4   ? CleaningResultGroup::protected_
                         : index % 3 == 0 ? CleaningResultGroup::rebuildable
                                          : CleaningResultGroup::review;
            item.isSelectable = item.group != CleaningResultGroup::protected_;
            item.reason = "保护原因";
            // Each item is a minute older than the one before it, so that a sort by date has one
            // possible order as well.
            item.modifiedDate = Date::fromUnixSeconds(1767254400 - index * 60);
            // The id must be read before the item is moved into the list below.
            if (item.group == CleaningResultGroup::rebuildable)
                recommended.insert(item.id);
            items.push_back(std::move(item));
        }
        if (recommendedOut)
            *recommendedOut = recommended;
        // The flag after the recommended set marks the results as stale. It is false here, so the
        // checkboxes can be used.
        Fixture::setResults(*model, std::move(items), recommended, false, Date::fromUnixSeconds(1767250000));
        Fixture::setScreen(*model, CleaningScreen::results);
    }

    // Settles before returning, so a test may look for rows and read geometry at once. The results
    // have to be in the model by then if the test expects to see rows.
    SpaceCleaningModuleView &mount(QSize size)
    {
        mountPage(size);
        settle();
        return *view;
    }

    // Brings the page to rest after a change: pending events, then queued projections, then the
    // events these cause in turn. Queued projections run here and not on their own, which lets a
    // test look at the state in between by leaving this call out.
    void settle()
    {
        // Several rounds, because a finished projection posts events, and handling those may queue
        // another projection.
        for (int turn = 0; turn < 3; ++turn) {
            QApplication::processEvents();
            projection.runUntilIdle();
        }
        QApplication::processEvents();
        // The view takes over the model's final state here instead of waiting for its own update.
        // It comes last so that it sees the outcome of every round above.
        view->synchronize();
    }

    // Sets both the window and the page inside it to the same size, then settles, because the
    // steps are decided from the width that the page really has.
    void resize(QSize size)
    {
        host->resize(size);
        view->resize(size);
        settle();
    }

    // Looked up anew on each call. It needs a mounted page.
    SpaceCleaningResultList &list() const { return *view->resultsView()->card()->list(); }
    // Null when no child has both this name and this type. Hidden children are found too, so
    // finding a control does not show that a user can see it; the tests ask isVisibleTo() for
    // that.
    template <class T> T *find(const QString &name) const { return host->findChild<T *>(name); }

    /// Every row widget that exists and is shown.
    int shownRows() const
    {
        int shown = 0;
        // Asks for visibility relative to the window, which also works while the window itself has
        // not been shown. Hidden spare rows are among the children and are not counted.
        for (auto *row : host->findChildren<SpaceCleaningResultRow *>())
            shown += row->isVisibleTo(host.get()) ? 1 : 0;
        return shown;
    }

    void renderBoth(const QString &name)
    {
        // The callback settles the page for each picture, so that neither is taken with rows or
        // colours still to be updated.
        saveLightAndDark(host.get(), name, [this] { settle(); });
    }
};

// Guards the cost of a long list: the number of row widgets must depend on the height of the view
// and not on the number of results.
TEST_F(SpaceCleaningResultsPageTest, TwentyThousandRowsBindOnlyTheRowsNearTheView)
{
    results(20'000);
    model->results().selectTab(CleaningResultTab::reviewable);
    mount(QSize(1248, 860));
    const CleaningItemList &visible = model->results().visibleItems();
    // Of 20,000 results 10,666 fall into the review group: 1,333 full rounds of 15 with 8 each,
    // and 2 of the remaining 5. The check makes sure that the list is really long before the row
    // counts below mean anything.
    ASSERT_GT(visible.size(), 10'000u);
    SpaceCleaningResultList &rows = list();
    // The scroll range covers every item at a fixed pitch although few rows exist, so the position
    // of a row can be worked out from its index alone.
    EXPECT_EQ(rows.contentHeight(), int(visible.size()) * Layout::kRowPitch);
    // The view and half a screen beyond each side: a few dozen rows, never the list.
    const int screenful = rows.viewport()->height() / Layout::kRowPitch + 1;
    EXPECT_GE(int(rows.liveRows().size()), screenful);
    // Half a screen on each side plus the view itself makes two screens, and 4 rows are allowed
    // for parts cut at the edges. If 12 whole rows fitted the view, screenful would be 13 and the
    // limit 30.
    EXPECT_LE(int(rows.liveRows().size()), 2 * screenful + 4);
    // A row that is no longer bound must also be hidden, or it would stay on screen over the rows
    // in use.
    EXPECT_EQ(shownRows(), int(rows.liveRows().size()));
    // The list reads the model's projection in place: the bound rows show its items at their indices.
    for (const auto &[index, row] : rows.liveRows()) {
        // The key of a live row is its index in the projection. If the two lists drifted apart, a
        // click would act on another item than the one shown.
        EXPECT_EQ(row->item().id, visible[index].id);
        EXPECT_EQ(row->y(), rows.rowTop(index));
    }

    // Scrolling hands the rows to the items that come into view, without making a row per step.
    const int widgets = int(host->findChildren<SpaceCleaningResultRow *>().size());
    const std::size_t middle = visible.size() / 2;
    rows.verticalScrollBar()->setValue(rows.rowTop(middle));
    // Handling events is enough here. Scrolling changes no projection, so the full settle() is not
    // needed.
    QApplication::processEvents();
    // Has to hold before the next line, since at() throws when the row is not bound.
    ASSERT_TRUE(rows.liveRows().count(middle));
    EXPECT_EQ(rows.liveRows().at(middle)->item().id, visible[middle].id);
    EXPECT_FALSE(rows.liveRows().count(0));
    // Counts every row widget, hidden ones included, so that spares which pile up with each scroll
    // would show. The count may stay as it was or rise to two screens and a small reserve.
    EXPECT_LE(int(host->findChildren<SpaceCleaningResultRow *>().size()), std::max(widgets, 2 * screenful + 12));
    // A reused row must take the name of its new item. Were the old name left on it, or on a
    // hidden spare, a lookup by identifier would lead to the wrong row.
    EXPECT_EQ(find<QWidget>(SpaceCleaningResultTexts::identifier("space-cleaning-file-row-", visible[0].id)), nullptr);
    EXPECT_NE(find<QWidget>(SpaceCleaningResultTexts::identifier("space-cleaning-file-row-", visible[middle].id)),
              nullptr);
}

// Follows one row through its names, its spoken text, its two separate click targets, and the
// states in which these are switched off.
TEST_F(SpaceCleaningResultsPageTest, RowsCarryTheirItemsIdentifiersAndLeadingControls)
{
    results(10);
    model->results().selectTab(CleaningResultTab::reviewable);
    mount(QSize(1248, 860));
    const CleaningItemList &visible = model->results().visibleItems();
    ASSERT_FALSE(visible.empty());
    // Refers into the model's own list, so it is used only up to the change of tab further down.
    const CleaningItemDisplay &first = visible.front();
    const QString id = QString::fromStdString(first.id.text());
    // The identifiers carry the id in upper case, and every lookup below depends on that spelling.
    EXPECT_EQ(id, id.toUpper());
    auto *row = find<SpaceCleaningResultRow>(QStringLiteral("space-cleaning-file-row-") + id);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->mainButton()->objectName(), QStringLiteral("space-cleaning-file-") + id);
    EXPECT_EQ(row->dateColumn()->objectName(), QStringLiteral("space-cleaning-file-date-") + id);
    // The expected day and time are built in a named zone instead of the machine's own, so the
    // comparison does not change with where the test runs.
    const QTimeZone zone("Asia/Shanghai");
    EXPECT_EQ(static_cast<QWidget *>(row->dateColumn())->accessibleName(),
              SpaceCleaningFormat::day(first.modifiedDate, zone) + QStringLiteral(" ") +
                  SpaceCleaningFormat::time(first.modifiedDate, zone));
    auto *checkbox = find<SpaceCleaningSelectionControl>(QStringLiteral("space-cleaning-select-") + id);
    ASSERT_NE(checkbox, nullptr);
    EXPECT_EQ(checkbox->accessibleName(), QStringLiteral("选择 ") + QString::fromStdString(first.name));
    // The row's button reads all it shows, in its order: name, folder, type, date and time, size, disk use.
    QStringList heard{QString::fromStdString(first.name), row->folderText(), QString::fromStdString(first.typeLabel()),
                      row->dateColumn()->accessibleName(), row->primarySizeText()};
    // An item without a disk figure adds no part, so no empty piece and no doubled comma is left
    // in the spoken text.
    if (const auto disk = row->diskUseText())
        heard << *disk;
    EXPECT_EQ(row->mainButton()->accessibleName(), heard.join(QStringLiteral("，")));
    EXPECT_TRUE(row->folderText().size() > 0 && row->primarySizeText().size() > 0);
    EXPECT_TRUE(row->mainButton()->accessibleDescription().isEmpty()) << "the description is for help only";

    // The checkbox selects without opening the pane; the row opens the pane without selecting.
    QTest::mouseClick(checkbox, Qt::LeftButton, {}, QPoint(12, 12));
    settle();
    EXPECT_TRUE(model->results().selectedIDs().count(first.id));
    EXPECT_FALSE(model->results().detailID());
    EXPECT_EQ(checkbox->symbolName(), QStringLiteral("checkmark.square.fill"));
    // Empties the selection that the checkbox made. Otherwise the check after the click on the row
    // could not tell whether that click selected something.
    model->results().clearSelection();
    // Both flags are read because they are separate bits, and a row that reported both at once
    // would be contradictory. A widget without an interface counts as not expanded.
    const auto expandedState = [](QWidget *button) {
        QAccessibleInterface *read = QAccessible::queryAccessibleInterface(button);
        return read != nullptr && read->state().expanded && !read->state().collapsed;
    };
    EXPECT_FALSE(expandedState(row->mainButton()));
    QTest::mouseClick(row->mainButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(model->results().detailID(), first.id);
    EXPECT_TRUE(model->results().selectedIDs().empty());
    // The row whose item the pane shows reads as expanded; the others do not.
    SpaceCleaningResultRow *shownRow = list().rowFor(first.id);
    ASSERT_NE(shownRow, nullptr);
    EXPECT_TRUE(expandedState(shownRow->mainButton()));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(shownRow->mainButton())->role(), QAccessible::Button);
    for (const auto &[index, other] : list().liveRows()) {
        if (other->item().id != first.id) {
            EXPECT_FALSE(expandedState(other->mainButton())) << index;
        }
    }

    // Protected rows have no checkbox; one whose test purpose may be declared has the unlock button instead.
    model->results().selectTab(CleaningResultTab::protected_);
    settle();
    ASSERT_FALSE(model->results().visibleItems().empty());
    // Ten results give two protected items, indices 4 and 9, few enough for both to have a live
    // row without scrolling.
    for (const CleaningItemDisplay &item : model->results().visibleItems()) {
        auto *shown = list().rowFor(item.id);
        ASSERT_NE(shown, nullptr);
        EXPECT_FALSE(shown->checkbox()->isVisibleTo(shown));
        // The items made here are protected without being open to such a declaration, so they show
        // neither control.
        EXPECT_FALSE(shown->unlockButton()->isVisibleTo(shown));
    }

    // While the results are stale the checkboxes wait, and the rows still open details; the confirmation
    // disables both.
    model->results().selectTab(CleaningResultTab::reviewable);
    // Hands the model its own items back with the stale flag set and no scan date, so that
    // staleness is the one thing about the items that changes.
    Fixture::setResults(*model, model->results().items(), model->results().recommendedIDs(), true, std::nullopt);
    // Chosen again so that the rows below do not depend on the tab that new results leave
    // selected.
    model->results().selectTab(CleaningResultTab::reviewable);
    settle();
    SpaceCleaningResultRow *stale = list().rowFor(model->results().visibleItems().front().id);
    ASSERT_NE(stale, nullptr);
    EXPECT_FALSE(stale->checkbox()->isEnabled());
    EXPECT_TRUE(stale->mainButton()->isEnabled());
    Fixture::setDialog(*model, CleaningDialog::confirm());
    settle();
    // The same row widget is asked before and after, which shows that the confirmation switches
    // off rows already on screen.
    EXPECT_FALSE(stale->mainButton()->isEnabled());
    EXPECT_FALSE(view->resultsView()->card()->searchField()->isEnabled());
}

// The type column is 86 wide and two lines high: a type too long for one line keeps its extension and its noun
// whole, a line each, and a short one stays on one line.
TEST_F(SpaceCleaningResultsPageTest, TheTypeColumnBreaksOnlyBetweenTheExtensionAndTheNoun)
{
    struct Case
    {
        const char *name;
        // The expected lines from top to bottom, one entry for each line drawn.
        QStringList lines;
    };
    // The first type needs both lines. "PDF 文档" fits on one and must stay together, although it
    // too has an extension and a noun. A name without an extension has just the noun.
    const Case cases[] = {
        {"安装包.AppImage", {QStringLiteral("APPIMAGE"), QStringLiteral("磁盘映像")}},
        {"report.pdf", {QStringLiteral("PDF 文档")}},
        {"notes", {QStringLiteral("文件")}},
    };
    std::vector<CleaningItemDisplay> items;
    const std::string home = (folder / "home").string();
    for (const Case &c : cases) {
        CleaningItemDisplay item;
        item.id = ZazovoruVoda::Uuid::random();
        item.name = c.name;
        item.url = ZazovoruVoda::SpaceCleaningURL::fileURL(home + "/Downloads/" + item.name, false);
        item.bytes = item.allocatedBytes = 1'000'000;
        item.sizeIsComplete = true;
        item.group = CleaningResultGroup::review;
        item.isSelectable = true;
        item.modifiedDate = Date::fromUnixSeconds(1767254400);
        items.push_back(std::move(item));
    }
    // Copied before the items are moved into the model, so that made[i] still pairs with cases[i].
    // Rows are then found by id, whatever order the list puts them in.
    const std::vector<CleaningItemDisplay> made = items;
    Fixture::setResults(*model, std::move(items), {}, false, Date::fromUnixSeconds(1767250000));
    Fixture::setScreen(*model, CleaningScreen::results);
    // Nothing is recommended here, so the items are found under the other tab.
    model->results().selectTab(CleaningResultTab::reviewable);
    mount(QSize(1248, 860));
    // Reads what was really painted, since a line break inside a drawn column shows in no property
    // of a widget. The scale of 2 means that all boxes come back in device pixels.
    const ContrastProbe::PaintedTexts painted = ContrastProbe::paintedTexts(host.get(), 2);
    for (std::size_t index = 0; index < std::size(cases); ++index) {
        SCOPED_TRACE(cases[index].name);
        auto *row = list().rowFor(made[index].id);
        ASSERT_NE(row, nullptr);
        auto *date = static_cast<QWidget *>(row->dateColumn());
        // The type column stands just before the date column, 86 wide.
        const QPoint dateLeft = date->mapTo(host.get(), QPoint(0, 0));
        // The 12 is the space between the two columns. With the date column at x = 900, the type
        // column runs from 802 to 888 in points and from 1604 to 1776 in device pixels.
        const QRectF column(QPointF(dateLeft.x() - 12 - 86, row->mapTo(host.get(), QPoint(0, 0)).y()) * 2,
                            QSizeF(86, row->height()) * 2);
        // Qt draws a line's Latin and Han runs apart: runs whose middles stand within 10 device pixels of each
        // other make one line, read left to right.
        std::vector<const ContrastProbe::PaintedText *> runs;
        // A text belongs to the column if its middle lies inside, so a box that reaches slightly
        // over the edge still counts.
        for (const ContrastProbe::PaintedText &text : painted.texts)
            if (column.contains(text.box.center()))
                runs.push_back(&text);
        // The grouping below compares neighbours, so the runs have to be ordered from top to
        // bottom first.
        std::sort(runs.begin(), runs.end(),
                  [](const auto *a, const auto *b) { return a->box.center().y() < b->box.center().y(); });
        std::vector<std::vector<const ContrastProbe::PaintedText *>> grouped;
        // Each run is measured against the first run of the current line and not the latest one,
        // so small differences in height cannot add up and draw two lines into one.
        for (const ContrastProbe::PaintedText *run : runs)
            if (!grouped.empty() && run->box.center().y() - grouped.back().front()->box.center().y() < 10)
                grouped.back().push_back(run);
            else
                grouped.push_back({run});
        QStringList lines;
        for (auto &line : grouped) {
            // Within a line the order so far came from tiny differences in height. Sorting by the
            // left edge restores the reading order before the pieces are joined.
            std::sort(line.begin(), line.end(),
                      [](const auto *a, const auto *b) { return a->box.left() < b->box.left(); });
            QString text;
            for (const ContrastProbe::PaintedText *run : line)
                text += run->text;
            lines << text;
        }
        EXPECT_EQ(lines, cases[index].lines) << lines.join(QLatin1Char('|')).toStdString();
    }
}

// Goes from all rows to a few, to none and back to all, and checks at each stage that the field,
// the model and the row widgets agree.
TEST_F(SpaceCleaningResultsPageTest, SearchFiltersThroughTheModelAndAnEmptyMatchSaysSo)
{
    results(60);
    model->results().selectTab(CleaningResultTab::reviewable);
    mount(QSize(1248, 860));
    // Kept as a number, since the list itself changes with each search. It is compared again once
    // the search is cleared.
    const std::size_t all = model->results().visibleItems().size();
    QLineEdit *field = view->resultsView()->card()->searchField();
    auto *clear = find<QWidget>(QStringLiteral("space-cleaning-search-clear"));
    // The button exists from the start and is merely hidden, so the lookup above finds it while
    // the field is empty.
    EXPECT_FALSE(clear->isVisibleTo(host.get()));

    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("report-1"));
    settle();
    EXPECT_EQ(model->results().searchText(), "report-1");
    EXPECT_TRUE(clear->isVisibleTo(host.get()));
    // By name, 4 of the 32 review items match: 1, 11, 13 and 17. Index 15 is rebuildable and 19 is
    // protected, so their names match but they belong to other groups.
    ASSERT_LT(model->results().visibleItems().size(), all);
    ASSERT_FALSE(model->results().visibleItems().empty());
    for (const auto &[index, row] : list().liveRows()) {
        EXPECT_EQ(row->item().id, model->results().visibleItems()[index].id);
        EXPECT_NE(row->item().name.find("report-1"), std::string::npos);
    }
    // The explanation at the end of the list must be absent as long as anything matches.
    EXPECT_EQ(list().trailing(), nullptr);

    // Typed after what is already there, so the search becomes "report-1zzz" and matches nothing.
    QTest::keyClicks(field, QStringLiteral("zzz"));
    settle();
    EXPECT_TRUE(model->results().visibleItems().empty());
    EXPECT_TRUE(list().liveRows().empty());
    // Unbinding the rows is not enough. They must be hidden as well, or old matches would stand
    // behind the explanation.
    EXPECT_EQ(shownRows(), 0);
    ASSERT_NE(list().trailing(), nullptr);
    EXPECT_EQ(list().trailing()->objectName(), QStringLiteral("space-cleaning-results-empty"));
    EXPECT_EQ(list().trailing()->accessibleName(), QStringLiteral("没有匹配的项目"));

    QTest::mouseClick(clear, Qt::LeftButton);
    settle();
    EXPECT_EQ(model->results().searchText(), "");
    EXPECT_EQ(model->results().visibleItems().size(), all);
    EXPECT_FALSE(clear->isVisibleTo(host.get()));
    EXPECT_FALSE(list().liveRows().empty());
}

// The search's clear button goes away with the text: pressed from the keyboard, it leaves the focus in the search
// field, ready for the next search, not on whatever comes next in the window.
TEST_F(SpaceCleaningResultsPageTest, ClearingTheSearchFromTheKeyboardLeavesTheFocusInTheField)
{
    results(12);
    mount(QSize(1248, 860));
    host->show();
    host->activateWindow();
    // A widget has the keyboard focus only inside an active window, so hasFocus() below would be
    // false without this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    settle();
    QLineEdit *field = view->resultsView()->card()->searchField();
    field->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(field, QStringLiteral("report"));
    settle();
    auto *clear = find<QAbstractButton>(QStringLiteral("space-cleaning-search-clear"));
    ASSERT_TRUE(clear->isVisibleTo(host.get()));
    clear->setFocus(Qt::TabFocusReason);
    // Makes sure that the key press really starts from the button. Qt moves the focus on to
    // another widget when the one holding it is hidden, which is the case tested here.
    ASSERT_TRUE(clear->hasFocus());
    QTest::keyClick(clear, Qt::Key_Space);
    settle();
    EXPECT_EQ(model->results().searchText(), "");
    EXPECT_FALSE(clear->isVisibleTo(host.get()));
    EXPECT_TRUE(field->hasFocus()) << "focus on "
                                   << (QApplication::focusWidget()
                                           ? QApplication::focusWidget()->objectName().toStdString()
                                           : std::string("nothing"));
}

// The status bar's texts and an empty tab's explanation are drawn; a screen reader reads each of them.
TEST_F(SpaceCleaningResultsPageTest, AScreenReaderHearsTheStatusBarAndTheEmptyTabsExplanation)
{
    // Collects the names in the order a screen reader would walk through them, parents before
    // children. An invisible node ends the walk there, so nothing beneath it is counted as heard.
    const auto heard = [this] {
        QStringList texts;
        const std::function<void(QAccessibleInterface *)> walk = [&](QAccessibleInterface *node) {
            if (!node || node->state().invisible)
                return;
            if (const QString name = node->text(QAccessible::Name); !name.isEmpty())
                texts << name;
            for (int i = 0; i < node->childCount(); ++i)
                walk(node->child(i));
        };
        walk(QAccessible::queryAccessibleInterface(view->resultsView()->card()));
        return texts;
    };
    results(12);
    mount(QSize(1248, 860));
    // Without a shown window every widget reports itself as invisible, and the walk would return
    // nothing.
    host->show();
    settle();
    const QString count = QString::number(model->results().visibleItems().size()) + QStringLiteral(" 项");
    QStringList texts = heard();
    for (const QString &text : {QStringLiteral("点击项目查看详情"), count})
        EXPECT_TRUE(texts.contains(text)) << text.toStdString() << "\nheard: " << texts.join(" | ").toStdString();

    // Only other files: the recommended tab is empty and explains why.
    CleaningItemDisplay item;
    item.id = ZazovoruVoda::Uuid::random();
    item.name = "notes.pdf";
    item.url = ZazovoruVoda::SpaceCleaningURL::fileURL((folder / "home" / "Downloads" / "notes.pdf").string(), false);
    item.bytes = item.allocatedBytes = 4'000'000;
    item.sizeIsComplete = true;
    item.group = CleaningResultGroup::review;
    item.isSelectable = true;
    item.modifiedDate = Date::fromUnixSeconds(1767254400);
    // The recommended set is empty, so the first tab has nothing to show while the other one holds
    // this single file.
    Fixture::setResults(*model, {item}, {}, false, Date::fromUnixSeconds(1767250000));
    model->results().selectTab(CleaningResultTab::recommended);
    settle();
    ASSERT_TRUE(model->results().visibleItems().empty());
    const QString explanation = QString::fromStdString(model->results().emptyRecommendationNote());
    ASSERT_FALSE(explanation.isEmpty());
    // Collected anew, since the first list describes the page before the results were replaced.
    texts = heard();
    for (const QString &text : {QStringLiteral("暂未发现建议整理的内容"), explanation, QStringLiteral("查看其他文件"),
                                QStringLiteral("0 项")})
        EXPECT_TRUE(texts.contains(text)) << text.toStdString() << "\nheard: " << texts.join(" | ").toStdString();
}

TEST_F(SpaceCleaningResultsPageTest, ColumnsAndFooterFollowTheMeasuredWidth)
{
    results(12);
    mount(QSize(1248, 860));
    // The page is the content width: the window less the page insets of 24 on each side.
    struct Case
    {
        int pageWidth;
        // Expected when the type and date columns do not fit. The sort header of the type column
        // must then be hidden, and the other way round.
        bool sortSelector;
        bool searchBeside;
        bool wideFooter;
    };
    // The widths go up and down instead of rising, so each step is crossed in both directions on
    // one and the same page. Something that is shown at a step but not hidden again on the way
    // back would be caught.
    for (const Case c : {Case{739, true, true, true}, Case{740, false, true, true}, Case{519, true, false, false},
                         Case{720, true, true, true}, Case{719, true, true, false}}) {
        // Adds the two insets back: a page of 739 needs a window of 787.
        resize(QSize(c.pageWidth + 48, 860));
        SpaceCleaningResultsCard *card = view->resultsView()->card();
        // If the insets changed, every width below would test another step than it names, so the
        // test stops here.
        ASSERT_EQ(view->resultsView()->width(), c.pageWidth);
        EXPECT_EQ(find<QWidget>(QStringLiteral("space-cleaning-sort-selector"))->isVisibleTo(card), c.sortSelector)
            << c.pageWidth;
        EXPECT_EQ(find<QWidget>(QStringLiteral("space-cleaning-sort-type"))->isVisibleTo(card), !c.sortSelector)
            << c.pageWidth;
        if (c.sortSelector) {
            // The compact selector is 96 by 26, centred in the header row beside the direction button.
            auto *selector = find<WBSelect>(QStringLiteral("space-cleaning-sort-selector"));
            auto *direction = find<QWidget>(QStringLiteral("space-cleaning-sort-direction"));
            EXPECT_EQ(selector->size(), QSize(96, 26)) << c.pageWidth;
            EXPECT_EQ(selector->button()->size(), QSize(96, 26)) << c.pageWidth;
            EXPECT_EQ(selector->geometry().center().y(), direction->geometry().center().y()) << c.pageWidth;
            // QRect::right() is the last pixel inside, one less than the true edge, hence the 1;
            // the 2 is the gap. A selector at x = 100 with a width of 96 has right() = 195, and
            // the button starts at 198.
            EXPECT_EQ(selector->geometry().right() + 1 + 2, direction->geometry().left()) << c.pageWidth;
        }
        EXPECT_EQ(card->summarySideBySide(), c.searchBeside) << c.pageWidth;
        EXPECT_EQ(view->resultsView()->footer()->isWide(), c.wideFooter) << c.pageWidth;
        // The rows must switch together with the header above them, or their columns would no
        // longer stand under their titles.
        for (const auto &[index, row] : card->list()->liveRows())
            EXPECT_EQ(row->wide(), !c.sortSelector);
    }
}

TEST_F(SpaceCleaningResultsPageTest, TheSelectionControlTellsItsStateAsItsValue)
{
    struct Case
    {
        const char *name;
        bool selected;
        bool mixed;
        const char *value;
    };
    const Case cases[] = {
        {"selected", true, false, "已选择"},
        {"part of the rows selected", false, true, "部分选择"},
        {"selected wins over mixed", true, true, "已选择"},
        {"nothing selected", false, false, "未选择"},
    };
    // Inside a window, as in a row: a window of its own would read as a window.
    QWidget host;
    // The parent made just above owns the control and deletes it at the end of the test.
    auto &control = *new SpaceCleaningSelectionControl(&host);
    // Read before any call of setState(), so the starting value is checked too.
    EXPECT_EQ(accessibleValue(&control), QStringLiteral("未选择"));
    for (const Case &c : cases) {
        // Both flags are passed every time, so a row of the table does not depend on the one
        // before it.
        control.setState(c.selected, c.mixed);
        EXPECT_EQ(accessibleValue(&control), QString::fromUtf8(c.value)) << c.name;
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&control);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->role(), QAccessible::CheckBox) << c.name;
        // Selected and mixed together still report checked, in line with the value text.
        EXPECT_EQ(bool(accessible->state().checked), c.selected) << c.name;
        // A partly selected set is the mixed check state, neither checked nor unchecked.
        EXPECT_EQ(bool(accessible->state().checkStateMixed), c.mixed && !c.selected) << c.name;
        // The state is what a screen reader reads after the name, never help text.
        EXPECT_TRUE(control.accessibleDescription().isEmpty()) << c.name;
    }
}

// The first press on a header picks its own starting direction, ascending for the name and
// descending for the date, and a further press on the same header turns it round.
TEST_F(SpaceCleaningResultsPageTest, SortHeadersCallTheModelAndShowTheDirection)
{
    results(12);
    mount(QSize(1248, 860));
    auto *name = find<QAbstractButton>(QStringLiteral("space-cleaning-sort-name"));
    auto *modified = find<QAbstractButton>(QStringLiteral("space-cleaning-sort-modified"));
    QTest::mouseClick(name, Qt::LeftButton);
    settle();
    EXPECT_EQ(model->results().sortKey(), CleaningSortKey::name);
    EXPECT_TRUE(model->results().sortAscending());
    EXPECT_EQ(accessibleValue(name), QStringLiteral("升序"));
    EXPECT_EQ(accessibleValue(modified), QStringLiteral("未排序"));
    QTest::mouseClick(name, Qt::LeftButton);
    settle();
    EXPECT_FALSE(model->results().sortAscending());
    EXPECT_EQ(accessibleValue(name), QStringLiteral("降序"));
    // Changing the key starts with the direction of the new column. The name was left descending,
    // and its header must go back to reading as unsorted.
    QTest::mouseClick(modified, Qt::LeftButton);
    settle();
    EXPECT_EQ(model->results().sortKey(), CleaningSortKey::modified);
    EXPECT_FALSE(model->results().sortAscending());
    EXPECT_EQ(accessibleValue(modified), QStringLiteral("降序"));
    EXPECT_EQ(accessibleValue(name), QStringLiteral("未排序"));
    // The direction is the headers' value, never a description read as help.
    EXPECT_TRUE(name->accessibleDescription().isEmpty());
    EXPECT_TRUE(modified->accessibleDescription().isEmpty());
}

TEST_F(SpaceCleaningResultsPageTest, TheNarrowDirectionButtonAndTheTabsTellTheirStateAsTheirValue)
{
    results(12);
    // A window of 700 leaves a page of 652, below the 740 at which the type and date columns
    // appear, so the separate direction button is shown.
    mount(QSize(700, 860));
    auto *direction = find<QAbstractButton>(QStringLiteral("space-cleaning-sort-direction"));
    auto *recommended = find<QAbstractButton>(QStringLiteral("space-cleaning-tab-recommended"));
    auto *reviewable = find<QAbstractButton>(QStringLiteral("space-cleaning-tab-reviewable"));
    ASSERT_TRUE(direction && recommended && reviewable);
    // Read from the model instead of assumed, so the test checks the reversal whichever direction
    // the page starts with.
    const bool ascending = model->results().sortAscending();
    EXPECT_EQ(accessibleValue(direction), ascending ? QStringLiteral("升序") : QStringLiteral("降序"));
    QTest::mouseClick(direction, Qt::LeftButton);
    settle();
    EXPECT_EQ(model->results().sortAscending(), !ascending);
    EXPECT_EQ(accessibleValue(direction), !ascending ? QStringLiteral("升序") : QStringLiteral("降序"));
    // The recommended tab is the current one without having been chosen in this test.
    EXPECT_EQ(accessibleValue(recommended), QStringLiteral("当前分类"));
    EXPECT_EQ(accessibleValue(reviewable), QStringLiteral("切换查看"));
    QTest::mouseClick(reviewable, Qt::LeftButton);
    settle();
    EXPECT_EQ(accessibleValue(recommended), QStringLiteral("切换查看"));
    EXPECT_EQ(accessibleValue(reviewable), QStringLiteral("当前分类"));
    for (QAbstractButton *control : {direction, recommended, reviewable})
        EXPECT_TRUE(control->accessibleDescription().isEmpty()) << control->objectName().toStdString();
    // The tabs are a tab row: the current tab is the selected one, the other is not.
    for (const auto &[tab, current] : {std::pair{recommended, false}, std::pair{reviewable, true}}) {
        QAccessibleInterface *read = QAccessible::queryAccessibleInterface(tab);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->role(), QAccessible::PageTab) << tab->objectName().toStdString();
        EXPECT_EQ(bool(read->state().selected), current) << tab->objectName().toStdString();
    }
}

// Checks the drawn and the spoken figure apart: the drawn one follows the user's locale, while the
// spoken one has no separators.
TEST_F(SpaceCleaningResultsPageTest, TheTabFiguresGroupTheCountAsTheUsersLocaleDoes)
{
    struct Case
    {
        const char *name;
        QLocale locale;
    };
    const Case cases[] = {
        {"German groups with a point", QLocale(QLocale::German, QLocale::Germany)},
        {"English groups with a comma", QLocale(QLocale::English, QLocale::UnitedStates)},
        {"French groups with a narrow space", QLocale(QLocale::French, QLocale::France)},
    };
    // Keeps the default locale that was in force, to be put back at the end.
    const QLocale before;
    results(3000);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the page is mounted, so that its figures are made in the new locale from the
        // start.
        QLocale::setDefault(c.locale);
        mount(QSize(1248, 860));
        const std::size_t reviewable = model->results().otherItems().size();
        // Below 1,000 there is no separator to look at and all three locales would agree. Of 3,000
        // results 1,600 are in the review group.
        ASSERT_GE(reviewable, 1000u);
        const QString figure = view->resultsView()->card()->tabFigure(CleaningResultTab::reviewable);
        // Only the start is compared, since the figure may go on after the count.
        EXPECT_TRUE(figure.startsWith(c.locale.toString(qulonglong(reviewable)))) << figure.toStdString();
        // What a screen reader says keeps the plain decimal count.
        EXPECT_TRUE(find<QWidget>(QStringLiteral("space-cleaning-tab-reviewable"))
                        ->accessibleName()
                        .contains(QString::number(reviewable) + QStringLiteral(" 项")));
    }
    // The default locale belongs to the whole process, and the tests that run afterwards read it
    // too.
    QLocale::setDefault(before);
}

TEST_F(SpaceCleaningResultsPageTest, TheMethodOptionsCarryTheChosenOneAsTheirSelectedStateAndTheSelectorItsValue)
{
    results(12);
    mount(QSize(1248, 860));
    // The footer leaves its actions out while nothing is selected, so one item has to be chosen
    // before the options can be pressed.
    model->results().toggleItemSelection(model->results().visibleItems().front().id);
    settle();
    auto *trash = find<QAbstractButton>(QStringLiteral("space-cleaning-method-trash"));
    auto *permanent = find<QAbstractButton>(QStringLiteral("space-cleaning-method-permanent"));
    auto *selector = find<QWidget>(QStringLiteral("space-cleaning-method-selector"));
    ASSERT_TRUE(trash && permanent && selector);
    struct Case
    {
        const char *name;
        QAbstractButton *press;
        // What the model must hold after the press. Checking it as well as the spoken value shows
        // that the choice went further than the control.
        ZazovoruVoda::SpaceCleaningMethod method;
        const char *value;
    };
    // Permanent deletion comes first, so both rows change something and the second one proves the
    // way back.
    const Case cases[] = {
        {"permanent chosen", permanent, ZazovoruVoda::SpaceCleaningMethod::permanent, "永久删除"},
        {"back to the trash", trash, ZazovoruVoda::SpaceCleaningMethod::trash, "移入废纸篓"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Pressed through its accessibility action, as a screen reader's user chooses it.
        QAccessibleInterface *pressed = QAccessible::queryAccessibleInterface(c.press);
        ASSERT_NE(pressed, nullptr);
        ASSERT_NE(pressed->actionInterface(), nullptr);
        pressed->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        settle();
        EXPECT_EQ(model->processing().method(), c.method);
        EXPECT_EQ(accessibleValue(selector), QString::fromUtf8(c.value));
        EXPECT_TRUE(selector->accessibleDescription().isEmpty());
        for (QAbstractButton *option : {trash, permanent}) {
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(option);
            EXPECT_EQ(accessible->role(), QAccessible::RadioButton);
            // Of the two options only the pressed one may be selected, so the one chosen before
            // must have let go of the state.
            EXPECT_EQ(bool(accessible->state().selected), option == c.press) << option->objectName().toStdString();
            EXPECT_TRUE(option->accessibleDescription().isEmpty());
        }
    }
}

// Catches the page between a request for new results and their arrival. Four in 15 of the results
// made here are rebuildable, so six times the limit puts 1.6 times the limit into that group.
TEST_F(SpaceCleaningResultsPageTest, WhileTheResultsAreSortedAgainTheUpdatingRowTurnsAProgressIndicator)
{
    // Enough results in the shown tab (a third of them) that a new projection is made off the main thread.
    results(int(CleaningResultsIndex::kSynchronousProjectionLimit) * 6);
    mount(QSize(1248, 860));
    ASSERT_FALSE(view->findChild<QWidget *>(QStringLiteral("space-cleaning-results-updating")));
    // The new projection is queued, not run: the list shows it is being updated.
    model->results().setSearchText("report");
    QApplication::processEvents();
    // Called by hand in place of settle(), which would run the queued projection and end the very
    // state that is tested here.
    view->synchronize();
    QApplication::processEvents();
    // Has to hold before the row is looked for. Otherwise a missing row could just mean that the
    // projection was made at once.
    ASSERT_TRUE(model->results().isUpdatingResults());
    auto *row = view->findChild<QWidget *>(QStringLiteral("space-cleaning-results-updating"));
    ASSERT_NE(row, nullptr);
    auto *indicator = row->findChild<WBActivityIndicator *>();
    ASSERT_NE(indicator, nullptr);
    EXPECT_TRUE(indicator->isVisible());
    EXPECT_TRUE(indicator->isTurning());
    EXPECT_EQ(indicator->accessibleName(), QStringLiteral("正在整理结果…"));
    EXPECT_NEAR(indicator->geometry().center().y(), row->height() / 2.0, 1);
    // Leaves the projection queued while the pictures are taken. The usual callback would run it,
    // and both pictures would show the finished list.
    saveLightAndDark(host.get(), QStringLiteral("results-updating"), [this] {
        QApplication::processEvents();
        view->synchronize();
    });
    // Now the queued projection runs, and the updating row must go away together with the state
    // that it showed.
    settle();
    EXPECT_FALSE(model->results().isUpdatingResults());
    EXPECT_FALSE(view->findChild<QWidget *>(QStringLiteral("space-cleaning-results-updating")));
}

TEST_F(SpaceCleaningResultsPageTest, TheFooterSumsTheSelectionAndLeavesItsActionsOutWithoutOne)
{
    results(12);
    mount(QSize(1248, 860));
    SpaceCleaningSelectionFooter *footer = view->resultsView()->footer();
    // Starts from nothing, whatever selection the results came with.
    model->results().clearSelection();
    settle();
    EXPECT_EQ(footer->summaryText(), QStringLiteral("尚未选择文件"));
    EXPECT_FALSE(find<QWidget>(QStringLiteral("space-cleaning-clear-selection"))->isVisibleTo(footer));
    EXPECT_FALSE(footer->cleanupButton()->isEnabled());
    // The note describes the method and not the selection, so it is there even when no file is
    // chosen.
    EXPECT_EQ(footer->restoreNote(), QStringLiteral("废纸篓内可恢复"));
    model->results().toggleItemSelection(model->results().visibleItems().front().id);
    settle();
    // The figure after these words depends on the item and is left open.
    EXPECT_TRUE(footer->summaryText().startsWith(QStringLiteral("已选 1 项 · 占用 ")));
    EXPECT_TRUE(find<QWidget>(QStringLiteral("space-cleaning-clear-selection"))->isVisibleTo(footer));
    EXPECT_TRUE(footer->cleanupButton()->isEnabled());
    EXPECT_EQ(footer->cleanupButton()->label().text, QStringLiteral("移入废纸篓 1 项"));
    // The button says 1 here, yet it keeps the width reserved for larger counts, as in the steps
    // above.
    EXPECT_EQ(footer->cleanupButton()->width(), 144);

    // What the footer draws is read: the restore note beside the summary, and in the confirmation its question,
    // the disk use and what cannot be undone, before the checkbox and the buttons.
    const auto heard = [footer] {
        QStringList texts;
        const std::function<void(QAccessibleInterface *)> walk = [&](QAccessibleInterface *node) {
            if (!node || node->state().invisible)
                return;
            if (const QString name = node->text(QAccessible::Name); !name.isEmpty())
                texts << name;
            for (int i = 0; i < node->childCount(); ++i)
                walk(node->child(i));
        };
        walk(QAccessible::queryAccessibleInterface(footer));
        return texts;
    };
    // The walk skips whatever is invisible, so the window has to be shown before anything can be
    // heard.
    host->show();
    settle();
    EXPECT_TRUE(heard().contains(QStringLiteral("废纸篓内可恢复"))) << heard().join(" | ").toStdString();
    // Set before the question opens, since its wording follows the chosen method.
    model->processing().setMethod(ZazovoruVoda::SpaceCleaningMethod::permanent);
    Fixture::setDialog(*model, CleaningDialog::confirm());
    settle();
    const QStringList confirming = heard();
    const QString description = QStringLiteral("这些文件不会进入废纸篓，清理记录只能保留操作信息，无法恢复文件。");
    for (const QString &text : {QStringLiteral("永久删除这 1 项？"), description})
        EXPECT_TRUE(confirming.contains(text))
            << text.toStdString() << "\nheard: " << confirming.join(" | ").toStdString();
    EXPECT_TRUE(std::any_of(confirming.begin(), confirming.end(),
                            [](const QString &text) { return text.startsWith(QStringLiteral("磁盘占用 ")); }));
    // indexOf() gives -1 for a missing text. A missing button therefore fails here, and a missing
    // description has already failed in the loop above.
    EXPECT_LT(confirming.indexOf(description), confirming.indexOf(QStringLiteral("确认永久删除")))
        << confirming.join(" | ").toStdString();
}

// A keyboard user who asks for a permanent cleanup lands on the question's checkbox, the first thing to answer, and
// back on the cleanup button when "取消" closes the question; the question never leaves the focus nowhere.
TEST_F(SpaceCleaningResultsPageTest, TheConfirmationTakesTheKeyboardAndGivesItBack)
{
    results(12);
    mount(QSize(1248, 860));
    host->show();
    // Focus is reported only inside the active window, so the window is made active before any
    // focus is set.
    QApplication::setActiveWindow(host.get());
    SpaceCleaningSelectionFooter *footer = view->resultsView()->footer();
    model->processing().setMethod(ZazovoruVoda::SpaceCleaningMethod::permanent);
    // The cleanup button is disabled without a selection, and a disabled button cannot take the
    // focus.
    model->results().toggleItemSelection(model->results().visibleItems().front().id);
    settle();
    WBButton *cleanup = footer->cleanupButton();
    ASSERT_TRUE(cleanup->isEnabled());
    cleanup->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(cleanup->hasFocus());
    // Goes through the key press instead of opening the dialog in the model, because handing over
    // the focus is part of what is tested.
    QTest::keyClick(cleanup, Qt::Key_Space);
    settle();
    ASSERT_EQ(model->dialog(), CleaningDialog::confirm()) << "a permanent cleanup asks first";
    auto *acknowledge = find<QAbstractButton>(QStringLiteral("space-cleaning-permanent-acknowledgement"));
    ASSERT_NE(acknowledge, nullptr);
    EXPECT_TRUE(acknowledge->hasFocus()) << "focus on "
                                         << (QApplication::focusWidget()
                                                 ? QApplication::focusWidget()->objectName().toStdString()
                                                 : std::string("nothing"));

    WBButton *cancel = nullptr;
    // The button is found by its label, and only inside the confirmation, so a button with the
    // same label elsewhere cannot be taken for it.
    for (WBButton *button : find<QWidget>(QStringLiteral("space-cleaning-confirmation"))->findChildren<WBButton *>())
        if (button->label().text == QStringLiteral("取消"))
            cancel = button;
    ASSERT_NE(cancel, nullptr);
    cancel->setFocus(Qt::TabFocusReason);
    QTest::keyClick(cancel, Qt::Key_Space);
    settle();
    EXPECT_FALSE(model->dialog());
    // The button that asked the question gets the focus back, so the user can go on from the same
    // place.
    EXPECT_TRUE(cleanup->hasFocus()) << "focus on "
                                     << (QApplication::focusWidget()
                                             ? QApplication::focusWidget()->objectName().toStdString()
                                             : std::string("nothing"));
}

// The page repaints what a change alters and no more, yet everything it alters: a keystroke in the search leaves the
// header, tabs and footer as they were, and the status bar's count or the footer's summary is drawn again when it
// changes.
TEST_F(SpaceCleaningResultsPageTest, AChangeRepaintsWhatItAltersAndNoMore)
{
    results(60);
    model->results().selectTab(CleaningResultTab::reviewable);
    mount(QSize(1248, 860));
    SpaceCleaningResultsCard &card = *view->resultsView()->card();
    QWidget *footer = view->resultsView()->footer();
    QWidget *header = find<QWidget>(QStringLiteral("space-cleaning-header"));
    QWidget *tab = find<QWidget>(QStringLiteral("space-cleaning-tab-reviewable"));
    ASSERT_TRUE(header && tab);
    // The lowest 34 points of the card, in window coordinates because the recorder reports in
    // those. A card that starts at y = 200 and is 500 high gives a strip starting at 666.
    const QRect status(card.mapTo(host.get(), QPoint(0, card.height() - 34)), QSize(card.width(), 34));
    // Made after the page has been mounted and settled, so the first full painting is not
    // recorded.
    WindowRepaintRecorder repaints(host.get());

    struct Case
    {
        const char *name;
        std::function<void()> change;
        // Whether the footer is expected to be painted. It sums the selection, so a change of the
        // search must leave it alone.
        bool footer;
    };
    QLineEdit *field = card.searchField();
    field->setFocus();
    // "2" may match the temporary home's path, which the search also reads; "25" leaves "report-25.pdf" whatever it
    // is.
    const Case cases[] = {
        {"a search keystroke", [&] { QTest::keyClick(field, Qt::Key_2); }, false},
        {"a second keystroke", [&] { QTest::keyClick(field, Qt::Key_5); }, false},
        {"a row selected", [&] { model->results().toggleItemSelection(model->results().visibleItems()[0].id); }, true},
        {"the search cleared", [&] { model->results().setSearchText(std::string()); }, false},
    };
    for (const Case &c : cases) {
        // Lets the painting caused by the previous row finish before the record is emptied. Left
        // pending, it would be counted against this change.
        settle();
        QApplication::processEvents();
        const std::size_t before = model->results().visibleItems().size();
        // The change that selects a row takes the first visible item, so the list must not be
        // empty at that point.
        ASSERT_GT(before, 0u) << c.name;
        repaints.clear();
        c.change();
        settle();
        QApplication::processEvents();
        // Found from the model and not written into the table, because the effect of the first
        // keystroke can depend on the path of the temporary folder.
        const bool countChanged = model->results().visibleItems().size() != before;
        // Selecting one item need not repaint the list's own surface, since the row is a widget of
        // its own. For this row the viewport is therefore left unchecked.
        if (std::string(c.name) != "a row selected") {
            EXPECT_TRUE(repaints.painted(list().viewport())) << c.name;
        }
        // Works in both directions: the count must be drawn again when it changes, and the strip
        // must stay untouched when it does not.
        EXPECT_EQ(!repaints.paintedIn(status).isEmpty(), countChanged) << c.name;
        EXPECT_EQ(repaints.paintedWithin(footer), c.footer) << c.name;
        EXPECT_FALSE(repaints.paintedWithin(header)) << c.name;
        EXPECT_FALSE(repaints.painted(tab)) << c.name;
    }
    EXPECT_EQ(model->results().searchText(), "");
    // Clearing the search brought the hidden rows back without dropping the item selected in
    // between.
    EXPECT_EQ(model->results().selectedCount(), 1);
}

// Makes pictures to be looked at and compares nothing. The four states are a short list, a long
// scrolled one, a narrow page and a search without a match.
TEST_F(SpaceCleaningResultsPageTest, RendersOfTheResultsPage)
{
    results(8);
    mount(QSize(1248, 860));
    model->results().toggleItemSelection(model->results().visibleItems().front().id);
    settle();
    renderBoth(QStringLiteral("results-few"));

    // Replaces the first results on the page that is already mounted, so the list has to bind its
    // rows to entirely new items.
    results(2'000);
    model->results().selectTab(CleaningResultTab::reviewable);
    settle();
    // The review group holds 1,066 of the 2,000 results, so row 400 stands well inside the list
    // with rows above and below it.
    list().verticalScrollBar()->setValue(list().rowTop(400));
    settle();
    renderBoth(QStringLiteral("results-many"));

    // Leaves a page of 712, which is below both 740 and 720: the picture shows the compact sort
    // together with the narrow footer, while the search still stands beside the tabs.
    resize(QSize(760, 860));
    renderBoth(QStringLiteral("results-narrow"));

    resize(QSize(1248, 860));
    model->results().setSearchText("no-such-file");
    settle();
    renderBoth(QStringLiteral("results-empty-search"));
}

} // namespace SpaceCleaningResultsPageTestCases
