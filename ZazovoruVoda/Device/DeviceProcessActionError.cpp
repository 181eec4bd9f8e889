#include "ZazovoruVoda/Device/DeviceProcessActionError.h"

namespace ZazovoruVoda {

DeviceProcessActionError DeviceProcessActionError::protectedProcess()
{
    return {Kind::protectedProcess, "此进程属于系统、其他用户或 Quorvel 自身，不能在此结束。"};
}

DeviceProcessActionError DeviceProcessActionError::staleProcess()
{
    return {Kind::staleProcess, "进程已经退出或身份已变化，请重新选择。"};
}

DeviceProcessActionError DeviceProcessActionError::missingApplicationMain()
{
    return {Kind::missingApplicationMain, "应用主进程暂不可读，无法请求整个应用退出；可以展开后选择可操作的进程。"};
}

DeviceProcessActionError DeviceProcessActionError::invalidGroup()
{
    return {Kind::invalidGroup, "应用归属已变化，请重新选择。"};
}

} // namespace ZazovoruVoda
