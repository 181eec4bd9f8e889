#include "ZazovoruVoda/ServiceUsage/APIBalanceAmount.h"

#include "ZazovoruVoda/ServiceUsage/APIBalanceFailure.h"

namespace ZazovoruVoda {
namespace {

constexpr std::size_t kMaximumIntegerDigits = 18;
constexpr std::size_t kMaximumFractionDigits = 12;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

/// The number of leading ASCII digits of `text` from `start`.
std::size_t digitRun(std::string_view text, std::size_t start)
{
    std::size_t end = start;
    while (end < text.size() && isDigit(text[end]))
        ++end;
    return end - start;
}

bool isBalanceText(std::string_view text)
{
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-')
        ++i;
    const std::size_t integerDigits = digitRun(text, i);
    if (integerDigits < 1 || integerDigits > kMaximumIntegerDigits)
        return false;
    i += integerDigits;
    if (i == text.size())
        return true;
    if (text[i] != '.')
        return false;
    ++i;
    const std::size_t fractionDigits = digitRun(text, i);
    return fractionDigits >= 1 && fractionDigits <= kMaximumFractionDigits && i + fractionDigits == text.size();
}

} // namespace

std::optional<Decimal> APIBalanceAmount::decimal(std::string_view text)
{
    if (!isBalanceText(text))
        return std::nullopt;
    return Decimal::parse(text);
}

void APIBalanceAmount::validate() const
{
    if (currency != "CNY" && currency != "USD")
        throw APIBalanceFailure::invalidResponse();
    const auto total = totalValue();
    const auto granted = grantedValue();
    const auto toppedUp = toppedUpValue();
    if (!total || !granted || !toppedUp || *total != *granted + *toppedUp)
        throw APIBalanceFailure::invalidResponse();
}

APIBalanceAmount APIBalanceAmount::fromJson(const Json &json, const std::string &path)
{
    const JsonObjectReader reader(json, path);
    return APIBalanceAmount{reader.required<std::string>("currency"), reader.required<std::string>("totalBalance"),
                            reader.required<std::string>("grantedBalance"),
                            reader.required<std::string>("toppedUpBalance")};
}

Json APIBalanceAmount::toJson() const
{
    return Json{{"currency", currency},
                {"totalBalance", totalBalance},
                {"grantedBalance", grantedBalance},
                {"toppedUpBalance", toppedUpBalance}};
}

} // namespace ZazovoruVoda
