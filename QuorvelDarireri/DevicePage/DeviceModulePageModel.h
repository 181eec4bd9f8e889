#pragma once

#include "QuorvelDarireri/DeviceStatus/DeviceMonitoringDrafts.h"
#include "QuorvelDarireri/DeviceStatus/DeviceSheet.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"

#include "ZazovoruVoda/Device/DeviceCardID.h"
#include "ZazovoruVoda/Device/DeviceProcessGroup.h"
#include "ZazovoruVoda/Device/DeviceProcessSort.h"
#include "ZazovoruVoda/Foundation/Date.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace QuorvelDarireri {

class DeviceStatusModel;

/// What the host gives the device page when it creates it (the workbench shell passes its navigation, the
/// application model's requested detail and the title of the page a requested detail returns to).
struct DeviceModulePageInputs
{
    std::function<void()> onOpenNetwork;
    std::function<void()> onOpenCleaning;
    /// Shown on first appearance when the host requests none.
    std::optional<ZazovoruVoda::DeviceCardID> initialDetail;
    /// The host's requested detail, read and written back: the page writes the detail it shows.
    std::function<std::optional<ZazovoruVoda::DeviceCardID>()> requestedDetail;
    std::function<void(std::optional<ZazovoruVoda::DeviceCardID>)> setRequestedDetail;
    QString requestedDetailReturnTitle = QStringLiteral("返回设备状态");
    /// Called when the user leaves a detail the host requested.
    std::function<void()> onCloseRequestedDetail;
};

/// One button of a page or detail header.
struct DeviceHeaderAction
{
    enum class Kind { undo, reset, addCard, dataSources, editToggle, temperature, cleaning, refresh };
    enum class Style { plain, primary };
    Kind kind = Kind::editToggle;
    QString title;
    QString symbol;
    Style style = Style::plain;
    QString identifier;
};

/// One row of the card library: every card of the default list, shown or offered for adding.
struct DeviceLibraryRow
{
    ZazovoruVoda::DeviceCardID card = ZazovoruVoda::DeviceCardID::cpu;
    QString title;
    QString symbol;
    /// Already on the dashboard ("已显示"); otherwise the row offers "添加".
    bool shown = false;
};

/// The device page's own state and rules, without widgets: which detail is open and how it was opened, the editing
/// mode with its card library and reset confirmation, the open sheet, the temperature dialog, the trend range and
/// the processes page's search and order. It reads every machine figure from the device model and stores nothing.
/// Views build themselves from it and call its operations; every change emits `changed()`.
class DeviceModulePageModel final : public QObject
{
    Q_OBJECT

public:
    static constexpr double kDefaultGridHeight = 620;
    /// The room the dashboard header takes from the viewport, and the notice line's extra share.
    static constexpr double kHeaderAllowance = 74;
    static constexpr double kNoticeAllowance = 28;

    DeviceModulePageModel(DeviceStatusModel &model, DeviceModulePageInputs inputs, QObject *parent = nullptr);

    DeviceStatusModel &model() const { return *m_model; }
    const DeviceModulePageInputs &inputs() const { return m_inputs; }
    /// The monitoring-rule form drafts of this page instance, handed to the temperature-rule dialog; they load from
    /// the model when the page first comes on screen.
    DeviceMonitoringDrafts &monitoringDrafts() const { return *m_drafts; }

    // ----- state -----
    std::optional<ZazovoruVoda::DeviceCardID> detail() const { return m_detail; }
    bool detailWasRequested() const { return m_detailWasRequested; }
    bool editing() const { return m_editing; }
    bool libraryOpen() const { return m_library; }
    bool resetConfirmationOpen() const { return m_resetLayout; }
    bool temperatureOpen() const { return m_temperatureOpen; }
    int minutes() const { return m_minutes; }
    const QString &query() const { return m_query; }
    ZazovoruVoda::DeviceProcessSort processSort() const { return m_processSort; }
    bool ascending() const { return m_ascending; }
    const std::optional<DeviceSheet> &sheet() const { return m_sheet; }
    double gridHeight() const { return m_gridHeight; }

    void setMinutes(int minutes);
    void setQuery(const QString &query);
    void setProcessOrder(ZazovoruVoda::DeviceProcessSort sort, bool ascending);

    // ----- detail navigation -----
    /// The page came on screen: the host's request wins over the initial detail.
    void appear();
    /// The host's requested detail changed; a request for the detail already open does nothing.
    void requestedDetailChanged();
    /// A tile was opened: the network and traffic cards lead to the network page, the others to their detail.
    void openCard(ZazovoruVoda::DeviceCardID card);
    /// Leaves the open detail (back control, Escape, the explorer's leave).
    void closeDetail();
    /// The CPU page's link: the processes page in the order it already has.
    void openAllProcesses();
    /// The memory page's link: the processes page by memory, largest first.
    void openProcessesByMemory();
    /// "qz.page.device" on the dashboard, else "qz.page.device.<card>".
    QString pageIdentifier() const;

    // ----- dashboard -----
    /// "本机状态 · 每 N 秒更新", N the sampling interval in whole seconds.
    QString dashboardSubtitle() const;
    /// The layout error, else the last sampling error; none when neither.
    std::optional<QString> notice() const;
    /// The grid's least height in a viewport: the header's and the notice's room taken off, never below 0.
    double gridMinimumHeight(double viewportHeight) const;
    /// A height report from the grid; changes of half a point or less are ignored so the two never chase each other.
    void reportGridHeight(double height);
    /// True when no card of the layout is visible (also for a layout without cards).
    bool showsEmptyState() const;
    /// "从卡片库添加信息": editing on, library open.
    void addFromEmptyState();

    // ----- editing, library, reset -----
    std::vector<DeviceHeaderAction> headerActions() const;
    void trigger(DeviceHeaderAction::Kind action);
    std::vector<DeviceLibraryRow> libraryRows() const;
    /// "添加" on a library row: shows the card through the model and closes the library.
    void addCard(ZazovoruVoda::DeviceCardID card);
    void closeLibrary();
    /// "恢复默认": applies the default layout whatever the outcome of the save, then closes the confirmation.
    void confirmReset();
    void cancelReset();

    // ----- sheets and dialogs -----
    void openSheet(DeviceSheet::Kind kind);
    void openProcessSheet(const ZazovoruVoda::DeviceProcess &process);
    void dismissSheet();
    void closeTemperature();

    // ----- detail frame -----
    static QString cardTitle(ZazovoruVoda::DeviceCardID card);
    QString detailSubtitle(ZazovoruVoda::DeviceCardID card) const;
    std::optional<DeviceHeaderAction> detailAction(ZazovoruVoda::DeviceCardID card) const;
    /// The back control's title: where a requested detail returns to (its leading "返回" removed), else "设备状态".
    QString backTitle() const;
    /// The processes page's height in a viewport, held between 260 and 650.
    double processPageHeight(double viewportHeight) const;

    // ----- figures the detail pages compose -----
    /// "自动 · 物理网络", "未选择接口", "<name> · <id>" or "已选 N 个接口".
    QString interfaceSelectionTitle() const;
    /// Today's recorded traffic of every interface, or "暂无记录" while today covers no time.
    QString todayTrafficText() const;
    /// "系统未提供" unless both core counts are known.
    QString coreComposition() const;
    /// The highest temperature of the thermal history within the trend range before `now`.
    std::optional<double> peakTemperature(bool gpu, ZazovoruVoda::Date now) const;
    /// The eight applications using the most memory, largest first.
    std::vector<ZazovoruVoda::DeviceProcessGroup> topMemoryGroups() const;
    /// The three processes using the most processor.
    std::vector<ZazovoruVoda::DeviceProcess> topCPUProcesses() const;

Q_SIGNALS:
    void changed();
    /// The open detail changed: the view scrolls back to the top of the page.
    void scrollToTopRequested();

private:
    void setDetail(std::optional<ZazovoruVoda::DeviceCardID> detail);
    std::optional<ZazovoruVoda::DeviceCardID> requested() const;

    QPointer<DeviceStatusModel> m_model;
    DeviceModulePageInputs m_inputs;
    DeviceMonitoringDrafts *m_drafts = nullptr;
    std::optional<ZazovoruVoda::DeviceCardID> m_detail;
    bool m_detailWasRequested = false;
    bool m_editing = false;
    bool m_library = false;
    bool m_resetLayout = false;
    bool m_temperatureOpen = false;
    int m_minutes = 5;
    QString m_query;
    ZazovoruVoda::DeviceProcessSort m_processSort = ZazovoruVoda::DeviceProcessSort::cpu;
    bool m_ascending = false;
    std::optional<DeviceSheet> m_sheet;
    double m_gridHeight = kDefaultGridHeight;
};

} // namespace QuorvelDarireri
