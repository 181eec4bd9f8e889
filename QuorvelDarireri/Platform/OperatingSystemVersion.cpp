#include "QuorvelDarireri/Platform/OperatingSystemVersion.h"

#include <sys/utsname.h>

#include <QFile>
#include <QStringList>

namespace QuorvelDarireri {

namespace {

QString unquoted(QString value)
{
    value = value.trimmed();
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value;
}

} // namespace

QString operatingSystemVersion(const QString &osReleaseText, const QString &kernelRelease)
{
    QString name;
    QString version;
    for (const QString &line : osReleaseText.split(u'\n')) {
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0 || line.trimmed().startsWith(u'#'))
            continue;
        const QString key = line.left(equals).trimmed();
        if (key == QLatin1String("NAME"))
            name = unquoted(line.mid(equals + 1));
        else if (key == QLatin1String("VERSION_ID"))
            version = unquoted(line.mid(equals + 1));
    }
    QString text = name.isEmpty() ? QStringLiteral("Linux") : name;
    if (!version.isEmpty())
        text += u' ' + version;
    const QString build = kernelRelease.trimmed();
    if (!build.isEmpty())
        text += QStringLiteral("（") + build + QStringLiteral("）");
    return text;
}

QString operatingSystemVersion()
{
    QString release;
    for (const char *path : {"/etc/os-release", "/usr/lib/os-release"}) {
        QFile file(QString::fromLatin1(path));
        if (file.open(QIODevice::ReadOnly)) {
            release = QString::fromUtf8(file.read(64 * 1024));
            break;
        }
    }
    utsname names{};
    const QString kernel = uname(&names) == 0 ? QString::fromUtf8(names.release) : QString();
    return operatingSystemVersion(release, kernel);
}

} // namespace QuorvelDarireri
