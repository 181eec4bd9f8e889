#include "QuorvelDarireri/CalendarPage/CalendarNotificationsDialog.h"

#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/CalendarPage/CalendarFact.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"

namespace QuorvelDarireri {

using ZazovoruVoda::CalendarAccess;

CalendarNotificationsDialog::CalendarNotificationsDialog(CalendarModel &model, QWidget *parent)
    : CalendarDialog(
          QStringLiteral("提醒通知"), [this] { close(); }, kDefaultWidth, parent),
      m_model(model)
{
    setObjectName(QStringLiteral("calendar-notifications-dialog"));
    auto *headline = new WBText(QStringLiteral("到时间，轻轻提醒你"), 13, WBText::Role::ink);
    headline->setMedium(true);
    addContent(headline);
    addContent(new WBText(
        QStringLiteral(
            "本机提醒需开启「到时提醒我」并设置日期和时间才会通知。无日期、全天、已完成及已过期的提醒不会通知；"
            "系统提醒由系统提醒事项负责，Quorvel 不重复发送。"),
        12, WBText::Role::text));
    addContent(
        new WBText(QStringLiteral("最近 60 条未来通知交给系统。收起窗口后继续提醒；彻底退出 Quorvel 会暂停 Quorvel "
                                  "本机通知，重新打开后恢复。系统提醒事项中的通知不受影响。"),
                   11, WBText::Role::secondary));
    m_permission = new CalendarFact(QStringLiteral("通知权限"), QString());
    addContent(m_permission);
    m_settings = new WBButton(QStringLiteral("前往系统通知设置"), WBButtonStyle());
    m_settings->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_settings, &QAbstractButton::clicked, this, [this] { m_model.openNotificationSettings(); });
    addContent(m_settings);
    m_error = new WBText(QString(), 11, WBText::Role::danger);
    m_error->setObjectName(QStringLiteral("calendar-notifications-error"));
    addContent(m_error);

    m_stop = new WBButton(QStringLiteral("停止本机通知"), WBButtonStyle(false, true));
    m_later = new WBButton(QStringLiteral("稍后"), WBButtonStyle());
    m_allow = new WBButton(QStringLiteral("允许通知"), WBButtonStyle(true));
    m_done = new WBButton(QStringLiteral("完成"), WBButtonStyle(true));
    connect(m_stop, &QAbstractButton::clicked, this, &CalendarNotificationsDialog::stop);
    connect(m_later, &QAbstractButton::clicked, this, &CalendarNotificationsDialog::close);
    connect(m_done, &QAbstractButton::clicked, this, &CalendarNotificationsDialog::close);
    connect(m_allow, &QAbstractButton::clicked, this, [this] {
        if (!m_model.isWorking())
            m_model.enableNotifications();
    });
    addAction(m_stop);
    addAction(nullptr);
    addAction(m_later);
    addAction(m_allow);
    addAction(m_done);

    connect(&m_model, &CalendarModel::changed, this, &CalendarNotificationsDialog::sync);
    sync();
}

QString CalendarNotificationsDialog::accessText(CalendarAccess access)
{
    switch (access) {
    case CalendarAccess::granted:
        return QStringLiteral("已允许");
    case CalendarAccess::denied:
        return QStringLiteral("已拒绝");
    case CalendarAccess::restricted:
        return QStringLiteral("受限");
    case CalendarAccess::notDetermined:
        break;
    }
    return QStringLiteral("尚未请求");
}

void CalendarNotificationsDialog::close()
{
    if (m_model.isWorking())
        return;
    m_model.setShowNotifications(false);
    m_model.setErrorMessage(std::nullopt);
}

void CalendarNotificationsDialog::stop()
{
    if (m_model.isWorking())
        return;
    // A message left by an earlier attempt would otherwise read as a failure of this one and keep the dialog open
    // after a stop that worked.
    m_model.setErrorMessage(std::nullopt);
    CalendarModel *model = &m_model;
    m_model.disableNotifications([model] {
        if (model->errorMessage() || model->isWorking())
            return;
        model->setShowNotifications(false);
        model->setErrorMessage(std::nullopt);
    });
}

QStringList CalendarNotificationsDialog::actionTitles() const
{
    QStringList titles;
    for (WBButton *button : {m_stop, m_later, m_allow, m_done})
        if (!button->isHidden())
            titles << button->text();
    return titles;
}

void CalendarNotificationsDialog::sync()
{
    const CalendarAccess access = m_model.notificationAccess();
    const bool enabled = m_model.preferences().notificationsEnabled;
    const bool active = enabled && access == CalendarAccess::granted;
    m_permission->setValue(accessText(access));
    // A link to settings that are not installed would do nothing when pressed.
    m_settings->setVisible((access == CalendarAccess::denied || access == CalendarAccess::restricted) &&
                           m_model.canOpenNotificationSettings());
    const QString error = QString::fromStdString(m_model.errorMessage().value_or(std::string()));
    // A refusal that appears in the open dialog is said at once, wherever the focus is (on the button just pressed).
    DarireriAccessibility::setAlertText(m_error, error);
    m_error->setContent(error);
    m_error->setVisible(m_model.errorMessage().has_value());
    // Both take no second press while the model works (their actions wait for it), but stay enabled: a disabled
    // button would hand the keyboard of the person who just pressed it to the next control of the window, and the
    // dialog closing on the answer would leave it there instead of on what opened the dialog.
    m_stop->setVisible(enabled);
    m_allow->setVisible(!active);
    m_done->setVisible(active);
}

} // namespace QuorvelDarireri
