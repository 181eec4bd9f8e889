// Feeds arbitrary bytes to the session-log parser as lines of both assistants' logs, and to the status-line and
// time-stamp readers. The parser never throws; any exception, a sanitizer report, a negative count, or a repeated
// Codex line that counts twice is a fault.

#include "ZazovoruVoda/AIUsage/AIUsageLogParser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace ZazovoruVoda;

namespace {

void checkRecords(const AIUsageLogParser &parser)
{
    for (const auto &record : parser.records) {
        const auto &t = record.tokens;
        if (t.input < 0 || t.output < 0 || t.cacheRead < 0 || t.cacheWrite < 0 || t.total() < 1)
            std::abort();
        if (t.input > 1000000000000 || t.output > 1000000000000 || t.cacheRead > 1000000000000 ||
            t.cacheWrite > 1000000000000)
            std::abort();
    }
    for (const auto &snapshot : parser.snapshots)
        for (const auto &window : snapshot.windows())
            if (!(window.usedPercent >= 0 && window.usedPercent <= 100) || window.durationMinutes < 1 ||
                window.durationMinutes > AIQuotaWindow::kMaximumDurationMinutes)
                std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);

    // The whole input as one line, for each assistant; a Codex line read twice in a row adds no second record.
    for (const AIProvider provider : {AIProvider::claude, AIProvider::codex}) {
        AIUsageLogParser parser;
        parser.consume(bytes, provider, "key", Date{1});
        if (parser.records.size() > 1)
            std::abort();
        if (provider == AIProvider::codex) {
            const auto records = parser.records.size();
            const auto counter = parser.counter;
            parser.consume(bytes, provider, "key", Date{1});
            if (parser.records.size() != records || parser.counter != counter)
                std::abort();
        }
        checkRecords(parser);
    }

    // The input cut at line feeds, as a log file; each line read both on its own and where it lies in the input,
    // followed by the lines after it, as the log reader hands it over: the bytes after a line never change it.
    std::string buffer(bytes);
    buffer.append(64, '"');
    for (const AIProvider provider : {AIProvider::claude, AIProvider::codex}) {
        AIUsageLogParser parser;
        AIUsageLogParser inPlace;
        std::string_view rest(buffer.data(), bytes.size());
        while (!rest.empty()) {
            const auto lineFeed = rest.find('\n');
            const std::string_view line = rest.substr(0, lineFeed);
            const auto outcome = parser.consume(line, provider, "key");
            const auto readable = static_cast<std::size_t>(buffer.data() + buffer.size() - line.data());
            if (inPlace.consumePadded(line, readable, provider, "key") != outcome || !(inPlace == parser))
                std::abort();
            if (lineFeed == std::string_view::npos)
                break;
            rest.remove_prefix(lineFeed + 1);
        }
        checkRecords(parser);
    }

    const Json json = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (!json.is_discarded()) {
        const auto date = AIUsageLogParser::timestamp(&json);
        if (json.is_boolean() && date)
            std::abort();
        if (json.is_object()) {
            if (const auto snapshot = AIUsageLogParser::claudeStatusLineSnapshot(json, Date{1})) {
                if (snapshot->source != AIQuotaSource::claudeStatusLine)
                    std::abort();
            }
            (void)AIUsageLogParser::codexQuotaSnapshot(json, Date{1}, AIQuotaSource::localSession);
        }
    }
    return 0;
}
