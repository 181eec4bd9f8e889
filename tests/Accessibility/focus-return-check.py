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
  - 用量与额度 → Return on the Claude card's own switch: the card's detail does not open.

Never the window's brand, the window, an unnamed element or nothing.
Usage: focus-return-check.py PROGRAM
"""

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


ROUTES = [
    ("流量历史", route_network_records),
    ("日历来源", route_calendar_sources),
    ("进程搜索", route_process_search),
    ("设置换行", route_settings_wrap),
    ("卡片开关", route_switch_on_card),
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
