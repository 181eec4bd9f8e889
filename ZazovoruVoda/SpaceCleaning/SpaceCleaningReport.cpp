/*
 * Converts a scan report to and from JSON under the same keys in both directions. Reading requires
 * each key and rejects dates that are not finite, while writing copies the fields without checks.
 */
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningReport.h"

#include "ZazovoruVoda/Foundation/CodingError.h"

#include <utility>

namespace ZazovoruVoda {

// The flags are taken as stored: `complete` and `coverageComplete` are not derived again from the
// stage and the issues, and `finishedAt` is not compared with `scannedAt`.
SpaceCleaningReport SpaceCleaningReport::fromJson(const Json &json, const std::string &path)
{
    const JsonObjectReader reader(json, path);
    SpaceCleaningReport report;
    report.id = reader.required<Uuid>("id");
    report.scannedAt = reader.required<Date>("scannedAt");
    report.finishedAt = reader.required<Date>("finishedAt");
    // A number beyond the range of a double reads as infinity; a report holding one could never be written again.
    for (const auto &[key, date] :
         {std::pair{"scannedAt", report.scannedAt}, std::pair{"finishedAt", report.finishedAt}})
        if (!date.isFinite())
            throw DecodingError(DecodingError::Kind::dataCorrupted, reader.pathOf(key), "日期无效。");
    report.ruleVersion = reader.required<std::string>("ruleVersion");
    report.scopes = reader.required<std::vector<SpaceCleaningScope>>("scopes");
    report.candidates = reader.required<std::vector<SpaceCleaningCandidate>>("candidates");
    report.issues = reader.required<std::vector<SpaceCleaningIssue>>("issues");
    report.stage = reader.required<SpaceCleaningStage>("stage");
    report.complete = reader.required<bool>("complete");
    report.coverageComplete = reader.required<bool>("coverageComplete");
    report.reachedLimit = reader.required<bool>("reachedLimit");
    report.checkedEntries = reader.required<std::int64_t>("checkedEntries");
    return report;
}

// A new field has to be added here and in `fromJson` together. If it is read with `required`,
// reports stored before the change no longer decode, since an absent key is an error there.
Json SpaceCleaningReport::toJson() const
{
    Json json = Json::object();
    json["id"] = encodeJson(id);
    json["scannedAt"] = encodeJson(scannedAt);
    json["finishedAt"] = encodeJson(finishedAt);
    json["ruleVersion"] = ruleVersion;
    json["scopes"] = encodeJson(scopes);
    json["candidates"] = encodeJson(candidates);
    json["issues"] = encodeJson(issues);
    json["stage"] = encodeJson(stage);
    json["complete"] = complete;
    json["coverageComplete"] = coverageComplete;
    json["reachedLimit"] = reachedLimit;
    json["checkedEntries"] = checkedEntries;
    return json;
}

} // namespace ZazovoruVoda
