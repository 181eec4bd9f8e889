#pragma once

#include "QuorvelDarireri/Platform/UrlOpening.h"

namespace QuorvelDarireri {

/// Opens URLs through `QDesktopServices`, which on a Linux desktop hands them to the desktop's portal or to
/// `xdg-open`; where the platform plugin offers no desktop services, `xdg-open` is started directly.
class DesktopServicesUrlOpener : public UrlOpening
{
public:
    bool open(const QUrl &url) override;
};

} // namespace QuorvelDarireri
