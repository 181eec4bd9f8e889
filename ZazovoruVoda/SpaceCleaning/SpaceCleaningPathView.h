#pragma once

#include <cstddef>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>

namespace ZazovoruVoda {

/// The text of a path kept elsewhere (in a `SpaceCleaningURL`), read in place: a `std::string_view` whose
/// characters are followed by a NUL byte, so it hands them to system calls without a copy. Valid while the URL it
/// came from lives. Where a `std::string` (or a file-system path) is asked for it makes one, so code written for
/// strings reads it unchanged.
class SpaceCleaningPathView : public std::string_view
{
public:
    /// The empty text.
    constexpr SpaceCleaningPathView() noexcept : std::string_view("", 0) {}
    /// `text[size]` must be a NUL byte.
    constexpr SpaceCleaningPathView(const char *text, std::size_t size) noexcept : std::string_view(text, size) {}

    /// The characters with their terminating NUL byte.
    const char *c_str() const noexcept { return data(); }
    std::string str() const { return std::string(data(), size()); }
    operator std::string() const { return str(); }
    operator std::filesystem::path() const { return std::filesystem::path(str()); }

    friend std::string operator+(const SpaceCleaningPathView &left, std::string_view right)
    {
        return join(left, right);
    }
    friend std::string operator+(std::string_view left, const SpaceCleaningPathView &right)
    {
        return join(left, right);
    }
    friend std::string operator+(const SpaceCleaningPathView &left, const SpaceCleaningPathView &right)
    {
        return join(left, right);
    }
    friend std::string operator+(const SpaceCleaningPathView &left, char right)
    {
        std::string joined;
        joined.reserve(left.size() + 1);
        joined.append(left.data(), left.size());
        joined.push_back(right);
        return joined;
    }
    friend std::ostream &operator<<(std::ostream &stream, const SpaceCleaningPathView &text)
    {
        return stream << static_cast<std::string_view>(text);
    }

private:
    static std::string join(std::string_view left, std::string_view right)
    {
        std::string joined;
        joined.reserve(left.size() + right.size());
        joined.append(left.data(), left.size());
        joined.append(right.data(), right.size());
        return joined;
    }
};

} // namespace ZazovoruVoda
