/*
 * Keeps the AI source configurations and the model prices in memory and in step with their
 * documents in the data folder. load fills both and records the documents that could not be read;
 * writeDataFile then refuses those names. A later change works on a copy, writes it, and takes it
 * over only once the write has succeeded, so a failed write leaves memory as it was. Such a
 * failure ends in failWrite, which puts a message into the shared session and announces it. load
 * has to run before configuration, because the list is empty until then.
 */
#include "QuorvelDarireri/AIUsage/AIUsageSourcesModel.h"

#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/Platform/FileManagerRevealing.h"
#include "QuorvelDarireri/Platform/UrlOpening.h"

#include "ZazovoruVoda/AIUsage/AIQuotaFileCheck.h"
#include "ZazovoruVoda/AIUsage/AITokenRecord.h"
#include "ZazovoruVoda/AIUsage/AIUsageDocuments.h"
#include "ZazovoruVoda/AIUsage/AIUsageError.h"
#include "ZazovoruVoda/Foundation/FileError.h"
#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/Storage/ProtectedAtomicFile.h"

#include <QPointer>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <exception>

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

namespace {

constexpr const char *kPriceSaveFailed = "模型单价保存失败，原设置已保留。";
constexpr const char *kPriceDeleteFailed = "模型单价删除失败。";

} // namespace

AIUsageSourcesModel::AIUsageSourcesModel(AIUsageModel &owner, AIUsageSession &session, std::filesystem::path directory,
                                         UrlOpening *urlOpener)
    : m_owner(owner), m_session(session), m_directory(std::move(directory)), m_urlOpener(urlOpener)
{
}

void AIUsageSourcesModel::load(const std::filesystem::path &home, const std::filesystem::path &claudeSettingsDirectory,
                               Date now)
{
    // The defaults also fix which providers exist: the document can only replace one of these two
    // entries, never add a third, and a provider missing from it keeps its default.
    m_configurations = {
        AIUsageSourceConfiguration{AIProvider::codex, true, (home / ".codex/sessions").string(), {}, {}, {}, {}},
        AIUsageSourceConfiguration{
            AIProvider::claude, true, (claudeSettingsDirectory / "projects").string(), {}, {}, {}, {}},
    };

    try {
        ProtectedAtomicFile::createFolders(m_directory);
        // A path that exists as something other than a folder takes the same branch as a failed
        // creation.
        if (!std::filesystem::is_directory(m_directory))
            throw FileError(FileError::Kind::createFolder, ENOTDIR, m_directory);
    } catch (const std::exception &) {
        // The list goes beyond the documents read below, so that a later writeDataFile of any of
        // the five is refused too.
        for (const char *name : {AIUsageDocuments::kSourcesFileName, AIUsageDocuments::kQuotaHistoryFileName,
                                 AIUsageDocuments::kPricesFileName, AIUsageDocuments::kTokenLedgerFileName,
                                 AIUsageDocuments::kQuotaAlertsFileName})
            markUnreadable(name);
    }

    if (!m_storageReadErrors.contains(AIUsageDocuments::kSourcesFileName)) {
        const auto loaded = AIUsageDocuments::loadConfigurations(m_directory / AIUsageDocuments::kSourcesFileName, now);
        if (loaded.unreadable)
            markUnreadable(AIUsageDocuments::kSourcesFileName);
        if (loaded.values)
            for (auto &configuration : m_configurations) {
                const auto found = std::find_if(loaded.values->begin(), loaded.values->end(), [&](const auto &read) {
                    return read.provider == configuration.provider;
                });
                if (found != loaded.values->end())
                    configuration = *found;
            }
    }
    // Asks the map instead of the loader's result, so a failed folder counts as well as a damaged
    // document. The sources are switched off in memory only; the document is not touched.
    if (m_storageReadErrors.contains(AIUsageDocuments::kSourcesFileName))
        for (auto &configuration : m_configurations)
            configuration.enabled = false;
    // Looks at the name itself without following a link, so a link does not count as the file. The
    // error_code form does not throw, and a missing file simply gives false. This first look is
    // the baseline for adoptFirstStatusLineFile.
    std::error_code statusLineError;
    m_statusLineFileSeen =
        std::filesystem::is_regular_file(std::filesystem::symlink_status(claudeQuotaFile(), statusLineError));

    if (!m_storageReadErrors.contains(AIUsageDocuments::kPricesFileName)) {
        const auto loaded = AIUsageDocuments::loadPrices(m_directory / AIUsageDocuments::kPricesFileName);
        if (loaded.unreadable)
            markUnreadable(AIUsageDocuments::kPricesFileName);
        if (loaded.values)
            m_prices = *loaded.values;
    }
}

void AIUsageSourcesModel::markUnreadable(const std::string &fileName)
{
    m_storageReadErrors.try_emplace(fileName, AIUsageDocuments::unreadableMessage(fileName));
}

// The reference points into m_configurations, which a successful storeConfiguration replaces: copy
// what is needed before changing a setting.
const AIUsageSourceConfiguration &AIUsageSourcesModel::configuration(AIProvider provider) const
{
    for (const auto &configuration : m_configurations)
        if (configuration.provider == provider)
            return configuration;
    // Set-up always holds one entry per provider.
    return m_configurations.front();
}

void AIUsageSourcesModel::openDataDirectory() const
{
    if (m_urlOpener == nullptr)
        return;
    // The desktop's opener says why nothing opened on its own stderr only; the page says it instead.
    m_urlOpener->openThen(QUrl::fromLocalFile(QString::fromStdString(m_directory.string())),
                          [sources = QPointer<const AIUsageSourcesModel>(this), folder = m_directory](bool opened) {
                              // The answer may come after this object is gone, which the QPointer
                              // shows; a successful opening needs no message.
                              if (!sources || opened)
                                  return;
                              sources->m_session.errorMessage =
                                  FileManagerRevealing::dataFolderUnavailableMessage(folder.string());
                              sources->m_session.announce();
                          });
}

void AIUsageSourcesModel::openClaudeLoginHelp() const
{
    const QUrl address(QString::fromLatin1(kClaudeLoginHelpAddress));
    if (m_urlOpener != nullptr && address.isValid())
        m_urlOpener->open(address);
}

namespace {

/// One word for the POSIX shell Claude Code hands the command to: single-quoted, with each quote closed, escaped
/// and opened again, so no path can end the word early or run anything.
std::string shellWord(const std::string &text)
{
    // For example, it's becomes 'it'\''s', and an empty text becomes '', which the shell still
    // takes as one word.
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

} // namespace

std::string AIUsageSourcesModel::claudeStatusLineEntry(const std::filesystem::path &program) const
{
    // Shell quoting comes first and JSON escaping second, the reverse of the order in which they
    // are undone. The path /a'b becomes '/a'\''b' here, and dump then doubles the backslash:
    // '/a'\\''b'.
    const std::string command = shellWord(program.string()) + " --claude-quota-statusline --claude-quota-output " +
                                shellWord(claudeQuotaFile().string());
    const ZazovoruVoda::Json entry = {{"type", "command"}, {"command", command}};
    // Indent -1 keeps the object on one line, false leaves non-ASCII path characters unescaped,
    // and replace substitutes U+FFFD for invalid UTF-8, where the default handler would throw.
    return "\"statusLine\": " + entry.dump(-1, ' ', false, ZazovoruVoda::Json::error_handler_t::replace);
}

bool AIUsageSourcesModel::useClaudeStatusLineFile()
{
    const std::string file = claudeQuotaFile().string();
    return updateConfiguration(ZazovoruVoda::AIProvider::claude,
                               [&file](ZazovoruVoda::AIUsageSourceConfiguration &claude) { claude.quotaPath = file; });
}

// An unset quota path compares unequal, so it is pointed at the file as well. When the path
// already matches, nothing is written and the refresh is not restarted. The result is ignored
// because failWrite has already published the message.
std::string AIUsageSourcesModel::copyClaudeStatusLineEntry(const std::filesystem::path &program)
{
    // Pasting the entry is the whole set-up the person does: the source must already read what its command writes.
    if (configuration(ZazovoruVoda::AIProvider::claude).quotaPath != claudeQuotaFile().string())
        (void)useClaudeStatusLineFile();
    return claudeStatusLineEntry(program);
}

// Reacts to the step from absent to present: a file missing at load and there now counts, while
// the next call finds the flag set and does nothing. The flag is stored before any return, so a
// file passed over now is not taken for a new one later. A file that goes away and comes back
// counts again.
void AIUsageSourcesModel::adoptFirstStatusLineFile()
{
    std::error_code error;
    const bool present = std::filesystem::is_regular_file(std::filesystem::symlink_status(claudeQuotaFile(), error));
    const bool appeared = present && !m_statusLineFileSeen;
    m_statusLineFileSeen = present;
    // The entry may have been copied from the page's text rather than by its button: the file its command writes
    // first is then the only sign of the set-up. A quota file the person chose stays theirs.
    if (!appeared || configuration(ZazovoruVoda::AIProvider::claude).quotaPath)
        return;
    // Stored without updateConfiguration, which would restart the refresh that is just starting.
    const std::string file = claudeQuotaFile().string();
    (void)storeConfiguration(ZazovoruVoda::AIProvider::claude,
                             [&file](ZazovoruVoda::AIUsageSourceConfiguration &claude) { claude.quotaPath = file; });
}

void AIUsageSourcesModel::writeDataFile(const std::string &bytes, const std::string &fileName)
{
    if (const auto found = m_storageReadErrors.find(fileName); found != m_storageReadErrors.end())
        throw AIUsageError::invalid(found->second);
    // The one atomic writer: the temporary file is owner-only from its creation, so there is no later chmod that
    // could fail after the new content is already in place. A link put at the document's name since it was read is
    // a damaged document: the write is refused and the link left as it is.
    ProtectedAtomicFile::writeDocument(bytes, m_directory / fileName);
}

void AIUsageSourcesModel::failWrite(const std::string &fileName, const char *fallback)
{
    // A recorded read error is the reason writeDataFile refused the document, so its message goes
    // before the general one.
    const auto found = m_storageReadErrors.find(fileName);
    m_session.errorMessage = found != m_storageReadErrors.end() ? found->second : std::string(fallback);
    m_session.announce();
}

bool AIUsageSourcesModel::updateConfiguration(AIProvider provider,
                                              const std::function<void(AIUsageSourceConfiguration &)> &change)
{
    if (!storeConfiguration(provider, change))
        return false;
    // Comes after the store, so the restarted refresh cannot begin with the old settings.
    m_owner.restartRefresh();
    m_session.announce();
    return true;
}

bool AIUsageSourcesModel::storeConfiguration(AIProvider provider,
                                             const std::function<void(AIUsageSourceConfiguration &)> &change)
{
    // The document is replaced whole, so the copy carries the other provider's entry along
    // unchanged. An exception thrown by change itself is not caught here and leaves the held
    // settings untouched.
    auto copy = m_configurations;
    for (auto &configuration : copy)
        if (configuration.provider == provider)
            change(configuration);
    try {
        writeDataFile(AIUsageDocuments::encodeConfigurations(copy), AIUsageDocuments::kSourcesFileName);
    } catch (const std::exception &) {
        failWrite(AIUsageDocuments::kSourcesFileName, kSourcesSaveFailed);
        return false;
    }
    m_configurations = std::move(copy);
    return true;
}

bool AIUsageSourcesModel::saveConfiguration(const AIUsageSourceConfiguration &configuration)
{
    return updateConfiguration(configuration.provider,
                               [&](AIUsageSourceConfiguration &stored) { stored = configuration; });
}

bool AIUsageSourcesModel::setDeclaredPlan(std::optional<AIAccountPlan> plan, AIProvider provider)
{
    return updateConfiguration(provider, [plan](AIUsageSourceConfiguration &stored) { stored.declaredPlan = plan; });
}

void AIUsageSourcesModel::chooseQuotaFile(const std::filesystem::path &file)
{
    // Only checks and stores nothing: returning without an exception is the whole answer.
    AIQuotaFileCheck::check(file);
}

AIUsageSourceConfiguration AIUsageSourcesModel::confirmedConfiguration(const AIUsageSourceConfiguration &stored,
                                                                       const AIUsageSourceConfiguration &previewed,
                                                                       bool singleImport)
{
    // Outside a single import the preview replaces everything. In one, starting from the stored
    // entry keeps its switch, quota path and declared plan even if the preview was made with other
    // values.
    if (!singleImport)
        return previewed;
    AIUsageSourceConfiguration made = stored;
    made.manualSnapshot = previewed.manualSnapshot;
    made.manualNote = previewed.manualNote;
    return made;
}

bool AIUsageSourcesModel::replacePrices(std::vector<AITokenPrice> prices, const char *failure)
{
    try {
        writeDataFile(AIUsageDocuments::encodePrices(prices), AIUsageDocuments::kPricesFileName);
    } catch (const std::exception &) {
        failWrite(AIUsageDocuments::kPricesFileName, failure);
        return false;
    }
    m_prices = std::move(prices);
    return true;
}

bool AIUsageSourcesModel::storePrice(const AITokenPrice &price)
{
    std::vector<AITokenPrice> prices = m_prices;
    // Removing the same id first keeps it unique: storing a new A into A, B, C gives B, C, A.
    std::erase_if(prices, [&](const AITokenPrice &stored) { return stored.id() == price.id(); });
    prices.push_back(price);
    if (!replacePrices(std::move(prices), kPriceSaveFailed))
        return false;
    m_session.announce();
    return true;
}

// An id that matches nothing still rewrites the document with the same prices and returns true.
bool AIUsageSourcesModel::removePrice(const std::string &id)
{
    std::vector<AITokenPrice> prices = m_prices;
    std::erase_if(prices, [&](const AITokenPrice &stored) { return stored.id() == id; });
    return replacePrices(std::move(prices), kPriceDeleteFailed);
}

std::vector<AITokenPrice> AIUsageSourcesModel::pricesByKey() const
{
    std::vector<AITokenPrice> sorted = m_prices;
    // std::string compares as unsigned bytes, which for UTF-8 equals code-point order. Sorting a
    // copy leaves m_prices in its stored order, which decides the match in estimatedCost if a
    // provider and model appear twice.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const AITokenPrice &a, const AITokenPrice &b) { return a.id() < b.id(); });
    return sorted;
}

// Takes the first price whose provider and model both match exactly. Records without one add to
// neither number: three records, two of them costing 0.5 and 0.25, give {0.75, 2}, so a count
// below the number of records shows that the total is partial. No records give {0, 0}.
std::pair<double, std::int64_t> AIUsageSourcesModel::estimatedCost(const std::vector<AITokenRecord> &records) const
{
    double total = 0;
    std::int64_t counted = 0;
    for (const auto &record : records) {
        const auto price = std::find_if(m_prices.begin(), m_prices.end(), [&](const AITokenPrice &stored) {
            return stored.provider == record.provider && stored.model == record.model;
        });
        if (price == m_prices.end())
            continue;
        total += price->cost(record.tokens);
        ++counted;
    }
    return {total, counted};
}

} // namespace QuorvelDarireri
