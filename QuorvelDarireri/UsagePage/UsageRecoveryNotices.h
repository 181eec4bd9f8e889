#pragma once

#include <map>
#include <string>

class QWidget;

namespace QuorvelDarireri {

class AIUsageStatisticsSource;

/// The cards the usage page shows above its content while a document of the usage models cannot be read: what
/// happened and that the original file is kept. Each is drawn from what the models report alone.
namespace UsageRecoveryNotices {

/// "用量记录需要恢复": the message as the model reports it, then the reassurance.
QWidget *usageRecords(const std::string &message);
/// "本机 AI 文件需要恢复": the unreadable AI documents by name in ascending order, and "打开 AI 数据目录", which
/// shows their folder through the AI model and changes nothing.
QWidget *aiFiles(const std::map<std::string, std::string> &storageReadErrors, AIUsageStatisticsSource *ai);

} // namespace UsageRecoveryNotices
} // namespace QuorvelDarireri
