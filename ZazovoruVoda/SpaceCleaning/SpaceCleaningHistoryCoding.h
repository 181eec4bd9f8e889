#pragma once

#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningRecord.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace ZazovoruVoda::SpaceCleaningHistoryCoding {

/// The live records of a history, by `id`.
using RecordMap = std::map<Uuid, SpaceCleaningRecord>;

/// One record from the JSON text of one record, validated. Throws `DecodingError` for text that is not a record
/// and the validator's failure for a record that breaks a rule.
SpaceCleaningRecord decodeRecord(std::string_view bytes);

/// The records of a snapshot document (one JSON array of records), in array order, not yet validated. Throws
/// `DecodingError` for anything else, an empty file included.
std::vector<SpaceCleaningRecord> decodeSnapshot(std::string_view bytes);

/// The snapshot as a load accepts it: decoded, at most `liveRecords` records without a repeated `id`
/// ("清理记录重复或超过容量。"), and every record validated in array order.
RecordMap checkedSnapshot(std::string_view bytes, std::int64_t liveRecords);

/// One journal line (without its line feed) decoded and validated; an empty line is a decoding error.
SpaceCleaningRecord decodeJournalLine(std::string_view line);

/// Replays the complete lines of a journal onto `values` in file order: each line replaces whatever `values`
/// holds for its `id`. The journal is the store's order of writes, so a later line is the later state even when
/// the wall clock went back between the two writes. Bytes after the last line feed (an interrupted append) are
/// ignored. Returns the number of bytes up to and including the last line feed. Throws as `decodeJournalLine`.
std::int64_t replayJournal(std::string_view bytes, RecordMap &values);

/// The compact JSON of one record followed by a line feed: a journal or archive line.
std::string encodeLine(const SpaceCleaningRecord &record);

/// The records sorted by `createdAt` ascending (ties by `id`, so the same records always give the same bytes).
std::vector<SpaceCleaningRecord> sortedByCreation(const RecordMap &values);

/// All records sorted by `createdAt` ascending as one compact JSON array: the snapshot document.
std::string encodeSnapshot(const RecordMap &values);

/// The ids archiving to `target` would move out: whole operations whose records are all settled, oldest
/// operation (earliest `createdAt` of its records) first, while more than `target` records would stay live.
std::vector<Uuid> archiveSelection(const RecordMap &values, std::int64_t target);

} // namespace ZazovoruVoda::SpaceCleaningHistoryCoding
