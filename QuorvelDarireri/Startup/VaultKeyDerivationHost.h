#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace QuorvelDarireri {

/// The `--vault-key-derivation <parent pid>` mode: the program started by itself to derive one private-space key.
/// It ends with the parent that started it, reads one request from standard input (`VaultKeyDerivationRequest`),
/// writes the key's bytes to standard output and exits with 0; 1 when the primitive refuses the parameters, 2 for a
/// request or a parent it cannot read, 3 when the parent had already ended. Runs before any application object is
/// made, and writes nothing else.
namespace VaultKeyDerivationHost {

std::optional<int> runIfRequested(const std::vector<std::string> &arguments);

/// The parent pid of the mode's arguments: decimal digits, above 1; none otherwise.
std::optional<std::int64_t> parentOf(const std::vector<std::string> &arguments);

/// The work of the mode over two descriptors (standard input and output in the program).
int derive(int input, int output);

} // namespace VaultKeyDerivationHost
} // namespace QuorvelDarireri
