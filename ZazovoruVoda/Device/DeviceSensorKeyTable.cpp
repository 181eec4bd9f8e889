#include "ZazovoruVoda/Device/DeviceSensorKeyTable.h"

namespace ZazovoruVoda {

DeviceSensorKeyTable DeviceSensorKeyTable::controllerKeys(std::string_view chipName)
{
    struct Family
    {
        std::string_view marker;
        DeviceSensorKeyTable keys;
    };
    // M2 is tested before M1 and the later chips: the families' markers are tried in this order.
    static const Family kFamilies[] = {
        {"Apple M2",
         {{"Tp1h", "Tp1t", "Tp1p", "Tp1l", "Tp01", "Tp05", "Tp09", "Tp0D", "Tp0X", "Tp0b", "Tp0f", "Tp0j"},
          {"Tg0f", "Tg0j"}}},
        {"Apple M1",
         {{"Tp09", "Tp0T", "Tp01", "Tp05", "Tp0D", "Tp0H", "Tp0L", "Tp0P", "Tp0X", "Tp0b"},
          {"Tg05", "Tg0D", "Tg0L", "Tg0T"}}},
        {"Apple M3",
         {{"Te05", "Te0L", "Te0P", "Te0S", "Tf04", "Tf09", "Tf0A", "Tf0B", "Tf0D", "Tf0E", "Tf44", "Tf49", "Tf4A",
           "Tf4B", "Tf4D", "Tf4E"},
          {"Tf14", "Tf18", "Tf19", "Tf1A", "Tf24", "Tf28", "Tf29", "Tf2A"}}},
        {"Apple M4",
         {{"Te05", "Te0S", "Te09", "Te0H", "Tp01", "Tp05", "Tp09", "Tp0D", "Tp0V", "Tp0Y", "Tp0b", "Tp0e"},
          {"Tg0K", "Tg0L", "Tg0d", "Tg0e", "Tg0j", "Tg0k"}}},
        {"Intel", {{"TC0D", "TC0P"}, {"TG0D", "TG0P"}}},
    };
    for (const Family &family : kFamilies)
        if (chipName.find(family.marker) != std::string_view::npos)
            return family.keys;
    return {};
}

} // namespace ZazovoruVoda
