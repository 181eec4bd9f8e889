// Feeds arbitrary bytes to the status-line processing, which writes into a folder of its own. Its refusals (the AI
// usage error, the JSON reader's error) are expected; any other exception, a sanitizer report, or an accepted
// input whose written file does not read back as the windows the printed line names is a fault.

#include "ZazovoruVoda/AIUsage/AIUsageError.h"
#include "ZazovoruVoda/AIUsage/AIUsageLogParser.h"
#include "ZazovoruVoda/AIUsage/ClaudeQuotaStatusLine.h"
#include "ZazovoruVoda/Foundation/CodingError.h"
#include "ZazovoruVoda/Foundation/Json.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

using namespace ZazovoruVoda;

namespace {

const std::filesystem::path &outputFile()
{
    static const std::filesystem::path path = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "quorvel-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        return std::filesystem::path(pattern) / "AIUsage" / "claude-quota.json";
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const Date now = Date::fromUnixSeconds(1792404000);
    std::error_code ignored;
    std::filesystem::remove(outputFile(), ignored);

    std::string text;
    try {
        text = ClaudeQuotaStatusLine::process(bytes, outputFile(), now);
    } catch (const AIUsageError &) {
        return 0;
    } catch (const DecodingError &) {
        return 0;
    }
    const bool written = std::filesystem::exists(outputFile());
    if (text == ClaudeQuotaStatusLine::kUnavailableText) {
        if (written)
            std::abort();
        return 0;
    }
    if (!written)
        std::abort();

    // The written document must give the same reading, and so the same line, when it is processed again.
    std::ifstream in(outputFile(), std::ios::binary);
    const std::string document((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const Json parsed = Json::parse(document, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object() || parsed.size() != 2 || !parsed.contains("observedAt"))
        std::abort();
    const auto again = AIUsageLogParser::claudeStatusLineSnapshot(parsed.at("rate_limits"), now);
    const auto first = AIUsageLogParser::claudeStatusLineSnapshot(Json::parse(bytes).at("rate_limits"), now);
    if (!again || !first || *again != *first)
        std::abort();
    if (ClaudeQuotaStatusLine::process(document, outputFile(), now) != text)
        std::abort();
    return 0;
}
