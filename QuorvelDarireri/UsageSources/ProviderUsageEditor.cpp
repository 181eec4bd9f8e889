/*
 * Keeps one usage source's settings as the user types them, beside the configuration and
 * appearance the editor was opened with. Setters emit changed() on a real change, and the number
 * texts stay unparsed until makeConfiguration() builds a validated configuration or throws. Each
 * number text is compared with the formatted original, both to detect edits and to decide which
 * figures to convert. The typed secret stays out of the configuration and is wiped when it is
 * replaced, cleared or destroyed.
 */
#include "QuorvelDarireri/UsageSources/ProviderUsageEditor.h"

#include "ZazovoruVoda/Foundation/Text.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageFailure.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageFormatting.h"
#include "ZazovoruVoda/ServiceUsage/UsageReplyNumbers.h"

#include <string.h>

#include <cmath>

namespace QuorvelDarireri {
namespace {

using ZazovoruVoda::ProviderUsageFailure;
using ZazovoruVoda::ProviderUsageKind;
namespace Formatting = ZazovoruVoda::ProviderUsageFormatting;

constexpr double kBytesPerMegabyte = 1'000'000.0;
constexpr double kSecondsPerHour = 3600.0;
constexpr double kLowestThresholdMB = 1;
// In bytes this is 10^13, well within the long long that llround returns.
constexpr double kHighestThresholdMB = 10'000'000;

// The same formatting fills the field and later tells whether it was edited, so both uses must go
// through here: 1'000'000'000 bytes give "1000".
QString thresholdText(const ZazovoruVoda::ProviderUsageConfiguration &configuration)
{
    return QString::fromStdString(
        Formatting::numberText(static_cast<double>(configuration.refreshPolicy.byteThreshold) / kBytesPerMegabyte));
}

QString hoursText(double seconds)
{
    return QString::fromStdString(Formatting::numberText(seconds / kSecondsPerHour));
}

void overwrite(std::string &secret)
{
    // explicit_bzero is used because a plain memset just before clear() could be optimised away.
    // It must run first, as clear() sets the size to 0.
    if (!secret.empty())
        explicit_bzero(secret.data(), secret.size());
    secret.clear();
}

} // namespace

ZazovoruVoda::ProviderUsageConfiguration ProviderUsageEditor::newSourceDraft(ProviderUsageKind kind)
{
    ZazovoruVoda::ProviderUsageConfiguration draft;
    draft.id = ZazovoruVoda::Uuid::random();
    draft.kind = kind;
    draft.name = kind == ProviderUsageKind::iproyal ? "IPRoyal" : "搬瓦工";
    draft.enabled = true;
    // These are 1 GB, 1 hour and 6 hours, which the number fields show as 1000, 1 and 6.
    draft.refreshPolicy = {1'000'000'000ULL, 3600, 21'600};
    return draft;
}

// The fields are read from m_original because original has been moved from by then, so m_original
// must be declared before them. For the same reason m_cardAppearance, which copies appearance,
// must be declared before m_originalAppearance, which moves it.
ProviderUsageEditor::ProviderUsageEditor(ZazovoruVoda::ProviderUsageConfiguration original, bool existing,
                                         ZazovoruVoda::UsageCardAppearance appearance, QObject *parent)
    : QObject(parent), m_id(ZazovoruVoda::Uuid::random()), m_original(std::move(original)), m_existing(existing),
      m_kind(m_original.kind), m_name(QString::fromStdString(m_original.name)),
      m_resourceID(QString::fromStdString(m_original.resourceID)), m_enabled(m_original.enabled),
      m_thresholdMB(thresholdText(m_original)), m_minimumHours(hoursText(m_original.refreshPolicy.minimumInterval)),
      m_maximumHours(hoursText(m_original.refreshPolicy.maximumInterval)), m_cardAppearance(appearance),
      m_originalAppearance(std::move(appearance))
{
}

ProviderUsageEditor::~ProviderUsageEditor()
{
    overwrite(m_secret);
}

template <typename T> void ProviderUsageEditor::assign(T &field, const T &value)
{
    // An equal value emits nothing, so a view that writes its value back on changed() does not
    // loop.
    if (field == value)
        return;
    field = value;
    Q_EMIT changed();
}

void ProviderUsageEditor::setKind(ProviderUsageKind kind)
{
    assign(m_kind, kind);
}

void ProviderUsageEditor::setName(const QString &name)
{
    assign(m_name, name);
}

void ProviderUsageEditor::setResourceID(const QString &resourceID)
{
    assign(m_resourceID, resourceID);
}

void ProviderUsageEditor::setEnabled(bool enabled)
{
    assign(m_enabled, enabled);
}

void ProviderUsageEditor::setThresholdMB(const QString &text)
{
    assign(m_thresholdMB, text);
}

void ProviderUsageEditor::setMinimumHours(const QString &text)
{
    assign(m_minimumHours, text);
}

void ProviderUsageEditor::setMaximumHours(const QString &text)
{
    assign(m_maximumHours, text);
}

void ProviderUsageEditor::setSecret(const QString &secret)
{
    QByteArray typed = secret.toUtf8();
    if (std::string_view(typed.constData(), std::size_t(typed.size())) != m_secret) {
        // The old bytes are wiped before assign(), which may move to a larger buffer and release
        // the old one as it stands.
        overwrite(m_secret);
        m_secret.assign(typed.constData(), std::size_t(typed.size()));
        explicit_bzero(typed.data(), std::size_t(typed.size()));
        Q_EMIT changed();
        return;
    }
    // The UTF-8 copy is wiped on this path too, where the secret stays as it was.
    explicit_bzero(typed.data(), std::size_t(typed.size()));
}

void ProviderUsageEditor::clearSecret()
{
    if (m_secret.empty())
        return;
    overwrite(m_secret);
    Q_EMIT changed();
}

void ProviderUsageEditor::setSaving(bool saving)
{
    assign(m_saving, saving);
}

void ProviderUsageEditor::setError(std::optional<QString> error)
{
    assign(m_error, error);
}

void ProviderUsageEditor::setConnectionSaved(bool saved)
{
    assign(m_connectionSaved, saved);
}

void ProviderUsageEditor::setCardAppearance(const ZazovoruVoda::UsageCardAppearance &appearance)
{
    assign(m_cardAppearance, appearance);
}

bool ProviderUsageEditor::hasChanges() const
{
    // Number fields are compared as typed, so "1000.0" in place of "1000" counts as a change
    // although the value is equal. A secret of any length counts as one too.
    return !m_secret.empty() || m_cardAppearance != m_originalAppearance || m_kind != m_original.kind ||
           m_name.toStdString() != m_original.name || m_resourceID.toStdString() != m_original.resourceID ||
           m_enabled != m_original.enabled || m_thresholdMB != thresholdText(m_original) ||
           m_minimumHours != hoursText(m_original.refreshPolicy.minimumInterval) ||
           m_maximumHours != hoursText(m_original.refreshPolicy.maximumInterval);
}

bool ProviderUsageEditor::canKeepCredential() const
{
    // A stored credential carries over only to the same kind and resource. Blanks around the ID do
    // not matter: with "12" saved, " 12 " still keeps the credential and "13" does not.
    return m_existing && m_original.credentialID.has_value() && m_kind == m_original.kind &&
           ZazovoruVoda::Text::trimmed(m_resourceID.toStdString()) == m_original.resourceID;
}

bool ProviderUsageEditor::needsVerification() const
{
    // IPRoyal is read through the browser's login and not with a key typed here, so a save has no
    // key to verify.
    if (m_kind == ProviderUsageKind::iproyal)
        return false;
    // A secret made of blanks counts as none, so it does not force a verification while the stored
    // credential can be kept.
    return !(canKeepCredential() && ZazovoruVoda::Text::trimmed(m_secret).empty());
}

QString ProviderUsageEditor::secretPlaceholder() const
{
    return canKeepCredential() ? QStringLiteral("留空保留现有凭据") : QStringLiteral("填写此实例的 API Key");
}

QString ProviderUsageEditor::saveTitle() const
{
    if (needsVerification())
        return QStringLiteral("验证并保存");
    return m_existing ? QStringLiteral("保存修改") : QStringLiteral("保存来源");
}

QString ProviderUsageEditor::progressText() const
{
    if (needsVerification())
        return QStringLiteral("正在验证连接");
    return m_existing ? QStringLiteral("正在保存修改") : QStringLiteral("正在保存来源");
}

ZazovoruVoda::ProviderUsageConfiguration ProviderUsageEditor::makeConfiguration() const
{
    const std::optional<double> threshold = ZazovoruVoda::UsageReplyNumbers::strictDecimal(m_thresholdMB.toStdString());
    // The isfinite test is needed beside the range: every comparison with NaN is false, so NaN
    // would pass both limits.
    if (!threshold || !std::isfinite(*threshold) || *threshold < kLowestThresholdMB || *threshold > kHighestThresholdMB)
        throw ProviderUsageFailure::invalidConfiguration();
    const std::optional<double> minimum = ZazovoruVoda::UsageReplyNumbers::strictDecimal(m_minimumHours.toStdString());
    if (!minimum)
        throw ProviderUsageFailure::invalidConfiguration();
    const std::optional<double> maximum = ZazovoruVoda::UsageReplyNumbers::strictDecimal(m_maximumHours.toStdString());
    if (!maximum)
        throw ProviderUsageFailure::invalidConfiguration();

    // Starting from the original carries over what the editor has no field for, such as the id and
    // credentialID.
    ZazovoruVoda::ProviderUsageConfiguration made = m_original;
    made.kind = m_kind;
    made.name = ZazovoruVoda::Text::trimmed(m_name.toStdString());
    made.resourceID = ZazovoruVoda::Text::trimmed(m_resourceID.toStdString());
    made.enabled = m_enabled;
    // A field the user left as shown keeps the stored figure: its text is rounded to six digits (60 s shows as
    // 0.016667 h), and reading that text back would move the setting a little at every save.
    ZazovoruVoda::ProviderUsageRefreshPolicy &policy = made.refreshPolicy;
    // An edited "1.5" becomes 1'500'000 bytes. llround rounds to the nearest byte, where a plain
    // cast would cut off a product that lands just below a whole number.
    if (m_thresholdMB != thresholdText(m_original))
        policy.byteThreshold = static_cast<std::uint64_t>(std::llround(*threshold * kBytesPerMegabyte));
    if (m_minimumHours != hoursText(m_original.refreshPolicy.minimumInterval))
        policy.minimumInterval = *minimum * kSecondsPerHour;
    if (m_maximumHours != hoursText(m_original.refreshPolicy.maximumInterval))
        policy.maximumInterval = *maximum * kSecondsPerHour;
    // Validation comes last because it has to see the trimmed texts and converted figures
    // together.
    made.validate();
    return made;
}

} // namespace QuorvelDarireri
