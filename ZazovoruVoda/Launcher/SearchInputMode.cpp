#include "ZazovoruVoda/Launcher/SearchInputMode.h"

namespace ZazovoruVoda {

std::string_view title(SearchInputMode mode)
{
    switch (mode) {
    case SearchInputMode::quick:
        return "按键搜索";
    case SearchInputMode::text:
        return "文字输入";
    }
    return {};
}

} // namespace ZazovoruVoda
