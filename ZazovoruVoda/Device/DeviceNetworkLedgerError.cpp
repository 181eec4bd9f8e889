#include "ZazovoruVoda/Device/DeviceNetworkLedgerError.h"

namespace ZazovoruVoda {

DeviceNetworkLedgerError::DeviceNetworkLedgerError(Kind kind)
    : Error("网络记录包含无效的日期、覆盖时长或间隔计数。"), m_kind(kind)
{
}

} // namespace ZazovoruVoda
