#include "QuorvelDarireri/Platform/DeviceSystemFacts.h"

#include <QFileInfo>

namespace QuorvelDarireri {

namespace {

/// mountinfo escapes space, tab, newline and backslash as three octal digits.
QString unescaped(const QString &field)
{
    QString result;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == u'\\' && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                result += QChar(code);
                i += 3;
                continue;
            }
        }
        result += field[i];
    }
    return result;
}

} // namespace

std::vector<DeviceMountEntry> DeviceSystemFacts::parseMountInfo(const QString &text)
{
    std::vector<DeviceMountEntry> entries;
    for (const QString &line : text.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(u' ');
        const qsizetype separator = fields.indexOf(QStringLiteral("-"));
        if (fields.size() < 5 || separator < 0 || separator + 2 >= fields.size())
            continue;
        entries.push_back({unescaped(fields[4]), fields[separator + 1], unescaped(fields[separator + 2])});
    }
    return entries;
}

std::optional<DeviceMountEntry> DeviceSystemFacts::mountOf(const std::vector<DeviceMountEntry> &entries,
                                                           const QString &path)
{
    std::optional<DeviceMountEntry> best;
    for (const auto &entry : entries) {
        const QString point = entry.mountPoint;
        const bool contains = point == QLatin1String("/") || path == point || path.startsWith(point + u'/');
        // A later entry on the same point covers an earlier one.
        if (contains && (!best || point.size() >= best->mountPoint.size()))
            best = entry;
    }
    return best;
}

std::vector<DeviceVolume>
DeviceSystemFacts::volumesFrom(const std::vector<DeviceMountEntry> &entries, const QString &home,
                               const std::function<std::optional<QString>(const QString &source)> &label)
{
    std::vector<DeviceVolume> volumes;
    const auto add = [&volumes, &label](const DeviceMountEntry &entry, const QString &role) {
        const auto name = label ? label(entry.source) : std::nullopt;
        volumes.push_back(
            {entry.mountPoint, name && !name->isEmpty() ? *name : entry.mountPoint, entry.fileSystem.toUpper(), role});
    };
    const auto root = mountOf(entries, QStringLiteral("/"));
    if (root && root->mountPoint == QLatin1String("/"))
        add(*root, QStringLiteral("系统卷"));
    if (!home.isEmpty()) {
        const auto data = mountOf(entries, home);
        if (data && data->mountPoint != QLatin1String("/"))
            add(*data, QStringLiteral("数据卷"));
    }
    return volumes;
}

std::optional<QString> DeviceSystemFacts::iconNameFor(const QString &executablePath,
                                                      const std::vector<QString> &entries)
{
    const QString file = QFileInfo(executablePath).fileName();
    if (file.isEmpty())
        return std::nullopt;
    for (const QString &entry : entries) {
        QString exec;
        QString icon;
        bool inEntry = false;
        for (const QString &raw : entry.split(u'\n')) {
            const QString line = raw.trimmed();
            if (line.startsWith(u'[')) {
                inEntry = line == QLatin1String("[Desktop Entry]");
                continue;
            }
            if (!inEntry)
                continue;
            if (line.startsWith(QLatin1String("Exec=")) && exec.isEmpty())
                exec = line.mid(5);
            else if (line.startsWith(QLatin1String("Icon=")) && icon.isEmpty())
                icon = line.mid(5).trimmed();
        }
        if (icon.isEmpty() || exec.isEmpty())
            continue;
        const QString program = exec.split(u' ', Qt::SkipEmptyParts).value(0).remove(u'"');
        if (program == executablePath || QFileInfo(program).fileName() == file)
            return icon;
    }
    return std::nullopt;
}

bool DeviceSystemFacts::isLowPowerProfile(const std::optional<QString> &daemon, const std::optional<QString> &platform)
{
    if (daemon)
        return daemon->trimmed() == QLatin1String("power-saver");
    return platform && platform->trimmed() == QLatin1String("low-power");
}

} // namespace QuorvelDarireri
