#include "QuorvelDarireri/Notifications/QuorvelNotificationDelegate.h"

#include "QuorvelDarireri/Notifications/NotificationNames.h"
#include "QuorvelDarireri/Platform/NotificationCenter.h"
#include "QuorvelDarireri/Platform/UserNotificationCenter.h"

#include "ZazovoruVoda/Foundation/Text.h"

namespace QuorvelDarireri {

using ZazovoruVoda::QuorvelNotificationTarget;

QuorvelNotificationDelegate::QuorvelNotificationDelegate(NotificationCenter &center, QObject *parent)
    : QObject(parent), m_center(center)
{
}

void QuorvelNotificationDelegate::install(UserNotificationCenter &notifications)
{
    connect(&notifications, &UserNotificationCenter::responseReceived, this,
            &QuorvelNotificationDelegate::handleResponse, Qt::UniqueConnection);
}

std::map<std::string, std::string> QuorvelNotificationDelegate::notificationFields(const QVariantMap &userInfo)
{
    static const char *const kKeys[] = {"quorvelRoute", "provider", "reminderID", "detail"};
    std::map<std::string, std::string> fields;
    for (const char *key : kKeys) {
        const auto found = userInfo.constFind(QString::fromLatin1(key));
        if (found == userInfo.constEnd() || found->typeId() != QMetaType::QString)
            continue;
        std::string value = found->toString().toStdString();
        if (ZazovoruVoda::Text::characterCount(value) > maximumValueCharacters)
            continue;
        fields.emplace(key, std::move(value));
    }
    return fields;
}

void QuorvelNotificationDelegate::handleResponse(const UserNotificationResponse &response)
{
    if (response.actionIdentifier != UserNotificationCenter::defaultActionIdentifier)
        return;
    const auto target = QuorvelNotificationTarget::decode(notificationFields(response.request.userInfo),
                                                          response.request.identifier.toStdString());
    if (!target)
        return;
    // Responses arrive on the main thread, where observers of the activation expect to run.
    QMetaObject::invokeMethod(
        this, [this, target = *target] { postActivation(target); }, Qt::AutoConnection);
}

void QuorvelNotificationDelegate::postActivation(const QuorvelNotificationTarget &target)
{
    m_center.post(NotificationNames::activated, {{NotificationNames::objectKey, QVariant::fromValue(target)}});
}

std::optional<QuorvelNotificationTarget> QuorvelNotificationDelegate::target(const QVariantMap &userInfo)
{
    const QVariant object = userInfo.value(NotificationNames::objectKey);
    if (object.metaType() != QMetaType::fromType<QuorvelNotificationTarget>())
        return std::nullopt;
    return *static_cast<const QuorvelNotificationTarget *>(object.constData());
}

} // namespace QuorvelDarireri
