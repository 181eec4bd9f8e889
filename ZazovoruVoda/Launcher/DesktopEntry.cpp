#include "ZazovoruVoda/Launcher/DesktopEntry.h"

#include "ZazovoruVoda/Foundation/FileDescriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace ZazovoruVoda {
namespace {

std::string_view trimmedSpaces(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

std::string unescaped(std::string_view raw)
{
    std::string value;
    value.reserve(raw.size());
    for (std::size_t index = 0; index < raw.size(); ++index) {
        const char character = raw[index];
        if (character != '\\' || index + 1 == raw.size()) {
            value.push_back(character);
            continue;
        }
        const char next = raw[++index];
        switch (next) {
        case 's':
            value.push_back(' ');
            break;
        case 'n':
            value.push_back('\n');
            break;
        case 't':
            value.push_back('\t');
            break;
        case 'r':
            value.push_back('\r');
            break;
        case '\\':
            value.push_back('\\');
            break;
        default:
            // Not a string escape: it belongs to a later layer (the Exec quoting rules, list separators).
            value.push_back('\\');
            value.push_back(next);
            break;
        }
    }
    return value;
}

struct LocaleParts
{
    std::string language;
    std::string country;
    std::string modifier;
};

LocaleParts localeParts(std::string_view locale)
{
    LocaleParts parts;
    std::string_view rest = locale;
    if (const auto at = rest.find('@'); at != std::string_view::npos) {
        parts.modifier = std::string(rest.substr(at + 1));
        rest = rest.substr(0, at);
    }
    if (const auto dot = rest.find('.'); dot != std::string_view::npos)
        rest = rest.substr(0, dot);
    if (const auto underscore = rest.find('_'); underscore != std::string_view::npos) {
        parts.country = std::string(rest.substr(underscore + 1));
        rest = rest.substr(0, underscore);
    }
    parts.language = std::string(rest);
    return parts;
}

} // namespace

std::optional<std::string> DesktopEntry::readFile(const std::string &path, std::size_t limit)
{
    // O_NONBLOCK: opening a named pipe that nobody writes to would otherwise wait for a writer for good. The type is
    // then taken from the descriptor, so nothing can be swapped in between a look and the open.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!file.valid())
        return std::nullopt;
    struct stat info
    {
    };
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) || static_cast<std::size_t>(info.st_size) > limit)
        return std::nullopt;
    std::string data;
    char buffer[16384];
    for (;;) {
        const ssize_t count = ::read(file.get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return std::nullopt;
        if (count == 0)
            return data;
        data.append(buffer, static_cast<std::size_t>(count));
        // A file that grew past the limit while it was read is refused all the same.
        if (data.size() > limit)
            return std::nullopt;
    }
}

std::optional<DesktopEntry> DesktopEntry::parse(std::string_view text)
{
    DesktopEntry entry;
    bool found = false;
    bool inGroup = false;
    std::size_t position = 0;
    while (position <= text.size()) {
        const auto end = text.find('\n', position);
        const std::string_view line = trimmedSpaces(
            text.substr(position, end == std::string_view::npos ? std::string_view::npos : end - position));
        position = end == std::string_view::npos ? text.size() + 1 : end + 1;
        if (line.empty() || line.front() == '#')
            continue;
        if (line.front() == '[') {
            // Only the first "[Desktop Entry]" group counts; a repeated one is not read over it.
            inGroup = line == "[Desktop Entry]" && !found;
            found = found || inGroup;
            continue;
        }
        if (!inGroup)
            continue;
        const auto equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::string key(trimmedSpaces(line.substr(0, equals)));
        if (key.empty())
            continue;
        // A key given twice is malformed; the first value stays.
        entry.m_values.try_emplace(key, unescaped(trimmedSpaces(line.substr(equals + 1))));
    }
    if (!found)
        return std::nullopt;
    return entry;
}

std::optional<std::string> DesktopEntry::value(const std::string &key) const
{
    const auto found = m_values.find(key);
    if (found == m_values.end())
        return std::nullopt;
    return found->second;
}

std::optional<std::string> DesktopEntry::localizedValue(const std::string &key, std::string_view locale) const
{
    const LocaleParts parts = localeParts(locale);
    if (parts.language.empty())
        return std::nullopt;
    std::vector<std::string> candidates;
    if (!parts.country.empty() && !parts.modifier.empty())
        candidates.push_back(parts.language + "_" + parts.country + "@" + parts.modifier);
    if (!parts.country.empty())
        candidates.push_back(parts.language + "_" + parts.country);
    if (!parts.modifier.empty())
        candidates.push_back(parts.language + "@" + parts.modifier);
    candidates.push_back(parts.language);
    for (const auto &candidate : candidates) {
        if (auto found = value(key + "[" + candidate + "]"))
            return found;
    }
    return std::nullopt;
}

std::optional<std::string> DesktopEntry::displayValue(const std::string &key, std::string_view locale) const
{
    if (auto localized = localizedValue(key, locale); localized && !localized->empty())
        return localized;
    return value(key);
}

bool DesktopEntry::boolean(const std::string &key) const
{
    return value(key) == std::optional<std::string>("true");
}

bool DesktopEntry::isListedApplication() const
{
    const auto exec = value("Exec");
    return value("Type") == std::optional<std::string>("Application") && exec && !exec->empty() && !boolean("Hidden") &&
           !boolean("NoDisplay");
}

std::optional<std::vector<DesktopEntry::Word>> DesktopEntry::splitCommandLine(std::string_view exec)
{
    std::vector<Word> words;
    Word current;
    bool inWord = false;
    bool inQuotes = false;
    for (std::size_t index = 0; index < exec.size(); ++index) {
        const char character = exec[index];
        if (inQuotes) {
            if (character == '"') {
                inQuotes = false;
            } else if (character == '\\' && index + 1 < exec.size() &&
                       (exec[index + 1] == '"' || exec[index + 1] == '`' || exec[index + 1] == '$' ||
                        exec[index + 1] == '\\')) {
                current.text.push_back(exec[++index]);
            } else {
                current.text.push_back(character);
            }
            continue;
        }
        if (character == ' ' || character == '\t' || character == '\n') {
            if (inWord)
                words.push_back(std::move(current));
            current = Word{};
            inWord = false;
            continue;
        }
        inWord = true;
        if (character == '"') {
            inQuotes = true;
            current.quoted = true;
            continue;
        }
        // Outside quotes every other character is taken as it stands: nothing here is ever read by a shell.
        current.text.push_back(character);
    }
    if (inQuotes)
        return std::nullopt;
    if (inWord)
        words.push_back(std::move(current));
    return words;
}

std::optional<std::vector<std::string>> DesktopEntry::commandLine(const std::string &entryPath,
                                                                  std::string_view locale) const
{
    const auto exec = value("Exec");
    if (!exec)
        return std::nullopt;
    const auto words = splitCommandLine(*exec);
    if (!words)
        return std::nullopt;

    std::vector<std::string> arguments;
    for (const auto &word : *words) {
        // Field codes that stand for a whole list of arguments.
        if (!word.quoted && (word.text == "%f" || word.text == "%F" || word.text == "%u" || word.text == "%U"))
            continue;
        if (!word.quoted && word.text == "%i") {
            if (const auto icon = value("Icon"); icon && !icon->empty()) {
                arguments.emplace_back("--icon");
                arguments.push_back(*icon);
            }
            continue;
        }
        std::string expanded;
        for (std::size_t index = 0; index < word.text.size(); ++index) {
            const char character = word.text[index];
            if (character != '%') {
                expanded.push_back(character);
                continue;
            }
            if (index + 1 == word.text.size())
                return std::nullopt;
            const char code = word.text[++index];
            switch (code) {
            case '%':
                expanded.push_back('%');
                break;
            case 'c':
                expanded += displayValue("Name", locale).value_or("");
                break;
            case 'k':
                expanded += entryPath;
                break;
            case 'f':
            case 'F':
            case 'u':
            case 'U':
            case 'i':
            case 'd':
            case 'D':
            case 'n':
            case 'N':
            case 'v':
            case 'm':
                // No files are passed, and the deprecated codes expand to nothing.
                break;
            default:
                return std::nullopt;
            }
        }
        // A word that was only a deprecated field code disappears; a quoted empty word stays.
        if (!expanded.empty() || (word.quoted && word.text.empty()))
            arguments.push_back(std::move(expanded));
    }
    if (arguments.empty() || arguments.front().empty())
        return std::nullopt;
    return arguments;
}

} // namespace ZazovoruVoda
