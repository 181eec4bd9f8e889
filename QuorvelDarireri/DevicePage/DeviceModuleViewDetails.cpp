// The detail pages of the device page, built from the page model on every change.
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBButtonStyle.h"
#include "QuorvelDarireri/DesignKit/WBCard.h"
#include "QuorvelDarireri/DesignKit/WBCheckbox.h"
#include "QuorvelDarireri/DesignKit/WBEmptyState.h"
#include "QuorvelDarireri/DesignKit/WBQuietButtonStyle.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchSymbol.h"
#include "QuorvelDarireri/DevicePage/DeviceModuleView.h"
#include "QuorvelDarireri/DeviceStatus/DeviceCardMeters.h"
#include "QuorvelDarireri/DeviceStatus/DeviceDetailKit.h"
#include "QuorvelDarireri/DeviceStatus/DeviceFormat.h"
#include "QuorvelDarireri/DeviceStatus/DeviceProcessIcons.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "QuorvelDarireri/DeviceStatus/DeviceThermalStatusBadge.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogFrame.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalPresenter.h"

#include "ZazovoruVoda/Device/DeviceThermalPresentation.h"
#include "ZazovoruVoda/Foundation/ByteCount.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QTimeZone>
#include <QVBoxLayout>
#include <cmath>
#include <set>

namespace QuorvelDarireri {

using ZazovoruVoda::DeviceCardID;
using Role = DeviceKitLabel::Role;

namespace {

QString qs(const std::string &text)
{
    return QString::fromStdString(text);
}

QString storageText(std::optional<std::uint64_t> bytes)
{
    return qs(ZazovoruVoda::ByteCount::formatted(bytes));
}

QWidget *stack(int spacing, const std::vector<QWidget *> &items)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    for (QWidget *item : items)
        column->addWidget(item);
    // Rows keep their own heights; room left over stays below them.
    column->addStretch(1);
    return box;
}

/// The usage level colour: secondary without a figure, red from 90, amber from 70, else green.
std::function<QColor(const ThemePalette &)> usageColor(std::optional<double> percent)
{
    return [percent](const ThemePalette &palette) {
        if (!percent || !std::isfinite(*percent) || *percent < 0)
            return palette.secondaryText();
        if (*percent >= 90)
            return palette.danger();
        if (*percent >= 70)
            return palette.warning();
        return palette.success();
    };
}

} // namespace

QWidget *DeviceModuleView::profileDetail()
{
    const auto &snapshot = m_page->model().snapshot();
    auto *hardware = new DeviceDetailCard(QStringLiteral("硬件信息"), QStringLiteral("laptopcomputer"), 12);
    hardware->addItem(new DeviceFact(QStringLiteral("设备名称"), qs(snapshot.deviceName)));
    hardware->addItem(new DeviceFact(QStringLiteral("型号标识符"), qs(snapshot.modelIdentifier)));
    hardware->addItem(new DeviceFact(QStringLiteral("芯片"), qs(snapshot.chipName)));
    hardware->addItem(new DeviceFact(
        QStringLiteral("CPU"),
        QStringLiteral("%1 核 · %2 个逻辑处理器").arg(snapshot.physicalCPUCount).arg(snapshot.logicalCPUCount)));
    auto *composition = new DeviceFact(QStringLiteral("核心构成"), m_page->coreComposition());
    composition->setObjectName(QStringLiteral("device-profile-core-composition"));
    hardware->addItem(composition);
    hardware->addItem(new DeviceFact(
        QStringLiteral("内存"), snapshot.memory ? DeviceFormat::bytes(snapshot.memory->total) : QStringLiteral("—")));
    const QStringList screens = m_environment.facts.screenNames ? m_environment.facts.screenNames() : QStringList();
    hardware->addItem(new DeviceFact(QStringLiteral("显示器"), screens.join(QStringLiteral("、"))));

    auto *system = new DeviceDetailCard(QStringLiteral("系统与存储"), QStringLiteral("internaldrive"), 12);
    const auto &disk = snapshot.disk;
    system->addItem(new DeviceFact(QStringLiteral("操作系统"),
                                   m_environment.facts.osVersion ? m_environment.facts.osVersion() : QString()));
    system->addItem(new DeviceFact(QStringLiteral("系统卷"), disk ? qs(disk->name) : QStringLiteral("暂无读数")));
    system->addItem(
        new DeviceFact(QStringLiteral("文件系统"), disk ? qs(disk->fileSystem) : QStringLiteral("暂无读数")));
    system->addItem(new DeviceFact(QStringLiteral("总容量"), disk ? storageText(disk->total) : QStringLiteral("—")));
    system->addItem(
        new DeviceFact(QStringLiteral("可用空间"), disk ? storageText(disk->available) : QStringLiteral("—")));
    system->addItem(new DeviceFact(QStringLiteral("运行时间"), DeviceFormat::duration(snapshot.uptime)));

    auto *columns = new DeviceDetailColumns(12, 0.5, 0);
    columns->addCard(hardware);
    columns->addCard(system);
    return stack(
        12, {columns,
             makeDeviceRuleHelp(
                 QStringLiteral("型号标识符是硬件厂商用来区分硬件机型的代码，不是系统版本。"
                                "性能核适合编译、渲染等繁重任务；能效核用较低功耗处理日常与后台任务，由系统自动分配。"
                                "设备信息来自本机系统，可读配置因机型而异。"),
                 true, QStringLiteral("device-detail-profile-notice"))});
}

QWidget *DeviceModuleView::cpuDetail()
{
    const auto &snapshot = m_page->model().snapshot();
    auto *usage = new DeviceDetailColumns(12, 0.5, 128.25);
    struct Reading
    {
        QString title;
        QString symbol;
        std::optional<double> value;
        int size;
        QString caption;
    };
    for (const Reading &reading : {Reading{QStringLiteral("当前使用率"), QStringLiteral("cpu"), snapshot.cpuPercent, 30,
                                           QStringLiteral("以全部 CPU 总算力为 100%")},
                                   Reading{QStringLiteral("用户进程"), QStringLiteral("macwindow"),
                                           snapshot.cpuUserPercent, 24, QStringLiteral("当前应用与后台任务")},
                                   Reading{QStringLiteral("系统"), QStringLiteral("gearshape"),
                                           snapshot.cpuSystemPercent, 24, QStringLiteral("系统内核与系统服务")}}) {
        auto *card = new DeviceDetailCard(reading.title, reading.symbol, 8);
        card->addItem(makeDeviceReading(DeviceFormat::percent(reading.value), reading.size));
        card->addItem(makeDeviceCaption(reading.caption));
        usage->addCard(card);
    }
    auto *trend = new WBCard(std::nullopt);
    trend->addContent(trendHeader(QStringLiteral("CPU 使用率趋势")));
    trend->addContent(chart(DeviceDetailChart::cpu));

    auto *processor = new DeviceDetailCard(QStringLiteral("处理器"), QStringLiteral("cpu"), 8,
                                           QStringLiteral("qz.device.detail.card.cpu-processor"));
    processor->addItem(new DeviceFact(QStringLiteral("芯片"), qs(snapshot.chipName)));
    processor->addItem(
        new DeviceFact(QStringLiteral("CPU 核心"), snapshot.physicalCPUCount >= 1
                                                       ? QStringLiteral("%1 核").arg(snapshot.physicalCPUCount)
                                                       : QStringLiteral("读取中")));
    processor->addItem(new DeviceFact(QStringLiteral("核心构成"), m_page->coreComposition()));
    auto *processes = new DeviceLinkedDetailCard(
        QStringLiteral("相关进程"), QStringLiteral("macwindow"), QStringLiteral("qz.device.detail.card.cpu-processes"),
        QStringLiteral("查看全部进程"), QStringLiteral("查看全部进程"), 0, [this] { m_page->openAllProcesses(); });
    processes->addItem(makeDevicePreviewHeader(QStringLiteral("名称"), QStringLiteral("CPU 占用")));
    for (const auto &process : m_page->topCPUProcesses()) {
        const QString path = process.executablePath ? qs(*process.executablePath) : QString();
        auto *name = new DeviceKitLabel(qs(process.displayName()), 12, Role::text);
        name->setToolTip(name->text());
        auto *figure = new DeviceKitLabel(DeviceFormat::percent(process.cpuPercent), 12, Role::text);
        figure->setMonospacedDigits();
        const QIcon icon = processIcon(process.application, path);
        auto *line = new QWidget;
        auto *cells = new QHBoxLayout(line);
        cells->setContentsMargins(0, 0, 0, 0);
        cells->setSpacing(8);
        cells->addWidget(new DeviceProcessIconView(icon, 16));
        cells->addWidget(name);
        cells->addStretch(1);
        cells->addWidget(figure);
        line->setFixedHeight(24);
        processes->addItem(line);
    }
    // Short content keeps the row at its 130-point reading height; more processes let it grow.
    auto *processorRow = new DeviceDetailColumns(12, 0.5, 130);
    processorRow->addCard(processor);
    processorRow->addCard(processes);
    return stack(12, {usage, trend, processorRow});
}

QWidget *DeviceModuleView::memoryDetail()
{
    const auto &memory = m_page->model().snapshot().memory;
    const auto figure = [&memory](std::uint64_t ZazovoruVoda::DeviceMemorySnapshot::*field) {
        return memory ? DeviceFormat::bytes((*memory).*field) : QStringLiteral("—");
    };
    auto *usage = new DeviceDetailCard(QStringLiteral("内存"), QStringLiteral("memorychip"), 8,
                                       QStringLiteral("qz.device.detail.card.memory-usage"));
    auto *total =
        new DeviceKitLabel(QStringLiteral("/ ") + figure(&ZazovoruVoda::DeviceMemorySnapshot::total), 11, Role::text);
    usage->addItem(makeDeviceRow(4, {makeDeviceReading(figure(&ZazovoruVoda::DeviceMemorySnapshot::used), 30), total}));
    std::vector<DeviceShareBar::Share> shares;
    if (memory && memory->total > 0) {
        const double whole = double(memory->total);
        shares = {{double(memory->application) / whole, [](const ThemePalette &p) { return p.accent(); }},
                  {double(memory->wired) / whole, [](const ThemePalette &p) { return p.info(); }},
                  {double(memory->compressed) / whole, [](const ThemePalette &p) { return p.warning(); }}};
    }
    auto *composition = new DeviceShareBar(shares, 5, nullptr, [](const ThemePalette &p) { return p.selectedFill(); });
    composition->setAccessibleName(memory ? QStringLiteral("应用 %1，固定 %2，压缩 %3，可用 %4")
                                                .arg(figure(&ZazovoruVoda::DeviceMemorySnapshot::application),
                                                     figure(&ZazovoruVoda::DeviceMemorySnapshot::wired),
                                                     figure(&ZazovoruVoda::DeviceMemorySnapshot::compressed),
                                                     figure(&ZazovoruVoda::DeviceMemorySnapshot::available))
                                          : QStringLiteral("内存构成暂无读数"));
    usage->addItem(composition);
    usage->addItem(makeDeviceRow(
        14, {makeDeviceLegendItem(QStringLiteral("应用"), figure(&ZazovoruVoda::DeviceMemorySnapshot::application),
                                  [](const ThemePalette &p) { return p.accent(); }),
             makeDeviceLegendItem(QStringLiteral("固定"), figure(&ZazovoruVoda::DeviceMemorySnapshot::wired),
                                  [](const ThemePalette &p) { return p.info(); }),
             makeDeviceLegendItem(QStringLiteral("压缩"), figure(&ZazovoruVoda::DeviceMemorySnapshot::compressed),
                                  [](const ThemePalette &p) { return p.warning(); }),
             makeDeviceLegendItem(QStringLiteral("可用"), figure(&ZazovoruVoda::DeviceMemorySnapshot::available),
                                  [](const ThemePalette &p) { return p.selectedFill(); })}));

    auto *pressure = new DeviceDetailCard(QStringLiteral("内存压力"), QStringLiteral("waveform.path.ecg"), 8,
                                          QStringLiteral("qz.device.detail.card.memory-pressure"));
    const auto level = memory ? memory->pressure : ZazovoruVoda::DevicePressure::unknown;
    auto *title = new DeviceKitLabel(DeviceFormat::pressureTitle(level), 17, Role::secondary, QFont::Medium);
    title->setObjectName(QStringLiteral("device-memory-pressure-title"));
    title->setColor([level](const ThemePalette &palette) { return deviceMemoryPressureTone(level, palette); });
    pressure->addItem(title);
    pressure->addItem(
        new DeviceKitLabel(QStringLiteral("交换 ") + DeviceFormat::bytes(memory ? memory->swapUsed : std::nullopt) +
                               QStringLiteral(" · 缓存文件 ") + figure(&ZazovoruVoda::DeviceMemorySnapshot::cached),
                           11, Role::text));
    pressure->addItem(
        makeDeviceCaption(level == ZazovoruVoda::DevicePressure::normal
                              ? QStringLiteral("系统会利用空闲内存做缓存，当前无需主动清空。")
                              : QStringLiteral("结合持续压力与交换空间判断，先保存工作，再按需复核应用。")));
    auto *columns = new DeviceDetailColumns(12, 11.0 / 21.0, 0);
    columns->addCard(usage);
    columns->addCard(pressure);

    auto *top = new DeviceLinkedDetailCard(
        QStringLiteral("内存占用最多"), QStringLiteral("macwindow"), QStringLiteral("qz.device.detail.card.memory-top"),
        QStringLiteral("查看全部进程"), QStringLiteral("查看全部进程"), 0, [this] { m_page->openProcessesByMemory(); });
    const auto cell = [](QWidget *widget, int width) {
        widget->setFixedWidth(width);
        if (auto *label = qobject_cast<QLabel *>(widget))
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return widget;
    };
    auto *header = makeDeviceRow(12,
                                 {new DeviceKitLabel(QStringLiteral("名称"), 11, Role::text),
                                  cell(new DeviceKitLabel(QStringLiteral("进程数"), 11, Role::text), 90),
                                  cell(new DeviceKitLabel(QStringLiteral("内存"), 11, Role::text), 90)},
                                 true);
    header->setFixedHeight(28);
    top->addItem(header);
    const auto groups = m_page->topMemoryGroups();
    if (groups.empty()) {
        auto *placeholder = new DeviceKitLabel(QStringLiteral("正在读取可访问的进程"), 11, Role::secondary);
        placeholder->setFixedHeight(36);
        top->addItem(placeholder);
    }
    for (const auto &group : groups) {
        std::optional<std::string> path;
        if (group.application)
            path = group.application->executablePath;
        else if (!group.processes.empty())
            path = group.processes.front().executablePath;
        const QIcon icon = processIcon(group.application, path ? qs(*path) : QString());
        auto *name = new DeviceKitLabel(qs(group.name), 12, Role::text);
        name->setToolTip(name->text());
        auto *count = new DeviceKitLabel(group.application ? QStringLiteral("%1 个进程").arg(group.processes.size())
                                                           : QStringLiteral("单个进程"),
                                         11, Role::secondary);
        auto *bytes = new DeviceKitLabel(DeviceFormat::bytes(group.residentBytes()), 12, Role::text);
        bytes->setMonospacedDigits();
        auto *line = makeDeviceRow(
            12, {makeDeviceRow(8, {new DeviceProcessIconView(icon, 20), name}), cell(count, 90), cell(bytes, 90)},
            true);
        line->setFixedHeight(36);
        top->addItem(line);
    }
    return stack(12, {columns, top});
}

QWidget *DeviceModuleView::thermalDetail()
{
    auto &model = m_page->model();
    const auto &snapshot = model.snapshot();
    const auto &rule = model.temperatureRule();
    const ZazovoruVoda::DeviceThermalPresentation status = snapshot.thermalPresentation(rule);
    auto *temperatures = new DeviceDetailColumns(12, 0.5, 128.25);
    struct Sensor
    {
        QString title;
        std::optional<double> value;
        ZazovoruVoda::DeviceThermalLevel level;
        double threshold;
    };
    for (const Sensor &sensor :
         {Sensor{QStringLiteral("CPU 温度"), snapshot.cpuTemperature, status.cpuLevel, rule.cpuThreshold},
          Sensor{QStringLiteral("GPU 温度"), snapshot.gpuTemperature, status.gpuLevel, rule.gpuThreshold}}) {
        auto *card = new DeviceDetailCard(sensor.title, QStringLiteral("thermometer.medium"), 8);
        auto *reading = makeDeviceReading(DeviceFormat::temperature(sensor.value), 30);
        const auto level = sensor.level;
        reading->setColor([level](const ThemePalette &palette) {
            return level == ZazovoruVoda::DeviceThermalLevel::normal ? palette.ink()
                                                                     : deviceThermalTone(level, palette);
        });
        card->addItem(reading);
        card->addItem(makeDeviceCaption(sensor.value ? QStringLiteral("提醒阈值 ") +
                                                           deviceThresholdText(sensor.threshold) + QStringLiteral("°C")
                                                     : QStringLiteral("暂无有效读数")));
        temperatures->addCard(card);
    }
    auto *state = new DeviceDetailCard(QStringLiteral("散热状态"), qs(status.symbol), 8);
    auto *badge = new DeviceThermalStatusBadge(status);
    state->addItem(makeDeviceRow(0, {badge}));
    state->addItem(new DeviceKitLabel(
        QStringLiteral("系统报告：") + DeviceFormat::thermalStateTitle(snapshot.thermalState), 11, Role::text));
    temperatures->addCard(state);

    auto *trend = new WBCard(std::nullopt);
    trend->addContent(trendHeader(QStringLiteral("温度趋势")));
    trend->addContent(chart(DeviceDetailChart::thermal));

    auto *fans = new DeviceDetailCard(QStringLiteral("风扇"), QStringLiteral("fan"), 8);
    if (snapshot.fanRPM && !snapshot.fanRPM->empty()) {
        int index = 1;
        for (const auto &rpm : *snapshot.fanRPM)
            fans->addItem(new DeviceFact(QStringLiteral("风扇 %1").arg(index++),
                                         rpm ? QStringLiteral("%1 RPM").arg(std::lround(*rpm)) : QStringLiteral("—")));
    } else {
        const auto reason = snapshot.unavailableReasons.find("fan");
        // In the text colour: the secondary one falls under 4.5:1 on the fan card's tint in the light looks.
        auto *note = new DeviceKitLabel(reason != snapshot.unavailableReasons.end() ? qs(reason->second)
                                                                                    : QStringLiteral("暂无读数"),
                                        11, Role::text);
        note->setWordWrap(true);
        fans->addItem(note);
    }
    fans->addItem(new DeviceFact(QStringLiteral("控制方式"), QStringLiteral("系统自动")));
    const auto now = ZazovoruVoda::Date::now();
    auto *peaks =
        new DeviceFact(QStringLiteral("CPU / GPU 峰值"),
                       DeviceFormat::temperature(m_page->peakTemperature(false, now)) + QStringLiteral(" / ") +
                           DeviceFormat::temperature(m_page->peakTemperature(true, now)));
    peaks->setObjectName(QStringLiteral("device-thermal-peaks"));
    fans->addItem(peaks);

    auto *power = new DeviceDetailCard(QStringLiteral("电池与供电"), QStringLiteral("battery.75percent"), 8);
    const auto &battery = snapshot.battery;
    if (battery)
        power->addItem(new DeviceKitLabel(QStringLiteral("%1% · %2")
                                              .arg(std::lround(battery->percent))
                                              .arg(battery->isCharging    ? QStringLiteral("正在充电")
                                                   : battery->isPluggedIn ? QStringLiteral("已接通电源")
                                                                          : QStringLiteral("使用电池")),
                                          13, Role::ink, QFont::Medium));
    else
        power->addItem(new DeviceKitLabel(QStringLiteral("交流电源"), 13, Role::ink, QFont::Medium));
    power->addItem(new DeviceFact(QStringLiteral("电池健康"), battery ? DeviceFormat::batteryCondition(battery->health)
                                                                      : QStringLiteral("无内置电池")));
    auto *cycles = new DeviceFact(QStringLiteral("循环计数"), battery && battery->cycleCount
                                                                  ? QString::number(*battery->cycleCount)
                                                                  : QStringLiteral("系统未提供"));
    cycles->setObjectName(QStringLiteral("device-battery-cycle-count"));
    power->addItem(cycles);
    const bool lowPower = m_environment.facts.lowPowerMode && m_environment.facts.lowPowerMode();
    power->addItem(
        new DeviceFact(QStringLiteral("低电量模式"), lowPower ? QStringLiteral("开启") : QStringLiteral("关闭")));
    auto *fanRow = new DeviceDetailColumns(12, 0.5, 0);
    fanRow->addCard(fans);
    fanRow->addCard(power);

    std::vector<QWidget *> items{temperatures, trend, fanRow};
    if (rule.notificationsEnabled && model.notificationPermission() != DeviceNotificationPermission::authorized) {
        auto *card = new DeviceDetailCard(QStringLiteral("通知权限"), QStringLiteral("bell"), 8,
                                          QStringLiteral("device-notification-status"));
        card->addItem(makeDeviceCaption(QStringLiteral("温度提醒已开启，但系统通知尚未允许。")));
        if (m_environment.facts.openNotificationSettings) {
            auto *open = new WBButton(QStringLiteral("打开通知设置"), WBButtonStyle());
            const auto action = m_environment.facts.openNotificationSettings;
            connect(open, &QAbstractButton::clicked, this, [action] { action(); });
            card->addItem(makeDeviceRow(0, {open}));
        }
        items.push_back(card);
    }
    return stack(12, items);
}

QIcon DeviceModuleView::processIcon(const std::optional<ZazovoruVoda::DeviceProcessApplication> &application,
                                    const QString &executablePath) const
{
    if (application && DeviceProcessIcons::source(application->iconName).kind != DeviceProcessIconSource::Kind::generic)
        return DeviceProcessIcons::icon(application);
    if (!executablePath.isEmpty() && m_environment.facts.processIcon) {
        const QIcon found = m_environment.facts.processIcon(executablePath);
        if (!found.isNull())
            return found;
    }
    return DeviceProcessIcons::generic();
}

QWidget *DeviceModuleView::networkDetail()
{
    auto &model = m_page->model();
    const auto &network = model.snapshot().network;
    const QString summary = m_page->interfaceSelectionTitle();
    auto *picker = new WBButton(summary, WBButtonStyle());
    picker->setLabel({summary, QString(), std::nullopt, std::nullopt});
    picker->setObjectName(QStringLiteral("device-network-interface-picker"));
    picker->setAccessibleName(QStringLiteral("当前网络接口：") + summary);
    picker->setToolTip(QStringLiteral("管理实时网卡；完整选择列表在接口设置中展示"));
    // One compact summary, however many interfaces it names.
    picker->setFixedWidth(174);
    connect(picker, &QAbstractButton::clicked, m_page,
            [this] { m_page->openSheet(DeviceSheet::Kind::networkOptions); });
    auto *interfaceLine =
        makeDeviceRow(0, {new DeviceKitLabel(QStringLiteral("当前网络接口"), 12, Role::text), picker}, true);

    auto *rates = new DeviceDetailColumns(12, 0.5, 0);
    auto *down = new DeviceDetailCard(QStringLiteral("下载速度"), QStringLiteral("arrow.down"), 8);
    down->addItem(makeDeviceReading(DeviceFormat::rate(network.downloadBytesPerSecond), 30));
    auto *up = new DeviceDetailCard(QStringLiteral("上传速度"), QStringLiteral("arrow.up"), 8);
    up->addItem(makeDeviceReading(DeviceFormat::rate(network.uploadBytesPerSecond), 30));
    rates->addCard(down);
    rates->addCard(up);

    auto *trend = new WBCard(QStringLiteral("网络速度趋势"), QStringLiteral("waveform.path.ecg"), 8);
    trend->addContent(chart(DeviceDetailChart::network));

    auto *info = new DeviceDetailCard(QStringLiteral("接口信息"), QStringLiteral("wifi"), 8);
    QStringList names;
    for (const auto &name : network.interfaceNames)
        names << qs(name);
    info->addItem(new DeviceFact(QStringLiteral("接口"),
                                 names.isEmpty() ? QStringLiteral("—") : names.join(QStringLiteral("、"))));
    const QString status = network.liveReadingStatus         ? qs(*network.liveReadingStatus)
                           : !network.downloadBytesPerSecond ? QStringLiteral("等待有效采样")
                                                             : QStringLiteral("正在采集");
    info->addItem(new DeviceFact(QStringLiteral("状态"), status));
    const double interval = model.samplingInterval();
    info->addItem(
        new DeviceFact(QStringLiteral("采样间隔"),
                       QStringLiteral("%1 秒").arg(std::isfinite(interval) ? (long long)std::trunc(interval) : 0)));
    auto *coverage = new WBButton(QStringLiteral("采集详情"), WBQuietButtonStyle());
    coverage->setObjectName(QStringLiteral("device-network-coverage"));
    connect(coverage, &QAbstractButton::clicked, m_page, [this] { m_page->openSheet(DeviceSheet::Kind::coverage); });
    info->addItem(makeDeviceRow(0, {coverage}));

    auto *traffic = new DeviceLinkedDetailCard(QStringLiteral("流量记录"), QStringLiteral("chart.bar"),
                                               QStringLiteral("qz.device.detail.card.network-traffic"),
                                               QStringLiteral("查看网络监控"), std::nullopt, 8, [this] {
                                                   if (m_page->inputs().onOpenNetwork)
                                                       m_page->inputs().onOpenNetwork();
                                               });
    traffic->addItem(new DeviceFact(QStringLiteral("今日已记录"), m_page->todayTrafficText()));
    traffic->addItem(
        makeDeviceCaption(QStringLiteral("周期记录与预算可在网络监控中查看。实时接口选择不改变物理网络账本。")));
    auto *infoRow = new DeviceDetailColumns(12, 0.5, 0);
    infoRow->addCard(info);
    infoRow->addCard(traffic);
    return stack(12, {interfaceLine, rates, trend, infoRow});
}

QWidget *DeviceModuleView::storageDetail()
{
    const auto &disk = m_page->model().snapshot().disk;
    const auto figure = [&disk](std::optional<std::uint64_t> value) {
        return disk ? storageText(value) : QStringLiteral("—");
    };
    const auto percent = disk ? disk->usedPercent() : std::nullopt;
    auto *usage =
        new DeviceDetailCard(disk && !disk->name.empty() ? qs(disk->name) : QStringLiteral("启动磁盘"),
                             QStringLiteral("internaldrive"), 8, QStringLiteral("qz.device.detail.card.storage-usage"));
    usage->addItem(makeDeviceCaption(QStringLiteral("已用空间")));
    auto *share = new DeviceKitLabel(disk ? DeviceFormat::usedShare(percent) : QStringLiteral("—"), 17, Role::custom,
                                     QFont::Medium);
    share->setColor(usageColor(percent));
    share->setMonospacedDigits();
    share->setObjectName(QStringLiteral("device-storage-percent"));
    usage->addItem(makeDeviceRow(
        4,
        {makeDeviceReading(figure(disk ? std::optional(disk->used) : std::nullopt), 30),
         new DeviceKitLabel(QStringLiteral("/ ") + figure(disk ? std::optional(disk->total) : std::nullopt), 11,
                            Role::text),
         share},
        false));
    std::vector<DeviceShareBar::Share> shares;
    // Shares of used + available, the base of the percentage: the root reserve is not the user's.
    if (const auto space = disk ? disk->space() : std::nullopt; space && space->used + space->available > 0) {
        const double whole = double(space->used) + double(space->available);
        shares = {{double(space->used) / whole, usageColor(percent)},
                  {double(disk->reclaimableEstimate.value_or(0)) / whole, [](const ThemePalette &p) {
                       QColor c = p.accent();
                       c.setAlphaF(0.34);
                       return c;
                   }}};
    }
    usage->addItem(new DeviceShareBar(shares, 8));
    usage->addItem(makeDeviceRow(
        14, {makeDeviceLegendItem(QStringLiteral("已用"), figure(disk ? std::optional(disk->used) : std::nullopt),
                                  usageColor(percent)),
             makeDeviceLegendItem(QStringLiteral("系统可回收（估算）"),
                                  figure(disk ? disk->reclaimableEstimate : std::nullopt),
                                  [](const ThemePalette &p) {
                                      QColor c = p.accent();
                                      c.setAlphaF(0.34);
                                      return c;
                                  }),
             makeDeviceLegendItem(QStringLiteral("立即空闲"), figure(disk ? disk->immediatelyFree : std::nullopt),
                                  [](const ThemePalette &p) {
                                      QColor c = p.accent();
                                      c.setAlphaF(0.2);
                                      return c;
                                  })}));
    usage->addItem(
        new DeviceFact(QStringLiteral("可用空间"), figure(disk ? std::optional(disk->available) : std::nullopt)));
    usage->addItem(new DeviceFact(QStringLiteral("总容量"), figure(disk ? std::optional(disk->total) : std::nullopt)));

    auto *volume = new DeviceDetailCard(QStringLiteral("卷信息"), QStringLiteral("internaldrive"), 8);
    volume->addItem(
        new DeviceFact(QStringLiteral("文件系统"), disk ? qs(disk->fileSystem) : QStringLiteral("暂无读数")));
    volume->addItem(new DeviceFact(QStringLiteral("挂载位置"),
                                   disk && disk->mountPoint ? qs(*disk->mountPoint) : QStringLiteral("暂无读数")));
    if (m_environment.facts.volumes)
        for (const auto &entry : m_environment.facts.volumes())
            volume->addItem(new DeviceFact(entry.name + QStringLiteral(" · ") + entry.format, entry.role));
    volume->addItem(new DeviceFact(
        QStringLiteral("磁盘读写"),
        QStringLiteral("读取 ") + DeviceFormat::rate(disk ? disk->readBytesPerSecond : std::nullopt) +
            QStringLiteral(" · 写入 ") + DeviceFormat::rate(disk ? disk->writeBytesPerSecond : std::nullopt)));
    auto *columns = new DeviceDetailColumns(12, 0.5, 218.0625);
    columns->addCard(usage);
    columns->addCard(volume);
    return stack(
        12, {columns,
             makeDeviceRuleHelp(
                 QStringLiteral(
                     "存储按十进制显示（1 GB = 10 亿字节），约 30 秒刷新。可用空间 = 立即空闲 + 系统可回收（估算）；"
                     "读不到估算时只计立即空闲。这里是启动卷的容量，不等于硬盘标称容量；系统可回收不是 Quorvel "
                     "可以删除的文件。"),
                 true, QStringLiteral("device-detail-storage-notice"))});
}

QWidget *DeviceModuleView::trafficDetail()
{
    auto *card = new WBCard(QStringLiteral("完整流量记录"), QStringLiteral("network"), 8);
    auto *text =
        new DeviceKitLabel(QStringLiteral("今日与周期流量、流量预算及历史记录已集中在网络监控中。"), 12, Role::text);
    text->setWordWrap(true);
    text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    card->addContent(text);
    auto *open = new WBButton(QStringLiteral("打开网络监控"), WBButtonStyle(true));
    open->setObjectName(QStringLiteral("device-traffic-open-network"));
    connect(open, &QAbstractButton::clicked, this, [this] {
        if (m_page->inputs().onOpenNetwork)
            m_page->inputs().onOpenNetwork();
    });
    card->addContent(makeDeviceRow(0, {open}));
    card->setObjectName(QStringLiteral("device-detail-body-traffic"));
    return card;
}

QWidget *DeviceModuleView::processDetail()
{
    if (!m_processExplorer && m_environment.processExplorerFactory)
        m_processExplorer = m_environment.processExplorerFactory(*m_page);
    QWidget *explorer = m_processExplorer.data();
    if (!explorer)
        explorer = new WBEmptyState(QStringLiteral("macwindow"), QStringLiteral("进程列表暂不可用"),
                                    QStringLiteral("进程浏览器尚未接入此页面。"));
    auto *frame = new QWidget;
    frame->setObjectName(QStringLiteral("device-detail-body-processes"));
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(explorer);
    frame->setFixedHeight(int(m_page->processPageHeight(viewportHeight())));
    return frame;
}

} // namespace QuorvelDarireri
