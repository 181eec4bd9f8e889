// The quota files: one reading imported through the connection preview, the template to fill in, the Claude
// status-line adapter, and a source's quota file taken away.
#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/AIUsage/AIUsageQuotasModel.h"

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
    // Binary mode keeps the bytes and their count as they are in the file.
    std::ifstream stream(file, std::ios::binary);
    if (!stream)
        throw FileError::fromErrno(FileError::Kind::read, errno, file);
    // The check bounds the file; one byte more tells a file that grew since.
    std::string bytes(AIQuotaFileCheck::kMaximumBytes + 1, '\0');
    // Reading a file shorter than the buffer sets the end and fail bits, which is the normal case
    // here. Only `bad` tells of a real read error.
    stream.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (stream.bad())
        throw FileError(FileError::Kind::read, EIO, file);
    // Cuts the buffer to the bytes actually read, so that no padding zeros reach the decoder.
    bytes.resize(static_cast<std::size_t>(stream.gcount()));
    return bytes;
}

} // namespace

bool AIUsageQuotasModel::importQuotaRecord(const std::filesystem::path &file)
{
    AIQuotaSnapshot reading;
    try {
        // The path is checked before the file is opened. A refusal by the check, a read error and
        // a decoding error all end in the same handler, before any preview exists.
        m_owner.sources().chooseQuotaFile(file);
        reading = AIQuotaImport::decodeSnapshot(readCheckedFile(file), m_session.now());
    } catch (const std::exception &failure) {
        m_session.errorMessage = failure.what();
        m_session.announce();
        return false;
    }
    // The provider comes from the content of the file, not from the caller. `pending` is a copy,
    // so the stored configuration stays as it is while the preview is open.
    AIUsageSourceConfiguration pending = m_owner.sources().configuration(reading.provider);
    pending.manualSnapshot = reading;
    pending.manualNote.reset();

    AIUsageConnectionPreview preview;
    preview.provider = reading.provider;
    preview.path = file.string();
    preview.quotaFile = true;
    preview.files = 1;
    preview.records = 0;
    // Either window may be missing from a reading. Those present are listed with the short one
    // first, so a reading with only a weekly window gives one entry.
    for (const auto *window : {&reading.shortWindow, &reading.weeklyWindow})
        if (*window)
            preview.windows.push_back(**window);
    preview.observedAt = reading.observedAt;
    preview.quotaSource = AIQuotaSource::imported;
    preview.singleImport = true;
    preview.canConnect = true;
    // The preview gets the complete pending configuration along with what it displays, so
    // confirming it does not need the file again.
    m_owner.previews().showImport(pending, std::move(preview));
    return true;
}

bool AIUsageQuotasModel::saveQuotaTemplate(const std::filesystem::path &location)
{
    try {
        ProtectedAtomicFile::write(ClaudeStatusLineAdapter::quotaTemplate(), location);
    } catch (const std::exception &) {
        m_session.errorMessage = kTemplateFailed;
        m_session.announce();
        return false;
    }
    return true;
}

bool AIUsageQuotasModel::exportClaudeStatusLineAdapter(const std::filesystem::path &location)
{
    // Fetched once and used twice: the script is made for this path and the source is then pointed
    // at the same one, so both agree.
    const std::filesystem::path destination = m_owner.sources().claudeQuotaFile();
    try {
        // Owner-only and runnable from its creation: there is no later chmod that could fail with the file in place.
        ProtectedAtomicFile::write(ClaudeStatusLineAdapter::script(destination), location, 0700);
    } catch (const std::exception &) {
        m_session.errorMessage = kAdapterFailed;
        m_session.announce();
        return false;
    }
    // Reached only when the adapter was written, so the source is never pointed at the quota file
    // after a failed export.
    return m_owner.sources().updateConfiguration(
        AIProvider::claude, [&](AIUsageSourceConfiguration &claude) { claude.quotaPath = destination.string(); });
}

void AIUsageQuotasModel::removeQuotaFile(AIProvider provider)
{
    // The update runs for every provider; the outcome line is cleared only if the update succeeded
    // and the provider is Claude.
    if (m_owner.sources().updateConfiguration(provider,
                                              [](AIUsageSourceConfiguration &stored) { stored.quotaPath.reset(); }) &&
        provider == AIProvider::claude) {
        m_session.claudeQuotaSyncMessage.reset();
        m_session.announce();
    }
}

} // namespace QuorvelDarireri
