#!/usr/bin/python3
"""What a screen reader hears where a user goes by keys, read through AT-SPI as Orca reads it.

Run inside a desktop session of its own (scripts/with-desktop-session.sh with an isolated bus and home folder), as
atspi-tree-check.py is, with the same reader (quorvel_session.py: the bus, the program, the walk, the keys sent through
the X server). Each route starts the program on filled data, goes where a user goes by keys sent through the X server,
and fails on what such a user hears wrong:
  - the usage connection form's fields (the traffic services' order or instance number, the refresh threshold and
    intervals) named by the example number they show instead of their labels, and its empty service select heard as
    another text than the title it shows;
  - the Codex sessions folder chooser without the message that says only usage metadata is read;
  - a picture refused as a card's icon in 配置用量 told only after the sheet closes;
  - a new task's failed save said below the fold of the dialog's body, or leaving the keyboard off its title field;
  - the calendar's source selector with a silent element round it that also claims the focus;
  - a refused filter (a damaged display file) left showing in the overview's filter box;
  - the private space's 指纹 row asking to unlock first, where this computer cannot use the fingerprint at all;
  - a click on a choice that leaves the keyboard on a nameless surface behind the page, and an alert that does not
    give it back to that choice;
  - on 首页's lists a completed to-do, 撤销, a closed editor or a toggle of the day's list, and on the calendar 来源,
    its way back and 允许通知, that leave the keyboard on the brand, nowhere or another row instead of the control
    now standing where the person's stood;
  - a page changed by keys (Return on 首页's 查看日历 or 打开用量与额度, Ctrl+,), a quit question put away by Escape
    or a notice the page raised as it opened, and the way back from the launcher (启动器设置, Escape), that leave the
    keyboard on the brand, nowhere or a nameless surface, and 继续编辑 or 知道了 on a failed 连接系统日历 that do not
    give it back to the control the person was on;
  - a pop-up menu (a process row's actions, the launcher's display menu, an application tile's context menu) that is
    not in the tree, is not named after its trigger, whose item the arrows reach is the focus of nothing on the bus,
    or whose Escape leaves the keyboard off the control that opened it;
  - the launcher's keys view as a list whose rows the arrows do not reach or leave out of view, or whose key card
    opened by Return does not give the keyboard back to its row;
  - a start-up problem (a damaged configuration, a launcher hot key the window manager holds) not told on the
    panel's first showing or lost with the first scan, and a hint that sends the user to a tray this desktop lacks;
  - the binding manager putting the keyboard on a row out of view (Tab round the dialog, Shift+Tab from 完成, the
    return from an editor), an application row of its editor that Return does not pick, a settings switch that
    says its name twice, and the 功能审计 tab's first Tab stop below the window;
  - a choice list (a select's rows) whose row the arrows reach is not the focus, with the chosen one told by a word in
    every row's name instead of its selected state;
  - a pop-over of choices or actions (外观主题, a desktop card's menu) that opens with the keyboard on its frame, takes
    no arrows, or leaves the keyboard on a nameless surface once a choice closes it;
  - the bar's date group cut short ("1月3日 …") at the window's minimum size on 首页 and 设置;
  - the desktop cards' size select heard by its row's short title instead of its own (组件大小), and a Mini card of
    the top edge's island heard with the separators of a reading that has no value yet ("；；", a "；" at the end).
Usage: atspi-spoken-check.py PROGRAM [ROUTE...] [--share=K/N]
"""

import contextlib
import json
import os
import re
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

import quorvel_session as session  # noqa: E402

walk, key, pump = session.walk, session.key, session.pump
BUTTON_ROLES = session.BUTTON_ROLES
FIELD_ROLES = {Atspi.Role.ENTRY, Atspi.Role.TEXT, Atspi.Role.PASSWORD_TEXT}


def find(within, test, seconds=10.0):
    """The first shown element under `within` for which `test` holds, waited for at most `seconds`."""
    deadline = time.monotonic() + seconds
    while True:
        found = [node for node in walk(within) if test(node)]
        if found or time.monotonic() > deadline:
            return found[0] if found else None
        pump(0.15)


def focus_and_press(program, node, *keys, activate=True):
    """Gives `node` the focus (as a screen reader moves to it), waits until it holds it and presses `keys` through
    the X server; answers whether the focus arrived. `activate` first brings the program's window forward (never
    while a pop-up of it shows, which would close)."""
    if activate:
        session.activate_window(program.title)
    try:
        if not session.grab(node) or not session.focused_within(node, 10.0):
            return False
    except GLib.Error:
        # The element went (a view made anew): the caller looks for it again.
        return False
    for name in keys:
        key(name)
        pump(0.1)
    return True


def tab_to(program, window, test, stops=80):
    """Presses Tab until the element that takes the focus is one for which `test` holds; answers it, or None."""
    session.activate_window(program.title)
    for _ in range(stops):
        program.focused.clear()
        key("Tab")
        pump(0.1)
        if program.focused:
            by_path = {node.path: node for node in walk(window)}
            node = by_path.get(program.focused[-1])
            if os.environ.get("ATSPI_CHECK_DEBUG"):
                print("Tab:", node.label() if node is not None else program.focused[-1])
            if node is not None and test(node):
                return node
    return None


def open_page(program, workbench, page):
    nodes = walk(workbench)
    current = [node for node in nodes if node.name.startswith(page + "，") and node.role in BUTTON_ROLES]
    if not session.press(nodes, page) and not (current and session.press(current, current[0].name)):
        return False
    session.settle(workbench, 1.0)
    return True


# The element that holds the focus, as a screen reader finds it walking the program's tree from its root (its windows
# and what shows over them).
focused_anywhere = session.focused_node


def choose_service(program, sheet, title):
    """Opens the form's service list with Space and takes the row `title` in it with the screen reader's action."""
    select = find(sheet, lambda node: node.role in BUTTON_ROLES | {Atspi.Role.COMBO_BOX} and (
        node.name.startswith("选择连接服务") or node.name.startswith("连接服务")))
    if select is None:
        return "the new form shows no service select"
    if not focus_and_press(program, select, "space"):
        return "the service select takes no focus"
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        for window in program.windows():
            if window.get_name() != "选择连接服务":
                continue
            rows = [node for node in walk(window) if node.role == Atspi.Role.LIST_ITEM and
                    (node.name == title or node.name.startswith(title + "，"))]
            if rows and any(session.do_action(rows[0], action) for action in ("Press", "Toggle", "click")):
                # The form changes under the list: its fields are read once the list has gone.
                gone = time.monotonic() + 10
                while window.get_state_set().contains(Atspi.StateType.SHOWING) and time.monotonic() < gone:
                    pump(0.1)
                session.settle(sheet, 0.5)
                return None
        pump(0.2)
    if os.environ.get("ATSPI_CHECK_DEBUG"):
        for window in program.windows():
            print(window.get_name(), [node.label() for node in walk(window)][:30])
    return f"the service list shows no row {title}"


# The connection form's fields, by service: (service, [(label, example number or text the field shows)]).
CONNECTION_FIELDS = [
    ("IPRoyal", [("静态 ISP 订单编号", "订单详情中的编号"), ("累计阈值 · MB", "1000"), ("最短间隔 · 小时", "1"),
                 ("最长间隔 · 小时", "6")]),
    ("搬瓦工", [("实例编号 · VEID", "KiwiVM 中的 VEID"), ("累计阈值 · MB", "1000")]),
]


def open_dialog(program, workbench, page, page_words, opener_name):
    """Opens `page` (`page_words` in a problem's words), then the dialog of its button `opener_name` by Space: the
    dialog's accessible and no problem, or nothing and the problem."""
    if not open_page(program, workbench, page):
        return None, f"no control opens the {page_words}"
    opener = find(workbench, lambda node: node.name == opener_name and node.role in BUTTON_ROLES)
    if opener is None or not focus_and_press(program, opener, "space"):
        return None, f"no button {opener_name} takes the focus"
    dialogs = session.dialogs_within(workbench, True)
    if not dialogs:
        return None, f"{opener_name} opens no dialog"
    return dialogs[0].accessible, None


def route_connection_fields(program, workbench):
    """配置用量 → 新增连接 → a traffic service: each field is named by its label and Tab lands on it so named; the
    example it shows is no field's name."""
    sheet, problem = open_dialog(program, workbench, "用量与额度", "usage page", "配置用量")
    if problem:
        return [problem]
    problems = []
    for service, fields in CONNECTION_FIELDS:
        new = find(sheet, lambda node: node.name == "新增连接" and node.role in BUTTON_ROLES)
        if new is None or not focus_and_press(program, new, "space"):
            return problems + ["the sheet offers no 新增连接"]
        # The first new connection's empty service select is heard as the face reads it, its title, never as a
        # word the screen does not show.
        empty = None
        if service == CONNECTION_FIELDS[0][0]:
            empty = find(sheet, lambda node: node.role == Atspi.Role.COMBO_BOX and node.name == "选择连接服务", 5.0)
            if empty is None:
                problems.append("the new form's service select is not the combo box 选择连接服务")
        if empty is not None and empty.shown != "选择连接服务":
            problems.append(f"the empty service select is heard as {empty.shown!r} where it shows 选择连接服务")
        failed = choose_service(program, sheet, service)
        if failed:
            problems.append(failed)
            continue
        if os.environ.get("ATSPI_CHECK_DEBUG"):
            print(service, [(node.label(), node.description) for node in walk(sheet) if node.role in FIELD_ROLES])
        for label, example in fields:
            named = find(sheet, lambda node: node.role in FIELD_ROLES and node.name == label, 5.0)
            wrong = [node for node in walk(sheet) if node.role in FIELD_ROLES and node.name == example]
            if named is None:
                problems.append(f"{service}: no field is named {label!r}")
            if wrong:
                problems.append(f"{service}: the field under {label!r} is named by its example {example!r}")
            if named is not None:
                # A user tabbing onto the field hears its label.
                program.focused.clear()
                reached = None
                session.activate_window(program.title)
                # On a busy machine the focus events come late: a stop the Tab walk passed still counts once its
                # event arrives, whatever later stops came in after it.
                for _ in range(40):
                    key("Tab")
                    pump(0.1)
                    if named.path in program.focused:
                        reached = named
                        break
                deadline = time.monotonic() + 5
                while reached is None and time.monotonic() < deadline:
                    pump(0.1)
                    if named.path in program.focused:
                        reached = named
                if reached is None:
                    problems.append(f"{service}: Tab never lands on the field {label!r}")
    key("Escape")
    return problems


def route_process_menu(program, workbench):
    """设备状态: Space on a process row's ⋯ button opens its menu; the menu is in the tree with its three items, and
    after Down the highlighted item is the focus a screen reader finds and hears of."""
    if not open_page(program, workbench, "设备状态"):
        return ["no control opens the device page"]
    card = find(workbench, lambda node: node.name == "活跃进程卡片" and node.role in BUTTON_ROLES, 20.0)
    if card is None or not focus_and_press(program, card, "space"):
        return ["no card 活跃进程卡片 takes the focus"]
    if find(workbench, lambda node: node.name.endswith(" 的进程操作"), 20.0) is None:
        return ["the process explorer shows no row's ⋯ button"]
    # The rows follow the live processes: the list is reached by Tab, a row by Down, and its menu by the menu key.
    rows = tab_to(program, workbench, lambda node: node.role in {Atspi.Role.TREE, Atspi.Role.TREE_TABLE,
                                                                   Atspi.Role.LIST, Atspi.Role.TABLE})
    if rows is None:
        return ["Tab never reaches the process list"]
    key("Down")
    pump(0.3)
    return check_menu(program, rows, ["查看详情", "退出", "强制结束"], "Menu", focused=True, named=" 的进程操作")


def check_menu(program, opener, titles, *opening, focused=False, pointer=False, named=None, back_to=None):
    """Opens a menu from `opener` by `opening` keys and reads it: the items `titles` are in the tree, and Down makes
    one of them the focus, heard over the bus and found from the root. With `named`, the menu's own name ends so.
    With `back_to`, Escape must put the keyboard back on the control of that name (the opener)."""
    program.focused.clear()
    if pointer:
        session.activate_window(program.title)
        click(opener, "3")
    elif focused:
        for name in opening:
            key(name)
    elif not focus_and_press(program, opener, *opening):
        return [f"{opener.name}: the opener takes no focus"]
    menu = None
    deadline = time.monotonic() + 10
    while menu is None and time.monotonic() < deadline:
        for window in program.windows():
            items = [node.name for node in walk(window) if node.role in {
                Atspi.Role.MENU_ITEM, Atspi.Role.CHECK_MENU_ITEM, Atspi.Role.RADIO_MENU_ITEM, Atspi.Role.MENU}]
            if all(any(item.startswith(title) for item in items) for title in titles):
                menu = window
        pump(0.2)
    problems = []
    if menu is None:
        problems.append(f"{opener.name}: the menu with {titles} is not in the tree")
    elif named is not None and not (menu.get_name() or "").endswith(named):
        problems.append(f"{opener.name}: the menu is named \"{menu.get_name() or ''}\", not \"…{named}\"")
    program.focused.clear()
    key("Down")
    heard = session.focus_lands(program, walk(menu) if menu is not None else [], 5.0) if menu is not None else None
    focused = focused_anywhere(program)
    if heard is None:
        problems.append(f"{opener.name}: after Down the screen reader hears of no focused menu item")
    if focused is None or focused.role not in {Atspi.Role.MENU_ITEM, Atspi.Role.CHECK_MENU_ITEM,
                                               Atspi.Role.RADIO_MENU_ITEM, Atspi.Role.MENU}:
        problems.append(f"{opener.name}: after Down the focus is on "
                        f"{focused.label() if focused is not None else 'nothing in the tree'}")
    key("Escape")
    pump(0.5)
    if back_to is not None:
        heard = None
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline:
            heard = focused_anywhere(program)
            if heard is not None and heard.name == back_to:
                break
            pump(0.2)
        if heard is None or heard.name != back_to:
            problems.append(f"{opener.name}: Escape leaves the keyboard on {focused_label(program)}, "
                            f"not on {back_to}")
    return problems


def route_launcher_menus(program, workbench):
    """The launcher's applications view: Space on 应用显示与排序 opens its menu, and a right click on an application
    tile opens the tile's menu (设为星标, 卸载应用, 绑定到按键, 在文件管理器中显示); both are in the tree and the arrows'
    item is the focus."""
    panel = program.open_launcher()
    program.title = "Quorvel 启动器"
    if not (session.press(walk(panel), "应用") or session.press(walk(panel), "应用", Atspi.Role.RADIO_BUTTON)
            or session.press(walk(panel), "应用", Atspi.Role.PAGE_TAB)):
        return ["no control opens the applications view"]
    session.settle(panel)
    problems = []
    more = find(panel, lambda node: node.name == "应用显示与排序")
    if more is None:
        problems.append("the applications view shows no 应用显示与排序")
    else:
        problems += check_menu(program, more, ["横向翻页", "纵向列表", "刷新列表", "管理扫描范围"], "space",
                               named="应用显示与排序", back_to="应用显示与排序")
    tile = find(panel, lambda node: node.name.startswith("计算器") and node.role in BUTTON_ROLES | {
        Atspi.Role.LIST_ITEM, Atspi.Role.TABLE_CELL}, 20.0)
    if tile is None:
        return problems + ["the applications view shows no tile 计算器"]
    problems += check_menu(program, tile, ["设为星标", "卸载应用", "绑定到按键", "在文件管理器中显示"], pointer=True,
                           named="计算器 的操作", back_to=tile.name)
    return problems


def focused_in(window, seconds=5.0, test=None):
    """The element of `window` that holds the focus (for which `test` holds, when given), waited for."""
    deadline = time.monotonic() + seconds
    while True:
        node = next((node for node in walk(window) if node.states.contains(Atspi.StateType.FOCUSED)
                     and (test is None or test(node))), None)
        if node is not None or time.monotonic() > deadline:
            return node
        pump(0.1)


def inside(node, box):
    """Whether `node` lies wholly within the screen box `box` (x, y, width, height)."""
    x, y, width, height = extents(node)
    return box[0] <= x and x + width <= box[0] + box[2] and box[1] <= y and y + height <= box[1] + box[3]


def is_list_row(node):
    """A row of the keys view's list: a key's button as wide as the list, not a narrow tile."""
    return node.role in BUTTON_ROLES and " · " in node.name and extents(node)[2] > 300


def route_launcher_list_keys(program, workbench):
    """The launcher's keys view laid out as a list (布局 by Space, 列表 by the arrows and Return): the menu is named after its
    trigger and Escape gives the keyboard back to it; 编辑绑定 chosen by clicks puts it on 取消, and 取消 (by Return and by
    a click) back on 按键显示方式; Down from the 动作 tab reaches the first row, Down walks the
    rows with the one that has the keyboard in view, Return on an unbound row opens its key card, its 绑定网页 a web
    form without unnamed hidden fields, and Escape on the form puts the keyboard back on that row; the form edited,
    Escape and 放弃修改 in its question (by Tab and Return, and by a click) put it back on that row too."""
    panel = program.open_launcher()
    program.title = "Quorvel 启动器"
    layout = find(panel, lambda node: node.name == "按键显示方式" and node.role in BUTTON_ROLES)
    if layout is None:
        return ["the keys view shows no 按键显示方式"]
    problems = check_menu(program, layout, ["列表", "编辑绑定"], "space", named="按键显示方式", back_to="按键显示方式")
    # 编辑绑定 chosen by clicks puts the keyboard on edit mode's first control, 取消; 取消 (by Return, then by a
    # click) ends edit mode with the keyboard back on 按键显示方式, which opened it.
    for how in ("Return", "a click"):
        opener = find(panel, lambda node: node.name == "按键显示方式" and node.role in BUTTON_ROLES)
        if opener is None:
            return problems + [f"the keys view shows no 按键显示方式 (before 取消 by {how})"]
        session.activate_window(program.title)
        session.click(opener)
        item = None
        deadline = time.monotonic() + 10
        while item is None and time.monotonic() < deadline:
            for window in program.windows():
                item = next((node for node in walk(window) if node.name == "编辑绑定" and node.role in {
                    Atspi.Role.MENU_ITEM, Atspi.Role.CHECK_MENU_ITEM}), item)
            pump(0.2)
        if item is None or not session.click(item):
            return problems + ["a click on 按键显示方式 offers no 编辑绑定"]
        cancel = focused_in(panel, 5.0, lambda node: node.name == "取消")
        if cancel is None:
            return problems + [f"编辑绑定 chosen by a click leaves the keyboard on {focused_label(program)}, not on 取消"]
        if how == "a click":
            session.click(cancel)
        else:
            key("Return")
        if focused_in(panel, 5.0, lambda node: node.name == "按键显示方式") is None:
            problems.append(f"取消 by {how} leaves the keyboard on {focused_label(program)}, not on 按键显示方式")
    layout = find(panel, lambda node: node.name == "按键显示方式" and node.role in BUTTON_ROLES)
    if layout is None:
        return problems + ["the keys view shows no 按键显示方式 after edit mode"]
    # 列表 is the last display mode, just above 编辑绑定 at the menu's end: Up twice from the opened menu, Return.
    if not focus_and_press(program, layout, "space"):
        return problems + ["按键显示方式 takes no focus"]
    item = None
    deadline = time.monotonic() + 10
    while item is None and time.monotonic() < deadline:
        for window in program.windows():
            item = next((node for node in walk(window) if node.name == "列表" and node.role in {
                Atspi.Role.MENU_ITEM, Atspi.Role.CHECK_MENU_ITEM, Atspi.Role.RADIO_MENU_ITEM}), item)
        pump(0.2)
    if item is None:
        return problems + ["按键显示方式 offers no 列表"]
    key("Up")
    key("Up")
    key("Return")
    # The list's rows run the width of the panel, the tiles are narrow.
    if find(panel, lambda node: is_list_row(node) and node.name.startswith("1 · "), 15.0) is None:
        return problems + ["列表 does not lay the keys out as a list"]
    back = focused_in(panel, 5.0, lambda node: node.name == "按键显示方式")
    if back is None:
        problems.append(f"choosing 列表 leaves the keyboard on {focused_label(program)}, not on 按键显示方式")
    first = find(panel, lambda node: is_list_row(node) and node.name.startswith("1 · "), 15.0)
    if first is None:
        return problems + ["列表 shows no row for the key 1"]
    tab = find(panel, lambda node: node.name == "动作" and node.role in BUTTON_ROLES | {
        Atspi.Role.RADIO_BUTTON, Atspi.Role.PAGE_TAB})
    if tab is None or not focus_and_press(program, tab, "Down"):
        return problems + ["the keys view's 动作 tab takes no focus"]
    row = focused_in(panel, 5.0, is_list_row)
    if row is None or not row.name.startswith("1 · "):
        return problems + [f"Down from 动作 puts the keyboard on {focused_label(program)}, not on the row of 1"]
    lists = [node for node in walk(panel) if node.role in {Atspi.Role.SCROLL_PANE, Atspi.Role.VIEWPORT}]
    shown = min((extents(node) for node in lists), key=lambda box: box[3]) if lists else extents(panel)
    for _ in range(14):
        key("Down")
    row = focused_in(panel, 5.0, lambda node: is_list_row(node) and not node.name.startswith("1 · "))
    if row is None:
        return problems + [f"Down over the rows leaves the keyboard on {focused_label(program)}"]
    if not inside(row, shown):
        problems.append(f"the row with the keyboard ({row.name}) stands at {extents(row)}, outside the list's "
                        f"shown part {shown}")
    # Up back to an unbound row of the first line (3), then Return opens its key card.
    for _ in range(30):
        row = focused_in(panel, 2.0, is_list_row)
        if row is None or row.name.startswith("3 · "):
            break
        key("Up")
    if row is None or not row.name.startswith("3 · "):
        return problems + [f"Up over the rows never reaches the row of 3 (the keyboard is on {focused_label(program)})"]
    key("Return")
    card = program.shown_window("键位 3", 10)
    if card is None:
        return problems + ["Return on the focused row of 3 opens no key card"]
    # 绑定网页, the fourth choice: its form holds no field a screen reader meets unnamed (a hidden one, sized 0).
    for name in ("Down", "Down", "Down", "Return"):
        key(name)
    form = program.shown_window("绑定网页", 10)
    if form is None:
        return problems + ["绑定网页 in the key card opens no web form"]
    session.settle(form, 0.3)
    unnamed = [node for node in walk(form, shown_only=False) if node.role in FIELD_ROLES and not node.name]
    if unnamed:
        problems.append(f"the web form holds {len(unnamed)} unnamed text fields at {[extents(n) for n in unnamed]}")
    key("Escape")
    row = focused_in(panel, 10.0, lambda node: node.name.startswith("3 · "))
    if row is None or not row.name.startswith("3 · "):
        problems.append(f"Escape on the key card leaves the keyboard on {focused_label(program)}, not on the row of 3")
        return problems
    # The web form edited, then Escape and 放弃修改 in the question it asks, by Tab and Return and by a click: the
    # keyboard is back on the row that opened the card.
    for how in ("Tab and Return", "a click"):
        key("Return")
        if program.shown_window("键位 3", 10.0) is None:
            return problems + [f"Return on the row of 3 opens no key card again (before 放弃修改 by {how})"]
        for name in ("Down", "Down", "Down", "Return"):
            key(name)
        form = program.shown_window("绑定网页", 10.0)
        if form is None:
            return problems + [f"绑定网页 opens no web form (before 放弃修改 by {how})"]
        if find(form, lambda node: node.name == "网页名称" and node.states.contains(Atspi.StateType.FOCUSED)) is None:
            return problems + ["the web form opens without the keyboard in 网页名称"]
        key("D", "o", "c", "s")
        key("Escape")
        discard = find(form, lambda node: node.name == "放弃修改" and node.role in BUTTON_ROLES)
        if discard is None:
            return problems + ["Escape on the edited web form asks no 放弃修改"]
        if how == "a click":
            session.click(discard)
        else:
            key("Tab")
            if find(form, lambda node: node.name == "放弃修改" and node.states.contains(Atspi.StateType.FOCUSED),
                    5.0) is None:
                return problems + [f"Tab in the question puts the keyboard on {focused_label(program)}, not on 放弃修改"]
            key("Return")
        row = focused_in(panel, 10.0, lambda node: node.name.startswith("3 · "))
        if row is None:
            problems.append(f"放弃修改 by {how} leaves the keyboard on {focused_label(program)}, not on the row of 3")
            return problems
    return problems


def stored_binding(key_name):
    """The name of the target the launcher's configuration file binds to `key_name`, or None."""
    try:
        with open(os.path.join(program_folder(), "configuration.json")) as file:
            binding = json.load(file).get("bindings", {}).get(key_name)
    except (OSError, ValueError):
        return None
    return binding["target"].get("name") if binding else None


def switch_descriptions(workbench):
    """The launcher section's switches: each is described by its row's help, not by its own name again."""
    problems = []
    for name, help_text in (("数字快速启动", "搜索后用数字键打开候选应用"), ("隐藏未绑定按键", "仅影响启动器按键视图")):
        switch = find(workbench, lambda node, name=name: node.name == name and node.role not in {
            Atspi.Role.LABEL, Atspi.Role.FILLER, Atspi.Role.PANEL}, 10.0)
        if switch is None:
            problems.append(f"the launcher section shows no switch {name}")
        elif switch.description != help_text:
            problems.append(f"the switch {name} ({switch.role.value_nick}) is described as {switch.description!r}, "
                            "not by its row's help")
    return problems


def route_binding_editor_keys(program, workbench):
    """设置 → 启动器 → 管理绑定, all by Space: Tab wrapping from 关闭按键绑定 and Shift+Tab from 完成 put the keyboard
    on the first and the last row with the row in the list's view; Return on 绑定 M opens its editor, Tab reaches
    an application row and Return on it picks it (saved, the editor closed, not 保存's refusal); the keyboard is back
    on M's row, in view. On the way the launcher section's switches are described by their rows' help, and after it
    the 功能审计 tab's first Tab stop is in view too."""
    program.title = "Quorvel"
    problems = []
    for name in ("设置", "启动器", "管理绑定"):
        if name == "管理绑定":
            problems += switch_descriptions(workbench)
        control = find(workbench, lambda node, name=name: node.name == name and node.role in BUTTON_ROLES | {
            Atspi.Role.PAGE_TAB, Atspi.Role.RADIO_BUTTON}, 15.0)
        # A control the keyboard does not stop at (the header's 设置) is clicked, as a pointer user does.
        if control is None or not (focus_and_press(program, control, "space") or session.click(control)):
            return problems + [f"the way to the binding manager has no {name} to press"]
        session.settle(workbench, 0.5)
    dialog = find(workbench, lambda node: node.name == "按键绑定" and node.role == Atspi.Role.DIALOG, 15.0)
    if dialog is None:
        return problems + ["管理绑定 opens no dialog 按键绑定"]
    is_row = lambda node: node.role in BUTTON_ROLES and node.name[:3] in ("绑定 ", "修改 ")  # noqa: E731
    for start, step, wanted, wheel in (("完成", "shift+Tab", "M", None), ("关闭按键绑定", "Tab", "1", "5")):
        if wheel is not None:
            # The list turned to its end by the wheel first, so that its first row lies out of view.
            x, y, width, height = extents(dialog)
            subprocess.run(["xdotool", "mousemove", str(x + width // 2), str(y + height // 2),
                            "click", "--repeat", "40", "--delay", "10", wheel], check=False)
            pump(0.5)
        control = find(dialog.accessible, lambda node, start=start: node.name == start and node.role in BUTTON_ROLES)
        if control is None or not focus_and_press(program, control, step):
            return problems + [f"the binding manager's {start} takes no focus"]
        row = focused_in(dialog.accessible, 5.0, is_row)
        if row is None or not row.name.endswith(" " + wanted):
            problems.append(f"{step} from {start} puts the keyboard on {focused_label(program)}, not on row {wanted}")
        elif not inside(row, extents(dialog)):
            problems.append(f"{step} from {start} puts the keyboard on {row.name} at {extents(row)}, outside the "
                            f"dialog at {extents(dialog)}")
    done = find(dialog.accessible, lambda node: node.name == "完成" and node.role in BUTTON_ROLES)
    if done is None or not focus_and_press(program, done, "shift+Tab", "Return"):
        return problems + ["the binding manager's 完成 takes no focus"]
    editor = find(workbench, lambda node: node.name.startswith("绑定按键 M") and node.role == Atspi.Role.DIALOG, 10.0)
    if editor is None:
        return problems + ["Return on 绑定 M opens no editor 绑定按键 M"]
    application = None
    for _ in range(8):
        application = focused_in(editor.accessible, 2.0, lambda node: node.name.startswith("计算器"))
        if application is not None:
            break
        key("Tab")
    if application is None:
        return problems + [f"Tab in the editor never reaches the application 计算器 ({focused_label(program)})"]
    key("Return")
    deadline = time.monotonic() + 10
    while stored_binding("M") != "计算器" and time.monotonic() < deadline:
        pump(0.2)
    if stored_binding("M") != "计算器":
        said = [node.name for node in walk(workbench) if "请选择" in node.name]
        return problems + [f"Return on the focused 计算器 binds nothing to M (heard: {said})"]
    row = focused_in(dialog.accessible, 10.0, lambda node: is_row(node) and node.name.endswith(" M"))
    if row is None:
        problems.append(f"after the pick the keyboard is on {focused_label(program)}, not on M's row")
    elif not inside(row, extents(dialog)):
        problems.append(f"after the pick M's row has the keyboard at {extents(row)}, outside the dialog at "
                        f"{extents(dialog)}")
    done = find(dialog.accessible, lambda node: node.name == "完成" and node.role in BUTTON_ROLES)
    if done is None or not focus_and_press(program, done, "space"):
        return problems + ["the binding manager's 完成 takes no focus"]
    return problems + audit_first_tab(program, workbench)


def audit_first_tab(program, workbench):
    """设置's 功能审计 tab chosen by Space on its tab, then Tab: the first control of the tab (重新检查) has the
    keyboard and stands in the window's view."""
    tab = find(workbench, lambda node: node.name.startswith("功能审计") and node.role in BUTTON_ROLES | {
        Atspi.Role.PAGE_TAB, Atspi.Role.RADIO_BUTTON}, 10.0)
    if tab is None or not (focus_and_press(program, tab, "space") or session.click(tab)):
        return ["the settings page has no 功能审计 tab to press"]
    if find(workbench, lambda node: node.name == "重新检查" and node.role in BUTTON_ROLES, 10.0) is None:
        return ["the 功能审计 tab shows no 重新检查"]
    key("Tab")
    control = focused_in(workbench, 5.0, lambda node: node.name == "重新检查")
    if control is None:
        return [f"Tab from the 功能审计 tab puts the keyboard on {focused_label(program)}, not on 重新检查"]
    pump(0.5)
    control = focused_in(workbench, 5.0, lambda node: node.name == "重新检查")
    if control is not None and not inside(control, extents(workbench)):
        return [f"the first Tab on 功能审计 puts the keyboard on 重新检查 at {extents(control)}, outside the window "
                f"at {extents(workbench)}"]
    return []


FINGERPRINT_UNAVAILABLE = "这台电脑当前无法使用指纹。请继续使用私密空间密码。"


def route_fingerprint_row(program, workbench):
    """私密空间: set up and unlocked, 保护与备份 pressed by Space: the 指纹 row says this computer cannot use the
    fingerprint, before and after 重新检测, and never asks to unlock first."""
    if not open_page(program, workbench, "私密空间"):
        return ["no control opens the private space"]
    problems = session.fill_private_space(program, workbench)
    if problems:
        return problems
    opener = find(workbench, lambda node: node.name == "保护与备份" and node.role in BUTTON_ROLES)
    if opener is None or not focus_and_press(program, opener, "space"):
        return ["the unlocked space offers no 保护与备份 to press"]

    def row_says():
        row = find(workbench, lambda node: node.name == "指纹" and node.description, 10.0)
        return row.description if row is not None else None

    said = row_says()
    if said != FINGERPRINT_UNAVAILABLE:
        problems.append(f"the 指纹 row says {said!r}")
    recheck = find(workbench, lambda node: node.name == "重新检测" and node.role in BUTTON_ROLES)
    if recheck is None or not focus_and_press(program, recheck, "space"):
        return problems + ["the 指纹 row offers no 重新检测 to press"]
    pump(0.5)
    said = row_says()
    if said != FINGERPRINT_UNAVAILABLE:
        problems.append(f"after 重新检测 the 指纹 row says {said!r}")
    return problems


def route_sessions_folder_message(program, workbench):
    """配置用量 → the Codex row → 连接本机订阅 by Space: the folder chooser that opens shows its message, with the
    sentence that only the usage metadata is read, as a line a screen reader reads in the dialog."""
    sheet, problem = open_dialog(program, workbench, "用量与额度", "usage page", "配置用量")
    if problem:
        return [problem]
    row = find(sheet, lambda node: node.name.startswith("Codex，"))
    if row is None or not any(session.do_action(row, action) for action in ("Press", "Toggle", "click")):
        return ["the sheet shows no Codex row to choose"]
    connect = find(sheet, lambda node: node.name == "连接本机订阅" and node.role in BUTTON_ROLES)
    if connect is None or not focus_and_press(program, connect, "space"):
        return ["the Codex form offers no 连接本机订阅 to press"]
    chooser = None
    deadline = time.monotonic() + 20
    while chooser is None and time.monotonic() < deadline:
        chooser = next((window for window in program.windows() if window.get_name() == "选择 Codex 本机会话目录"
                        and window.get_state_set().contains(Atspi.StateType.SHOWING)), None)
        pump(0.2)
    if chooser is None:
        return ["连接本机订阅 opens no chooser 选择 Codex 本机会话目录"]
    session.settle(chooser, 0.5)
    sentence = "仅读取用量元数据，不保存对话正文。"
    nodes = walk(chooser)
    problems = []
    if not any(sentence in node.name and node.role in {Atspi.Role.LABEL, Atspi.Role.STATIC} for node in nodes):
        problems.append(f"the chooser shows no line with {sentence!r}")
    if sentence not in (chooser.get_description() or ""):
        problems.append(f"the chooser's description does not say {sentence!r}")
    key("Escape")
    return problems


PICTURE_REFUSED = "请选择不超过 2 MB 的 PNG、JPEG 或 WebP 静态图片。"


def route_refused_picture(program, workbench):
    """配置用量 → 新增连接 → the card icon's 选择本地图片 by Space → the file chooser takes the path of random bytes named
    fake.png by typed keys and Return: the sheet itself says the picture is refused, while it is still open."""
    sheet, problem = open_dialog(program, workbench, "用量与额度", "usage page", "配置用量")
    if problem:
        return [problem]
    new = find(sheet, lambda node: node.name == "新增连接" and node.role in BUTTON_ROLES)
    if new is None or not focus_and_press(program, new, "space"):
        return ["the sheet offers no 新增连接"]
    picker = find(sheet, lambda node: node.name.startswith("选择卡片图标") and node.role in BUTTON_ROLES)
    if picker is None or not focus_and_press(program, picker, "space"):
        return ["the new form offers no icon picker to press"]
    pressed = False
    deadline = time.monotonic() + 15
    while not pressed and time.monotonic() < deadline:
        for window in program.windows():
            choose = next((node for node in walk(window) if node.name == "选择本地图片" and
                           node.role in BUTTON_ROLES), None)
            if choose is not None and focus_and_press(program, choose, "space", activate=False):
                pressed = True
                break
        pump(0.2)
    if not pressed:
        return ["the icon panel offers no 选择本地图片 to press"]
    chooser = None
    deadline = time.monotonic() + 20
    while chooser is None and time.monotonic() < deadline:
        chooser = next((window for window in program.windows() if window.get_name() == "选择卡片图标" and
                        window.get_state_set().contains(Atspi.StateType.SHOWING)), None)
        pump(0.2)
    if chooser is None:
        return ["选择本地图片 opens no chooser 选择卡片图标"]
    fake = os.path.join(os.environ["HOME"], "fake.png")
    with open(fake, "wb") as file:
        file.write(os.urandom(4096))
    session.activate_window("选择卡片图标")
    pump(0.5)
    subprocess.run(["xdotool", "type", "--delay", "20", fake], check=False)
    pump(0.3)
    key("Return")
    deadline = time.monotonic() + 15
    told = None
    while told is None and time.monotonic() < deadline:
        told = next((node for node in walk(sheet) if PICTURE_REFUSED in node.name), None)
        pump(0.2)
    problems = []
    if told is None:
        problems.append(f"the open sheet never says {PICTURE_REFUSED!r}")
    key("Escape")
    return problems


def route_calendar_source(program, workbench):
    """日历与提醒: Tab from 本月 lands on the source selector itself, a combo box or pop-up button named so that it
    says what it chooses, never on a silent wrapper round it."""
    if not open_page(program, workbench, "日历与提醒"):
        return ["no control opens the calendar page"]
    month = tab_to(program, workbench, lambda node: node.name.startswith("本月"))
    if month is None:
        return ["Tab never reaches 本月"]
    program.focused.clear()
    key("Tab")
    pump(0.5)
    by_path = {node.path: node for node in walk(workbench)}
    landed = by_path.get(program.focused[-1]) if program.focused else None
    if landed is None:
        return ["Tab after 本月 lands on nothing a screen reader hears of"]
    problems = []
    if landed.role not in {Atspi.Role.COMBO_BOX, Atspi.Role.PUSH_BUTTON} or "全部来源" not in landed.name + landed.shown:
        problems.append(f"Tab after 本月 lands on {landed.label()}, not on the source selector")
    # Nothing else says it holds the focus: a silent element round the selector would be read instead of it.
    heard = [by_path[path] for path in program.focused if path in by_path]
    focused = [node for node in walk(workbench) if node.states.contains(Atspi.StateType.FOCUSED)]
    for node in heard + focused:
        if node.path != landed.path and not session.SPOKEN.search(node.name):
            problems.append(f"an unnamed {node.role.value_nick} holds the focus with the source selector")
            break
    return problems


def program_folder():
    """The program's data folder: QUORVEL_DATA_DIRECTORY when given, else its place in the data home."""
    return os.environ.get("QUORVEL_DATA_DIRECTORY") or os.path.join(
        os.environ.get("XDG_DATA_HOME", os.path.join(os.environ["HOME"], ".local", "share")), "Quorvel", "Darireri")


def extents(node):
    """The screen box of a node of the walk, or of an accessible itself."""
    box = getattr(node, "accessible", node).get_component_iface().get_extents(Atspi.CoordType.SCREEN)
    return box.x, box.y, box.width, box.height


def route_new_task_failure(program, workbench):
    """日历与提醒 → 新建 by Space → a title typed → 指定天数, and Escape on the 计日设置 its gear opens, which gives the
    keyboard back to the gear → reminders.json made unwritable → 创建待办 by Space: the failure is said and stands
    inside the part of the dialog's body that shows, not below its fold, and the keyboard is on the title to
    correct."""
    dialog, problem = open_dialog(program, workbench, "日历与提醒", "calendar page", "新建")
    if problem:
        return [problem]
    title = find(dialog, lambda node: node.name == "待办标题" and node.role in FIELD_ROLES)
    if title is None or not focus_and_press(program, title):
        return ["the new entry offers no field 待办标题"]
    subprocess.run(["xdotool", "type", "--delay", "20", "buy milk"], check=False)
    pump(0.5)
    problems = []
    # 指定天数 by Space, then its gear 计日设置 by Return and Escape on the dialog it opens: back on the gear.
    days = find(dialog, lambda node: node.name == "指定天数" and node.role in TOGGLE_ROLES | {Atspi.Role.RADIO_BUTTON})
    if days is None or not focus_and_press(program, days, "space", activate=False):
        return ["the new entry offers no 指定天数 to choose"]
    gear = find(dialog, lambda node: node.name == "计日设置" and node.role in BUTTON_ROLES)
    if gear is None or not focus_and_press(program, gear, "Return", activate=False):
        return ["指定天数 shows no gear 计日设置 to press"]
    if find(workbench, lambda node: node.name == "哪些日子计入天数？") is None:
        return ["Return on 计日设置 opens no counting rule dialog"]
    key("Escape")
    heard = keyboard_on(program, lambda node: node.name == "计日设置" and node.role in BUTTON_ROLES)
    if heard is None or heard.name != "计日设置":
        problems.append(f"after Escape on 计日设置 the keyboard is on {said(heard)}, not back on its gear")
    stored = os.path.join(program_folder(), "Workbench", "Calendar", "reminders.json")
    os.makedirs(os.path.dirname(stored), exist_ok=True)
    if os.path.exists(stored):
        os.replace(stored, stored + ".set-aside")
    os.mkdir(stored)
    create = find(dialog, lambda node: node.name == "创建待办" and node.role in BUTTON_ROLES)
    if create is None or not focus_and_press(program, create, "space"):
        return ["the new entry offers no 创建待办 to press"]
    # The system's words for the cause follow the session's language ("是一个目录", "Is a directory").
    message = "无法读取“reminders.json”（"
    told = None
    deadline = time.monotonic() + 15
    while told is None and time.monotonic() < deadline:
        told = next((node for node in walk(dialog) if message in node.name or message in node.description), None)
        pump(0.2)
    if told is None:
        if os.environ.get("ATSPI_CHECK_DEBUG"):
            print([(node.label(), node.description) for node in walk(workbench) if node.role in {
                Atspi.Role.LABEL, Atspi.Role.ALERT, Atspi.Role.STATIC, Atspi.Role.DIALOG}])
        return problems + [f"the dialog never says {message!r}"]
    pump(0.8)
    x, y, _, height = extents(told)
    panes = [node for node in walk(dialog) if node.role in {Atspi.Role.SCROLL_PANE, Atspi.Role.VIEWPORT}]
    around = [extents(node) for node in panes if extents(node)[0] <= x <= extents(node)[0] + extents(node)[2]]
    if not around:
        around = [extents(dialog)]
    _, top, _, shown = min(around, key=lambda box: box[3])
    if y < top or y + height > top + shown:
        problems.append(f"the failure stands at y {y}–{y + height}, outside the body's shown part {top}–{top + shown}")
    # A refused save leaves the keyboard on the field to correct.
    heard = keyboard_on(program, lambda node: node.name == "待办标题" and node.role in FIELD_ROLES)
    if heard is None or heard.name != "待办标题" or heard.role not in FIELD_ROLES:
        problems.append(f"after the refused 创建待办 the keyboard is on {said(heard)}, not on the field 待办标题")
    key("Escape")
    os.rmdir(stored)
    if os.path.exists(stored + ".set-aside"):
        os.replace(stored + ".set-aside", stored)
    return problems


def restart(program):
    """Starts the route's program again (on the data the route just damaged): the fresh program, which `program`
    ends when the route is done, and its workbench window."""
    fresh = session.Program(program.program)
    fresh.title = "Quorvel"
    program.process = fresh.process
    return fresh, fresh.window("Quorvel")


@contextlib.contextmanager
def restarted_over_damaged_display_file(program):
    """The route's program started again over a damaged display-preferences.json: the fresh program and its
    workbench window; the damaged file goes when the route is done."""
    program.end()
    folder = os.path.join(program_folder(), "Workbench", "UsagePresentation")
    os.makedirs(folder, exist_ok=True)
    damaged = os.path.join(folder, "display-preferences.json")
    with open(damaged, "w") as file:
        file.write("damaged {")
    try:
        yield restart(program)
    finally:
        os.remove(damaged)


def restart_with_launcher(program):
    """Starts the route's program again with `--launcher` (the panel as its first window); answers it and the panel."""
    program.end()
    wrapper = os.path.join(os.environ["HOME"], "quorvel-launcher.sh")
    with open(wrapper, "w") as file:
        file.write(f"#!/bin/sh\nexec '{program.program}' --launcher\n")
    os.chmod(wrapper, 0o755)
    fresh = session.Program(wrapper)
    fresh.program = program.program
    fresh.title = "Quorvel 启动器"
    program.process = fresh.process
    panel = fresh.window("Quorvel 启动器")
    session.settle(panel)
    return fresh, panel


def said_in(window, text):
    return [node for node in walk(window) if text in node.name or text in node.description]


def route_startup_problems(program, workbench):
    """Started with `--launcher` on a damaged configuration, then on one whose hot key the window manager holds
    (Alt+Space): the panel's first showing tells the problem and keeps telling it after the first scan (the
    applications view by Tab, its application listed, and back); with no tray on this desktop the hint does not send
    the user to a tray icon. Removing an added scan folder in 管理扫描范围 keeps the keyboard where its row stood."""
    problems = []
    stored = os.path.join(program_folder(), "configuration.json")
    alt_space = {"keyCode": 49, "control": False, "option": True, "shift": False, "command": False}
    folders = [os.path.join(os.environ["HOME"], name) for name in ("scan-alpha", "scan-beta")]
    for folder in folders:
        os.makedirs(folder, exist_ok=True)
    cases = (("配置读取失败，原文件已保留。", '{"bindings": 12, broken'),
             ("快捷键注册失败（", json.dumps({"schemaVersion": 1, "settings": {"darireriHotKey": alt_space},
                                             "bindings": {}, "bindingHotKeys": {}, "scanDirectories": folders})))
    for told, text in cases:
        program.end()
        with open(stored, "w") as file:
            file.write(text)
        fresh, panel = restart_with_launcher(program)
        try:
            if not find(panel, lambda node: told in node.name or told in node.description, 10.0):
                problems.append(f"the first showing of the panel does not tell {told!r}")
                continue
            if told.startswith("快捷键") and said_in(panel, "从托盘图标打开启动器"):
                problems.append("without a tray on the desktop the hint says 从托盘图标打开启动器")
            session.activate_window("Quorvel 启动器")
            key("Tab")
            if find(panel, lambda node: node.name.startswith("计算器"), 20.0) is None:
                problems.append("the applications view never lists 计算器")
            elif not said_in(panel, told):
                problems.append(f"after the first scan the panel no longer tells {told!r}")
            key("Tab")
            if not find(panel, lambda node: told in node.name or told in node.description, 5.0):
                problems.append(f"back on the keys view the panel no longer tells {told!r}")
            if told.startswith("快捷键"):
                problems += removed_scan_folder(fresh, panel)
        finally:
            fresh.end()
    return problems


def removed_scan_folder(program, panel):
    """The applications view's 应用显示与排序 by Space, 管理扫描范围 by a click, Return on the first added folder's
    remove button: the keyboard goes to the remove button of the folder now in its place."""
    key("Tab")
    more = find(panel, lambda node: node.name == "应用显示与排序" and node.role in BUTTON_ROLES)
    if more is None or not focus_and_press(program, more, "space"):
        return ["the applications view offers no 应用显示与排序 to press"]
    item = None
    deadline = time.monotonic() + 10
    while item is None and time.monotonic() < deadline:
        for window in program.windows():
            item = next((node for node in walk(window) if node.name == "管理扫描范围" and node.role in {
                Atspi.Role.MENU_ITEM, Atspi.Role.CHECK_MENU_ITEM}), item)
        pump(0.2)
    if item is None or not session.click(item):
        return ["应用显示与排序 offers no 管理扫描范围"]
    first = None
    deadline = time.monotonic() + 10
    while first is None and time.monotonic() < deadline:
        for window in program.windows():
            first = next((node for node in walk(window) if node.name == "移除扫描目录 scan-alpha"), first)
        pump(0.2)
    if first is None or not focus_and_press(program, first, "Return", activate=False):
        return ["管理扫描范围 shows no remove button for scan-alpha to press"]
    deadline = time.monotonic() + 10
    heard = None
    while time.monotonic() < deadline:
        heard = focused_anywhere(program)
        if heard is not None and heard.name == "移除扫描目录 scan-beta":
            return []
        pump(0.2)
    return [f"removing scan-alpha leaves the keyboard on {focused_label(program)}, not on scan-beta's remove button"]


def put_notice_away(program, workbench, seconds):
    """Presses 知道了 on a notice the page raised as it opened, if one shows within `seconds`, and waits for it to go."""
    done = find(workbench, lambda node: node.name == "知道了" and node.role in BUTTON_ROLES, seconds)
    if done is not None:
        focus_and_press(program, done, "space")
        session.dialogs_within(workbench, False)


def route_refused_filter(program, workbench):
    """A damaged display-preferences.json, then 用量与额度: a filter chosen by keys in 按分类筛选 is refused, the page
    says why in its notice, and the box shows the filter that holds (全部分类), not the refused one."""
    with restarted_over_damaged_display_file(program) as (fresh, workbench):
        if not open_page(fresh, workbench, "用量与额度"):
            return ["no control opens the usage page"]
        # The damaged file is told as the page opens; 知道了 puts that notice away.
        put_notice_away(fresh, workbench, 5.0)
        box = find(workbench, lambda node: node.role == Atspi.Role.COMBO_BOX and node.name == "按分类筛选")
        if box is None or not focus_and_press(fresh, box, "space"):
            return ["the overview offers no 按分类筛选 to press"]
        pump(0.5)
        key("Down")
        pump(0.3)
        key("Return")
        # The page says why, in its notice.
        told = None
        deadline = time.monotonic() + 10
        while told is None and time.monotonic() < deadline:
            told = next((node for node in walk(workbench) if node.role == Atspi.Role.DIALOG and any(
                "用量显示设置无法" in inner.name for inner in walk(node.accessible))), None)
            pump(0.3)
        problems = [] if told is not None else ["the refused filter shows no notice saying why"]
        done = find(workbench, lambda node: node.name == "知道了" and node.role in BUTTON_ROLES, 2.0)
        if done is not None:
            focus_and_press(fresh, done, "space")
            session.dialogs_within(workbench, False)
        box = find(workbench, lambda node: node.role == Atspi.Role.COMBO_BOX and node.name == "按分类筛选")
        shown = box.shown if box is not None else None
        if shown != "全部分类":
            problems.append(f"the refused filter stays in the box: it shows {shown!r}")
        return problems


def click(node, button="1"):
    """A click of the pointer on the middle of `node`, through the X server."""
    extents = node.accessible.get_component_iface().get_extents(Atspi.CoordType.SCREEN)
    x, y = extents.x + extents.width // 2, extents.y + extents.height // 2
    subprocess.run(["xdotool", "mousemove", "--sync", str(x), str(y)], check=False)
    pump(0.2)
    sender = subprocess.Popen(["xdotool", "click", button])
    while sender.poll() is None:
        pump(0.01)


def route_clicked_choice(program, workbench):
    """空间清理 by the pointer: a click on the scope choice 自选目录 puts the keyboard on that choice, heard by its name
    (not on a nameless surface behind the page); a click on 首页 with the choice unsaved raises the page's alert on
    its answer 知道了, and Return on it puts the keyboard back on 自选目录, where the person was."""
    session.activate_window(program.title)
    pill = find(workbench, lambda node: node.name == "空间清理" and node.role in BUTTON_ROLES)
    if pill is None:
        return ["no pill opens the cleaning page"]
    click(pill)
    choice = find(workbench, lambda node: node.name == "自选目录" and node.role == Atspi.Role.RADIO_BUTTON, 20.0)
    if choice is None:
        return ["the cleaning page shows no choice 自选目录"]
    program.focused.clear()
    click(choice)
    problems = []
    if not session.focused_within(choice, 5.0):
        heard = focused_anywhere(program)
        problems.append("after a click on 自选目录 the keyboard is on "
                        + (heard.label() if heard is not None else "nothing"))
    home = find(workbench, lambda node: node.name == "首页" and node.role in BUTTON_ROLES)
    if home is None:
        return problems + ["no pill 首页 to leave the page by"]
    click(home)
    answer = find(workbench, lambda node: node.name == "知道了" and node.role in BUTTON_ROLES, 10.0)
    if answer is None:
        return problems + ["leaving with the choice unsaved raises no alert with 知道了"]
    if not session.focused_within(answer, 5.0):
        heard = focused_anywhere(program)
        problems.append("the alert opens with the keyboard on "
                        + (heard.label() if heard is not None else "nothing") + ", not on 知道了")
    key("Return")
    session.dialogs_within(workbench, False)
    choice = find(workbench, lambda node: node.name == "自选目录" and node.role == Atspi.Role.RADIO_BUTTON, 5.0)
    if choice is None or not session.focused_within(choice, 5.0):
        heard = focused_anywhere(program)
        problems.append("after 知道了 the keyboard is on " + (heard.label() if heard is not None else "nothing")
                        + ", not back on 自选目录")
    return problems


def lands_on_page_control(program, workbench, what, seconds=5.0):
    """The problem, if any, with where the keyboard stands after `what`: it must come to rest on a named control of
    the workbench that is not the brand at the header's start (a screen reader would say the product's name, and Tab
    would start over from the header), nor a nameless surface, nor nowhere."""
    deadline = time.monotonic() + seconds
    while True:
        pump(0.2)
        heard = focused_anywhere(program)
        good = (heard is not None and heard.role not in {Atspi.Role.FILLER, Atspi.Role.PANEL}
                and session.SPOKEN.search(heard.name) and not heard.name.startswith("Quorvel"))
        if good or time.monotonic() > deadline:
            break
    if good:
        return None
    return f"after {what} the keyboard is on " + (heard.label() if heard is not None else "nothing")


def route_keyboard_lands(program, workbench):
    """Where the keyboard lands after a change made by keys: 查看日历 by Return on 首页 and Ctrl+, on the page it opened
    move to a page whose first control takes the keyboard; Ctrl+Q and Escape on 退出 Quorvel？ give it back to the
    control it was on."""
    problems = []
    session.activate_window(program.title)
    calendar = find(workbench, lambda node: node.name.startswith("查看日历") and node.role in BUTTON_ROLES, 20.0)
    if calendar is None or not focus_and_press(program, calendar, "Return"):
        return ["首页 offers no 查看日历 to press"]
    if find(workbench, lambda node: node.name.startswith("本月"), 20.0) is None:
        return ["Return on 查看日历 opens no calendar"]
    problem = lands_on_page_control(program, workbench, "Return on 查看日历")
    if problem:
        problems.append(problem)
    key("ctrl+comma")
    if find(workbench, lambda node: node.name.startswith("通用") and node.role in BUTTON_ROLES | {
            Atspi.Role.PAGE_TAB, Atspi.Role.RADIO_BUTTON}, 20.0) is None:
        return problems + ["Ctrl+, opens no settings"]
    problem = lands_on_page_control(program, workbench, "Ctrl+,")
    if problem:
        problems.append(problem)
    # Not the page's first control, where the keyboard would land anyway.
    session.activate_window(program.title)
    for _ in range(3):
        key("Tab")
    pump(0.5)
    before = focused_anywhere(program)
    key("ctrl+q")
    if not session.dialogs_within(workbench, True, 10.0):
        return problems + ["Ctrl+Q asks nothing"]
    key("Escape")
    session.dialogs_within(workbench, False, 10.0)
    problem = lands_on_page_control(program, workbench, "Escape on 退出 Quorvel？")
    heard = focused_anywhere(program)
    if problem:
        problems.append(problem)
    elif before is not None and heard.path != before.path:
        problems.append(f"after Escape on 退出 Quorvel？ the keyboard is on {heard.label()}, not back on "
                        f"{before.label()}")
    return problems


def route_page_notice(program, workbench):
    """A damaged display-preferences.json, then 用量与额度 by Return on 首页's 打开用量与额度: the notice the page raises as it opens is put
    away by Space on 知道了, and the keyboard lands on a control of the page, not the brand."""
    with restarted_over_damaged_display_file(program) as (fresh, workbench):
        opener = find(workbench, lambda node: node.name == "打开用量与额度" and node.role in BUTTON_ROLES, 20.0)
        if opener is None or not focus_and_press(fresh, opener, "Return"):
            return ["首页 offers no 打开用量与额度 to press"]
        done = find(workbench, lambda node: node.name == "知道了" and node.role in BUTTON_ROLES, 20.0)
        if done is None:
            return ["the damaged file raises no notice with 知道了"]
        if not session.focused_within(done, 5.0):
            return ["the notice opens without the keyboard on 知道了"]
        key("space")
        session.dialogs_within(workbench, False, 10.0)
        problem = lands_on_page_control(fresh, workbench, "知道了 on the page's own notice")
        return [problem] if problem else []


def route_kept_editing(program, workbench):
    """网络监控 → 设置预算 by Space → a number typed into the dialog's last field → Escape asks 放弃未保存的修改？ →
    继续编辑 by Space: the keyboard is back on the field the person typed in, not on the dialog's first one."""
    dialog, problem = open_dialog(program, workbench, "网络监控", "network page", "设置预算")
    if problem:
        return [problem]
    # The budget starts switched off, its fields with it.
    switch = find(dialog, lambda node: node.role in {Atspi.Role.CHECK_BOX, Atspi.Role.TOGGLE_BUTTON} and node.enabled)
    if switch is not None and not switch.states.contains(Atspi.StateType.CHECKED):
        focus_and_press(program, switch, "space")
    fields = []
    deadline = time.monotonic() + 10
    while len(fields) < 2 and time.monotonic() < deadline:
        pump(0.2)
        fields = [node for node in walk(dialog) if node.role in FIELD_ROLES and node.enabled]
    if len(fields) < 2:
        if os.environ.get("ATSPI_CHECK_DEBUG"):
            print([node.label() for node in walk(dialog)])
        return [f"the budget dialog shows {len(fields)} fields, not two or more"]
    field = fields[-1]
    if not focus_and_press(program, field, "End", "5"):
        return [f"the field {field.name!r} takes no focus"]
    key("Escape")
    keep = find(workbench, lambda node: node.name == "继续编辑" and node.role in BUTTON_ROLES, 10.0)
    if keep is None:
        return ["Escape over an edit asks no question with 继续编辑"]
    if not session.focused_within(keep, 5.0) and not focus_and_press(program, keep, activate=False):
        return ["继续编辑 takes no focus"]
    key("space")
    if find(workbench, lambda node: node.name == "继续编辑", 0.5) is not None:
        pump(1.0)
    deadline = time.monotonic() + 5
    while True:
        pump(0.2)
        heard = focused_anywhere(program)
        if (heard is not None and heard.role in FIELD_ROLES and heard.name == field.name) or \
                time.monotonic() > deadline:
            break
    problems = []
    if heard is None or heard.role not in FIELD_ROLES or heard.name != field.name:
        problems.append(f"after 继续编辑 the keyboard is on " + (heard.label() if heard is not None else "nothing")
                        + f", not back on {field.label()}")
    key("Escape")
    return problems


def route_launcher_back(program, workbench):
    """From the launcher back to the workbench: 启动器设置 by Space opens the workbench's settings with the keyboard
    on one of its controls; the launcher opened again and closed by Escape leaves the workbench's keyboard on a
    named control, not on the page's nameless surface."""
    problems = []
    panel = program.open_launcher()
    settings = find(panel, lambda node: node.name.startswith("启动器设置") and node.role in BUTTON_ROLES, 10.0)
    if settings is None:
        if os.environ.get("ATSPI_CHECK_DEBUG"):
            print([node.label() for node in walk(panel) if node.role in BUTTON_ROLES])
        return ["the launcher offers no 启动器设置"]
    program.title = "Quorvel 启动器"
    if not focus_and_press(program, settings, "space"):
        return ["启动器设置 takes no focus"]
    program.title = "Quorvel"
    workbench = program.window("Quorvel")
    problem = lands_on_page_control(program, workbench, "启动器设置 in the launcher", 10.0)
    if problem:
        problems.append(problem)
    panel = program.open_launcher()
    session.activate_window("Quorvel 启动器")
    key("Escape")
    deadline = time.monotonic() + 10
    while panel.get_state_set().contains(Atspi.StateType.SHOWING) and time.monotonic() < deadline:
        pump(0.2)
    session.activate_window("Quorvel")
    problem = lands_on_page_control(program, workbench, "Escape in the launcher", 10.0)
    if problem:
        problems.append(problem)
    return problems


def route_refused_connection(program, workbench):
    """A damaged reminders.json, then 日历与提醒 → 来源 by Space → Space on 连接系统日历: the failure is told in 操作未完成,
    and 知道了 by Space gives the keyboard back to 连接系统日历, the switch the person pressed."""
    program.end()
    stored = os.path.join(program_folder(), "Workbench", "Calendar", "reminders.json")
    os.makedirs(os.path.dirname(stored), exist_ok=True)
    if os.path.exists(stored):
        os.replace(stored, stored + ".set-aside")
    with open(stored, "w") as file:
        file.write("damaged {")
    try:
        fresh, workbench = restart(program)
        if not open_page(fresh, workbench, "日历与提醒"):
            return ["no control opens the calendar page"]
        put_notice_away(fresh, workbench, 3.0)
        sources = find(workbench, lambda node: node.name.startswith("来源") and node.role in BUTTON_ROLES, 10.0)
        if sources is None or not focus_and_press(fresh, sources, "space"):
            return ["the calendar offers no 来源 to press"]
        switch = find(workbench, lambda node: node.name.startswith("连接系统日历") and node.focusable, 10.0)
        if switch is None or not focus_and_press(fresh, switch, "space"):
            if os.environ.get("ATSPI_CHECK_DEBUG"):
                print([node.label() for node in walk(workbench) if node.focusable])
            return ["the sources page offers no 连接系统日历 to press"]
        done = find(workbench, lambda node: node.name == "知道了" and node.role in BUTTON_ROLES, 15.0)
        if done is None:
            return ["连接系统日历 over the damaged file raises no 操作未完成 with 知道了"]
        if not session.focused_within(done, 5.0) and not focus_and_press(fresh, done):
            return ["知道了 takes no focus"]
        key("space")
        session.dialogs_within(workbench, False, 10.0)
        deadline = time.monotonic() + 5
        while True:
            pump(0.2)
            heard = focused_anywhere(fresh)
            if (heard is not None and heard.name.startswith("连接系统日历")) or time.monotonic() > deadline:
                break
        if heard is None or not heard.name.startswith("连接系统日历"):
            return ["after 知道了 the keyboard is on " + (heard.label() if heard is not None else "nothing")
                    + ", not back on 连接系统日历"]
        return []
    finally:
        os.remove(stored)
        if os.path.exists(stored + ".set-aside"):
            os.replace(stored + ".set-aside", stored)


def route_home_tab_order(program, workbench):
    """首页 as the window opens: Tab from the window's start meets the window's header first (the brand, the pills,
    the round buttons), all of it, and only then the page below it, as the window reads top to bottom."""
    session.activate_window(program.title)
    pill = find(workbench, lambda node: node.name.split("，")[0] == "首页" and node.role in BUTTON_ROLES)
    if pill is None:
        return ["no pill 首页"]
    _, top, _, height = extents(pill)
    header_bottom = top + height + 12
    # One round of Tab through the window, until a stop comes again.
    stops = []
    for _ in range(60):
        program.focused.clear()
        key("Tab")
        pump(0.1)
        if not program.focused:
            continue
        path = program.focused[-1]
        if any(path == stop[0] for stop in stops):
            break
        node = {node.path: node for node in walk(workbench)}.get(path)
        if node is None:
            continue
        _, y, _, h = extents(node)
        stops.append((path, node.label(), y + h // 2 <= header_bottom))
    if not stops:
        return ["Tab reaches nothing in the window"]
    problems = []
    if not stops[0][2]:
        problems.append("the first Tab stop is the page's " + stops[0][1] + ", not the window's header")
    # Around the round the header is one run and the page another: a header control between page controls is out
    # of the reading order.
    changes = sum(1 for index in range(len(stops)) if stops[index][2] != stops[index - 1][2])
    if changes > 2:
        problems.append("the header and the page take turns in the Tab order: "
                        + ", ".join(("header " if header else "page ") + label for _, label, header in stops))
    return problems


def list_rows(program):
    """The rows of a shown choice list, as (window, rows): the window of the program that holds list items."""
    for window in program.windows():
        rows = [node for node in walk(window) if node.role == Atspi.Role.LIST_ITEM]
        if rows:
            return window, rows
    return None, []


def check_choice_list(program, select, steps):
    """Opens `select` by Space and reads its list: the rows are named by their titles alone, the chosen one says so
    by its selected state, the keys start on it, and each of `steps` Down presses makes the next row the focus a
    screen reader hears of and finds from the root."""
    label = select.name
    if not focus_and_press(program, select, "space"):
        return [f"{label}: the select takes no focus"]
    window, rows = None, []
    deadline = time.monotonic() + 10
    while not rows and time.monotonic() < deadline:
        pump(0.2)
        window, rows = list_rows(program)
    if not rows:
        return [f"{label}: Space opens no list with rows in the tree"]
    problems = []
    names = [row.name for row in rows]
    if any("，" in name for name in names):
        problems.append(f"{label}: the rows are named {names}, not by their titles")
    chosen = [row.name for row in rows if row.states.contains(Atspi.StateType.SELECTED)]
    if len(chosen) != 1:
        problems.append(f"{label}: {len(chosen)} rows say they are chosen ({chosen}), not the one chosen row")
    focused = focused_anywhere(program)
    if focused is None or focused.role != Atspi.Role.LIST_ITEM or [focused.name] != chosen:
        problems.append(f"{label}: the list opens with the focus on "
                        f"{focused.label() if focused is not None else 'nothing'}, not on the chosen row {chosen}")
    index = names.index(focused.name) if focused is not None and focused.name in names else 0
    for _ in range(steps):
        program.focused.clear()
        key("Down")
        index = min(index + 1, len(rows) - 1)
        heard = session.focus_lands(program, walk(window), 5.0)
        focused = focused_anywhere(program)
        by_path = {node.path: node for node in walk(window)}
        if heard is None or by_path[heard].name != names[index]:
            problems.append(f"{label}: after Down the screen reader hears of "
                            f"{by_path[heard].label() if heard is not None else 'no focus'}, not row {names[index]!r}")
        if focused is None or focused.role != Atspi.Role.LIST_ITEM or focused.name != names[index]:
            problems.append(f"{label}: after Down the focus is on "
                            f"{focused.label() if focused is not None else 'nothing'}, not row {names[index]!r}")
    key("Escape")
    pump(0.5)
    return problems


def route_choice_lists(program, workbench):
    """设置 › 顶部入口 and 网络监控 › 实时接口: the kit's choice list opened by Space tells a screen reader the row the
    arrows are on as the focus, move by move, names its rows by their titles and marks the chosen one selected."""
    problems = []
    if not open_page(program, workbench, "设置"):
        return ["no control opens the settings page"]
    select = find(workbench, lambda node: node.name.startswith("顶部入口") and node.role in {
        Atspi.Role.COMBO_BOX, Atspi.Role.PUSH_BUTTON} and node.enabled, 20.0)
    if select is None:
        problems.append("the settings page shows no enabled select 顶部入口")
    else:
        problems += check_choice_list(program, select, 2)
    session.activate_window(program.title)
    if not open_page(program, workbench, "网络监控"):
        return problems + ["no control opens the network page"]
    select = find(workbench, lambda node: node.name.startswith("实时接口") and node.role in {
        Atspi.Role.COMBO_BOX, Atspi.Role.PUSH_BUTTON}, 20.0)
    if select is None:
        return problems + ["the network page shows no select 实时接口"]
    return problems + check_choice_list(program, select, 0)


def focused_label(program):
    focused = focused_anywhere(program)
    return focused.label() if focused is not None else "nothing"


def route_appearance_popover(program, workbench):
    """首页's 外观主题 by keys: Space opens the pop-over with the keyboard on the chosen look (not on its frame), the
    arrows move through the grid of looks (from 墨金: right, up, left, down, right), and Return on 靛海微光 chooses it and
    puts the keyboard back on 外观主题; opened by a click, Return on a look also puts the keyboard on 外观主题."""
    if find(workbench, lambda node: node.name.startswith("外观主题") and node.role in BUTTON_ROLES, 20.0) is None:
        return ["the start page shows no button 外观主题"]
    opener = tab_to(program, workbench, lambda node: node.name.startswith("外观主题"))
    if opener is None:
        return ["Tab never reaches 外观主题"]
    key("space")
    looks = None
    deadline = time.monotonic() + 10
    while looks is None and time.monotonic() < deadline:
        pump(0.2)
        for window in program.windows():
            found = [node for node in walk(window) if node.role == Atspi.Role.RADIO_BUTTON]
            if len(found) >= 7:
                looks = found
    if looks is None:
        return ["Space on 外观主题 shows no pop-over with the looks"]
    problems = []
    chosen = [look.name for look in looks if look.states.contains(Atspi.StateType.CHECKED)]
    focused = focused_anywhere(program)
    if focused is None or focused.role != Atspi.Role.RADIO_BUTTON or [focused.name] != chosen:
        problems.append(f"the pop-over opens with the keyboard on {focused_label(program)}, not on the chosen look "
                        f"{chosen}")
    reached = []
    for name in ("Right", "Up", "Left", "Down", "Right"):
        before = focused_anywhere(program)
        program.focused.clear()
        key(name)
        pump(0.3)
        after = focused_anywhere(program)
        if after is None or after.role != Atspi.Role.RADIO_BUTTON or (before is not None and after.name == before.name):
            problems.append(f"{name} in the pop-over leaves the keyboard on {focused_label(program)}")
        elif after is not None:
            reached.append(after.name)
    program.focused.clear()
    key("Return")
    pump(0.5)
    opener = find(workbench, lambda node: node.name == "外观主题，靛海微光" and node.role in BUTTON_ROLES, 10.0)
    if opener is None:
        problems.append("Return on 靛海微光 does not choose it")
    if opener is None or not session.focused_within(opener, 5.0):
        problems.append(f"after Return on a look the keyboard is on {focused_label(program)}, not on 外观主题")
    # Opened by the pointer while the keyboard is on another control: Return on a look gives the keyboard to
    # 外观主题, where the pop-over came from, not back to what held it before.
    if opener is None:
        return problems
    key("Tab")
    pump(0.3)
    click(opener)
    back = None
    deadline = time.monotonic() + 10
    while back is None and time.monotonic() < deadline:
        pump(0.2)
        focused = focused_anywhere(program)
        if focused is not None and focused.role == Atspi.Role.RADIO_BUTTON and focused.name == "靛海微光":
            back = focused
    if back is None:
        return problems + [f"a click on 外观主题 opens the pop-over with the keyboard on {focused_label(program)}, "
                           "not on the chosen look 靛海微光"]
    key("Left")
    key("Return")
    opener = find(workbench, lambda node: node.name == "外观主题，墨金" and node.role in BUTTON_ROLES, 10.0)
    if opener is None or not session.focused_within(opener, 5.0):
        problems.append(f"after a click on 外观主题 and Return on 墨金 the keyboard is on {focused_label(program)}, "
                        "not on 外观主题")
    return problems


def date_group_at_minimum(workbench, where):
    """The window made as narrow and low as it goes (900 × 620): the bar's date group still reads its date and its
    weather line whole, on every page."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Quorvel$"], capture_output=True,
                           text=True, check=False).stdout.split()
    if not found:
        return [f"{where}: no window Quorvel to make narrow"]
    subprocess.run(["xdotool", "windowsize", "--sync", found[0], "900", "620"], check=False)
    lines = []
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        pump(0.2)
        if extents(workbench)[2] != 900:
            continue
        group = [node for node in walk(workbench) if node.name == "日期、时间与天气"]
        lines = [node for node in (walk(group[0].accessible) if group else [])
                 if node.role == Atspi.Role.LABEL and node.name]
        if len(lines) >= 2 and not any("…" in node.name for node in lines):
            break
    shown = [node.name for node in lines]
    if extents(workbench)[2] != 900:
        return [f"{where}: the window did not become 900 wide"]
    if not any("日 周" in name for name in shown) or any("…" in name for name in shown):
        return [f"{where}: at 900 × 620 the bar's date group reads {shown}, not its date and weather whole"]
    return []


def route_card_menu(program, workbench):
    """The desktop card 这台电脑, switched on in 设置 › 桌面组件: its button 这台电脑设置 opens a menu on the bus whose
    items are menu items, with the keyboard on the first of them, and Down moves it to the next."""
    narrow = date_group_at_minimum(workbench, "首页")
    if not open_page(program, workbench, "设置"):
        return narrow + ["no control opens the settings page"]
    narrow += date_group_at_minimum(workbench, "设置")
    nodes = walk(workbench)
    if not (session.press(nodes, "桌面组件", Atspi.Role.PAGE_TAB) or session.press(nodes, "桌面组件")
            or session.press(nodes, "桌面组件", Atspi.Role.RADIO_BUTTON)):
        return narrow + ["the settings page has no 桌面组件 tab"]
    switch = find(workbench, lambda node: node.name == "显示这台电脑" and node.role in {
        Atspi.Role.CHECK_BOX, Atspi.Role.TOGGLE_BUTTON}, 20.0)
    if switch is None:
        return narrow + ["桌面组件 shows no switch 显示这台电脑"]
    # The size select is heard by its own title, which says what it sizes, not by its row's short one.
    sizes = [node for node in walk(workbench) if node.role == Atspi.Role.COMBO_BOX and node.name in {"大小", "组件大小"}]
    problems = []
    if not sizes or any(node.name != "组件大小" for node in sizes):
        problems.append(f"桌面组件's size selects are heard as {sorted({node.name for node in sizes})}, not 组件大小")
    if not switch.states.contains(Atspi.StateType.CHECKED):
        click(switch)
    opener = None
    deadline = time.monotonic() + 20
    while opener is None and time.monotonic() < deadline:
        pump(0.2)
        for window in program.windows():
            found = [node for node in walk(window) if node.name == "这台电脑设置" and node.role in BUTTON_ROLES]
            opener = found[0] if found else opener
    if opener is None:
        return narrow + problems + ["the card 这台电脑 shows no button 这台电脑设置"]
    # The card lets clicks through to the desktop (鼠标穿透 in the data): its button is pressed as a screen reader
    # presses it.
    program.focused.clear()
    session.press([opener], opener.name, opener.role)
    titles = ["组件设置", "悬浮置顶", "锁定位置"]
    menu, items = None, []
    deadline = time.monotonic() + 10
    while menu is None and time.monotonic() < deadline:
        pump(0.2)
        for window in program.windows():
            found = [node for node in walk(window) if node.role == Atspi.Role.MENU_ITEM]
            if all(any(item.name == title for item in found) for title in titles):
                menu, items = window, found
    if menu is None:
        return narrow + problems + [f"the card's menu with the menu items {titles} is not in the tree"]
    if not any(node.role in {Atspi.Role.MENU, Atspi.Role.POPUP_MENU} and node.name == "这台电脑设置"
               for node in walk(menu)):
        problems.append("the card's menu is no menu named 这台电脑设置 on the bus")
    focused = focused_anywhere(program)
    if focused is None or focused.role != Atspi.Role.MENU_ITEM or focused.name != items[0].name:
        problems.append(f"the card's menu opens with the keyboard on {focused_label(program)}, not on {items[0].name}")
    program.focused.clear()
    key("Down")
    heard = session.focus_lands(program, walk(menu), 5.0)
    focused = focused_anywhere(program)
    if heard is None or focused is None or focused.role != Atspi.Role.MENU_ITEM or focused.name != items[1].name:
        problems.append(f"after Down in the card's menu the keyboard is on {focused_label(program)}, "
                        f"not on {items[1].name}")
    key("Escape")
    pump(0.5)
    problems += card_menu_keeps_the_active_window(program, opener)
    return narrow + problems + island_card_names(program)


def active_window():
    """The window the window manager reports active, as the X server holds it, or None."""
    printed = subprocess.run(["xprop", "-root", "_NET_ACTIVE_WINDOW"], capture_output=True, text=True,
                             check=False).stdout
    found = re.search(r"0x[0-9a-fA-F]+", printed)
    return int(found.group(0), 16) if found else None


def card_menu_keeps_the_active_window(program, opener):
    """With the desktop in use (a window of the desktop's type, as a file manager draws the desktop, clicked), the
    card's menu closed by Escape or by a row that opens no page hands the keyboard back to the desktop, not to the
    workbench the window manager would pick; 组件设置 brings the workbench forward on purpose."""
    other = subprocess.Popen(["xmessage", "-title", "quorvel-test-desktop", "-geometry", "320x120+80+640", "桌面"],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    problems = []
    try:
        window = None
        deadline = time.monotonic() + 10
        while window is None and time.monotonic() < deadline:
            pump(0.2)
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^quorvel-test-desktop$"],
                                   capture_output=True, text=True, check=False).stdout.split()
            window = int(found[0]) if found else None
        if window is None:
            return ["the desktop's window never showed"]
        # Made a desktop window as the window manager takes it in, with its process named as a desktop's is.
        subprocess.run(["xdotool", "windowunmap", "--sync", str(window)], check=False)
        for prop, form, value in (("_NET_WM_WINDOW_TYPE", "32a", "_NET_WM_WINDOW_TYPE_DESKTOP"),
                                  ("_NET_WM_PID", "32c", str(other.pid))):
            subprocess.run(["xprop", "-id", str(window), "-f", prop, form, "-set", prop, value], check=False)
        subprocess.run(["xdotool", "windowmap", "--sync", str(window)], check=False)
        workbench = program.window("Quorvel")
        for choice in (None, "锁定位置", "组件设置"):
            label = choice or "Escape"
            # The person clicks the desktop, then presses the card's menu button.
            subprocess.run(["xdotool", "mousemove", "240", "700", "click", "1"], check=False)
            deadline = time.monotonic() + 10
            while active_window() != window and time.monotonic() < deadline:
                pump(0.1)
            if active_window() != window:
                return problems + [f"a click on the desktop did not make it the active window ({label})"]
            session.press([opener], opener.name, opener.role)
            items = []
            deadline = time.monotonic() + 10
            while not any(node.states.contains(Atspi.StateType.FOCUSED) for node in items) and \
                    time.monotonic() < deadline:
                pump(0.2)
                items = [node for each in program.windows() for node in walk(each)
                         if node.role == Atspi.Role.MENU_ITEM]
            if not any(node.states.contains(Atspi.StateType.FOCUSED) for node in items):
                return problems + [f"the card's menu opened from the desktop has no keyboard ({label})"]
            if choice is None:
                key("Escape")
            elif choice == "组件设置":
                key("Return")
            elif not session.press(items, choice, Atspi.Role.MENU_ITEM):
                return problems + [f"the card's menu offers no {choice}"]
            # The menu had the keyboard: the desktop is the active window again only once it was handed back.
            opens_page = choice == "组件设置"
            deadline = time.monotonic() + 10
            while time.monotonic() < deadline:
                pump(0.2)
                if opens_page and workbench.get_state_set().contains(Atspi.StateType.ACTIVE):
                    break
                if not opens_page and active_window() == window:
                    break
            if opens_page and not workbench.get_state_set().contains(Atspi.StateType.ACTIVE):
                problems.append(f"{choice} in the card's menu leaves the workbench without the keyboard")
            elif not opens_page and active_window() != window:
                problems.append(f"{label} on the card's menu opened from the desktop gives the keyboard to "
                                f"{focused_label(program)}, not back to the desktop")
    finally:
        other.terminate()
        other.wait()
    return problems


def island_window(program):
    for window in program.windows():
        if window.get_name() == "Quorvel 灵动岛" and window.get_state_set().contains(Atspi.StateType.SHOWING):
            return window
    return None


def island_card_names(program):
    """The top edge's island, opened by a rest of the pointer at the top centre as a person opens it: its Mini cards
    are heard with their readings joined by "；", never two of them in a row or one at the end, whatever reading has
    no status yet."""
    island = None
    deadline = time.monotonic() + 30
    while island is None and time.monotonic() < deadline:
        # Seen below the top once, then a rest at the top centre.
        subprocess.run(["xdotool", "mousemove", "960", "600", "sleep", "0.1", "mousemove", "960", "0"], check=False)
        rest = time.monotonic() + 2
        while island is None and time.monotonic() < rest:
            pump(0.1)
            island = island_window(program)
    if island is None:
        return ["a rest at the top centre opened no island on the bus"]
    cards = []
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline and not any(node.name.startswith("打开存储与内存，") for node in cards):
        pump(0.2)
        cards = [node for node in walk(island) if node.name.startswith("打开") and "，" in node.name]
    problems = []
    if not any(node.name.startswith("打开存储与内存，") for node in cards):
        problems.append(f"the island holds no card 打开存储与内存 (cards: {[node.name for node in cards]})")
    for node in cards:
        if "；；" in node.name or node.name.endswith("；"):
            problems.append(f"the island's card is heard as {node.name!r}")
    subprocess.run(["xdotool", "mousemove", "960", "900"], check=False)
    return problems


def keyboard_on(program, test, seconds=5.0):
    """The element that holds the keyboard once `test` holds for it, else the one that holds it after `seconds`."""
    deadline = time.monotonic() + seconds
    while True:
        pump(0.2)
        heard = focused_anywhere(program)
        if (heard is not None and test(heard)) or time.monotonic() > deadline:
            return heard


def said(node):
    return node.label() if node is not None else "nothing"


TOGGLE_ROLES = {Atspi.Role.CHECK_BOX, Atspi.Role.TOGGLE_BUTTON} | BUTTON_ROLES


def route_home_reminder_place(program, workbench):
    """首页's 待办事项 by keys: Space on a row's toggle completes it and leaves the keyboard on the toggle of the row now
    standing there; Return on 撤销 leaves it on the card's footer button; the editor opened from a row's title and
    put away by Escape gives it back to that title; a toggle of the day's list keeps it on the same toggle."""
    problems = []
    session.activate_window(program.title)
    toggle = find(workbench, lambda node: node.name == "完成交水电费" and node.role in TOGGLE_ROLES, 20.0)
    if toggle is None or not focus_and_press(program, toggle, "space"):
        return ["首页's list shows no toggle 完成交水电费 to press"]
    if find(workbench, lambda node: "已完成「交水电费」" in node.name, 10.0) is None:
        return ["Space on 完成交水电费 completes nothing"]
    heard = keyboard_on(program, lambda node: node.name == "完成整理发票")
    if heard is None or heard.name != "完成整理发票":
        problems.append(f"after Space on 完成交水电费 the keyboard is on {said(heard)}, not on 完成整理发票")
    undo = find(workbench, lambda node: node.name == "撤销" and node.role in BUTTON_ROLES, 10.0)
    if undo is None or not focus_and_press(program, undo, "Return"):
        return problems + ["the list's footer shows no 撤销 to press"]
    if find(workbench, lambda node: node.name == "完成交水电费", 10.0) is None:
        return problems + ["Return on 撤销 brings 交水电费 back to nothing"]
    heard = keyboard_on(program, lambda node: node.name == "查看日历")
    if heard is None or heard.name != "查看日历":
        problems.append(f"after Return on 撤销 the keyboard is on {said(heard)}, not on the footer's 查看日历")
    title = find(workbench, lambda node: node.name == "整理发票" and node.role in BUTTON_ROLES, 10.0)
    if title is None or not focus_and_press(program, title, "Return"):
        return problems + ["the list shows no title 整理发票 to open"]
    if not session.dialogs_within(workbench, True, 10.0):
        return problems + ["Return on 整理发票 opens no editor"]
    key("Escape")
    session.dialogs_within(workbench, False, 10.0)
    heard = keyboard_on(program, lambda node: node.name == "整理发票" and node.role in BUTTON_ROLES)
    if heard is None or heard.name != "整理发票":
        problems.append(f"after Escape on the editor the keyboard is on {said(heard)}, not back on 整理发票")
    # The day's list: today's cell of the month, then its entry's toggle (the one beside the list's own).
    listed = find(workbench, lambda node: node.name == "完成交水电费" and node.role in TOGGLE_ROLES, 10.0)
    if listed is None:
        return problems + ["撤销 brings no toggle 完成交水电费 back"]
    listed_at = extents(listed)
    day = find(workbench, lambda node: node.role in TOGGLE_ROLES and "今天" in node.description + node.name, 10.0)
    if day is None or not focus_and_press(program, day, "space"):
        return problems + ["the calendar card shows no day cell for today"]
    titles = [node for node in walk(workbench) if node.name == "完成交水电费" and node.role in TOGGLE_ROLES]
    deadline = time.monotonic() + 10
    while len(titles) < 2 and time.monotonic() < deadline:
        pump(0.2)
        titles = [node for node in walk(workbench) if node.name == "完成交水电费" and node.role in TOGGLE_ROLES]
    if len(titles) < 2:
        return problems + ["today's details show no toggle 完成交水电费"]
    agenda = next((node for node in titles if extents(node) != listed_at), titles[0])
    if not focus_and_press(program, agenda, "space"):
        return problems + ["the day's toggle 完成交水电费 takes no focus"]
    heard = keyboard_on(program, lambda node: node.name == "恢复交水电费", 8.0)
    if heard is None or heard.name != "恢复交水电费":
        problems.append(f"after Space on the day's 完成交水电费 the keyboard is on {said(heard)}, not on its toggle "
                        "恢复交水电费")
    return problems


# A desktop notification server of the session's own, in a process of its own (the program asks it synchronously,
# while this script may be waiting on the program): it answers every call and shows nothing.
NOTIFICATION_SERVER = r'''
import gi
gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib
XML = """<node><interface name="org.freedesktop.Notifications">
<method name="GetServerInformation"><arg type="s" direction="out"/><arg type="s" direction="out"/>
<arg type="s" direction="out"/><arg type="s" direction="out"/></method>
<method name="GetCapabilities"><arg type="as" direction="out"/></method>
<method name="Notify"><arg type="s"/><arg type="u"/><arg type="s"/><arg type="s"/><arg type="s"/><arg type="as"/>
<arg type="a{sv}"/><arg type="i"/><arg type="u" direction="out"/></method>
<method name="CloseNotification"><arg type="u"/></method></interface></node>"""
ANSWERS = {"GetServerInformation": GLib.Variant("(ssss)", ("check", "quorvel", "1", "1.2")),
           "GetCapabilities": GLib.Variant("(as)", (["body"],)), "Notify": GLib.Variant("(u)", (1,))}
def call(connection, sender, path, interface, method, parameters, invocation):
    invocation.return_value(ANSWERS.get(method))
def acquired(connection, name):
    connection.register_object("/org/freedesktop/Notifications", Gio.DBusNodeInfo.new_for_xml(XML).interfaces[0],
                               call, None, None)
Gio.bus_own_name(Gio.BusType.SESSION, "org.freedesktop.Notifications", Gio.BusNameOwnerFlags.NONE, acquired,
                 None, None)
GLib.MainLoop().run()
'''


def notification_server():
    """Starts the session's notification server and waits until its name is on the bus; the process, to end."""
    server = subprocess.Popen([sys.executable, "-c", NOTIFICATION_SERVER])
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        owner = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                                "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                                "string:org.freedesktop.Notifications"], capture_output=True, text=True)
        if "boolean true" in owner.stdout:
            break
        time.sleep(0.1)
    return server


def route_calendar_sources_place(program, workbench):
    """日历与提醒 → 来源 by Return: the keyboard lands on the sources page's 返回日历与提醒; 管理通知 → 允许通知 by
    Space leaves it on the button now named 已允许 · 管理; Return on 返回日历与提醒 gives it back to 来源."""
    server = notification_server()
    try:
        return sources_place(program, workbench)
    finally:
        server.terminate()
        server.wait()


def sources_place(program, workbench):
    if not open_page(program, workbench, "日历与提醒"):
        return ["no control opens the calendar page"]
    sources = find(workbench, lambda node: node.name == "来源" and node.role in BUTTON_ROLES, 20.0)
    if sources is None or not focus_and_press(program, sources, "Return"):
        return ["the calendar page shows no 来源 to press"]
    problems = []
    back = find(workbench, lambda node: node.name == "返回日历与提醒" and node.role in BUTTON_ROLES, 10.0)
    if back is None:
        return ["Return on 来源 opens no sources page with 返回日历与提醒"]
    heard = keyboard_on(program, lambda node: node.name == "返回日历与提醒")
    if heard is None or heard.name != "返回日历与提醒":
        problems.append(f"after Return on 来源 the keyboard is on {said(heard)}, not on 返回日历与提醒")
    manage = find(workbench, lambda node: node.name == "管理通知" and node.role in BUTTON_ROLES, 10.0)
    if manage is None or not focus_and_press(program, manage, "space"):
        return problems + ["the sources page shows no 管理通知 to press"]
    allow = find(workbench, lambda node: node.name == "允许通知" and node.role in BUTTON_ROLES, 10.0)
    if allow is None or not focus_and_press(program, allow, "space", activate=False):
        return problems + ["提醒通知 offers no 允许通知 to press"]
    session.dialogs_within(workbench, False, 10.0)
    if find(workbench, lambda node: node.name == "已允许 · 管理" and node.role in BUTTON_ROLES, 10.0) is None:
        return problems + ["允许通知 allows nothing: no button reads 已允许 · 管理"]
    heard = keyboard_on(program, lambda node: node.name == "已允许 · 管理")
    if heard is None or heard.name != "已允许 · 管理":
        problems.append(f"after 允许通知 the keyboard is on {said(heard)}, not on 已允许 · 管理")
    back = find(workbench, lambda node: node.name == "返回日历与提醒" and node.role in BUTTON_ROLES, 10.0)
    if back is None or not focus_and_press(program, back, "Return"):
        return problems + ["the sources page's 返回日历与提醒 takes no focus"]
    heard = keyboard_on(program, lambda node: node.name == "来源")
    if heard is None or heard.name != "来源":
        problems.append(f"after Return on 返回日历与提醒 the keyboard is on {said(heard)}, not back on 来源")
    return problems


ROUTES = {
    "home-reminder-place": route_home_reminder_place,
    "calendar-sources-place": route_calendar_sources_place,
    "home-tab-order": route_home_tab_order,
    "refused-connection": route_refused_connection,
    "launcher-back": route_launcher_back,
    "kept-editing": route_kept_editing,
    "keyboard-lands": route_keyboard_lands,
    "page-notice": route_page_notice,
    "appearance-popover": route_appearance_popover,
    "card-menu": route_card_menu,
    "choice-lists": route_choice_lists,
    "clicked-choice": route_clicked_choice,
    "refused-filter": route_refused_filter,
    "new-task-failure": route_new_task_failure,
    "calendar-source": route_calendar_source,
    "refused-picture": route_refused_picture,
    "sessions-folder-message": route_sessions_folder_message,
    "fingerprint-row": route_fingerprint_row,
    "connection-fields": route_connection_fields,
    "process-menu": route_process_menu,
    "launcher-menus": route_launcher_menus,
    "launcher-list-keys": route_launcher_list_keys,
    "binding-editor-keys": route_binding_editor_keys,
    "startup-problems": route_startup_problems,
}


def write_applications(home):
    """Menu entries for the applications view: a calculator whose program only notes it ran."""
    data = os.environ.get("XDG_DATA_HOME", os.path.join(home, ".local", "share"))
    os.makedirs(os.path.join(data, "applications"), exist_ok=True)
    program = os.path.join(home, "calculator.sh")
    with open(program, "w") as file:
        file.write("#!/bin/sh\nexit 0\n")
    os.chmod(program, 0o755)
    with open(os.path.join(data, "applications", "calculator.desktop"), "w") as file:
        file.write(f"[Desktop Entry]\nType=Application\nName=计算器\nExec={program}\n")


def main():
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    program_path = sys.argv[1]
    asked = [argument for argument in sys.argv[2:] if not argument.startswith("--share=")]
    routes = asked or list(ROUTES)
    # --share=K/N takes every N-th route from the K-th, so that the routes run as N tests beside each other.
    for argument in sys.argv[2:]:
        if argument.startswith("--share="):
            share, shares = (int(part) for part in argument[len("--share="):].split("/"))
            routes = routes[share - 1::shares]
    failures = []
    with session.accessibility_bus(fixture=True):
        write_applications(os.environ["HOME"])
        for route in routes:
            # Each route starts from the program's first window, on a program of its own.
            with session.running(program_path) as (program, workbench):
                program.title = "Quorvel"
                for problem in ROUTES[route](program, workbench):
                    failures.append(f"{route}: {problem}")
            print(f"route {route}: done", flush=True)
    return session.report(failures, f"{len(routes)} routes, ")


if __name__ == "__main__":
    sys.exit(main())
