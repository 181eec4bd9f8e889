// The AI usage model's quota files: one reading imported through the connection preview, the template to fill in,
// and the Claude status-line adapter.
#include "QuorvelDarireri/AIUsage/AIUsageModel.h"

#include "ZazovoruVoda/AIUsage/AIQuotaFileCheck.h"
#include "ZazovoruVoda/AIUsage/AIQuotaImport.h"
#include "ZazovoruVoda/AIUsage/AIUsageError.h"
#include "ZazovoruVoda/AIUsage/ClaudeStatusLineAdapter.h"
#include "ZazovoruVoda/Foundation/FileError.h"
#include "ZazovoruVoda/Storage/ProtectedAtomicFile.h"

#include <exception>
#include <fstream>

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

namespace {

constexpr const char *kTemplateFailed = "模板保存失败。";
constexpr const char *kAdapterFailed = "适配器保存失败，请选择可写入的位置。";

std::string readCheckedFile(const std::filesystem::path &file)
{
    std::ifstream stream(file, std::ios::binary);
    if (!stream)
        throw FileError::fromErrno(FileError::Kind::read, errno, file);
    // The check bounds the file; one byte more tells a file that grew since.
    std::string bytes(AIQuotaFileCheck::kMaximumBytes + 1, '\0');
    // Reading a file shorter than the buffer sets eofbit and failbit, which is the normal case
    // here, so only bad() is treated as a read error.
    stream.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (stream.bad())
        throw FileError(FileError::Kind::read, EIO, file);
    // gcount() is what was really read: a 400-byte file leaves a 400-byte string without the zero
    // padding.
    bytes.resize(static_cast<std::size_t>(stream.gcount()));
    return bytes;
}

} // namespace

bool AIUsageModel::importQuotaRecord(const std::filesystem::path &file)
{
    AIQuotaSnapshot reading;
    // The choice, the read and the decoding share one try block, and the pending connection and
    // dialog change only after it. A failure therefore leaves an open preview as it was and shows
    // the exception's text.
    try {
        m_sources->chooseQuotaFile(file);
        reading = AIQuotaImport::decodeSnapshot(readCheckedFile(file), now());
    } catch (const std::exception &failure) {
        m_errorMessage = failure.what();
        announce();
        return false;
    }
    // The provider comes from the file's content, not from the caller. The pending configuration
    // starts as a copy of the stored one, so its other settings are kept; the reading is put into
    // the stored one by confirmConnectionPreview.
    AIUsageSourceConfiguration pending = m_sources->configuration(reading.provider);
    pending.manualSnapshot = reading;
    pending.manualNote.reset();

    // A preview still on its way belongs to an earlier choice.
    m_previewStop.request_stop();
    m_connectionPreviewLoading = false;
    ++m_connectionGeneration;
    // Must be worked out before m_dialog is overwritten below. Confirming then returns to the
    // Claude connection dialog if the import began there, and otherwise closes the preview.
    m_connectionReturnDialog = m_dialog && m_dialog->kind == AIUsageDialog::Kind::claudeConnect
                                   ? std::optional<AIUsageDialog>(AIUsageDialog::claudeConnect())
                                   : std::nullopt;
    m_pendingConnection = pending;

    AIUsageConnectionPreview preview;
    preview.provider = reading.provider;
    preview.path = file.string();
    preview.quotaFile = true;
    preview.files = 1;
    preview.records = 0;
    // Either window may be absent. A reading with only a weekly window lists one entry; with both,
    // the short window comes first.
    for (const auto *window : {&reading.shortWindow, &reading.weeklyWindow})
        if (*window)
            preview.windows.push_back(**window);
    preview.observedAt = reading.observedAt;
    preview.quotaSource = AIQuotaSource::imported;
    preview.singleImport = true;
    preview.canConnect = true;
    m_connectionPreview = std::move(preview);

    m_errorMessage.reset();
    m_confirmDiscardDialog = false;
    m_dialog = AIUsageDialog::connectionPreview();
    announce();
    return true;
}

bool AIUsageModel::confirmConnectionPreview()
{
    if (!m_connectionPreview || !m_connectionPreview->canConnect || !m_pendingConnection)
        return false;
    const bool singleImport = m_connectionPreview->singleImport;
    const AIUsageSourceConfiguration pending = *m_pendingConnection;
    // A single imported reading may be confirmed while its source is switched off; other
    // connections need the source enabled first.
    if (!singleImport && !m_sources->configuration(pending.provider).enabled) {
        m_errorMessage = "请先启用该来源，再读取或验证连接。";
        announce();
        return false;
    }
    // The pending choice is combined with the configuration as it is stored now, which may have
    // changed since the preview opened. If the save fails, the preview and the pending connection
    // stay, so confirming can be tried again.
    if (!m_sources->updateConfiguration(pending.provider, [&](AIUsageSourceConfiguration &stored) {
            stored = m_sources->confirmedConfiguration(stored, pending, singleImport);
        }))
        return false;
    ++m_connectionGeneration;
    m_pendingConnection.reset();
    m_connectionPreview.reset();
    m_connectionPreviewLoading = false;
    m_dialog = m_connectionReturnDialog;
    m_connectionReturnDialog.reset();
    announce();
    return true;
}

bool AIUsageModel::saveQuotaTemplate(const std::filesystem::path &location)
{
    try {
        ProtectedAtomicFile::write(ClaudeStatusLineAdapter::quotaTemplate(), location);
    } catch (const std::exception &) {
        m_errorMessage = kTemplateFailed;
        announce();
        return false;
    }
    return true;
}

bool AIUsageModel::exportClaudeStatusLineAdapter(const std::filesystem::path &location)
{
    // The same path goes into the script and, below, into Claude's configuration, so the adapter
    // and the reader agree on one file.
    const std::filesystem::path destination = m_sources->claudeQuotaFile();
    try {
        // Owner-only and runnable from its creation: there is no later chmod that could fail with the file in place.
        ProtectedAtomicFile::write(ClaudeStatusLineAdapter::script(destination), location, 0700);
    } catch (const std::exception &) {
        m_errorMessage = kAdapterFailed;
        announce();
        return false;
    }
    // The path is stored only after the script has been written. A false result here means the
    // configuration was not saved, although the script is already at the chosen location.
    return m_sources->updateConfiguration(
        AIProvider::claude, [&](AIUsageSourceConfiguration &claude) { claude.quotaPath = destination.string(); });
}

} // namespace QuorvelDarireri
