#pragma once

#include <QString>

namespace QuorvelDarireri {

/// Where text copied or cut out of a private text goes: the private clipboard, which marks the copy as a secret,
/// keeps it off the selection clipboard and takes it off again later and at a lock.
class VaultEditorClipboard
{
public:
    virtual ~VaultEditorClipboard() = default;

    /// One copy of the selection as plain `text` and as rich text (`html`, styles kept), both marked; answers
    /// whether it was written (a failed write leaves nothing of it behind).
    virtual bool copy(const QString &text, const QString &html) = 0;
};

} // namespace QuorvelDarireri
