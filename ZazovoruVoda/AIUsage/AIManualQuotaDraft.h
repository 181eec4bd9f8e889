#pragma once

#include "ZazovoruVoda/Foundation/AIProvider.h"
#include "ZazovoruVoda/Foundation/Date.h"

#include <string>

namespace ZazovoruVoda {

/// The form behind the manual reading dialog. The texts are kept as typed and parsed only when the reading is
/// saved; the model compares the draft with the one the dialog opened with to know whether it was edited.
struct AIManualQuotaDraft
{
    static constexpr double kShortResetSeconds = 18000;
    static constexpr double kWeeklyResetSeconds = 604800;

    AIProvider provider = AIProvider::codex;
    std::string shortPercent;
    std::string weeklyPercent;
    std::string note;
    Date observedAt;
    Date shortReset;
    Date weeklyReset;
    bool specifiesResetTimes = false;

    /// A Codex draft with empty texts observed `now`, its resets five hours and seven days later.
    static AIManualQuotaDraft make(Date now, AIProvider provider = AIProvider::codex)
    {
        AIManualQuotaDraft draft;
        draft.provider = provider;
        draft.observedAt = now;
        draft.shortReset = now.addingSeconds(kShortResetSeconds);
        draft.weeklyReset = now.addingSeconds(kWeeklyResetSeconds);
        return draft;
    }

    friend bool operator==(const AIManualQuotaDraft &, const AIManualQuotaDraft &) = default;
};

} // namespace ZazovoruVoda
