#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <optional>

namespace QuorvelDarireri::TestSupport {

/// What xdotool prints for `arguments` on the session's X server, without the line end; none when it fails. The
/// real-X tests read the server's own view through it, as another client would.
inline std::optional<QString> xdotool(const QStringList &arguments)
{
    QProcess run;
    run.start(QStringLiteral("xdotool"), arguments);
    if (!run.waitForFinished(15000) || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0)
        return std::nullopt;
    return QString::fromLocal8Bit(run.readAllStandardOutput()).trimmed();
}

/// The window xdotool's `query` ("getwindowfocus", "getactivewindow") names; none when it names none.
inline std::optional<quint64> xdotoolWindow(const QString &query)
{
    const std::optional<QString> printed = xdotool({query});
    bool number = false;
    const quint64 window = printed ? printed->toULongLong(&number) : 0;
    return number ? std::optional<quint64>(window) : std::nullopt;
}

} // namespace QuorvelDarireri::TestSupport
