#pragma once

#include "ZazovoruVoda/Foundation/CodingError.h"
#include "ZazovoruVoda/Launcher/DarireriError.h"
#include "ZazovoruVoda/Launcher/LaunchTarget.h"

#include <optional>
#include <ostream>
#include <string>
#include <utility>

namespace ZazovoruVoda {

// Failure messages show the error's sentence instead of its bytes.
inline void PrintTo(const DarireriError &error, std::ostream *out)
{
    *out << "DarireriError(" << static_cast<int>(error.kind()) << ", \"" << error.message() << "\")";
}

inline void PrintTo(const DecodingError &error, std::ostream *out)
{
    *out << "DecodingError(" << static_cast<int>(error.kind()) << ", \"" << error.codingPath() << "\")";
}

} // namespace ZazovoruVoda

namespace ZazovoruVodaTests {

/// An application target at a desktop entry, the form an `app` location takes on Linux.
inline ZazovoruVoda::LaunchTarget appTarget(std::string name, std::string desktopId)
{
    ZazovoruVoda::LaunchTarget target;
    target.kind = ZazovoruVoda::TargetKind::app;
    target.name = std::move(name);
    target.location = "/usr/share/applications/" + desktopId + ".desktop";
    return target;
}

inline ZazovoruVoda::LaunchTarget folderTarget(std::string name, std::string path)
{
    ZazovoruVoda::LaunchTarget target;
    target.kind = ZazovoruVoda::TargetKind::folder;
    target.name = std::move(name);
    target.location = std::move(path);
    return target;
}

inline ZazovoruVoda::KeyBinding binding(ZazovoruVoda::LaunchTarget target, std::string alias = {})
{
    ZazovoruVoda::KeyBinding made;
    made.target = std::move(target);
    made.alias = std::move(alias);
    return made;
}

/// The `DarireriError` that `action` throws, or none when it throws nothing. Any other exception escapes and
/// fails the test.
template <class Action> std::optional<ZazovoruVoda::DarireriError> darireriErrorOf(Action &&action)
{
    try {
        action();
    } catch (const ZazovoruVoda::DarireriError &error) {
        return error;
    }
    return std::nullopt;
}

/// The `DecodingError` that `action` throws, or none when it throws nothing.
template <class Action> std::optional<ZazovoruVoda::DecodingError> decodingErrorOf(Action &&action)
{
    try {
        action();
    } catch (const ZazovoruVoda::DecodingError &error) {
        return error;
    }
    return std::nullopt;
}

inline std::string describe(const std::optional<ZazovoruVoda::DarireriError> &error)
{
    return error ? error->message() : std::string("(no error)");
}

} // namespace ZazovoruVodaTests
