#pragma once

#include "QuorvelDarireri/UsageSources/ProviderUsagePresentation.h"

#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/ServiceUsage/APIBalanceConfiguration.h"
#include "ZazovoruVoda/ServiceUsage/UsageCardAppearance.h"

#include <QObject>
#include <functional>
#include <optional>
#include <string>

namespace QuorvelDarireri {

class APIBalanceModel;
class UsagePresentationModel;

/// One opening of the editor of a DeepSeek API-balance source: its name, a key typed to replace the stored one (or
/// the first key of a new source) and its card display, against what it was opened with. `save` verifies and
/// stores the connection through the balance model first, then the card display; a connection already saved by an
/// earlier attempt is renamed, never added twice. The typed key lives only here and is overwritten after a
/// successful save and when the editor is discarded. Main thread only.
class UsageAPIBalanceEditor final : public QObject, public UsageDraftEditing
{
    Q_OBJECT

public:
    static constexpr const char *kDefaultName = "DeepSeek";

    /// `source` none: a new source, named "DeepSeek" until the user types another name.
    UsageAPIBalanceEditor(std::optional<ZazovoruVoda::APIBalanceConfiguration> source,
                          ZazovoruVoda::UsageCardAppearance original, QObject *parent = nullptr);
    ~UsageAPIBalanceEditor() override;

    /// This opening's identity: the page presents one dialog per opening.
    const ZazovoruVoda::Uuid &id() const { return m_id; }
    const std::optional<ZazovoruVoda::APIBalanceConfiguration> &source() const { return m_source; }
    const std::string &name() const { return m_name; }
    const std::string &secret() const { return m_secret; }
    const ZazovoruVoda::UsageCardAppearance &display() const { return m_display; }
    /// The source this editor has saved; none before its first successful save (also for a source opened here).
    const std::optional<ZazovoruVoda::Uuid> &savedSourceID() const { return m_savedSourceID; }
    /// The sentence of the last failed save; cleared by the next attempt.
    const std::optional<std::string> &errorMessage() const { return m_errorMessage; }

    void setName(std::string name);
    void setSecret(std::string secret);
    void setDisplay(ZazovoruVoda::UsageCardAppearance display);

    /// A typed key, a name other than the saved one ("DeepSeek" for a new source), or another card display.
    bool hasChanges() const override;
    void showIn(UsageEditorShowing &showing) override { showing.showAPIEditor(*this); }
    bool saving() const override { return m_saving; }
    bool connectionSaved() const override { return m_savedSourceID.has_value(); }
    void clearSecret() override;

    /// Verifies and stores the connection, then the card display; `done` gets whether both were stored (the
    /// reason otherwise in `errorMessage`). Ignored while a save runs.
    void save(APIBalanceModel &model, UsagePresentationModel &appearance, std::function<void(bool)> done);

Q_SIGNALS:
    void changed();

private:
    void finish(bool stored, std::optional<std::string> message, const std::function<void(bool)> &done);

    ZazovoruVoda::Uuid m_id = ZazovoruVoda::Uuid::random();
    std::optional<ZazovoruVoda::APIBalanceConfiguration> m_source;
    ZazovoruVoda::UsageCardAppearance m_original;
    std::string m_originalName;
    std::string m_name;
    std::string m_secret;
    ZazovoruVoda::UsageCardAppearance m_display;
    std::optional<ZazovoruVoda::Uuid> m_savedSourceID;
    std::optional<std::string> m_errorMessage;
    bool m_saving = false;
};

} // namespace QuorvelDarireri
