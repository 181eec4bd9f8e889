// Revealing an item in the file manager over the test session's private bus, with python3-dbusmock playing the
// file manager.
#include "QuorvelDarireri/Platform/Linux/FileManager1Revealer.h"

#include "QuorvelDarireri/Fixtures/FakeUrlOpener.h"
#include "QuorvelDarireri/Platform/Linux/DesktopServicesUrlOpener.h"
#include "QuorvelDarireri/Support/PrivateBus.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/Support/XdgOpenOnPath.h"

#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>
#include <cstdlib>
#include <memory>
#include <optional>

using namespace QuorvelDarireri;
using QuorvelDarireri::TestSupport::processUntil;

namespace FileManager1RevealerTestCases {

namespace {

class FileManager1RevealerTest : public testing::Test
{
protected:
    std::unique_ptr<QProcess> mock;
    QuorvelDarireri::FakeUrlOpener opener;

    void SetUp() override
    {
        ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr)
            << "These tests need a session bus: run them through scripts/with-desktop-session.sh";
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
        ASSERT_FALSE(bus()->isServiceRegistered(FileManager1Revealer::service).value())
            << "another file manager already owns the name on this bus";
    }

    void TearDown() override
    {
        if (!mock)
            return;
        mock->terminate();
        if (!mock->waitForFinished(5000))
            mock->kill();
        mock->waitForFinished(5000);
        processUntil([&] { return !bus()->isServiceRegistered(FileManager1Revealer::service).value(); });
    }

    static QDBusConnectionInterface *bus() { return QDBusConnection::sessionBus().interface(); }

    // A file manager that answers ShowItems (or fails it with an error when `fails`).
    void startFileManager(bool fails)
    {
        mock = std::make_unique<QProcess>();
        mock->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Debian's dbusmock module lives with the system interpreter, not with the first python3 on PATH.
        mock->start("/usr/bin/python3", {"-m", "dbusmock", FileManager1Revealer::service, FileManager1Revealer::path,
                                         FileManager1Revealer::interface});
        ASSERT_TRUE(mock->waitForStarted(10000));
        ASSERT_TRUE(processUntil([] { return bus()->isServiceRegistered(FileManager1Revealer::service).value(); }));
        QDBusMessage add = QDBusMessage::createMethodCall(FileManager1Revealer::service, FileManager1Revealer::path,
                                                          TestSupport::dbusMockInterface, "AddMethod");
        add << QString(FileManager1Revealer::interface) << QString("ShowItems") << QString("ass") << QString("")
            << QString(fails ? "raise dbus.exceptions.DBusException('no window', name='org.example.Failed')" : "");
        const QDBusMessage reply = QDBusConnection::sessionBus().call(add);
        ASSERT_NE(reply.type(), QDBusMessage::ErrorMessage) << reply.errorMessage().toStdString();
    }

    // The URIs of every ShowItems call the mock received.
    std::vector<QStringList> showItemsCalls()
    {
        std::vector<QStringList> calls;
        for (const QVariantList &arguments :
             TestSupport::mockMethodCalls(QDBusConnection::sessionBus(), FileManager1Revealer::service,
                                          FileManager1Revealer::path, QStringLiteral("ShowItems")))
            if (!arguments.isEmpty())
                calls.push_back(qdbus_cast<QStringList>(arguments.front()));
        return calls;
    }
};

// Waits for the revealer's answer, which the bus or the folder opener gives later.
std::optional<bool> answerOf(FileManagerRevealing &revealer, const std::string &path)
{
    std::optional<bool> answer;
    revealer.reveal(path, [&answer](bool revealed) { answer = revealed; });
    processUntil([&] { return answer.has_value(); });
    return answer;
}

TEST_F(FileManager1RevealerTest, AsksTheFileManagerToShowTheItem)
{
    ASSERT_NO_FATAL_FAILURE(startFileManager(false));
    FileManager1Revealer revealer(QDBusConnection::sessionBus(), opener);
    EXPECT_EQ(answerOf(revealer, "/home/user/Applications/My Tool.AppImage"), true);
    const auto calls = showItemsCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls.front(), QStringList{"file:///home/user/Applications/My%20Tool.AppImage"});
    EXPECT_TRUE(opener.opened.empty());
}

TEST_F(FileManager1RevealerTest, OpensTheFolderWhenNoFileManagerServes)
{
    FileManager1Revealer revealer(QDBusConnection::sessionBus(), opener);
    EXPECT_EQ(answerOf(revealer, "/home/user/.local/share/applications/editor.desktop"), true);
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened.front(), QUrl::fromLocalFile("/home/user/.local/share/applications"));
}

TEST_F(FileManager1RevealerTest, OpensTheFolderWhenTheFileManagerRefuses)
{
    ASSERT_NO_FATAL_FAILURE(startFileManager(true));
    FileManager1Revealer revealer(QDBusConnection::sessionBus(), opener);
    opener.accepts = false;
    EXPECT_EQ(answerOf(revealer, "/home/user/doc.txt"), false);
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened.front(), QUrl::fromLocalFile("/home/user"));
}

// With the program's own folder opener and a real xdg-open: the answer is the file manager's, whichever answers.
TEST_F(FileManager1RevealerTest, TheAnswerIsWhatTheFileManagerOrXdgOpenSays)
{
    struct Case
    {
        const char *name;
        std::optional<bool> service; // absent: nothing owns the name; true: it fails ShowItems
        const char *xdgOpen;
        bool revealed;
        bool xdgOpenRuns;
    };
    const Case cases[] = {
        {"no file manager service, xdg-open finds no tool", std::nullopt, "exit 3", false, true},
        {"no file manager service, the tool xdg-open runs fails", std::nullopt, "exit 4", false, true},
        {"no file manager service, xdg-open's handler stays open", std::nullopt, "sleep 30; exit 4", true, true},
        {"the service refuses and xdg-open fails", true, "exit 4", false, true},
        {"the service shows it: xdg-open is not asked", false, "exit 4", true, false},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        if (testCase.service) {
            ASSERT_NO_FATAL_FAILURE(startFileManager(*testCase.service));
        }
        const TestSupport::XdgOpenOnPath tool(testCase.xdgOpen);
        DesktopServicesUrlOpener folders(300);
        FileManager1Revealer revealer(QDBusConnection::sessionBus(), folders);
        EXPECT_EQ(answerOf(revealer, "/home/user/报告 一.pdf"), testCase.revealed);
        EXPECT_EQ(tool.arguments(), testCase.xdgOpenRuns ? "file:///home/user\n" : "");
        TearDown();
        mock.reset();
    }
}

TEST(FileManager1RevealerWithoutBusTest, OpensTheFolderWithoutAConnection)
{
    QuorvelDarireri::FakeUrlOpener opener;
    FileManager1Revealer revealer(QDBusConnection(QStringLiteral("not connected")), opener);
    EXPECT_EQ(answerOf(revealer, "/srv/data/report.pdf"), true);
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened.front(), QUrl::fromLocalFile("/srv/data"));
}

} // namespace

} // namespace FileManager1RevealerTestCases
