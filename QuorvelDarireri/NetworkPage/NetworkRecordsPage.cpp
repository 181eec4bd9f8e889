/*
 * Shows recorded network traffic by period, week and day, and keeps the view in step with the
 * device status model. User actions write the chosen period, detail, mode, sort or table page to
 * the model, while the scope is held by the page itself. The model's change signal goes through a
 * scheduler to rebuild(), which works out a traffic window if its inputs changed and then remakes
 * just the sections whose keys differ. The make methods read that window and the model's page
 * state, so the window has to be in place before they run. Alongside the model's stack of parent
 * levels the page keeps a stack of openers, which lets the keyboard return to the control that
 * opened a level.
 */
#include "QuorvelDarireri/NetworkPage/NetworkRecordsPage.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBPageHeader.h"
#include "QuorvelDarireri/DesignKit/WBPageNote.h"
#include "QuorvelDarireri/DesignKit/WBProgress.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleChoice.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchFocusRing.h"
#include "QuorvelDarireri/DesignKit/WorkbenchRemake.h"
#include "QuorvelDarireri/DesignKit/WorkbenchSeriesColours.h"
#include "QuorvelDarireri/DeviceStatus/DeviceReadingView.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "QuorvelDarireri/NetworkPage/NetworkPageViews.h"
#include "QuorvelDarireri/NetworkPage/NetworkTrafficActivityGrid.h"
#include "QuorvelDarireri/NetworkPage/NetworkTrafficText.h"
#include "QuorvelDarireri/NetworkPage/NetworkWeekDayColumn.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"

#include "ZazovoruVoda/Device/DeviceNetworkLedger.h"
#include "ZazovoruVoda/Device/NetworkHistoryColumn.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>

namespace QuorvelDarireri {

using ZazovoruVoda::NetworkHistoryColumn;
using ZazovoruVoda::NetworkTrafficActivityMode;
using ZazovoruVoda::NetworkTrafficGrain;
using ZazovoruVoda::NetworkTrafficPeriod;
namespace Views = NetworkPageViews;

namespace {

// Serves both as the option value in the period select and as part of the header's shape. The kind
// belongs in the key because a year and its January start at the same moment. A kind numbered 1 at
// 86400 seconds gives "1:86400.000".
QVariant recordsPeriodKey(const NetworkTrafficPeriod &period)
{
    return QStringLiteral("%1:%2")
        .arg(static_cast<int>(period.kind))
        .arg(period.date.secondsSinceReferenceDate, 0, 'f', 3);
}

// Only a year and a month read the date. A date the calendar cannot split into parts is labelled
// with year 0.
QString recordsPeriodLabel(const NetworkTrafficPeriod &period, const ZazovoruVoda::DeviceCalendar &calendar)
{
    switch (period.kind) {
    case NetworkTrafficPeriod::Kind::recent:
        return QStringLiteral("近 12 个月");
    case NetworkTrafficPeriod::Kind::year: {
        const auto parts = calendar.yearMonthDay(period.date);
        return QStringLiteral("%1年").arg(parts ? parts->year : 0);
    }
    case NetworkTrafficPeriod::Kind::month:
        return NetworkTrafficText::yearMonth(period.date, calendar);
    }
    return {};
}

// The stretch between the two pushes them to opposite edges. The layout makes both widgets
// children of the row, so the caller has only the row to place.
QWidget *recordsRow(QWidget *left, QWidget *right)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(left);
    layout->addStretch(1);
    layout->addWidget(right);
    return row;
}

} // namespace

// The scope starts as the budget's and goes its own way afterwards: setScope() changes the page's
// copy and leaves the budget alone.
NetworkRecordsPage::NetworkRecordsPage(DeviceStatusModel &model, std::function<void()> dismiss, WindowSource windows,
                                       QWidget *parent)
    : QWidget(parent), m_model(&model), m_dismiss(std::move(dismiss)), m_windows(std::move(windows)),
      m_scope(model.budget().scope)
{
    setObjectName(QStringLiteral("qz.page.network.history"));
    // Without a window source from the caller, the windows come from the model itself.
    if (!m_windows) {
        const QPointer<DeviceStatusModel> guard(&model);
        m_windows = [guard](ZazovoruVoda::DeviceTrafficScope scope, const NetworkTrafficPeriod &period,
                            const std::optional<ZazovoruVoda::DeviceDateInterval> &range,
                            bool archives) { return guard->trafficHistoryWindow(scope, period, range, archives); };
    }
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_content = new QWidget;
    m_contentLayout = new QVBoxLayout(m_content);
    m_contentLayout->setContentsMargins(24, 16, 24, 24);
    m_contentLayout->setSpacing(12);
    m_scroll = new WorkbenchScrollView(m_content, Qt::Vertical, true, this);
    // No Tab stop of its own, which would say nothing: Tab moves over the page's controls, and the scroller brings
    // each focused one into view.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    outer->addWidget(m_scroll);
    // Samples arrive every two seconds while recording runs; a list the person has open stays open through them,
    // and the page catches up once it closed.
    m_remake = new WorkbenchRemake::Scheduler(this, [this] { rebuild(); });
    connect(&model, &DeviceStatusModel::changed, m_remake, &WorkbenchRemake::Scheduler::request);
    // The first build runs directly instead of through the scheduler, so the page has its sections
    // when the constructor returns.
    rebuild();
}

NetworkRecordsPage::~NetworkRecordsPage() = default;

// The scope is the page's own state, but the table's page number lives in the model. It goes back
// to the first page because a page number counted in the old scope's rows means nothing in the new
// one's.
void NetworkRecordsPage::setScope(ZazovoruVoda::DeviceTrafficScope scope)
{
    if (scope == m_scope)
        return;
    m_scope = scope;
    setTablePage(0);
}

// The activity grid calls this directly and leaves no named opener. rebuild() then remembers
// whichever control held the keyboard.
void NetworkRecordsPage::openDetail(NetworkTrafficGrain grain, const ZazovoruVoda::DeviceDateInterval &interval)
{
    if (m_model)
        m_model->openNetworkHistoryDetail(grain, interval);
}

// For buttons that are destroyed when the level opens: the name finds the button made in its place
// later, and the centre stands in for it if no such button exists any more. The opener is stored
// after openDetail() returns, for the next rebuild() to push on its stack.
void NetworkRecordsPage::openDetailFrom(const QString &opener, NetworkTrafficGrain grain,
                                        const ZazovoruVoda::DeviceDateInterval &interval)
{
    if (!m_model)
        return;
    // Compared again after the call: only a deeper stack of parents proves that a level was
    // opened.
    const std::size_t depth = m_model->networkHistoryParents().size();
    Opener pressed{WorkbenchRemake::Held(), opener, {}};
    // Measured before the level opens, while the button still stands, and in the content's
    // coordinates, so the scroll position does not matter.
    if (const QWidget *control = m_content->findChild<QWidget *>(opener))
        pressed.centre = control->mapTo(m_content, control->rect().center());
    openDetail(grain, interval);
    // The bucket already shown opens nothing: no level to come back from.
    if (m_model && m_model->networkHistoryParents().size() > depth)
        m_pressedOpener = pressed;
}

// Gives the keyboard back to the control that opened a level and returns it, or null when no
// control can take it. A control with the opener's name wins at once; otherwise the one whose
// centre is nearest to the old place is taken.
QWidget *NetworkRecordsPage::restoreOpener(const Opener &opener, const QList<QWidget *> &sections)
{
    // An opener without a name was recorded from the held control, which knows how to find itself
    // again.
    if (opener.name.isEmpty())
        return opener.held.restore(sections);
    // Sections just added to the shown page show on a later turn: now, so that their controls take the keyboard and
    // stand where they will be.
    for (QWidget *section : sections)
        if (section != nullptr && section->parentWidget() != nullptr && section->parentWidget()->isVisible() &&
            !(section->testAttribute(Qt::WA_WState_ExplicitShowHide) && section->testAttribute(Qt::WA_WState_Hidden)))
            section->show();
    // The positions compared below are valid only once the layout has placed the new sections.
    m_contentLayout->activate();
    QWidget *target = nullptr;
    qint64 nearest = std::numeric_limits<qint64>::max();
    for (QWidget *section : sections) {
        if (section == nullptr)
            continue;
        // findChildren() lists descendants only, so the section itself is put in front.
        QList<QWidget *> controls = section->findChildren<QWidget *>();
        controls.prepend(section);
        for (QWidget *each : controls) {
            // Only controls that Tab can reach count. One with a focus proxy is passed over, since
            // its focus would land on another widget, and so is one that is disabled or hidden.
            if (!(each->focusPolicy() & Qt::TabFocus) || each->focusProxy() != nullptr || !each->isEnabled() ||
                !each->isVisibleTo(m_content))
                continue;
            if (each->objectName() == opener.name) {
                target = each;
                // No squared distance is below zero, so -1 marks an exact match that nothing
                // nearer can replace.
                nearest = -1;
                break;
            }
            // The bucket is gone (its day left the records): the control nearest to where it stood.
            const QPoint offset = each->mapTo(m_content, each->rect().center()) - opener.centre;
            // The squared distance is enough for comparing and needs no root. An offset of 30 by
            // 40 gives 2500 and beats one of 0 by 60, which gives 3600. Widening to 64 bits before
            // multiplying keeps the squares from overflowing an int.
            const qint64 distance = qint64(offset.x()) * offset.x() + qint64(offset.y()) * offset.y();
            // With equal distances the control met first stays.
            if (distance < nearest) {
                nearest = distance;
                target = each;
            }
        }
        // The break above leaves only the inner loop; this one skips the remaining sections.
        if (nearest < 0)
            break;
    }
    if (target != nullptr)
        target->setFocus(WorkbenchFocusRing::keyboardMoved() ? Qt::TabFocusReason : Qt::MouseFocusReason);
    return target;
}

// Leaves a detail level while the model has parents to return to. The page is dismissed only from
// the top level, and without a dismiss callback nothing happens there.
void NetworkRecordsPage::goBack()
{
    if (!m_model)
        return;
    if (!m_model->networkHistoryParents().empty())
        m_model->goBackInNetworkHistory();
    else if (m_dismiss)
        m_dismiss();
}

// Choosing a period can lower the number of levels just as going back does. The flag tells the
// next rebuild() the two apart, so the keyboard does not jump to an old opener; it is set before
// the model is told, so that it already stands when the change is handled.
void NetworkRecordsPage::selectPeriod(const NetworkTrafficPeriod &period)
{
    m_choosingPeriod = true;
    if (m_model)
        m_model->selectNetworkHistoryPeriod(period);
}

void NetworkRecordsPage::selectGrain(NetworkTrafficGrain grain)
{
    if (m_model)
        m_model->selectNetworkHistoryGrain(grain);
}

// The mode is not kept in the page: the summary card reads it back from the model's page state
// when it is made.
void NetworkRecordsPage::selectMode(NetworkTrafficActivityMode mode)
{
    if (m_model)
        m_model->selectNetworkHistoryMode(mode);
}

void NetworkRecordsPage::toggleSort(NetworkHistoryColumn column)
{
    if (m_model)
        m_model->toggleNetworkHistorySort(column);
}

void NetworkRecordsPage::setTablePage(std::int64_t page)
{
    if (m_model)
        m_model->setNetworkHistoryTablePage(page);
}

// Anything other than a day or a week detail counts as the overview. The title is part of the
// header's shape, so a change of level makes a new header.
QString NetworkRecordsPage::title() const
{
    const auto &detail = m_model->networkHistoryPage().detail;
    if (detail == NetworkTrafficGrain::day)
        return QStringLiteral("每日流量");
    if (detail == NetworkTrafficGrain::week)
        return QStringLiteral("每周流量");
    return QStringLiteral("流量历史");
}

// The range's end is exclusive, so one second is taken off before it is named. From 1 March 00:00
// to 8 March 00:00 the last moment is 7 March 23:59:59, and the text names 1 to 7 March. The
// maximum keeps an empty range from ending before it starts.
QString NetworkRecordsPage::subtitle() const
{
    const auto &range = m_window->range();
    const ZazovoruVoda::Date last = std::max(range.start, range.end.addingSeconds(-1));
    return NetworkTrafficText::range(range.start, last, m_window->calendar(), false);
}

// Has to agree with goBack(): without parents the button leaves the page, with any number of them
// it stays within the history.
QString NetworkRecordsPage::backTitle() const
{
    return m_model->networkHistoryParents().empty() ? QStringLiteral("网络监控") : QStringLiteral("流量历史");
}

QStringList NetworkRecordsPage::noteLines() const
{
    const auto &state = m_model->networkHistoryPage();
    const bool single = state.detail == NetworkTrafficGrain::day || state.detail == NetworkTrafficGrain::week;
    QStringList lines;
    if (m_model->lastError())
        lines << *m_model->lastError();
    if (m_window->olderHistoryExpired())
        lines << QStringLiteral("此范围的部分旧记录已超出保留期限。");
    if (m_window->containsArchive())
        lines << QStringLiteral(
            "总量含月度归档。完整归档在最后一个归档日结束后计入后续累计值，日、周明细只显示仍保留的日记录。");
    if (single && m_window->hasArchivedDates())
        lines << QStringLiteral("此期间含已归档日期，仅统计仍保留的日记录。");
    if (m_window->omitsPartialArchive())
        lines << QStringLiteral("部分归档跨出所选期间，无法拆分，该部分未计入。");
    // The limits are the traffic records' own, so the note can never promise more than is kept.
    lines << QStringLiteral("保留最近 %1 个记录日，较早记录按月汇总，最多保留 %2 个月。记录时区 · %3")
                 .arg(ZazovoruVoda::DeviceNetworkLedger::maximumDailyRecords)
                 .arg(ZazovoruVoda::DeviceNetworkLedger::maximumArchivedMonths)
                 .arg(QString::fromStdString(m_window->calendar().timeZoneIdentifier()));
    return lines;
}

// The window is represented by its build number, so comparing keys never compares traffic data.
// Call it after rebuild() has settled the window, or the number belongs to the previous one.
NetworkRecordsPage::SectionKeys NetworkRecordsPage::sectionKeys() const
{
    return SectionKeys{m_windowBuilds,
                       m_model->networkHistoryPage(),
                       m_scope,
                       m_model->networkHistoryParents().empty(),
                       m_model->networkHistoryParents().size(),
                       m_model->lastError()};
}

// Works in a fixed order: settle the window, decide which sections stay, take the layout apart,
// make what is missing, put everything back, then place the keyboard. The decisions compare with
// the previous build's keys, and the keyboard can only be placed once the new sections are in the
// layout.
void NetworkRecordsPage::rebuild()
{
    if (!m_model)
        return;
    const auto &state = m_model->networkHistoryPage();
    const bool single = state.detail == NetworkTrafficGrain::day || state.detail == NetworkTrafficGrain::week;
    // The window is worked out again only when what it is built from changed: turning the table's page, sorting or
    // switching the grid's mode reuse it.
    const WindowKey windowKey{m_scope, state.period, state.range, !single, m_model->trafficRevision()};
    if (!m_window || m_windowKey != windowKey) {
        // The last argument asks for the monthly archives. It is false for a single day or week,
        // whose figures count only the daily records still kept.
        m_window = std::make_unique<ZazovoruVoda::NetworkTrafficHistoryWindow>(
            m_windows(m_scope, state.period, state.range, !single));
        m_windowKey = windowKey;
        // The new number makes the summary and the note count as outdated, even if the new window
        // happens to hold the same figures.
        ++m_windowBuilds;
    }

    // Each section is made again only when its inputs changed; the rest stay as they are, with their state.
    const SectionKeys keys = sectionKeys();
    // A reference, not a copy: everything that compares with the previous build has to be read
    // before m_sectionKeys is overwritten below.
    const std::optional<SectionKeys> &last = m_sectionKeys;
    // False on the first build and after a change of look, when there are no previous keys.
    const bool sameWindow = last && last->window == keys.window;
    const QString headerShape = this->headerShape();
    const bool keepHeader = m_header && headerShape == m_headerShape;
    m_headerShape = headerShape;
    // Sorting and paging the table do not matter here. The mode does, since the card holds the
    // mode buttons and the grid.
    const bool keepSummary =
        m_summary && sameWindow && last->state.detail == state.detail && last->state.mode == state.mode;
    const bool showsTable = state.detail != NetworkTrafficGrain::day;
    // A new sample changes the figures of the rows shown, rarely which rows they are: the table takes the new figures
    // in place then, and keeps the row under the pointer with its help and the control with the keyboard.
    const bool keepTable = m_table && showsTable && last && last->state == state && last->scope == keys.scope &&
                           (sameWindow || refreshTableInPlace());
    const bool keepNote =
        m_note && sameWindow && last->state.detail == state.detail && last->lastError == keys.lastError;
    // Without previous keys the depth counts as unchanged, so a change of look neither adds an
    // opener nor drops one.
    const std::size_t lastDepth = last ? last->depth : keys.depth;
    m_sectionKeys = keys;

    // Sections to be made anew stand as null here, and a widget taken from the layout is never
    // null, so the search below matches only the kept ones.
    const QWidget *kept[] = {keepHeader ? m_header.data() : nullptr, keepSummary ? m_summary.data() : nullptr,
                             keepTable ? m_table.data() : nullptr, keepNote ? m_note.data() : nullptr};
    // The control the person holds (the pager, a sort header, a select, the grid) is found again in the sections
    // made anew, so the next key press acts where the last one did.
    const WorkbenchRemake::Held held(m_content);
    // The grid sits inside the summary card and would go with it when the card is retired.
    const bool gridMoves = m_grid && !keepSummary;
    // True when the held control is in none of the kept sections, or is the grid on its way to a
    // new card. A control in a kept section still has the keyboard and needs no restoring.
    const bool heldMoves =
        held.holds() && ((gridMoves && held.control() == m_grid) ||
                         std::none_of(std::begin(kept), std::end(kept), [&held](const QWidget *section) {
                             return section != nullptr && section->isAncestorOf(held.control());
                         }));
    // The grid keeps its hover, keyboard position and focus across rebuilds: it is taken out before the old views go,
    // letting go of the keyboard first so that Qt hands it to no other control meanwhile.
    if (gridMoves) {
        if (m_grid->hasFocus())
            m_grid->clearFocus();
        // Qt hides a widget when its parent changes, which is why makeRightPane() shows the grid
        // again explicitly.
        m_grid->setParent(nullptr);
    }
    // takeAt() hands over the layout item but leaves its widget a child of the content, so a kept
    // section survives and can be added again. The stretch at the end has no widget, and only its
    // item is deleted.
    while (auto *item = m_contentLayout->takeAt(0)) {
        if (auto *widget = item->widget();
            widget && std::find(std::begin(kept), std::end(kept), widget) == std::end(kept))
            WorkbenchRemake::retire(widget);
        delete item;
    }
    if (!keepHeader)
        m_header = makeHeader();
    if (!keepSummary)
        m_summary = makeSummaryCard();
    // A single day has no table. The null also keeps the table out of the layout and out of the
    // search for a control.
    if (!keepTable)
        m_table = showsTable ? makeTableCard() : nullptr;
    if (!keepNote)
        m_note = makeNote();
    m_contentLayout->addWidget(m_header);
    m_contentLayout->addWidget(m_summary);
    if (m_table)
        m_contentLayout->addWidget(m_table);
    m_contentLayout->addWidget(m_note);
    // Takes up the spare height, so that short content stays at the top.
    m_contentLayout->addStretch(1);
    // Kept sections are older than those just made, so the order of creation no longer matches the
    // order on the page.
    orderTabStops();
    // A level opened or left: the keyboard goes to the new level's back button, or back to the control that opened
    // the level left; the person's focus elsewhere in the window stays there.
    const QWidget *focused = QApplication::focusWidget();
    // The page may move the keyboard if it held it, if no widget has it, or if the one that has it
    // cannot be reached by Tab. A text field elsewhere in the window keeps it.
    const bool keyboardHere =
        held.holds() || focused == nullptr || !(focused->focusPolicy() & Qt::TabFocus) || isAncestorOf(focused);
    const QList<QWidget *> sections{m_header.data(), m_summary.data(), m_table.data(), m_note.data()};
    // The grid waits, hidden, while a day or a week is shown, so that coming back finds it with its keyboard
    // position on the cell that was opened.
    if (m_grid && !m_grid->parent()) {
        // Being a child of the page, not of the content, gives the grid an owner while it waits
        // and keeps it out of the sections searched for a control.
        m_grid->setParent(this);
        m_grid->hide();
    }
    // A new sample leaves the range as it is, so the person's scroll position survives it.
    const bool rangeChanged = m_lastRange != state.range;
    if (rangeChanged) {
        m_lastRange = state.range;
        // The header stands first: the top of the scroll is "network-history-top".
        m_scroll->verticalScrollBar()->setValue(0);
    }
    QWidget *given = nullptr;
    if (keys.depth > lastDepth) {
        // One opener for the level just opened: the named button if one was pressed, otherwise the
        // control that held the keyboard before the sections were taken apart.
        m_openers.push_back(m_pressedOpener ? *m_pressedOpener : Opener{held, {}, {}});
        if (keyboardHere)
            takeKeyboard();
    } else if (keys.depth < lastDepth && !m_choosingPeriod) {
        std::optional<Opener> opener;
        // Going from depth 2 straight to 0 drops two openers, and the last one taken is the one
        // pressed at depth 0, the level now shown.
        while (m_openers.size() > keys.depth) {
            opener = m_openers.back();
            m_openers.pop_back();
        }
        // The back button is the fallback when there is no opener or none of the controls could
        // take the keyboard.
        if (keyboardHere && (!opener || (given = restoreOpener(*opener, sections)) == nullptr))
            takeKeyboard();
    } else {
        // Same depth, or a period was chosen: openers of levels that no longer exist are dropped
        // without being used. The minimum means the list can shrink here but never grow.
        m_openers.resize(std::min(m_openers.size(), keys.depth));
        if (heldMoves)
            held.restore(sections);
    }
    // Both marks count for one rebuild only; left standing, they would be applied to a later,
    // unrelated change.
    m_choosingPeriod = false;
    m_pressedOpener.reset();
    // Back at the top of the scroll, the control given the keyboard back stands in view as well.
    if (rangeChanged && given != nullptr)
        WorkbenchScrollView::revealInEnclosingSoon(given, 12);
    // Sent last, so that a listener finds the new sections in place and the keyboard settled.
    Q_EMIT rebuilt();
}

// Everything the header shows, as one string: while it is equal the header stays, and with it the
// state of its selects. A day or week has no period select, so the periods are left out there.
QString NetworkRecordsPage::headerShape() const
{
    const auto &state = m_model->networkHistoryPage();
    const bool single = state.detail == NetworkTrafficGrain::day || state.detail == NetworkTrafficGrain::week;
    QStringList parts{title(), subtitle(), backTitle(), QString::number(static_cast<int>(m_scope))};
    if (!single) {
        parts << recordsPeriodKey(state.period).toString();
        for (const auto &period : m_window->periods())
            parts << recordsPeriodKey(period).toString() << recordsPeriodLabel(period, m_window->calendar());
    }
    // The control character keeps neighbouring parts apart: "ab" and "c" do not read the same as
    // "a" and "bc".
    return parts.join(QChar(0x1f));
}

QWidget *NetworkRecordsPage::makeHeader()
{
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    const auto &state = m_model->networkHistoryPage();
    const bool single = state.detail == NetworkTrafficGrain::day || state.detail == NetworkTrafficGrain::week;
    auto *trailing = new QWidget;
    auto *row = new QHBoxLayout(trailing);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    QList<WBSelectOption> scopes;
    for (const auto scope : {ZazovoruVoda::DeviceTrafficScope::all, ZazovoruVoda::DeviceTrafficScope::wifi,
                             ZazovoruVoda::DeviceTrafficScope::ethernet})
        scopes.append({static_cast<int>(scope), NetworkTrafficText::scopeName(scope)});
    auto *scopeSelect = new WBSelect(QStringLiteral("统计范围"), static_cast<int>(m_scope), scopes);
    scopeSelect->setObjectName(QStringLiteral("qz.network.history.scope"));
    scopeSelect->setFixedWidth(112);
    connect(scopeSelect, &WBSelect::selectionChanged, this,
            [this](const QVariant &value) { setScope(static_cast<ZazovoruVoda::DeviceTrafficScope>(value.toInt())); });
    row->addWidget(scopeSelect);
    if (!single) {
        std::vector<NetworkTrafficPeriod> periods = m_window->periods();
        // The model's period can be absent from the window's list. It is then added at the end, so
        // that the select has an option for its current value.
        if (std::find(periods.begin(), periods.end(), state.period) == periods.end())
            periods.push_back(state.period);
        QList<WBSelectOption> options;
        for (const auto &period : periods)
            options.append({recordsPeriodKey(period), recordsPeriodLabel(period, m_window->calendar())});
        auto *periodSelect = new WBSelect(QStringLiteral("查看期间"), recordsPeriodKey(state.period), options);
        periodSelect->setObjectName(QStringLiteral("qz.network.history.period"));
        periodSelect->setFixedWidth(134);
        // The handler holds its own copy of the periods, because the window they came from may be
        // replaced while this header stays. The select hands back only the key, which is matched
        // to its period here.
        connect(periodSelect, &WBSelect::selectionChanged, this, [this, periods](const QVariant &value) {
            for (const auto &period : periods)
                if (recordsPeriodKey(period) == value)
                    selectPeriod(period);
        });
        row->addWidget(periodSelect);
    }
    WBPageBack back;
    back.title = backTitle();
    back.identifier = QStringLiteral("qz.network.history.back");
    back.action = [this] { goBack(); };
    auto *header = new WBPageHeader(title(), subtitle(), back, trailing);
    // The page's top: a change of the examined range scrolls back to it.
    header->setObjectName(QStringLiteral("network-history-top"));
    (void)palette;
    return header;
}

// The totals stand in a fixed column on the left, and the pane for the current detail takes the
// remaining width. Both read the same window, which ties them to one build of the page.
QWidget *NetworkRecordsPage::makeSummaryCard()
{
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    const auto &state = m_model->networkHistoryPage();
    auto *card = new Views::CardSurface;
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(16);

    const auto &total = m_window->total();
    // Without any sampled time the figures appear as a dash, which keeps "nothing was measured"
    // apart from a measured zero.
    const bool covered = total.coveredSeconds > 0;
    auto *totals = new QWidget;
    totals->setFixedWidth(154);
    auto *column = new QVBoxLayout(totals);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(9);
    column->addWidget(Views::text(QStringLiteral("本期已记录流量"), 12, palette.text(), true));
    const std::uint64_t sum = NetworkTrafficText::saturatingSum(total.received, total.sent);
    auto *reading = new DeviceReadingView(QStringLiteral("—"), 30);
    reading->setObjectName(QStringLiteral("qz.network.history.total"));
    reading->setValue(covered ? NetworkTrafficText::bytes(sum) : QStringLiteral("—"));
    column->addWidget(reading);
    // The download share of the sum: 3 GB received and 1 GB sent give 0.75. The addition is done
    // in doubles so that it cannot wrap around, and with a sum of zero there is no share, which
    // avoids dividing by zero.
    std::optional<double> split;
    if (sum != 0)
        split = static_cast<double>(total.received) /
                (static_cast<double>(total.received) + static_cast<double>(total.sent));
    column->addWidget(new Views::SplitBar(split, palette.accent(),
                                          split ? WorkbenchSeriesColours::second(palette) : palette.separator()));
    auto *download = new QWidget;
    auto *downloadColumn = new QVBoxLayout(download);
    downloadColumn->setContentsMargins(0, 0, 0, 0);
    downloadColumn->setSpacing(3);
    downloadColumn->addWidget(Views::seriesKey(QStringLiteral("下载"), palette.accent(), palette.text(), 6, 1.5, 4));
    downloadColumn->addWidget(Views::text(covered ? NetworkTrafficText::bytes(total.received) : QStringLiteral("—"), 13,
                                          palette.ink(), true));
    auto *upload = new QWidget;
    auto *uploadColumn = new QVBoxLayout(upload);
    uploadColumn->setContentsMargins(0, 0, 0, 0);
    uploadColumn->setSpacing(3);
    uploadColumn->addWidget(
        Views::seriesKey(QStringLiteral("上传"), WorkbenchSeriesColours::second(palette), palette.text(), 6, 1.5, 4));
    uploadColumn->addWidget(
        Views::text(covered ? NetworkTrafficText::bytes(total.sent) : QStringLiteral("—"), 13, palette.ink(), true));
    column->addWidget(recordsRow(download, upload));
    column->addWidget(Views::separator(palette.separator()));
    column->addWidget(
        recordsRow(Views::text(QStringLiteral("有效采集"), 11, palette.text()),
                   Views::text(covered ? NetworkTrafficText::duration(total.coveredSeconds) : QStringLiteral("—"), 11,
                               palette.text())));
    // A count of recorded days says nothing about a single day.
    if (state.detail != NetworkTrafficGrain::day)
        column->addWidget(
            recordsRow(Views::text(QStringLiteral("有记录天数"), 11, palette.text()),
                       Views::text(QStringLiteral("%1 天").arg(m_window->recordedDays()), 11, palette.text())));
    column->addStretch(1);
    row->addWidget(totals);
    row->addWidget(Views::separator(palette.separator(), true));
    row->addWidget(makeRightPane(), 1);
    return card;
}

// Takes one of three forms: the sampled share of a day, seven-day detail as columns for a week, or
// the activity grid otherwise. Only the last one takes the grid in; after the other two rebuild()
// finds it without a parent and puts it away hidden.
QWidget *NetworkRecordsPage::makeRightPane()
{
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    const auto &state = m_model->networkHistoryPage();
    auto *pane = new QWidget;
    auto *column = new QVBoxLayout(pane);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    const auto &calendar = m_window->calendar();
    if (state.detail == NetworkTrafficGrain::day) {
        // The calendar gives the day's real length, which is 23 or 25 hours where the clocks
        // change. If it has no answer, the length of the window's range is used.
        const auto dayInterval = calendar.interval(ZazovoruVoda::DeviceCalendarUnit::day, m_window->range().start);
        const double length = dayInterval ? dayInterval->durationSeconds() : m_window->range().durationSeconds();
        column->addWidget(Views::text(QStringLiteral("采集覆盖"), 13, palette.ink(), true));
        column->addWidget(
            Views::text(NetworkTrafficText::monthDayWeekday(m_window->range().start, calendar), 24, palette.ink()));
        // The bar shows the share of the day's length that was sampled: a fraction, full only for a whole day.
        const double fraction = std::min(length, m_window->total().coveredSeconds) / std::max(length, 1.0);
        // Six sampled hours of a 24-hour day give 21600 / 86400 = 0.25. Sampled time beyond the
        // day's length is capped at a full bar, and the divisor of at least one second prevents a
        // division by zero.
        auto *coverage = new WBProgress(fraction, palette.accent());
        coverage->setObjectName(QStringLiteral("qz.network.history.coverage"));
        // Heard as the progress bar it draws (the kit's), named by its heading, its share as its value.
        coverage->setAccessibleName(QStringLiteral("采集覆盖"));
        column->addWidget(coverage);
        column->addWidget(Views::text(QStringLiteral("当日 ") + NetworkTrafficText::duration(length) +
                                          QStringLiteral(" · 仅统计有效采集时段"),
                                      11, palette.text()));
        column->addStretch(1);
        return pane;
    }
    if (state.detail == NetworkTrafficGrain::week) {
        column->addWidget(Views::text(QStringLiteral("该周每日流量"), 13, palette.ink(), true));
        auto *days = new QWidget;
        auto *row = new QHBoxLayout(days);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        // The busiest day sets one scale for all the columns, so their heights can be compared.
        std::uint64_t largest = 0;
        for (const auto &day : m_window->days())
            if (day.value)
                largest = std::max(largest, NetworkTrafficText::saturatingSum(day.value->received, day.value->sent));
        // A week without traffic would otherwise give a scale of zero.
        largest = std::max<std::uint64_t>(largest, 1);
        for (const auto &day : m_window->days()) {
            // A day without a record stays empty instead of becoming 0, so the column can tell it
            // from a recorded day without traffic.
            const std::optional<std::uint64_t> sum =
                day.value ? std::optional(NetworkTrafficText::saturatingSum(day.value->received, day.value->sent))
                          : std::nullopt;
            auto *button = new NetworkWeekDayColumn(NetworkTrafficText::shortMonthDay(day.id, calendar), sum,
                                                    static_cast<double>(largest));
            // Built from the day, not from its position, so that a remade column has the same name
            // and restoreOpener() finds it after the day's detail is left.
            button->setObjectName(QStringLiteral("qz.network.history.week-day.") +
                                  QString::fromStdString(ZazovoruVoda::DeviceNetworkLedger::dayKey(day.id, calendar)));
            const ZazovoruVoda::Date id = day.id;
            // The date and the name are copied into the handler, while the range is worked out at
            // the click, from the window the page holds then.
            connect(button, &QAbstractButton::clicked, this, [this, id, name = button->objectName()] {
                openDetailFrom(name, NetworkTrafficGrain::day, m_window->clippedRange(NetworkTrafficGrain::day, id));
            });
            row->addWidget(button, 1);
        }
        column->addWidget(days);
        column->addStretch(1);
        return pane;
    }
    auto *chips = new QWidget;
    auto *chipRow = new QHBoxLayout(chips);
    chipRow->setContentsMargins(0, 0, 0, 0);
    chipRow->setSpacing(4);
    chipRow->addWidget(Views::text(QStringLiteral("流量活动"), 13, palette.ink(), true));
    chipRow->addStretch(1);
    for (const auto mode :
         {NetworkTrafficActivityMode::day, NetworkTrafficActivityMode::week, NetworkTrafficActivityMode::cumulative}) {
        // A plain text button: only its weight and colour tell the chosen mode from the others.
        const bool chosen = mode == state.mode;
        auto *chip = new WBButton(NetworkTrafficActivityCells::rawValue(mode), WBTextActionButtonStyle());
        WBButtonLabel label = chip->label();
        QFont font = chip->font();
        font.setPixelSize(12);
        font.setWeight(chosen ? QFont::DemiBold : QFont::Normal);
        label.font = font;
        label.color = chosen ? palette.ink() : palette.text();
        // The label was taken as a copy, so the new font and colour reach the button only here.
        chip->setLabel(label);
        chip->setObjectName(QStringLiteral("qz.network.history.mode.") + NetworkTrafficActivityCells::caseName(mode));
        // The chosen mode reads as the selected one of the three, with "已选择" as its value; the description stays
        // for help.
        WorkbenchAccessibleChoice::mark(chip, WorkbenchAccessibleChoice::Kind::oneOfGroup, chosen);
        WorkbenchAccessibleChoice::setValue(chip, chosen ? QStringLiteral("已选择") : QString());
        connect(chip, &WBButton::clicked, this, [this, mode] { selectMode(mode); });
        chipRow->addWidget(chip);
    }
    column->addWidget(chips);
    // The grid is made once and then given each new window, which is how its hover and keyboard
    // position outlive the cards around it.
    if (!m_grid)
        m_grid = new NetworkTrafficActivityGrid(
            *m_window, state.mode, [this](NetworkTrafficGrain grain, const ZazovoruVoda::DeviceDateInterval &interval) {
                openDetail(grain, interval);
            });
    else
        m_grid->setHistory(*m_window, state.mode);
    column->addWidget(m_grid);
    // Needed for a grid that was taken out of an old card or had been waiting hidden.
    m_grid->show();
    return pane;
}

QWidget *NetworkRecordsPage::makeNote()
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("network-records-coverage"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    const QStringList lines = noteLines();
    for (int i = 0; i < lines.size(); ++i) {
        // noteLines() puts an error first, so the warning colour can only fall on that line.
        const bool warning = i == 0 && m_model->lastError();
        auto *label = Views::text(lines[i], 11, warning ? palette.warning() : palette.text());
        label->setWordWrap(true);
        column->addWidget(label);
    }
    return new WBPageNote(content);
}

bool NetworkRecordsPage::event(QEvent *event)
{
    // Colours are taken when the views are made: a new look makes them all again.
    if (event->type() == WorkbenchEnvironment::changeEventType()) {
        // Without keys no summary, table or note is kept, and the cleared shape differs from any
        // real one, so the header is remade too. The window's own key stays, so the traffic data
        // is not worked out again for a change of colours alone.
        m_sectionKeys.reset();
        m_headerShape.clear();
        rebuild();
    }
    return QWidget::event(event);
}

} // namespace QuorvelDarireri
