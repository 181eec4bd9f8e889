#include "QuorvelDarireri/WorkbenchWindow/WorkbenchCloseNotice.h"

#include "QuorvelDarireri/Platform/UserDefaults.h"
#include "QuorvelDarireri/Platform/UserNotificationCenter.h"

#include <QDebug>
#include <QStringList>

namespace QuorvelDarireri {

WorkbenchCloseNotice::WorkbenchCloseNotice(UserDefaults *defaults, UserNotificationCenter *notifications)
    : m_defaults(defaults), m_notifications(notifications)
{
}

namespace {

QString waysBack(const ZazovoruVoda::DarireriSettings &settings, bool statusItemShown)
{
    const auto keys = [](const ZazovoruVoda::BindingHotKey &hotKey) { return QString::fromStdString(hotKey.title()); };
    QStringList ways;
    if (statusItemShown)
        ways << QStringLiteral("点按托盘中的 Quorvel 图标");
    if (settings.workbenchHotKey)
        ways << QStringLiteral("按 %1").arg(keys(*settings.workbenchHotKey));
    ways << QStringLiteral("按 %1 打开启动器后进入工作台").arg(keys(settings.effectiveDarireriHotKey()));
    return ways.join(QStringLiteral("，或"));
}

} // namespace

QString WorkbenchCloseNotice::body(const ZazovoruVoda::DarireriSettings &settings, bool statusItemShown)
{
    return QStringLiteral("工作台窗口已收起，程序没有退出。要回到工作台，可以") + waysBack(settings, statusItemShown) +
           QStringLiteral("。");
}

QString WorkbenchCloseNotice::inWindowBody(const ZazovoruVoda::DarireriSettings &settings, bool statusItemShown)
{
    return QStringLiteral("窗口收起后程序不会退出。要回到工作台，可以") + waysBack(settings, statusItemShown) +
           QStringLiteral("。");
}

bool WorkbenchCloseNotice::wasShown() const
{
    if (!m_defaults)
        return false;
    const auto value = m_defaults->value(kShownKey);
    return value && value->type == ZazovoruVoda::PropertyListValue::Type::boolean && value->json.is_boolean() &&
           value->json.get<bool>();
}

bool WorkbenchCloseNotice::isDue() const
{
    return m_defaults && m_notifications && !m_answers->delivering && !wasShown();
}

void WorkbenchCloseNotice::checkServer()
{
    if (!isDue() || m_answers->checking)
        return;
    m_answers->checking = true;
    m_notifications->checkServerAvailable([answers = m_answers](bool available) {
        answers->checking = false;
        answers->serverAnswers = available;
    });
}

bool WorkbenchCloseNotice::tellsInWindow() const
{
    return isDue() && m_answers->serverAnswers == false;
}

void WorkbenchCloseNotice::toldInWindow()
{
    if (m_defaults)
        m_defaults->setValue(kShownKey, ZazovoruVoda::PropertyListValue::boolean(true));
}

void WorkbenchCloseNotice::windowDismissed(const ZazovoruVoda::DarireriSettings &settings, bool statusItemShown)
{
    if (!isDue())
        return;
    m_answers->delivering = true;
    // The desktop answers on a later turn, maybe after the window's controller went; the defaults live as long as
    // the program.
    UserDefaults *defaults = m_defaults;
    m_notifications->add({identifier, title, body(settings, statusItemShown), {}},
                         [defaults, answers = m_answers](const std::optional<QString> &error) {
                             answers->delivering = false;
                             answers->serverAnswers = !error;
                             if (error) {
                                 qWarning().noquote()
                                     << "quorvel: the notice on bringing the window back was not shown:" << *error;
                                 return;
                             }
                             defaults->setValue(kShownKey, ZazovoruVoda::PropertyListValue::boolean(true));
                         });
}

} // namespace QuorvelDarireri
