#pragma once

#include "QuorvelDarireri/DevicePage/DeviceCardFactory.h"
#include "QuorvelDarireri/DevicePage/DeviceDetailReadings.h"
#include "QuorvelDarireri/DevicePage/DeviceModulePageModel.h"
#include "QuorvelDarireri/Platform/DeviceSystemReading.h"

#include "ZazovoruVoda/Device/DeviceProcessApplication.h"

#include <QIcon>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QVBoxLayout;

namespace ZazovoruVoda {
class WallClock;
} // namespace ZazovoruVoda

namespace QuorvelDarireri {

class DeviceDashboardView;
class DeviceStatusModel;
class NotificationSettingsOpening;
class ThemePalette;
class WorkbenchModalPresenter;
class WorkbenchScrollView;

/// The kinds of trend chart the detail pages hold.
enum class DeviceDetailChart { cpu, network, thermal };

/// What the device page is built with beyond the device model: the system it reads, and the widgets that
/// other parts of the workbench supply. The dashboard cards default to the device cards and the trend charts to the
/// device history chart and the temperature-rule dialog to the device one; without a process explorer the processes
/// page shows the kit's empty state.
struct DeviceModuleViewEnvironment
{
    /// The screens, the system version, the volumes, the low power mode and process icons; none: the page shows none
    /// of them (no screens, no volumes, low power off, generic icons).
    const DeviceSystemReading *system = nullptr;
    /// The desktop's notification settings; none hides the thermal page's "打开通知设置".
    NotificationSettingsOpening *notificationSettings = nullptr;
    DeviceCardFactory cardFactory;
    /// A trend chart of `kind` over the page's range, `height` high.
    std::function<QWidget *(DeviceDetailChart kind, const DeviceModulePageModel &page, int height)> chartFactory;
    /// The body of the processes page: the process explorer over the page's search and order.
    std::function<QWidget *(DeviceModulePageModel &page)> processExplorerFactory;
    /// Replaces the temperature-rule dialog; `dismiss` closes it.
    std::function<QWidget *(DeviceStatusModel &model, std::function<void()> dismiss)> temperatureDialogFactory;
    /// The workbench's display time zone, which the sheets show their dates in; the system's zone without one.
    std::function<std::string()> timeZone;
    /// The time the cards' and the detail pages' trend charts end their windows at (the root's); none: the
    /// system's.
    const ZazovoruVoda::WallClock *clock = nullptr;
};

/// The workbench page of the route `device`: the dashboard of tiles with its header, notice and empty state, or the
/// detail page of one card, in one scroll view; and the page's dialogs (device sheet, card library, reset
/// confirmation, temperature rule). Every figure comes from the device model through the page model; the view only
/// builds widgets from it and forwards the user's actions.
class DeviceModuleView final : public QWidget
{
    Q_OBJECT

public:
    DeviceModuleView(DeviceStatusModel &model, DeviceModulePageInputs inputs, DeviceModuleViewEnvironment environment,
                     QWidget *parent = nullptr);
    ~DeviceModuleView() override;

    DeviceModulePageModel &page() const { return *m_page; }
    const DeviceModuleViewEnvironment &environment() const { return m_environment; }
    DeviceDashboardView *grid() const { return m_grid; }
    WorkbenchScrollView *scrollView() const { return m_scroll; }
    /// The widget that holds the dashboard or the open detail page.
    QWidget *content() const { return m_content; }

    /// Builds the shown content again from the page model.
    void synchronize();
    /// The height the page content may use (the scene's content height, else this widget's).
    double viewportHeight() const;

    /// The dialogs' contents, as they are presented (also built alone by tests and checks).
    QWidget *makeSheet(const DeviceSheet &sheet, std::function<void()> dismiss) const;
    QWidget *makeLibraryDialog();
    QWidget *makeResetDialog();

    /// The detail pages' bodies, built from the page model (also built alone by tests and checks).
    QWidget *makeDetailBody(ZazovoruVoda::DeviceCardID card);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    /// The application's own icon when its entry names a usable one, else the icon found for the executable, else
    /// the generic application icon.
    QIcon processIcon(const std::optional<ZazovoruVoda::DeviceProcessApplication> &application,
                      const QString &executablePath) const;
    void buildDashboard(QVBoxLayout *column);
    void buildDetail(QVBoxLayout *column, ZazovoruVoda::DeviceCardID card);
    QWidget *makeHeaderActions();
    QWidget *makeActionButton(const DeviceHeaderAction &action);
    void synchronizeModals();
    void scrollToTop();

    /// What the processes page is built from besides the explorer, which follows the readings itself.
    struct ProcessesPageFacts
    {
        QString backTitle;
        int bodyHeight = 0;

        friend bool operator==(const ProcessesPageFacts &, const ProcessesPageFacts &) = default;
    };
    ProcessesPageFacts processesPageFacts() const;

    QWidget *profileDetail();
    QWidget *cpuDetail();
    QWidget *memoryDetail();
    QWidget *thermalDetail();
    QWidget *networkDetail();
    QWidget *storageDetail();
    QWidget *trafficDetail();
    QWidget *processDetail();
    QWidget *trendHeader(const QString &title);
    QWidget *chart(DeviceDetailChart kind);
    QWidget *makeChartView(DeviceDetailChart kind);
    /// The detail pages' vertical stack, spacing 12.
    static QWidget *detailStack(const std::vector<QWidget *> &items);
    /// A legend entry whose value follows the readings.
    QWidget *legendItem(const QString &title, std::function<QString()> value,
                        std::function<QColor(const ThemePalette &)> color);
    /// What the open detail page was built from, but for its readings; a sample that changes none of it updates
    /// the page in place.
    QString detailShape() const;

    DeviceModulePageModel *m_page = nullptr;
    DeviceModuleViewEnvironment m_environment;
    WorkbenchScrollView *m_scroll = nullptr;
    QWidget *m_content = nullptr;
    DeviceDashboardView *m_grid = nullptr;
    /// The processes page's explorer, kept across rebuilds while that page is shown (its search field, scroll
    /// position and open menu live through every sample).
    QPointer<QWidget> m_processExplorer;
    /// The facts the shown processes page was built from; none while another page shows or a new look asks for a
    /// rebuild. A sample that changes none of them leaves the page alone: taking the explorer out of the page and
    /// putting it back would tell its list that the pointer left, and the rows would move under a resting pointer.
    std::optional<ProcessesPageFacts> m_builtProcessesPage;
    /// The figures of the open detail page (other than the processes page) and the shape it was built from; none
    /// while the dashboard or the processes page shows or a new look asks for a rebuild.
    DeviceDetailUpdates m_updates;
    std::optional<QString> m_builtDetail;
    WorkbenchModalPresenter *m_sheetPresenter = nullptr;
    WorkbenchModalPresenter *m_libraryPresenter = nullptr;
    WorkbenchModalPresenter *m_resetPresenter = nullptr;
    WorkbenchModalPresenter *m_temperaturePresenter = nullptr;
    /// What the dashboard shown was built from, but for the cards' readings (`dashboardShape`); empty while a
    /// detail page is shown or a rebuild is due.
    QString dashboardShape() const;
    void configureGrid();
    QString m_builtShape;
    /// A control as the page knows it across a rebuild: by its object name, else by its button text.
    struct ControlMark
    {
        QString name;
        QString text;
    };
    /// Puts the keyboard focus back in the page after a rebuild took it away: on the control that had it when it
    /// is still there (or one built anew in its place), else on the back control of a detail just opened or on the
    /// tile of the detail just left, else on the control that stood next to it (`neighbours`, nearest first: a
    /// button that went with what it did, as 撤销布局修改 after the undo).
    void restoreFocus(const QPointer<QWidget> &had, const ControlMark &mark, const QList<ControlMark> &neighbours,
                      std::optional<ZazovoruVoda::DeviceCardID> left, bool byKeyboard);
    /// The detail the page content shows; none for the dashboard.
    std::optional<ZazovoruVoda::DeviceCardID> m_shownDetail;
    bool m_appeared = false;
    bool m_synchronizing = false;
    bool m_pendingSync = false;
};

} // namespace QuorvelDarireri
