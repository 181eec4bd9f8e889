#pragma once

#include "ZazovoruVoda/AIUsage/AISubscriptionConnectionResult.h"
#include "ZazovoruVoda/Foundation/AIProvider.h"

#include <functional>

class QWidget;

namespace QuorvelDarireri {

class AIUsageModel;
class FileChooser;

/// Connecting a local Codex or Claude subscription where the model may first have to be shown the session folder:
/// the model connects; when it answers that the folder is missing or unreadable, the folder dialog asks for the
/// real one, the model takes it, and the connection runs once more.
namespace UsageSubscriptionAuthorization {

/// "来源已暂停。请在用量概览启用后再读取或验证连接。": the source is off before or after the question.
inline constexpr const char *kPausedMessage = "来源已暂停。请在用量概览启用后再读取或验证连接。";
/// What a refused folder answers when the model left no message of its own.
inline constexpr const char *kFolderRefusedMessage = "无法读取所选目录，请检查权限。";

/// Runs the connection; `done` gets its outcome once, on the GUI thread. The dialog opens on `parent`'s window
/// (free-standing without one) at the source's stored folder, hidden folders shown. Cancelled, or confirmed
/// without a folder: the first answer unchanged. A folder the model refuses: `failed` with the model's message.
/// A second answer that asks for the folder again is handed back as it is: the dialog opens once per call. The
/// model and the chooser must outlive the question; a model gone meanwhile answers the first result.
void connect(AIUsageModel &model, ZazovoruVoda::AIProvider provider, FileChooser &chooser, QWidget *parent,
             std::function<void(ZazovoruVoda::AISubscriptionConnectionResult)> done);

} // namespace UsageSubscriptionAuthorization

} // namespace QuorvelDarireri
