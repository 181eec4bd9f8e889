#pragma once

#include <QString>

namespace QuorvelDarireri {

/// The operating system line: the distribution's name and version from `os-release` text (its "PRETTY_NAME"), then
/// the kernel release in full-width parentheses. Without a name, "Linux"; without a kernel release, no parentheses.
QString operatingSystemVersion(const QString &osReleaseText, const QString &kernelRelease);
/// The same for the running system (`/etc/os-release`, else `/usr/lib/os-release`, and `uname`).
QString operatingSystemVersion();

} // namespace QuorvelDarireri
