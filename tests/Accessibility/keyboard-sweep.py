#!/usr/bin/python3
"""Sweeps the key rules over the running Quorvel: every page, its sub-pages and the dialogs they open.

Run inside a desktop session of its own (scripts/with-desktop-session.sh with an isolated bus and home folder), as
atspi-tree-check.py is: it writes the same filled data, starts the session's accessibility bus and the program with
Qt's AT-SPI bridge on, reads the elements through AT-SPI and gives every key and click through the X server (XTest).
It reaches each page and tab the way a keyboard user does (Return on the focused navigation item) and in each view
judges, row by row:
  - a search or filter field with text takes Escape and clears itself; its dialog or page stays;
  - a focused push button, tab or navigation item takes Return as it takes Space (the navigation, the settings tabs
    and each dialog's opener, judged by what each opens);
  - Return in a dialog's field takes the dialog's default; a focused switch or check box ignores Return;
  - Escape in a dialog after an edit asks first; a dialog or sub-page without edits cancels on Escape;
  - a pop-up trigger clicked twice leaves its pop-up closed, and Escape inside closes the pop-up alone;
  - after a live update (a sample) the focus and an open pop-up stay;
  - where the keyboard lands after each action it takes: a dialog or sub-page opened by Return on its opener (inside
    it), a dialog closed by Escape, by each of its buttons that keep nothing (取消, 关闭, 完成 and its close button),
    by Return on its default and by the answer to its question, a sub-page left by Escape from its body and by its
    back, a pop-up closed by Escape and a choice in a select: the element with the keyboard is named, inside the
    window's visible area, not the window header, in the view now shown, and where a view closed the control that
    opened it (the cleaning page's backs never take Escape: there Escape leaves the sub-page where it is);
  - Tab round each page, sub-page, dialog and settings tab: every stop in the window's visible area (the wrap too),
    the stops top to bottom (a stop wholly above the one before in the same column is a step back up; the one step
    up allowed is the wrap into the top row), the page's back in the cycle;
  - Return and keypad Enter on a focused row, cell or column (a list's or table's buttons too) that Space picks;
    Return on a switch laid over a card never opens the card beneath.
It cannot judge a refused save (it knows no field whose refusal it can make without keeping data), a choice in a
menu (its items run actions), rows, removals, undos and moving toggles (it removes nothing and edits no layout), nor
whether the new view's first control is the one its own rules name when that is not its first stop: each says so in a
NOT JUDGED row or is left to the views' own tests.
It prints a line per row (PASS, FAIL, or NOT JUDGED with the reason: a destructive button, an element without a
reaction to compare), the pages and dialogs it walked, and fails on any FAIL row.
KEYBOARD_SWEEP_PAGES narrows a run to some pages (names separated by commas), with their sub-pages and dialogs;
"设置:对话框" takes the settings' dialogs alone and "设置:分页" its tabs alone. CI runs the pages in six groups side by
side, a program each.
Usage: keyboard-sweep.py PROGRAM
"""

import os
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

import quorvel_session as session  # noqa: E402
walk, pump, key, grab, press = session.walk, session.pump, session.key, session.grab, session.press

DIALOG = Atspi.Role.DIALOG
BUTTON = Atspi.Role.PUSH_BUTTON
FIELD_ROLES = {Atspi.Role.TEXT, Atspi.Role.ENTRY}
SWITCH_ROLES = {Atspi.Role.CHECK_BOX, Atspi.Role.TOGGLE_BUTTON}
if hasattr(Atspi.Role, "SWITCH"):
    SWITCH_ROLES.add(Atspi.Role.SWITCH)
LIST_ROLES = {Atspi.Role.LIST, Atspi.Role.LIST_BOX, Atspi.Role.TABLE, Atspi.Role.TREE, Atspi.Role.TREE_TABLE,
              Atspi.Role.TABLE_ROW}
# Rows, cells and columns: what Space picks among them, Return and keypad Enter pick too.
ROW_ROLES = {Atspi.Role.LIST_ITEM, Atspi.Role.TABLE_CELL, Atspi.Role.TABLE_ROW, Atspi.Role.TREE_ITEM,
             Atspi.Role.TABLE_COLUMN_HEADER, Atspi.Role.TABLE_ROW_HEADER}

# A bound on each wait: reached only when the program does not answer as the rule says (or hangs), never on the
# passing path.
BOUND = 12.0
STARTED = time.monotonic()
PAGES = ["首页", "设备状态", "空间清理", "日历与提醒", "用量与额度", "网络监控", "私密空间"]
SETTINGS_TABS = ["外观与材质", "启动器", "桌面组件", "隐私与锁定", "功能审计", "通用"]
# Names of fields that search or filter what their view lists; a field named "搜索…" that is a form's own value is
# not one.
SEARCH_PREFIXES = ("搜索", "筛选", "查找", "过滤")
NOT_SEARCH = {"搜索关键词"}
# Buttons never pressed: what they do cannot be undone or ends the program.
# Buttons of a dialog that close it and keep nothing: pressed to see where the keyboard goes.
CLOSERS = ("取消", "关闭", "完成", "知道了", "好")
DESTRUCTIVE = ("删除", "永久删除", "退出", "移除", "清空", "断开", "重置", "恢复默认", "立即清理", "移到废纸篓", "锁定")

# The dialogs each page opens, by the opener's name (or ("description", end) for a control named by what it shows),
# with what the sweep does inside: `edit` a field and a text typed there that makes an edit; `default` what Return
# in that field does: "closes" (the default saves and the dialog closes) or "none" (no default action to take);
# `escape` "cancels" for a dialog that keeps no draft: Escape after an edit cancels it as its 取消 and a click beside
# it do, without a question (otherwise Escape after an edit must ask first).
DIALOGS = [
    {"page": "首页", "opener": ("description", "，点击设置日期与城市"), "name": "城市、天气与时间"},
    # The reminder editor saves on Ctrl+Return; Return in its title takes no action.
    {"page": "首页", "opener": "新建待办", "name": "新建", "edit": ("待办标题", "sweep todo"), "default": "none"},
    {"page": "设备状态", "opener": "数据来源", "name": "设备数据来源"},
    {"page": "设备状态", "route": ["散热与供电卡片"], "opener": "温度提醒", "name": "温度提醒",
     "edit": ("提醒冷却", "7"), "default": "closes"},
    {"page": "日历与提醒", "opener": "查看全部待办", "name": "全部待办"},
    {"page": "用量与额度", "opener": "配置用量", "name": "配置用量", "edit": ("卡片名称", "sweep"), "default": "none"},
    {"page": "用量与额度", "opener": "管理分类", "name": "管理分类"},
    {"page": "用量与额度", "route": ["Claude"], "opener": "提醒设置", "name": "额度提醒", "edit": ("留意 · 已用达到（%）", "76"),
     "default": "closes"},
    {"page": "网络监控", "opener": "流量预算", "name": "流量预算", "switches": ["启用流量预算"]},
    {"page": "网络监控", "opener": "管理实时网卡与本次记录", "name": "网络统计设置"},
    # The password set-up keeps no draft: its 取消, its close button and a click beside it all close it at once.
    {"page": "私密空间", "opener": "设置独立密码", "name": "建立独立密码", "edit": ("密码提示", "sweep"),
     "default": "none", "escape": "cancels"},
    {"page": "设置", "opener": "设置工作台快捷键", "name": "设置快捷键"},
    # The key list itself, over the launcher tab.
    {"page": "设置", "route": ["启动器"], "opener": "管理绑定", "name": None, "label": "管理绑定"},
    # The binding editor of an unbound key (its target an application: the search 名称或首字母), over the key list.
    {"page": "设置", "route": ["启动器", "管理绑定"], "opener": "绑定 E", "name": None, "label": "按键绑定 · 绑定 E"},
]
# Sub-pages a page opens (by a route of presses) with the element that shows the sub-page is there.
SUBPAGES = [
    {"page": "空间清理", "route": ["清理记录"], "name": "清理记录", "marker": "返回空间清理"},
    {"page": "日历与提醒", "route": ["来源"], "name": "日历来源", "marker": "返回日历与提醒"},
    {"page": "用量与额度", "route": ["Token 活动"], "name": "Token 活动", "marker": "返回用量与额度"},
    # A usage card's own page, opened from the card.
    {"page": "用量与额度", "route": ["Claude"], "name": "Claude", "marker": "返回用量与额度"},
    {"page": "网络监控", "route": ["流量历史"], "name": "流量历史", "marker": "返回网络监控", "live": True},
    {"page": "设备状态", "route": ["活跃进程卡片"], "name": "活跃进程", "marker": "按PID排序"},
    # A scan of the (nearly empty) home folder: its results page and its search.
    {"page": "空间清理", "route": ["开始扫描"], "name": "扫描结果", "marker": None},
]


class Lite:
    """What a lookup needs of one element, read in three calls (a whole Node reads six or more)."""

    def __init__(self, accessible, role, name, states):
        self.accessible, self.role, self.name, self.states = accessible, role, name, states
        self.enabled = states.contains(Atspi.StateType.ENABLED)
        self.path = session.path_of(accessible)


def lite_nodes(accessible):
    """The shown elements under `accessible` in walk order, read one at a time: a lookup that stops at its first
    match reads no further, since every element read is a round trip to the program."""
    for element, states in session.shown_tree(accessible):
        try:
            yield Lite(element, element.get_role(), element.get_name() or "", states)
        except GLib.Error:
            continue


def lite_walk(accessible):
    return list(lite_nodes(accessible))


class Sweep:
    def __init__(self, program, workbench):
        self.program = program
        self.workbench = workbench
        self.rows = []
        self.walked = []
        # The navigation items whose Return is judged already: later visits take the screen reader's Press.
        self.judged_items = set()
        # The pop-up triggers of the window judged already, named: a trigger on every page is judged once.
        self.header_triggers = set()
        self.events = 0
        self.listener = Atspi.EventListener.new(self._changed)
        # What a sample changes: a reading's name or text. Opening or closing a pop-up changes the tree's children
        # and the focus, which are not counted.
        for kind in ("object:property-change:accessible-name", "object:text-changed"):
            self.listener.register(kind)
        # The elements the keyboard goes to, as the focus events bring them (a Tab walk reads them there).
        self.focus_sources = []
        self.focus_listener = Atspi.EventListener.new(self._focus_moved)
        self.focus_listener.register("object:state-changed:focused")

    def _changed(self, event):
        self.events += 1

    def _focus_moved(self, event):
        if event.detail1 == 1 and event.source is not None:
            self.focus_sources.append(event.source)

    def row(self, view, element, rule, verdict, detail=""):
        self.rows.append((view, element, rule, verdict, detail))
        said = f": {detail}" if detail else ""
        print(f"{time.monotonic() - STARTED:6.1f} {verdict:<11} {view} · {element} · {rule}{said}", flush=True)

    def walked_view(self, name):
        if name not in self.walked:
            self.walked.append(name)

    # What shows.

    def nodes(self):
        return walk(self.workbench)

    def dialogs(self):
        return [node for node in lite_walk(self.workbench) if node.role == DIALOG]

    def dialog(self, name):
        return next((node for node in lite_nodes(self.workbench) if node.role == DIALOG and node.name == name), None)

    def popups(self):
        """The shown windows of the program other than its main window and the launcher panel: its pop-ups."""
        found = []
        for window in self.program.windows():
            try:
                if window.get_state_set().contains(Atspi.StateType.SHOWING) and window.get_name() not in (
                        "Quorvel", "Quorvel 启动器"):
                    found.append(session.path_of(window))
            except GLib.Error:
                pass
        return found

    def find(self, name, roles=None, within=None):
        for node in lite_nodes(within if within is not None else self.workbench):
            if node.name == name and (roles is None or node.role in roles) and node.enabled:
                return node
        return None

    def wait(self, condition, seconds=BOUND):
        """The condition's value once it holds, or its last after `seconds`. It is asked again soon at first, then
        less often: a condition that reads the tree costs the program a round trip per element, and the program
        is what the wait waits on."""
        deadline = time.monotonic() + seconds
        pause = 0.05
        while True:
            try:
                value = condition()
            except GLib.Error:
                value = None
            if value or time.monotonic() > deadline:
                return value
            pump(pause)
            pause = min(pause * 1.5, 0.4)

    def barrier(self):
        """Waits until the program has handled every key given so far: Shift+Tab moves the focus (which harms no
        state), and the focus event it brings comes after the keys before it."""
        self.program.focused.clear()
        key("shift+Tab")
        return self.wait(lambda: self.program.focused, BOUND)

    def focus(self, node):
        """Gives `node` the keyboard: through the screen reader's focus request, or where the element offers none
        (the navigation items, the tabs), by Shift+Tab from the nearest control that does, as a keyboard user
        walks to it."""
        session.activate_window("Quorvel")
        try:
            actions = node.accessible.get_action_iface()
            names = [actions.get_action_name(i) for i in range(actions.get_n_actions())] if actions else []
        except GLib.Error:
            return False
        if "SetFocus" in names:
            return grab(node) and session.focused_within(node, BOUND)
        anchors = [other for other in walk(self.workbench) if "SetFocus" in other.actions and other.enabled]
        if not anchors or not grab(anchors[0]) or not session.focused_within(anchors[0], BOUND):
            return False
        for step in ("shift+Tab", "Tab"):
            if not grab(anchors[0]) or not session.focused_within(anchors[0], BOUND):
                return False
            for _ in range(40):
                self.program.focused.clear()
                key(step)
                if not self.wait(lambda: self.program.focused, BOUND):
                    break
                if self.program.focused[-1] == node.path:
                    return True
                if self.program.focused[-1] == anchors[0].path:
                    break
        return False

    @staticmethod
    def actions(node):
        try:
            action = node.accessible.get_action_iface()
            return [action.get_action_name(i) for i in range(action.get_n_actions())] if action else []
        except GLib.Error:
            return []

    @staticmethod
    def text(node):
        try:
            if not node.accessible.get_state_set().contains(Atspi.StateType.SHOWING):
                return None
            text = node.accessible.get_text_iface()
            return text.get_text(0, -1) if text is not None else None
        except GLib.Error:
            return None

    @staticmethod
    def checked(node):
        return node.accessible.get_state_set().contains(Atspi.StateType.CHECKED)

    @staticmethod
    def showing(node):
        try:
            return node.accessible.get_state_set().contains(Atspi.StateType.SHOWING)
        except GLib.Error:
            return False

    # Where the keyboard is.

    @staticmethod
    def extents(node):
        """The element's rectangle on the screen (x, y, width, height), or None once it is gone."""
        box = session.screen_box(node)
        return (box.x, box.y, box.width, box.height) if box is not None else None

    def focused_now(self):
        """The element with the keyboard now, in the main window or a pop-up of the program, or None."""
        windows = [self.workbench]
        for window in self.program.windows():
            try:
                if (window.get_state_set().contains(Atspi.StateType.SHOWING) and
                        window.get_name() not in ("Quorvel", "Quorvel 启动器")):
                    windows.append(window)
            except GLib.Error:
                pass
        for window in windows:
            focused = [node for node in lite_walk(window) if node.states.contains(Atspi.StateType.FOCUSED)]
            if focused:
                return focused[-1], window
        return None

    def header_paths(self):
        """The window header's elements (the brand, the navigation, the theme, settings and close buttons), by path:
        the smallest container of the brand that holds the navigation too."""
        brand = next((node for node in lite_nodes(self.workbench) if node.name.startswith("Quorvel v")), None)
        if brand is None:
            return set()
        holder = brand.accessible
        for _ in range(6):
            try:
                holder = holder.get_parent()
            except GLib.Error:
                return {brand.path}
            if holder is None:
                return {brand.path}
            inside = lite_walk(holder)
            if any(node.name == "主导航" for node in inside):
                return {node.path for node in inside}
        return {brand.path}

    def where(self, node, window):
        """What a judgment says of the element with the keyboard: its role, name and place."""
        box = self.extents(node)
        place = f" at {box[0]},{box[1]} {box[2]}×{box[3]}" if box else ""
        return f"{node.role.value_nick} {node.name!r}{place}"

    def landing_fault(self, found, opener, inside, header):
        """Why the keyboard's place breaks the rule, or None: it is named, inside its window's visible area, not on
        the window header, in the view now shown (`inside`), and on `opener` where one is given."""
        if found is None:
            return "nothing has the keyboard"
        node, window = found
        said = self.where(node, window)
        if not session.SPOKEN.search(node.name):
            return f"it lands on an unnamed element: {said}"
        box, frame = self.extents(node), self.extents(Lite(window, None, "", window.get_state_set()))
        if box is None or frame is None:
            return f"it lands on an element without a place: {said}"
        if (box[2] <= 0 or box[3] <= 0 or box[0] < frame[0] - 1 or box[1] < frame[1] - 1 or
                box[0] + box[2] > frame[0] + frame[2] + 1 or box[1] + box[3] > frame[1] + frame[3] + 1):
            return f"it lands out of the window's visible area ({frame[0]},{frame[1]} {frame[2]}×{frame[3]}): {said}"
        if opener is not None:
            if not opener(node):
                return f"it lands on {said}, not on the control that opened the view"
            return None
        if window is self.workbench and node.path in header:
            return f"it lands on the window header: {said}"
        if inside is not None and not inside(node):
            return f"it lands outside the view now shown: {said}"
        return None

    def judge_landing(self, view, action, opener=None, inside=None, element="—"):
        """After `action` (done already): the keyboard lands where the rule says (see landing_fault). Passes as soon
        as it does; fails once a wrong place has held through the program's next turns (the focus it hands back goes
        on those turns, a two-second quiet on the bus is far beyond them)."""
        rule = f"where the keyboard lands after {action}"
        header = self.header_paths()
        quiet_since, seen, fault = time.monotonic(), len(self.program.focused), None
        deadline = time.monotonic() + BOUND
        while True:
            try:
                fault = self.landing_fault(self.focused_now(), opener, inside, header)
            except GLib.Error as error:
                fault = f"the element went away while read ({error.message})"
            if fault is None:
                self.row(view, element, rule, "PASS")
                return True
            if len(self.program.focused) != seen:
                quiet_since, seen = time.monotonic(), len(self.program.focused)
            if time.monotonic() - quiet_since > 2.0 or time.monotonic() > deadline:
                self.row(view, element, rule, "FAIL", fault)
                return False
            pump(0.1)

    @staticmethod
    def named(name, roles=None):
        """A test that an element is the control named `name` (made anew or not)."""
        return lambda node: node.name == name and (roles is None or node.role in roles)

    @staticmethod
    def described(ending):
        def matches(node):
            try:
                return node.role == BUTTON and (node.accessible.get_description() or "").endswith(ending)
            except GLib.Error:
                return False
        return matches

    def within_dialog(self, name):
        def inside(node):
            dialog = self.dialog(name)
            return dialog is not None and node.path in {other.path for other in lite_walk(dialog.accessible)}
        return inside

    def outside_dialogs(self, node):
        return all(node.path not in {other.path for other in lite_walk(dialog.accessible)}
                   for dialog in self.dialogs())

    @staticmethod
    def inside_frame(box, frame):
        return (box[2] > 0 and box[3] > 0 and box[0] >= frame[0] - 1 and box[1] >= frame[1] - 1 and
                box[0] + box[2] <= frame[0] + frame[2] + 1 and box[1] + box[3] <= frame[1] + frame[3] + 1)

    def judge_tab_order(self, view, within=None):
        """Tab round the cycle from where the keyboard is: every stop is inside the window's visible area, the
        stops go top to bottom (from the topmost, leftmost stop: a stop wholly above the one before it in the same
        column is a step back up; a step to the next column may rise), and every focusable control of the view
        is in the cycle."""
        rule = "Tab goes through the view top to bottom, each stop in view"
        scope = within if within is not None else self.workbench
        nodes = lite_walk(scope)
        focusable = [node for node in nodes if node.states.contains(Atspi.StateType.FOCUSABLE)]
        backs = [node for node in focusable if node.enabled and node.role == BUTTON and
                 node.name.startswith("返回") and node.name != "返回首页"]
        frame = self.extents(Lite(self.workbench, None, "", self.workbench.get_state_set()))
        session.activate_window("Quorvel")
        stops = []
        faults = []
        for _ in range(min(160, len(focusable) + 12)):
            self.focus_sources.clear()
            key("Tab")
            if not self.wait(lambda: self.focus_sources, 3.0):
                break
            source = self.focus_sources[-1]

            def read(source=source):
                box = source.get_component_iface().get_extents(Atspi.CoordType.SCREEN)
                return box.x, box.y, box.width, box.height
            try:
                path, name, role = session.path_of(source), source.get_name() or "", source.get_role()
                box = read()
                if frame and not self.inside_frame(box, frame):
                    # A view that scrolls to the focus in steps shows it a moment later.
                    box = self.wait(lambda: (lambda now: now if self.inside_frame(now, frame) else None)(read()),
                                    2.0) or read()
            except (GLib.Error, AttributeError):
                continue
            if stops and path == stops[0][0]:
                # Round the cycle: the first stop again, where the wrap brings it into view.
                stops[0] = stops[0][:4] + (box,) + stops[0][5:]
                if frame and not self.inside_frame(box, frame):
                    faults.append(f"Tab wraps to {role.value_nick} {name!r} at {box[0]},{box[1]} {box[2]}×{box[3]}, "
                                  f"out of the window's visible area")
                break
            before = None
            if stops:
                try:
                    earlier = stops[-1][3].get_component_iface().get_extents(Atspi.CoordType.SCREEN)
                    before = (earlier.x, earlier.y, earlier.width, earlier.height)
                except (GLib.Error, AttributeError):
                    before = None
            stops.append((path, name, role, source, box, before))
            if frame and not self.inside_frame(box, frame):
                faults.append(f"Tab focuses {role.value_nick} {name!r} at {box[0]},{box[1]} {box[2]}×{box[3]}, out "
                              f"of the window's visible area")
        if len(stops) < 2:
            self.row(view, "—", rule, "NOT JUDGED", "Tab moves the keyboard to fewer than two controls")
            return
        # The cycle read from its wrap: the one place it may go back up is into its top row (the stops level with
        # the topmost), at whichever of them the order reads best from.
        top = min(stops, key=lambda stop: stop[4][1])
        starts = [index for index, stop in enumerate(stops) if stop[4][1] < top[4][1] + top[4][3]]

        def ups(first):
            ordered = stops[first:] + stops[:first]
            found = []
            for index in range(1, len(ordered)):
                a, b = ordered[index - 1], ordered[index]
                # The one before as it stood when the keyboard reached the next (a scroll between the two moves
                # both); the cycle's first stop was reached from the last before the walk read it.
                above = b[5] if b is not stops[0] and b[5] is not None else a[4]
                column = b[4][0] < above[0] + above[2] and above[0] < b[4][0] + b[4][2]
                if column and b[4][1] + b[4][3] <= above[1]:
                    found.append(f"Tab goes up from {a[2].value_nick} {a[1]!r} ({above[0]},{above[1]}) to "
                                 f"{b[2].value_nick} {b[1]!r} ({b[4][0]},{b[4][1]})")
            return found, ordered
        found, ordered = min((ups(first) for first in starts), key=lambda result: len(result[0]))
        faults += found
        # The view's header and its back come before the body: the back is a stop of the cycle.
        reached = {stop[1] for stop in stops}
        for node in backs:
            if node.name not in reached:
                faults.append(f"the page's back {node.name!r} is not in the Tab cycle")
        if faults:
            print("  (Tab stops from the first: " + "；".join(
                f"{stop[1][:24]}@{stop[4][0]},{stop[4][1]}" for stop in ordered) + ")", flush=True)
        self.row(view, f"{len(stops)} stops", rule, "FAIL" if faults else "PASS", "; ".join(faults)[:900])

    def row_state(self, node):
        """What a pick changes: the dialogs and pop-ups shown, the page and its back, and the row's own name and
        states."""
        names = {other.name for other in lite_walk(self.workbench) if other.role == BUTTON and (
            other.name.startswith("返回") or other.name.endswith("，当前页面"))}
        try:
            states = node.accessible.get_state_set()
            own = (node.accessible.get_name(), states.contains(Atspi.StateType.SELECTED),
                   states.contains(Atspi.StateType.CHECKED), states.contains(Atspi.StateType.EXPANDED))
        except GLib.Error:
            own = None
        return tuple(sorted(node.name for node in self.dialogs())), len(self.popups()), tuple(sorted(names)), own

    @staticmethod
    def rows_of(scope):
        """The focusable rows, cells and columns under `scope`, and the buttons a list or table holds as its rows."""
        found = []
        for node in lite_walk(scope):
            if not node.enabled or not node.states.contains(Atspi.StateType.FOCUSABLE):
                continue
            try:
                holder = node.accessible.get_parent() if node.role == BUTTON else None
                node.list_path = session.path_of(holder) if holder is not None else ""
                if node.role in ROW_ROLES or (holder is not None and holder.get_role() in LIST_ROLES):
                    found.append(node)
            except GLib.Error:
                pass
        return found

    def judge_rows(self, view, scope, reopen):
        """Of each kind of focused row, cell or column in the view (each list's, table's and header's): Return picks
        it as Space does (selects, sorts, opens), and keypad Enter does too (on a row of the same kind not yet
        picked, where picking selects). Return goes first: where it picks, Space needs no try, and a pick that
        keeps something (a chosen application) is made once."""
        read = lambda: scope() if callable(scope) else scope
        kinds = {}
        for node in self.rows_of(read()):
            kinds.setdefault((node.role, node.list_path), []).append(node)
        for (role, list_path), rows in kinds.items():
            first = rows[0]
            label = f"{role.value_nick} {first.name!r}"
            if not self.focus(first):
                self.row(view, label, "Return on a row Space picks", "NOT JUDGED", "the row takes no focus")
                continue
            before = self.row_state(first)
            key("Return")
            self.barrier()
            after = self.row_state(first)
            if after == before:
                if not self.focus(first):
                    self.row(view, label, "Return on a row Space picks", "NOT JUDGED", "the row takes no focus again")
                    continue
                key("space")
                self.barrier()
                after = self.row_state(first)
                if after == before:
                    self.row(view, label, "Return on a row Space picks", "NOT JUDGED", "Space picks nothing here")
                else:
                    self.row(view, label, "Return on a row Space picks", "FAIL", "Return does nothing where Space picks")
                    reopen()
                continue
            self.row(view, label, "Return on a row Space picks", "PASS")
            selects = after[:3] == before[:3]
            if not selects and not reopen():
                self.row(view, label, "keypad Enter on a row Space picks", "NOT JUDGED",
                         "the pick closed the view and the view does not open again")
                continue
            found = [node for node in self.rows_of(read()) if node.role == role]
            # Where the pick selected the first, the next row shows whether keypad Enter selects.
            target = next((node for node in found if node.path != first.path and not
                           node.states.contains(Atspi.StateType.SELECTED)), None) if selects else (
                next((node for node in found if node.name == first.name), None))
            if target is None or not self.focus(target):
                self.row(view, label, "keypad Enter on a row Space picks", "NOT JUDGED", "no row takes the focus")
                continue
            before = self.row_state(target)
            key("KP_Enter")
            self.barrier()
            picked = self.row_state(target) != before
            self.row(view, f"{role.value_nick} {target.name!r}", "keypad Enter on a row Space picks",
                     "PASS" if picked else "FAIL", "" if picked else "keypad Enter does nothing where Return picks")
            reopen()

    def judge_card_switches(self, view, there):
        """Return on a switch laid over a card stays with the switch: the card's page never opens beneath it."""
        rule = "Return on a switch inside a card"
        switches = [node for node in lite_walk(self.workbench) if node.role in SWITCH_ROLES and node.enabled and
                    self.outside_dialogs(node)]
        for switch in switches:
            if not self.focus(switch):
                self.row(view, switch.name, rule, "NOT JUDGED", "the switch takes no focus")
                continue
            before = self.checked(switch)
            key("Return")
            self.barrier()
            stays = there() and not self.dialogs() and not any(
                node.role == BUTTON and node.name.startswith("返回") and node.name != "返回首页"
                for node in lite_nodes(self.workbench))
            self.row(view, switch.name, rule, "PASS" if stays else "FAIL",
                     "" if stays else "Return on the switch opens what lies beneath it")
            if not stays:
                self.reset()
                return
            if self.checked(switch) != before and self.focus(switch):
                key("space")
                self.barrier()

    # Getting about.

    def current_page(self):
        # The navigation stands near the top of the tree: the first match ends the read.
        for node in lite_nodes(self.workbench):
            if node.role == BUTTON and node.name.endswith("，当前页面") and node.name[:-5] in PAGES:
                return node.name[:-5]
        return None

    def reset(self):
        """Back to a page of the navigation with nothing open: a dialog cancels (a discard question is answered
        with its discard button), a sub-page goes back, the settings go back."""
        for _ in range(8):
            nodes = self.nodes()
            if self.popups():
                key("Escape")
                self.wait(lambda: not self.popups(), 5)
                continue
            if any(node.role == DIALOG for node in nodes):
                for name in ("放弃修改", "放弃更改", "放弃"):
                    if press(nodes, name):
                        break
                else:
                    closes = [node for node in nodes if node.role == BUTTON and node.name.startswith("关闭") and
                              node.name != "关闭窗口"]
                    if not closes or not press(closes, closes[-1].name):
                        key("Escape")
                self.wait(lambda: len(self.dialogs()) < sum(1 for node in nodes if node.role == DIALOG), 5)
                continue
            back = [node for node in nodes if node.role == BUTTON and node.name.startswith("返回") and
                    node.name != "返回首页"]
            if back:
                press(back, back[0].name)
                self.wait(lambda: not self.find(back[0].name), 5)
                continue
            if self.current_page():
                return True
            if not press(nodes, "返回首页"):
                return False
            self.wait(self.current_page, 5)
        return bool(self.current_page())

    def press_route(self, steps):
        for step in steps:
            if not press(self.nodes(), step):
                return False
            session.settle(self.workbench, 0.3)
        return True

    def navigate(self, page):
        """Opens `page` with Return on its focused navigation item, as a keyboard user does: the row says whether
        Return took it. Where it does not, Space (then the screen reader's Press) still opens the page."""
        if page != "设置" and self.current_page() == page:
            return True
        if page == "设置":
            suffix_done = lambda: self.find("通用，当前页面") or self.find("返回首页")
            item_name = "设置"
        else:
            suffix_done = lambda: self.find(page + "，当前页面")
            item_name = page
        item = self.find(item_name, {BUTTON, Atspi.Role.PAGE_TAB})
        if item is None:
            self.row(page, item_name, "Return on a navigation item", "NOT JUDGED", "no navigation item shows")
            return False
        if item_name not in self.judged_items:
            self.judged_items.add(item_name)
            if self.judge_return(page, item, "navigation item", suffix_done):
                # The navigation item stays where it was: the keyboard stays on it or goes into the new page.
                header = self.header_paths()
                stays = lambda node: node.name in (item_name, item_name + "，当前页面") or (
                    node.path not in header and self.outside_dialogs(node))
                self.judge_landing(page, "a page change by Return", stays, element=item_name)
        if not suffix_done():
            press([item], item.name, item.role)
            self.wait(suffix_done)
        session.settle(self.workbench, 0.4)
        return bool(suffix_done())

    def judge_return(self, view, item, kind, reacted):
        """Return on the focused `item` must do what Space does (`reacted` tells that it did)."""
        if not self.focus(item):
            self.row(view, item.name, f"Return on a {kind}", "NOT JUDGED", "it takes no focus")
            return False
        key("Return")
        # Waited for without a barrier: its Shift+Tab would move the keyboard the landing rows judge next.
        if self.wait(reacted, 6.0):
            self.row(view, item.name, f"Return on a {kind}", "PASS")
            return True
        if not self.focus(item):
            self.row(view, item.name, f"Return on a {kind}", "NOT JUDGED", "it takes no focus again")
            return False
        if reacted():
            # A busy program answered Return late.
            self.row(view, item.name, f"Return on a {kind}", "PASS")
            return True
        key("space")
        if self.wait(reacted, BOUND):
            self.row(view, item.name, f"Return on a {kind}", "FAIL", "Return does nothing where Space opens it")
        else:
            self.row(view, item.name, f"Return on a {kind}", "NOT JUDGED", "Space does not open it either")
        return False

    # The rules.

    def search_fields(self, within):
        return [node for node in walk(within) if node.role in FIELD_ROLES and node.editable and node.enabled and
                node.name.startswith(SEARCH_PREFIXES) and node.name not in NOT_SEARCH]

    def judge_search(self, view, field, still_there):
        rule = "Escape in a search field with text"
        if not self.focus(field):
            self.row(view, field.name, rule, "NOT JUDGED", "the field takes no focus")
            return
        subprocess.run(["xdotool", "type", "--delay", "30", "zq"], check=False)
        if "zq" not in (self.wait(lambda: "zq" in (self.text(field) or "") and self.text(field), BOUND) or ""):
            self.row(view, field.name, rule, "NOT JUDGED", "typed text never reached the field")
            return
        key("Escape")
        self.wait(lambda: self.text(field) == "" or not still_there(), BOUND)
        self.barrier()
        left = self.text(field)
        if not still_there():
            self.row(view, field.name, rule, "FAIL", "Escape closes its view instead of clearing the field")
        elif left:
            self.row(view, field.name, rule, "FAIL", f"the text {left!r} stays")
        else:
            self.row(view, field.name, rule, "PASS")

    def judge_popups(self, view, within, still_there):
        """Every pop-up trigger in the view: Escape inside closes its pop-up alone; clicked twice leaves it closed.
        Of triggers repeated on rows ("… 的进程操作") the first is judged."""
        seen = set()
        for trigger in walk(within):
            # The window's header (the brand menu) shows on every page: judged on the first.
            if within == self.workbench and trigger.name in self.header_triggers:
                continue
            if not trigger.enabled or not trigger.showing or not (
                    trigger.role == Atspi.Role.COMBO_BOX or "ShowMenu" in trigger.actions):
                continue
            kind = trigger.name.rsplit("的", 1)[-1] if "的" in trigger.name else trigger.name
            if kind in seen:
                continue
            seen.add(kind)
            if kind == "进程操作" and os.geteuid() == 0:
                self.row(view, trigger.name, "Escape inside a pop-up", "NOT JUDGED",
                         "the process actions are refused to a program run as root: their menu does not open")
                continue
            if within == self.workbench:
                self.header_triggers.add(trigger.name)
            self.judge_popup(view, trigger.name, trigger.role, still_there)

    def open_popup(self, name, role, before):
        """Clicks the trigger named `name` until a pop-up shows: found anew for each try, since a page may make its
        controls anew while the pointer goes to one."""
        session.activate_window("Quorvel")
        for _ in range(3):
            trigger = self.find(name, {role})
            if trigger is None:
                return None
            # The focus brings a trigger below the fold into view before the pointer goes to it.
            if "SetFocus" in self.actions(trigger):
                grab(trigger)
                session.focused_within(trigger, BOUND)
                trigger = self.find(name, {role}) or trigger
            if session.click(trigger):
                shown = self.wait(lambda: [path for path in self.popups() if path not in before], BOUND)
                if shown:
                    return shown
        return None

    def judge_popup(self, view, name, role, still_there):
        before = set(self.popups())
        opened = lambda: [path for path in self.popups() if path not in before]
        if not self.open_popup(name, role, before):
            self.row(view, name, "Escape inside a pop-up", "NOT JUDGED", "a click opens no pop-up")
            return
        key("Escape")
        gone = self.wait(lambda: not opened(), BOUND)
        there = still_there()
        if gone and there:
            self.row(view, name, "Escape inside a pop-up", "PASS")
            self.judge_landing(view, "a pop-up closed by Escape", self.named(name, {role}), element=name)
        else:
            self.row(view, name, "Escape inside a pop-up", "FAIL",
                     "the pop-up stays" if not gone else "Escape also closes what holds the pop-up")
            if not gone:
                key("Escape")
                self.wait(lambda: not opened(), BOUND)
            if not there:
                return
        if not self.open_popup(name, role, before):
            self.row(view, name, "a pop-up trigger clicked twice", "NOT JUDGED", "the pop-up does not open again")
            return
        trigger = self.find(name, {role})
        if trigger is None or not session.click(trigger):
            self.row(view, name, "a pop-up trigger clicked twice", "NOT JUDGED", "the trigger is gone once open")
            key("Escape")
            return
        closed = self.wait(lambda: not opened(), BOUND)
        if closed:
            # A reopening on the same click shows once the release is handled: a round trip through the program.
            self.barrier()
            closed = not opened()
        self.row(view, name, "a pop-up trigger clicked twice", "PASS" if closed else "FAIL",
                 "" if closed else "the second click leaves the pop-up open (or opens it again)")
        if not closed:
            key("Escape")
            self.wait(lambda: not opened(), BOUND)
        self.judge_choice(view, name, role, still_there)

    def judge_choice(self, view, name, role, still_there):
        """A choice in a select's list (Return on the choice the list holds, the one already chosen, so that nothing
        changes) closes it and hands the keyboard back to the select. A menu's items run actions (one ends the
        program): not chosen."""
        rule = "where the keyboard lands after a choice in a pop-up"
        if role != Atspi.Role.COMBO_BOX:
            self.row(view, name, rule, "NOT JUDGED", "a menu's items run actions (leave, quit, remove): none is chosen")
            return
        before = set(self.popups())
        opened = lambda: [path for path in self.popups() if path not in before]
        if not self.open_popup(name, role, before):
            self.row(view, name, rule, "NOT JUDGED", "the list does not open again")
            return
        key("Return")
        # No barrier here: its Shift+Tab would move the keyboard this row judges. A list that takes the choice
        # closes at once; one left open after a few seconds holds no choice.
        if not self.wait(lambda: not opened(), 4.0):
            self.row(view, name, rule, "NOT JUDGED",
                     "the open list holds no choice for Return to take (nothing chosen yet): choosing one would edit")
            key("Escape")
            self.wait(lambda: not opened(), BOUND)
            return
        if still_there():
            self.judge_landing(view, "a choice in a pop-up", self.named(name, {role}), element=name)

    def not_judged_buttons(self, view, within, judged):
        """The push buttons of a view whose Return the sweep does not press, each with the reason."""
        destructive, other = [], []
        for node in walk(within):
            if node.role != BUTTON or not node.enabled or not node.focusable or node.name in judged:
                continue
            if node.name in ("关闭窗口",) or any(word in node.name for word in DESTRUCTIVE):
                destructive.append(node.name)
            else:
                other.append(node.name)
        if destructive:
            self.row(view, "、".join(sorted(set(destructive))), "Return on a push button", "NOT JUDGED",
                     "destructive or closes the program's window: not pressed")
        if other:
            self.row(view, f"{len(set(other))} buttons", "Return on a push button", "NOT JUDGED",
                     "no reaction read to compare with Space: " + "、".join(sorted(set(other)))[:300])

    # Views.

    def sweep_page(self, page):
        self.walked_view(page)
        page_there = lambda: self.current_page() == page or (page == "设置" and self.find("返回首页"))
        for field in self.search_fields(self.workbench):
            self.judge_search(page, field, page_there)
        self.judge_popups(page, self.workbench, page_there)
        self.judge_tab_order(page)
        reopen = lambda: self.reset() and self.navigate(page)
        self.judge_rows(page, self.workbench, reopen)
        if page_there() or reopen():
            self.judge_card_switches(page, page_there)

    def open_dialog(self, entry, judge_opener):
        """Opens the dialog of `entry` from its page (Return on the focused opener when `judge_opener`): the dialog's
        node, or None."""
        if not self.reset() or not self.navigate(entry["page"]):
            return None
        if entry.get("route") and not self.press_route(entry["route"]):
            return None
        opener = entry["opener"]
        if isinstance(opener, tuple):
            found = [node for node in self.nodes() if node.role == BUTTON and node.description.endswith(opener[1])]
            opener_node = found[0] if found else None
        else:
            opener_node = self.find(opener, {BUTTON})
        if opener_node is None:
            print(f"  (no opener {opener!r}; dialogs {[node.name for node in self.dialogs()]})", flush=True)
            return None
        if entry["name"] is None:
            # A dialog known by what opens it: the one that shows over those shown before.
            earlier = {node.name for node in self.dialogs()}
            shown = lambda: next((node for node in self.dialogs() if node.name not in earlier), None)
        else:
            shown = lambda: self.dialog(entry["name"])
        if judge_opener:
            view = f"{entry['page']} · {entry.get('label') or entry['name']}"
            if self.judge_return(view, opener_node, "push button (the dialog's opener)", shown):
                dialog = self.wait(shown, BOUND)
                if dialog is not None:
                    self.judge_landing(view, "the dialog opened by Return on its opener",
                                       inside=self.within_dialog(dialog.name), element=dialog.name)
        if not shown():
            press([opener_node], opener_node.name)
        dialog = self.wait(shown, BOUND)
        if dialog is None:
            print(f"  (no dialog {entry['name']!r}; dialogs {[node.name for node in self.dialogs()]})", flush=True)
        else:
            session.settle(dialog.accessible, 0.2)
        return dialog

    def sweep_dialog(self, entry):
        view = f"{entry['page']} · {entry.get('label') or entry['name']}"
        dialog = self.open_dialog(entry, True)
        if dialog is None:
            self.row(view, entry.get("label") or entry["name"], "open the dialog", "NOT JUDGED",
                     "the route to the dialog does not open it")
            return
        if entry["name"] is None:
            entry = dict(entry, name=dialog.name)
        name = entry["name"]
        self.walked_view(view)
        there = lambda: self.dialog(name) is not None
        # Escape with no edit cancels.
        key("Escape")
        closed = self.wait(lambda: not there(), BOUND)
        self.row(view, name, "Escape in a dialog without edits", "PASS" if closed else "FAIL",
                 "" if closed else "the dialog stays")
        if closed:
            self.judge_landing(view, "the dialog closed by Escape", self.came_from(entry), element=name)
        self.judge_closing_buttons(entry, view)
        # Search fields and pop-ups.
        dialog = self.open_dialog(entry, False)
        if dialog is None:
            return
        self.judge_popups(view, dialog.accessible, there)
        if there():
            for field in self.search_fields(dialog.accessible):
                self.judge_search(view, field, there)
                if not there():
                    dialog = self.open_dialog(entry, False)
                    if dialog is None:
                        return
        reopen = lambda: there() or self.open_dialog(entry, False) is not None
        if reopen():
            self.judge_tab_order(view, self.dialog(name).accessible)
            self.judge_rows(view, lambda: (self.dialog(name) or dialog).accessible, reopen)
        if not reopen():
            return
        # A focused switch or check box ignores Return.
        names = entry.get("switches") or [node.name for node in walk(self.dialog(name).accessible)
                                          if node.role in SWITCH_ROLES and node.enabled]
        for switch_name in names:
            self.judge_switch(entry, view, switch_name)
        self.reset()
        if "edit" in entry:
            # Escape first: its question is answered with 放弃修改 and nothing is saved, so the same text is still an
            # edit when Return then saves it.
            self.judge_edit_escape(entry, view)
            self.judge_field_return(entry, view)
        else:
            self.row(view, name, "Return in a dialog's field; Escape after an edit", "NOT JUDGED",
                     "no field here takes an edit the sweep can make and undo safely (only searches, a recorder, "
                     "fields held off until a switch is on, or fields whose Return adds a row)")
        self.reset()

    def came_from(self, entry):
        opener = entry["opener"]
        return self.described(opener[1]) if isinstance(opener, tuple) else self.named(opener, {BUTTON})

    def judge_closing_buttons(self, entry, view):
        """Each button of the dialog that closes it without a change (取消, 关闭, 完成, its close button), pressed from
        the keyboard (Space on it): the dialog closes and the keyboard goes back to its opener."""
        dialog = self.open_dialog(entry, False)
        if dialog is None:
            return
        name = dialog.name
        closers = sorted({node.name for node in lite_walk(dialog.accessible) if node.role == BUTTON and node.enabled
                          and (node.name in CLOSERS or node.name.startswith("关闭"))})
        for closer in closers:
            rule = f"the dialog closed by {closer}"
            dialog = self.dialog(name) or self.open_dialog(entry, False)
            button = self.find(closer, {BUTTON}, dialog.accessible) if dialog else None
            if button is None or not self.focus(button):
                self.row(view, closer, f"where the keyboard lands after {rule}", "NOT JUDGED",
                         "the button takes no focus")
                continue
            key("space")
            if not self.wait(lambda: self.dialog(name) is None, BOUND):
                self.row(view, closer, f"where the keyboard lands after {rule}", "NOT JUDGED",
                         "it does not close the dialog")
                continue
            self.judge_landing(view, rule, self.came_from(entry), element=closer)
        self.reset()

    def judge_switch(self, entry, view, switch_name):
        rule = "Return on a focused switch"
        dialog = self.dialog(entry["name"]) or self.open_dialog(entry, False)
        switch = self.find(switch_name, SWITCH_ROLES, dialog.accessible) if dialog else None
        if switch is None:
            self.row(view, switch_name, rule, "NOT JUDGED", "the switch does not show")
            return
        before = self.checked(switch)
        if not self.focus(switch):
            self.row(view, switch_name, rule, "NOT JUDGED", "the switch takes no focus")
            return
        key("Return")
        self.barrier()
        if self.dialog(entry["name"]) is None:
            # The default took Return and closed the dialog: what it saved shows when it opens again.
            dialog = self.open_dialog(entry, False)
            switch = self.find(switch_name, SWITCH_ROLES, dialog.accessible) if dialog else None
            if switch is None:
                self.row(view, switch_name, rule, "NOT JUDGED", "the dialog does not open again")
                return
        after = self.checked(switch)
        self.row(view, switch_name, rule, "PASS" if after == before else "FAIL",
                 "" if after == before else
                 f"Return flips it ({'on' if before else 'off'} → {'on' if after else 'off'})")
        self.reset()

    def edit(self, entry, view):
        field_name, text = entry["edit"]
        dialog = self.open_dialog(entry, False)
        field = self.find(field_name, FIELD_ROLES, dialog.accessible) if dialog else None
        if field is None or not self.focus(field):
            if dialog is not None:
                fields = [(node.name, node.enabled) for node in lite_walk(dialog.accessible)
                          if node.role in FIELD_ROLES]
                print(f"  (fields of {entry['name']}: {fields})", flush=True)
            return None
        key("ctrl+a")
        subprocess.run(["xdotool", "type", "--delay", "30", text], check=False)
        if not self.wait(lambda: text in (self.text(field) or ""), BOUND):
            return None
        return field

    def judge_field_return(self, entry, view):
        rule = "Return in a dialog's field"
        field = self.edit(entry, view)
        if field is None:
            self.row(view, entry["edit"][0], rule, "NOT JUDGED", "the edit does not reach the field")
            return
        key("Return")
        if entry["default"] == "closes":
            closed = self.wait(lambda: self.dialog(entry["name"]) is None, BOUND)
            self.row(view, field.name, rule, "PASS" if closed else "FAIL",
                     "" if closed else "Return takes no default: the dialog stays and saves nothing")
            if closed:
                self.judge_landing(view, "the dialog saved by Return", self.came_from(entry), element=field.name)
        else:
            self.barrier()
            stays = self.dialog(entry["name"]) is not None
            self.row(view, field.name, rule, "PASS" if stays else "FAIL",
                     "" if stays else "Return closes a dialog whose default is not ready")
        self.reset()

    def judge_edit_escape(self, entry, view):
        rule = "Escape in a dialog after an edit"
        field = self.edit(entry, view)
        if field is None:
            self.row(view, entry["edit"][0], rule, "NOT JUDGED", "the edit does not reach the field")
            return
        count = len(self.dialogs())
        key("Escape")

        def asks():
            # The question shows over the dialog or in its place ("放弃未保存的修改？" with 继续编辑 and 放弃修改).
            nodes = lite_walk(self.workbench)
            return sum(1 for node in nodes if node.role == DIALOG) > count or any(
                (node.role == DIALOG and "放弃" in node.name) or
                (node.role == BUTTON and (node.name.startswith("放弃") or node.name == "继续编辑")) for node in nodes)

        gone = lambda: self.dialog(entry["name"]) is None
        answer = self.wait(lambda: "asks" if asks() else ("closed" if gone() else None), BOUND)
        if answer == "closed" and entry.get("escape") == "cancels":
            # Judged before the barrier below, whose Shift+Tab moves the keyboard.
            self.judge_landing(view, "the dialog cancelled by Escape after an edit", self.came_from(entry),
                               element=entry["name"])
        if answer == "closed":
            # A question that takes the dialog's place may show a moment after the dialog goes.
            self.barrier()
            answer = "asks" if self.wait(asks, 2.0) else answer
        if entry.get("escape") == "cancels":
            self.row(view, entry["name"], rule, "PASS" if answer == "closed" else "FAIL",
                     "" if answer == "closed" else "Escape does not cancel the dialog as its 取消 does")
        elif answer == "asks":
            self.row(view, entry["name"], rule, "PASS")
            # The question answered from the keyboard: the edit is dropped, the dialog closes, the keyboard goes
            # back to what opened the dialog.
            discard = next((node for node in lite_nodes(self.workbench) if node.role == BUTTON and node.enabled and
                            node.name.startswith("放弃")), None)
            if discard is not None and self.focus(discard):
                key("space")
                if self.wait(lambda: self.dialog(entry["name"]) is None and not asks(), BOUND):
                    self.judge_landing(view, "the edit dropped at the question", self.came_from(entry),
                                       element=discard.name)
        else:
            self.row(view, entry["name"], rule, "FAIL",
                     "Escape drops the edit without asking" if answer == "closed" else "Escape does nothing")
        self.reset()

    def sweep_subpage(self, entry):
        view = f"{entry['page']} · {entry['name']}"
        if not self.reset() or not self.navigate(entry["page"]):
            self.row(view, entry["name"], "open the sub-page", "NOT JUDGED", "its page does not open")
            return
        opener = self.find(entry["route"][0], {BUTTON})
        if opener is not None and entry["marker"] is not None and len(entry["route"]) == 1:
            # The sub-page's opener is a push button: Return on it opens the sub-page as Space does, and the
            # keyboard goes into the sub-page (the opener is gone).
            if self.judge_return(view, opener, "push button (the sub-page's opener)",
                                 lambda: self.find(entry["marker"])):
                self.judge_landing(view, "the sub-page opened by Return on its opener",
                                   inside=lambda node: node.name != entry["route"][0] and self.outside_dialogs(node),
                                   element=entry["route"][0])
        if not self.find(entry["marker"] or "\0") and not self.press_route(entry["route"]):
            self.row(view, entry["name"], "open the sub-page", "NOT JUDGED", "its route does not open it")
            return
        if entry["marker"] is None:
            # Known by its search field, which shows once the sub-page is there (a scan's results, after the scan).
            fields = self.wait(lambda: self.search_fields(self.workbench), BOUND)
            marker = fields[0].name if fields else None
        else:
            marker = entry["marker"] if self.wait(lambda: self.find(entry["marker"]), BOUND) else None
        if marker is None:
            self.row(view, entry["name"], "open the sub-page", "NOT JUDGED", "it never shows")
            return
        self.walked_view(view)
        there = lambda: self.find(marker) is not None
        for field in self.search_fields(self.workbench):
            self.judge_search(view, field, there)
            if not there() and not (self.reset() and self.navigate(entry["page"]) and
                                    self.press_route(entry["route"]) and self.wait(there, BOUND)):
                return
        if entry.get("live"):
            self.judge_live_popup(view, there)
        self.judge_popups(view, self.workbench, there)
        reopen = lambda: there() or (self.reset() and self.navigate(entry["page"]) and
                                     self.press_route(entry["route"]) and bool(self.wait(there, BOUND)))
        if reopen():
            self.judge_tab_order(view)
        self.judge_rows(view, self.workbench, reopen)
        if not reopen():
            return
        # A sub-page without edits cancels on Escape, wherever the keyboard is in it: here in its body, one Tab
        # past its back.
        if self.popups():
            key("Escape")
            self.wait(lambda: not self.popups(), BOUND)
        back = [node for node in lite_walk(self.workbench) if node.role == BUTTON and node.name.startswith("返回") and
                node.name != "返回首页"]
        if back and self.focus(back[0]):
            self.program.focused.clear()
            key("Tab")
            self.wait(lambda: self.program.focused, BOUND)
        came_from = self.named(entry["route"][-1])
        key("Escape")
        if entry["page"] == "空间清理":
            # The cleaning page's backs never take Escape (a finished scan would be dropped): the sub-page stays, and
            # its own back (扫描设置 on the results) leaves it.
            self.barrier()
            stays = there()
            self.row(view, entry["name"], "Escape never takes the cleaning page's back", "PASS" if stays else "FAIL",
                     "" if stays else "Escape leaves the sub-page")
            if stays or reopen():
                self.judge_back(view, entry, there, came_from)
            return
        gone = self.wait(lambda: not there(), BOUND)
        self.row(view, entry["name"], "Escape on a sub-page", "PASS" if gone else "FAIL",
                 "" if gone else "the sub-page stays")
        if gone:
            self.judge_landing(view, "the sub-page left by Escape", came_from, element=entry["route"][-1])
            if self.press_route(entry["route"]) and self.wait(there, BOUND):
                self.judge_back(view, entry, there, came_from)

    def judge_back(self, view, entry, there, came_from):
        """The sub-page's back pressed from the keyboard (Return on it) leaves it, and the keyboard goes to the
        control that opened it."""
        backs = [node for node in lite_walk(self.workbench) if node.role == BUTTON and node.enabled and (
            node.name.startswith("返回") and node.name != "返回首页" or node.name == "扫描设置")]
        if not backs or not self.focus(backs[0]):
            self.row(view, "返回", "where the keyboard lands after a back", "NOT JUDGED", "no back takes the focus")
            return
        key("Return")
        if not self.wait(lambda: not there(), BOUND):
            self.row(view, backs[0].name, "where the keyboard lands after a back", "FAIL",
                     "Return on the focused back does not leave the sub-page")
            return
        self.judge_landing(view, "a back", came_from, element=backs[0].name)

    def live_updates(self, count):
        """Waits until `count` live updates (a sample changing what an element says) reach the bus."""
        start = self.events
        return self.wait(lambda: self.events - start >= count, 20.0)

    def judge_live_popup(self, view, there):
        rule = "an open pop-up through a live update"
        triggers = [node for node in self.nodes() if node.enabled and node.role == Atspi.Role.COMBO_BOX]
        if not triggers:
            self.row(view, "—", rule, "NOT JUDGED", "no pop-up trigger shows")
            return
        trigger = triggers[0]
        before = set(self.popups())
        opened = lambda: [path for path in self.popups() if path not in before]
        if not self.open_popup(trigger.name, trigger.role, before):
            self.row(view, trigger.name, rule, "NOT JUDGED", "a click opens no pop-up")
            return
        if not self.live_updates(2):
            self.row(view, trigger.name, rule, "NOT JUDGED",
                     "no reading of the page changed on the bus while its list was open (a page may hold its remake "
                     "while a list is open, and an idle machine's figures stay): no live update to judge it through")
        else:
            stays = bool(opened()) and there()
            self.row(view, trigger.name, rule, "PASS" if stays else "FAIL",
                     "" if stays else "the live update closes the open pop-up")
        if opened():
            key("Escape")
            self.wait(lambda: not opened(), BOUND)

    def sweep_private_space(self):
        """Sets the private space up and unlocks it as the tree check does; then its search."""
        view = "私密空间 · 已解锁"
        if not self.reset() or not self.navigate("私密空间"):
            return
        problems = session.fill_private_space(self.program, self.workbench)
        fields = self.search_fields(self.workbench)
        if not fields:
            self.row(view, "搜索标题", "Escape in a search field with text", "NOT JUDGED",
                     f"the space does not open: {problems}")
            return
        self.walked_view(view)
        there = lambda: self.find("锁定") is not None
        for field in fields:
            self.judge_search(view, field, there)

    def judge_live_focus(self, page, name):
        rule = "the focus through a live update"
        if not self.reset() or not self.navigate(page):
            return
        node = self.find(name)
        if node is None or not self.focus(node):
            self.row(page, name, rule, "NOT JUDGED", "the element takes no focus")
            return
        if not self.live_updates(3):
            self.row(page, name, rule, "NOT JUDGED", "no live update arrived")
            return
        held = self.wait(lambda: node.accessible.get_state_set().contains(Atspi.StateType.FOCUSED), 1.0)
        self.row(page, name, rule, "PASS" if held else "FAIL", "" if held else "the update takes the focus away")
        # A pop-up open over the same page (the window's menu) through its readings' next samples.
        rule = "an open pop-up through a live update"
        before = set(self.popups())
        opened = lambda: [path for path in self.popups() if path not in before]
        menus = [node for node in walk(self.workbench) if node.enabled and "ShowMenu" in node.actions]
        if not menus or not self.open_popup(menus[0].name, menus[0].role, before):
            self.row(page, "—", rule, "NOT JUDGED", "no pop-up opens over the page")
            return
        if not self.live_updates(3):
            self.row(page, menus[0].name, rule, "NOT JUDGED", "no live update arrived")
        else:
            stays = bool(opened())
            self.row(page, menus[0].name, rule, "PASS" if stays else "FAIL",
                     "" if stays else "the live update closes the open pop-up")
        if opened():
            key("Escape")
            self.wait(lambda: not opened(), BOUND)

    def sweep_settings(self):
        self.reset()
        self.navigate("首页")
        if not self.navigate("设置"):
            return
        for tab in SETTINGS_TABS:
            item = self.find(tab, {BUTTON, Atspi.Role.PAGE_TAB})
            if item is None:
                self.row("设置", tab, "Return on a tab", "NOT JUDGED", "the tab does not show")
                continue
            current = lambda: self.find(tab + "，当前页面")
            self.judge_return("设置", item, "tab", current)
            if not current():
                press([item], item.name, item.role)
                self.wait(current)
            self.walked_view(f"设置 · {tab}")
            there = lambda: self.find(tab + "，当前页面") is not None
            for field in self.search_fields(self.workbench):
                self.judge_search(f"设置 · {tab}", field, there)
            self.judge_popups(f"设置 · {tab}", self.workbench, there)
            self.judge_tab_order(f"设置 · {tab}")

            def reopen(tab=tab):
                if self.find(tab + "，当前页面"):
                    return True
                if not self.find(tab, {BUTTON, Atspi.Role.PAGE_TAB}) and not (self.reset() and
                                                                            self.navigate("设置")):
                    return False
                item = self.find(tab, {BUTTON, Atspi.Role.PAGE_TAB})
                return bool(item and press([item], item.name, item.role) and self.wait(
                    lambda: self.find(tab + "，当前页面")))
            self.judge_rows(f"设置 · {tab}", self.workbench, reopen)
            reopen()
        self.not_judged_buttons("设置", self.workbench, set(SETTINGS_TABS) | {"通用，当前页面"})

    def judge_custom_scope(self):
        """The cleaning start page with its own folders chosen (自选目录): Tab top to bottom through the tiles and
        the footer (取消, 保存范围, 开始扫描), then 取消 puts the scope back."""
        view = "空间清理 · 自选目录"
        if not self.reset() or not self.navigate("空间清理"):
            return
        if not press(lite_walk(self.workbench), "自选目录", Atspi.Role.RADIO_BUTTON) or not self.wait(
                lambda: self.find("添加位置"), BOUND):
            self.row(view, "自选目录", "Tab goes through the view top to bottom, each stop in view", "NOT JUDGED",
                     "choosing 自选目录 shows no scope to save")
            return
        self.walked_view(view)
        session.settle(self.workbench, 0.3)
        self.judge_tab_order(view)
        self.row(view, "移除位置", "Tab goes through the view top to bottom, each stop in view", "NOT JUDGED",
                 "a folder tile and its remove button show only once a location is added, through the system's "
                 "folder chooser, which this session has not")
        cancel = self.find("取消", {BUTTON})
        if cancel is not None:
            press([cancel], "取消")
            self.wait(lambda: not self.find("添加位置"), BOUND)

    def judge_meter_popover(self):
        """The device page's meter pop-over, opened from a tile's style button while the layout is edited."""
        view = "设备状态 · 编辑布局"
        if not self.reset() or not self.navigate("设备状态") or not self.press_route(["编辑布局"]):
            self.row(view, "内存显示设置", "a pop-up trigger clicked twice", "NOT JUDGED", "编辑布局 does not open")
            return
        trigger = self.wait(lambda: self.find("内存显示设置"), BOUND)
        if trigger is None:
            self.row(view, "内存显示设置", "a pop-up trigger clicked twice", "NOT JUDGED", "no style button shows")
            return
        self.walked_view(view)
        self.judge_popup(view, "内存显示设置", BUTTON, lambda: self.find("内存显示设置") is not None)
        self.reset()
        done = self.find("完成") or self.find("完成编辑")
        if done is not None:
            press([done], done.name)


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    sweep = None
    with session.accessibility_bus(fixture=True), session.running(sys.argv[1], settle_for=1.0) as (program, workbench):
        sweep = Sweep(program, workbench)
        only = [name for name in os.environ.get("KEYBOARD_SWEEP_PAGES", "").split(",") if name]
        for page in PAGES:
            if only and page not in only:
                continue
            sweep.reset()
            if sweep.navigate(page):
                sweep.sweep_page(page)
                sweep.not_judged_buttons(page, workbench, set(PAGES) | {page + "，当前页面", "设置"})
        for entry in SUBPAGES:
            if not only or entry["page"] in only:
                sweep.sweep_subpage(entry)
        for entry in DIALOGS:
            if not only or entry["page"] in only or entry["page"] + ":对话框" in only:
                sweep.sweep_dialog(entry)
        sweep.row("—", "—", "where the keyboard lands after a refused save", "NOT JUDGED",
                  "no field here has a refusal the sweep can make without keeping data; the forms' own tests press it")
        if not only or "日历与提醒" in only:
            sweep.row("日历与提醒 · 日历来源", "搜索日历或账号", "Escape in a search field with text", "NOT JUDGED",
                      "the field shows only over a connected system calendar, which this session has not")
        if not only or "私密空间" in only:
            sweep.sweep_private_space()
        if not only or "空间清理" in only:
            sweep.judge_custom_scope()
        if not only or "设备状态" in only:
            sweep.judge_meter_popover()
            sweep.judge_live_focus("设备状态", "CPU 使用率卡片")
        if not only or "设置" in only or "设置:分页" in only:
            sweep.sweep_settings()
    rows = sweep.rows if sweep else []
    print("walked:", "；".join(sweep.walked if sweep else []))
    failed = [row for row in rows if row[3] == "FAIL"]
    for view, element, rule, _, detail in failed:
        print(f"FAIL {view} · {element} · {rule}: {detail}")
    counts = {verdict: sum(1 for row in rows if row[3] == verdict) for verdict in ("PASS", "FAIL", "NOT JUDGED")}
    print(f"keyboard-sweep: {counts['PASS']} rows pass, {counts['FAIL']} fail, {counts['NOT JUDGED']} not judged")
    return 1 if failed or not rows else 0


if __name__ == "__main__":
    sys.exit(main())
