#include "ZazovoruVoda/AIUsage/AIUsageLogKeyBytes.h"

#include "ZazovoruVoda/Foundation/ProcessorFeatures.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <utility>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace ZazovoruVoda {

namespace {

/// One form of a key, with two of its less frequent bytes: a block of the line is compared against those two at
/// once, and only where both agree is the whole form compared.
struct KeyForm
{
    std::string_view bytes;
    std::size_t first;
    std::size_t second;
};

constexpr std::string_view kEscape = "\\u00";

constexpr KeyForm kClaudeForms[] = {{"\"usage\"", 1, 4}, {kEscape, 0, 1}};
constexpr KeyForm kCodexForms[] = {{"\"turn_context\"", 5, 11}, {"\"token_count\"", 3, 6}, {kEscape, 0, 1}};

[[maybe_unused]] std::span<const KeyForm> formsOf(AIProvider provider)
{
    if (provider == AIProvider::claude)
        return kClaudeForms;
    return kCodexForms;
}

bool startsAt(const char *at, const char *to, const KeyForm &form)
{
    if (static_cast<std::size_t>(to - at) < form.bytes.size() ||
        std::memcmp(at, form.bytes.data(), form.bytes.size()) != 0)
        return false;
    if (form.bytes != kEscape)
        return true;
    // `\u00` then the first hex digit of a letter or the underscore. An escape cut by the end of the range is no
    // valid escape, but the answer may only err towards "maybe".
    const char *digit = at + kEscape.size();
    return digit >= to || (*digit >= '4' && *digit <= '7');
}

bool anyStartsAt(const char *at, const char *to, std::span<const KeyForm> forms)
{
    return std::any_of(forms.begin(), forms.end(), [&](const KeyForm &form) { return startsAt(at, to, form); });
}

// The positions of a block whose bit in `hits` is set are compared in full, lowest first.
const char *confirmed(const char *from, const char *to, std::size_t at, std::uint32_t hits,
                      std::span<const KeyForm> forms)
{
    for (; hits != 0; hits &= hits - 1) {
        const char *position = from + at + static_cast<std::size_t>(__builtin_ctz(hits));
        if (anyStartsAt(position, to, forms))
            return position;
    }
    return nullptr;
}

const char *findByBytes(const char *from, const char *to, std::size_t at, std::span<const KeyForm> forms)
{
    for (; from + at < to; ++at)
        if (anyStartsAt(from + at, to, forms))
            return from + at;
    return to;
}

#if defined(__x86_64__)

// 16 bytes at a time with the instructions every x86-64 processor has; 32 with AVX2 where the processor has it. The
// forms are unrolled as constants, their bytes broadcast once per search.
template <const auto &kForms, std::size_t... kIndex>
const char *findBySse2(const char *from, const char *to, std::index_sequence<kIndex...>)
{
    constexpr std::size_t reach = std::max({kForms[kIndex].first..., kForms[kIndex].second...});
    const __m128i firsts[] = {_mm_set1_epi8(kForms[kIndex].bytes[kForms[kIndex].first])...};
    const __m128i seconds[] = {_mm_set1_epi8(kForms[kIndex].bytes[kForms[kIndex].second])...};
    const std::size_t length = static_cast<std::size_t>(to - from);
    std::size_t at = 0;
    for (; at + 16 + reach <= length; at += 16) {
        const char *block = from + at;
        __m128i hits = _mm_setzero_si128();
        ((hits = _mm_or_si128(
              hits,
              _mm_and_si128(
                  _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(block + kForms[kIndex].first)),
                                 firsts[kIndex]),
                  _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(block + kForms[kIndex].second)),
                                 seconds[kIndex])))),
         ...);
        const auto mask = static_cast<std::uint32_t>(_mm_movemask_epi8(hits));
        if (mask != 0)
            if (const char *found = confirmed(from, to, at, mask, kForms))
                return found;
    }
    return findByBytes(from, to, at, kForms);
}

template <const auto &kForms, std::size_t... kIndex>
__attribute__((target("avx2"))) const char *findByAvx2(const char *from, const char *to, std::index_sequence<kIndex...>)
{
    constexpr std::size_t reach = std::max({kForms[kIndex].first..., kForms[kIndex].second...});
    const __m256i firsts[] = {_mm256_set1_epi8(kForms[kIndex].bytes[kForms[kIndex].first])...};
    const __m256i seconds[] = {_mm256_set1_epi8(kForms[kIndex].bytes[kForms[kIndex].second])...};
    const std::size_t length = static_cast<std::size_t>(to - from);
    std::size_t at = 0;
    for (; at + 32 + reach <= length; at += 32) {
        const char *block = from + at;
        __m256i hits = _mm256_setzero_si256();
        ((hits = _mm256_or_si256(
              hits,
              _mm256_and_si256(
                  _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(block + kForms[kIndex].first)),
                                    firsts[kIndex]),
                  _mm256_cmpeq_epi8(
                      _mm256_loadu_si256(reinterpret_cast<const __m256i *>(block + kForms[kIndex].second)),
                      seconds[kIndex])))),
         ...);
        const auto mask = static_cast<std::uint32_t>(_mm256_movemask_epi8(hits));
        if (mask != 0)
            if (const char *found = confirmed(from, to, at, mask, kForms))
                return found;
    }
    return findByBytes(from, to, at, kForms);
}

// Claude's two forms share their second byte, the "u" of `"usage"` and of `\u00`: three comparisons a block find the
// places where either may start, and two blocks are taken at once. Most of a log is passed over here.
__attribute__((target("avx2"))) inline std::uint32_t claudeCandidates(const char *block)
{
    static_assert(kClaudeForms[0].bytes[1] == 'u' && kClaudeForms[1].bytes[1] == 'u');
    const __m256i quoted = _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(block + 4)),
                                             _mm256_set1_epi8(kClaudeForms[0].bytes[4]));
    const __m256i escaped = _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(block)),
                                              _mm256_set1_epi8(kClaudeForms[1].bytes[0]));
    const __m256i second =
        _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(block + 1)), _mm256_set1_epi8('u'));
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_and_si256(second, _mm256_or_si256(quoted, escaped))));
}

__attribute__((target("avx2"))) const char *findClaudeByAvx2(const char *from, const char *to)
{
    const std::size_t length = static_cast<std::size_t>(to - from);
    std::size_t at = 0;
    for (; at + 64 + 4 <= length; at += 64) {
        std::uint64_t hits = claudeCandidates(from + at) | static_cast<std::uint64_t>(claudeCandidates(from + at + 32))
                                                               << 32;
        for (; hits != 0; hits &= hits - 1) {
            const char *position = from + at + static_cast<std::size_t>(__builtin_ctzll(hits));
            if (anyStartsAt(position, to, kClaudeForms))
                return position;
        }
    }
    return findByAvx2<kClaudeForms>(from + at, to, std::make_index_sequence<std::size(kClaudeForms)>());
}

// Whether a form starts at one of the 64 positions from `block` on.
__attribute__((target("avx2"))) inline bool claudeBlockHolds(const char *block, const char *to)
{
    for (std::uint64_t hits = claudeCandidates(block) | static_cast<std::uint64_t>(claudeCandidates(block + 32)) << 32;
         hits != 0; hits &= hits - 1)
        if (anyStartsAt(block + static_cast<std::size_t>(__builtin_ctzll(hits)), to, kClaudeForms))
            return true;
    return false;
}

// The blocks of `findClaudeByAvx2` taken from the end of the range back: the usage member of a Claude line comes
// after the message's content, so a line that holds it is told after its last few hundred bytes, and only a line
// without it is read whole. A boolean needs no order within a block, and blocks may overlap.
__attribute__((target("avx2"))) bool occursInClaudeByAvx2(const char *from, const char *to)
{
    // A block at `at` looks at the 64 positions from there and reads 68 bytes: each candidate looks 4 bytes ahead.
    constexpr std::size_t kReach = 64 + 4;
    const std::size_t length = static_cast<std::size_t>(to - from);
    if (length < kReach)
        return findClaudeByAvx2(from, to) != to;
    // The last four positions lie past the last block. Only the escape is short enough to start there, at the
    // first of them, cut before its hex digit.
    static_assert(kClaudeForms[0].bytes.size() > 4 && kClaudeForms[1].bytes.size() == 4);
    if (startsAt(to - 4, to, kClaudeForms[1]))
        return true;
    for (std::size_t at = length - kReach;; at -= 64) {
        if (claudeBlockHolds(from + at, to))
            return true;
        if (at < 64)
            return at > 0 && claudeBlockHolds(from, to);
    }
}

template <const auto &kForms> const char *findFast(const char *from, const char *to)
{
    constexpr auto indices = std::make_index_sequence<std::size(kForms)>();
    return ProcessorFeatures::hasAvx2() ? findByAvx2<kForms>(from, to, indices) : findBySse2<kForms>(from, to, indices);
}

#endif

} // namespace

AIUsageLogKeyBytes::AIUsageLogKeyBytes(AIProvider provider) : m_provider(provider) {}

const char *AIUsageLogKeyBytes::find(const char *from, const char *to) const
{
#if defined(__x86_64__)
    // The forms are constants of each search, so that its inner loop is unrolled around them.
    if (m_provider == AIProvider::claude)
        return ProcessorFeatures::hasAvx2() ? findClaudeByAvx2(from, to) : findFast<kClaudeForms>(from, to);
    return findFast<kCodexForms>(from, to);
#else
    return findByBytes(from, to, 0, formsOf(m_provider));
#endif
}

bool AIUsageLogKeyBytes::occursIn(std::string_view text) const
{
    const char *const from = text.data();
    const char *const to = from + text.size();
#if defined(__x86_64__)
    if (m_provider == AIProvider::claude && ProcessorFeatures::hasAvx2())
        return occursInClaudeByAvx2(from, to);
#endif
    return find(from, to) != to;
}

bool AIUsageLogKeyBytes::hasObjectOutline(std::string_view line)
{
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (line.starts_with(kByteOrderMark))
        line.remove_prefix(kByteOrderMark.size());
    constexpr std::string_view kWhiteSpace = " \t\r\n";
    const std::size_t first = line.find_first_not_of(kWhiteSpace);
    const std::size_t last = line.find_last_not_of(kWhiteSpace);
    return first != std::string_view::npos && last > first && line[first] == '{' && line[last] == '}';
}

} // namespace ZazovoruVoda
