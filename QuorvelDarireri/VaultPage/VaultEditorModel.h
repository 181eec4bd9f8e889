#pragma once

#include "QuorvelDarireri/VaultPage/VaultPlaintextRegistry.h"

#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/Vault/VaultTextStyleRun.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace QuorvelDarireri {

/// What the private editor needs of the private-space model: which text is selected, whether edits are taken, the
/// one road by which a changed body reaches the model, and the registry of clearing actions every lock runs.
class VaultEditorModel : public VaultPlaintextRegistry
{
public:
    virtual ~VaultEditorModel() = default;

    virtual std::optional<ZazovoruVoda::Uuid> selectedID() const = 0;
    virtual bool isUnlocked() const = 0;
    /// A long operation runs; edits would be refused.
    virtual bool busy() const = 0;
    /// The selected text's whole body and its style runs (an empty list is no stored runs).
    virtual void setSelectedDocumentBody(const std::string &body,
                                         const std::vector<ZazovoruVoda::VaultTextStyleRun> &formatting) = 0;
};

} // namespace QuorvelDarireri
