// A test-only stand-in for the application executable's two roles around the browser mailbox, so that the tests
// can run each side as its own process, as the browser and the application do:
//
//   host mode (the browser starts it):   --provider-usage-browser-host --provider-usage-browser-directory DIR ORIGIN
//       Admits only the one allowed caller origin, then serves native-messaging frames on standard input and
//       output. Exit status: 0 when the input ended normally, 3 when the caller or directory was refused (nothing
//       read), 10 + the connection's ending otherwise; a refused message is described on standard error.
//   application mode:                    --application COMMAND DIR ...
//       enqueue DIR SOURCE ORDER LIFETIME   puts a new request in the mailbox and prints its JSON
//       await DIR REQUEST-JSON SECONDS      waits for the request's result, prints its JSON, removes the files
//       churn DIR COUNT                     enqueues and withdraws COUNT requests as fast as it can, each
//                                           withdrawn once the next is in
//       fresh DIR                           prints "fresh" or "stale" for the heartbeat
//
// Unlike the real host, this one reports how a connection ended through its exit status, for the tests.

#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/Error.h"
#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserFileDescriptorStream.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserJSON.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserMailbox.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserNativeConnection.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserProtocol.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserProtocolError.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace ZazovoruVoda;

namespace {

constexpr int kRefused = 3;
constexpr int kApplicationFailed = 4;
constexpr int kTimedOut = 5;
constexpr int kUsage = 64;
constexpr int kEndingBase = 10;

std::string describe(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const ProviderUsageBrowserProtocolError &error) {
        return std::string("protocol ") + error.what();
    } catch (const Error &error) {
        return std::string("error ") + error.message();
    } catch (const std::exception &error) {
        return std::string("exception ") + error.what();
    } catch (...) {
        return "unknown";
    }
}

int runHost(const std::vector<std::string> &arguments)
{
    if (!ProviderUsageBrowserProtocol::acceptsCallerArguments(arguments))
        return kRefused;
    const auto directorySwitch =
        std::find(arguments.begin(), arguments.end(), std::string("--provider-usage-browser-directory"));
    if (directorySwitch == arguments.end() || directorySwitch + 1 == arguments.end() ||
        !std::string_view(*(directorySwitch + 1)).starts_with("/"))
        return kRefused;

    const ProviderUsageBrowserMailbox mailbox(*(directorySwitch + 1));
    ProviderUsageBrowserFileDescriptorInput input(STDIN_FILENO);
    ProviderUsageBrowserFileDescriptorOutput output(STDOUT_FILENO);
    const SystemWallClock clock;
    const auto outcome = ProviderUsageBrowserNativeConnection::serve(input, output, mailbox, clock);
    if (outcome.failure)
        std::cerr << describe(outcome.failure) << std::endl;
    if (outcome.ending == ProviderUsageBrowserNativeConnection::Ending::endOfInput)
        return 0;
    return kEndingBase + static_cast<int>(outcome.ending);
}

int runApplication(const std::vector<std::string> &arguments)
{
    if (arguments.size() < 4)
        return kUsage;
    const std::string &command = arguments[2];
    const ProviderUsageBrowserMailbox mailbox(arguments[3]);
    try {
        if (command == "enqueue" && arguments.size() == 7) {
            const auto sourceID = Uuid::parse(arguments[4]);
            if (!sourceID)
                return kUsage;
            const ProviderUsageBrowserRequestMessage request(Uuid::random(), *sourceID, arguments[5], Date::now(),
                                                             std::stod(arguments[6]));
            mailbox.enqueue(request, Date::now());
            std::cout << ProviderUsageBrowserJSON::encode(request) << std::endl;
            return 0;
        }
        if (command == "await" && arguments.size() == 6) {
            const auto request = ProviderUsageBrowserJSON::decodeRequest(arguments[4]);
            const auto deadline =
                std::chrono::steady_clock::now() + std::chrono::duration<double>(std::stod(arguments[5]));
            while (std::chrono::steady_clock::now() < deadline) {
                if (const auto result = mailbox.result(request, Date::now())) {
                    mailbox.removeFiles(request.requestID);
                    std::cout << ProviderUsageBrowserJSON::encode(*result) << std::endl;
                    return 0;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            return kTimedOut;
        }
        if (command == "churn" && arguments.size() == 5) {
            // Each request is withdrawn only once the next one is in, so that a reader listing the folder meets a
            // whole request, one being withdrawn and one being written, however fast the file calls run.
            const int count = std::stoi(arguments[4]);
            std::optional<Uuid> previous;
            for (int i = 0; i < count; ++i) {
                const ProviderUsageBrowserRequestMessage request(Uuid::random(), Uuid::random(), "4242", Date::now(),
                                                                 180);
                mailbox.enqueue(request, Date::now());
                if (previous)
                    mailbox.removeFiles(*previous);
                previous = request.requestID;
            }
            if (previous)
                mailbox.removeFiles(*previous);
            std::cout << count << std::endl;
            return 0;
        }
        if (command == "fresh" && arguments.size() == 4) {
            std::cout << (mailbox.isHeartbeatFresh(Date::now()) ? "fresh" : "stale") << std::endl;
            return 0;
        }
    } catch (...) {
        std::cerr << describe(std::current_exception()) << std::endl;
        return kApplicationFailed;
    }
    return kUsage;
}

} // namespace

int main(int argc, char **argv)
{
    const std::vector<std::string> arguments(argv, argv + argc);
    if (arguments.size() > 1 && arguments[1] == "--application")
        return runApplication(arguments);
    if (std::find(arguments.begin(), arguments.end(), std::string("--provider-usage-browser-host")) != arguments.end())
        return runHost(arguments);
    return kUsage;
}
