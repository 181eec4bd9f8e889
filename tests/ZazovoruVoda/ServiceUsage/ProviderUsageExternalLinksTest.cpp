/*
 * Checks the web address and the button title offered for a usage source. For an order source the
 * resource number becomes part of the path, so the address exists only when that number passes a
 * strict test; for the other kind the address is fixed and the number plays no part. Addresses of
 * orders are parsed and compared piece by piece.
 */
#include "ZazovoruVoda/ServiceUsage/ProviderUsageExternalLinks.h"

#include "ZazovoruVoda/Launcher/WebAddress.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace ZazovoruVoda;

namespace ProviderUsageExternalLinksTestCases {

namespace {

ProviderUsageConfiguration source(ProviderUsageKind kind, std::string resourceID)
{
    ProviderUsageConfiguration configuration;
    // A fixed id is enough, since neither the expected addresses nor the titles contain it.
    configuration.id = *Uuid::parse("0E984725-C51C-4BF4-9960-E1C80E27ABA0");
    configuration.kind = kind;
    configuration.name = "来源";
    configuration.resourceID = std::move(resourceID);
    return configuration;
}

struct OrderCase
{
    const char *name;
    std::string resourceID;
    bool hasAddress;
};

// Accepted numbers have 1 to 20 plain digits and no leading zero. The row with 20 digits is larger
// than a signed 64-bit integer can hold, so the number has to be handled as text or as a wider
// type.
const OrderCase kOrderCases[] = {
    {"plain order number", "12345", true},
    {"one digit", "7", true},
    {"20 digits", "12345678901234567890", true},
    {"21 digits", "123456789012345678901", false},
    {"empty", "", false},
    {"leading zero", "012345", false},
    {"zero", "0", false},
    {"blank inside", "123 45", false},
    {"letter", "12a45", false},
    {"full-width digits", "\xEF\xBC\x91\xEF\xBC\x92", false},
    {"path tricks", "1/../../admin", false},
    {"query tricks", "1?tab=billing", false},
};

} // namespace

TEST(ProviderUsageExternalLinksTest, IPRoyalOrderPageOnlyForPlainOrderNumbers)
{
    for (const auto &c : kOrderCases) {
        SCOPED_TRACE(c.name);
        const auto url = ProviderUsageExternalLinks::url(source(ProviderUsageKind::iproyal, c.resourceID));
        // A mismatch ends the test here, so the skip below is reached only by rows that expect no
        // address.
        ASSERT_EQ(url.has_value(), c.hasAddress);
        if (!url)
            continue;
        // Parsing shows that the number stayed within the path: "12345" must give the path
        // /me/orders/12345 and leave the query as tab=data-usage, with no fragment.
        const auto address = WebAddress::parseWeb(*url);
        ASSERT_TRUE(address) << *url;
        EXPECT_EQ(address->scheme, "https");
        EXPECT_EQ(address->host, ProviderUsageExternalLinks::kIPRoyalDashboardHost);
        EXPECT_EQ(address->path, "/me/orders/" + c.resourceID);
        EXPECT_EQ(address->query, "tab=data-usage");
        EXPECT_FALSE(address->fragment);
    }
}

TEST(ProviderUsageExternalLinksTest, BandwagonAlwaysOpensTheServiceList)
{
    const std::string expected = "https://" + std::string(ProviderUsageExternalLinks::kBandwagonHost) + "/services";
    // Even an empty or non-numeric value must give the same address, and a missing address would
    // also fail the comparison.
    for (const char *veid : {"123456", "", "0", "not a number"})
        EXPECT_EQ(ProviderUsageExternalLinks::url(source(ProviderUsageKind::bandwagon, veid)), expected) << veid;
}

TEST(ProviderUsageExternalLinksTest, ButtonTitles)
{
    EXPECT_EQ(ProviderUsageExternalLinks::title(source(ProviderUsageKind::iproyal, "1")), "打开 IPRoyal 订单");
    EXPECT_EQ(ProviderUsageExternalLinks::title(source(ProviderUsageKind::bandwagon, "1")), "打开搬瓦工服务");
}

} // namespace ProviderUsageExternalLinksTestCases
