#include "ZazovoruVoda/AIUsage/AITokenPrice.h"

#include "ZazovoruVoda/AIUsage/AIUsageError.h"
#include "ZazovoruVoda/Foundation/Text.h"

#include <cmath>

namespace ZazovoruVoda {

namespace {

bool isValidPrice(double price)
{
    return std::isfinite(price) && price >= 0 && price <= AITokenPrice::kMaximumPricePerMillion;
}

} // namespace

AITokenPrice AITokenPrice::make(AIProvider provider, std::string model, double inputPerMillion, double outputPerMillion,
                                double cacheReadPerMillion, double cacheWritePerMillion)
{
    const bool modelValid =
        !model.empty() && Text::isValidUtf8(model) && Text::characterCount(model) <= kMaximumModelCharacters;
    if (!modelValid || !isValidPrice(inputPerMillion) || !isValidPrice(outputPerMillion) ||
        !isValidPrice(cacheReadPerMillion) || !isValidPrice(cacheWritePerMillion))
        throw AIUsageError::invalid("请填写有效模型及 0–100000 USD / 百万 Token 的单价。");
    return AITokenPrice{provider,         std::move(model),    inputPerMillion,
                        outputPerMillion, cacheReadPerMillion, cacheWritePerMillion};
}

std::string AITokenPrice::id() const
{
    return std::string(rawValue(provider)) + ":" + model;
}

double AITokenPrice::cost(const AITokenCounts &counts) const
{
    double total =
        static_cast<double>(counts.input) * inputPerMillion + static_cast<double>(counts.output) * outputPerMillion;
    total += static_cast<double>(counts.cacheRead) * cacheReadPerMillion;
    total += static_cast<double>(counts.cacheWrite) * cacheWritePerMillion;
    return total / 1'000'000;
}

AITokenPrice AITokenPrice::fromJson(const Json &json, const std::string &path)
{
    const JsonObjectReader reader(json, path);
    AITokenPrice price;
    price.provider = reader.required<AIProvider>("provider");
    price.model = reader.required<std::string>("model");
    price.inputPerMillion = reader.required<double>("inputPerMillion");
    price.outputPerMillion = reader.required<double>("outputPerMillion");
    price.cacheReadPerMillion = reader.required<double>("cacheReadPerMillion");
    price.cacheWritePerMillion = reader.required<double>("cacheWritePerMillion");
    return price;
}

Json AITokenPrice::toJson() const
{
    return Json{{"provider", encodeJson(provider)},           {"model", model},
                {"inputPerMillion", inputPerMillion},         {"outputPerMillion", outputPerMillion},
                {"cacheReadPerMillion", cacheReadPerMillion}, {"cacheWritePerMillion", cacheWritePerMillion}};
}

} // namespace ZazovoruVoda
