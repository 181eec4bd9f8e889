#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/Error.h"
#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserJSON.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserMailbox.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserProtocolError.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

using namespace ZazovoruVoda;

namespace {

const Date kNow = Date::fromUnixSeconds(1750000000);
const Uuid kRequestID = *Uuid::parse("0F0E0D0C-0B0A-4908-8706-050403020100");
const Uuid kSourceID = *Uuid::parse("5A0C1E2B-3D4F-4A6B-8C9D-0E1F2A3B4C5D");

/// A real, owner-only mailbox folder that lives as long as the fuzzing run and is removed at its end.
class FuzzFolder
{
public:
    FuzzFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quorvel-mailbox-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        m_path = pattern;
    }
    ~FuzzFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    const std::filesystem::path &path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

const std::filesystem::path &mailboxFolder()
{
    static const FuzzFolder folder;
    return folder.path();
}

void plant(const std::string &name, std::string_view bytes)
{
    const auto path = mailboxFolder() / name;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        std::abort();
    if (!bytes.empty() && ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        std::abort();
    ::close(fd);
}

void emptyFolder()
{
    for (const auto &entry : std::filesystem::directory_iterator(mailboxFolder()))
        std::filesystem::remove(entry.path());
}

template <class Call> void refusedCleanly(Call call)
{
    try {
        call();
    } catch (const Error &) {
    } catch (const ProviderUsageBrowserProtocolError &) {
    }
}

} // namespace

// The first byte chooses which mailbox file the rest becomes: a request file, a result file or the heartbeat. The
// bytes go through the pure decoders and then, as a real file in a real folder, through the mailbox's own reading
// (listing and tidying, picking up a result, judging the heartbeat). Only the documented errors count as a clean
// refusal.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const int kind = data[0] % 3;
    const std::string_view bytes(reinterpret_cast<const char *>(data) + 1, size - 1);
    const ProviderUsageBrowserMailbox mailbox(mailboxFolder());
    const ProviderUsageBrowserRequestMessage request(kRequestID, kSourceID, "123456", kNow.addingSeconds(-30), 180);

    switch (kind) {
    case 0: {
        refusedCleanly([&] {
            const auto decoded = ProviderUsageBrowserJSON::decodeRequest(bytes);
            decoded.isValid(kNow);
            const std::string encoded = ProviderUsageBrowserJSON::encode(decoded);
            // Compact writing can lengthen a number ("1E5" becomes "100000.0"), so a text near the cap may not fit.
            if (encoded.size() <= 16384 && ProviderUsageBrowserJSON::decodeRequest(encoded) != decoded)
                std::abort();
        });
        plant(kRequestID.text() + ".request.json", bytes);
        refusedCleanly([&] {
            for (const auto &pending : mailbox.pendingRequests(kNow))
                if (!pending.isValid(kNow))
                    std::abort();
        });
        break;
    }
    case 1: {
        refusedCleanly([&] {
            const auto decoded = ProviderUsageBrowserJSON::decodeResult(bytes);
            if (decoded.answers(request, kNow) && !decoded.isValid())
                std::abort();
            const std::string encoded = ProviderUsageBrowserJSON::encode(decoded);
            if (encoded.size() <= 16384 && ProviderUsageBrowserJSON::decodeResult(encoded) != decoded)
                std::abort();
        });
        plant(kRequestID.text() + ".result.json", bytes);
        refusedCleanly([&] {
            if (const auto result = mailbox.result(request, kNow); result && !result->answers(request, kNow))
                std::abort();
        });
        break;
    }
    default: {
        refusedCleanly([&] {
            if (const auto observedAt = ProviderUsageBrowserMailbox::heartbeatObservedAt(bytes);
                observedAt && !std::isfinite(*observedAt))
                std::abort();
        });
        plant("heartbeat.json", bytes);
        mailbox.isHeartbeatFresh(kNow);
        break;
    }
    }
    emptyFolder();
    return 0;
}
