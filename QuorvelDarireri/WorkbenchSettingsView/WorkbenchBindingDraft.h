#pragma once

#include "ZazovoruVoda/Launcher/LaunchTarget.h"

#include <optional>
#include <string>

namespace QuorvelDarireri {

class TargetResolver;

/// The editable copy of one target kind's binding while the workbench binding editor is open: the texts of its
/// fields as typed, and the target picked from a list or chooser (or carried over from the original binding).
struct WorkbenchBindingDraft
{
    std::optional<ZazovoruVoda::LaunchTarget> selected;
    /// The address, path or Shortcut-name field.
    std::string location;
    /// The display name field.
    std::string alias;
    /// The web page name field.
    std::string name;
    /// The search keywords field.
    std::string keywords;

    WorkbenchBindingDraft() = default;
    /// The draft of an existing binding (the empty draft for none).
    explicit WorkbenchBindingDraft(const std::optional<ZazovoruVoda::KeyBinding> &binding);

    /// Builds and checks the binding of this draft for `kind`; throws `DarireriError` (or the address template's
    /// and the target rules' own errors) with the sentence the editor shows. `resolver` answers whether a local
    /// target still resolves and makes new local targets.
    ZazovoruVoda::KeyBinding binding(ZazovoruVoda::TargetKind kind, const TargetResolver &resolver) const;

    friend bool operator==(const WorkbenchBindingDraft &, const WorkbenchBindingDraft &) = default;
};

} // namespace QuorvelDarireri
