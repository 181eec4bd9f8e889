#pragma once

#include "ZazovoruVoda/Foundation/Error.h"

#include <string>

namespace QuorvelDarireri {

/// An outside program that could not be started. `code` is the errno value of the failed call; the message
/// names the program and the reason in words the launcher panel can show.
class ProcessStartError : public ZazovoruVoda::Error
{
public:
    ProcessStartError(std::string executable, int code);

    const std::string &executable() const noexcept { return m_executable; }
    int code() const noexcept { return m_code; }

private:
    std::string m_executable;
    int m_code;
};

} // namespace QuorvelDarireri
