#pragma once

#include <QString>
#include <memory>
#include <optional>

namespace QuorvelDarireri {

/// One copy out of the private space: its plain text and, when the view it came from keeps styles, the same
/// selection as rich text (HTML). Empty `html`: plain text only.
struct VaultClipboardContents
{
    QString text;
    QString html;
};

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

    /// Replaces the clipboard's contents with one copy: every representation of `contents` (the plain text, the rich
    /// text when there is one), and with them the secret hint "secret" and `ownerToken`. False when the clipboard
    /// could not take it; the clipboard is then emptied.
    virtual bool write(const VaultClipboardContents &contents, const QString &ownerToken) = 0;
    /// The owner token of what the clipboard holds now; none when it holds nothing of ours (another program or
    /// another part of this one copied since).
    virtual std::optional<QString> ownerToken() const = 0;
    /// Empties the clipboard: every representation of the copy goes at once.
    virtual void clear() = 0;
};

/// Makes the private space's clipboard: the root makes the one the program runs on, tests and self-checks hand one
/// whose clipboard stays in memory. The clipboard is the vault model's own (it remembers what it copied).
class VaultClipboardBackendMaking
{
public:
    virtual ~VaultClipboardBackendMaking() = default;
    virtual std::unique_ptr<VaultClipboardBackend> makeVaultClipboardBackend() = 0;
};

} // namespace QuorvelDarireri
