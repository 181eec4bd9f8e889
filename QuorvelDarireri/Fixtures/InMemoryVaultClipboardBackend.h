#pragma once

#include "QuorvelDarireri/Platform/VaultClipboardBackend.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <memory>

namespace QuorvelDarireri {

/// A clipboard of its own for the self-checks and the tests, so that nothing they copy reaches the desktop's.
/// `State` stays with the test when the backend goes to a `VaultClipboard`.
class InMemoryVaultClipboardBackend final : public VaultClipboardBackend
{
public:
    struct State
    {
        /// Every format on the clipboard with its bytes ("text/plain", "text/html" for a rich copy, the secret hint,
        /// the owner marker).
        QMap<QString, QByteArray> formats;
        /// The next write fails.
        bool failNextWrite = false;
        int writes = 0;
        int clears = 0;

        QString text() const { return QString::fromUtf8(formats.value(QStringLiteral("text/plain"))); }
        QString html() const { return QString::fromUtf8(formats.value(QStringLiteral("text/html"))); }
        /// Another program copies `text`.
        void copyFromElsewhere(const QString &copied) { formats = {{QStringLiteral("text/plain"), copied.toUtf8()}}; }
    };

    explicit InMemoryVaultClipboardBackend(State &state) : m_state(state) {}

    bool write(const VaultClipboardContents &contents, const QString &ownerToken) override
    {
        ++m_state.writes;
        if (m_state.failNextWrite) {
            m_state.failNextWrite = false;
            m_state.formats.clear();
            return false;
        }
        m_state.formats = {{QStringLiteral("text/plain"), contents.text.toUtf8()},
                           {secretHintType, QByteArrayLiteral("secret")},
                           {ownerType, ownerToken.toUtf8()}};
        if (!contents.html.isEmpty())
            m_state.formats.insert(QStringLiteral("text/html"), contents.html.toUtf8());
        return true;
    }

    std::optional<QString> ownerToken() const override
    {
        if (!m_state.formats.contains(ownerType))
            return std::nullopt;
        return QString::fromUtf8(m_state.formats.value(ownerType));
    }

    void clear() override
    {
        ++m_state.clears;
        m_state.formats.clear();
    }

private:
    State &m_state;
};

/// Makes `InMemoryVaultClipboardBackend`s over the one `State` the test keeps.
class InMemoryVaultClipboardBackends final : public VaultClipboardBackendMaking
{
public:
    explicit InMemoryVaultClipboardBackends(InMemoryVaultClipboardBackend::State &state) : m_state(state) {}

    std::unique_ptr<VaultClipboardBackend> makeVaultClipboardBackend() override
    {
        return std::make_unique<InMemoryVaultClipboardBackend>(m_state);
    }

private:
    InMemoryVaultClipboardBackend::State &m_state;
};

} // namespace QuorvelDarireri
