#!/usr/bin/python3
"""Where the keyboard goes after an action, pressed in the running program as a person does.

Run inside a desktop session of its own (scripts/with-desktop-session.sh with an isolated bus and home folder): it
starts the session's accessibility bus and the program, and every key goes through the X server (XTest). Each route
starts on the start page and reaches its page by Tab and Return on the window's bar; the element that holds the
keyboard is read from the screen reader's side after each step. The routes:

  - 网络监控 → 流量历史 by Return: the keyboard starts on the records' first control, their back "返回网络监控";
    Escape goes back, onto 流量历史;
  - 日历与提醒 → 来源 by Return: on "返回日历与提醒"; Escape goes back onto 来源; again, and Return on the back;
  - 设备状态 → 活跃进程卡片 by Return: on "返回设备状态"; a query typed into the process search and two Escapes
    (the first clears it, the second leaves the page): back on 活跃进程卡片;
  - 设置 by Return, then Shift+Tab from the bar's first control wraps to the page's last control, far below the
    window's edge: it is scrolled into view;
  - 用量与额度 → Return on the Claude card's own switch: the card's detail does not open;
  - the keyboard's ring, read from the screen's pixels: a click on each page's pill leaves the keyboard on the page's
    first control (数据来源, 流量预算, 刷新 …) without drawing the ring there; Tab then draws it on the next control
    and Shift+Tab back on the first; a pill reached by Tab and pressed with Return keeps the keyboard, ringed.

Never the window's brand, the window, an unnamed element or nothing.
Usage: focus-return-check.py PROGRAM
"""

import ctypes
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

import quorvel_session as session  # noqa: E402

BOUND = 20.0
# Far more stops than the bar and any page here have before the control looked for.
TAB_LIMIT = 70


class Keyboard:
    """The element the screen reader last heard take the keyboard."""

    def __init__(self):
        self.name = None
        self.role = None
        self.changes = 0
        self.listener = Atspi.EventListener.new(self._focused)
        self.listener.register("object:state-changed:focused")

    def _focused(self, event):
        if event.detail1 != 1 or event.source is None:
            return
        try:
            self.name = event.source.get_name() or ""
            self.role = event.source.get_role()
        except GLib.Error:
            return
        self.changes += 1

    def says(self):
        """What the reader heard last, as it reads now in the tree where it differs (a name changed in place)."""
        if self.name is None:
            return "nothing"
        return f"{self.role.value_nick if self.role is not None else '?'} {self.name!r}"


def focused_node(workbench):
    """The shown element of the window whose state says it has the keyboard, read from the session."""
    for node in session.walk(workbench):
        if node.states.contains(Atspi.StateType.FOCUSED) and node.role not in session.WINDOW_ROLES:
            return node
    return None


def focused_name(workbench):
    node = focused_node(workbench)
    return node.name if node is not None else None


def lands_on(workbench, keyboard, name, seconds=BOUND):
    """Whether the keyboard comes to the element named `name`, as the tree reads it (a name may change in place,
    "网络监控" becoming "网络监控，当前页面", without a new focus event)."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if focused_name(workbench) == name:
            return True
        session.pump(0.1)
    return False


def tab_to(workbench, keyboard, name, step="Tab"):
    """Tab (or `step`) until the keyboard is on `name`, as a person walks to a control."""
    for _ in range(TAB_LIMIT):
        if focused_name(workbench) == name:
            return True
        seen = keyboard.changes
        session.key(step)
        deadline = time.monotonic() + BOUND
        while keyboard.changes == seen and time.monotonic() < deadline:
            session.pump(0.02)
    return False


def open_page(workbench, keyboard, page):
    """Tab to the page's pill and Return: from the start, where the keyboard is on the bar, forward; from a page
    below the bar, back up to it."""
    step = "Tab" if keyboard.name is None or keyboard.name == "Quorvel v0.1.0" else "shift+Tab"
    if not tab_to(workbench, keyboard, page, step):
        return f"Tab never reaches the pill {page} (last on {keyboard.says()})"
    session.key("Return")
    if not lands_on(workbench, keyboard, f"{page}，当前页面"):
        return f"Return on {page} leaves the keyboard on {keyboard.says()}, not on the pill of the page shown"
    return None


def route_network_records(workbench, keyboard):
    failure = open_page(workbench, keyboard, "网络监控")
    if failure:
        return [failure]
    if not tab_to(workbench, keyboard, "流量历史"):
        return [f"Tab never reaches 流量历史 (last on {keyboard.says()})"]
    problems = []
    session.key("Return")
    if not lands_on(workbench, keyboard, "返回网络监控"):
        problems.append(f"Return on 流量历史 puts the keyboard on {keyboard.says()}, not on 返回网络监控")
        if not tab_to(workbench, keyboard, "返回网络监控"):
            return problems + ["the records page shows no 返回网络监控"]
    session.key("Escape")
    if not lands_on(workbench, keyboard, "流量历史"):
        problems.append(f"Escape on the records page puts the keyboard on {keyboard.says()}, not on 流量历史")
    return problems


def route_calendar_sources(workbench, keyboard):
    failure = open_page(workbench, keyboard, "日历与提醒")
    if failure:
        return [failure]
    if not tab_to(workbench, keyboard, "来源"):
        return [f"Tab never reaches 来源 (last on {keyboard.says()})"]
    problems = []
    for leave in ("Escape", "Return"):
        session.key("Return")
        if not lands_on(workbench, keyboard, "返回日历与提醒"):
            problems.append(f"Return on 来源 puts the keyboard on {keyboard.says()}, not on 返回日历与提醒")
            if not tab_to(workbench, keyboard, "返回日历与提醒"):
                return problems + ["the sources page shows no 返回日历与提醒"]
        session.key(leave)
        if not lands_on(workbench, keyboard, "来源"):
            problems.append(f"{leave} on the sources page's back puts the keyboard on {keyboard.says()}, not on 来源")
            if not tab_to(workbench, keyboard, "来源"):
                return problems + ["the calendar shows no 来源 after the sources page"]
    return problems


def route_process_search(workbench, keyboard):
    failure = open_page(workbench, keyboard, "设备状态")
    if failure:
        return [failure]
    if not tab_to(workbench, keyboard, "活跃进程卡片"):
        return [f"Tab never reaches 活跃进程卡片 (last on {keyboard.says()})"]
    problems = []
    session.key("Return")
    if not lands_on(workbench, keyboard, "返回设备状态"):
        problems.append(f"Return on 活跃进程卡片 puts the keyboard on {keyboard.says()}, not on 返回设备状态")
    if not tab_to(workbench, keyboard, "搜索名称或 PID"):
        return problems + [f"Tab never reaches the process search (last on {keyboard.says()})"]
    sender = subprocess.Popen(["xdotool", "type", "--delay", "20", "zz"])
    while sender.poll() is None:
        session.pump(0.01)
    search = [node for node in session.walk(workbench) if node.name == "搜索名称或 PID" and node.editable]
    deadline = time.monotonic() + BOUND
    while search and time.monotonic() < deadline:
        text = search[0].accessible.get_text_iface()
        if text is not None and text.get_text(0, -1) == "zz":
            break
        session.pump(0.05)
    session.key("Escape")
    while search and time.monotonic() < deadline:
        text = search[0].accessible.get_text_iface()
        if text is not None and text.get_text(0, -1) == "":
            break
        session.pump(0.05)
    session.key("Escape")
    if not lands_on(workbench, keyboard, "活跃进程卡片"):
        problems.append(f"Escape from the process search leaves the page with the keyboard on {keyboard.says()}, "
                        "not on 活跃进程卡片")
    return problems


def route_settings_wrap(workbench, keyboard):
    """Shift+Tab from the bar's first control wraps to the settings page's last control, far below the window's
    edge: it is scrolled into view."""
    if not tab_to(workbench, keyboard, "设置", "shift+Tab"):
        return [f"Shift+Tab never reaches 设置 (last on {keyboard.says()})"]
    session.key("Return")
    if not session.wait_for_name(workbench, "返回设备状态", BOUND):
        return ["Return on 设置 opens no settings page"]
    if not tab_to(workbench, keyboard, "Quorvel v0.1.0", "shift+Tab"):
        return [f"Shift+Tab never reaches the bar's brand (last on {keyboard.says()})"]
    seen = keyboard.changes
    session.key("shift+Tab")
    deadline = time.monotonic() + BOUND
    while keyboard.changes == seen and time.monotonic() < deadline:
        session.pump(0.02)
    window = session.screen_box(session.Node(workbench))
    deadline = time.monotonic() + BOUND
    while True:
        node = focused_node(workbench)
        place = session.screen_box(node) if node is not None else None
        inside = (window is not None and place is not None and place.y >= window.y and
                  place.y + place.height <= window.y + window.height)
        if inside or time.monotonic() > deadline:
            break
        session.pump(0.1)
    if not inside:
        where = f"at y {place.y}–{place.y + place.height}" if place is not None else "nowhere"
        return [f"the wrap to the page's last control leaves {keyboard.says()} {where}, outside the window "
                f"(y {window.y}–{window.y + window.height})" if window is not None else "the window has no extents"]
    return []


def route_switch_on_card(workbench, keyboard):
    """Return on a card's own switch (用量与额度's Claude card) keeps the page: the card beneath does not open."""
    failure = open_page(workbench, keyboard, "用量与额度")
    if failure:
        return [failure]
    if not tab_to(workbench, keyboard, "Claude用量更新"):
        return [f"Tab never reaches the Claude card's switch (last on {keyboard.says()})"]
    session.key("Return")
    # The next key arrives after Return was dealt with: Tab moves on from the switch.
    seen = keyboard.changes
    session.key("Tab")
    deadline = time.monotonic() + BOUND
    while keyboard.changes == seen and time.monotonic() < deadline:
        session.pump(0.02)
    if [node for node in session.walk(workbench) if node.name == "返回用量与额度"]:
        return ["Return on the Claude card's switch opens the card's detail"]
    return []


class _XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


class Screen:
    """The X server's picture of the screen, read as another client reads it (openbox composites nothing: what
    the root window holds is what shows)."""

    def __init__(self):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XGetImage.restype = ctypes.POINTER(_XImage)
        self.x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                       ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x11.XFree.argtypes = [ctypes.c_void_p]
        self.display = self.x11.XOpenDisplay(None)
        if not self.display:
            raise SystemExit("focus-return-check: cannot open the X display")

    def edge(self, place):
        """The pixels of the band 4 pixels wide inside the edge of `place` (x, y, width, height), where the ring
        lies: a tuple of (red, green, blue)."""
        x, y, width, height = place
        image = self.x11.XGetImage(self.display, self.x11.XDefaultRootWindow(self.display), x, y, width, height,
                                   0xFFFFFFFF, 2)  # ZPixmap
        if not image:
            return None
        picture = image.contents
        raw = ctypes.string_at(picture.data, picture.bytes_per_line * height)
        stride, depth = picture.bytes_per_line, picture.bits_per_pixel // 8
        self.x11.XFree(picture.data)
        self.x11.XFree(image)
        band = []
        for row in range(height):
            for column in range(width):
                if min(row, column, height - 1 - row, width - 1 - column) < 4:
                    at = row * stride + column * depth
                    band.append((raw[at + 2], raw[at + 1], raw[at]))
        return tuple(band)

    def settled_edge(self, place):
        """The band once the control has painted what it shows: the same over three grabs in a row."""
        seen = []
        deadline = time.monotonic() + BOUND
        while time.monotonic() < deadline:
            seen.append(self.edge(place))
            if len(seen) >= 3 and seen[-1] == seen[-2] == seen[-3]:
                break
            session.pump(0.15)
        return seen[-1]


def ring_between(first, second, place):
    """Whether the two bands differ by a ring: a clear change of colour along at least half the edge's length
    (a ring two points wide all round changes about twice that)."""
    if first is None or second is None or len(first) != len(second):
        return None
    changed = sum(1 for a, b in zip(first, second) if sum(abs(p - q) for p, q in zip(a, b)) > 90)
    return changed >= place[2] + place[3]


def no_ring_between(first, second, place):
    if first is None or second is None or len(first) != len(second):
        return False
    changed = sum(1 for a, b in zip(first, second) if sum(abs(p - q) for p, q in zip(a, b)) > 90)
    return changed <= (place[2] + place[3]) // 10


def place_of(node):
    found = session.screen_box(node) if node is not None else None
    return (found.x, found.y, found.width, found.height) if found is not None and found.width > 0 else None


def settled_place(node):
    """The element's place once the layout has done with it: the same over three reads in a row."""
    seen = []
    deadline = time.monotonic() + BOUND
    while time.monotonic() < deadline:
        seen.append(place_of(node))
        if len(seen) >= 3 and seen[-1] == seen[-2] == seen[-3]:
            break
        session.pump(0.15)
    return seen[-1]


def wait_ring(screen, plain, place):
    """Waits until the control at `place` differs from `plain` (its picture without the ring) by a ring."""
    deadline = time.monotonic() + BOUND
    while time.monotonic() < deadline:
        if ring_between(plain, screen.edge(place), place):
            return True
        session.pump(0.1)
    return False


def press_and_wait(workbench, keyboard, step):
    seen = keyboard.changes
    session.key(step)
    deadline = time.monotonic() + BOUND
    while keyboard.changes == seen and time.monotonic() < deadline:
        session.pump(0.02)
    session.pump(0.1)
    return focused_node(workbench)


# Each page's pill and the first control of its page, where the page puts the keyboard.
RING_PAGES = [
    ("设备状态", "数据来源"),
    ("网络监控", "流量预算"),
    ("用量与额度", "刷新"),
    ("空间清理", "清理记录"),
    ("日历与提醒", "更改日历显示时区"),
]


def click_at(x, y):
    sender = subprocess.Popen(["xdotool", "mousemove", str(x), str(y), "click", "1"])
    while sender.poll() is None:
        session.pump(0.01)


def move_pointer_away(workbench):
    """The pointer rests in the window's lower left corner, over the page's plain ground, hovering no control."""
    window = place_of(session.Node(workbench))
    sender = subprocess.Popen(["xdotool", "mousemove", str(window[0] + 3), str(window[1] + window[3] - 3)])
    while sender.poll() is None:
        session.pump(0.01)


def route_pointer_draws_no_ring(workbench, keyboard):
    """A click on a pill leaves the keyboard on the page's first control, with no ring drawn; the keys draw it."""
    screen = Screen()
    problems = []
    plain_pills = {}
    for page, first in RING_PAGES:
        pill = [node for node in session.walk(workbench)
                if node.name in (page, f"{page}，当前页面") and node.role in session.BUTTON_ROLES]
        place = place_of(pill[0]) if pill else None
        if place is None:
            problems.append(f"no pill {page} to click")
            continue
        click_at(place[0] + place[2] // 2, place[1] + place[3] // 2)
        move_pointer_away(workbench)
        if not lands_on(workbench, keyboard, first):
            problems.append(f"a click on {page} puts the keyboard on {keyboard.says()}, not on {first}")
            continue
        here = place_of(focused_node(workbench))
        current = [node for node in session.walk(workbench) if node.name == f"{page}，当前页面"]
        # The bar lays its pills out again after the click, the chosen one widening: compared once it stands.
        pill_place = settled_place(current[0]) if current else None
        if pill_place is not None:
            plain_pills[page] = (pill_place, screen.settled_edge(pill_place))
        clicked = screen.settled_edge(here)
        following = press_and_wait(workbench, keyboard, "Tab")
        there = place_of(following)
        if following is None or following.name == first or there is None:
            problems.append(f"Tab from {first} leaves the keyboard on {keyboard.says()}")
            continue
        tabbed = screen.settled_edge(there)
        plain = screen.settled_edge(here)
        if not no_ring_between(clicked, plain, here):
            problems.append(f"a click on {page} draws the keyboard's ring on {first}")
        if press_and_wait(workbench, keyboard, "shift+Tab") is None or focused_name(workbench) != first:
            problems.append(f"Shift+Tab from {following.name} leaves the keyboard on {keyboard.says()}, not on {first}")
            continue
        if not wait_ring(screen, plain, here):
            problems.append(f"Shift+Tab back to {first} draws no ring on it")
        plain_following = screen.settled_edge(there)
        if not ring_between(tabbed, plain_following, there):
            problems.append(f"Tab after the click on {page} draws no ring on {following.name}")
    # Opened by the keyboard, the page keeps the keyboard, and its ring, on the pill pressed.
    for page, _ in RING_PAGES[:3]:
        failure = open_page(workbench, keyboard, page)
        if failure:
            problems.append(failure)
            continue
        if page not in plain_pills:
            continue
        pill_place, plain = plain_pills[page]
        # The bar lays its pills out again as the keyboard leaves the others: compared where it stood when clicked.
        deadline = time.monotonic() + BOUND
        while place_of(focused_node(workbench)) != pill_place and time.monotonic() < deadline:
            session.pump(0.1)
        if place_of(focused_node(workbench)) != pill_place:
            problems.append(f"the pill {page} stands at {place_of(focused_node(workbench))} after Return, "
                            f"not at {pill_place} as after the click")
        elif not wait_ring(screen, plain, pill_place):
            problems.append(f"Return on the pill {page} opens the page with no ring on the pill")
    return problems

ROUTES = [
    ("流量历史", route_network_records),
    ("日历来源", route_calendar_sources),
    ("进程搜索", route_process_search),
    ("设置换行", route_settings_wrap),
    ("卡片开关", route_switch_on_card),
    ("点击与焦点环", route_pointer_draws_no_ring),
]


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    problems = []
    with session.accessibility_bus(), session.running(sys.argv[1], settle_for=1.0, activate=True) as (_, workbench):
        keyboard = Keyboard()
        for name, route in ROUTES:
            found = route(workbench, keyboard)
            problems.extend(f"{name}: {problem}" for problem in found)
            print(f"{'FAIL' if found else 'ok'} {name}", flush=True)
    return session.report(problems)


if __name__ == "__main__":
    sys.exit(main())
