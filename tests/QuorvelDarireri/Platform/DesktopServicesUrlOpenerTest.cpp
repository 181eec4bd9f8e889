/*
 * Runs the URL opener against fake `xdg-open` scripts and checks what reaches the script, what
 * answer comes back and what leaks to standard error. Two guards change process-wide state, the
 * environment and descriptor 2, and put it back when they leave scope, so they must be in place
 * before the opener starts a child. The first test calls `open` and polls for a file the script
 * leaves behind. The others use `openThen`, and where a child runs they serve events until an
 * answer or the recorded arguments appear.
 */
#include "QuorvelDarireri/Platform/Linux/DesktopServicesUrlOpener.h"

#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/Support/XdgOpenOnPath.h"

#include "Support/TemporaryFolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QUrl>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <thread>

namespace QuorvelDarireri {
namespace DesktopServicesUrlOpenerTestCases {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

/// Sets an environment variable for one test and puts the old value back.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char *name, const char *value) : m_name(name)
    {
        // The old value is copied into a string because the pointer from `getenv` may no longer be
        // valid after `setenv` changes the variable.
        if (const char *old = std::getenv(name))
            m_old = old;
        // A null value means the variable is removed for the scope, which differs from setting it
        // to an empty string.
        if (value != nullptr)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnvironment()
    {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    // Kept as a bare pointer, so the name must outlive the guard; the callers here pass string
    // literals.
    const char *m_name;
    // Empty when the variable did not exist before, so the destructor removes it instead of
    // leaving it set to an empty value.
    std::optional<std::string> m_old;
};

/// This program's own standard error, sent to a file while this lives (the children it starts inherit it).
class CapturedStandardError
{
public:
    CapturedStandardError()
    {
        // Text still buffered in `stderr` belongs to the time before the capture; flushing first
        // keeps it out of the file.
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        // Close-on-exec applies to this descriptor alone. The copy that `dup2` puts on descriptor
        // 2 does not carry the flag, so children still inherit the redirected standard error.
        const int file = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ::dup2(file, STDERR_FILENO);
        ::close(file);
    }
    // The object owns the saved descriptor; a copy would restore and close the same number a
    // second time.
    CapturedStandardError(const CapturedStandardError &) = delete;
    CapturedStandardError &operator=(const CapturedStandardError &) = delete;
    ~CapturedStandardError() { restore(); }

    /// What was written so far; the capture ends.
    std::string text()
    {
        // Restoring first flushes `stderr` into the file, so the text read next includes what was
        // still buffered.
        restore();
        return ZazovoruVodaTests::TemporaryFolder::read(m_path);
    }

private:
    void restore()
    {
        // Makes a second call harmless: after `text()` has ended the capture, the destructor comes
        // here again and finds -1.
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }

    // Must stay declared before `m_path`, whose initializer uses it. Members are destroyed after
    // the destructor body, so standard error is already restored when the folder object goes.
    ZazovoruVodaTests::TemporaryFolder m_folder;
    fs::path m_path = m_folder.path() / "stderr";
    int m_saved = -1;
};

/// xdg-open's own report of its tries, as it writes them to standard error.
const char *const kNoisyTries = "for i in 1 2 3 4 5 6 7 8 9 10; do echo \"xdg-open: try $i failed\" >&2; done";

TEST(DesktopServicesUrlOpenerTest, HandsTheUrlToXdgOpen)
{
    ZazovoruVodaTests::TemporaryFolder temporary;
    const auto root = fs::canonical(temporary.path()).string();
    const auto record = root + "/opened.txt";
    const auto tool = root + "/bin/xdg-open";
    fs::create_directories(root + "/bin");
    // The script makes its noise first, then writes to a `.part` file and renames it. Once the
    // record exists it is therefore complete, and the noise has already been written.
    std::ofstream(tool) << "#!/bin/sh\n"
                        << kNoisyTries << "\nprintf '%s\\n' \"$1\" > '" << record << ".part' && mv '" << record
                        << ".part' '" << record << "'\n";
    fs::permissions(tool, fs::perms::owner_all);

    // The fake's folder comes first so that it is found before an installed `xdg-open`; the rest
    // of the path stays because the script needs `mv`.
    const std::string path = root + "/bin:" + std::string(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
    const ScopedEnvironment searchPath("PATH", path.c_str());
    // These four variables describe the desktop session; removing them keeps the session the test
    // runs in from influencing the result.
    const ScopedEnvironment desktop("XDG_CURRENT_DESKTOP", nullptr);
    const ScopedEnvironment session("DESKTOP_SESSION", nullptr);
    const ScopedEnvironment kde("KDE_FULL_SESSION", nullptr);
    const ScopedEnvironment gnome("GNOME_DESKTOP_SESSION_ID", nullptr);

    CapturedStandardError standardError;
    DesktopServicesUrlOpener opener;
    EXPECT_FALSE(opener.open(QUrl()));
    ASSERT_TRUE(opener.open(QUrl("https://example.com/a?b=c d")));
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!fs::exists(record) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
    // The space in the query arrives encoded as `%20`, and the line break comes from the script's
    // `printf`.
    EXPECT_EQ(ZazovoruVodaTests::TemporaryFolder::read(record), "https://example.com/a?b=c%20d\n");
    EXPECT_EQ(standardError.text().find("xdg-open: try"), std::string::npos) << "its tries stay off our terminal";
}

TEST(DesktopServicesUrlOpenerTest, AnswersWhatXdgOpenSaysOfTheFolder)
{
    struct Case
    {
        const char *name;
        const char *behaviour;
        bool opened;
    };
    // The exit status decides: 0 gives true, 3 and 4 give false. The last script would also end
    // with 4, but only after thirty seconds, so its true must come from the wait running out.
    const Case cases[] = {
        {"a handler opened it", "exit 0", true},
        {"xdg-open found no tool for it", "echo 'xdg-open: no method available for opening' >&2; exit 3", false},
        {"the tool it found failed", "exit 4", false},
        {"every tool it tried failed, each said so",
         "for i in 1 2 3 4 5 6 7 8 9 10; do echo \"xdg-open: try $i failed\" >&2; done; exit 4", false},
        {"a handler that stays in the foreground counts once the short wait is over", "sleep 30; exit 4", true},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const TestSupport::XdgOpenOnPath tool(testCase.behaviour);
        CapturedStandardError standardError;
        DesktopServicesUrlOpener opener(300);
        int answers = 0;
        std::optional<bool> answer;
        opener.openThen(QUrl::fromLocalFile("/srv/共享 资料"), [&](bool opened) {
            ++answers;
            answer = opened;
        });
        ASSERT_TRUE(TestSupport::processUntil([&] { return answer.has_value(); })) << "no answer came";
        EXPECT_EQ(*answer, testCase.opened);
        // The path arrives as percent-encoded UTF-8: `共` becomes `%E5%85%B1` and the space `%20`.
        EXPECT_EQ(tool.arguments(), "file:///srv/%E5%85%B1%E4%BA%AB%20%E8%B5%84%E6%96%99\n");
        // One answer only, even when the handler ends later.
        for (int round = 0; round < 20; ++round)
            TestSupport::serveEvents(std::chrono::milliseconds(20));
        // The rounds above keep serving events after the first answer, so a second callback would
        // raise the count to 2.
        EXPECT_EQ(answers, 1);
        // What it wrote on standard error is its own: the answer says what the user is told.
        const std::string written = standardError.text();
        EXPECT_EQ(written.find("xdg-open"), std::string::npos) << written;
    }
}

TEST(DesktopServicesUrlOpenerTest, AnOpenerThatEndsFirstNeverAnswers)
{
    const TestSupport::XdgOpenOnPath tool("sleep 30; exit 4");
    bool answered = false;
    auto opener = std::make_unique<DesktopServicesUrlOpener>(5000);
    opener->openThen(QUrl::fromLocalFile("/tmp"), [&](bool) { answered = true; });
    // Waiting for the recorded arguments makes sure the child has really started, so the opener is
    // destroyed while its script is still sleeping and no answer is due yet.
    ASSERT_TRUE(TestSupport::processUntil([&] { return !tool.arguments().empty(); }));
    opener.reset();
    for (int round = 0; round < 10; ++round)
        TestSupport::serveEvents(std::chrono::milliseconds(20));
    EXPECT_FALSE(answered);
}

TEST(DesktopServicesUrlOpenerTest, AnInvalidAddressIsRefusedAtOnce)
{
    const TestSupport::XdgOpenOnPath tool("exit 0");
    DesktopServicesUrlOpener opener;
    std::optional<bool> answer;
    opener.openThen(QUrl(), [&](bool opened) { answer = opened; });
    // No events are served after `openThen`, so the answer must come from within the call itself.
    // An optional without a value does not equal false, so a missing answer fails here too.
    EXPECT_EQ(answer, false);
    EXPECT_EQ(tool.arguments(), "");
}

} // namespace DesktopServicesUrlOpenerTestCases
} // namespace QuorvelDarireri
