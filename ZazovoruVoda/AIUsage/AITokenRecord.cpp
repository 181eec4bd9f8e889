#include "ZazovoruVoda/AIUsage/AITokenRecord.h"

#include "ZazovoruVoda/Foundation/Text.h"

namespace ZazovoruVoda {

AITokenRecord::AITokenRecord(std::string id, AIProvider provider, Date timestamp, std::string_view model,
                             AITokenCounts tokens)
    : id(std::move(id)), provider(provider), timestamp(timestamp),
      model(Text::prefixCharacters(model, kMaximumModelCharacters)), tokens(tokens)
{
}

AITokenRecord AITokenRecord::fromJson(const Json &json, const std::string &path)
{
    const JsonObjectReader reader(json, path);
    AITokenRecord record;
    record.id = reader.required<std::string>("id");
    record.provider = reader.required<AIProvider>("provider");
    record.timestamp = reader.required<Date>("timestamp");
    record.model = reader.required<std::string>("model");
    record.tokens = reader.required<AITokenCounts>("tokens");
    return record;
}

Json AITokenRecord::toJson() const
{
    return Json{{"id", id},
                {"provider", encodeJson(provider)},
                {"timestamp", encodeJson(timestamp)},
                {"model", model},
                {"tokens", tokens.toJson()}};
}

} // namespace ZazovoruVoda
