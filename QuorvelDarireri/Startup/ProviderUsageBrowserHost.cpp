/*
 * Runs the program as a native-messaging host when its switch is given: one session, ending in one
 * exit status. runIfRequested checks the caller, settles on a mailbox folder and only then hands
 * standard input, standard output and the mailbox to the connection. The folder comes from the
 * directory switch or, without it, from defaultMailbox. Refusals are written to standard error,
 * because standard output carries the frames.
 */
#include "QuorvelDarireri/Startup/ProviderUsageBrowserHost.h"

#include "QuorvelDarireri/Launcher/DarireriDataDirectory.h"
#include "QuorvelDarireri/Platform/BundleInfo.h"

#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserFileDescriptorStream.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserMailbox.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserNativeConnection.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserProtocol.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>

namespace QuorvelDarireri::ProviderUsageBrowserHost {

namespace {

using ZazovoruVoda::ProviderUsageBrowserNativeConnection::Ending;

const char *describe(Ending ending)
{
    switch (ending) {
    case Ending::endOfInput:
        return "the browser closed the port";
    case Ending::truncatedFrame:
        return "the input ended inside a frame";
    case Ending::lengthRefused:
        return "a frame announced a length outside 1 to 16384 bytes";
    case Ending::readFailed:
        return "reading standard input failed";
    case Ending::messageRefused:
        return "a message was refused or the mailbox failed";
    case Ending::writeFailed:
        return "writing standard output failed";
    }
    // Reached only by a value outside the cases above; with no default label, a compiler can still
    // warn when an enumerator is left out.
    return "unknown";
}

// The text inside an exception_ptr can only be read by throwing it again, so the catch blocks do
// the reading. A found text begins with ": " so that the caller can append it as it is; no
// failure, or one not derived from std::exception, adds nothing.
std::string failureText(const std::exception_ptr &failure)
{
    if (!failure)
        return {};
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &error) {
        return std::string(": ") + error.what();
    } catch (...) {
        return {};
    }
}

std::filesystem::path hostExecutable(const std::vector<std::string> &arguments)
{
    std::error_code error;
    // The kernel's link names the running binary however it was started, while the first argument
    // may be a bare name or a relative path.
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error)
        return self;
    // A relative first argument is resolved against the working directory, not PATH: "quorvel"
    // started in /home/u becomes /home/u/quorvel.
    return arguments.empty() ? std::filesystem::path() : std::filesystem::absolute(arguments.front(), error);
}

} // namespace

std::optional<std::filesystem::path> defaultMailbox(const std::vector<std::string> &arguments,
                                                    const ZazovoruVoda::DataDirectoryEnvironment &environment,
                                                    const std::filesystem::path &executable)
{
    const auto dataHome = ZazovoruVoda::DataDirectory::dataHome(environment);
    // Either source is enough: an override works without a data home, in which case an empty path
    // stands in for the home below.
    if (!dataHome && !environment.dataDirectoryOverride)
        return std::nullopt;
    const DarireriDataDirectoryInputs inputs{std::nullopt, dataHome.value_or(std::filesystem::path()),
                                             environment.dataDirectoryOverride, arguments};
    const std::filesystem::path data =
        DarireriDataDirectory::choose(inputs, BundleInfo::forExecutable(executable)).dataDirectory;
    // A relative folder would depend on the working directory the process was started in, so it
    // counts as none.
    if (!data.is_absolute())
        return std::nullopt;
    return data / kMailboxSubfolder;
}

std::optional<int> runIfRequested(const std::vector<std::string> &arguments)
{
    // Whole arguments are compared, so the switch followed by "=1" in the same argument does not
    // count.
    if (std::find(arguments.begin(), arguments.end(), kSwitch) == arguments.end())
        return std::nullopt;
    if (!ZazovoruVoda::ProviderUsageBrowserProtocol::acceptsCallerArguments(arguments)) {
        std::fputs("Refused: the caller is not the Quorvel browser extension.\n", stderr);
        return kCallerRefused;
    }
    // The first occurrence counts, and the folder must be the very next argument: "/tmp/m" is
    // taken, while "tmp/m" or nothing at all is refused. The end is tested before the next
    // argument is looked at.
    const auto directory = std::find(arguments.begin(), arguments.end(), kDirectorySwitch);
    std::optional<std::filesystem::path> folder;
    if (directory == arguments.end()) {
        folder =
            defaultMailbox(arguments, ZazovoruVoda::DataDirectoryEnvironment::fromProcess(), hostExecutable(arguments));
        if (!folder) {
            std::fputs("Refused: no data directory was found for the mailbox.\n", stderr);
            return kCallerRefused;
        }
    } else if (directory + 1 == arguments.end() || !(directory + 1)->starts_with("/")) {
        std::fputs("Refused: no absolute mailbox directory was given.\n", stderr);
        return kCallerRefused;
    } else {
        folder = *(directory + 1);
    }
    const ZazovoruVoda::ProviderUsageBrowserMailbox mailbox(*folder);
    ZazovoruVoda::ProviderUsageBrowserFileDescriptorInput input(STDIN_FILENO);
    ZazovoruVoda::ProviderUsageBrowserFileDescriptorOutput output(STDOUT_FILENO);
    // The host is a program of its own, started by the browser: this is its root, and its one clock.
    const ZazovoruVoda::SystemWallClock clock;
    const auto outcome = ZazovoruVoda::ProviderUsageBrowserNativeConnection::serve(input, output, mailbox, clock);
    if (outcome.ending == Ending::endOfInput)
        return kEndedNormally;
    // For a cut frame after three replies this reads "Refused: the input ended inside a frame
    // (after 3 replies)."; an exception's text would stand before the bracket.
    const std::string line = "Refused: " + std::string(describe(outcome.ending)) + failureText(outcome.failure) +
                             " (after " + std::to_string(outcome.replies) + " replies).\n";
    std::fputs(line.c_str(), stderr);
    return kConnectionRefused;
}

} // namespace QuorvelDarireri::ProviderUsageBrowserHost
