#!/usr/bin/python3
"""Escape in every search and filter field of the workbench, pressed in the running program as a person does.

Run inside a desktop session of its own (scripts/with-desktop-session.sh with an isolated bus and home folder): it
starts the session's accessibility bus and the program, and for each field of the table below goes there from the
start page by the controls a person presses (through the screen reader's actions), gives the field the keyboard,
types a query with real keys (XTest), and presses Escape: the query must be gone while the dialog or the page that
holds the field is still there. Then a second Escape, on the now empty field, must do what Escape does there without
a search: close the dialog, leave the page, or (where nothing takes it) nothing at all.
Usage: search-escape-check.py PROGRAM
"""

import os
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

import quorvel_session as session  # noqa: E402

FIELD_ROLES = {Atspi.Role.ENTRY, Atspi.Role.TEXT}


def wait_gone(workbench, name, roles=None, seconds=10.0):
    deadline = time.monotonic() + seconds
    while True:
        if not session.named(workbench, name, roles):
            return True
        if time.monotonic() > deadline:
            return False
        session.pump(0.2)


def field_text(node):
    try:
        text = node.accessible.get_text_iface()
        return text.get_text(0, -1) if text is not None else None
    except GLib.Error:
        return None


def wait_text(node, wanted, seconds=8.0):
    """The field's text once it reads `wanted`, or as it reads after `seconds` (None once the field is gone)."""
    deadline = time.monotonic() + seconds
    while True:
        typed = field_text(node)
        if typed == wanted or time.monotonic() > deadline:
            return typed
        session.pump(0.05)


def press_button(workbench, name, role=Atspi.Role.PUSH_BUTTON, seconds=15.0):
    """Presses the button `name` once it shows."""
    found = session.wait_named(workbench, name, {role}, seconds)
    return bool(found) and session.press(found, name, role)


def go_to_page(workbench, page):
    nodes = session.walk(workbench)
    current = [node for node in nodes if node.name == page + "，当前页面" and node.role in session.BUTTON_ROLES]
    pressed = session.press(nodes, page) or (current and session.press(current, current[0].name))
    session.settle(workbench, 0.8)
    return pressed


def dialog_shown(name):
    return lambda workbench: bool(session.named(workbench, name, {Atspi.Role.DIALOG}))


def dialog_gone(name):
    return lambda workbench: wait_gone(workbench, name, {Atspi.Role.DIALOG})


def button_shown(name):
    return lambda workbench: bool(session.named(workbench, name, session.BUTTON_ROLES))


def button_gone(name):
    return lambda workbench: wait_gone(workbench, name, session.BUTTON_ROLES)


# --- the routes, from wherever the previous case left the window ---

def open_weather(program, workbench):
    if not go_to_page(workbench, "首页"):
        return False
    openers = [node for node in session.walk(workbench) if node.description.endswith("，点击设置日期与城市")
               and node.role in session.BUTTON_ROLES]
    return bool(openers) and session.press(openers, openers[0].name)


def open_all_reminders(program, workbench):
    return go_to_page(workbench, "日历与提醒") and press_button(workbench, "查看全部待办")


def open_binding_editor(program, workbench):
    return (go_to_page(workbench, "首页") and press_button(workbench, "设置") and press_button(workbench, "启动器")
            and press_button(workbench, "管理绑定") and press_button(workbench, "绑定 1"))


def close_binding_manager(program, workbench):
    session.press(session.walk(workbench), "完成")
    wait_gone(workbench, "按键绑定", {Atspi.Role.DIALOG})


def open_cleaning_history(program, workbench):
    return go_to_page(workbench, "空间清理") and press_button(workbench, "清理记录")


def open_cleaning_results(program, workbench):
    if not go_to_page(workbench, "空间清理"):
        return False
    # Back on the start page first when an earlier case left a sub-page showing.
    for back in ("返回空间清理", "返回扫描设置"):
        if session.named(workbench, back, session.BUTTON_ROLES):
            session.press(session.walk(workbench), back)
            session.settle(workbench, 0.5)
    return press_button(workbench, "开始扫描") and bool(session.wait_named(workbench, "返回扫描设置", session.BUTTON_ROLES, 60))


def open_processes(program, workbench):
    return (go_to_page(workbench, "设备状态") and press_button(workbench, "活跃进程卡片")
            and bool(session.wait_named(workbench, "按PID排序", session.BUTTON_ROLES, 15)))


def open_private_space(program, workbench):
    if not go_to_page(workbench, "私密空间"):
        return False
    problems = session.fill_private_space(program, workbench)
    if problems:
        print("\n".join(f"  set-up: {problem}" for problem in problems))
    return bool(session.wait_named(workbench, "搜索标题", FIELD_ROLES, 30))


class Case:
    def __init__(self, name, route, field, query, kept, second, after=None):
        self.name = name
        self.route = route
        self.field = field
        self.query = query
        # What still shows once Escape cleared the query; what a second Escape on the empty field leads to (None:
        # that Escape is not this field's business and is not judged); what puts the window back afterwards.
        self.kept = kept
        self.second = second
        self.after = after


CASES = [
    Case("城市、天气与时间 · 搜索城市", open_weather, "搜索城市", "shang",
         dialog_shown("城市、天气与时间"), dialog_gone("城市、天气与时间")),
    Case("全部待办 · 搜索标题、备注与来源", open_all_reminders, "搜索标题、备注与来源", "xq",
         dialog_shown("全部待办"), dialog_gone("全部待办")),
    Case("绑定按键 1 · 搜索应用（名称或首字母）", open_binding_editor, "搜索应用", "vi",
         dialog_shown("绑定按键 1"), dialog_gone("绑定按键 1"), close_binding_manager),
    Case("设备状态 · 进程 · 搜索名称或 PID", open_processes, "搜索名称或 PID", "zzq",
         button_shown("按PID排序"), button_gone("按PID排序")),
    Case("空间清理 · 清理记录 · 搜索清理记录", open_cleaning_history, "搜索清理记录", "zz",
         button_shown("返回空间清理"), None),
    Case("空间清理 · 扫描结果 · 搜索名称或目录", open_cleaning_results, "搜索名称或目录", "zzz",
         button_shown("返回扫描设置"), None),
    Case("私密空间 · 搜索标题", open_private_space, "搜索标题", "zzz",
         button_shown("新建文本"), None),
]


def run_case(program, workbench, case):
    """The problems met in one case."""
    session.activate_window("Quorvel")
    if not case.route(program, workbench):
        return ["the route to the field failed"]
    found = session.wait_named(workbench, case.field, FIELD_ROLES)
    if not found:
        return [f"no field named {case.field!r} shows (an unnamed field is not found by a screen reader either)"]
    field = found[0]
    session.activate_window("Quorvel")
    if not session.grab(field) or not session.focused_within(field, 5.0):
        return ["the field takes no keyboard focus"]
    session.pump(0.2)
    session.type_into(field, case.query)
    if wait_text(field, case.query) != case.query:
        return [f"typed {case.query!r}, the field reads {field_text(field)!r}"]
    problems = []
    session.key("Escape")
    after = wait_text(field, "")
    if after is None:
        problems.append("Escape with a query took the field away")
    elif after != "":
        problems.append(f"Escape left the query: the field reads {after!r}")
    session.pump(0.5)
    if not case.kept(workbench):
        problems.append("Escape with a query closed the dialog or left the page")
        return problems
    if problems:
        return problems
    if case.second is not None:
        session.key("Escape")
        if not case.second(workbench):
            problems.append("a second Escape on the empty field did not close the dialog or leave the page")
    if case.after is not None:
        case.after(program, workbench)
    return problems


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    only = [name for name in os.environ.get("SEARCH_ESCAPE_CASES", "").split(",") if name]
    failures = []
    with session.accessibility_bus(), session.running(sys.argv[1], settle_for=1.0) as (program, workbench):
        for case in CASES:
            if only and not any(part in case.name for part in only):
                continue
            problems = run_case(program, workbench, case)
            print(f"{'FAIL' if problems else 'ok  '} {case.name}")
            failures += [f"{case.name}: {problem}" for problem in problems]
            for problem in problems:
                print(f"     {problem}")
            # A case that failed may leave a dialog open: the next one starts without it.
            for _ in range(3):
                if not [node for node in session.walk(workbench) if node.role == Atspi.Role.DIALOG]:
                    break
                session.key("Escape")
                session.pump(0.5)
    return session.report(failures, told=True)


if __name__ == "__main__":
    sys.exit(main())
