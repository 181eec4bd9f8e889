#pragma once

#include "QuorvelDarireri/Platform/ProcessSpawning.h"
#include "QuorvelDarireri/Platform/UrlOpening.h"
#include "QuorvelDarireri/SystemServices/CommandRunner.h"
#include "QuorvelDarireri/SystemServices/TargetResolver.h"

#include "ZazovoruVoda/Launcher/LaunchTarget.h"

#include <QFuture>
#include <functional>
#include <map>
#include <string>

namespace QuorvelDarireri {

/// Opens a launch target by its kind: an application by executing its desktop entry's command (never through a
/// shell) or its AppImage; files, folders and web addresses through the desktop's URL handler; a Shortcut through
/// the Shortcuts command-line tool; a shell script through /bin/sh in the script's folder. Tool targets are
/// refused. Every failure the user can act on is a `DarireriError::unavailable` with the sentence the launcher
/// panel shows; validation, template and start errors pass through as they are.
class TargetDarireri
{
public:
    static constexpr const char *kShortcutsTool = "/usr/bin/shortcuts";
    static constexpr const char *kShell = "/bin/sh";
    static constexpr double kOutsideProgramTimeoutSeconds = 120;
    /// Prefixed to the command of a desktop entry that asks for a terminal.
    static constexpr const char *kTerminalLauncher = "x-terminal-emulator";

    struct Options
    {
        std::string shortcutsTool = kShortcutsTool;
        std::string shell = kShell;
        double outsideProgramTimeoutSeconds = kOutsideProgramTimeoutSeconds;
        std::string locale = std::string(ApplicationNames::interfaceLocale);
    };

    TargetDarireri(const TargetResolver &resolver, ProcessSpawning &spawner, UrlOpening &opener, CommandRunner &runner);
    TargetDarireri(const TargetResolver &resolver, ProcessSpawning &spawner, UrlOpening &opener, CommandRunner &runner,
                   Options options);

    /// Told, on the main thread, the sentence the launcher panel shows when the desktop's handler of a file, folder
    /// or web address says only after `launch` returned that it opened nothing (no program for the file type, no
    /// browser set up).
    using LateFailure = std::function<void(const std::string &message)>;

    /// Call on the main thread. Applications, files, folders and web addresses are handed to the system before
    /// this returns; Shortcuts and scripts run on the runner's worker while the caller stays free. The future
    /// finishes without a value on success and with the error otherwise; a handler that fails later is reported to
    /// `lateFailure`.
    QFuture<void> launch(const ZazovoruVoda::LaunchTarget &target,
                         const std::map<std::string, std::string> &webVariables = {}, LateFailure lateFailure = {});

    /// The resolver the targets are opened through; the launcher asks it first whether a local item still exists.
    const TargetResolver &resolver() const { return m_resolver; }

private:
    /// Hands `url` to the desktop's handler: a refusal known at once throws `message`, one known later goes to
    /// `lateFailure`.
    void openURL(const QUrl &url, const std::string &message, const LateFailure &lateFailure);
    void openApplication(const std::string &path);
    QFuture<void> runShortcut(const ZazovoruVoda::LaunchTarget &target);
    QFuture<void> runScript(const ZazovoruVoda::LaunchTarget &target);

    const TargetResolver &m_resolver;
    ProcessSpawning &m_spawner;
    UrlOpening &m_opener;
    CommandRunner &m_runner;
    Options m_options;
};

} // namespace QuorvelDarireri
