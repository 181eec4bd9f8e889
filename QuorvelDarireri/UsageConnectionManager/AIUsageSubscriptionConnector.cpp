#include "QuorvelDarireri/UsageConnectionManager/AIUsageSubscriptionConnector.h"

#include "QuorvelDarireri/AIUsage/AIUsageStatisticsSource.h"
#include "QuorvelDarireri/Platform/FileChooser.h"

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

AIUsageSubscriptionConnector::AIUsageSubscriptionConnector(AIUsageStatisticsSource &model, FileChooserMaking *choosers)
    : m_model(&model), m_choosers(choosers)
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
    if (!m_model->isEnabled(provider))
        return done(AISubscriptionConnectionResult::failed(kDisabledMessage));
    // The model's own flow: the source switched to its session logs, a few seconds' wait for the first live
    // reading, then a follow-up that keeps watching for two minutes; Claude is read through its check.
    m_model->connectLocalSubscription(provider, std::move(done));
}

void AIUsageSubscriptionConnector::connectChoosingFolder(AIProvider provider, Completion done)
{
    if (!m_model)
        return;
    if (!m_model->isEnabled(provider))
        return done(AISubscriptionConnectionResult::failed(kDisabledMessage));
    if (!m_chooser && m_choosers != nullptr)
        m_chooser = m_choosers->makeFileChooser();
    if (!m_chooser)
        return m_model->connectLocalSubscription(provider, std::move(done));
    // A connector gone meanwhile answers nothing.
    m_model->connectChoosingFolder(provider, *m_chooser,
                                   [alive = m_alive, done](AISubscriptionConnectionResult result) {
                                       if (*alive)
                                           done(std::move(result));
                                   });
}

} // namespace QuorvelDarireri
