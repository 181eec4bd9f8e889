#include "ZazovoruVoda/Calendar/WorkbenchHoliday.h"

namespace ZazovoruVoda {

WorkbenchHoliday WorkbenchHoliday::fromJson(const Json &json, const std::string &path)
{
    const JsonObjectReader reader(json, path);
    WorkbenchHoliday holiday;
    holiday.dayKey = reader.required<std::string>("dayKey");
    holiday.name = reader.required<std::string>("name");
    holiday.kind = reader.required<WorkbenchHolidayKind>("kind");
    return holiday;
}

Json WorkbenchHoliday::toJson() const
{
    return Json{{"dayKey", dayKey}, {"name", name}, {"kind", encodeJson(kind)}};
}

} // namespace ZazovoruVoda
