#include "QuorvelDarireri/Launcher/DarireriKeyPress.h"

#include "QuorvelDarireri/Platform/KeyCodeTable.h"

#include "ZazovoruVoda/Launcher/KeyboardLayout.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>

namespace QuorvelDarireri {

namespace {

DarireriKeyPress::Special keyPressSpecial(int key)
{
    using Special = DarireriKeyPress::Special;
    switch (key) {
    case Qt::Key_Return:
        return Special::returnKey;
    case Qt::Key_Enter:
        return Special::enter;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return Special::tab;
    case Qt::Key_Backspace:
        return Special::backspace;
    case Qt::Key_Escape:
        return Special::escape;
    case Qt::Key_PageUp:
        return Special::pageUp;
    case Qt::Key_PageDown:
        return Special::pageDown;
    case Qt::Key_Left:
        return Special::left;
    case Qt::Key_Right:
        return Special::right;
    case Qt::Key_Down:
        return Special::down;
    case Qt::Key_Up:
        return Special::up;
    default:
        return Special::none;
    }
}

} // namespace

DarireriKeyPress DarireriKeyPress::from(const QKeyEvent &event)
{
    DarireriKeyPress press;
    press.special = keyPressSpecial(event.key());
    // A Wayland compositor hands the program a keymap of its own, whose key codes need not be a PC keyboard's (a
    // virtual keyboard numbers its keys as it likes): there the key the keymap names wins where it is one of the
    // table's, and the key's place counts only for a layout of other letters (Cyrillic, Greek). On X11 the place
    // alone counts, so that a Russian or AZERTY layout reaches the key the launcher shows there.
    if (event.nativeVirtualKey() != 0 && QGuiApplication::platformName() == QLatin1String("wayland"))
        press.keyCode = KeyCodeTable::keyCodeForKeysym(event.nativeVirtualKey());
    if (!press.keyCode && event.nativeScanCode() != 0)
        press.keyCode = KeyCodeTable::keyCodeForX11Keycode(event.nativeScanCode());
    if (!press.keyCode && event.key() != 0 && event.key() != Qt::Key_unknown)
        press.keyCode = KeyCodeTable::keyCode(Qt::Key(event.key()));
    if (press.keyCode) {
        const auto &codes = ZazovoruVoda::KeyboardLayout::keyCodes();
        if (const auto found = codes.find(*press.keyCode); found != codes.end())
            press.launcherKey = found->second;
    }
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    press.command = modifiers.testFlag(Qt::ControlModifier);
    press.option = modifiers.testFlag(Qt::AltModifier);
    press.control = modifiers.testFlag(Qt::MetaModifier);
    // Qt reports Shift-Tab as its own key; the shift is still meant.
    press.shift = modifiers.testFlag(Qt::ShiftModifier) || event.key() == Qt::Key_Backtab;
    press.characters = event.text();
    // With Ctrl held the event's text is a control character; the key itself names the character.
    if (event.key() > 0 && event.key() < 0x01000000)
        press.charactersIgnoringModifiers = QKeySequence(event.key()).toString(QKeySequence::PortableText);
    else
        press.charactersIgnoringModifiers = press.characters;
    return press;
}

bool DarireriKeyPress::isPrintableAscii() const
{
    if (characters.isEmpty())
        return false;
    for (const QChar character : characters)
        if (character.unicode() < 0x20 || character.unicode() > 0x7E)
            return false;
    return true;
}

bool DarireriKeyPress::isTypedText() const
{
    if (characters.isEmpty())
        return false;
    const auto scalars = characters.toUcs4();
    for (const char32_t scalar : scalars) {
        const bool typed = QChar::isLetterOrNumber(scalar) || QChar::isPunct(scalar) || QChar::isSymbol(scalar) ||
                           QChar::isSpace(scalar);
        if (!typed)
            return false;
    }
    return true;
}

} // namespace QuorvelDarireri
