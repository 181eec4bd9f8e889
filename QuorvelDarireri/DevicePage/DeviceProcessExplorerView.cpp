#include "QuorvelDarireri/DevicePage/DeviceProcessExplorerView.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBEscapeRoute.h"
#include "QuorvelDarireri/DesignKit/WBRoundedSurface.h"
#include "QuorvelDarireri/DesignKit/WBSearchField.h"
#include "QuorvelDarireri/DesignKit/WBSegmentedChoice.h"
#include "QuorvelDarireri/DesignKit/WBSymbolView.h"
#include "QuorvelDarireri/DesignKit/WBTextField.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleChoice.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DevicePage/DeviceProcessActionDialog.h"
#include "QuorvelDarireri/DevicePage/DeviceProcessExplorerFilterColumn.h"
#include "QuorvelDarireri/DevicePage/DeviceProcessExplorerListView.h"
#include "QuorvelDarireri/DevicePage/DeviceProcessExplorerRowDelegate.h"
#include "QuorvelDarireri/DevicePage/DeviceProcessExplorerStyle.h"
#include "QuorvelDarireri/DevicePage/DeviceProcessListModel.h"
#include "QuorvelDarireri/DevicePage/DeviceProcessMenuButton.h"
#include "QuorvelDarireri/DevicePage/DeviceProcessPresentationModel.h"
#include "QuorvelDarireri/DevicePage/DeviceProcessRowAccessibility.h"
#include "QuorvelDarireri/DevicePage/DeviceRuledBar.h"
#include "QuorvelDarireri/DeviceStatus/DeviceProcessActionService.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogFrame.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchItemModalPresenter.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalPresenter.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTreeView>
#include <QVBoxLayout>
#include <cmath>

namespace QuorvelDarireri {
namespace {

/// The search box: the kit's field surface, whose rim (3:1 from what lies around it) shows where to type; a fill
/// alone hardly parted from the bar around it in any look.
class SearchBox final : public QWidget
{
public:
    explicit SearchBox(QWidget *parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        WBFieldSurface::paint(painter, QRectF(rect()), WorkbenchEnvironment::paletteOf(this));
    }
};

} // namespace

using ZazovoruVoda::DeviceProcess;
using ZazovoruVoda::DeviceProcessActionMode;
using ZazovoruVoda::DeviceProcessActionRequest;
using ZazovoruVoda::DeviceProcessFilter;
using ZazovoruVoda::DeviceProcessGroup;
using ZazovoruVoda::DeviceProcessSort;
using namespace DeviceProcessExplorerStyle;

DeviceProcessExplorerView::DeviceProcessExplorerView(DeviceProcessActionService &service,
                                                     std::function<void(const DeviceProcess &)> open,
                                                     std::function<void()> leave, QWidget *parent)
    : QWidget(parent), m_service(service), m_open(std::move(open)), m_leave(std::move(leave))
{
    setObjectName(QStringLiteral("qz.device.processes"));
    installDeviceProcessRowAccessibility();
    if (!m_open)
        m_open = [](const DeviceProcess &) {};
    if (!m_leave)
        m_leave = [] {};
    m_presentation = new DeviceProcessPresentationModel(this);
    m_listModel = new DeviceProcessListModel(this);
    // Rows offer actions as the service that carries them out sees the machine.
    m_listModel->setAvailabilityRule([identity = m_service.identity()](const std::string &name,
                                                                       const std::vector<DeviceProcess> &processes,
                                                                       bool wholeApplication) {
        return DeviceProcessActionAvailability::decide(name, processes, wholeApplication, identity.userID,
                                                       identity.processID, identity.applicationPath);
    });
    connect(m_presentation, &DeviceProcessPresentationModel::snapshotChanged, this,
            &DeviceProcessExplorerView::presentationChanged);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    m_filterColumn = new FilterColumn(*this);
    row->addWidget(m_filterColumn, 0, Qt::AlignTop);

    auto *main = new WBRoundedSurface(columnCardStyle(), this);
    m_main = main;
    auto *mainColumn = new QVBoxLayout(main);
    mainColumn->setContentsMargins(0, 0, 0, 0);
    mainColumn->setSpacing(0);
    row->addWidget(main, 1);

    // Top bar: search field and grouping switch.
    auto *topBar = new DeviceRuledBar(false, main);
    auto *top = new QHBoxLayout(topBar);
    top->setContentsMargins(12, 12, 12, 12);
    top->setSpacing(8);
    auto *searchBox = new SearchBox(topBar);
    searchBox->setObjectName(QStringLiteral("process-search-box"));
    searchBox->setFixedHeight(32);
    searchBox->setMinimumWidth(120);
    auto *searchRow = new QHBoxLayout(searchBox);
    searchRow->setContentsMargins(10, 0, 4, 0);
    searchRow->setSpacing(7);
    auto *glass = new WBSymbolView(QStringLiteral("magnifyingglass"), 13, &ThemePalette::secondaryText, searchBox);
    searchRow->addWidget(glass);
    m_search = new WBSearchField(WBSearchField::Look::bare, searchBox);
    m_search->setObjectName(QStringLiteral("process-search"));
    m_search->setPlaceholderText(QStringLiteral("搜索名称或 PID"));
    // The prompt is the only words the field has: a screen reader says it as the field's name, not only while empty.
    m_search->setAccessibleName(QStringLiteral("搜索名称或 PID"));
    m_search->setFont(pixelFont(font(), 12));
    m_search->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    m_search->installEventFilter(this);
    searchRow->addWidget(m_search, 1);
    m_clearSearch = WBButton::icon(QStringLiteral("xmark.circle.fill"), WBIconButtonStyle(28), searchBox);
    m_clearSearch->setAccessibleName(QStringLiteral("清除进程搜索"));
    m_clearSearch->setObjectName(QStringLiteral("process-search-clear"));
    searchRow->addWidget(m_clearSearch);
    connect(m_clearSearch, &QPushButton::clicked, this, [this] { setQuery(QString()); });
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString &text) { setQuery(text); });
    top->addWidget(searchBox, 1);
    // Two 65-point options, 2 apart inside 2 of padding: the switch is 136 points wide.
    m_mode = new WBSegmentedChoice(true, {{true, QStringLiteral("按应用")}, {false, QStringLiteral("按进程")}}, 65.0,
                                   QStringLiteral("process-display-mode"), std::nullopt, topBar);
    m_mode->setAccessibleName(QStringLiteral("进程显示方式"));
    if (m_mode->segments().size() == 2) {
        m_mode->segments()[0]->setObjectName(QStringLiteral("process-mode-applications"));
        m_mode->segments()[0]->setToolTip(QStringLiteral("按真实应用归属聚合；点击应用名称展开其进程"));
        m_mode->segments()[1]->setObjectName(QStringLiteral("process-mode-processes"));
        m_mode->segments()[1]->setToolTip(QStringLiteral("每个进程单独一行，不按应用分组"));
    }
    connect(m_mode, &WBSegmentedChoice::selectionChanged, this,
            [this](const QVariant &value) { setGrouped(value.toBool()); });
    top->addWidget(m_mode);
    mainColumn->addWidget(topBar);

    // Column header with the sort buttons.
    auto *headerBar = new DeviceRuledBar(false, main);
    headerBar->setFixedHeight(32);
    auto *header = new QHBoxLayout(headerBar);
    header->setContentsMargins(kPadding, 0, kPadding, 0);
    header->setSpacing(kSpacing);
    const struct
    {
        const char *title;
        DeviceProcessSort sort;
        int width;
    } columns[] = {{"进程名称", DeviceProcessSort::name, 0},
                   {"CPU", DeviceProcessSort::cpu, kCPUWidth},
                   {"内存", DeviceProcessSort::memory, kMemoryWidth},
                   {"PID", DeviceProcessSort::pid, kPIDWidth}};
    for (const auto &column : columns) {
        auto *cell = new WBButton(QString::fromUtf8(column.title), WBTextActionButtonStyle(), headerBar);
        cell->setProperty("quorvelSort", int(column.sort));
        cell->setAccessibleName(QStringLiteral("按") + QString::fromUtf8(column.title) + QStringLiteral("排序"));
        const DeviceProcessSort sort = column.sort;
        connect(cell, &QPushButton::clicked, this, [this, sort] { toggleSort(sort); });
        if (column.width > 0) {
            auto *holder = new QWidget(headerBar);
            holder->setFixedWidth(column.width);
            auto *holderRow = new QHBoxLayout(holder);
            holderRow->setContentsMargins(0, 0, 0, 0);
            holderRow->addStretch();
            holderRow->addWidget(cell);
            header->addWidget(holder);
        } else {
            header->addWidget(cell);
            header->addStretch(1);
        }
        m_headerCells.push_back(cell);
    }
    header->addSpacing(kActionWidth);
    mainColumn->addWidget(headerBar);

    // The list, or the empty state.
    m_listStack = new QStackedWidget(main);
    m_list = new ListView(*this);
    m_list->setModel(m_listModel);
    m_list->setItemDelegate(new RowDelegate(*this));
    m_listStack->addWidget(m_list);
    auto *empty = new QWidget(main);
    auto *emptyColumn = new QVBoxLayout(empty);
    emptyColumn->setContentsMargins(0, 28, 0, 28);
    emptyColumn->setSpacing(9);
    auto *emptyGlass = new WBSymbolView(QStringLiteral("magnifyingglass"), 22, &ThemePalette::secondaryText, empty);
    m_emptyTitle = new QLabel(QStringLiteral("没有匹配的应用或进程"), empty);
    m_emptyTitle->setFont(pixelFont(font(), 13, QFont::Medium));
    m_emptyTitle->setAlignment(Qt::AlignCenter);
    m_emptyText = new QLabel(empty);
    m_emptyText->setObjectName(QStringLiteral("process-empty-text"));
    m_emptyText->setFont(pixelFont(font(), 11));
    m_emptyText->setAlignment(Qt::AlignCenter);
    m_showAll = new WBButton(QStringLiteral("显示全部进程"), WBButtonStyle(false, false, true), empty);
    m_showAll->setObjectName(QStringLiteral("process-show-all"));
    connect(m_showAll, &QPushButton::clicked, this, [this] { resetNarrowing(); });
    emptyColumn->addWidget(emptyGlass, 0, Qt::AlignHCenter);
    emptyColumn->addWidget(m_emptyTitle);
    emptyColumn->addWidget(m_emptyText);
    emptyColumn->addWidget(m_showAll, 0, Qt::AlignHCenter);
    emptyColumn->addStretch();
    m_listStack->addWidget(empty);
    mainColumn->addWidget(m_listStack, 1);

    // Footer with the counts and the re-sort button.
    auto *footerBar = new DeviceRuledBar(true, main);
    footerBar->setFixedHeight(34);
    auto *footer = new QHBoxLayout(footerBar);
    footer->setContentsMargins(kPadding, 0, kPadding, 0);
    footer->setSpacing(6);
    m_counts = new QLabel(footerBar);
    m_counts->setObjectName(QStringLiteral("process-counts"));
    m_counts->setFont(pixelFont(font(), 11));
    footer->addWidget(m_counts);
    footer->addStretch();
    auto *resort = new WBButton(QStringLiteral("重新排序"), WBQuietButtonStyle(), footerBar);
    resort->setObjectName(QStringLiteral("process-resort"));
    connect(resort, &QPushButton::clicked, this, [this] { resortRows(); });
    footer->addWidget(resort);
    mainColumn->addWidget(footerBar);

    // The result of the last action.
    m_banner = new QWidget(main);
    auto *bannerRow = new QHBoxLayout(m_banner);
    bannerRow->setContentsMargins(12, 12, 12, 12);
    bannerRow->setSpacing(6);
    m_bannerText = new QLabel(m_banner);
    m_bannerText->setObjectName(QStringLiteral("process-action-result"));
    m_bannerText->setWordWrap(true);
    m_bannerText->setFont(pixelFont(font(), 11));
    m_bannerText->setMaximumHeight(QFontMetrics(m_bannerText->font()).lineSpacing() * 3);
    m_bannerText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    bannerRow->addWidget(m_bannerText, 1);
    auto *closeBanner = WBButton::icon(QStringLiteral("xmark"), WBIconButtonStyle(28), m_banner);
    closeBanner->setAccessibleName(QStringLiteral("关闭操作结果"));
    closeBanner->setObjectName(QStringLiteral("process-action-result-close"));
    connect(closeBanner, &QPushButton::clicked, this, [this] { closeActionMessage(); });
    bannerRow->addWidget(closeBanner, 0, Qt::AlignTop);
    m_banner->hide();
    mainColumn->addWidget(m_banner);

    m_menuButton = new DeviceProcessMenuButton(m_list->viewport());
    m_menuButton->hide();
    m_menuButton->installEventFilter(this);
    connect(m_menuButton, &DeviceProcessMenuButton::menuOpenChanged, this, &DeviceProcessExplorerView::menuOpenChanged);
    // The one button serves the row it is drawn on: when the rows under it change (a search, a filter, a new reading,
    // a group opened or the list scrolled), it goes with the row now there, or away with the row that left.
    m_menuButton->setBeforeOpening([this] { return followRowUnderMenuButton(); });
    const auto follow = [this] { followRowUnderMenuButton(); };
    connect(m_listModel, &QAbstractItemModel::modelReset, this, follow);
    connect(m_listModel, &QAbstractItemModel::layoutChanged, this, follow);
    connect(m_listModel, &QAbstractItemModel::rowsInserted, this, follow);
    connect(m_listModel, &QAbstractItemModel::rowsRemoved, this, follow);
    connect(m_listModel, &QAbstractItemModel::dataChanged, this, follow);
    connect(m_list, &QTreeView::expanded, this, follow);
    connect(m_list, &QTreeView::collapsed, this, follow);
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, follow);

    m_dialogPresenter = new WorkbenchItemModalPresenter<PendingRequest>(this, [this](const PendingRequest &pending) {
        auto *dialog = new DeviceProcessActionDialog(
            pending.request,
            [this] {
                m_actionRequest.reset();
                m_dialog.clear();
                m_dialogPresenter->setItem(std::nullopt);
            },
            [this] {
                if (!m_actionRequest)
                    return;
                const DeviceProcessActionRequest &current = m_actionRequest->request;
                DeviceProcessActionRequest forced(current.name, current.processes, DeviceProcessActionMode::force,
                                                  current.wholeApplication);
                m_actionRequest = PendingRequest{forced.id(), forced};
                m_dialogPresenter->setItem(m_actionRequest);
            },
            [this](const DeviceProcessActionRequest &request) { perform(request); });
        m_dialog = dialog;
        return dialog;
    });
    m_dialogPresenter->setOnDismiss([this] {
        m_actionRequest.reset();
        m_dialog.clear();
    });
    m_protectionPresenter = new WorkbenchModalPresenter(
        this, [this] { return makeProtectionNote(); }, 440);
    connect(m_protectionPresenter, &WorkbenchModalPresenter::presentedChanged, this, [this](bool presented) {
        if (!presented)
            m_processProtection.reset();
    });

    // The explorer's own controls are drawn without outlines: a dense list of flat cells and quiet buttons. Set once
    // its content exists, whose widgets the news reaches (and the chrome it refreshes).
    WorkbenchEnvironment::setControlBorders(this, false);
    refreshChrome();
    feedPresentation(false);
}

DeviceProcessExplorerView::~DeviceProcessExplorerView() = default;

QTreeView *DeviceProcessExplorerView::listView() const
{
    return m_list;
}

DeviceProcessActionDialog *DeviceProcessExplorerView::actionDialog() const
{
    return m_dialog;
}

WorkbenchDialogFrame *DeviceProcessExplorerView::protectionNote() const
{
    return m_protectionNote;
}

DeviceProcessExplorerView *
DeviceProcessExplorerView::forDeviceModel(DeviceStatusModel &model, DeviceProcessActionService &service,
                                          std::function<void(const DeviceProcess &)> open, std::function<void()> leave,
                                          QString query, DeviceProcessSort sort, bool ascending, QWidget *parent)
{
    auto *view = new DeviceProcessExplorerView(service, std::move(open), std::move(leave), parent);
    view->setQuery(query);
    view->setSort(sort, ascending);
    const auto read = [view, &model] {
        const auto &snapshot = model.snapshot();
        // A reading that did not change the processes starts no projection.
        if (snapshot.processes != *view->m_processes || snapshot.processTotalCount != view->m_systemCount)
            view->setReading(snapshot.processes, snapshot.processTotalCount);
    };
    read();
    connect(&model, &DeviceStatusModel::changed, view, read);
    return view;
}

void DeviceProcessExplorerView::setReading(std::vector<DeviceProcess> processes, std::int64_t systemCount)
{
    // A hold that only the pointer's position kept (the desktop sent no enter after a menu) ends with the first
    // reading after the pointer went, since no leave will come either.
    if (m_pointerFoundByPosition && m_menuButton->activeMenu() == nullptr && !pointerRestsOnList()) {
        m_pointerOverList = false;
        m_pointerFoundByPosition = false;
        updateRowHold();
    }
    m_processes = std::make_shared<const std::vector<DeviceProcess>>(std::move(processes));
    m_systemCount = systemCount;
    feedPresentation(false);
    refreshChrome();
}

void DeviceProcessExplorerView::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    if (m_search->text() != query)
        m_search->setText(query);
    Q_EMIT queryChanged(query);
    feedPresentation(false);
    applyExpansion();
    refreshChrome();
}

void DeviceProcessExplorerView::setSort(DeviceProcessSort sort, bool ascending)
{
    if (sort == m_sort && ascending == m_ascending)
        return;
    m_sort = sort;
    m_ascending = ascending;
    Q_EMIT sortChanged(sort, ascending);
    feedPresentation(false);
    refreshChrome();
}

void DeviceProcessExplorerView::toggleSort(DeviceProcessSort column)
{
    if (column == m_sort)
        setSort(column, !m_ascending);
    else
        setSort(column, column == DeviceProcessSort::name || column == DeviceProcessSort::pid);
}

void DeviceProcessExplorerView::setFilter(DeviceProcessFilter filter)
{
    if (filter == m_filter)
        return;
    m_filter = filter;
    feedPresentation(false);
    refreshChrome();
}

void DeviceProcessExplorerView::setGrouped(bool grouped)
{
    if (grouped == m_grouped)
        return;
    m_grouped = grouped;
    m_mode->setSelection(grouped);
    feedPresentation(false);
    refreshChrome();
}

void DeviceProcessExplorerView::resetNarrowing()
{
    m_filter = DeviceProcessFilter::all;
    setQuery(QString());
    feedPresentation(false);
    refreshChrome();
}

bool DeviceProcessExplorerView::narrowing() const
{
    return m_filter != DeviceProcessFilter::all || !m_query.isEmpty();
}

void DeviceProcessExplorerView::resortRows()
{
    m_pendingResort = true;
    feedPresentation(true);
}

void DeviceProcessExplorerView::toggleGroup(const std::string &id)
{
    if (!m_expandedGroups.erase(id))
        m_expandedGroups.insert(id);
    applyExpansion();
}

void DeviceProcessExplorerView::feedPresentation(bool resetOrder)
{
    const std::string query = m_query.toStdString();
    const DeviceProcessPresentationKey key(*m_processes, m_grouped, m_filter, query, m_sort, m_ascending);
    // Only a change of the key (or the re-sort button) starts a projection; hover and modals never do.
    if (!resetOrder && m_fed && m_lastKey && *m_lastKey == key)
        return;
    m_fed = true;
    m_lastKey = key;
    m_presentation->update(m_processes, m_grouped, m_filter, query, m_sort, m_ascending, resetOrder);

    // Changing the filter, the search or the grouping brings the list back to its top; nothing else moves it.
    const std::string scrollKey = rawName(m_filter).toStdString() + "|" + query + "|" + (m_grouped ? "true" : "false");
    if (scrollKey != m_scrollKey) {
        m_scrollKey = scrollKey;
        m_list->verticalScrollBar()->setValue(0);
    }
}

void DeviceProcessExplorerView::presentationChanged()
{
    const auto &displayed = m_presentation->displayedKey();
    const bool optionsChanged = !m_appliedOptions || !displayed || !displayed->hasSameOptions(*m_appliedOptions) ||
                                m_presentation->snapshot().grouped != m_appliedGrouped;
    if (displayed)
        m_appliedOptions = *displayed;
    m_appliedGrouped = m_presentation->snapshot().grouped;
    const int scroll = m_list->verticalScrollBar()->value(), resets = m_listModel->resetCount();
    m_listModel->apply(m_presentation->sharedSnapshot(), optionsChanged || m_pendingResort);
    m_pendingResort = false;
    applyExpansion();
    if (m_listModel->resetCount() != resets)
        m_list->doItemsLayout(); // a reset model's scroller has no range until its rows are laid out
    m_list->verticalScrollBar()->setValue(scroll);
    refreshChrome();
}

void DeviceProcessExplorerView::applyExpansion()
{
    const bool allOpen = !m_query.isEmpty();
    const int rows = m_listModel->rowCount();
    for (int row = 0; row < rows; ++row) {
        const QModelIndex index = m_listModel->index(row, 0);
        if (!m_listModel->isGroupHeader(index))
            continue;
        const bool open = allOpen || m_expandedGroups.count(m_listModel->groupAt(index)->id) > 0;
        if (m_list->isExpanded(index) != open)
            m_list->setExpanded(index, open);
    }
}

QLineEdit *DeviceProcessExplorerView::searchField() const
{
    return m_search;
}

QString DeviceProcessExplorerView::countsText() const
{
    const auto &snapshot = m_presentation->snapshot();
    if (snapshot.grouped)
        return QString::number(snapshot.rows.size()) + QStringLiteral(" 组 · 含 ") +
               QString::number(snapshot.matchingCount) + QStringLiteral(" 个进程");
    return QString::number(snapshot.matchingCount) + QStringLiteral(" 个进程");
}

QString DeviceProcessExplorerView::countsToolTip() const
{
    const std::int64_t read = std::int64_t(m_processes->size());
    return QStringLiteral("已读取 ") + QString::number(read) + QStringLiteral(" / ") +
           QString::number(std::max(m_systemCount, read)) + QStringLiteral(" 项；未读取 ") +
           QString::number(std::max<std::int64_t>(m_systemCount - read, 0)) + QStringLiteral(" 项");
}

QString DeviceProcessExplorerView::emptyStateText() const
{
    if (!m_presentation->snapshot().rows.empty())
        return {};
    return narrowing() ? QStringLiteral("更换筛选条件，或搜索其他名称与 PID。")
                       : QStringLiteral("当前尚未读到可访问的进程。");
}

int DeviceProcessExplorerView::filterColumnWidth() const
{
    return width() < 800 ? 145 : 166;
}

void DeviceProcessExplorerView::refreshChrome()
{
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    m_filterColumn->setFixedWidth(filterColumnWidth());
    m_filterColumn->refresh(m_presentation->snapshot());
    m_clearSearch->setVisible(!m_query.isEmpty());
    for (WBButton *cell : m_headerCells) {
        const auto sort = DeviceProcessSort(cell->property("quorvelSort").toInt());
        WBButtonLabel label = cell->label();
        const QString symbol =
            sort == m_sort ? (m_ascending ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down")) : QString();
        // Setting a label lays the button out again; most refreshes change none of them.
        if (label.symbol != symbol || !label.color || *label.color != palette.text() || !label.font) {
            label.symbol = symbol;
            label.font = pixelFont(font(), 11);
            label.color = palette.text();
            cell->setLabel(label);
        }
        WorkbenchAccessibleChoice::setValue(
            cell, sort == m_sort ? (m_ascending ? QStringLiteral("升序") : QStringLiteral("降序")) : QString());
    }
    const bool empty = m_presentation->snapshot().rows.empty();
    m_listStack->setCurrentIndex(empty ? 1 : 0);
    m_emptyText->setText(emptyStateText());
    m_showAll->setVisible(narrowing());
    setTextColor(m_emptyTitle, palette.ink());
    setTextColor(m_emptyText, palette.secondaryText());
    setTextColor(m_search, palette.ink());
    // The hint is the look's secondary text: the application's own placeholder colour is the stock half-faded
    // ink, which on the search box's fill reads at barely over 1:1 in the dark looks.
    if (QPalette field = m_search->palette(); field.color(QPalette::PlaceholderText) != palette.secondaryText()) {
        field.setColor(QPalette::PlaceholderText, palette.secondaryText());
        m_search->setPalette(field);
    }
    m_counts->setText(countsText());
    m_counts->setToolTip(countsToolTip());
    setTextColor(m_counts, palette.text());
    // The result appears while the focus goes back to the row that asked: said at once, wherever the focus is.
    DarireriAccessibility::setAlertText(m_banner, m_actionMessage.value_or(QString()));
    m_banner->setVisible(m_actionMessage.has_value());
    if (m_actionMessage) {
        m_bannerText->setText(*m_actionMessage);
        setTextColor(m_bannerText, m_actionFailed ? palette.warning() : palette.text());
    }
    m_list->viewport()->update();
}

void DeviceProcessExplorerView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_filterColumn->setFixedWidth(filterColumnWidth());
}

bool DeviceProcessExplorerView::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    // Colours of labels follow the look the page is shown in.
    if (event->type() == WorkbenchEnvironment::changeEventType())
        refreshChrome();
    return handled;
}

bool DeviceProcessExplorerView::eventFilter(QObject *watched, QEvent *event)
{
    // An Escape the search field does not take (it clears its own text) leaves the explorer.
    if (watched == m_search && event->type() == QEvent::KeyPress && isPlainEscape(*static_cast<QKeyEvent *>(event)) &&
        !m_search->takesEscape(*static_cast<QKeyEvent *>(event))) {
        m_leave();
        return true;
    }
    // The "···" button lies on the list: after its menu closed the desktop may tell only the button that the pointer
    // came back, and later that it went.
    if (watched == m_menuButton && (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
        m_pointerOverList = event->type() == QEvent::Enter || pointerRestsOnList();
        m_pointerFoundByPosition = false;
        updateRowHold();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace QuorvelDarireri
