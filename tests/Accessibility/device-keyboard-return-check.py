#!/usr/bin/python3
"""Where the keyboard goes on the device and network pages when a view closes or a control goes, pressed in the
running program as a person does it.

Run inside a desktop session of its own (scripts/with-desktop-session.sh with an isolated bus and home folder): it
starts the session's accessibility bus and the program, every click and key goes through the X server (XTest), and
the focus is read as a screen reader reads it. One program walks these routes, each from the start page:
  - 网络监控 → 流量历史: the records page opens on its back button, Tab runs through it top to bottom (the header,
    the summary and the grid, then the table) and comes back to the back button; a day opened from the table or
    the grid (Return, or a click) puts the keyboard on 返回流量历史, and coming back (Escape, or a click on it)
    puts it on what opened the day (a row clicked beside its date: its date); a day of a week opened from its
    column (Return, or a click) and left again puts it back on that column, the week left on the grid; Escape on
    the records page gives it to 流量历史;
  - 设备状态 → 活跃进程: Escape in the search (empty, and after clearing a text) leaves for the dashboard with the
    keyboard on the process card;
  - 编辑布局: a meter style chosen in 内存显示设置 (keys, and the pointer) keeps the keyboard in the pop-over, which
    stays open, and Escape then hands it to 内存显示设置; 撤销布局修改 (Return, and a click) gives it to its
    neighbour 恢复默认布局.
Nowhere may the keyboard land on the window's brand, the window or nothing.
Usage: device-keyboard-return-check.py PROGRAM
"""

import re
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

import quorvel_session as session  # noqa: E402

# A bound on each wait: reached only when the program does not answer as it should, never on the passing path.
BOUND = 15.0
BRAND = "Quorvel v0.1.0"
DAY_ROW = re.compile(r"^查看\d{4}年\d{2}月\d{2}日$")
# A day's column of a week: its date, then its bytes or 未采集.
WEEK_DAY = re.compile(r"^(\d{1,2}/\d{1,2}) ")


def all_nodes(program):
    found = []
    for window in program.windows():
        found.extend(session.walk(window))
    return found


def describe(node):
    return node.label() if node is not None else "nothing"


def wait_focus(program, wanted, seconds=BOUND):
    """Waits until the focused element satisfies `wanted` (a name, or a test on the node); answers it, or None and
    what had the focus last."""
    test = wanted if callable(wanted) else (lambda node: node.name == wanted)
    deadline = time.monotonic() + seconds
    while True:
        node = session.focused_node(program)
        if node is not None and test(node):
            return node, node
        if time.monotonic() > deadline:
            return None, node
        session.pump(0.1)


def shown(program, wanted, roles=None, seconds=BOUND):
    test = wanted if callable(wanted) else (lambda node: node.name == wanted)
    deadline = time.monotonic() + seconds
    while True:
        found = [node for node in all_nodes(program) if test(node) and (roles is None or node.role in roles)]
        if found or time.monotonic() > deadline:
            return found
        session.pump(0.2)


def click_beside(node, beside):
    """A click of the pointer's left button `beside` pixels right of `node`'s right edge, at its middle height,
    through the X server (a table row beside its date button)."""
    box = session.screen_box(node)
    if box is None or box.width <= 0 or box.height <= 0:
        return False
    sender = subprocess.Popen(["xdotool", "mousemove", str(box.x + box.width + beside), str(box.y + box.height // 2),
                               "click", "1"])
    while sender.poll() is None:
        session.pump(0.01)
    return True


def click_named(program, name, roles=session.BUTTON_ROLES):
    found = shown(program, name, roles)
    return bool(found) and session.click(found[0])


def tab_to(program, wanted, step="Tab", presses=40):
    """Presses Tab until the focused element satisfies `wanted`; answers it, or None."""
    test = wanted if callable(wanted) else (lambda node: node.name == wanted)
    for _ in range(presses):
        node = session.focused_node(program)
        if node is not None and test(node):
            return node
        before = node.path if node is not None else None
        session.key(step)
        deadline = time.monotonic() + 3.0
        while time.monotonic() < deadline:
            node = session.focused_node(program)
            if node is not None and node.path != before:
                break
            session.pump(0.05)
    node = session.focused_node(program)
    return node if node is not None and test(node) else None


def expect_focus(problems, program, route, wanted, label):
    node, last = wait_focus(program, wanted)
    if node is None:
        problems.append(f"{route}: the keyboard is on {describe(last)}, not on {label}")
    return node


def records_routes(program):
    problems = []
    if not click_named(program, "网络监控"):
        return ["the start page shows no 网络监控"]
    if not click_named(program, "流量历史"):
        return ["the network page shows no 流量历史"]
    route = "流量历史 clicked"
    if expect_focus(problems, program, route, "返回网络监控", "返回网络监控") is None:
        back = shown(program, "返回网络监控", session.BUTTON_ROLES)
        if not back or not session.grab(back[0]):
            return problems + ["the records page shows no 返回网络监控 to start from"]
    if not shown(program, lambda node: DAY_ROW.match(node.name), session.BUTTON_ROLES, 60):
        return problems + ["the records table lists no recorded day after a minute of sampling"]

    # Tab from the back button round the window and back to it: the page's stops stand as the page does.
    # The page takes each sample in place; a section made again (its header, with the back button) shows on the
    # program's next turn, so each step waits for the focus to be heard on an element.
    order = []
    for _ in range(60):
        session.key("Tab")
        node, _last = wait_focus(program, lambda node: True, 3.0)
        if node is None:
            problems.append(f"Tab on the records page after {order[-1:] or 'the back button'} reaches nothing")
            break
        if node.name == "返回网络监控":
            break
        order.append(node.name)
    else:
        problems.append(f"Tab never comes back to 返回网络监控: it is not in the cycle ({order})")

    def first(test):
        return next((index for index, name in enumerate(order) if test(name)), None)

    stops = [("统计范围", first(lambda name: name == "统计范围")),
             ("查看期间", first(lambda name: name == "查看期间")),
             ("每天", first(lambda name: name == "每天")),
             ("the activity grid", first(lambda name: name.startswith("流量活动"))),
             ("明细粒度", first(lambda name: name == "明细粒度")),
             ("按日期排序", first(lambda name: name.startswith("按日期排序"))),
             ("a day's row", first(lambda name: bool(DAY_ROW.match(name)))),
             ("the window's brand", first(lambda name: name == BRAND))]
    missing = [name for name, index in stops if index is None]
    if missing:
        problems.append(f"Tab from 返回网络监控 never reaches {', '.join(missing)} ({order})")
    else:
        indexes = [index for _, index in stops]
        if indexes != sorted(indexes):
            problems.append(f"Tab runs the records page out of its order: {order}")

    # A day opened and left again, by each route, returns the keyboard to what opened it.
    def day_row(node):
        return node.role == Atspi.Role.PUSH_BUTTON and bool(DAY_ROW.match(node.name))

    def grid(node):
        return node.name.startswith("流量活动")

    def by_keys(opener):
        def open_it():
            if tab_to(program, opener) is None and tab_to(program, opener, "shift+Tab") is None:
                return False
            session.key("Return")
            return True
        return open_it

    def by_click(opener, beside=0):
        def open_it():
            # Samples remake the sections beside the person's control: an element met just before its section was
            # made again has no place any more, and the one made in its place is looked for again.
            for _attempt in range(3):
                found = [node for node in all_nodes(program) if opener(node)]
                if not found:
                    # Below the fold: the wheel over the page brings it up, as a person scrolls to it.
                    window = program.window("Quorvel")
                    extents = window.get_component_iface().get_extents(Atspi.CoordType.SCREEN)
                    subprocess.run(["xdotool", "mousemove", str(extents.x + extents.width // 2),
                                    str(extents.y + extents.height // 2)], check=False)
                    for _ in range(8):
                        subprocess.run(["xdotool", "click", "5"], check=False)
                        session.pump(0.1)
                    found = shown(program, opener, None, 5.0)
                if found and (click_beside(found[0], beside) if beside else session.click(found[0])):
                    return True
            return False
        return open_it

    def from_back(open_it):
        """Opens with the keyboard on the page's back button first: the pointer, not the keyboard, chooses what
        opens."""
        def moved_then_open():
            if tab_to(program, lambda node: node.name.startswith("返回"), "shift+Tab") is None:
                return False
            return open_it()
        return moved_then_open

    def escape():
        session.key("Escape")
        return True

    def click_back():
        return click_named(program, "返回流量历史")

    cases = [("a day's row by Return, back by Escape", by_keys(day_row), escape, day_row, "the day's row"),
             ("the grid by Return, back by Escape", by_keys(grid), escape, grid, "the activity grid"),
             ("a day's row clicked, back clicked", by_click(day_row), click_back, day_row, "the day's row"),
             # The row's figures beside its date take the click for the row; its date is the row's control.
             ("a day's row clicked beside its date, back by Escape", from_back(by_click(day_row, 200)), escape,
              day_row, "the day's row")]
    problems += drill_and_back(program, cases)

    # The week of the grid's last recorded day, opened from the grid in the week mode; one of its days opened from
    # its column (Return, or a click) gives the keyboard back to that column, and the week left gives it back to
    # the grid.
    week_day = None
    if not click_named(program, "每周", {Atspi.Role.RADIO_BUTTON, Atspi.Role.PUSH_BUTTON}):
        problems.append("the activity section shows no 每周 to click")
    elif not by_keys(grid)() or not shown(program, "每周流量", None):
        problems.append("Return on the grid in the week mode opens no week")
    else:
        found = shown(program, lambda node: WEEK_DAY.match(node.name) and not node.name.endswith("未采集"),
                      session.BUTTON_ROLES)
        if not found:
            problems.append("the week shows no recorded day to open")
        else:
            week_day = WEEK_DAY.match(found[0].name).group(1)

    def the_day(node):
        match = WEEK_DAY.match(node.name)
        return node.role in session.BUTTON_ROLES and match is not None and match.group(1) == week_day

    if week_day is not None:
        problems += drill_and_back(program, [
            ("a week's day by Return, back by Escape", by_keys(the_day), escape, the_day, "the week's day"),
            ("a week's day clicked, back by Escape", from_back(by_click(the_day)), escape, the_day,
             "the week's day"),
            ("a week's day clicked, back clicked", from_back(by_click(the_day)), click_back, the_day,
             "the week's day")])
        session.key("Escape")
        expect_focus(problems, program, "the week left by Escape", grid, "the activity grid")

    # Escape on the records page itself closes it: back to the network page's 流量历史.
    if tab_to(program, "返回网络监控", "shift+Tab") is None:
        problems.append("Shift+Tab never reaches 返回网络监控")
    session.key("Escape")
    expect_focus(problems, program, "Escape on the records page", "流量历史", "流量历史")
    return problems


def drill_and_back(program, cases):
    """Each case opens a level of the records page, comes back and expects the keyboard on what opened it."""
    problems = []
    for name, open_it, close_it, opener, opener_label in cases:
        if not open_it():
            problems.append(f"{name}: the opener is not reached")
            continue
        if expect_focus(problems, program, f"{name}, opened", "返回流量历史", "返回流量历史") is None:
            continue
        if not close_it():
            problems.append(f"{name}: no way back")
            continue
        expect_focus(problems, program, f"{name}, back", opener, opener_label)
    return problems


def device_routes(program):
    problems = []
    if not click_named(program, "设备状态"):
        return ["the window shows no 设备状态"]

    # Escape from the process page's search, empty and with a text, leaves for the card that opened the page.
    for name, text in (("empty search", ""), ("search with a text", "zz")):
        if not click_named(program, "活跃进程卡片"):
            return problems + ["the dashboard shows no 活跃进程卡片"]
        field = shown(program, "搜索名称或 PID", {Atspi.Role.ENTRY, Atspi.Role.TEXT})
        if not field or not session.click(field[0]) or wait_focus(program, "搜索名称或 PID")[0] is None:
            problems.append(f"{name}: the process search takes no focus")
            continue
        if text:
            sender = subprocess.Popen(["xdotool", "type", "--delay", "20", text])
            while sender.poll() is None:
                session.pump(0.01)
            session.key("Escape")
            if wait_focus(program, "搜索名称或 PID")[0] is None:
                problems.append(f"{name}: Escape clearing the text moved the keyboard away")
        session.key("Escape")
        expect_focus(problems, program, f"Escape in the {name}", "活跃进程卡片", "活跃进程卡片")

    if not click_named(program, "编辑布局"):
        return problems + ["the dashboard shows no 编辑布局"]
    if not shown(program, "内存显示设置", session.BUTTON_ROLES):
        return problems + ["editing shows no 内存显示设置"]

    # A meter style chosen in the pop-over, the first change of the layout: the page offers its undo meanwhile.
    def choose_by_keys():
        if tab_to(program, "内存显示设置") is None:
            return "Tab never reaches 内存显示设置"
        session.key("Return")
        chosen, last = wait_focus(program, lambda node: node.role == Atspi.Role.RADIO_BUTTON)
        if chosen is None:
            return f"Return on 内存显示设置 puts the keyboard on {describe(last)}, not in the pop-over"
        other = "圆环" if chosen.name == "长条" else "长条"
        session.key("Right" if other == "圆环" else "Left")
        if wait_focus(program, other)[0] is None:
            return f"the arrows never reach {other}"
        session.key("Return")
        return None

    def choose_by_pointer():
        if not click_named(program, "内存显示设置"):
            return "no 内存显示设置 to click"
        choices = shown(program, lambda node: node.name in ("长条", "圆环") and
                        not node.states.contains(Atspi.StateType.CHECKED), {Atspi.Role.RADIO_BUTTON})
        if not choices or not session.click(choices[0]):
            return "the pop-over shows no other style to click"
        return None

    def in_popover(node):
        return node.name not in (BRAND, "Quorvel") and (node.role == Atspi.Role.RADIO_BUTTON or
                                                        node.name == "内存显示设置")

    for name, choose in (("by keys", choose_by_keys), ("by the pointer", choose_by_pointer)):
        failure = choose()
        if failure:
            problems.append(f"a meter style {name}: {failure}")
            continue
        # The layout saves and the page's header changes: the pop-over and the keyboard stay with the person.
        if not shown(program, "撤销布局修改", session.BUTTON_ROLES):
            problems.append(f"a meter style {name}: the layout offers no undo after the choice")
        session.pump(0.5)
        node = session.focused_node(program)
        if node is None or not in_popover(node):
            problems.append(f"a meter style chosen {name}: the keyboard is on {describe(node)}")
        session.key("Escape")
        expect_focus(problems, program, f"Escape after a meter style chosen {name}", "内存显示设置", "内存显示设置")

    # The undo goes with what it undid: its neighbour takes the keyboard.
    for name, press in (("by Return", "keys"), ("by a click", "pointer")):
        if not shown(program, "撤销布局修改", session.BUTTON_ROLES, 2.0):
            if not click_named(program, "隐藏设备档案") or not shown(program, "撤销布局修改", session.BUTTON_ROLES):
                problems.append(f"撤销布局修改 {name}: hiding 设备档案 offers no undo")
                continue
        if press == "keys":
            if tab_to(program, "撤销布局修改", "shift+Tab") is None:
                problems.append(f"撤销布局修改 {name}: Shift+Tab never reaches it")
                continue
            session.key("Return")
        elif not click_named(program, "撤销布局修改"):
            problems.append(f"撤销布局修改 {name}: it cannot be clicked")
            continue
        expect_focus(problems, program, f"撤销布局修改 {name}", "恢复默认布局", "恢复默认布局")
    return problems


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    problems = []
    with session.accessibility_bus(), session.running(sys.argv[1], settle_for=1.0, activate=True) as (program, _):
        problems += device_routes(program)
        problems += records_routes(program)
    return session.report(problems)


if __name__ == "__main__":
    sys.exit(main())
