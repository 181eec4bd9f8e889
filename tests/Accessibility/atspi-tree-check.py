#!/usr/bin/python3
"""Reads Quorvel's accessible tree through AT-SPI, as a screen reader does, and fails on what such a user meets.

Run inside a desktop session of its own (scripts/with-desktop-session.sh with an isolated bus and home folder): it
writes filled data into that home (bound keys, reminders, AI session logs), starts the session's accessibility bus,
the program with Qt's AT-SPI bridge on, opens the launcher panel (both views) and every workbench page through AT-SPI
actions, sets up the private space through its own dialog and writes a text in it, and on each fails on:
  - an enabled, shown interactive element whose name is empty, only symbols, or an internal identifier
    ("qz.…", "workbench-…"), and a Tab stop that says nothing (a container without a name);
  - any element whose name is an internal identifier;
  - a window whose role is not frame or dialog;
  - a drawn text of the list below that is in no element's name or description;
  - a focusable control that the page's Tab cycle never reaches;
  - a push button without a Press action;
  - a sheet (opened from the keyboard) that is not a modal dialog, leaves the focus outside itself, or gives it back
    anywhere but to the control that opened it when Escape closes it;
  - a launcher panel that does not answer its arrows, a letter key and Escape while this reader listens (for focus
    changes and, as Orca does, for every key press);
  - a choice whose checked or selected state is not its state (the scan type, the calendar's month view, today);
  - an element whose value (the text the program gives it as its accessibility value, which the toolkit's bridge
    leaves off the bus) a screen reader does not receive: a number through the value interface, a text as the
    element's text or after its name and "，", a state ("已选择", "已展开") as its state; on every page, in each
    sheet (the shortcut recorder) and in the device page's process explorer (its sort cells);
  - a reading of the device page (the processor split, temperatures, fans, power, the process rows) not in the tree;
  - a key card whose window has no name, and an unlock with Return that leaves the focus off the unlocked space;
  - a check box ticked with the screen reader's Toggle action that is not saved so (the device page's temperature
    dialog, "发送温度通知").
It prints per page the interactive elements, the unnamed ones, those Tab does not reach and the Tab stops.
Usage: atspi-tree-check.py PROGRAM
"""

import json
import os
import re
import socket
import sys
import time

import quorvel_session as session
from quorvel_session import (BUTTON_ROLES, SPOKEN, WINDOW_ROLES, Atspi, GLib, activate_window, dialogs_within,
                             do_action, fill_private_space, focus_lands, focused_within, grab, key, press, pump,
                             settle, wait_for_name, walk)

# Texts each page draws that a screen reader must be able to read (as a name, a description or a label): texts the
# fixture's data shows on any machine.
DRAWN_TEXTS = {
    "首页": ["这台电脑", "磁盘空间", "已用空间", "立即空闲", "实时网络", "今日已记录", "待办事项", "交水电费"],
    "设备状态": ["操作系统", "总容量", "当前使用率", "用户进程", "CPU 温度", "GPU 温度", "CPU 占用", "名称", "分钟前"],
    "空间清理": ["检查内容", "处理提示", "当前用户所在卷"],
    "日历与提醒": ["交水电费"],
    "私密空间 · 已解锁": ["bank card"],
    "启动器 · 动作": ["布局", "记账"],
}
# Readings of which one of several forms is drawn, by what the machine has.
DRAWN_ONE_OF = {
    "设备状态": [("RPM", "无风扇"), ("外部供电", "电池供电", "已接电源", "正在充电")],
}

# Sheets each page opens, by the name of the control that opens them; a name that changes with what the control shows
# (the home page's date and time) is given by the end of its description instead, as ("description", end).
SHEETS = {
    "首页": [("description", "，点击设置日期与城市")],
    "设备状态": ["数据来源"],
    "日历与提醒": ["新建"],
    "网络监控": ["设置预算"],
    "设置": ["设置工作台快捷键"],
    "私密空间": ["设置独立密码"],
}

# Choices whose state a screen reader must hear as the state, not as a description: (role, name, state, held).
STATES = {
    "首页": [(Atspi.Role.PUSH_BUTTON, "TODAY", Atspi.StateType.SELECTED, True)],
    "空间清理": [
        (Atspi.Role.RADIO_BUTTON, "常规扫描，检查缓存与待整理文件", Atspi.StateType.CHECKED, True),
        (Atspi.Role.RADIO_BUTTON, "大文件扫描，按体积寻找占用较大的文件", Atspi.StateType.CHECKED, False),
        (Atspi.Role.RADIO_BUTTON, "全部范围", Atspi.StateType.CHECKED, True),
    ],
    "日历与提醒": [
        (Atspi.Role.RADIO_BUTTON, "月", Atspi.StateType.CHECKED, True),
        (Atspi.Role.RADIO_BUTTON, "周", Atspi.StateType.CHECKED, False),
    ],
    "设置": [(Atspi.Role.CHECK_BOX, "显示托盘图标", Atspi.StateType.CHECKED, True),
           (Atspi.Role.CHECK_BOX, "记住窗口大小", Atspi.StateType.CHECKED, False)],
}


INTERACTIVE_ROLES = {
    Atspi.Role.PUSH_BUTTON, Atspi.Role.TOGGLE_BUTTON, Atspi.Role.CHECK_BOX, Atspi.Role.RADIO_BUTTON,
    Atspi.Role.PAGE_TAB, Atspi.Role.LINK, Atspi.Role.MENU_ITEM, Atspi.Role.COMBO_BOX, Atspi.Role.SPIN_BUTTON,
    Atspi.Role.SLIDER, Atspi.Role.ENTRY, Atspi.Role.PASSWORD_TEXT, Atspi.Role.LIST_ITEM, Atspi.Role.CHECK_MENU_ITEM,
    Atspi.Role.RADIO_MENU_ITEM, Atspi.Role.SWITCH if hasattr(Atspi.Role, "SWITCH") else Atspi.Role.TOGGLE_BUTTON,
}


INTERNAL_NAME = re.compile(r"^(qz\.|workbench-)|^[a-z][a-z0-9]*([.-][a-z][a-z0-9]*)+$")


def tab_cycle(program, window_title, nodes, lead_keys=(), step="Tab"):
    """The elements the focus reaches while Tab (or `step`) is pressed round the window's cycle."""
    activate_window(window_title)
    pump(0.3)
    for lead in lead_keys:
        key(lead)
        pump(0.15)
    program.focused.clear()
    stops = max(20, min(200, sum(1 for node in nodes if node.focusable) + 20))
    seen = []
    for _ in range(stops):
        key(step)
        pump(0.05)
        seen.extend(program.focused)
        program.focused.clear()
        # Round the cycle once: the first stop is focused again.
        if len(seen) > 2 and seen[-1] == seen[0]:
            break
    pump(0.2)
    seen.extend(program.focused)
    if os.environ.get("ATSPI_CHECK_DEBUG"):
        by_path = {node.path: node.label() for node in nodes}
        print("Tab stops:", [by_path.get(path, path) for path in seen])
    return set(seen)


# Values that are states: heard only as the element's state, never as a text of their own. A radio button or a check
# box says checked or not checked itself, so its on and off words ("未开启", "正在查看") are that state; on a button
# or a day "未选择" is a value.
CHECKABLE_ROLES = (Atspi.Role.RADIO_BUTTON, Atspi.Role.CHECK_BOX)


def _checked(node):
    return node.role in CHECKABLE_ROLES and node.states.contains(Atspi.StateType.CHECKED)


def _unchecked(node):
    return node.role in CHECKABLE_ROLES and not node.states.contains(Atspi.StateType.CHECKED)


STATE_VALUES = {
    "已选择": lambda node: node.states.contains(Atspi.StateType.SELECTED) or node.states.contains(
        Atspi.StateType.CHECKED),
    "已展开": lambda node: node.states.contains(Atspi.StateType.EXPANDED),
    "已折叠": lambda node: node.states.contains(Atspi.StateType.EXPANDABLE) and not node.states.contains(
        Atspi.StateType.EXPANDED),
    "未选择": _unchecked, "未开启": _unchecked, "未查看": _unchecked, "未包含": _unchecked,
    "已开启": _checked, "正在查看": _checked, "已包含": _checked,
}
ANY_ROLE_STATES = ("已选择", "已展开", "已折叠")


def program_values(program):
    """The elements the program gives a value text, by their path on the bus: {path: (name, value)}."""
    found = {}
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as connection:
        connection.connect(program.value_socket)
        received = b""
        while chunk := connection.recv(65536):
            received += chunk
    for line in received.decode("utf-8").splitlines():
        if line:
            element = json.loads(line)
            found[element["path"]] = (element["name"], element["value"])
    return found


def value_reaches_bus(node, value):
    """Whether a screen reader receives `value`, the value text the program gave the element `node`."""
    if value in STATE_VALUES and (node.role in CHECKABLE_ROLES or value in ANY_ROLE_STATES):
        return STATE_VALUES[value](node)
    try:
        if node.accessible.get_value_iface() is not None:
            return True
        text = node.accessible.get_text_iface()
        if text is not None and value in (text.get_text(0, -1) or ""):
            return True
    except GLib.Error:
        return False
    return node.name.endswith("，" + value) or ("，" + value + "，") in node.name


def agrees_on_a_fresh_read(program, node):
    """Whether the bus and the program agree once both are read again, back to back: a live reading (the memory in
    use, a rate) moves on between the walk of the tree and the program's report, and the two then hold different
    samples of one value. Read again a few times, since a sample can land between the two reads once more."""
    for _ in range(5):
        pump(0.05)
        try:
            node.name = node.accessible.get_name() or ""
        except GLib.Error:
            return False
        fresh = program_values(program).get(node.path)
        if fresh is not None and value_reaches_bus(node, fresh[1]):
            return True
    return False


def check_values(program, nodes):
    """Every shown element with a value text of the program's carries it to the bus."""
    values = program_values(program)
    problems = []
    matched = 0
    for node in nodes[1:]:
        if node.path not in values:
            continue
        matched += 1
        _, value = values[node.path]
        if not value_reaches_bus(node, value) and not agrees_on_a_fresh_read(program, node):
            problems.append(f"a value the bus does not carry: {node.label()} holds {value!r}")
    program.values_found += matched
    return problems


def judge(page, window, program, window_title, lead_keys=(), step="Tab"):
    nodes = walk(window)
    problems = check_states(page, nodes) + check_one_of(page, nodes) + check_values(program, nodes)
    interactive = []
    for node in nodes[1:]:
        if INTERNAL_NAME.search(node.name):
            problems.append(f"internal name: {node.label()}")
        if node.enabled and (node.role in INTERACTIVE_ROLES or (node.role == Atspi.Role.TEXT and node.editable)):
            interactive.append(node)
        if node.role == Atspi.Role.COMBO_BOX and not SPOKEN.search(node.shown):
            problems.append(f"a combo box whose shown choice is not in the tree: {node.label()}")
        if node.role in BUTTON_ROLES and node.enabled and "Press" not in node.actions:
            problems.append(f"button without a Press action: {node.label()} (actions {node.actions})")
    unnamed = [node for node in interactive if not SPOKEN.search(node.name) or INTERNAL_NAME.search(node.name)]
    for node in unnamed:
        problems.append(f"unnamed: {node.label()} ({node.description!r})")
    everything = " ".join(node.name + " " + node.description + " " + node.shown for node in nodes)
    for text in DRAWN_TEXTS.get(page, []):
        if text not in everything:
            problems.append(f"drawn text not in the tree: {text}")
    reached = tab_cycle(program, window_title, nodes, lead_keys, step)
    focusable = [node for node in interactive if node.focusable]
    unreached = [node for node in focusable if node.path not in reached]
    for node in unreached:
        problems.append(f"not reached by Tab: {node.label()}")
    # A container that Tab stops on says nothing: a silent stop (a page's scroll area, say).
    interactive_paths = {node.path for node in interactive}
    for node in nodes[1:]:
        if node.path in reached and node.path not in interactive_paths and not SPOKEN.search(node.name):
            problems.append(f"silent Tab stop: {node.label()}")
            unnamed.append(node)
    stops = sum(1 for node in nodes[1:] if node.path in reached)
    return {"page": page, "interactive": len(interactive), "unnamed": len(unnamed), "unreached": len(unreached),
            "stops": stops, "problems": problems}


def text_within(node, wanted, seconds):
    """The text of `node` once it holds `wanted`, or as it reads after `seconds`."""
    deadline = time.monotonic() + seconds
    while True:
        pump(0.05)
        try:
            text = node.accessible.get_text_iface()
            typed = text.get_text(0, -1) if text is not None else ""
        except GLib.Error:
            typed = ""
        if wanted in typed or time.monotonic() > deadline:
            return typed


def drive_sheet(program, workbench, page, opener_name):
    """Opens a sheet from the keyboard (Space on its opener), reads it, and closes it with Escape."""
    problems = []
    nodes = walk(workbench)
    if isinstance(opener_name, tuple):
        _, ending = opener_name
        matches = lambda node: node.description.endswith(ending)
        opener_name = "…" + ending
    else:
        matches = lambda node: node.name == opener_name
    openers = [node for node in nodes if matches(node) and node.role in BUTTON_ROLES and node.enabled]
    if not openers:
        return [f"no control {opener_name!r} opens its sheet"]
    opener = openers[0]
    activate_window("Quorvel")
    program.focused.clear()
    if not grab(opener) or focus_lands(program, [opener]) is None:
        return [f"{opener_name}: the opener takes no focus"]
    key("space")
    dialogs = dialogs_within(workbench, True)
    if not dialogs:
        return [f"{opener_name}: the sheet is no dialog"]
    dialog = dialogs[0]
    if not dialog.accessible.get_state_set().contains(Atspi.StateType.MODAL):
        problems.append(f"{opener_name}: the dialog {dialog.name!r} is not modal")
    if not dialog.description:
        problems.append(f"{opener_name}: the dialog {dialog.name!r} has no description")
    inside = walk(dialog.accessible)
    # What the sheet's controls hold (the shortcut recorder's candidate or "未设置") reaches the bus.
    problems += [f"{opener_name}: {problem}" for problem in check_values(program, [dialog] + inside)]
    if focus_lands(program, inside) is None:
        problems.append(f"{opener_name}: the focus is not inside the dialog {dialog.name!r}")
    program.focused.clear()
    key("Escape")
    if dialogs_within(workbench, False):
        problems.append(f"{opener_name}: Escape leaves the dialog open")
    elif focus_lands(program, [opener]) is None:
        problems.append(f"{opener_name}: Escape leaves the focus off the opener")
    return problems


def check_states(page, nodes):
    """The choices of STATES hold their state as the state."""
    problems = []
    today = time.localtime()
    for role, name, state, held in STATES.get(page, []):
        wanted = f"{today.tm_year}年{today.tm_mon}月{today.tm_mday}日" if name == "TODAY" else name
        found = [node for node in nodes if node.role == role and (node.name == wanted or (
            name == "TODAY" and node.name.startswith(wanted + " ")))]
        if not found:
            problems.append(f"no {role.value_nick} {wanted!r} to read the state of")
        elif found[0].accessible.get_state_set().contains(state) != held:
            problems.append(f"{role.value_nick} {wanted!r}: {state.value_nick} is {not held}, drawn {held} "
                            f"(description {found[0].description!r})")
    return problems


def check_one_of(page, nodes):
    everything = " ".join(node.name + " " + node.description + " " + node.shown for node in nodes)
    return [f"drawn text not in the tree: one of {forms}" for forms in DRAWN_ONE_OF.get(page, [])
            if not any(form in everything for form in forms)]


def drive_usage_rows(program, workbench):
    """Opens 配置用量 and runs on its connection rows each action the screen reader is offered there: the row it runs
    on becomes the chosen one and reads checked, the other unchecked, whichever was chosen before."""
    if not press(walk(workbench), "配置用量"):
        return ["no button 配置用量 opens the connection manager"]
    dialogs = dialogs_within(workbench, True)
    if not dialogs:
        return ["配置用量: the connection manager is no dialog"]
    sheet = dialogs[0].accessible
    prefixes = ("Codex，", "Claude，")
    # What a row may read as: a button, a toggle, a check box, one option of a group, a list item.
    row_roles = {Atspi.Role.PUSH_BUTTON, Atspi.Role.TOGGLE_BUTTON, Atspi.Role.CHECK_BOX, Atspi.Role.RADIO_BUTTON,
                 Atspi.Role.LIST_ITEM}

    def row(prefix, seconds=10.0):
        # The rows are made anew for each choice: looked for until the new ones show.
        deadline = time.monotonic() + seconds
        while True:
            found = [node for node in walk(sheet) if node.name.startswith(prefix) and node.role in row_roles]
            if found or time.monotonic() > deadline:
                return found[0] if found else None
            pump(0.1)

    def checked(prefix):
        node = row(prefix)
        return node is not None and node.accessible.get_state_set().contains(Atspi.StateType.CHECKED)

    def chosen(target, other, seconds=10.0):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if checked(target) and not checked(other):
                return True
            pump(0.1)
        return False

    problems = []
    if row(prefixes[0]) is None or row(prefixes[1]) is None:
        return [f"配置用量 shows no rows {prefixes}"]

    def choose_first(start_with, then):
        start = row(start_with)
        if start is None:
            return False
        return checked(start_with) or (press([start], start.name, start.role) and chosen(start_with, then))

    for target, other in (prefixes[::-1], prefixes):
        # The row chosen first: the other one, then the target itself. What the target offers may follow its state.
        for before in (other, target):
            after = target if before == other else other
            if not choose_first(before, after):
                problems.append(f"the row {before}… cannot be chosen to start from")
                continue
            shown = row(target)
            actions = [name for name in shown.actions if name.lower() != "setfocus"] if shown else []
            if not actions:
                problems.append(f"the row {target}… offers no action with {before}… chosen")
            for action in actions:
                if not choose_first(before, after):
                    problems.append(f"the row {before}… cannot be chosen to start from")
                    break
                shown = row(target)
                if shown is None or not do_action(shown, action):
                    problems.append(f"the row {target}… lost its {action} action")
                elif not chosen(target, other):
                    problems.append(f"{action} on the row {target}… (with {before}… chosen) leaves the choice as "
                                    f"checked {target}: {checked(target)}, {other}: {checked(other)}")
    key("Escape")
    if dialogs_within(workbench, False):
        problems.append("Escape leaves the connection manager open")
    return problems


def saved_temperature_notifications(seconds):
    """The saved temperature rule's notificationsEnabled once it is true, or as it reads after `seconds`."""
    data = os.path.join(os.environ.get("XDG_DATA_HOME", os.path.join(os.environ["HOME"], ".local", "share")),
                        "Quorvel")
    deadline = time.monotonic() + seconds
    while True:
        found = None
        for folder, _, files in os.walk(data):
            if "monitoring-rules.json" in files:
                try:
                    with open(os.path.join(folder, "monitoring-rules.json"), encoding="utf-8") as file:
                        found = json.load(file).get("temperatureRule", {}).get("notificationsEnabled")
                except (OSError, ValueError):
                    found = None
        if found or time.monotonic() > deadline:
            return found
        pump(0.2)


def drive_process_sort(program, workbench):
    """Opens the process explorer from the device page's 活跃进程 card: its sort cells' direction reaches the bus."""
    if not press(walk(workbench), "活跃进程卡片"):
        return ["no card 活跃进程卡片 opens the process explorer"]
    if not wait_for_name(workbench, "按PID排序", 15):
        return ["the process explorer shows no sort cell 按PID排序"]
    settle(workbench, 0.5)
    nodes = walk(workbench)
    problems = check_values(program, nodes)
    # The sorted column says its direction, as "按内存排序，降序".
    if not any(node.name.startswith("按") and node.name.endswith(("排序，升序", "排序，降序")) for node in nodes):
        problems.append("no sort cell of the process explorer says its direction")
    back = [node for node in walk(workbench) if node.role in BUTTON_ROLES and node.name.startswith("返回")]
    if not back or not press(back, back[0].name) or not wait_for_name(workbench, "散热与供电卡片", 15):
        problems.append("the process explorer offers no way back to the device page")
    settle(workbench, 0.5)
    return problems


def drive_temperature_toggle(program, workbench):
    """Opens the temperature dialog from the device page's 散热与供电 card, ticks 发送温度通知 with the screen
    reader's Toggle action and saves: the box reads checked and the saved rule sends notifications."""
    if not press(walk(workbench), "散热与供电卡片"):
        return ["no card 散热与供电卡片 opens the thermal detail"]
    if not wait_for_name(workbench, "温度提醒", 15) or not press(walk(workbench), "温度提醒"):
        return ["the thermal detail offers no 温度提醒"]
    boxes = []
    deadline = time.monotonic() + 15
    while not boxes and time.monotonic() < deadline:
        pump(0.2)
        boxes = [node for node in walk(workbench) if node.role == Atspi.Role.CHECK_BOX and node.name == "发送温度通知"]
    if not boxes:
        return ["the temperature dialog shows no check box 发送温度通知"]
    box = boxes[0]
    if box.accessible.get_state_set().contains(Atspi.StateType.CHECKED):
        return ["发送温度通知 is ticked before the reader ticks it"]
    if not do_action(box, "Toggle"):
        return [f"发送温度通知 has no Toggle action (actions {box.actions})"]
    problems = []
    deadline = time.monotonic() + 10
    while not box.accessible.get_state_set().contains(Atspi.StateType.CHECKED) and time.monotonic() < deadline:
        pump(0.1)
    if not box.accessible.get_state_set().contains(Atspi.StateType.CHECKED):
        problems.append("the Toggle action leaves 发送温度通知 unticked")
    if not press(walk(workbench), "保存提醒"):
        return problems + ["the temperature dialog has no 保存提醒"]
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline and any(node.name == "温度提醒" for node in walk(workbench)
                                              if node.role == Atspi.Role.DIALOG):
        pump(0.2)
    shown = [node.name for node in walk(workbench) if node.role == Atspi.Role.DIALOG]
    if "温度提醒" in shown:
        problems.append(f"保存提醒 leaves the temperature dialog open (dialogs {shown})")
    if saved_temperature_notifications(15) is not True:
        problems.append("发送温度通知 ticked with the Toggle action is saved as off")
    return problems


def drive_key_card(program, panel):
    """An unbound key's tile opens the key card, a window named by its key; Escape closes it."""
    problems = []
    if not press(walk(panel), "M · 未绑定"):
        return ["no tile 'M · 未绑定' to open the key card from"]
    deadline = time.monotonic() + 10
    card = None
    while time.monotonic() < deadline and card is None:
        for window in program.windows():
            if window.get_state_set().contains(Atspi.StateType.SHOWING) and window.get_name() != "Quorvel" and \
                    window.get_name() != "Quorvel 启动器" and window.get_role() in WINDOW_ROLES | {Atspi.Role.WINDOW}:
                card = window
        pump(0.2)
    if card is None:
        return ["the key card never opened"]
    if card.get_name() != "键位 M":
        problems.append(f"the key card's window is named {card.get_name()!r}, not '键位 M'")
    if card.get_role() not in WINDOW_ROLES:
        problems.append(f"the key card's window has the role {card.get_role().value_nick}")
    key("Escape")
    pump(0.5)
    if card.get_state_set().contains(Atspi.StateType.SHOWING):
        problems.append("Escape leaves the key card open")
    return problems


def drive_arrows(program, panel):
    """The arrows move the focus over the keys view's tiles and controls while this reader listens."""
    activate_window("Quorvel 启动器")
    pump(0.3)
    nodes = walk(panel)
    program.focused.clear()
    key("Right")
    key("Right")
    return [] if focus_lands(program, nodes) else ["the arrows move no focus in the panel"]


def drive_letter_and_escape(program, panel):
    """A letter typed on a control of the applications view reaches the search field; Escape closes the panel."""
    problems = []
    activate_window("Quorvel 启动器")
    pump(0.3)
    nodes = walk(panel)
    fields = [node for node in nodes if node.editable]
    buttons = [node for node in nodes if node.role in BUTTON_ROLES and node.enabled and node.focusable]
    if fields and buttons and grab(buttons[0]):
        # The key goes wherever the focus is when it arrives: wait until the button holds it, as a user looks.
        focused_within(buttons[0], 10.0)
        key("x")
        typed = text_within(fields[0], "x", 10.0)
        if "x" not in typed:
            problems.append(f"a letter typed in the panel reaches no search field (it reads {typed!r})")
    else:
        problems.append("the applications view shows no search field and no button to type from")
    # The first presses may clear the search.
    for _ in range(3):
        key("Escape")
        pump(0.5)
        if not panel.get_state_set().contains(Atspi.StateType.SHOWING):
            break
    if panel.get_state_set().contains(Atspi.StateType.SHOWING):
        problems.append("Escape does not close the panel")
    return problems


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    program_path = sys.argv[1]
    results = []
    with session.accessibility_bus(fixture=True), session.running(program_path) as (program, workbench):
        for window in program.windows():
            role = window.get_role()
            if window.get_name() and role not in WINDOW_ROLES:
                results.append({"page": "窗口", "interactive": 0, "unnamed": 0, "unreached": 0,
                                "problems": [f"window {window.get_name()!r} has the role {role.value_nick}"]})
        pages = ["首页", "设备状态", "空间清理", "日历与提醒", "用量与额度", "网络监控", "私密空间", "设置"]
        # ATSPI_CHECK_PAGES narrows a run to some views (names separated by commas; "启动器" for the panel).
        only = [name for name in os.environ.get("ATSPI_CHECK_PAGES", "").split(",") if name]
        if only:
            pages = [page for page in pages if page in only]
        for page in pages:
            nodes = walk(workbench)
            in_navigation = page != "设置"
            # The shown page's own button says so after its name ("首页，当前页面").
            current = [node for node in nodes if node.name.startswith(page + "，") and node.role in BUTTON_ROLES]
            if not press(nodes, page) and not press(nodes, page, Atspi.Role.PAGE_TAB) and not (
                    current and press(current, current[0].name)):
                results.append({"page": page, "interactive": 0, "unnamed": 0, "unreached": 0,
                                "problems": [f"no control opens the page {page}"]})
                continue
            settle(workbench, 1.2 if in_navigation else 1.5)
            if page == "设备状态":
                # The process rows follow the first process sample.
                wait_for_name(workbench, "CPU 占用", 10)
            results.append(judge(page, workbench, program, "Quorvel"))
            for opener in SHEETS.get(page, []):
                results.append({"page": f"{page} · {opener}", "interactive": 0, "unnamed": 0, "unreached": 0,
                                "problems": drive_sheet(program, workbench, page, opener)})
            if page == "用量与额度":
                results.append({"page": f"{page} · 连接", "interactive": 0, "unnamed": 0, "unreached": 0,
                                "problems": drive_usage_rows(program, workbench)})
            if page == "设备状态":
                results.append({"page": f"{page} · 进程排序", "interactive": 0, "unnamed": 0, "unreached": 0,
                                "problems": drive_process_sort(program, workbench)})
                results.append({"page": f"{page} · 温度通知", "interactive": 0, "unnamed": 0, "unreached": 0,
                                "problems": drive_temperature_toggle(program, workbench)})
            if page == "私密空间":
                filled = f"{page} · 已解锁"
                results.append({"page": f"{page} · 设置与解锁", "interactive": 0, "unnamed": 0, "unreached": 0,
                                "problems": fill_private_space(program, workbench)})
                results.append(judge(filled, workbench, program, "Quorvel"))
            if page == "设置":
                press(walk(workbench), "返回首页")
                settle(workbench)

        if only and "启动器" not in only:
            return finish(results, program)
        panel = program.open_launcher()
        # Tab switches the panel's two views; Shift+Tab walks its controls.
        results.append(judge("启动器 · 动作", panel, program, "Quorvel 启动器",
                             tuple(os.environ.get("ATSPI_CHECK_LEAD", "Down").split()), "shift+Tab"))
        results.append({"page": "启动器 · 方向键", "interactive": 0, "unnamed": 0, "unreached": 0,
                        "problems": drive_arrows(program, panel)})
        results.append({"page": "启动器 · 键位卡片", "interactive": 0, "unnamed": 0, "unreached": 0,
                        "problems": drive_key_card(program, panel)})
        if press(walk(panel), "应用") or press(walk(panel), "应用", Atspi.Role.RADIO_BUTTON) or press(
                walk(panel), "应用", Atspi.Role.PAGE_TAB):
            settle(panel)
            results.append(judge("启动器 · 应用", panel, program, "Quorvel 启动器", (), "shift+Tab"))
        else:
            results.append({"page": "启动器 · 应用", "interactive": 0, "unnamed": 0, "unreached": 0,
                            "problems": ["no control opens the applications view"]})
        results.append({"page": "启动器 · 字母与 Esc", "interactive": 0, "unnamed": 0, "unreached": 0,
                        "problems": drive_letter_and_escape(program, panel)})
    return finish(results, program)


def finish(results, program):
    if not program.values_found:
        # The report and the bus name elements alike: a run that met none of the reported elements on the bus would
        # let every value pass unread.
        results.append({"page": "值", "interactive": 0, "unnamed": 0, "unreached": 0,
                        "problems": ["no element the program gives a value is found on the bus by its path"]})
    print(f"{'page':<16}{'interactive':>12}{'unnamed':>9}{'not reached by Tab':>20}{'Tab stops':>11}")
    for result in results:
        print(f"{result['page']:<16}{result['interactive']:>12}{result['unnamed']:>9}{result['unreached']:>20}"
              f"{result.get('stops', 0):>11}")
    return session.report([f"{result['page']}: {problem}" for result in results for problem in result["problems"]],
                          f"{len(results)} views, ")


if __name__ == "__main__":
    sys.exit(main())
