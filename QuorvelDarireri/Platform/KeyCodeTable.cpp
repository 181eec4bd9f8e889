#include "QuorvelDarireri/Platform/KeyCodeTable.h"

#include <algorithm>

namespace QuorvelDarireri::KeyCodeTable {
namespace {

// X11 keysyms (keysymdef.h). Letters use their lower-case keysym: that is the symbol on a key's first level,
// which is what a key-code lookup for a grab needs.
constexpr std::uint32_t kSpace = 0x0020;
constexpr std::uint32_t kMinus = 0x002d;
constexpr std::uint32_t kEqual = 0x003d;
constexpr std::uint32_t kBackSpace = 0xff08;
constexpr std::uint32_t kTab = 0xff09;
constexpr std::uint32_t kReturn = 0xff0d;
constexpr std::uint32_t kEscape = 0xff1b;
constexpr std::uint32_t kHome = 0xff50;
constexpr std::uint32_t kLeft = 0xff51;
constexpr std::uint32_t kUp = 0xff52;
constexpr std::uint32_t kRight = 0xff53;
constexpr std::uint32_t kDown = 0xff54;
constexpr std::uint32_t kPageUp = 0xff55;
constexpr std::uint32_t kPageDown = 0xff56;
constexpr std::uint32_t kEnd = 0xff57;
constexpr std::uint32_t kKeypadEnter = 0xff8d;
constexpr std::uint32_t kF1 = 0xffbe; // F1 ... F20 are consecutive
constexpr std::uint32_t kDelete = 0xffff;

constexpr std::uint32_t letter(char c)
{
    return static_cast<std::uint32_t>(c - 'A' + 'a');
}
constexpr Qt::Key qtLetter(char c)
{
    return static_cast<Qt::Key>(Qt::Key_A + (c - 'A'));
}
constexpr std::uint32_t digit(char c)
{
    return static_cast<std::uint32_t>(c);
}
constexpr Qt::Key qtDigit(char c)
{
    return static_cast<Qt::Key>(Qt::Key_0 + (c - '0'));
}
constexpr std::uint32_t function(int n)
{
    return kF1 + static_cast<std::uint32_t>(n - 1);
}
constexpr Qt::Key qtFunction(int n)
{
    return static_cast<Qt::Key>(Qt::Key_F1 + (n - 1));
}

std::vector<Entry> buildEntries()
{
    std::vector<Entry> entries{
        // Launcher keys: the ANSI positions the stored codes name.
        {0, letter('A'), qtLetter('A')},
        {1, letter('S'), qtLetter('S')},
        {2, letter('D'), qtLetter('D')},
        {3, letter('F'), qtLetter('F')},
        {4, letter('H'), qtLetter('H')},
        {5, letter('G'), qtLetter('G')},
        {6, letter('Z'), qtLetter('Z')},
        {7, letter('X'), qtLetter('X')},
        {8, letter('C'), qtLetter('C')},
        {9, letter('V'), qtLetter('V')},
        {11, letter('B'), qtLetter('B')},
        {12, letter('Q'), qtLetter('Q')},
        {13, letter('W'), qtLetter('W')},
        {14, letter('E'), qtLetter('E')},
        {15, letter('R'), qtLetter('R')},
        {16, letter('Y'), qtLetter('Y')},
        {17, letter('T'), qtLetter('T')},
        {18, digit('1'), qtDigit('1')},
        {19, digit('2'), qtDigit('2')},
        {20, digit('3'), qtDigit('3')},
        {21, digit('4'), qtDigit('4')},
        {22, digit('6'), qtDigit('6')},
        {23, digit('5'), qtDigit('5')},
        {24, kEqual, Qt::Key_Equal},
        {25, digit('9'), qtDigit('9')},
        {26, digit('7'), qtDigit('7')},
        {27, kMinus, Qt::Key_Minus},
        {28, digit('8'), qtDigit('8')},
        {29, digit('0'), qtDigit('0')},
        {31, letter('O'), qtLetter('O')},
        {32, letter('U'), qtLetter('U')},
        {34, letter('I'), qtLetter('I')},
        {35, letter('P'), qtLetter('P')},
        {37, letter('L'), qtLetter('L')},
        {38, letter('J'), qtLetter('J')},
        {40, letter('K'), qtLetter('K')},
        {45, letter('N'), qtLetter('N')},
        {46, letter('M'), qtLetter('M')},
        // Named special keys.
        {36, kReturn, Qt::Key_Return},
        {48, kTab, Qt::Key_Tab},
        {49, kSpace, Qt::Key_Space},
        {51, kBackSpace, Qt::Key_Backspace},
        {53, kEscape, Qt::Key_Escape},
        {64, function(17), qtFunction(17)},
        {76, kKeypadEnter, Qt::Key_Enter},
        {79, function(18), qtFunction(18)},
        {80, function(19), qtFunction(19)},
        {90, function(20), qtFunction(20)},
        {96, function(5), qtFunction(5)},
        {97, function(6), qtFunction(6)},
        {98, function(7), qtFunction(7)},
        {99, function(3), qtFunction(3)},
        {100, function(8), qtFunction(8)},
        {101, function(9), qtFunction(9)},
        {103, function(11), qtFunction(11)},
        {105, function(13), qtFunction(13)},
        {106, function(16), qtFunction(16)},
        {107, function(14), qtFunction(14)},
        {109, function(10), qtFunction(10)},
        {111, function(12), qtFunction(12)},
        {113, function(15), qtFunction(15)},
        {115, kHome, Qt::Key_Home},
        {116, kPageUp, Qt::Key_PageUp},
        {117, kDelete, Qt::Key_Delete},
        {118, function(4), qtFunction(4)},
        {119, kEnd, Qt::Key_End},
        {120, function(2), qtFunction(2)},
        {121, kPageDown, Qt::Key_PageDown},
        {122, function(1), qtFunction(1)},
        {123, kLeft, Qt::Key_Left},
        {124, kRight, Qt::Key_Right},
        {125, kDown, Qt::Key_Down},
        {126, kUp, Qt::Key_Up},
    };
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.keyCode < b.keyCode; });
    return entries;
}

// The US layout's first-level keysym of each evdev key code (linux/input-event-codes.h), for the keys the table
// holds; an X server numbers the same keys evdev code + 8.
constexpr std::uint32_t kEvdevToX11Offset = 8;

std::optional<std::uint32_t> usKeysymOfEvdevCode(std::uint32_t code)
{
    static constexpr char kTopRow[] = "qwertyuiop"; // evdev 16 to 25
    static constexpr char kHomeRow[] = "asdfghjkl"; // evdev 30 to 38
    static constexpr char kBottomRow[] = "zxcvbnm"; // evdev 44 to 50
    if (code >= 2 && code <= 10)
        return digit(static_cast<char>('1' + (code - 2)));
    if (code >= 16 && code <= 25)
        return static_cast<std::uint32_t>(kTopRow[code - 16]);
    if (code >= 30 && code <= 38)
        return static_cast<std::uint32_t>(kHomeRow[code - 30]);
    if (code >= 44 && code <= 50)
        return static_cast<std::uint32_t>(kBottomRow[code - 44]);
    if (code >= 59 && code <= 68)
        return function(static_cast<int>(code - 58));
    if (code >= 183 && code <= 190)
        return function(static_cast<int>(code - 183 + 13));
    switch (code) {
    case 1:
        return kEscape;
    case 11:
        return digit('0');
    case 12:
        return kMinus;
    case 13:
        return kEqual;
    case 14:
        return kBackSpace;
    case 15:
        return kTab;
    case 28:
        return kReturn;
    case 57:
        return kSpace;
    case 87:
        return function(11);
    case 88:
        return function(12);
    case 96:
        return kKeypadEnter;
    case 102:
        return kHome;
    case 103:
        return kUp;
    case 104:
        return kPageUp;
    case 105:
        return kLeft;
    case 106:
        return kRight;
    case 107:
        return kEnd;
    case 108:
        return kDown;
    case 109:
        return kPageDown;
    case 111:
        return kDelete;
    default:
        return std::nullopt;
    }
}

const Entry *find(std::uint16_t keyCode)
{
    const auto &all = entries();
    const auto it = std::lower_bound(all.begin(), all.end(), keyCode,
                                     [](const Entry &entry, std::uint16_t code) { return entry.keyCode < code; });
    return it != all.end() && it->keyCode == keyCode ? &*it : nullptr;
}

} // namespace

const std::vector<Entry> &entries()
{
    static const std::vector<Entry> kEntries = buildEntries();
    return kEntries;
}

std::optional<std::uint32_t> keysym(std::uint16_t keyCode)
{
    if (const Entry *entry = find(keyCode))
        return entry->keysym;
    return std::nullopt;
}

std::optional<Qt::Key> qtKey(std::uint16_t keyCode)
{
    if (const Entry *entry = find(keyCode))
        return entry->qtKey;
    return std::nullopt;
}

std::optional<std::uint16_t> keyCode(Qt::Key key)
{
    for (const Entry &entry : entries())
        if (entry.qtKey == key)
            return entry.keyCode;
    return std::nullopt;
}

std::optional<std::uint16_t> keyCodeForX11Keycode(std::uint32_t x11Keycode)
{
    if (x11Keycode < kEvdevToX11Offset)
        return std::nullopt;
    const auto keysym = usKeysymOfEvdevCode(x11Keycode - kEvdevToX11Offset);
    if (!keysym)
        return std::nullopt;
    for (const Entry &entry : entries())
        if (entry.keysym == *keysym)
            return entry.keyCode;
    return std::nullopt;
}

std::optional<std::uint16_t> keyCodeForKeysym(std::uint32_t keysym)
{
    // The table holds a letter's lower-case keysym; Shift gives the upper-case one.
    if (keysym >= 'A' && keysym <= 'Z')
        keysym += 'a' - 'A';
    for (const Entry &entry : entries())
        if (entry.keysym == keysym)
            return entry.keyCode;
    return std::nullopt;
}

std::optional<std::uint32_t> x11KeycodeForKeyCode(std::uint16_t keyCode)
{
    const std::optional<std::uint32_t> wanted = keysym(keyCode);
    if (!wanted)
        return std::nullopt;
    // Evdev numbers fit the 248 keycodes X gives keyboards.
    for (std::uint32_t code = 1; code + kEvdevToX11Offset <= 255; ++code)
        if (usKeysymOfEvdevCode(code) == wanted)
            return code + kEvdevToX11Offset;
    return std::nullopt;
}

} // namespace QuorvelDarireri::KeyCodeTable
