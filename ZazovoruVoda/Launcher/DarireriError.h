#pragma once

#include "ZazovoruVoda/Foundation/Error.h"

#include <string>

namespace ZazovoruVoda {

/// The error of the launcher core, of the configuration, workbench-preference and device-layout stores and of
/// launching. Every case but `unsupportedVersion` carries the sentence shown to the user.
class DarireriError : public Error
{
public:
    enum class Kind { invalidTarget, unsupportedVersion, unavailable, storage };

    static DarireriError invalidTarget(std::string message) { return {Kind::invalidTarget, std::move(message), 0}; }
    static DarireriError unsupportedVersion(long long version) { return {Kind::unsupportedVersion, {}, version}; }
    static DarireriError unavailable(std::string message) { return {Kind::unavailable, std::move(message), 0}; }
    static DarireriError storage(std::string message) { return {Kind::storage, std::move(message), 0}; }

    Kind kind() const noexcept { return m_kind; }
    /// The schema version carried by `unsupportedVersion`; 0 for the other cases.
    long long version() const noexcept { return m_version; }
    /// The text shown to the user (same as `message()`).
    const std::string &errorDescription() const noexcept { return message(); }

    friend bool operator==(const DarireriError &a, const DarireriError &b)
    {
        return a.m_kind == b.m_kind && a.m_version == b.m_version && a.message() == b.message();
    }

private:
    DarireriError(Kind kind, std::string message, long long version);

    Kind m_kind;
    long long m_version;
};

} // namespace ZazovoruVoda
