#include "QuorvelDarireri/Vault/VaultPasswordHints.h"

#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/Foundation/Text.h"
#include "ZazovoruVoda/Vault/VaultFailure.h"

#include <algorithm>

namespace QuorvelDarireri {

namespace {

std::string hintFailureMessage(VaultHintFailure::Kind kind)
{
    switch (kind) {
    case VaultHintFailure::Kind::invalid:
        return "密码提示最多 " + std::to_string(VaultPasswordHints::kMaximumHintLength) + " 个字符。";
    case VaultHintFailure::Kind::protectedFile:
        return "密码提示无法读取，原文件已保留。";
    }
    return {};
}

bool hintTextFits(std::string_view text)
{
    return text.size() <= VaultPasswordHints::kMaximumHintBytes &&
           ZazovoruVoda::Text::characterCount(text) <= VaultPasswordHints::kMaximumHintLength;
}

} // namespace

VaultHintFailure::VaultHintFailure(Kind kind) : Error(hintFailureMessage(kind)), m_kind(kind) {}

std::optional<std::string> VaultPasswordHints::normalizedHint(const std::optional<std::string> &hint)
{
    if (!hint)
        return std::nullopt;
    std::string trimmed = ZazovoruVoda::Text::trimmed(*hint);
    if (trimmed.empty())
        return std::nullopt;
    // Bytes first: counting characters of a huge text costs more than refusing it.
    if (trimmed.size() > kMaximumHintBytes || !hintTextFits(trimmed))
        throw VaultHintFailure::invalid();
    return trimmed;
}

void VaultPasswordHints::validate() const
{
    using ZazovoruVoda::VaultFailure;
    if (schema != kSchema || records.size() > kMaximumRecords)
        throw VaultFailure::invalidData();
    for (std::size_t index = 0; index < records.size(); ++index) {
        const Record &record = records[index];
        if (record.salt.size() != 16 || record.text.empty() || !ZazovoruVoda::Text::isValidUtf8(record.text) ||
            !hintTextFits(record.text))
            throw VaultFailure::invalidData();
        for (std::size_t other = 0; other < index; ++other)
            if (records[other].salt == record.salt)
                throw VaultFailure::invalidData();
    }
}

VaultPasswordHints VaultPasswordHints::decode(std::string_view bytes)
{
    using ZazovoruVoda::Json;
    using ZazovoruVoda::VaultFailure;
    if (bytes.size() > kMaximumFileBytes)
        throw VaultFailure::invalidData();
    VaultPasswordHints hints;
    try {
        const Json json = ZazovoruVoda::JsonDocument::parse(bytes);
        if (!json.is_object() || !json.contains("schema") || !json["schema"].is_number_integer() ||
            !json.contains("records") || !json["records"].is_array())
            throw VaultFailure::invalidData();
        hints.schema = json["schema"].get<std::int64_t>();
        for (const Json &entry : json["records"]) {
            if (!entry.is_object() || !entry.contains("salt") || !entry["salt"].is_string() ||
                !entry.contains("text") || !entry["text"].is_string())
                throw VaultFailure::invalidData();
            const std::optional<ZazovoruVoda::Bytes> salt =
                ZazovoruVoda::Base64::decode(entry["salt"].get<std::string>());
            if (!salt)
                throw VaultFailure::invalidData();
            hints.records.push_back({*salt, entry["text"].get<std::string>()});
        }
    } catch (const VaultFailure &) {
        throw;
    } catch (const std::exception &) {
        throw VaultFailure::invalidData();
    }
    hints.validate();
    return hints;
}

std::string VaultPasswordHints::encode() const
{
    validate();
    ZazovoruVoda::Json records = ZazovoruVoda::Json::array();
    for (const Record &record : this->records)
        records.push_back({{"salt", ZazovoruVoda::Base64::encode(record.salt)}, {"text", record.text}});
    const std::string bytes = ZazovoruVoda::JsonDocument::encode({{"records", records}, {"schema", schema}});
    if (bytes.size() > kMaximumFileBytes)
        throw VaultHintFailure::invalid();
    return bytes;
}

} // namespace QuorvelDarireri
