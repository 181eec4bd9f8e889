#include "ZazovoruVoda/Vault/VaultProtectionPreferences.h"

#include "ZazovoruVoda/Foundation/CodingError.h"
#include "ZazovoruVoda/Vault/VaultFailure.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

using namespace ZazovoruVoda;

namespace VaultProtectionPreferencesTestCases {

namespace {

/// Shows a table row by its name in test listings instead of its bytes.
template <class Case>
requires requires(const Case &c)
{
    c.name;
}
void PrintTo(const Case &c, std::ostream *out)
{
    *out << c.name;
}

using Method = VaultUnlockMethod;

struct ReadCase
{
    const char *name;
    const char *json;
    std::optional<VaultProtectionPreferences> expected; // none: the document is refused
    bool refusedAsInvalidData = false;                  // otherwise refused as a decoding error
};

const ReadCase kReadCases[] = {
    {"schema 2 complete", R"({"schema":2,"idleMinutes":10,"biometricEnabled":true,"preferredUnlockMethod":"touchID"})",
     VaultProtectionPreferences{2, 10, true, Method::touchID}},
    {"schema 1 without biometric reads as off", R"({"schema":1,"idleMinutes":5})",
     VaultProtectionPreferences{1, 5, false, Method::password}},
    {"schema 1 with biometric on", R"({"schema":1,"idleMinutes":1,"biometricEnabled":true})",
     VaultProtectionPreferences{1, 1, true, Method::password}},
    {"schema 2 without biometric is refused", R"({"schema":2,"idleMinutes":5})", std::nullopt},
    {"method missing while biometric on reads as password", R"({"schema":2,"idleMinutes":5,"biometricEnabled":true})",
     VaultProtectionPreferences{2, 5, true, Method::password}},
    {"method touchID while biometric off reads as password",
     R"({"schema":2,"idleMinutes":5,"biometricEnabled":false,"preferredUnlockMethod":"touchID"})",
     VaultProtectionPreferences{2, 5, false, Method::password}},
    {"unknown method is not even read while biometric off",
     R"({"schema":2,"idleMinutes":5,"biometricEnabled":false,"preferredUnlockMethod":"face"})",
     VaultProtectionPreferences{2, 5, false, Method::password}},
    {"unknown method while biometric on is refused",
     R"({"schema":2,"idleMinutes":5,"biometricEnabled":true,"preferredUnlockMethod":"face"})", std::nullopt},
    {"idle time outside the choices still reads", R"({"schema":2,"idleMinutes":7,"biometricEnabled":false})",
     VaultProtectionPreferences{2, 7, false, Method::password}},
    {"schema 3 is invalid data", R"({"schema":3,"idleMinutes":5,"biometricEnabled":false})", std::nullopt, true},
    {"schema 0 is invalid data", R"({"schema":0,"idleMinutes":5})", std::nullopt, true},
    {"schema as text is a decoding error", R"({"schema":"2","idleMinutes":5,"biometricEnabled":false})", std::nullopt},
    {"schema missing", R"({"idleMinutes":5,"biometricEnabled":false})", std::nullopt},
    {"idle minutes missing", R"({"schema":2,"biometricEnabled":false})", std::nullopt},
    {"biometric switch as a number", R"({"schema":2,"idleMinutes":5,"biometricEnabled":1})", std::nullopt},
    {"not an object", R"([2,5,false])", std::nullopt},
    {"not JSON", R"({"schema":2,)", std::nullopt},
};

class VaultProtectionPreferencesReadTest : public testing::TestWithParam<ReadCase>
{
};

TEST_P(VaultProtectionPreferencesReadTest, ReadsOrRefusesTheDocument)
{
    const ReadCase &c = GetParam();
    if (c.expected) {
        EXPECT_EQ(VaultProtectionPreferences::decode(c.json), *c.expected);
    } else if (c.refusedAsInvalidData) {
        EXPECT_THROW(VaultProtectionPreferences::decode(c.json), VaultFailure);
    } else {
        EXPECT_THROW(VaultProtectionPreferences::decode(c.json), DecodingError);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, VaultProtectionPreferencesReadTest, testing::ValuesIn(kReadCases),
                         [](const auto &info) {
                             std::string name = info.param.name;
                             for (char &ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

TEST(VaultProtectionPreferencesTest, ValidatedAcceptsOnlyKnownSchemasAndIdleChoices)
{
    struct Case
    {
        std::int64_t schema;
        std::int64_t idleMinutes;
        bool valid;
    };
    const Case cases[] = {
        {1, 1, true},   {2, 5, true},   {2, 10, true}, {2, 0, false}, {2, 7, false},
        {2, -5, false}, {2, 11, false}, {3, 5, false}, {0, 5, false},
    };
    for (const Case &c : cases) {
        const VaultProtectionPreferences preferences{c.schema, c.idleMinutes, true, Method::touchID};
        SCOPED_TRACE(testing::Message() << "schema " << c.schema << ", idle " << c.idleMinutes);
        if (c.valid) {
            EXPECT_EQ(preferences.validated(), preferences);
        } else {
            try {
                preferences.validated();
                ADD_FAILURE() << "accepted";
            } catch (const VaultFailure &failure) {
                EXPECT_EQ(failure, VaultFailure::invalidData());
                EXPECT_EQ(failure.message(), "私密资料或备份格式无效，当前资料未被替换。");
            }
        }
    }
}

TEST(VaultProtectionPreferencesTest, WritesSchemaTwoAndTheMethodOnlyWhenItMatters)
{
    struct Case
    {
        const char *name;
        VaultProtectionPreferences preferences;
        const char *written;
    };
    const Case cases[] = {
        {"touch ID preferred",
         {2, 10, true, Method::touchID},
         R"({"schema":2,"idleMinutes":10,"biometricEnabled":true,"preferredUnlockMethod":"touchID"})"},
        {"password preferred leaves the method out",
         {2, 5, true, Method::password},
         R"({"schema":2,"idleMinutes":5,"biometricEnabled":true})"},
        {"switch off leaves a touch ID method out",
         {2, 1, false, Method::touchID},
         R"({"schema":2,"idleMinutes":1,"biometricEnabled":false})"},
        {"schema 1 is written as 2",
         {1, 1, true, Method::touchID},
         R"({"schema":2,"idleMinutes":1,"biometricEnabled":true,"preferredUnlockMethod":"touchID"})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(JsonDocument::parse(c.preferences.encode()), Json::parse(c.written));
    }
}

TEST(VaultProtectionPreferencesTest, WritingRefusesWhatTheCheckRefuses)
{
    EXPECT_THROW(VaultProtectionPreferences({2, 7, false, Method::password}).encode(), VaultFailure);
    EXPECT_THROW(VaultProtectionPreferences({3, 5, false, Method::password}).encode(), VaultFailure);
}

TEST(VaultProtectionPreferencesTest, MakingARecordKeepsTheMethodOnlyWhileTheSwitchIsOn)
{
    EXPECT_EQ(VaultProtectionPreferences::make(10, true, Method::touchID),
              (VaultProtectionPreferences{2, 10, true, Method::touchID}));
    EXPECT_EQ(VaultProtectionPreferences::make(1, false, Method::touchID),
              (VaultProtectionPreferences{2, 1, false, Method::password}));
}

TEST(VaultProtectionPreferencesTest, SwitchingBiometricOffKeepsEveryOtherField)
{
    VaultProtectionPreferences preferences =
        VaultProtectionPreferences::decode(R"({"schema":1,"idleMinutes":1,"biometricEnabled":true,
                                               "preferredUnlockMethod":"touchID"})");
    preferences.biometricEnabled = false;
    EXPECT_EQ(VaultProtectionPreferences::decode(preferences.encode()),
              (VaultProtectionPreferences{2, 1, false, Method::password}));
}

} // namespace

} // namespace VaultProtectionPreferencesTestCases
