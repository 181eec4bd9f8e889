#pragma once

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/NetworkPage/NetworkMonitorFigures.h"
#include "QuorvelDarireri/NetworkPage/NetworkPageViews.h"

#include "ZazovoruVoda/Device/DeviceHistoryPoint.h"

#include <optional>
#include <vector>

class QLabel;

namespace ZazovoruVoda {
class WallClock;
} // namespace ZazovoruVoda

namespace QuorvelDarireri {

class DeviceReadingView;

class WBHistoryChart;
class WBSelect;

/// The live card's arrangement: how its rates, curve and today's figures stand and whether a warning line shows.
/// A new sample that keeps it reaches the card through its setters; another arrangement needs a card built for it.
struct NetworkLiveCardShape
{
    NetworkCardMetrics metrics;
    /// Today's figures under the rates and the curve instead of beside them.
    bool stacked = false;
    bool showsWarning = false;

    static NetworkLiveCardShape of(const NetworkMonitorReading &reading, double contentWidth);

    friend bool operator==(const NetworkLiveCardShape &, const NetworkLiveCardShape &) = default;
};

/// The network page's lower card: the reading state and the live interface choice above both rates, their
/// five-minute curve and today's recorded traffic, with the sampling interval below. It is built for one arrangement
/// and takes each sample through its setters, which change only the texts and the curve that show it.
class NetworkLiveCard final : public NetworkPageViews::CardSurface
{
    Q_OBJECT

public:
    NetworkLiveCard(const NetworkLiveCardShape &shape, const ThemePalette &palette, QWidget *parent = nullptr);

    const NetworkLiveCardShape &shape() const { return m_shape; }
    /// The time the trend's window ends at (the root's); none: the system's.
    void setClock(const ZazovoruVoda::WallClock *clock);

    /// The reading state beside the dot, which is in the success colour while rates are measured.
    void setStatus(const QString &text, bool measured);
    /// The interface box: its rows and the chosen one ("automatic", an id, "custom").
    void setInterfaces(const QString &choice, const std::vector<NetworkLiveFigures::Option> &options);
    /// Bytes per second; none while not measured.
    void setRates(std::optional<double> downloadBytesPerSecond, std::optional<double> uploadBytesPerSecond);
    /// The samples the curve draws.
    void setCurve(const std::vector<ZazovoruVoda::DeviceHistoryPoint> &history);
    /// Today's recorded traffic: its total and its download and upload rows.
    void setToday(const ZazovoruVoda::DeviceTrafficSummary &today);
    /// The warning line, for an arrangement that shows one.
    void setWarning(const QString &warning);
    void setSamplingInterval(double seconds);

Q_SIGNALS:
    /// The user chose a row of the interface box.
    void interfaceChosen(const QString &choice);
    void optionsRequested();

private:
    NetworkLiveCardShape m_shape;
    ThemePalette m_palette;
    NetworkPageViews::Dot *m_dot = nullptr;
    QLabel *m_status = nullptr;
    WBSelect *m_interfaces = nullptr;
    DeviceReadingView *m_download = nullptr;
    DeviceReadingView *m_upload = nullptr;
    WBHistoryChart *m_chart = nullptr;
    DeviceReadingView *m_todayTotal = nullptr;
    QLabel *m_todayReceived = nullptr;
    QLabel *m_todaySent = nullptr;
    QLabel *m_warning = nullptr;
    QLabel *m_sampling = nullptr;
};

} // namespace QuorvelDarireri
