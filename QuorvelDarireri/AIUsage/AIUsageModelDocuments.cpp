#include "QuorvelDarireri/AIUsage/AIUsageModel.h"

#include "ZazovoruVoda/AIUsage/AIUsageDocuments.h"
#include "ZazovoruVoda/AIUsage/AIUsageError.h"
#include "ZazovoruVoda/Foundation/FileError.h"
#include "ZazovoruVoda/Storage/ProtectedAtomicFile.h"

#include <algorithm>
#include <exception>

// The model's documents: the sources and their connections, and the model prices.

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

// ----- documents and sources -----

void AIUsageModel::writeDataFile(const std::string &bytes, const std::string &fileName)
{
    if (const auto found = m_storageReadErrors.find(fileName); found != m_storageReadErrors.end())
        throw AIUsageError::invalid(found->second);
    // The one atomic writer: the temporary file is owner-only from its creation, so there is no later chmod that
    // could fail after the new content is already in place.
    ProtectedAtomicFile::write(bytes, m_directory / fileName);
}

bool AIUsageModel::updateConfiguration(AIProvider provider,
                                       const std::function<void(AIUsageSourceConfiguration &)> &change)
{
    auto copy = m_configurations;
    for (auto &configuration : copy)
        if (configuration.provider == provider)
            change(configuration);
    try {
        writeDataFile(AIUsageDocuments::encodeConfigurations(copy), AIUsageDocuments::kSourcesFileName);
    } catch (const std::exception &) {
        const auto found = m_storageReadErrors.find(AIUsageDocuments::kSourcesFileName);
        m_errorMessage = found != m_storageReadErrors.end() ? found->second : std::string(kSourcesSaveFailed);
        announce();
        return false;
    }
    m_configurations = std::move(copy);
    restartRefresh();
    announce();
    return true;
}

bool AIUsageModel::saveConfiguration(const AIUsageSourceConfiguration &configuration)
{
    return updateConfiguration(configuration.provider,
                               [&](AIUsageSourceConfiguration &stored) { stored = configuration; });
}

void AIUsageModel::removeQuotaFile(AIProvider provider)
{
    if (updateConfiguration(provider, [](AIUsageSourceConfiguration &stored) { stored.quotaPath.reset(); }) &&
        provider == AIProvider::claude) {
        m_claudeQuotaSyncMessage.reset();
        announce();
    }
}

bool AIUsageModel::setDeclaredPlan(std::optional<AIAccountPlan> plan, AIProvider provider)
{
    return updateConfiguration(provider, [plan](AIUsageSourceConfiguration &stored) { stored.declaredPlan = plan; });
}

bool AIUsageModel::setSourceEnabled(AIProvider provider, bool enabled)
{
    return updateConfiguration(provider, [enabled](AIUsageSourceConfiguration &stored) { stored.enabled = enabled; });
}

void AIUsageModel::chooseQuotaFile(const std::filesystem::path &file)
{
    AIQuotaFileCheck::check(file);
}

AISubscriptionConnectionResult AIUsageModel::recordConnectionResult(const AISubscriptionConnectionResult &result,
                                                                    AIProvider provider)
{
    m_subscriptionConnectionResults.insert_or_assign(provider, result);
    switch (result.kind) {
    case AISubscriptionConnectionResult::Kind::authorizationRequired:
    case AISubscriptionConnectionResult::Kind::failed:
        m_errorMessage = result.message;
        if (provider == AIProvider::claude)
            m_claudeQuotaSyncMessage.reset();
        break;
    case AISubscriptionConnectionResult::Kind::ready:
    case AISubscriptionConnectionResult::Kind::waiting:
        m_errorMessage.reset();
        if (provider == AIProvider::claude)
            m_claudeQuotaSyncMessage = result.message;
        break;
    }
    announce();
    return result;
}

AIUsageSourceConfiguration AIUsageModel::confirmedConfiguration(const AIUsageSourceConfiguration &stored,
                                                                const AIUsageSourceConfiguration &previewed,
                                                                bool singleImport)
{
    if (!singleImport)
        return previewed;
    AIUsageSourceConfiguration made = stored;
    made.manualSnapshot = previewed.manualSnapshot;
    made.manualNote = previewed.manualNote;
    return made;
}

void AIUsageModel::connectClaudeSubscription(ClaudeConnectionAction action,
                                             std::function<void(AISubscriptionConnectionResult)> done)
{
    m_connectingSubscriptions.insert(AIProvider::claude);
    if (!configuration(AIProvider::claude).enabled && !setSourceEnabled(AIProvider::claude, true)) {
        m_connectingSubscriptions.erase(AIProvider::claude);
        const auto result = recordConnectionResult(
            AISubscriptionConnectionResult::failed(m_errorMessage.value_or(kSourcesSaveFailed)), AIProvider::claude);
        if (done)
            done(result);
        return;
    }
    const std::int64_t generation = ++m_claudeSubscriptionGeneration;
    m_isRefreshingClaudeSubscription = true;
    QPointer<AIUsageModel> model(this);
    auto answer = [model, generation, done](ClaudeSubscriptionReading reading) {
        ModelWork::post(model, [generation, done, reading = std::move(reading)](AIUsageModel &self) {
            self.m_connectingSubscriptions.erase(AIProvider::claude);
            if (generation == self.m_claudeSubscriptionGeneration)
                self.storeClaudeReading(reading);
            AISubscriptionConnectionResult result = AISubscriptionConnectionResult::failed(reading.message());
            switch (reading.kind()) {
            case ClaudeSubscriptionReading::Kind::ready:
                result = AISubscriptionConnectionResult::ready(
                    self.subscriptionReadyMessage(AIProvider::claude).value_or("Claude 订阅额度已连接。"));
                break;
            case ClaudeSubscriptionReading::Kind::loginRequired:
                result = AISubscriptionConnectionResult::authorizationRequired(reading.message());
                break;
            case ClaudeSubscriptionReading::Kind::unavailable:
            case ClaudeSubscriptionReading::Kind::failed:
                break;
            }
            result = self.recordConnectionResult(result, AIProvider::claude);
            if (done)
                done(result);
        });
    };
    switch (action) {
    case ClaudeConnectionAction::check:
        m_claudeSubscription->refresh(answer);
        break;
    case ClaudeConnectionAction::signIn:
        m_claudeSubscription->signIn(answer);
        break;
    case ClaudeConnectionAction::signInSeparately:
        m_claudeSubscription->signInSeparately(answer);
        break;
    case ClaudeConnectionAction::useLocalLogin:
        m_claudeSubscription->useLocalLogin(answer);
        break;
    }
}

// ----- prices -----

bool AIUsageModel::savePrice()
{
    const auto number = [](const std::string &text, double &value) {
        if (text.empty())
            return false;
        char *end = nullptr;
        value = std::strtod(text.c_str(), &end);
        return end != nullptr && *end == '\0';
    };
    std::vector<AITokenPrice> prices = m_prices;
    try {
        double input = 0;
        double output = 0;
        double cacheRead = 0;
        double cacheWrite = 0;
        std::string model = m_priceDraft.model;
        model.erase(0, model.find_first_not_of(" \t\n\r"));
        model.erase(model.find_last_not_of(" \t\n\r") + 1);
        if (!number(m_priceDraft.input, input) || !number(m_priceDraft.output, output) ||
            !number(m_priceDraft.cacheRead.empty() ? "0" : m_priceDraft.cacheRead, cacheRead) ||
            !number(m_priceDraft.cacheWrite.empty() ? "0" : m_priceDraft.cacheWrite, cacheWrite))
            throw AIUsageError::invalid("请填写有效模型及 0–100000 USD / 百万 Token 的单价。");
        const AITokenPrice price =
            AITokenPrice::make(m_priceDraft.provider, model, input, output, cacheRead, cacheWrite);
        std::erase_if(prices, [&](const AITokenPrice &stored) { return stored.id() == price.id(); });
        prices.push_back(price);
        writeDataFile(AIUsageDocuments::encodePrices(prices), AIUsageDocuments::kPricesFileName);
    } catch (const AIUsageError &error) {
        m_priceMessage = error.message();
        announce();
        return false;
    } catch (const std::exception &error) {
        m_priceMessage = std::string("模型单价保存失败：") + error.what();
        announce();
        return false;
    }
    m_prices = std::move(prices);
    m_priceMessage = "已保存模型单价。";
    announce();
    return true;
}

bool AIUsageModel::deletePrice(const std::string &id)
{
    std::vector<AITokenPrice> prices = m_prices;
    std::erase_if(prices, [&](const AITokenPrice &stored) { return stored.id() == id; });
    try {
        writeDataFile(AIUsageDocuments::encodePrices(prices), AIUsageDocuments::kPricesFileName);
    } catch (const AIUsageError &error) {
        m_priceMessage = error.message();
        announce();
        return false;
    } catch (const std::exception &error) {
        m_priceMessage = std::string("模型单价删除失败：") + error.what();
        announce();
        return false;
    }
    m_prices = std::move(prices);
    if (m_dialog && m_dialog->kind == AIUsageDialog::Kind::removePrice)
        m_dialog.reset();
    announce();
    return true;
}

} // namespace QuorvelDarireri
