/*
 * Turns one line of a Claude or Codex session log into token records and quota snapshots.
 * `consume` copies the line into a padded buffer, and `consumePadded` reads it with the thread's
 * `AIUsageLogLine`, parsing it again with nlohmann only when that reader refuses it. Either result
 * goes to the same `consumeClaude` or `consumeCodex` template, which reaches members through
 * overloads that exist for both forms. Codex lines depend on earlier ones: the announced model,
 * the previous total and the counter stay in the parser, so the lines of a session must be fed in
 * order.
 */
#include "ZazovoruVoda/AIUsage/AIUsageLogParser.h"

#include "ZazovoruVoda/AIUsage/AIAccountPlan.h"
#include "ZazovoruVoda/AIUsage/AIDocumentDate.h"
#include "ZazovoruVoda/AIUsage/AIUsageLogLine.h"
#include "ZazovoruVoda/Foundation/Text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>
#include <utility>

namespace ZazovoruVoda {

namespace {

constexpr std::int64_t kMaximumWindowMinutes = AIQuotaWindow::kMaximumDurationMinutes;

// The reads below run over two forms of a line: the members simdjson kept (`LineValue`), and, for the rare line
// simdjson refuses, an nlohmann tree (`const Json *`), so that such a line is judged exactly as before. Each form
// answers the same few questions; an absent value is a null pointer or `kNone`.

enum class NumberKind { none, integer, largeInteger, real };

// ---- nlohmann's form

const Json *member(const Json *object, std::string_view key)
{
    // Null is accepted so that lookups can be chained: when `message` is absent, looking up
    // `usage` in it is simply absent too.
    if (object == nullptr || !object->is_object())
        return nullptr;
    const auto found = object->find(key);
    return found == object->end() ? nullptr : &*found;
}

bool isPresent(const Json *value)
{
    // A member written as JSON `null` counts as present here, because the tree holds a value for
    // it; only a missing key gives a null pointer.
    return value != nullptr;
}
bool isObject(const Json *value)
{
    return value != nullptr && value->is_object();
}
bool isString(const Json *value)
{
    return value != nullptr && value->is_string();
}

std::optional<std::string_view> text(const Json *value)
{
    if (!isString(value))
        return std::nullopt;
    // The view borrows the string inside the tree, so it must be copied before the document goes
    // away.
    return std::string_view(value->get_ref<const std::string &>());
}

NumberKind numberKind(const Json *value)
{
    if (value == nullptr || !value->is_number())
        return NumberKind::none;
    // Unsigned has to be tested first, since nlohmann's `is_number_integer` is also true for
    // unsigned values. 9223372036854775807 is still an `integer`; 9223372036854775808 is a
    // `largeInteger`, because it no longer fits in a signed 64-bit value.
    if (value->is_number_unsigned())
        return value->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                   ? NumberKind::largeInteger
                   : NumberKind::integer;
    return value->is_number_integer() ? NumberKind::integer : NumberKind::real;
}

double numberValue(const Json *value)
{
    // Call this only after `numberKind` has returned something other than `none`; nlohmann throws
    // when asked for a double from a text or an object.
    return value->get<double>();
}

std::int64_t integerValue(const Json *value)
{
    // Meant for `NumberKind::integer` alone: that kind has already ruled out unsigned values above
    // the signed maximum, so the cast keeps the number unchanged.
    return value->is_number_unsigned() ? static_cast<std::int64_t>(value->get<std::uint64_t>())
                                       : value->get<std::int64_t>();
}

// ---- simdjson's form

struct LineValue
{
    // A position in the reader's nodes rather than a copy. An index of `kNone` means absent, and
    // `line` stays set even then so that the value can still be passed through further lookups.
    const AIUsageLogLine *line = nullptr;
    std::uint32_t index = AIUsageLogLine::kNone;

    // The pointer leads into the reader's own storage, so it must not be kept until the reader
    // takes its next line.
    const AIUsageLogLine::Node *node() const { return index == AIUsageLogLine::kNone ? nullptr : &line->node(index); }
};

__attribute__((always_inline)) inline LineValue member(LineValue object, std::string_view key)
{
    // An absent object yields an absent member without asking the reader, which matches the null
    // check of the nlohmann overload.
    return LineValue{object.line, object.index == AIUsageLogLine::kNone ? AIUsageLogLine::kNone
                                                                        : object.line->member(object.index, key)};
}

bool isPresent(LineValue value)
{
    return value.node() != nullptr;
}
bool isObject(LineValue value)
{
    return isPresent(value) && value.node()->kind == AIUsageLogLine::Kind::object;
}
bool isString(LineValue value)
{
    return isPresent(value) && value.node()->kind == AIUsageLogLine::Kind::text;
}

std::optional<std::string_view> text(LineValue value)
{
    if (!isString(value))
        return std::nullopt;
    return value.node()->text;
}

NumberKind numberKind(LineValue value)
{
    if (!isPresent(value))
        return NumberKind::none;
    switch (value.node()->kind) {
    case AIUsageLogLine::Kind::integer:
        return NumberKind::integer;
    case AIUsageLogLine::Kind::largeInteger:
        return NumberKind::largeInteger;
    case AIUsageLogLine::Kind::real:
        return NumberKind::real;
    // Texts, booleans, objects, arrays and `null` all end here, so `true` is never taken for the
    // number 1.
    default:
        return NumberKind::none;
    }
}

double numberValue(LineValue value)
{
    const auto *node = value.node();
    switch (node->kind) {
    case AIUsageLogLine::Kind::integer:
        return static_cast<double>(node->integer);
    case AIUsageLogLine::Kind::largeInteger:
        // A double has 53 bits of precision, so a value this large may be rounded; callers use it
        // for range checks and not as an exact count.
        return static_cast<double>(node->largeInteger);
    // Reached for `real` as long as the caller has checked `numberKind` first. The node is not
    // tested for null, so an absent value must not get this far.
    default:
        return node->real;
    }
}

std::int64_t integerValue(LineValue value)
{
    // Only meaningful for `NumberKind::integer`; the other number kinds keep their value in
    // another field of the node.
    return value.node()->integer;
}

// ---- the reads, over either form

template <typename Value> Value absentLike(Value value)
{
    // The choice has to be made at compile time: a null pointer and a `LineValue` are different
    // types, and each branch compiles for only one of the two forms.
    if constexpr (std::is_pointer_v<Value>)
        return nullptr;
    else
        return Value{value.line, AIUsageLogLine::kNone};
}

template <typename Value> Value objectOrAbsent(Value value)
{
    // A value of the wrong type is treated like a missing one: `"usage": 5` becomes absent, and so
    // does every member looked up in it.
    return isObject(value) ? value : absentLike(value);
}

template <typename Value> bool isText(Value value, std::string_view expected)
{
    // An absent value or one that is not a text never matches, whatever `expected` holds.
    const auto found = text(value);
    return found && *found == expected;
}

template <typename Value> std::optional<std::int64_t> integerMinutes(Value value)
{
    // A whole number of minutes, written as an integer or as a number without a fraction.
    switch (numberKind(value)) {
    case NumberKind::integer:
        return integerValue(value);
    case NumberKind::real: {
        const double number = numberValue(value);
        // The bound is 2^63 as a double. The lower end is allowed because -2^63 fits in 64 signed
        // bits, the upper end is not, and casting a double outside that range is undefined. 300.0
        // passes and becomes 300, while 300.5 fails the `trunc` comparison.
        if (!std::isfinite(number) || std::trunc(number) != number || number < -9.2233720368547758e18 ||
            number >= 9.2233720368547758e18)
            return std::nullopt;
        return static_cast<std::int64_t>(number);
    }
    // Integers too large for 64 signed bits are turned down here along with everything that is not
    // a number.
    default:
        return std::nullopt;
    }
}

// `preferred` when the object has that key at all, else `alternative`: a present key wins even with a useless value.
template <typename Value> Value memberPreferring(Value object, std::string_view preferred, std::string_view alternative)
{
    if (const Value value = member(object, preferred); isPresent(value))
        return value;
    return member(object, alternative);
}

template <typename Value> std::optional<Date> timestampOf(Value value)
{
    if (!isPresent(value))
        return std::nullopt;
    // A boolean is a JSON literal of its own, not the number 1; reading `true` as one second after 1970 would
    // date a record to 1970 instead of skipping a line whose time is unknown.
    if (numberKind(value) != NumberKind::none) {
        const double seconds = numberValue(value);
        // Zero and negative seconds count as no time at all, which lets the callers fall back to
        // `fallbackDate` instead of dating a record to 1970 or before.
        if (!std::isfinite(seconds) || seconds <= 0)
            return std::nullopt;
        return Date::fromUnixSeconds(seconds);
    }
    if (const auto iso = text(value))
        return AIDocumentDate::parseISO8601(*iso);
    // Left over are booleans, `null`, objects and arrays.
    return std::nullopt;
}

template <typename Value> std::optional<std::int64_t> tokenCountOf(Value value)
{
    const NumberKind kind = numberKind(value);
    if (kind == NumberKind::none)
        return std::nullopt;
    const double number = numberValue(value);
    // The range is checked on the double before any cast, so one test serves all three number
    // kinds and the cast below never sees a value beyond the limit.
    if (!std::isfinite(number) || number < 0 || number > AIUsageLogParser::kMaximumTokenCount)
        return std::nullopt;
    // An integer is returned from its own field, not from the double, so no digit is lost to
    // rounding. Only the other kinds are truncated below, such as 12.7 to 12.
    if (kind == NumberKind::integer)
        return integerValue(value);
    return static_cast<std::int64_t>(std::trunc(number));
}

template <typename Value> std::optional<AITokenCounts> codexTokenCountsOf(Value usage)
{
    if (!isObject(usage))
        return std::nullopt;
    const auto input = tokenCountOf(member(usage, "input_tokens"));
    const auto output = tokenCountOf(member(usage, "output_tokens"));
    // Input and output are both required: one that is missing or unreadable voids the whole usage,
    // whereas the cache counts below fall back to 0.
    if (!input || !output)
        return std::nullopt;
    // Codex input is treated as including its cached and written parts, so they are taken out of
    // it. Each is capped by what is left, which keeps every part at zero or above and their sum
    // equal to the input. With input 100, cached 80 and written 30, cached stays 80, written is
    // cut to 20 and 0 remains as plain input.
    const std::int64_t cached = std::min(tokenCountOf(member(usage, "cached_input_tokens")).value_or(0), *input);
    const std::int64_t written =
        std::min(tokenCountOf(member(usage, "cache_write_input_tokens")).value_or(0), *input - cached);
    return AITokenCounts(*input - cached - written, *output, cached, written);
}

template <typename Value> std::optional<AITokenCounts> claudeTokenCountsOf(Value usage)
{
    if (!isObject(usage))
        return std::nullopt;
    const auto input = tokenCountOf(member(usage, "input_tokens"));
    const auto output = tokenCountOf(member(usage, "output_tokens"));
    if (!input || !output)
        return std::nullopt;
    // Unlike the Codex counts, the cache numbers are taken to stand beside the input: input 10
    // with 500 read from the cache stays 10 and 500, with nothing subtracted or capped.
    return AITokenCounts(*input, *output, tokenCountOf(member(usage, "cache_read_input_tokens")).value_or(0),
                         tokenCountOf(member(usage, "cache_creation_input_tokens")).value_or(0));
}

template <typename Value>
std::optional<AIQuotaWindow> quotaWindowOf(Value object, std::string_view percentKey,
                                           std::optional<std::int64_t> durationMinutes)
{
    if (!isObject(object) || !durationMinutes)
        return std::nullopt;
    const Value percent = member(object, percentKey);
    if (numberKind(percent) == NumberKind::none)
        return std::nullopt;
    const double usedPercent = numberValue(percent);
    // Both ends are allowed: 0 and 100 percent are valid, as are 1 minute and
    // `kMaximumWindowMinutes`. A value outside is refused, not clamped.
    if (!std::isfinite(usedPercent) || usedPercent < 0 || usedPercent > 100 || *durationMinutes < 1 ||
        *durationMinutes > kMaximumWindowMinutes)
        return std::nullopt;
    AIQuotaWindow window;
    window.usedPercent = usedPercent;
    window.durationMinutes = *durationMinutes;
    // The reset time is optional; a window whose reset time is missing or unreadable is still
    // returned. Because a present key wins, `"resets_at": null` hides a usable `resetsAt`.
    window.resetsAt = timestampOf(memberPreferring(object, "resets_at", "resetsAt"));
    return window;
}

template <typename Value>
std::optional<AIQuotaSnapshot> codexQuotaSnapshotOf(Value rateLimits, Date observedAt, AIQuotaSource source)
{
    const auto window = [](Value slot) -> std::optional<AIQuotaWindow> {
        if (!isObject(slot))
            return std::nullopt;
        // Picks the spelling by presence, following the same rule as `memberPreferring`: a
        // `used_percent` that is present but not a number makes the window fail, even when
        // `usedPercent` would be readable.
        const std::string_view percentKey = isPresent(member(slot, "used_percent")) ? "used_percent" : "usedPercent";
        const auto minutes = integerMinutes(memberPreferring(slot, "window_minutes", "windowDurationMins"));
        return quotaWindowOf(slot, percentKey, minutes);
    };
    // The slot alone decides which window is which. The minutes read from it are stored but not
    // compared, so `primary` becomes the short window whatever its length.
    auto shortWindow = window(member(rateLimits, "primary"));
    auto weeklyWindow = window(member(rateLimits, "secondary"));
    // One readable window is enough for a snapshot; the other is then left empty.
    if (!shortWindow && !weeklyWindow)
        return std::nullopt;

    AIQuotaSnapshot snapshot;
    snapshot.provider = AIProvider::codex;
    snapshot.observedAt = observedAt;
    snapshot.source = source;
    snapshot.shortWindow = std::move(shortWindow);
    snapshot.weeklyWindow = std::move(weeklyWindow);
    if (const auto plan = text(memberPreferring(rateLimits, "plan_type", "planType")))
        snapshot.accountPlan = accountPlanFromText(*plan);
    return snapshot;
}

// Session-log lines carry the conversation itself (prompts, answers, tool output) next to a few small members the
// parse reads. Dropping everything else while parsing keeps the tree of a line simdjson refused small.
bool isKeptTopLevelKey(std::string_view key)
{
    // A key read by `consumeClaude` or `consumeCodex` at this level must be listed here, or lines
    // that take the nlohmann path will silently lack it. For the other form
    // `AIUsageLogLine::isKeptMember` makes this choice, so the two have to agree.
    return key == "type" || key == "message" || key == "timestamp" || key == "uuid" || key == "payload";
}

bool isKeptSecondLevelKey(std::string_view key)
{
    // Inside `message` (Claude) and `payload` (Codex).
    return key == "usage" || key == "id" || key == "model" || key == "type" || key == "rate_limits" || key == "info";
}

bool keepWhileParsing(int depth, Json::parse_event_t event, Json &parsed)
{
    // Only key events are filtered: returning false for a key drops the member together with its
    // value. Keeping all other events leaves the kept values whole.
    if (event != Json::parse_event_t::key)
        return true;
    const auto &key = parsed.get_ref<const std::string &>();
    // nlohmann reports the keys of the outermost object at depth 1, and those inside `message` or
    // `payload` at depth 2.
    if (depth == 1)
        return isKeptTopLevelKey(key);
    if (depth == 2)
        return isKeptSecondLevelKey(key);
    // Deeper keys all stay, for instance `input_tokens` in `total_token_usage` in `info`. Their
    // parents have already passed the two filters above.
    return true;
}

// One reader of lines per thread, reused line after line so that its buffers are allocated once.
AIUsageLogLine &threadLineReader()
{
    // Values taken from this reader belong to the line it read last, so a line has to be dealt
    // with completely before the same thread reads another.
    thread_local AIUsageLogLine reader;
    return reader;
}

} // namespace

AIUsageLogParser::LineOutcome AIUsageLogParser::consume(std::string_view line, AIProvider provider,
                                                        std::string_view sourceKey, std::optional<Date> fallbackDate)
{
    // Checked before the copy, so that an oversized line cannot make the thread's buffer grow.
    if (line.size() > kMaximumLineBytes)
        return LineOutcome::oversized;
    // Kept per thread so that its capacity is reused from line to line. The padding gives the
    // reader bytes it may read past the end of the line.
    thread_local std::string padded;
    padded.assign(line);
    padded.append(AIUsageLogLine::kPaddingBytes, ' ');
    // The view covers the line alone, while `readableBytes` also counts the padding. `data()` must
    // be taken after `append`, which may move the buffer.
    return consumePadded(std::string_view(padded.data(), line.size()), padded.size(), provider, sourceKey,
                         fallbackDate);
}

AIUsageLogParser::LineOutcome AIUsageLogParser::consumePadded(std::string_view line, std::size_t readableBytes,
                                                              AIProvider provider, std::string_view sourceKey,
                                                              std::optional<Date> fallbackDate)
{
    // Repeated here because callers that already own padded bytes can come in directly, without
    // passing `consume`.
    if (line.size() > kMaximumLineBytes)
        return LineOutcome::oversized;
    AIUsageLogLine &reader = threadLineReader();
    switch (reader.read(line, readableBytes)) {
    case AIUsageLogLine::Outcome::object: {
        // The root refers to the thread's reader, so the consumers below must copy whatever they
        // keep, and they do so when they build a record or set `model`.
        const LineValue root{&reader, AIUsageLogLine::root()};
        return provider == AIProvider::claude ? consumeClaude(root, fallbackDate)
                                              : consumeCodex(root, sourceKey, fallbackDate);
    }
    // The reader's verdict is final in this case; only `refused` leads to a second parse.
    case AIUsageLogLine::Outcome::notObject:
        return LineOutcome::malformed;
    case AIUsageLogLine::Outcome::refused:
        break;
    }
    // simdjson and nlohmann differ at the edges of JSON (a byte-order mark before the line, integers past 64 bits):
    // what simdjson refuses is read again the way it always was, so that no line changes its outcome. A line nested
    // too deep is refused by both.
    if (JsonDocument::exceedsNestingDepth(line))
        return LineOutcome::malformed;
    // The last argument turns exceptions off: a syntax error gives a discarded value, which is
    // tested next.
    Json document = Json::parse(line.begin(), line.end(), keepWhileParsing, false);
    if (document.is_discarded() || !document.is_object())
        return LineOutcome::malformed;
    // `std::as_const` makes `Value` deduce to `const Json *`, the type that `member` returns; with
    // a plain `Json *` the templates would not compile.
    return provider == AIProvider::claude ? consumeClaude(&std::as_const(document), fallbackDate)
                                          : consumeCodex(&std::as_const(document), sourceKey, fallbackDate);
}

// Instantiated for both forms by the calls in `consumePadded`. `recognized` means that the line
// was understood, not that a record was added.
template <typename Value>
AIUsageLogParser::LineOutcome AIUsageLogParser::consumeClaude(Value line, std::optional<Date> fallbackDate)
{
    if (!isText(member(line, "type"), "assistant"))
        return LineOutcome::unrecognized;
    const Value message = objectOrAbsent(member(line, "message"));
    const Value usage = objectOrAbsent(member(message, "usage"));
    if (!isPresent(usage))
        return LineOutcome::unrecognized;
    std::optional<Date> date = timestampOf(member(line, "timestamp"));
    // The fallback also stands in for a timestamp that is present but unreadable.
    if (!date)
        date = fallbackDate;
    if (!date)
        return LineOutcome::unrecognized;
    auto identity = text(member(message, "id"));
    // The `uuid` of the line is used only when the message has no text `id`.
    if (!identity)
        identity = text(member(line, "uuid"));
    if (!identity)
        return LineOutcome::unrecognized;
    const auto counts = claudeTokenCountsOf(usage);
    if (!counts)
        return LineOutcome::unrecognized;
    // A line with no tokens is recognized but leaves no record. `merged` is asked only about
    // counts of at least 1, and when it returns true no new record is added. The order of the
    // tests matters, since `merging` may be null.
    if (counts->total() >= 1 && (merging == nullptr || !merging->merged(*identity, *date, *counts))) {
        const auto modelName = text(member(message, "model"));
        records.emplace_back(std::string(*identity), AIProvider::claude, *date, modelName.value_or(kUnlabelledModel),
                             *counts);
    }
    return LineOutcome::recognized;
}

template <typename Value>
AIUsageLogParser::LineOutcome AIUsageLogParser::consumeCodex(Value line, std::string_view sourceKey,
                                                             std::optional<Date> fallbackDate)
{
    const Value type = member(line, "type");
    const Value payload = objectOrAbsent(member(line, "payload"));
    if (isText(type, "turn_context")) {
        const auto announced = text(member(payload, "model"));
        // A context without a readable model leaves the earlier `model` in place for the lines
        // that follow.
        if (!announced)
            return LineOutcome::unrecognized;
        // Copied into the parser, because the announced text does not outlive this line while
        // later token counts are recorded under it.
        model = Text::prefixCharacters(*announced, AITokenRecord::kMaximumModelCharacters);
        return LineOutcome::recognized;
    }
    if (!isText(type, "event_msg") || !isPresent(payload) || !isText(member(payload, "type"), "token_count"))
        return LineOutcome::unrecognized;
    std::optional<Date> date = timestampOf(member(line, "timestamp"));
    if (!date)
        date = fallbackDate;
    if (!date)
        return LineOutcome::unrecognized;

    // Quotas are read before the token totals, so a line that carries limits but no usable totals
    // still yields its snapshot.
    if (const Value rateLimits = objectOrAbsent(member(payload, "rate_limits")); isPresent(rateLimits)) {
        const Value limitId = member(rateLimits, "limit_id");
        // Limits without a text `limit_id` are accepted; those that name anything other than
        // `codex` are skipped, without affecting the token counts of the same line.
        if (!isString(limitId) || isText(limitId, "codex")) {
            if (auto snapshot = codexQuotaSnapshotOf(rateLimits, *date, AIQuotaSource::localSession))
                snapshots.push_back(std::move(*snapshot));
        }
    }

    const Value info = objectOrAbsent(member(payload, "info"));
    const auto total = codexTokenCountsOf(member(info, "total_token_usage"));
    if (!total)
        return LineOutcome::recognized;
    const auto last = codexTokenCountsOf(member(info, "last_token_usage"));
    // An unchanged total is a repeat of the previous report. Returning here keeps it from being
    // counted twice through `last` and leaves the counter as it was.
    if (previousTotal && *total == *previousTotal)
        return LineOutcome::recognized;

    // Totals are cumulative, so a record holds only the growth. After 1000 tokens, a total of 1500
    // adds the difference of 500. If 200 follows, the total has fallen, and the line's own `last`
    // is used, or the whole 200 without one. The first total has nothing to be compared with and
    // is handled in the same way.
    AITokenCounts growth;
    if (!previousTotal)
        growth = last ? *last : *total;
    else if (total->total() >= previousTotal->total())
        growth = total->subtracting(*previousTotal);
    else
        growth = last ? *last : *total; // the session's totals started again from zero
    // The new total and counter are stored before the check for growth: a total whose parts
    // changed without adding tokens still becomes the base for the next line and uses up a number.
    previousTotal = *total;
    ++counter;
    if (growth.total() < 1)
        return LineOutcome::recognized;

    // With source key `a`, the third changed total, at 1500 tokens, gets the identity `a:3:1500`.
    // Reading the same lines again from the start with a fresh parser gives the same identities,
    // so changing when the counter rises would change them.
    std::string identity(sourceKey);
    identity += ':';
    identity += std::to_string(counter);
    identity += ':';
    identity += std::to_string(total->total());
    records.emplace_back(std::move(identity), AIProvider::codex, *date, model, growth);
    return LineOutcome::recognized;
}

std::optional<AIQuotaSnapshot> AIUsageLogParser::codexQuotaSnapshot(const Json &rateLimits, Date observedAt,
                                                                    AIQuotaSource source)
{
    return codexQuotaSnapshotOf(&rateLimits, observedAt, source);
}

std::optional<AIQuotaSnapshot> AIUsageLogParser::claudeStatusLineSnapshot(const Json &rateLimits, Date observedAt)
{
    // The window lengths come from constants here, since the key itself says which window it is;
    // the object only has to supply the percentage and, if present, the reset time.
    auto shortWindow = quotaWindowOf(member(&rateLimits, "five_hour"), "used_percentage",
                                     std::optional<std::int64_t>(AIQuotaWindow::kFiveHourDurationMinutes));
    auto weeklyWindow = quotaWindowOf(member(&rateLimits, "seven_day"), "used_percentage",
                                      std::optional<std::int64_t>(AIQuotaWindow::kWeeklyDurationMinutes));
    // As with Codex, a single readable window suffices. No plan is read from these limits, so
    // `accountPlan` keeps its default.
    if (!shortWindow && !weeklyWindow)
        return std::nullopt;
    AIQuotaSnapshot snapshot;
    snapshot.provider = AIProvider::claude;
    snapshot.observedAt = observedAt;
    snapshot.source = AIQuotaSource::claudeStatusLine;
    snapshot.shortWindow = std::move(shortWindow);
    snapshot.weeklyWindow = std::move(weeklyWindow);
    return snapshot;
}

std::optional<Date> AIUsageLogParser::timestamp(const Json *value)
{
    // This and the functions below offer the shared reads for a plain nlohmann value, so callers
    // outside the line parser get the same limits and the same treatment of null pointers.
    return timestampOf(value);
}

std::optional<std::int64_t> AIUsageLogParser::tokenCount(const Json *value)
{
    return tokenCountOf(value);
}

std::optional<AITokenCounts> AIUsageLogParser::codexTokenCounts(const Json *usage)
{
    return codexTokenCountsOf(usage);
}

std::optional<AITokenCounts> AIUsageLogParser::claudeTokenCounts(const Json *usage)
{
    return claudeTokenCountsOf(usage);
}

std::optional<AIQuotaWindow> AIUsageLogParser::quotaWindow(const Json *object, std::string_view percentKey,
                                                           std::optional<std::int64_t> durationMinutes)
{
    return quotaWindowOf(object, percentKey, durationMinutes);
}

} // namespace ZazovoruVoda
