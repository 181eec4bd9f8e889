#pragma once

#include "ZazovoruVoda/Launcher/LaunchTarget.h"
#include "ZazovoruVoda/Launcher/SearchEntry.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace QuorvelDarireri {

/// The binding form's candidate list as data: which targets it offers, which of them match the filter, in what
/// order, and which one keeps the keyboard focus. Targets are the same choice when their identity keys are equal.
struct TargetChoiceFilter
{
    std::vector<ZazovoruVoda::LaunchTarget> filtered;
    /// Index into `filtered` of the keyboard-focused entry (0 when the kept one is gone or there is none).
    int focused = 0;

    /// The application choices: the index's targets in order, with a selection that the index does not list put
    /// first, so that a selection outside the scanned applications is still offered (once).
    static std::vector<ZazovoruVoda::LaunchTarget>
    applicationChoices(const std::vector<ZazovoruVoda::SearchEntry> &index,
                       const std::optional<ZazovoruVoda::LaunchTarget> &selected);

    /// The choices matching `filterText`, best score first and by name on ties (an empty filter lists all by name);
    /// the focus follows the entry whose identity is `keptIdentity`.
    static TargetChoiceFilter apply(const std::vector<ZazovoruVoda::LaunchTarget> &choices, std::string_view filterText,
                                    const std::optional<std::string> &keptIdentity);

    /// The index of the entry with `identity` in `targets`, or none.
    static std::optional<int> indexOf(const std::vector<ZazovoruVoda::LaunchTarget> &targets,
                                      const std::string &identity);
};

} // namespace QuorvelDarireri
