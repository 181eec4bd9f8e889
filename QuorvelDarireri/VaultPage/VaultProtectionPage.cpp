#include "QuorvelDarireri/VaultPage/VaultProtectionPage.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBCard.h"
#include "QuorvelDarireri/DesignKit/WBPageNote.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/DesignKit/WBSettingRow.h"
#include "QuorvelDarireri/DesignKit/WBStatusPill.h"
#include "QuorvelDarireri/DesignKit/WBSymbolView.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"
#include "QuorvelDarireri/Vault/VaultBackupModel.h"
#include "QuorvelDarireri/Vault/VaultProtectionModel.h"
#include "QuorvelDarireri/Vault/VaultSessionModel.h"
#include "QuorvelDarireri/VaultPage/VaultFormLabel.h"

#include "ZazovoruVoda/Vault/VaultPasswordRules.h"
#include "ZazovoruVoda/Vault/VaultProtectionPreferences.h"

#include <QBoxLayout>
#include <QPointer>

namespace QuorvelDarireri {

namespace {

using ZazovoruVoda::VaultUnlockMethod;

WBButton *compactButton(const QString &title, QWidget *parent)
{
    return new WBButton(title, WBButtonStyle(false, false, true), parent);
}

WBSelect *narrowSelect(const QString &title, QWidget *parent)
{
    auto *select = new WBSelect(title, QVariant(), {}, WBSelectTrigger::standard(), parent);
    select->setFixedWidth(120);
    return select;
}

WBSettingRow::Options divided()
{
    WBSettingRow::Options options;
    options.showsDivider = true;
    return options;
}

/// Holds one of several trailing controls; only the shown one takes room.
QWidget *trailingStack(std::initializer_list<QWidget *> controls)
{
    auto *holder = new QWidget;
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (QWidget *control : controls)
        row->addWidget(control);
    return holder;
}

} // namespace

VaultProtectionPage::VaultProtectionPage(VaultSessionModel &session, VaultProtectionModel &protection,
                                         VaultBackupModel &backups, std::function<void(const QString &)> postToast,
                                         QWidget *parent)
    : QWidget(parent), m_session(session), m_protection(protection), m_backup(backups),
      m_postToast(std::move(postToast))
{
    setObjectName(QStringLiteral("qz.vault.protection"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto *access = new WBCard(QStringLiteral("访问保护"), QStringLiteral("checkmark.shield"), 0);
    m_password = compactButton(QStringLiteral("修改密码"), access);
    m_password->setObjectName(QStringLiteral("qz.vault.protection.password"));
    connect(m_password, &QAbstractButton::clicked, this, [this] { m_session.beginPasswordChange(); });
    access->addContent(new WBSettingRow(QStringLiteral("独立密码"),
                                        QStringLiteral("新密码至少需要 ") +
                                            QString::number(ZazovoruVoda::VaultPasswordRules::kMinimumPasswordLength) +
                                            QStringLiteral(" 个字符"),
                                        m_password));

    m_recheck = compactButton(QStringLiteral("重新检测"), nullptr);
    m_recheck->setObjectName(QStringLiteral("qz.vault.protection.touchID.recheck"));
    connect(m_recheck, &QAbstractButton::clicked, this, [this] { m_protection.refreshBiometricAvailability(); });
    m_disableFingerprint = compactButton(QStringLiteral("停用"), nullptr);
    m_disableFingerprint->setObjectName(QStringLiteral("qz.vault.protection.touchID.disable"));
    connect(m_disableFingerprint, &QAbstractButton::clicked, this, [this] { m_protection.disableFingerprint(); });
    m_enableFingerprint = compactButton(QStringLiteral("开启指纹"), nullptr);
    m_enableFingerprint->setObjectName(QStringLiteral("qz.vault.protection.touchID.enable"));
    connect(m_enableFingerprint, &QAbstractButton::clicked, this, [this] {
        QPointer<VaultProtectionPage> guard(this);
        m_protection.enableFingerprint([this, guard](bool enabled) {
            // Asked only where it still makes sense: the page shown, nothing else opened meanwhile.
            if (enabled && guard && m_session.isUnlocked() && m_protection.showingProtection() && !m_session.sheet())
                m_session.setSheet(VaultSheet::touchIDDefault);
        });
    });
    m_touchIDRow = new WBSettingRow(QStringLiteral("指纹"), QString(),
                                    trailingStack({m_recheck, m_disableFingerprint, m_enableFingerprint}), divided());
    access->addContent(m_touchIDRow);

    m_unlockMethod = narrowSelect(QStringLiteral("默认解锁方式"), nullptr);
    m_unlockMethod->setObjectName(QStringLiteral("qz.vault.protection.unlockMethod"));
    connect(m_unlockMethod, &WBSelect::selectionChanged, this, &VaultProtectionPage::chooseUnlockMethod);
    m_unlockMethodRow = new WBSettingRow(QStringLiteral("默认解锁方式"), QString(), m_unlockMethod, divided());
    access->addContent(m_unlockMethodRow);

    m_hint = compactButton(QStringLiteral("设置提示"), nullptr);
    m_hint->setObjectName(QStringLiteral("qz.vault.protection.hint"));
    connect(m_hint, &QAbstractButton::clicked, this, [this] { m_session.presentSheet(VaultSheet::passwordHint); });
    m_hintRow = new WBSettingRow(QStringLiteral("密码提示"), QString(), m_hint, divided());
    access->addContent(m_hintRow);

    m_idle = narrowSelect(QStringLiteral("闲置自动锁定"), nullptr);
    m_idle->setObjectName(QStringLiteral("qz.vault.protection.idle"));
    QList<WBSelectOption> idleOptions;
    for (const std::int64_t minutes : ZazovoruVoda::VaultProtectionPreferences::kIdleMinuteChoices)
        idleOptions.append({QVariant::fromValue<qlonglong>(minutes), idleTitle(minutes)});
    m_idle->setOptions(idleOptions);
    connect(m_idle, &WBSelect::selectionChanged, this, [this](const QVariant &value) {
        if (value.toLongLong() != m_protection.idleMinutes())
            m_protection.setIdleMinutes(value.toLongLong());
        synchronize();
    });
    access->addContent(
        new WBSettingRow(QStringLiteral("闲置自动锁定"), QStringLiteral("没有操作时自动收起内容"), m_idle, divided()));
    access->addContent(new WBSettingRow(
        QStringLiteral("始终生效的保护"),
        QStringLiteral("离开私密页或收起工作台时锁定；睡眠或切换用户后需重新验证；复制的内容 3 分钟后或锁定时清除"),
        new WBStatusPill(QStringLiteral("始终开启"), false), divided()));

    m_warningRow = new QWidget(access);
    m_warningRow->setObjectName(QStringLiteral("qz.vault.protection.warning"));
    auto *warning = new QHBoxLayout(m_warningRow);
    warning->setContentsMargins(0, 8, 0, 0);
    warning->setSpacing(6);
    warning->addWidget(new WBSymbolView(
                           QStringLiteral("exclamationmark.triangle"), 11,
                           [](const ThemePalette &palette) { return palette.danger(); }, m_warningRow),
                       0, Qt::AlignTop);
    m_warning = new VaultFormLabel(QString(), VaultFormLabel::Role::danger, 11, m_warningRow);
    m_warning->setWordWrap(true);
    warning->addWidget(m_warning, 1);
    access->addContent(m_warningRow);
    column->addWidget(access);

    auto *backup = new WBCard(QStringLiteral("本机备份"), QStringLiteral("archivebox"), 0);
    m_export = compactButton(QStringLiteral("导出"), backup);
    m_export->setObjectName(QStringLiteral("qz.vault.protection.export"));
    connect(m_export, &QAbstractButton::clicked, this, [this] { m_session.presentSheet(VaultSheet::backup); });
    backup->addContent(
        new WBSettingRow(QStringLiteral("导出加密备份"), QStringLiteral("包含资料与必要的恢复信息"), m_export));
    m_restore = compactButton(QStringLiteral("选择备份"), backup);
    m_restore->setObjectName(QStringLiteral("qz.vault.protection.restore"));
    connect(m_restore, &QAbstractButton::clicked, this, [this] { m_backup.beginRestore(); });
    backup->addContent(new WBSettingRow(QStringLiteral("恢复备份"), QStringLiteral("使用备份文件和导出时的密码"),
                                        m_restore, divided()));
    column->addWidget(backup);

    auto *note = new WBPageNote(QStringLiteral("确认恢复后，Quorvel 会先保留当前资料的加密副本，再替换为这份备份。"),
                                QStringLiteral("info.circle"));
    // As tall as its wrapped lines, never stretched by the room below.
    note->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    column->addWidget(note);
    column->addStretch(1);

    m_session.observeSpace(this, [this] { synchronize(); });
    synchronize();
}

VaultProtectionPage::~VaultProtectionPage() = default;

QString VaultProtectionPage::idleTitle(std::int64_t minutes)
{
    return QString::number(minutes) + QStringLiteral(" 分钟");
}

void VaultProtectionPage::synchronize()
{
    const bool busy = m_session.busy();
    const bool unlocked = m_session.isUnlocked();
    const bool changeable = m_protection.canEditLockPreferences();
    const bool touchOn = m_protection.biometricEnabled();
    const bool available = m_protection.biometricAvailable();

    m_password->setEnabled(m_session.isConfigured() && !busy);

    const std::optional<QString> &reason = m_protection.biometricUnavailableReason();
    m_touchIDRow->setSubtitle(reason    ? *reason
                              : touchOn ? QStringLiteral("仅此设备；变更指纹或密码后需重新开启")
                                        : QStringLiteral("先用独立密码解锁，再为此资料库开启"));
    const bool removable = available && touchOn && m_protection.biometricCanRemove();
    m_recheck->setVisible(!available);
    m_recheck->setEnabled(!busy);
    m_disableFingerprint->setVisible(removable);
    m_disableFingerprint->setEnabled(!busy);
    m_enableFingerprint->setVisible(available && !removable);
    m_enableFingerprint->setEnabled(unlocked && !busy && changeable);

    QList<WBSelectOption> methods{{QStringLiteral("password"), QStringLiteral("密码")}};
    const VaultUnlockMethod preferred = m_protection.preferredUnlockMethod();
    if ((touchOn && available) || preferred == VaultUnlockMethod::touchID)
        methods.append({QStringLiteral("touchID"), QStringLiteral("指纹")});
    m_unlockMethod->setOptions(methods);
    m_unlockMethod->setSelection(preferred == VaultUnlockMethod::touchID ? QStringLiteral("touchID")
                                                                         : QStringLiteral("password"));
    m_unlockMethod->setEnabled(unlocked && !busy && changeable && methods.size() >= 2);
    m_unlockMethodRow->setSubtitle(touchOn ? QStringLiteral("锁定页优先显示所选的解锁方式")
                                           : QStringLiteral("开启指纹后可选择"));

    const bool hasHint = m_protection.passwordHint().has_value();
    m_hintRow->setSubtitle(hasHint ? QStringLiteral("已设置 · 锁定时可查看") : QStringLiteral("未设置 · 选填"));
    m_hint->setText(hasHint ? QStringLiteral("编辑提示") : QStringLiteral("设置提示"));
    m_hint->setEnabled(unlocked && !busy);

    m_idle->setSelection(QVariant::fromValue<qlonglong>(m_protection.idleMinutes()));
    m_idle->setEnabled(!busy && changeable);

    const std::optional<QString> &error = m_session.errorMessage();
    // A refused change of a control is said at once, wherever the focus is.
    DarireriAccessibility::setAlertText(m_warning, error.value_or(QString()));
    m_warning->setText(error.value_or(QString()));
    m_warningRow->setVisible(!m_session.sheet() && error.has_value());

    m_export->setEnabled(m_session.isConfigured() && !busy);
    m_restore->setEnabled(!busy);
}

void VaultProtectionPage::chooseUnlockMethod(const QVariant &value)
{
    const VaultUnlockMethod chosen =
        value.toString() == QStringLiteral("touchID") ? VaultUnlockMethod::touchID : VaultUnlockMethod::password;
    if (chosen != m_protection.preferredUnlockMethod() && m_protection.setPreferredUnlockMethod(chosen) && m_postToast)
        m_postToast(QStringLiteral("已更新默认解锁方式"));
    // A refusal leaves the shown value where the model still is.
    synchronize();
}

void VaultProtectionPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_protection.refreshBiometricAvailability();
}

} // namespace QuorvelDarireri
