// The balance endpoint the environment may name: a loopback address is taken, anything that could carry the API
// key to another machine is ignored with a warning on standard error, and an unset variable asks DeepSeek.
#include "QuorvelDarireri/Startup/PlatformServices.h"

#include "ZazovoruVoda/ServiceUsage/APIBalanceEndpoint.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace PlatformServicesTestCases {
namespace {

using QuorvelDarireri::PlatformServices;
using ZazovoruVoda::APIBalanceEndpoint;

/// Sets the variable for one test and restores what was there.
class BalanceVariable
{
public:
    BalanceVariable()
    {
        if (const char *held = std::getenv(APIBalanceEndpoint::kVariable))
            m_held = held;
    }
    ~BalanceVariable()
    {
        if (m_held)
            ::setenv(APIBalanceEndpoint::kVariable, m_held->c_str(), 1);
        else
            ::unsetenv(APIBalanceEndpoint::kVariable);
    }

private:
    std::optional<std::string> m_held;
};

TEST(PlatformServicesTest, OnlyALoopbackBalanceEndpointIsTakenFromTheEnvironment)
{
    BalanceVariable restore;
    struct Row
    {
        /// None: the variable unset.
        std::optional<std::string> value;
        bool taken;
        bool warned;
    };
    const Row rows[] = {
        {std::nullopt, false, false},
        {"", false, false},
        {"http://127.0.0.1:8080/user/balance", true, false},
        {"http://[::1]:8080/user/balance", true, false},
        {"http://localhost:8080/user/balance", true, false},
        {"https://api.deepseek.com/user/balance", false, true},
        {"https://balance.example.com/user/balance", false, true},
        {"http://10.0.0.1:8080/user/balance", false, true},
        {"http://127.0.0.1@evil.example/user/balance", false, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.value.value_or("(unset)"));
        if (row.value)
            ::setenv(APIBalanceEndpoint::kVariable, row.value->c_str(), 1);
        else
            ::unsetenv(APIBalanceEndpoint::kVariable);
        testing::internal::CaptureStderr();
        const std::optional<APIBalanceEndpoint> endpoint = PlatformServices::apiBalanceEndpointFromEnvironment();
        const std::string warning = testing::internal::GetCapturedStderr();
        ASSERT_EQ(endpoint.has_value(), row.taken);
        if (endpoint) {
            EXPECT_EQ(endpoint->url, *row.value);
        }
        EXPECT_EQ(!warning.empty(), row.warned) << warning;
        if (row.warned) {
            EXPECT_NE(warning.find(APIBalanceEndpoint::kVariable), std::string::npos) << warning;
            EXPECT_EQ(warning.find(*row.value), std::string::npos) << "the address itself is not repeated";
        }
    }
}

} // namespace
} // namespace PlatformServicesTestCases
