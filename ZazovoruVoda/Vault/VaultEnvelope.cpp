#include "ZazovoruVoda/Vault/VaultEnvelope.h"

#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/Vault/VaultFailure.h"

#include <optional>

namespace ZazovoruVoda {
namespace {

/// Reads the exact form `encoded()` writes, without a JSON parser: a vault file is mostly one long Base64 text,
/// which a general parser takes character by character. The form is a strict subset of JSON (members in sorted
/// order, no white space, no escapes, integers without leading zeros), so whatever it accepts a JSON parser reads
/// the same way; anything else, valid JSON with its members in another order included, goes to the parser.
class CanonicalReader
{
public:
    explicit CanonicalReader(std::string_view bytes) : m_rest(bytes) {}

    bool literal(std::string_view text)
    {
        if (!m_rest.starts_with(text))
            return false;
        m_rest.remove_prefix(text.size());
        return true;
    }

    /// Characters up to the closing quote, each accepted by `allowed`.
    template <class Allowed> std::optional<std::string_view> text(Allowed allowed)
    {
        std::size_t length = 0;
        while (length < m_rest.size() && m_rest[length] != '"') {
            if (!allowed(m_rest[length]))
                return std::nullopt;
            ++length;
        }
        const std::string_view value = m_rest.substr(0, length);
        m_rest.remove_prefix(length);
        return value;
    }

    std::optional<std::uint64_t> integer()
    {
        std::size_t length = 0;
        std::uint64_t value = 0;
        while (length < m_rest.size() && length < 10 && m_rest[length] >= '0' && m_rest[length] <= '9')
            value = value * 10 + static_cast<std::uint64_t>(m_rest[length++] - '0');
        if (length == 0 || (length > 1 && m_rest[0] == '0') ||
            (length < m_rest.size() && m_rest[length] >= '0' && m_rest[length] <= '9'))
            return std::nullopt;
        m_rest.remove_prefix(length);
        return value;
    }

    bool atEnd() const { return m_rest.empty(); }

private:
    std::string_view m_rest;
};

bool isFormatCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || c == '-';
}

bool isBase64Character(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/' ||
           c == '=';
}

std::optional<std::uint32_t> unsigned32(CanonicalReader &reader)
{
    const auto value = reader.integer();
    if (!value || *value > 0xFFFFFFFFu)
        return std::nullopt;
    return static_cast<std::uint32_t>(*value);
}

std::optional<VaultEnvelope> readCanonical(std::string_view bytes)
{
    CanonicalReader reader(bytes);
    VaultEnvelope envelope;
    if (!reader.literal("{\"format\":\""))
        return std::nullopt;
    const auto format = reader.text(isFormatCharacter);
    if (!format)
        return std::nullopt;
    // The two layouts part after the format: version 1's round count, or version 2's Argon2id cost. The "version"
    // member at the end must then agree, which `validate` sees (a layout under the other version's number lacks
    // that version's parameters).
    if (reader.literal("\",\"rounds\":")) {
        const auto rounds = unsigned32(reader);
        if (!rounds)
            return std::nullopt;
        envelope.rounds = *rounds;
    } else if (reader.literal("\",\"memoryKiB\":")) {
        const auto memory = unsigned32(reader);
        if (!memory || !reader.literal(",\"parallelism\":"))
            return std::nullopt;
        const auto parallelism = unsigned32(reader);
        if (!parallelism || !reader.literal(",\"passes\":"))
            return std::nullopt;
        const auto passes = unsigned32(reader);
        if (!passes)
            return std::nullopt;
        envelope.cost = VaultKeyCost{*memory, *passes, *parallelism};
    } else {
        return std::nullopt;
    }
    if (!reader.literal(",\"salt\":\""))
        return std::nullopt;
    const auto salt = reader.text(isBase64Character);
    if (!salt || !reader.literal("\",\"sealed\":\""))
        return std::nullopt;
    const auto sealed = reader.text(isBase64Character);
    if (!sealed || !reader.literal("\",\"version\":"))
        return std::nullopt;
    const auto version = reader.integer();
    if (!version || !reader.literal("}") || !reader.atEnd())
        return std::nullopt;
    auto saltBytes = Base64::decode(*salt);
    auto sealedBytes = Base64::decode(*sealed);
    if (!saltBytes || !sealedBytes)
        return std::nullopt;
    envelope.format = std::string(*format);
    envelope.version = static_cast<std::int64_t>(*version);
    envelope.salt = std::move(*saltBytes);
    envelope.sealed = std::move(*sealedBytes);
    return envelope;
}

} // namespace

bool VaultKeyCost::admissible() const
{
    return memoryKiB >= kMinimumMemoryKiB && memoryKiB <= kMaximumMemoryKiB && passes >= kMinimumPasses &&
           passes <= kMaximumPasses && parallelism >= kMinimumParallelism && parallelism <= kMaximumParallelism;
}

VaultEnvelope VaultEnvelope::make(std::uint32_t rounds, Bytes salt, Bytes sealed)
{
    return VaultEnvelope{std::string(kFormat), kPbkdf2Version, rounds, {}, std::move(salt), std::move(sealed)};
}

VaultEnvelope VaultEnvelope::make(const VaultKeyDerivation &derivation, Bytes sealed)
{
    if (derivation.version == kPbkdf2Version)
        return make(kRounds, derivation.salt, std::move(sealed));
    return VaultEnvelope{std::string(kFormat), derivation.version, 0,
                         derivation.cost,      derivation.salt,    std::move(sealed)};
}

VaultKeyDerivation VaultEnvelope::derivation() const
{
    return VaultKeyDerivation{version, cost, salt};
}

VaultEnvelope VaultEnvelope::decode(std::string_view bytes)
{
    if (bytes.size() > kMaximumFileBytes)
        throw VaultFailure::tooLarge();
    if (auto canonical = readCanonical(bytes)) {
        canonical->validate();
        return std::move(*canonical);
    }
    const Json json = JsonDocument::parseOrDiscarded(bytes);
    if (json.is_discarded() || !json.is_object())
        throw VaultFailure::invalidData();
    VaultEnvelope envelope;
    try {
        const JsonObjectReader reader(json, {});
        envelope.format = reader.required<std::string>("format");
        envelope.version = reader.required<std::int64_t>("version");
        // Each version carries only its own parameters (`validate`): a member of the other version's makes a
        // header no writer makes, whatever its value.
        const bool foreign = envelope.version == kPbkdf2Version
                                 ? json.contains("memoryKiB") || json.contains("passes") || json.contains("parallelism")
                                 : json.contains("rounds");
        if (foreign)
            throw VaultFailure::invalidData();
        if (envelope.version == kPbkdf2Version) {
            envelope.rounds = reader.required<std::uint32_t>("rounds");
        } else {
            envelope.cost.memoryKiB = reader.required<std::uint32_t>("memoryKiB");
            envelope.cost.passes = reader.required<std::uint32_t>("passes");
            envelope.cost.parallelism = reader.required<std::uint32_t>("parallelism");
        }
        envelope.salt = reader.required<Bytes>("salt");
        envelope.sealed = reader.required<Bytes>("sealed");
    } catch (const DecodingError &) {
        throw VaultFailure::invalidData();
    }
    envelope.validate();
    return envelope;
}

void VaultEnvelope::validate() const
{
    // Each version carries only its own parameters: a version-1 header with a cost, or a version-2 one with a round
    // count, is not a header either writer makes.
    const bool derivationValid = (version == kPbkdf2Version && rounds == kRounds && cost == VaultKeyCost{}) ||
                                 (version == kVersion && rounds == 0 && cost.admissible());
    const bool valid = (format == kFormat || format == kLegacyFormat) && derivationValid && salt.size() == kSaltBytes &&
                       sealed.size() >= kMinimumSealedBytes && sealed.size() <= kMaximumSealedBytes;
    if (!valid)
        throw VaultFailure::invalidData();
}

std::string VaultEnvelope::encoded() const
{
    validate();
    // Written by hand rather than through a JSON value: the box is most of a vault file, and a JSON writer escapes it
    // character by character. Nothing here needs escaping: the format is one of the two names `validate` admits,
    // and Base64 text holds only letters, digits, '+', '/' and '='. The members stand in sorted order, as a JSON
    // writer with sorted keys would put them.
    const std::string sealedText = Base64::encode(sealed);
    std::string bytes;
    bytes.reserve(sealedText.size() + 128);
    bytes += "{\"format\":\"";
    bytes += format;
    if (version == kPbkdf2Version) {
        bytes += "\",\"rounds\":";
        bytes += std::to_string(rounds);
    } else {
        bytes += "\",\"memoryKiB\":";
        bytes += std::to_string(cost.memoryKiB);
        bytes += ",\"parallelism\":";
        bytes += std::to_string(cost.parallelism);
        bytes += ",\"passes\":";
        bytes += std::to_string(cost.passes);
    }
    bytes += ",\"salt\":\"";
    bytes += Base64::encode(salt);
    bytes += "\",\"sealed\":\"";
    bytes += sealedText;
    bytes += "\",\"version\":";
    bytes += std::to_string(version);
    bytes += "}";
    return bytes;
}

} // namespace ZazovoruVoda
