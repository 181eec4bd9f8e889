#pragma once

#include "QuorvelDarireri/Platform/UrlOpening.h"

#include <QObject>

namespace QuorvelDarireri {

/// Opens URLs through `QDesktopServices`, which on a Linux desktop hands them to the desktop's portal or to
/// `xdg-open`; where the platform plugin offers no desktop services, `xdg-open` is started directly.
///
/// `openThen` runs `xdg-open` itself and judges by its exit status: `xdg-open` starts even where nothing opens the
/// URL, and then exits non-zero. One still running after `graceMilliseconds` has started a handler that stays in the
/// foreground (a file manager run by the generic opener), which counts as opened.
class DesktopServicesUrlOpener : public UrlOpening
{
public:
    explicit DesktopServicesUrlOpener(int graceMilliseconds = 3000);
    ~DesktopServicesUrlOpener() override;

    bool open(const QUrl &url) override;
    void openThen(const QUrl &url, Answer answered) override;

private:
    int m_graceMilliseconds;
    // Parent of the running openers, which end with this object.
    QObject m_running;
};

} // namespace QuorvelDarireri
