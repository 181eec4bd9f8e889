#include "ZazovoruVoda/Launcher/ButtonHoverCursor.h"

namespace ZazovoruVoda {

std::string_view title(ButtonHoverCursor cursor)
{
    switch (cursor) {
    case ButtonHoverCursor::pointingHand:
        return "小手";
    case ButtonHoverCursor::arrow:
        return "箭头";
    }
    return {};
}

} // namespace ZazovoruVoda
