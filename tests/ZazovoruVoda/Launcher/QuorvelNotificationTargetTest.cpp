/*
 * Decodes the fields and identifier of a notification into the place it should open, and compares
 * the result with a table of cases. The checks run in order of precedence: identifier length, then
 * the route field, then a reminder field without route, and last the form of the identifier. A bad
 * payload often still leads to the general target, while an unknown route leads nowhere. The table
 * feeds a parameterized test, so each row runs and is reported as a test of its own, and a
 * separate test covers the equality that those comparisons rest on.
 */
#include "ZazovoruVoda/Launcher/QuorvelNotificationTarget.h"

#include <gtest/gtest.h>

using namespace ZazovoruVoda;

namespace ZazovoruVoda {

// Failures show the case and its payload.
void PrintTo(const QuorvelNotificationTarget &target, std::ostream *out)
{
    // Indexed by the numeric value of kind(), so the names must stay in the order of the
    // enumerators, and a new kind needs its name added here.
    static const char *const kKinds[] = {"reminder", "ai", "networkBudget", "thermal", "device"};
    *out << kKinds[static_cast<int>(target.kind())];
    // A reminder without an id prints as reminder, while one with an empty id prints as
    // reminder(""), which keeps the two apart in a failure message.
    if (target.reminderID())
        *out << "(\"" << *target.reminderID() << "\")";
    if (target.provider())
        *out << "(" << rawValue(*target.provider()) << ")";
}

} // namespace ZazovoruVoda

namespace QuorvelNotificationTargetTestCases {

namespace {

using Fields = std::map<std::string, std::string>;
using Target = QuorvelNotificationTarget;

// The count is in pieces, so 1024 copies of a Chinese character are 1024 characters but 3072 bytes
// of UTF-8. The limit rows use this to show that characters are counted, not bytes.
std::string repeated(std::string_view piece, std::size_t times)
{
    std::string out;
    for (std::size_t i = 0; i < times; ++i)
        out += piece;
    return out;
}

struct DecodeCase
{
    // Also becomes part of the test's name, where characters other than letters and digits turn
    // into underscores. Names must therefore still differ after that change.
    const char *name;
    // User information of the notification. Where it holds a route, that alone decides the target,
    // even if the identifier has the form of a reminder.
    Fields fields;
    std::string identifier;
    // No value means that the notification opens nothing. That differs from Target::reminder() or
    // Target::ai(), which are valid targets with no payload.
    std::optional<Target> expected;
};

// Test output names the row, not the bytes of the struct.
void PrintTo(const DecodeCase &row, std::ostream *out)
{
    *out << row.name;
}

// Must stay above kCases: objects with dynamic initialization in one source file are set up in the
// order of their definitions, and the rows read this string and kLongID while they are being
// built.
const std::string kReminderPrefix = "quorvel.local-reminder.";
// The longest reminder id that is accepted. Rows append one more r to get 1025 characters, which
// drops the id but keeps the reminder target.
const std::string kLongID = repeated("r", 1024);

// Routes differ in how they treat a detail or payload they can't use. Calendar, ai and device fall
// back to their general target, whereas network without the budget detail gives nothing, even with
// a device identifier beside it. Matching is case-sensitive throughout. In the length rows, 15 is
// the number of characters in quorvel-device-, so the whole identifier comes to exactly 2048 or
// 2049; at 2049 even a valid route is ignored.
const DecodeCase kCases[] = {
    // What the producers post.
    {"reminder producer",
     {{"quorvelRoute", "calendar"}, {"reminderID", "R-1"}},
     kReminderPrefix + "R-1",
     Target::reminder("R-1")},
    {"AI codex", {{"quorvelRoute", "ai"}, {"provider", "codex"}}, "ai-quota-1", Target::ai(AIProvider::codex)},
    {"AI claude", {{"quorvelRoute", "ai"}, {"provider", "claude"}}, "ai-quota-2", Target::ai(AIProvider::claude)},
    {"traffic budget",
     {{"quorvelRoute", "network"}, {"detail", "budget"}},
     "quorvel-device-budget-1",
     Target::networkBudget()},
    {"temperature", {{"quorvelRoute", "device"}, {"detail", "thermal"}}, "quorvel-device-thermal-1", Target::thermal()},

    // Route "calendar".
    {"calendar without reminder", {{"quorvelRoute", "calendar"}}, "", Target::reminder()},
    {"calendar with empty reminder", {{"quorvelRoute", "calendar"}, {"reminderID", ""}}, "", Target::reminder()},
    {"reminder of 1024 characters",
     {{"quorvelRoute", "calendar"}, {"reminderID", kLongID}},
     "",
     Target::reminder(kLongID)},
    {"reminder of 1025 characters",
     {{"quorvelRoute", "calendar"}, {"reminderID", kLongID + "r"}},
     "",
     Target::reminder()},
    {"reminder of 1024 Chinese characters",
     {{"quorvelRoute", "calendar"}, {"reminderID", repeated("提", 1024)}},
     "",
     Target::reminder(repeated("提", 1024))},
    {"reminder with a line feed", {{"quorvelRoute", "calendar"}, {"reminderID", "R\n1"}}, "", Target::reminder()},
    {"reminder with a zero-width joiner",
     {{"quorvelRoute", "calendar"}, {"reminderID", "R\u200d1"}},
     "",
     Target::reminder()},
    {"reminder with invalid UTF-8", {{"quorvelRoute", "calendar"}, {"reminderID", "R\xff"}}, "", Target::reminder()},
    {"reminder identifier kept as given",
     {{"quorvelRoute", "calendar"}, {"reminderID", " R 1 "}},
     "",
     Target::reminder(" R 1 ")},

    // Route "ai".
    {"AI without provider", {{"quorvelRoute", "ai"}}, "", Target::ai()},
    {"AI provider with capital", {{"quorvelRoute", "ai"}, {"provider", "Claude"}}, "", Target::ai()},
    {"AI unknown provider", {{"quorvelRoute", "ai"}, {"provider", "gemini"}}, "", Target::ai()},

    // Route "network".
    {"network without detail", {{"quorvelRoute", "network"}}, "quorvel-device-1", std::nullopt},
    {"network with thermal detail", {{"quorvelRoute", "network"}, {"detail", "thermal"}}, "", std::nullopt},

    // Route "device".
    {"device without detail", {{"quorvelRoute", "device"}}, "", Target::device()},
    {"device with budget detail", {{"quorvelRoute", "device"}, {"detail", "budget"}}, "", Target::device()},
    {"device with Thermal detail", {{"quorvelRoute", "device"}, {"detail", "Thermal"}}, "", Target::device()},

    // The user information wins over the identifier.
    {"unknown route with reminder identifier", {{"quorvelRoute", "settings"}}, kReminderPrefix + "ABC", std::nullopt},
    {"route with capital letter", {{"quorvelRoute", "Calendar"}, {"reminderID", "R"}}, "", std::nullopt},
    {"AI route with reminder identifier",
     {{"quorvelRoute", "ai"}, {"provider", "codex"}},
     kReminderPrefix + "ABC",
     Target::ai(AIProvider::codex)},
    {"reminder field without route", {{"reminderID", "R-9"}}, "quorvel-device-1", Target::reminder("R-9")},
    {"empty reminder field without route", {{"reminderID", ""}}, "quorvel-device-1", Target::reminder()},
    {"reminder field beats identifier", {{"reminderID", "R-9"}}, kReminderPrefix + "OTHER", Target::reminder("R-9")},

    // The identifier alone.
    {"reminder identifier", {}, kReminderPrefix + "ABC", Target::reminder("ABC")},
    {"reminder identifier without id", {}, kReminderPrefix, Target::reminder()},
    {"reminder identifier with a line feed", {}, kReminderPrefix + "A\nB", Target::reminder()},
    {"reminder identifier of 1025 characters", {}, kReminderPrefix + kLongID + "r", Target::reminder()},
    {"reminder identifier of 1024 characters", {}, kReminderPrefix + kLongID, Target::reminder(kLongID)},
    {"reminder identifier with other fields", {{"detail", "thermal"}}, kReminderPrefix + "X", Target::reminder("X")},
    {"device identifier", {}, "quorvel-device-anything at all", Target::device()},
    {"device prefix alone", {}, "quorvel-device-", Target::device()},
    {"device prefix with a different last character", {}, "quorvel-device_1", std::nullopt},
    {"device prefix in other case", {}, "Quorvel-device-1", std::nullopt},
    {"reminder prefix without the dot", {}, "quorvel.local-reminder", std::nullopt},
    {"unknown identifier", {}, "something-else", std::nullopt},
    {"nothing", {}, "", std::nullopt},

    // Identifier length is checked first.
    {"identifier of 2048 characters", {}, "quorvel-device-" + repeated("x", 2048 - 15), Target::device()},
    {"identifier of 2049 characters with a route", {{"quorvelRoute", "ai"}}, repeated("x", 2049), std::nullopt},
    {"identifier of 2049 characters with device form", {}, "quorvel-device-" + repeated("x", 2049 - 15), std::nullopt},
    {"identifier of 2048 Chinese characters", {{"quorvelRoute", "ai"}}, repeated("通", 2048), Target::ai()},
};

// Needs no state of its own; the fixture exists to hand one DecodeCase to each run.
class QuorvelNotificationTargetCases : public testing::TestWithParam<DecodeCase>
{
};

TEST_P(QuorvelNotificationTargetCases, Decodes)
{
    const DecodeCase &row = GetParam();
    // Compares optionals, so a row fails both when a target appears where none is expected and
    // when the case or payload differs.
    EXPECT_EQ(Target::decode(row.fields, row.identifier), row.expected);
}

INSTANTIATE_TEST_SUITE_P(QuorvelNotificationTargetTest, QuorvelNotificationTargetCases, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<DecodeCase> &info) {
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameterized test's name, so the row AI codex becomes AI_codex.
                             std::string name;
                             // The cast matters because isalnum() is undefined for negative
                             // values, which a plain char can hold.
                             for (const char c : std::string_view(info.param.name))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// If equality ignored the payload, the table would pass with a wrong id or provider, so the
// payload is varied here with the case held fixed.
TEST(QuorvelNotificationTargetTest, EqualityComparesCaseAndPayload)
{
    EXPECT_EQ(Target::reminder("A"), Target::reminder("A"));
    EXPECT_NE(Target::reminder("A"), Target::reminder("B"));
    EXPECT_NE(Target::reminder(""), Target::reminder()) << "an absent payload equals only an absent one";
    EXPECT_NE(Target::ai(AIProvider::codex), Target::ai());
    EXPECT_NE(Target::ai(AIProvider::codex), Target::ai(AIProvider::claude));
    // Device and thermal come from the same route and neither carries a payload, so only the case
    // tells them apart.
    EXPECT_NE(Target::thermal(), Target::device());
    EXPECT_EQ(Target::networkBudget(), Target::networkBudget());
}

} // namespace

} // namespace QuorvelNotificationTargetTestCases
