// The results page's detail pane and the cleaning dialog sub-pages over a real cleaning model (its results, history
// and dialog put in place by the pages' fixture): the pane's facts, size section, declaration and motion; the
// rules, coverage, restore and purge sub-pages with their texts and enabled rules; the restore conflicts checked on
// the model's worker with real files (four and five names, a link to nothing); nothing runs before its confirmation;
// the preview among the window's in-window dialogs; and pictures in a light and a dark look at 2x.

#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBCheckbox.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"
#include "QuorvelDarireri/Fixtures/FakeUrlOpener.h"
#include "QuorvelDarireri/Fixtures/SpaceCleaningPageFixture.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModel.h"
#include "QuorvelDarireri/SpaceCleaningPage/CleaningPreviewDialog.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningBottomFade.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningDetailPane.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningDialogContent.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningDialogParts.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningModuleView.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningPaint.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningPurgeDialog.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningRestoreDialog.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningResultsView.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningRulesDialog.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningSurface.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalEnvironment.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalHost.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchOverlayScrollbars.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"

#include "ZazovoruVoda/Fixtures/FakeSpaceCleaningFileOperator.h"
#include "ZazovoruVoda/Foundation/SerialExecutor.h"

#include "SpaceCleaningPageTestFixture.h"
#include "Support/TemporaryFolder.h"
#include "Support/TestPaths.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <limits>
#include <memory>

namespace SpaceCleaningDialogsPageTestCases {

using namespace QuorvelDarireri;
using ZazovoruVoda::Date;
using ZazovoruVoda::SpaceCleaningDirectorySize;
using ZazovoruVoda::SpaceCleaningKind;
using ZazovoruVoda::SpaceCleaningURL;
using ZazovoruVoda::Uuid;
using Fixture = SpaceCleaningPageFixture;

// Lists the texts under root in the order findChildren walks them: a widget first, then its own
// children, siblings in child order. Tests that ask for the front, the back or a rising index rest
// on that order, which is not the position on screen. A text drops out when it is itself hidden;
// one that merely stands in a hidden parent still counts.
QStringList textsOf(const QWidget *root)
{
    QStringList texts;
    for (const WBText *text : root->findChildren<WBText *>())
        if (text->isVisibleTo(root) || !text->isHidden())
            texts.push_back(text->text());
    return texts;
}

// Tests seed the model through Fixture's setters, mount the page, and call settle() so that the
// page takes the state over; after that they read widgets and press buttons. settle() and the
// content() and pane() shortcuts use the view, so mount() has to come before them, while
// results(), batch() and openRestore() need only the model.
class SpaceCleaningDialogsPageTest : public SpaceCleaningTesting::SpaceCleaningPageTestFixture
{
protected:
    // The model exists before any page does, so a test can put rows, a tab or a dialog in place
    // first and mount afterwards.
    void SetUp() override { makeModel(fakeServices()); }

    /// A window with a dialog layer (coordinator and modal host over it) and the module page in it.
    SpaceCleaningModuleView &mount(QSize size, bool reduceMotion = true)
    {
        // Reduced motion is the default because most checks here measure final geometry: with it
        // on, the detail pane takes its full width at once instead of sliding there. The motion
        // test passes false to see the slide.
        WorkbenchEnvironmentValues values = pageEnvironment();
        values.appReduceMotion = reduceMotion;
        // The coordinator is attached to the window, not to the page. presentPreview() depends on
        // it: a page made outside such a window answers false, as the preview test checks at its
        // end.
        mountPage(size, {}, values,
                  [this](QWidget &window) { WorkbenchModalEnvironment::setCoordinator(&window, &coordinator); });
        // A test that mounts several times gets a new modal host each time, while the coordinator
        // member stays the same one. The host takes its size from the window at this moment.
        modalHost = new WorkbenchModalHost(coordinator, host.get());
        modalHost->setGeometry(host->rect());
        modalHost->show();
        settle();
        return *view;
    }
    // Brings the window, the model's worker queue and the page to rest. Use it after changing the
    // model or pressing a control; a test that must see a state in between, such as a dialog
    // waiting for its worker or an animation just begun, calls processEvents() or synchronize()
    // alone instead.
    void settle()
    {
        // An event can queue work for the worker, and its answer can come back as another event.
        // Three rounds cover such a chain and still end if something keeps posting events.
        for (int turn = 0; turn < 3; ++turn) {
            QApplication::processEvents();
            projection.runUntilIdle();
        }
        QApplication::processEvents();
        // Fixture's setters write the model directly, so the page is told to take over its state
        // here, after the worker's answers are in. The events processed next let the layout this
        // causes finish before anything is measured.
        view->synchronize();
        QApplication::processEvents();
    }

    // Makes a result row with no file behind it: the path lies in the test's own folder but
    // nothing is created there. Each row gets a random id, so keep the returned value if the test
    // has to address the row later.
    CleaningItemDisplay item(const std::string &name, CleaningResultGroup group)
    {
        CleaningItemDisplay row;
        row.id = Uuid::random();
        row.name = name;
        row.url = SpaceCleaningURL::fileURL((folder / "home" / "Projects" / name).string(), true);
        // Sizes are shown in decimal units, so this reads as "12 MB". With the size complete, it
        // is also the disk use the pane shows while a folder has no measurement of its own.
        row.bytes = row.allocatedBytes = 12'000'000;
        row.sizeIsComplete = true;
        row.group = group;
        // Protected rows cannot be ticked for cleaning; the tests give them the declaration and
        // the size section instead.
        row.isSelectable = group != CleaningResultGroup::protected_;
        row.reason = "依赖目录，保留。";
        row.impact = "依赖仍可能用于构建或调试。";
        // This is 1767250800, or 07:00 UTC on 1 January 2026. In the page's zone, UTC+8, it reads
        // 15:00, which the modification time check expects.
        row.modifiedDate = Date::fromUnixSeconds(1767254400 - 3600);
        return row;
    }
    // Puts the rows on the results screen as a finished scan would leave them, with the
    // rebuildable ones recommended. Calling it again replaces the rows, which the tests that loop
    // over window sizes do before each mount.
    void results(std::vector<CleaningItemDisplay> rows)
    {
        // The ids are collected before the rows are moved into the model; after the move the
        // vector can no longer be read.
        CleaningIDSet recommended;
        for (const auto &row : rows)
            if (row.group == CleaningResultGroup::rebuildable)
                recommended.insert(row.id);
        Fixture::setResults(*model, std::move(rows), recommended, false, Date::fromUnixSeconds(1767250000));
        Fixture::setScreen(*model, CleaningScreen::results);
    }

    /// A batch whose items came from `places` (name, original path), all in the Trash.
    CleaningHistoryBatchDisplay batch(const std::vector<std::pair<std::string, std::filesystem::path>> &places)
    {
        // Nothing is written to disk here, neither the original nor the file in the trash folder.
        // A test that wants a conflict creates something at the original path itself, and one that
        // wants an item left out clears canRestore or canPurge on the returned batch.
        CleaningHistoryBatchDisplay made;
        made.id = Uuid::random();
        made.date = Date::fromUnixSeconds(1767250000);
        for (const auto &[name, path] : places) {
            CleaningHistoryItemDisplay entry;
            entry.id = Uuid::random();
            entry.name = name;
            // Three million bytes each, so that totals are easy to follow: two items make "6 MB"
            // in the purge text.
            entry.bytes = entry.allocatedBytes = 3'000'000;
            entry.state = ZazovoruVoda::SpaceCleaningRecordState::trashed;
            entry.canRestore = entry.canPurge = true;
            entry.originalURL = SpaceCleaningURL::fileURL(path.string(), false);
            entry.resultURL = SpaceCleaningURL::fileURL((folder / "trash" / name).string(), false);
            made.items.push_back(std::move(entry));
        }
        return made;
    }
    // Opens the restore sub-page for a batch. The batch goes into the model before the dialog
    // does, because the dialog carries only the batch's id; an id that matches no record brings up
    // the stale text instead.
    void openRestore(const CleaningHistoryBatchDisplay &made)
    {
        Fixture::setBatches(*model, {made});
        // Every entry is pending, including those a test has marked as not restorable, so the
        // dialog's count is the size of the whole batch.
        CleaningIDSet pending;
        for (const auto &entry : made.items)
            pending.insert(entry.id);
        Fixture::setScreen(*model, CleaningScreen::history);
        Fixture::setPendingHistory(*model, pending);
        Fixture::setDialog(*model, CleaningDialog::restore(made.id));
    }
    // Null while no dialog sub-page is open, so tests assert it before going further. Ask again
    // after settle() rather than keeping the pointer, since a change of dialog may replace the
    // content.
    SpaceCleaningDialogContent *content() const { return view->dialogContent(); }
    SpaceCleaningDetailPane *pane() const { return view->resultsView()->detailPane(); }

    // Saves the picture in both looks and then returns the window to the light one, so that what
    // follows in the same test does not depend on which look was drawn last.
    void renderBoth(const QString &name, QWidget *target = nullptr)
    {
        saveLightAndDark(
            host.get(), name, [this] { settle(); }, target);
        applyLook(host.get(), true);
    }

    WorkbenchModalCoordinator coordinator;
    WorkbenchModalHost *modalHost = nullptr;
};

// ===== detail pane =====

TEST_F(SpaceCleaningDialogsPageTest, TheDetailPaneStandsBesideTheListFrom700AndUnderItBelow)
{
    // The row is kept as a local because its random id is needed to open its details; the second
    // row belongs to another group and is there only as company.
    auto row = item("node_modules", CleaningResultGroup::review);
    results({row, item("cache", CleaningResultGroup::rebuildable)});
    model->results().selectTab(CleaningResultTab::reviewable);
    mount(QSize(1248, 860));
    SpaceCleaningResultsView &page = *view->resultsView();
    // With no details open the list takes the whole page. The same state is checked again at the
    // end, after the pane has been collapsed.
    EXPECT_FALSE(page.detailSurface()->isVisible());
    EXPECT_EQ(page.listSurface()->width(), page.width());

    model->results().showDetails(row.id);
    settle();
    ASSERT_TRUE(page.detailSurface()->isVisible());
    // The pane's 286 and a gap of 12 make the 298 the list gives up. The window of 1248 leaves a
    // page of 1200, so the list is 902 wide here.
    EXPECT_EQ(page.detailSurface()->width(), 286);
    EXPECT_EQ(page.listSurface()->width(), page.width() - 298);
    EXPECT_EQ(page.stackedScroll(), nullptr);

    struct Step
    {
        int pageWidth;
        bool stacked;
    };
    // 700 is the narrowest page that keeps the two side by side, leaving the list 402; 699 is the
    // first that stacks them. Going on to 900 shows that the stacked arrangement is undone when
    // there is room again.
    for (const Step step : {Step{700, false}, Step{699, true}, Step{900, false}}) {
        SCOPED_TRACE(step.pageWidth);
        // The page is 48 narrower than the window (the insets).
        host->resize(step.pageWidth + 48, 860);
        // The window does not size the page in these tests, so both are resized; with the window
        // alone the page would keep its old width and the assertion below would stop the test.
        view->resize(host->size());
        settle();
        ASSERT_EQ(page.width(), step.pageWidth);
        EXPECT_EQ(page.stackedScroll() != nullptr, step.stacked);
        if (step.stacked) {
            // Stacked, the list and the pane have fixed heights and both stand in one shared
            // scroll, which exists only in this arrangement.
            EXPECT_EQ(page.listSurface()->height(), 320);
            EXPECT_EQ(page.detailSurface()->height(), 400);
            EXPECT_EQ(page.listSurface()->width(), step.pageWidth);
        } else {
            EXPECT_EQ(page.listSurface()->width(), step.pageWidth - 298);
        }
    }

    // Collapsing goes through the model: it clears the chosen item, and the page hides the pane
    // because no item is left to show.
    pane()->collapseButton()->click();
    settle();
    EXPECT_FALSE(model->results().detailID().has_value());
    EXPECT_FALSE(page.detailSurface()->isVisible());
    EXPECT_EQ(page.listSurface()->width(), page.width());
}

TEST_F(SpaceCleaningDialogsPageTest, TheDetailPanesPartsStandTheirSpacingApartAtEveryWidth)
{
    // A long name and a path that wrap, seen beside the list, under it and beside it again.
    auto row = item("a-very-long-folder-name-that-wraps-in-the-pane-of-details", CleaningResultGroup::review);
    // The extra folders make the path longer than one line at each of the widths below, without
    // which the wrapping checks would say nothing.
    row.url = SpaceCleaningURL::fileURL(
        (folder / "home" / "Projects" / "nested" / "deeper" / "still-deeper" / row.name).string(), true);
    results({row});
    model->results().selectTab(CleaningResultTab::reviewable);
    mount(QSize(1248, 860));
    model->results().showDetails(row.id);
    settle();
    // Less the 48 of insets, the pages are 1200, 642 and 1052 wide: beside the list, under it
    // because 642 is below 700, and beside it again. The last step would catch heights left over
    // from the stacked width.
    for (const int windowWidth : {1248, 690, 1100}) {
        SCOPED_TRACE(windowWidth);
        host->resize(windowWidth, 860);
        view->resize(host->size());
        settle();
        auto *name = pane()->findChild<WBText *>(QStringLiteral("space-cleaning-detail-name"));
        auto *path = pane()->findChild<WBText *>(QStringLiteral("space-cleaning-detail-path"));
        auto *facts = pane()->findChild<QWidget *>(QStringLiteral("space-cleaning-detail-facts"));
        ASSERT_TRUE(name && path && facts);
        // The name sits in a row of its own together with the glyph, so the gap to the path is
        // measured from the bottom of that row and not from the name.
        QWidget *identity = name->parentWidget();
        // Each wrapped text is as tall as its lines at its width, so the column's 14 is the only gap.
        EXPECT_EQ(name->height(), name->heightForWidth(name->width()));
        EXPECT_EQ(path->height(), path->heightForWidth(path->width()));
        // Guards the test itself: with a path of one line the height check above would hold even
        // if wrapping were broken.
        EXPECT_GT(path->height(), QFontMetrics(path->font()).height()) << "the path should wrap in this test";
        EXPECT_EQ(path->y() - (identity->y() + identity->height()), 14);
        EXPECT_EQ(facts->y() - (path->y() + path->height()), 14);
    }
    // The file glyph only decorates the name: a screen reader neither reads it nor stops on it.
    host->show();
    // The window has to be shown for this part. Qt reports a widget that is not visible as
    // invisible to assistive technology, so in a hidden window the check would pass whatever the
    // glyph does.
    settle();
    QWidget *identity = pane()->findChild<WBText *>(QStringLiteral("space-cleaning-detail-name"))->parentWidget();
    int glyphs = 0;
    for (QWidget *child : identity->parentWidget()->findChildren<QWidget *>()) {
        // The glyph has no object name and is recognised by its size of 24 by 28. The count after
        // the loop makes sure that exactly one was found, so a changed size fails the test instead
        // of skipping the check.
        if (child->size() != QSize(24, 28))
            continue;
        ++glyphs;
        QAccessibleInterface *read = QAccessible::queryAccessibleInterface(child);
        ASSERT_NE(read, nullptr);
        EXPECT_TRUE(read->state().invisible) << "the glyph is an element a screen reader stops on";
    }
    EXPECT_EQ(glyphs, 1);
}

TEST_F(SpaceCleaningDialogsPageTest, TheSizeSectionAndDiskUseFollowTheMeasurement)
{
    // Only this row qualifies for a size section, being both a development environment and a
    // folder. The next two each miss a condition: one is not a folder, the other is of another
    // kind.
    auto folderRow = item("vendor", CleaningResultGroup::protected_);
    folderRow.kind = SpaceCleaningKind::developmentEnvironment;
    folderRow.isDirectory = true;
    auto fileRow = item("lib.so", CleaningResultGroup::protected_);
    fileRow.kind = SpaceCleaningKind::developmentEnvironment;
    fileRow.isDirectory = false;
    auto unknown = item("partial", CleaningResultGroup::review);
    unknown.sizeIsComplete = false;
    // Incomplete and with nothing allocated, this row stands for a size that was not counted,
    // which must read "未统计" and not as zero.
    unknown.allocatedBytes = 0;
    results({folderRow, fileRow, unknown});
    mount(QSize(1248, 860));

    // One state of the measurement and the four things it decides: the status line, the button's
    // text, the pane's disk use and the line of figures. No value in figures means that the line
    // must be absent, not empty.
    struct Row
    {
        const char *name;
        std::optional<SpaceCleaningDirectorySize> size;
        bool measuring;
        const char *status;
        const char *button;
        const char *disk;
        std::optional<QString> figures;
    };
    // In each size the numbers are file bytes, allocated bytes and items checked, then whether it
    // is complete and whether it was stopped. Disk use shows the allocated bytes, with "部分" in
    // front while incomplete: 2'000 gives "部分 2 KB". Figures appear only when a measurement has
    // ended with something read, so neither the running one nor the one stopped at nothing has
    // them.
    const Row rows[] = {
        {"never measured", std::nullopt, false, "仅查看容量，不改变清理保护", "仅统计占用", "12 MB", std::nullopt},
        {"running", SpaceCleaningDirectorySize{1'000, 2'000, 37, false, false, {}}, true, "正在统计 · 已检查 37 项",
         "停止统计", "部分 2 KB", std::nullopt},
        {"complete", SpaceCleaningDirectorySize{5'000'000, 6'000'000, 900, true, false, {}}, false,
         "统计完成 · 保持保护", "重新统计占用", "6 MB", QStringLiteral("文件大小 5 MB · 磁盘占用 6 MB")},
        {"stopped after some", SpaceCleaningDirectorySize{1'000'000, 2'000'000, 12, false, true, {}}, false,
         "部分统计 · 保持保护", "重新统计占用", "部分 2 MB",
         QStringLiteral("已读取部分：文件大小 1 MB · 磁盘占用 2 MB")},
        {"stopped before any", SpaceCleaningDirectorySize{0, 0, 0, false, true, {}}, false, "容量未知 · 保持保护",
         "重新统计占用", "未统计", std::nullopt},
    };
    // The item is opened once and only its measurement changes in the loop, so the open pane
    // itself has to follow the model.
    model->results().showDetails(folderRow.id);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Fixture::setDirectorySize(*model, folderRow.id, row.size, row.measuring);
        settle();
        // Looked up again in every round, since the pane is made anew when what it shows changes
        // and an earlier pointer may be gone.
        auto *section = host->findChild<QWidget *>(QStringLiteral("space-cleaning-directory-size"));
        ASSERT_NE(section, nullptr);
        const QStringList texts = textsOf(section);
        EXPECT_TRUE(texts.contains(QString::fromUtf8(row.status))) << texts.join('|').toStdString();
        bool found = false;
        for (WBButton *button : section->findChildren<WBButton *>())
            found = found || button->text() == QString::fromUtf8(row.button);
        EXPECT_TRUE(found);
        EXPECT_EQ(pane()->factValue(QStringLiteral("磁盘占用")), QString::fromUtf8(row.disk));
        // A missing line of figures becomes an empty optional, so its absence and its text are
        // compared in one step.
        auto *figures = section->findChild<WBText *>(QStringLiteral("space-cleaning-directory-size-figures"));
        EXPECT_EQ(figures ? std::optional<QString>(figures->text()) : std::nullopt, row.figures);
    }
    // The button's name ends with the item's id. It is checked after the last case, the one
    // stopped before any item: a measurement can be started again from there.
    auto *measure = host->findChild<WBButton *>(QStringLiteral("space-cleaning-measure-size-") +
                                                QString::fromStdString(folderRow.id.text()));
    ASSERT_NE(measure, nullptr);
    EXPECT_TRUE(measure->isEnabled());

    // A development entry that is not a folder, and an item of another kind, have no size section.
    for (const auto &other : {fileRow, unknown}) {
        // The loop ends with the incomplete item open, and all the facts checked after it are that
        // item's.
        model->results().showDetails(other.id);
        settle();
        EXPECT_EQ(host->findChild<QWidget *>(QStringLiteral("space-cleaning-directory-size")), nullptr);
    }
    // An incomplete size with nothing allocated is not counted.
    EXPECT_EQ(pane()->factValue(QStringLiteral("磁盘占用")), QStringLiteral("未统计"));
    // The page's zone, named for the modification time.
    EXPECT_TRUE(pane()->factValue(QStringLiteral("显示时区")).endsWith(QStringLiteral("UTC+8")));
    EXPECT_EQ(pane()->factValue(QStringLiteral("修改时间")), QStringLiteral("2026年01月01日\n15:00"));
    // Each fact is one element to assistive technology: its label and value are not read a second time.
    auto *facts = pane()->findChild<QWidget *>(QStringLiteral("space-cleaning-detail-facts"));
    ASSERT_NE(facts, nullptr);
    // Collects the names a screen reader would come upon, in order. An invisible node is skipped
    // with everything under it, and nodes without a name add nothing, so a label or value left
    // exposed as an element of its own would raise the count above four.
    QStringList heard;
    const std::function<void(QAccessibleInterface *)> walk = [&](QAccessibleInterface *node) {
        if (!node || node->state().invisible)
            return;
        if (const QString name = node->text(QAccessible::Name); !name.isEmpty())
            heard << name;
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i));
    };
    walk(QAccessible::queryAccessibleInterface(facts));
    ASSERT_EQ(heard.size(), 4) << heard.join(" | ").toStdString();
    EXPECT_TRUE(heard[0].startsWith(QStringLiteral("文件大小 "))) << heard.join(" | ").toStdString();
    EXPECT_EQ(heard[1], QStringLiteral("磁盘占用 未统计"));
    EXPECT_EQ(heard[2], QStringLiteral("修改时间 2026年01月01日\n15:00"));
    EXPECT_TRUE(heard[3].startsWith(QStringLiteral("显示时区 ")));
}

TEST_F(SpaceCleaningDialogsPageTest, TheFootOfTheScrollingFactsFadesOnlyWhereTheContentIsCut)
{
    // The declaration and a reason of 400 letters make these details taller than a window of 620,
    // while the brief item fits into one of 860.
    auto tall = item("Demo.AppImage", CleaningResultGroup::protected_);
    tall.needsPurposeConfirmation = true;
    tall.kind = SpaceCleaningKind::unknownApplication;
    tall.reason = std::string(400, 'x');
    auto brief = item("cache", CleaningResultGroup::review);
    results({tall, brief});
    struct Case
    {
        const char *name;
        int windowHeight;
        bool tallItem;
        bool scrolledToEnd;
        bool fades;
    };
    for (const Case c :
         {Case{"cut at the top", 620, true, false, true}, Case{"scrolled to its end", 620, true, true, false},
          Case{"all of it shows", 860, false, false, false}}) {
        // Both looks are tried because the fade must blend into the card's own colour, and a fixed
        // colour could pass in one look alone.
        for (const bool light : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (light ? " light" : " dark"));
            mount(QSize(1248, c.windowHeight));
            applyLook(host.get(), light);
            model->results().showDetails(c.tallItem ? tall.id : brief.id);
            settle();
            QWidget *viewport = pane()->scrollArea()->viewport();
            QScrollBar *bar = pane()->scrollArea()->verticalScrollBar();
            // If the overflow were not as planned, the case would test something else, so the test
            // stops here.
            ASSERT_EQ(bar->maximum() > 0, c.tallItem) << "the item should be cut exactly when it is the tall one";
            bar->setValue(c.scrolledToEnd ? bar->maximum() : 0);
            settle();

            QWidget *surface = view->resultsView()->detailSurface();
            // The same surface is pictured with the fade on and off, so the two pictures can
            // differ only by the fade. It is switched on again straight away for the check of
            // presses below.
            const QImage faded = KitRender::grab(surface);
            pane()->fade()->setEnabled(false);
            const QImage plain = KitRender::grab(surface);
            pane()->fade()->setEnabled(true);
            // What lies behind the viewport: the card alone.
            QImage behind(faded.size(), QImage::Format_ARGB32_Premultiplied);
            // The image has twice the pixels per point, as the grabbed pictures do, so that all
            // three can be compared pixel by pixel.
            behind.setDevicePixelRatio(2);
            behind.fill(Qt::transparent);
            {
                // With no render flags the surface paints only itself, without its children or a
                // window background. That is the card as it looks under the content.
                QPainter painter(&behind);
                surface->render(&painter, QPoint(), QRegion(), {});
            }

            // A mask fading from opaque to clear over the band blends the plain picture into what lies behind.
            const QRect band = pane()->fade()->band().translated(viewport->mapTo(surface, QPoint(0, 0)));
            ASSERT_EQ(band.height(), SpaceCleaningDetailPane::kFadeHeight);
            int largestMiss = 0;
            int largestFade = 0;
            for (int y = 0; y < faded.height(); ++y) {
                // The pictures have two rows to each point, so this is the middle of the row in
                // points: row 0 lies at 0.25 and row 1 at 0.75.
                const double centre = (y + 0.5) / 2;
                // The opacity is the distance to the band's lower edge divided by its height: 1 at
                // the top, 0.5 halfway, and near 0 in the last row, whose middle is 0.25 above the
                // edge. QRect's bottom() is the last row inside, hence the 1 added. Clamping keeps
                // rows above and below the band in range.
                const double opacity = std::clamp((band.bottom() + 1 - centre) / band.height(), 0.0, 1.0);
                for (int x = 0; x < faded.width(); ++x) {
                    // Whole-number division sends each block of two by two pixels to the one point
                    // it belongs to.
                    const bool inBand = band.contains(QPoint(x / 2, y / 2));
                    const QRgb shown = faded.pixel(x, y);
                    const QRgb unfaded = plain.pixel(x, y);
                    const QRgb under = behind.pixel(x, y);
                    const auto channels = [](QRgb colour) {
                        return std::array<int, 4>{qRed(colour), qGreen(colour), qBlue(colour), qAlpha(colour)};
                    };
                    const auto a = channels(shown), b = channels(unfaded), u = channels(under);
                    for (std::size_t k = 0; k < 4; ++k) {
                        // Inside the band of a cut pane each channel must be the weighted mix of
                        // content and card. Everywhere else, and in a pane where nothing is cut,
                        // the picture must equal the one without the fade.
                        const double expected = inBand && c.fades ? opacity * b[k] + (1 - opacity) * u[k] : b[k];
                        largestMiss = std::max(largestMiss, int(std::lround(std::abs(a[k] - expected))));
                        largestFade = std::max(largestFade, std::abs(a[k] - b[k]));
                    }
                }
            }
            // Four levels out of 255 leave room for rounding in the painting and in this
            // calculation.
            EXPECT_LE(largestMiss, 4) << "the fade should blend the content into the card over its band alone";
            // The comparison above could also hold when the content in the band has the card's
            // colour, so a cut pane must besides show a change of more than 60 levels somewhere.
            if (c.fades)
                EXPECT_GT(largestFade, 60) << "the cut line should visibly fade";
            else
                EXPECT_EQ(largestFade, 0) << "nothing is cut, so nothing should fade";

            // The fade is painting alone: a press in the band reaches the content under it.
            QWidget *under = viewport->childAt(viewport->width() / 2, viewport->height() - 2);
            QWidget *content = pane()->scrollArea()->widget();
            EXPECT_TRUE(under != nullptr && (under == content || content->isAncestorOf(under)));
        }
    }
}

TEST_F(SpaceCleaningDialogsPageTest, TheDeclarationNeedsItsTickScrollsIntoViewAndTheConfirmationLocksTheActions)
{
    // A protected item of an unknown application has to have its purpose declared. The long reason
    // pushes the declaration below the visible part of the pane in the window of 620, so it can be
    // seen scrolling into view.
    auto package = item("Demo.AppImage", CleaningResultGroup::protected_);
    package.needsPurposeConfirmation = true;
    package.kind = SpaceCleaningKind::unknownApplication;
    package.reason = std::string(400, 'x');
    results({package, item("a", CleaningResultGroup::review)});
    mount(QSize(1248, 620));

    model->results().showDetails(package.id);
    settle();
    auto *present = host->findChild<WBButton *>(QStringLiteral("space-cleaning-present-test-purpose"));
    ASSERT_NE(present, nullptr);
    EXPECT_TRUE(present->isEnabled());
    EXPECT_TRUE(pane()->previewButton()->isEnabled());

    // While the cleanup confirmation is open the pane's actions wait.
    Fixture::setDialog(*model, CleaningDialog::confirm());
    settle();
    EXPECT_FALSE(pane()->previewButton()->isEnabled());
    EXPECT_FALSE(pane()->revealButton()->isEnabled());
    // The button is searched for again instead of using the earlier pointer, because the pane may
    // have been rebuilt when the dialog changed.
    EXPECT_FALSE(host->findChild<WBButton *>(QStringLiteral("space-cleaning-present-test-purpose"))->isEnabled());
    model->dismissDialog();
    settle();

    host->findChild<WBButton *>(QStringLiteral("space-cleaning-present-test-purpose"))->click();
    settle();
    // The declaration is a dialog only to the model. On the page it opens inside the detail pane,
    // not as a sub-page.
    ASSERT_EQ(model->dialog(), CleaningDialog::purpose(package.id));
    ASSERT_TRUE(pane()->declarationOpen());
    auto *confirm = host->findChild<WBButton *>(QStringLiteral("space-cleaning-confirm-test-purpose"));
    ASSERT_NE(confirm, nullptr);
    EXPECT_FALSE(confirm->isEnabled());
    EXPECT_EQ(confirm->text(), QStringLiteral("确认测试用途"));
    // The pane scrolled down so that the declaration's bottom meets the area's bottom edge.
    QScrollBar *bar = pane()->scrollArea()->verticalScrollBar();
    // A value above 0 shows that the pane really moved; had the declaration fitted from the start,
    // its position alone would prove nothing.
    EXPECT_GT(bar->value(), 0);
    auto *purpose = host->findChild<QWidget *>(QStringLiteral("space-cleaning-purpose"));
    // The declaration's lower edge, expressed in the viewport's coordinates, should equal the
    // viewport's height, with 2 points allowed for rounding.
    const int bottom = purpose->mapTo(pane()->scrollArea()->viewport(), QPoint(0, purpose->height())).y();
    EXPECT_NEAR(bottom, pane()->scrollArea()->viewport()->height(), 2);

    auto *tick = host->findChild<WBCheckbox *>(QStringLiteral("space-cleaning-test-purpose-acknowledgement"));
    ASSERT_NE(tick, nullptr);
    tick->click();
    settle();
    // The tick is held by the model and not by the box, so it outlasts a rebuild of the pane; the
    // confirm button looked up next takes its enabled state from it.
    EXPECT_TRUE(model->acknowledgement());
    EXPECT_TRUE(host->findChild<WBButton *>(QStringLiteral("space-cleaning-confirm-test-purpose"))->isEnabled());
    // Nothing was verified before the confirm button.
    EXPECT_FALSE(model->results().purposeReviewID().has_value());
    EXPECT_FALSE(model->isBusy());

    // Cancelling clears the tick along with the dialog, so that a declaration opened later does
    // not start out already acknowledged.
    host->findChild<WBButton *>(QStringLiteral("space-cleaning-cancel-test-purpose"))->click();
    settle();
    EXPECT_FALSE(model->dialog().has_value());
    EXPECT_FALSE(model->acknowledgement());
}

// The pane is made anew for every change of what it shows. A keyboard user stays where they are: "确认测试用途"
// hands the focus to the declaration's box, the ticked box keeps it, and "取消" hands it back to "确认测试用途".
TEST_F(SpaceCleaningDialogsPageTest, TheKeyboardKeepsItsPlaceWhileTheDeclarationOpensAndCloses)
{
    auto package = item("Demo.AppImage", CleaningResultGroup::protected_);
    package.needsPurposeConfirmation = true;
    package.kind = SpaceCleaningKind::unknownApplication;
    results({package, item("a", CleaningResultGroup::review)});
    mount(QSize(1248, 860));
    // Keyboard focus exists only in the active window. Without waiting for the window to become
    // active, the focus checks would fail for reasons that have nothing to do with the pane.
    host->show();
    host->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    model->results().showDetails(package.id);
    settle();
    // Finds the control by name at the moment it is needed, since each press can replace the
    // controls of the pane. Both the buttons and the box are abstract buttons, so one helper
    // serves for all three steps.
    const auto named = [this](const char *name) { return host->findChild<QAbstractButton *>(QString::fromUtf8(name)); };
    // Used only in the failure message, to say where the focus went.
    const auto focusName = [] {
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                           : std::string("nothing");
    };
    // What to press and where the focus must be afterwards. The steps build on each other: the
    // first opens the declaration, the second ticks its box, and the third closes it, so their
    // order matters.
    struct Step
    {
        const char *press;
        const char *focused;
    };
    const Step steps[] = {
        {"space-cleaning-present-test-purpose", "space-cleaning-test-purpose-acknowledgement"},
        {"space-cleaning-test-purpose-acknowledgement", "space-cleaning-test-purpose-acknowledgement"},
        {"space-cleaning-cancel-test-purpose", "space-cleaning-present-test-purpose"},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.press);
        QAbstractButton *control = named(step.press);
        ASSERT_NE(control, nullptr);
        control->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(control->hasFocus());
        // Space is sent as a key instead of calling click(), so the press reaches the control as
        // it does for a keyboard user, with the focus already on it.
        QTest::keyClick(control, Qt::Key_Space);
        settle();
        QAbstractButton *expected = named(step.focused);
        ASSERT_NE(expected, nullptr);
        EXPECT_TRUE(expected->hasFocus()) << "focus on " << focusName();
    }
    EXPECT_FALSE(model->dialog().has_value());
}

TEST_F(SpaceCleaningDialogsPageTest, ThePaneMovesOnlyWhileMotionIsAllowed)
{
    // A signal can be invoked by name like a slot. This tells everything that listens for it that
    // the application is active, whatever the test platform reports, so that an inactive
    // application is not what holds the motion back.
    QMetaObject::invokeMethod(qGuiApp, "applicationStateChanged", Q_ARG(Qt::ApplicationState, Qt::ApplicationActive));
    auto row = item("cache", CleaningResultGroup::review);
    results({row});
    model->results().selectTab(CleaningResultTab::reviewable);
    // There are two separate switches, one in the window's environment and one on the model.
    // Either is enough to stop the motion, so each is tried with the other off.
    struct Case
    {
        const char *name;
        bool workbenchReduce;
        bool modelReduce;
        bool moves;
    };
    for (const Case c :
         {Case{"motion allowed", false, false, true}, Case{"workbench reduce motion", true, false, false},
          Case{"model reduce motion", false, true, false}}) {
        SCOPED_TRACE(c.name);
        model->setReduceMotion(c.modelReduce);
        mount(QSize(1248, 860), c.workbenchReduce);
        SpaceCleaningResultsView &page = *view->resultsView();
        model->results().showDetails(row.id);
        // Only synchronize() is called, not settle(): processing events would let the animation
        // run on before it is looked at.
        view->synchronize();
        EXPECT_EQ(page.isAnimatingDetail(), c.moves);
        if (c.moves) {
            // Presence goes from 0 to 1 as the pane slides in. Below 1 the slide has begun and not
            // ended; without motion it must be 1 at once.
            EXPECT_LT(page.detailPresence(), 1.0);
            // The 30 seconds are only a limit for slow machines, as the wait ends as soon as the
            // animation does.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !page.isAnimatingDetail(); }, 30000));
        }
        EXPECT_EQ(page.detailPresence(), 1.0);
        EXPECT_EQ(page.listSurface()->width(), page.width() - 298);
        model->results().closeDetails();
        view->synchronize();
        // Closing follows the same switches as opening. Where motion is off, the wait on the next
        // line returns at once.
        EXPECT_EQ(page.isAnimatingDetail(), c.moves);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !page.isAnimatingDetail(); }, 30000));
        EXPECT_FALSE(page.detailSurface()->isVisible());
        // Hidden, nothing runs.
        model->results().showDetails(row.id);
        // The window is hidden before the page learns of the new details, so the animation would
        // have to start in a hidden page, and it must not. The details are closed again afterwards
        // so that the next case begins without them.
        host->hide();
        view->synchronize();
        EXPECT_FALSE(page.isAnimatingDetail());
        model->results().closeDetails();
    }
    model->setReduceMotion(false);
}

// ===== rules and coverage =====

TEST_F(SpaceCleaningDialogsPageTest, TheRulesSubPageListsTheTenRulesInOrder)
{
    mount(QSize(1100, 860));
    Fixture::setDialog(*model, CleaningDialog::rules());
    settle();
    ASSERT_NE(content(), nullptr);
    auto *rules = content()->findChild<SpaceCleaningRulesDialog *>(QStringLiteral("space-cleaning-rules"));
    ASSERT_NE(rules, nullptr);
    const auto &table = SpaceCleaningRulesDialog::rules();
    ASSERT_EQ(table.size(), 10u);
    // Two entries are spelled out here because the loop below compares the page with the table
    // itself and would not notice a wrong word in the table.
    EXPECT_EQ(table[1].first, QStringLiteral("DEB/RPM 安装包、下载与桌面中的 AppImage、RUN 与 Flatpak 引用文件"));
    EXPECT_EQ(table[9].second, QStringLiteral("不直接清理"));
    const QStringList texts = textsOf(rules);
    // Each kind must come later than the one before it. A missing kind gives -1, which is not
    // greater than the starting -1 or any later place, so absence fails the same check. The
    // treatments are only looked for, without regard to their place.
    int last = -1;
    for (const auto &[kind, treatment] : table) {
        const int at = texts.indexOf(kind);
        EXPECT_GT(at, last) << kind.toStdString();
        EXPECT_TRUE(texts.contains(treatment));
        last = at;
    }
    // The introduction and the footnote enclose the rows: no text may stand before the one or
    // after the other.
    EXPECT_EQ(texts.front(), SpaceCleaningRulesDialog::introduction());
    EXPECT_EQ(texts.back(), SpaceCleaningRulesDialog::footnote());
    // The rules between the rows only divide them: a screen reader does not stop on them.
    host->show();
    settle();
    int separators = 0;
    for (QWidget *child : rules->findChildren<QWidget *>()) {
        // Separators are recognised by their C++ type, since they carry no text or name to go by.
        if (dynamic_cast<SpaceCleaningSeparator *>(child) == nullptr)
            continue;
        ++separators;
        QAccessibleInterface *read = QAccessible::queryAccessibleInterface(child);
        ASSERT_NE(read, nullptr);
        EXPECT_TRUE(read->state().invisible);
    }
    // Ten rows have nine gaps between them. The lower bound also keeps the loop from passing by
    // finding no separator at all.
    EXPECT_GE(separators, 9);
    // The introduction and the footnote are paragraphs 5 points apart line to line; the rows are single texts.
    for (const WBText *text : rules->findChildren<WBText *>()) {
        const bool paragraph = text->text() == SpaceCleaningRulesDialog::introduction() ||
                               text->text() == SpaceCleaningRulesDialog::footnote();
        EXPECT_EQ(text->lineSpacing(), paragraph ? 5 : 0) << text->text().toStdString();
    }
    // The card is as tall as its content and the return control closes it.
    EXPECT_LE(view->findChild<QWidget *>(QStringLiteral("space-cleaning-dialog-page"))->height(),
              view->contentRect().height());
    // The return control belongs to the page's frame and not to the rules. It clears the dialog in
    // the model, and the content goes once the page has taken that over.
    auto *back = view->findChild<QAbstractButton *>(QStringLiteral("space-cleaning-dialog-return"));
    ASSERT_NE(back, nullptr);
    back->click();
    settle();
    EXPECT_FALSE(model->dialog().has_value());
    EXPECT_EQ(view->dialogContent(), nullptr);
}

TEST_F(SpaceCleaningDialogsPageTest, TheCoveragePageShowsItsSummaryLinesAndNotesByWhatTheScanLeft)
{
    // The summary depends on the issues alone: notes by themselves still count as full coverage.
    // In heading, -1 stands for no heading; any other number is the space above it, 0 right after
    // the summary and 6 when issue lines come between.
    struct Row
    {
        const char *name;
        std::vector<std::string> issues;
        std::vector<std::string> notes;
        const char *summary;
        int heading;
    };
    const Row rows[] = {
        {"nothing", {}, {}, "本次扫描已覆盖所选位置。未安装软件对应的可选目录会正常跳过。", -1},
        {"issues only",
         {"~/Downloads：无权读取", "~/Downloads：无权读取"},
         {},
         "下列位置或项目没有得到完整结果。已检查的数据仍可使用，处理前会逐项重新核验。",
         -1},
        {"notes only", {}, {"外接磁盘不自动纳入"}, "本次扫描已覆盖所选位置。未安装软件对应的可选目录会正常跳过。", 0},
        {"both",
         {"~/.cache：超时"},
         {"外接磁盘不自动纳入"},
         "下列位置或项目没有得到完整结果。已检查的数据仍可使用，处理前会逐项重新核验。",
         6},
    };
    mount(QSize(1100, 860));
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The sub-page is built directly from its two lists, so no scan has to be staged in the
        // model.
        SpaceCleaningIssuesDialog page(row.issues, row.notes);
        const QStringList texts = textsOf(&page);
        EXPECT_EQ(texts.front(), QString::fromUtf8(row.summary));
        // Equal issue lines both show; notes follow the heading.
        EXPECT_EQ(texts.size(), 1 + int(row.issues.size()) + int(row.notes.size()) + (row.notes.empty() ? 0 : 1));
        // Only "issues only" has two issues, and they are the same line, so that line must be
        // found twice; elsewhere an issue appears once.
        for (const std::string &issue : row.issues)
            EXPECT_EQ(texts.count(QString::fromStdString(issue)), int(row.issues.size()) == 2 ? 2 : 1);
        auto *heading = page.findChild<WBText *>(QStringLiteral("space-cleaning-issues-notes-heading"));
        EXPECT_EQ(heading ? heading->contentsMargins().top() : -1, row.heading);
        for (const WBText *text : page.findChildren<WBText *>()) {
            if (text->text() == QString::fromUtf8(row.summary)) {
                EXPECT_EQ(text->lineSpacing(), 5) << "the summary is a paragraph 5 points apart line to line";
            }
        }
    }
}

// ===== restore =====

TEST_F(SpaceCleaningDialogsPageTest, RestoreConflictsAreCheckedOnTheWorkerWithLinksCountedAndNamesCut)
{
    // All the original places lie in this folder, which is emptied and refilled for every case so
    // that nothing from the case before counts as a conflict.
    const std::filesystem::path home = folder / "home";
    std::vector<std::pair<std::string, std::filesystem::path>> places;
    for (int index = 0; index < 6; ++index) {
        const std::string name = "item-" + std::to_string(index) + ".log";
        places.push_back({name, home / name});
    }
    mount(QSize(1100, 860));

    // How many of the first places are occupied, and whether the last of these is held by a link
    // to nothing. No label means that the dialog must show no conflict part.
    struct Row
    {
        const char *name;
        int taken;
        bool dangling;
        const char *label;
        const char *names;
    };
    const Row rows[] = {
        {"none taken", 0, false, nullptr, nullptr},
        {"four taken", 4, false, "原位置已有 4 个同名项目", "item-0.log、item-1.log、item-2.log、item-3.log"},
        {"five taken, the last a link to nothing", 5, true, "原位置已有 5 个同名项目",
         "item-0.log、item-1.log、item-2.log、item-3.log 等"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        std::filesystem::remove_all(home);
        std::filesystem::create_directories(home);
        for (int index = 0; index < row.taken; ++index) {
            // A link whose target is missing still occupies its name, although a check that
            // follows links would report nothing there. In the last case item-4.log is such a link
            // and has to be counted to reach five.
            if (row.dangling && index == row.taken - 1)
                std::filesystem::create_symlink(home / "nowhere", places[std::size_t(index)].second);
            else
                std::ofstream(places[std::size_t(index)].second) << "x";
        }
        auto made = batch(places);
        // Not restorable: never a conflict, still counted as pending.
        made.items.back().canRestore = false;
        // The sixth place is occupied in every case, and its item cannot be restored. It must not
        // be counted: "four taken" expects 4 names although five files exist.
        std::ofstream(places.back().second) << "x";
        openRestore(made);
        // Events alone do not run the worker, which only settle() does here. So the dialog can be
        // seen open while the answer is still awaited.
        QApplication::processEvents();
        // Before the worker answers the dialog lists no names; the file system was not touched by the page.
        EXPECT_FALSE(model->history().restoreConflictNames().has_value());
        settle();
        ASSERT_TRUE(model->history().restoreConflictNames().has_value());
        // The model keeps all the names, here as many as 5; cutting the list to four is left to
        // the dialog's text.
        EXPECT_EQ(int(model->history().restoreConflictNames()->size()), row.taken);
        ASSERT_NE(content(), nullptr);
        SpaceCleaningRestoreDialog *dialog = content()->restoreDialog();
        ASSERT_NE(dialog, nullptr);
        // Six counts every pending item, the one that cannot be restored included.
        EXPECT_EQ(dialog->description()->text(),
                  QStringLiteral("将 6 项恢复到原位置。恢复前重新核验废纸篓文件，现有内容不会被覆盖。"));
        EXPECT_EQ(dialog->confirmButton()->text(), QStringLiteral("恢复 6 项"));
        if (row.label) {
            ASSERT_NE(dialog->conflictLabel(), nullptr);
            EXPECT_EQ(dialog->conflictLabel()->text(), QString::fromUtf8(row.label));
            EXPECT_EQ(dialog->conflictNamesText()->text(), QString::fromUtf8(row.names));
        } else {
            EXPECT_EQ(dialog->conflictLabel(), nullptr);
        }
        // Both rows always, "保留两份" chosen.
        EXPECT_TRUE(dialog->keepBothRow()->isSelected());
        EXPECT_FALSE(dialog->skipRow()->isSelected());
        EXPECT_EQ(dialog->keepBothRow()->value(), QStringLiteral("已选择"));
        // The card is as tall as the dialog: nothing scrolls, and the action bar keeps its 14 pt under the buttons.
        auto *scroll = view->findChild<QScrollArea *>(QStringLiteral("space-cleaning-dialog-scroll"));
        ASSERT_NE(scroll, nullptr);
        // Equal heights mean that the card has grown to the dialog's full height. A card too short
        // would scroll and could hide the buttons.
        EXPECT_EQ(scroll->widget()->height(), scroll->viewport()->height());
        const QPoint buttonBottom =
            dialog->confirmButton()->mapTo(scroll->viewport(), QPoint(0, dialog->confirmButton()->height()));
        EXPECT_LE(buttonBottom.y() + 14, scroll->viewport()->height());

        // Drawing again asks the file system nothing more.
        view->synchronize();
        view->repaint();
        // runNext() answers false when nothing is queued, so this shows that a further synchronize
        // and repaint asked for no new check.
        EXPECT_FALSE(projection.runNext());
        model->dismissDialog();
        settle();
        // The names go with the dialog. The next time it opens the check runs afresh, which
        // matters because the files may have changed meanwhile.
        EXPECT_FALSE(model->history().restoreConflictNames().has_value());
    }
}

TEST_F(SpaceCleaningDialogsPageTest, TheRestoreChoiceIsHandedOverAndStartsAgainAsKeepBoth)
{
    struct Row
    {
        const char *name;
        int count;
        bool skip;
        bool enabled;
    };
    for (const Row row :
         {Row{"keep both", 3, false, true}, Row{"skip", 2, true, true}, Row{"nothing", 0, false, false}}) {
        SCOPED_TRACE(row.name);
        std::vector<bool> handed;
        int dismissed = 0;
        // The dialog stands alone with two callbacks, one for cancelling and one for confirming.
        // The confirming one receives true for keeping both and false for skipping, so "skip" must
        // hand over false.
        SpaceCleaningRestoreDialog dialog(
            row.count, {}, [&] { ++dismissed; }, [&](bool rename) { handed.push_back(rename); });
        EXPECT_EQ(dialog.confirmButton()->text(),
                  QStringLiteral("恢复 ") + QString::number(row.count) + QStringLiteral(" 项"));
        EXPECT_EQ(dialog.confirmButton()->isEnabled(), row.enabled);
        for (const WBText *text : dialog.findChildren<WBText *>()) {
            if (text->text().startsWith(QStringLiteral("将 "))) {
                EXPECT_EQ(text->lineSpacing(), 5) << "the description is a paragraph";
            }
        }
        if (row.skip)
            dialog.skipRow()->click();
        EXPECT_EQ(dialog.skipRow()->isSelected(), row.skip);
        // A click on a disabled button does nothing, so with 0 items nothing may be handed over.
        // Otherwise exactly one value is expected; a second call would make the list differ.
        dialog.confirmButton()->click();
        if (row.enabled) {
            EXPECT_EQ(handed, std::vector<bool>{!row.skip});
        } else {
            EXPECT_TRUE(handed.empty());
        }
        // Cancelling after confirming must still count just one dismissal, which shows that
        // confirming does not dismiss by itself: that is left to the caller.
        dialog.cancelButton()->click();
        EXPECT_EQ(dismissed, 1);
    }
    // Four names fit in full. From the fifth on, the first four are followed by "等", however many
    // more there are.
    EXPECT_EQ(SpaceCleaningRestoreDialog::conflictSummary({"a", "b", "c", "d"}), QStringLiteral("a、b、c、d"));
    EXPECT_EQ(SpaceCleaningRestoreDialog::conflictSummary({"a", "b", "c", "d", "e", "f"}),
              QStringLiteral("a、b、c、d 等"));
}

TEST_F(SpaceCleaningDialogsPageTest, AGoneRecordShowsTheStaleTextAndTheCurrentBatchIsFound)
{
    mount(QSize(1100, 860));
    auto current = batch({{"a.log", folder / "home" / "a.log"}});
    // The batch is known only through the completion while the history is empty, as right after a
    // cleaning. The purge dialog must find it there, too.
    Fixture::setCompletion(*model, current, 1, 1);
    Fixture::setBatches(*model, {});
    Fixture::setDialog(*model, CleaningDialog::purge(current.id));
    settle();
    ASSERT_NE(content(), nullptr);
    EXPECT_NE(content()->purgeDialog(), nullptr);
    EXPECT_EQ(content()->staleText(), nullptr);

    // A random id matches neither the history nor the completion.
    Fixture::setDialog(*model, CleaningDialog::restore(Uuid::random()));
    settle();
    ASSERT_NE(content(), nullptr);
    EXPECT_EQ(content()->restoreDialog(), nullptr);
    ASSERT_NE(content()->staleText(), nullptr);
    // The stale text stands alone, without buttons of its own, so no action is offered for a
    // record that cannot be found.
    EXPECT_EQ(textsOf(content()), QStringList{SpaceCleaningDialogContent::staleRecordText()});
    EXPECT_TRUE(content()->findChildren<QAbstractButton *>().isEmpty());
}

// ===== purge =====

TEST_F(SpaceCleaningDialogsPageTest, PurgeListsOnlyTrashedItemsAndWaitsForTheTick)
{
    auto made = batch({{"a.log", folder / "home" / "a.log"},
                       {"b.log", folder / "home" / "b.log"},
                       {"c.log", folder / "home" / "c.log"}});
    // The middle item is the one left out, so the check of the second entry, "c.log", shows that
    // the rest keep their order.
    made.items[1].canPurge = false;
    Fixture::setBatches(*model, {made});
    Fixture::setScreen(*model, CleaningScreen::history);
    mount(QSize(1100, 860));
    Fixture::setDialog(*model, CleaningDialog::purge(made.id));
    settle();
    ASSERT_NE(content(), nullptr);
    SpaceCleaningPurgeDialog *dialog = content()->purgeDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->items().size(), 2u);
    EXPECT_EQ(dialog->items()[1].name, QStringLiteral("c.log"));
    EXPECT_EQ(dialog->items()[0].id, QString::fromStdString(made.items[0].id.text()));
    // Two items of 3 MB give the 6 MB in the text; the item left out adds neither to the number
    // nor to the sum.
    EXPECT_EQ(
        dialog->description()->text(),
        QStringLiteral("仅删除本次记录中仍在废纸篓的 2 项，扫描时磁盘占用共 6 MB。实际释放量以系统可用空间为准，不会"
                       "清空废纸篓中的其他内容。"));
    EXPECT_EQ(dialog->description()->lineSpacing(), 5) << "the description is a paragraph";
    // Rows are 34 high and the list adds 2, which makes 70 here.
    EXPECT_EQ(dialog->list()->height(), 2 * 34 + 2);

    // Unticked: the delete button is off, and the model refuses a purge without the tick.
    EXPECT_FALSE(dialog->confirmButton()->isEnabled());
    // Calls the model directly, past the disabled button. The model checks the tick for itself, so
    // it must stay idle and leave the dialog open.
    model->history().purgeBatch(made.id);
    EXPECT_FALSE(model->isBusy());
    EXPECT_EQ(model->dialog(), CleaningDialog::purge(made.id));

    dialog->acknowledgement()->box()->click();
    settle();
    EXPECT_TRUE(model->acknowledgement());
    // The dialog is fetched again after the tick instead of using the earlier pointer, since the
    // page may have replaced it while following the model.
    EXPECT_TRUE(content()->purgeDialog()->confirmButton()->isEnabled());
    // Taking the tick away must switch the button off again: its state follows the model both
    // ways.
    content()->purgeDialog()->acknowledgement()->box()->click();
    settle();
    EXPECT_FALSE(model->acknowledgement());
    EXPECT_FALSE(content()->purgeDialog()->confirmButton()->isEnabled());

    // "取消" closes without anything having run.
    content()->purgeDialog()->cancelButton()->click();
    settle();
    EXPECT_FALSE(model->dialog().has_value());
    EXPECT_FALSE(model->isBusy());
}

TEST(SpaceCleaningConfirmationListTest, HeightTotalAndLazyRows)
{
    // Each row takes 34 and the list 2 more, up to a limit of 176. Five rows give 172; six would
    // give 206 and are held at 176, so the list scrolls from there on.
    for (const auto &[count, height] :
         std::vector<std::pair<std::size_t, int>>{{0, 2}, {1, 36}, {5, 172}, {6, 176}, {5000, 176}})
        EXPECT_EQ(SpaceCleaningConfirmationList::listHeight(count), height) << count;
    std::vector<SpaceCleaningConfirmationItem> many;
    for (int index = 0; index < 5000; ++index)
        many.push_back({QString::number(index), QStringLiteral("file-%1.log").arg(index), 1000});
    // At the full height of 176 little more than five rows can be seen. The bound of 12 leaves
    // room for some rows built ahead but would catch a list that builds all 5000.
    SpaceCleaningConfirmationList list(many);
    list.resize(400, list.sizeHint().height());
    list.show();
    QApplication::processEvents();
    EXPECT_LE(list.builtRowCount(), 12);
    EXPECT_EQ(SpaceCleaningDialogContent::totalBytes(many), 5'000'000u);
    // The sum stops at the largest value instead of wrapping round. Added without care, top - 5
    // and 10 would come out as 4, a tiny size for a huge selection.
    const std::uint64_t top = std::numeric_limits<std::uint64_t>::max();
    EXPECT_EQ(SpaceCleaningDialogContent::totalBytes({{"a", "a", top - 5}, {"b", "b", 10}}), top);
    // An empty purge keeps the delete button off even ticked.
    bool ticked = true;
    // The tick is kept outside the dialog and reached through two callbacks, one to read it and
    // one to write it. Here it starts as set, so only the empty list can keep the button off.
    SpaceCleaningPurgeDialog empty(
        {}, 0, {}, {}, [&] { return ticked; }, [&](bool on) { ticked = on; });
    EXPECT_FALSE(empty.confirmButton()->isEnabled());
}

// ===== preview =====

TEST_F(SpaceCleaningDialogsPageTest, ThePreviewOpensAmongTheWindowsDialogsAndClosesThere)
{
    const std::filesystem::path file = folder / "home" / "notes.txt";
    std::ofstream(file) << "第一行\nsecond line\n";
    QuorvelDarireri::FakeUrlOpener opener;
    mount(QSize(1100, 860));
    // The preview opens for a real file, written just above, and the answer tells whether the
    // window had a dialog layer to hold it.
    ASSERT_TRUE(view->presentPreview(QString::fromStdString(file.string()), opener));
    QApplication::processEvents();
    CleaningPreviewDialog *preview = view->previewDialog();
    ASSERT_NE(preview, nullptr);
    // The dialog layer supplies the frame around the preview, so the preview draws none itself. It
    // is a child inside the window, not a window of its own.
    EXPECT_FALSE(preview->drawsPanel());
    EXPECT_FALSE(preview->isWindow());
    EXPECT_TRUE(coordinator.isPresenting());
    EXPECT_TRUE(host->isAncestorOf(preview));
    renderBoth(QStringLiteral("dialog-preview"));
    // The close button is found by its text. The loop must end after the click, because closing
    // may destroy the buttons that the list still points to.
    for (WBButton *button : preview->findChildren<WBButton *>())
        if (button->text() == QStringLiteral("关闭")) {
            button->click();
            break;
        }
    QApplication::processEvents();
    // Both sides must have let go: the page no longer knows a preview, and the coordinator is free
    // for the next dialog.
    EXPECT_EQ(view->previewDialog(), nullptr);
    EXPECT_FALSE(coordinator.isPresenting());

    // A page outside any dialog layer says so, and its caller shows the preview another way.
    SpaceCleaningModuleView alone(*model);
    EXPECT_FALSE(alone.presentPreview(QString::fromStdString(file.string()), opener));
}

// The preview of a result names the item's kind as the list's type column does ("DEB 安装包", not "文件").
TEST_F(SpaceCleaningDialogsPageTest, ThePreviewNamesTheItemsKindAsTheListDoes)
{
    const struct
    {
        const char *name;
        ZazovoruVoda::SpaceCleaningKind kind;
    } cases[] = {
        {"tool_1.2_amd64.deb", ZazovoruVoda::SpaceCleaningKind::installerPackage},
        {"session.log", ZazovoruVoda::SpaceCleaningKind::downloadedFile},
    };
    std::vector<CleaningItemDisplay> rows;
    for (const auto &each : cases) {
        const std::filesystem::path file = folder / "home" / "Downloads" / each.name;
        std::filesystem::create_directories(file.parent_path());
        // The files hold 64 zero bytes and nothing of a real package or log, so the kind shown
        // cannot have been read from their contents.
        std::ofstream(file) << std::string(64, '\0');
        CleaningItemDisplay row = item(each.name, CleaningResultGroup::review);
        row.url = SpaceCleaningURL::fileURL(file.string(), false);
        row.kind = each.kind;
        rows.push_back(row);
    }
    // A copy is kept because the rows are moved into the model. Their random ids and paths are
    // needed again in the loop.
    const std::vector<CleaningItemDisplay> made = rows;
    results(std::move(rows));
    QuorvelDarireri::FakeUrlOpener opener;
    mount(QSize(1100, 860));
    for (const CleaningItemDisplay &row : made) {
        SCOPED_TRACE(row.name);
        // Tells the model which item is being previewed. presentPreview() receives only a path, so
        // the item's kind has to come from here.
        model->results().previewItem(row.id);
        ASSERT_TRUE(view->presentPreview(QString::fromStdString(row.url.path()), opener));
        QApplication::processEvents();
        // The preview of the first item has not been closed when the second is presented, so the
        // second round also shows that the page hands out the newer one.
        CleaningPreviewDialog *preview = view->previewDialog();
        ASSERT_NE(preview, nullptr);
        const auto &facts = preview->content().facts;
        // The fact is looked up by its label, so facts may be added or moved without breaking the
        // test.
        const auto kind = std::find_if(facts.begin(), facts.end(),
                                       [](const auto &fact) { return fact.first == QStringLiteral("类型"); });
        ASSERT_NE(kind, facts.end());
        EXPECT_EQ(kind->second, QString::fromStdString(row.typeLabel()));
        // Comparing with typeLabel() alone would also pass if that label were the general word for
        // a file, so this word is ruled out separately.
        EXPECT_NE(kind->second, QStringLiteral("文件"));
    }
}

// Details taller than the pane show the pane's scroller as they come and keep it, so the block cut by the fade reads
// as more to scroll to; details that fit show none.
TEST_F(SpaceCleaningDialogsPageTest, DetailsTallerThanThePaneShowTheirScrollerAtFirstSight)
{
    auto image = item("ubuntu-24.04-desktop-amd64.iso", CleaningResultGroup::review);
    image.kind = SpaceCleaningKind::downloadedDiskImage;
    image.reason = "下载或桌面中的磁盘映像，可核对用途后选择清理。";
    image.impact = "磁盘映像也可能包含个人文件；尚未核验其内容或安装状态。";
    // The names give the window's size and page the part left for the page, 2 narrower and 60
    // shorter in the first two cases. The last is tall enough for all the details to fit.
    const struct
    {
        const char *name;
        QSize page;
        bool overflows;
    } cases[] = {
        {"1120x758", QSize(1118, 698), true},
        {"900x620", QSize(898, 560), true},
        {"a tall window", QSize(1400, 1300), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        results({image});
        model->results().selectTab(CleaningResultTab::reviewable);
        mount(c.page);
        model->results().showDetails(image.id);
        settle();
        auto *scroll = host->findChild<WorkbenchScrollView *>(QStringLiteral("space-cleaning-detail-scroll"));
        ASSERT_NE(scroll, nullptr);
        ASSERT_EQ(scroll->verticalScrollBar()->maximum() > 0, c.overflows);
        WorkbenchOverlayScrollbars *scroller = scroll->overlayScroller(Qt::Vertical);
        // A pane that has nothing to scroll may have no scroller at all, which counts the same as
        // an invisible one.
        const double shown = scroller != nullptr ? scroller->opacity() : 0;
        EXPECT_EQ(shown > 0, c.overflows) << shown;
        // The wait ends early only if the scroller begins to fade. A passing case therefore takes
        // the whole rest and fade time and half a second more, long enough for an ordinary
        // scroller to have gone.
        if (c.overflows && scroller != nullptr) {
            // It stays past the rest that fades a scroller after a scroll: the notice at the foot stays announced.
            const bool faded =
                QTest::qWaitFor([scroller] { return scroller->opacity() < 1; },
                                WorkbenchOverlayScrollbars::kRestMs + WorkbenchOverlayScrollbars::kFadeMs + 500);
            EXPECT_FALSE(faded) << "the scroller rested away while the details stay cut";
        }
        // Closing the details lets the next size begin without them, so that the scroller is again
        // judged as the details come.
        model->results().closeDetails();
        settle();
    }
}

// The explanation block's label ("处理前请复核" for a review item, "可重建缓存" for a rebuildable one) stands on one
// line, whole, at the default window size and at the smallest one: its height holds the line it draws, and the
// block below it starts under it.
TEST_F(SpaceCleaningDialogsPageTest, TheDetailExplanationsLabelIsOneWholeLineAtEverySize)
{
    auto installer = item("ubuntu-24.04-desktop-amd64.iso", CleaningResultGroup::review);
    installer.kind = SpaceCleaningKind::downloadedDiskImage;
    installer.reason = "下载或桌面中的磁盘映像，可核对用途后选择清理。";
    installer.impact = "磁盘映像也可能包含个人文件；尚未核验其内容或安装状态。";
    auto cache = item("pip", CleaningResultGroup::rebuildable);
    // The label depends on the item's group, so each case names the item, the tab that lists it
    // and the label expected. Both sizes leave out the window's frame, as in the scroller test.
    struct Case
    {
        const char *name;
        QSize page;
        bool review;
        const char *label;
    };
    const Case cases[] = {
        {"review, 1120x758", QSize(1118, 698), true, "处理前请复核"},
        {"review, 900x620", QSize(898, 560), true, "处理前请复核"},
        {"rebuildable, 900x620", QSize(898, 560), false, "可重建缓存"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        results({installer, cache});
        model->results().selectTab(c.review ? CleaningResultTab::reviewable : CleaningResultTab::recommended);
        mount(c.page);
        model->results().showDetails(c.review ? installer.id : cache.id);
        settle();
        auto *wash = host->findChild<QWidget *>(QStringLiteral("space-cleaning-detail-explanation"));
        ASSERT_NE(wash, nullptr);
        SpaceCleaningSymbolText *label = nullptr;
        // The label class has no meta-object of its own: it is told apart by its type, not by a Qt cast.
        for (QWidget *candidate : wash->findChildren<QWidget *>())
            if (auto *text = dynamic_cast<SpaceCleaningSymbolText *>(candidate);
                text != nullptr && text->text() == QString::fromUtf8(c.label))
                label = text;
        ASSERT_NE(label, nullptr);
        // The height of a line comes from the font the label is expected to use, so the checks do
        // not depend on which font is installed.
        const double line = QFontMetricsF(SpaceCleaningPaint::font(11, QFont::Medium)).height();
        // Widget heights are whole numbers and the font's line height may not be, so half a point
        // is allowed.
        EXPECT_GE(label->height() + 0.5, line) << "the line is drawn whole";
        // Less than two lines at its present width means that the label does not wrap. This is
        // asked separately because a label given one line's height could still need two.
        EXPECT_LT(label->heightForWidth(label->width()), 2 * line) << "on one line at " << label->width();
        // The label needs the full width of its text and 18 more for the symbol in front of it;
        // anything narrower would cut or wrap it.
        EXPECT_GE(
            label->width(),
            QFontMetricsF(SpaceCleaningPaint::font(11, QFont::Medium)).horizontalAdvance(QString::fromUtf8(c.label)) +
                18)
            << "its symbol and text fit";
        // The explanation, its protection note and the pane's closing note are paragraphs 3 points apart line to
        // line; the label above them is one line.
        int paragraphs = 0;
        for (const WBText *text : pane()->findChildren<WBText *>()) {
            // Paragraphs are told apart in two ways: the explanation's texts by having the wash as
            // their direct parent, the closing note by its wording, as it stands elsewhere in the
            // pane.
            const bool paragraph =
                text->parentWidget() == wash ||
                text->text() ==
                    QStringLiteral(
                        "文件大小与磁盘占用可能不同；稀疏、压缩或共享数据会影响实际释放量，以处理后系统可用空间为准。");
            if (!paragraph)
                continue;
            ++paragraphs;
            EXPECT_EQ(text->lineSpacing(), 3) << text->text().toStdString();
        }
        // Without this count the loop would pass even if it had recognised no paragraph at all.
        EXPECT_GE(paragraphs, 2);
        // The comma and space of the case name become a hyphen, so "review, 1120x758" is saved
        // under "detail-explanation-review-1120x758".
        renderBoth(QStringLiteral("detail-explanation-") +
                   QString::fromUtf8(c.name).replace(QStringLiteral(", "), QStringLiteral("-")));
    }
}

// ===== pictures =====

TEST_F(SpaceCleaningDialogsPageTest, RendersOfTheDetailPaneAndEachDialog)
{
    // This test only saves pictures and compares nothing. Its states are chosen to show the parts
    // that change: a folder with a size section, an item awaiting its declaration, and each dialog
    // in turn.
    auto folderRow = item("node_modules", CleaningResultGroup::protected_);
    folderRow.kind = SpaceCleaningKind::developmentEnvironment;
    folderRow.isDirectory = true;
    folderRow.reason = "项目依赖目录，清理扫描不展开。";
    auto package = item("Demo-x86_64.AppImage", CleaningResultGroup::protected_);
    package.needsPurposeConfirmation = true;
    package.kind = SpaceCleaningKind::unknownApplication;
    package.isDirectory = false;
    package.reason = "尚未确认是测试副本还是需要保留的导出 App。";
    package.impact = "不能仅凭名称判断用途。";
    results({folderRow, package, item("cache", CleaningResultGroup::rebuildable)});
    model->results().selectTab(CleaningResultTab::protected_);
    mount(QSize(1248, 860));
    model->results().showDetails(folderRow.id);
    // Stopped before it was complete, this measurement shows the partial texts together with the
    // figures, the fullest form of the size section.
    Fixture::setDirectorySize(*model, folderRow.id,
                              SpaceCleaningDirectorySize{812'000'000, 845'000'000, 41'200, false, true, {}}, false);
    settle();
    renderBoth(QStringLiteral("detail-pane"));
    // Opens the declaration through the model for an item other than the one in the pane, so the
    // pane changes its item and unfolds the declaration in one step.
    model->results().presentPurposeReview(package.id);
    settle();
    renderBoth(QStringLiteral("detail-pane-declaration"));
    // A window of 690 leaves a page of 642, below the 700 at which the pane moves under the list.
    // The declaration is still open, so it is in this picture as well.
    host->resize(690, 860);
    view->resize(host->size());
    settle();
    renderBoth(QStringLiteral("detail-pane-stacked"));
    // Back to a wide window with the details closed, so that the dialogs are pictured over the
    // plain list.
    host->resize(1100, 860);
    view->resize(host->size());
    model->results().closeDetails();

    Fixture::setDialog(*model, CleaningDialog::rules());
    settle();
    renderBoth(QStringLiteral("dialog-rules"));
    Fixture::setDialog(*model, CleaningDialog::issues());
    settle();
    renderBoth(QStringLiteral("dialog-issues"));

    std::vector<std::pair<std::string, std::filesystem::path>> places;
    // Seven items of which the first five have something at their original place: enough conflicts
    // for the list of names to be cut after four, with two items left free.
    for (int index = 0; index < 7; ++index) {
        const std::string name = "截图 " + std::to_string(index + 1) + ".png";
        places.push_back({name, folder / "home" / name});
        if (index < 5)
            std::ofstream(places.back().second) << "x";
    }
    const auto made = batch(places);
    openRestore(made);
    settle();
    renderBoth(QStringLiteral("dialog-restore"));
    // The batch put into the model for the restore picture is still there, so the purge dialog
    // finds it by the same id.
    Fixture::setDialog(*model, CleaningDialog::purge(made.id));
    settle();
    renderBoth(QStringLiteral("dialog-purge"));
    // An id that belongs to no batch brings up the stale text for the last picture.
    Fixture::setDialog(*model, CleaningDialog::restore(Uuid::random()));
    settle();
    renderBoth(QStringLiteral("dialog-stale"));
}

} // namespace SpaceCleaningDialogsPageTestCases
