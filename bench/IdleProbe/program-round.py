#!/usr/bin/python3
"""Takes a running Quorvel through the round a person makes in a first session, from outside, as a screen reader
does: through AT-SPI on the session's accessibility bus, which the caller started and the program joined.

Every page of the workbench's header is shown and the settings page too, the look is changed to a light one and
back to the dark one a first start has, the private space's password sheet is opened and closed with Escape, and the
launcher panel is opened by a second start and closed with Escape; the round ends on the home page. Prints one line
per step that did not happen (the caller counts them) and "round: N steps" at the end.
Usage: program-round.py PID PROGRAM
"""

import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

PAGES = ["设备状态", "空间清理", "日历与提醒", "用量与额度", "网络监控", "私密空间"]
# A light look, then back to the dark one a first start has.
LOOKS = ["雾青绢光", "墨金"]
SHEET = ("私密空间", "设置独立密码")


def pump(seconds):
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.pending():
            context.iteration(False)
        time.sleep(0.02)


def shown(accessible, depth=0):
    """The shown elements under `accessible`, depth first."""
    try:
        if not accessible.get_state_set().contains(Atspi.StateType.SHOWING):
            return []
    except GLib.Error:
        return []
    found = [accessible]
    if depth < 60:
        for index in range(accessible.get_child_count()):
            child = accessible.get_child_at_index(index)
            if child is not None:
                found.extend(shown(child, depth + 1))
    return found


def named(root, name):
    """The first shown element called `name`, or whose name begins with it when `name` ends in "…"."""
    for node in shown(root):
        try:
            text = node.get_name() or ""
            if text == name or (name.endswith("…") and text.startswith(name[:-1])):
                return node
        except GLib.Error:
            continue
    return None


def press(root, name, wait=10.0):
    """Presses the shown control called `name` through its action, as a reader's activation does."""
    deadline = time.monotonic() + wait
    while time.monotonic() < deadline:
        node = named(root, name)
        action = node.get_action_iface() if node is not None else None
        if action is not None and action.get_n_actions() > 0:
            names = [action.get_action_name(i) for i in range(action.get_n_actions())]
            chosen = next((names.index(n) for n in ("Press", "Toggle", "click", "press") if n in names), 0)
            try:
                action.do_action(chosen)
            except GLib.Error:
                # A busy program answers late: the press still happens.
                pass
            return True
        pump(0.3)
    return False


def key(name):
    subprocess.run(["xdotool", "key", "--clearmodifiers", name], check=False)


def activate(title):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"], capture_output=True,
                           text=True, check=False).stdout.split()
    for window in found:
        subprocess.run(["xdotool", "windowactivate", "--sync", window], check=False, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)


class Program:
    def __init__(self, pid):
        self.pid = pid
        self.application = None
        deadline = time.monotonic() + 60
        while self.application is None and time.monotonic() < deadline:
            desktop = Atspi.get_desktop(0)
            for index in range(desktop.get_child_count()):
                child = desktop.get_child_at_index(index)
                if child is not None and child.get_process_id() == pid:
                    self.application = child
            pump(0.2)
        if self.application is None:
            raise SystemExit("round: the program never appeared on the accessibility bus")

    def window(self, name, wait=30.0):
        deadline = time.monotonic() + wait
        while time.monotonic() < deadline:
            for index in range(self.application.get_child_count()):
                window = self.application.get_child_at_index(index)
                try:
                    if window is not None and window.get_name() == name and window.get_state_set().contains(
                            Atspi.StateType.SHOWING):
                        return window
                except GLib.Error:
                    pass
            pump(0.2)
        return None


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    Atspi.init()
    program = Program(int(sys.argv[1]))
    missed = []
    steps = 0

    def step(done, what):
        nonlocal steps
        steps += 1
        if not done:
            missed.append(what)
            print(f"round: missed {what}", flush=True)

    workbench = program.window("Quorvel")
    if workbench is None:
        raise SystemExit("round: no workbench window")
    for page in PAGES:
        step(press(workbench, page), f"the page {page}")
        pump(1.5)
        if page == SHEET[0]:
            opened = press(workbench, SHEET[1])
            pump(1.0)
            activate("Quorvel")
            key("Escape")
            pump(0.8)
            step(opened, f"the sheet {SHEET[1]}")
    step(press(workbench, "设置"), "the settings page")
    pump(1.5)
    # The way back names the page the settings were opened from ("返回私密空间").
    step(press(workbench, "返回…"), "back from the settings page")
    pump(1.0)

    for look in LOOKS:
        opened = press(workbench, "外观主题…")
        pump(0.8)
        chosen = False
        for window in [program.application.get_child_at_index(i) for i in range(program.application.get_child_count())]:
            if window is not None and press(window, look, wait=0.5):
                chosen = True
                break
        step(opened and chosen, f"the look {look}")
        # The new look's artwork loads and the pages repaint in it.
        pump(2.5)

    launcher = subprocess.Popen([sys.argv[2], "--launcher"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    launcher.wait(60)
    panel = program.window("Quorvel 启动器", 20)
    step(panel is not None, "the launcher panel")
    if panel is not None:
        pump(1.0)
        activate("Quorvel 启动器")
        for _ in range(3):
            key("Escape")
            pump(0.6)
            if program.window("Quorvel 启动器", 0.1) is None:
                break
        step(program.window("Quorvel 启动器", 0.1) is None, "the launcher panel closing")

    activate("Quorvel")
    step(press(workbench, "首页"), "the home page")
    pump(1.0)
    print(f"round: {steps} steps, {len(missed)} missed", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
