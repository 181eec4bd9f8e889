#!/usr/bin/env bash
# Checks the two packages scripts/package.sh made in build/packages/, as a user would get them:
#   - the .deb unpacked with `dpkg -x` into a scratch root, the .tar.gz into a scratch prefix;
#   - desktop-file-validate on the menu entry and the login item's template (as shipped and as filled),
#     appstreamcli validate --no-net on the metainfo;
#   - the layout: bin/quorvel resolves into lib/quorvel/, every hicolor PNG has its folder's size, the install
#     kind is "package" in the .deb and "prefix" in the .tar.gz, the .deb's fields;
#   - each unpacked program starts through bin/quorvel and passes --control-surface-check offscreen;
#   - the .tar.gz updates itself to a newer archive made from it, also with its finisher killed before each step.
# Writes build/packages/quorvel-icons-contact-sheet.png (every icon size on a light and a dark background).
# BUILD= and PACKAGES= name other folders. Ends on `packaging: N failures`; the validators' information lines are listed before it.
set -uo pipefail
cd "$(dirname "$0")/.."

build=${BUILD:-build/release}
packages=${PACKAGES:-build/packages}
render=$build/tools/quorvel-icon-render
failures=0
fail() {
    echo "FAILED: packaging: $*"
    failures=$((failures + 1))
}

deb=$(ls "$packages"/quorvel_*.deb 2>/dev/null | head -n 1)
tgz=$(ls "$packages"/quorvel-*.tar.gz 2>/dev/null | head -n 1)
if [ -z "$deb" ] || [ -z "$tgz" ]; then
    echo "FAILED: packaging: build/packages/ holds no .deb or no .tar.gz (run scripts/package.sh)"
    exit 1
fi

scratch=$(mktemp -d /tmp/quorvel-packages.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
notes=$scratch/notes
mkdir -m 700 "$scratch/runtime"
: >"$notes"

dpkg -x "$deb" "$scratch/deb" || fail "dpkg -x $deb"
mkdir -p "$scratch/prefix"
tar -xzf "$tgz" -C "$scratch/prefix" || fail "tar -xzf $tgz"
# Unpacked into a prefix, the archive adds only the prefix's own folders: no top folder of its own.
if tar -tzf "$tgz" | grep -Ev '^(\./)?(bin|lib|share)(/|$)' | grep -q .; then
    fail "$tgz holds entries outside bin/, lib/ and share/"
fi

# The update round trip over the .tar.gz (tests/QuorvelDarireri/Updates/UpdateRoundTripTest.cpp): a newer archive
# made from it, a signed feed on a local server, the real controller and engine staging it, the old tree's
# --finish-update swapping it in after the quit, and a kill of that finisher before each of its installer steps. It
# mostly waits on the programs it starts, so it runs beside the checks below and is collected at the end.
races=$build/tests/Races/QuorvelRaceTests
round_trip=
if [ -x "$races" ]; then
    mkdir -p "$scratch/round-trip-home"
    env -i PATH=/usr/bin:/bin HOME="$scratch/round-trip-home" QT_QPA_PLATFORM=offscreen \
        QUORVEL_ROUND_TRIP_ARCHIVE="$(readlink -f "$tgz")" timeout 300 "$races" --gtest_brief=1 \
        --gtest_filter='UpdateRoundTripTest.*' >"$scratch/round-trip.log" 2>&1 &
    round_trip=$!
else
    fail "update round trip: $races is not built"
fi

validate_desktop() {
    local label=$1 file=$2 output
    if ! output=$(desktop-file-validate "$file" 2>&1); then
        fail "desktop-file-validate $label: $output"
    elif [ -n "$output" ]; then
        echo "$label: $output" >>"$notes"
    fi
}

check_tree() {
    local label=$1 prefix=$2 kind=$3
    local tree=$prefix/lib/quorvel

    if [ ! -L "$prefix/bin/quorvel" ] || [ "$(readlink "$prefix/bin/quorvel")" != "../lib/quorvel/quorvel" ]; then
        fail "$label: bin/quorvel is not the link ../lib/quorvel/quorvel"
    fi
    if [ "$(readlink -f "$prefix/bin/quorvel")" != "$(readlink -f "$tree/quorvel")" ] || [ ! -x "$tree/quorvel" ]; then
        fail "$label: bin/quorvel does not resolve to the executable lib/quorvel/quorvel"
    fi
    for file in lib/quorvel/quorvel-info.json lib/quorvel/resources/AppIcons/desk.png \
        lib/quorvel/resources/Workbench/cyan-amber.jpg lib/quorvel/resources/Workbench/amethyst-night.jpg \
        lib/quorvel/resources/BrowserConnectors/IPRoyal/manifest.json \
        lib/quorvel/resources/BrowserConnectors/IPRoyal/install.command \
        lib/quorvel/resources/quorvel-autostart.desktop share/applications/quorvel.desktop \
        share/metainfo/local.quorvel.darireri.metainfo.xml share/icons/hicolor/scalable/apps/quorvel.svg; do
        [ -f "$prefix/$file" ] || fail "$label: $file is missing"
    done
    [ -e "$prefix/etc" ] && fail "$label: installs into etc/ (the login item is the user's own switch)"

    local found
    found=$(/usr/bin/python3 -c 'import json,sys; print(json.load(open(sys.argv[1])).get("QuorvelInstallKind"))' \
        "$tree/quorvel-info.json" 2>&1)
    [ "$found" = "$kind" ] || fail "$label: install kind is '$found', not '$kind'"

    validate_desktop "$label quorvel.desktop" "$prefix/share/applications/quorvel.desktop"
    validate_desktop "$label quorvel-autostart.desktop" "$tree/resources/quorvel-autostart.desktop"
    # The template as the program fills it for this tree.
    mkdir -p "$scratch/filled-$label"
    sed "s|@QUORVEL_PROGRAM@|$tree/quorvel|" "$tree/resources/quorvel-autostart.desktop" \
        >"$scratch/filled-$label/quorvel-autostart.desktop"
    validate_desktop "$label filled quorvel-autostart.desktop" "$scratch/filled-$label/quorvel-autostart.desktop"

    local output
    if ! output=$(appstreamcli validate --no-net "$prefix/share/metainfo/local.quorvel.darireri.metainfo.xml" 2>&1); then
        fail "appstreamcli validate $label metainfo: $output"
    else
        echo "$output" | grep -E '^[IWE]: ' | sed "s|^|$label metainfo: |" >>"$notes"
    fi

    # Every size folder's picture is that size; the tool fails on the first that is not.
    if ! output=$(QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$scratch/runtime" "$render" contact-sheet "$prefix/share/icons/hicolor" \
        "$scratch/contact-sheet-$label.png" 2>&1); then
        fail "$label icons: $output"
    fi

    # The program starts as the menu starts it: through the link on the path, in a home of its own.
    local home=$scratch/home-$label
    mkdir -p "$home/runtime"
    chmod 700 "$home/runtime"
    if ! output=$(cd "$home" && env -i PATH="$prefix/bin:/usr/bin:/bin" HOME="$home" XDG_RUNTIME_DIR="$home/runtime" \
        XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" QT_QPA_PLATFORM=offscreen \
        timeout 120 quorvel --control-surface-check 2>&1) ||
        ! echo "$output" | tail -n 1 | grep -Eq '^Control surface checks: [0-9]+ checks, 0 failures$'; then
        fail "$label: quorvel --control-surface-check: $(echo "$output" | tail -n 5)"
    else
        echo "$label: $(echo "$output" | tail -n 1)"
    fi
}

check_tree deb "$scratch/deb/usr" package
check_tree tgz "$scratch/prefix" prefix

# What only the .deb carries.
[ -f "$scratch/deb/usr/share/doc/quorvel/copyright" ] || fail "deb: usr/share/doc/quorvel/copyright is missing"
[ -e "$scratch/prefix/share/doc/quorvel" ] && fail "tgz: carries the .deb's copyright file"
depends=$(dpkg-deb -f "$deb" Depends)
for package in qt6-qpa-plugins qt6-wayland qt6-image-formats-plugins fonts-noto-cjk fonts-arphic-ukai \
    fonts-material-design-icons-iconfont libqt6widgets6 libsecret-1-0 libargon2-1; do
    echo "$depends" | grep -Eq "(^|, )$package( |,|$)" || fail "deb: Depends lacks $package ($depends)"
done
[ "$(dpkg-deb -f "$deb" Recommends)" = "evolution-data-server, gnome-keyring" ] ||
    fail "deb: Recommends is '$(dpkg-deb -f "$deb" Recommends)'"
if readelf -S "$scratch/deb/usr/lib/quorvel/quorvel" | grep -q '\.symtab'; then
    fail "deb: the executable is not stripped"
fi

if [ -n "$round_trip" ]; then
    if ! wait "$round_trip" || ! grep -qE '^\[  PASSED  \] [1-9][0-9]* tests?\.' "$scratch/round-trip.log" ||
        grep -q '^\[  FAILED  \]' "$scratch/round-trip.log"; then
        fail "update round trip: $(tail -n 30 "$scratch/round-trip.log")"
    else
        echo "tgz: update round trip: $(grep '^\[==========\]' "$scratch/round-trip.log" | tail -n 1)"
    fi
fi

if [ -f "$scratch/contact-sheet-deb.png" ]; then
    cp "$scratch/contact-sheet-deb.png" "$packages/quorvel-icons-contact-sheet.png"
fi
if [ -s "$notes" ]; then
    echo "validator notes:"
    sed 's/^/  /' "$notes"
fi
echo "packaging: $failures failures"
[ "$failures" -eq 0 ]
