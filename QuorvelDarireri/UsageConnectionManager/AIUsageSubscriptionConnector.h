#pragma once

#include "QuorvelDarireri/UsageConnectionManager/UsageSubscriptionConnecting.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <set>

namespace QuorvelDarireri {

class AIUsageStatisticsSource;
class FileChooser;
class FileChooserMaking;

/// The subscription connections over the AI usage model's own flows (the source switched on, a short wait for its
/// first live reading, then a follow-up); a folder the process cannot read is asked for through
/// `UsageSubscriptionAuthorization` with a chooser `choosers` makes at the first connection that may ask (none:
/// never asked). Holds the model weakly: a model gone answers nothing.
class AIUsageSubscriptionConnector final : public UsageSubscriptionConnecting
{
public:
    static constexpr const char *kPausedMessage = "来源已暂停。请在用量概览启用后再读取或验证连接。";
    static constexpr const char *kDisabledMessage = "请先启用该来源，再读取或验证连接。";
    /// What a Codex connection still waiting for its first reading answers.
    static constexpr const char *kWaitingMessage =
        "本机来源已启用，等待 Codex 提供真实额度。下一次正常使用后会自动更新。";
    static constexpr const char *kFolderRefusedMessage = "无法读取所选目录，请检查权限。";

    AIUsageSubscriptionConnector(AIUsageStatisticsSource &model, FileChooserMaking *choosers);
    ~AIUsageSubscriptionConnector() override;

    void connectLocalSubscription(ZazovoruVoda::AIProvider provider, Completion done) override;
    void connectChoosingFolder(ZazovoruVoda::AIProvider provider, Completion done) override;
    void connectClaudeSubscription(ZazovoruVoda::ClaudeConnectionAction action, Completion done) override;
    bool claudeUsesSeparateLogin() const override;

private:
    QPointer<AIUsageStatisticsSource> m_model;
    FileChooserMaking *m_choosers = nullptr;
    std::unique_ptr<FileChooser> m_chooser;
    /// Lets answers that arrive after the connector went find nothing to call.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace QuorvelDarireri
