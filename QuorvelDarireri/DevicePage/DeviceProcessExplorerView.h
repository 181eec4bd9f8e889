#pragma once

#include "QuorvelDarireri/DevicePage/DeviceProcessActionAvailability.h"
#include "QuorvelDarireri/DevicePage/DeviceProcessPresentationModel.h"

#include "ZazovoruVoda/Device/DeviceProcess.h"
#include "ZazovoruVoda/Device/DeviceProcessActionRequest.h"
#include "ZazovoruVoda/Device/DeviceProcessFilter.h"
#include "ZazovoruVoda/Device/DeviceProcessSort.h"

#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QStackedWidget;
class QTreeView;

namespace QuorvelDarireri {

class DeviceProcessActionDialog;
class DeviceProcessActionService;
class DeviceProcessListModel;
class DeviceProcessMenuButton;
class DeviceStatusModel;
class WBButton;
class WBSearchField;
class WBSegmentedChoice;
class WorkbenchDialogFrame;
class WorkbenchModalPresenter;
template <typename Item> class WorkbenchItemModalPresenter;

/// The process page of the device module: a filter column on the left; on the right the search field and the
/// grouping switch, the sortable list of application groups or single processes, the counts and the result of the
/// last action. Readings and view options go to its `DeviceProcessPresentationModel`; the page draws only what that
/// publishes. Quit and force-quit always pass the confirmation dialog, and only its confirm button hands the
/// request to `DeviceProcessActionService`, which checks every target again.
class DeviceProcessExplorerView final : public QWidget
{
    Q_OBJECT

public:
    /// The fixed widths of the CPU, memory, PID and actions columns.
    static constexpr int kCPUWidth = 58;
    static constexpr int kMemoryWidth = 65;
    static constexpr int kPIDWidth = 62;
    static constexpr int kActionWidth = 76;
    static constexpr int kRowHeight = 36;

    struct PendingRequest
    {
        ZazovoruVoda::Uuid id;
        ZazovoruVoda::DeviceProcessActionRequest request;
    };

    /// `open` shows the sampling details of one process; `leave` returns to the dashboard.
    DeviceProcessExplorerView(DeviceProcessActionService &service,
                              std::function<void(const ZazovoruVoda::DeviceProcess &)> open,
                              std::function<void()> leave, QWidget *parent = nullptr);
    ~DeviceProcessExplorerView() override;

    /// The explorer as the body of the device page's processes detail: it follows `model`'s readings (processes and
    /// the system's process count) for as long as it lives. The search text, sort and direction start from the
    /// given values; the host reads them back through `queryChanged` and `sortChanged` to keep them across pages.
    static DeviceProcessExplorerView *
    forDeviceModel(DeviceStatusModel &model, DeviceProcessActionService &service,
                   std::function<void(const ZazovoruVoda::DeviceProcess &)> open, std::function<void()> leave,
                   QString query = {}, ZazovoruVoda::DeviceProcessSort sort = ZazovoruVoda::DeviceProcessSort::cpu,
                   bool ascending = false, QWidget *parent = nullptr);

    /// A new reading: its processes and the number of processes the system reported.
    void setReading(std::vector<ZazovoruVoda::DeviceProcess> processes, std::int64_t systemCount);

    QString query() const { return m_query; }
    void setQuery(const QString &query);
    ZazovoruVoda::DeviceProcessSort sort() const { return m_sort; }
    bool ascending() const { return m_ascending; }
    void setSort(ZazovoruVoda::DeviceProcessSort sort, bool ascending);
    /// A click on a column header: the same column reverses, another starts in its natural direction.
    void toggleSort(ZazovoruVoda::DeviceProcessSort column);
    ZazovoruVoda::DeviceProcessFilter filter() const { return m_filter; }
    void setFilter(ZazovoruVoda::DeviceProcessFilter filter);
    bool grouped() const { return m_grouped; }
    void setGrouped(bool grouped);
    /// Filter back to all and an empty search; grouping, sort and open groups stay.
    void resetNarrowing();
    bool narrowing() const;
    /// The list's re-sort button.
    void resortRows();
    /// Opens or closes an application group.
    void toggleGroup(const std::string &id);
    const std::set<std::string> &expandedGroups() const { return m_expandedGroups; }

    /// Asks for a confirmation of `mode` for a list row; nothing is acted upon yet.
    void requestAction(const QModelIndex &row, ZazovoruVoda::DeviceProcessActionMode mode);
    /// The same for processes taken from a row earlier (the actions menu takes them when it opens): the request
    /// names them by pid and start time, whatever the row shows now.
    void requestAction(const std::string &name, std::vector<ZazovoruVoda::DeviceProcess> targets, bool wholeApplication,
                       ZazovoruVoda::DeviceProcessActionMode mode);
    const std::optional<PendingRequest> &actionRequest() const { return m_actionRequest; }
    /// The confirmation shown for the pending request, if any.
    DeviceProcessActionDialog *actionDialog() const;
    const std::optional<QString> &actionMessage() const { return m_actionMessage; }
    bool actionFailed() const { return m_actionFailed; }
    void closeActionMessage();
    /// Shows a row's protection note.
    void showProtection(const QModelIndex &row);
    const std::optional<DeviceProcessProtectionInfo> &processProtection() const { return m_processProtection; }
    WorkbenchDialogFrame *protectionNote() const;
    void dismissProtection();

    /// The shared actions button, set up for `row` and placed over the row's actions cell. Its menu acts on the
    /// processes the row showed when the menu opened.
    DeviceProcessMenuButton *menuButtonFor(const QModelIndex &row);
    /// Whether the rows hold their places: the pointer is over the list or a row's menu is open.
    bool rowsHeld() const;
    /// The pointer is on the list now, whatever the last enter or leave said.
    bool pointerRestsOnList() const;

    DeviceProcessPresentationModel &presentation() const { return *m_presentation; }
    DeviceProcessListModel &listModel() const { return *m_listModel; }
    QTreeView *listView() const;
    /// The controls of a list row, in the order the keyboard walks them; the badge only on a row that has one.
    enum class RowControl { primary, badge, menu };
    /// What a row's control does, whether clicked, pressed from the keyboard or asked by assistive technology: the
    /// group's toggle or the process's sampling details, the protection note, the actions menu (which returns when
    /// it closes).
    void activateRowControl(const QModelIndex &row, RowControl control);
    /// The controls `row` shows, left to right.
    std::vector<RowControl> rowControls(const QModelIndex &row) const;
    /// The rows shown now, top to bottom; a row scrolled out of view is not among them.
    std::vector<QModelIndex> visibleRows() const;
    /// The current row's control the keyboard is on, as that row shows it.
    RowControl focusedRowControl() const;
    /// Where a row's cells lie, in the list's viewport; the badge's frame is empty on a row without one.
    struct RowCellFrames
    {
        QRect name;
        QRect cpu;
        QRect memory;
        QRect pid;
        QRect badge;
        QRect menu;
    };
    RowCellFrames rowCellFrames(const QModelIndex &row) const;
    QLineEdit *searchField() const;
    /// The counts footer's text and tooltip.
    QString countsText() const;
    QString countsToolTip() const;
    /// The empty state's explanation line, or empty while rows are shown.
    QString emptyStateText() const;
    /// Width of the filter column at the page's current width.
    int filterColumnWidth() const;

    /// Brings the list to the model's published rows; runs on every publication (public so that a measurement can
    /// time the interface thread's share apart from the worker's).
    void presentationChanged();

Q_SIGNALS:
    void queryChanged(const QString &query);
    void sortChanged(ZazovoruVoda::DeviceProcessSort sort, bool ascending);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class FilterColumn;
    class RowDelegate;
    class ListView;

    void feedPresentation(bool resetOrder);
    void applyExpansion();
    void refreshChrome();
    void perform(const ZazovoruVoda::DeviceProcessActionRequest &request);
    /// Holds the rows while the pointer is over the list or a menu is open; releasing lays the waiting reading out.
    void updateRowHold();
    /// Sets the actions button up again for the row now drawn where it lies, after the rows changed, moved or
    /// scrolled under it; hides it when no row lies there. Answers whether it is set up for a row. An open menu
    /// keeps what it was opened for, and the button waits for it to close.
    bool followRowUnderMenuButton();
    /// The actions menu opened or closed: the rows hold while it is open, and a menu closed without a choice gives
    /// the keyboard back to the "···" of the row it was opened for.
    void menuOpenChanged(bool open);
    QWidget *makeProtectionNote();

    DeviceProcessActionService &m_service;
    std::function<void(const ZazovoruVoda::DeviceProcess &)> m_open;
    std::function<void()> m_leave;

    /// The latest reading, shared with the projections asked for (a keystroke copies none of it).
    std::shared_ptr<const std::vector<ZazovoruVoda::DeviceProcess>> m_processes =
        std::make_shared<const std::vector<ZazovoruVoda::DeviceProcess>>();
    std::int64_t m_systemCount = 0;
    QString m_query;
    ZazovoruVoda::DeviceProcessSort m_sort = ZazovoruVoda::DeviceProcessSort::cpu;
    bool m_ascending = false;
    ZazovoruVoda::DeviceProcessFilter m_filter = ZazovoruVoda::DeviceProcessFilter::all;
    bool m_grouped = true;
    std::set<std::string> m_expandedGroups;
    std::optional<PendingRequest> m_actionRequest;
    std::optional<QString> m_actionMessage;
    bool m_actionFailed = false;
    std::optional<DeviceProcessProtectionInfo> m_processProtection;
    bool m_fed = false;
    std::string m_scrollKey;
    std::optional<DeviceProcessPresentationKey> m_lastKey;
    std::optional<DeviceProcessPresentationKey> m_appliedOptions;
    bool m_appliedGrouped = true;
    bool m_pendingResort = false;
    bool m_pointerOverList = false;
    /// `m_pointerOverList` came from where the pointer is, not from an enter the desktop sent.
    bool m_pointerFoundByPosition = false;

    DeviceProcessPresentationModel *m_presentation = nullptr;
    DeviceProcessListModel *m_listModel = nullptr;
    FilterColumn *m_filterColumn = nullptr;
    QWidget *m_main = nullptr;
    WBSearchField *m_search = nullptr;
    WBButton *m_clearSearch = nullptr;
    WBSegmentedChoice *m_mode = nullptr;
    std::vector<WBButton *> m_headerCells;
    ListView *m_list = nullptr;
    QStackedWidget *m_listStack = nullptr;
    QLabel *m_emptyTitle = nullptr;
    QLabel *m_emptyText = nullptr;
    WBButton *m_showAll = nullptr;
    QLabel *m_counts = nullptr;
    QWidget *m_banner = nullptr;
    QLabel *m_bannerText = nullptr;
    DeviceProcessMenuButton *m_menuButton = nullptr;
    /// The row the open actions menu was opened for.
    QPersistentModelIndex m_menuRow;
    WorkbenchItemModalPresenter<PendingRequest> *m_dialogPresenter = nullptr;
    WorkbenchModalPresenter *m_protectionPresenter = nullptr;
    QPointer<DeviceProcessActionDialog> m_dialog;
    QPointer<WorkbenchDialogFrame> m_protectionNote;
};

} // namespace QuorvelDarireri
