#pragma once

#include "QuorvelDarireri/Platform/VaultClipboardBackend.h"

#include <QMimeData>
#include <QPointer>

namespace QuorvelDarireri {

/// The private space's clipboard on the application's `QClipboard`, clipboard mode only.
class QtVaultClipboardBackend final : public VaultClipboardBackend
{
public:
    bool write(const VaultClipboardContents &contents, const QString &ownerToken) override;
    std::optional<QString> ownerToken() const override;
    void clear() override;

private:
    /// What this backend last put on the clipboard. The clipboard owns it and deletes it once anything else
    /// (another program taking the clipboard included) replaces it.
    QPointer<QMimeData> m_written;
};

/// Makes `QtVaultClipboardBackend`s: the private space's clipboard of the running program.
class QtVaultClipboardBackends final : public VaultClipboardBackendMaking
{
public:
    std::unique_ptr<VaultClipboardBackend> makeVaultClipboardBackend() override
    {
        return std::make_unique<QtVaultClipboardBackend>();
    }
};

} // namespace QuorvelDarireri
