#pragma once

#include "QuorvelDarireri/SystemServices/CommandResult.h"

#include "ZazovoruVoda/Launcher/LaunchTarget.h"

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <string>
#include <string_view>
#include <vector>

namespace QuorvelDarireri {

class CommandRunner;

/// Reads the user's Shortcuts by running the Shortcuts command-line tool with "list": one name a line. Only the
/// newest load reports; a load that is cancelled (or whose loader is gone) leaves no trace when the tool ends.
class ShortcutsListLoader : public QObject
{
    Q_OBJECT

public:
    static constexpr std::string_view kDefaultToolPath = "/usr/bin/shortcuts";
    static constexpr double kTimeoutSeconds = 15;

    /// `toolPath` is the tool's absolute path; the desktop has no such tool, so the failure path is the usual one.
    explicit ShortcutsListLoader(CommandRunner &runner, std::string toolPath = std::string(kDefaultToolPath),
                                 QObject *parent = nullptr);

    /// How long the tool may run before its load fails; `kTimeoutSeconds` unless set.
    double timeoutSeconds() const { return m_timeoutSeconds; }
    void setTimeoutSeconds(double seconds) { m_timeoutSeconds = seconds; }

    /// Cancels a running load and starts a new one.
    void load();
    /// Drops the running load's outcome.
    void cancel();
    bool isLoading() const { return m_watcher != nullptr; }

    /// The shortcut targets of the tool's output: one per line, cut at every line-break character, empty lines
    /// dropped, names kept as printed (spaces around a name are part of it).
    static std::vector<ZazovoruVoda::LaunchTarget> parse(std::string_view output);
    /// Whether a finished run may be listed: exit status 0, no signal, no time-out.
    static bool usable(const CommandResult &result);

Q_SIGNALS:
    void loaded(const std::vector<ZazovoruVoda::LaunchTarget> &shortcuts);
    /// The tool could not start, exited with another status than 0, or outlived its time-out.
    void failed();

private:
    CommandRunner &m_runner;
    std::string m_toolPath;
    double m_timeoutSeconds = kTimeoutSeconds;
    QPointer<QFutureWatcher<CommandResult>> m_watcher;
};

} // namespace QuorvelDarireri
