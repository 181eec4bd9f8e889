/*
 * Builds the quota alert form and carries edits one way and state the other: widget signals write
 * into the model's dialogs() entry, and showModel copies that entry, the notification permission
 * and the busy flag back into the widgets. The form keeps no copy of the entered values, so saving
 * only tells the model to store what it already has. The model is held through a QPointer and
 * tested before use in the handlers, because it can go away before the form does.
 */
#include "QuorvelDarireri/AIUsagePage/AIAlertRuleForm.h"

#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/AIUsagePage/AIDialogFields.h"
#include "QuorvelDarireri/AIUsagePage/AIFieldLabel.h"
#include "QuorvelDarireri/AIUsagePage/AIFieldStyle.h"
#include "QuorvelDarireri/AIUsagePage/AINotice.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBSettingSwitch.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WBTextField.h"
#include "QuorvelDarireri/Platform/NotificationSettingsOpening.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace QuorvelDarireri {

using ZazovoruVoda::AIQuotaNotificationPermission;

// notificationSettings may be null, which hides the settings button. It is kept as a plain pointer
// and used on a later click, so a given object has to outlive the form.
AIAlertRuleForm::AIAlertRuleForm(AIUsageModel &model, NotificationSettingsOpening *notificationSettings,
                                 QWidget *parent)
    : QWidget(parent), m_model(&model), m_notificationSettings(notificationSettings)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto *enabledRow = new QWidget;
    auto *enabledLayout = new QHBoxLayout(enabledRow);
    enabledLayout->setContentsMargins(0, 0, 0, 0);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(new WBText(QStringLiteral("额度接近上限时提醒"), 12, WBText::Role::ink));
    texts->addWidget(new WBText(QStringLiteral("仅对新鲜、有效的来源读数触发"), 11, WBText::Role::secondary));
    enabledLayout->addLayout(texts, 1);
    m_enabled = new WBSettingSwitch(QStringLiteral("额度接近上限时提醒"), model.dialogs().alertEnabled());
    m_enabled->setObjectName(QStringLiteral("qz.ai.alert.enabled"));
    connect(m_enabled, &WBSettingSwitch::switched, this, [this](bool on) {
        if (m_model)
            m_model->dialogs().setAlertEnabled(on);
    });
    enabledLayout->addWidget(m_enabled, 0, Qt::AlignVCenter);
    column->addWidget(enabledRow);

    auto *thresholds = new QWidget;
    auto *thresholdLayout = new QHBoxLayout(thresholds);
    thresholdLayout->setContentsMargins(0, 0, 0, 0);
    thresholdLayout->setSpacing(14);
    m_warning = AIFieldStyle::textField(QStringLiteral("qz.ai.alert.warning"), QStringLiteral("75"));
    m_critical = AIFieldStyle::textField(QStringLiteral("qz.ai.alert.critical"), QStringLiteral("90"));
    thresholdLayout->addWidget(new AIFieldLabel(QStringLiteral("留意 · 已用达到（%）"), m_warning), 1);
    thresholdLayout->addWidget(new AIFieldLabel(QStringLiteral("紧张 · 已用达到（%）"), m_critical), 1);
    column->addWidget(thresholds);
    // textEdited fires for typing but not for setText, so a text set by the program does not come
    // back here as if the person had entered it. The raw text goes to the model, even when it is
    // empty or not yet a number.
    connect(m_warning, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (m_model)
            m_model->dialogs().setAlertWarningText(text.toStdString());
    });
    connect(m_critical, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (m_model)
            m_model->dialogs().setAlertCriticalText(text.toStdString());
    });

    // Both percentages are literals in this text and do not follow the two fields above, so a
    // change of the colour limits has to be repeated here.
    column->addWidget(new AINotice(QStringLiteral("用量颜色统一在 70% 转黄、90% 转红；通知按上方设置的比例触发。"
                                                  "来源过期或缺失时不触发通知，不用 Token 推算额度。")));

    m_permission = new QWidget;
    m_permission->setObjectName(QStringLiteral("qz.ai.alert.permission"));
    auto *permissionLayout = new QHBoxLayout(m_permission);
    permissionLayout->setContentsMargins(0, 0, 0, 0);
    permissionLayout->setSpacing(12);
    // Starts empty; showModel picks the text that fits the permission.
    m_permissionText = new WBText(QString(), 11, WBText::Role::warning);
    m_permissionText->setTextFormat(Qt::PlainText);
    permissionLayout->addWidget(m_permissionText, 1, Qt::AlignTop);
    m_openSettings = new WBButton(QStringLiteral("打开设置"), WBButtonStyle(false, false, true));
    m_openSettings->setObjectName(QStringLiteral("qz.ai.alert.openSettings"));
    // The dialog stays open behind the settings program.
    connect(m_openSettings, &WBButton::clicked, this, [this] {
        if (m_notificationSettings != nullptr)
            m_notificationSettings->open();
    });
    permissionLayout->addWidget(m_openSettings, 0, Qt::AlignTop);
    column->addWidget(m_permission);

    // Neither footer button gets a parent or a place in this form's layout. They are handed out
    // through actions(), and whoever lays out the footer gives them their parent.
    m_cancel = new WBButton(QStringLiteral("取消"));
    connect(m_cancel, &WBButton::clicked, this, [this] { close(); });
    m_save = new WBButton(QStringLiteral("保存提醒"), WBButtonStyle(true));
    m_save->setObjectName(QStringLiteral("qz.ai.alert.save"));
    connect(m_save, &WBButton::clicked, this, [this] { save(); });
    // Has to stay last: showModel uses the widgets created above without testing them for null.
    showModel();
}

// Only asks the model to dismiss the dialog; the form neither hides nor deletes itself.
void AIAlertRuleForm::close()
{
    if (m_model)
        m_model->dialogs().dismissDialog();
}

// The busy test is repeated here although showModel disables the button, because save() is public
// and can be called without a click.
void AIAlertRuleForm::save()
{
    if (m_model && !m_model->dialogs().dialogBusy())
        m_model->dialogs().saveAlertRule();
}

// Brings the widgets in line with the model. The form's own connections run from widgets to model
// only, so a change in the model shows up at the next call.
void AIAlertRuleForm::showModel()
{
    if (!m_model)
        return;
    m_enabled->setOn(m_model->dialogs().alertEnabled());
    AIDialogFields::show(m_warning, m_model->dialogs().alertWarningText());
    AIDialogFields::show(m_critical, m_model->dialogs().alertCriticalText());
    const AIQuotaNotificationPermission permission = m_model->quotas().notificationPermission();
    const bool denied = permission == AIQuotaNotificationPermission::denied;
    // Denied shows the row with the first text and, given a settings opener, the button.
    // Unavailable shows the second text without the button. With another permission the row is
    // hidden, and the text set below is not seen.
    m_permission->setVisible(denied || permission == AIQuotaNotificationPermission::unavailable);
    m_permissionText->setContent(denied ? QStringLiteral("系统通知未获允许，规则仍会保存。请允许 Quorvel 发送通知。")
                                        : QStringLiteral("当前运行环境无法发送系统通知，规则可先保存在本机。"));
    // Without a known settings program there is nothing the button could open.
    m_openSettings->setVisible(denied && m_notificationSettings != nullptr);
    const bool busy = m_model->dialogs().dialogBusy();
    m_cancel->setEnabled(!busy);
    m_save->setEnabled(!busy);
    m_save->setLabel({busy ? QStringLiteral("保存中…") : QStringLiteral("保存提醒"), {}, std::nullopt, std::nullopt});
}

QList<QWidget *> AIAlertRuleForm::actions() const
{
    return {m_cancel, m_save};
}

} // namespace QuorvelDarireri
