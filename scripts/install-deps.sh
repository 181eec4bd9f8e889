#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Quorvel needs. Idempotent: it asks apt only
# for what is missing. Run as root (or with sudo available).
set -euo pipefail

packages=(
    # toolchain
    g++ cmake ninja-build ccache mold pkg-config git python3 clang-format
    # core library
    libicu-dev libssl-dev nlohmann-json3-dev libsimdjson-dev
    # the private space's key derivation (Argon2id, the reference implementation)
    libargon2-dev
    # the strength estimate of a password while it is chosen
    libzxcvbn-dev
    # tests, benchmarks, fuzzing (libFuzzer comes with clang's runtime)
    libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
    # a second implementation of the private space's envelope that its tests read and write against
    python3-cryptography
    python3-argon2
    # the desktop application: Qt 6, the Secret Service client, X11 key grabs
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-qpa-plugins qt6-image-formats-plugins qtkeychain-qt6-dev
    # Qt's own Chinese texts for its stock dialogs, buttons and context menus (qtbase_zh_CN.qm)
    qt6-translations-l10n
    libxcb1-dev libxcb-keysyms1-dev libxcb-xtest0-dev libx11-xcb-dev libxfixes-dev
    # Wayland sessions: Qt's Wayland platform, and the key names of the shortcuts portal's triggers
    qt6-wayland libxkbcommon-dev
    # the top-edge entry: raw pointer events that wake its poll, and the island's input shape
    libxcb-xinput-dev libxcb-shape0-dev
    # the system calendars and task lists: Evolution Data Server's client library and its services
    libecal2.0-dev evolution-data-server
    # update archives: the program tree's .tar.gz, unpacked entry by entry
    libarchive-dev
    # the renders the checks and tests keep, deflated as PNG
    zlib1g-dev
    # fonts the interface draws with: Chinese text, the Kaiti-style welcome text, symbol glyphs
    fonts-noto-cjk fonts-arphic-ukai fonts-material-design-icons-iconfont
    # a desktop session for the application and its tests: virtual display, window manager, compositing manager
    # (window fades), session bus, synthetic key presses, a notification server, the Trash tools we interoperate with,
    # and xrandr, which resizes the virtual screen under the desktop cards' test
    xvfb xauth x11-utils x11-xserver-utils openbox xcompmgr xdotool dbus dbus-x11 python3-dbusmock libglib2.0-bin
    # a Wayland session for the tests: a headless compositor, and the desktop portal's frontend whose
    # GlobalShortcuts interface the hot keys go through there (the tests give it a backend of their own)
    weston xdg-desktop-portal
    # a Wayland desktop with a seat for the hot keys' test: sway (headless), a virtual keyboard that types (wtype),
    # and a client of its clipboard (wl-paste)
    sway wtype wl-clipboard
    # GNOME's compositor for the tests on that desktop: mutter headless, whose remote-desktop service types and points
    # on its seat
    mutter
    trash-cli
    # the locale sources: the figures' test builds a German locale of its own with localedef
    locales
    # the accessibility test: the session's accessibility bus and the AT-SPI client library screen readers use
    at-spi2-core python3-pyatspi
    # a Secret Service for the keyring stores' tests, and a second client of it that reads what they wrote
    gnome-keyring libsecret-tools
    # the packages and their checks: dpkg-shlibdeps for the .deb's Depends, the desktop-entry and metainfo validators
    dpkg-dev desktop-file-utils appstream
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
