#pragma once

#include <string>

namespace QuorvelDarireri {

/// Starts the user's default application for a content type ("text/calendar" for the calendar application), with
/// no file handed to it. The root makes the one of this desktop.
class DefaultApplicationOpening
{
public:
    virtual ~DefaultApplicationOpening() = default;
    /// Starts it, without waiting for it; false when there is none or it could not be started.
    virtual bool open(const std::string &contentType) const = 0;
};

} // namespace QuorvelDarireri
