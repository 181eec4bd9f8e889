#include "QuorvelDarireri/VaultPage/VaultNewPasswordFields.h"

#include "QuorvelDarireri/VaultPage/VaultFormLabel.h"
#include "QuorvelDarireri/VaultPage/VaultPasswordField.h"

#include "ZazovoruVoda/Foundation/Text.h"
#include "ZazovoruVoda/Vault/VaultCryptography.h"

#include <QVBoxLayout>

namespace QuorvelDarireri {

namespace {

QString minimumText()
{
    return QString::number(ZazovoruVoda::VaultCryptography::kMinimumPasswordLength);
}

} // namespace

VaultNewPasswordFields::VaultNewPasswordFields(int spacing, QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    m_password = new VaultPasswordField(QStringLiteral("新密码"),
                                        QStringLiteral("至少 ") + minimumText() + QStringLiteral(" 个字符"), this);
    m_confirmation = new VaultPasswordField(QStringLiteral("确认新密码"), QStringLiteral("再次输入新密码"), this);
    m_message = new VaultFormLabel(QString(), VaultFormLabel::Role::danger, 11, this);
    m_message->setWordWrap(true);
    column->addWidget(m_password);
    column->addWidget(m_confirmation);
    column->addWidget(m_message);
    connect(m_password, &VaultPasswordField::textChanged, this, &VaultNewPasswordFields::refresh);
    connect(m_confirmation, &VaultPasswordField::textChanged, this, &VaultNewPasswordFields::refresh);
    refresh();
}

std::optional<QString> VaultNewPasswordFields::ruleMessage(const QString &password, const QString &confirmation)
{
    const std::string typed = password.toStdString();
    if (!password.isEmpty() &&
        ZazovoruVoda::Text::characterCount(typed) < ZazovoruVoda::VaultCryptography::kMinimumPasswordLength)
        return QStringLiteral("新密码至少需要 ") + minimumText() + QStringLiteral(" 个字符。");
    if (!confirmation.isEmpty() && !ZazovoruVoda::Text::canonicallyEqual(typed, confirmation.toStdString()))
        return QStringLiteral("两次输入的密码不一致。");
    return std::nullopt;
}

bool VaultNewPasswordFields::isAcceptable(const QString &password, const QString &confirmation)
{
    const std::string typed = password.toStdString();
    return ZazovoruVoda::Text::characterCount(typed) >= ZazovoruVoda::VaultCryptography::kMinimumPasswordLength &&
           ZazovoruVoda::Text::canonicallyEqual(typed, confirmation.toStdString());
}

QString VaultNewPasswordFields::password() const
{
    return m_password->text();
}

QString VaultNewPasswordFields::confirmation() const
{
    return m_confirmation->text();
}

void VaultNewPasswordFields::clear()
{
    m_password->setText(QString());
    m_confirmation->setText(QString());
}

void VaultNewPasswordFields::refresh()
{
    const std::optional<QString> message = ruleMessage(password(), confirmation());
    m_message->setText(message.value_or(QString()));
    m_message->setVisible(message.has_value());
    Q_EMIT changed();
}

} // namespace QuorvelDarireri
