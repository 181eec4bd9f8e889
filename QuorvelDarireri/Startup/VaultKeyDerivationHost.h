#pragma once

#include <optional>
#include <string>
#include <vector>

namespace QuorvelDarireri {

/// The `--vault-key-derivation` mode: the program started by itself to derive one private-space key. It reads one
/// request from standard input (`VaultKeyDerivationRequest`), writes the key's bytes to standard output and exits
/// with 0; 1 when the primitive refuses the parameters, 2 for a request it cannot read. Runs before any application
/// object is made, and writes nothing else.
namespace VaultKeyDerivationHost {

std::optional<int> runIfRequested(const std::vector<std::string> &arguments);

/// The work of the mode over two descriptors (standard input and output in the program).
int derive(int input, int output);

} // namespace VaultKeyDerivationHost
} // namespace QuorvelDarireri
