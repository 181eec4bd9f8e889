#include "QuorvelDarireri/Vault/VaultKeyDerivationProcess.h"

#include "QuorvelDarireri/Platform/ProcessSpawning.h"
#include "QuorvelDarireri/Platform/ProcessStartError.h"

#include "ZazovoruVoda/Vault/VaultKeyDerivationRequest.h"
#include "ZazovoruVoda/Vault/VaultPrimitives.h"

#include <QCoreApplication>
#include <array>
#include <string>

namespace QuorvelDarireri {

VaultKeyDerivationProcess::VaultKeyDerivationProcess(ProcessSpawning &spawner, std::filesystem::path executable)
    : m_spawner(spawner), m_executable(std::move(executable))
{
}

std::optional<ZazovoruVoda::Bytes> VaultKeyDerivationProcess::argon2id(std::string_view password,
                                                                       std::span<const std::uint8_t> salt,
                                                                       std::uint32_t memoryKiB, std::uint32_t passes,
                                                                       std::uint32_t parallelism, std::size_t length)
{
    using ZazovoruVoda::VaultKeyDerivationRequest;
    if (m_executable.empty() || length > VaultKeyDerivationRequest::kMaximumKeyBytes)
        return std::nullopt;
    VaultKeyDerivationRequest request;
    request.memoryKiB = memoryKiB;
    request.passes = passes;
    request.parallelism = parallelism;
    request.length = static_cast<std::uint32_t>(length);
    request.salt.assign(salt.begin(), salt.end());
    request.password.assign(password);
    std::optional<std::string> bytes = request.encoded();
    request.scrub();
    if (!bytes)
        return std::nullopt;
    struct Scrubbed
    {
        std::string &text;
        ~Scrubbed() { ZazovoruVoda::VaultPrimitives::scrub(text.data(), text.size()); }
    } scrubbed{*bytes};

    std::unique_ptr<PipedProcess> child;
    try {
        // The switch is answered before any application object is made: the child opens no window and no socket.
        // It ends with this process, which it is told, should this one be killed meanwhile; the thread that starts
        // it waits for it here, so the kernel's tie to the starting thread holds for as long as it runs.
        const std::string parent = std::to_string(QCoreApplication::applicationPid());
        child = m_spawner.startPiped({m_executable.string(), {kSwitch, parent}, std::nullopt, std::nullopt});
    } catch (const ProcessStartError &) {
        return std::nullopt;
    }
    const bool sent = child->writeInput(*bytes);
    child->closeInput();
    ZazovoruVoda::Bytes key;
    key.reserve(length);
    std::array<char, 256> buffer{};
    bool outputOpen = sent;
    bool errorOpen = true;
    bool tooLong = false;
    // Standard error is drained as well, so that a child with something to say never blocks on a full pipe.
    while (outputOpen || errorOpen) {
        child->waitForOutput(1000);
        for (const PipedProcess::Stream stream : {PipedProcess::Stream::output, PipedProcess::Stream::error}) {
            bool &open = stream == PipedProcess::Stream::output ? outputOpen : errorOpen;
            while (open) {
                const PipeRead read = child->read(stream, buffer.data(), buffer.size());
                if (read.status == PipeRead::Status::wouldBlock)
                    break;
                if (read.status != PipeRead::Status::data) {
                    open = false;
                    break;
                }
                // Never more than the key: the reserved buffer is never moved, so no copy of the key is left behind.
                if (stream == PipedProcess::Stream::output && !tooLong) {
                    if (key.size() + read.size > length) {
                        tooLong = true;
                        child->kill();
                    } else
                        key.insert(key.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(read.size));
                }
            }
        }
        if (!sent)
            break;
    }
    ZazovoruVoda::VaultPrimitives::scrub(buffer.data(), buffer.size());
    if (!sent)
        child->kill();
    const ProcessTermination end = child->waitForExit();
    if (!sent || end != ProcessTermination{ProcessTermination::Reason::exited, 0} || tooLong || key.size() != length) {
        ZazovoruVoda::VaultPrimitives::scrub(key.data(), key.size());
        return std::nullopt;
    }
    return key;
}

} // namespace QuorvelDarireri
