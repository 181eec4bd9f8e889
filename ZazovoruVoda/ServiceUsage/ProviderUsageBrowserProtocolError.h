#pragma once

#include <cstddef>
#include <exception>
#include <functional>

namespace ZazovoruVoda {

/// The error of the browser connector (messages, mailbox, native-messaging handler). It carries no text on
/// purpose: the application's browser bridge shows its own message for each case. It is therefore not an `Error`
/// (whose message is shown to the user as it stands); `what()` only names the case for diagnostics.
class ProviderUsageBrowserProtocolError : public std::exception
{
public:
    enum class Kind {
        /// A message or file breaks a size, key, version or validity rule, a name is not a mailbox name, a native
        /// message has another type or the wrong keys, or a result does not answer its request.
        invalidMessage,
        /// The mailbox folder or one of its files fails an ownership, permission, type, link-count or link check.
        insecureMailbox,
        /// Reading, writing, flushing, renaming or removing a mailbox file failed.
        io,
        /// Too many requests are pending, or the mailbox folder holds too many entries.
        queueFull,
    };

    explicit ProviderUsageBrowserProtocolError(Kind kind) noexcept : m_kind(kind) {}

    static ProviderUsageBrowserProtocolError invalidMessage() noexcept
    {
        return ProviderUsageBrowserProtocolError(Kind::invalidMessage);
    }
    static ProviderUsageBrowserProtocolError insecureMailbox() noexcept
    {
        return ProviderUsageBrowserProtocolError(Kind::insecureMailbox);
    }
    static ProviderUsageBrowserProtocolError io() noexcept { return ProviderUsageBrowserProtocolError(Kind::io); }
    static ProviderUsageBrowserProtocolError queueFull() noexcept
    {
        return ProviderUsageBrowserProtocolError(Kind::queueFull);
    }

    Kind kind() const noexcept { return m_kind; }
    const char *what() const noexcept override;

    friend bool operator==(const ProviderUsageBrowserProtocolError &a, const ProviderUsageBrowserProtocolError &b)
    {
        return a.m_kind == b.m_kind;
    }

private:
    Kind m_kind;
};

} // namespace ZazovoruVoda

template <> struct std::hash<ZazovoruVoda::ProviderUsageBrowserProtocolError>
{
    std::size_t operator()(const ZazovoruVoda::ProviderUsageBrowserProtocolError &error) const noexcept
    {
        return std::hash<int>()(static_cast<int>(error.kind()));
    }
};
