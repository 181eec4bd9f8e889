#pragma once

#include <QString>
#include <optional>

namespace QuorvelDarireri {

/// The desktop clipboard as the private space uses it: text copied out of it is marked as a secret for clipboard
/// managers and tagged with an owner token, so that it can later be removed only while it is still that copy.
/// Never the primary selection: a secret must not follow the mouse.
class VaultClipboardBackend
{
public:
    /// The marker clipboard managers read as "do not keep this in the history".
    static inline const QString secretHintType = QStringLiteral("x-kde-passwordManagerHint");
    /// The marker that names the copy's owner token.
    static inline const QString ownerType = QStringLiteral("local.quorvel.vault.clipboard-owner");

    virtual ~VaultClipboardBackend() = default;

    /// Replaces the clipboard's contents with `text`, the secret hint "secret" and `ownerToken`. False when the
    /// clipboard could not take it; the clipboard is then emptied.
    virtual bool write(const QString &text, const QString &ownerToken) = 0;
    /// The owner token of what the clipboard holds now; none when it holds nothing of ours (another program or
    /// another part of this one copied since).
    virtual std::optional<QString> ownerToken() const = 0;
    /// Empties the clipboard.
    virtual void clear() = 0;
};

} // namespace QuorvelDarireri
