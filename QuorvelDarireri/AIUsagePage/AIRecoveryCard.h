#pragma once

class QWidget;

namespace QuorvelDarireri {

class AIUsageModel;

/// "本机 AI 文件需要恢复": the files whose reading failed with their messages, what to do about them and
/// "打开 AI 数据目录"; none while every AI file reads.
QWidget *makeAIRecoveryCard(AIUsageModel &model);

} // namespace QuorvelDarireri
