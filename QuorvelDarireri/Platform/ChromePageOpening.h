#pragma once

#include <string>

namespace QuorvelDarireri {

/// Opening a web page in Google Chrome (or Chromium), the browser the IPRoyal connector lives in, whatever the
/// desktop's default browser is.
class ChromePageOpening
{
public:
    enum class Outcome {
        opened,
        /// No Chrome or Chromium is installed; nothing was started.
        browserMissing,
        /// The browser was found but could not be started.
        startFailed,
    };

    static constexpr const char *kBrowserMissingMessage =
        "未找到 Google Chrome。请先安装 Chrome，再按连接包说明启用助手。";
    static constexpr const char *kStartFailedMessage = "无法打开 Chrome，请手动进入 IPRoyal 控制台。";

    virtual ~ChromePageOpening() = default;

    /// Starts the browser on `address` (handed to it as one argument, never through a shell).
    virtual Outcome openInChrome(const std::string &address) = 0;

    /// The sentence the user reads for an outcome; empty for `opened`.
    static std::string message(Outcome outcome)
    {
        switch (outcome) {
        case Outcome::browserMissing:
            return kBrowserMissingMessage;
        case Outcome::startFailed:
            return kStartFailedMessage;
        case Outcome::opened:
            break;
        }
        return {};
    }
};

} // namespace QuorvelDarireri
