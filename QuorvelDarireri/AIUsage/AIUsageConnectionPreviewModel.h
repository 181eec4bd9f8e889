#pragma once

#include "QuorvelDarireri/AIUsage/AIUsageSession.h"

#include "ZazovoruVoda/AIUsage/AIUsageConnectionPreview.h"
#include "ZazovoruVoda/AIUsage/AIUsageDialog.h"
#include "ZazovoruVoda/AIUsage/AIUsageScanResult.h"
#include "ZazovoruVoda/AIUsage/AIUsageSourceConfiguration.h"
#include "ZazovoruVoda/Foundation/AIProvider.h"

#include <QObject>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

namespace ZazovoruVoda {
class SerialExecutor;
} // namespace ZazovoruVoda

namespace QuorvelDarireri {

class AIUsageModel;

/// The connection preview: a chosen sessions folder, quota file or imported reading shown in its dialog before it
/// replaces the provider's settings. A folder or file is read once on a reader and thread of its own, so that a
/// preview neither holds nor feeds the refresh. Part of an `AIUsageModel`, on the GUI thread.
class AIUsageConnectionPreviewModel final : public QObject
{
    Q_OBJECT

public:
    AIUsageConnectionPreviewModel(AIUsageModel &owner, AIUsageSession &session);
    ~AIUsageConnectionPreviewModel() override;

    const std::optional<ZazovoruVoda::AIUsageConnectionPreview> &connectionPreview() const
    {
        return m_connectionPreview;
    }
    bool connectionPreviewLoading() const { return m_connectionPreviewLoading; }
    /// The configuration the shown preview would store.
    const std::optional<ZazovoruVoda::AIUsageSourceConfiguration> &pendingConnection() const
    {
        return m_pendingConnection;
    }

    /// Previews `folder` as the provider's sessions folder.
    void previewSessionsFolder(const std::filesystem::path &folder, ZazovoruVoda::AIProvider provider);
    /// Previews `file` as the provider's quota file after the quota-file check.
    void previewQuotaFile(const std::filesystem::path &file, ZazovoruVoda::AIProvider provider);
    /// Shows the preview dialog loading and scans `configuration` once on a reader of its own; a newer preview,
    /// a confirmation or a cancellation drops the answer.
    void startConnectionPreview(const ZazovoruVoda::AIUsageSourceConfiguration &configuration, bool quotaFile,
                                const std::string &path);
    /// Stores what the shown preview found: an imported reading as the provider's manual one, a source whole (which
    /// must be enabled). Shows again the dialog the preview came from. False, with nothing stored, without a preview
    /// that can be connected or when the sources document refuses the change.
    bool confirmConnectionPreview();
    /// Abandons a running or shown connection preview and shows again the dialog it came from.
    void cancelConnectionPreview();
    /// Shows an imported reading (the quotas part's), decoded already, as the preview of `pending`; an earlier
    /// preview's answer is dropped.
    void showImport(const ZazovoruVoda::AIUsageSourceConfiguration &pending,
                    ZazovoruVoda::AIUsageConnectionPreview preview);
    /// Stops the scan of a preview in flight; its answer is dropped.
    void stop() { m_previewStop.request_stop(); }

Q_SIGNALS:
    /// A published value of the AI model changed.
    void changed();

private:
    /// The preview dialog is shown over the Claude dialog when that one is open, so that closing returns to it.
    void rememberReturnDialog();
    void finishConnectionPreview(std::int64_t generation, const ZazovoruVoda::AIUsageSourceConfiguration &configuration,
                                 bool quotaFile, const std::string &path,
                                 std::optional<ZazovoruVoda::AIUsageScanResult> result);

    AIUsageModel &m_owner;
    AIUsageSession &m_session;
    std::optional<ZazovoruVoda::AIUsageConnectionPreview> m_connectionPreview;
    bool m_connectionPreviewLoading = false;
    std::optional<ZazovoruVoda::AIUsageSourceConfiguration> m_pendingConnection;
    std::optional<ZazovoruVoda::AIUsageDialog> m_connectionReturnDialog;
    std::int64_t m_connectionGeneration = 0;
    std::stop_source m_previewStop;
    /// Made on the first preview, from the owner's maker.
    std::shared_ptr<ZazovoruVoda::SerialExecutor> m_previewExecutor;
};

} // namespace QuorvelDarireri
