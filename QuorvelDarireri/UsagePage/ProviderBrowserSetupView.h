#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

namespace QuorvelDarireri {

class BrowserConnectorSetup;
class ChromePageOpening;
class WBText;

/// The sheet "IPRoyal 浏览器连接": how the browser assistant reads IPRoyal orders, and the three steps the program
/// takes itself: open the IPRoyal dashboard in Chrome, export the connector package, install the native host for
/// this user. Its only state is the text of the last action.
class ProviderBrowserSetupView final : public QWidget
{
    Q_OBJECT

public:
    /// The IPRoyal dashboard's page of static residential proxy products, opened in Chrome.
    static constexpr const char *kDashboardAddress = "https://dashboard.iproyal.com/products/static-residential";

    struct Actions
    {
        /// Opens `kDashboardAddress` in Chrome. None: no Chrome known.
        ChromePageOpening *chromePages = nullptr;
        /// Exports the package (into a folder it asks for; no message when cancelled) and installs the native host.
        /// None: the export does nothing and the install says the build has no connector.
        BrowserConnectorSetup *connector = nullptr;
    };

    ProviderBrowserSetupView(Actions actions, QWidget *parent = nullptr);

    /// The dialog frame around a new view; `close` is its dismissal.
    static QWidget *dialog(Actions actions, std::function<void()> close);

    const std::optional<QString> &message() const { return m_message; }
    void openIPRoyal();
    void exportPackage();
    void installHost();
    QList<QWidget *> actions() const { return m_actionRow; }

private:
    void setMessage(QString message);

    Actions m_actions;
    std::optional<QString> m_message;
    WBText *m_messageLine;
    QList<QWidget *> m_actionRow;
};

} // namespace QuorvelDarireri
