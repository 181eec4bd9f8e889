#include "ZazovoruVoda/AIUsage/AIUsageDocuments.h"

#include "ZazovoruVoda/AIUsage/AIDocumentFile.h"
#include "ZazovoruVoda/AIUsage/AIUsageError.h"
#include "ZazovoruVoda/AIUsage/AIUsageHistoryState.h"
#include "ZazovoruVoda/Foundation/FileError.h"
#include "ZazovoruVoda/Foundation/Text.h"

#include <sys/stat.h>

#include <cerrno>
#include <exception>
#include <set>

namespace ZazovoruVoda::AIUsageDocuments {

namespace {

/// Blank as a person sees it: nothing but Unicode white space and line breaks (an ideographic space typed with a
/// Chinese input method, a no-break space, a line separator).
bool isBlank(const std::string &text)
{
    return Text::trimmed(text).empty();
}

template <class T, class Decode> Loaded<T> load(const std::filesystem::path &file, Decode decode)
{
    Loaded<T> loaded;
    try {
        const std::optional<std::string> bytes = readBytes(file);
        if (!bytes)
            return loaded;
        loaded.values = decode(*bytes);
    } catch (const std::exception &error) {
        loaded.values.reset();
        loaded.unreadable = true;
        loaded.cause = error.what();
    }
    return loaded;
}

} // namespace

std::string unreadableMessage(const std::string &fileName)
{
    return fileName + " 无法读取或内容无效，已暂停此文件写入。原文件未更改；请备份后修复或移走原文件，再重启 Quorvel。";
}

void validateConfigurations(const std::vector<AIUsageSourceConfiguration> &configurations, Date now)
{
    std::set<AIProvider> providers;
    for (const auto &configuration : configurations)
        providers.insert(configuration.provider);
    if (providers.size() != configurations.size())
        throw AIUsageError::invalid("来源配置无效。");
    for (const auto &configuration : configurations)
        if (isBlank(configuration.sessionsPath))
            throw AIUsageError::invalid("来源配置无效。");
    for (const auto &configuration : configurations) {
        if (!configuration.manualSnapshot)
            continue;
        if (configuration.manualSnapshot->provider != configuration.provider)
            throw AIUsageError::invalid("来源与读数服务商不一致。");
        configuration.manualSnapshot->validate(now);
    }
}

void validateQuotaHistory(const std::vector<AIQuotaSnapshot> &history, Date now)
{
    if (history.size() > kMaximumQuotaHistoryReadings)
        throw AIUsageError::invalid("额度历史超过容量上限。");
    for (const auto &snapshot : history)
        snapshot.validate(now);
}

void validatePrices(const std::vector<AITokenPrice> &prices)
{
    std::set<std::string> keys;
    for (const auto &price : prices)
        if (!keys.insert(price.id()).second)
            throw AIUsageError::invalid("模型单价重复。");
    for (const auto &price : prices)
        AITokenPrice::make(price.provider, price.model, price.inputPerMillion, price.outputPerMillion,
                           price.cacheReadPerMillion, price.cacheWritePerMillion);
}

std::vector<AIUsageSourceConfiguration> decodeConfigurations(std::string_view bytes, Date now)
{
    auto configurations = decodeJson<std::vector<AIUsageSourceConfiguration>>(JsonDocument::parse(bytes));
    validateConfigurations(configurations, now);
    return configurations;
}

std::vector<AIQuotaSnapshot> decodeQuotaHistory(std::string_view bytes, Date now)
{
    auto history = AIUsageHistoryState::decodeQuotaHistory(bytes);
    validateQuotaHistory(history, now);
    return history;
}

std::vector<AITokenPrice> decodePrices(std::string_view bytes)
{
    auto prices = decodeJson<std::vector<AITokenPrice>>(JsonDocument::parse(bytes));
    validatePrices(prices);
    return prices;
}

std::string encodeConfigurations(const std::vector<AIUsageSourceConfiguration> &configurations)
{
    return JsonDocument::encodeCompact(encodeJson(configurations));
}

std::string encodePrices(const std::vector<AITokenPrice> &prices)
{
    return JsonDocument::encodeCompact(encodeJson(prices));
}

std::optional<std::string> readBytes(const std::filesystem::path &file)
{
    struct stat info
    {
    };
    if (::lstat(file.c_str(), &info) != 0) {
        if (errno == ENOENT)
            return std::nullopt;
        throw FileError::fromErrno(FileError::Kind::attributes, errno, file);
    }
    if (!S_ISREG(info.st_mode))
        throw AIUsageError::invalid("历史文件类型无效。");
    // The read itself refuses a file swapped for a link meanwhile and one that grew past the cap.
    return AIDocumentFile::read(file, kMaximumBytes, "历史文件超过读取上限。");
}

Loaded<AIUsageSourceConfiguration> loadConfigurations(const std::filesystem::path &file, Date now)
{
    return load<AIUsageSourceConfiguration>(file,
                                            [now](std::string_view bytes) { return decodeConfigurations(bytes, now); });
}

Loaded<AIQuotaSnapshot> loadQuotaHistory(const std::filesystem::path &file, Date now)
{
    return load<AIQuotaSnapshot>(file, [now](std::string_view bytes) { return decodeQuotaHistory(bytes, now); });
}

Loaded<AITokenPrice> loadPrices(const std::filesystem::path &file)
{
    return load<AITokenPrice>(file, [](std::string_view bytes) { return decodePrices(bytes); });
}

} // namespace ZazovoruVoda::AIUsageDocuments
