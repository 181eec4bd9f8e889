#include "QuorvelDarireri/Vault/VaultClipboard.h"

#include "QuorvelDarireri/Fixtures/HandVaultSchedule.h"
#include "QuorvelDarireri/Fixtures/InMemoryVaultClipboardBackend.h"
#include "QuorvelDarireri/Platform/Linux/QtVaultClipboardBackend.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <chrono>
#include <functional>
#include <map>
#include <memory>

using namespace QuorvelDarireri;
using namespace std::chrono_literals;

namespace VaultClipboardTestCases {

namespace {

using HandSchedule = HandVaultSchedule;

struct ClipboardFixture
{
    InMemoryVaultClipboardBackend::State board;
    HandSchedule hand;
    VaultClipboard clipboard{std::make_unique<InMemoryVaultClipboardBackend>(board), hand.schedule()};
};

} // namespace

TEST(VaultClipboard, CopiesTextMarkedAsASecretAndOwnedByAFreshToken)
{
    ClipboardFixture fixture;
    ASSERT_TRUE(fixture.clipboard.copy(QStringLiteral("银行卡 6222")));
    EXPECT_EQ(fixture.board.text(), QStringLiteral("银行卡 6222"));
    EXPECT_EQ(fixture.board.formats.value(VaultClipboardBackend::secretHintType), QByteArrayLiteral("secret"));
    const QString first = QString::fromUtf8(fixture.board.formats.value(VaultClipboardBackend::ownerType));
    EXPECT_EQ(first.size(), 36);
    EXPECT_EQ(first, first.toUpper());

    ASSERT_TRUE(fixture.clipboard.copy(QStringLiteral("第二份")));
    EXPECT_NE(QString::fromUtf8(fixture.board.formats.value(VaultClipboardBackend::ownerType)), first);
}

TEST(VaultClipboard, TakesOnlyItsOwnCopyOffAfterTheDelayOrAtLock)
{
    enum class Then { wait, otherCopyThenWait, lock, lockThenWait, copyAgainAfter100s };
    struct Case
    {
        const char *name;
        Then then;
        QString expectedText;
        int expectedClears;
    };
    const Case cases[] = {
        {"180 s later the copy is gone", Then::wait, QString(), 1},
        {"another program's copy survives the clean-up", Then::otherCopyThenWait, QStringLiteral("别处"), 0},
        {"a lock takes it off at once", Then::lock, QString(), 1},
        {"after a lock no later clean-up runs", Then::lockThenWait, QStringLiteral("锁定后复制"), 1},
        {"a second copy restarts the delay", Then::copyAgainAfter100s, QString(), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ClipboardFixture fixture;
        ASSERT_TRUE(fixture.clipboard.copy(QStringLiteral("机密")));
        switch (c.then) {
        case Then::wait:
            fixture.hand.advance(179'999ms);
            EXPECT_EQ(fixture.board.text(), QStringLiteral("机密"));
            fixture.hand.advance(1ms);
            break;
        case Then::otherCopyThenWait:
            fixture.board.copyFromElsewhere(QStringLiteral("别处"));
            fixture.hand.advance(180s);
            break;
        case Then::lock:
            fixture.clipboard.clearOwnedContents();
            EXPECT_EQ(fixture.hand.pending(), 0u);
            break;
        case Then::lockThenWait:
            fixture.clipboard.clearOwnedContents();
            fixture.board.copyFromElsewhere(QStringLiteral("锁定后复制"));
            fixture.hand.advance(180s);
            break;
        case Then::copyAgainAfter100s:
            fixture.hand.advance(100s);
            ASSERT_TRUE(fixture.clipboard.copy(QStringLiteral("第二份")));
            fixture.hand.advance(100s);
            // The first copy's clean-up never ran: the second stays until its own 180 s are up.
            EXPECT_EQ(fixture.board.text(), QStringLiteral("第二份"));
            EXPECT_EQ(fixture.board.clears, 0);
            fixture.hand.advance(80s);
            break;
        }
        EXPECT_EQ(fixture.board.text(), c.expectedText);
        EXPECT_EQ(fixture.board.clears, c.expectedClears);
        EXPECT_FALSE(fixture.clipboard.ownsCopy());
    }
}

TEST(VaultClipboard, EmptyTextOrAFailedWriteOwnsNothing)
{
    ClipboardFixture fixture;
    fixture.board.copyFromElsewhere(QStringLiteral("原有"));
    EXPECT_FALSE(fixture.clipboard.copy(QString()));
    EXPECT_EQ(fixture.board.text(), QStringLiteral("原有"));
    EXPECT_EQ(fixture.board.writes, 0);

    fixture.board.failNextWrite = true;
    EXPECT_FALSE(fixture.clipboard.copy(QStringLiteral("机密")));
    EXPECT_TRUE(fixture.board.formats.isEmpty());
    EXPECT_FALSE(fixture.clipboard.ownsCopy());
    EXPECT_EQ(fixture.hand.pending(), 0u);
}

TEST(VaultClipboard, ADestroyedClipboardCancelsItsCleanUpAndLeavesTheCopy)
{
    InMemoryVaultClipboardBackend::State board;
    HandSchedule hand;
    {
        VaultClipboard clipboard(std::make_unique<InMemoryVaultClipboardBackend>(board), hand.schedule());
        ASSERT_TRUE(clipboard.copy(QStringLiteral("机密")));
    }
    EXPECT_EQ(hand.pending(), 0u);
    EXPECT_EQ(board.text(), QStringLiteral("机密"));
}

TEST(VaultClipboard, TheDesktopClipboardGetsTheMarkersAndNeverTheSelection)
{
    QClipboard *desktop = QGuiApplication::clipboard();
    ASSERT_NE(desktop, nullptr);
    const bool hasSelection = desktop->supportsSelection();
    if (hasSelection)
        desktop->setText(QStringLiteral("选中的文字"), QClipboard::Selection);
    HandSchedule hand;
    VaultClipboard clipboard(std::make_unique<QtVaultClipboardBackend>(), hand.schedule());

    ASSERT_TRUE(clipboard.copy(QStringLiteral("机密")));
    const QMimeData *data = desktop->mimeData(QClipboard::Clipboard);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), QStringLiteral("机密"));
    EXPECT_EQ(data->data(VaultClipboardBackend::secretHintType), QByteArrayLiteral("secret"));
    EXPECT_TRUE(data->hasFormat(VaultClipboardBackend::ownerType));
    if (hasSelection) {
        EXPECT_EQ(desktop->text(QClipboard::Selection), QStringLiteral("选中的文字"));
    }

    // Something copied since, in this program too, is not ours to clear.
    desktop->setText(QStringLiteral("用户复制"), QClipboard::Clipboard);
    hand.advance(180s);
    EXPECT_EQ(desktop->text(QClipboard::Clipboard), QStringLiteral("用户复制"));

    ASSERT_TRUE(clipboard.copy(QStringLiteral("机密")));
    clipboard.clearOwnedContents();
    EXPECT_TRUE(desktop->text(QClipboard::Clipboard).isEmpty());
}

TEST(VaultClipboard, ARichCopyCarriesBothTextsUnderTheMarkersAndLeavesWhole)
{
    QClipboard *desktop = QGuiApplication::clipboard();
    ASSERT_NE(desktop, nullptr);
    HandSchedule hand;
    VaultClipboard clipboard(std::make_unique<QtVaultClipboardBackend>(), hand.schedule());
    const VaultClipboardContents rich{QStringLiteral("机密 6222"),
                                      QStringLiteral("<b>机密</b> <span style=\"color:#c00\">6222</span>")};

    ASSERT_TRUE(clipboard.copy(rich));
    const QMimeData *data = desktop->mimeData(QClipboard::Clipboard);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), rich.text);
    EXPECT_EQ(data->html(), rich.html);
    EXPECT_EQ(data->data(VaultClipboardBackend::secretHintType), QByteArrayLiteral("secret"));
    EXPECT_TRUE(data->hasFormat(VaultClipboardBackend::ownerType));

    // A lock takes both off.
    clipboard.clearOwnedContents();
    data = desktop->mimeData(QClipboard::Clipboard);
    EXPECT_TRUE(data == nullptr || (!data->hasText() && !data->hasHtml()));

    // What the user copied since, rich text too, is left as it is by the clean-up.
    ASSERT_TRUE(clipboard.copy(rich));
    auto *users = new QMimeData;
    users->setText(QStringLiteral("用户复制"));
    users->setHtml(QStringLiteral("<i>用户复制</i>"));
    desktop->setMimeData(users, QClipboard::Clipboard);
    hand.advance(180s);
    data = desktop->mimeData(QClipboard::Clipboard);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), QStringLiteral("用户复制"));
    EXPECT_EQ(data->html(), QStringLiteral("<i>用户复制</i>"));
    desktop->clear(QClipboard::Clipboard);
}

} // namespace VaultClipboardTestCases
