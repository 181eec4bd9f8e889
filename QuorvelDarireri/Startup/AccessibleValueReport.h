#pragma once

namespace QuorvelDarireri {

/// The accessibility tree check's hook: when `QUORVEL_ACCESSIBLE_VALUE_SOCKET` names a path, the program listens on
/// a local socket there and answers each connection with the elements of its accessible tree that hold a value text
/// of their own, one JSON object a line (`path`, the element's object path on the accessibility bus; `role`; `name`;
/// `value`), then closes it. The toolkit's bridge to the bus carries no value text, so a check reading the bus as a
/// screen reader does can only learn from here which elements have one and whether the bus carries it another way.
/// Without the variable nothing happens.
void serveAccessibleValueReport();

} // namespace QuorvelDarireri
