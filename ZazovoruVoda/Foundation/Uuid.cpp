#include "ZazovoruVoda/Foundation/Uuid.h"

#include <openssl/rand.h>
#include <pthread.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <stdexcept>

namespace ZazovoruVoda {
namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isHyphenPosition(std::size_t i)
{
    return i == 8 || i == 13 || i == 18 || i == 23;
}

/// Counts the forks of this process: a child starts from a copy of its parent's memory, so bytes drawn before the
/// fork would give both the same identifiers. Each thread's store is refilled when the count moved.
std::atomic<unsigned> forkGeneration{0};

void countFork()
{
    forkGeneration.fetch_add(1, std::memory_order_relaxed);
}

/// Random bytes drawn from the system generator in blocks: one draw per identifier costs far more than the
/// identifier (a scan makes one for every file it lists).
class RandomStore
{
public:
    void take(std::uint8_t *out, std::size_t count)
    {
        static std::once_flag registered;
        std::call_once(registered, [] { ::pthread_atfork(nullptr, nullptr, countFork); });
        const unsigned generation = forkGeneration.load(std::memory_order_relaxed);
        if (generation != m_generation) {
            m_next = sizeof m_bytes;
            m_generation = generation;
        }
        if (sizeof m_bytes - m_next < count) {
            if (RAND_bytes(m_bytes, static_cast<int>(sizeof m_bytes)) != 1) {
                m_next = sizeof m_bytes;
                throw std::runtime_error("the system random generator failed");
            }
            m_next = 0;
        }
        std::memcpy(out, m_bytes + m_next, count);
        // Handed-out bytes are not kept.
        std::memset(m_bytes + m_next, 0, count);
        m_next += count;
    }

private:
    std::uint8_t m_bytes[4096] = {};
    std::size_t m_next = sizeof m_bytes;
    unsigned m_generation = 0;
};

} // namespace

Uuid Uuid::random()
{
    std::array<std::uint8_t, 16> bytes{};
    thread_local RandomStore store;
    store.take(bytes.data(), bytes.size());
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
    return Uuid(bytes);
}

std::optional<Uuid> Uuid::parse(std::string_view text)
{
    if (text.size() != 36)
        return std::nullopt;
    std::array<std::uint8_t, 16> bytes{};
    std::size_t byteIndex = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (isHyphenPosition(i)) {
            if (text[i] != '-')
                return std::nullopt;
            ++i;
            continue;
        }
        const int high = hexValue(text[i]);
        const int low = hexValue(text[i + 1]);
        if (high < 0 || low < 0 || isHyphenPosition(i + 1))
            return std::nullopt;
        bytes[byteIndex++] = static_cast<std::uint8_t>(high * 16 + low);
        i += 2;
    }
    return Uuid(bytes);
}

std::string Uuid::text() const
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(36);
    for (std::size_t i = 0; i < m_bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            out.push_back('-');
        out.push_back(kDigits[m_bytes[i] >> 4]);
        out.push_back(kDigits[m_bytes[i] & 0x0F]);
    }
    return out;
}

} // namespace ZazovoruVoda
