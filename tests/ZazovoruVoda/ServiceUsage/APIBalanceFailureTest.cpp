/*
 * Checks the sentence each listed balance failure shows to the user, and which failures count as
 * equal.
 */
#include "ZazovoruVoda/ServiceUsage/APIBalanceFailure.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ZazovoruVoda;

namespace APIBalanceFailureTestCases {

TEST(APIBalanceFailureTest, DescriptionsAreTheUserSentences)
{
    // The optional wait of a rate limit is kept out of the sentence, so rateLimited() and
    // rateLimited(30) share one text. A status code is printed as it stands, even a negative one
    // such as -1.
    const std::pair<APIBalanceFailure, const char *> cases[] = {
        {APIBalanceFailure::rateLimited(), "服务商暂时限制查询频率，请稍后重试。"},
        {APIBalanceFailure::rateLimited(30), "服务商暂时限制查询频率，请稍后重试。"},
        {APIBalanceFailure::server(429), "余额服务暂不可用（429），已保留上次读数。"},
        {APIBalanceFailure::server(-1), "余额服务暂不可用（-1），已保留上次读数。"},
        {APIBalanceFailure::invalidConfiguration(), "请填写名称和有效的 API Key。"},
        {APIBalanceFailure::invalidResponse(), "服务商没有返回有效余额，已保留上次读数。"},
        {APIBalanceFailure::authentication(), "API Key 无效或已失效，请重新验证连接。"},
        {APIBalanceFailure::transport(), "未能连接余额服务，请检查网络后重试。"},
        {APIBalanceFailure::storage(), "API 余额文件无法保存，原有记录已保留。"},
        {APIBalanceFailure::credentials(), "API Key 无法安全保存或读取，请检查本机密钥环。"},
        {APIBalanceFailure::cancelled(), "余额查询已取消。"},
        {APIBalanceFailure::busy(), "请先完成当前 API 连接操作。"},
    };
    for (const auto &[failure, text] : cases) {
        EXPECT_EQ(failure.errorDescription(), text);
        // what() has to carry the same text as errorDescription(). STREQ compares the characters,
        // where EXPECT_EQ on two C strings would compare addresses.
        EXPECT_STREQ(failure.what(), text);
    }
}

TEST(APIBalanceFailureTest, EqualityComparesCaseAndPayload)
{
    EXPECT_EQ(APIBalanceFailure::rateLimited(), APIBalanceFailure::rateLimited());
    EXPECT_EQ(APIBalanceFailure::rateLimited(12.5), APIBalanceFailure::rateLimited(12.5));
    EXPECT_NE(APIBalanceFailure::rateLimited(12.5), APIBalanceFailure::rateLimited());
    EXPECT_NE(APIBalanceFailure::rateLimited(12.5), APIBalanceFailure::rateLimited(13));
    // The wait is compared as a floating-point number. NAN differs from itself, so two failures
    // built the same way are unequal here.
    EXPECT_NE(APIBalanceFailure::rateLimited(NAN), APIBalanceFailure::rateLimited(NAN));
    EXPECT_EQ(APIBalanceFailure::server(500), APIBalanceFailure::server(500));
    EXPECT_NE(APIBalanceFailure::server(500), APIBalanceFailure::server(502));
    EXPECT_NE(APIBalanceFailure::storage(), APIBalanceFailure::transport());
    EXPECT_EQ(APIBalanceFailure::rateLimited(3).waitSeconds(), 3.0);
    EXPECT_EQ(APIBalanceFailure::server(503).statusCode(), 503);
}

} // namespace APIBalanceFailureTestCases
