/*
 * Turns one encoded request into key bytes in a process of its own. The switch is matched first,
 * then the parent pid is parsed and tied to this process's life, and only then are the two
 * standard descriptors handed to the derivation. That step reads to end of input, decodes, derives
 * and writes, and scrubs its buffers along the way. Every result is an exit status; an absent
 * switch gives none, so normal startup goes on.
 */
#include "QuorvelDarireri/Startup/VaultKeyDerivationHost.h"

#include "QuorvelDarireri/Platform/Linux/ParentDeathSignal.h"
#include "QuorvelDarireri/Vault/VaultKeyDerivationProcess.h"

#include "ZazovoruVoda/Vault/VaultFailure.h"
#include "ZazovoruVoda/Vault/VaultKeyDerivationRequest.h"
#include "ZazovoruVoda/Vault/VaultPrimitives.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>

namespace QuorvelDarireri::VaultKeyDerivationHost {

namespace {

constexpr int kRefused = 1;
// Also the status for a malformed parent argument and for a key that could not be written out.
constexpr int kUnreadable = 2;
constexpr int kOrphaned = 3;
// The longest request: the fixed part, the longest salt and the longest password.
constexpr std::size_t kMaximumRequestBytes = 64 + ZazovoruVoda::VaultKeyDerivationRequest::kMaximumSaltBytes +
                                             ZazovoruVoda::VaultKeyDerivationRequest::kMaximumPasswordBytes;

// Loops because write may take only part of the data: if 20 of 32 bytes go out, data moves on by
// 20 and 12 remain. A signal only repeats the call.
bool writeAll(int fd, const std::uint8_t *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= std::size_t(written);
    }
    return true;
}

} // namespace

int derive(int input, int output)
{
    // Read into a buffer that never moves, so that the password leaves no copy behind; one byte over the longest
    // request tells an over-long one.
    std::string bytes(kMaximumRequestBytes + 1, '\0');
    std::size_t filled = 0;
    // Ends at end of input or a full buffer, so the sender of a normal request must close its end
    // before any key is derived.
    while (filled < bytes.size()) {
        const ssize_t count = ::read(input, bytes.data() + filled, bytes.size() - filled);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            ZazovoruVoda::VaultPrimitives::scrub(bytes.data(), bytes.size());
            return kUnreadable;
        }
        if (count == 0)
            break;
        filled += std::size_t(count);
    }
    std::optional<ZazovoruVoda::VaultKeyDerivationRequest> request =
        filled <= kMaximumRequestBytes ? ZazovoruVoda::VaultKeyDerivationRequest::decode({bytes.data(), filled})
                                       : std::nullopt;
    ZazovoruVoda::VaultPrimitives::scrub(bytes.data(), bytes.size());
    if (!request)
        return kUnreadable;
    int status = 0;
    try {
        ZazovoruVoda::Bytes key =
            ZazovoruVoda::VaultPrimitives::argon2idHere(request->password, request->salt, request->memoryKiB,
                                                        request->passes, request->parallelism, request->length);
        status = writeAll(output, key.data(), key.size()) ? 0 : kUnreadable;
        ZazovoruVoda::VaultPrimitives::scrub(key.data(), key.size());
    } catch (const ZazovoruVoda::VaultFailure &) {
        status = kRefused;
    }
    // The catch above falls through to here, so the decoded password is scrubbed after a refusal
    // too.
    request->scrub();
    return status;
}

std::optional<std::int64_t> parentOf(const std::vector<std::string> &arguments)
{
    if (arguments.size() != 3)
        return std::nullopt;
    const std::string &text = arguments[2];
    std::int64_t parent = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parent);
    // The whole text must be the number: "12x" stops early, an empty text is an error, and "1" or
    // "-5" fails the range.
    if (error != std::errc() || end != text.data() + text.size() || parent <= 1)
        return std::nullopt;
    return parent;
}

std::optional<int> runIfRequested(const std::vector<std::string> &arguments)
{
    if (arguments.size() < 2 || arguments[1] != VaultKeyDerivationProcess::kSwitch)
        return std::nullopt;
    const std::optional<std::int64_t> parent = parentOf(arguments);
    if (!parent)
        return kUnreadable;
    // A program killed while it unlocks leaves no derivation behind, with the memory it holds.
    if (!ParentDeathSignal::endWithParent(*parent))
        return kOrphaned;
    return derive(STDIN_FILENO, STDOUT_FILENO);
}

} // namespace QuorvelDarireri::VaultKeyDerivationHost
