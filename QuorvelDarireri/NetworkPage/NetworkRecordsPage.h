#pragma once

#include "QuorvelDarireri/DesignKit/WorkbenchRemake.h"
#include "QuorvelDarireri/NetworkPage/NetworkTrafficActivityGrid.h"

#include "ZazovoruVoda/Device/DeviceTrafficScope.h"
#include "ZazovoruVoda/Device/NetworkHistoryPageState.h"
#include "ZazovoruVoda/Device/NetworkTrafficHistoryWindow.h"

#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace QuorvelDarireri {

class DeviceStatusModel;
class NetworkTrafficActivityGrid;

class WBButton;

/// The traffic records page the network page shows in place of its cards: for one scope and one history period the
/// totals, the activity grid or the detail of one day or week, the sortable six-row table and the retention note.
/// Its navigation lives in the device model; the page brings its window and its views up to date whenever the model
/// changes, never while painting, and makes again only the window and the sections whose inputs changed.
class NetworkRecordsPage final : public QWidget
{
    Q_OBJECT

public:
    using WindowSource = std::function<ZazovoruVoda::NetworkTrafficHistoryWindow(
        ZazovoruVoda::DeviceTrafficScope, const ZazovoruVoda::NetworkTrafficPeriod &,
        const std::optional<ZazovoruVoda::DeviceDateInterval> &, bool includesArchives)>;

    /// `windows` defaults to the model's own traffic records.
    NetworkRecordsPage(DeviceStatusModel &model, std::function<void()> dismiss, WindowSource windows = {},
                       QWidget *parent = nullptr);
    ~NetworkRecordsPage() override;

    ZazovoruVoda::DeviceTrafficScope scope() const { return m_scope; }
    void setScope(ZazovoruVoda::DeviceTrafficScope scope);
    const ZazovoruVoda::NetworkTrafficHistoryWindow &window() const { return *m_window; }
    NetworkTrafficActivityGrid *grid() const { return m_grid; }
    /// How many times the window was built: on a change of the scope, the period or range shown, or the model's
    /// traffic records; never for a change of the table's page, sort, grain or the grid's mode.
    int windowBuilds() const { return m_windowBuilds; }

    void openDetail(ZazovoruVoda::NetworkTrafficGrain grain, const ZazovoruVoda::DeviceDateInterval &interval);
    /// Opens a bucket from the control named `opener` (a row's date, a day of the week): coming back up a level
    /// gives the keyboard to that control, found again by its bucket, however the person pressed it.
    void openDetailFrom(const QString &opener, ZazovoruVoda::NetworkTrafficGrain grain,
                        const ZazovoruVoda::DeviceDateInterval &interval);
    void goBack();
    void selectPeriod(const ZazovoruVoda::NetworkTrafficPeriod &period);
    void selectGrain(ZazovoruVoda::NetworkTrafficGrain grain);
    void selectMode(ZazovoruVoda::NetworkTrafficActivityMode mode);
    void toggleSort(ZazovoruVoda::NetworkHistoryColumn column);
    void setTablePage(std::int64_t page);
    QString title() const;
    QString subtitle() const;
    QString backTitle() const;
    /// The note's lines in their order.
    QStringList noteLines() const;

    /// Brings the window and the views to the model now. Views whose content did not change are kept as they are
    /// (turning the table's page makes only the table again).
    void rebuild();
    /// Gives the keyboard to the page's back button, as the page or a detail of it opens.
    void takeKeyboard();

Q_SIGNALS:
    void rebuilt();

protected:
    bool event(QEvent *event) override;

private:
    QWidget *makeHeader();
    QWidget *makeSummaryCard();
    QWidget *makeRightPane();
    QWidget *makeTableCard();
    QWidget *makeNote();
    /// Hands the rows of the table shown the figures of the window now, when the same rows stand on the same page;
    /// false when the table must be made anew.
    bool refreshTableInPlace();
    /// The parts of the table shown that a new sample changes.
    struct TableShown
    {
        struct Row
        {
            QString key;
            QPointer<QWidget> row;
            /// Download, upload, total and valid sampling.
            std::array<QPointer<QLabel>, 4> figures;
        };
        QPointer<QLabel> count;
        std::size_t rowCount = 0;
        std::int64_t shownPage = 0;
        std::vector<Row> rows;
    };
    TableShown m_tableShown;
    /// What the window was built from; an equal key gives an equal window.
    struct WindowKey
    {
        ZazovoruVoda::DeviceTrafficScope scope;
        ZazovoruVoda::NetworkTrafficPeriod period;
        std::optional<ZazovoruVoda::DeviceDateInterval> range;
        bool includesArchives = false;
        std::uint64_t trafficRevision = 0;
        friend bool operator==(const WindowKey &, const WindowKey &) = default;
    };
    /// What the sections were made from besides the window; a section whose inputs and window stay is kept.
    struct SectionKeys
    {
        int window = 0;
        ZazovoruVoda::NetworkHistoryPageState state;
        ZazovoruVoda::DeviceTrafficScope scope;
        bool atTop = true;
        /// How many levels down the page is (a month, then a day of it).
        std::size_t depth = 0;
        std::optional<QString> lastError;
    };
    SectionKeys sectionKeys() const;
    /// What the header shows (its title, range, back title and selects): a sample that changes none of it keeps the
    /// header, with the keyboard on its back button or a select undisturbed.
    QString headerShape() const;
    QString m_headerShape;
    /// Tab goes through the sections as they stand, top to bottom, whichever were made again last.
    void orderTabStops();
    /// The control that opened a level: the one with the keyboard then, or the one pressed by the pointer (a row
    /// or a day of the week, which take no focus from a click), by its name and where it stood in the content.
    struct Opener
    {
        WorkbenchRemake::Held held;
        QString name;
        QPoint centre;
    };
    /// Gives the keyboard to the opener among `sections` made again, else to the control nearest to where it stood;
    /// answers the control that took it, none when nothing could.
    QWidget *restoreOpener(const Opener &opener, const QList<QWidget *> &sections);
    /// Where the keyboard goes when the page comes back up a level: the control that opened each level shown.
    std::vector<Opener> m_openers;
    /// The named control that opened the level the next rebuild shows.
    std::optional<Opener> m_pressedOpener;
    /// A period was chosen: the page leaves its levels for it, and the keyboard stays on the choice.
    bool m_choosingPeriod = false;

    QPointer<DeviceStatusModel> m_model;
    std::function<void()> m_dismiss;
    WindowSource m_windows;
    ZazovoruVoda::DeviceTrafficScope m_scope;
    std::unique_ptr<ZazovoruVoda::NetworkTrafficHistoryWindow> m_window;
    std::optional<WindowKey> m_windowKey;
    std::optional<SectionKeys> m_sectionKeys;
    QPointer<QWidget> m_header;
    QPointer<QWidget> m_summary;
    QPointer<QWidget> m_table;
    QPointer<QWidget> m_note;
    std::optional<ZazovoruVoda::DeviceDateInterval> m_lastRange;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_contentLayout = nullptr;
    QPointer<NetworkTrafficActivityGrid> m_grid;
    class WorkbenchScrollView *m_scroll = nullptr;
    int m_windowBuilds = 0;
    WorkbenchRemake::Scheduler *m_remake = nullptr;
};

} // namespace QuorvelDarireri
