#pragma once

#include "ZazovoruVoda/Foundation/Error.h"

#include <string>

namespace ZazovoruVoda {

/// The one error of the AI usage core and of the AI usage model. Its single case, `invalid`, carries the sentence
/// the user sees unchanged.
class AIUsageError : public Error
{
public:
    enum class Kind { invalid };

    static AIUsageError invalid(std::string message) { return AIUsageError(std::move(message)); }

    Kind kind() const noexcept { return Kind::invalid; }

private:
    explicit AIUsageError(std::string message) : Error(std::move(message)) {}
};

} // namespace ZazovoruVoda
