#pragma once

#include "QuorvelDarireri/WorkbenchShell/WorkbenchAuditEntry.h"

#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/Json.h"

#include <string>
#include <string_view>
#include <vector>

namespace QuorvelDarireri {

/// The exported function audit, format "quorvel-function-audit": a JSON document with the keys `date` (ISO 8601 in
/// UTC), `entries` (objects with `detail`, `id`, `state`, `summary`, `title`) and `format`, pretty-printed with
/// sorted keys.
struct WorkbenchAuditReport
{
    static constexpr std::string_view kFormat = "quorvel-function-audit";

    std::string format = std::string(kFormat);
    ZazovoruVoda::Date date;
    std::vector<WorkbenchAuditEntry> entries;

    static ZazovoruVoda::Json entryJson(const WorkbenchAuditEntry &entry);
    static WorkbenchAuditEntry entryFromJson(const ZazovoruVoda::Json &json, const std::string &path);

    /// Throws `EncodingError` for a date ISO 8601 cannot write or text that is not UTF-8.
    ZazovoruVoda::Json toJson() const;
    static WorkbenchAuditReport fromJson(const ZazovoruVoda::Json &json, const std::string &path);
    /// The document's bytes (UTF-8, final newline); throws as `toJson`.
    std::string encoded() const;

    friend bool operator==(const WorkbenchAuditReport &, const WorkbenchAuditReport &) = default;
};

} // namespace QuorvelDarireri
