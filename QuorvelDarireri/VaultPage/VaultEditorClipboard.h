#pragma once

#include <QString>

namespace QuorvelDarireri {

/// Where text copied or cut out of a private text goes: the private clipboard, which marks the copy as a secret,
/// keeps it off the selection clipboard and takes it off again later and at a lock. Only plain text leaves.
class VaultEditorClipboard
{
public:
    virtual ~VaultEditorClipboard() = default;

    /// Answers whether the text was written (a failed write leaves nothing of it behind).
    virtual bool copy(const QString &text) = 0;
};

} // namespace QuorvelDarireri
