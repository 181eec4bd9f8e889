/*
 * Opens the file chooser and passes the chosen path on to the model's previews or quotas. The two
 * provider choices first ask the model whether the source is enabled, and report back once their
 * preview is the open dialog; the other three just open the chooser and hand over the path. The
 * answers arrive in callbacks that hold the model through a QPointer, so an answer that comes
 * after the model is gone is dropped.
 */
#include "QuorvelDarireri/AIUsagePage/AIUsageFileChoices.h"

#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/Platform/FileChooser.h"

#include "ZazovoruVoda/AIUsage/AIProviderDisplayName.h"
#include "ZazovoruVoda/AIUsage/ClaudeStatusLineAdapter.h"

#include <QPointer>
#include <filesystem>
#include <optional>

namespace QuorvelDarireri::AIUsageFileChoices {

using ZazovoruVoda::AIProvider;
using ZazovoruVoda::AIUsageDialog;

namespace {

/// The one path of a dialog's answer, if it gave one.
std::optional<std::filesystem::path> chosenPath(const std::optional<QStringList> &paths)
{
    // No answer and an empty list count the same, so callers test a single optional.
    if (!paths || paths->isEmpty())
        return std::nullopt;
    // Only the first path counts: an answer of /a/x.json and /a/y.json gives /a/x.json.
    return std::filesystem::path(paths->first().toStdString());
}

// False as well when no dialog is open, so the kind is read only from a dialog that exists.
bool shows(const AIUsageModel &model, AIUsageDialog::Kind kind)
{
    const auto &dialog = model.dialogs().dialog();
    return dialog && dialog->kind == kind;
}

} // namespace

void chooseSessionsFolder(AIUsageModel &model, AIProvider provider, FileChooser &chooser, QWidget *parent,
                          std::function<void()> previewing)
{
    // Asked before the request is built, so a disabled source ends here and previewing is never
    // run.
    if (!model.connections().requireEnabled(provider))
        return;
    FileChooser::Request request;
    request.title = QStringLiteral("选择 %1 会话目录").arg(QString::fromUtf8(displayName(provider).data()));
    request.message = QStringLiteral("仅读取 JSONL 中的用量元数据，不保存对话正文。");
    request.mode = FileChooser::Mode::directory;
    // The chooser is pointed at the sessions path now configured for this provider, so changing it
    // begins from the current one.
    request.startDirectory = QString::fromStdString(model.sources().configuration(provider).sessionsPath);
    request.showsHiddenFiles = true;
    // The callback must not capture the model by reference: it may run after this function has
    // returned, when the model may already be destroyed.
    QPointer<AIUsageModel> guarded(&model);
    chooser.open(request, parent,
                 [guarded, provider, previewing = std::move(previewing)](std::optional<QStringList> paths) {
                     const auto path = chosenPath(paths);
                     if (!path || !guarded)
                         return;
                     // The preview has to be started before the open dialog is looked at. If the
                     // model refuses the folder at once, no connectionPreview dialog is open
                     // afterwards and previewing stays uncalled.
                     guarded->previews().previewSessionsFolder(*path, provider);
                     if (previewing && shows(*guarded, AIUsageDialog::Kind::connectionPreview))
                         previewing();
                 });
}

void chooseQuotaSnapshot(AIUsageModel &model, AIProvider provider, FileChooser &chooser, QWidget *parent,
                         std::function<void()> previewing)
{
    // Same order as for the sessions folder: the source is checked first, then the chooser opens,
    // then the preview decides whether previewing runs.
    if (!model.connections().requireEnabled(provider))
        return;
    FileChooser::Request request;
    request.title = QStringLiteral("连接 %1 额度快照").arg(QString::fromUtf8(displayName(provider).data()));
    request.mode = FileChooser::Mode::file;
    request.nameFilters = {QStringLiteral("JSON (*.json)")};
    QPointer<AIUsageModel> guarded(&model);
    chooser.open(request, parent,
                 [guarded, provider, previewing = std::move(previewing)](std::optional<QStringList> paths) {
                     const auto path = chosenPath(paths);
                     if (!path || !guarded)
                         return;
                     guarded->previews().previewQuotaFile(*path, provider);
                     if (previewing && shows(*guarded, AIUsageDialog::Kind::connectionPreview))
                         previewing();
                 });
}

void importQuotaRecord(AIUsageModel &model, FileChooser &chooser, QWidget *parent)
{
    QPointer<AIUsageModel> guarded(&model);
    chooser.open({QStringLiteral("导入额度记录"), {}, FileChooser::Mode::file, {QStringLiteral("JSON (*.json)")}, {}},
                 parent, [guarded](std::optional<QStringList> paths) {
                     // The path is tested before the model pointer, and both must hold; a
                     // cancelled choice leaves the quotas untouched.
                     if (const auto path = chosenPath(paths); path && guarded)
                         guarded->quotas().importQuotaRecord(*path);
                 });
}

void saveQuotaTemplate(AIUsageModel &model, FileChooser &chooser, QWidget *parent)
{
    QPointer<AIUsageModel> guarded(&model);
    chooser.open({QStringLiteral("保存额度 JSON 模板"),
                  {},
                  FileChooser::Mode::save,
                  {QStringLiteral("JSON (*.json)")},
                  QStringLiteral("quota-template.json")},
                 parent, [guarded](std::optional<QStringList> paths) {
                     // The chooser only supplies the path; the template is written by the model's
                     // quotas, after the choice.
                     if (const auto path = chosenPath(paths); path && guarded)
                         guarded->quotas().saveQuotaTemplate(*path);
                 });
}

void exportClaudeStatusLineAdapter(AIUsageModel &model, FileChooser &chooser, QWidget *parent)
{
    QPointer<AIUsageModel> guarded(&model);
    // The name filters are left empty here, unlike for the JSON template, and the proposed file
    // name comes from the adapter's own constant.
    chooser.open({QStringLiteral("导出 Claude 状态栏适配器"),
                  {},
                  FileChooser::Mode::save,
                  {},
                  QString::fromUtf8(ZazovoruVoda::ClaudeStatusLineAdapter::kSuggestedName)},
                 parent, [guarded](std::optional<QStringList> paths) {
                     if (const auto path = chosenPath(paths); path && guarded)
                         guarded->quotas().exportClaudeStatusLineAdapter(*path);
                 });
}

} // namespace QuorvelDarireri::AIUsageFileChoices
