// One refresh of the Mini window as its clock ticks: every card's data built anew (the header, the device readings
// over 64 history points, both AI cards, 50 usage sources and 50 API balances), the agenda read from its projection,
// and the panel repainted at 978 x 292 points at device pixel ratio 2. It must fit one 60 Hz frame (16.7 ms). The
// projection holds 10,000 reminders and is not rebuilt by a tick within the minute: the counter "rebuilds" stays 1.
#include "QuorvelDarireri/Mini/WorkbenchMiniAgendaProjection.h"
#include "QuorvelDarireri/Mini/WorkbenchMiniPanelView.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModel.h"

#include "ZazovoruVoda/Fixtures/FakeWeatherProvider.h"

#include "bench/QuorvelDarireri/BenchApplication.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <cmath>

namespace {

using namespace QuorvelDarireri;
using ZazovoruVoda::Date;

// Builds a fixed set of invented readings, then times turning them into panel data and drawing the
// panel into an image in memory. miniBenchSources fills this struct once before the timed loop,
// and the iterations read it without changing it, so each pass starts from the same input. The
// reminders and the agenda projection are also prepared beforehand. An iteration refreshes the
// projection, gathers the cards into a WorkbenchMiniPanelData, hands that to the view and renders
// it; the refresh has to come before the agenda is read, and setData before the render.
struct MiniBenchSources
{
    ZazovoruVoda::DeviceSnapshot snapshot;
    std::vector<ZazovoruVoda::DeviceHistoryPoint> history;
    std::vector<ZazovoruVoda::AIProviderSummary> summaries;
    std::vector<std::pair<ZazovoruVoda::ProviderUsageConfiguration, ZazovoruVoda::ProviderUsageSourceState>> providers;
    std::vector<std::pair<ZazovoruVoda::APIBalanceConfiguration, ZazovoruVoda::APIBalanceSourceState>> balances;
};

// Dates everything as an offset from `now`, so the readings have the same ages on every run. The
// ids are random and serve to tie records together within one result.
MiniBenchSources miniBenchSources(Date now)
{
    MiniBenchSources made;
    auto &s = made.snapshot;
    s.sampledAt = s.performanceSampledAt = s.memorySampledAt = s.thermalSampledAt = now.addingSeconds(-1);
    s.cpuPercent = 37;
    s.cpuUserPercent = 25;
    s.cpuSystemPercent = 12;
    s.cpuTemperature = 61;
    s.gpuTemperature = 55;
    s.fanRPM = std::vector<std::optional<double>>{1800, 1700};
    // Memory and disk get an empty value first, because the lines after it write through `->` and
    // need an object there. 12 of 32 GiB makes 37.5 % used, and 400 of 1,000 billion bytes of disk
    // makes 40 %.
    s.memory = ZazovoruVoda::DeviceMemorySnapshot{};
    // The `ull` suffix is needed: 32 << 30 is 2^35, more than a 32-bit int can hold.
    s.memory->total = 32ull << 30;
    s.memory->used = 12ull << 30;
    s.disk = ZazovoruVoda::DeviceDiskSnapshot{};
    s.disk->name = "根分区";
    s.disk->total = 1'000'000'000'000;
    s.disk->used = 400'000'000'000;
    s.allNetwork.downloadBytesPerSecond = 1'200'000;
    s.allNetwork.uploadBytesPerSecond = 90'000;
    s.allNetwork.interfaceNames = {"eth0"};
    const ZazovoruVoda::Uuid segment = ZazovoruVoda::Uuid::random();
    // Runs oldest first, one point a second: index 0 lies 299 s before `now`, index 299 exactly on
    // it. The points share one segment id.
    for (int index = 0; index < 300; ++index) {
        ZazovoruVoda::DeviceHistoryPoint point;
        point.date = now.addingSeconds(-299 + index);
        point.segment = segment;
        // Dividing by 5.0 keeps the curve smooth; an integer division would hold each value for
        // five points. Downloads swing between 500,000 and 1,500,000 and repeat about every 31
        // points, uploads between 50,000 and 110,000 about every 44, so the two curves drift
        // against each other.
        point.allDownloadBytesPerSecond = 1'000'000 + 500'000 * std::sin(index / 5.0);
        point.allUploadBytesPerSecond = 80'000 + 30'000 * std::cos(index / 7.0);
        made.history.push_back(point);
    }
    for (const auto provider : {ZazovoruVoda::AIProvider::codex, ZazovoruVoda::AIProvider::claude}) {
        ZazovoruVoda::AIProviderSummary summary;
        summary.provider = provider;
        summary.state = ZazovoruVoda::AIUsageState::ready;
        summary.detail = "本机会话额度";
        ZazovoruVoda::AIQuotaSnapshot snapshot;
        snapshot.provider = provider;
        snapshot.observedAt = now.addingSeconds(-60);
        snapshot.shortWindow = ZazovoruVoda::AIQuotaWindow::make(40, 300, now.addingSeconds(3600));
        snapshot.weeklyWindow = ZazovoruVoda::AIQuotaWindow::make(60, 10080, now.addingSeconds(86400));
        summary.snapshot = snapshot;
        made.summaries.push_back(summary);
    }
    // Each pass adds one usage source and one balance. Even indices take one kind of source and
    // odd indices the other, 25 of each.
    for (int index = 0; index < 50; ++index) {
        ZazovoruVoda::ProviderUsageConfiguration provider;
        provider.id = ZazovoruVoda::Uuid::random();
        provider.name = "来源 " + std::to_string(index);
        provider.kind =
            index % 2 ? ZazovoruVoda::ProviderUsageKind::bandwagon : ZazovoruVoda::ProviderUsageKind::iproyal;
        provider.refreshPolicy.maximumInterval = 3600;
        ZazovoruVoda::ProviderUsageSourceState state;
        ZazovoruVoda::ProviderUsageSnapshot reading;
        // The reading carries the id of its own configuration; both go into the same pair below.
        reading.sourceID = provider.id;
        reading.observedAt = now.addingSeconds(-120);
        // The index sets the sources one byte apart, from 3,000,000,000 to 3,000,000,049, while
        // they stay at about 30 % of the limit.
        reading.usedBytes = 3'000'000'000ull + index;
        reading.limitBytes = 10'000'000'000ull;
        reading.resetsAt = now.addingSeconds(86400 * 3);
        reading.sourceDescription = "服务商后台";
        state.snapshot = reading;
        made.providers.emplace_back(provider, state);

        // Kept in a variable because the configuration takes the id in its constructor and the
        // reading below needs the same one.
        const ZazovoruVoda::Uuid balanceID = ZazovoruVoda::Uuid::random();
        ZazovoruVoda::APIBalanceConfiguration balance(balanceID, ZazovoruVoda::APIBalanceProvider::deepseek,
                                                      "余额 " + std::to_string(index), std::nullopt,
                                                      now.addingSeconds(-86400), true);
        ZazovoruVoda::APIBalanceSourceState balanceState;
        ZazovoruVoda::APIBalanceSnapshot balanceReading;
        balanceReading.sourceID = balanceID;
        balanceReading.observedAt = now.addingSeconds(-300);
        balanceReading.isAvailable = true;
        balanceReading.balances = {{"CNY", "48.32", "0", "48.32"}};
        balanceState.snapshot = balanceReading;
        made.balances.emplace_back(balance, balanceState);
    }
    return made;
}

void BM_MiniRefreshAndRepaint(benchmark::State &state)
{
    // Comes first because Qt cannot build a QWidget, such as the view below, without an
    // application object.
    QuorvelBench::benchApplication();
    // Declared before the context that is given its path, so the folder is removed after the
    // context is gone.
    QTemporaryDir folder;
    WorkbenchContextModel context(folder.path().toStdString(),
                                  std::make_shared<ZazovoruVoda::FakeWeatherProvider>(true));
    const Date now = Date::now();
    const MiniBenchSources sources = miniBenchSources(now);
    std::vector<ZazovoruVoda::ReminderItem> reminders;
    const ZazovoruVoda::Calendar calendar = miniDisplayCalendar(context.glanceSource());
    for (int index = 0; index < 10'000; ++index) {
        ZazovoruVoda::ReminderItem reminder;
        reminder.id = std::to_string(index);
        reminder.title = "待办 " + reminder.id;
        // The times passed in cycle through 500 hourly steps that start a day back: index 0 gives
        // 24 hours ago, index 24 gives `now`, index 499 gives 475 hours ahead. Each step is shared
        // by 20 of the 10,000 reminders, so past, future and equal times all occur.
        reminder.due =
            ZazovoruVoda::ReminderDue::from(now.addingSeconds(3600.0 * (index % 500) - 86400), true, calendar);
        reminders.push_back(std::move(reminder));
    }
    // The lambda reads `reminders` and `calendar` by reference, so both are declared before the
    // projection and must outlive it.
    WorkbenchMiniAgendaProjection agenda(
        [&](Date at) {
            WorkbenchMiniAgendaInputs in;
            in.reminders = reminders;
            in.calendar = calendar;
            in.now = at;
            return WorkbenchMiniAgendaData::make(in);
        },
        now);

    WorkbenchMiniPanelModel model({[](const auto &) { return true; }, {}, {}});
    WorkbenchMiniPanelView view(model, {});
    view.resize(978, 292);
    // Holds 1956 x 584 pixels. The ratio set on the next line lets the painter work in points;
    // without it the panel would fill just the top left quarter.
    QImage image(QSize(978, 292) * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    // Drives the time shown: tick 0 is `now`, tick 29 is 14.5 s later, and tick 30 is back at
    // `now`, however many iterations run.
    int tick = 0;
    for (auto _ : state) {
        // A tick within the same minute: the agenda comes from its cache.
        const Date at = now.addingSeconds((tick++ % 30) * 0.5);
        agenda.refresh(at);
        // New in each iteration so that the provider and balance lists start empty; a reused
        // object would gain 50 entries in both on every tick.
        WorkbenchMiniPanelData data;
        data.now = at;
        data.context = WorkbenchMiniContextData::make(context.glanceSource(), at, false);
        data.agenda = agenda.data();
        WorkbenchMiniDeviceData::Inputs device;
        device.snapshot = sources.snapshot;
        device.openedAt = now.addingSeconds(-600);
        device.history = sources.history;
        device.now = at;
        data.device = WorkbenchMiniDeviceData::make(device);
        data.providers = WorkbenchMiniAIData::makeAll(sources.summaries, {}, at, calendar);
        for (const auto &[provider, providerState] : sources.providers) {
            data.externalProviders.push_back(
                WorkbenchMiniExternalProviderData::make(provider, providerState, at, calendar));
            data.sourceKinds[provider.id] = provider.kind;
        }
        for (const auto &[balance, balanceState] : sources.balances)
            data.balances.push_back(WorkbenchMiniAPIBalanceData::make(balance, balanceState, at, calendar));
        view.setData(data);
        // Wipes the previous frame, which would otherwise show through wherever the panel is
        // translucent.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        // Draws the view straight into the image, without it having been shown. DrawChildren alone
        // leaves out DrawWindowBackground, so the window background is not filled in first.
        view.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        // Finishes the drawing before the pixels are read on the next line.
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["rebuilds"] = agenda.rebuildCount();
}

} // namespace

BENCHMARK(BM_MiniRefreshAndRepaint)->Unit(benchmark::kMillisecond);
