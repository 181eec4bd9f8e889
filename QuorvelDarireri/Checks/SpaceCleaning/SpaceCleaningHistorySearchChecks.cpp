/*
 * Checks the cleaning history search at two levels. The filter checks build a four-item fixture in
 * memory, index it once per time zone and compare what each search returns with the IDs they put
 * in; the indexes and projections come through the Operations the caller passes, so a planted
 * faulty one can make a check fail. The model checks give CleaningHistorySearchModel a large batch
 * and look at it both before and after its background answer arrives. Both levels return their
 * tally as CheckCounts.
 */
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningHistorySearchChecks.h"

#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/SpaceCleaning/CleaningHistorySearchModel.h"

#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/Uuid.h"

#include <QDateTime>
#include <chrono>
#include <cstdlib>

namespace QuorvelDarireri {

using ZazovoruVoda::SpaceCleaningMethod;
using ZazovoruVoda::SpaceCleaningRecordState;
using ZazovoruVoda::SpaceCleaningURL;
using ZazovoruVoda::Uuid;

namespace {

constexpr const char *kShanghai = "Asia/Shanghai";
constexpr const char *kLosAngeles = "America/Los_Angeles";

// Keeps the order of the items, so comparing two ID lists also checks the order of the rows.
std::vector<Uuid> idsOf(const std::vector<CleaningHistoryItemDisplay> &items)
{
    std::vector<Uuid> ids;
    ids.reserve(items.size());
    for (const auto &item : items)
        ids.push_back(item.id);
    return ids;
}

// Builds an item from plain values, without touching the disk. One flag sets both canRestore and
// canPurge, so the restorable and purgeable counts of a fixture batch are equal.
CleaningHistoryItemDisplay fixtureItem(const char *name, std::uint64_t bytes, SpaceCleaningRecordState state,
                                       const char *statusText, bool actionable, const char *folder)
{
    CleaningHistoryItemDisplay item;
    item.id = Uuid::random();
    item.name = name;
    item.bytes = bytes;
    // Differs from bytes on purpose of the totals: a, b and c add up to 6,000,096 allocated bytes,
    // against 6,000,000 in first.bytes.
    item.allocatedBytes = bytes + 32;
    item.state = state;
    item.statusText = statusText;
    item.explanation = "Recorded metadata only";
    item.canRestore = actionable;
    item.canPurge = actionable;
    // The name is appended to the folder, so b is recorded at /history-fixture/Library/Caches/Code
    // Cache and can be found by its path as well as by its name.
    item.originalURL = SpaceCleaningURL::fileURL(folder).appendingPathComponent(name);
    return item;
}

/// Sanitizer builds stretch the time limits by CheckWait::timeScale(); a release build keeps them as they are.
double timeScale()
{
    return CheckWait::timeScale();
}

} // namespace

// Forwards to the real index and passes the cancellation test through unchanged. An empty optional
// from either call therefore reaches the checks as it is.
SpaceCleaningHistorySearchChecks::Operations SpaceCleaningHistorySearchChecks::Operations::real()
{
    Operations operations;
    operations.makeIndex = [](const std::vector<CleaningHistoryBatchDisplay> &batches, const std::string &zone,
                              const CleaningHistorySearchCancelled &cancelled) {
        return CleaningHistorySearchIndex::build(batches, zone, cancelled);
    };
    operations.project = [](const CleaningHistorySearchIndex &index, std::string_view query,
                            const CleaningHistorySearchCancelled &cancelled) {
        return index.project(query, cancelled);
    };
    return operations;
}

// Indexes the same source for both zones first, then queries those two indexes throughout. A
// failed check is recorded and the run goes on, which is why later conditions test for a missing
// index or an empty list before they read from it.
CheckCounts SpaceCleaningHistorySearchChecks::runFilterChecks(const Operations &operations)
{
    CheckCounts counts;
    const auto record = [&counts](bool passed, const char *title) { counts.record(passed, QString::fromUtf8(title)); };

    const CleaningHistoryItemDisplay a = fixtureItem("项目演示.MOV", 1'000'000, SpaceCleaningRecordState::trashed,
                                                     "在废纸篓", true, "/history-fixture/Downloads");
    const CleaningHistoryItemDisplay b = fixtureItem("Code Cache", 2'000'000, SpaceCleaningRecordState::trashed,
                                                     "在废纸篓", true, "/history-fixture/Library/Caches");
    // The one item of the first batch that cannot be restored or purged. It makes that batch
    // partly completed and leaves 2 of its 3 items actionable.
    const CleaningHistoryItemDisplay c = fixtureItem("draft.zip", 3'000'000, SpaceCleaningRecordState::skipped,
                                                     "已跳过", false, "/history-fixture/Downloads");
    const CleaningHistoryItemDisplay d = fixtureItem("旧文档.pdf", 4'000'000, SpaceCleaningRecordState::deleted,
                                                     "已永久删除", false, "/history-fixture/Documents");

    // The instant lies on different days in the two zones: 01:30 UTC is 09:30 on 3 November in
    // Shanghai (UTC+8) and 17:30 on 2 November in Los Angeles (UTC-8). An index that used UTC or
    // the wrong zone would fail the date checks below.
    const QDateTime instant = QDateTime::fromString(QStringLiteral("2026-11-03T01:30:00Z"), Qt::ISODate);
    const auto t = ZazovoruVoda::Date::fromUnixSeconds(double(instant.toSecsSinceEpoch()));

    CleaningHistoryBatchDisplay first;
    first.id = Uuid::random();
    first.date = t;
    first.method = SpaceCleaningMethod::trash;
    first.items = {a, b, c};
    first.bytes = 6'000'000;
    CleaningHistoryBatchDisplay second;
    second.id = Uuid::random();
    // One day earlier, so the second batch falls on 2 November in Shanghai and on 1 November in
    // Los Angeles. No date query below fits both batches.
    second.date = t.addingSeconds(-86'400);
    second.method = SpaceCleaningMethod::permanent;
    second.items = {d};
    second.bytes = 4'000'000;
    const std::vector<CleaningHistoryBatchDisplay> source{first, second};

    const auto never = [] { return false; };
    const auto always = [] { return true; };
    const std::optional<CleaningHistorySearchIndex> shanghai = operations.makeIndex(source, kShanghai, never);
    const std::optional<CleaningHistorySearchIndex> losAngeles = operations.makeIndex(source, kLosAngeles, never);

    // Searches the Shanghai index unless the zone is Los Angeles. A missing index and an empty
    // projection both come back as an empty list, so the caller needs no optional handling.
    const auto search = [&](std::string_view query,
                            const char *zone = nullptr) -> std::vector<CleaningHistorySearchMatch> {
        const bool useLosAngeles = zone != nullptr && std::string_view(zone) == kLosAngeles;
        const std::optional<CleaningHistorySearchIndex> &index = useLosAngeles ? losAngeles : shanghai;
        if (!index)
            return {};
        std::optional<CleaningHistorySearchProjection> projection = operations.project(*index, query, never);
        return projection ? std::move(projection->matches) : std::vector<CleaningHistorySearchMatch>{};
    };
    // Looks at the front batch alone. Without any match it gives an empty list instead of calling
    // front() on an empty vector.
    const auto firstItems = [](const std::vector<CleaningHistorySearchMatch> &matches) {
        return matches.empty() ? std::vector<Uuid>{} : idsOf(matches.front().items);
    };
    const auto firstItemCount = [](const std::vector<CleaningHistorySearchMatch> &matches) -> std::size_t {
        return matches.empty() ? 0 : matches.front().items.size();
    };
    const auto firstID = [](const std::vector<CleaningHistorySearchMatch> &matches) -> std::optional<Uuid> {
        if (matches.empty())
            return std::nullopt;
        return matches.front().batch.id;
    };

    {
        // A query of nothing but blanks and a line break must act as no filter, with the newer
        // batch still in front.
        std::vector<Uuid> ids;
        for (const auto &match : search("  \n "))
            ids.push_back(match.batch.id);
        record(ids == std::vector<Uuid>{first.id, second.id}, "blank history search preserves all batches and order");
    }
    const auto named = search("项目演示.mov");
    record(named.size() == 1 && idsOf(named.front().items) == std::vector<Uuid>{a.id},
           "history search matches Chinese names and case-insensitive extensions");
    // The match lists only item a, yet the batch it carries must still hold all 3 items and their
    // full allocated total.
    record(!named.empty() && named.front().batch.items.size() == 3 &&
               named.front().batch.allocatedBytes() == first.allocatedBytes(),
           "filtered history retains complete batch count and allocated total");
    record(firstItems(search("Library/Caches")) == std::vector<Uuid>{b.id} && !search("Library/Caches").empty(),
           "history search uses recorded original paths");
    // A date belongs to the batch and not to one item, so a, b and c must all stay listed.
    record(firstItemCount(search("2026年11月03日")) == 3, "date-only search reveals every item in the matching batch");
    record(firstID(search("2026-11-03 09:30")) == std::optional<Uuid>(first.id),
           "history search formats timestamps in the selected workbench time zone");
    record(firstID(search("2026-11-02 17:30", kLosAngeles)) == std::optional<Uuid>(first.id),
           "the same history timestamp follows Los Angeles date and time");
    // In Los Angeles the batches fall on 2 and 1 November. A match for 3 November would mean that
    // the date came from another zone.
    record(search("2026-11-03", kLosAngeles).empty(),
           "history search does not leak the computer or another city's calendar date");
    {
        // Two kinds of term are combined: the date fits the whole first batch, while the second
        // word occurs only in the name of a, so only a may remain. The day is written without its
        // leading zero here, unlike in the date-only query above.
        const auto narrowed = search("2026年11月3日 演示");
        record(!narrowed.empty() && firstItems(narrowed) == std::vector<Uuid>{a.id},
               "date and name terms narrow a batch to matching items");
    }
    // The method also describes the whole batch, so the skipped item c must stay although its own
    // status text says something else.
    record(firstItemCount(search("移入废纸篓")) == 3,
           "method search keeps the entire matching batch including skipped outcomes");
    {
        const auto skipped = search("已跳过");
        record(!skipped.empty() && firstItems(skipped) == std::vector<Uuid>{c.id},
               "status search exposes only the matching skipped record");
    }
    {
        // These words are part of the status text of d. The front match must be the second batch,
        // whose only item cannot be restored.
        const auto permanent = search("永久删除");
        record(!permanent.empty() && firstItems(permanent) == std::vector<Uuid>{d.id},
               "permanent deletion is searchable without offering restore targets");
    }
    {
        // The query uses full-width capitals, while the recorded path of b has the ordinary
        // spelling Library; both width and case must be folded to match.
        const auto wide = search("ＬＩＢＲＡＲＹ");
        record(!wide.empty() && firstItems(wide) == std::vector<Uuid>{b.id},
               "history search normalizes full-width case without changing stored text");
    }
    record(search("missing metadata").empty(), "unmatched history search produces an explicit empty result");
    {
        // Runs after the searches above, so a search that altered the source through its index
        // would show here as lost items or changed counts.
        const CleaningHistoryBatchDisplay &kept = source.front();
        record(idsOf(kept.items) == std::vector<Uuid>{a.id, b.id, c.id} && kept.restorableCount() == 2 &&
                   kept.purgeableCount() == 2,
               "search never mutates restoration or deletion scope");
    }
    record(!SpaceCleaningHistorySearch::isActiveQuery(" \n") && SpaceCleaningHistorySearch::isActiveQuery(" 项目 "),
           "batch action visibility follows substantive search terms");
    // The skipped item c makes the first batch only partly done; the second holds a single deleted
    // item and counts as complete.
    record(CleaningHistoryBatchSummary::statusFor(first) == "部分完成" &&
               CleaningHistoryBatchSummary::statusFor(second) == "已完成",
           "batch summaries distinguish partial and completed processing");
    // The expected totals span both batches: 3 + 1 items, of which only a and b can be restored.
    record(shanghai && shanghai->totalItemCount == 4 && shanghai->restorableCount == 2 && shanghai->batchCount == 2,
           "history index caches complete source counts independently of search");
    {
        std::optional<CleaningHistorySearchProjection> cleared;
        if (shanghai)
            cleared = operations.project(*shanghai, "", never);
        record(cleared && cleared->itemCount == 4 && !cleared->matches.empty() &&
                   cleared->matches.front().items.size() == 3 && cleared->matches.front().summary.purgeableCount == 2,
               "clearing a filtered query restores the complete batch with its original action counts");
    }
    // The cancellation test answers true from its first call, so the build must return no index at
    // all, not one holding fewer batches.
    record(!operations.makeIndex(source, kShanghai, always),
           "cancelled history indexing cannot publish a partial source");
    // The word would match the name of b, so the missing projection must come from the
    // cancellation and not from a lack of hits.
    record(shanghai && !operations.project(*shanghai, "cache", always),
           "cancelled history filtering cannot publish stale actionable matches");
    return counts;
}

CheckCounts SpaceCleaningHistorySearchChecks::run()
{
    return run(CheckGuiStepObserver{});
}

// Each call that changes the model goes through a named step, while reads such as isUpdating() are
// made directly. The order matters: both queries are sent before the first wait, so the older one
// can still be pending when the newer one arrives.
CheckCounts SpaceCleaningHistorySearchChecks::run(const CheckGuiStepObserver &guiSteps)
{
    CheckCounts counts;
    const auto step = [&guiSteps](const char *name, const std::function<void()> &work) {
        runGuiStep(guiSteps, name, work);
    };
    const auto record = [&counts](bool passed, const char *title) { counts.record(passed, QString::fromUtf8(title)); };

    std::vector<CleaningHistoryItemDisplay> items;
    items.reserve(10'000);
    // The numbered names make each full name unique in the batch. If the older query won, the
    // result would be the item numbered 1 and not the last one.
    for (int i = 0; i < 10'000; ++i) {
        CleaningHistoryItemDisplay item;
        item.id = Uuid::random();
        item.name = "history-" + std::to_string(i) + ".txt";
        item.bytes = 32;
        item.allocatedBytes = 4096;
        item.state = SpaceCleaningRecordState::trashed;
        item.statusText = "在废纸篓";
        item.canRestore = true;
        item.canPurge = true;
        item.originalURL = SpaceCleaningURL::fileURL("/history-fixture/" + item.name);
        items.push_back(std::move(item));
    }
    // Taken before the items are moved into the batch, after which the vector must not be relied
    // on.
    const Uuid lastID = items.back().id;
    CleaningHistoryBatchDisplay batch;
    batch.id = Uuid::random();
    batch.date = ZazovoruVoda::Date::now();
    batch.method = SpaceCleaningMethod::trash;
    batch.items = std::move(items);
    // Matches the items: 10,000 times 32 bytes.
    batch.bytes = 320'000;

    // The optional lets the model be constructed inside a step. That step must have done its work
    // before the reference below is taken.
    std::optional<CleaningHistorySearchModel> made;
    step("create the search model", [&made] { made.emplace(); });
    CleaningHistorySearchModel &model = *made;
    step("hand over the batch", [&] { model.setSource({batch}, kShanghai); });
    step("type a query", [&model] { model.setQuery("history-1.txt"); });
    step("type a newer query", [&model] { model.setQuery("history-9999.txt"); });
    record(model.isUpdating() && model.matches().empty(), "pending history queries expose no stale actionable rows");

    // One deadline for all three waits; the event loop runs between the tests, so the model's answers arrive.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<std::int64_t>(5000 * timeScale()));
    // Stops silently at the deadline, so each check that follows tests isUpdating() again and
    // fails if the answer is still due. The time is shared: at scale 1, a first wait of 4 s leaves
    // 1 s for the other two.
    const auto wait = [&model, deadline] {
        while (model.isUpdating() && std::chrono::steady_clock::now() < deadline)
            CheckWait::settle(std::chrono::milliseconds(10));
    };
    const auto firstItemsOf = [&model] {
        return model.matches().empty() ? std::vector<Uuid>{} : idsOf(model.matches().front().items);
    };

    wait();
    record(!model.isUpdating() && !model.matches().empty() && firstItemsOf() == std::vector<Uuid>{lastID},
           "the newest query wins while a ten-thousand-record index is built in the background");
    step("clear the query", [&model] { model.setQuery(""); });
    // Read before waiting again: the single row of the former query must already be gone, and the
    // full batch must not be claimed yet.
    record(model.isUpdating() && model.matches().empty(),
           "clearing search hides the partial list until complete batch results are ready");
    wait();
    record(!model.isUpdating() && model.matchedItemCount() == 10'000 && !model.matches().empty() &&
               model.matches().front().items.size() == 10'000,
           "cleared history search restores the full batch before batch operations return");
    // Replaces the source while the model still holds 10,000 items. A late answer for the old
    // batch would show up as matches or as a total other than 0.
    step("hand over an empty history", [&model] { model.setSource({}, kLosAngeles); });
    wait();
    record(!model.isUpdating() && model.matches().empty() && model.totalItemCount() == 0,
           "a new empty history revision cannot be overwritten by an earlier projection");
    step("cancel the search", [&model] { model.cancel(); });
    return counts;
}

} // namespace QuorvelDarireri
