/*
 * Lets the user type a hint in plain sight and shows a message while it is too long. An edit
 * re-evaluates the limit and is then passed on to the owner, who can apply the same static check
 * before saving.
 */
#include "QuorvelDarireri/VaultPage/VaultPasswordHintField.h"

#include "QuorvelDarireri/DesignKit/WBTextField.h"
#include "QuorvelDarireri/VaultPage/VaultFormLabel.h"

#include "ZazovoruVoda/Foundation/Text.h"

#include <QVBoxLayout>

namespace QuorvelDarireri {

VaultPasswordHintField::VaultPasswordHintField(QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    m_field = new WBTextField(this);
    m_field->setPlaceholderText(QStringLiteral("写一句能帮你想起密码的话"));
    m_field->setAccessibleName(QStringLiteral("密码提示"));
    // The hint stays readable while typed, but input methods are asked not to keep it in their
    // dictionaries.
    m_field->setInputMethodHints(Qt::ImhSensitiveData);
    auto *note = new VaultFormLabel(QStringLiteral("锁定时可查看。请勿填写密码、答案或个人信息。"),
                                    VaultFormLabel::Role::text, 11, this);
    note->setWordWrap(true);
    m_limit = new VaultFormLabel(QString(), VaultFormLabel::Role::danger, 11, this);
    column->addWidget(new VaultFormLabel(QStringLiteral("密码提示（选填）"), VaultFormLabel::Role::text, 12, this));
    column->addWidget(m_field);
    column->addWidget(note);
    column->addWidget(m_limit);
    connect(m_field, &QLineEdit::textChanged, this, [this](const QString &text) {
        // Runs before the signal is passed on, so listeners see the limit line already updated.
        refresh();
        Q_EMIT textChanged(text);
    });
    refresh();
}

// Surrounding blanks do not count: 60 characters with a space at each end still fit, while 61 give
// the message. An empty hint fits.
std::optional<QString> VaultPasswordHintField::limitMessage(const QString &hint)
{
    const std::string trimmed = ZazovoruVoda::Text::trimmed(hint.toStdString());
    if (ZazovoruVoda::Text::characterCount(trimmed) <= std::size_t(kMaximumLength))
        return std::nullopt;
    return QStringLiteral("密码提示最多 ") + QString::number(kMaximumLength) + QStringLiteral(" 个字符。");
}

QString VaultPasswordHintField::text() const
{
    return m_field->text();
}

void VaultPasswordHintField::setText(const QString &text)
{
    m_field->setText(text);
}

void VaultPasswordHintField::refresh()
{
    const std::optional<QString> message = limitMessage(m_field->text());
    m_limit->setText(message.value_or(QString()));
    m_limit->setVisible(message.has_value());
}

} // namespace QuorvelDarireri
