/*
 * Checks the failure type shared by usage queries: the sentence it shows to the user, the
 * shortening of a provider's own message, and equality. The factory functions choose the case and
 * may carry a payload, such as a wait in seconds, a status code or a message. What is shown can
 * differ from the payload, so the tests look at both.
 */
#include "ZazovoruVoda/ServiceUsage/ProviderUsageFailure.h"

#include "ZazovoruVoda/Foundation/Text.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using namespace ZazovoruVoda;

namespace ProviderUsageFailureTestCases {

namespace {

TEST(ProviderUsageFailureTest, DescriptionsAreTheUserFacingSentences)
{
    // The two rate limit rows share one sentence, so the wait is not shown to the user. A server
    // failure does show its code, even a negative one, and a provider's message appears as it is.
    const struct
    {
        ProviderUsageFailure failure;
        std::string text;
    } cases[] = {
        {ProviderUsageFailure::rateLimited(30), "服务商暂时限制查询频率，稍后将重试。"},
        {ProviderUsageFailure::rateLimited(std::nullopt), "服务商暂时限制查询频率，稍后将重试。"},
        {ProviderUsageFailure::server(503), "服务商暂时无法提供用量（503）。"},
        {ProviderUsageFailure::server(-1), "服务商暂时无法提供用量（-1）。"},
        {ProviderUsageFailure::authentication(), "认证已失效，请重新连接此来源。"},
        {ProviderUsageFailure::invalidResponse(), "服务商返回的用量格式无效，已保留最后一次有效读数。"},
        {ProviderUsageFailure::transport(), "暂时无法连接服务商，稍后将重试。"},
        {ProviderUsageFailure::cancelled(), "本次查询已取消。"},
        {ProviderUsageFailure::invalidConfiguration(), "请检查名称、订单或实例编号及刷新设置。"},
        {ProviderUsageFailure::credentials(), "无法访问本机密钥环，原连接未被替换。"},
        {ProviderUsageFailure::storage(), "用量配置或记录无法保存，原文件已保留。"},
        {ProviderUsageFailure::unavailable("订单已过期。"), "订单已过期。"},
    };
    for (const auto &testCase : cases) {
        EXPECT_EQ(testCase.failure.errorDescription(), testCase.text);
        // The exception text must match the description, so code that only sees what() reports the
        // same sentence.
        EXPECT_STREQ(testCase.failure.what(), testCase.text.c_str());
    }
}

TEST(ProviderUsageFailureTest, UnavailableShowsAtMost240Characters)
{
    // The text alternates characters of three bytes and one byte in UTF-8, so 300 characters take
    // 600 bytes. A cut at 240 bytes would leave 120 characters and be noticed.
    std::string longMessage;
    for (int i = 0; i < 300; ++i)
        longMessage += i % 2 == 0 ? "流" : "a";
    const auto failure = ProviderUsageFailure::unavailable(longMessage);
    EXPECT_EQ(Text::characterCount(failure.errorDescription()), 240u);
    EXPECT_EQ(failure.errorDescription(), Text::prefixCharacters(longMessage, 240));
    // The payload stays whole; only what is shown is cut.
    EXPECT_EQ(failure.providerMessage(), longMessage);

    // A message exactly at the limit must come back unchanged.
    const std::string exactly240 = Text::prefixCharacters(longMessage, 240);
    EXPECT_EQ(ProviderUsageFailure::unavailable(exactly240).errorDescription(), exactly240);
    // A flag emoji is one character of several scalars and is never split.
    std::string flags;
    // Each flag consists of two scalars. A limit that counted scalars would keep 120 flags, while
    // the expected result has 240.
    for (int i = 0; i < 241; ++i)
        flags += "🇨🇳";
    EXPECT_EQ(ProviderUsageFailure::unavailable(flags).errorDescription(), Text::prefixCharacters(flags, 240));
    EXPECT_EQ(Text::characterCount(ProviderUsageFailure::unavailable(flags).errorDescription()), 240u);
}

TEST(ProviderUsageFailureTest, EqualityComparesCaseAndPayload)
{
    EXPECT_EQ(ProviderUsageFailure::rateLimited(30), ProviderUsageFailure::rateLimited(30));
    EXPECT_NE(ProviderUsageFailure::rateLimited(30), ProviderUsageFailure::rateLimited(31));
    // A missing wait is a value of its own and differs from a given one, although both show the
    // same sentence.
    EXPECT_NE(ProviderUsageFailure::rateLimited(30), ProviderUsageFailure::rateLimited(std::nullopt));
    // The wait is compared as a floating-point number, and NaN is unequal to itself. A failure
    // with such a wait is therefore not equal even to the same object.
    const auto nan = ProviderUsageFailure::rateLimited(std::numeric_limits<double>::quiet_NaN());
    EXPECT_NE(nan, nan);
    EXPECT_EQ(ProviderUsageFailure::server(503), ProviderUsageFailure::server(503));
    EXPECT_NE(ProviderUsageFailure::server(503), ProviderUsageFailure::server(502));
    EXPECT_NE(ProviderUsageFailure::unavailable("a"), ProviderUsageFailure::unavailable("b"));
    EXPECT_NE(ProviderUsageFailure::storage(), ProviderUsageFailure::invalidResponse());
    EXPECT_EQ(ProviderUsageFailure::storage(), ProviderUsageFailure::storage());
}

} // namespace

} // namespace ProviderUsageFailureTestCases
