// The completion page: the outcome of a finished run from its batch and counters (title, symbol, tone, summary,
// remaining items, file-kind symbols) as a table, and the page over a real model put on the completed screen by the
// pages' fixture (action row, identifiers), with pictures in a light and a dark look at 2x.

#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"
#include "QuorvelDarireri/Fixtures/SpaceCleaningPageFixture.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModel.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningCompletionOutcome.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningModuleView.h"

#include "ZazovoruVoda/Fixtures/FakeSpaceCleaningFileOperator.h"
#include "ZazovoruVoda/Foundation/SerialExecutor.h"

#include "SpaceCleaningPageTestFixture.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <cstdlib>
#include <memory>

namespace SpaceCleaningCompletionPageTestCases {

using namespace QuorvelDarireri;
using State = ZazovoruVoda::SpaceCleaningRecordState;
using Outcome = SpaceCleaningCompletionOutcome;
using Fixture = SpaceCleaningPageFixture;

// Builds one item per state in the given order, so a test can reach the item of a state by its
// index. The item and batch ids are random: a test that looks up rows by id must keep the batch it
// handed to the model, since a second call gives other ids. An empty list gives a batch without
// items.
CleaningHistoryBatchDisplay batchOf(std::vector<State> states, const std::string &extension = ".log")
{
    CleaningHistoryBatchDisplay batch;
    batch.id = ZazovoruVoda::Uuid::random();
    // A fixed moment keeps the batch's date the same from run to run.
    batch.date = ZazovoruVoda::Date::fromUnixSeconds(1767254400);
    int index = 0;
    for (const State state : states) {
        CleaningHistoryItemDisplay item;
        item.id = ZazovoruVoda::Uuid::random();
        item.name = "item-" + std::to_string(index++) + extension;
        item.state = state;
        item.statusText = state == State::failed ? "处理失败" : state == State::skipped ? "已跳过" : "在废纸篓";
        // Only a failed item carries a reason; the accessibility and selection tests below look
        // for exactly this text.
        item.explanation = state == State::failed ? "文件在处理前发生了变化，已保留原样。" : "";
        item.bytes = item.allocatedBytes = 4'000'000;
        // Only items in the Trash can be restored, so two trashed states make the page report two
        // restorable items.
        item.canRestore = state == State::trashed;
        item.originalURL = ZazovoruVoda::SpaceCleaningURL::fileURL("/home/u/Downloads/" + item.name, false);
        // The name is used for the path before the item is moved into the batch.
        batch.items.push_back(std::move(item));
    }
    return batch;
}

// Each row fixes the title, symbol, tone and summary together. A failed or needsReview item
// outranks the rest: the row with every count also has a gap of one between its counters, yet it
// takes the warning title and not the stopped one.
TEST(SpaceCleaningCompletionOutcomeTest, TitleSymbolToneAndSummaryFollowTheFirstRuleThatHolds)
{
    struct Case
    {
        const char *name;
        std::vector<State> states;
        int total;
        // The summary adds the gap between total and completed to the items skipped or cancelled.
        // In the first row that is 5 - 2 = 3 never reached plus 2 skipped, hence 5; with total 1
        // and completed 4 the gap counts as 0, not -3.
        int completed;
        const char *title;
        const char *symbol;
        // Warning appears only in the rows that hold a failed or needsReview item; skipped items
        // and unequal counters leave the accent tone.
        Outcome::Tone tone;
        const char *summary;
        // Counts the batch's own items still to be dealt with, so it can be smaller than the
        // number in the summary: the first row reports 5 not processed but has only 2 items to
        // list. Trashed, deleted and restored items are not among them.
        std::size_t remaining;
    };
    const Case cases[] = {
        {"stopped before anything was processed",
         {State::skipped, State::skipped},
         5,
         2,
         "清理已停止",
         "pause.circle",
         Outcome::Tone::accent,
         "成功处理 0 项 · 5 项跳过或未处理",
         2},
        {"everything processed",
         {State::trashed, State::deleted},
         2,
         2,
         "清理完成",
         "checkmark.circle",
         Outcome::Tone::accent,
         "成功处理 2 项",
         0},
        {"one failed, the rest processed",
         {State::trashed, State::failed, State::trashed},
         3,
         3,
         "本次清理需要核对",
         "exclamationmark.circle",
         Outcome::Tone::warning,
         "成功处理 2 项 · 1 项需要核对",
         1},
        {"nothing processed, counters equal, skipped",
         {State::skipped, State::cancelled},
         2,
         2,
         "本次清理已结束",
         "pause.circle",
         Outcome::Tone::accent,
         "成功处理 0 项 · 2 项跳过或未处理",
         2},
        {"an empty batch", {}, 0, 0, "本次清理已结束", "checkmark.circle", Outcome::Tone::accent, "成功处理 0 项", 0},
        {"more completed than planned counts no gap",
         {State::trashed},
         1,
         4,
         "清理完成",
         "checkmark.circle",
         Outcome::Tone::accent,
         "成功处理 1 项",
         0},
        {"restored items are counted, not remaining",
         {State::trashed, State::restored},
         2,
         2,
         "清理完成",
         "checkmark.circle",
         Outcome::Tone::accent,
         "成功处理 1 项 · 1 项已恢复",
         0},
        {"every count in order",
         {State::trashed, State::skipped, State::needsReview, State::restored},
         5,
         4,
         "本次清理需要核对",
         "exclamationmark.circle",
         Outcome::Tone::warning,
         "成功处理 1 项 · 2 项跳过或未处理 · 1 项需要核对 · 1 项已恢复",
         2},
        {"counters far apart do not wrap",
         {State::trashed, State::skipped},
         2'147'483'647,
         -2'147'483'647,
         "本次清理已结束",
         "checkmark.circle",
         Outcome::Tone::accent,
         "成功处理 1 项 · 2147483647 项跳过或未处理",
         1},
    };
    for (const Case &c : cases) {
        // The order here is total, then completed. In the last row their difference is 4294967294,
        // more than an int holds; the expected text stops at 2147483647 even with the skipped item
        // added.
        const Outcome outcome = Outcome::of(batchOf(c.states), c.total, c.completed);
        EXPECT_EQ(outcome.title, QString::fromUtf8(c.title)) << c.name;
        EXPECT_EQ(outcome.symbol, QString::fromUtf8(c.symbol)) << c.name;
        EXPECT_EQ(outcome.tone, c.tone) << c.name;
        if (c.summary) {
            EXPECT_EQ(outcome.summary, QString::fromUtf8(c.summary)) << c.name;
        }
        // Guards the count itself against turning negative, through a surplus of completed items
        // or through overflow, whatever the summary says.
        EXPECT_GE(outcome.notDoneCount, 0) << c.name;
        EXPECT_EQ(outcome.remaining.size(), c.remaining) << c.name;
    }
}

// The extension is matched without regard to case, so PNG and CSV count as png and csv, and only
// its last part matters: b.tar.gz is looked up as gz. A name with no extension and one with an
// unknown extension both fall back to the plain document symbol.
TEST(SpaceCleaningCompletionOutcomeTest, FileKindSymbolsUseTheLowerCasedLastExtension)
{
    const std::pair<const char *, const char *> cases[] = {
        {"/h/a/Photo.PNG", "photo"},
        {"/h/a/b.tar.gz", "archivebox"},
        {"/h/a/README", "doc"},
        {"/h/a/notes.md", "doc.text"},
        {"/h/a/x.unknown", "doc"},
        {"/h/a/song.flac", "waveform"},
        {"/h/a/main.cpp", "chevron.left.forwardslash.chevron.right"},
        {"/h/a/sheet.CSV", "tablecells"},
    };
    for (const auto &[path, symbol] : cases)
        EXPECT_EQ(Outcome::fileKindSymbol(path), QString::fromUtf8(symbol)) << path;
}

// The model exists from SetUp on, so a test can put it on the completed screen before the page is
// mounted. The helpers reach through the host and the view, so each test mounts before it calls
// them.
class SpaceCleaningCompletionPageTest : public SpaceCleaningTesting::SpaceCleaningPageTestFixture
{
protected:
    void SetUp() override { makeModel(fakeServices()); }
    void mount(QSize size)
    {
        mountPage(size);
        settle();
    }
    // Events and the projection's queue can feed each other, so both are drained in turn three
    // times before the view is brought in line with the model. Call it after a change to the model
    // and before reading widgets.
    void settle()
    {
        for (int turn = 0; turn < 3; ++turn) {
            QApplication::processEvents();
            projection.runUntilIdle();
        }
        view->synchronize();
    }
    template <class T> T *find(const QString &name) const { return host->findChild<T *>(name); }
    // Asks whether the widget would be visible once the host is, so it works without showing the
    // host. A missing widget and a hidden one both give false, which is why the negative checks
    // hold whether the page removes a part or hides it.
    bool shown(const QString &name) const
    {
        auto *widget = find<QWidget>(name);
        return widget && widget->isVisibleTo(host.get());
    }
    // Settling is handed over as a callback, so that the page can catch up with a look before its
    // picture is taken.
    void renderBoth(const QString &name)
    {
        saveLightAndDark(host.get(), name, [this] { settle(); });
    }
};

TEST_F(SpaceCleaningCompletionPageTest, TheOutcomeRemainingItemsAndActionsShowOnTheCompletedScreen)
{
    const CleaningHistoryBatchDisplay batch =
        batchOf({State::trashed, State::failed, State::trashed, State::skipped}, ".png");
    // The counters come here as completed, then total, the reverse of Outcome::of: 4 of 5 planned
    // items were handled.
    Fixture::setCompletion(*model, batch, 4, 5);
    mount(QSize(1100, 760));
    ASSERT_TRUE(shown(QStringLiteral("space-cleaning-completed")));
    EXPECT_EQ(find<QWidget>(QStringLiteral("space-cleaning-completed-title"))->accessibleName(),
              QStringLiteral("本次清理需要核对"));
    EXPECT_TRUE(shown(QStringLiteral("space-cleaning-completed-summary")));
    // Only the failed and the skipped item stand in the remaining list, by their identifiers.
    for (std::size_t index : {std::size_t(1), std::size_t(3)})
        EXPECT_TRUE(shown(QString::fromStdString(batch.items[index].id.text()))) << index;
    EXPECT_FALSE(shown(QString::fromStdString(batch.items[0].id.text())));
    // No scan results remain: home is the one primary way on, and the restore button opens the batch's dialog.
    EXPECT_TRUE(shown(QStringLiteral("space-cleaning-completed-restore")));
    EXPECT_TRUE(shown(QStringLiteral("space-cleaning-completed-history")));
    EXPECT_TRUE(shown(QStringLiteral("space-cleaning-completed-home")));
    EXPECT_FALSE(shown(QStringLiteral("space-cleaning-completed-results")));
    EXPECT_FALSE(shown(QStringLiteral("space-cleaning-completed-remaining")));
    renderBoth(QStringLiteral("completion-review"));

    // While the model is busy a restore must not start, but reading the history stays possible.
    Fixture::setBusy(*model, true);
    settle();
    EXPECT_FALSE(find<QAbstractButton>(QStringLiteral("space-cleaning-completed-restore"))->isEnabled());
    EXPECT_TRUE(find<QAbstractButton>(QStringLiteral("space-cleaning-completed-history"))->isEnabled());
    Fixture::setBusy(*model, false);

    // Without a batch the counters are reported and nothing can be restored.
    Fixture::setCompletion(*model, std::nullopt, 2, 5);
    // The page is already mounted, so the change from a batch to none has to be carried through
    // before the widgets are read.
    settle();
    EXPECT_EQ(find<QWidget>(QStringLiteral("space-cleaning-completed-title"))->accessibleName(),
              QStringLiteral("本次处理已结束"));
    EXPECT_FALSE(shown(QStringLiteral("space-cleaning-completed-restore")));
    // The failed item's row was shown a moment ago; it must leave with its batch.
    EXPECT_FALSE(shown(QString::fromStdString(batch.items[1].id.text())));
    renderBoth(QStringLiteral("completion-no-batch"));
}

// The report is drawn; assistive technology reads every text of it: the outcome's counts, the three figures, the
// notes and why an item was left, as well as the plan of a run that wrote no batch.
TEST_F(SpaceCleaningCompletionPageTest, AScreenReaderHearsEveryFigureNoteAndReasonOfTheReport)
{
    // Walks the accessibility tree depth first and gathers the names that are not empty. It runs
    // anew on each call, so the page can be heard before and after a change.
    const auto heard = [this] {
        QStringList texts;
        // A std::function, because the walk calls itself by name.
        const std::function<void(QAccessibleInterface *)> walk = [&](QAccessibleInterface *node) {
            // An invisible node ends its whole branch, so a text inside a hidden part does not
            // count as heard.
            if (!node || node->state().invisible)
                return;
            const QString name = node->text(QAccessible::Name);
            if (!name.isEmpty())
                texts << name;
            for (int i = 0; i < node->childCount(); ++i)
                walk(node->child(i));
        };
        walk(QAccessible::queryAccessibleInterface(find<QWidget>(QStringLiteral("space-cleaning-completed"))));
        return texts;
    };
    const CleaningHistoryBatchDisplay batch =
        batchOf({State::trashed, State::failed, State::trashed, State::skipped}, ".png");
    // The summary expected below follows from these numbers: one skipped item plus the gap of 5 -
    // 4 = 1 gives 2 skipped or not processed, next to 2 processed and 1 to check.
    Fixture::setCompletion(*model, batch, 4, 5);
    mount(QSize(1100, 760));
    // The walk leaves out invisible nodes, and widgets of a host that is not shown report
    // themselves invisible, so here the host must really be shown.
    host->show();
    settle();
    const QStringList withBatch = heard();
    // The list is searched for whole entries: each text must be the complete name of some node,
    // not a part of a longer one.
    for (const QString &text :
         {QStringLiteral("本次清理需要核对"), QStringLiteral("成功处理 2 项 · 2 项跳过或未处理 · 1 项需要核对"),
          QStringLiteral("已确认处理 2"), QStringLiteral("可从清理记录恢复 2"),
          QStringLiteral("移入废纸篓的项目仍然占用空间，可从清理记录逐项恢复，也可单独永久删除本批剩余项目。"),
          QStringLiteral("文件去向、处理状态与失败原因已保存在清理记录中。"),
          QStringLiteral("文件在处理前发生了变化，已保留原样。")})
        EXPECT_TRUE(withBatch.contains(text))
            << text.toStdString() << "\nheard: " << withBatch.join(" | ").toStdString();
    // Only the beginning is compared, which leaves the wording of the size open.
    EXPECT_TRUE(std::any_of(withBatch.begin(), withBatch.end(), [](const QString &text) {
        return text.startsWith(QStringLiteral("处理项目扫描时占用 "));
    }));

    Fixture::setCompletion(*model, std::nullopt, 2, 5);
    settle();
    const QStringList withoutBatch = heard();
    for (const QString &text : {QStringLiteral("本次处理已结束"), QStringLiteral("尚无已确认成功的清理记录。"),
                                QStringLiteral("本次原计划 5 项，已核对 2 项。"),
                                QStringLiteral("可在清理记录中查看逐项状态；未确认的结果不计为清理成功。")})
        EXPECT_TRUE(withoutBatch.contains(text))
            << text.toStdString() << "\nheard: " << withoutBatch.join(" | ").toStdString();
    // The same page showed this figure for the batch before, so a leftover from it would be heard
    // here.
    EXPECT_FALSE(withoutBatch.contains(QStringLiteral("已确认处理 2")));
}

// Why an item was left can be copied: the pointer reaches the reason where it is drawn, and once it holds the focus
// the keyboard selects it whole.
TEST_F(SpaceCleaningCompletionPageTest, ALeftItemsReasonIsTextTheMouseAndTheKeyboardSelect)
{
    const CleaningHistoryBatchDisplay batch = batchOf({State::trashed, State::failed}, ".png");
    Fixture::setCompletion(*model, batch, 2, 2);
    mount(QSize(1100, 760));
    host->show();
    settle();
    const QString reasonText = QStringLiteral("文件在处理前发生了变化，已保留原样。");
    auto *row = find<QWidget>(QString::fromStdString(batch.items[1].id.text()));
    ASSERT_NE(row, nullptr);
    QLabel *reason = nullptr;
    for (QLabel *label : row->findChildren<QLabel *>())
        if (label->text() == reasonText)
            reason = label;
    ASSERT_NE(reason, nullptr) << "the reason is not a text of its row";
    ASSERT_TRUE(reason->isVisibleTo(host.get()));
    EXPECT_TRUE(reason->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
    EXPECT_TRUE(reason->textInteractionFlags().testFlag(Qt::TextSelectableByKeyboard));
    EXPECT_EQ(reason->accessibleName(), reasonText);

    // The row's parent is asked for the child at that point, so anything lying over the reason, in
    // the row or beside it, would be found in its place.
    QWidget *report = row->parentWidget();
    const QPoint middle = reason->mapTo(report, reason->rect().center());
    EXPECT_EQ(report->childAt(middle), reason) << "the pointer stops short of the reason";
    QTest::mouseClick(reason, Qt::LeftButton, {}, reason->rect().center());
    reason->setFocus(Qt::MouseFocusReason);
    // The key goes straight to the label. Comparing the whole text afterwards shows that the
    // selection covers all of it, not just a word.
    QTest::keyClick(reason, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(reason->selectedText(), reasonText);
}

// The report follows the window's width each time the page shows: at the smallest window the three figure tiles
// share the card's width, also when the page was last shown in a wider window and the window shrank while another
// screen stood in its place. Only the model's own changes drive the page here, as in the workbench.
TEST_F(SpaceCleaningCompletionPageTest, TheFigureTilesStayInsideTheCardAtEveryWindowWidth)
{
    const CleaningHistoryBatchDisplay batch = batchOf({State::trashed, State::trashed}, ".png");
    struct Case
    {
        const char *name;
        const char *render;
        QSize first;
        QSize then;
    };
    // The first row keeps one size throughout and is the measure for the other two, which change
    // the size in each direction while the page is away.
    const Case cases[] = {
        {"shown at 900", "completion-900x620", QSize(898, 560), QSize(898, 560)},
        {"shown at 1120, again after the window shrank to 900", "completion-900x620-after-1120", QSize(1118, 698),
         QSize(898, 560)},
        {"shown at 900, again after the window grew to 1120", "completion-1120x758-after-900", QSize(898, 560),
         QSize(1118, 698)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Fixture::setCompletion(*model, batch, 2, 2);
        mount(c.first);
        // Takes the completion page off the screen, and the events are processed before the
        // resize, so that the new width arrives while the other screen is showing.
        Fixture::setScreen(*model, CleaningScreen::start);
        QApplication::processEvents();
        host->resize(c.then);
        // The view is fitted to the host by hand after the resize.
        view->setGeometry(host->rect());
        QApplication::processEvents();
        Fixture::setCompletion(*model, batch, 2, 2);
        // The same turns as settle but without its synchronize call, which could cover up a page
        // that fails to follow the model by itself.
        for (int turn = 0; turn < 3; ++turn) {
            QApplication::processEvents();
            projection.runUntilIdle();
        }
        auto *card = find<QWidget>(QStringLiteral("space-cleaning-completed"));
        auto *tiles = find<QWidget>(QStringLiteral("space-cleaning-completed-summary"));
        ASSERT_TRUE(card && tiles);
        ASSERT_TRUE(tiles->isVisibleTo(host.get()));
        // The tiles' rectangle in the card's coordinates, so that both margins can be measured
        // against the card's width.
        const QRect row(tiles->mapTo(card, QPoint()), tiles->size());
        // The report's column is at most 700 wide, centred, 24 clear of the card's edges.
        EXPECT_GE(row.left(), 24);
        // QRect::right() is the last pixel inside, one less than the edge. In a card 898 wide, a
        // column of 700 starts at 99 and right() gives 798, so the edge is 799 and the margin
        // again 99.
        EXPECT_LE(row.right() + 1, card->width() - 24)
            << "the tiles end " << row.right() + 1 << " in a card " << card->width() << " wide";
        // One pixel of difference is allowed because an odd remainder cannot be split evenly.
        EXPECT_LE(std::abs(row.left() - (card->width() - row.right() - 1)), 1) << "centred";
        // Direct children only, so that widgets inside a tile are not counted as tiles.
        const QList<QWidget *> parts = tiles->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_EQ(parts.size(), 3);
        for (QWidget *tile : parts)
            EXPECT_LE(tile->geometry().right() + 1, tiles->width());
        // The pictures come after the measurements, because rendering settles the page and with
        // that synchronizes the view.
        renderBoth(QString::fromUtf8(c.render));
    }
}

} // namespace SpaceCleaningCompletionPageTestCases
