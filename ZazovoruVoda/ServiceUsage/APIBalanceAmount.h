#pragma once

#include "ZazovoruVoda/Foundation/Decimal.h"
#include "ZazovoruVoda/Foundation/Json.h"

#include <optional>
#include <string>
#include <string_view>

namespace ZazovoruVoda {

/// The balance in one currency, every field the text exactly as the provider sent it. Amounts are only ever read
/// as exact decimals (`Decimal`), never as floating-point numbers.
struct APIBalanceAmount
{
    std::string currency;
    std::string totalBalance;
    std::string grantedBalance;
    std::string toppedUpBalance;

    /// The exact value of a balance text that is a whole match of -?[0-9]{1,18}(\.[0-9]{1,12})?: an optional
    /// minus, 1 to 18 digits, optionally a point and 1 to 12 digits; no blanks, plus sign, exponent or grouping.
    static std::optional<Decimal> decimal(std::string_view text);

    std::optional<Decimal> totalValue() const { return decimal(totalBalance); }
    std::optional<Decimal> grantedValue() const { return decimal(grantedBalance); }
    std::optional<Decimal> toppedUpValue() const { return decimal(toppedUpBalance); }

    /// The currency, one blank and the total as sent: "CNY 110.00".
    std::string displayText() const { return currency + " " + totalBalance; }

    /// Throws `APIBalanceFailure::invalidResponse` unless the currency is "CNY" or "USD", the three balances are
    /// decimal texts and the total equals granted plus topped up exactly.
    void validate() const;

    /// All four keys are required texts.
    static APIBalanceAmount fromJson(const Json &json, const std::string &path);
    Json toJson() const;

    friend bool operator==(const APIBalanceAmount &, const APIBalanceAmount &) = default;
};

} // namespace ZazovoruVoda
