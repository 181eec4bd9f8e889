#include "ZazovoruVoda/Launcher/DarireriDefaultView.h"

namespace ZazovoruVoda {

std::string_view title(DarireriDefaultView view)
{
    switch (view) {
    case DarireriDefaultView::keys:
        return "按键";
    case DarireriDefaultView::applications:
        return "应用";
    }
    return {};
}

} // namespace ZazovoruVoda
