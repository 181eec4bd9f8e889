// The session-log line parser as it was before lines were read with simdjson: one nlohmann parse per line with a
// filter that drops the conversation. Kept unchanged as the reference the differential test holds the parser to.

#include "ZazovoruVoda/AIUsage/Reference/ReferenceAIUsageLogParser.h"

#include "ZazovoruVoda/AIUsage/AIAccountPlan.h"
#include "ZazovoruVoda/AIUsage/AIDocumentDate.h"
#include "ZazovoruVoda/Foundation/Text.h"

#include <algorithm>
#include <cmath>

namespace ZazovoruVodaTests::ReferenceParser {

using namespace ZazovoruVoda;

namespace ReferenceAIUsageLogParserDetail {

// An alias for the library's own limit, so `quotaWindow` here refuses the same durations as that
// limit does.
constexpr std::int64_t kMaximumWindowMinutes = AIQuotaWindow::kMaximumDurationMinutes;

// The returned pointer points into `object` and is valid only while the parsed document lives. It
// is null both for a missing key and for a value that is not an object, while a key holding a JSON
// null gives a non-null pointer.
const Json *member(const Json &object, std::string_view key)
{
    if (!object.is_object())
        return nullptr;
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// Lets lookups be chained without a check at each step: `member(object(member(line, "message")),
// "usage")` is null as soon as one of the steps finds nothing.
const Json *member(const Json *object, std::string_view key)
{
    return object == nullptr ? nullptr : member(*object, key);
}

bool isText(const Json *value, std::string_view expected)
{
    // The type test has to come first, because nlohmann's `get_ref` throws when the value is not a
    // string.
    return value != nullptr && value->is_string() && value->get_ref<const std::string &>() == expected;
}

const std::string *text(const Json *value)
{
    return value != nullptr && value->is_string() ? &value->get_ref<const std::string &>() : nullptr;
}

// Narrows a value to an object, so a `payload` or `message` given as text or a list is treated
// like a missing one.
const Json *object(const Json *value)
{
    return value != nullptr && value->is_object() ? value : nullptr;
}

// Session-log lines carry the conversation itself (prompts, answers, tool output) next to a few small members the
// parse reads. Dropping everything else while parsing keeps the cost of a line near the cost of checking its syntax
// instead of building a tree of the whole conversation. Only names that no read below ever looks at are dropped.
bool isKeptTopLevelKey(std::string_view key)
{
    return key == "type" || key == "message" || key == "timestamp" || key == "uuid" || key == "payload";
}

bool isKeptSecondLevelKey(std::string_view key)
{
    // Inside `message` (Claude) and `payload` (Codex).
    return key == "usage" || key == "id" || key == "model" || key == "type" || key == "rate_limits" || key == "info";
}

// nlohmann calls this while it parses, and on a key event `parsed` holds the key; answering false
// drops that member with its whole value. In
// `{"message":{"content":"...","usage":{"input_tokens":5}}}`, `message` is at depth 1 and kept,
// `content` at depth 2 is dropped, and `input_tokens` at depth 3 is kept without a look at its
// name. A new read at depth 1 or 2 needs its key in the lists above, or it will find nothing.
bool keepWhileParsing(int depth, Json::parse_event_t event, Json &parsed)
{
    if (event != Json::parse_event_t::key)
        return true;
    const auto &key = parsed.get_ref<const std::string &>();
    if (depth == 1)
        return isKeptTopLevelKey(key);
    if (depth == 2)
        return isKeptSecondLevelKey(key);
    return true;
}

std::optional<std::int64_t> integerMinutes(const Json *value)
{
    if (value == nullptr || value->is_boolean() || !value->is_number())
        return std::nullopt;
    return JsonDetail::exactInteger(*value);
}

// `preferred` when the object has that key at all, else `alternative`: a present key wins even with a useless value.
const Json *memberPreferring(const Json &object, std::string_view preferred, std::string_view alternative)
{
    if (const Json *value = member(object, preferred))
        return value;
    return member(object, alternative);
}

} // namespace ReferenceAIUsageLogParserDetail

using namespace ReferenceAIUsageLogParserDetail;

ReferenceAIUsageLogParser::LineOutcome ReferenceAIUsageLogParser::consume(std::string_view line, AIProvider provider,
                                                                          std::string_view sourceKey,
                                                                          std::optional<Date> fallbackDate)
{
    // Tested before parsing, so an overlong line costs no parse. A line of exactly 2097152 bytes
    // still goes through.
    if (line.size() > kMaximumLineBytes)
        return LineOutcome::oversized;
    // The last argument turns exceptions off: a syntax error gives a discarded value, tested next.
    // An empty line ends there too, and so does valid JSON that is not an object, such as `[]`.
    Json document = Json::parse(line.begin(), line.end(), keepWhileParsing, false);
    if (document.is_discarded() || !document.is_object())
        return LineOutcome::malformed;
    // Any provider other than `claude` is read in the Codex form. `sourceKey` goes only to that
    // path, since Claude lines bring their own identity.
    return provider == AIProvider::claude ? consumeClaude(document, fallbackDate)
                                          : consumeCodex(document, sourceKey, fallbackDate);
}

ReferenceAIUsageLogParser::LineOutcome ReferenceAIUsageLogParser::consumeClaude(const Json &line,
                                                                                std::optional<Date> fallbackDate)
{
    if (!isText(member(line, "type"), "assistant"))
        return LineOutcome::unrecognized;
    const Json *message = object(member(line, "message"));
    const Json *usage = object(member(message, "usage"));
    if (usage == nullptr)
        return LineOutcome::unrecognized;
    // The line's own time is preferred; the caller's fallback is used when that time is missing or
    // unreadable. Without either, the line gives no record.
    std::optional<Date> date = timestamp(member(line, "timestamp"));
    if (!date)
        date = fallbackDate;
    if (!date)
        return LineOutcome::unrecognized;
    // Lines sharing a `message.id` give records with the same identity, and nothing here merges
    // them. The line's `uuid` is used only when the message has no text id.
    const std::string *identity = text(member(message, "id"));
    if (identity == nullptr)
        identity = text(member(line, "uuid"));
    if (identity == nullptr)
        return LineOutcome::unrecognized;
    const auto counts = claudeTokenCounts(usage);
    if (!counts)
        return LineOutcome::unrecognized;
    // A line with zero tokens in all is still recognized but leaves no record.
    if (counts->total() >= 1) {
        const std::string *modelName = text(member(message, "model"));
        records.emplace_back(*identity, AIProvider::claude, *date,
                             modelName != nullptr ? std::string_view(*modelName) : kUnlabelledModel, *counts);
    }
    return LineOutcome::recognized;
}

ReferenceAIUsageLogParser::LineOutcome
ReferenceAIUsageLogParser::consumeCodex(const Json &line, std::string_view sourceKey, std::optional<Date> fallbackDate)
{
    const Json *type = member(line, "type");
    const Json *payload = object(member(line, "payload"));
    // The model is announced on a line of its own and kept in `model` for the usage lines that
    // follow. This comes before the time check, so an announcement needs no timestamp. One without
    // a text model leaves the earlier name in place.
    if (isText(type, "turn_context")) {
        const std::string *announced = text(member(payload, "model"));
        if (announced == nullptr)
            return LineOutcome::unrecognized;
        model = Text::prefixCharacters(*announced, AITokenRecord::kMaximumModelCharacters);
        return LineOutcome::recognized;
    }
    if (!isText(type, "event_msg") || payload == nullptr || !isText(member(payload, "type"), "token_count"))
        return LineOutcome::unrecognized;
    std::optional<Date> date = timestamp(member(line, "timestamp"));
    if (!date)
        date = fallbackDate;
    if (!date)
        return LineOutcome::unrecognized;

    // Limits are read before the token totals, so a line with missing or repeated totals can still
    // leave a quota snapshot.
    if (const Json *rateLimits = object(member(payload, "rate_limits"))) {
        const Json *limitId = member(*rateLimits, "limit_id");
        // Limits with no `limit_id`, or one that is not text, are accepted; a text id other than
        // `codex` is passed over.
        if (limitId == nullptr || !limitId->is_string() || isText(limitId, "codex")) {
            if (auto snapshot = codexQuotaSnapshot(*rateLimits, *date, AIQuotaSource::localSession))
                snapshots.push_back(std::move(*snapshot));
        }
    }

    const Json *info = object(member(payload, "info"));
    const auto total = codexTokenCounts(member(info, "total_token_usage"));
    // Still recognized, because the event itself was understood and may have added a snapshot
    // above.
    if (!total)
        return LineOutcome::recognized;
    const auto last = codexTokenCounts(member(info, "last_token_usage"));
    // A repeated total means no new usage. Returning here keeps `counter` still, so repeats do not
    // change the identities of later records.
    if (previousTotal && *total == *previousTotal)
        return LineOutcome::recognized;

    // Codex reports running totals, so a record holds the difference from the line before: totals
    // of 100 and then 150 give 50. The first total has nothing to be compared with, so
    // `last_token_usage` is taken if present, otherwise the whole total. A fall from 150 to 30 is
    // handled the same way.
    AITokenCounts growth;
    if (!previousTotal)
        growth = last ? *last : *total;
    else if (total->total() >= previousTotal->total())
        growth = total->subtracting(*previousTotal);
    else
        growth = last ? *last : *total; // the session's totals started again from zero
    // Must come after the growth is worked out and before the early return below: a change that
    // adds less than one token makes no record, yet the next line is measured from it and
    // `counter` has moved on.
    previousTotal = *total;
    ++counter;
    if (growth.total() < 1)
        return LineOutcome::recognized;

    // For source key `a`, the third changed total and a sum of 150, the identity is `a:3:150`.
    // Reading the same lines again from a fresh parser gives the same identities.
    std::string identity(sourceKey);
    identity += ':';
    identity += std::to_string(counter);
    identity += ':';
    identity += std::to_string(total->total());
    records.emplace_back(std::move(identity), AIProvider::codex, *date, model, growth);
    return LineOutcome::recognized;
}

std::optional<AIQuotaSnapshot> ReferenceAIUsageLogParser::codexQuotaSnapshot(const Json &rateLimits, Date observedAt,
                                                                             AIQuotaSource source)
{
    const auto window = [](const Json *slot) -> std::optional<AIQuotaWindow> {
        if (slot == nullptr || !slot->is_object())
            return std::nullopt;
        // The key is chosen by presence alone, so a useless `used_percent` is not replaced by
        // `usedPercent`.
        const std::string_view percentKey = member(*slot, "used_percent") != nullptr ? "used_percent" : "usedPercent";
        // With `window_minutes` null and `windowDurationMins` 300, the null wins, no duration is
        // found and `quotaWindow` refuses the slot.
        const auto minutes = integerMinutes(memberPreferring(*slot, "window_minutes", "windowDurationMins"));
        return quotaWindow(slot, percentKey, minutes);
    };
    auto shortWindow = window(member(rateLimits, "primary"));
    auto weeklyWindow = window(member(rateLimits, "secondary"));
    // One usable window is enough for a snapshot; the other then stays empty.
    if (!shortWindow && !weeklyWindow)
        return std::nullopt;

    AIQuotaSnapshot snapshot;
    snapshot.provider = AIProvider::codex;
    snapshot.observedAt = observedAt;
    snapshot.source = source;
    snapshot.shortWindow = std::move(shortWindow);
    snapshot.weeklyWindow = std::move(weeklyWindow);
    if (const std::string *plan = text(memberPreferring(rateLimits, "plan_type", "planType")))
        snapshot.accountPlan = accountPlanFromText(*plan);
    return snapshot;
}

std::optional<Date> ReferenceAIUsageLogParser::timestamp(const Json *value)
{
    if (value == nullptr)
        return std::nullopt;
    // A boolean is a JSON literal of its own, not the number 1; reading `true` as one second after 1970 would
    // date a record to 1970 instead of skipping a line whose time is unknown.
    if (value->is_number()) {
        const double seconds = value->get<double>();
        // Zero and negative numbers count as no time, so a `timestamp` of 0 falls back to the
        // caller's date instead of 1970.
        if (!std::isfinite(seconds) || seconds <= 0)
            return std::nullopt;
        return Date::fromUnixSeconds(seconds);
    }
    if (const std::string *iso = text(value))
        return AIDocumentDate::parseISO8601(*iso);
    return std::nullopt;
}

std::optional<std::int64_t> ReferenceAIUsageLogParser::tokenCount(const Json *value)
{
    if (value == nullptr || !value->is_number())
        return std::nullopt;
    const double number = value->get<double>();
    // The range is checked on the double before any cast, so the casts below cannot overflow: at
    // most 1e12 fits easily in 64 bits.
    if (!std::isfinite(number) || number < 0 || number > kMaximumTokenCount)
        return std::nullopt;
    if (value->is_number_unsigned())
        return static_cast<std::int64_t>(value->get<std::uint64_t>());
    if (value->is_number_integer())
        return value->get<std::int64_t>();
    // Fractions are cut, not rounded: 12.9 gives 12.
    return static_cast<std::int64_t>(std::trunc(number));
}

std::optional<AITokenCounts> ReferenceAIUsageLogParser::codexTokenCounts(const Json *usage)
{
    if (usage == nullptr || !usage->is_object())
        return std::nullopt;
    const auto input = tokenCount(member(*usage, "input_tokens"));
    const auto output = tokenCount(member(*usage, "output_tokens"));
    if (!input || !output)
        return std::nullopt;
    // Codex input already includes the cached and written tokens, so they are taken out to avoid
    // counting them twice. Input 100, cached 30 and written 20 give 50 plain, 30 cached and 20
    // written. The clamps keep each part from going below zero: cached 150 becomes 100, which
    // leaves 0 for written.
    const std::int64_t cached = std::min(tokenCount(member(*usage, "cached_input_tokens")).value_or(0), *input);
    const std::int64_t written =
        std::min(tokenCount(member(*usage, "cache_write_input_tokens")).value_or(0), *input - cached);
    return AITokenCounts(*input - cached - written, *output, cached, written);
}

std::optional<AITokenCounts> ReferenceAIUsageLogParser::claudeTokenCounts(const Json *usage)
{
    if (usage == nullptr || !usage->is_object())
        return std::nullopt;
    const auto input = tokenCount(member(*usage, "input_tokens"));
    const auto output = tokenCount(member(*usage, "output_tokens"));
    if (!input || !output)
        return std::nullopt;
    // Here the cache counts stand beside the input and nothing is subtracted: input 10 with 90
    // read from the cache stays 10 and 90. Missing cache counts are 0, but missing input or output
    // refuses the whole usage.
    return AITokenCounts(*input, *output, tokenCount(member(*usage, "cache_read_input_tokens")).value_or(0),
                         tokenCount(member(*usage, "cache_creation_input_tokens")).value_or(0));
}

std::optional<AIQuotaWindow> ReferenceAIUsageLogParser::quotaWindow(const Json *object, std::string_view percentKey,
                                                                    std::optional<std::int64_t> durationMinutes)
{
    if (object == nullptr || !object->is_object() || !durationMinutes)
        return std::nullopt;
    const Json *percent = member(*object, percentKey);
    if (percent == nullptr || !percent->is_number())
        return std::nullopt;
    const double usedPercent = percent->get<double>();
    // Both ends are allowed: 0 and 100 percent, 1 minute and the maximum. The percentage is
    // refused rather than clamped when outside.
    if (!std::isfinite(usedPercent) || usedPercent < 0 || usedPercent > 100 || *durationMinutes < 1 ||
        *durationMinutes > kMaximumWindowMinutes)
        return std::nullopt;
    AIQuotaWindow window;
    window.usedPercent = usedPercent;
    window.durationMinutes = *durationMinutes;
    // A missing or unreadable reset time leaves this field empty and does not refuse the window.
    window.resetsAt = timestamp(memberPreferring(*object, "resets_at", "resetsAt"));
    return window;
}

} // namespace ZazovoruVodaTests::ReferenceParser
