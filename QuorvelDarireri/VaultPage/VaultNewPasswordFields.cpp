/*
 * Builds the pair of new-password inputs and judges what is typed into them. An edit in either
 * input runs refresh(), which feeds both texts through the static checks, updates the message and
 * strength lines and then emits changed() for the enclosing dialog. The static checks hold no
 * state, so a dialog can apply them to texts of its own. Password bytes reach the rule code
 * through TypedText, which wipes them afterwards.
 */
#include "QuorvelDarireri/VaultPage/VaultNewPasswordFields.h"

#include "QuorvelDarireri/VaultPage/VaultFormLabel.h"
#include "QuorvelDarireri/VaultPage/VaultPasswordField.h"

#include "ZazovoruVoda/Foundation/Text.h"
#include "ZazovoruVoda/Vault/VaultPasswordRules.h"

#include <openssl/crypto.h>

#include <QFontMetrics>
#include <QVBoxLayout>

namespace QuorvelDarireri {

namespace {

using ZazovoruVoda::VaultPasswordRules;

// Shared by the placeholder and the rule message, so both show the number that the length check
// uses.
QString minimumText()
{
    return QString::number(VaultPasswordRules::kMinimumPasswordLength);
}

/// A typed password's UTF-8 bytes, overwritten when the check that needed them is done: every keystroke makes one.
struct TypedText
{
    std::string bytes;
    // toUtf8() makes a buffer of its own, so it is wiped here as soon as the bytes are copied.
    // Sizes are in bytes, not characters: "密" takes three.
    explicit TypedText(const QString &text)
    {
        QByteArray utf8 = text.toUtf8();
        bytes.assign(utf8.constData(), std::size_t(utf8.size()));
        OPENSSL_cleanse(utf8.data(), std::size_t(utf8.size()));
    }
    // OPENSSL_cleanse is used because a plain memset on memory about to be freed may be optimised
    // away.
    ~TypedText() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
    // With copying deleted there is no implicit move either, so one object owns the bytes and
    // wipes them.
    TypedText(const TypedText &) = delete;
    TypedText &operator=(const TypedText &) = delete;
};

QString strengthName(int score)
{
    switch (score) {
    case 0:
        return QStringLiteral("很弱");
    case 1:
        return QStringLiteral("弱");
    case 2:
        return QStringLiteral("一般");
    case 3:
        return QStringLiteral("强");
    // Reached by a score of 4 and by any value outside 0 to 3.
    default:
        return QStringLiteral("很强");
    }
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
    m_strength = new VaultFormLabel(QString(), VaultFormLabel::Role::secondaryText, 11, this);
    m_strength->setObjectName(QStringLiteral("qz.vault.password.strength"));
    m_strength->setWordWrap(true);
    // The two lines below the fields keep their place while hidden, the strength line at the height of its
    // longest text: typing never grows the dialog, which would centre it again and move the confirmation field
    // from under the pointer.
    for (VaultFormLabel *line : {m_message, m_strength}) {
        // sizePolicy() returns a copy, so the changed policy has to be set back on the label.
        QSizePolicy policy = line->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        line->setSizePolicy(policy);
    }
    column->addWidget(m_password);
    column->addWidget(m_confirmation);
    column->addWidget(m_message);
    column->addWidget(m_strength);
    reserveLines();
    connect(m_password, &VaultPasswordField::textChanged, this, &VaultNewPasswordFields::refresh);
    connect(m_confirmation, &VaultPasswordField::textChanged, this, &VaultNewPasswordFields::refresh);
    // Hides both lines for the empty start. The changed() emitted here reaches nobody, since the
    // owner can connect only after construction.
    refresh();
}

// The length rule goes first and hides a mismatch. An empty password skips it, so a confirmation
// typed on its own is reported as a mismatch.
std::optional<QString> VaultNewPasswordFields::ruleMessage(const QString &password, const QString &confirmation)
{
    const TypedText typed(password);
    if (!password.isEmpty() &&
        ZazovoruVoda::Text::characterCount(typed.bytes) < VaultPasswordRules::kMinimumPasswordLength)
        return QStringLiteral("新密码至少需要 ") + minimumText() + QStringLiteral(" 个字符。");
    // The temporary TypedText lives until the whole condition is evaluated, so its bytes are still
    // intact during the comparison.
    if (!confirmation.isEmpty() && !ZazovoruVoda::Text::canonicallyEqual(typed.bytes, TypedText(confirmation).bytes))
        return QStringLiteral("两次输入的密码不一致。");
    return std::nullopt;
}

// Stricter than the absence of a ruleMessage: an untouched confirmation gives no message, yet it
// is not equal to a long enough password and is refused here.
bool VaultNewPasswordFields::isAcceptable(const QString &password, const QString &confirmation)
{
    const TypedText typed(password);
    return ZazovoruVoda::Text::characterCount(typed.bytes) >= VaultPasswordRules::kMinimumPasswordLength &&
           ZazovoruVoda::Text::canonicallyEqual(typed.bytes, TypedText(confirmation).bytes);
}

std::optional<QString> VaultNewPasswordFields::strengthMessage(const QString &password)
{
    if (password.isEmpty())
        return std::nullopt;
    const ZazovoruVoda::VaultPasswordStrength strength = VaultPasswordRules::strength(TypedText(password).bytes);
    QString message = QStringLiteral("密码强度：") + strengthName(strength.score);
    if (strength.isWeak())
        message += QStringLiteral("。这个密码容易被猜到，建议使用更长、更少见的词语组合。");
    return message;
}

bool VaultNewPasswordFields::isWeak(const QString &password)
{
    // An empty password counts as not weak, which keeps the hidden strength line in its ordinary
    // colour.
    return !password.isEmpty() && VaultPasswordRules::strength(TypedText(password).bytes).isWeak();
}

QString VaultNewPasswordFields::password() const
{
    return m_password->text();
}

QString VaultNewPasswordFields::confirmation() const
{
    return m_confirmation->text();
}

// Each setText that changes a text runs refresh(), so listeners may get changed() twice, the first
// time with only the password emptied.
void VaultNewPasswordFields::clear()
{
    m_password->setText(QString());
    m_confirmation->setText(QString());
}

void VaultNewPasswordFields::reserveLines()
{
    // One line for the rule message, two for the strength line: its weak-password warning wraps once at the
    // dialogs' width.
    const QFontMetrics message = m_message->fontMetrics();
    const QFontMetrics strength = m_strength->fontMetrics();
    m_message->setMinimumHeight(message.height());
    // The first line needs the font's height, the second adds one line spacing: height 15 and
    // spacing 17 reserve 32 pixels.
    m_strength->setMinimumHeight(strength.height() + strength.lineSpacing());
}

void VaultNewPasswordFields::refresh()
{
    const std::optional<QString> message = ruleMessage(password(), confirmation());
    m_message->setText(message.value_or(QString()));
    m_message->setVisible(message.has_value());
    const std::optional<QString> strength = strengthMessage(password());
    m_strength->setText(strength.value_or(QString()));
    m_strength->setRole(isWeak(password()) ? VaultFormLabel::Role::warning : VaultFormLabel::Role::secondaryText);
    m_strength->setVisible(strength.has_value());
    // Emitted last, so listeners find both lines already up to date, and emitted even when neither
    // line changed.
    Q_EMIT changed();
}

} // namespace QuorvelDarireri
