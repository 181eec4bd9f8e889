#!/usr/bin/python3
"""The program's hot keys on a Wayland desktop with a seat, judged from the desktop's side.

Run inside a sway session of its own (QUORVEL_SESSION_WAYLAND=sway with an isolated bus, see
scripts/with-desktop-session.sh). It plays the desktop's GlobalShortcuts backend itself, on the session bus, behind the
real portal frontend (/usr/libexec/xdg-desktop-portal, which finds the backend through a .portal file of this test's
whose UseIn is the session's desktop), starts the real program on Qt's Wayland platform with a data folder of its own
(the launcher's key, the workbench's key and two bound keys whose scripts write a line each), and fails unless:
  (a) the program binds its shortcuts: one BindShortcuts with the ids, descriptions and preferred triggers;
  (b) the backend's Activated of `launcher` maps a new toplevel, the panel, which sway gives the keyboard focus and
      the program reports active (it got wl_keyboard.enter);
  (c) text typed on the seat's keyboard (wtype: a virtual keyboard with a keymap of its own) lands in the panel's
      search field in its quick mode, where the keys 1-9 open results (read through AT-SPI);
  (d) the backend's Activated of a bound key runs its script;
  (e) a restart of the frontend (killed, then started again) is followed by a new CreateSession and BindShortcuts,
      and a key of the new session works;
  (f) the backend's Closed of the session is followed by the same (this step runs before (e), so that each holds
      or fails on its own);
  (g) with no portal at all, the settings page's row gives the fallback sentence and its command, the copy button
      puts the command on the session's clipboard, and `quorvel --launcher` opens the panel focused.
Each step prints PASS or FAIL with what it saw; the exit status is the number of failed steps.
Usage: portal-shortcuts-check.py PROGRAM
"""

import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, Gio, GLib  # noqa: E402

BACKEND_NAME = "local.quorvel.TestShortcuts"
PORTAL_NAME = "org.freedesktop.portal.Desktop"
PORTAL_PATH = "/org/freedesktop/portal/desktop"
SHORTCUTS = "org.freedesktop.impl.portal.GlobalShortcuts"
SESSION = "org.freedesktop.impl.portal.Session"
PANEL_TITLE = "Quorvel 启动器"
WORKBENCH_TITLE = "Quorvel"
SEARCH_NAME = "搜索应用和绑定目标"
NO_PORTAL_SENTENCE = "当前桌面不提供全局快捷键服务，请在桌面的键盘设置中为下面的命令绑定快捷键。"
# How long the program may take to bind again once the portal is back: a few seconds, and the asan build's start.
REBIND_SECONDS = 10

BACKEND_XML = f"""
<node>
  <interface name="{SHORTCUTS}">
    <method name="CreateSession">
      <arg type="o" direction="in"/><arg type="o" direction="in"/><arg type="s" direction="in"/>
      <arg type="a{{sv}}" direction="in"/><arg type="u" direction="out"/><arg type="a{{sv}}" direction="out"/>
    </method>
    <method name="BindShortcuts">
      <arg type="o" direction="in"/><arg type="o" direction="in"/><arg type="a(sa{{sv}})" direction="in"/>
      <arg type="s" direction="in"/><arg type="a{{sv}}" direction="in"/>
      <arg type="u" direction="out"/><arg type="a{{sv}}" direction="out"/>
    </method>
    <method name="ListShortcuts">
      <arg type="o" direction="in"/><arg type="o" direction="in"/>
      <arg type="u" direction="out"/><arg type="a{{sv}}" direction="out"/>
    </method>
    <signal name="Activated">
      <arg type="o"/><arg type="s"/><arg type="t"/><arg type="a{{sv}}"/>
    </signal>
    <signal name="Deactivated">
      <arg type="o"/><arg type="s"/><arg type="t"/><arg type="a{{sv}}"/>
    </signal>
    <signal name="ShortcutsChanged">
      <arg type="o"/><arg type="a(sa{{sv}})"/>
    </signal>
    <property name="version" type="u" access="read"/>
  </interface>
  <interface name="{SESSION}">
    <method name="Close"/>
    <signal name="Closed"/>
    <property name="version" type="u" access="read"/>
  </interface>
</node>
"""


class Failed(Exception):
    pass


def pump(seconds):
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while True:
        while context.pending():
            context.iteration(False)
        if time.monotonic() >= end:
            return
        time.sleep(0.01)


def wait_for(what, predicate, seconds):
    """Serves the bus until `predicate` answers something true; that answer, or Failed naming `what`."""
    end = time.monotonic() + seconds
    while True:
        pump(0)
        answer = predicate()
        if answer:
            return answer
        if time.monotonic() >= end:
            raise Failed(f"{what} (waited {seconds} s)")
        pump(0.05)


class Backend:
    """The desktop's GlobalShortcuts backend: it accepts every shortcut with its preferred trigger and logs each call."""

    def __init__(self, bus):
        self.bus = bus
        self.calls = []
        self.bound = {}
        self.sessions = {}
        node = Gio.DBusNodeInfo.new_for_xml(BACKEND_XML)
        self.shortcuts_info = node.lookup_interface(SHORTCUTS)
        self.session_info = node.lookup_interface(SESSION)
        bus.register_object(PORTAL_PATH, self.shortcuts_info, self._call, self._property, None)
        reply = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
                              GLib.Variant("(su)", (BACKEND_NAME, 4)), None, Gio.DBusCallFlags.NONE, 5000, None)
        if reply.unpack()[0] != 1:
            raise Failed(f"the test backend could not own {BACKEND_NAME}")

    def _property(self, connection, sender, path, interface, name):
        return GLib.Variant("u", 1)

    def _call(self, connection, sender, path, interface, method, parameters, invocation):
        arguments = parameters.unpack()
        if interface == SESSION:
            self.calls.append({"call": "Close", "session": path})
            invocation.return_value(None)
            return
        if method == "CreateSession":
            session = arguments[1]
            self.calls.append({"call": "CreateSession", "session": session, "time": time.monotonic()})
            if session not in self.sessions:
                try:
                    self.sessions[session] = self.bus.register_object(session, self.session_info, self._call,
                                                                      self._property, None)
                except GLib.Error:
                    pass
            # The 1.16 frontend needs a `shortcuts` key in the results, or its reply to the client is malformed.
            invocation.return_value(GLib.Variant("(ua{sv})", (0, {"shortcuts": GLib.Variant("a(sa{sv})", [])})))
        elif method == "BindShortcuts":
            session, shortcuts = arguments[1], arguments[2]
            got = {identifier: (str(options.get("description", "")), str(options.get("preferred_trigger", "")))
                   for identifier, options in shortcuts}
            self.calls.append({"call": "BindShortcuts", "session": session, "shortcuts": got,
                               "time": time.monotonic()})
            self.bound[session] = got
            invocation.return_value(GLib.Variant("(ua{sv})", (0, {"shortcuts": self._answer(session)})))
        elif method == "ListShortcuts":
            session = arguments[1]
            self.calls.append({"call": "ListShortcuts", "session": session})
            invocation.return_value(GLib.Variant("(ua{sv})", (0, {"shortcuts": self._answer(session)})))
        else:
            invocation.return_dbus_error("org.freedesktop.DBus.Error.UnknownMethod", method)

    def _answer(self, session):
        return GLib.Variant("a(sa{sv})", [
            (identifier, {"description": GLib.Variant("s", description),
                          "trigger_description": GLib.Variant("s", "Press " + trigger)})
            for identifier, (description, trigger) in self.bound.get(session, {}).items()])

    def of(self, call, after=-1.0):
        return [entry for entry in self.calls if entry["call"] == call and entry.get("time", 0) > after]

    def activate(self, session, identifier):
        stamp = int(time.monotonic() * 1000)
        for name in ("Activated", "Deactivated"):
            self.bus.emit_signal(None, PORTAL_PATH, SHORTCUTS, name,
                                 GLib.Variant("(osta{sv})", (session, identifier, stamp, {})))
        self.bus.flush_sync(None)

    def close(self, session):
        self.bus.emit_signal(None, session, SESSION, "Closed", None)
        self.bus.flush_sync(None)


def name_owned(bus, name):
    reply = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
                          GLib.Variant("(s)", (name,)), None, Gio.DBusCallFlags.NONE, 5000, None)
    return reply.unpack()[0]


class Frontend:
    """The real portal frontend on the session bus, with the test's backend as the desktop's GlobalShortcuts."""

    def __init__(self, bus, folder):
        self.bus = bus
        self.folder = folder
        self.process = None
        self.log = open(os.path.join(folder, "frontend.log"), "ab")
        desktop = os.environ.get("XDG_CURRENT_DESKTOP", "")
        if not desktop:
            raise Failed("XDG_CURRENT_DESKTOP is not set: the frontend would pick no backend")
        with open(os.path.join(folder, "quorvel-test.portal"), "w") as portal:
            portal.write(f"[portal]\nDBusName={BACKEND_NAME}\nInterfaces={SHORTCUTS};\nUseIn={desktop}\n")

    def start(self):
        environment = dict(os.environ, XDG_DESKTOP_PORTAL_DIR=self.folder)
        self.process = subprocess.Popen(["/usr/libexec/xdg-desktop-portal"], env=environment,
                                        stdout=self.log, stderr=self.log)
        wait_for(f"the portal frontend to own {PORTAL_NAME}", lambda: name_owned(self.bus, PORTAL_NAME), 20)

    def stop(self):
        if self.process is None:
            return
        self.process.send_signal(signal.SIGKILL)
        self.process.wait()
        self.process = None
        wait_for(f"{PORTAL_NAME} to lose its owner", lambda: not name_owned(self.bus, PORTAL_NAME), 10)


def sway_views():
    result = subprocess.run(["swaymsg", "-t", "get_tree", "--raw"], capture_output=True, text=True, check=False)
    if result.returncode != 0:
        raise Failed(f"swaymsg -t get_tree failed: {result.stderr.strip()}")
    views = []

    def walk(node):
        if node.get("pid") is not None:
            views.append(node)
        for child in node.get("nodes", []) + node.get("floating_nodes", []):
            walk(child)

    walk(json.loads(result.stdout))
    return views


def describe_views():
    return "; ".join(f"{view.get('name')!r} pid {view.get('pid')} focused {view.get('focused')}"
                     for view in sway_views()) or "no windows"


def wtype(*arguments):
    result = subprocess.run(["wtype", *arguments], capture_output=True, text=True, check=False)
    if result.returncode != 0:
        raise Failed(f"wtype {' '.join(arguments)} failed: {result.stderr.strip()}")


class Program:
    """The real program on Qt's Wayland platform, with Qt's AT-SPI bridge on."""

    def __init__(self, path, data, log_path, arguments=()):
        self.path = path
        self.environment = dict(os.environ, QT_QPA_PLATFORM="wayland", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                                QT_ACCESSIBILITY="1", QUORVEL_DATA_DIRECTORY=data, LC_ALL="C.UTF-8",
                                # Qt's client-side decoration plugin leaves an allocation LeakSanitizer reports.
                                QT_WAYLAND_DISABLE_WINDOWDECORATION="1")
        self.environment.pop("DISPLAY", None)
        self.log_path = log_path
        self.log = open(log_path, "wb")
        self.process = subprocess.Popen([path, *arguments], env=self.environment, stdout=self.log, stderr=self.log)
        self.application = None

    def accessible(self):
        if self.application is None:
            desktop = Atspi.get_desktop(0)
            for index in range(desktop.get_child_count()):
                child = desktop.get_child_at_index(index)
                if child is not None and child.get_process_id() == self.process.pid:
                    self.application = child
        return self.application

    def window(self, title):
        """The program's shown window of that title on the accessibility bus, else None."""
        application = self.accessible()
        if application is None:
            return None
        for index in range(application.get_child_count()):
            window = application.get_child_at_index(index)
            try:
                if (window is not None and window.get_name() == title
                        and window.get_state_set().contains(Atspi.StateType.SHOWING)):
                    return window
            except GLib.Error:
                continue
        return None

    def view(self, title):
        """The program's window of that title as sway has it, else None."""
        for view in sway_views():
            if view.get("pid") == self.process.pid and view.get("name") == title:
                return view
        return None

    def output(self):
        self.log.flush()
        with open(self.log_path, "rb") as log:
            return log.read().decode("utf-8", "replace")

    def end(self):
        """Asks the program to end; its exit status (-signal when killed)."""
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(30)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        return self.process.returncode


def walk(accessible, depth=0):
    try:
        role = accessible.get_role()
        name = accessible.get_name() or ""
        showing = accessible.get_state_set().contains(Atspi.StateType.SHOWING)
    except GLib.Error:
        return []
    if not showing:
        return []
    found = [(accessible, role, name)]
    if depth < 60:
        for index in range(accessible.get_child_count()):
            child = accessible.get_child_at_index(index)
            if child is not None:
                found.extend(walk(child, depth + 1))
    return found


def text_of(accessible):
    text = accessible.get_text_iface()
    return Atspi.Text.get_text(text, 0, Atspi.Text.get_character_count(text)) if text is not None else None


def press(window, name, roles=(Atspi.Role.PUSH_BUTTON, Atspi.Role.PAGE_TAB, Atspi.Role.RADIO_BUTTON)):
    for accessible, role, found in walk(window):
        if found == name and role in roles:
            action = accessible.get_action_iface()
            if action is None:
                continue
            names = [Atspi.Action.get_action_name(action, i) for i in range(Atspi.Action.get_n_actions(action))]
            for wanted in ("Press", "Toggle", "click", "press"):
                if wanted in names:
                    try:
                        Atspi.Action.do_action(action, names.index(wanted))
                    except GLib.Error:
                        pass
                    return True
    return False


def focus(window, name):
    for accessible, role, found in walk(window):
        if found == name and role == Atspi.Role.PUSH_BUTTON:
            component = accessible.get_component_iface()
            if component is not None and Atspi.Component.grab_focus(component):
                wait_for(f"the focus on {name}",
                         lambda: accessible.get_state_set().contains(Atspi.StateType.FOCUSED), 5)
                return True
    return False


def configuration(scripts):
    """The launcher's configuration: its key Ctrl+Alt+J, the workbench's Ctrl+Alt+W, and keys Q and 1 bound to
    scripts with Ctrl+Alt+Q and Ctrl+Alt+1; the panel opens on its applications view, its search in the quick mode,
    where the keys 1-9 open results: wtype's keyboard has a keymap of its own, whose key codes for letters are a PC
    keyboard's digits, and its letters still reach the search."""
    def hot_key(code):
        return {"keyCode": code, "control": True, "option": True, "shift": False, "command": False}

    return {
        "schemaVersion": 1,
        "settings": {"darireriHotKey": hot_key(38), "workbenchHotKey": hot_key(13), "defaultView": "applications",
                     "defaultSearchInputMode": "quick"},
        "bindings": {key: {"target": {"kind": "shell", "name": f"记下 {key}", "location": script, "keywords": ""},
                           "alias": ""} for key, script in scripts.items()},
        "bindingHotKeys": {"Q": hot_key(12), "1": hot_key(18)},
    }


EXPECTED_BIND = {
    "launcher": ("打开 Quorvel 启动器", "CTRL+ALT+j"),
    "workbench": ("打开工作台", "CTRL+ALT+w"),
    "key-Q": ("打开键位 Q 的绑定", "CTRL+ALT+q"),
    "key-1": ("打开键位 1 的绑定", "CTRL+ALT+1"),
}


class Run:
    def __init__(self, program_path, folder):
        self.program_path = program_path
        self.folder = folder
        self.results = []
        self.ran = os.path.join(folder, "ran.log")
        scripts = {}
        for key in ("Q", "1"):
            script = os.path.join(folder, f"key-{key}.sh")
            with open(script, "w") as file:
                file.write(f"#!/bin/sh\necho {key} >> '{self.ran}'\n")
            os.chmod(script, 0o755)
            scripts[key] = script
        self.data = os.path.join(folder, "launcher")
        os.makedirs(self.data)
        with open(os.path.join(self.data, "configuration.json"), "w") as file:
            json.dump(configuration(scripts), file, ensure_ascii=False)
        self.bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        self.backend = Backend(self.bus)
        portal_folder = os.path.join(folder, "portal")
        os.makedirs(portal_folder)
        self.frontend = Frontend(self.bus, portal_folder)
        self.program = None

    def step(self, label, body):
        try:
            detail = body()
            self.results.append((label, True, detail or ""))
            print(f"PASS {label}: {detail or ''}", flush=True)
            return True
        except Failed as failure:
            self.results.append((label, False, str(failure)))
            print(f"FAIL {label}: {failure}", flush=True)
            return False

    def lines_ran(self):
        try:
            with open(self.ran) as file:
                return file.read().split()
        except FileNotFoundError:
            return []

    def start_program(self, name):
        self.program = Program(self.program_path, self.data, os.path.join(self.folder, f"{name}.log"))
        wait_for("the program's workbench window on the accessibility bus",
                 lambda: self.program.window(WORKBENCH_TITLE) or self.program.process.poll() is not None, 60)
        if self.program.process.poll() is not None:
            raise Failed(f"the program ended with {self.program.process.returncode}:\n{self.program.output()}")

    def end_program(self):
        status = self.program.end()
        output = self.program.output()
        if status != 0:
            raise Failed(f"the program ended with {status} on SIGTERM:\n{output}")
        return "the program ended with 0 on SIGTERM"

    # (a)
    def binds(self, after=-1.0, what="the program's BindShortcuts"):
        """The session of the first BindShortcuts after `after` whose shortcuts are the expected ones."""
        def bound():
            for entry in self.backend.of("BindShortcuts", after):
                if entry["shortcuts"] == EXPECTED_BIND:
                    return entry["session"]
            return None

        try:
            return wait_for(what, bound, REBIND_SECONDS if after >= 0 else 60)
        except Failed as failure:
            seen = [entry["shortcuts"] for entry in self.backend.of("BindShortcuts", after)]
            raise Failed(f"{failure}; expected {EXPECTED_BIND}, the backend got {seen or 'no BindShortcuts'}")

    def first_bind(self):
        self.session = self.binds()
        created = self.backend.of("CreateSession")
        if len(created) != 1 or created[0]["session"] != self.session:
            raise Failed(f"expected one CreateSession for {self.session}, got {created}")
        binds = self.backend.of("BindShortcuts")
        if len(binds) != 1:
            raise Failed(f"expected one BindShortcuts, got {len(binds)}: {binds}")
        return f"one session {self.session}, bound {sorted(EXPECTED_BIND)}"

    # (b)
    def activation_shows_the_panel(self):
        if self.program.view(PANEL_TITLE) is not None:
            raise Failed("the panel was shown before the activation")
        before = {view["id"] for view in sway_views()}
        self.backend.activate(self.session, "launcher")
        view = wait_for("a focused panel window in sway's tree after Activated(launcher)",
                        lambda: (lambda v: v if v and v.get("focused") else None)(self.program.view(PANEL_TITLE)),
                        20)
        if view["id"] in before:
            raise Failed("the panel is not a new toplevel")
        panel = wait_for("the panel reported active by the program (wl_keyboard.enter)",
                         lambda: (lambda w: w if w and w.get_state_set().contains(Atspi.StateType.ACTIVE) else None)(
                             self.program.window(PANEL_TITLE)), 10)
        self.panel = panel
        return f"new toplevel {view['name']!r} (app_id {view.get('app_id')!r}), focused in sway and active"

    # (c)
    def typing_reaches_the_search(self):
        typed = "zebra"
        wtype(typed)

        def field_text():
            for accessible, role, name in walk(self.panel):
                if name == SEARCH_NAME:
                    return text_of(accessible)
            return None

        try:
            wait_for(f"{typed!r} in the search field", lambda: field_text() == typed, 10)
        except Failed as failure:
            raise Failed(f"{failure}; the field reads {field_text()!r}")
        return f"the search field reads {typed!r}"

    # (d), and the keys after a new session
    def key_runs(self, session, key, label="a bound key's activation"):
        before = self.lines_ran().count(key)
        self.backend.activate(session, f"key-{key}")
        wait_for(f"the script of key {key} to run after Activated(key-{key}) in {session}",
                 lambda: self.lines_ran().count(key) > before, 15)
        return f"{label}: Activated(key-{key}) ran its script"

    def rebinds(self, cause, label):
        after = time.monotonic()
        cause()
        session = self.binds(after, f"a new CreateSession and BindShortcuts after {label}")
        created = [entry["session"] for entry in self.backend.of("CreateSession", after)]
        if session not in created:
            raise Failed(f"BindShortcuts after {label} in {session}, which no new CreateSession made ({created})")
        self.session = session
        return session

    # (f)
    def closed_session_rebinds(self):
        self.rebinds(lambda: self.backend.close(self.session), "the session's Closed")
        return f"new session {self.session}, bound again; " + self.key_runs(self.session, "1", "then")

    # (e)
    def restart_rebinds(self):
        def restart():
            self.frontend.stop()
            self.frontend.start()

        self.rebinds(restart, "the frontend's restart")
        return f"new session {self.session}, bound again; " + self.key_runs(self.session, "Q", "then")

    # (g)
    def without_a_portal(self):
        if name_owned(self.bus, PORTAL_NAME):
            raise Failed(f"{PORTAL_NAME} still has an owner")
        self.start_program("no-portal")
        workbench = self.program.window(WORKBENCH_TITLE)
        if not press(workbench, "设置"):
            raise Failed("no control opens the settings page")

        def note():
            names = [(accessible, name) for accessible, role, name in walk(workbench)]
            for index, (accessible, name) in enumerate(names):
                if name == NO_PORTAL_SENTENCE:
                    return names[index:index + 6]
            return None

        try:
            shown = wait_for("the fallback sentence on the settings page", note, 15)
        except Failed as failure:
            texts = sorted({name for _, _, name in walk(workbench) if "快捷键" in name})
            raise Failed(f"{failure}; its texts about shortcuts: {texts}")
        following = [name for _, name in shown[1:]]
        if "quorvel" not in following:
            raise Failed(f"the fallback sentence is not followed by the command quorvel: {following}")
        # A real key press on the focused button: a selection needs the serial of an input event, as a click gives.
        if not focus(workbench, "复制命令"):
            raise Failed("the row has no 复制命令 button that takes the focus")
        wtype("-k", "space")

        def clipboard():
            result = subprocess.run(["wl-paste", "--no-newline"], capture_output=True, text=True, check=False,
                                    timeout=10)
            return result.stdout if result.returncode == 0 else None

        try:
            wait_for("the command on the clipboard", lambda: clipboard() == "quorvel", 10)
        except Failed as failure:
            raise Failed(f"{failure}; wl-paste reads {clipboard()!r}")

        launcher = subprocess.run([self.program_path, "--launcher"], env=self.program.environment,
                                  capture_output=True, text=True, timeout=60, check=False)
        if launcher.returncode != 0:
            raise Failed(f"quorvel --launcher ended with {launcher.returncode}: {launcher.stderr}")
        wait_for("a focused panel window after quorvel --launcher",
                 lambda: (lambda v: v if v and v.get("focused") else None)(self.program.view(PANEL_TITLE)), 20)
        return "the row says so and gives quorvel, 复制命令 copies it, quorvel --launcher opens the panel focused"

    def all(self):
        self.frontend.start()
        self.start_program("with-portal")
        steps = [
            ("(a) BindShortcuts with the ids and triggers", self.first_bind),
            ("(b) Activated(launcher) maps the panel with the keyboard focus", self.activation_shows_the_panel),
            ("(c) typed text reaches the search field", self.typing_reaches_the_search),
            ("(d) a bound key runs its target", lambda: self.key_runs(self.session, "Q")),
        ]
        for label, body in steps:
            if not self.step(label, body):
                break
        if self.results[0][1]:
            self.step("(f) the session's Closed: a new session and bind", self.closed_session_rebinds)
            self.step("(e) the frontend's restart: a new session and bind", self.restart_rebinds)
        self.step("the program ends on SIGTERM", self.end_program)
        self.frontend.stop()
        self.step("(g) without a portal: the fallback row, its copy, quorvel --launcher", self.without_a_portal)
        if self.program.process.poll() is None:
            self.step("the program ends on SIGTERM without a portal", self.end_program)


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    for tool in ("swaymsg", "wtype", "wl-paste"):
        if shutil.which(tool) is None:
            raise SystemExit(f"portal-shortcuts-check: {tool} is not installed (scripts/install-deps.sh)")
    if not os.environ.get("SWAYSOCK") or not os.environ.get("WAYLAND_DISPLAY"):
        raise SystemExit("portal-shortcuts-check: run it in a sway session: QUORVEL_SESSION_WAYLAND=sway "
                         "QUORVEL_SESSION_BUS_ISOLATED=1 scripts/with-desktop-session.sh")
    accessibility = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    folder = tempfile.mkdtemp(prefix="quorvel-portal-check.")
    run = None
    try:
        time.sleep(0.5)
        Atspi.init()
        run = Run(os.path.abspath(sys.argv[1]), folder)
        try:
            run.all()
        except Failed as failure:
            run.results.append(("set-up", False, str(failure)))
            print(f"FAIL set-up: {failure}", flush=True)
    finally:
        if run is not None:
            if run.program is not None and run.program.process.poll() is None:
                run.program.process.kill()
                run.program.process.wait()
            if run.frontend.process is not None:
                run.frontend.process.kill()
                run.frontend.process.wait()
        accessibility.terminate()
        accessibility.wait()
    failures = [label for label, passed, _ in run.results if not passed]
    if failures:
        for name in ("with-portal.log", "no-portal.log", "portal/frontend.log"):
            path = os.path.join(folder, name)
            if os.path.exists(path):
                with open(path, "rb") as log:
                    text = log.read().decode("utf-8", "replace").strip()
                if text:
                    print(f"--- {name} (last lines)\n" + "\n".join(text.splitlines()[-30:]))
        sway_log = os.path.join(os.environ.get("XDG_RUNTIME_DIR", ""), "sway.log")
        if os.path.exists(sway_log):
            with open(sway_log, "rb") as log:
                print("--- sway.log (last lines)\n" + "\n".join(
                    log.read().decode("utf-8", "replace").strip().splitlines()[-30:]))
        try:
            print("--- sway:", describe_views())
        except Failed as failure:
            print("--- sway:", failure)
    shutil.rmtree(folder, ignore_errors=True)
    print(f"portal-shortcuts-check: {len(run.results)} steps, {len(failures)} failed")
    return min(len(failures), 100)


if __name__ == "__main__":
    sys.exit(main())
