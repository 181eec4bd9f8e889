#include "ZazovoruVoda/Device/OperatingSystemVersion.h"

#include <sys/utsname.h>

#include <fstream>
#include <sstream>

namespace ZazovoruVoda::OperatingSystemVersion {
namespace {

std::string readText(const std::filesystem::path &path)
{
    std::ifstream stream(path, std::ios::binary);
    if (!stream)
        return {};
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str().substr(0, 64 * 1024);
}

} // namespace

std::string osReleaseValue(std::string_view text, std::string_view key)
{
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.size() <= key.size() || line.substr(0, key.size()) != key || line[key.size()] != '=')
            continue;
        std::string_view value = line.substr(key.size() + 1);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\r'))
            value.remove_suffix(1);
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        std::string unescaped;
        for (std::size_t index = 0; index < value.size(); ++index) {
            if (value[index] == '\\' && index + 1 < value.size())
                ++index;
            unescaped.push_back(value[index]);
        }
        return unescaped;
    }
    return {};
}

std::string prettyNameInText(std::string_view osReleaseText)
{
    if (std::string pretty = osReleaseValue(osReleaseText, "PRETTY_NAME"); !pretty.empty())
        return pretty;
    std::string name = osReleaseValue(osReleaseText, "NAME");
    if (name.empty())
        return {};
    if (const std::string version = osReleaseValue(osReleaseText, "VERSION_ID"); !version.empty())
        name += " " + version;
    return name;
}

namespace {

std::string namedSystem(const std::filesystem::path &root)
{
    for (const char *path : {"etc/os-release", "usr/lib/os-release"}) {
        if (std::string name = prettyNameInText(readText(root / path)); !name.empty())
            return name;
    }
    return {};
}

} // namespace

std::string prettyName(const std::filesystem::path &root)
{
    std::string name = namedSystem(root);
    return name.empty() ? std::string("Linux") : name;
}

std::string text(const std::filesystem::path &root)
{
    const std::string name = namedSystem(root);
    struct utsname system
    {
    };
    const std::string kernel = ::uname(&system) == 0 ? std::string(system.release) : std::string();
    if (name.empty())
        return kernel.empty() ? std::string("Linux") : "Linux " + kernel;
    return kernel.empty() ? name : name + " (" + kernel + ")";
}

} // namespace ZazovoruVoda::OperatingSystemVersion
