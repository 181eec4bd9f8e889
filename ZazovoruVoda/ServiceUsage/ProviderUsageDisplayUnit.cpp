#include "ZazovoruVoda/ServiceUsage/ProviderUsageDisplayUnit.h"

namespace ZazovoruVoda {

double bytesPerGigabyte(ProviderUsageDisplayUnit unit)
{
    switch (unit) {
    case ProviderUsageDisplayUnit::decimalGB:
        return 1'000'000'000.0;
    case ProviderUsageDisplayUnit::binaryGB:
        return 1'073'741'824.0;
    }
    return 1'000'000'000.0;
}

std::string explanation(ProviderUsageDisplayUnit unit)
{
    switch (unit) {
    case ProviderUsageDisplayUnit::decimalGB:
        return "1 GB = 1,000,000,000 字节";
    case ProviderUsageDisplayUnit::binaryGB:
        return "按服务商后台口径，1 GB = 1,073,741,824 字节";
    }
    return {};
}

} // namespace ZazovoruVoda
