// The connection previews: a chosen sessions folder or quota file is read once on a reader of its own and shown
// before it replaces the provider's settings.
#include "QuorvelDarireri/AIUsage/AIUsageConnectionPreviewModel.h"

#include "QuorvelDarireri/AIUsage/AIUsageModel.h"

#include "ZazovoruVoda/AIUsage/AIProviderDisplayName.h"
#include "ZazovoruVoda/AIUsage/AIUsageReader.h"
#include "ZazovoruVoda/Foundation/SerialExecutor.h"

#include <QPointer>
#include <exception>

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

AIUsageConnectionPreviewModel::AIUsageConnectionPreviewModel(AIUsageModel &owner, AIUsageSession &session)
    : m_owner(owner), m_session(session)
{
}

// The preview's thread joins here; a scan still on it ends at its next entry.
AIUsageConnectionPreviewModel::~AIUsageConnectionPreviewModel()
{
    m_previewStop.request_stop();
}

// Must run before the caller puts the preview into `m_session.dialog`, since it reads the dialog
// still open there. Any dialog but the Claude one, or none, leaves nothing to return to.
void AIUsageConnectionPreviewModel::rememberReturnDialog()
{
    const std::optional<AIUsageDialog> &dialog = m_session.dialog;
    m_connectionReturnDialog = dialog && dialog->kind == AIUsageDialog::Kind::claudeConnect
                                   ? std::optional<AIUsageDialog>(AIUsageDialog::claudeConnect())
                                   : std::nullopt;
}

void AIUsageConnectionPreviewModel::previewSessionsFolder(const std::filesystem::path &folder, AIProvider provider)
{
    if (!m_owner.connections().requireEnabled(provider))
        return;
    // Only this working copy gets the new folder; the stored settings change in
    // confirmConnectionPreview.
    AIUsageSourceConfiguration previewed = m_owner.sources().configuration(provider);
    previewed.sessionsPath = folder.string();
    startConnectionPreview(previewed, false, folder.string());
}

void AIUsageConnectionPreviewModel::previewQuotaFile(const std::filesystem::path &file, AIProvider provider)
{
    if (!m_owner.connections().requireEnabled(provider))
        return;
    try {
        // Throws when the file is refused. The exception's text is then shown, and a preview
        // already open or loading stays as it was.
        m_owner.sources().chooseQuotaFile(file);
    } catch (const std::exception &refusal) {
        m_session.errorMessage = refusal.what();
        m_session.announce();
        return;
    }
    AIUsageSourceConfiguration previewed = m_owner.sources().configuration(provider);
    previewed.quotaPath = file.string();
    previewed.enabled = true;
    // A quota file takes the place of a manual reading, so the pending configuration carries
    // neither the reading nor its note.
    previewed.manualSnapshot.reset();
    previewed.manualNote.reset();
    startConnectionPreview(previewed, true, file.string());
}

void AIUsageConnectionPreviewModel::startConnectionPreview(const AIUsageSourceConfiguration &configuration,
                                                           bool quotaFile, const std::string &path)
{
    rememberReturnDialog();
    m_pendingConnection = configuration;
    // Emptied while the scan runs, so confirmConnectionPreview returns false until an answer is
    // there.
    m_connectionPreview.reset();
    m_connectionPreviewLoading = true;
    m_session.errorMessage.reset();
    // Names this scan. If a second preview raises the number from 1 to 2, an answer still carrying
    // 1 is dropped in finishConnectionPreview.
    const std::int64_t generation = ++m_connectionGeneration;
    m_session.confirmDiscardDialog = false;
    m_session.dialog = AIUsageDialog::connectionPreview();
    m_session.announce();

    // The earlier preview's scan stops at its next entry; its answer carries an old generation anyway.
    m_previewStop.request_stop();
    // A stop source cannot be re-armed after a request, so each scan gets a new one; the earlier
    // scan's token still sees its own stop.
    m_previewStop = std::stop_source();
    if (!m_previewExecutor)
        m_previewExecutor = ModelWork::newExecutor(m_session.makeExecutor);
    // The scanned copy differs from `m_pendingConnection`: it leaves out the manual reading and,
    // for a folder, the quota file, so the preview shows what the chosen source yields by itself.
    // The pending one keeps them for the confirmation.
    AIUsageSourceConfiguration scanned = configuration;
    scanned.manualSnapshot.reset();
    if (!quotaFile)
        scanned.quotaPath.reset();
    QPointer<AIUsageConnectionPreviewModel> model(this);
    // Read here, not in the task: the task works on copies and a guarded pointer and touches no
    // member from the other thread.
    const Date at = m_session.now();
    m_previewExecutor->submit(
        [model, scanned, quotaFile, path, generation, at, stop = m_previewStop.get_token()](const CancellationToken &) {
            // A reader of its own, so that a preview neither fills nor evicts the model's parse cache.
            AIUsageReader reader(1);
            std::optional<AIUsageScanResult> result;
            try {
                result = reader.scan(scanned, at, !quotaFile, stop);
            } catch (const std::exception &) {
                // A scan that throws still posts an answer, an empty one; it ends the loading
                // state with a preview that cannot be connected.
                result.reset();
            }
            // A stopped scan posts nothing. A stop that comes after this test is caught by the
            // generation instead.
            if (stop.stop_requested())
                return;
            ModelWork::post(model, [generation, scanned, quotaFile, path, result](AIUsageConnectionPreviewModel &self) {
                self.finishConnectionPreview(generation, scanned, quotaFile, path, result);
            });
        });
}

void AIUsageConnectionPreviewModel::finishConnectionPreview(std::int64_t generation,
                                                            const AIUsageSourceConfiguration &configuration,
                                                            bool quotaFile, const std::string &path,
                                                            std::optional<AIUsageScanResult> result)
{
    if (generation != m_connectionGeneration || m_session.preparingForQuit)
        return;
    // The newest reading; of equal times the first the scan gave.
    const AIQuotaSnapshot *newest = nullptr;
    if (result)
        for (const auto &snapshot : result->snapshots)
            if (newest == nullptr || snapshot.observedAt > newest->observedAt)
                newest = &snapshot;
    AIUsageConnectionPreview preview;
    preview.provider = configuration.provider;
    preview.path = path;
    preview.quotaFile = quotaFile;
    preview.files = result ? result->fileCount : 0;
    preview.records = result ? static_cast<std::int64_t>(result->records.size()) : 0;
    if (newest) {
        // Short window first, then the weekly one; an absent window is skipped, so the list holds
        // none, one or two.
        for (const auto *window : {&newest->shortWindow, &newest->weeklyWindow})
            if (*window)
                preview.windows.push_back(**window);
        preview.observedAt = newest->observedAt;
        preview.quotaSource = newest->source;
    }
    preview.singleImport = false;
    preview.error = result ? result->error : std::nullopt;
    // A quota file needs at least one window and no error, as its windows are all it offers. A
    // folder only has to exist: one with 0 records can be connected and fill up later.
    if (!result)
        preview.canConnect = false;
    else if (quotaFile)
        preview.canConnect = !preview.windows.empty() && !result->error;
    else
        preview.canConnect = result->sourceExists;
    m_connectionPreview = std::move(preview);
    m_connectionPreviewLoading = false;
    m_session.announce();
}

void AIUsageConnectionPreviewModel::showImport(const AIUsageSourceConfiguration &pending,
                                               AIUsageConnectionPreview preview)
{
    // A preview still on its way belongs to an earlier choice.
    m_previewStop.request_stop();
    m_connectionPreviewLoading = false;
    // An answer already posted when the stop was requested would otherwise overwrite the import
    // shown here.
    ++m_connectionGeneration;
    rememberReturnDialog();
    m_pendingConnection = pending;
    m_connectionPreview = std::move(preview);

    m_session.errorMessage.reset();
    m_session.confirmDiscardDialog = false;
    m_session.dialog = AIUsageDialog::connectionPreview();
    m_session.announce();
}

bool AIUsageConnectionPreviewModel::confirmConnectionPreview()
{
    if (!m_connectionPreview || !m_connectionPreview->canConnect || !m_pendingConnection)
        return false;
    const bool singleImport = m_connectionPreview->singleImport;
    const AIUsageSourceConfiguration pending = *m_pendingConnection;
    AIUsageSourcesModel &sources = m_owner.sources();
    // Asks the stored settings, not `pending`, whose `enabled` previewQuotaFile sets by itself. An
    // import is exempt and can be confirmed with the source off.
    if (!singleImport && !sources.configuration(pending.provider).enabled) {
        m_session.errorMessage = AIUsageModel::kEnableSourceFirst;
        m_session.announce();
        return false;
    }
    // The new value is built from the settings stored now, not from those at the time of the
    // preview. If the change is refused, preview and dialog stay open and the user can try again.
    if (!sources.updateConfiguration(pending.provider, [&](AIUsageSourceConfiguration &stored) {
            stored = AIUsageSourcesModel::confirmedConfiguration(stored, pending, singleImport);
        }))
        return false;
    ++m_connectionGeneration;
    m_pendingConnection.reset();
    m_connectionPreview.reset();
    m_connectionPreviewLoading = false;
    // Empty when the preview was not opened from the Claude dialog, which closes the dialog
    // altogether.
    m_session.dialog = m_connectionReturnDialog;
    m_connectionReturnDialog.reset();
    m_session.announce();
    return true;
}

void AIUsageConnectionPreviewModel::cancelConnectionPreview()
{
    // A preview answer that still arrives carries the old generation and is ignored.
    m_previewStop.request_stop();
    ++m_connectionGeneration;
    m_pendingConnection.reset();
    m_connectionPreview.reset();
    m_connectionPreviewLoading = false;
    m_session.dialog = m_connectionReturnDialog;
    m_connectionReturnDialog.reset();
    m_session.errorMessage.reset();
    m_session.announce();
}

} // namespace QuorvelDarireri
