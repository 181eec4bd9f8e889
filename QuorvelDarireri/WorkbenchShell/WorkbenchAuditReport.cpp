/*
 * Converts the audit report to and from JSON. Writing and reading an entry share one key table and
 * one field lookup, so both directions cover the same five fields. Reading passes a path down from
 * the document to each entry, so an error can name the place it concerns.
 */
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAuditReport.h"

#include "ZazovoruVoda/AIUsage/AIDocumentDate.h"

namespace QuorvelDarireri {
namespace {

// Position links each key to the member pointer at the same index in `auditEntryField`. Reordering
// just one list would still round-trip, yet write texts under the wrong keys.
constexpr const char *kAuditEntryKeys[] = {"id", "title", "state", "detail", "summary"};

QString WorkbenchAuditEntry::*auditEntryField(std::size_t index)
{
    static constexpr QString WorkbenchAuditEntry::*fields[] = {
        &WorkbenchAuditEntry::id, &WorkbenchAuditEntry::title, &WorkbenchAuditEntry::state,
        &WorkbenchAuditEntry::detail, &WorkbenchAuditEntry::summary};
    // The index is not checked; callers stay in range by looping over `kAuditEntryKeys`, so both
    // lists need the same length.
    return fields[index];
}

} // namespace

ZazovoruVoda::Json WorkbenchAuditReport::entryJson(const WorkbenchAuditEntry &entry)
{
    ZazovoruVoda::Json object = ZazovoruVoda::Json::object();
    for (std::size_t index = 0; index < std::size(kAuditEntryKeys); ++index)
        object[kAuditEntryKeys[index]] = (entry.*auditEntryField(index)).toStdString();
    return object;
}

WorkbenchAuditEntry WorkbenchAuditReport::entryFromJson(const ZazovoruVoda::Json &json, const std::string &path)
{
    const ZazovoruVoda::JsonObjectReader reader(json, path);
    WorkbenchAuditEntry entry;
    for (std::size_t index = 0; index < std::size(kAuditEntryKeys); ++index)
        entry.*auditEntryField(index) = QString::fromStdString(reader.required<std::string>(kAuditEntryKeys[index]));
    return entry;
}

ZazovoruVoda::Json WorkbenchAuditReport::toJson() const
{
    // Starting from an array keeps `entries` an array for an empty report, which `fromJson`
    // requires.
    ZazovoruVoda::Json entryArray = ZazovoruVoda::Json::array();
    for (const WorkbenchAuditEntry &entry : entries)
        entryArray.push_back(entryJson(entry));
    return ZazovoruVoda::Json{
        {"format", format},
        {"date", ZazovoruVoda::AIDocumentDate::encode(date, ZazovoruVoda::AIDocumentDateForm::iso8601)},
        {"entries", std::move(entryArray)},
    };
}

WorkbenchAuditReport WorkbenchAuditReport::fromJson(const ZazovoruVoda::Json &json, const std::string &path)
{
    const ZazovoruVoda::JsonObjectReader reader(json, path);
    // Filled locally, so an exception part-way leaves the caller without a half-read report.
    WorkbenchAuditReport report;
    report.format = reader.required<std::string>("format");
    const ZazovoruVoda::Json *date = reader.find("date");
    // A missing key is reported with the enclosing path and the key's name; a value of the wrong
    // kind is reported at the key's own path.
    if (date == nullptr)
        throw ZazovoruVoda::DecodingError(ZazovoruVoda::DecodingError::Kind::keyNotFound, path, "date");
    report.date =
        ZazovoruVoda::AIDocumentDate::decode(*date, reader.pathOf("date"), ZazovoruVoda::AIDocumentDateForm::iso8601);
    const ZazovoruVoda::Json *entryArray = reader.find("entries");
    if (entryArray == nullptr)
        throw ZazovoruVoda::DecodingError(ZazovoruVoda::DecodingError::Kind::keyNotFound, path, "entries");
    // Checked before the loop, which treats whatever it visits as an entry.
    if (!entryArray->is_array())
        ZazovoruVoda::JsonDetail::throwTypeMismatch(reader.pathOf("entries"), "array", *entryArray);
    // Counts along only for the path: the third element's path ends in "[2]". Entries keep the
    // document's order.
    std::size_t index = 0;
    for (const auto &element : *entryArray)
        report.entries.push_back(
            entryFromJson(element, reader.pathOf("entries") + "[" + std::to_string(index++) + "]"));
    return report;
}

std::string WorkbenchAuditReport::encoded() const
{
    return ZazovoruVoda::JsonDocument::encode(toJson());
}

} // namespace QuorvelDarireri
