// The AI usage model's quota files: one reading imported through the connection preview, the template to fill in,
// and the Claude status-line adapter.
#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/Platform/FileChooser.h"

#include "ZazovoruVoda/AIUsage/AIQuotaFileCheck.h"
#include "ZazovoruVoda/AIUsage/AIQuotaImport.h"
#include "ZazovoruVoda/AIUsage/AIUsageError.h"
#include "ZazovoruVoda/AIUsage/ClaudeStatusLineAdapter.h"
#include "ZazovoruVoda/Foundation/FileError.h"
#include "ZazovoruVoda/Storage/ProtectedAtomicFile.h"

#include <QPointer>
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
    stream.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (stream.bad())
        throw FileError(FileError::Kind::read, EIO, file);
    bytes.resize(static_cast<std::size_t>(stream.gcount()));
    return bytes;
}

/// The one path of a dialog's answer, if it gave one.
std::optional<std::filesystem::path> chosenPath(const std::optional<QStringList> &paths)
{
    if (!paths || paths->isEmpty())
        return std::nullopt;
    return std::filesystem::path(paths->first().toStdString());
}

} // namespace

bool AIUsageModel::importQuotaRecord(const std::filesystem::path &file)
{
    AIQuotaSnapshot reading;
    try {
        chooseQuotaFile(file);
        reading = AIQuotaImport::decodeSnapshot(readCheckedFile(file), now());
    } catch (const std::exception &failure) {
        m_errorMessage = failure.what();
        announce();
        return false;
    }
    AIUsageSourceConfiguration pending = configuration(reading.provider);
    pending.manualSnapshot = reading;
    pending.manualNote.reset();

    // A preview still on its way belongs to an earlier choice.
    m_previewStop.request_stop();
    m_connectionPreviewLoading = false;
    ++m_connectionGeneration;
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
    if (!singleImport && !configuration(pending.provider).enabled) {
        m_errorMessage = "请先启用该来源，再读取或验证连接。";
        announce();
        return false;
    }
    if (!updateConfiguration(pending.provider, [&](AIUsageSourceConfiguration &stored) {
            stored = confirmedConfiguration(stored, pending, singleImport);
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
    const std::filesystem::path destination = claudeQuotaFile();
    try {
        // Owner-only and runnable from its creation: there is no later chmod that could fail with the file in place.
        ProtectedAtomicFile::write(ClaudeStatusLineAdapter::script(destination), location, 0700);
    } catch (const std::exception &) {
        m_errorMessage = kAdapterFailed;
        announce();
        return false;
    }
    return updateConfiguration(AIProvider::claude,
                               [&](AIUsageSourceConfiguration &claude) { claude.quotaPath = destination.string(); });
}

void AIUsageModel::importQuotaRecord(FileChooser &chooser, QWidget *parent)
{
    QPointer<AIUsageModel> model(this);
    chooser.open({QStringLiteral("导入额度记录"), {}, FileChooser::Mode::file, {QStringLiteral("JSON (*.json)")}, {}},
                 parent, [model](std::optional<QStringList> paths) {
                     if (const auto path = chosenPath(paths); path && model)
                         model->importQuotaRecord(*path);
                 });
}

void AIUsageModel::saveQuotaTemplate(FileChooser &chooser, QWidget *parent)
{
    QPointer<AIUsageModel> model(this);
    chooser.open({QStringLiteral("保存额度 JSON 模板"),
                  {},
                  FileChooser::Mode::save,
                  {QStringLiteral("JSON (*.json)")},
                  QStringLiteral("quota-template.json")},
                 parent, [model](std::optional<QStringList> paths) {
                     if (const auto path = chosenPath(paths); path && model)
                         model->saveQuotaTemplate(*path);
                 });
}

void AIUsageModel::exportClaudeStatusLineAdapter(FileChooser &chooser, QWidget *parent)
{
    QPointer<AIUsageModel> model(this);
    chooser.open({QStringLiteral("导出 Claude 状态栏适配器"),
                  {},
                  FileChooser::Mode::save,
                  {},
                  QString::fromUtf8(ClaudeStatusLineAdapter::kSuggestedName)},
                 parent, [model](std::optional<QStringList> paths) {
                     if (const auto path = chosenPath(paths); path && model)
                         model->exportClaudeStatusLineAdapter(*path);
                 });
}

} // namespace QuorvelDarireri
