#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace ZazovoruVoda {

/// The application a process belongs to. On this system `bundlePath` is the application's `.desktop` entry (or
/// `.AppImage`) path and `bundleIdentifier` its desktop id.
struct DeviceProcessApplication
{
    std::string bundlePath;
    std::string bundleIdentifier;
    std::string name;
    /// Path of the application's main executable.
    std::string executablePath;
    /// The entry's `Icon`: an icon theme name or an absolute image path, as written; empty without one. Only the
    /// interface resolves it (`DeviceProcessIcons`), never the sampler.
    std::string iconName{};
    /// The entry declares itself a part of the desktop session (a window manager, panel or session service). The
    /// programs such a process starts are the user's, started from its menu or its autostart list, not helpers of
    /// its own, so it lends its application to no process below it.
    bool isSessionComponent = false;

    /// `bundlePath` "|" `bundleIdentifier`: processes whose applications share both belong together.
    std::string key() const { return bundlePath + "|" + bundleIdentifier; }

    friend bool operator==(const DeviceProcessApplication &, const DeviceProcessApplication &) = default;
};

} // namespace ZazovoruVoda

template <> struct std::hash<ZazovoruVoda::DeviceProcessApplication>
{
    std::size_t operator()(const ZazovoruVoda::DeviceProcessApplication &application) const noexcept
    {
        const std::hash<std::string> text;
        std::size_t seed = text(application.bundlePath);
        for (const std::string *part : {&application.bundleIdentifier, &application.name, &application.executablePath})
            seed ^= text(*part) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
        return seed;
    }
};
