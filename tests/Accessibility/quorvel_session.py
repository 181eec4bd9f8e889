"""The running Quorvel as the accessibility checks meet it: the session's accessibility bus, the program started with
Qt's AT-SPI bridge on and found there, its windows and elements read as a screen reader reads them, and the keys and
clicks a person gives, sent through the X server (XTest).

Every check in this folder runs inside a desktop session of its own (scripts/with-desktop-session.sh with an
isolated bus and home folder) and starts the same way:

    with session.accessibility_bus(fixture=True), session.running(path, settle_for=1.0) as (program, workbench):
        ...

The filled data some checks start on (bound keys, reminders, an AI session log; a private space set up through its
own dialog) is written here too, so that every check meets the same program.
"""

import contextlib
import functools
import json
import os
import re
import signal
import subprocess
import sys
import tempfile
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

BUTTON_ROLES = {Atspi.Role.PUSH_BUTTON}
WINDOW_ROLES = {Atspi.Role.FRAME, Atspi.Role.DIALOG}
# A name that says something: a letter, a digit or a Han character.
SPOKEN = re.compile(r"[0-9A-Za-z\u3400-\u9fff]")
VAULT_PASSWORD = "correct horse battery"
# What a check calls itself in its messages: its file's name.
CHECK = os.path.splitext(os.path.basename(sys.argv[0]))[0]


# --- the filled data ---

def write_fixture(home):
    """Filled data in the session's own home folder, written before the program starts: two bound keys, two
    reminders (one due today at 13:30) and a Claude Code session log."""
    data = os.path.join(os.environ.get("XDG_DATA_HOME", os.path.join(home, ".local", "share")), "Quorvel", "Darireri")
    os.makedirs(data, exist_ok=True)
    script = os.path.join(home, "note.sh")
    with open(script, "w") as file:
        file.write("#!/bin/sh\nexit 0\n")
    os.chmod(script, 0o755)
    bindings = {key: {"target": {"kind": "shell", "name": name, "location": script, "keywords": ""}, "alias": ""}
                for key, name in (("Q", "记账"), ("W", "周报"))}
    with open(os.path.join(data, "configuration.json"), "w") as file:
        json.dump({"schemaVersion": 1, "settings": {}, "bindings": bindings, "bindingHotKeys": {}}, file,
                  ensure_ascii=False)
    calendar = os.path.join(data, "Workbench", "Calendar")
    os.makedirs(calendar, exist_ok=True)
    today = time.localtime()
    now = time.time() - 978307200  # seconds since 2001-01-01, as the stores write dates

    def reminder(identifier, title, due):
        item = {"id": identifier, "origin": "local", "title": title, "notes": "", "isCompleted": False,
                "createdAt": now, "updatedAt": now, "isWritable": True}
        if due:
            item["due"] = {"year": today.tm_year, "month": today.tm_mon, "day": today.tm_mday, "hour": 13,
                           "minute": 30, "timeZoneIdentifier": "UTC"}
        return item

    with open(os.path.join(calendar, "reminders.json"), "w") as file:
        json.dump({"preferences": {"calendarConnected": False, "notificationsEnabled": False,
                                   "remindersConnected": False},
                   "reminders": [reminder("6F1D2C3B-4A59-4E6F-8A7B-9C0D1E2F3A4B", "交水电费", True),
                                 reminder("0A1B2C3D-4E5F-4A6B-8C7D-8E9F0A1B2C3D", "整理发票", False)],
                   "version": 1}, file, ensure_ascii=False)
    logs = os.path.join(home, ".claude", "projects", "-home-lin-work-app")
    os.makedirs(logs, exist_ok=True)
    source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "ZazovoruVoda", "AIUsage", "fixtures",
                          "claude-session.jsonl")
    with open(source, encoding="utf-8") as original, \
            open(os.path.join(logs, "3f6b1c2a-9d84-4e7a-b1f0-5c2d8e9a7b61.jsonl"), "w", encoding="utf-8") as copy:
        copy.write(original.read())


# --- the tree as a screen reader reads it ---

class Node:
    """What one element says, read once: its role, name and states as it is found, and what fewer lookups ask (its
    description, shown text and actions) the first time they are asked. Every read is a round trip to the program,
    which answers each on its main thread."""

    def __init__(self, accessible, states=None):
        self.accessible = accessible
        self.path = path_of(accessible)
        states = states if states is not None else accessible.get_state_set()
        self.role = accessible.get_role()
        self.name = accessible.get_name() or ""
        self.states = states
        self.showing = states.contains(Atspi.StateType.SHOWING)
        self.enabled = states.contains(Atspi.StateType.ENABLED)
        self.focusable = states.contains(Atspi.StateType.FOCUSABLE)
        self.editable = states.contains(Atspi.StateType.EDITABLE)

    @functools.cached_property
    def description(self):
        try:
            return self.accessible.get_description() or ""
        except GLib.Error:
            return ""

    @functools.cached_property
    def shown(self):
        """What a combo box shows is its text: the bus has no value text for it."""
        if self.role != Atspi.Role.COMBO_BOX:
            return ""
        try:
            text = self.accessible.get_text_iface()
            return text.get_text(0, -1) if text is not None else ""
        except GLib.Error:
            return ""

    @functools.cached_property
    def actions(self):
        try:
            action = self.accessible.get_action_iface()
            return [action.get_action_name(i) for i in range(action.get_n_actions())] if action is not None else []
        except GLib.Error:
            return []

    def label(self):
        return f"{self.role.value_nick} {self.name!r}"


def path_of(accessible):
    return accessible.get_path() if hasattr(accessible, "get_path") else accessible.path


def shown_tree(accessible, shown_only=True, depth=0):
    """The elements under `accessible` (itself included) that show (every one, without `shown_only`), depth first,
    each with its states: an element is read by its states first, and nothing else of a hidden one, or under it,
    is read."""
    try:
        states = accessible.get_state_set()
        if shown_only and not states.contains(Atspi.StateType.SHOWING):
            return
        count = accessible.get_child_count() if depth <= 60 else 0
    except GLib.Error:
        return
    yield accessible, states
    for index in range(count):
        try:
            child = accessible.get_child_at_index(index)
        except GLib.Error:
            return
        if child is not None:
            yield from shown_tree(child, shown_only, depth + 1)


def walk(accessible, shown_only=True):
    """The shown elements under `accessible` (itself included), depth first, read as Nodes."""
    found = []
    for element, states in shown_tree(accessible, shown_only):
        try:
            found.append(Node(element, states))
        except GLib.Error:
            pass
    return found


def shown_count(accessible):
    """How many elements under `accessible` (itself included) show: read by their states alone."""
    return sum(1 for _ in shown_tree(accessible))


def focused_under(accessible):
    """The innermost shown element under `accessible` that holds the focus (the last one, in walk order), read by
    states alone, or None."""
    found = None
    for element, states in shown_tree(accessible):
        if states.contains(Atspi.StateType.FOCUSED):
            found = element
    return found


def pump(seconds):
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.pending():
            context.iteration(False)
        time.sleep(0.01)


def named(window, name, roles=None):
    """The shown elements of `window` named `name` (of one of `roles`, when given)."""
    return [node for node in walk(window) if node.name == name and (roles is None or node.role in roles)]


def wait_named(window, name, roles=None, seconds=15.0):
    """The shown elements named `name` once one shows, or none after `seconds`."""
    deadline = time.monotonic() + seconds
    while True:
        found = named(window, name, roles)
        if found or time.monotonic() > deadline:
            return found
        pump(0.2)


def wait_for_name(window, text, seconds):
    """Waits until some shown element's name holds `text`; answers whether one does."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if any(text in node.name for node in walk(window)):
            return True
        pump(0.3)
    return False


def settle(window, seconds=1.0):
    """Waits until the shown tree stops changing size, at most a few seconds."""
    previous = -1
    deadline = time.monotonic() + 8
    pump(seconds)
    while time.monotonic() < deadline:
        count = shown_count(window)
        if count == previous:
            return
        previous = count
        pump(0.4)


def dialogs_within(window, shown, seconds=5.0):
    """The dialogs shown in `window` once one shows (`shown`) or once none does, waiting at most `seconds`."""
    deadline = time.monotonic() + seconds
    while True:
        pump(0.15)
        dialogs = [node for node in walk(window) if node.role == Atspi.Role.DIALOG]
        if bool(dialogs) == shown or time.monotonic() > deadline:
            return dialogs


def screen_box(node):
    """The screen rectangle of a node of the walk (or of an accessible itself), or None once it has none."""
    try:
        component = getattr(node, "accessible", node).get_component_iface()
        return component.get_extents(Atspi.CoordType.SCREEN) if component is not None else None
    except GLib.Error:
        return None


# --- where the keyboard is ---

def focused_node(program):
    """The innermost element holding the focus in any of the program's windows (a pop-over or a menu is a window
    of its own, and a menu holds the focus with its highlighted item): what a screen reader hears."""
    focused = None
    for window in program.windows():
        found = focused_under(window)
        if found is not None:
            try:
                focused = Node(found)
            except GLib.Error:
                pass
    return focused


def focused_within(node, seconds):
    """Whether `node` holds the focus within `seconds`."""
    deadline = time.monotonic() + seconds
    while True:
        pump(0.05)
        try:
            if node.accessible.get_state_set().contains(Atspi.StateType.FOCUSED):
                return True
        except GLib.Error:
            pass
        if time.monotonic() > deadline:
            return False


def focus_lands(program, within, seconds=3.0):
    """The last element focused in the next few seconds, if it lies among the nodes `within`."""
    paths = {node.path for node in within}
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        pump(0.1)
        if program.focused and program.focused[-1] in paths:
            return program.focused[-1]
    return None


# --- what a person does ---

def press(node_list, name, role=Atspi.Role.PUSH_BUTTON, within=None):
    """Presses the element `name` of `role` among `node_list` with the screen reader's action."""
    for node in node_list:
        if node.name == name and node.role == role and (within is None or within(node)):
            action = node.accessible.get_action_iface()
            names = [action.get_action_name(i) for i in range(action.get_n_actions())] if action else []
            for wanted in ("Press", "Toggle", "click", "press"):
                if wanted in names:
                    try:
                        action.do_action(names.index(wanted))
                    except GLib.Error:
                        # A busy program answers late: the press still happens, the page settles below.
                        pass
                    return True
    return False


def do_action(node, wanted):
    """Runs the action named `wanted` of `node`, as a screen reader does; answers whether it has one."""
    action = node.accessible.get_action_iface()
    names = [action.get_action_name(i) for i in range(action.get_n_actions())] if action else []
    if wanted not in names:
        return False
    try:
        action.do_action(names.index(wanted))
    except GLib.Error:
        # A busy program answers late: the action still happens.
        pass
    return True


def grab(node):
    component = node.accessible.get_component_iface()
    return component is not None and component.grab_focus()


def _sent(command):
    # The reader's keyboard listener is asked while a key goes down: this loop answers it meanwhile.
    sender = subprocess.Popen(command)
    while sender.poll() is None:
        pump(0.01)


def key(*names):
    _sent(["xdotool", "key", "--clearmodifiers", *names])


def type_text(text):
    """Types `text` key by key wherever the keyboard is, as a person does."""
    _sent(["xdotool", "type", "--delay", "20", text])


def type_into(node, text):
    """Types `text` into the focused field key by key, as a user does."""
    subprocess.run(["xdotool", "type", "--delay", "20", text], check=False)


def click(node, button="1"):
    """A click of the pointer on the middle of `node`, through the X server; answers whether `node` has a place on
    the screen to click (an element made anew since it was found, a page remaking a card, has none: the caller finds
    it again)."""
    box = screen_box(node)
    if box is None or box.width <= 0 or box.height <= 0:
        return False
    x, y = box.x + box.width // 2, box.y + box.height // 2
    # No --sync: it waits for a motion, and a pointer already there never moves.
    _sent(["xdotool", "mousemove", str(x), str(y), "click", button])
    return True


def activate_window(title):
    result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{re.escape(title)}$"],
                            capture_output=True, text=True, check=False)
    for window in result.stdout.split():
        subprocess.run(["xdotool", "windowactivate", "--sync", window], check=False,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return


# --- the session and the program ---

class Program:
    """The program, started with Qt's AT-SPI bridge on and found on the accessibility bus by its process."""

    def __init__(self, program):
        self.program = program
        self.focused = []
        self.listener = Atspi.EventListener.new(self._focus_event)
        self.listener.register("object:state-changed:focused")
        # A screen reader also listens to the keyboard, synchronously: the toolkit's bridge then holds each key back
        # until the reader has seen it and hands it on to the program afterwards.
        self.key_listener = Atspi.DeviceListener.new(lambda event, *data: False)
        key_events = (1 << int(Atspi.EventType.KEY_PRESSED_EVENT)) | (1 << int(Atspi.EventType.KEY_RELEASED_EVENT))
        Atspi.register_keystroke_listener(self.key_listener, None, 0, key_events,
                                          Atspi.KeyListenerSyncType.SYNCHRONOUS | Atspi.KeyListenerSyncType.CANCONSUME)
        # Elements with a value met on the bus over the whole run, by the program's report.
        self.values_found = 0
        self.value_folder = tempfile.TemporaryDirectory()
        self.value_socket = os.path.join(self.value_folder.name, "values")
        environment = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb",
                           QT_ACCESSIBILITY="1", QUORVEL_ACCESSIBLE_VALUE_SOCKET=self.value_socket)
        self.environment = environment
        self.log = tempfile.TemporaryFile()
        self.process = subprocess.Popen([program], env=environment, stdout=self.log, stderr=self.log)
        self.application = None
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline and self.application is None:
            desktop = Atspi.get_desktop(0)
            for index in range(desktop.get_child_count()):
                child = desktop.get_child_at_index(index)
                if child is not None and child.get_process_id() == self.process.pid:
                    self.application = child
            pump(0.2)
        if self.application is None:
            raise SystemExit(f"{CHECK}: the program never appeared on the accessibility bus")

    def _focus_event(self, event):
        if event.detail1 == 1 and event.source is not None:
            try:
                self.focused.append(path_of(event.source))
            except GLib.Error:
                pass

    def windows(self):
        found = []
        for index in range(self.application.get_child_count()):
            child = self.application.get_child_at_index(index)
            if child is not None:
                found.append(child)
        return found

    def shown_window(self, name, seconds):
        """The program's shown window named `name` once it shows, or None after `seconds`."""
        deadline = time.monotonic() + seconds
        while True:
            for window in self.windows():
                if window.get_name() == name and window.get_state_set().contains(Atspi.StateType.SHOWING):
                    return window
            if time.monotonic() > deadline:
                return None
            pump(0.2)

    def window(self, name, wait=30):
        window = self.shown_window(name, wait)
        if window is None:
            raise SystemExit(f"{CHECK}: no shown window {name!r}")
        return window

    def open_launcher(self):
        """The launcher panel, opened as a second start of the program opens it: that start hands the switch to the
        running program."""
        second = {name: value for name, value in self.environment.items()
                  if name != "QUORVEL_ACCESSIBLE_VALUE_SOCKET"}
        subprocess.Popen([self.program, "--launcher"], env=second,
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).wait(60)
        panel = self.window("Quorvel 启动器")
        settle(panel)
        return panel

    def end(self):
        self.process.send_signal(signal.SIGTERM)
        try:
            self.process.wait(20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


@contextlib.contextmanager
def accessibility_bus(fixture=False):
    """The session's own accessibility bus, up before the first program starts and ended after the last one; with
    `fixture`, the filled data is written into the session's home folder first."""
    bus = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(0.5)
        if fixture:
            write_fixture(os.environ["HOME"])
        Atspi.init()
        # The library gives up on a call the program has not answered within 0.8 s, which a sanitizer build on a
        # busy machine overruns: a focus request then fails and a tree walk comes back empty. Every call waits for
        # its answer; the bound is D-Bus's own, reached only by a program that hangs.
        Atspi.set_timeout(25000, 60000)
        yield
    finally:
        bus.terminate()
        bus.wait()


@contextlib.contextmanager
def running(path, title="Quorvel", settle_for=None, activate=False):
    """The program at `path` started, and its first window `title` once it shows (`settle_for`: then the tree left
    to settle; `activate`: then the window brought forward); the program ends when the block does."""
    program = Program(path)
    try:
        window = program.window(title)
        if settle_for is not None:
            settle(window, settle_for)
        if activate:
            activate_window(title)
        yield program, window
    finally:
        program.end()


def report(problems, walked="", told=False):
    """Prints each problem (unless the check has `told` them as it went) and their count after what the check
    `walked` ("8 views, "); answers the exit status of a check that found `problems`."""
    if not told:
        for problem in problems:
            print(f"FAIL {problem}")
    print(f"{CHECK}: {walked}{len(problems)} problems")
    return 1 if problems else 0


# --- the private space ---

def fill_private_space(program, workbench):
    """Sets the private space up through its dialog, writes a text in it, locks it and unlocks it with Return in
    the password field: the focus must land on the unlocked space's search field."""
    problems = []
    opener = [node for node in walk(workbench) if node.name == "设置独立密码" and node.role in BUTTON_ROLES]
    if not opener or not press([opener[0]], "设置独立密码"):
        return ["no control sets the private space up"]
    settle(workbench, 0.6)
    fields = [node for node in walk(workbench) if node.role == Atspi.Role.PASSWORD_TEXT and node.enabled]
    if len(fields) < 2:
        return [f"the set-up dialog shows {len(fields)} password fields"]
    for field in fields[:2]:
        grab(field)
        # Typed keys go wherever the focus is when they arrive: wait until the field holds it, as a user looks.
        focused_within(field, 5.0)
        pump(0.2)
        type_into(field, VAULT_PASSWORD)
        pump(0.3)
    pump(0.3)
    if not press(walk(workbench), "设置密码"):
        return ["the set-up dialog has no 设置密码 button"]
    if not wait_for_name(workbench, "搜索标题", 30):
        return ["the private space never opened after its set-up"]
    settle(workbench, 0.5)
    if not press(walk(workbench), "新建文本"):
        return ["the unlocked space offers no 新建文本"]
    settle(workbench, 0.5)
    titles = [node for node in walk(workbench) if node.editable and node.name == "标题"]
    if titles:
        grab(titles[0])
        pump(0.2)
        type_into(titles[0], "bank card")
    else:
        problems.append("the new text has no field named 标题")
    pump(1.0)
    if not press(walk(workbench), "锁定"):
        return problems + ["the unlocked space offers no 锁定"]
    if not wait_for_name(workbench, "私密空间密码", 15):
        return problems + ["the space shows no password field once locked"]
    settle(workbench, 0.5)
    password = [node for node in walk(workbench) if node.name == "私密空间密码" and node.enabled]
    activate_window("Quorvel")
    grab(password[0])
    pump(0.3)
    subprocess.run(["xdotool", "type", "--delay", "20", VAULT_PASSWORD], check=False)
    program.focused.clear()
    key("Return")
    if not wait_for_name(workbench, "搜索标题", 30):
        return problems + ["Return in the password field does not unlock the space"]
    settle(workbench, 0.5)
    search = [node for node in walk(workbench) if node.name == "搜索标题"]
    if focus_lands(program, search) is None:
        problems.append("unlocking with Return leaves the focus off the space's search field")
    return problems
