#include "ZazovoruVoda/AIUsage/AIQuotaAlertDelivery.h"

#include "ZazovoruVoda/AIUsage/AIDocumentDate.h"
#include "ZazovoruVoda/Foundation/CodingError.h"

namespace ZazovoruVoda {

AIQuotaAlertDelivery AIQuotaAlertDelivery::fromJson(const Json &json, const std::string &path)
{
    const JsonObjectReader reader(json, path);
    AIQuotaAlertDelivery delivery;
    const Json *window = reader.find("window");
    if (window == nullptr)
        throw DecodingError(DecodingError::Kind::keyNotFound, path, "window");
    if (window->is_null())
        throw DecodingError(DecodingError::Kind::valueNotFound, reader.pathOf("window"), {});
    delivery.window = AIQuotaWindowIdentity::fromJson(*window, reader.pathOf("window"));
    delivery.level = reader.required<AIQuotaAlertLevel>("level");
    // Numbers only: a boolean is never a delivery time.
    delivery.deliveredAt = reader.required<Date>("deliveredAt");
    return delivery;
}

Json AIQuotaAlertDelivery::toJson() const
{
    return Json{{"window", window.toJson()},
                {"level", JsonCodec<AIQuotaAlertLevel>::encode(level)},
                {"deliveredAt", AIDocumentDate::encode(deliveredAt, AIDocumentDateForm::secondsSinceReferenceDate)}};
}

} // namespace ZazovoruVoda
