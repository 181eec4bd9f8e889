/*
 * Answers questions about this machine by collecting raw text from proc, sysfs, D-Bus and desktop
 * entries and leaving its interpretation to DeviceSystemFacts. Sources that cannot be read become
 * empty strings or empty optionals, so a missing daemon or file leads to a fallback instead of an
 * error. Apart from the icons and desktop entries, which are cached, the values are asked for anew
 * on every call.
 */
#include "QuorvelDarireri/Platform/Linux/LinuxDeviceSystemReader.h"

#include "QuorvelDarireri/Platform/DeviceSystemFacts.h"
#include "QuorvelDarireri/Platform/OperatingSystemVersion.h"

#include <QDBusInterface>
#include <QDBusReply>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>

namespace QuorvelDarireri {

namespace {

// Reads at most 1 MiB. A file that cannot be opened gives the same empty string as an empty one,
// so callers cannot tell the two apart.
QString readSmall(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.read(1024 * 1024));
}

std::optional<QString> labelOfDevice(const QString &source)
{
    // The label links in /dev/disk/by-label point at the device nodes; the label itself is the link's name, with
    // the same octal escapes as mountinfo.
    const QString target = QFileInfo(source).canonicalFilePath();
    // Sources such as "tmpfs" normally name no existing file and so have no canonical path; they
    // get no label.
    if (target.isEmpty())
        return std::nullopt;
    // QDir::System is needed because the links lead to device nodes, which QDir::Files alone would
    // leave out.
    QDirIterator links(QStringLiteral("/dev/disk/by-label"), QDir::System | QDir::Files | QDir::NoDotAndDotDot);
    while (links.hasNext()) {
        const QString link = links.next();
        if (QFileInfo(link).canonicalFilePath() == target) {
            QString name = QFileInfo(link).fileName();
            // A link called My\x20Disk gives the label "My Disk".
            name.replace(QStringLiteral("\\x20"), QStringLiteral(" "));
            return name;
        }
    }
    return std::nullopt;
}

std::optional<QString> daemonProfile()
{
    QDBusInterface daemon(QStringLiteral("net.hadess.PowerProfiles"), QStringLiteral("/net/hadess/PowerProfiles"),
                          QStringLiteral("org.freedesktop.DBus.Properties"), QDBusConnection::systemBus());
    if (!daemon.isValid())
        return std::nullopt;
    // Limits the property call to half a second, since the caller waits for the answer.
    daemon.setTimeout(500);
    const QDBusReply<QDBusVariant> reply =
        daemon.call(QStringLiteral("Get"), QStringLiteral("net.hadess.PowerProfiles"), QStringLiteral("ActiveProfile"));
    if (!reply.isValid())
        return std::nullopt;
    return reply.value().variant().toString();
}

std::vector<QString> desktopEntryTexts()
{
    std::vector<QString> texts;
    for (const QString &folder : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
        QDirIterator files(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext())
            texts.push_back(readSmall(files.next()));
    }
    return texts;
}

} // namespace

QStringList LinuxDeviceSystemReader::screenNames() const
{
    QStringList names;
    for (const QScreen *screen : QGuiApplication::screens())
        names << screen->name();
    return names;
}

QString LinuxDeviceSystemReader::osVersion() const
{
    return operatingSystemVersion();
}

std::vector<DeviceVolume> LinuxDeviceSystemReader::volumes() const
{
    return DeviceSystemFacts::volumesFrom(
        DeviceSystemFacts::parseMountInfo(readSmall(QStringLiteral("/proc/self/mountinfo"))), QDir::homePath(),
        &labelOfDevice);
}

// The daemon's profile and the firmware's are both handed over, each empty when it could not be
// read.
bool LinuxDeviceSystemReader::lowPowerMode() const
{
    const QString platform = readSmall(QStringLiteral("/sys/firmware/acpi/platform_profile"));
    return DeviceSystemFacts::isLowPowerProfile(daemonProfile(),
                                                platform.isEmpty() ? std::nullopt : std::optional<QString>(platform));
}

// Both caches are filled inside a const method without a lock, so calls must not overlap between
// threads. An executable without an icon is stored with a null QIcon, so it is not searched for
// again.
QIcon LinuxDeviceSystemReader::processIcon(const QString &executablePath) const
{
    const auto found = m_icons.constFind(executablePath);
    if (found != m_icons.constEnd())
        return *found;
    if (!m_entries)
        m_entries = desktopEntryTexts();
    QIcon icon;
    // An entry may give a file path or a theme name: "/opt/x/icon.png" is loaded directly,
    // "text-editor" is looked up in the icon theme.
    if (const auto name = DeviceSystemFacts::iconNameFor(executablePath, *m_entries))
        icon = QFileInfo(*name).isAbsolute() ? QIcon(*name) : QIcon::fromTheme(*name);
    m_icons.insert(executablePath, icon);
    return icon;
}

} // namespace QuorvelDarireri
