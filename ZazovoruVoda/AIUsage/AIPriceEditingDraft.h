#pragma once

#include "ZazovoruVoda/Foundation/AIProvider.h"

#include <string>

namespace ZazovoruVoda {

/// The form behind the price editor: the prices as typed, in US dollars per million tokens.
struct AIPriceEditingDraft
{
    AIProvider provider = AIProvider::codex;
    std::string model;
    std::string input;
    std::string output;
    std::string cacheRead;
    std::string cacheWrite;

    friend bool operator==(const AIPriceEditingDraft &, const AIPriceEditingDraft &) = default;
};

} // namespace ZazovoruVoda
