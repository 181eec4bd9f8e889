#pragma once

#include "ZazovoruVoda/Foundation/AIProvider.h"
#include "ZazovoruVoda/Foundation/Uuid.h"

#include <string>
#include <string_view>

namespace ZazovoruVoda {

/// The text identifiers under which usage cards file their customisation: "ai.codex" and "ai.claude" for the AI
/// subscriptions, "service." and "api." followed by the configuration's UUID in lower-case text for traffic
/// services and API-balance accounts. The prefix also decides a card's default category.
namespace UsagePresentationSourceID {

std::string ai(AIProvider provider);
std::string service(const Uuid &configurationID);
std::string api(const Uuid &configurationID);

/// True for exactly the texts the three builders can give: one "ai." per provider, or "service." / "api."
/// followed by a UUID in canonical lower-case text.
bool isValid(std::string_view identifier);

} // namespace UsagePresentationSourceID
} // namespace ZazovoruVoda
