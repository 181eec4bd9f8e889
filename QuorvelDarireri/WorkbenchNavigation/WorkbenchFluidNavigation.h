#pragma once

#include "ZazovoruVoda/Workbench/WorkbenchRoute.h"

#include <QPointer>
#include <QWidget>
#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace QuorvelDarireri {

class WorkbenchAppModel;
class WorkbenchFluidAppearanceButton;
class WorkbenchFluidNavigationBrand;
class WorkbenchFluidNavigationInputView;
class WorkbenchFluidNavigationPill;
class WorkbenchFluidRoundButton;
class WorkbenchFluidUpdateEntry;

/// The top navigation bar of the workbench window (58 points high): the brand and the update entry at the leading
/// edge, the appearance, settings and close buttons at the trailing edge, and the seven route pills centred over
/// the whole bar. The bar never writes the route: pills and the gear ask the model's guarded `selectPrimaryRoute`,
/// and the selected pill follows `route()` whatever changed it. The mouse over the pills goes to an input layer
/// that reports hover, press and activation; the hovered pill stays expanded for 0.18 s after the pointer left the
/// row. Both motion switches (the system's and the application's) make every change immediate.
class WorkbenchFluidNavigation : public QWidget
{
    Q_OBJECT

public:
    /// Runs a task after a delay on the main thread (a single-shot timer unless a test steps its own clock).
    using DelayedCall = std::function<void(std::chrono::milliseconds delay, std::function<void()> task)>;

    explicit WorkbenchFluidNavigation(WorkbenchAppModel &model, QWidget *parent = nullptr);
    ~WorkbenchFluidNavigation() override;

    void setDelayedCall(DelayedCall call);

    /// "v" and the version, or "v—" when the program has none.
    static QString versionText(const QString &shortVersion);

    std::optional<ZazovoruVoda::WorkbenchRoute> hoveredRoute() const { return m_hoveredRoute; }
    std::optional<ZazovoruVoda::WorkbenchRoute> pressedRoute() const { return m_pressedRoute; }
    std::optional<ZazovoruVoda::WorkbenchRoute> focusedRoute() const { return m_focusedRoute; }
    /// The hovered pill, otherwise the focused one.
    std::optional<ZazovoruVoda::WorkbenchRoute> highlightedRoute() const;
    /// Whether a pill is drawn expanded (its target, also while it still moves).
    bool isExpanded(ZazovoruVoda::WorkbenchRoute route) const;
    /// A delayed hover clearing is waiting and has not been cancelled.
    bool hasPendingHoverClear() const;
    /// Either motion switch is on.
    bool reducesMotion() const;

    // The input layer's reports.
    void hoverReported(std::optional<ZazovoruVoda::WorkbenchRoute> route);
    void pressReported(std::optional<ZazovoruVoda::WorkbenchRoute> route);
    void activateReported(ZazovoruVoda::WorkbenchRoute route);
    /// Collapses the hovered pill after 0.18 s unless a hover with a route comes first.
    void scheduleHoverClear();
    /// Forgets hover and press (the window hid, the bar left the screen).
    void clearInteraction();

    WorkbenchFluidNavigationPill *pill(ZazovoruVoda::WorkbenchRoute route) const;
    QWidget *pillGroup() const { return m_pillGroup; }
    WorkbenchFluidNavigationInputView *inputView() const { return m_input; }
    WorkbenchFluidNavigationBrand *brand() const { return m_brand; }
    WorkbenchFluidUpdateEntry *updateEntry() const { return m_updateEntry; }
    WorkbenchFluidAppearanceButton *appearanceButton() const { return m_appearanceButton; }
    WorkbenchFluidRoundButton *settingsButton() const { return m_settingsButton; }
    WorkbenchFluidRoundButton *closeButton() const { return m_closeButton; }
    /// The date, time and weather display, laid out before the round buttons in the room the centred pills leave;
    /// the bar takes ownership. None until one is set.
    void setContextDisplay(QWidget *display);
    QWidget *contextDisplay() const { return m_contextDisplay; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct HoverTask
    {
        bool cancelled = false;
        bool finished = false;
    };

    void followModel();
    void refreshPills();
    void layoutPills();
    void layoutContent();
    /// Puts the bar's stops in the Tab order as the bar reads from left to right: the brand, the update entry, the
    /// pills, the date and weather display, then the round buttons.
    void orderTabStops();
    void cancelHoverTask();
    void selectRoute(ZazovoruVoda::WorkbenchRoute route);

    WorkbenchAppModel &m_model;
    DelayedCall m_delayedCall;
    std::optional<ZazovoruVoda::WorkbenchRoute> m_hoveredRoute;
    std::optional<ZazovoruVoda::WorkbenchRoute> m_pressedRoute;
    std::optional<ZazovoruVoda::WorkbenchRoute> m_focusedRoute;
    std::shared_ptr<HoverTask> m_hoverTask;
    bool m_lastWindowVisible = false;

    WorkbenchFluidNavigationBrand *m_brand = nullptr;
    WorkbenchFluidUpdateEntry *m_updateEntry = nullptr;
    WorkbenchFluidAppearanceButton *m_appearanceButton = nullptr;
    WorkbenchFluidRoundButton *m_settingsButton = nullptr;
    WorkbenchFluidRoundButton *m_closeButton = nullptr;
    /// Guarded: whoever made the display may take it away again.
    QPointer<QWidget> m_contextDisplay;
    QWidget *m_pillGroup = nullptr;
    std::array<WorkbenchFluidNavigationPill *, 7> m_pills{};
    WorkbenchFluidNavigationInputView *m_input = nullptr;
};

} // namespace QuorvelDarireri
