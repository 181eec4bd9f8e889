#pragma once

#include "ZazovoruVoda/Foundation/Error.h"

#include <string>

namespace ZazovoruVoda {

/// Why a quit or force-quit request was refused or failed. Every case carries the sentence shown to the user.
class DeviceProcessActionError : public Error
{
public:
    enum class Kind { failed, protectedProcess, staleProcess, missingApplicationMain, invalidGroup };

    /// A failure of the operation itself, with the caller's own sentence.
    static DeviceProcessActionError failed(std::string message) { return {Kind::failed, std::move(message)}; }
    static DeviceProcessActionError protectedProcess();
    static DeviceProcessActionError staleProcess();
    static DeviceProcessActionError missingApplicationMain();
    static DeviceProcessActionError invalidGroup();

    Kind kind() const noexcept { return m_kind; }

    friend bool operator==(const DeviceProcessActionError &a, const DeviceProcessActionError &b)
    {
        return a.m_kind == b.m_kind && a.message() == b.message();
    }

private:
    DeviceProcessActionError(Kind kind, std::string message) : Error(std::move(message)), m_kind(kind) {}

    Kind m_kind;
};

} // namespace ZazovoruVoda
