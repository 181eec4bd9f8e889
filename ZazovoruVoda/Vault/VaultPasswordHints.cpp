#include "ZazovoruVoda/Vault/VaultPasswordHints.h"

#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/Foundation/Text.h"
#include "ZazovoruVoda/Vault/VaultFailure.h"

#include <set>

namespace ZazovoruVoda {
namespace {

std::string describe(VaultHintFailure::Kind kind)
{
    switch (kind) {
    case VaultHintFailure::Kind::invalid:
        return "密码提示最多 " + std::to_string(VaultPasswordHints::kMaximumHintLength) + " 个字符。";
    case VaultHintFailure::Kind::protectedFile:
        return "密码提示无法读取，原文件已保留。";
    case VaultHintFailure::Kind::revealsPassword:
        return "密码提示不能包含密码本身。";
    }
    return {};
}

bool withinLimits(std::string_view text)
{
    return text.size() <= VaultPasswordHints::kMaximumHintBytes &&
           (text.size() <= VaultPasswordHints::kMaximumHintLength ||
            Text::characterCount(text) <= VaultPasswordHints::kMaximumHintLength);
}

} // namespace

VaultHintFailure::VaultHintFailure(Kind kind) : Error(describe(kind)), m_kind(kind) {}

std::optional<std::string> VaultPasswordHints::normalizedHint(const std::optional<std::string> &hint)
{
    if (!hint)
        return std::nullopt;
    std::string trimmed = Text::trimmed(*hint);
    if (trimmed.empty())
        return std::nullopt;
    if (!Text::isValidUtf8(trimmed) || !withinLimits(trimmed))
        throw VaultHintFailure(VaultHintFailure::Kind::invalid);
    return trimmed;
}

VaultPasswordHints VaultPasswordHints::validated(std::int64_t schema, std::vector<Record> records)
{
    auto require = [](bool condition) {
        if (!condition)
            throw VaultFailure::invalidData();
    };
    require(schema == kSchema && records.size() <= kMaximumRecords);
    std::set<Bytes> salts;
    for (const Record &record : records) {
        require(record.salt.size() == 16 && salts.insert(record.salt).second);
        require(!record.text.empty() && Text::isValidUtf8(record.text) && withinLimits(record.text));
    }
    return VaultPasswordHints{schema, std::move(records)};
}

VaultPasswordHints VaultPasswordHints::validated() const
{
    return validated(schema, records);
}

std::optional<std::string> VaultPasswordHints::hint(const Bytes &salt) const
{
    for (const Record &record : records)
        if (record.salt == salt)
            return record.text;
    return std::nullopt;
}

VaultPasswordHints VaultPasswordHints::decode(std::string_view bytes)
{
    if (bytes.size() > kMaximumDocumentBytes)
        throw VaultFailure::invalidData();
    const Json json = JsonDocument::parseOrDiscarded(bytes);
    if (json.is_discarded())
        throw VaultFailure::invalidData();
    try {
        const JsonObjectReader reader(json, {});
        const auto schema = reader.required<std::int64_t>("schema");
        const Json *list = reader.find("records");
        if (list == nullptr || !list->is_array())
            throw VaultFailure::invalidData();
        std::vector<Record> records;
        for (std::size_t i = 0; i < list->size(); ++i) {
            const JsonObjectReader record((*list)[i], "records[" + std::to_string(i) + "]");
            records.push_back({record.required<Bytes>("salt"), record.required<std::string>("text")});
        }
        return validated(schema, std::move(records));
    } catch (const DecodingError &) {
        throw VaultFailure::invalidData();
    }
}

std::string VaultPasswordHints::encode() const
{
    validated();
    Json list = Json::array();
    for (const Record &record : records) {
        Json entry = Json::object();
        entry["salt"] = Base64::encode(record.salt);
        entry["text"] = record.text;
        list.push_back(std::move(entry));
    }
    Json json = Json::object();
    json["schema"] = schema;
    json["records"] = std::move(list);
    std::string bytes = JsonDocument::encodeCompact(json);
    if (bytes.size() > kMaximumDocumentBytes)
        throw VaultFailure::invalidData();
    return bytes;
}

} // namespace ZazovoruVoda
