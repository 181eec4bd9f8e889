#pragma once

#include "QuorvelDarireri/AIUsagePage/AIDailyQuotaChart.h"
#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include "ZazovoruVoda/Foundation/Date.h"

#include <QStringList>
#include <memory>

namespace QuorvelDarireri {

class WorkbenchContextModel;
class WorkbenchDraftCloseCoordinator;

/// The appearance suite's weather and chart block: the chart callout's placement over a grid of marks and canvases,
/// the AI page's daily quota and token chart over a synthetic month at three widths, the weather dialog with its
/// city list, and the context model saving a city and unit together and presenting an
/// injected reading. Renders go to `QUORVEL_APPEARANCE_OUTPUT` when it is set; only then is the chart callout
/// rendered too.
class WorkbenchWeatherRenderChecks
{
public:
    static void run(CheckCounts &counts, const QStringList &arguments);

    /// The daily chart's synthetic month in the current calendar: for each of the 31 days ending with the day of
    /// `now`, d days back, no reading when d mod 7 is 2, else a manual Codex five-hour reading at (17 d) mod 101 %
    /// observed d days before `now`, and a token record of 127 p input and 31 p output tokens at it, p its place
    /// among the readings, newest first; the chart's identifier is "fixture".
    static AIDailyQuotaChart::Inputs dailyChartFixture(ZazovoruVoda::Date now);
    /// The daily chart fixture view at `width` x 520, never shown: a title, a line of explanation and the chart on
    /// a card, 24 from the edges, over the scene background of the common look (dark, or light with `light`).
    static std::unique_ptr<QWidget> dailyChartHost(const AIDailyQuotaChart::Inputs &inputs, int width, bool light);
    /// The chart callout fixture view at 628 x 205, never shown: a 218 x 112 callout for the mark at x 380, y 74,
    /// 20 x 76 of a 580 x 157 canvas, with a day's download, upload and total, 24 from the edges, over the scene
    /// background of the common look (dark, or light with `light`). The run renders it for review only, when an
    /// output folder is set; it records no check.
    static std::unique_ptr<QWidget> chartCalloutHost(bool light);
    /// The weather dialog fixture view at 550 x 760, never shown: the dialog of `picker` with its city list, 470
    /// wide on the panel material, 40 from the edges, over the scene background of the common look.
    static std::unique_ptr<QWidget> cityPickerHost(WorkbenchContextModel &picker,
                                                   WorkbenchDraftCloseCoordinator &close);
};

} // namespace QuorvelDarireri
