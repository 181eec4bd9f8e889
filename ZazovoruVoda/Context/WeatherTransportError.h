#pragma once

#include "ZazovoruVoda/Foundation/Error.h"

#include <string>

namespace ZazovoruVoda {

/// A failed HTTP exchange of the weather part: no connection, a time-out, a lost connection. The message is the
/// sentence shown to the user and never names the request's address.
class WeatherTransportError : public Error
{
public:
    enum class Kind { timedOut, notConnected, cannotConnect, connectionLost, other };

    explicit WeatherTransportError(Kind kind);

    Kind kind() const noexcept { return m_kind; }
    const std::string &errorDescription() const noexcept { return message(); }

    friend bool operator==(const WeatherTransportError &a, const WeatherTransportError &b)
    {
        return a.m_kind == b.m_kind;
    }

private:
    Kind m_kind;
};

} // namespace ZazovoruVoda
