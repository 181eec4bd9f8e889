#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace QuorvelDarireri {

class RetryTimer;

/// Makes a repeating timer of the given interval that counts time asleep; the usage models take their 60 s
/// planning ticks and their deferred writes from it. None: the models run only on explicit calls.
using UsageSourceTimerMaker = std::function<std::unique_ptr<RetryTimer>(std::chrono::seconds interval)>;

} // namespace QuorvelDarireri
