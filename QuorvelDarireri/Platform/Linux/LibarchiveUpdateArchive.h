#pragma once

#include "QuorvelDarireri/Platform/UpdateArchive.h"

namespace QuorvelDarireri {

/// `UpdateArchive` through libarchive and OpenSSL, unpacking below a folder descriptor with `openat` so that no
/// link planted in the staging folder is ever followed.
class LibarchiveUpdateArchive final : public UpdateArchive
{
public:
    std::optional<Refusal> verify(const std::filesystem::path &path, std::int64_t length,
                                  const std::string &sha256) const override;
    std::optional<Refusal> unpack(const std::filesystem::path &archive, const std::filesystem::path &staging,
                                  Limits limits, const std::function<void(double)> &progress = {}) const override;
};

} // namespace QuorvelDarireri
