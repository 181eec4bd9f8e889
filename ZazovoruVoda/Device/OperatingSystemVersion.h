#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace ZazovoruVoda {

/// The running system's version text as the device page shows it.
namespace OperatingSystemVersion {

/// The distribution and its version as os-release text names them: "PRETTY_NAME" ("Debian GNU/Linux 12
/// (bookworm)"), else "NAME" with "VERSION_ID" when the file leaves the pretty name out; empty when it names nothing.
std::string prettyNameInText(std::string_view osReleaseText);

/// `prettyNameInText` of the system under `root`: `etc/os-release`, else `usr/lib/os-release`, the first that names the
/// system; "Linux" when neither does.
std::string prettyName(const std::filesystem::path &root = "/");

/// `prettyName(root)` followed by the kernel release in parentheses ("Debian GNU/Linux 12 (bookworm)
/// (6.1.0-18-amd64)"); the kernel alone ("Linux 6.1.0") when no os-release names the system.
std::string text(const std::filesystem::path &root = "/");

/// The unquoted value of `key` in os-release text; empty when it is missing.
std::string osReleaseValue(std::string_view text, std::string_view key);

} // namespace OperatingSystemVersion
} // namespace ZazovoruVoda
