/*
 * Checks the fixed rules of the browser protocol with tables of accepted and rejected input: order
 * identifiers, reset dates, the extension's origin and the arguments the host is started with.
 * Each table feeds one parameterised test that compares a yes-or-no answer with the expected one.
 * The last test covers the protocol's error type, which compares and hashes by its kind. No state
 * is shared between tests beyond two constant strings copied from the protocol.
 */
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserProtocol.h"

#include "ZazovoruVoda/Foundation/Error.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserProtocolError.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <type_traits>
#include <unordered_set>
#include <vector>

using namespace ZazovoruVoda;

namespace ProviderUsageBrowserProtocolTestCases {

namespace {

// One row for either text check. The text is a std::string, not a C string, so that a row can hold
// a NUL byte in the middle.
struct TextCase
{
    const char *name;
    std::string text;
    bool valid;
};

void PrintTo(const TextCase &row, std::ostream *os)
{
    *os << row.name;
}

class ProviderUsageBrowserOrderIDTest : public testing::TestWithParam<TextCase>
{
};

TEST_P(ProviderUsageBrowserOrderIDTest, AcceptsOneToTwentyAsciiDigitsWithoutLeadingZero)
{
    EXPECT_EQ(ProviderUsageBrowserProtocol::isValidOrderID(GetParam().text), GetParam().valid);
}

// Twenty digits pass and twenty-one do not. Digits of other scripts are refused, so the check must
// compare with '0' to '9' and not ask for digits in general. In the NUL row the literal is split
// because "\03" would be read as a single octal escape; the length 4 then keeps the "3" behind the
// NUL, and a check that stopped at the NUL would wrongly accept "12".
INSTANTIATE_TEST_SUITE_P(
    Cases, ProviderUsageBrowserOrderIDTest,
    testing::Values(TextCase{"one", "1", true}, TextCase{"twentyDigits", "12345678901234567890", true},
                    TextCase{"empty", "", false}, TextCase{"zero", "0", false}, TextCase{"leadingZero", "0123", false},
                    TextCase{"twentyOneDigits", "123456789012345678901", false}, TextCase{"letter", "12a", false},
                    TextCase{"leadingSpace", " 12", false}, TextCase{"sign", "-12", false},
                    TextCase{"fullWidthDigits", "\xEF\xBC\x91\xEF\xBC\x92", false},
                    TextCase{"arabicIndicDigits", "\xD9\xA1\xD9\xA2", false},
                    TextCase{"embeddedNul",
                             std::string("12\0"
                                         "3",
                                         4),
                             false}),
    [](const auto &info) { return std::string(info.param.name); });

class ProviderUsageBrowserResetDateTextTest : public testing::TestWithParam<TextCase>
{
};

TEST_P(ProviderUsageBrowserResetDateTextTest, AcceptsRealGregorianDaysFrom2000)
{
    EXPECT_EQ(ProviderUsageBrowserProtocol::isValidResetDateText(GetParam().text), GetParam().valid);
}

// Covers the leap year rule: 2000 is divisible by 400 and has a 29 February, 2100 is divisible
// only by 100 and has none. The "signedDay" and "extraHyphen" rows are ten characters long like a
// real date, so length alone does not reject them. A number parser that allows signs would read
// "+8" as 8, so each position has to be a plain digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProviderUsageBrowserResetDateTextTest,
    testing::Values(TextCase{"ordinary", "2026-02-28", true}, TextCase{"leapDay", "2028-02-29", true},
                    TextCase{"centuryLeapDay", "2000-02-29", true}, TextCase{"lastDay", "9999-12-31", true},
                    TextCase{"noLeapDay", "2026-02-29", false}, TextCase{"centuryWithoutLeapDay", "2100-02-29", false},
                    TextCase{"monthThirteen", "2026-13-01", false}, TextCase{"monthZero", "2026-00-10", false},
                    TextCase{"dayZero", "2026-01-00", false}, TextCase{"thirtyFirstOfApril", "2026-04-31", false},
                    TextCase{"before2000", "1999-12-31", false}, TextCase{"shortMonth", "2026-2-28", false},
                    TextCase{"slashes", "2026/02/28", false}, TextCase{"trailingText", "2026-02-28Z", false},
                    TextCase{"signedDay", "2026-02-+8", false}, TextCase{"extraHyphen", "2026--2-28", false},
                    TextCase{"fullWidthDigits", "\xEF\xBC\x92\xEF\xBC\x90\xEF\xBC\x92\xEF\xBC\x96-02-28", false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ProviderUsageBrowserProtocolTest, AllowedOriginIsTheExtensionsChromeOrigin)
{
    const std::string_view identifier = ProviderUsageBrowserProtocol::extensionIdentifier;
    // ASSERT stops the test here on a wrong length, since the later checks rely on it. Chrome
    // writes extension identifiers as 32 letters from a to p.
    ASSERT_EQ(identifier.size(), 32u);
    for (const char c : identifier)
        EXPECT_TRUE(c >= 'a' && c <= 'p') << identifier;
    EXPECT_EQ(ProviderUsageBrowserProtocol::allowedOrigin, "chrome-extension://" + std::string(identifier) + "/");
    // 19 characters of scheme and separator, 32 of identifier and the closing slash make 52.
    EXPECT_EQ(ProviderUsageBrowserProtocol::allowedOrigin.size(), 52u);
    EXPECT_EQ(ProviderUsageBrowserProtocol::nativeHostName, "com.vintrope.quorvel.iproyal");
}

struct CallerCase
{
    const char *name;
    // The whole argument list including the program path at the front, as main would receive it.
    std::vector<std::string> arguments;
    bool accepted;
};

void PrintTo(const CallerCase &row, std::ostream *os)
{
    *os << row.name;
}

class ProviderUsageBrowserCallerArgumentsTest : public testing::TestWithParam<CallerCase>
{
};

TEST_P(ProviderUsageBrowserCallerArgumentsTest, AcceptsExactlyOneOriginEqualToTheAllowedOne)
{
    EXPECT_EQ(ProviderUsageBrowserProtocol::acceptsCallerArguments(GetParam().arguments), GetParam().accepted);
}

// Copied into std::string so that the rows below can put it in an argument list and append text to
// it.
const std::string kOrigin(ProviderUsageBrowserProtocol::allowedOrigin);
const std::string kIdentifier(ProviderUsageBrowserProtocol::extensionIdentifier);

// Other arguments may stand before or after the origin, but there must be exactly one origin and
// it must match to the letter, including the trailing slash. Even the right origin given twice is
// refused. The first element counts too: {kOrigin, kOrigin} would leave a single valid origin if
// the program path were skipped, yet it is rejected.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProviderUsageBrowserCallerArgumentsTest,
    testing::Values(
        CallerCase{"exact", {"/usr/bin/quorvel", "--provider-usage-browser-host", kOrigin}, true},
        CallerCase{"withWindowHandleAfter", {"/usr/bin/quorvel", kOrigin, "--parent-window=0"}, true},
        CallerCase{"none", {"/usr/bin/quorvel", "--provider-usage-browser-host"}, false},
        CallerCase{"twiceEqual", {"/usr/bin/quorvel", kOrigin, kOrigin}, false},
        CallerCase{
            "secondOrigin", {"/usr/bin/quorvel", kOrigin, "chrome-extension://" + std::string(32, 'a') + "/"}, false},
        CallerCase{"otherIdentifier", {"/usr/bin/quorvel", "chrome-extension://" + std::string(32, 'b') + "/"}, false},
        CallerCase{"capitalLetters",
                   {"/usr/bin/quorvel", "chrome-extension://" +
                                            [] {
                                                std::string upper = kIdentifier;
                                                // Shifting by the distance between 'a' and 'A' works
                                                // only for lower-case letters, which the identifier
                                                // test above guarantees. For example 'c' is 99, and
                                                // 99 - 97 + 65 gives 67, which is 'C'.
                                                for (auto &c : upper)
                                                    c = static_cast<char>(c - 'a' + 'A');
                                                return upper;
                                            }() +
                                            "/"},
                   false},
        CallerCase{"withoutTrailingSlash", {"/usr/bin/quorvel", "chrome-extension://" + kIdentifier}, false},
        CallerCase{"extraPath", {"/usr/bin/quorvel", kOrigin + "background.js"}, false},
        CallerCase{"programPathLooksLikeOrigin", {kOrigin, kOrigin}, false},
        CallerCase{"schemeInOtherCase", {"/usr/bin/quorvel", "Chrome-Extension://" + kIdentifier + "/"}, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ProviderUsageBrowserProtocolErrorTest, IsItsOwnTextlessErrorComparedByCase)
{
    // The bridge shows its own sentence for each case, so this error must not be caught as a user-facing Error.
    static_assert(!std::is_base_of_v<Error, ProviderUsageBrowserProtocolError>);
    // io is listed twice. The set drops the second one only if equal errors also have equal
    // hashes, so five entries leave four.
    const std::unordered_set<ProviderUsageBrowserProtocolError> cases = {
        ProviderUsageBrowserProtocolError::invalidMessage(), ProviderUsageBrowserProtocolError::insecureMailbox(),
        ProviderUsageBrowserProtocolError::io(), ProviderUsageBrowserProtocolError::queueFull(),
        ProviderUsageBrowserProtocolError::io()};
    EXPECT_EQ(cases.size(), 4u);
    // The named factory and the constructor taking a kind must give equal errors, so code may use
    // either.
    EXPECT_EQ(ProviderUsageBrowserProtocolError::io(),
              ProviderUsageBrowserProtocolError(ProviderUsageBrowserProtocolError::Kind::io));
    EXPECT_NE(ProviderUsageBrowserProtocolError::io(), ProviderUsageBrowserProtocolError::queueFull());
}

} // namespace

} // namespace ProviderUsageBrowserProtocolTestCases
