#include "QuorvelDarireri/Checks/Context/WorkbenchWeatherRenderChecks.h"

#include "QuorvelDarireri/Checks/Harness/CheckTemporaryFolder.h"
#include "QuorvelDarireri/Checks/Workbench/WorkbenchAppearanceChecks.h"
#include "QuorvelDarireri/DesignKit/WBChartCallout.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"
#include "QuorvelDarireri/DesignKit/WorkbenchPageBackground.h"
#include "QuorvelDarireri/HomePage/WorkbenchHomeContextHeader.h"
#include "QuorvelDarireri/Platform/QtNetworkHTTPTransport.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModel.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchWeatherDialog.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDraftCloseCoordinator.h"

#include "ZazovoruVoda/AIUsage/AIDailyTokenHistory.h"
#include "ZazovoruVoda/AIUsage/AIQuotaDailyHistory.h"
#include "ZazovoruVoda/Calendar/Calendar.h"
#include "ZazovoruVoda/Context/HTTPWeatherTransport.h"
#include "ZazovoruVoda/Fixtures/FakeWeatherProvider.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QThread>
#include <QUuid>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <memory>

namespace QuorvelDarireri {

namespace {

using ZazovoruVoda::WeatherCity;
using ZazovoruVoda::WeatherTemperatureUnit;

/// The overcast 17 °C daytime reading every weather render shows; it never fails and never touches the network.
std::shared_ptr<ZazovoruVoda::FakeWeatherProvider> appearanceWeatherProvider()
{
    auto provider = std::make_shared<ZazovoruVoda::FakeWeatherProvider>();
    provider->reading.weatherCode = 3;
    provider->reading.isDay = true;
    provider->reading.providerID = "appearance-fixture";
    provider->reading.attribution = "Synthetic appearance fixture";
    provider->reading.attributionURL = "https://example.com/weather-fixture";
    return provider;
}

QString weatherRenderNumber(double value)
{
    // The shortest decimal form of the double, with ".0" for a whole number.
    QString text = QString::number(value, 'g', 17);
    const QString shortest = QString::number(value);
    if (shortest.toDouble() == value)
        text = shortest;
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

/// Writes the render for review when an output folder is set; a failure only loses the file.
void weatherRenderWrite(const std::optional<QByteArray> &png, const QString &name)
{
    if (!png || !qEnvironmentVariableIsSet("QUORVEL_APPEARANCE_OUTPUT"))
        return;
    QFile file(QDir(qEnvironmentVariable("QUORVEL_APPEARANCE_OUTPUT")).filePath(name));
    if (file.open(QIODevice::WriteOnly))
        file.write(*png);
}

/// The common look of the fixtures: the qingbiMist theme, glass 0.7, no background motion, dark unless `light`.
void weatherRenderLook(QWidget *root, bool light = false)
{
    WorkbenchEnvironmentValues look;
    look.theme = ZazovoruVoda::DarireriTheme::qingbiMist;
    look.opacity = 0.7;
    look.backgroundMotion = false;
    look.appearance = light ? ZazovoruVoda::DarireriAppearance::light : ZazovoruVoda::DarireriAppearance::dark;
    look.systemLight = light;
    WorkbenchEnvironment::apply(root, look);
}

std::optional<QByteArray> renderDailyChart(const AIDailyQuotaChart::Inputs &inputs, int width)
{
    const std::unique_ptr<QWidget> host = WorkbenchWeatherRenderChecks::dailyChartHost(inputs, width, false);
    std::optional<QByteArray> png = WorkbenchAppearanceChecks::renderPNG(host.get());
    host->close();
    return png;
}

/// The home page's weather and time header for `context` at `width` × 230: a note and the header (compact below 600
/// pt), to the trailing edge, padded 20 on the default card material, padded 16 on the common background.
std::optional<QByteArray> renderWeatherHeader(WorkbenchContextModel &context, int width)
{
    QWidget host;
    host.resize(width, 230);
    weatherRenderLook(&host);
    auto *scene = new WorkbenchSceneBackground(ZazovoruVoda::DarireriTheme::qingbiMist, false, false, &host);
    scene->setGeometry(host.rect());
    auto *outer = new QVBoxLayout(&host);
    outer->setContentsMargins(16, 16, 16, 16);
    auto *card = new WorkbenchMaterialSurfaceWidget(WorkbenchMaterialSurface(), &host);
    outer->addWidget(card);
    auto *stack = new QVBoxLayout(card);
    stack->setContentsMargins(20, 20, 20, 20);
    stack->setSpacing(16);
    stack->addWidget(new WBText(QStringLiteral("界面验收样例"), 11, WBText::Role::text), 0, Qt::AlignLeading);
    stack->addWidget(new WorkbenchHomeContextHeader(context.glanceSource(), width < 600), 0, Qt::AlignTrailing);
    stack->addStretch(1);
    std::optional<QByteArray> png = WorkbenchAppearanceChecks::renderPNG(&host);
    host.close();
    return png;
}

} // namespace

AIDailyQuotaChart::Inputs WorkbenchWeatherRenderChecks::dailyChartFixture(ZazovoruVoda::Date now)
{
    using ZazovoruVoda::AIProvider;
    const ZazovoruVoda::Calendar calendar = ZazovoruVoda::Calendar::current();
    std::vector<ZazovoruVoda::AIQuotaSnapshot> readings;
    for (int day = 0; day <= 30; ++day) {
        if (day % 7 == 2)
            continue;
        std::optional<ZazovoruVoda::Date> observed = calendar.addingDays(-day, now);
        if (!observed)
            continue;
        // The calendar counts in milliseconds: today's reading may come back a hair after `now`, where the history
        // takes it for a reading from the future.
        observed = std::min(*observed, now);
        try {
            ZazovoruVoda::AIQuotaSnapshot reading;
            reading.provider = AIProvider::codex;
            reading.observedAt = *observed;
            reading.source = ZazovoruVoda::AIQuotaSource::manual;
            reading.shortWindow = ZazovoruVoda::AIQuotaWindow::make(
                double((17 * day) % 101), ZazovoruVoda::AIQuotaWindow::kFiveHourDurationMinutes,
                observed->addingSeconds(18'000));
            readings.push_back(reading);
        } catch (const std::exception &) {
            // A window the validation refuses leaves its day without a reading.
        }
    }
    std::vector<ZazovoruVoda::AITokenRecord> records;
    for (std::size_t place = 0; place < readings.size(); ++place) {
        const auto p = std::int64_t(place);
        records.emplace_back(std::to_string(place), AIProvider::codex, readings[place].observedAt, "synthetic",
                             ZazovoruVoda::AITokenCounts(127 * p, 31 * p, 0, 0));
    }
    const ZazovoruVoda::AIQuotaDailyHistory history(readings, AIProvider::codex, now, calendar, 31);
    AIDailyQuotaChart::Inputs inputs;
    inputs.series = history.series;
    inputs.days = history.days;
    inputs.tokens = ZazovoruVoda::AIDailyTokenHistory::buckets(records, AIProvider::codex, now, calendar, 31);
    inputs.timeZone = calendar.timeZoneIdentifier();
    inputs.identifier = "fixture";
    return inputs;
}

std::unique_ptr<QWidget> WorkbenchWeatherRenderChecks::dailyChartHost(const AIDailyQuotaChart::Inputs &inputs,
                                                                      int width, bool light)
{
    auto host = std::make_unique<QWidget>();
    host->resize(width, 520);
    weatherRenderLook(host.get(), light);
    // The card stands on the look's own page background, as the chart does on the AI page: a card's glass over a
    // bare, transparent host shows neither its tint nor its contrast as anyone would see them.
    auto *scene = new WorkbenchSceneBackground(ZazovoruVoda::DarireriTheme::qingbiMist, false, false, host.get());
    scene->setGeometry(host->rect());
    auto *outer = new QVBoxLayout(host.get());
    outer->setContentsMargins(24, 24, 24, 24);
    auto *card = new WorkbenchMaterialSurfaceWidget(WorkbenchMaterialSurface(), host.get());
    outer->addWidget(card);
    auto *stack = new QVBoxLayout(card);
    stack->setContentsMargins(14, 14, 14, 14);
    stack->setSpacing(22);
    auto *title = new WBText(QStringLiteral("每日额度与 Token"), 13, WBText::Role::ink, false);
    title->setMedium(true);
    stack->addWidget(title);
    stack->addWidget(new WBText(QStringLiteral("额度是当天最后观测的窗口已用比例；Token 是本机当天记录的消耗。"), 11,
                                WBText::Role::text));
    stack->addWidget(new AIDailyQuotaChart(inputs));
    stack->addStretch(1);
    return host;
}

void WorkbenchWeatherRenderChecks::run(CheckCounts &counts, const QStringList &)
{
    // Callout placement over the grid of canvases and marks.
    for (const double width : {340.0, 633.0, 900.0}) {
        for (const double centre : {20.0, width * 0.5, width - 20}) {
            for (const double top : {0.0, 70.0, 140.0}) {
                const QRectF mark(centre - 8, top, 16, 150 - top);
                const WBChartCalloutPlacement placement =
                    WBChartCalloutPlacement::make(mark, QSizeF(width, 157), QSizeF(218, 112));
                const QRectF frame = placement.frame;
                const bool passed = !frame.contains(placement.tip) && placement.tip.x() == centre &&
                                    placement.tip.y() == top && frame.left() >= 0 && frame.right() <= width &&
                                    frame.top() >= 0 && frame.bottom() <= 157;
                counts.record(passed, QStringLiteral("callout arrow points to its actual mark without covering it: ") +
                                          weatherRenderNumber(width) + QLatin1Char('/') + weatherRenderNumber(centre) +
                                          QLatin1Char('/') + weatherRenderNumber(top));
            }
        }
    }
    // The daily chart over the synthetic month, in a window that is never shown or activated.
    const AIDailyQuotaChart::Inputs daily = dailyChartFixture(ZazovoruVoda::Date::now());
    for (const int width : {736, 864, 1360}) {
        const std::optional<QByteArray> png = renderDailyChart(daily, width);
        counts.record(png.has_value(), QStringLiteral("the combined daily quota and token chart renders at ") +
                                           weatherRenderNumber(width) +
                                           QStringLiteral(" pt without activating a window"));
        weatherRenderWrite(png, QStringLiteral("daily-bars-%1.png").arg(width));
    }

    const std::filesystem::path temporary =
        checkTemporaryFolder() /
        ("quorvel-weather-renders-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString());

    {
        // The picker opens without a city, so the product's own source is never asked.
        WorkbenchContextModel picker(temporary / "picker", WorkbenchContextModel::openMeteoWeatherProvider(
                                                               std::make_shared<ZazovoruVoda::HTTPWeatherTransport>(
                                                                   std::make_shared<QtNetworkHTTPTransport>())));
        WorkbenchDraftCloseCoordinator close;
        const std::unique_ptr<QWidget> host = cityPickerHost(picker, close);
        const std::optional<QByteArray> png = WorkbenchAppearanceChecks::renderPNG(host.get());
        counts.record(png.has_value(),
                      QStringLiteral("city list renders with the shared card material and overlay scrollbar"));
        weatherRenderWrite(png, QStringLiteral("city-picker.png"));
        picker.stop();
    }

    {
        WorkbenchContextModel fixture(temporary / "weather-fixture", appearanceWeatherProvider());
        const WeatherCity shanghai{"appearance:shanghai", "上海", std::nullopt, std::nullopt, 31.23, 121.47,
                                   "Asia/Shanghai"};
        for (const WeatherTemperatureUnit unit :
             {WeatherTemperatureUnit::celsius, WeatherTemperatureUnit::fahrenheit}) {
            counts.record(fixture.apply(shanghai, "city", false, unit),
                          QStringLiteral("weather appearance fixture saves the selected unit and city together"));
            for (int pass = 0; pass < 100; ++pass) {
                QCoreApplication::processEvents(QEventLoop::AllEvents);
                if (!fixture.loadingWeather())
                    continue;
                QThread::msleep(10);
            }
            const auto &weather = fixture.weather();
            counts.record(weather && weather->snapshot && weather->snapshot->temperatureCelsius &&
                              *weather->snapshot->temperatureCelsius == 17.0 && fixture.weatherSummary() == "阴",
                          QStringLiteral("weather rendering uses the injected current reading, not a live request"));
            const bool celsius = unit == WeatherTemperatureUnit::celsius;
            for (const int width : {340, 600, 1000}) {
                const std::optional<QByteArray> png = renderWeatherHeader(fixture, width);
                counts.record(
                    png.has_value(),
                    QStringLiteral("production weather and time header renders at %1 pt with %2")
                        .arg(weatherRenderNumber(width), celsius ? QStringLiteral("°C") : QStringLiteral("°F")));
                weatherRenderWrite(png, QStringLiteral("weather-header-%1-%2.png")
                                            .arg(width)
                                            .arg(celsius ? QStringLiteral("celsius") : QStringLiteral("fahrenheit")));
            }
        }
        fixture.stop();
    }

    // The callout over a chart, for a person to look at: no check depends on it, so without a folder to write it to
    // it is not drawn at all.
    if (qEnvironmentVariableIsSet("QUORVEL_APPEARANCE_OUTPUT")) {
        const std::unique_ptr<QWidget> host = chartCalloutHost(false);
        const std::optional<QByteArray> png = WorkbenchAppearanceChecks::renderPNG(host.get());
        host->close();
        weatherRenderWrite(png, QStringLiteral("chart-callout.png"));
    }

    std::error_code ignored;
    std::filesystem::remove_all(temporary, ignored);
}

std::unique_ptr<QWidget> WorkbenchWeatherRenderChecks::cityPickerHost(WorkbenchContextModel &picker,
                                                                      WorkbenchDraftCloseCoordinator &close)
{
    auto host = std::make_unique<QWidget>();
    host->resize(550, 760);
    weatherRenderLook(host.get());
    // The dialog's glass over the look's page background, as the workbench shows it: over a bare host the panel
    // material showed the empty window through it.
    auto *scene = new WorkbenchSceneBackground(ZazovoruVoda::DarireriTheme::qingbiMist, false, false, host.get());
    scene->setGeometry(host->rect());
    auto *surface = new WorkbenchMaterialSurfaceWidget(
        WorkbenchMaterialSurface(WorkbenchMaterialSurface::Kind::panel, 14, false), host.get());
    surface->setGeometry(40, 40, 470, 680);
    auto *dialog = new WorkbenchWeatherDialog(picker, close, std::nullopt, std::nullopt, host.get());
    dialog->setGeometry(40, 40, 470, 680);
    return host;
}

std::unique_ptr<QWidget> WorkbenchWeatherRenderChecks::chartCalloutHost(bool light)
{
    auto host = std::make_unique<QWidget>();
    host->resize(628, 205);
    weatherRenderLook(host.get(), light);
    auto *scene = new WorkbenchSceneBackground(ZazovoruVoda::DarireriTheme::qingbiMist, false, false, host.get());
    scene->setGeometry(host->rect());
    // Made inside the host, so that its texts take the host's look as they are added; the callout adopts it.
    auto *content = new QWidget(host.get());
    auto *stack = new QVBoxLayout(content);
    stack->setContentsMargins(12, 12, 12, 12);
    stack->setSpacing(10);
    auto *day = new WBText(QStringLiteral("10 月 25 日"), 12, WBText::Role::ink, false);
    day->setMedium(true);
    stack->addWidget(day);
    for (const QString &line :
         {QStringLiteral("下载                 128 MB"), QStringLiteral("上传                   24 MB"),
          QStringLiteral("合计                 152 MB")})
        stack->addWidget(new WBText(line, 11, WBText::Role::ink, false));
    stack->addStretch(1);
    // The canvas, 580 x 157, in the middle of the host; the callout covers it and draws only its box and arrow.
    auto *callout = new WBChartCallout(QRectF(380, 74, 20, 76), QSizeF(218, 112), content, host.get());
    callout->setGeometry(24, 24, 580, 157);
    return host;
}

} // namespace QuorvelDarireri
