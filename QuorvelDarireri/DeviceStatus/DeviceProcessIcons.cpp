#include "QuorvelDarireri/DeviceStatus/DeviceProcessIcons.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QThread>

namespace QuorvelDarireri::DeviceProcessIcons {

namespace {

bool isImageSuffix(const QString &suffix)
{
    const QString lower = suffix.toLower();
    return lower == QLatin1String("png") || lower == QLatin1String("svg") || lower == QLatin1String("svgz") ||
           lower == QLatin1String("xpm");
}

bool isPlainName(const QString &name)
{
    if (name.isEmpty() || name.size() > 255 || name.startsWith(QLatin1Char('.')) || name.startsWith(QLatin1Char('-')))
        return false;
    for (const QChar character : name) {
        const bool allowed = (character >= QLatin1Char('a') && character <= QLatin1Char('z')) ||
                             (character >= QLatin1Char('A') && character <= QLatin1Char('Z')) ||
                             (character >= QLatin1Char('0') && character <= QLatin1Char('9')) ||
                             character == QLatin1Char('.') || character == QLatin1Char('_') ||
                             character == QLatin1Char('-') || character == QLatin1Char('+') ||
                             character == QLatin1Char('@');
        if (!allowed)
            return false;
    }
    return true;
}

QHash<QString, QIcon> &cache()
{
    static QHash<QString, QIcon> icons;
    return icons;
}

} // namespace

DeviceProcessIconSource source(const std::string &iconName)
{
    const QString name = QString::fromStdString(iconName).trimmed();
    if (name.isEmpty() || name.size() > 4096)
        return {};
    for (const QChar character : name)
        if (character.category() == QChar::Other_Control)
            return {};
    if (name.startsWith(QLatin1Char('/'))) {
        // Only the path as written, already clean: no "..", "." or doubled separators that lead somewhere else.
        if (QDir::cleanPath(name) != name)
            return {};
        const QFileInfo file(name);
        if (!isImageSuffix(file.suffix()) || !file.isFile() || !file.isReadable() || file.size() <= 0 ||
            file.size() > kMaximumFileBytes)
            return {};
        return {DeviceProcessIconSource::Kind::file, name};
    }
    // A relative path is relative to nothing the entry controls.
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return {};
    QString themeName = name;
    // A name written with its file extension means the same theme icon.
    const qsizetype dot = themeName.lastIndexOf(QLatin1Char('.'));
    if (dot > 0 && isImageSuffix(themeName.mid(dot + 1)))
        themeName.truncate(dot);
    if (!isPlainName(themeName))
        return {};
    return {DeviceProcessIconSource::Kind::theme, themeName};
}

QIcon generic()
{
    return QIcon::fromTheme(QStringLiteral("application-x-executable"));
}

QIcon icon(const std::optional<ZazovoruVoda::DeviceProcessApplication> &application)
{
    Q_ASSERT(QCoreApplication::instance() == nullptr ||
             QThread::currentThread() == QCoreApplication::instance()->thread());
    if (!application)
        return generic();
    const QString key = QString::fromStdString(application->bundleIdentifier.empty() ? application->bundlePath
                                                                                     : application->bundleIdentifier);
    const auto found = cache().constFind(key);
    if (found != cache().constEnd())
        return *found;
    const DeviceProcessIconSource from = source(application->iconName);
    QIcon result;
    if (from.kind == DeviceProcessIconSource::Kind::file) {
        // A file that does not decode as an image gives the generic icon, not an empty square.
        result = QIcon(from.value);
        if (result.pixmap(16).isNull())
            result = QIcon();
    } else if (from.kind == DeviceProcessIconSource::Kind::theme)
        result = QIcon::fromTheme(from.value);
    if (result.isNull())
        result = generic();
    cache().insert(key, result);
    return result;
}

void clearCache()
{
    cache().clear();
}

} // namespace QuorvelDarireri::DeviceProcessIcons
