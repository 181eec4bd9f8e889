#include "ZazovoruVoda/Launcher/KeyboardLayout.h"

#include <algorithm>

namespace ZazovoruVoda::KeyboardLayout {

const std::vector<std::string> &rows()
{
    static const std::vector<std::string> kRows{"1234567890-=", "QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    return kRows;
}

const std::vector<std::string> &keys()
{
    static const std::vector<std::string> kKeys = [] {
        std::vector<std::string> keys;
        for (const auto &row : rows())
            for (char c : row)
                keys.emplace_back(1, c);
        return keys;
    }();
    return kKeys;
}

const std::map<std::uint16_t, std::string> &keyCodes()
{
    static const std::map<std::uint16_t, std::string> kCodes{
        {18, "1"}, {19, "2"}, {20, "3"}, {21, "4"}, {23, "5"}, {22, "6"}, {26, "7"}, {28, "8"}, {25, "9"}, {29, "0"},
        {27, "-"}, {24, "="}, {12, "Q"}, {13, "W"}, {14, "E"}, {15, "R"}, {17, "T"}, {16, "Y"}, {32, "U"}, {34, "I"},
        {31, "O"}, {35, "P"}, {0, "A"},  {1, "S"},  {2, "D"},  {3, "F"},  {5, "G"},  {4, "H"},  {38, "J"}, {40, "K"},
        {37, "L"}, {6, "Z"},  {7, "X"},  {8, "C"},  {9, "V"},  {11, "B"}, {45, "N"}, {46, "M"},
    };
    return kCodes;
}

bool isKey(std::string_view key)
{
    const auto &all = keys();
    return std::find(all.begin(), all.end(), key) != all.end();
}

std::optional<std::uint16_t> keyCode(std::string_view key)
{
    for (const auto &[code, name] : keyCodes())
        if (name == key)
            return code;
    return std::nullopt;
}

} // namespace ZazovoruVoda::KeyboardLayout
