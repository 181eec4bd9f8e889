#include "QuorvelDarireri/Platform/Linux/DesktopServicesUrlOpener.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace QuorvelDarireri {

bool DesktopServicesUrlOpener::open(const QUrl &url)
{
    if (!url.isValid() || url.isEmpty())
        return false;
    if (QDesktopServices::openUrl(url))
        return true;
    // Platform plugins without desktop services (offscreen, a bare X server) still leave xdg-open; the URL is
    // its one argument, never part of a command line.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    return !tool.isEmpty() && QProcess::startDetached(tool, {url.toString(QUrl::FullyEncoded)});
}

} // namespace QuorvelDarireri
