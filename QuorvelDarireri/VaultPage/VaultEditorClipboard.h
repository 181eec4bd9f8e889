#pragma once

#include <QMimeData>
#include <memory>

namespace QuorvelDarireri {

/// Where text copied or cut out of a private text goes: the private clipboard, which marks the copy as a secret,
/// keeps it off the selection clipboard and clears it later and at a lock.
class VaultEditorClipboard
{
public:
    virtual ~VaultEditorClipboard() = default;

    /// Puts every representation of `data` on the clipboard with the private markers; answers whether it did (a
    /// failed write leaves nothing of the copy behind).
    virtual bool write(std::unique_ptr<QMimeData> data) = 0;
};

} // namespace QuorvelDarireri
