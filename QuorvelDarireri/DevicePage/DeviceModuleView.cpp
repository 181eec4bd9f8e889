#include "QuorvelDarireri/DevicePage/DeviceModuleView.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBButtonStyle.h"
#include "QuorvelDarireri/DesignKit/WBContentPopup.h"
#include "QuorvelDarireri/DesignKit/WBPageHeader.h"
#include "QuorvelDarireri/DesignKit/WBSymbolView.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchFocusRing.h"
#include "QuorvelDarireri/DesignKit/WorkbenchSymbol.h"
#include "QuorvelDarireri/DevicePage/DeviceCardContent.h"
#include "QuorvelDarireri/DevicePage/DeviceDashboardTile.h"
#include "QuorvelDarireri/DevicePage/DeviceDashboardView.h"
#include "QuorvelDarireri/DevicePage/DeviceDialog.h"
#include "QuorvelDarireri/DevicePage/DeviceTemperatureDialog.h"
#include "QuorvelDarireri/DeviceStatus/DeviceDetailKit.h"
#include "QuorvelDarireri/DeviceStatus/DeviceSheetView.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalPresenter.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollBar>
#include <QTimeZone>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace QuorvelDarireri {

using ZazovoruVoda::DeviceCardID;

namespace {

constexpr double kDialogWidth = 470;

WBButton *makeButton(const QString &title, const QString &symbol, bool primary, QWidget *parent = nullptr)
{
    auto *button = new WBButton(title, primary ? WBButtonStyle(true) : WBButtonStyle(), parent);
    if (!symbol.isEmpty())
        button->setLabel({title, symbol, std::nullopt, std::nullopt});
    return button;
}

/// A row with a 1-point separator over its bottom edge.
class SeparatedRow final : public QWidget
{
public:
    explicit SeparatedRow(bool top) : m_top(top) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const double y = m_top ? 0 : height() - 1;
        painter.fillRect(QRectF(0, y, width(), 1), WorkbenchEnvironment::paletteOf(this).separator());
    }

private:
    bool m_top;
};

} // namespace

DeviceModuleView::DeviceModuleView(DeviceStatusModel &model, DeviceModulePageInputs inputs,
                                   DeviceModuleViewEnvironment environment, QWidget *parent)
    : QWidget(parent), m_page(new DeviceModulePageModel(model, std::move(inputs), this)),
      m_environment(std::move(environment))
{
    setObjectName(QStringLiteral("qz.page.device"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scroll = new WorkbenchScrollView(nullptr, Qt::Vertical, true, this);
    // The page's scroller is no Tab stop of its own, which would say nothing: Tab moves over the page's controls,
    // and the scroller brings each focused one into view.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    layout->addWidget(m_scroll);

    if (!m_environment.cardFactory)
        m_environment.cardFactory = DeviceCards::factory(m_environment.clock);
    m_grid = new DeviceDashboardView(m_environment.cardFactory);
    m_grid->setObjectName(QStringLiteral("device-dashboard-grid"));

    m_sheetPresenter = new WorkbenchModalPresenter(
        this,
        [this]() -> QWidget * {
            const auto sheet = m_page->sheet();
            return sheet ? makeSheet(*sheet, [this] { m_page->dismissSheet(); }) : new QWidget;
        },
        kDialogWidth);
    m_libraryPresenter = new WorkbenchModalPresenter(
        this, [this] { return makeLibraryDialog(); }, kDialogWidth);
    m_resetPresenter = new WorkbenchModalPresenter(
        this, [this] { return makeResetDialog(); }, kDialogWidth);
    m_temperaturePresenter = new WorkbenchModalPresenter(
        this,
        [this]() -> QWidget * {
            if (m_environment.temperatureDialogFactory)
                return m_environment.temperatureDialogFactory(m_page->model(), [this] { m_page->closeTemperature(); });
            return new DeviceTemperatureDialog(m_page->model(), m_page->monitoringDrafts(),
                                               [this] { m_page->closeTemperature(); });
        },
        kDialogWidth);
    // Escape or the dimming only ask the temperature dialog to close: it keeps an edited form and asks first.
    m_temperaturePresenter->setOnRequestDismiss([this] { m_page->monitoringDrafts().requestTemperatureClose(); });
    // Every closing road of a dialog (its buttons, Escape, the dimming) ends in the page's own state.
    connect(m_sheetPresenter, &WorkbenchModalPresenter::presentedChanged, this, [this](bool presented) {
        if (!presented && m_page->sheet())
            m_page->dismissSheet();
    });
    connect(m_libraryPresenter, &WorkbenchModalPresenter::presentedChanged, this, [this](bool presented) {
        if (!presented && m_page->libraryOpen())
            m_page->closeLibrary();
    });
    connect(m_resetPresenter, &WorkbenchModalPresenter::presentedChanged, this, [this](bool presented) {
        if (!presented && m_page->resetConfirmationOpen())
            m_page->cancelReset();
    });
    connect(m_temperaturePresenter, &WorkbenchModalPresenter::presentedChanged, this, [this](bool presented) {
        if (!presented && m_page->temperatureOpen())
            m_page->closeTemperature();
    });

    // A sample arrives every few seconds; the rebuild waits for the event loop so that a burst of changes (a
    // sample and its traffic summary) builds the page once.
    connect(m_page, &DeviceModulePageModel::changed, this, [this] {
        if (m_pendingSync)
            return;
        m_pendingSync = true;
        QTimer::singleShot(0, this, [this] {
            m_pendingSync = false;
            synchronize();
        });
    });
    connect(m_page, &DeviceModulePageModel::scrollToTopRequested, this,
            [this] { QTimer::singleShot(0, this, [this] { scrollToTop(); }); });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            m_page->model().refreshNotificationPermission();
    });
    synchronize();
}

DeviceModuleView::~DeviceModuleView()
{
    if (m_grid) {
        m_grid->dismantle();
        if (m_grid->parent() == nullptr)
            delete m_grid;
    }
}

double DeviceModuleView::viewportHeight() const
{
    const double content = WorkbenchEnvironment::of(this).page.contentHeight;
    return content > 0 ? content : double(height());
}

void DeviceModuleView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_appeared) {
        m_appeared = true;
        m_page->appear();
        m_page->model().refreshNotificationPermission();
    }
}

void DeviceModuleView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_grid && !m_page->detail())
        m_grid->setMinimumHeight(int(m_page->gridMinimumHeight(viewportHeight())));
}

bool DeviceModuleView::event(QEvent *event)
{
    if (event->type() == WorkbenchEnvironment::changeEventType()) {
        m_builtProcessesPage.reset();
        m_builtDetail.reset();
        QTimer::singleShot(0, this, [this] {
            m_builtShape.clear();
            synchronize();
        });
    }
    return QWidget::event(event);
}

void DeviceModuleView::scrollToTop()
{
    // The top anchor stands under the page's inset, which shows with it.
    if (m_scroll && m_scroll->verticalScrollBar())
        m_scroll->verticalScrollBar()->setValue(0);
}

void DeviceModuleView::synchronize()
{
    if (m_synchronizing)
        return;
    m_synchronizing = true;
    const auto detail = m_page->detail();
    if (detail == DeviceCardID::processes && m_processExplorer && m_processExplorer->parentWidget() &&
        m_builtProcessesPage == processesPageFacts()) {
        synchronizeModals();
        m_synchronizing = false;
        return;
    }
    // A sample changes the readings of a detail page and nothing else of it: its widgets take the new figures where
    // they stand, so the page keeps its scroll position and the pointer's readout over a chart.
    if (detail && detail != DeviceCardID::processes && m_content != nullptr && m_builtDetail == detailShape()) {
        m_updates.run();
        synchronizeModals();
        m_synchronizing = false;
        return;
    }
    // A sample changes the cards' readings and nothing else of the dashboard: the grid follows the model itself
    // and the page is not built anew (which laid out and repainted the whole window with every sample).
    const QString shape = detail ? QString() : dashboardShape();
    if (!detail && m_content != nullptr && !m_builtShape.isEmpty() && shape == m_builtShape &&
        m_grid->parentWidget() != nullptr) {
        m_grid->setFixedHeight(
            int(std::ceil(std::max(m_page->gridHeight(), m_page->gridMinimumHeight(viewportHeight())))));
        synchronizeModals();
        m_synchronizing = false;
        return;
    }
    m_builtShape = shape;
    // The same page built again (a new look, a new subtitle) stays where it was scrolled to; another detail
    // scrolls to the top on its own request.
    const bool samePage = detail && m_content != nullptr && m_content->objectName() == m_page->pageIdentifier();
    const int scrolled = samePage && m_scroll->verticalScrollBar() ? m_scroll->verticalScrollBar()->value() : 0;
    m_updates.clear();
    m_builtDetail.reset();
    setUpdatesEnabled(false);
    // Where the focus was, read before the old page goes: Qt hands a vanishing control's focus on as if by Tab.
    // While a pop-over of the page holds the keyboard (the meter's style picker) the window keeps the control it
    // goes back to when the pop-over closes: the page keeps that one.
    QPointer<QWidget> hadFocus = QApplication::focusWidget();
    if (!(hadFocus && isAncestorOf(hadFocus)) && window() != nullptr && window()->focusWidget() != nullptr &&
        isAncestorOf(window()->focusWidget()))
        hadFocus = window()->focusWidget();
    const bool pageHadFocus = hadFocus && isAncestorOf(hadFocus);
    const auto markOf = [](const QWidget *control) {
        const auto *button = qobject_cast<const QAbstractButton *>(control);
        return ControlMark{control->objectName(), button ? button->text() : QString()};
    };
    const ControlMark focusedMark = pageHadFocus ? markOf(hadFocus) : ControlMark{};
    // The controls beside it in the Tab order, nearest first, after it then before it: one of them takes the
    // keyboard when the control goes with the step it took.
    QList<ControlMark> neighbours;
    if (pageHadFocus) {
        const auto collect = [&](auto step) {
            for (QWidget *next = step(hadFocus.data()); next != nullptr && next != hadFocus && isAncestorOf(next);
                 next = step(next))
                if ((next->focusPolicy() & Qt::TabFocus) && next->isVisible() && next->isEnabled() &&
                    !(m_grid && m_grid->isAncestorOf(next))) {
                    neighbours.append(markOf(next));
                    return;
                }
        };
        collect([](QWidget *widget) { return widget->nextInFocusChain(); });
        collect([](QWidget *widget) { return widget->previousInFocusChain(); });
    }
    const auto left = m_shownDetail;
    const bool byKeyboard = WorkbenchFocusRing::keyboardMoved();
    // The grid lives across rebuilds: it keeps its tiles, its scroll position and any drag in progress.
    m_grid->setCarried(m_grid->parentWidget() != nullptr && !detail);
    if (m_grid->parentWidget())
        m_grid->setParent(nullptr);
    const QPointer<QWidget> focused = QApplication::focusWidget();
    const bool explorerHadFocus = m_processExplorer && focused && m_processExplorer->isAncestorOf(focused);
    if (m_processExplorer && m_processExplorer->parentWidget())
        m_processExplorer->setParent(nullptr);
    auto *content = new QWidget;
    content->setObjectName(m_page->pageIdentifier());
    // A detail page draws its controls' outlines, except the processes page, whose header and explorer go without.
    // Set while the content is still empty, so the news of it reaches no one.
    if (detail)
        WorkbenchEnvironment::setControlBorders(content, *detail != DeviceCardID::processes);
    auto *column = new QVBoxLayout(content);
    const WorkbenchPageLayout pageLayout = WorkbenchEnvironment::of(this).page;
    const QMarginsF insets = pageLayout.insets.isNull() ? QMarginsF(24, 24, 24, 24) : pageLayout.insets;
    column->setContentsMargins(int(insets.left()), int(insets.top()), int(insets.right()), int(insets.bottom()));
    column->setSpacing(0);
    // The place a change of detail scrolls back to.
    auto *top = new QWidget;
    top->setObjectName(QStringLiteral("device-page-top"));
    top->setFixedHeight(0);
    column->addWidget(top);
    if (detail)
        buildDetail(column, *detail);
    else
        buildDashboard(column);
    column->addStretch(1);
    QWidget *old = m_scroll->takeWidget();
    m_scroll->setWidget(content);
    m_grid->setCarried(false);
    // The page draws on the window's backdrop; the scroll area would fill its content with the widget palette.
    content->setAutoFillBackground(false);
    // The page was built away from the window: views that settle their colours when they join a tree (the
    // notification panel's texts) read the look they are drawn in.
    WorkbenchEnvironment::announceAdoption(content);
    m_content = content;
    // Only the process explorer's list scrolls on the processes page. The page scrolls with the overlay scroller,
    // which reserves no track: a shown bar would take its width from every card row.
    m_scroll->setShowsIndicators(detail != DeviceCardID::processes);
    delete old;
    // The explorer goes with the processes page; on it, it keeps the keyboard focus it had.
    if (m_processExplorer && !m_processExplorer->parentWidget())
        delete m_processExplorer.data();
    else if (explorerHadFocus && focused)
        focused->setFocus(Qt::OtherFocusReason);
    if (detail == DeviceCardID::processes)
        m_builtProcessesPage = processesPageFacts();
    else
        m_builtProcessesPage.reset();
    if (detail && detail != DeviceCardID::processes)
        m_builtDetail = detailShape();
    m_shownDetail = detail;
    setUpdatesEnabled(true);
    // The explorer went with the processes page (Escape in its search): the keyboard goes back as from the page.
    if (pageHadFocus && (!explorerHadFocus || !m_processExplorer))
        restoreFocus(hadFocus, focusedMark, neighbours, left, byKeyboard);
    if (scrolled > 0) {
        content->adjustSize();
        QTimer::singleShot(0, this, [this, scrolled, shown = QPointer<QWidget>(content)] {
            if (shown && shown == m_content && m_scroll->verticalScrollBar())
                m_scroll->verticalScrollBar()->setValue(scrolled);
        });
    }
    synchronizeModals();
    m_synchronizing = false;
}

QString DeviceModuleView::detailShape() const
{
    const auto detail = m_page->detail();
    if (!detail)
        return QString();
    QStringList parts{m_page->pageIdentifier(), m_page->backTitle(), m_page->detailSubtitle(*detail)};
    if (const auto action = m_page->detailAction(*detail))
        parts << action->title << action->identifier;
    const WorkbenchPageLayout layout = WorkbenchEnvironment::of(this).page;
    parts << QString::number(layout.insets.left()) << QString::number(layout.insets.top())
          << QString::number(layout.insets.right()) << QString::number(layout.insets.bottom())
          << QString::number(int(layout.deviceExpanded));
    return parts.join(QChar(0x1f));
}

DeviceModuleView::ProcessesPageFacts DeviceModuleView::processesPageFacts() const
{
    return {m_page->backTitle(), int(m_page->processPageHeight(viewportHeight()))};
}

void DeviceModuleView::synchronizeModals()
{
    const auto sheet = m_page->sheet();
    if (!sheet)
        m_sheetPresenter->setPresented(false);
    else if (!m_sheetPresenter->isPresented())
        m_sheetPresenter->setPresented(true);
    m_libraryPresenter->setPresented(m_page->libraryOpen());
    m_resetPresenter->setPresented(m_page->resetConfirmationOpen());
    m_temperaturePresenter->setPresented(m_page->temperatureOpen());
}

void DeviceModuleView::buildDashboard(QVBoxLayout *column)
{
    auto *header =
        new WBPageHeader(QStringLiteral("设备状态"), m_page->dashboardSubtitle(), std::nullopt, makeHeaderActions());
    column->addWidget(header);
    const auto notice = m_page->notice();
    if (notice) {
        auto *line = new DeviceKitLabel(*notice, 11, DeviceKitLabel::Role::warning);
        line->setObjectName(QStringLiteral("device-notice"));
        line->setWordWrap(true);
        column->addWidget(line);
        column->addSpacing(12);
    }
    configureGrid();
    column->addWidget(m_grid);
    if (m_page->showsEmptyState()) {
        column->addSpacing(12);
        auto *add = makeButton(QStringLiteral("从卡片库添加信息"), {}, false);
        add->setObjectName(QStringLiteral("device-empty-add"));
        connect(add, &QAbstractButton::clicked, m_page, &DeviceModulePageModel::addFromEmptyState);
        auto *row = new QHBoxLayout;
        row->addWidget(add);
        row->addStretch(1);
        column->addLayout(row);
    }
}

void DeviceModuleView::configureGrid()
{
    const auto light = WorkbenchEnvironment::of(this).resolvedLight();
    const auto values = WorkbenchEnvironment::of(this);
    m_grid->configure(
        &m_page->model(), m_page->editing(), light, values.theme, values.appearance, values.page.deviceExpanded,
        values.opacity, 1, m_page->gridMinimumHeight(viewportHeight()),
        [this](DeviceCardID card) { m_page->openCard(card); },
        [this](double height) { m_page->reportGridHeight(height); });
    m_grid->setFixedHeight(int(std::ceil(std::max(m_page->gridHeight(), m_page->gridMinimumHeight(viewportHeight())))));
}

QString DeviceModuleView::dashboardShape() const
{
    QStringList parts{m_page->pageIdentifier(), m_page->dashboardSubtitle(), m_page->notice().value_or(QString()),
                      m_page->showsEmptyState() ? QStringLiteral("empty") : QStringLiteral("cards")};
    for (const DeviceHeaderAction &action : m_page->headerActions())
        parts << QString::number(int(action.kind)) << action.title << action.symbol
              << QString::number(int(action.style)) << action.identifier;
    const WorkbenchPageLayout layout = WorkbenchEnvironment::of(this).page;
    parts << QString::number(layout.insets.left()) << QString::number(layout.insets.top())
          << QString::number(layout.insets.right()) << QString::number(layout.insets.bottom());
    // Never empty: an empty shape stands for "rebuild".
    return parts.join(QChar(0x1f));
}

QWidget *DeviceModuleView::makeActionButton(const DeviceHeaderAction &action)
{
    auto *button = makeButton(action.title, action.symbol, action.style == DeviceHeaderAction::Style::primary);
    if (!action.identifier.isEmpty())
        button->setObjectName(action.identifier);
    button->setAccessibleName(action.title);
    const auto kind = action.kind;
    connect(button, &QAbstractButton::clicked, m_page, [this, kind] { m_page->trigger(kind); });
    return button;
}

QWidget *DeviceModuleView::makeHeaderActions()
{
    auto *actions = new QWidget;
    auto *row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    for (const auto &action : m_page->headerActions())
        row->addWidget(makeActionButton(action));
    return actions;
}

void DeviceModuleView::buildDetail(QVBoxLayout *column, DeviceCardID card)
{
    QWidget *trailing = nullptr;
    if (const auto action = m_page->detailAction(card))
        trailing = makeActionButton(*action);
    WBPageBack back;
    back.title = m_page->backTitle();
    back.identifier = QStringLiteral("device-detail-back");
    back.escapes = true;
    back.action = [this] { m_page->closeDetail(); };
    column->addWidget(
        new WBPageHeader(DeviceModulePageModel::cardTitle(card), m_page->detailSubtitle(card), back, trailing));
    column->addWidget(makeDetailBody(card));
}

QWidget *DeviceModuleView::makeDetailBody(DeviceCardID card)
{
    QWidget *body = nullptr;
    switch (card) {
    case DeviceCardID::cpu:
        body = cpuDetail();
        break;
    case DeviceCardID::thermal:
        body = thermalDetail();
        break;
    case DeviceCardID::network:
        body = networkDetail();
        break;
    case DeviceCardID::traffic:
        return trafficDetail();
    case DeviceCardID::profile:
        body = profileDetail();
        break;
    case DeviceCardID::memory:
        body = memoryDetail();
        break;
    case DeviceCardID::storage:
        body = storageDetail();
        break;
    case DeviceCardID::processes:
        return processDetail();
    }
    body->setObjectName(QStringLiteral("device-detail-body-") +
                        QString::fromLatin1(ZazovoruVoda::rawValue(card).data()));
    return body;
}

QWidget *DeviceModuleView::makeSheet(const DeviceSheet &sheet, std::function<void()> dismiss) const
{
    const QTimeZone display =
        m_environment.timeZone ? QTimeZone(QByteArray::fromStdString(m_environment.timeZone())) : QTimeZone();
    return makeDeviceSheetView(sheet, m_page->model(), display, std::move(dismiss));
}

QWidget *DeviceModuleView::makeLibraryDialog()
{
    auto *list = new QWidget;
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (const auto &entry : m_page->libraryRows()) {
        auto *row = new SeparatedRow(false);
        row->setObjectName(QStringLiteral("device-library-") +
                           QString::fromLatin1(ZazovoruVoda::rawValue(entry.card).data()));
        row->setFixedHeight(36);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        line->addWidget(new WBSymbolView(entry.symbol, 16, &ThemePalette::accent));
        line->addWidget(new DeviceKitLabel(entry.title, 12, DeviceKitLabel::Role::ink));
        line->addStretch(1);
        if (entry.shown) {
            line->addWidget(new DeviceKitLabel(QStringLiteral("已显示"), 11, DeviceKitLabel::Role::secondary));
        } else {
            auto *add = new WBButton(QStringLiteral("添加"), WBButtonStyle(false, false, true));
            add->setAccessibleName(QStringLiteral("添加") + entry.title);
            const auto card = entry.card;
            connect(add, &QAbstractButton::clicked, m_page, [this, card] { m_page->addCard(card); });
            line->addWidget(add);
        }
        rows->addWidget(row);
    }
    rows->addSpacing(10);
    auto *note = new DeviceKitLabel(QStringLiteral("网络速度和今日流量也可在网络监控集中查看。"), 11,
                                    DeviceKitLabel::Role::secondary);
    note->setWordWrap(true);
    rows->addWidget(note);
    auto *done = makeButton(QStringLiteral("完成"), {}, true);
    connect(done, &QAbstractButton::clicked, m_page, &DeviceModulePageModel::closeLibrary);
    auto *dialog = new DeviceDialog(QStringLiteral("卡片库"), [this] { m_page->closeLibrary(); }, {list}, {done});
    // Return is "完成" wherever the focus is in the library, except on a button, which takes its own Return. The
    // library opens on "完成", so Return right away closes it, as the default action should (opened on the first
    // "添加", it showed that card); Tab then reaches the rows' buttons.
    dialog->setDefaultButton(done);
    dialog->frame()->setInitialFocus(done);
    dialog->setObjectName(QStringLiteral("device-library"));
    return dialog;
}

QWidget *DeviceModuleView::makeResetDialog()
{
    auto *message =
        new DeviceKitLabel(QStringLiteral("卡片的位置、大小与显隐将恢复为默认设置。"), 12, DeviceKitLabel::Role::text);
    message->setWordWrap(true);
    auto *cancel = makeButton(QStringLiteral("取消"), {}, false);
    connect(cancel, &QAbstractButton::clicked, m_page, &DeviceModulePageModel::cancelReset);
    auto *reset = makeButton(QStringLiteral("恢复默认"), {}, true);
    reset->setObjectName(QStringLiteral("device-layout-reset-confirm"));
    connect(reset, &QAbstractButton::clicked, m_page, &DeviceModulePageModel::confirmReset);
    auto *dialog = new DeviceDialog(QStringLiteral("恢复默认布局？"), [this] { m_page->cancelReset(); }, {message},
                                    {cancel, reset});
    // Return resets and Escape cancels, except on a focused button, which takes its own key: a window-wide Return
    // reset the layout even with the focus on "取消". The dialog opens on "恢复默认", so Return right away is the
    // reset, as the default action should be (opened on "取消", the first button, it cancelled); Tab then reaches
    // "取消", where Return cancels.
    dialog->setCancelButton(cancel);
    dialog->setDefaultButton(reset);
    dialog->frame()->setInitialFocus(reset);
    dialog->setObjectName(QStringLiteral("device-layout-reset-dialog"));
    return dialog;
}

} // namespace QuorvelDarireri
