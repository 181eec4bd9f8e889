#include "QuorvelDarireri/Platform/BundleInfo.h"

#include "ZazovoruVoda/Storage/ProtectedAtomicFile.h"

#include <system_error>

namespace QuorvelDarireri {

using ZazovoruVoda::Json;

bool BundleInfo::flag(const std::string &key) const
{
    const auto found = info.find(key);
    return found != info.end() && found->is_boolean() && found->get<bool>();
}

std::optional<std::string> BundleInfo::string(const std::string &key) const
{
    const auto found = info.find(key);
    if (found == info.end() || !found->is_string())
        return std::nullopt;
    return found->get<std::string>();
}

BundleInfo BundleInfo::forExecutable(const std::filesystem::path &executablePath)
{
    BundleInfo bundle;
    const std::filesystem::path folder = executablePath.parent_path();
    std::error_code error;

    const std::filesystem::path infoPath = folder / kInfoFileName;
    if (ZazovoruVoda::DocumentFile::exists(infoPath)) {
        try {
            // Part of the install tree, not a user document: a package may install it as a link.
            const auto contents =
                ZazovoruVoda::DocumentFile::read(infoPath, kInfoCapBytes, ZazovoruVoda::DocumentFile::Links::follow);
            Json parsed = ZazovoruVoda::JsonDocument::parseOrDiscarded(contents.bytes);
            if (!contents.exceedsCap && !parsed.is_discarded() && parsed.is_object())
                bundle.info = std::move(parsed);
        } catch (const std::exception &) {
            // Unreadable packaging settings are the same as none.
        }
    }
    // The program knows its own version whatever its settings say: a build tree has no settings file, and one
    // without the version (an older package's) would show "v—" where the version belongs.
    if (!bundle.info.is_object())
        bundle.info = Json::object();
    if (!bundle.string(kShortVersionKey))
        bundle.info[kShortVersionKey] = QUORVEL_VERSION;
    if (const auto identifier = bundle.string("CFBundleIdentifier")) {
        if (identifier->empty())
            bundle.identifier.reset();
        else
            bundle.identifier = *identifier;
    }

    if (const auto kind = bundle.string(kInstallKindKey)) {
        if (*kind == "prefix")
            bundle.installKind = InstallKind::prefix;
        else if (*kind == "package")
            bundle.installKind = InstallKind::package;
    }

    for (const std::filesystem::path &candidate : {folder / "resources", folder.parent_path() / "share" / "quorvel"}) {
        if (std::filesystem::is_directory(candidate / "AppIcons", error)) {
            bundle.resourceFolder = std::filesystem::weakly_canonical(candidate, error);
            if (error)
                bundle.resourceFolder = candidate;
            break;
        }
    }
    return bundle;
}

} // namespace QuorvelDarireri
