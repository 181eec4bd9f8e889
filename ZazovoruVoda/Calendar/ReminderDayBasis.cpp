#include "ZazovoruVoda/Calendar/ReminderDayBasis.h"

namespace ZazovoruVoda {

std::string_view title(ReminderDayBasis basis)
{
    switch (basis) {
    case ReminderDayBasis::everyday:
        return "每天";
    case ReminderDayBasis::weekdays:
        return "周一至周五";
    }
    return {};
}

} // namespace ZazovoruVoda
