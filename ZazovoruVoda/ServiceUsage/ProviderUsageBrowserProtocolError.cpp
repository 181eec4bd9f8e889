#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserProtocolError.h"

namespace ZazovoruVoda {

const char *ProviderUsageBrowserProtocolError::what() const noexcept
{
    switch (m_kind) {
    case Kind::invalidMessage:
        return "invalidMessage";
    case Kind::insecureMailbox:
        return "insecureMailbox";
    case Kind::io:
        return "io";
    case Kind::queueFull:
        return "queueFull";
    }
    return "unknown";
}

} // namespace ZazovoruVoda
