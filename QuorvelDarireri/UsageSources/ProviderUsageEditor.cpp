#include "QuorvelDarireri/UsageSources/ProviderUsageEditor.h"

#include <array>
#include <charconv>

namespace QuorvelDarireri::ProviderUsageEditor {

std::string numberText(double value)
{
    // `to_chars` never reads the locale, unlike printf after the application set it from the environment.
    std::array<char, 400> buffer{};
    const auto [end, error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 6);
    if (error != std::errc())
        return std::to_string(value);
    std::string text(buffer.data(), end);
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.')
            text.pop_back();
    }
    if (text == "-0")
        text = "0";
    return text;
}

} // namespace QuorvelDarireri::ProviderUsageEditor
