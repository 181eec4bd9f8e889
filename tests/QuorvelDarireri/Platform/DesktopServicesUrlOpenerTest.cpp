#include "QuorvelDarireri/Platform/Linux/DesktopServicesUrlOpener.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QUrl>
#include <chrono>
#include <filesystem>
#include <fstream>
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
        if (const char *old = std::getenv(name))
            m_old = old;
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
    const char *m_name;
    std::optional<std::string> m_old;
};

TEST(DesktopServicesUrlOpenerTest, HandsTheUrlToXdgOpen)
{
    ZazovoruVodaTests::TemporaryFolder temporary;
    const auto root = fs::canonical(temporary.path()).string();
    const auto record = root + "/opened.txt";
    const auto tool = root + "/bin/xdg-open";
    fs::create_directories(root + "/bin");
    std::ofstream(tool) << "#!/bin/sh\nprintf '%s\\n' \"$1\" > '" << record << ".part' && mv '" << record << ".part' '"
                        << record << "'\n";
    fs::permissions(tool, fs::perms::owner_all);

    const std::string path = root + "/bin:" + std::string(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
    const ScopedEnvironment searchPath("PATH", path.c_str());
    const ScopedEnvironment desktop("XDG_CURRENT_DESKTOP", nullptr);
    const ScopedEnvironment session("DESKTOP_SESSION", nullptr);
    const ScopedEnvironment kde("KDE_FULL_SESSION", nullptr);
    const ScopedEnvironment gnome("GNOME_DESKTOP_SESSION_ID", nullptr);

    DesktopServicesUrlOpener opener;
    EXPECT_FALSE(opener.open(QUrl()));
    ASSERT_TRUE(opener.open(QUrl("https://example.com/a?b=c d")));
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!fs::exists(record) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
    EXPECT_EQ(ZazovoruVodaTests::TemporaryFolder::read(record), "https://example.com/a?b=c%20d\n");
}

} // namespace DesktopServicesUrlOpenerTestCases
} // namespace QuorvelDarireri
