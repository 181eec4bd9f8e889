#include "QuorvelDarireri/Startup/UpdateFinisherHost.h"

#include "QuorvelDarireri/Platform/BundleInfo.h"
#include "QuorvelDarireri/Platform/Linux/LocalSocketInstanceChannel.h"
#include "QuorvelDarireri/Platform/Linux/PosixUpdateFinisherOperations.h"
#include "QuorvelDarireri/Platform/Linux/PrefixUpdateInstaller.h"
#include "QuorvelDarireri/Updates/UpdateFinisher.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <charconv>
#include <csignal>
#include <cstdio>

namespace QuorvelDarireri::UpdateFinisherHost {

namespace {

constexpr int kPollMilliseconds = 100;

/// The operations of a real finisher: the new program is accepted once it answers on the single-instance channel,
/// and given up as soon as it has ended.
UpdateFinisher::Operations operations(SingleInstanceChannel &channel, const QString &identifier)
{
    return {PosixUpdateFinisherOperations::waitForExit, PosixUpdateFinisherOperations::start,
            [&channel, identifier](pid_t pid, double seconds) {
                QElapsedTimer waited;
                waited.start();
                while (waited.elapsed() < seconds * 1000) {
                    if (channel.isRunning(identifier))
                        return true;
                    if (PosixUpdateFinisherOperations::hasEnded(pid))
                        return false;
                    QThread::msleep(kPollMilliseconds);
                }
                return false;
            },
            PosixUpdateFinisherOperations::stop,
            // The packaging round trip's hook: the mode ends itself with SIGKILL just before the named step, as a
            // crash or a power cut there would, and the next start has to settle what it left.
            [](std::string_view step) {
                const QByteArray killBefore = qgetenv("QUORVEL_UPDATE_KILL_BEFORE");
                if (!killBefore.isEmpty() && step == std::string_view(killBefore.constData(), killBefore.size()))
                    ::raise(SIGKILL);
            }};
}

} // namespace

std::optional<int> runIfRequested(int argc, char **argv, const std::vector<std::string> &arguments)
{
    if (arguments.size() < 2 || arguments[1] != UpdateFinisher::kSwitch)
        return std::nullopt;
    const auto refuse = [](const char *why) {
        std::fprintf(stderr, "quorvel --finish-update: %s\n", why);
        return 2;
    };
    if (arguments.size() != 4)
        return refuse("expects a prefix and a process id");
    const std::filesystem::path prefix = arguments[2];
    pid_t pid = 0;
    const auto &pidText = arguments[3];
    const auto parsed = std::from_chars(pidText.data(), pidText.data() + pidText.size(), pid);
    if (!prefix.is_absolute() || parsed.ec != std::errc() || parsed.ptr != pidText.data() + pidText.size() || pid <= 1)
        return refuse("expects an absolute prefix and a process id");
    // Only the user's own install is ever touched: the program tree must be a folder this user owns.
    struct stat tree
    {
    };
    if (lstat((prefix / "lib/quorvel").c_str(), &tree) != 0 || !S_ISDIR(tree.st_mode) || tree.st_uid != getuid())
        return refuse("the prefix holds no program tree of this user");

    QCoreApplication application(argc, argv);
    const BundleInfo bundle = BundleInfo::forExecutable(prefix / "lib/quorvel/quorvel");
    if (!bundle.identifier)
        return refuse("the program tree has no identifier");
    LocalSocketInstanceChannel channel;
    PrefixUpdateInstaller installer(prefix);
    switch (UpdateFinisher::run(installer, pid, operations(channel, QString::fromStdString(*bundle.identifier)))) {
    case UpdateFinisher::Outcome::installed:
        return 0;
    case UpdateFinisher::Outcome::rolledBack:
    case UpdateFinisher::Outcome::notInstalled:
        return 1;
    case UpdateFinisher::Outcome::oldProgramStillRunning:
        return refuse("the program did not end; nothing was installed");
    }
    return 1;
}

} // namespace QuorvelDarireri::UpdateFinisherHost
