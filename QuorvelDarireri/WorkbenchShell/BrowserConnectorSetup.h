#pragma once

#include <QString>
#include <functional>

namespace QuorvelDarireri {

/// The browser connector's set-up that the usage page's guides ask of the shell: the native host registered with
/// the browsers, the package exported for the person to load. The workbench model is the one the program hands.
class BrowserConnectorSetup
{
public:
    virtual ~BrowserConnectorSetup() = default;
    /// Asks for a folder and exports the connector package there; `completion` gets the result text, or is never
    /// called when the user cancels.
    virtual void chooseBrowserBridgeExportFolder(std::function<void(QString)> completion) = 0;
    /// Registers the native host; answers the text to show.
    virtual QString installBrowserNativeHost() = 0;
};

} // namespace QuorvelDarireri
