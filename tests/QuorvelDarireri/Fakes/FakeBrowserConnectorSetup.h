#pragma once

#include "QuorvelDarireri/WorkbenchShell/BrowserConnectorSetup.h"

#include <functional>
#include <vector>

namespace QuorvelDarireriTests {

/// The connector set-up of the shell, by hand: the install answers `installText`; each export is kept in `exports`
/// for the test to answer (or leave unanswered, as a cancelled folder choice does).
class FakeBrowserConnectorSetup final : public QuorvelDarireri::BrowserConnectorSetup
{
public:
    void chooseBrowserBridgeExportFolder(std::function<void(QString)> completion) override
    {
        exports.push_back(std::move(completion));
    }
    QString installBrowserNativeHost() override
    {
        ++installs;
        return installText;
    }

    std::vector<std::function<void(QString)>> exports;
    int installs = 0;
    QString installText = QStringLiteral("本机连接已安装。");
};

} // namespace QuorvelDarireriTests
