#pragma once

#include "QuorvelDarireri/AIUsage/AIUsageSession.h"

#include "ZazovoruVoda/AIUsage/AITokenPrice.h"
#include "ZazovoruVoda/AIUsage/AIUsageSourceConfiguration.h"
#include "ZazovoruVoda/Foundation/Date.h"

#include <QObject>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace ZazovoruVoda {
struct AITokenRecord;
} // namespace ZazovoruVoda

namespace QuorvelDarireri {

class AIUsageModel;
class UrlOpening;

/// The AI module's sources: the two source configurations (`sources.json`), the model prices
/// (`model-prices.json`) and the data folder's documents with the files whose reading failed. Part of an
/// `AIUsageModel`, on the GUI thread; a change of the configurations restarts the model's refresh, and a refused
/// write sets the model's `errorMessage`.
class AIUsageSourcesModel final : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *kStorageMessage =
        "AI 本机文件读取失败，原文件已保留并暂停对应写入。请在 AI 用量的数据源中查看恢复说明。";
    static constexpr const char *kStorageRecoveryInstructions =
        "原文件已保留，对应文件的写入已暂停。请先退出 Quorvel，备份下列原文件，再修复文件或将损坏文件移出此目录，"
        "重新打开 Quorvel。移走文件会重新建立该项数据，不会恢复旧记录。";

    /// Told when the sources document cannot be written; the stored settings stay.
    static constexpr const char *kSourcesSaveFailed = "来源设置保存失败，已保留原设置。";

    /// `directory` is the AI data folder; `urlOpener` opens it (none opens nothing).
    AIUsageSourcesModel(AIUsageModel &owner, AIUsageSession &session, std::filesystem::path directory,
                        UrlOpening *urlOpener);

    const std::vector<ZazovoruVoda::AIUsageSourceConfiguration> &configurations() const { return m_configurations; }
    const ZazovoruVoda::AIUsageSourceConfiguration &configuration(ZazovoruVoda::AIProvider provider) const;
    const std::vector<ZazovoruVoda::AITokenPrice> &prices() const { return m_prices; }
    /// The prices by their key ("claude:…" before "codex:…", then the model in code-point order); equal keys keep
    /// their stored order.
    std::vector<ZazovoruVoda::AITokenPrice> pricesByKey() const;
    /// AI data files whose reading failed and whose writing is paused, with the message of each.
    const std::map<std::string, std::string> &storageReadErrors() const { return m_storageReadErrors; }
    std::string storageRecoveryInstructions() const { return kStorageRecoveryInstructions; }
    const std::filesystem::path &directory() const { return m_directory; }
    /// Where the status-line adapter and the program's own status-line mode write Claude's readings.
    std::filesystem::path claudeQuotaFile() const { return m_directory / "claude-quota.json"; }
    void openDataDirectory() const;
    /// The vendor's page on how Claude Code signs in, which the help dialog links to.
    static constexpr const char *kClaudeLoginHelpAddress = "https://docs.anthropic.com/en/docs/claude-code/iam";
    void openClaudeLoginHelp() const;
    /// The `statusLine` entry of Claude Code's `settings.json` that runs `program` in its status-line mode and
    /// writes the readings to `claudeQuotaFile()`: the key, a colon and the JSON object, with both paths quoted for
    /// the shell that runs the command.
    std::string claudeStatusLineEntry(const std::filesystem::path &program) const;
    /// Points the Claude source's quota file at `claudeQuotaFile()`, which the program's status-line mode writes,
    /// as the export of the adapter does (a switched-off source reads it once switched on); false as
    /// `updateConfiguration`.
    bool useClaudeStatusLineFile();
    /// What "复制设置" puts on the clipboard: `claudeStatusLineEntry(program)`, with the Claude source pointed at the
    /// file that entry's command writes (`useClaudeStatusLineFile`). The entry is answered even when the settings
    /// could not be saved (the model's message then says so): the first file the command writes still connects.
    std::string copyClaudeStatusLineEntry(const std::filesystem::path &program);
    /// Called as a refresh starts: when `claudeQuotaFile()` has come into being since the last look (the first
    /// reading of a status line set up by hand) and the Claude source reads no quota file, points the source at it
    /// without restarting the refresh. A file already there at the first look, or one the person disconnected, is
    /// left alone.
    void adoptFirstStatusLineFile();

    /// Creates the data folder (0700) and reads `sources.json` over the two defaults and `model-prices.json`; a
    /// folder that cannot be made marks every document unreadable, a damaged sources document switches both
    /// sources off for this run.
    void load(const std::filesystem::path &home, const std::filesystem::path &claudeSettingsDirectory,
              ZazovoruVoda::Date now);
    /// Lists the file among `storageReadErrors` with its message; it is never written again this run.
    void markUnreadable(const std::string &fileName);

    /// The one writer of `sources.json` and `model-prices.json`: refuses a file listed in `storageReadErrors`
    /// with its message, otherwise writes atomically with 0600 from creation. Throws `AIUsageError` or
    /// `FileError`.
    void writeDataFile(const std::string &bytes, const std::string &fileName);
    /// Applies `change` to the provider's entry, writes `sources.json` and restarts the refresh; false (and
    /// `errorMessage` set) when the write failed, with the settings unchanged.
    bool updateConfiguration(ZazovoruVoda::AIProvider provider,
                             const std::function<void(ZazovoruVoda::AIUsageSourceConfiguration &)> &change);
    /// Writes and holds the change as `updateConfiguration`, without restarting the refresh or telling it.
    bool storeConfiguration(ZazovoruVoda::AIProvider provider,
                            const std::function<void(ZazovoruVoda::AIUsageSourceConfiguration &)> &change);
    /// Replaces one configuration whole; as `updateConfiguration`.
    bool saveConfiguration(const ZazovoruVoda::AIUsageSourceConfiguration &configuration);
    bool setDeclaredPlan(std::optional<ZazovoruVoda::AIAccountPlan> plan, ZazovoruVoda::AIProvider provider);
    /// Throws `AIUsageError` or `FileError` unless the file may be read as a quota JSON file.
    static void chooseQuotaFile(const std::filesystem::path &file);
    /// The stored configuration after a preview of `previewed` is confirmed: a single import takes only its
    /// manual reading and note.
    static ZazovoruVoda::AIUsageSourceConfiguration
    confirmedConfiguration(const ZazovoruVoda::AIUsageSourceConfiguration &stored,
                           const ZazovoruVoda::AIUsageSourceConfiguration &previewed, bool singleImport);

    /// Puts one price into the table and `model-prices.json` (a changed one moves to the end); false with
    /// `errorMessage` set, and the table unchanged, when the document cannot be written.
    bool storePrice(const ZazovoruVoda::AITokenPrice &price);
    /// Takes the price with `id` out of the table and the document; as `storePrice`.
    bool removePrice(const std::string &id);
    /// The estimated cost in US dollars of the records with a price, and how many had one.
    std::pair<double, std::int64_t> estimatedCost(const std::vector<ZazovoruVoda::AITokenRecord> &records) const;

Q_SIGNALS:
    /// A published value of the AI model changed.
    void changed();

private:
    /// Sets the model's message to the file's own refusal, else `fallback`, and tells the change.
    void failWrite(const std::string &fileName, const char *fallback);
    /// Writes `prices` as the whole table, then holds them; false with `failure` told when the write fails.
    bool replacePrices(std::vector<ZazovoruVoda::AITokenPrice> prices, const char *failure);

    AIUsageModel &m_owner;
    AIUsageSession &m_session;
    std::filesystem::path m_directory;
    UrlOpening *m_urlOpener = nullptr;
    std::vector<ZazovoruVoda::AIUsageSourceConfiguration> m_configurations;
    std::vector<ZazovoruVoda::AITokenPrice> m_prices;
    std::map<std::string, std::string> m_storageReadErrors;
    /// Whether `claudeQuotaFile()` was there at the last look (set by `load`).
    bool m_statusLineFileSeen = false;
};

} // namespace QuorvelDarireri
