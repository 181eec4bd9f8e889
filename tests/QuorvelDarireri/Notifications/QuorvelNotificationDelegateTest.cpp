/*
 * Sends scripted notification responses through a real delegate and checks which target comes out
 * on the in-process centre. A response travels as a signal from the scripted service to the
 * delegate, which posts a decoded target; the fixture's observer decodes that post again and
 * records it. The tests read the record straight after responding, so they rely on the whole path
 * running synchronously.
 */
#include "QuorvelDarireri/Notifications/QuorvelNotificationDelegate.h"

#include "QuorvelDarireri/Notifications/NotificationNames.h"
#include "QuorvelDarireri/Platform/NotificationCenter.h"
#include "QuorvelDarireri/Platform/UserNotificationCenter.h"

#include <gtest/gtest.h>

using namespace QuorvelDarireri;
using ZazovoruVoda::AIProvider;
using ZazovoruVoda::QuorvelNotificationTarget;

namespace QuorvelNotificationDelegateTestCases {

namespace {

/// A notification service the test answers for.
class ScriptedNotificationCenter final : public UserNotificationCenter
{
public:
    void add(const UserNotificationRequest &, Completion completion) override { completion(std::nullopt); }
    void removeDelivered(const QStringList &) override {}
    void respond(const UserNotificationResponse &response) { Q_EMIT responseReceived(response); }
};

struct ResponseCase
{
    const char *name;
    QString action;
    QString identifier;
    QVariantMap userInfo;
    // Empty means the response must post nothing at all, not that it posts something undecodable.
    std::optional<QuorvelNotificationTarget> expected;
};

class QuorvelNotificationDelegateTest : public testing::Test
{
protected:
    // The centre stands before the delegate because members are built in declaration order and the
    // delegate is handed a reference to it.
    NotificationCenter center;
    QuorvelNotificationDelegate delegate{center};
    ScriptedNotificationCenter notifications;
    // Gains an entry for each post, even one that decodes to nothing, so an empty vector proves
    // silence and a size of 2 would expose a double post.
    std::vector<std::optional<QuorvelNotificationTarget>> activations;

    void SetUp() override
    {
        center.observe(NotificationNames::activated, &center, [this](const QVariantMap &userInfo) {
            activations.push_back(QuorvelNotificationDelegate::target(userInfo));
        });
        delegate.install(notifications);
    }
};

TEST_F(QuorvelNotificationDelegateTest, AClickIsDecodedIntoItsTargetAndAnythingElsePostsNothing)
{
    // One character past 2048, so the value is dropped; as an identifier tail it gives 15 + 2049 =
    // 2064 characters, which is refused too.
    const QString longID(2049, QChar('r'));
    const QString exactID(1024, QChar('r'));
    const QString open = UserNotificationCenter::defaultActionIdentifier;
    // The identifier "x" names no target, so those rows depend on the payload alone. Without a
    // usable route the identifier decides: the numeric route 3 is discarded and "quorvel-device-7"
    // still yields the device target.
    const ResponseCase cases[] = {
        {"calendar with reminder",
         open,
         "x",
         {{"quorvelRoute", "calendar"}, {"reminderID", "R-1"}},
         QuorvelNotificationTarget::reminder("R-1")},
        {"dismissed", UserNotificationCenter::dismissActionIdentifier, "x", {{"quorvelRoute", "device"}}, std::nullopt},
        {"custom action", "snooze", "x", {{"quorvelRoute", "device"}}, std::nullopt},
        {"unknown route", open, "x", {{"quorvelRoute", "mail"}}, std::nullopt},
        {"network without budget", open, "x", {{"quorvelRoute", "network"}}, std::nullopt},
        {"network budget",
         open,
         "x",
         {{"quorvelRoute", "network"}, {"detail", "budget"}},
         QuorvelNotificationTarget::networkBudget()},
        {"reminder id of 2049 characters is dropped",
         open,
         "x",
         {{"quorvelRoute", "calendar"}, {"reminderID", longID}},
         QuorvelNotificationTarget::reminder()},
        {"reminder id of 1024 characters is kept",
         open,
         "x",
         {{"quorvelRoute", "calendar"}, {"reminderID", exactID}},
         QuorvelNotificationTarget::reminder(exactID.toStdString())},
        {"provider stored as a number",
         open,
         "x",
         {{"quorvelRoute", "ai"}, {"provider", 7}},
         QuorvelNotificationTarget::ai()},
        {"provider claude",
         open,
         "x",
         {{"quorvelRoute", "ai"}, {"provider", "claude"}},
         QuorvelNotificationTarget::ai(AIProvider::claude)},
        {"route in capitals", open, "x", {{"quorvelRoute", "Device"}}, std::nullopt},
        {"route given as a number",
         open,
         "quorvel-device-7",
         {{"quorvelRoute", 3}},
         QuorvelNotificationTarget::device()},
        {"reminder from the identifier alone",
         open,
         "quorvel.local-reminder.R-9",
         {},
         QuorvelNotificationTarget::reminder("R-9")},
        {"device from the identifier alone", open, "quorvel-device-thermal-1", {}, QuorvelNotificationTarget::device()},
        {"thermal detail",
         open,
         "x",
         {{"quorvelRoute", "device"}, {"detail", "thermal"}},
         QuorvelNotificationTarget::thermal()},
        {"identifier over 2048 characters", open, "quorvel-device-" + longID, {}, std::nullopt},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        activations.clear();
        notifications.respond({testCase.action, {testCase.identifier, "title", "body", testCase.userInfo}});
        if (testCase.expected) {
            // Must be fatal, since front() on an empty vector is undefined; a failure here also
            // skips the remaining rows.
            ASSERT_EQ(activations.size(), 1u);
            EXPECT_EQ(activations.front(), testCase.expected);
        } else {
            EXPECT_TRUE(activations.empty());
        }
    }
}

TEST_F(QuorvelNotificationDelegateTest, OnlyTheFourKeysOfStringValuesAreRead)
{
    // Three of the five entries fall away: the provider is a number, the reminder id has 2049
    // characters, and "other" is a key that is not read.
    const QVariantMap userInfo{{"quorvelRoute", "ai"},
                               {"provider", 3},
                               {"reminderID", QString(2049, 'x')},
                               {"detail", "thermal"},
                               {"other", "kept?"}};
    const std::map<std::string, std::string> expected{{"quorvelRoute", "ai"}, {"detail", "thermal"}};
    EXPECT_EQ(QuorvelNotificationDelegate::notificationFields(userInfo), expected);
}

TEST_F(QuorvelNotificationDelegateTest, InstallingTwiceAnswersEachClickOnce)
{
    // SetUp has already installed the delegate on this service; a second live connection would
    // make the click below count 2.
    delegate.install(notifications);
    notifications.respond({UserNotificationCenter::defaultActionIdentifier, {"quorvel-device-1", "", "", {}}});
    EXPECT_EQ(activations.size(), 1u);
}

} // namespace

} // namespace QuorvelNotificationDelegateTestCases
