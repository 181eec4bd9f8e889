/*
 * Writes the update journal as JSON text and reads it back, accepting only a complete one.
 * `decode` requires all four texts, a known step, a staging name that passes `isStagingName` and
 * an identity that parses as a UUID; anything else gives none, never a partly filled journal.
 */
#include "ZazovoruVoda/Updates/UpdateJournal.h"

#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/Foundation/Uuid.h"

namespace ZazovoruVoda {

namespace {

const char *stepName(UpdateJournal::Step step)
{
    switch (step) {
    case UpdateJournal::Step::staged:
        return "staged";
    case UpdateJournal::Step::swapping:
        return "swapping";
    case UpdateJournal::Step::swapped:
        return "swapped";
    }
    return "staged";
}

// Compares with the output of `stepName`, so reading and writing share one spelling. A new step
// has to be added both to that switch and to this list, or its journals will not decode.
std::optional<UpdateJournal::Step> parseStep(const std::string &text)
{
    for (const auto step : {UpdateJournal::Step::staged, UpdateJournal::Step::swapping, UpdateJournal::Step::swapped})
        if (text == stepName(step))
            return step;
    return std::nullopt;
}

} // namespace

bool UpdateJournal::isStagingName(std::string_view name)
{
    constexpr std::string_view prefix = "quorvel.staged-";
    // The length test comes first and keeps the `substr` for the UUID within the name.
    return name.size() > prefix.size() && name.substr(0, prefix.size()) == prefix &&
           Uuid::parse(name.substr(prefix.size())).has_value();
}

std::optional<UpdateJournal> UpdateJournal::decode(std::string_view bytes)
{
    if (bytes.size() > kCapBytes)
        return std::nullopt;
    try {
        const Json json = Json::parse(bytes, nullptr, false);
        if (json.is_discarded() || !json.is_object())
            return std::nullopt;
        const auto text = [&json](const char *key) -> std::optional<std::string> {
            const auto found = json.find(key);
            if (found == json.end() || !found->is_string())
                return std::nullopt;
            return found->get<std::string>();
        };
        const auto step = text("step");
        const auto staging = text("staging");
        const auto identity = text("identity");
        const auto build = text("build");
        // The later dereferences depend on these tests. The build only has to be a text; its form
        // is not checked.
        if (!step || !parseStep(*step) || !staging || !isStagingName(*staging) || !identity || !build ||
            !Uuid::parse(*identity))
            return std::nullopt;
        return UpdateJournal{*parseStep(*step), *staging, *identity, *build};
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

std::string UpdateJournal::encoded() const
{
    const Json json = {{"step", stepName(step)}, {"staging", staging}, {"identity", identity}, {"build", build}};
    return json.dump();
}

} // namespace ZazovoruVoda
