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

std::optional<VaultEnvelope> readCanonical(std::string_view bytes)
{
    CanonicalReader reader(bytes);
    VaultEnvelope envelope;
    if (!reader.literal("{\"format\":\""))
        return std::nullopt;
    const auto format = reader.text(isFormatCharacter);
    if (!format || !reader.literal("\",\"rounds\":"))
        return std::nullopt;
    const auto rounds = reader.integer();
    if (!rounds || *rounds > 0xFFFFFFFFu || !reader.literal(",\"salt\":\""))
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
    envelope.rounds = static_cast<std::uint32_t>(*rounds);
    envelope.version = static_cast<std::int64_t>(*version);
    envelope.salt = std::move(*saltBytes);
    envelope.sealed = std::move(*sealedBytes);
    return envelope;
}

} // namespace

VaultEnvelope VaultEnvelope::make(std::uint32_t rounds, Bytes salt, Bytes sealed)
{
    return VaultEnvelope{std::string(kFormat), kVersion, rounds, std::move(salt), std::move(sealed)};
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
        envelope.rounds = reader.required<std::uint32_t>("rounds");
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
    const bool valid = (format == kFormat || format == kLegacyFormat) && version == kVersion && rounds == kRounds &&
                       salt.size() == kSaltBytes && sealed.size() >= kMinimumSealedBytes &&
                       sealed.size() <= kMaximumSealedBytes;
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
    bytes += "\",\"rounds\":";
    bytes += std::to_string(rounds);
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
