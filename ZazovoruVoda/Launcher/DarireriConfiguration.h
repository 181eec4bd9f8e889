#pragma once

#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/Launcher/ApplicationMetadata.h"
#include "ZazovoruVoda/Launcher/BindingHotKey.h"
#include "ZazovoruVoda/Launcher/DarireriSettings.h"
#include "ZazovoruVoda/Launcher/LaunchTarget.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ZazovoruVoda {

/// The whole launcher configuration, the content of `configuration.json`.
struct DarireriConfiguration
{
    /// The only document version this build reads and writes.
    static constexpr std::int64_t kSchemaVersion = 1;
    static constexpr std::size_t kMaximumAliasCharacters = 64;
    static constexpr std::size_t kMaximumScanDirectories = 100;
    static constexpr std::size_t kMaximumScanDirectoryCharacters = 8192;
    /// Cap of each of the application view's bookkeeping collections.
    static constexpr std::size_t kMaximumApplicationRecords = 50000;

    std::int64_t schemaVersion = kSchemaVersion;
    DarireriSettings settings;
    /// The binding of each bound key; keys are strings of `KeyboardLayout::keys()`.
    std::map<std::string, KeyBinding> bindings;
    /// A key's own global hot key, launching its binding without the panel.
    std::map<std::string, BindingHotKey> bindingHotKeys;
    /// Applications the user added by hand to the application view (all of kind `app`).
    std::vector<LaunchTarget> addedApplications;
    /// The application view's custom order, by identity key.
    std::vector<std::string> applicationOrder;
    /// Absolute paths of further folders the application scan searches.
    std::vector<std::string> scanDirectories;
    std::vector<std::string> hiddenApplications;
    std::vector<std::string> starredApplications;
    /// The dates of each application, by identity key (`LaunchTarget::id()`).
    std::map<std::string, ApplicationMetadata> applicationMetadata;

    /// The configuration a first run is seeded from: no bindings, the launcher hot key Alt D, the workbench hot key
    /// Alt F and the theme `qingbiMist`; every other setting as an empty settings object reads.
    DarireriConfiguration();

    /// Throws the first failing rule (`DarireriError`); changes nothing. An unsupported schema version is the
    /// first rule, so a newer document is reported as such whatever else it holds.
    void validate() const;

    /// The binding hot keys in force: the own hot keys of bound keys, and with a direct-launch prefix the prefix
    /// combination for every other bound key.
    std::map<std::string, BindingHotKey> effectiveBindingHotKeys() const;

    /// `schemaVersion`, `settings` and `bindings` are required; the other keys may be missing or null. The schema
    /// version is not looked at here but by `validate()`.
    static DarireriConfiguration fromJson(const Json &json, const std::string &path);
    /// All ten keys, empty collections included.
    Json toJson() const;
    /// `toJson()` without its two largest members, `applicationOrder` and `applicationMetadata`, for a writer that
    /// encodes those on their own.
    Json toJsonWithoutApplicationLists() const;

    friend bool operator==(const DarireriConfiguration &, const DarireriConfiguration &) = default;
};

} // namespace ZazovoruVoda
