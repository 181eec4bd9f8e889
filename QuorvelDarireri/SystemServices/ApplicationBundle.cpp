/*
 * Turns a path into an application description and derives names from it. The extension alone
 * decides how a path is opened: an AppImage only has to be a regular file, while a desktop entry
 * is read and parsed and must yield an entry. The name and identifier methods then work on the
 * stored path as text, without touching the disk again.
 */
#include "QuorvelDarireri/SystemServices/ApplicationBundle.h"

#include "ZazovoruVoda/Foundation/Text.h"

#include <filesystem>
#include <system_error>

namespace QuorvelDarireri {
namespace {

// Only the last component is looked at, and a leading dot starts a hidden name, not an extension:
// "/opt/Tool.AppImage" gives "appimage", ".desktop" gives nothing.
std::string extensionOf(const std::string &path)
{
    const auto slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return {};
    return ZazovoruVoda::Text::lowercased(name.substr(dot + 1));
}

bool isRegularFile(const std::string &path)
{
    // The error-code form makes a missing or unreachable file answer false instead of throwing.
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

} // namespace

bool ApplicationBundle::hasApplicationExtension(const std::string &path)
{
    const std::string extension = extensionOf(path);
    return extension == "desktop" || extension == "appimage";
}

std::optional<ApplicationBundle> ApplicationBundle::open(const std::string &path)
{
    const std::string extension = extensionOf(path);
    ApplicationBundle bundle;
    bundle.path = path;
    if (extension == "appimage") {
        if (!isRegularFile(path))
            return std::nullopt;
        bundle.format = Format::appImage;
        return bundle;
    }
    if (extension != "desktop")
        return std::nullopt;
    const auto text = ZazovoruVoda::DesktopEntry::readFile(path, kMaximumEntryBytes);
    if (!text)
        return std::nullopt;
    bundle.entry = ZazovoruVoda::DesktopEntry::parse(*text);
    if (!bundle.entry)
        return std::nullopt;
    return bundle;
}

std::string ApplicationBundle::fileName() const
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ApplicationBundle::baseName() const
{
    const std::string name = fileName();
    const auto dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::optional<std::string> ApplicationBundle::identifier() const
{
    if (format != Format::desktopEntry)
        return std::nullopt;
    constexpr std::string_view kFolder = "/applications/";
    std::string relative = fileName();
    // The last match counts: "/usr/share/applications/kde4/kate.desktop" leaves
    // "kde4/kate.desktop", which ends as "kde4-kate". Without such a folder the file name stands.
    if (const auto folder = path.rfind(kFolder); folder != std::string::npos)
        relative = path.substr(folder + kFolder.size());
    // Only the last dot ends the id, so "org.gnome.Calculator.desktop" keeps its inner dots.
    if (const auto dot = relative.rfind('.'); dot != std::string::npos)
        relative.erase(dot);
    for (char &character : relative) {
        if (character == '/')
            character = '-';
    }
    if (relative.empty())
        return std::nullopt;
    return relative;
}

} // namespace QuorvelDarireri
