#include "ZazovoruVoda/Launcher/WebAddress.h"

#include <gtest/gtest.h>

using namespace ZazovoruVoda;

namespace WebAddressTestCases {

namespace {

struct AddressCase
{
    const char *name;
    std::string text;
    bool web; // parses, http(s), non-empty host, no user info
};

// Test output names the row, not the bytes of the struct.
void PrintTo(const AddressCase &row, std::ostream *out)
{
    *out << row.name;
}

const AddressCase kCases[] = {
    {"bare host", "https://example.com", true},
    {"root path", "http://example.com/", true},
    {"upper-case scheme and host", "HTTPS://Example.COM/", true},
    {"mixed-case scheme", "hTtP://example.com/", true},
    {"all components", "https://example.com:8443/a/b?q=1&r=2#frag", true},
    {"query without path", "https://example.com?q=1", true},
    {"fragment without path", "https://example.com#top", true},
    {"slashes and question marks in query and fragment", "https://a.com/p?u=/x?y#/route?z=1", true},
    {"percent escapes", "https://a.com/%E4%B8%AD?q=%20%2f", true},
    {"sub-delimiters, colon and at-sign in path", "https://a.com/!$&'()*+,;=:@/x", true},
    {"IPv4 host", "http://127.0.0.1:8080/", true},
    {"IPv6 host", "http://[::1]:8080/x", true},
    {"IPv6 with embedded IPv4", "http://[::ffff:192.0.2.1]/", true},
    {"IPvFuture host", "http://[v1.fe80::a+en1]/", true},
    {"empty port", "http://a.com:/", true},

    {"ftp scheme", "ftp://example.com/", false},
    {"file scheme", "file:///etc/passwd", false},
    {"javascript scheme", "javascript://example.com/%0Aalert(1)", false},
    {"scheme that only starts with http", "https+x://example.com/", false},
    {"empty host", "https:///path", false},
    {"empty host with port", "https://:80/", false},
    {"user name", "https://user@example.com/", false},
    {"user name and password", "https://user:secret@example.com/", false},
    {"empty user info", "https://@example.com/", false},
    {"user info hiding the real host", "https://example.com@evil.test/", false},
    {"no authority", "http:example.com/", false},
    {"one slash", "http:/example.com/", false},
    {"no colon", "https//example.com/", false},
    {"scheme starting with a digit", "1http://example.com/", false},
    {"empty scheme", "://example.com/", false},
    {"space in path", "https://a.com/a b", false},
    {"space in host", "https://a .com/", false},
    {"non-ASCII in path", "https://a.com/中文", true},
    {"non-ASCII in host", "https://中文.com/", false},
    {"non-ASCII host", "https://例子.com/", false},
    {"bad percent escape", "https://a.com/%zz", false},
    {"percent at end", "https://a.com/100%", false},
    {"short percent escape", "https://a.com/%4", false},
    {"vertical bar", "https://a.com/a|b", false},
    {"brackets in query", "https://a.com/?a[]=1", false},
    {"second hash", "https://a.com/#a#b", false},
    {"angle brackets", "https://a.com/<x>", false},
    {"quote", "https://a.com/\"x", false},
    {"backslash", "https://a.com\\evil.test/", false},
    {"letters in port", "https://a.com:80x/", false},
    {"unclosed IP literal", "http://[::1/", false},
    {"bad IPv6", "http://[zz::1]/", false},
    {"IPv6 without brackets closing before port", "http://[::1]x/", false},
    {"IPv4 in brackets", "http://[127.0.0.1]/", false},
    {"zone identifier", "http://[fe80::1%25eth0]/", false},
    {"tab", "https://a.com/\tx", false},
    {"NUL byte", std::string("https://a.com/\0x", 16), false},
    {"empty", "", false},
};

class WebAddressCases : public testing::TestWithParam<AddressCase>
{
};

TEST_P(WebAddressCases, AcceptsOnlyStrictWebAddresses)
{
    const AddressCase &row = GetParam();
    const auto parsed = WebAddress::parseWeb(row.text);
    EXPECT_EQ(parsed.has_value(), row.web) << row.text;
    if (parsed) {
        EXPECT_EQ(parsed->text(), row.text) << "an accepted address is kept exactly as written";
    }
}

INSTANTIATE_TEST_SUITE_P(WebAddressTest, WebAddressCases, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<AddressCase> &info) {
                             std::string name;
                             for (const char c : std::string_view(info.param.name))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

TEST(WebAddressTest, SplitsComponentsAsWritten)
{
    const auto address = WebAddress::parse("HTTPS://Example.COM:8443/a/b?q=1&r=2#frag");
    ASSERT_TRUE(address);
    EXPECT_EQ(address->scheme, "HTTPS");
    EXPECT_EQ(address->userInfo, std::nullopt);
    EXPECT_EQ(address->host, "Example.COM");
    EXPECT_EQ(address->port, "8443");
    EXPECT_EQ(address->path, "/a/b");
    EXPECT_EQ(address->query, "q=1&r=2");
    EXPECT_EQ(address->fragment, "frag");
}

TEST(WebAddressTest, EmptyQueryAndFragmentDifferFromAbsentOnes)
{
    const auto withEmpty = WebAddress::parse("https://a.com/?#");
    const auto without = WebAddress::parse("https://a.com/");
    ASSERT_TRUE(withEmpty && without);
    EXPECT_EQ(withEmpty->query, "");
    EXPECT_EQ(withEmpty->fragment, "");
    EXPECT_EQ(without->query, std::nullopt);
    EXPECT_EQ(without->fragment, std::nullopt);
    EXPECT_EQ(withEmpty->text(), "https://a.com/?#");
}

TEST(WebAddressTest, ParseReportsUserInfoThatTheWebCheckRejects)
{
    const auto address = WebAddress::parse("https://user:secret@example.com/");
    ASSERT_TRUE(address);
    EXPECT_EQ(address->userInfo, "user:secret");
    EXPECT_EQ(address->host, "example.com");
    EXPECT_FALSE(address->isWeb());

    const auto ftp = WebAddress::parse("ftp://example.com/");
    ASSERT_TRUE(ftp);
    EXPECT_FALSE(ftp->isWeb());
}

TEST(WebAddressTest, OriginKeepsSchemeHostAndPortOnly)
{
    const struct
    {
        const char *text;
        const char *origin;
    } cases[] = {
        {"HTTPS://Example.COM:8443/a/b?q=1#frag", "HTTPS://Example.COM:8443/"},
        {"https://example.com", "https://example.com/"},
        {"https://example.com?q=1", "https://example.com/"},
        {"http://[::1]:8080/x", "http://[::1]:8080/"},
        {"http://a.com:/x", "http://a.com/"},
    };
    for (const auto &row : cases) {
        const auto address = WebAddress::parseWeb(row.text);
        ASSERT_TRUE(address) << row.text;
        EXPECT_EQ(address->origin(), row.origin) << row.text;
    }
}

} // namespace

} // namespace WebAddressTestCases
