/*
 * Turns the process into the extension's native-messaging host when the host switch is among the
 * arguments. The caller is checked first, then the mailbox directory, and standard input and
 * output are joined to the mailbox after both checks pass.
 */
#include "QuorvelDarireri/UsageSources/ProviderUsageBrowserHost.h"

#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserFileDescriptorStream.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserMailbox.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserNativeConnection.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserProtocol.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace QuorvelDarireri::ProviderUsageBrowserHost {

// False means the switch is absent and the program is not a host; a refused call also answers
// true, since it was still a host call.
bool runIfRequested(const std::vector<std::string> &arguments)
{
    if (std::find(arguments.begin(), arguments.end(), kSwitch) == arguments.end())
        return false;
    if (!ZazovoruVoda::ProviderUsageBrowserProtocol::acceptsCallerArguments(arguments)) {
        std::fputs("Refused: the caller is not the Quorvel browser extension.\n", stderr);
        return true;
    }
    const auto directory = std::find(arguments.begin(), arguments.end(), kDirectorySwitch);
    // The switch may be the last argument and have no value, so the end is tested before the
    // dereference.
    if (directory == arguments.end() || directory + 1 == arguments.end() || !(directory + 1)->starts_with("/")) {
        std::fputs("Refused: no absolute mailbox directory was given.\n", stderr);
        return true;
    }
    const ZazovoruVoda::ProviderUsageBrowserMailbox mailbox(*(directory + 1));
    ZazovoruVoda::ProviderUsageBrowserFileDescriptorInput input(STDIN_FILENO);
    ZazovoruVoda::ProviderUsageBrowserFileDescriptorOutput output(STDOUT_FILENO);
    ZazovoruVoda::ProviderUsageBrowserNativeConnection::serve(input, output, mailbox);
    return true;
}

} // namespace QuorvelDarireri::ProviderUsageBrowserHost
