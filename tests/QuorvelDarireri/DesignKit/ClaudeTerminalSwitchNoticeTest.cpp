#include "QuorvelDarireri/DesignKit/ClaudeTerminalSwitchNotice.h"

#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/Fakes/FakeTerminalLauncher.h"

#include "ZazovoruVoda/AIUsage/ClaudeSubscriptionUsage.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

using namespace QuorvelDarireri;

namespace ClaudeTerminalSwitchNoticeTestCases {

namespace {

QString command()
{
    const auto command = ZazovoruVoda::ClaudeSubscriptionUsage::terminalLoginCommand;
    return QString::fromUtf8(command.data(), qsizetype(command.size()));
}

} // namespace

// "复制并打开终端" leaves the login switch command on the clipboard, whether the terminal starts, fails to start or
// is not known at all, and asks for one terminal a press; the selection buffer keeps what the person selected.
TEST(ClaudeTerminalSwitchNoticeTest, ThePressCopiesTheCommandAndOpensOneTerminal)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    ASSERT_NE(clipboard, nullptr);
    const struct
    {
        const char *name;
        bool known;
        bool starts;
    } rows[] = {{"a terminal that starts", true, true},
                {"a terminal that does not start", true, false},
                {"no terminal known", false, false}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        clipboard->setText(QStringLiteral("earlier"), QClipboard::Clipboard);
        if (clipboard->supportsSelection())
            clipboard->setText(QStringLiteral("selected"), QClipboard::Selection);
        QuorvelDarireriTests::FakeTerminalLauncher terminal;
        terminal.starts = row.starts;
        ClaudeTerminalSwitchNotice notice(row.known ? &terminal : nullptr);
        notice.resize(640, 80);
        notice.show();
        auto *copy = notice.findChild<WBButton *>(QStringLiteral("qz.ai.claude.copy-switch-command"));
        ASSERT_NE(copy, nullptr);
        QTest::mouseClick(copy, Qt::LeftButton, {}, copy->rect().center());
        EXPECT_EQ(clipboard->text(QClipboard::Clipboard), command());
        EXPECT_EQ(terminal.opened, row.known ? 1 : 0);
        if (clipboard->supportsSelection()) {
            EXPECT_EQ(clipboard->text(QClipboard::Selection), QStringLiteral("selected"));
        }
        // A second press copies again and asks again: each press is the person's.
        clipboard->setText(QStringLiteral("earlier"), QClipboard::Clipboard);
        QTest::mouseClick(copy, Qt::LeftButton, {}, copy->rect().center());
        EXPECT_EQ(clipboard->text(QClipboard::Clipboard), command());
        EXPECT_EQ(terminal.opened, row.known ? 2 : 0);
    }
}

} // namespace ClaudeTerminalSwitchNoticeTestCases
