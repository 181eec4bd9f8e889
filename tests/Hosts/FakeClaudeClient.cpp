// A stand-in for the Claude Code client, for the tests of the application's runs of it. It never contacts anything;
// the environment variable FAKE_CLAUDE_SCENARIO picks what it does (a "usage-" scenario also reports the
// subscription login to a status run) with the operation its arguments name, and
// FAKE_CLAUDE_REPORT names a file where it writes what it was given (arguments, folder, configuration folder,
// redirecting variables it saw, the control requests it received), so a test can check what reached it. The
// "-waits" scenarios hold a run open until the test puts a release file beside the report; with FAKE_CLAUDE_LIVE set
// the quota reply is live at the time of day.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

extern char **environ;

namespace {

const char *const kSubscriptionStatus = R"({"loggedIn":true,"authMethod":"claude.ai","apiProvider":"firstParty"})";
const char *const kUsageReply =
    R"({"rate_limits_available":true,"subscription_type":"max","rate_limits":{"five_hour":{"utilization":42,)"
    R"("resets_at":"2099-01-01T00:00:00Z"},"seven_day":{"utilization":13,"resets_at":"2099-01-02T00:00:00Z"}}})";

/// The quota reply with windows resetting two and 26 hours from now, for a caller that checks the reading is live.
std::string liveUsageReply()
{
    const auto at = [](long hours) {
        const std::time_t when = std::time(nullptr) + hours * 3600;
        std::tm parts{};
        ::gmtime_r(&when, &parts);
        char text[32];
        std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
        return std::string(text);
    };
    return R"({"rate_limits_available":true,"subscription_type":"max","rate_limits":{"five_hour":{"utilization":42,)"
           R"("resets_at":")" +
           at(2) + R"("},"seven_day":{"utilization":13,"resets_at":")" + at(26) + R"("}}})";
}

std::string scenario()
{
    const char *value = std::getenv("FAKE_CLAUDE_SCENARIO");
    return value != nullptr ? value : "";
}

std::string g_report;

void report(const std::string &line)
{
    g_report += line + "\n";
    if (const char *path = std::getenv("FAKE_CLAUDE_REPORT")) {
        std::ofstream out(path, std::ios::trunc);
        out << g_report;
    }
}

void writeOut(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

/// One line from standard input without its line feed; false at end of input.
bool readLine(std::string &line)
{
    line.clear();
    char c = 0;
    while (true) {
        const ssize_t n = ::read(STDIN_FILENO, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return !line.empty();
        if (c == '\n')
            return true;
        line += c;
    }
}

std::string response(const std::string &id, const std::string &body)
{
    return R"({"type":"control_response","response":{"request_id":")" + id + R"(",)" + body + "}}\n";
}

std::string success(const std::string &id, const char *reply = nullptr)
{
    return response(id, reply == nullptr ? R"("subtype":"success")"
                                         : std::string(R"("subtype":"success","response":)") + reply);
}

[[noreturn]] void hang()
{
    while (true)
        ::pause();
}

/// Waits for the application to close standard input (it does once it has the reply), then exits 0.
[[noreturn]] void exitAtEndOfInput()
{
    std::string line;
    while (readLine(line)) {
    }
    std::exit(0);
}

/// The usage run: answers the two control requests the way the scenario says.
[[noreturn]] void usage(const std::string &name)
{
    std::string line;
    std::vector<std::string> received;
    const auto receive = [&]() {
        if (!readLine(line))
            std::exit(2);
        const std::string id = line.find("quorvel-init") != std::string::npos    ? "quorvel-init"
                               : line.find("quorvel-usage") != std::string::npos ? "quorvel-usage"
                                                                                 : "other";
        received.push_back(id);
        std::string ids;
        for (const auto &each : received)
            ids += each + ",";
        report("requests=" + ids);
        return id;
    };
    // Other lines of the client's stream come before the control responses and are ignored.
    writeOut(STDOUT_FILENO, R"({"type":"system","subtype":"init"})"
                            "\nnot json\n");
    receive();
    if (name == "usage-rate-limit") {
        writeOut(STDOUT_FILENO, response("quorvel-init", R"("subtype":"error","error":"API rate limit exceeded")"));
        exitAtEndOfInput();
    }
    if (name == "usage-foreign-ids") {
        writeOut(STDOUT_FILENO, success("someone-else") + success("quorvel-init-2"));
    }
    const std::string initReply = success("quorvel-init");
    if (name == "usage-split") {
        // One reply line over two writes, a pause between them.
        writeOut(STDOUT_FILENO, initReply.substr(0, 20));
        ::usleep(30000);
        writeOut(STDOUT_FILENO, initReply.substr(20));
    } else {
        writeOut(STDOUT_FILENO, initReply);
    }
    receive();
    if (name == "usage-two-in-one") {
        // The quota reply and an error reply in one write: the first sets the result, the second is dropped.
        writeOut(STDOUT_FILENO, success("quorvel-usage", kUsageReply) +
                                    response("quorvel-usage", R"("subtype":"error","error":"401 unauthorized")"));
        exitAtEndOfInput();
    }
    if (name == "usage-no-object") {
        writeOut(STDOUT_FILENO, success("quorvel-usage", "\"text\""));
        exitAtEndOfInput();
    }
    if (name == "usage-ignores-sigterm") {
        ::signal(SIGTERM, SIG_IGN);
        writeOut(STDOUT_FILENO, success("quorvel-usage", kUsageReply));
        hang();
    }
    if (std::getenv("FAKE_CLAUDE_LIVE") != nullptr) {
        writeOut(STDOUT_FILENO, success("quorvel-usage", liveUsageReply().c_str()));
        exitAtEndOfInput();
    }
    writeOut(STDOUT_FILENO, success("quorvel-usage", kUsageReply));
    exitAtEndOfInput();
}

} // namespace

int main(int argc, char **argv)
{
    std::string arguments;
    for (int i = 1; i < argc; ++i)
        arguments += std::string(argv[i]) + "|";
    report("arguments=" + arguments);
    char folder[4096];
    report(std::string("folder=") + (::getcwd(folder, sizeof folder) != nullptr ? folder : "?"));
    const char *configuration = std::getenv("CLAUDE_CONFIG_DIR");
    report(std::string("config=") + (configuration != nullptr ? configuration : "(none)"));
    std::string redirecting;
    for (char **entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        if (text.starts_with("ANTHROPIC_") || text.starts_with("CLAUDE_CODE_") || text.starts_with("CLAUDECODE="))
            redirecting += std::string(text.substr(0, text.find('='))) + ",";
    }
    report("redirecting=" + redirecting);

    std::string name = scenario();
    if (name == "hang-once") {
        // Hangs the first time only: the marker beside the report tells later runs to answer as a working client.
        const std::string marker = std::string(std::getenv("FAKE_CLAUDE_REPORT")) + ".once";
        if (std::ifstream(marker).good()) {
            name = "usage-plain";
        } else {
            std::ofstream(marker) << "1";
            hang();
        }
    }
    const std::string operation =
        argc > 3 ? std::string(argv[2]) + " " + argv[3] : std::string(argc > 1 ? argv[1] : "");
    if (name == "hang")
        hang();
    if (name == "stderr-flood") {
        writeOut(STDERR_FILENO, std::string(300000, 'e'));
        hang();
    }
    if (name == "grandchild-holds-output") {
        if (::fork() == 0) {
            ::sleep(2);
            ::_exit(0);
        }
        std::exit(0);
    }
    if (argc > 1 && std::string_view(argv[1]) == "-p")
        usage(name);
    if (operation == "auth status" && name == "usage-status-waits") {
        // A status run waits for the release beside the report, its marker saying it has started.
        const std::string base = std::getenv("FAKE_CLAUDE_REPORT");
        std::ofstream(base + ".status") << "1";
        while (!std::ifstream(base + ".release").good())
            ::usleep(5000);
    }
    if (operation == "auth status") {
        if (name == "status-subscription" || name.starts_with("usage-"))
            writeOut(STDOUT_FILENO, kSubscriptionStatus);
        else if (name == "status-signed-out")
            writeOut(STDOUT_FILENO, R"({"loggedIn":false,"authMethod":"none"})");
        else if (name == "status-console")
            writeOut(STDOUT_FILENO, R"({"loggedIn":true,"authMethod":"api_key","apiKeySource":"/login managed key"})");
        else if (name == "status-configured-key")
            writeOut(STDOUT_FILENO, R"({"loggedIn":true,"authMethod":"api_key","apiKeySource":"ANTHROPIC_API_KEY"})");
        else if (name == "status-other-provider")
            writeOut(STDOUT_FILENO, R"({"loggedIn":true,"authMethod":"oauth","apiProvider":"bedrock"})");
        else if (name == "status-other")
            writeOut(STDOUT_FILENO, R"({"loggedIn":true,"authMethod":"oauth_token"})");
        else if (name == "status-exit-1-valid") {
            writeOut(STDOUT_FILENO, kSubscriptionStatus);
            return 1;
        } else {
            writeOut(STDERR_FILENO, "error: unknown option '--json'\n");
            return 1;
        }
        return 0;
    }
    if (operation == "auth login" && name == "usage-login-waits") {
        // The browser authorisation: the marker beside the report says it is open, and it completes once the test
        // has put the release beside it.
        const std::string base = std::getenv("FAKE_CLAUDE_REPORT");
        std::ofstream(base + ".login") << "1";
        while (!std::ifstream(base + ".release").good())
            ::usleep(5000);
        writeOut(STDOUT_FILENO, "Login successful.\n");
        return 0;
    }
    if (operation == "auth login" || operation == "auth logout") {
        if (name == "login-exit-1") {
            writeOut(STDERR_FILENO, "Error: not logged in\n");
            return 1;
        }
        writeOut(STDOUT_FILENO, "Login successful.\n");
        return 0;
    }
    return 3;
}
