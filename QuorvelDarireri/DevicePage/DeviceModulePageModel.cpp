#include "QuorvelDarireri/DevicePage/DeviceModulePageModel.h"

#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"

#include "ZazovoruVoda/Device/DeviceDashboardLayout.h"
#include "ZazovoruVoda/Device/DeviceProcessExplorer.h"
#include "ZazovoruVoda/Device/DeviceRecordedTraffic.h"
#include "ZazovoruVoda/Device/SaturatingArithmetic.h"
#include "ZazovoruVoda/Foundation/ByteCount.h"

#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

using ZazovoruVoda::DeviceCardID;

namespace {

QString text(std::string_view value)
{
    return QString::fromUtf8(value.data(), qsizetype(value.size()));
}

} // namespace

DeviceModulePageModel::DeviceModulePageModel(DeviceStatusModel &model, DeviceModulePageInputs inputs, QObject *parent)
    : QObject(parent), m_model(&model), m_inputs(std::move(inputs)), m_drafts(new DeviceMonitoringDrafts(this))
{
    // Every figure the views show comes from the device model, so its changes are the page's changes.
    connect(&model, &DeviceStatusModel::changed, this, &DeviceModulePageModel::changed);
}

void DeviceModulePageModel::setMinutes(int minutes)
{
    if (minutes == m_minutes)
        return;
    m_minutes = minutes;
    Q_EMIT changed();
}

void DeviceModulePageModel::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    Q_EMIT changed();
}

void DeviceModulePageModel::setProcessOrder(ZazovoruVoda::DeviceProcessSort sort, bool ascending)
{
    m_processSort = sort;
    m_ascending = ascending;
    Q_EMIT changed();
}

std::optional<DeviceCardID> DeviceModulePageModel::requested() const
{
    return m_inputs.requestedDetail ? m_inputs.requestedDetail() : std::nullopt;
}

void DeviceModulePageModel::setDetail(std::optional<DeviceCardID> detail)
{
    const bool moved = detail != m_detail;
    m_detail = detail;
    // The host always knows the open detail, none while the dashboard shows.
    if (m_inputs.setRequestedDetail && requested() != m_detail)
        m_inputs.setRequestedDetail(m_detail);
    Q_EMIT changed();
    if (moved)
        Q_EMIT scrollToTopRequested();
}

void DeviceModulePageModel::appear()
{
    if (m_model)
        m_drafts->loadIfNeeded(*m_model);
    const auto request = requested();
    m_detailWasRequested = request.has_value();
    setDetail(request ? request : m_inputs.initialDetail);
}

void DeviceModulePageModel::requestedDetailChanged()
{
    const auto request = requested();
    if (request == m_detail)
        return;
    m_detailWasRequested = request.has_value();
    setDetail(request);
}

void DeviceModulePageModel::openCard(DeviceCardID card)
{
    if (card == DeviceCardID::network || card == DeviceCardID::traffic) {
        // Their figures live on the network monitor page.
        if (m_inputs.onOpenNetwork)
            m_inputs.onOpenNetwork();
        return;
    }
    setDetail(card);
}

void DeviceModulePageModel::closeDetail()
{
    const bool wasRequested = m_detailWasRequested;
    m_detailWasRequested = false;
    setDetail(std::nullopt);
    if (wasRequested && m_inputs.onCloseRequestedDetail)
        m_inputs.onCloseRequestedDetail();
}

void DeviceModulePageModel::openAllProcesses()
{
    setDetail(DeviceCardID::processes);
}

void DeviceModulePageModel::openProcessesByMemory()
{
    m_processSort = ZazovoruVoda::DeviceProcessSort::memory;
    m_ascending = false;
    setDetail(DeviceCardID::processes);
}

QString DeviceModulePageModel::pageIdentifier() const
{
    if (!m_detail)
        return QStringLiteral("qz.page.device");
    return QStringLiteral("qz.page.device.") + text(ZazovoruVoda::rawValue(*m_detail));
}

QString DeviceModulePageModel::dashboardSubtitle() const
{
    const double interval = m_model ? m_model->samplingInterval() : 0;
    const long long seconds = std::isfinite(interval) ? static_cast<long long>(std::trunc(interval)) : 0;
    return QStringLiteral("本机状态 · 每 %1 秒更新").arg(seconds);
}

std::optional<QString> DeviceModulePageModel::notice() const
{
    if (!m_model)
        return std::nullopt;
    if (m_model->layoutError())
        return m_model->layoutError();
    return m_model->lastError();
}

double DeviceModulePageModel::gridMinimumHeight(double viewportHeight) const
{
    double height = viewportHeight - kHeaderAllowance;
    if (notice())
        height -= kNoticeAllowance;
    return std::max(0.0, height);
}

void DeviceModulePageModel::reportGridHeight(double height)
{
    if (std::abs(height - m_gridHeight) <= 0.5)
        return;
    m_gridHeight = height;
    Q_EMIT changed();
}

bool DeviceModulePageModel::showsEmptyState() const
{
    if (!m_model)
        return true;
    const auto &cards = m_model->dashboardLayout().cards;
    return std::none_of(cards.begin(), cards.end(), [](const auto &card) { return card.visible; });
}

void DeviceModulePageModel::addFromEmptyState()
{
    m_editing = true;
    m_library = true;
    Q_EMIT changed();
}

std::vector<DeviceHeaderAction> DeviceModulePageModel::headerActions() const
{
    using Kind = DeviceHeaderAction::Kind;
    using Style = DeviceHeaderAction::Style;
    std::vector<DeviceHeaderAction> actions;
    if (m_editing) {
        if (m_model && m_model->undoLayout())
            actions.push_back({Kind::undo, QStringLiteral("撤销布局修改"), QStringLiteral("arrow.uturn.backward"),
                               Style::plain, QStringLiteral("device-layout-undo")});
        actions.push_back(
            {Kind::reset, QStringLiteral("恢复默认布局"), {}, Style::plain, QStringLiteral("device-layout-reset")});
        actions.push_back({Kind::addCard, QStringLiteral("添加卡片"), QStringLiteral("plus"), Style::plain, {}});
        actions.push_back({Kind::editToggle, QStringLiteral("完成"), QStringLiteral("checkmark"), Style::primary,
                           QStringLiteral("qz.action.device.edit")});
    } else {
        actions.push_back({Kind::dataSources, QStringLiteral("数据来源"), QStringLiteral("info.circle"), Style::plain,
                           QStringLiteral("device-data-sources")});
        actions.push_back({Kind::editToggle, QStringLiteral("编辑布局"), QStringLiteral("slider.horizontal.3"),
                           Style::plain, QStringLiteral("qz.action.device.edit")});
    }
    return actions;
}

void DeviceModulePageModel::trigger(DeviceHeaderAction::Kind action)
{
    using Kind = DeviceHeaderAction::Kind;
    switch (action) {
    case Kind::undo:
        if (m_model)
            m_model->undoLayoutChange();
        break;
    case Kind::reset:
        m_resetLayout = true;
        break;
    case Kind::addCard:
        m_library = true;
        break;
    case Kind::dataSources:
        m_sheet = DeviceSheet::of(DeviceSheet::Kind::sensors);
        break;
    case Kind::editToggle:
        m_editing = !m_editing;
        m_library = false;
        break;
    case Kind::temperature:
        m_temperatureOpen = true;
        break;
    case Kind::cleaning:
        if (m_inputs.onOpenCleaning)
            m_inputs.onOpenCleaning();
        break;
    case Kind::refresh:
        if (m_model)
            m_model->requestSample();
        break;
    }
    Q_EMIT changed();
}

std::vector<DeviceLibraryRow> DeviceModulePageModel::libraryRows() const
{
    std::vector<DeviceLibraryRow> rows;
    for (const auto &card : ZazovoruVoda::DeviceDashboardLayout::defaultCards()) {
        DeviceLibraryRow row{card.id, cardTitle(card.id), text(ZazovoruVoda::symbol(card.id)), false};
        if (m_model) {
            const auto &cards = m_model->dashboardLayout().cards;
            const auto found = std::find_if(cards.begin(), cards.end(),
                                            [&card](const auto &current) { return current.id == card.id; });
            row.shown = found != cards.end() && found->visible;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

void DeviceModulePageModel::addCard(DeviceCardID card)
{
    if (m_model)
        m_model->updateCard(card, [](ZazovoruVoda::DeviceCardPreference &preference) { preference.visible = true; });
    m_library = false;
    Q_EMIT changed();
}

void DeviceModulePageModel::closeLibrary()
{
    m_library = false;
    Q_EMIT changed();
}

void DeviceModulePageModel::confirmReset()
{
    if (m_model)
        m_model->applyLayout(ZazovoruVoda::DeviceDashboardLayout(ZazovoruVoda::DeviceDashboardLayout::defaultCards()));
    m_resetLayout = false;
    Q_EMIT changed();
}

void DeviceModulePageModel::cancelReset()
{
    m_resetLayout = false;
    Q_EMIT changed();
}

void DeviceModulePageModel::openSheet(DeviceSheet::Kind kind)
{
    m_sheet = DeviceSheet::of(kind);
    Q_EMIT changed();
}

void DeviceModulePageModel::openProcessSheet(const ZazovoruVoda::DeviceProcess &process)
{
    m_sheet = DeviceSheet::ofProcess(process);
    Q_EMIT changed();
}

void DeviceModulePageModel::dismissSheet()
{
    m_sheet.reset();
    Q_EMIT changed();
}

void DeviceModulePageModel::closeTemperature()
{
    m_temperatureOpen = false;
    Q_EMIT changed();
}

QString DeviceModulePageModel::cardTitle(DeviceCardID card)
{
    return text(ZazovoruVoda::title(card));
}

QString DeviceModulePageModel::detailSubtitle(DeviceCardID card) const
{
    switch (card) {
    case DeviceCardID::cpu: {
        if (!m_model || m_model->snapshot().physicalCPUCount < 1)
            return QStringLiteral("中央处理器的使用率与负载");
        const auto &snapshot = m_model->snapshot();
        return QString::fromStdString(snapshot.chipName) + QStringLiteral(" · ") +
               QString::number(snapshot.physicalCPUCount) + QStringLiteral(" 核中央处理器");
    }
    case DeviceCardID::thermal:
        return QStringLiteral("温度、风扇、电源状态与持续高温提醒");
    case DeviceCardID::network:
        return QStringLiteral("当前上传、下载速度与短期趋势");
    case DeviceCardID::traffic:
        return QStringLiteral("已记录流量、周期预算与额度提醒");
    case DeviceCardID::profile:
        return QStringLiteral("硬件配置与系统信息");
    case DeviceCardID::memory:
        return QStringLiteral("内存的使用、组成与压力");
    case DeviceCardID::storage:
        return QStringLiteral("启动磁盘、共享容器与卷信息");
    case DeviceCardID::processes:
        break;
    }
    return QStringLiteral("实时读数 · 固定顺序 · CPU 以整机能力为 100%");
}

std::optional<DeviceHeaderAction> DeviceModulePageModel::detailAction(DeviceCardID card) const
{
    using Kind = DeviceHeaderAction::Kind;
    using Style = DeviceHeaderAction::Style;
    switch (card) {
    case DeviceCardID::thermal:
        return DeviceHeaderAction{
            Kind::temperature, QStringLiteral("温度提醒"), QStringLiteral("bell"), Style::plain, {}};
    case DeviceCardID::storage:
        return DeviceHeaderAction{Kind::cleaning, QStringLiteral("空间清理"), QStringLiteral("internaldrive"),
                                  Style::primary, QStringLiteral("device-detail-open-cleaning")};
    case DeviceCardID::processes:
        return DeviceHeaderAction{
            Kind::refresh, QStringLiteral("刷新"), QStringLiteral("arrow.clockwise"), Style::plain, {}};
    default:
        return std::nullopt;
    }
}

QString DeviceModulePageModel::backTitle() const
{
    if (!m_detailWasRequested)
        return QStringLiteral("设备状态");
    const QString &title = m_inputs.requestedDetailReturnTitle;
    const QString prefix = QStringLiteral("返回");
    return title.startsWith(prefix) ? title.mid(prefix.size()) : title;
}

double DeviceModulePageModel::processPageHeight(double viewportHeight) const
{
    double height = viewportHeight - kHeaderAllowance;
    if (notice())
        height -= kNoticeAllowance;
    return std::clamp(height, 260.0, 650.0);
}

QString DeviceModulePageModel::interfaceSelectionTitle() const
{
    if (!m_model || !m_model->selectedInterfaceIDs())
        return QStringLiteral("自动 · 物理网络");
    const auto &ids = *m_model->selectedInterfaceIDs();
    if (ids.empty())
        return QStringLiteral("未选择接口");
    if (ids.size() == 1) {
        for (const auto &interface : m_model->interfaces()) {
            if (interface.id == ids.front())
                return QString::fromStdString(interface.label());
        }
        return QString::fromStdString(ids.front());
    }
    return QStringLiteral("已选 %1 个接口").arg(ids.size());
}

QString DeviceModulePageModel::todayTrafficText() const
{
    if (!m_model)
        return QStringLiteral("暂无记录");
    const auto summary =
        m_model->trafficSummary(ZazovoruVoda::DeviceBudgetPeriod::day, ZazovoruVoda::DeviceTrafficScope::all);
    const auto recorded = ZazovoruVoda::DeviceRecordedTraffic::period(summary);
    if (!recorded)
        return QStringLiteral("暂无记录");
    return QString::fromStdString(ZazovoruVoda::DeviceRecordedTraffic::text(recorded));
}

QString DeviceModulePageModel::coreComposition() const
{
    if (!m_model)
        return QStringLiteral("系统未提供");
    const auto &snapshot = m_model->snapshot();
    if (!snapshot.performanceCores || !snapshot.efficiencyCores)
        return QStringLiteral("系统未提供");
    return QStringLiteral("%1 个性能核 + %2 个能效核").arg(*snapshot.performanceCores).arg(*snapshot.efficiencyCores);
}

std::optional<double> DeviceModulePageModel::peakTemperature(bool gpu, ZazovoruVoda::Date now) const
{
    if (!m_model)
        return std::nullopt;
    std::optional<double> peak;
    const double window = m_minutes * 60.0;
    for (const auto &point : m_model->thermalHistory()) {
        const double age = now.secondsSinceReferenceDate - point.date.secondsSinceReferenceDate;
        if (age < 0 || age > window)
            continue;
        const auto value = gpu ? point.gpuTemperature : point.cpuTemperature;
        if (value && (!peak || *value > *peak))
            peak = value;
    }
    return peak;
}

std::vector<ZazovoruVoda::DeviceProcessGroup> DeviceModulePageModel::topMemoryGroups() const
{
    if (!m_model)
        return {};
    auto rows = ZazovoruVoda::DeviceProcessExplorer::groups(m_model->snapshot().processes, true,
                                                            ZazovoruVoda::DeviceProcessFilter::all, "",
                                                            ZazovoruVoda::DeviceProcessSort::memory, false)
                    .rows;
    if (rows.size() > 8)
        rows.resize(8);
    return rows;
}

std::vector<ZazovoruVoda::DeviceProcess> DeviceModulePageModel::topCPUProcesses() const
{
    if (!m_model)
        return {};
    auto processes =
        ZazovoruVoda::DeviceProcess::filtered(m_model->snapshot().processes, "", ZazovoruVoda::DeviceProcessSort::cpu);
    if (processes.size() > 3)
        processes.resize(3);
    return processes;
}

} // namespace QuorvelDarireri
