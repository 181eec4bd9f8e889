// The prices page's form: editing one price with its unsaved-changes question, saved into the table of
// `model-prices.json`.
#include "QuorvelDarireri/AIUsage/AIUsagePriceEditingModel.h"

#include "QuorvelDarireri/AIUsage/AIUsageModel.h"

#include "ZazovoruVoda/AIUsage/AIUsageDocuments.h"
#include "ZazovoruVoda/AIUsage/AIUsageError.h"
#include "ZazovoruVoda/Foundation/Text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

namespace {

constexpr const char *kAllFourPrices = "四项单价均需填写；确认免费时可填 0。未配置的模型不参与估算。";
constexpr const char *kInvalidPrice = "请填写有效模型及 0–100000 USD / 百万 Token 的单价。";
constexpr const char *kPriceSaved = "单价已保存，API 等价估算已更新。";

/// A whole number in the C locale as typed: no blanks, no grouping; "inf" and "nan" read and are refused later as
/// not finite.
std::optional<double> priceNumber(std::string_view text)
{
    if (text.size() >= 2 && text.front() == '+' && text[1] != '-' && text[1] != '+')
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (end != text.data() + text.size())
        return std::nullopt;
    if (error == std::errc::result_out_of_range)
        return HUGE_VAL; // refused as beyond the range
    if (error != std::errc())
        return std::nullopt;
    return value;
}

/// The shortest text that reads back as the same number; a whole number keeps ".0", very small and very large
/// ones take an exponent.
std::string priceText(double value)
{
    char buffer[64];
    const double magnitude = std::fabs(value);
    const bool exponent = value != 0 && (magnitude < 1e-4 || magnitude >= 1e16);
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value,
                                            exponent ? std::chars_format::scientific : std::chars_format::fixed);
    std::string text(buffer, error == std::errc() ? end : buffer);
    if (!exponent && text.find('.') == std::string::npos)
        text += ".0";
    return text;
}

} // namespace

AIUsagePriceEditingModel::AIUsagePriceEditingModel(AIUsageModel &owner, AIUsageSession &session)
    : m_owner(owner), m_session(session)
{
}

std::vector<std::string> AIUsagePriceEditingModel::modelNames(AIProvider provider) const
{
    std::vector<std::string> names;
    for (const auto &record : m_owner.tokens().records())
        if (record.provider == provider)
            names.push_back(record.model);
    for (const auto &price : m_owner.sources().prices())
        if (price.provider == provider)
            names.push_back(price.model);
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

void AIUsagePriceEditingModel::loadPriceDraft(AIProvider provider, const std::string &model)
{
    AIPriceEditingDraft draft{provider, model, {}, {}, {}, {}};
    const auto stored =
        std::find_if(m_owner.sources().prices().begin(), m_owner.sources().prices().end(),
                     [&](const AITokenPrice &price) { return price.provider == provider && price.model == model; });
    if (stored != m_owner.sources().prices().end()) {
        draft.input = priceText(stored->inputPerMillion);
        draft.output = priceText(stored->outputPerMillion);
        draft.cacheRead = priceText(stored->cacheReadPerMillion);
        draft.cacheWrite = priceText(stored->cacheWritePerMillion);
    }
    m_priceDraft = draft;
    m_priceBaseline = draft;
    m_priceMessage.reset();
    m_session.announce();
}

void AIUsagePriceEditingModel::selectPrice(AIProvider provider, const std::string &model)
{
    if (!hasUnsavedPriceChanges()) {
        loadPriceDraft(provider, model);
        return;
    }
    m_pendingPriceChoice = std::make_pair(provider, model);
    m_pendingPriceBack = false;
    m_confirmDiscardPrice = true;
    m_session.announce();
}

void AIUsagePriceEditingModel::requestPriceBack()
{
    m_pendingPriceChoice.reset();
    m_pendingPriceBack = true;
    m_confirmDiscardPrice = true;
    m_session.announce();
}

void AIUsagePriceEditingModel::confirmPriceDiscard()
{
    m_confirmDiscardPrice = false;
    if (m_pendingPriceChoice) {
        const auto [provider, model] = *m_pendingPriceChoice;
        loadPriceDraft(provider, model);
    } else {
        m_priceDraft = m_priceBaseline;
        if (m_pendingPriceBack)
            m_owner.navigation().stepBack();
    }
    m_pendingPriceChoice.reset();
    m_pendingPriceBack = false;
    m_session.announce();
}

void AIUsagePriceEditingModel::keepEditingPrice()
{
    m_confirmDiscardPrice = false;
    m_session.announce();
}

bool AIUsagePriceEditingModel::savePrice()
{
    // All four are required: an empty cache price is not a free one, or the estimate would price cache tokens at 0
    // without the user saying so ("0" says it).
    const auto input = priceNumber(m_priceDraft.input);
    const auto output = priceNumber(m_priceDraft.output);
    const auto cacheRead = priceNumber(m_priceDraft.cacheRead);
    const auto cacheWrite = priceNumber(m_priceDraft.cacheWrite);
    if (!input || !output || !cacheRead || !cacheWrite) {
        m_priceMessage = kAllFourPrices;
        m_session.announce();
        return false;
    }
    // Blank as a person sees it, an ideographic space typed with a Chinese input method among it: a model name
    // with one around it is the same model, and one of blanks alone is no name.
    const std::string model = Text::trimmed(m_priceDraft.model);
    AITokenPrice price;
    try {
        price = AITokenPrice::make(m_priceDraft.provider, model, *input, *output, *cacheRead, *cacheWrite);
    } catch (const AIUsageError &) {
        m_priceMessage = kInvalidPrice;
        m_session.announce();
        return false;
    }
    // A refused write says so in `errorMessage`; the form's line keeps what it said before.
    if (!m_owner.sources().storePrice(price))
        return false;
    m_priceDraft.model = model;
    m_priceBaseline = m_priceDraft;
    m_priceMessage = kPriceSaved;
    m_session.announce();
    return true;
}

bool AIUsagePriceEditingModel::deletePrice(const std::string &id)
{
    if (!m_owner.sources().removePrice(id))
        return false;
    if (std::string(rawValue(m_priceDraft.provider)) + ":" + m_priceDraft.model == id)
        loadPriceDraft(m_priceDraft.provider, m_priceDraft.model);
    if (std::optional<AIUsageDialog> &dialog = m_session.dialog;
        dialog && dialog->kind == AIUsageDialog::Kind::removePrice)
        dialog.reset();
    m_session.announce();
    return true;
}

} // namespace QuorvelDarireri
