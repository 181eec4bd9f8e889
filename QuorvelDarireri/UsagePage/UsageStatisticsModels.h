#pragma once

#include "ZazovoruVoda/Foundation/Date.h"

#include <QString>
#include <functional>
#include <string>

class QObject;
class QWidget;

namespace QuorvelDarireri {

class AIUsageStatisticsSource;
class APIBalanceModel;
class ChromePageOpening;
class ProviderUsageModel;
class ProviderUsagePresentation;
class UsagePresentationModel;
class UsageResetClock;
class UrlOpening;

/// What the usage page and the dialogs it hosts read; each model may be none (its cards are left out) except the
/// presentation.
struct UsageStatisticsModels
{
    ProviderUsagePresentation *presentation = nullptr;
    ProviderUsageModel *traffic = nullptr;
    APIBalanceModel *api = nullptr;
    UsagePresentationModel *appearance = nullptr;
    AIUsageStatisticsSource *ai = nullptr;
    UsageResetClock *clock = nullptr;
    /// The workbench's display zone and its location title.
    std::function<std::string()> timeZone;
    std::function<std::string()> location;
    /// Calls back `changed` on `receiver` whenever the workbench's zone or place may have changed.
    std::function<void(QObject *receiver, std::function<void()> changed)> followWorkbenchContext;
    /// The page shown while the AI usage model is off its overview; the page takes it.
    QWidget *aiPage = nullptr;
    /// "安装本机连接": the text the setup shows.
    std::function<QString()> installBrowserHost;
    /// "导出连接包": asks for a folder and exports; calls back with the text, not at all when cancelled.
    std::function<void(std::function<void(QString)>)> exportConnector;
    /// Opens a page in Chrome; none: no Chrome known.
    ChromePageOpening *chromePages = nullptr;
    /// Opens an outside page (the services' order pages) in the browser.
    UrlOpening *urlOpener = nullptr;
    /// Copies the Claude terminal switch command and opens a terminal; none: the notice's button does nothing.
    std::function<void()> copyAndOpenTerminal;
    /// The wall clock of the cards' ages; none: the system's.
    std::function<ZazovoruVoda::Date()> now;
};

} // namespace QuorvelDarireri
