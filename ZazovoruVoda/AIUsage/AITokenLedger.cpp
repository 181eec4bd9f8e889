#include "ZazovoruVoda/AIUsage/AITokenLedger.h"

#include "ZazovoruVoda/AIUsage/AIUsageAggregation.h"
#include "ZazovoruVoda/AIUsage/AIUsageError.h"
#include "ZazovoruVoda/Foundation/Text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace ZazovoruVoda {
namespace {

[[noreturn]] void fail(const char *message)
{
    throw AIUsageError::invalid(message);
}

std::string recordKey(const AITokenRecord &record)
{
    return std::string(rawValue(record.provider)) + ":" + record.id;
}

/// Adds to the ledger's running total, which must stay within 64 bits.
void addToTotal(std::int64_t &total, std::int64_t amount)
{
    if (__builtin_add_overflow(total, amount, &total))
        fail("Token 历史汇总超出支持范围。");
}

/// The empty ledgers share one vector.
const std::shared_ptr<const std::vector<AITokenRecord>> &noRecords()
{
    static const auto empty = std::make_shared<const std::vector<AITokenRecord>>();
    return empty;
}

} // namespace

AITokenLedger::AITokenLedger() : m_records(noRecords()) {}

AITokenLedger::AITokenLedger(Date createdAt) : m_createdAt(createdAt), m_updatedAt(createdAt), m_records(noRecords()) {}

void AITokenLedger::setRecords(std::vector<AITokenRecord> records)
{
    m_records = records.empty() ? noRecords() : std::make_shared<const std::vector<AITokenRecord>>(std::move(records));
}

bool AITokenLedger::isValidInstant(Date date)
{
    const double unix = date.unixSeconds();
    return std::isfinite(unix) && unix > 0 && unix <= 1e11;
}

bool AITokenLedger::containsControlCharacter(std::string_view text)
{
    // Bytes of a multi-byte UTF-8 sequence are all 0x80 or above, so a byte test finds exactly the scalars below
    // 32 and 127.
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 32 || byte == 127;
    });
}

bool AITokenLedger::isAcceptableText(std::string_view text, std::size_t maximumUTF8Count)
{
    // Text that is not UTF-8 could never be written back: one such record would make every later save fail.
    if (text.size() > maximumUTF8Count || !Text::isValidUtf8(text) || containsControlCharacter(text))
        return false;
    return !Text::trimmed(text).empty();
}

void AITokenLedger::validateRecord(const AITokenRecord &record)
{
    if (!isAcceptableText(record.id, kMaximumTextUTF8Count) || !isAcceptableText(record.model, kMaximumTextUTF8Count) ||
        !isValidInstant(record.timestamp))
        fail("Token 计量记录标识或时间无效。");
    const std::int64_t counts[] = {record.tokens.input, record.tokens.output, record.tokens.cacheRead,
                                   record.tokens.cacheWrite};
    std::int64_t sum = 0;
    for (std::int64_t count : counts)
        if (count < 0 || __builtin_add_overflow(sum, count, &sum))
            fail("Token 计量值无效或超出支持范围。");
}

void AITokenLedger::validate() const
{
    if (m_schemaVersion != kSchemaVersion)
        fail("Token 历史格式来自更新版本，原文件已保留。");
    if (!isValidInstant(m_createdAt) || !isValidInstant(m_updatedAt) || m_records->size() > kMaximumRecords)
        fail("Token 历史范围无效，原文件已保留。");

    std::int64_t total = 0;
    std::unordered_set<std::string> keys;
    keys.reserve(m_records->size());
    for (const auto &record : *m_records) {
        validateRecord(record);
        if (!keys.insert(recordKey(record)).second)
            fail("Token 历史包含重复记录。");
        if (record.timestamp > m_updatedAt.addingSeconds(kFutureToleranceSeconds))
            fail("Token 历史采集时间无效。");
        addToTotal(total, record.tokens.total());
        if (m_archivedBefore && record.timestamp < *m_archivedBefore)
            fail("Token 明细与已汇总历史范围重叠。");
    }

    std::unordered_set<std::string> ids;
    for (const auto &summary : m_archivedMonths)
        if (!ids.insert(summary.id()).second)
            fail("Token 月度汇总范围无效。");
    if (m_archivedMonths.size() > 2 * kMaximumArchivedMonths)
        fail("Token 月度汇总范围无效。");

    if (!m_archivedBefore) {
        if (!m_archivedMonths.empty())
            fail("Token 汇总缺少明细边界。");
        return;
    }
    if (!m_archivedBefore->isFinite() || *m_archivedBefore > m_updatedAt)
        fail("Token 汇总边界无效。");

    for (const auto &summary : m_archivedMonths) {
        bool wellFormed = summary.month.isFinite() && summary.month.unixSeconds() > 0 &&
                          summary.month < *m_archivedBefore && summary.recordCount >= 1;
        if (wellFormed) {
            try {
                wellFormed = AITokenMonthSummary::monthStart(summary.month) == summary.month;
            } catch (const AIUsageError &) {
                wellFormed = false;
            }
        }
        if (!wellFormed)
            fail("Token 月度汇总内容无效。");
        const AITokenCounts counts = AITokenMonthSummary::addingCounts(AITokenCounts{}, summary.tokens);
        addToTotal(total, counts.total());
    }
}

Date AITokenLedger::retentionStartAt(Date now) const
{
    Date retentionStart = now.addingSeconds(-kRetentionSeconds);
    if (m_archivedBefore && *m_archivedBefore > retentionStart)
        retentionStart = *m_archivedBefore;
    return retentionStart;
}

void AITokenLedger::moveDates(Date now, Date retentionStart, bool capacityLimited)
{
    const Date updatedAt = std::max(m_updatedAt, now);
    m_archivedMonths = AITokenMonthSummary::archiving(m_archivedMonths, {}, updatedAt);
    m_updatedAt = updatedAt;
    m_archivedBefore = retentionStart;
    m_capacityLimited = m_capacityLimited || capacityLimited;
}

bool AITokenLedger::advanceWithoutChange(const std::vector<AITokenRecord> &records, Date now, bool capacityLimited,
                                         std::size_t maximumRecords)
{
    if (!wouldAdvanceWithoutChange(records, now, maximumRecords))
        return false;
    moveDates(now, retentionStartAt(now), capacityLimited);
    return true;
}

bool AITokenLedger::wouldAdvanceWithoutChange(const std::vector<AITokenRecord> &records, Date now,
                                              std::size_t maximumRecords) const
{
    return isValidInstant(now) && mergesWithoutChange(records, retentionStartAt(now),
                                                      now.addingSeconds(kFutureToleranceSeconds), maximumRecords);
}

bool AITokenLedger::advanceAgainWithoutChange(Date checkedAt, Date latestRecord, Date now, bool capacityLimited)
{
    if (!isValidInstant(now))
        return false;
    // A record later than the window's end at the check was passed over then and may lie inside the window now.
    if (latestRecord > checkedAt.addingSeconds(kFutureToleranceSeconds))
        return false;
    // The check found the held records in time order: the first is the one that leaves the window first. The
    // start of the window never moves back, so every record the check passed over as too old stays so.
    const Date retentionStart = retentionStartAt(now);
    if (!m_records->empty() && m_records->front().timestamp < retentionStart)
        return false;
    moveDates(now, retentionStart, capacityLimited);
    return true;
}

bool AITokenLedger::mergesWithoutChange(const std::vector<AITokenRecord> &records, Date retentionStart,
                                        Date latestAccepted, std::size_t maximumRecords) const
{
    const std::vector<AITokenRecord> &stored = *m_records;
    if (stored.size() > maximumRecords)
        return false;
    // The merge keeps held records first, then orders by time, stably: held records already in that order stay.
    for (std::size_t i = 0; i < stored.size(); ++i)
        if (stored[i].timestamp < retentionStart || (i > 0 && stored[i].timestamp < stored[i - 1].timestamp))
            return false;
    // Keyed by the id alone, the provider compared on a hit: no key is built per record.
    std::unordered_multimap<std::string_view, const AITokenRecord *> held;
    held.reserve(stored.size());
    for (const auto &record : stored)
        held.emplace(record.id, &record);
    for (const auto &record : records) {
        if (record.timestamp < retentionStart || record.timestamp > latestAccepted)
            continue;
        const AITokenRecord *found = nullptr;
        for (auto [at, end] = held.equal_range(record.id); at != end; ++at)
            if (at->second->provider == record.provider)
                found = at->second;
        if (found == nullptr)
            return false;
        const AITokenRecord &twin = *found;
        if (record.timestamp > twin.timestamp || !(twin.tokens.componentwiseMax(record.tokens) == twin.tokens))
            return false;
    }
    return true;
}

void AITokenLedger::merge(const std::vector<AITokenRecord> &records, Date now, std::size_t maximumRecords,
                          bool capacityLimited)
{
    if (!isValidInstant(now) || maximumRecords < 1 || maximumRecords > kMaximumRecords)
        fail("Token 历史的保留范围无效。");
    for (const auto &record : records)
        validateRecord(record);

    Date retentionStart = now.addingSeconds(-kRetentionSeconds);
    if (m_archivedBefore && *m_archivedBefore > retentionStart)
        retentionStart = *m_archivedBefore;
    const Date latestAccepted = now.addingSeconds(kFutureToleranceSeconds);

    // A refresh over unchanged logs hands back the records held already: when nothing leaves the window, nothing
    // is over the cap and every incoming record would merge into its held twin without changing it, the merge
    // below would give back the held records as they are, so only the dates move.
    if (advanceWithoutChange(records, now, capacityLimited, maximumRecords))
        return;

    std::vector<AITokenRecord> combined;
    std::vector<AITokenRecord> toArchive;
    combined.reserve(m_records->size() + records.size());
    for (const auto &record : *m_records) {
        if (record.timestamp >= retentionStart)
            combined.push_back(record);
        else
            toArchive.push_back(record);
    }
    for (const auto &record : records)
        if (record.timestamp >= retentionStart && record.timestamp <= latestAccepted)
            combined.push_back(record);
    combined = AIUsageAggregation::deduplicated(combined);
    for (const auto &record : combined)
        validateRecord(record);

    const Date updatedAt = std::max(m_updatedAt, now);
    AITokenLedger merged;
    merged.m_schemaVersion = m_schemaVersion;
    merged.m_createdAt = m_createdAt;
    merged.m_updatedAt = updatedAt;
    merged.m_archivedMonths = AITokenMonthSummary::archiving(m_archivedMonths, toArchive, updatedAt);
    merged.m_archivedBefore = retentionStart;
    const bool overCap = combined.size() > maximumRecords;
    merged.m_capacityLimited = m_capacityLimited || overCap || capacityLimited;
    // The newest records stay; the oldest ones beyond the cap are dropped, not archived.
    if (overCap)
        combined.erase(combined.begin(), combined.end() - static_cast<std::ptrdiff_t>(maximumRecords));
    merged.setRecords(std::move(combined));
    merged.validate();
    *this = std::move(merged);
}

std::vector<AITokenMonthSummary> AITokenLedger::monthlySummaries(std::optional<AIProvider> provider, Date through) const
{
    std::vector<AITokenRecord> upTo;
    for (const auto &record : *m_records)
        if (record.timestamp <= through)
            upTo.push_back(record);
    std::vector<AITokenMonthSummary> summaries = AITokenMonthSummary::archiving(m_archivedMonths, upTo, through);
    if (provider)
        std::erase_if(summaries, [&](const AITokenMonthSummary &summary) { return summary.provider != *provider; });
    return summaries;
}

std::vector<AITokenRecord> AITokenLedger::records(std::optional<AIProvider> provider, AIUsagePeriod period,
                                                  const std::optional<std::set<AIProvider>> &providers, Date now,
                                                  const Calendar &calendar) const
{
    const Date from = start(period, now, calendar);
    std::vector<AITokenRecord> result;
    for (const auto &record : *m_records) {
        if (provider && record.provider != *provider)
            continue;
        if (providers && providers->count(record.provider) == 0)
            continue;
        if (record.timestamp >= from && record.timestamp <= now)
            result.push_back(record);
    }
    return result;
}

std::vector<AITokenRecord> AITokenLedger::records(std::optional<AIProvider> provider, AIUsagePeriod period,
                                                  const std::optional<std::set<AIProvider>> &providers, Date now) const
{
    return records(provider, period, providers, now, Calendar::current());
}

AITokenLedger AITokenLedger::fromJson(const Json &json, const std::string &path)
{
    const JsonObjectReader reader(json, path);
    AITokenLedger ledger;
    const auto version = reader.required<std::int64_t>("schemaVersion");
    if (version != 1 && version != kSchemaVersion)
        fail("Token 历史格式来自更新版本，原文件已保留。");
    ledger.m_schemaVersion = kSchemaVersion;
    ledger.m_createdAt = reader.required<Date>("createdAt");
    ledger.m_updatedAt = reader.required<Date>("updatedAt");
    ledger.setRecords(reader.required<std::vector<AITokenRecord>>("records"));
    ledger.m_capacityLimited = reader.valueOr<bool>("capacityLimited", false);
    ledger.m_archivedMonths = reader.valueOr<std::vector<AITokenMonthSummary>>("archivedMonths", {});
    ledger.m_archivedBefore = reader.optional<Date>("archivedBefore");
    return ledger;
}

Json AITokenLedger::toJson() const
{
    Json records = Json::array();
    for (const auto &record : *m_records)
        records.push_back(record.toJson());
    Json months = Json::array();
    for (const auto &summary : m_archivedMonths)
        months.push_back(summary.toJson());
    Json json{{"schemaVersion", m_schemaVersion},     {"createdAt", encodeJson(m_createdAt)},
              {"updatedAt", encodeJson(m_updatedAt)}, {"records", std::move(records)},
              {"capacityLimited", m_capacityLimited}, {"archivedMonths", std::move(months)}};
    setIfPresent(json, "archivedBefore", m_archivedBefore);
    return json;
}

} // namespace ZazovoruVoda
