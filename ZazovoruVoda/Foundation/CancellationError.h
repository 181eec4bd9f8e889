#pragma once

#include "ZazovoruVoda/Foundation/Error.h"

namespace ZazovoruVoda {

/// The caller cancelled the work before it finished; nothing it would have produced is returned.
class CancellationError : public Error
{
public:
    CancellationError() : Error("操作已取消。") {}
};

} // namespace ZazovoruVoda
