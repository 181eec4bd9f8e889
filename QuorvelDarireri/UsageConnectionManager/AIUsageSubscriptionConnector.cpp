#include "QuorvelDarireri/UsageConnectionManager/AIUsageSubscriptionConnector.h"

#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/Platform/FileChooser.h"

#include "ZazovoruVoda/AIUsage/AIProviderDisplayName.h"

#include <unistd.h>

#include <filesystem>

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

namespace {

std::string name(AIProvider provider)
{
    return std::string(displayName(provider));
}

} // namespace

AIUsageSubscriptionConnector::AIUsageSubscriptionConnector(AIUsageModel &model,
                                                           std::function<std::unique_ptr<FileChooser>()> makeChooser)
    : m_model(&model), m_makeChooser(std::move(makeChooser))
{
}

AIUsageSubscriptionConnector::~AIUsageSubscriptionConnector()
{
    *m_alive = false;
}

bool AIUsageSubscriptionConnector::claudeUsesSeparateLogin() const
{
    // The model keeps no separate Claude login yet: the machine's own login is the only one.
    return false;
}

void AIUsageSubscriptionConnector::connectClaudeSubscription(ClaudeConnectionAction action, Completion done)
{
    if (!m_model)
        return;
    m_model->connectClaudeSubscription(action, std::move(done));
}

void AIUsageSubscriptionConnector::connectLocalSubscription(AIProvider provider, Completion done)
{
    if (!m_model)
        return;
    if (!m_model->configuration(provider).enabled)
        return done(AISubscriptionConnectionResult::failed(kDisabledMessage));
    if (provider == AIProvider::claude)
        return connectClaudeSubscription(ClaudeConnectionAction::check, std::move(done));
    connectCodex(std::move(done));
}

void AIUsageSubscriptionConnector::connectCodex(Completion done)
{
    constexpr AIProvider codex = AIProvider::codex;
    if (!m_connecting.insert(codex).second)
        return done(AISubscriptionConnectionResult::waiting(kCheckingMessage));
    AIUsageModel &model = *m_model;
    const auto finish = [this, done](AISubscriptionConnectionResult result) {
        m_connecting.erase(AIProvider::codex);
        done(std::move(result));
    };
    const std::filesystem::path folder = model.configuration(codex).sessionsPath;
    std::error_code error;
    if (folder.empty() || !std::filesystem::is_directory(folder, error))
        return finish(model.recordConnectionResult(
            AISubscriptionConnectionResult::authorizationRequired(
                "未找到 " + name(codex) +
                " 本机会话目录。可选择实际会话文件夹恢复；若尚未使用官方客户端，请先安装并完成登录。"),
            codex));
    if (::access(folder.c_str(), R_OK | X_OK) != 0)
        return finish(model.recordConnectionResult(
            AISubscriptionConnectionResult::authorizationRequired(
                "无法读取 " + name(codex) + " 本机来源。请在系统文件选择窗口中授权实际会话目录后重试。"),
            codex));
    const bool saved = model.updateConfiguration(codex, [](AIUsageSourceConfiguration &configuration) {
        configuration.enabled = true;
        configuration.quotaPath.reset();
        configuration.manualSnapshot.reset();
        configuration.manualNote.reset();
    });
    if (!saved)
        return finish(model.recordConnectionResult(
            AISubscriptionConnectionResult::failed(model.errorMessage().value_or("来源设置保存失败，已保留原设置。")),
            codex));
    model.recordConnectionResult(AISubscriptionConnectionResult::waiting(kWaitingMessage), codex);
    // One reading of the freshly enabled source decides; a source that has not written its quota yet stays
    // connected and waiting, and the model's own refreshes pick the reading up later.
    model.refresh();
    model.whenIdle([this, alive = m_alive, finish] {
        if (!*alive || !m_model)
            return;
        AIUsageModel &current = *m_model;
        if (!current.configuration(AIProvider::codex).enabled)
            return finish(AISubscriptionConnectionResult::failed("来源连接已取消。"));
        if (const auto ready = current.subscriptionReadyMessage(AIProvider::codex))
            return finish(
                current.recordConnectionResult(AISubscriptionConnectionResult::ready(*ready), AIProvider::codex));
        for (const auto &summary : current.providerSummaries())
            if (summary.provider == AIProvider::codex && summary.state == AIUsageState::error)
                return finish(current.recordConnectionResult(AISubscriptionConnectionResult::failed(summary.detail),
                                                             AIProvider::codex));
        finish(current.recordConnectionResult(AISubscriptionConnectionResult::waiting(kWaitingMessage),
                                              AIProvider::codex));
    });
}

void AIUsageSubscriptionConnector::connectChoosingFolder(AIProvider provider, Completion done)
{
    connectLocalSubscription(provider, [this, alive = m_alive, provider, done](AISubscriptionConnectionResult result) {
        if (!*alive || !m_model || result.kind != AISubscriptionConnectionResult::Kind::authorizationRequired)
            return done(std::move(result));
        if (!m_model->configuration(provider).enabled)
            return done(AISubscriptionConnectionResult::failed(kPausedMessage));
        if (!m_chooser && m_makeChooser)
            m_chooser = m_makeChooser();
        if (!m_chooser)
            return done(std::move(result));
        FileChooser::Request request;
        request.title = QString::fromStdString("选择 " + name(provider) + " 本机会话目录");
        request.message =
            QString::fromStdString("Quorvel 只读取这个文件夹中的会话记录，仅读取用量元数据，不保存对话正文。");
        request.prompt = QStringLiteral("允许读取并连接");
        request.mode = FileChooser::Mode::directory;
        request.showsHiddenFiles = true;
        request.startDirectory = QString::fromStdString(m_model->configuration(provider).sessionsPath);
        m_chooser->open(request, nullptr, [this, alive, provider, done, result](std::optional<QStringList> chosen) {
            if (!*alive || !m_model)
                return;
            if (!chosen || chosen->isEmpty())
                return done(result);
            if (!m_model->configuration(provider).enabled)
                return done(AISubscriptionConnectionResult::failed(kPausedMessage));
            const std::string folder = chosen->front().toStdString();
            const bool saved =
                m_model->updateConfiguration(provider, [&folder](AIUsageSourceConfiguration &configuration) {
                    configuration.sessionsPath = folder;
                });
            if (!saved)
                return done(
                    AISubscriptionConnectionResult::failed(m_model->errorMessage().value_or(kFolderRefusedMessage)));
            connectLocalSubscription(provider, done);
        });
    });
}

} // namespace QuorvelDarireri
