/*
 * Converts between paths and the text of Trash info files, and finds a path's mount point in mount
 * table text. It works only on strings handed in and opens no file. For writing, encodePath must
 * run before infoText, which inserts its argument as it is; for reading, parseInfo decodes the
 * path itself. mountPointFromMountInfo unescapes each mount point before comparing it with the
 * path.
 */
#include "ZazovoruVoda/SpaceCleaning/FreedesktopTrash.h"

#include <array>
#include <cstdio>

namespace ZazovoruVoda::FreedesktopTrashFormat {
namespace {

bool isUnreserved(unsigned char byte)
{
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
           byte == '-' || byte == '_' || byte == '.' || byte == '~' || byte == '/';
}

int hexValue(char digit)
{
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    if (digit >= 'a' && digit <= 'f')
        return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F')
        return digit - 'A' + 10;
    return -1;
}

// A carriage return is dropped only at the end, so lines ending in CR LF parse like plain ones.
std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

/// Mount points escape blanks, tabs, newlines and backslashes as three octal digits after a backslash.
std::string unescapeMountField(std::string_view field)
{
    std::string result;
    result.reserve(field.size());
    for (std::size_t index = 0; index < field.size(); ++index) {
        // Three characters must follow the backslash. "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a
        // blank. A first digit of at most 3 keeps the value within one byte, since "\377" is 255.
        if (field[index] == '\\' && index + 3 < field.size()) {
            const char a = field[index + 1], b = field[index + 2], c = field[index + 3];
            if (a >= '0' && a <= '3' && b >= '0' && b <= '7' && c >= '0' && c <= '7') {
                result.push_back(static_cast<char>((a - '0') * 64 + (b - '0') * 8 + (c - '0')));
                index += 3;
                continue;
            }
        }
        result.push_back(field[index]);
    }
    return result;
}

bool isSameOrBelow(std::string_view path, std::string_view folder)
{
    // The root needs its own case: the test below would look for a slash at index 1 of "/home" and
    // find "h".
    if (folder == "/")
        return !path.empty() && path.front() == '/';
    if (path.size() < folder.size() || path.compare(0, folder.size(), folder) != 0)
        return false;
    // The next character must be a slash, so "/mnt/data2" does not count as below "/mnt/data"
    // although it starts with it.
    return path.size() == folder.size() || path[folder.size()] == '/';
}

} // namespace

std::string encodePath(std::string_view path)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(path.size());
    for (const char character : path) {
        // Made unsigned so that the shift below gives an index from 0 to 15 for bytes above 0x7F
        // too; byte 0xC3 becomes "%C3".
        const auto byte = static_cast<unsigned char>(character);
        if (isUnreserved(byte)) {
            encoded.push_back(character);
        } else {
            encoded.push_back('%');
            encoded.push_back(kDigits[byte >> 4]);
            encoded.push_back(kDigits[byte & 0x0F]);
        }
    }
    return encoded;
}

std::optional<std::string> decodePath(std::string_view text)
{
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t index = 0; index < text.size(); ++index) {
        char character = text[index];
        if (character == '%') {
            // In "a%2" the percent sign is at index 1 and 1 + 2 reaches the size 3, so the escape
            // is incomplete.
            if (index + 2 >= text.size())
                return std::nullopt;
            const int high = hexValue(text[index + 1]);
            const int low = hexValue(text[index + 2]);
            if (high < 0 || low < 0)
                return std::nullopt;
            character = static_cast<char>(high * 16 + low);
            index += 2;
        }
        // Tested after decoding, which catches a raw NUL as well as "%00"; either would cut the
        // path short in a C call.
        if (character == '\0')
            return std::nullopt;
        decoded.push_back(character);
    }
    return decoded;
}

// A raw newline in the path would start a new line of the file, which is why it has to arrive as
// "%0A".
std::string infoText(std::string_view encodedPath, std::time_t deletionTime)
{
    std::tm local{};
    ::localtime_r(&deletionTime, &local);
    std::array<char, 32> date{};
    std::strftime(date.data(), date.size(), "%Y-%m-%dT%H:%M:%S", &local);
    std::string text = "[Trash Info]\nPath=";
    text.append(encodedPath);
    text.append("\nDeletionDate=");
    text.append(date.data());
    text.push_back('\n');
    return text;
}

std::optional<Info> parseInfo(std::string_view text)
{
    std::optional<std::string> path;
    std::string deletionDate;
    bool inGroup = false;
    bool sawGroup = false;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::string_view line =
            trimmed(text.substr(start, end == std::string_view::npos ? text.size() - start : end - start));
        // Advanced before any `continue` below, or a skipped line would be read forever.
        start = end == std::string_view::npos ? text.size() : end + 1;
        if (line.empty() || line.front() == '#')
            continue;
        // A first group with another name also leaves the loop, and the missing path then makes
        // the result none.
        if (line.front() == '[') {
            // The info group must be the first group; a later one ends it.
            if (sawGroup || line != "[Trash Info]")
                break;
            sawGroup = inGroup = true;
            continue;
        }
        if (!inGroup)
            return std::nullopt;
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::string_view key = trimmed(line.substr(0, equals));
        const std::string_view value = trimmed(line.substr(equals + 1));
        // The first "Path" wins and later ones are ignored, but a first one that is empty or
        // cannot be decoded rejects the whole text.
        if (key == "Path" && !path) {
            path = decodePath(value);
            if (!path || path->empty())
                return std::nullopt;
        } else if (key == "DeletionDate" && deletionDate.empty()) {
            // Kept as text without checking its form; a missing date leaves it empty and does not
            // reject the file.
            deletionDate = std::string(value);
        }
    }
    if (!path)
        return std::nullopt;
    return Info{*path, deletionDate};
}

std::optional<std::string> mountPointFromMountInfo(std::string_view mountInfo, std::string_view path)
{
    std::optional<std::string> best;
    std::size_t start = 0;
    while (start < mountInfo.size()) {
        const std::size_t end = mountInfo.find('\n', start);
        const std::string_view line =
            mountInfo.substr(start, end == std::string_view::npos ? mountInfo.size() - start : end - start);
        start = end == std::string_view::npos ? mountInfo.size() : end + 1;
        // Fields: mount id, parent id, major:minor, root, mount point, ...
        std::size_t fieldStart = 0;
        std::string_view mountPoint;
        // For "36 25 8:1 / /home rw" field 4 is "/home". A line with fewer fields leaves the mount
        // point empty and is skipped.
        for (int field = 0; field <= 4; ++field) {
            while (fieldStart < line.size() && line[fieldStart] == ' ')
                ++fieldStart;
            const std::size_t fieldEnd = std::min(line.find(' ', fieldStart), line.size());
            if (fieldStart >= line.size())
                break;
            if (field == 4)
                mountPoint = line.substr(fieldStart, fieldEnd - fieldStart);
            fieldStart = fieldEnd;
        }
        if (mountPoint.empty())
            continue;
        const std::string point = unescapeMountField(mountPoint);
        if (point.front() != '/' || !isSameOrBelow(path, point))
            continue;
        // The longest match is the innermost mount: for "/mnt/data/x", "/mnt/data" beats "/". Two
        // matches of equal length are the same string, so a tie changes nothing.
        if (!best || point.size() >= best->size())
            best = point;
    }
    return best;
}

} // namespace ZazovoruVoda::FreedesktopTrashFormat
