#pragma once

class QWidget;

namespace QuorvelDarireri {

class AIUsageModel;

/// The content of "AI 计量与隐私": the five rules of the AI usage module, each a title over its detail, and the
/// link "Claude 官方登录说明" to the vendor's page on how Claude Code signs in.
QWidget *makeAIUsageHelpContent(AIUsageModel &model);

} // namespace QuorvelDarireri
