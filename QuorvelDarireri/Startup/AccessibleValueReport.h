#pragma once

namespace QuorvelDarireri {

/// The accessibility tree check's hook: when `QUORVEL_ACCESSIBLE_VALUE_SOCKET` names a path, the program listens on
/// a local socket there and answers each connection with the elements of its accessible tree that hold a value text
/// of their own, one JSON object a line (`path`, the element's object path on the accessibility bus; `role`; `name`;
/// `value`), then closes it. The toolkit's bridge to the bus carries no value text, so a check reading the bus as a
/// screen reader does can only learn from here which elements have one and whether the bus carries it another way.
/// Without the variable nothing happens. A relative path is taken from the working folder. Only an earlier socket of
/// this user that nobody listens on any more is removed (anything else there stays, a socket that answers too, and the
/// reason the report does not listen goes to standard error); the socket is the user's alone and answers only the
/// user's own processes.
void serveAccessibleValueReport();

/// A widget with this property true holds text that never goes into the report, nor anything inside it (the
/// private space's unlocked content).
inline constexpr const char *kAccessibleValueReportPrivateProperty = "quorvelPrivateText";

} // namespace QuorvelDarireri
