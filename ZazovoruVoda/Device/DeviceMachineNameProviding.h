#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace ZazovoruVoda {

/// The name the user gave the machine (the host name service's pretty name, else the host name).
class DeviceMachineNameProviding
{
public:
    virtual ~DeviceMachineNameProviding() = default;

    /// The name, waiting at most `timeout` for the service; none when it does not answer in time or has no name.
    virtual std::optional<std::string> machineName(std::chrono::milliseconds timeout) = 0;
};

} // namespace ZazovoruVoda
