#pragma once

#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageConfiguration.h"
#include "ZazovoruVoda/ServiceUsage/UsageCardAppearance.h"

#include <QObject>
#include <QString>
#include <optional>
#include <string>

namespace QuorvelDarireri {

/// The draft behind the traffic-source editor: one saved source or a new one, its form held as the texts the user
/// typed, and the API key typed into it. The key lives only in this object's memory: it is written to no document,
/// log or card, and its bytes are overwritten when it is replaced, cleared or the editor ends.
///
/// The editor does not save; the page's save action verifies and stores through the service-usage model and
/// writes `saving`, `error` and `connectionSaved`. Every change announces itself with `changed()`.
class ProviderUsageEditor : public QObject
{
    Q_OBJECT

public:
    /// The draft of a new source of `kind`: a new id, "IPRoyal" or "搬瓦工", no number, enabled, 1,000 MB and
    /// refreshes between one and six hours, no stored key.
    static ZazovoruVoda::ProviderUsageConfiguration newSourceDraft(ZazovoruVoda::ProviderUsageKind kind);

    ProviderUsageEditor(ZazovoruVoda::ProviderUsageConfiguration original, bool existing,
                        ZazovoruVoda::UsageCardAppearance appearance = {}, QObject *parent = nullptr);
    ~ProviderUsageEditor() override;

    const ZazovoruVoda::Uuid &id() const { return m_id; }
    const ZazovoruVoda::ProviderUsageConfiguration &original() const { return m_original; }
    bool existing() const { return m_existing; }
    const ZazovoruVoda::UsageCardAppearance &originalAppearance() const { return m_originalAppearance; }

    ZazovoruVoda::ProviderUsageKind kind() const { return m_kind; }
    const QString &name() const { return m_name; }
    const QString &resourceID() const { return m_resourceID; }
    bool enabled() const { return m_enabled; }
    const QString &thresholdMB() const { return m_thresholdMB; }
    const QString &minimumHours() const { return m_minimumHours; }
    const QString &maximumHours() const { return m_maximumHours; }
    /// The typed key, empty when none was typed.
    const std::string &secret() const { return m_secret; }
    bool saving() const { return m_saving; }
    const std::optional<QString> &error() const { return m_error; }
    bool connectionSaved() const { return m_connectionSaved; }
    const ZazovoruVoda::UsageCardAppearance &cardAppearance() const { return m_cardAppearance; }

    void setKind(ZazovoruVoda::ProviderUsageKind kind);
    void setName(const QString &name);
    void setResourceID(const QString &resourceID);
    void setEnabled(bool enabled);
    void setThresholdMB(const QString &text);
    void setMinimumHours(const QString &text);
    void setMaximumHours(const QString &text);
    /// Takes the typed key; the bytes of the one it replaces are overwritten.
    void setSecret(const QString &secret);
    /// Overwrites and empties the key (a discarded editor, a successful save).
    void clearSecret();
    void setSaving(bool saving);
    void setError(std::optional<QString> error);
    void setConnectionSaved(bool saved);
    void setCardAppearance(const ZazovoruVoda::UsageCardAppearance &appearance);

    /// Anything differs from where the editor started: a typed key (blanks count), the card display, or a field
    /// compared exactly as text (so "1000.0" for "1000" is a change, and so is a blank around the number).
    bool hasChanges() const;
    /// Saving may keep the stored key: an existing source with one, the same kind and, blanks at either end
    /// aside, the same number.
    bool canKeepCredential() const;
    /// Saving must first check the connection: never for IPRoyal (read through the browser, no key); for
    /// 搬瓦工 unless the stored key is kept and the key field holds nothing but blanks.
    bool needsVerification() const;

    QString secretPlaceholder() const;
    QString saveTitle() const;
    QString progressText() const;

    /// The configuration the form stands for, from a copy of the original (its id and stored key kept), name and
    /// number trimmed. A number field left as the editor showed it keeps the stored value exactly, so opening and
    /// saving a source never moves its settings by the rounding of their text. Throws
    /// `ProviderUsageFailure::invalidConfiguration` for an unreadable number (only the plain C notation is read,
    /// whole), a threshold that is not finite or outside 1 to 10,000,000 MB (checked before any byte count is
    /// made), and whatever the configuration's own check refuses; the editor is left unchanged.
    ZazovoruVoda::ProviderUsageConfiguration makeConfiguration() const;

Q_SIGNALS:
    void changed();

private:
    template <typename T> void assign(T &field, const T &value);

    ZazovoruVoda::Uuid m_id;
    ZazovoruVoda::ProviderUsageConfiguration m_original;
    bool m_existing = false;
    ZazovoruVoda::ProviderUsageKind m_kind;
    QString m_name;
    QString m_resourceID;
    bool m_enabled = true;
    QString m_thresholdMB;
    QString m_minimumHours;
    QString m_maximumHours;
    std::string m_secret;
    bool m_saving = false;
    std::optional<QString> m_error;
    bool m_connectionSaved = false;
    ZazovoruVoda::UsageCardAppearance m_cardAppearance;
    ZazovoruVoda::UsageCardAppearance m_originalAppearance;
};

} // namespace QuorvelDarireri
