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
class BrowserConnectorSetup;
class ChromePageOpening;
class ProviderUsageModel;
class ProviderUsagePresentation;
class UsagePresentationModel;
class TerminalLaunching;
class UsageResetClock;
class UrlOpening;
class WorkbenchZoneReading;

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
    /// The workbench's display zone and its location title, followed live; none: UTC, and no place named.
    WorkbenchZoneReading *zone = nullptr;
    /// The page shown while the AI usage model is off its overview; the page takes it.
    QWidget *aiPage = nullptr;
    /// "安装本机连接" and "导出连接包" of the browser guides; none: the build has no connector.
    BrowserConnectorSetup *connector = nullptr;
    /// Opens a page in Chrome; none: no Chrome known.
    ChromePageOpening *chromePages = nullptr;
    /// Opens an outside page (the services' order pages) in the browser.
    UrlOpening *urlOpener = nullptr;
    /// The terminal the Claude switch notice opens once it has copied the command; none: the command is copied only.
    TerminalLaunching *terminal = nullptr;
};

} // namespace QuorvelDarireri
