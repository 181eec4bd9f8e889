// The trend block of the processor, thermal and network detail pages: the header with its range choice and the
// chart below it.
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBHistoryChart.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/DesignKit/WBSymbolView.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DevicePage/DeviceModuleView.h"
#include "QuorvelDarireri/DeviceStatus/DeviceDetailKit.h"

#include <QHBoxLayout>

namespace QuorvelDarireri {

using Role = DeviceKitLabel::Role;

namespace {

/// A trend chart's place while no chart widget is given: the card keeps its height and draws nothing in it.
class ChartPlaceholder final : public QWidget
{
public:
    explicit ChartPlaceholder(int height) { setFixedHeight(height); }
};

} // namespace

QWidget *DeviceModuleView::trendHeader(const QString &title)
{
    auto *icon = new WBSymbolView(QStringLiteral("waveform.path.ecg"), 16, &ThemePalette::accent);
    auto *heading = new DeviceKitLabel(title, 13, Role::ink, QFont::Medium);
    QList<WBSelectOption> options{
        {5, QStringLiteral("最近 5 分钟")}, {30, QStringLiteral("最近 30 分钟")}, {60, QStringLiteral("最近 1 小时")}};
    auto *select = new WBSelect(QStringLiteral("趋势时间范围"), m_page->minutes(), options);
    select->setObjectName(QStringLiteral("device-trend-range"));
    select->setFixedWidth(146);
    connect(select, &WBSelect::selectionChanged, m_page,
            [this](const QVariant &value) { m_page->setMinutes(value.toInt()); });
    auto *header = new QWidget;
    auto *line = new QHBoxLayout(header);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(7);
    line->addWidget(icon);
    line->addWidget(heading);
    line->addStretch(1);
    line->addWidget(select);
    header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return header;
}

QWidget *DeviceModuleView::chart(DeviceDetailChart kind)
{
    const int height = WorkbenchEnvironment::of(this).page.deviceExpanded ? 260 : 190;
    QWidget *view = m_environment.chartFactory ? m_environment.chartFactory(kind, *m_page, height) : nullptr;
    if (!view) {
        const auto &model = m_page->model();
        switch (kind) {
        case DeviceDetailChart::cpu:
            view = new WBHistoryChart(model.history(), ZazovoruVoda::DeviceChartKind::cpu, m_page->minutes(), false,
                                      false, true);
            break;
        case DeviceDetailChart::network:
            view = new WBHistoryChart(model.history(), ZazovoruVoda::DeviceChartKind::network, m_page->minutes(), false,
                                      true, true);
            break;
        case DeviceDetailChart::thermal:
            view = new WBHistoryChart(model.thermalHistory(), ZazovoruVoda::DeviceChartKind::thermal, m_page->minutes(),
                                      false, false, true);
            break;
        }
    }
    if (!view)
        view = new ChartPlaceholder(height);
    view->setFixedHeight(height);
    // The chart spans the card.
    view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return view;
}

} // namespace QuorvelDarireri
