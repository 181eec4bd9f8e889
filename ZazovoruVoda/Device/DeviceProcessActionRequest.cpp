#include "ZazovoruVoda/Device/DeviceProcessActionRequest.h"

namespace ZazovoruVoda {

DeviceProcessActionRequest::DeviceProcessActionRequest(std::string name, std::vector<DeviceProcess> processes,
                                                       DeviceProcessActionMode mode, bool wholeApplication)
    : name(std::move(name)), processes(std::move(processes)), mode(mode), wholeApplication(wholeApplication),
      m_id(Uuid::random())
{
}

} // namespace ZazovoruVoda
