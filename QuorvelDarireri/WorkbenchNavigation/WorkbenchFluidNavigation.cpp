/*
 * Builds the top bar and keeps it in step with the application model. Clicks and input reports
 * about a route end in selectRoute, which asks the model and then redraws from whatever route it
 * holds. Model signals run followModel, while hover, press and focus are kept here as optional
 * routes; both paths meet in refreshPills, which passes the state to the pills and the input
 * layer. Leaving the pills starts a delayed clear that a new hover cancels. layoutContent places
 * the bar's parts, layoutPills the pills inside their group.
 */
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidNavigation.h"

#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidAppearanceButton.h"
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidNavigationBrand.h"
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidNavigationInputView.h"
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidNavigationMetrics.h"
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidNavigationPill.h"
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidRoundButton.h"
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidUpdateEntry.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchLauncherOwner.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <vector>

namespace QuorvelDarireri {

namespace {

using TopBarMetrics = WorkbenchFluidNavigationMetrics;
using ZazovoruVoda::WorkbenchRoute;

constexpr int kTopBarLeadingSpacing = 12;
constexpr int kTopBarTrailingSpacing = 11;

} // namespace

WorkbenchFluidNavigation::WorkbenchFluidNavigation(WorkbenchAppModel &model, QWidget *parent)
    : QWidget(parent), m_model(model), m_lastWindowVisible(model.windowVisible())
{
    setObjectName(QStringLiteral("workbench-fluid-navigation"));
    setFixedHeight(TopBarMetrics::kBarHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The bar is the timer's context object, so Qt drops a waiting task when the bar is destroyed.
    m_delayedCall = [this](std::chrono::milliseconds delay, std::function<void()> task) {
        QTimer::singleShot(delay, this, std::move(task));
    };

    m_brand = new WorkbenchFluidNavigationBrand(versionText(QCoreApplication::applicationVersion()), this);

    // The entry exists only if the model has an update controller at this moment, so later uses
    // test the pointer for null.
    if (AppUpdateControlling *updates = model.updates(); updates != nullptr)
        m_updateEntry = new WorkbenchFluidUpdateEntry(updates, this);

    m_appearanceButton = new WorkbenchFluidAppearanceButton(model, this);
    m_settingsButton =
        new WorkbenchFluidRoundButton(QStringLiteral("gearshape"), QStringLiteral("设置"),
                                      model.route() == WorkbenchRoute::settings, model.reduceMotion(), this);
    m_settingsButton->setObjectName(QStringLiteral("navigation-settings"));
    connect(m_settingsButton, &QAbstractButton::clicked, this, [this] { selectRoute(WorkbenchRoute::settings); });
    m_closeButton = new WorkbenchFluidRoundButton(QStringLiteral("xmark"), QStringLiteral("关闭窗口"), false,
                                                  model.reduceMotion(), this);
    m_closeButton->setObjectName(QStringLiteral("window-close"));
    m_closeButton->setAccessibleDescription(QStringLiteral("收起主窗口，后台继续运行"));
    connect(m_closeButton, &QAbstractButton::clicked, this, [this] {
        if (m_model.closeWindow)
            m_model.closeWindow();
    });

    // The pill group lies over the whole bar, centred whatever the leading row holds.
    m_pillGroup = new QWidget(this);
    m_pillGroup->setObjectName(QStringLiteral("workbench-top-navigation"));
    m_pillGroup->setAccessibleName(QStringLiteral("主导航"));
    m_pillGroup->resize(TopBarMetrics::kPillRowWidth, TopBarMetrics::kPillHeight);
    for (std::size_t index = 0; index < TopBarMetrics::kPillRoutes.size(); ++index) {
        const WorkbenchRoute route = TopBarMetrics::kPillRoutes[index];
        auto *pill = new WorkbenchFluidNavigationPill(route, model.reduceMotion(), m_pillGroup);
        // A change in one pill's width moves its neighbours, so the whole row is placed again and
        // stays centred.
        pill->onWidthChanged = [this] { layoutPills(); };
        // The filter lets the bar see the pills' focus changes, which feed m_focusedRoute.
        pill->installEventFilter(this);
        connect(pill, &QAbstractButton::clicked, this, [this, route] { selectRoute(route); });
        m_pills[index] = pill;
    }
    // Created after the pills so that it lies above them.
    m_input = new WorkbenchFluidNavigationInputView(m_pillGroup);
    m_input->setRoutes({TopBarMetrics::kPillRoutes.begin(), TopBarMetrics::kPillRoutes.end()});
    m_input->setSelected(model.route());
    // The callbacks hold a guarded pointer, so a report that arrives after the bar is gone does
    // nothing.
    QPointer<WorkbenchFluidNavigation> self(this);
    m_input->onHover = [self](std::optional<WorkbenchRoute> route) {
        if (self)
            self->hoverReported(route);
    };
    m_input->onPress = [self](std::optional<WorkbenchRoute> route) {
        if (self)
            self->pressReported(route);
    };
    m_input->onActivate = [self](WorkbenchRoute route) {
        if (self)
            self->activateReported(route);
    };

    // The round buttons are made before the pills, which lie between them and the brand.
    orderTabStops();

    // followModel reads the full state again whichever signal came, so the order of the signals
    // does not matter.
    connect(&model, &WorkbenchAppModel::changed, this, &WorkbenchFluidNavigation::followModel);
    connect(&model, &WorkbenchAppModel::navigationChanged, this, &WorkbenchFluidNavigation::followModel);
    connect(&model, &WorkbenchAppModel::lookChanged, this, &WorkbenchFluidNavigation::followModel);
    connect(&model, &WorkbenchAppModel::quitStateChangedSignal, this, &WorkbenchFluidNavigation::followModel);
    connect(&model.modals(), &WorkbenchModalCoordinator::changed, this, &WorkbenchFluidNavigation::followModel);
    followModel();
    // followModel lays out the content only when there is an update entry, so a bar without one
    // needs this call.
    layoutContent();
}

WorkbenchFluidNavigation::~WorkbenchFluidNavigation()
{
    // A runner given to setDelayedCall may keep its task longer than the bar lives; the flag marks
    // that task as void.
    cancelHoverTask();
}

// Replaces the runner for later hover clears; a task already handed over stays with the old one.
void WorkbenchFluidNavigation::setDelayedCall(DelayedCall call)
{
    m_delayedCall = std::move(call);
}

QString WorkbenchFluidNavigation::versionText(const QString &shortVersion)
{
    return QStringLiteral("v") + (shortVersion.isEmpty() ? QStringLiteral("—") : shortVersion);
}

std::optional<WorkbenchRoute> WorkbenchFluidNavigation::highlightedRoute() const
{
    // Focus is kept while hover wins, so the focused pill expands again once the hover is cleared.
    return m_hoveredRoute ? m_hoveredRoute : m_focusedRoute;
}

bool WorkbenchFluidNavigation::isExpanded(WorkbenchRoute route) const
{
    // Two pills can be expanded together: the current page's and the highlighted one.
    return route == m_model.route() || route == highlightedRoute();
}

bool WorkbenchFluidNavigation::hasPendingHoverClear() const
{
    return m_hoverTask && !m_hoverTask->cancelled && !m_hoverTask->finished;
}

bool WorkbenchFluidNavigation::reducesMotion() const
{
    return m_model.reduceMotion() || WorkbenchEnvironment::of(this).reducesMotion();
}

WorkbenchFluidNavigationPill *WorkbenchFluidNavigation::pill(WorkbenchRoute route) const
{
    // The result is null for a route that has no pill.
    for (auto *candidate : m_pills) {
        if (candidate->route() == route)
            return candidate;
    }
    return nullptr;
}

void WorkbenchFluidNavigation::hoverReported(std::optional<WorkbenchRoute> route)
{
    // A report without a route leaves m_hoveredRoute in place until the delay has passed. A route
    // that arrives earlier replaces it directly, so the row does not collapse in between.
    if (!route) {
        scheduleHoverClear();
        return;
    }
    cancelHoverTask();
    m_hoverTask.reset();
    m_hoveredRoute = route;
    refreshPills();
}

void WorkbenchFluidNavigation::pressReported(std::optional<WorkbenchRoute> route)
{
    m_pressedRoute = route;
    refreshPills();
}

void WorkbenchFluidNavigation::activateReported(WorkbenchRoute route)
{
    selectRoute(route);
}

void WorkbenchFluidNavigation::selectRoute(WorkbenchRoute route)
{
    // The model guards the change (open dialogs, unsaved editors) and reports a refusal itself.
    m_model.selectPrimaryRoute(route);
    // Runs after a refusal too, so the pills and the gear show the route the model kept.
    followModel();
}

void WorkbenchFluidNavigation::cancelHoverTask()
{
    // The timer itself is not stopped. The waiting closure shares this object, sees the flag when
    // it fires and returns without touching the hover.
    if (m_hoverTask)
        m_hoverTask->cancelled = true;
}

void WorkbenchFluidNavigation::scheduleHoverClear()
{
    // Only the latest clear counts. With the delay of 0.18 s, reports at 0 and 100 ms leave the
    // hover in place at 180 ms and clear it at 280 ms.
    cancelHoverTask();
    auto task = std::make_shared<HoverTask>();
    m_hoverTask = task;
    QPointer<WorkbenchFluidNavigation> self(this);
    m_delayedCall(std::chrono::milliseconds(TopBarMetrics::kHoverClearDelayMs), [self, task] {
        // Set ahead of the checks, so a task that has run no longer counts as pending, even if it
        // was cancelled.
        task->finished = true;
        if (!self || task->cancelled)
            return;
        self->m_hoveredRoute.reset();
        self->refreshPills();
    });
}

// The focused route stays, because it follows the pills' focus events and not the pointer.
void WorkbenchFluidNavigation::clearInteraction()
{
    cancelHoverTask();
    m_hoverTask.reset();
    m_hoveredRoute.reset();
    m_pressedRoute.reset();
    refreshPills();
}

void WorkbenchFluidNavigation::followModel()
{
    // Behind a dialog, the quit confirmation or a quit the pill row takes no clicks.
    m_input->setEnabled(!m_model.modals().isPresenting() && !m_model.confirmingQuit() && !m_model.quitting());
    const bool suppress = m_model.reduceMotion();
    for (auto *pill : m_pills)
        pill->setSuppressMotion(suppress);
    m_settingsButton->setSuppressMotion(suppress);
    m_closeButton->setSuppressMotion(suppress);
    m_settingsButton->setSelected(m_model.route() == WorkbenchRoute::settings);

    const bool windowVisible = m_model.windowVisible();
    // Only the change from visible to hidden clears the interaction; other model changes leave a
    // hover alone.
    if (m_lastWindowVisible && !windowVisible)
        clearInteraction();
    m_lastWindowVisible = windowVisible;

    if (m_updateEntry != nullptr) {
        // The update controller goes with the launcher it is a sibling of.
        m_updateEntry->setUpdates(m_model.owner() != nullptr ? m_model.updates() : nullptr);
        // A different controller can change the entry's size hint, so the bar is laid out again.
        layoutContent();
    }
    refreshPills();
}

void WorkbenchFluidNavigation::refreshPills()
{
    const WorkbenchRoute selected = m_model.route();
    const auto highlighted = highlightedRoute();
    for (auto *pill : m_pills) {
        const WorkbenchRoute route = pill->route();
        pill->setCurrentPage(route == selected);
        // An empty optional equals no route, so without a press every pill is released here.
        pill->setMousePressed(m_pressedRoute == route);
        pill->setExpanded(route == selected || route == highlighted);
    }
    // The layer learns the new geometry right after the bar reacted, so its intent anchor holds a resting pointer.
    m_input->setSelected(selected);
    m_input->setExpanded(highlighted);
    // Places the row even when no pill has reported a new width.
    layoutPills();
}

void WorkbenchFluidNavigation::layoutPills()
{
    // Seven pills have six gaps between them.
    double total = TopBarMetrics::kPillGap * double(m_pills.size() - 1);
    for (auto *pill : m_pills)
        total += pill->currentWidth();
    double x = (TopBarMetrics::kPillRowWidth - total) / 2;
    for (auto *pill : m_pills) {
        const double width = pill->currentWidth();
        // Both edges are rounded from the exact position and the width is their difference, so
        // rounding errors do not add up along the row. A pill from 10.4 to 50.8 gets left 10,
        // right 51 and width 41.
        const int left = int(std::lround(x));
        const int right = int(std::lround(x + width));
        pill->setGeometry(left, 0, right - left, TopBarMetrics::kPillHeight);
        x += width + TopBarMetrics::kPillGap;
    }
}

void WorkbenchFluidNavigation::layoutContent()
{
    const int barWidth = width();
    const int barHeight = height();
    const int contentWidth = TopBarMetrics::contentWidth(barWidth);
    const int left = (barWidth - contentWidth) / 2;
    const int right = left + contentWidth;

    // The group is centred on the bar itself, not on the room left between the brand and the
    // buttons, so a longer version text cannot shift the pills.
    m_pillGroup->setGeometry((barWidth - TopBarMetrics::kPillRowWidth) / 2,
                             (barHeight - TopBarMetrics::kPillHeight) / 2, TopBarMetrics::kPillRowWidth,
                             TopBarMetrics::kPillHeight);

    const QSize brandSize = m_brand->sizeHint();
    m_brand->setGeometry(left, (barHeight - brandSize.height()) / 2, brandSize.width(), brandSize.height());
    if (m_updateEntry != nullptr) {
        const QSize entrySize = m_updateEntry->sizeHint();
        // QRect::right() is left + width - 1, hence the + 1. A brand at 20 with width 100 has
        // right() 119, and the entry starts at 132.
        m_updateEntry->setGeometry(m_brand->geometry().right() + 1 + kTopBarLeadingSpacing,
                                   (barHeight - entrySize.height()) / 2, entrySize.width(), entrySize.height());
    }

    const int side = TopBarMetrics::kRoundButtonSize;
    const int top = (barHeight - side) / 2;
    // Works from the trailing edge inwards: close, settings, then appearance. This must come
    // before the context display, whose end is taken from the appearance button's new position.
    int x = right - side;
    for (QWidget *button : {static_cast<QWidget *>(m_closeButton), static_cast<QWidget *>(m_settingsButton),
                            static_cast<QWidget *>(m_appearanceButton)}) {
        button->setGeometry(x, top, side, side);
        x -= side + kTopBarTrailingSpacing;
    }
    if (QWidget *display = m_contextDisplay.data(); display != nullptr) {
        // Between the pill row and the appearance button, 12 points clear of each, at most as wide as it needs.
        const int end = m_appearanceButton->geometry().left() - kTopBarLeadingSpacing;
        const int start = m_pillGroup->geometry().right() + 1 + kTopBarLeadingSpacing;
        const QSize wanted = display->sizeHint();
        // The room can be negative in a narrow bar: start 700 and end 650 give -50. The display is
        // hidden when the result is below its minimum width, and the geometry uses 0 instead of a
        // negative width.
        const int displayWidth = std::min(wanted.width(), end - start);
        display->setVisible(displayWidth >= display->minimumSizeHint().width());
        display->setGeometry(end - std::max(0, displayWidth), (barHeight - wanted.height()) / 2,
                             std::max(0, displayWidth), wanted.height());
    }
}

void WorkbenchFluidNavigation::setContextDisplay(QWidget *display)
{
    // The guarded pointer is null if the display was destroyed elsewhere, and deleting null does
    // nothing.
    delete m_contextDisplay.data();
    m_contextDisplay = display;
    // Qt hides a widget when its parent changes; layoutContent makes it visible again if there is
    // room.
    if (display != nullptr)
        display->setParent(this);
    orderTabStops();
    layoutContent();
}

void WorkbenchFluidNavigation::orderTabStops()
{
    // setTabOrder links just two widgets, so the stops are first collected in reading order and
    // then joined pair by pair, each pair starting where the last one ended.
    std::vector<QWidget *> stops{m_brand};
    if (m_updateEntry != nullptr)
        stops.push_back(m_updateEntry);
    stops.insert(stops.end(), m_pills.begin(), m_pills.end());
    if (m_contextDisplay) {
        stops.push_back(m_contextDisplay);
        // Widgets nested in the display are stops of their own if they take focus by Tab, and
        // follow the display itself.
        for (QWidget *inside : m_contextDisplay->findChildren<QWidget *>())
            if (inside->focusPolicy() & Qt::TabFocus)
                stops.push_back(inside);
    }
    stops.insert(stops.end(), {m_appearanceButton, m_settingsButton, m_closeButton});
    for (std::size_t index = 1; index < stops.size(); ++index)
        if (stops[index - 1] != nullptr && stops[index] != nullptr)
            QWidget::setTabOrder(stops[index - 1], stops[index]);
}

QSize WorkbenchFluidNavigation::sizeHint() const
{
    return {1100, TopBarMetrics::kBarHeight};
}

QSize WorkbenchFluidNavigation::minimumSizeHint() const
{
    // Covers the pill row and the side padding only; the brand and the buttons are not counted.
    return {TopBarMetrics::kPillRowWidth + 2 * TopBarMetrics::kSidePadding, TopBarMetrics::kBarHeight};
}

void WorkbenchFluidNavigation::resizeEvent(QResizeEvent *)
{
    layoutContent();
}

bool WorkbenchFluidNavigation::event(QEvent *event)
{
    // The update entry changes its width with its state text; it asks its parent to lay out again.
    if (event->type() == QEvent::LayoutRequest)
        layoutContent();
    return QWidget::event(event);
}

void WorkbenchFluidNavigation::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Clears at once instead of through the delay, so the bar does not come back with an old hover
    // or press.
    clearInteraction();
}

bool WorkbenchFluidNavigation::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        if (auto *focusedPill = qobject_cast<WorkbenchFluidNavigationPill *>(watched)) {
            // A pill losing focus clears the route only if it is still its own, so a route set by
            // another pill's FocusIn is not wiped.
            if (event->type() == QEvent::FocusIn)
                m_focusedRoute = focusedPill->route();
            else if (m_focusedRoute == focusedPill->route())
                m_focusedRoute.reset();
            refreshPills();
        }
    }
    // The event is only observed, so the pill still handles its own focus change.
    return QWidget::eventFilter(watched, event);
}

} // namespace QuorvelDarireri
