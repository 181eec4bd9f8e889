"""A status area on the session bus for python3-dbusmock (--template PATH): the StatusNotifierWatcher a panel's tray
runs, with its host registered, so that a program shows its status item there as on a desktop with a tray."""

import dbus

BUS_NAME = "org.kde.StatusNotifierWatcher"
MAIN_OBJ = "/StatusNotifierWatcher"
MAIN_IFACE = "org.kde.StatusNotifierWatcher"
SYSTEM_BUS = False


def load(mock, parameters):
    del parameters
    mock.AddProperties(MAIN_IFACE, {
        "IsStatusNotifierHostRegistered": dbus.Boolean(True),
        "ProtocolVersion": dbus.Int32(0),
        "RegisteredStatusNotifierItems": dbus.Array([], signature="s"),
    })
    # An item names its bus service; the watcher lists it and tells the hosts.
    mock.AddMethods(MAIN_IFACE, [
        ("RegisterStatusNotifierItem", "s", "",
         "item = args[0]\n"
         "items = self.Get('org.kde.StatusNotifierWatcher', 'RegisteredStatusNotifierItems')\n"
         "self.Set('org.kde.StatusNotifierWatcher', 'RegisteredStatusNotifierItems', dbus.Array(list(items) + [item], "
         "signature='s'))\n"
         "self.EmitSignal('org.kde.StatusNotifierWatcher', 'StatusNotifierItemRegistered', 's', [item])"),
        ("RegisterStatusNotifierHost", "s", "", ""),
    ])
