#pragma once

#include "ZazovoruVoda/AIUsage/AIQuotaSnapshot.h"
#include "ZazovoruVoda/AIUsage/AITokenPrice.h"
#include "ZazovoruVoda/AIUsage/AIUsageSourceConfiguration.h"
#include "ZazovoruVoda/Foundation/Date.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ZazovoruVoda {

/// The three documents the AI usage model reads once at start: `sources.json`, `quota-history.json` and
/// `model-prices.json`, each a bare JSON array. A file is read only when it is a plain regular file of at most
/// 4 MiB whose every record decodes and passes the content rules: one bad record rejects the whole file, and a
/// rejected file is never touched.
namespace AIUsageDocuments {

inline constexpr std::size_t kMaximumBytes = 4194304;
inline constexpr std::size_t kMaximumQuotaHistoryReadings = 8000;

inline constexpr const char *kSourcesFileName = "sources.json";
inline constexpr const char *kQuotaHistoryFileName = "quota-history.json";
inline constexpr const char *kPricesFileName = "model-prices.json";
inline constexpr const char *kTokenLedgerFileName = "token-ledger.json";
inline constexpr const char *kQuotaAlertsFileName = "quota-alerts.json";

/// What loading one document gave: its records, nothing for a missing file, or a refusal.
template <class T> struct Loaded
{
    std::optional<std::vector<T>> values;
    /// The file exists and was refused; the cause is only for logs and tests, the user sees `unreadableMessage`.
    bool unreadable = false;
    std::string cause;
};

/// The one message shown for a refused file, whatever the cause.
std::string unreadableMessage(const std::string &fileName);

/// Distinct providers, no blank sessions path, and every manual reading of its entry's provider and valid at
/// `now`. Throws `AIUsageError` with the first failure.
void validateConfigurations(const std::vector<AIUsageSourceConfiguration> &configurations, Date now);
/// At most 8,000 readings, each valid at `now`.
void validateQuotaHistory(const std::vector<AIQuotaSnapshot> &history, Date now);
/// No two prices of one provider and exact model name; each price passes `AITokenPrice::make`.
void validatePrices(const std::vector<AITokenPrice> &prices);

/// Decode and validate a document's bytes; throw the decoder's error or `AIUsageError`.
std::vector<AIUsageSourceConfiguration> decodeConfigurations(std::string_view bytes, Date now);
std::vector<AIQuotaSnapshot> decodeQuotaHistory(std::string_view bytes, Date now);
std::vector<AITokenPrice> decodePrices(std::string_view bytes);

/// Compact arrays, absent optional fields left out: the bytes a save writes.
std::string encodeConfigurations(const std::vector<AIUsageSourceConfiguration> &configurations);
std::string encodePrices(const std::vector<AITokenPrice> &prices);

/// The file's bytes within the cap, or none when nothing stands at `file`. Throws `AIUsageError` for a link,
/// anything but a regular file or more than 4 MiB, `FileError` for other failures.
std::optional<std::string> readBytes(const std::filesystem::path &file);

Loaded<AIUsageSourceConfiguration> loadConfigurations(const std::filesystem::path &file, Date now);
Loaded<AIQuotaSnapshot> loadQuotaHistory(const std::filesystem::path &file, Date now);
Loaded<AITokenPrice> loadPrices(const std::filesystem::path &file);

} // namespace AIUsageDocuments
} // namespace ZazovoruVoda
