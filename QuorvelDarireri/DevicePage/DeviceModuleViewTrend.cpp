// The trend block of the processor, thermal and network detail pages: the header with its range choice and the
// chart below it.
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBHistoryChart.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/DesignKit/WBSymbolView.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DevicePage/DeviceModuleView.h"
#include "QuorvelDarireri/DeviceStatus/DeviceDetailKit.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>
#include <memory>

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

// The header never touches the chart. A choice goes to the page model through setMinutes, and the
// updater that chart() registers later sees that the range differs from the one its chart was
// built with.
QWidget *DeviceModuleView::trendHeader(const QString &title)
{
    auto *icon = new WBSymbolView(QStringLiteral("waveform.path.ecg"), 16, &ThemePalette::accent);
    auto *heading = new DeviceKitLabel(title, 13, Role::ink, QFont::Medium);
    // The option values are minutes, the same unit as m_page->minutes(), which preselects the
    // current range. Choosing the middle entry therefore calls setMinutes(30).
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
    // The stretch takes the spare width, so the title stays at the left and the range choice at
    // the right edge.
    line->addStretch(1);
    line->addWidget(select);
    header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return header;
}

// Tries the environment's factory first, then the built-in chart, then the placeholder, so the
// result is never null. The widget has no parent yet; chart() gives it one by adding it to the
// slot's layout.
QWidget *DeviceModuleView::makeChartView(DeviceDetailChart kind)
{
    // Read when a chart is made, so a chart that already stands keeps its height until it is made
    // anew.
    const int height = WorkbenchEnvironment::of(this).page.deviceExpanded ? 260 : 190;
    QWidget *view = m_environment.chartFactory ? m_environment.chartFactory(kind, *m_page, height) : nullptr;
    // A factory that returns null for a kind falls back to the built-in chart for that kind.
    if (!view) {
        const auto &model = m_page->model();
        // Processor and network charts draw from the same history and differ by the kind they are
        // given; the thermal chart has a history of its own.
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
        // A factory's widget skips this block, so the clock reaches just the charts built here.
        if (auto *chart = qobject_cast<WBHistoryChart *>(view))
            chart->setClock(m_environment.clock);
    }
    if (!view)
        view = new ChartPlaceholder(height);
    // Repeated for every source, since a factory may return a widget that ignored the height it
    // was given.
    view->setFixedHeight(height);
    // The chart spans the card.
    view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return view;
}

// Returns a slot that keeps its place in the card while the chart inside it may be replaced. The
// updater registered below does the replacing or feeds the present chart new points.
QWidget *DeviceModuleView::chart(DeviceDetailChart kind)
{
    auto *slot = new QWidget;
    slot->setObjectName(QStringLiteral("device-trend-chart"));
    auto *column = new QVBoxLayout(slot);
    column->setContentsMargins(0, 0, 0, 0);
    slot->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    struct Shown
    {
        // Becomes null by itself if the chart is destroyed elsewhere, which the updater takes as a
        // reason to build another.
        QPointer<QWidget> view;
        int minutes = 0;
    };
    // Shared with the updater, which runs long after this call has returned and must remember
    // which range the present chart was built for.
    auto shown = std::make_shared<Shown>(Shown{makeChartView(kind), m_page->minutes()});
    column->addWidget(shown->view);
    // A sample hands the chart its new points, so a pointer resting over it keeps its readout; another range
    // makes the chart anew.
    m_updates.add([this, slot = QPointer<QWidget>(slot), kind, shown] {
        // The slot can be destroyed while its updater is still registered; from then on the
        // updater does nothing.
        if (!slot)
            return;
        // With a chart built for 5 minutes and a page now set to 30, the values differ and the
        // chart is rebuilt; with 5 and 5 it just gets new points.
        if (!shown->view || shown->minutes != m_page->minutes()) {
            // Deleting the widget also takes it out of the layout, so the old and new charts never
            // share the slot. If the view is already gone this deletes null, which does nothing.
            delete shown->view.data();
            shown->view = makeChartView(kind);
            shown->minutes = m_page->minutes();
            slot->layout()->addWidget(shown->view);
            // The new chart was built from the current history, so it needs no setPoints in this
            // round.
            return;
        }
        // Placeholders and factory widgets of another type fail this cast and are left as they
        // are.
        if (auto *history = qobject_cast<WBHistoryChart *>(shown->view.data()))
            history->setPoints(kind == DeviceDetailChart::thermal ? m_page->model().thermalHistory()
                                                                  : m_page->model().history());
    });
    return slot;
}

} // namespace QuorvelDarireri
