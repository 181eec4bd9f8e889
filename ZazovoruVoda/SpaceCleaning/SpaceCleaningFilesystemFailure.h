#pragma once

#include "ZazovoruVoda/Foundation/Error.h"

#include <string>

namespace ZazovoruVoda::SpaceCleaningFilesystem {

/// The one error of the space cleaner's file-system layer, and of the cleaning code built on it: a finished
/// Simplified Chinese sentence that is shown to the user and stored in the cleaning history unchanged.
class Failure : public Error
{
public:
    explicit Failure(std::string message) : Error(std::move(message)) {}

    friend bool operator==(const Failure &left, const Failure &right) { return left.message() == right.message(); }
};

} // namespace ZazovoruVoda::SpaceCleaningFilesystem
