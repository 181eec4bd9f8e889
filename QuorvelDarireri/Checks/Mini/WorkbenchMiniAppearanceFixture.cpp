// The Mini appearance suite's fixture, probes and predicates; the scenarios are in WorkbenchMiniAppearanceChecks.cpp.
#include "QuorvelDarireri/Checks/Harness/CheckOffscreenLayout.h"
#include "QuorvelDarireri/Checks/Harness/CheckRecorder.h"
#include "QuorvelDarireri/Checks/Harness/NativeUIFixtureHost.h"
#include "QuorvelDarireri/Checks/Mini/WorkbenchMiniAppearanceChecks.h"
#include "QuorvelDarireri/Checks/Workbench/WorkbenchAppearanceChecks.h"
#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/Fixtures/CheckProbe.h"
#include "QuorvelDarireri/Mini/WorkbenchMiniCardView.h"
#include "QuorvelDarireri/TopEntry/WorkbenchMiniLayout.h"
#include "QuorvelDarireri/TopEntry/WorkbenchNotchSurface.h"

#include "ZazovoruVoda/Device/DeviceTemperatureRule.h"
#include "ZazovoruVoda/Foundation/Uuid.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QSaveFile>
#include <QUuid>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace QuorvelDarireri {

using ZazovoruVoda::WorkbenchMiniCardID;
using Checks = WorkbenchMiniAppearanceChecks;

namespace {

// Caps both tree walks below, nodes() and systemActionDetail(). A walk that reaches the cap stops
// and works with what it has found so far, so a lookup in a larger tree can miss a node without
// any error.
constexpr std::size_t kNodeLimit = 8192;

// Builds the clock and weather texts as fixed strings, so a picture of the panel does not depend
// on the real time or place. Only the missing variant drops the city, and only the seconds variant
// uses the longer time text.
WorkbenchMiniContextData miniSampleContext(Checks::Variant variant)
{
    const bool missing = variant == Checks::Variant::missing;
    WorkbenchMiniContextData context;
    context.time = variant == Checks::Variant::seconds ? QStringLiteral("下午 10:24:56") : QStringLiteral("10:24");
    context.date = QStringLiteral("10月25日 · 星期日");
    context.zone = QStringLiteral("UTC−4");
    context.zoneHelp = QStringLiteral("示例时区 · UTC−4");
    context.city = missing ? QStringLiteral("未选择城市") : QStringLiteral("纽约");
    context.temperature = missing ? QStringLiteral("—") : QStringLiteral("16°C");
    context.condition = missing ? QStringLiteral("请先选择城市") : QStringLiteral("多云");
    context.symbol = missing ? QStringLiteral("globe") : QStringLiteral("cloud.sun");
    context.shortDate = QStringLiteral("10月25日");
    context.weekday = QStringLiteral("周日");
    return context;
}

// The missing variant returns early with nothing but the window end set, so its other fields keep
// the defaults of WorkbenchMiniDeviceData. A field added for the other variants belongs below that
// return, or the missing card would show a value.
WorkbenchMiniDeviceData miniSampleDevice(Checks::Variant variant, ZazovoruVoda::Date now)
{
    WorkbenchMiniDeviceData device;
    device.networkWindowEnd = now;
    if (variant == Checks::Variant::missing)
        return device;
    // User and system shares add up to the total, 18% + 6% = 24%, and the fraction is the same
    // number as 0.24. Keep the three in step when one changes.
    device.cpu = QStringLiteral("24%");
    device.cpuUser = QStringLiteral("18%");
    device.cpuSystem = QStringLiteral("6%");
    device.cpuFraction = 0.24;
    // Clears the four status texts for variants that have readings; the missing variant has
    // already returned and keeps whatever the struct starts with.
    device.cpuStatus = device.memoryStatus = device.diskStatus = device.networkStatus = QString();
    device.memory = QStringLiteral("12.4 / 20 GB");
    device.memoryFraction = 0.517;
    device.memoryPressure = QStringLiteral("压力低");
    device.memoryPressureState = ZazovoruVoda::DevicePressure::normal;
    device.disk = QStringLiteral("672 / 1,000 GB");
    device.diskFraction = 0.672;
    device.temperature = QStringLiteral("48°C");
    device.gpuTemperature = QStringLiteral("44°C");
    device.thermalState = QStringLiteral("正常");
    // Only texts are set here. The numbers behind them are in miniSampleThermal(), 87 and 68 for
    // the warning and 96 and 89 for the critical case, so a change to one function needs the same
    // change in the other.
    if (variant == Checks::Variant::thermalWarning) {
        device.temperature = QStringLiteral("87°C");
        device.gpuTemperature = QStringLiteral("68°C");
        device.thermalState = QStringLiteral("温度偏高");
    } else if (variant == Checks::Variant::thermalCritical) {
        device.temperature = QStringLiteral("96°C");
        device.gpuTemperature = QStringLiteral("89°C");
        device.thermalState = QStringLiteral("系统高温");
    }
    device.leftFan = QStringLiteral("1920 RPM");
    device.rightFan = QStringLiteral("1860 RPM");
    device.download = QStringLiteral("3.2 MB/s");
    device.upload = QStringLiteral("240 KB/s");
    device.todayTraffic = QStringLiteral("8.6 GB");
    device.periodTraffic = QStringLiteral("128 / 200 GB");
    // Matches the text above it: 128 of 200 GB is 0.64.
    device.trafficFraction = 0.64;
    // One id is made before the loop and given to the 30 points, so they count as a single
    // segment; a fresh id per point would put each in a segment of its own.
    const ZazovoruVoda::Uuid segment = ZazovoruVoda::Uuid::random();
    for (int i = 0; i < 30; ++i)
        device.networkPoints.push_back(
            {now.addingSeconds(2.0 * i - 58), segment, 400000.0 * ((i % 7) + 1), 60000.0 * ((i % 5) + 1)});
    return device;
}

// Makes one entry for codex and one for claude, in that order. Texts and windows depend on the
// variant, while the empty message and hint are filled in regardless, ready for an entry without
// windows.
std::vector<WorkbenchMiniAIData> miniSampleProviders(Checks::Variant variant)
{
    std::vector<WorkbenchMiniAIData> providers;
    for (const auto provider : {ZazovoruVoda::AIProvider::codex, ZazovoruVoda::AIProvider::claude}) {
        const bool codex = provider == ZazovoruVoda::AIProvider::codex;
        WorkbenchMiniAIData entry;
        entry.provider = provider;
        entry.title = codex ? QStringLiteral("Codex") : QStringLiteral("Claude");
        entry.stateText = variant == Checks::Variant::missing ? QStringLiteral("等待同步") : QStringLiteral("已用");
        entry.detail = QStringLiteral("Synthetic quota fixture");
        entry.emptyMessage = QStringLiteral("等待首次额度同步");
        entry.emptyHint = QStringLiteral("取得真实额度后自动显示");
        const WorkbenchMiniQuotaData shortWindow{QStringLiteral("5小时"), QStringLiteral("70%"), 0.7,
                                                 QStringLiteral("23时59分后")};
        const WorkbenchMiniQuotaData weekly{QStringLiteral("每周"), QStringLiteral("90%"), 0.9,
                                            QStringLiteral("等待更新")};
        // Three outcomes: in the fourColumns variant codex gets only the weekly window plus a note
        // on the absent one, the missing variant leaves windows empty for both providers, and
        // otherwise an entry has the short window followed by the weekly one.
        if (variant == Checks::Variant::fourColumns && codex) {
            entry.windows = {weekly};
            entry.availabilityNote = QStringLiteral("5小时窗口：来源未提供");
        } else if (variant != Checks::Variant::missing) {
            entry.windows = {shortWindow, weekly};
        }
        providers.push_back(entry);
    }
    return providers;
}

// Gives the thermal card numeric readings together with the rule they are measured against. The
// rule is disabled and its notifications are off, but it still carries thresholds of 85 for the
// CPU and 80 for the GPU, and the variants are chosen around those.
ZazovoruVoda::DeviceThermalPresentation miniSampleThermal(Checks::Variant variant)
{
    ZazovoruVoda::DeviceTemperatureRule rule;
    rule.enabled = false;
    rule.cpuThreshold = 85;
    rule.gpuThreshold = 80;
    rule.sustainedSeconds = 30;
    rule.cooldownMinutes = 15;
    rule.notificationsEnabled = false;
    std::optional<double> cpu = 48;
    std::optional<double> gpu = 44;
    auto state = ZazovoruVoda::DeviceThermalState::nominal;
    // Both readings become empty optionals rather than zero, since zero would be a real
    // temperature; the state goes to unknown with them.
    if (variant == Checks::Variant::missing) {
        cpu = gpu = std::nullopt;
        state = ZazovoruVoda::DeviceThermalState::unknown;
    } else if (variant == Checks::Variant::thermalWarning) {
        // The CPU reading is over its threshold (87 against 85) and the GPU reading is under (68
        // against 80). The state stays nominal, so in this variant the numbers alone carry the
        // warning.
        cpu = 87;
        gpu = 68;
    } else if (variant == Checks::Variant::thermalCritical) {
        // Here both readings pass their thresholds, 96 over 85 and 89 over 80, and the system
        // state is raised as well.
        cpu = 96;
        gpu = 89;
        state = ZazovoruVoda::DeviceThermalState::serious;
    }
    return ZazovoruVoda::DeviceThermalPresentation(cpu, gpu, state, rule, false, std::nullopt);
}

/// Whether the widget would be on screen if its window were: it and every parent up to its window are not hidden.
bool miniShownInWindow(const QWidget *widget)
{
    return widget != nullptr && widget->isVisibleTo(widget->window()) && !widget->isHidden();
}

} // namespace

QString WorkbenchMiniAppearanceChecks::variantName(Variant variant)
{
    // The switch has no default, so a compiler that warns about unhandled enumerators can point at
    // a variant added without a name. The return after it covers a value outside the enum and
    // gives a null string.
    switch (variant) {
    case Variant::normal:
        return QStringLiteral("normal");
    case Variant::settings:
        return QStringLiteral("settings");
    case Variant::empty:
        return QStringLiteral("empty");
    case Variant::missing:
        return QStringLiteral("missing");
    case Variant::seconds:
        return QStringLiteral("seconds");
    case Variant::fourColumns:
        return QStringLiteral("fourColumns");
    case Variant::thermalWarning:
        return QStringLiteral("thermalWarning");
    case Variant::thermalCritical:
        return QStringLiteral("thermalCritical");
    }
    return {};
}

// ----- the fixture -----

WorkbenchMiniAppearanceChecks::Fixture::Fixture(bool isLight, Variant fixtureVariant, bool interactive, double width,
                                                double safeTop, double notchWidth, double opacity,
                                                const std::function<void(Variant, WorkbenchMiniPanelData &)> &sample)
    : variant(fixtureVariant), light(isLight)
{
    // Setup order matters from here on: preferences and palette first, then the data, the model,
    // the window with its surface, and last the panel, which takes a reference to the model.
    // Starting from defaults() keeps layouts saved by a user out of the checks.
    state.preferences = ZazovoruVoda::WorkbenchTopEntryPreferences::defaults();
    if (variant == Variant::empty)
        state.preferences.visibleCards.clear();
    // Shows just the network, thermal, codex and claude cards, whose sample data is what the
    // missing variant leaves empty.
    if (variant == Variant::missing)
        state.preferences.visibleCards = {WorkbenchMiniCardID::network, WorkbenchMiniCardID::thermal,
                                          WorkbenchMiniCardID::codex, WorkbenchMiniCardID::claude};
    state.preferences.showSeconds = variant == Variant::seconds;

    // The palette is set through static calls and so is shared by the whole process: a second
    // fixture built while this one lives changes the colours for both. It is set before any widget
    // exists, so the widgets are built under the requested appearance.
    Palette::setTheme(ZazovoruVoda::DarireriTheme::qingbiMist);
    Palette::setLight(light);
    Palette::setOpacity(opacity);
    Palette::setAppearance(light ? ZazovoruVoda::DarireriAppearance::light : ZazovoruVoda::DarireriAppearance::dark);

    // The time is read once and reused, so the panel's clock, the end of the network window and
    // the provider's observation time agree with one another.
    const ZazovoruVoda::Date now = ZazovoruVoda::Date::now();
    data.now = now;
    data.context = miniSampleContext(variant);
    data.agenda.eventStatus = QStringLiteral("日历未连接");
    data.agenda.reminderStatus = QStringLiteral("暂无未完成待办");
    // In the missing variant the reminder stays unset, and only the two status texts describe the
    // agenda.
    if (variant != Variant::missing)
        data.agenda.reminder =
            WorkbenchMiniAgendaItem{QStringLiteral("整理下周计划"), QStringLiteral("10/26 · 09:00"), std::nullopt};
    data.device = miniSampleDevice(variant, now);
    data.providers = miniSampleProviders(variant);
    // Only this variant adds an external provider and a balance, which gives the panel two more
    // cards than the built-in ones. Their ids are random, so a check must take the card names from
    // availableCards and not spell them out.
    if (variant == Variant::fourColumns) {
        WorkbenchMiniExternalProviderData provider;
        provider.id = ZazovoruVoda::Uuid::random();
        provider.title = QStringLiteral("示例流量服务");
        provider.stateText = QStringLiteral("已连接");
        provider.amount = QStringLiteral("899.95 / 1,000 GB");
        // The figures agree with each other: 899.95 of 1,000 is 0.89995, and 1,000 − 899.95 leaves
        // the 100.05 shown as remaining.
        provider.fraction = 0.89995;
        provider.detail = QStringLiteral("Synthetic traffic fixture");
        provider.isStale = false;
        provider.remaining = QStringLiteral("100.05");
        provider.unit = QStringLiteral("GB");
        provider.reset = QStringLiteral("1小时13分钟后重置");
        provider.observedAt = now.addingSeconds(-125);
        data.externalProviders.push_back(provider);
        WorkbenchMiniAPIBalanceData balance;
        balance.id = ZazovoruVoda::Uuid::random();
        balance.title = QStringLiteral("示例余额服务");
        balance.amount = QStringLiteral("¥ 48.32");
        balance.stateText = QStringLiteral("已连接");
        balance.detail = QStringLiteral("Synthetic balance fixture");
        balance.isStale = false;
        data.balances.push_back(balance);
    }
    data.thermalStatus = miniSampleThermal(variant);
    // The hook runs after the sample data is complete, so it can override any part of it, and
    // before availableCards is computed, so a card it adds or removes is counted.
    if (sample)
        sample(variant, data);
    availableCards = data.availableCards();

    // The callbacks capture this, and so does openHeader further down. The fixture must therefore
    // stay at the same address for as long as its model and panel live.
    WorkbenchMiniPanelModel::Callbacks callbacks;
    callbacks.open = [this](const WorkbenchMiniCardID &card) { state.opened.push_back(card); };
    // Stands in for the stored layout: it keeps the new preferences, counts the save and hands
    // them back to the model, so the panel shows what was saved. It always reports success. Using
    // m_model here is fine because the model is assigned before anything can trigger a save.
    callbacks.saveLayout = [this](const ZazovoruVoda::WorkbenchTopEntryPreferences &preferences) {
        state.preferences = preferences;
        ++state.saves;
        m_model->setPreferences(preferences);
        return true;
    };
    callbacks.finishConfiguration = [] {};
    m_model = std::make_unique<WorkbenchMiniPanelModel>(callbacks);
    m_model->setPreferences(state.preferences);

    const double height = WorkbenchMiniLayout::panelHeight(safeTop);
    m_window = std::make_unique<NativeUIFixtureWindow>(nullptr, Qt::Window | Qt::FramelessWindowHint);
    m_window->setAttribute(Qt::WA_TranslucentBackground);
    // A non-interactive fixture is laid out and rendered without appearing on screen, and it
    // ignores the mouse so that the real pointer cannot change what is drawn. An interactive one
    // needs mouse tracking to receive moves while no button is held.
    if (!interactive) {
        m_window->setAttribute(Qt::WA_DontShowOnScreen);
        m_window->setAttribute(Qt::WA_TransparentForMouseEvents);
    } else {
        m_window->setMouseTracking(true);
    }
    m_window->setGeometry(100, 100, int(width), int(height));
    // The window is the surface's parent and owns it; m_surface is only a plain pointer, which
    // tearDown() clears. The same safeTop and notchWidth go to the surface here and to the panel's
    // inputs below, and the two must match for the panel to lay itself out around the notch being
    // drawn.
    m_surface = new WorkbenchNotchSurface(QSizeF(width, height), notchWidth, safeTop, m_window.get());
    m_surface->setGeometry(0, 0, int(width), int(height));
    WorkbenchMiniPanelView::Inputs inputs;
    inputs.safeTop = safeTop;
    inputs.notchWidth = notchWidth;
    inputs.reducesMotion = true;
    inputs.openHeader = [this](WorkbenchMiniHeaderTarget target) { state.headerDestinations.push_back(target); };
    m_panel = new WorkbenchMiniPanelView(*m_model, inputs);
    m_panel->setData(data);
    m_surface->hostContent(m_panel);
    // The panel is given its full size only after the surface is in the expanded phase, so it
    // starts with the geometry that settle() also enforces.
    m_surface->setPhase(WorkbenchNotchSurface::Phase::expanded, false);
    m_panel->setGeometry(m_surface->rect());
    // Configuring is switched on through the model once the panel is in place, so the settings
    // variant goes through the same change of state as a panel already showing.
    if (variant == Variant::settings)
        m_model->toggleConfiguring();
    settle();
}

WorkbenchMiniAppearanceChecks::Fixture::~Fixture()
{
    tearDown();
}

// Brings the widgets to rest before anything is measured or drawn. After tearDown() the null
// surface makes it deliver events and touch no widget.
void WorkbenchMiniAppearanceChecks::Fixture::settle()
{
    // Handling an event can post further ones, such as a layout request after a resize, so one
    // pass is not enough; the fixed count of three keeps the call from running on when events
    // never stop.
    for (int pass = 0; pass < 3; ++pass) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    if (m_surface) {
        // Lays the whole window out first, then corrects the panel if that left it at a size other
        // than the surface's.
        CheckOffscreenLayout::layoutSubtree(m_window.get());
        if (m_panel && m_panel->geometry() != m_surface->rect())
            m_panel->setGeometry(m_surface->rect());
    }
}

// Draws the surface as it is at the moment and does not settle it. A caller that has just changed
// something calls settle() first, as writeSnapshot() does. After tearDown() the result is a null
// image.
QImage WorkbenchMiniAppearanceChecks::Fixture::render()
{
    if (m_surface == nullptr)
        return {};
    return WorkbenchAppearanceChecks::renderImage(m_surface);
}

bool WorkbenchMiniAppearanceChecks::Fixture::writeSnapshot(const QString &path)
{
    settle();
    const QImage image = render();
    if (image.isNull())
        return false;
    const std::optional<QByteArray> png = WorkbenchAppearanceChecks::encodePNG(image);
    if (!png)
        return false;
    // QSaveFile writes to a temporary file and puts it in place only on commit(). A failed open or
    // a short write returns before that, so an earlier snapshot at this path survives intact.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(*png) != png->size())
        return false;
    return file.commit();
}

// Takes the fixture apart in the reverse of the build order. The null check on the window makes a
// second call do nothing, so a check may call this itself and still let the destructor run.
void WorkbenchMiniAppearanceChecks::Fixture::tearDown()
{
    if (!m_window)
        return;
    if (m_surface)
        m_surface->removeHostedContent();
    m_window->close();
    m_window.reset();
    // The surface died with its parent window, so both raw pointers are dangling at this point.
    // Clearing them is what lets settle() and render() detect a fixture that has been taken down.
    m_surface = nullptr;
    m_panel = nullptr;
    // The panel went with the window; its model may go now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The panel holds a reference to this model, so the model goes last, after the deferred
    // deletions above have been delivered.
    m_model.reset();
}

// ----- probes -----

std::vector<QObject *> WorkbenchMiniAppearanceChecks::nodes(QObject *root)
{
    // Walks depth first with an explicit stack, so a deep tree cannot exhaust the call stack. The
    // last child pushed is visited first, so the result is not in screen order; a null root gives
    // an empty list.
    std::vector<QObject *> result;
    std::vector<QObject *> stack{root};
    std::unordered_set<QObject *> visited;
    while (!stack.empty()) {
        QObject *node = stack.back();
        stack.pop_back();
        if (node == nullptr)
            continue;
        if (visited.size() >= kNodeLimit)
            break;
        // A node can be reached twice, as a child widget and again as an accessible child. The set
        // keeps it once and also ends any loop in the accessibility tree.
        if (!visited.insert(node).second)
            continue;
        result.push_back(node);
        int widgetChildren = 0;
        if (auto *widget = qobject_cast<QWidget *>(node)) {
            for (QObject *child : widget->children())
                if (child->isWidgetType()) {
                    stack.push_back(child);
                    ++widgetChildren;
                }
        }
        // A plain widget's accessible children are its child widgets, already on the stack; only an interface
        // with children of its own is walked (asking a widget interface for each child is quadratic in them).
        if (QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(node);
            interface && interface->childCount() != widgetChildren) {
            // With 2 child widgets and 5 accessible children the counts differ, so all 5 are asked
            // for and the 2 already stacked are dropped by the visited set. An accessible child
            // without a QObject cannot be listed here; systemActionDetail() walks the interfaces
            // themselves.
            for (int index = 0; index < interface->childCount(); ++index)
                if (QAccessibleInterface *child = interface->child(index); child && child->object())
                    stack.push_back(child->object());
        }
    }
    return result;
}

QString WorkbenchMiniAppearanceChecks::identifierOf(QObject *node)
{
    // The identifier is the object's name alone: the accessible name is what a user hears, never an identifier.
    return node != nullptr ? node->objectName() : QString();
}

std::optional<QRectF> WorkbenchMiniAppearanceChecks::frame(const QString &identifier, const std::vector<QObject *> &all,
                                                           const Fixture &fixture)
{
    // Widgets that share an identifier are merged into one rectangle that encloses them. The
    // result stays empty when nothing matches or when each match is hidden or has no area, so
    // callers read a missing value as "not on screen".
    std::optional<QRectF> united;
    for (QObject *node : all) {
        auto *widget = qobject_cast<QWidget *>(node);
        if (widget == nullptr || identifierOf(node) != identifier || !miniShownInWindow(widget))
            continue;
        // Measured against the fixture's surface, so frames from different parents can be compared
        // with each other and with the surface's bounds.
        const QRectF rect(CheckProbe::frameIn(widget, &fixture.surface()));
        // Written as a negated condition so that a NaN size, for which every comparison is false,
        // is rejected too.
        if (!(rect.width() > 0 && rect.height() > 0 && std::isfinite(rect.width()) && std::isfinite(rect.height())))
            continue;
        united = united ? united->united(rect) : rect;
    }
    return united;
}

std::vector<Checks::CardFrame> WorkbenchMiniAppearanceChecks::cardFrames(const std::vector<WorkbenchMiniCardID> &cards,
                                                                         const std::vector<QObject *> &all,
                                                                         const Fixture &fixture)
{
    // Follows the order of the cards passed in and leaves out those without a visible frame. The
    // result can be shorter than the input, so a caller that expects every card has to compare the
    // sizes.
    std::vector<CardFrame> frames;
    for (const WorkbenchMiniCardID &card : cards) {
        const QString raw = QString::fromStdString(card.rawValue);
        if (const auto found = frame(QStringLiteral("mini-card-") + raw, all, fixture))
            frames.emplace_back(raw, *found);
    }
    return frames;
}

QStringList WorkbenchMiniAppearanceChecks::texts(const std::vector<QObject *> &all)
{
    // Adds two entries per node, name then value, with empty strings where there is no interface.
    // Node i is therefore at positions 2i and 2i + 1.
    QStringList result;
    for (QObject *node : all) {
        QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(node);
        result.push_back(interface ? interface->text(QAccessible::Name) : QString());
        result.push_back(interface ? interface->text(QAccessible::Value) : QString());
    }
    return result;
}

bool WorkbenchMiniAppearanceChecks::press(const QString &identifier, QObject *root)
{
    // A hidden or disabled match is passed over and the search goes on, since another widget may
    // carry the same identifier. The function returns right after the first press: a click can
    // delete widgets, and the pointers left in the list may no longer be valid.
    for (QObject *node : nodes(root)) {
        auto *widget = qobject_cast<QWidget *>(node);
        if (widget == nullptr || identifierOf(node) != identifier || !miniShownInWindow(widget) || !widget->isEnabled())
            continue;
        // A button's press clicks it at once (Qt's own press action animates the click over 100 ms).
        if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            button->click();
            return true;
        }
        QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(widget);
        QAccessibleActionInterface *actions = interface ? interface->actionInterface() : nullptr;
        if (actions && actions->actionNames().contains(QAccessibleActionInterface::pressAction())) {
            actions->doAction(QAccessibleActionInterface::pressAction());
            return true;
        }
    }
    return false;
}

// Searches the accessibility tree from the application down, the route an assistive tool takes,
// instead of from a widget at hand. The action may be given by its name or by its localized
// description. On failure the text reports how many elements were visited and which actions the
// matching ones offered.
std::pair<bool, QString> WorkbenchMiniAppearanceChecks::systemActionDetail(const QString &identifier,
                                                                           const QString &action)
{
    std::vector<QAccessibleInterface *> stack;
    if (QAccessibleInterface *application = QAccessible::queryAccessibleInterface(qApp))
        stack.push_back(application);
    std::vector<QAccessibleInterface *> visited;
    QStringList lines;
    while (!stack.empty()) {
        QAccessibleInterface *element = stack.back();
        stack.pop_back();
        if (visited.size() >= kNodeLimit)
            break;
        // Interfaces are compared by pointer, which stops an element from being handled twice or
        // followed in a loop.
        if (std::find(visited.begin(), visited.end(), element) != visited.end())
            continue;
        visited.push_back(element);
        if (identifierOf(element->object()) == identifier && element->isValid()) {
            QAccessibleActionInterface *actions = element->actionInterface();
            const QStringList names = actions ? actions->actionNames() : QStringList();
            QStringList quoted;
            for (const QString &name : names)
                quoted.push_back(QLatin1Char('"') + name + QLatin1Char('"'));
            lines.push_back(QStringLiteral("names=[") + quoted.join(QStringLiteral(", ")) + QStringLiteral("] query=") +
                            QString::number(actions ? 0 : -25205));
            for (const QString &name : names) {
                const QString description = actions->localizedActionDescription(name);
                lines.push_back(QStringLiteral("action=") + name + QStringLiteral(" description=") + description);
                // The return follows the action at once, because performing it can change the tree
                // and leave the stacked interfaces stale.
                if (name == action || description == action) {
                    actions->doAction(name);
                    return {true, QStringLiteral("action=") + name + QStringLiteral(" description=") + description +
                                      QStringLiteral(" result=0")};
                }
            }
        }
        for (int index = 0; index < element->childCount(); ++index)
            if (QAccessibleInterface *child = element->child(index))
                stack.push_back(child);
    }
    return {false, QStringLiteral("visited=") + QString::number(visited.size()) + QLatin1Char(' ') +
                       lines.join(QStringLiteral("; "))};
}

bool WorkbenchMiniAppearanceChecks::systemAction(const QString &action, const QString &identifier)
{
    const auto [performed, detail] = systemActionDetail(identifier, action);
    // The detail is printed for a success as well as for a failure, so the log shows which action
    // was really performed.
    printCheckDetail(QStringLiteral("Mini system AX action identifier=") + identifier + QStringLiteral(" requested=") +
                     action + QLatin1Char(' ') + detail);
    return performed;
}

// ----- geometry and colour -----

std::vector<Checks::CardFrame> WorkbenchMiniAppearanceChecks::invalidCardFrames(const std::vector<CardFrame> &frames,
                                                                                const QRectF &bounds)
{
    std::vector<CardFrame> invalid;
    // Half a unit of slack absorbs rounding: a card whose left edge is at -0.4 still counts as
    // inside bounds that start at 0, one at -0.6 does not. The size comparisons below use the same
    // margin.
    const QRectF grown = bounds.adjusted(-0.5, -0.5, 0.5, 0.5);
    for (const CardFrame &pair : frames) {
        // The expected height comes from the packing rule and not from the frame: a row span of 3
        // means a medium card, and any other span a small one.
        const double expected =
            ZazovoruVoda::WorkbenchMiniPacking::rowSpan(WorkbenchMiniCardID(pair.first.toStdString())) == 3
                ? WorkbenchMiniLayout::mediumCardHeight
                : WorkbenchMiniLayout::smallCardHeight;
        const bool valid = grown.contains(pair.second) &&
                           std::abs(pair.second.width() - WorkbenchMiniLayout::cardWidth) < 0.5 &&
                           std::abs(pair.second.height() - expected) < 0.5;
        if (!valid)
            invalid.push_back(pair);
    }
    return invalid;
}

bool WorkbenchMiniAppearanceChecks::cardFramesOverlap(const std::vector<CardFrame> &frames)
{
    // Compares each pair once after shrinking both frames by half a unit per side, so cards that
    // touch are not reported. For example, 0–100 and 100–200 become 0.5–99.5 and 100.5–199.5,
    // which are apart, while 0–100 and 98–198 still meet.
    for (std::size_t i = 0; i < frames.size(); ++i)
        for (std::size_t j = i + 1; j < frames.size(); ++j)
            if (frames[i]
                    .second.adjusted(0.5, 0.5, -0.5, -0.5)
                    .intersects(frames[j].second.adjusted(0.5, 0.5, -0.5, -0.5)))
                return true;
    return false;
}

// Orders cards by column, then from top to bottom. A card at left 10, top 300 comes before one at
// left 200, top 10; lefts within 1 of each other count as the same column.
bool WorkbenchMiniAppearanceChecks::readingOrder(const CardFrame &a, const CardFrame &b)
{
    const double dx = std::abs(a.second.left() - b.second.left());
    if (dx > 1)
        return a.second.left() < b.second.left();
    return a.second.top() < b.second.top();
}

bool WorkbenchMiniAppearanceChecks::framesAvoidNotch(const std::vector<QRectF> &frames, const QRectF &surfaceBounds,
                                                     double contentTop, double notchWidth, const QRectF &notch)
{
    const QRectF grown = surfaceBounds.adjusted(-0.5, -0.5, 0.5, 0.5);
    return std::all_of(frames.begin(), frames.end(), [&](const QRectF &rect) {
        // A frame must end at least 4 above the content: with contentTop at 40, a bottom of 36
        // passes and 37 fails. A notch width of 0 means there is no notch, and its rectangle is
        // then ignored. An empty list passes.
        return grown.contains(rect) && rect.bottom() <= contentTop - 4 && (notchWidth == 0 || !rect.intersects(notch));
    });
}

std::optional<QColor> WorkbenchMiniAppearanceChecks::bitmapColor(const QImage &image, double x, double y)
{
    // A fraction that names no pixel fails only the sample that asked for it.
    if (image.isNull() || !std::isfinite(x) || !std::isfinite(y))
        return std::nullopt;
    // x and y are fractions of the image. In a 200-pixel row 0.25 gives pixel 50, and 1.0 gives
    // 200, which the clamp brings back to the last pixel, 199.
    const int px = std::clamp(int(std::trunc(image.width() * x)), 0, image.width() - 1);
    const int py = std::clamp(int(std::trunc(image.height() * y)), 0, image.height() - 1);
    const QColor colour = image.pixelColor(px, py).toRgb();
    if (!colour.isValid())
        return std::nullopt;
    return colour;
}

bool WorkbenchMiniAppearanceChecks::colorMatches(const std::optional<QColor> &sample, const QColor &expected,
                                                 const std::vector<QColor> &alternatives)
{
    if (!sample || !expected.isValid())
        return false;
    // Squared distance between two colours over red, green and blue, with channels from 0 to 1;
    // alpha plays no part.
    const auto distance = [&](const QColor &other) {
        const QColor a = sample->toRgb();
        const QColor b = other.toRgb();
        const double r = a.redF() - b.redF();
        const double g = a.greenF() - b.greenF();
        const double bl = a.blueF() - b.blueF();
        return r * r + g * g + bl * bl;
    };
    const double d = distance(expected);
    // Being off by 0.2 in one channel gives 0.04 and passes; 0.25 gives 0.0625 and fails.
    if (!(d < 0.06))
        return false;
    // Being close is not enough, the expected colour must also be the nearest one. An alternative
    // at the same distance fails the match, so two equal candidates cannot both be confirmed by
    // one sample. Invalid alternatives are ignored.
    for (const QColor &alternative : alternatives)
        if (alternative.isValid() && !(distance(alternative) > d))
            return false;
    return true;
}

bool WorkbenchMiniAppearanceChecks::isExternalCard(const QString &card)
{
    QString rest;
    if (card.startsWith(QStringLiteral("provider:")))
        rest = card.mid(9);
    else if (card.startsWith(QStringLiteral("balance:")))
        rest = card.mid(8);
    else
        return false;
    // The length admits only the plain hyphenated form, since QUuid also parses a UUID in braces,
    // which has 38 characters. A text of the right length that does not parse comes back as a null
    // UUID and is refused.
    return rest.size() == 36 && !QUuid::fromString(rest).isNull();
}

// ----- the drag fixture's texts -----

int WorkbenchMiniAppearanceChecks::dragWidth(const QByteArray &environmentValue, bool present)
{
    // Only the exact text 518 selects the narrow width; an unset variable or any other value gives
    // 748.
    return present && environmentValue == "518" ? 518 : 748;
}

namespace {

QString miniJoinedCards(const std::vector<WorkbenchMiniCardID> &cards)
{
    QStringList raw;
    for (const WorkbenchMiniCardID &card : cards)
        raw.push_back(QString::fromStdString(card.rawValue));
    return QLatin1Char('[') + raw.join(QLatin1Char(',')) + QLatin1Char(']');
}

} // namespace

// Reports the last saved layout in one line. The active list is what the preferences display out
// of the available cards, while the order list is the stored order in full, so the two can differ.
QString WorkbenchMiniAppearanceChecks::dragSaveLine(const Fixture &fixture)
{
    const auto &preferences = fixture.state.preferences;
    return QStringLiteral("MINI_DRAG_SAVED saves=") + QString::number(fixture.state.saves) +
           QStringLiteral(" active=") + miniJoinedCards(preferences.displayedCards(fixture.availableCards, {})) +
           QStringLiteral(" order=") + miniJoinedCards(preferences.cardOrder) + QStringLiteral(" seconds=") +
           (preferences.showSeconds ? QStringLiteral("true") : QStringLiteral("false"));
}

QString WorkbenchMiniAppearanceChecks::dragObservation(const Fixture &fixture)
{
    // Reads the state from the widgets and not from the model: editing means that the cancel
    // control has a visible frame. The visible cards are sorted by position, so the line shows the
    // order on screen, even in the middle of a drag.
    const std::vector<QObject *> all = nodes(&fixture.host());
    const bool editing = frame(QStringLiteral("mini-cancel"), all, fixture).has_value();
    const bool placeholder = frame(QStringLiteral("mini-drag-placeholder"), all, fixture).has_value();
    std::vector<CardFrame> visible = cardFrames(fixture.availableCards, all, fixture);
    std::stable_sort(visible.begin(), visible.end(), &WorkbenchMiniAppearanceChecks::readingOrder);
    QStringList ids;
    for (const CardFrame &card : visible)
        ids.push_back(card.first);
    return QStringLiteral("editing=") + (editing ? QStringLiteral("true") : QStringLiteral("false")) +
           QStringLiteral(" placeholder=") + (placeholder ? QStringLiteral("true") : QStringLiteral("false")) +
           QStringLiteral(" visible=[") + ids.join(QLatin1Char(',')) + QStringLiteral("] opened=") +
           QString::number(fixture.state.opened.size());
}

} // namespace QuorvelDarireri
