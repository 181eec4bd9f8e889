#include "QuorvelDarireri/Editors/TargetChoiceFilter.h"

#include "ZazovoruVoda/Launcher/SearchEngine.h"

#include <algorithm>

namespace QuorvelDarireri {

std::vector<ZazovoruVoda::LaunchTarget>
TargetChoiceFilter::applicationChoices(const std::vector<ZazovoruVoda::SearchEntry> &index,
                                       const std::optional<ZazovoruVoda::LaunchTarget> &selected)
{
    std::vector<ZazovoruVoda::LaunchTarget> choices;
    choices.reserve(index.size() + 1);
    for (const auto &entry : index)
        choices.push_back(entry.target());
    if (selected && !indexOf(choices, selected->id()))
        choices.insert(choices.begin(), *selected);
    return choices;
}

TargetChoiceFilter TargetChoiceFilter::apply(const std::vector<ZazovoruVoda::LaunchTarget> &choices,
                                             std::string_view filterText,
                                             const std::optional<std::string> &keptIdentity)
{
    std::vector<ZazovoruVoda::SearchEntry> entries;
    entries.reserve(choices.size());
    for (const auto &target : choices)
        entries.emplace_back(target, std::nullopt, std::nullopt, std::vector<std::string>{});
    TargetChoiceFilter result;
    for (const auto &entry : ZazovoruVoda::SearchEngine::search(entries, filterText, false))
        result.filtered.push_back(entry.target());
    if (keptIdentity)
        result.focused = indexOf(result.filtered, *keptIdentity).value_or(0);
    return result;
}

std::optional<int> TargetChoiceFilter::indexOf(const std::vector<ZazovoruVoda::LaunchTarget> &targets,
                                               const std::string &identity)
{
    const auto found = std::find_if(targets.begin(), targets.end(),
                                    [&](const ZazovoruVoda::LaunchTarget &target) { return target.id() == identity; });
    if (found == targets.end())
        return std::nullopt;
    return int(found - targets.begin());
}

} // namespace QuorvelDarireri
