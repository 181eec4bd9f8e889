#include "QuorvelDarireri/UsageConnectionManager/AIUsageSubscriptionConnector.h"

#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/Platform/FileChooser.h"

#include "ZazovoruVoda/AIUsage/AIProviderDisplayName.h"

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
    return m_model && m_model->claudeUsesSeparateLogin();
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
    // The model's own flow: the source switched to its session logs, a few seconds' wait for the first live
    // reading, then a follow-up that keeps watching for two minutes; Claude is read through its check.
    m_model->connectLocalSubscription(provider, std::move(done));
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
