#pragma once

#include <string>

namespace ZazovoruVoda {

/// How connecting a provider's local subscription ended, with the sentence shown for it.
struct AISubscriptionConnectionResult
{
    enum class Kind { ready, waiting, authorizationRequired, failed };

    Kind kind = Kind::failed;
    std::string message;

    static AISubscriptionConnectionResult ready(std::string message) { return {Kind::ready, std::move(message)}; }
    static AISubscriptionConnectionResult waiting(std::string message) { return {Kind::waiting, std::move(message)}; }
    static AISubscriptionConnectionResult authorizationRequired(std::string message)
    {
        return {Kind::authorizationRequired, std::move(message)};
    }
    static AISubscriptionConnectionResult failed(std::string message) { return {Kind::failed, std::move(message)}; }

    friend bool operator==(const AISubscriptionConnectionResult &, const AISubscriptionConnectionResult &) = default;
};

} // namespace ZazovoruVoda
