#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningHistoryCoding.h"

#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystemFailure.h"

#include <algorithm>
#include <set>

namespace ZazovoruVoda::SpaceCleaningHistoryCoding {
namespace {

bool createdEarlier(const SpaceCleaningRecord &left, const SpaceCleaningRecord &right)
{
    if (left.createdAt != right.createdAt)
        return left.createdAt < right.createdAt;
    return left.id < right.id;
}

} // namespace

SpaceCleaningRecord decodeRecord(std::string_view bytes)
{
    SpaceCleaningRecord record = decodeJson<SpaceCleaningRecord>(JsonDocument::parse(bytes));
    record.validated();
    return record;
}

std::vector<SpaceCleaningRecord> decodeSnapshot(std::string_view bytes)
{
    const Json document = JsonDocument::parse(bytes);
    if (!document.is_array())
        JsonDetail::throwTypeMismatch({}, "array", document);
    std::vector<SpaceCleaningRecord> records;
    records.reserve(document.size());
    for (std::size_t index = 0; index < document.size(); ++index)
        records.push_back(decodeJson<SpaceCleaningRecord>(document[index], "[" + std::to_string(index) + "]"));
    return records;
}

RecordMap checkedSnapshot(std::string_view bytes, std::int64_t liveRecords)
{
    const std::vector<SpaceCleaningRecord> records = decodeSnapshot(bytes);
    std::set<Uuid> ids;
    for (const SpaceCleaningRecord &record : records)
        ids.insert(record.id);
    if (static_cast<std::int64_t>(records.size()) > liveRecords || ids.size() != records.size())
        throw SpaceCleaningFilesystem::Failure("清理记录重复或超过容量。");
    RecordMap values;
    for (const SpaceCleaningRecord &record : records)
        values.emplace(record.id, record.validated());
    return values;
}

SpaceCleaningRecord decodeJournalLine(std::string_view line)
{
    return decodeRecord(line);
}

std::int64_t replayJournal(std::string_view bytes, RecordMap &values)
{
    std::size_t start = 0;
    while (true) {
        const std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos)
            break;
        SpaceCleaningRecord record = decodeJournalLine(bytes.substr(start, end - start));
        const Uuid id = record.id;
        values.insert_or_assign(id, std::move(record));
        start = end + 1;
    }
    return static_cast<std::int64_t>(start);
}

std::string encodeLine(const SpaceCleaningRecord &record)
{
    std::string line = JsonDocument::encodeCompact(record.toOrderedJson());
    line.push_back('\n');
    return line;
}

std::vector<SpaceCleaningRecord> sortedByCreation(const RecordMap &values)
{
    std::vector<SpaceCleaningRecord> records;
    records.reserve(values.size());
    for (const auto &entry : values)
        records.push_back(entry.second);
    std::sort(records.begin(), records.end(), createdEarlier);
    return records;
}

std::string encodeSnapshot(const RecordMap &values)
{
    OrderedJson document = OrderedJson::array();
    for (const SpaceCleaningRecord &record : sortedByCreation(values))
        document.push_back(record.toOrderedJson());
    return JsonDocument::encodeCompact(document);
}

std::vector<Uuid> archiveSelection(const RecordMap &values, std::int64_t target)
{
    struct Operation
    {
        Date earliest;
        Uuid operationID;
        std::vector<Uuid> ids;
        bool settled = true;
    };
    std::map<Uuid, Operation> operations;
    for (const auto &[id, record] : values) {
        auto [position, inserted] = operations.try_emplace(record.operationID);
        Operation &operation = position->second;
        if (inserted) {
            operation.earliest = record.createdAt;
            operation.operationID = record.operationID;
        }
        operation.earliest = std::min(operation.earliest, record.createdAt);
        operation.ids.push_back(id);
        operation.settled = operation.settled && isSettled(record.state);
    }
    std::vector<const Operation *> candidates;
    for (const auto &entry : operations)
        if (entry.second.settled)
            candidates.push_back(&entry.second);
    std::sort(candidates.begin(), candidates.end(), [](const Operation *left, const Operation *right) {
        if (left->earliest != right->earliest)
            return left->earliest < right->earliest;
        return left->operationID < right->operationID;
    });

    std::vector<Uuid> chosen;
    auto remaining = static_cast<std::int64_t>(values.size());
    for (const Operation *operation : candidates) {
        if (remaining <= target)
            break;
        chosen.insert(chosen.end(), operation->ids.begin(), operation->ids.end());
        remaining -= static_cast<std::int64_t>(operation->ids.size());
    }
    return chosen;
}

} // namespace ZazovoruVoda::SpaceCleaningHistoryCoding
