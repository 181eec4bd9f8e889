#include "ZazovoruVoda/Vault/VaultKeyDerivationRequest.h"

#include "ZazovoruVoda/Vault/VaultPrimitives.h"

#include <array>

namespace ZazovoruVoda {
namespace {

constexpr std::string_view kTag = "QKD1";
constexpr std::size_t kFixedBytes = kTag.size() + 5 * 4;

void put(std::string &out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

std::uint32_t get(std::string_view bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (int index = 3; index >= 0; --index)
        value = (value << 8) | static_cast<std::uint8_t>(bytes[at + std::size_t(index)]);
    return value;
}

} // namespace

std::optional<std::string> VaultKeyDerivationRequest::encoded() const
{
    if (password.size() > kMaximumPasswordBytes || salt.size() > kMaximumSaltBytes || length > kMaximumKeyBytes)
        return std::nullopt;
    std::string out;
    out.reserve(kFixedBytes + salt.size() + password.size());
    out.append(kTag);
    put(out, memoryKiB);
    put(out, passes);
    put(out, parallelism);
    put(out, length);
    put(out, static_cast<std::uint32_t>(salt.size()));
    out.append(salt.begin(), salt.end());
    out.append(password);
    return out;
}

std::optional<VaultKeyDerivationRequest> VaultKeyDerivationRequest::decode(std::string_view bytes)
{
    if (bytes.size() < kFixedBytes || bytes.substr(0, kTag.size()) != kTag)
        return std::nullopt;
    VaultKeyDerivationRequest request;
    request.memoryKiB = get(bytes, 4);
    request.passes = get(bytes, 8);
    request.parallelism = get(bytes, 12);
    request.length = get(bytes, 16);
    const std::uint32_t saltBytes = get(bytes, 20);
    const std::size_t rest = bytes.size() - kFixedBytes;
    if (request.length > kMaximumKeyBytes || saltBytes > kMaximumSaltBytes || saltBytes > rest ||
        rest - saltBytes > kMaximumPasswordBytes)
        return std::nullopt;
    const std::string_view salt = bytes.substr(kFixedBytes, saltBytes);
    request.salt.assign(salt.begin(), salt.end());
    request.password.assign(bytes.substr(kFixedBytes + saltBytes));
    return request;
}

void VaultKeyDerivationRequest::scrub() noexcept
{
    VaultPrimitives::scrub(password.data(), password.size());
    VaultPrimitives::scrub(salt.data(), salt.size());
}

} // namespace ZazovoruVoda
