#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningCancellation.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModel.h"

namespace QuorvelDarireri {

// A stop request only sets the running work's flag: the work ends by itself at its next check, and the code that
// started it clears the task and tells the outcome. The flag of work already over is set harmlessly; the next work
// gets a flag of its own.

void SpaceCleaningModel::cancelHistoryVerification()
{
    m_cancellation->cancel();
    setMessage("正在停止历史核验，原记录保持不变。");
}

void SpaceCleaningModel::cancelProcessing()
{
    m_cancellation->cancel();
    setMessage("正在完成当前文件的安全收尾，其余项目将取消。");
}

void SpaceCleaningModel::cancelDirectorySize()
{
    m_cancellation->cancel();
}

} // namespace QuorvelDarireri
