/*
 * Gives the controller's sources one set of user-visible sentences and a helper that empties a
 * field while reading it.
 */
#pragma once

#include <utility>

namespace QuorvelDarireri::AppUpdateControllerTexts {

// The update controller's status and failure sentences, shared by the files its commands and reports live in.
inline constexpr const char *kNotChecked = "尚未检查更新";
inline constexpr const char *kNoChannel = "当前构建尚未配置更新通道";
// The version follows directly, without a space: 0.2.0 gives "发现新版本 v0.2.0".
inline constexpr const char *kFoundPrefix = "发现新版本 v";
inline constexpr const char *kServiceUnavailable = "更新服务暂不可用，请稍后重试。";
inline constexpr const char *kIncompleteChannel = "更新通道配置不完整，请使用维护者提供的安装包。";
inline constexpr const char *kBackgroundChecking = "正在后台检查更新";
inline constexpr const char *kChecking = "正在检查更新";
inline constexpr const char *kDownloading = "正在下载更新";
inline constexpr const char *kCheckCancelled = "已取消检查";
inline constexpr const char *kDownloadCancelled = "已取消下载，可稍后重新下载";
inline constexpr const char *kInstalling = "正在安装更新";
inline constexpr const char *kUpToDate = "已是最新版本";
inline constexpr const char *kUpdateCancelled = "已取消更新，当前版本继续使用";
inline constexpr const char *kCheckFailed = "检查更新失败，请检查网络后重试。";
inline constexpr const char *kUpdateFailed = "更新未能完成，当前版本仍可使用，请重试。";
// finishUpdateCycle chooses between this and the next sentence by isNetworkFailure, replacing the
// broader text handleCycleError set, except for a refusal.
inline constexpr const char *kConnectionFailed = "连接更新服务器失败，请检查网络后重试。";
inline constexpr const char *kUnreadable = "无法验证或读取更新信息，请稍后重试。";
inline constexpr const char *kItemNotVerified = "更新信息未通过验证，请稍后重试。";
inline constexpr const char *kPreparing = "正在验证并准备更新";
inline constexpr const char *kReadyAtQuit = "更新已就绪，将在退出时安装";
inline constexpr const char *kReadyToConfirm = "更新已下载，等待你确认安装";
inline constexpr const char *kWaitingForRelaunch = "正在等待 Quorvel 完成保存并重新启动";

// The explicit reset matters: a moved-from std::optional still counts as holding a value, and a
// moved-from std::function is left unspecified. The field is already empty when the caller uses
// the result, so a callback taken this way can refill it. T must be movable and
// default-constructible.
template <typename T> T take(T &field)
{
    T out = std::move(field);
    field = T{};
    return out;
}

} // namespace QuorvelDarireri::AppUpdateControllerTexts
