/*
 * Chooses the name an application is shown under and the keywords it can be found by. A name comes
 * from the first source that has one: the program's own product name, the table of known ids, then
 * the AppImage's file name or the entry's localized name, with the file name last. Keywords are
 * gathered from several sources and filtered in one place. The overloads taking a path open the
 * bundle first and fall back to the path's text when that fails.
 */
#include "QuorvelDarireri/SystemServices/ApplicationNames.h"

#include "ZazovoruVoda/Foundation/Text.h"
#include "ZazovoruVoda/Launcher/SearchEntry.h"

#include <set>
#include <vector>

namespace QuorvelDarireri::ApplicationNames {
namespace {

// Counted in characters, not bytes; a longer candidate is dropped whole, not cut.
constexpr std::size_t kMaximumKeywordCharacters = 256;

std::string withoutSuffix(std::string name, std::string_view suffix)
{
    // The size test comes first because the subtraction would wrap around for a name shorter than
    // the suffix. The comparison is case-sensitive.
    if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        name.erase(name.size() - suffix.size());
    return name;
}

std::string lastComponent(const std::string &path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Joins the usable candidates with newlines in the order given, so the first spelling of a
// repeated word wins. Missing candidates are allowed and skipped, which spares callers the check.
std::string keywordsFrom(const std::vector<std::optional<std::string>> &candidates)
{
    std::set<std::string> seen;
    std::string joined;
    for (const auto &candidate : candidates) {
        if (!candidate)
            continue;
        // Text that is not UTF-8 is turned away before the text functions below work on it.
        if (!ZazovoruVoda::Text::isValidUtf8(*candidate))
            continue;
        const std::string text = ZazovoruVoda::Text::trimmed(*candidate);
        // A newline inside a candidate would read as two keywords in the joined text. The explicit
        // length of 5 is needed to include the NUL, where the literal would otherwise end.
        if (text.empty() || ZazovoruVoda::Text::characterCount(text) > kMaximumKeywordCharacters ||
            text.find_first_of(std::string_view("/\\\n\r\0", 5)) != std::string::npos)
            continue;
        // The normalized form serves only to spot duplicates; the text joined below keeps its own
        // spelling.
        if (!seen.insert(ZazovoruVoda::SearchEntry::normalize(text)).second)
            continue;
        if (!joined.empty())
            joined.push_back('\n');
        joined += text;
    }
    return joined;
}

} // namespace

// Built once, on the first call. `std::less<>` allows a lookup by string view without making a
// string.
const std::map<std::string, std::string, std::less<>> &knownNames()
{
    // The Linux counterparts of the well-known applications, by desktop id.
    static const std::map<std::string, std::string, std::less<>> names{
        {"org.gnome.Nautilus", "文件管理器"},
        {"org.gnome.gnote", "备忘录"},
        {"org.gnome.Calendar", "日历"},
        {"org.gnome.Evolution", "邮件"},
        {"org.gnome.Terminal", "终端"},
        {"org.gnome.Evince", "预览"},
        {"org.gnome.Shotwell", "照片"},
        {"org.gnome.Todo", "提醒事项"},
        // Shortcuts has no Linux counterpart; its row keeps the table whole and matches nothing.
        {"com.apple.shortcuts", "快捷指令"},
        {"org.gnome.Rhythmbox3", "音乐"},
        {"org.kde.kdeconnect.sms", "信息"},
        {"org.gnome.Calculator", "计算器"},
        {"org.gnome.Settings", "系统设置"},
        {"org.gnome.SystemMonitor", "活动监视器"},
        {"org.gnome.TextEditor", "文本编辑"},
        {"org.gnome.SoundRecorder", "语音备忘录"},
        {"com.github.johnfactotum.Foliate", "图书"},
        {"org.gnome.seahorse.Application", "密钥环"},
        {"com.tencent.WeChat", "微信"},
        {"google-chrome", "Chrome"},
    };
    return names;
}

bool isOwnProgram(const std::optional<std::string> &identifier)
{
    return identifier && (*identifier == ownBundleIdentifier || *identifier == installedEntryIdentifier);
}

std::string displayName(const ApplicationBundle &bundle, std::string_view locale)
{
    const auto identifier = bundle.identifier();
    if (isOwnProgram(identifier))
        return std::string(productName);
    // The table wins over the entry's own name, whatever the locale. An AppImage has no identifier
    // and passes by both lookups.
    if (identifier) {
        const auto &table = knownNames();
        if (const auto known = table.find(*identifier); known != table.end())
            return known->second;
    }
    if (bundle.format == ApplicationBundle::Format::appImage)
        return bundle.baseName();
    std::string name;
    if (bundle.entry) {
        // A name that is not UTF-8 could be neither shown nor saved with a binding; the file name stands in.
        if (const auto value = bundle.entry->displayValue("Name", locale);
            value && ZazovoruVoda::Text::isValidUtf8(*value))
            name = ZazovoruVoda::Text::trimmed(*value);
    }
    // Reached when the name is missing, blank or not UTF-8. The suffix is removed afterwards, so
    // "foo.desktop" is shown as "foo".
    if (name.empty())
        name = bundle.fileName();
    return withoutSuffix(std::move(name), ".desktop");
}

std::string displayName(const std::string &path, std::string_view locale)
{
    if (const auto bundle = ApplicationBundle::open(path))
        return displayName(*bundle, locale);
    const std::string name = lastComponent(path);
    // The lowercase copy is only for the test; the result is cut from the original name. The 9 is
    // the length of ".appimage", so "Tool.AppImage" gives "Tool".
    if (ApplicationBundle::hasApplicationExtension(name) && ZazovoruVoda::Text::lowercased(name).ends_with(".appimage"))
        return name.substr(0, name.size() - 9);
    return withoutSuffix(name, ".desktop");
}

// The order of the candidates is the order of the keywords: plain names and program first, then
// the localized names, which drop out when they repeat the plain ones.
std::string keywords(const ApplicationBundle &bundle, std::string_view locale)
{
    std::vector<std::optional<std::string>> candidates;
    if (bundle.entry) {
        const ZazovoruVoda::DesktopEntry &entry = *bundle.entry;
        candidates.push_back(entry.value("Name"));
        candidates.push_back(entry.value("GenericName"));
        std::optional<std::string> program;
        if (const auto exec = entry.value("Exec")) {
            // Only the command's first word counts, without its folder: "/usr/bin/gimp %U" gives
            // "gimp". A command that cannot be split leaves `program` empty.
            if (const auto words = ZazovoruVoda::DesktopEntry::splitCommandLine(*exec); words && !words->empty())
                program = lastComponent(words->front().text);
        }
        candidates.push_back(program);
        candidates.push_back(entry.localizedValue("Name", locale));
        candidates.push_back(entry.localizedValue("GenericName", locale));
        // Cut to its last component because keywordsFrom() rejects text with a slash.
        if (const auto tryExec = entry.value("TryExec"))
            candidates.push_back(lastComponent(*tryExec));
    } else {
        candidates.push_back(bundle.fileName());
    }
    candidates.push_back(bundle.baseName());
    // The program's own entry can also be found by `legacyProductName`, though displayName() shows
    // `productName`.
    if (isOwnProgram(bundle.identifier()))
        candidates.push_back(std::string(legacyProductName));
    return keywordsFrom(candidates);
}

std::string keywords(const std::string &path, std::string_view locale)
{
    if (const auto bundle = ApplicationBundle::open(path))
        return keywords(*bundle, locale);
    ApplicationBundle unreadable;
    unreadable.path = path;
    unreadable.format = ApplicationBundle::Format::appImage;
    return keywordsFrom({unreadable.baseName()});
}

} // namespace QuorvelDarireri::ApplicationNames
