// The history page over a real cleaning model (its batches put in place by the pages' fixture) and a search model
// stepped by hand: first-appearance expansion and toggling with and without a query, search narrowing the batches
// with the match line and the search hint, the no-match and no-records states, the rows' identifiers and controls,
// the lazy list over a large batch, and pictures in a light and a dark look at 2x.

#include "QuorvelDarireri/DesignKit/WBActivityIndicator.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"
#include "QuorvelDarireri/Fixtures/SpaceCleaningPageFixture.h"
#include "QuorvelDarireri/Platform/FileManagerRevealing.h"
#include "QuorvelDarireri/SpaceCleaning/CleaningHistorySearchModel.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModel.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningHistoryList.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningHistoryView.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningModuleView.h"
#include "QuorvelDarireri/Support/ContrastProbe.h"

#include "ZazovoruVoda/Fixtures/FakeSpaceCleaningFileOperator.h"
#include "ZazovoruVoda/Foundation/SerialExecutor.h"

#include "SpaceCleaningPageTestFixture.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <memory>

namespace SpaceCleaningHistoryPageTestCases {

using namespace QuorvelDarireri;
using State = ZazovoruVoda::SpaceCleaningRecordState;
using Kind = SpaceCleaningHistoryRow::Kind;
using Fixture = SpaceCleaningPageFixture;

QString id(const char *prefix, const ZazovoruVoda::Uuid &uuid)
{
    return QString::fromLatin1(prefix) + QString::fromStdString(uuid.text());
}

/// A batch of `count` items named `stem-N.log`, `dayOffset` days before the newest; trashed items can be restored
/// and purged, the first one is restored elsewhere, every seventh has failed.
CleaningHistoryBatchDisplay batchOf(const std::string &stem, int count, int dayOffset)
{
    CleaningHistoryBatchDisplay batch;
    batch.id = ZazovoruVoda::Uuid::random();
    batch.date = ZazovoruVoda::Date::fromUnixSeconds(1767254400 - dayOffset * 86400);
    for (int index = 0; index < count; ++index) {
        CleaningHistoryItemDisplay item;
        item.id = ZazovoruVoda::Uuid::random();
        item.name = stem + "-" + std::to_string(index) + ".log";
        item.originalURL = ZazovoruVoda::SpaceCleaningURL::fileURL("/home/u/Downloads/" + item.name, false);
        item.bytes = item.allocatedBytes = 2'000'000;
        if (index == 0) {
            item.state = State::restored;
            item.statusText = "已恢复";
            item.resultURL = ZazovoruVoda::SpaceCleaningURL::fileURL("/home/u/Downloads/" + stem + "-0 2.log", false);
        } else if (index % 7 == 6) {
            item.state = State::failed;
            item.statusText = "处理失败";
            item.explanation = "文件已被其他程序占用。";
        } else {
            item.state = State::trashed;
            item.statusText = "在废纸篓";
            item.canRestore = item.canPurge = true;
            item.resultURL =
                ZazovoruVoda::SpaceCleaningURL::fileURL("/home/u/.local/share/Trash/files/" + item.name, false);
        }
        batch.items.push_back(std::move(item));
    }
    return batch;
}

/// Records the paths the page asks the file manager to select.
struct RecordingRevealer final : FileManagerRevealing
{
    void reveal(const std::string &path, Answer answered) override
    {
        paths.push_back(path);
        answered(true);
    }
    std::vector<std::string> paths;
};

class SpaceCleaningHistoryPageTest : public SpaceCleaningTesting::SpaceCleaningPageTestFixture
{
protected:
    void SetUp() override
    {
        SpaceCleaningServices services = fakeServices();
        services.revealer = &revealer;
        makeModel(std::move(services));
        search = std::make_unique<CleaningHistorySearchModel>(searchWorker);
    }
    void TearDown() override
    {
        view.reset();
        host.reset();
        search.reset();
        model.reset();
        searchWorker->runUntilIdle();
        work.runUntilIdle();
        projection.runUntilIdle();
    }
    /// The batches as the module hands them to its search.
    void history(std::vector<CleaningHistoryBatchDisplay> batches)
    {
        Fixture::setBatches(*model, batches);
        search->setSource(std::move(batches), "Asia/Shanghai");
    }
    void mount(QSize size)
    {
        SpaceCleaningPageActions actions;
        actions.closeHistory = [this] { model->history().closeHistory(); };
        actions.historySearch = search.get();
        Fixture::setScreen(*model, CleaningScreen::history);
        mountPage(size, std::move(actions));
        settle();
    }
    void settle()
    {
        for (int turn = 0; turn < 4; ++turn) {
            QApplication::processEvents();
            searchWorker->runUntilIdle();
            projection.runUntilIdle();
        }
        QApplication::processEvents();
        view->synchronize();
    }
    void type(const QString &text)
    {
        QLineEdit *field = page().searchField();
        field->selectAll();
        QTest::keyClicks(field, text);
        settle();
    }
    SpaceCleaningHistoryView &page() const { return *view->historyView(); }
    template <class T = QWidget> T *shown(const QString &name) const
    {
        for (T *widget : host->findChildren<T *>(name))
            if (widget->isVisibleTo(host.get()))
                return widget;
        return nullptr;
    }
    std::vector<Kind> kindsOf(const CleaningHistoryBatchDisplay &batch) const
    {
        std::vector<Kind> kinds;
        const auto &matches = search->matches();
        for (const auto &entry : page().list()->entries())
            if (matches[entry.match].batch.id == batch.id)
                kinds.push_back(entry.kind);
        return kinds;
    }
    void clickHeader(const CleaningHistoryBatchDisplay &batch)
    {
        auto *header = shown(id("space-cleaning-history-expand-", batch.id));
        ASSERT_NE(header, nullptr);
        QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(40, 10));
        settle();
    }
    void renderBoth(const QString &name)
    {
        saveLightAndDark(host.get(), name, [this] { settle(); });
    }

    std::shared_ptr<ZazovoruVoda::SerialExecutor> searchWorker =
        std::make_shared<ZazovoruVoda::SerialExecutor>(ZazovoruVoda::SerialExecutor::ManualStepping{});
    RecordingRevealer revealer;
    std::unique_ptr<CleaningHistorySearchModel> search;
};

TEST_F(SpaceCleaningHistoryPageTest, OneBatchExpandsWithoutAQueryAndEveryMatchWithOne)
{
    const auto newest = batchOf("alpha", 4, 0);
    const auto middle = batchOf("beta", 3, 1);
    const auto oldest = batchOf("alpha-old", 2, 2);
    history({newest, middle, oldest});
    mount(QSize(1200, 820));

    // The newest batch opens on the first appearance, with its column header, rows and action bar.
    const std::vector<Kind> open{Kind::batchHeader, Kind::columnHeader, Kind::item,      Kind::item,
                                 Kind::item,        Kind::item,         Kind::actionBar, Kind::separator};
    EXPECT_EQ(kindsOf(newest), open);
    EXPECT_EQ(kindsOf(middle), (std::vector<Kind>{Kind::batchHeader, Kind::separator}));
    // The header tells whether its batch is open as its value, never as help text; a row bound to an item again
    // carries no such value.
    const auto valueOf = [](QWidget *widget) {
        QAccessibleInterface *reading = widget != nullptr ? QAccessible::queryAccessibleInterface(widget) : nullptr;
        return reading != nullptr ? reading->text(QAccessible::Value) : QString();
    };
    EXPECT_EQ(valueOf(shown(id("space-cleaning-history-expand-", newest.id))), QStringLiteral("已展开"));
    EXPECT_EQ(valueOf(shown(id("space-cleaning-history-expand-", middle.id))), QStringLiteral("已收起"));
    EXPECT_TRUE(shown(id("space-cleaning-history-expand-", newest.id))->accessibleDescription().isEmpty());
    EXPECT_EQ(valueOf(shown(id("space-cleaning-history-item-", newest.items.front().id))), QString());

    // Pressing another header moves the single expansion; pressing it again closes everything.
    clickHeader(middle);
    EXPECT_FALSE(page().isExpanded(newest.id));
    EXPECT_TRUE(page().isExpanded(middle.id));
    clickHeader(middle);
    EXPECT_FALSE(page().isExpanded(middle.id));
    clickHeader(newest);

    // A query expands every match; a collapsed match opens again when the query changes by one character.
    type(QStringLiteral("alpha"));
    EXPECT_TRUE(page().isExpanded(newest.id));
    EXPECT_TRUE(page().isExpanded(oldest.id));
    clickHeader(oldest);
    EXPECT_FALSE(page().isExpanded(oldest.id));
    type(QStringLiteral("alpha-"));
    EXPECT_TRUE(page().isExpanded(oldest.id));

    // Only spaces are no active query: the single expansion from before the search is back.
    type(QStringLiteral("   "));
    EXPECT_TRUE(page().isExpanded(newest.id));
    EXPECT_FALSE(page().isExpanded(oldest.id));
    EXPECT_NE(shown(QStringLiteral("space-cleaning-history-search-clear")), nullptr);
}

// The batch the user opened and the query typed last while the history itself is shown: a new list of batches
// published meanwhile keeps both. A sub-page shown in the history's place (the rules, a restore and the run it
// starts, a purge) ends the visit like another screen does: the way back opens a fresh page, with an empty query
// and the newest batch expanded.
TEST_F(SpaceCleaningHistoryPageTest, TheHistoryStartsAfreshAfterASubPageOrAnotherScreenButNotAfterANewList)
{
    const auto newest = batchOf("alpha", 4, 0);
    const auto middle = batchOf("beta", 3, 1);
    history({newest, middle});
    mount(QSize(1200, 820));
    struct Case
    {
        const char *name;
        std::function<void()> interrupt;
        bool kept;
    };
    const Case cases[] = {
        {"a new list of batches",
         [&] {
             Fixture::setBatches(*model, {newest, middle});
             search->setSource({newest, middle}, "Asia/Shanghai");
         },
         true},
        {"the rules page",
         [&] {
             Fixture::setDialog(*model, CleaningDialog::rules());
             settle();
             ASSERT_FALSE(page().isVisible());
             Fixture::setDialog(*model, std::nullopt);
         },
         false},
        {"a restore and its run",
         [&] {
             Fixture::setDialog(*model, CleaningDialog::restore(middle.id));
             settle();
             ASSERT_FALSE(page().isVisible());
             Fixture::setDialog(*model, std::nullopt);
             Fixture::setOperationDestination(*model, CleaningScreen::history);
             Fixture::setScreen(*model, CleaningScreen::processing);
             settle();
             Fixture::setScreen(*model, CleaningScreen::history);
         },
         false},
        {"a purge left by its way back",
         [&] {
             Fixture::setDialog(*model, CleaningDialog::purge(middle.id));
             settle();
             ASSERT_FALSE(page().isVisible());
             Fixture::setDialog(*model, std::nullopt);
         },
         false},
        {"a visit from the start page",
         [&] {
             Fixture::setOperationDestination(*model, CleaningScreen::start);
             Fixture::setScreen(*model, CleaningScreen::start);
             settle();
             Fixture::setScreen(*model, CleaningScreen::history);
         },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (!page().isExpanded(middle.id))
            clickHeader(middle);
        ASSERT_TRUE(page().isExpanded(middle.id));
        // A query of a space only shows the clear button but leaves the single expansion in force.
        type(QStringLiteral(" "));
        ASSERT_EQ(search->query(), " ");
        c.interrupt();
        settle();
        ASSERT_TRUE(page().isVisible());
        EXPECT_EQ(page().isExpanded(middle.id), c.kept);
        EXPECT_EQ(page().isExpanded(newest.id), !c.kept);
        EXPECT_EQ(search->query(), c.kept ? " " : "");
        EXPECT_EQ(page().searchField()->text(), c.kept ? QStringLiteral(" ") : QString());
        EXPECT_EQ(shown(QStringLiteral("space-cleaning-history-search-clear")) != nullptr, c.kept);
    }
}

// A keyboard user reaches every batch header with Tab and opens or closes it with Space or Return; the header reads
// as a disclosure button, expanded while its table shows, and keeps the focus while the list is drawn again.
TEST_F(SpaceCleaningHistoryPageTest, TheBatchHeadersAreDisclosureButtonsTheKeyboardReachesAndPresses)
{
    const auto newest = batchOf("alpha", 4, 0);
    const auto older = batchOf("beta", 3, 1);
    history({newest, older});
    mount(QSize(1200, 820));
    host->show();
    host->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    settle();
    const auto header = [this](const CleaningHistoryBatchDisplay &batch) {
        return shown<QAbstractButton>(id("space-cleaning-history-expand-", batch.id));
    };
    ASSERT_NE(header(newest), nullptr);
    ASSERT_NE(header(older), nullptr);
    for (const auto &[batch, expanded] : {std::pair{&newest, true}, std::pair{&older, false}}) {
        QAccessibleInterface *read = QAccessible::queryAccessibleInterface(header(*batch));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->role(), QAccessible::Button);
        EXPECT_EQ(bool(read->state().expanded), expanded);
        EXPECT_EQ(bool(read->state().collapsed), !expanded);
        EXPECT_EQ(read->text(QAccessible::Value), expanded ? QStringLiteral("已展开") : QStringLiteral("已收起"));
    }

    // Tab from the search field stops on the newest batch's header first.
    page().searchField()->setFocus(Qt::TabFocusReason);
    QWidget *focus = page().searchField();
    for (int step = 0; step < 12 && focus != header(newest); ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        focus = QApplication::focusWidget();
    }
    ASSERT_EQ(focus, header(newest));
    QTest::keyClick(focus, Qt::Key_Space);
    settle();
    EXPECT_FALSE(page().isExpanded(newest.id));
    ASSERT_NE(header(newest), nullptr);
    EXPECT_TRUE(header(newest)->hasFocus());
    EXPECT_FALSE(bool(QAccessible::queryAccessibleInterface(header(newest))->state().expanded));
    QTest::keyClick(header(newest), Qt::Key_Return);
    settle();
    EXPECT_TRUE(page().isExpanded(newest.id));
    EXPECT_TRUE(header(newest)->hasFocus());
}

// The original path is text the user selects and copies; a long one keeps its line, cut in the middle, and reads
// whole.
TEST_F(SpaceCleaningHistoryPageTest, TheOriginalPathIsSelectableTextCutInTheMiddle)
{
    auto batch = batchOf("alpha", 2, 0);
    const std::string deep = "/home/u/" + std::string(40, 'd') + "/" + std::string(40, 'e') + "/" +
                             std::string(40, 'f') + "/" + std::string(40, 'g') + "/alpha-1.log";
    batch.items[1].originalURL = ZazovoruVoda::SpaceCleaningURL::fileURL(deep, false);
    history({batch});
    mount(QSize(1000, 820));
    host->show();
    settle();
    const QString full = QString::fromStdString(deep);
    for (const auto &[item, whole] : {std::pair{0, true}, std::pair{1, false}}) {
        auto *path = shown<QLabel>(id("space-cleaning-history-original-path-", batch.items[item].id));
        ASSERT_NE(path, nullptr) << item;
        EXPECT_TRUE(path->textInteractionFlags().testFlag(Qt::TextSelectableByMouse)) << item;
        EXPECT_TRUE(path->textInteractionFlags().testFlag(Qt::TextSelectableByKeyboard)) << item;
        const QString original = QString::fromStdString(batch.items[item].originalURL.path());
        EXPECT_EQ(path->accessibleName(), original) << item;
        if (whole) {
            EXPECT_EQ(path->text(), original);
            continue;
        }
        EXPECT_TRUE(path->text().startsWith(QStringLiteral("/home/u/d"))) << path->text().toStdString();
        EXPECT_TRUE(path->text().endsWith(QStringLiteral("/alpha-1.log"))) << path->text().toStdString();
        EXPECT_TRUE(path->text().contains(QChar(0x2026))) << path->text().toStdString();
        EXPECT_LE(path->fontMetrics().horizontalAdvance(path->text()), path->width());
        QTest::mouseClick(path, Qt::LeftButton, {}, path->rect().center());
        path->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(path, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(path->selectedText(), path->text());
    }
}

TEST_F(SpaceCleaningHistoryPageTest, SearchNarrowsTheBatchesAndANoMatchQueryCanBeCleared)
{
    const auto newest = batchOf("alpha", 30, 0);
    const auto other = batchOf("beta", 3, 1);
    history({newest, other});
    mount(QSize(1200, 820));
    EXPECT_EQ(page().summaryText(), QStringLiteral("2 次处理 · 33 项记录"));
    EXPECT_EQ(shown(QStringLiteral("space-cleaning-history-search-clear")), nullptr);

    type(QStringLiteral("alpha-12"));
    ASSERT_EQ(search->matches().size(), 1u);
    EXPECT_EQ(page().summaryText(), QStringLiteral("匹配 1 / 共 33 项 · 1 次处理"));
    // The match line counts the matches against the whole batch; batch actions give way to the search hint.
    auto *matchLine = shown(id("space-cleaning-history-batch-matches-", newest.id));
    ASSERT_NE(matchLine, nullptr);
    EXPECT_EQ(matchLine->accessibleName(), QStringLiteral("匹配 1 / 共 30 项 · 上方合计为完整批次"));
    const std::vector<Kind> narrowed{Kind::batchHeader, Kind::matchLine,  Kind::columnHeader,
                                     Kind::item,        Kind::searchHint, Kind::separator};
    EXPECT_EQ(kindsOf(newest), narrowed);
    EXPECT_EQ(shown(id("space-cleaning-history-expand-", other.id)), nullptr);
    EXPECT_EQ(shown(id("space-cleaning-history-restore-", newest.id)), nullptr);

    type(QStringLiteral("zzz"));
    EXPECT_TRUE(search->matches().empty());
    auto *empty = shown(QStringLiteral("space-cleaning-history-no-match"));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->accessibleName(), QStringLiteral("没有匹配的清理记录"));
    renderBoth(QStringLiteral("history-no-match"));
    QTest::mouseClick(shown(QStringLiteral("space-cleaning-history-clear-search")), Qt::LeftButton);
    settle();
    EXPECT_EQ(search->query(), "");
    EXPECT_EQ(page().searchField()->text(), QString());
    EXPECT_EQ(search->matches().size(), 2u);
    EXPECT_TRUE(page().isExpanded(newest.id));
}

// Both controls that clear the search go away with the query: pressed from the keyboard, each leaves the focus in
// the search field, ready for the next query, not on whatever comes next in the window.
TEST_F(SpaceCleaningHistoryPageTest, ClearingTheSearchFromTheKeyboardLeavesTheFocusInTheField)
{
    history({batchOf("alpha", 3, 0), batchOf("beta", 2, 1)});
    mount(QSize(1200, 820));
    host->show();
    host->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    settle();
    struct Case
    {
        const char *query;
        const char *control;
    };
    const Case cases[] = {
        {"alpha", "space-cleaning-history-search-clear"},
        {"zzz", "space-cleaning-history-clear-search"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.control);
        page().searchField()->setFocus(Qt::TabFocusReason);
        type(QString::fromUtf8(c.query));
        auto *control = shown<QAbstractButton>(QString::fromUtf8(c.control));
        ASSERT_NE(control, nullptr);
        control->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(control->hasFocus());
        QTest::keyClick(control, Qt::Key_Space);
        settle();
        EXPECT_EQ(search->query(), "");
        EXPECT_TRUE(page().searchField()->hasFocus())
            << "focus on "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
    }
}

TEST_F(SpaceCleaningHistoryPageTest, RowsCarryTheirIdentifiersAndTheirControlsAskTheModel)
{
    const auto batch = batchOf("gamma", 8, 0);
    history({batch});
    mount(QSize(1200, 960));
    const CleaningHistoryItemDisplay &restored = batch.items[0];
    const CleaningHistoryItemDisplay &trashed = batch.items[1];
    const CleaningHistoryItemDisplay &failed = batch.items[6];
    for (const auto *item : {&restored, &trashed, &failed}) {
        EXPECT_NE(shown(id("space-cleaning-history-item-", item->id)), nullptr) << item->name;
        EXPECT_EQ(shown(id("space-cleaning-history-name-", item->id))->accessibleName(),
                  QString::fromStdString(item->name));
        EXPECT_EQ(shown(id("space-cleaning-history-original-path-", item->id))->accessibleName(),
                  QString::fromStdString(item->originalURL.path()));
        EXPECT_NE(shown(id("space-cleaning-history-status-", item->id)), nullptr);
    }
    // Restore only where the record can be restored; reveal only where it has a current place.
    EXPECT_NE(shown(id("space-cleaning-history-restore-item-", trashed.id)), nullptr);
    EXPECT_EQ(shown(id("space-cleaning-history-restore-item-", restored.id)), nullptr);
    EXPECT_NE(shown(id("space-cleaning-history-reveal-", restored.id)), nullptr);
    EXPECT_EQ(shown(id("space-cleaning-history-reveal-", failed.id)), nullptr);
    // The restored item's tooltip names where it is now; the failed one's carries its explanation.
    EXPECT_TRUE(
        shown(id("space-cleaning-history-name-", restored.id))->toolTip().contains(QStringLiteral("当前位置：")));
    EXPECT_FALSE(
        shown(id("space-cleaning-history-name-", trashed.id))->toolTip().contains(QStringLiteral("当前位置：")));
    EXPECT_TRUE(shown(id("space-cleaning-history-name-", failed.id))->toolTip().endsWith(QStringLiteral("占用。")));
    // The reveal selects where the item is now, never where it was.
    QTest::mouseClick(shown<WBButton>(id("space-cleaning-history-reveal-", restored.id)), Qt::LeftButton);
    ASSERT_EQ(revealer.paths.size(), 1u);
    EXPECT_EQ(revealer.paths[0], restored.resultURL->path());

    auto *purge = shown<WBButton>(id("space-cleaning-history-purge-", batch.id));
    auto *restoreBatch = shown<WBButton>(id("space-cleaning-history-restore-", batch.id));
    ASSERT_NE(purge, nullptr);
    ASSERT_NE(restoreBatch, nullptr);
    EXPECT_EQ(purge->accessibleName(), QStringLiteral("永久删除本批 6 项"));
    EXPECT_EQ(restoreBatch->accessibleName(), QStringLiteral("恢复本批 6 项"));
    EXPECT_LT(purge->geometry().left(), restoreBatch->geometry().left());
    renderBoth(QStringLiteral("history-batches"));

    Fixture::setBusy(*model, true);
    settle();
    EXPECT_FALSE(restoreBatch->isEnabled());
    EXPECT_FALSE(shown<WBButton>(id("space-cleaning-history-restore-item-", trashed.id))->isEnabled());
    EXPECT_TRUE(shown<WBButton>(id("space-cleaning-history-reveal-", trashed.id))->isEnabled());
    Fixture::setBusy(*model, false);
    settle();
    QTest::mouseClick(shown<WBButton>(id("space-cleaning-history-restore-", batch.id)), Qt::LeftButton);
    settle();
    ASSERT_TRUE(model->dialog());
    EXPECT_EQ(model->dialog()->kind, CleaningDialog::Kind::restore);
}

// A sub-page opened from the keyboard starts on its first control: the restore sub-page on "保留两份", the purge
// sub-page on its acknowledgement, the rules, which only explain, on the way back; and the way back from the rules
// returns the keyboard to the link that opened them, though the footer made the link again meanwhile.
TEST_F(SpaceCleaningHistoryPageTest, ASubPageOpenedFromTheKeyboardStartsOnItsFirstControlAndGivesTheFocusBack)
{
    const auto batch = batchOf("gamma", 4, 0);
    history({batch});
    mount(QSize(1200, 960));
    host->show();
    host->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    settle();
    struct Case
    {
        QString opener;
        CleaningDialog::Kind kind;
        const char *first;
        QString back; // empty: the page is searched again for the return, which may take the row away meanwhile
    };
    const Case cases[] = {
        {id("space-cleaning-history-restore-", batch.id), CleaningDialog::Kind::restore,
         "space-cleaning-restore-keep-both", QString()},
        {id("space-cleaning-history-purge-", batch.id), CleaningDialog::Kind::purge,
         "space-cleaning-purge-acknowledgement", QString()},
        {QStringLiteral("space-cleaning-rules-link"), CleaningDialog::Kind::rules, "space-cleaning-dialog-return",
         QStringLiteral("space-cleaning-rules-link")},
    };
    const auto focusName = [] {
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                           : std::string("nothing");
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.opener.toStdString());
        auto *opener = shown<QAbstractButton>(c.opener);
        ASSERT_NE(opener, nullptr);
        opener->setFocus(Qt::TabFocusReason);
        QTest::keyClick(opener, Qt::Key_Space);
        settle();
        ASSERT_TRUE(model->dialog());
        ASSERT_EQ(model->dialog()->kind, c.kind);
        auto *first = shown(QString::fromUtf8(c.first));
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(first->hasFocus()) << "focus on " << focusName();

        auto *back = shown<QAbstractButton>(QStringLiteral("space-cleaning-dialog-return"));
        ASSERT_NE(back, nullptr);
        back->setFocus(Qt::TabFocusReason);
        QTest::keyClick(back, Qt::Key_Space);
        settle();
        EXPECT_FALSE(model->dialog());
        if (c.back.isEmpty())
            continue;
        auto *returned = shown(c.back);
        ASSERT_NE(returned, nullptr);
        EXPECT_TRUE(returned->hasFocus()) << "focus on " << focusName();
    }
}

// The result column is 228 wide and holds the restore and reveal buttons beside the status. The explanation keeps
// to its one line: a sentence longer than the room left ends in an ellipsis and is read whole in the block's
// tooltip, and a short one is drawn whole.
TEST_F(SpaceCleaningHistoryPageTest, TheResultColumnKeepsTheExplanationToOneLineAndItsTooltipWhole)
{
    struct Case
    {
        const char *explanation;
        bool cut;
    };
    const Case cases[] = {
        {"已移到废纸篓，完整项目身份和内容核验一致。", true},
        {"文件已被占用。", false},
    };
    auto batch = batchOf("delta", 2, 0);
    for (std::size_t index = 0; index < std::size(cases); ++index) {
        CleaningHistoryItemDisplay &item = batch.items[index];
        item.state = State::trashed;
        item.statusText = "在废纸篓";
        item.canRestore = item.canPurge = true;
        item.explanation = cases[index].explanation;
        item.resultURL =
            ZazovoruVoda::SpaceCleaningURL::fileURL("/home/u/.local/share/Trash/files/" + item.name, false);
    }
    history({batch});
    mount(QSize(1200, 960));
    const ContrastProbe::PaintedTexts painted = ContrastProbe::paintedTexts(host.get(), 2);
    for (std::size_t index = 0; index < std::size(cases); ++index) {
        SCOPED_TRACE(cases[index].explanation);
        const CleaningHistoryItemDisplay &item = batch.items[index];
        QWidget *row = shown(id("space-cleaning-history-item-", item.id));
        QWidget *status = shown(id("space-cleaning-history-status-", item.id));
        ASSERT_NE(row, nullptr);
        ASSERT_NE(status, nullptr);
        ASSERT_NE(shown(id("space-cleaning-history-restore-item-", item.id)), nullptr);
        ASSERT_NE(shown(id("space-cleaning-history-reveal-", item.id)), nullptr);
        // The lines the row draws inside its status block, top to bottom, after the status text.
        const QRectF block(QRectF(status->mapTo(host.get(), QPoint(0, 0)) * 2, QSizeF(status->size()) * 2));
        QStringList lines;
        for (const ContrastProbe::PaintedText &text : painted.texts)
            if (text.widget == row && block.contains(text.box.center()) && text.text != QStringLiteral("在废纸篓"))
                lines << text.text;
        ASSERT_EQ(lines.size(), 1) << lines.join(QLatin1Char('|')).toStdString();
        const QString whole = QString::fromUtf8(cases[index].explanation);
        if (cases[index].cut) {
            EXPECT_TRUE(lines.front().endsWith(QChar(0x2026))) << lines.front().toStdString();
            EXPECT_TRUE(whole.startsWith(lines.front().chopped(1))) << lines.front().toStdString();
        } else {
            EXPECT_EQ(lines.front(), whole);
        }
        EXPECT_EQ(status->toolTip(), whole);
        // The pointer resting on the status block finds that help: the block lets the pointer through to the row,
        // which shows it.
        const QPoint point = status->geometry().center();
        QHelpEvent help(QEvent::ToolTip, point, row->mapToGlobal(point));
        QApplication::sendEvent(row, &help);
        EXPECT_TRUE(help.isAccepted() && QToolTip::isVisible());
        EXPECT_EQ(QToolTip::text(), whole);
        QToolTip::hideText();
    }
    renderBoth(QStringLiteral("history-long-explanation"));
}

TEST_F(SpaceCleaningHistoryPageTest, ALargeBatchBuildsOnlyTheRowsNearTheView)
{
    const auto batch = batchOf("bulk", 10'000, 0);
    history({batch});
    mount(QSize(1200, 820));
    SpaceCleaningHistoryList &list = *page().list();
    ASSERT_GT(list.entries().size(), 10'000u);
    EXPECT_LT(host->findChildren<SpaceCleaningHistoryRow *>().size(), 60u);
    list.verticalScrollBar()->setValue(list.entries()[5'000].top);
    QApplication::processEvents();
    EXPECT_NE(shown(id("space-cleaning-history-item-", search->matches()[0].items[4'997].id)), nullptr);
    EXPECT_EQ(host->findChild<QWidget *>(id("space-cleaning-history-item-", batch.items[1].id)), nullptr);
    EXPECT_EQ(host->findChild<QWidget *>(id("space-cleaning-history-restore-item-", batch.items[1].id)), nullptr);
    EXPECT_LT(host->findChildren<SpaceCleaningHistoryRow *>().size(), 80u);
}

TEST_F(SpaceCleaningHistoryPageTest, TheTableTurnsNarrowBelow780)
{
    const auto batch = batchOf("delta", 3, 0);
    history({batch});
    mount(QSize(1200, 820));
    const int chrome = host->width() - page().width();
    struct Case
    {
        const char *name;
        int width;
        bool wide;
    };
    const Case cases[] = {{"780 is wide", 780, true}, {"779 is narrow", 779, false}};
    for (const Case &c : cases) {
        host->resize(c.width + chrome, 820);
        view->resize(host->size());
        settle();
        ASSERT_EQ(page().width(), c.width) << c.name;
        const std::vector<Kind> kinds = kindsOf(batch);
        EXPECT_EQ(std::count(kinds.begin(), kinds.end(), Kind::columnHeader), c.wide ? 1 : 0) << c.name;
        EXPECT_EQ(page().list()->entries().front().height, c.wide ? 36 : 98) << c.name;
        EXPECT_NE(shown(id("space-cleaning-history-restore-item-", batch.items[1].id)), nullptr) << c.name;
    }
    host->resize(620, 900);
    view->resize(host->size());
    settle();
    renderBoth(QStringLiteral("history-narrow"));
}

/// What a screen reader meets on the page: every named element, and every unnamed leaf it would stop on.
struct Heard
{
    QStringList names;
    QStringList silentStops;
};

Heard hear(QWidget *root)
{
    Heard heard;
    const std::function<void(QAccessibleInterface *)> walk = [&](QAccessibleInterface *node) {
        if (!node || node->state().invisible)
            return;
        const QString name = node->text(QAccessible::Name);
        if (!name.isEmpty())
            heard.names << name;
        else if (node->childCount() == 0 && node->role() != QAccessible::ScrollBar)
            heard.silentStops << (node->object() ? node->object()->metaObject()->className() : "?");
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i));
    };
    walk(QAccessible::queryAccessibleInterface(root));
    return heard;
}

// A screen reader hears every text the page draws (the restorable count beside the summary, the footer note, the
// empty states' explanations), meets the updating row as a turning progress indicator, and never stops on the
// column titles, which only repeat what each batch header reads.
TEST_F(SpaceCleaningHistoryPageTest, AScreenReaderHearsTheSummaryNotesAndStatesAndSkipsTheColumnTitles)
{
    history({batchOf("alpha", 6, 0), batchOf("beta", 4, 1)});
    mount(QSize(1200, 820));
    host->show();
    settle();
    QWidget *root = shown(QStringLiteral("space-cleaning-history"));
    ASSERT_NE(root, nullptr);
    Heard heard = hear(root);
    for (const QString &text : {QStringLiteral("2 次处理 · 10 项记录"), QStringLiteral("8 项可恢复"),
                                QStringLiteral("移入废纸篓后仍占用空间；永久删除仅保留操作记录。")})
        EXPECT_TRUE(heard.names.contains(text))
            << text.toStdString() << "\nheard: " << heard.names.join(" | ").toStdString();
    EXPECT_TRUE(heard.silentStops.isEmpty()) << heard.silentStops.join(", ").toStdString();
    // In the order of the list: the newest batch's header, its items, then the older batch.
    const auto at = [&heard](const QString &prefix) {
        for (qsizetype index = 0; index < heard.names.size(); ++index)
            if (heard.names[index].startsWith(prefix))
                return index;
        return qsizetype(-1);
    };
    EXPECT_LT(at(QStringLiteral("收起清理记录")), at(QStringLiteral("alpha-5.log")))
        << heard.names.join(" | ").toStdString();
    EXPECT_LT(at(QStringLiteral("alpha-0.log")), at(QStringLiteral("展开清理记录")))
        << heard.names.join(" | ").toStdString();
    EXPECT_GE(at(QStringLiteral("收起清理记录")), 0);
    // An item row reads as it stands: name, path, both sizes, status, then its controls; the action bar reads its
    // totals and note.
    const qsizetype path = heard.names.indexOf(QStringLiteral("/home/u/Downloads/alpha-5.log"));
    ASSERT_GE(path, 0);
    ASSERT_LT(path + 5, heard.names.size());
    EXPECT_EQ(heard.names.mid(path + 1, 5),
              (QStringList{QStringLiteral("文件大小 2 MB"), QStringLiteral("磁盘占用 2 MB"), QStringLiteral("在废纸篓"),
                           QStringLiteral("恢复"), QStringLiteral("在文件管理器中查看 alpha-5.log")}))
        << heard.names.join(" | ").toStdString();
    EXPECT_TRUE(
        heard.names.contains(QStringLiteral("本批记录 6 项 · 扫描时占用 12 MB，仅处理仍在废纸篓且核验一致的项目")))
        << heard.names.join(" | ").toStdString();

    // A query in progress: the updating row turns.
    QLineEdit *field = page().searchField();
    QTest::keyClicks(field, QStringLiteral("zzz"));
    QApplication::processEvents();
    ASSERT_TRUE(search->isUpdating());
    QWidget *updating = shown(QStringLiteral("space-cleaning-history-updating"));
    ASSERT_NE(updating, nullptr);
    auto *indicator = updating->findChild<WBActivityIndicator *>();
    ASSERT_NE(indicator, nullptr);
    EXPECT_TRUE(indicator->isTurning());
    EXPECT_EQ(indicator->accessibleName(), QStringLiteral("正在整理记录…"));

    settle();
    heard = hear(root);
    for (const QString &text :
         {QStringLiteral("没有匹配的清理记录"), QStringLiteral("可搜索文件名称、原路径、处理日期、方式或状态。")})
        EXPECT_TRUE(heard.names.contains(text))
            << text.toStdString() << "\nheard: " << heard.names.join(" | ").toStdString();
}

TEST_F(SpaceCleaningHistoryPageTest, AnEmptyHistorySaysSo)
{
    history({});
    mount(QSize(1200, 820));
    host->show();
    settle();
    const QStringList heard = hear(shown(QStringLiteral("space-cleaning-history"))).names;
    for (const QString &text : {QStringLiteral("还没有清理记录"), QStringLiteral("0 项可恢复"),
                                QStringLiteral("完成处理后，可在这里查看文件去向、大小与恢复状态。")})
        EXPECT_TRUE(heard.contains(text)) << text.toStdString() << "\nheard: " << heard.join(" | ").toStdString();
    EXPECT_EQ(page().summaryText(), QStringLiteral("0 次处理 · 0 项记录"));
    EXPECT_NE(shown(QStringLiteral("space-cleaning-history-empty")), nullptr);
    renderBoth(QStringLiteral("history-empty"));
}

} // namespace SpaceCleaningHistoryPageTestCases
