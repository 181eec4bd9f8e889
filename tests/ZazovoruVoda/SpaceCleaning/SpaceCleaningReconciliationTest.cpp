/*
 * Recreates by hand the records and folders that a clean, a purge or a restore leaves when it is
 * cut off, then checks what is decided about them. SpaceCleaningTransaction::reconcile only reads
 * and returns an updated record, so its tests mostly go through reconcileReadOnly, which compares
 * the whole tree before and after. settleAtStart also receives a file operator and may act: it
 * puts an isolated item back or removes an emptied isolation folder. In both, the recorded state
 * says which step was under way, and the disk has to prove how far it got. Where the proof is
 * missing the record goes to review, not to a presumed success.
 */
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningReconciliation.h"

#include "ZazovoruVoda/SpaceCleaning/FreedesktopTrash.h"
#include "ZazovoruVoda/SpaceCleaning/FreedesktopTrashFileOperator.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystemIsolation.h"

#include "Fakes/FakeSpaceCleaningSystemCalls.h"
#include "SpaceCleaningRestoreFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests;
namespace fs = std::filesystem;
namespace SpaceCleaningReconciliationTestCases {

using State = SpaceCleaningRecordState;

namespace {

const SpaceCleaningFilesystem::CancellationCheck kNever = [] { return false; };

/// The isolation folder a clean of `record` uses, beside the item.
SpaceCleaningURL isolationFor(const SpaceCleaningRecord &record)
{
    // The name follows from the record id alone. A purge adds a dash and a fresh UUID to the same
    // prefix, so the two kinds of isolation folder have different names.
    return record.candidate.url.deletingLastPathComponent().appendingPathComponent(
        std::string(SpaceCleaningFilesystem::kIsolationPrefix) + record.id.text(), true);
}

/// The record a clean saved as its intent: proof, isolation folder and planned location; nothing moved yet.
SpaceCleaningRecord cleanIntent(const CleaningScene &scene, const fs::path &item)
{
    const auto candidate = scene.candidate(item);
    // The fixed date lies in the past, so that expectOutcome can demand a strictly later update
    // time from the result.
    auto record = SpaceCleaningRecord::make(Uuid::random(), Uuid::random(), candidate, SpaceCleaningMethod::trash,
                                            Date::fromUnixSeconds(1'700'000'000));
    // The proof has to be taken while the item is whole and in its original place, since later
    // checks compare the disk with it.
    record.proof = SpaceCleaningFilesystem::snapshot(candidate.url, candidate.identity, false, 100'000, nullptr).proof;
    record.isolationURL = isolationFor(record);
    // For "a/cache" this is "cache" inside the isolation folder. It is set before any move, so a
    // recorded location alone does not show that the item is there.
    record.locationURL = record.isolationURL->appendingPathComponent(item.filename().string());
    record.explanation = "已记录处理意图，正在隔离并复核所选项目。";
    return record;
}

/// Moves the item of an intent into its isolation folder, as the clean's isolation step does.
void isolate(const SpaceCleaningRecord &record)
{
    // The folder must exist before the rename. A rename keeps the item's identity and contents, so
    // the item still matches its proof. The record's state is not touched; callers set it to the
    // step they want to simulate.
    fs::create_directory(record.isolationURL->path());
    fs::rename(record.candidate.url.path(), record.locationURL->path());
}

/// Reconciles and checks that not one object under `top` changed meanwhile.
SpaceCleaningRecord reconcileReadOnly(const SpaceCleaningRecord &record, const fs::path &top,
                                      const SpaceCleaningSystemCalls &calls = SpaceCleaningFilesystem::defaultCalls())
{
    // Taken after the caller has arranged its damage, so only changes made by the reconciliation
    // itself can show up as a difference.
    const auto before = treeState(top);
    auto result = SpaceCleaningTransaction::reconcile(record, kNever, calls);
    EXPECT_EQ(treeState(top), before) << "reconciliation only reads";
    return result;
}

struct Outcome
{
    State state;
    std::string explanation;
};

void expectOutcome(const SpaceCleaningRecord &result, const SpaceCleaningRecord &input, const Outcome &expected,
                   const char *name)
{
    EXPECT_EQ(result.state, expected.state) << name;
    EXPECT_EQ(result.explanation, expected.explanation) << name;
    // A changed record must carry a newer time. Cases that expect no change compare whole records
    // instead, which also shows that the time was left alone.
    EXPECT_GT(result.updatedAt.secondsSinceReferenceDate, input.updatedAt.secondsSinceReferenceDate) << name;
    // The new state and its locations must fit together well enough to pass the record's own
    // validation.
    EXPECT_NO_THROW(result.validated()) << name;
}

TEST(SpaceCleaningReconciliationTest, InterruptedCleans)
{
    struct Case
    {
        const char *name;
        // Runs after the intent is built and may alter the disk, the record or both, to reach the
        // moment of the interruption.
        std::function<void(CleaningScene &, SpaceCleaningRecord &)> arrange;
        Outcome outcome;
    };
    // This needs the item in its original place and still matching the proof. An empty isolation
    // folder does not count against it, because creating that folder comes before the move.
    const Outcome neverMoved{State::skipped, "上次操作尚未移动项目，原文件仍在原位；未重新执行。"};
    // The answer for every other situation in the table: the item isolated, changed, or
    // accompanied by something foreign at its planned location.
    const Outcome review{State::needsReview, "上次操作中断，请核对原位置和记录的隔离位置；未重复移动或删除。"};
    const Case cases[] = {
        {"item in place, isolation never created", [](CleaningScene &, SpaceCleaningRecord &) {}, neverMoved},
        {"item in place, no location recorded yet",
         [](CleaningScene &, SpaceCleaningRecord &r) {
             r.locationURL.reset();
             r.isolationURL.reset();
         },
         neverMoved},
        {"item in place, empty isolation folder",
         [](CleaningScene &, SpaceCleaningRecord &r) { fs::create_directory(r.isolationURL->path()); }, neverMoved},
        {"item inside its isolation folder", [](CleaningScene &, SpaceCleaningRecord &r) { isolate(r); }, review},
        {"item changed in place",
         [](CleaningScene &scene, SpaceCleaningRecord &) {
             scene.write({{"a/cache/added.bin", "new"}});
         },
         review},
        {"something else at the isolation location",
         [](CleaningScene &scene, SpaceCleaningRecord &r) {
             // The original is untouched in this row, yet the unknown object at the planned
             // location is enough to prevent the "never moved" answer.
             fs::create_directory(r.isolationURL->path());
             scene.folder().write(r.locationURL->path(), "stranger");
         },
         review},
        {"parent folder replaced",
         [](CleaningScene &scene, SpaceCleaningRecord &r) {
             // The new folder has the same path and the same file content, but it is a different
             // object. Matching text is not enough; the identity captured in the record must match
             // as well.
             fs::rename(scene.root() / "a", scene.root() / "a-old");
             scene.write({{"a/cache/one.bin", "first"}});
             // With both URLs cleared, the replaced parent is the only thing left that can lead to
             // the review.
             r.isolationURL.reset();
             r.locationURL.reset();
         },
         review},
    };
    for (const auto &row : cases) {
        CleaningScene scene;
        scene.write({{"a/cache/one.bin", "first"}, {"a/sibling.txt", "keep"}});
        auto record = cleanIntent(scene, scene.root() / "a/cache");
        row.arrange(scene, record);
        const auto result = reconcileReadOnly(record, scene.top());
        expectOutcome(result, record, row.outcome, row.name);
        EXPECT_EQ(result.locationURL, record.locationURL) << row.name << ": locations stay recorded";
    }
}

TEST(SpaceCleaningReconciliationTest, IsolatedItemsGoBackOrStayUnderTheirRecord)
{
    // A clean killed after its isolation move was saved: the item lies whole in "<parent>/.quorvel-cleaning-<id>/",
    // perhaps already moved on into the real Trash (of the scene, through the production operator), perhaps with the
    // Trash's info file written for a move the process did not live to make.
    enum class Where { backInPlace, isolated, inTrash };
    struct Row
    {
        const char *label;
        // The record is const here, so a row can change only the disk and the scene's Trash. The
        // record keeps saying "isolated", as it would after a kill.
        std::function<void(CleaningScene &, const SpaceCleaningRecord &, FreedesktopTrash &)> arrange;
        State state;
        Where where;
    };
    const Row rows[] = {
        {"the place is free: the item goes back",
         [](CleaningScene &, const SpaceCleaningRecord &, FreedesktopTrash &) {}, State::cancelled, Where::backInPlace},
        {"the Trash's info was written, the move never made: back, and the info goes",
         [](CleaningScene &, const SpaceCleaningRecord &r, FreedesktopTrash &trash) {
             // Writes only the info file, with no matching item among the trashed files. It names
             // the original path, so if it stayed, the Trash would list an item that has in fact
             // gone back.
             const fs::path info = fs::path(trash.environment().homeTrashPath) / "info/cache.trashinfo";
             fs::create_directories(info.parent_path());
             std::ofstream(info) << FreedesktopTrashFormat::infoText(
                 FreedesktopTrashFormat::encodePath(r.candidate.url.path()), 1'700'000'000);
         },
         State::cancelled, Where::backInPlace},
        {"the place was taken meanwhile: the item stays under its record",
         [](CleaningScene &scene, const SpaceCleaningRecord &, FreedesktopTrash &) {
             // Puts a plain file where the folder used to be. Moving the item back would collide
             // with it, so the newcomer keeps the place and the item waits in isolation.
             scene.write({{"a/cache", "a newcomer of the same name"}});
         },
         State::needsReview, Where::isolated},
        {"moved into the Trash, the record not saved after: found there",
         [](CleaningScene &, const SpaceCleaningRecord &r, FreedesktopTrash &trash) {
             // The item leaves the isolation folder for the Trash while the record still names the
             // isolation location. Settling has to find it in the Trash and correct the record.
             trash.moveToTrash(*r.locationURL);
         },
         State::trashed, Where::inTrash},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        CleaningScene scene;
        scene.write({{"a/cache/one.bin", "first"}, {"a/cache/two.bin", "second"}, {"a/sibling.txt", "keep"}});
        // Same order as a real clean: save the intent, move the item, then record the state as
        // isolated. The intent must come first because it takes its proof from the original place.
        auto record = cleanIntent(scene, scene.root() / "a/cache");
        isolate(record);
        record.state = State::isolated;
        auto environment = FreedesktopTrashEnvironment::current();
        // Redirects the home Trash into the scene, so the test neither reads nor fills the Trash
        // of the user running it. Both objects below get this environment, so the operator sees
        // what a row put there.
        environment.homeTrashPath = (scene.top() / "home/Trash").string();
        FreedesktopTrash trash(environment);
        FreedesktopTrashFileOperator mover{FreedesktopTrash(environment)};
        row.arrange(scene, record, trash);
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        const auto result = SpaceCleaningTransaction::settleAtStart(record, kNever, mover);
        EXPECT_EQ(result.state, row.state) << result.explanation;
        EXPECT_NO_THROW(result.validated());
        const fs::path original = record.candidate.url.path().str();
        switch (row.where) {
        case Where::backInPlace:
            EXPECT_EQ(scene.folder().read(original / "one.bin"), "first");
            EXPECT_EQ(scene.folder().read(original / "two.bin"), "second");
            EXPECT_FALSE(fs::exists(record.isolationURL->path())) << "the emptied isolation folder stays";
            // Once the item is back, the isolation location would point at nothing, so it has to
            // leave the record.
            EXPECT_FALSE(result.locationURL) << "the record still names the isolation place";
            // Matters most for the row that wrote an info file without a move: putting the item
            // back must also take that entry away.
            EXPECT_TRUE(trash.entriesFrom(record.candidate.url).empty()) << "the Trash still lists the item";
            break;
        case Where::isolated:
            EXPECT_EQ(scene.folder().read(fs::path(record.locationURL->path()) / "one.bin"), "first")
                << "the item left its isolation folder";
            EXPECT_EQ(scene.folder().read(original), "a newcomer of the same name");
            EXPECT_EQ(result.locationURL, record.locationURL);
            // The full path must appear in the text, because the user has to find the item by
            // hand.
            EXPECT_NE(result.explanation.find(record.locationURL->path()), std::string::npos)
                << "the record does not say where the item is: " << result.explanation;
            break;
        case Where::inTrash: {
            ASSERT_TRUE(result.locationURL);
            EXPECT_TRUE(trash.isTrashedItemURL(*result.locationURL)) << result.locationURL->path();
            EXPECT_EQ(scene.folder().read(fs::path(result.locationURL->path()) / "one.bin"), "first");
            const auto listed = trash.entriesFrom(record.candidate.url);
            // Exactly one entry under the original path: the item is neither lost from the listing
            // nor listed twice.
            ASSERT_EQ(listed.size(), 1u);
            EXPECT_EQ(listed.front().trashedURL.path(), result.locationURL->path());
            EXPECT_TRUE(result.canRestore());
            EXPECT_FALSE(fs::exists(record.isolationURL->path())) << "the emptied isolation folder stays";
            break;
        }
        }
        // The result is fed in again and must come back equal in every field, the update time
        // included. Otherwise each start would rewrite settled records.
        EXPECT_EQ(SpaceCleaningTransaction::settleAtStart(result, kNever, mover), result)
            << "a second start changes nothing more";
    }
}

TEST(SpaceCleaningReconciliationTest, AnEmptiedIsolationFolderASettledCleanLeftIsRemovedAtStart)
{
    // Killed after the record said "trashed", before the clean removed the isolation folder it emptied.
    struct Row
    {
        const char *label;
        // Decides whether the folder still holds a file when the program starts, which is the only
        // thing that differs between the two rows.
        bool strangerInside;
        bool removed;
    };
    const Row rows[] = {
        {"empty: removed", false, true},
        {"something else was put there: kept", true, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        CleaningScene scene;
        scene.write({{"a/cache/one.bin", "first"}});
        auto record = scene.trashedRecord(scene.root() / "a/cache");
        // The record is already trashed and its location lies in the Trash; the isolation URL is a
        // leftover that points beside the original place.
        record.isolationURL = isolationFor(record);
        fs::create_directory(record.isolationURL->path());
        if (row.strangerInside)
            std::ofstream(fs::path(record.isolationURL->path()) / "note.txt") << "mine";
        // Reading alone never removes it.
        reconcileReadOnly(record, scene.top());
        EXPECT_TRUE(fs::exists(record.isolationURL->path()));

        auto environment = FreedesktopTrashEnvironment::current();
        // The scene's Trash path is the "files" folder, while the environment wants the folder
        // above it: "home/Trash/files" becomes "home/Trash".
        environment.homeTrashPath = scene.trash().parent_path().string();
        FreedesktopTrashFileOperator mover{FreedesktopTrash(environment)};
        const auto result = SpaceCleaningTransaction::settleAtStart(record, kNever, mover);
        EXPECT_EQ(result.state, State::trashed) << result.explanation;
        // Only an empty folder may go. Removing it together with its contents would destroy the
        // note someone else put there.
        EXPECT_EQ(fs::exists(record.isolationURL->path()), !row.removed);
        EXPECT_EQ(scene.folder().read(fs::path(record.locationURL->path()) / "one.bin"), "first")
            << "the trashed item moved";
    }
}

TEST(SpaceCleaningReconciliationTest, InterruptedPurges)
{
    struct Case
    {
        const char *name;
        bool moveIntoIsolation;
        bool changeItem;
        Outcome outcome;
        // True if the record should point at the old Trash location again with its isolation URL
        // cleared. Otherwise both locations must survive for a manual check.
        bool backInTrash;
    };
    // Two questions decide the outcome: where the item lies and whether it still matches its
    // proof. Only an unchanged item at its old place returns to trashed. An unchanged item in
    // isolation is reported as whole, but goes to review.
    const Case cases[] = {
        {"before the isolation move",
         false,
         false,
         {State::trashed, "永久删除在隔离移动前中断；已核验完整项目仍在原废纸篓位置，恢复入口保留。未继续删除。"},
         true},
        {"after the isolation move",
         true,
         false,
         {State::needsReview, "永久删除在隔离移动后中断；完整项目位于记录的隔离位置，原废纸篓位置也已保留。"
                              "未继续删除，请在文件管理器中核对。"},
         false},
        {"item changed in the Trash",
         false,
         true,
         {State::needsReview, "永久删除中断，原废纸篓位置与隔离位置已保留，但当前身份或内容无法确认。"
                              "未继续删除，请在文件管理器中核对。"},
         false},
        {"item changed in isolation",
         true,
         true,
         {State::needsReview, "永久删除中断，原废纸篓位置与隔离位置已保留，但当前身份或内容无法确认。"
                              "未继续删除，请在文件管理器中核对。"},
         false},
    };
    for (const auto &row : cases) {
        CleaningScene scene;
        scene.write({{"a/cache/one.bin", "first"}});
        const auto trashed = scene.trashedRecord(scene.root() / "a/cache");
        auto record = trashed;
        // Having a previous Trash location is what marks this as the intent of a purge. The
        // intents of a clean in this file leave the field empty.
        record.previousTrashURL = trashed.locationURL;
        record.isolationURL = fileURL(scene.trash() / (std::string(SpaceCleaningFilesystem::kIsolationPrefix) +
                                                       record.id.text() + "-" + Uuid::random().text()));
        record.locationURL = record.isolationURL->appendingPathComponent("cache");
        // Stays "prepared" even in the rows that move the item, which simulates a kill between the
        // move and the save that should have followed it.
        record.state = State::prepared;
        // Created in all rows, so the mere existence of the folder cannot be taken as a sign that
        // the item moved.
        fs::create_directory(record.isolationURL->path());
        if (row.moveIntoIsolation)
            fs::rename(trashed.locationURL->path(), record.locationURL->path());
        // The extra file goes wherever the item lies at this point, so it must follow the move
        // above.
        if (row.changeItem)
            scene.folder().write(
                fs::path(row.moveIntoIsolation ? record.locationURL->path() : trashed.locationURL->path()) / "x",
                "new");
        const auto result = reconcileReadOnly(record, scene.top());
        expectOutcome(result, record, row.outcome, row.name);
        if (row.backInTrash) {
            EXPECT_EQ(result.locationURL, trashed.locationURL) << row.name;
            EXPECT_FALSE(result.isolationURL.has_value()) << row.name;
        } else {
            EXPECT_EQ(result.locationURL, record.locationURL) << row.name;
            EXPECT_EQ(result.previousTrashURL, record.previousTrashURL) << row.name;
        }
    }
}

TEST(SpaceCleaningReconciliationTest, InterruptedDeletionsAreNeverPresumedDone)
{
    // In both states the deletion may have begun, so a missing item could be fully deleted, partly
    // deleted or moved away. Reading alone cannot tell these apart, and the record must not become
    // "deleted".
    for (const State state : {State::isolated, State::deleting}) {
        for (const bool simulator : {false, true}) {
            CleaningScene scene;
            scene.write({{"a/cache/one.bin", "first"}});
            auto record = cleanIntent(scene, scene.root() / "a/cache");
            isolate(record);
            fs::remove_all(record.locationURL->path()); // even an empty isolation folder proves nothing
            record.state = state;
            // Merely having a device, even one with default values, selects the simulator wording.
            // The state is the same in both cases.
            if (simulator)
                record.candidate.simulator = SpaceCleaningSimulatorDevice{};
            const auto result = reconcileReadOnly(record, scene.top());
            EXPECT_EQ(result.state, State::needsReview);
            EXPECT_EQ(result.explanation, simulator
                                              ? "模拟器删除中断，未推定成功；请在 Xcode 的「设备与模拟器」窗口中核对。"
                                              : "操作中断，记录位置可能保留完整或部分项目。未推定成功，未自动继续删除；"
                                                "请在文件管理器中核对。");
            EXPECT_EQ(result.locationURL, record.locationURL);
        }
    }
}

TEST(SpaceCleaningReconciliationTest, InterruptedRestores)
{
    struct Case
    {
        const char *name;
        // Gets a const record: the rows differ only in what happened on disk, while each record
        // says "restoring" with the original place as its target.
        std::function<void(const SpaceCleaningRecord &)> arrange;
        Outcome outcome;
        // False only where the item never left the Trash. The target is then dropped, and the
        // record is an ordinary trashed one again.
        bool keepsRestoredURL;
    };
    // Does the move a restore would have done. Rows that start from a finished restore reuse it.
    const auto moveBack = [](const SpaceCleaningRecord &r) {
        fs::rename(r.locationURL->path(), r.restoredURL->path());
    };
    const Case cases[] = {
        {"restore had completed", moveBack, {State::restored, "已核验中断前的恢复完成，未重复移动。"}, true},
        {"item still in the Trash",
         [](const SpaceCleaningRecord &) {},
         {State::trashed, "项目仍在已记录的废纸篓位置，未重复恢复。"},
         false},
        {"restored item changed afterwards",
         [&](const SpaceCleaningRecord &r) {
             // The restore is completed first and the file altered afterwards. The item is then at
             // its target, but its content no longer matches the proof, so "restored" cannot be
             // claimed.
             moveBack(r);
             std::ofstream(fs::path(r.restoredURL->path()) / "one.bin") << "changed";
         },
         {State::needsReview, "恢复中断后的身份或位置无法确认，请在文件管理器中核对。"},
         true},
        {"item gone from both places",
         [](const SpaceCleaningRecord &r) { fs::remove_all(r.locationURL->path()); },
         {State::needsReview, "恢复中断后的身份或位置无法确认，请在文件管理器中核对。"},
         true},
    };
    for (const auto &row : cases) {
        CleaningScene scene;
        scene.write({{"a/cache/one.bin", "first"}});
        auto record = scene.trashedRecord(scene.root() / "a/cache");
        record.state = State::restoring;
        // Must be set before the row's arrangement runs, because moveBack reads it as the
        // destination.
        record.restoredURL = record.candidate.url;
        row.arrange(record);
        const auto result = reconcileReadOnly(record, scene.top());
        expectOutcome(result, record, row.outcome, row.name);
        EXPECT_EQ(result.restoredURL.has_value(), row.keepsRestoredURL) << row.name;
    }
}

TEST(SpaceCleaningReconciliationTest, TrashedRecordsAreRecheckedCheaply)
{
    // Serves as the expected text when the Trash first becomes unreadable and as the starting text
    // of later rows, which check that the message is not written again and that it goes away once
    // the Trash can be read.
    const std::string unavailable = "暂时无法核对废纸篓中的项目，恢复入口保留；恢复或永久删除前会重新完整核验。";
    struct Case
    {
        const char *name;
        std::function<void(const SpaceCleaningRecord &)> arrange;
        bool trashUnreadable;
        // The text is part of the input: a readable, matching item keeps the usual text but
        // replaces the "unavailable" one.
        std::string explanationBefore;
        std::optional<Outcome> outcome; // none: unchanged
    };
    // The quick check looks at the trashed folder itself, not at everything below it. Writing
    // "sub/deep.bin" alters "sub" but not the root, so it passes unnoticed here, while removing
    // the root or changing its permissions is caught. An unreadable Trash leaves the record
    // trashed, since a failed read does not prove a change.
    const Case cases[] = {
        {"present and matching", [](const SpaceCleaningRecord &) {}, false,
         "已移到废纸篓，完整项目身份和内容核验一致。", std::nullopt},
        {"content changed without touching the root is left to the full proof",
         [](const SpaceCleaningRecord &r) { std::ofstream(fs::path(r.locationURL->path()) / "sub/deep.bin") << "x"; },
         false, "已移到废纸篓，完整项目身份和内容核验一致。", std::nullopt},
        {"Trash emptied", [](const SpaceCleaningRecord &r) { fs::remove_all(r.locationURL->path()); }, false,
         "已移到废纸篓，完整项目身份和内容核验一致。",
         Outcome{State::needsReview, "废纸篓中已找不到该项目，可能已清空废纸篓或被移走；已停用自动恢复和永久删除。"}},
        {"permissions changed",
         [](const SpaceCleaningRecord &r) {
             // Changes only the mode of the root folder. The files inside keep their content, so
             // the root's own metadata must reveal the change.
             fs::permissions(r.locationURL->path(), fs::perms::owner_all, fs::perm_options::replace);
         },
         false, "已移到废纸篓，完整项目身份和内容核验一致。",
         Outcome{State::needsReview, "废纸篓中的项目已变化，已停用自动恢复和永久删除。"}},
        {"Trash unreadable", [](const SpaceCleaningRecord &) {}, true, "已移到废纸篓，完整项目身份和内容核验一致。",
         Outcome{State::trashed, unavailable}},
        {"still unreadable", [](const SpaceCleaningRecord &) {}, true, unavailable, std::nullopt},
        {"readable again", [](const SpaceCleaningRecord &) {}, false, unavailable,
         Outcome{State::trashed, "已移到废纸篓，完整项目身份和内容核验一致。"}},
    };
    for (const auto &row : cases) {
        CleaningScene scene;
        scene.write({{"a/cache/one.bin", "first"}, {"a/cache/sub/two.bin", "second"}});
        auto record = scene.trashedRecord(scene.root() / "a/cache");
        record.explanation = row.explanationBefore;
        row.arrange(record);
        FakeSpaceCleaningSystemCalls calls;
        const std::string trashPath = scene.trash().string();
        // The error is limited to paths in the Trash and to calls made through the fake, so the
        // tree comparison around the reconciliation can still read everything.
        if (row.trashUnreadable)
            calls.failWith = [trashPath](const std::string &, const std::string &name) {
                return name.starts_with(trashPath) ? EIO : 0;
            };
        const auto result = reconcileReadOnly(record, scene.top(), calls);
        if (row.outcome)
            expectOutcome(result, record, *row.outcome, row.name);
        else
            EXPECT_EQ(result, record) << row.name;
        EXPECT_EQ(result.locationURL, record.locationURL) << row.name;
    }
}

TEST(SpaceCleaningReconciliationTest, ReviewedTrashCleanIsReverified)
{
    CleaningScene scene;
    scene.write({{"a/cache/one.bin", "first"}});
    auto record = scene.trashedRecord(scene.root() / "a/cache");
    // Simulates a clean whose move succeeded but whose result could not be saved: the item lies in
    // the Trash, the state says review, and the isolation URL is still recorded.
    record.state = State::needsReview;
    record.explanation = "移动结果未能保存。 清理记录未能保存，自动处理已停止：磁盘已满。";
    record.isolationURL = isolationFor(record);

    // Review is normally left to the user. This check picks out the records that may be examined
    // again in full, so it has to hold before the reconciliation below can change anything.
    ASSERT_TRUE(SpaceCleaningTransaction::canReverify(record));
    const auto result = reconcileReadOnly(record, scene.top());
    expectOutcome(result, record,
                  {State::trashed, "已重新完整核验，项目仍在废纸篓的记录位置，恢复与永久删除入口已恢复。"},
                  "reverified");

    // "other" is as long as "first", so the size gives nothing away and only the content check can
    // notice. The record still being tested is the one in review, because the earlier result was
    // kept apart.
    scene.folder().write(fs::path(record.locationURL->path()) / "one.bin", "other");
    EXPECT_EQ(reconcileReadOnly(record, scene.top()), record) << "content no longer proven: unchanged";
}

TEST(SpaceCleaningReconciliationTest, ReverificationTest)
{
    CleaningScene scene;
    scene.write({{"a/cache/one.bin", "first"}});
    // A record that qualifies for another check. Each row below alters at most one property, so a
    // false answer can be traced to that property.
    auto reviewed = scene.trashedRecord(scene.root() / "a/cache");
    reviewed.state = State::needsReview;
    reviewed.isolationURL = isolationFor(reviewed);
    struct Case
    {
        const char *name;
        std::function<void(SpaceCleaningRecord &)> change;
        bool expected;
    };
    // A previous Trash location marks a purge and a restored URL marks a restore, and neither
    // qualifies. The recorded location must also differ from the original place and lie outside
    // the isolation folder, since otherwise the item never reached the Trash.
    const Case cases[] = {
        {"Trash clean in review, item out of isolation", [](SpaceCleaningRecord &) {}, true},
        {"no isolation folder recorded", [](SpaceCleaningRecord &r) { r.isolationURL.reset(); }, true},
        {"still trashed", [](SpaceCleaningRecord &r) { r.state = State::trashed; }, false},
        {"permanent method", [](SpaceCleaningRecord &r) { r.method = SpaceCleaningMethod::permanent; }, false},
        {"no proof", [](SpaceCleaningRecord &r) { r.proof.reset(); }, false},
        {"invalid proof", [](SpaceCleaningRecord &r) { r.proof->sha256 = "xyz"; }, false},
        {"a purge's record", [](SpaceCleaningRecord &r) { r.previousTrashURL = r.locationURL; }, false},
        {"a restore's record", [](SpaceCleaningRecord &r) { r.restoredURL = r.candidate.url; }, false},
        {"no location", [](SpaceCleaningRecord &r) { r.locationURL.reset(); }, false},
        {"location is the original place", [](SpaceCleaningRecord &r) { r.locationURL = r.candidate.url; }, false},
        {"location inside the isolation folder",
         [](SpaceCleaningRecord &r) { r.locationURL = r.isolationURL->appendingPathComponent("cache"); }, false},
    };
    for (const auto &row : cases) {
        // Every row changes its own copy, so the alterations do not add up.
        auto record = reviewed;
        row.change(record);
        EXPECT_EQ(SpaceCleaningTransaction::canReverify(record), row.expected) << row.name;
    }
}

TEST(SpaceCleaningReconciliationTest, FinalAndUnreadableRecordsAndCancellationChangeNothing)
{
    CleaningScene scene;
    scene.write({{"a/cache/one.bin", "first"}});
    // With the item untouched in place, this intent would normally be settled as "skipped".
    // Getting it back unchanged below therefore shows that the state, the schema or the
    // cancellation stopped the decision.
    auto record = cleanIntent(scene, scene.root() / "a/cache");
    for (const State state : {State::skipped, State::cancelled, State::failed}) {
        auto final = record;
        final.state = state;
        EXPECT_EQ(reconcileReadOnly(final, scene.top()), final);
    }
    auto broken = record;
    // A schema number that is not accepted must lead to the record being handed back as it is,
    // without an attempt to interpret or correct it.
    broken.schema = 7;
    EXPECT_EQ(reconcileReadOnly(broken, scene.top()), broken);

    // Cancelled from the first poll on, so no decision is reached.
    EXPECT_EQ(SpaceCleaningTransaction::reconcile(record, [] { return true; }), record);
    int polls = 0;
    // Answers false to the first poll and true from the second on, so the work begins and the
    // cancellation arrives only later.
    const auto cancelledAtTheEnd = [&polls] { return ++polls > 1; };
    EXPECT_EQ(SpaceCleaningTransaction::reconcile(record, cancelledAtTheEnd), record)
        << "a decision reached while cancellation arrived is dropped";
}

} // namespace

} // namespace SpaceCleaningReconciliationTestCases
