#pragma once

#include "QuorvelDarireri/AIUsage/AIUsageSession.h"

#include "ZazovoruVoda/AIUsage/AIManualQuotaDraft.h"
#include "ZazovoruVoda/AIUsage/AIQuotaAlertConfiguration.h"
#include "ZazovoruVoda/AIUsage/AIUsageDialog.h"
#include "ZazovoruVoda/Foundation/AIProvider.h"
#include "ZazovoruVoda/Foundation/Date.h"

#include <QObject>
#include <functional>
#include <optional>
#include <string>

namespace QuorvelDarireri {

class AIUsageModel;

/// The AI usage page's dialog: which one is open, the manual reading and alert rule it edits with what they opened
/// with, the question whether to discard unsaved changes, and whether a save it started still runs. Part of an
/// `AIUsageModel`, on the GUI thread; a refused save sets the model's `errorMessage`.
class AIUsageDialogsModel final : public QObject
{
    Q_OBJECT

public:
    /// `manualDraft`: the manual reading the dialog first opens with.
    AIUsageDialogsModel(AIUsageModel &owner, AIUsageSession &session, ZazovoruVoda::AIManualQuotaDraft manualDraft);

    const std::optional<ZazovoruVoda::AIUsageDialog> &dialog() const { return m_session.dialog; }
    bool hasOpenDialog() const { return m_session.dialog.has_value(); }
    const ZazovoruVoda::AIManualQuotaDraft &manualDraft() const { return m_manualDraft; }
    /// The manual draft as the dialog opened with it.
    const ZazovoruVoda::AIManualQuotaDraft &manualBaseline() const { return m_manualBaseline; }
    /// The alert dialog's entry and the rule it opened with.
    bool alertEnabled() const { return m_alertEnabled; }
    const std::string &alertWarningText() const { return m_alertWarningText; }
    const std::string &alertCriticalText() const { return m_alertCriticalText; }
    const ZazovoruVoda::AIQuotaAlertRule &alertBaseline() const { return m_alertBaseline; }
    /// A save started from the dialog runs; the dialog cannot be dismissed meanwhile.
    bool dialogBusy() const { return m_dialogBusy; }
    /// Set by a dialog for the whole run of its connection, so that no way of closing drops it meanwhile.
    void setDialogBusy(bool busy);
    /// The question whether to discard the open dialog's unsaved changes is shown.
    bool confirmDiscardDialog() const { return m_session.confirmDiscardDialog; }

    /// Opens the dialog and prepares its draft: the manual one for `provider`, else the selected provider, else
    /// Codex; the alert one from the stored rule.
    void presentDialog(const ZazovoruVoda::AIUsageDialog &dialog,
                       std::optional<ZazovoruVoda::AIProvider> provider = std::nullopt);
    /// Closes the dialog; nothing while a save runs, back to where a connection preview came from, or the
    /// discard question first when the alert or manual draft differs from what it opened with.
    void dismissDialog();
    /// Whether the open alert or manual dialog differs from its baseline.
    bool hasUnsavedDialogChanges() const;
    /// The answer "discard" to the question: the dialog closes, its drafts are prepared again at the next opening.
    void discardDialogChanges();
    /// The answer "keep editing": the question goes, the dialog stays.
    void keepEditingDialog();

    void editManualDraft(const ZazovoruVoda::AIManualQuotaDraft &draft);
    /// Validates `manualDraft` into a manual reading and stores it with its note in the provider's source; on
    /// success the dialog closes. False with `errorMessage` set, and nothing changed, on a refusal.
    bool saveManualQuota();
    /// The same validation and storage from values; the dialog stays as it is.
    bool recordManualQuota(ZazovoruVoda::AIProvider provider, const std::string &shortPercent,
                           const std::string &weeklyPercent, ZazovoruVoda::Date observedAt,
                           ZazovoruVoda::Date shortReset, ZazovoruVoda::Date weeklyReset, const std::string &note,
                           bool specifiesResetTimes);

    void setAlertEnabled(bool enabled);
    void setAlertWarningText(const std::string &text);
    void setAlertCriticalText(const std::string &text);
    /// Parses the dialog's two threshold texts and saves the rule; the dialog closes on success. `done` gets the
    /// result once the alerts were evaluated against the new rule.
    void saveAlertRule(std::function<void(bool)> done = {});

Q_SIGNALS:
    /// A published value of the AI model changed.
    void changed();

private:
    /// The reading and note of a manual record, or the refusal's message.
    std::optional<std::string> storeManualQuota(const ZazovoruVoda::AIManualQuotaDraft &draft);

    AIUsageModel &m_owner;
    AIUsageSession &m_session;
    ZazovoruVoda::AIManualQuotaDraft m_manualDraft;
    ZazovoruVoda::AIManualQuotaDraft m_manualBaseline;
    bool m_alertEnabled = false;
    std::string m_alertWarningText;
    std::string m_alertCriticalText;
    ZazovoruVoda::AIQuotaAlertRule m_alertBaseline;
    bool m_dialogBusy = false;
};

} // namespace QuorvelDarireri
