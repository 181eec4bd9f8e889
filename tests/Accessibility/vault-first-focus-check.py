#!/usr/bin/python3
"""Where the keyboard starts in the private space, pressed in the running program as a person does.

Run inside a desktop session of its own (scripts/with-desktop-session.sh with an isolated bus and home folder, no
private space yet): it starts the session's accessibility bus and the program, and every click and key goes through
the X server (XTest). From the start page a click on 私密空间 and one on 设置独立密码; the password typed twice
(Tab between the fields) and Return: the new, empty space must start the keyboard on its "新建文本", the empty
state's button. A click on 锁定, the password and Return: again on "新建文本", the space still empty. Return there
makes a first text (its title typed); 锁定, the password and Return: now on the title search, as a space with texts
starts. Return on 保护与备份 and Escape on the page it opens: back on 保护与备份. A folder where the vault's file
belongs, then a typed change: "保存失败…" and 重试保存; with the file back, 重试保存 writes it and both go at once.
Usage: vault-first-focus-check.py PROGRAM
"""

import os
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

import quorvel_session as session  # noqa: E402

PASSWORD = session.VAULT_PASSWORD
FIELD_ROLES = {Atspi.Role.ENTRY, Atspi.Role.TEXT}
# A bound on each wait: reached only when the program does not answer as it should, never on the passing path.
BOUND = 30.0


def wait_shown(workbench, name, roles=None, seconds=BOUND):
    return session.wait_named(workbench, name, roles, seconds)


def x_of(node):
    try:
        return node.accessible.get_component_iface().get_extents(Atspi.CoordType.SCREEN).x
    except (GLib.Error, AttributeError):
        return -1


def focused(node):
    try:
        return node.accessible.get_state_set().contains(Atspi.StateType.FOCUSED)
    except GLib.Error:
        return False


def focused_name(workbench):
    for node in session.walk(workbench):
        if node.states.contains(Atspi.StateType.FOCUSED):
            return node.label()
    return "nothing"


def empty_state_new_text(workbench):
    """The empty state's "新建文本": of the two controls of that name (the sidebar's plus is the other), the one in
    the detail pane, right of the sidebar."""
    found = wait_shown(workbench, "新建文本", session.BUTTON_ROLES)
    return max(found, key=x_of) if len(found) == 2 else None


def lands_on(workbench, node, seconds=10.0):
    deadline = time.monotonic() + seconds
    while not focused(node):
        if time.monotonic() > deadline:
            return False
        session.pump(0.1)
    return True


def lock_and_unlock(workbench):
    """锁定 by the pointer, then the password typed into the locked card's field and Return; None when it unlocked."""
    lock = wait_shown(workbench, "锁定", session.BUTTON_ROLES)
    if not lock or not session.click(lock[0]):
        return "the unlocked space shows no 锁定"
    field = wait_shown(workbench, "私密空间密码")
    if not field:
        return "the locked space shows no password field"
    if not lands_on(workbench, field[0]):
        session.click(field[0])
        if not lands_on(workbench, field[0]):
            return "the password field takes no focus"
    session.type_text(PASSWORD)
    session.key("Return")
    if not wait_shown(workbench, "搜索标题", FIELD_ROLES):
        return "Return with the password does not unlock the space"
    return None


def run(program, workbench):
    problems = []
    session.activate_window("Quorvel")
    item = wait_shown(workbench, "私密空间", session.BUTTON_ROLES)
    if not item or not session.click(item[0]):
        return ["the start page shows no 私密空间"]
    opener = wait_shown(workbench, "设置独立密码", session.BUTTON_ROLES)
    if not opener or not session.click(opener[0]):
        return ["the private space offers no 设置独立密码"]
    if not wait_shown(workbench, "建立独立密码", {Atspi.Role.DIALOG}):
        return ["设置独立密码 opens no 建立独立密码 dialog"]
    fields = []
    deadline = time.monotonic() + BOUND
    while len(fields) < 2 and time.monotonic() < deadline:
        fields = [node for node in session.walk(workbench) if node.role == Atspi.Role.PASSWORD_TEXT and node.enabled]
        session.pump(0.2)
    if len(fields) < 2:
        return [f"the set-up dialog shows {len(fields)} password fields"]
    if not lands_on(workbench, fields[0]):
        return [f"the set-up dialog opens with the keyboard on {focused_name(workbench)}, not on its first field"]
    session.type_text(PASSWORD)
    session.key("Tab")
    if not lands_on(workbench, fields[1]):
        return [f"Tab from the password goes to {focused_name(workbench)}, not to its confirmation"]
    session.type_text(PASSWORD)
    session.key("Return")
    if not wait_shown(workbench, "新建你的第一条文本"):
        return ["Return in the confirmation does not open the new space"]
    new_text = empty_state_new_text(workbench)
    if new_text is None:
        return ["the new space shows no 新建文本 in its empty state"]
    if not lands_on(workbench, new_text):
        problems.append(f"the new space starts the keyboard on {focused_name(workbench)}, not on 新建文本")

    failure = lock_and_unlock(workbench)
    if failure:
        return problems + [failure]
    new_text = empty_state_new_text(workbench)
    if new_text is None:
        return problems + ["the unlocked empty space shows no 新建文本 in its empty state"]
    if not lands_on(workbench, new_text):
        problems.append(f"unlocking the empty space starts the keyboard on {focused_name(workbench)}, "
                        "not on 新建文本")
        session.click(new_text)
    else:
        session.key("Return")
    title = []
    deadline = time.monotonic() + BOUND
    while not title and time.monotonic() < deadline:
        title = [node for node in session.walk(workbench) if node.editable and node.name == "标题"]
        session.pump(0.2)
    if not title:
        return problems + ["新建文本 makes no text with a field named 标题"]
    if not lands_on(workbench, title[0]):
        return problems + [f"a new text puts the keyboard on {focused_name(workbench)}, not on its title"]
    session.type_text("bank card")
    if not session.wait_for_name(workbench, "bank card", 10):
        return problems + ["the typed title never reaches the list"]

    failure = lock_and_unlock(workbench)
    if failure:
        return problems + [failure]
    search = wait_shown(workbench, "搜索标题", FIELD_ROLES)
    if not lands_on(workbench, search[0]):
        problems.append(f"unlocking a space with a text starts the keyboard on {focused_name(workbench)}, "
                        "not on 搜索标题")
    return problems + protection_and_back(workbench) + retried_save(workbench)


def press_by_keys(workbench, node, key="Return"):
    """Gives `node` the keyboard as a screen reader moves to it and presses `key` through the X server."""
    session.activate_window("Quorvel")
    if not session.grab(node) or not lands_on(workbench, node):
        return False
    session.key(key)
    return True


def protection_and_back(workbench):
    """Return on 保护与备份, then Escape on the page it opens: the keyboard is back on 保护与备份."""
    opener = wait_shown(workbench, "保护与备份", session.BUTTON_ROLES)
    if not opener or not press_by_keys(workbench, opener[0]):
        return ["the unlocked space shows no 保护与备份 to press"]
    if not wait_shown(workbench, "设置锁定规则，保留可恢复的加密备份"):
        return ["Return on 保护与备份 opens no protection page"]
    session.key("Escape")
    if not wait_shown(workbench, "搜索标题", FIELD_ROLES):
        return ["Escape on the protection page does not go back to the space"]
    opener = wait_shown(workbench, "保护与备份", session.BUTTON_ROLES)
    if not opener or not lands_on(workbench, opener[0], 5.0):
        return [f"Escape on the protection page leaves the keyboard on {focused_name(workbench)}, not on 保护与备份"]
    return []


def retried_save(workbench):
    """A folder where the vault's file belongs makes the next save fail ("保存失败…" and 重试保存); with the file back,
    重试保存 writes it, and the failure and the button go at once."""
    stored = os.path.join(os.environ.get("XDG_DATA_HOME", os.path.join(os.environ["HOME"], ".local", "share")),
                          "Quorvel", "Darireri", "Workbench", "Vault", "private.quorvelvault")
    if not os.path.exists(stored):
        return [f"the space wrote no {stored}"]
    os.replace(stored, stored + ".aside")
    os.mkdir(stored)
    try:
        title = wait_shown(workbench, "bank card", session.BUTTON_ROLES | {Atspi.Role.LIST_ITEM})
        fields = [node for node in session.walk(workbench) if node.editable and node.name == "标题"]
        if not fields and title:
            session.click(title[0])
            fields = wait_shown(workbench, "标题")
            fields = [node for node in fields if node.editable]
        if not fields or not press_by_keys(workbench, fields[0], "End"):
            return ["the text's title field takes no keyboard"]
        session.type_text(" two")
        retry = wait_shown(workbench, "重试保存", session.BUTTON_ROLES)
        if not retry:
            return ["a save into a folder tells no failure with 重试保存"]
    finally:
        os.rmdir(stored)
        os.replace(stored + ".aside", stored)
    before = os.stat(stored).st_mtime_ns
    if not session.click(retry[0]):
        return ["重试保存 takes no click"]
    deadline = time.monotonic() + BOUND
    while os.stat(stored).st_mtime_ns == before and time.monotonic() < deadline:
        session.pump(0.2)
    if os.stat(stored).st_mtime_ns == before:
        return ["重试保存 writes nothing once the file is back"]
    deadline = time.monotonic() + 10
    while session.named(workbench, "重试保存", session.BUTTON_ROLES) and time.monotonic() < deadline:
        session.pump(0.2)
    if session.named(workbench, "重试保存", session.BUTTON_ROLES):
        return ["after a retried save that wrote the file the page still shows the failure and 重试保存"]
    return []


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    with session.accessibility_bus(), session.running(sys.argv[1], settle_for=1.0) as (program, workbench):
        problems = run(program, workbench)
    return session.report(problems)


if __name__ == "__main__":
    sys.exit(main())
