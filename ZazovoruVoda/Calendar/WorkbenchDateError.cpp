#include "ZazovoruVoda/Calendar/WorkbenchDateError.h"

namespace ZazovoruVoda {
namespace {

std::string describe(WorkbenchDateError::Kind kind)
{
    switch (kind) {
    case WorkbenchDateError::Kind::invalidTimeZone:
        return "展示时区无效，请选择有效的 IANA 时区。";
    case WorkbenchDateError::Kind::invalidDate:
        return "无法计算所选日期。";
    }
    return {};
}

} // namespace

WorkbenchDateError::WorkbenchDateError(Kind kind) : Error(describe(kind)), m_kind(kind) {}

} // namespace ZazovoruVoda
