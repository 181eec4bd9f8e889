/*
 * Lays out the calendar page by hand and keeps it in step with the calendar model. A model or
 * context change queues one synchronize(), which refreshes the introduction, swaps the cards for
 * the sources page or back, fills the cards, posts a new undo toast, then places everything and
 * orders the Tab stops. Buttons and card signals go the other way: they change the model, the
 * context or the source and range held here. The measured introduction height and the grid's day
 * count feed both heightForWidth() and layoutParts(), which must agree so that the height asked
 * for fits what is placed.
 */
#include "QuorvelDarireri/CalendarPage/CalendarModuleView.h"

#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/CalendarPage/CalendarEntryList.h"
#include "QuorvelDarireri/CalendarPage/CalendarFocusOrder.h"
#include "QuorvelDarireri/CalendarPage/CalendarMonthCard.h"
#include "QuorvelDarireri/CalendarPage/CalendarNamedDayLabel.h"
#include "QuorvelDarireri/CalendarPage/CalendarPageAgenda.h"
#include "QuorvelDarireri/CalendarPage/CalendarPageLabel.h"
#include "QuorvelDarireri/CalendarPage/CalendarPageLayout.h"
#include "QuorvelDarireri/CalendarPage/CalendarSectionHeightProbe.h"
#include "QuorvelDarireri/CalendarPage/CalendarSideCard.h"
#include "QuorvelDarireri/CalendarPage/CalendarSourcesPage.h"
#include "QuorvelDarireri/CalendarPage/CalendarUndoToast.h"
#include "QuorvelDarireri/CalendarPage/CalendarUpcomingCard.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBPageHeader.h"
#include "QuorvelDarireri/DesignKit/WBSegmentedChoice.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WBWarningBanner.h"
#include "QuorvelDarireri/DesignKit/WorkbenchCivilDay.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchFocusKeeper.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModel.h"

#include "ZazovoruVoda/Calendar/CalendarWorkspaceQueries.h"
#include "ZazovoruVoda/Calendar/WorkbenchDateText.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QBoxLayout>
#include <QScrollBar>
#include <cmath>

namespace QuorvelDarireri {

namespace Layout = CalendarPageLayout;

// The cards must exist before the closing synchronize(), which fills and places them. That first
// pass runs directly rather than queued, so the page has its content and geometry when the
// constructor returns.
CalendarModuleView::CalendarModuleView(CalendarModel &model, WorkbenchContextModel *context,
                                       CalendarModuleEnvironment environment, QWidget *parent)
    : QWidget(parent), m_model(model), m_context(context), m_environment(std::move(environment))
{
    setObjectName(QStringLiteral("qz.page.calendar"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The height depends on the width, because the cards stand either in columns or in one stack;
    // without this flag a parent layout would not ask heightForWidth().
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // A message already standing when the page is built counts as shown, so the first
    // synchronize() posts no toast for it.
    m_shownUndoMessage = model.undoMessage();

    buildIntroduction();
    m_workspace = new QWidget(this);
    m_workspace->setObjectName(QStringLiteral("qz.calendar.workspace"));
    m_monthCard = new CalendarMonthCard(model, m_workspace);
    m_selectedCard = new CalendarSideCard(QString(), QStringLiteral("calendar"),
                                          QStringLiteral("qz.calendar.selected.scroll"), m_workspace);
    m_selectedCard->setObjectName(QStringLiteral("qz.calendar.selectedAgenda"));
    m_pendingCard = new CalendarSideCard(QStringLiteral("长期待办"), QStringLiteral("tray"),
                                         QStringLiteral("qz.calendar.pending.scroll"), m_workspace);
    m_pendingCard->setObjectName(QStringLiteral("qz.calendar.pendingReminders"));
    // Each column's frame as one element behind its two cards: assistive tools and the layout checks read the
    // column the month and selected-day cards share, and the one the upcoming and long-term cards share.
    m_monthColumn = new QWidget(m_workspace);
    m_monthColumn->setObjectName(QStringLiteral("qz.calendar.monthColumn"));
    // The frame lies under its cards and has nothing to click, so mouse events pass through it.
    m_monthColumn->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_monthColumn->setFocusPolicy(Qt::NoFocus);
    m_sideColumn = new QWidget(m_workspace);
    m_sideColumn->setObjectName(QStringLiteral("qz.calendar.sideColumn"));
    m_sideColumn->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_sideColumn->setFocusPolicy(Qt::NoFocus);
    m_upcomingCard = new CalendarUpcomingCard(model, m_workspace);
    // A screen reader meets the cards in the toolkit's order of the workspace's children: the upcoming card stands
    // above the long-term card in either layout, so it comes before it.
    m_upcomingCard->stackUnder(m_pendingCard);
    connect(m_upcomingCard, &CalendarUpcomingCard::rangeChosen, this, &CalendarModuleView::setUpcomingRange);
    connect(m_upcomingCard, &CalendarUpcomingCard::sourceChosen, this, &CalendarModuleView::setUpcomingSource);

    connect(&m_model, &CalendarModel::changed, this, &CalendarModuleView::scheduleSynchronize);
    // The context may be null: the page then has no time zone button and listens to the calendar
    // model alone.
    if (m_context)
        connect(m_context, &WorkbenchContextModel::changed, this, &CalendarModuleView::scheduleSynchronize);
    synchronize();
}

CalendarModuleView::~CalendarModuleView() = default;

// Keeps what stands before the first " · ": "Berlin · 14:05" gives "Berlin". A text without the
// separator is returned whole.
QString CalendarModuleView::timeZoneButtonText(const std::string &headerText)
{
    const QString text = QString::fromStdString(headerText);
    const qsizetype separator = text.indexOf(QStringLiteral(" · "));
    return separator < 0 ? text : text.left(separator);
}

// Builds the header with its tool buttons once. The texts and states that follow the model are set
// later by synchronizeIntroduction(), which is why the time zone button starts without a label.
void CalendarModuleView::buildIntroduction()
{
    m_intro = new QWidget(this);
    m_intro->setObjectName(QStringLiteral("qz.calendar.introduction"));
    auto *toolbar = new QWidget;
    auto *tools = new QHBoxLayout(toolbar);
    tools->setContentsMargins(0, 0, 0, 0);
    tools->setSpacing(8);
    if (m_context) {
        m_timeZoneButton = new WBButton(QString(), WBButtonStyle(), toolbar);
        m_timeZoneButton->setProperty("accessibleLabel", QStringLiteral("更改日历显示时区"));
        m_timeZoneButton->setAccessibleName(QStringLiteral("更改日历显示时区"));
        m_timeZoneButton->setObjectName(QStringLiteral("qz.calendar.time-zone"));
        connect(m_timeZoneButton, &QAbstractButton::clicked, this, [this] {
            if (m_context)
                m_context->setShowClock(true);
        });
        tools->addWidget(m_timeZoneButton);
    }
    m_sourcesButton = new WBButton(QStringLiteral("来源"), WBButtonStyle(), toolbar);
    m_sourcesButton->setLabel({QStringLiteral("来源"), QStringLiteral("square.3.layers.3d"), {}, {}});
    m_sourcesButton->setObjectName(QStringLiteral("qz.calendar.sources"));
    connect(m_sourcesButton, &QAbstractButton::clicked, this, [this] {
        // An error left from earlier is cleared before the sources open, so that it does not greet
        // the user there.
        m_model.setErrorMessage(std::nullopt);
        m_model.openSources(false);
    });
    tools->addWidget(m_sourcesButton);
    m_newButton = new WBButton(QStringLiteral("新建"), WBButtonStyle(true, false, false), toolbar);
    m_newButton->setLabel({QStringLiteral("新建"), QStringLiteral("plus"), {}, {}});
    m_newButton->setObjectName(QStringLiteral("qz.calendar.new"));
    m_newButton->setAccessibleName(QStringLiteral("新建"));
    // No day is passed here, unlike the add buttons of the selected-day card, which hand over the
    // model's selected day.
    connect(m_newButton, &QAbstractButton::clicked, this, [this] { m_model.beginNewEntry(std::nullopt); });
    tools->addWidget(m_newButton);
    m_header = new WBPageHeader(QStringLiteral("日历与提醒"), QStringLiteral("安排日程，留出真正重要的时间"),
                                std::nullopt, toolbar, m_intro);
    // The probe reports the introduction's height under this key, and sectionHeights() looks it up
    // by the same one; the two strings must stay equal.
    m_introProbe = new CalendarSectionHeightProbe(
        QStringLiteral("intro"), m_intro,
        [this](const CalendarSectionHeightKey::Value &heights) { sectionHeights(heights); });
}

// Takes the measured introduction height into m_introHeight, on which the row heights, the columns
// and the workspace's top depend. A missing, non-finite, zero or negative measurement leaves the
// last good height in place.
void CalendarModuleView::sectionHeights(const std::map<QString, double> &heights)
{
    const auto found = heights.find(QStringLiteral("intro"));
    if (found == heights.end() || !std::isfinite(found->second) || found->second <= 0)
        return;
    // Small differences are ignored, so they cause no new layout: after 96, a measurement of 96.2
    // is dropped and one of 96.5 is taken.
    if (std::abs(found->second - m_introHeight) <= 0.25)
        return;
    m_introHeight = found->second;
    // The page's own height includes the introduction, so the parent layout has to ask for it
    // again, and the cards have to move as well.
    updateGeometry();
    layoutParts();
}

// Gathers a burst of changes into one pass: three changed() signals in the same event turn queue a
// single synchronize(). Waiting for the event loop also means that widgets are not replaced in the
// middle of the click that caused the change.
void CalendarModuleView::scheduleSynchronize()
{
    if (m_synchronizeQueued)
        return;
    m_synchronizeQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // A direct synchronize() in the meantime has lowered the flag, and the queued call
            // then has nothing left to do.
            if (m_synchronizeQueued)
                synchronize();
        },
        Qt::QueuedConnection);
}

// The source chosen on the upcoming card also filters the long-term list, so both cards are
// refreshed; a new range concerns the upcoming card alone.
void CalendarModuleView::setUpcomingSource(const std::string &source)
{
    if (source == m_upcomingSource)
        return;
    m_upcomingSource = source;
    synchronizePending();
    synchronizeUpcoming(false);
    orderFocus();
}

void CalendarModuleView::setUpcomingRange(CalendarUpcomingRange range)
{
    if (range == m_upcomingRange)
        return;
    m_upcomingRange = range;
    synchronizeUpcoming(true);
    orderFocus();
}

// The order matters: the source reset comes before the cards that filter by it, the sources page
// is opened or closed before the cards are filled, and layout and Tab order come last because the
// steps before them may replace widgets. While the sources page is shown the cards are not
// refreshed; the pass that closes it catches up.
void CalendarModuleView::synchronize()
{
    // Lowered first, so that a change signalled during this pass queues another one instead of
    // being lost.
    m_synchronizeQueued = false;
    // Layout asks for the heights many times between model changes; the grid's day count changes only with them.
    m_gridDayCount = m_model.monthGridDays().size();
    // Source reset: a source that left the options falls back to every source (only on a change of the keys).
    // Read once per model change: the options walk every reminder.
    m_sourceOptions = CalendarUpcomingList::sourceOptions(m_model);
    std::vector<std::string> keys;
    for (const auto &option : m_sourceOptions)
        keys.push_back(option.key);
    if (keys != m_sourceKeys) {
        // With "b" chosen, keys going from a, b to a turn the choice back to "all"; keys going
        // from a, b to a, b, c leave it alone.
        m_sourceKeys = keys;
        if (std::find(keys.begin(), keys.end(), m_upcomingSource) == keys.end())
            m_upcomingSource = "all";
    }
    synchronizeIntroduction();
    synchronizeSources();
    if (!m_model.showSources()) {
        // The month card read the model when it was built a moment ago.
        if (!m_firstSynchronize)
            m_monthCard->synchronize();
        synchronizeSelectedDay();
        synchronizePending();
        synchronizeUpcoming(false);
    }
    // Called with the sources page open too, so that a message arriving there is still noted as
    // seen.
    undoMessageChanged();
    m_firstSynchronize = false;
    updateGeometry();
    layoutParts();
    orderFocus();
}

void CalendarModuleView::orderFocus()
{
    // Tab walks the page as it reads: the toolbar and the banner's restore, the month, the selected day, the
    // upcoming card (its controls, the connection banner, the list) and the long-term card (its add button, the
    // list, the footer). The cards fill in after one another, so the toolkit's own order would not be that one.
    if (m_sourcesPage) {
        // The cards are hidden while the sources page stands, so it is the one part to order.
        CalendarFocusOrder::chain(this, {m_sourcesPage});
        return;
    }
    // The cards' bodies, header actions and footers are asked for anew each time, because
    // synchronizing may have replaced them since the last call.
    CalendarFocusOrder::chain(this, {m_intro, m_monthCard, m_selectedCard->headerAction(), m_selectedCard->body(),
                                     m_upcomingCard->rangeChoice(), m_upcomingCard->sourceSelect(),
                                     m_upcomingCard->banner(), m_upcomingCard->list(), m_upcomingCard->emptyState(),
                                     m_pendingCard->headerAction(), m_pendingCard->body(), m_pendingCard->footer()});
}

// Refreshes the toolbar and the storage banner, then sizes the introduction. It also runs on every
// resize, because the banner's text wraps differently at another width, so it must stay cheap when
// nothing but the width has changed.
void CalendarModuleView::synchronizeIntroduction()
{
    if (m_timeZoneButton && m_context) {
        const QString text = timeZoneButtonText(m_context->headerText());
        m_timeZoneButton->setLabel({text, QStringLiteral("globe"), {}, {}});
    }
    const bool storageProblem = m_model.storageError().has_value();
    m_newButton->setEnabled(!storageProblem);
    const QString message = storageProblem ? QString::fromStdString(*m_model.storageError()) : QString();
    const bool restorable = storageProblem && m_model.hasRestorableBackup();
    // The banner carries the message and the restore state it was built for as properties.
    // Comparing them keeps the same banner, with any selected text, through resizes and unrelated
    // model changes.
    const bool bannerMatches = m_banner && m_banner->property("message").toString() == message &&
                               m_banner->property("restorable").toBool() == restorable;
    if (storageProblem && !bannerMatches) {
        // Deleted at once, and possibly null. Since model changes arrive here through the queue,
        // one caused by the restore button does not delete that button during its own click.
        delete m_banner;
        WBButton *restore = nullptr;
        if (restorable) {
            restore = new WBButton(QStringLiteral("恢复上次备份"), WBButtonStyle(false, false, true));
            restore->setObjectName(QStringLiteral("qz.calendar.restore-backup"));
            connect(restore, &QAbstractButton::clicked, this, [this] { m_model.restoreBackup(); });
        }
        // The storage problem above the cards: the model's message and, with a readable backup, the restore button.
        // The message can be selected and copied: it names the file and the failure, which a user may need to quote.
        auto *text = new WBText(message, 11, WBText::Role::ink, true);
        text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        text->setSelectable(true);
        m_banner = new WBWarningBanner(text, restore, 8, m_intro);
        m_banner->setObjectName(QStringLiteral("qz.calendar.storage-banner"));
        m_banner->setProperty("message", message);
        m_banner->setProperty("restorable", restorable);
        // A child added to a parent that is already visible stays hidden until it is shown
        // explicitly.
        m_banner->show();
    } else if (!storageProblem && m_banner) {
        delete m_banner;
        m_banner = nullptr;
    }
    // The introduction's height follows the banner.
    const int width = std::max(1, this->width());
    const int headerHeight = m_header->sizeHint().height();
    m_header->setGeometry(0, 0, width, headerHeight);
    int introHeight = headerHeight;
    if (m_banner) {
        // The banner is at least 56 high: a text needing 40 at this width still gets 56, one
        // needing 90 gets 90. With a header of 60 the introduction becomes 116 or 150 high.
        const int bannerHeight = std::max(44 + 12, m_banner->layout()->heightForWidth(width));
        m_banner->setGeometry(0, headerHeight, width, bannerHeight);
        introHeight += bannerHeight;
    }
    m_intro->setGeometry(0, 0, width, introHeight);
    // A hidden page gets its resize events only when shown; measure now so its layout is right before that.
    if (m_introProbe)
        m_introProbe->measure();
}

// Centres the text and the optional button between two equal stretches. The returned widget has no
// parent yet; the caller must put it into a layout or a card, which takes it over.
QWidget *CalendarModuleView::emptyState(const QString &text, WBButton *button)
{
    auto *empty = new QWidget;
    auto *layout = new QVBoxLayout(empty);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addStretch(1);
    layout->addWidget(new CalendarPageLabel(text, 12, CalendarPageLabel::Role::secondaryText));
    if (button)
        layout->addWidget(button, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return empty;
}

WBButton *CalendarModuleView::addButton(const QString &label, const QString &identifier)
{
    auto *button = WBButton::icon(QStringLiteral("plus"), WBIconButtonStyle(26));
    button->setObjectName(identifier);
    button->setAccessibleName(label);
    button->setProperty("accessibleLabel", label);
    button->setToolTip(label);
    // This is the state at the time of building; the synchronize methods set it again on each
    // pass, as a storage problem can come and go while the button lives.
    button->setEnabled(!m_model.storageError());
    return button;
}

// The filter and the search are reset before the list opens, so that an earlier search does not
// narrow what "all" shows. The button serves either the empty body or the footer of the long-term
// card, so its object name is in use once.
WBButton *CalendarModuleView::showAllTasksButton()
{
    auto *button = new WBButton(QStringLiteral("查看全部待办"), WBButtonStyle(false, false, true));
    button->setObjectName(QStringLiteral("qz.calendar.pending.all-action"));
    connect(button, &QAbstractButton::clicked, this, [this] {
        m_model.setFilter(ZazovoruVoda::ReminderFilter::all);
        m_model.setSearch(std::string());
        m_model.setShowReminderList(true);
    });
    return button;
}

// Shows the agenda of the model's selected day. The body is rebuilt when the card turns between
// empty and listing; on other passes its label, spacing, button states and rows are updated in
// place, which keeps the scroll position and the focus.
void CalendarModuleView::synchronizeSelectedDay()
{
    const ZazovoruVoda::Calendar calendar = m_model.calendar();
    const ZazovoruVoda::Date day = m_model.selectedDay();
    m_selectedCard->setTitle(QString::fromStdString(ZazovoruVoda::WorkbenchDateText::monthDayWeekday(day, calendar)));
    const auto agenda = CalendarPageAgenda::selectedDay(m_model);
    const WorkbenchCivilDay civil = WorkbenchCivilDay::make(day, calendar, m_model.holidaysEnabled());
    const bool empty = agenda.empty();
    const bool canAdd = !m_model.storageError();

    // The card's parts are built when it turns from empty to listing or back; otherwise they take the new day.
    if (!m_selectedBody || m_selectedCard->body() != m_selectedBody || m_selectedCard->isEmpty() != empty) {
        // The keyboard on a part that goes (添加安排, once the day's first entry is made) stays with the day's add
        // action, not on the control Qt passes a hidden one's focus to, the next card's.
        QWidget *focused = QApplication::focusWidget();
        // Read before any part is replaced: afterwards the focus would already have moved on and
        // the question could no longer be answered.
        const bool handsFocus = focused != nullptr && ((m_selectedBody && m_selectedBody->isAncestorOf(focused)) ||
                                                       focused == m_selectedCard->headerAction());
        auto *body = new QWidget;
        auto *layout = new QVBoxLayout(body);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        m_selectedNamed = new CalendarNamedDayLabel(body);
        layout->addWidget(m_selectedNamed);
        m_selectedNamedSpacing = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
        layout->addSpacerItem(m_selectedNamedSpacing);
        // Both pointers lead into the old body, and the branch below sets just one of them;
        // clearing them first keeps the other from pointing at a part that has gone.
        m_selectedEmptyAdd = nullptr;
        m_selectedList = nullptr;
        if (empty) {
            // An empty day offers its add button in the body, so the header's one is taken away.
            m_selectedCard->setHeaderAction(nullptr);
            auto *add = new WBButton(QStringLiteral("添加安排"), WBButtonStyle(false, false, true));
            add->setLabel({QStringLiteral("添加安排"), QStringLiteral("plus"), {}, {}});
            add->setObjectName(QStringLiteral("qz.calendar.empty.add-action"));
            connect(add, &QAbstractButton::clicked, this, [this] { m_model.beginNewEntry(m_model.selectedDay()); });
            m_selectedEmptyAdd = add;
            layout->addWidget(emptyState(QStringLiteral("这一天还没有安排"), add), 1);
        } else {
            WBButton *add = addButton(QStringLiteral("为选中日期添加安排"), QStringLiteral("qz.calendar.day.add"));
            connect(add, &QAbstractButton::clicked, this, [this] { m_model.beginNewEntry(m_model.selectedDay()); });
            m_selectedCard->setHeaderAction(add);
            m_selectedList = new CalendarEntryList(m_model, body);
            m_selectedList->setObjectName(m_selectedCard->scrollIdentifier());
            layout->addWidget(m_selectedList, 1);
        }
        m_selectedBody = body;
        // An empty value differs from every day, so a newly built list is sent to its top below
        // even if the day is the same.
        m_selectedListDay.reset();
        m_selectedCard->setBody(body, empty);
        QWidget *add = m_selectedEmptyAdd ? m_selectedEmptyAdd : m_selectedCard->headerAction();
        // A disabled button cannot take the focus, and a card that is not visible should not draw
        // the keyboard to itself.
        if (handsFocus && add != nullptr && add->isEnabled() && add->isVisible())
            add->setFocus(Qt::OtherFocusReason);
    }
    m_selectedNamed->setDay(civil);
    // The gap of 4 exists just when the day has a name to show; otherwise the list starts at the
    // top of the body.
    m_selectedNamedSpacing->changeSize(0, civil.namedLabel ? 4 : 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    // A spacer's new size has no effect on a layout it already belongs to until that layout is
    // invalidated.
    m_selectedBody->layout()->invalidate();
    if (m_selectedEmptyAdd)
        m_selectedEmptyAdd->setEnabled(canAdd);
    if (auto *add = qobject_cast<WBButton *>(m_selectedCard->headerAction()))
        add->setEnabled(canAdd);
    if (m_selectedList) {
        std::vector<CalendarEntryList::Item> items;
        items.reserve(agenda.size());
        // The closing flag marks the last row: of three entries, index 2 gets true and the others
        // false.
        for (std::size_t index = 0; index < agenda.size(); ++index)
            items.push_back(
                {CalendarEntryList::Item::Kind::row, {}, false, agenda[index], true, index + 1 == agenda.size()});
        // Another day starts at its top; the same day keeps its place across model changes.
        if (m_selectedListDay != day)
            m_selectedList->scrollToItem(0);
        m_selectedListDay = day;
        m_selectedList->setItems(std::move(items));
        // A Tab stop of its own (arrows and Page Down scroll it): it says which list it is, the day's.
        m_selectedList->setAccessibleName(m_selectedCard->title() + QStringLiteral("的安排"));
    }
}

// Fills the long-term card with the reminders of the source chosen on the upcoming card. Like the
// selected-day card it changes its body when it turns between empty and listing, and otherwise
// replaces the rows alone.
void CalendarModuleView::synchronizePending()
{
    const auto pending = CalendarUpcomingList::pendingReminders(m_model, m_upcomingSource);
    // Three reminders show "3 项" beside the title; with none the count is left out rather than
    // shown as zero.
    m_pendingCard->setTrailing(pending.empty()
                                   ? std::nullopt
                                   : std::optional<QString>(QString::number(pending.size()) + QStringLiteral(" 项")));
    // Built once and kept, since this card has its add button in the header whether it is empty or
    // not.
    if (!m_pendingAdd) {
        m_pendingAdd = addButton(QStringLiteral("新建长期待办"), QStringLiteral("qz.calendar.pending.add"));
        connect(m_pendingAdd, &QAbstractButton::clicked, this, [this] { m_model.beginNewEntry(std::nullopt); });
        m_pendingCard->setHeaderAction(m_pendingAdd);
    }
    m_pendingAdd->setEnabled(!m_model.storageError());
    if (pending.empty()) {
        // The card is about to show, or already shows, its empty state, so the old list must not
        // be used again; a later reminder builds a new one.
        m_pendingList = nullptr;
        // An empty state already in place is kept, so model changes do not rebuild its button and
        // take the focus from it.
        if (!m_pendingCard->body() || !m_pendingCard->isEmpty()) {
            m_pendingCard->setBody(emptyState(QStringLiteral("暂无长期待办"), showAllTasksButton()), true);
            m_pendingCard->setFooter(nullptr);
        }
        return;
    }
    // The list keeps its scroll position across model changes: only its rows are replaced.
    if (!m_pendingList || m_pendingCard->body() != m_pendingList) {
        m_pendingList = new CalendarEntryList(m_model);
        m_pendingList->setObjectName(m_pendingCard->scrollIdentifier());
        m_pendingList->setAccessibleName(m_pendingCard->title());
        m_pendingCard->setBody(m_pendingList, false);
        auto *footer = new QWidget;
        auto *row = new QHBoxLayout(footer);
        row->setContentsMargins(0, 0, 0, 0);
        row->addStretch(1);
        row->addWidget(showAllTasksButton());
        row->addStretch(1);
        m_pendingCard->setFooter(footer);
    }
    std::vector<CalendarEntryList::Item> items;
    items.reserve(pending.size());
    for (std::size_t index = 0; index < pending.size(); ++index)
        items.push_back({CalendarEntryList::Item::Kind::row,
                         {},
                         false,
                         ZazovoruVoda::CalendarAgendaEntry::reminder(pending[index]),
                         false,
                         index + 1 == pending.size()});
    m_pendingList->setItems(std::move(items));
}

void CalendarModuleView::synchronizeUpcoming(bool rangeChanged)
{
    m_upcomingCard->synchronize(m_upcomingRange, m_upcomingSource, m_sourceOptions, rangeChanged);
}

// Opens or closes the sources page to match the model. The page is built when it opens and
// discarded when it closes, so m_sourcesPage being set is what tells the other methods which view
// stands.
void CalendarModuleView::synchronizeSources()
{
    const bool shown = m_model.showSources();
    // Compares the model with the view as it still is, so it must be read before m_sourcesPage
    // changes below. On a pass without a turn neither the scroller nor the focus is touched.
    const bool turned = shown != (m_sourcesPage != nullptr);
    // The keyboard follows the person: onto the sources page's way back as it opens, back onto 来源 as it closes,
    // never to the window's first control once the view it stood in hides.
    QWidget *focused = QApplication::focusWidget();
    // Asked before the parts are hidden, because hiding the part that has the focus makes Qt move
    // it.
    const bool keyboardLeaves = turned && focused != nullptr && isAncestorOf(focused);
    setObjectName(shown ? QStringLiteral("qz.page.calendar.sources") : QStringLiteral("qz.page.calendar"));
    m_intro->setVisible(!shown);
    m_workspace->setVisible(!shown);
    if (shown && !m_sourcesPage) {
        m_sourcesPage = new CalendarSourcesPage(
            m_model,
            [this] {
                m_model.setShowSources(false);
                // Leaving a sources page opened from the settings page returns there.
                if (m_model.sourcesReturnToPrivacy()) {
                    m_model.openSources(false);
                    m_model.setShowSources(false);
                    // The hook is optional; without one the sources page simply closes onto the
                    // calendar.
                    if (m_environment.returnToSettingsPrivacy)
                        m_environment.returnToSettingsPrivacy();
                }
            },
            m_environment.links, this);
        m_sourcesPage->show();
    } else if (!shown && m_sourcesPage) {
        m_sourcesPage->hide();
        // Deletion waits for the event loop, while the pointer is cleared at once, so
        // layoutParts() and orderFocus() later in this same pass already deal with the cards.
        m_sourcesPage->deleteLater();
        m_sourcesPage = nullptr;
    }
    // The sources page and the calendar take turns in the same page scroller: each opens at its top.
    for (QWidget *ancestor = parentWidget(); turned && ancestor != nullptr; ancestor = ancestor->parentWidget())
        if (auto *scroll = qobject_cast<QAbstractScrollArea *>(ancestor)) {
            // The nearest scroll area around the page is the one reset; those further out keep
            // their position.
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->minimum());
            break;
        }
    // A page opened a moment ago is filled here as well, before it is laid out.
    if (m_sourcesPage)
        m_sourcesPage->synchronize();
    // Placed on purpose: the window's keeper, looking again as the closed sources page is deleted a turn later,
    // leaves the keyboard on 来源.
    if (QWidget *target = shown ? m_sourcesPage->backButton() : m_sourcesButton; keyboardLeaves && target)
        WorkbenchFocusKeeper::placed(target);
}

void CalendarModuleView::undoMessageChanged()
{
    const std::optional<std::string> message = m_model.undoMessage();
    if (message == m_shownUndoMessage)
        return;
    // Noted before the checks below, so a message held back by the sources page or a modal is not
    // posted late when those close. An absent message is noted too, which lets the same text count
    // as new when it comes again.
    m_shownUndoMessage = message;
    if (!message || m_model.showSources())
        return;
    if (m_environment.isPresentingModal && m_environment.isPresentingModal())
        return;
    CalendarUndoToast::post(m_model, *message, m_environment);
}

// An environment without a positive height yields infinity, so the layout functions receive no
// finite window height to fit the cards into.
double CalendarModuleView::contentHeight() const
{
    const double height = WorkbenchEnvironment::of(this).page.contentHeight;
    return height > 0 ? height : std::numeric_limits<double>::infinity();
}

double CalendarModuleView::dayCellHeight() const
{
    return Layout::dayCellHeight(m_gridDayCount, contentHeight(), m_introHeight);
}

double CalendarModuleView::monthGridHeight() const
{
    return Layout::monthGridHeight(m_gridDayCount, contentHeight(), m_introHeight);
}

// Makes the same choice between columns and stack as layoutParts(), with the same inputs. If the
// two differed, the page would ask for a height its cards do not fit.
double CalendarModuleView::workspaceHeight(double width) const
{
    const double month = monthGridHeight();
    if (Layout::usesColumns(width))
        return Layout::columns(width, contentHeight(), m_introHeight, month).columnHeight;
    return Layout::stackedHeight(month);
}

int CalendarModuleView::heightForWidth(int width) const
{
    // The model can already say that the sources are shown while the queued pass has yet to build
    // the page, so both are checked; until then the cards' height holds.
    if (m_model.showSources() && m_sourcesPage)
        return m_sourcesPage->heightForWidth(width);
    // Rounded up so that no fraction is cut off: an introduction of 60 and a workspace of 700.3
    // ask for 761.
    return int(std::ceil(m_introHeight + workspaceHeight(width)));
}

QSize CalendarModuleView::sizeHint() const
{
    // A page not yet given a width answers for 1000.
    const int width = this->width() > 0 ? this->width() : 1000;
    return {width, heightForWidth(width)};
}

void CalendarModuleView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The introduction comes first: its height at the new width can change m_introHeight, which
    // places the cards below it.
    synchronizeIntroduction();
    layoutParts();
}

bool CalendarModuleView::event(QEvent *event)
{
    // A new page layout (the window's height) changes the row heights and the columns.
    if (event->type() == WorkbenchEnvironment::changeEventType()) {
        updateGeometry();
        layoutParts();
    }
    // The sources page asks for its new height when its calendar list opens, closes or filters: the page takes
    // that height, so the list is never squeezed into the room the collapsed page had.
    if (event->type() == QEvent::LayoutRequest && m_sourcesPage) {
        updateGeometry();
        layoutParts();
    }
    return QWidget::event(event);
}

// Places the visible view by hand, as the page has no layout of its own. Card positions are
// relative to the workspace, so the introduction's height enters through the workspace's top and
// not through each card.
void CalendarModuleView::layoutParts()
{
    const double width = this->width();
    if (m_sourcesPage) {
        // The sources page fills the whole page even when its content is shorter: with 800
        // available and 500 needed it gets 800.
        m_sourcesPage->setGeometry(0, 0, int(width), std::max(height(), m_sourcesPage->heightForWidth(int(width))));
        return;
    }
    const double month = monthGridHeight();
    m_monthCard->setMetrics(dayCellHeight(), width);
    const double top = m_introHeight;
    if (Layout::usesColumns(width)) {
        const Layout::Columns columns = Layout::columns(width, contentHeight(), m_introHeight, month);
        m_workspace->setGeometry(QRectF(0, top, width, columns.columnHeight).toRect());
        const double sideLeft = columns.monthWidth + Layout::kSpacing;
        m_monthCard->setGeometry(QRectF(0, 0, columns.monthWidth, month).toRect());
        m_selectedCard->setGeometry(
            QRectF(0, month + Layout::kSpacing, columns.monthWidth, columns.selectedHeight).toRect());
        m_upcomingCard->setGeometry(QRectF(sideLeft, 0, columns.sideWidth, columns.upcomingHeight).toRect());
        m_pendingCard->setGeometry(
            QRectF(sideLeft, columns.upcomingHeight + Layout::kSpacing, columns.sideWidth, columns.pendingHeight)
                .toRect());
        // The frame spans both cards and the gap between them: heights of 300 and 200 with a
        // spacing of 16 would give 516.
        m_sideColumn->setGeometry(
            QRectF(sideLeft, 0, columns.sideWidth, columns.upcomingHeight + Layout::kSpacing + columns.pendingHeight)
                .toRect());
        // Lowered on each pass so that the frame stays behind the cards and never covers them.
        m_sideColumn->lower();
        m_sideColumn->show();
        m_monthColumn->setGeometry(m_monthCard->geometry().united(m_selectedCard->geometry()));
        m_monthColumn->lower();
        m_monthColumn->show();
    } else {
        // In the stack no two cards share a column, so neither frame has anything to stand for.
        m_sideColumn->hide();
        m_monthColumn->hide();
        m_workspace->setGeometry(QRectF(0, top, width, Layout::stackedHeight(month)).toRect());
        double y = 0;
        // Places a card at the running offset and moves the offset past it and one spacing; a
        // first card 400 high with a spacing of 16 would put the next at 416. The order of the
        // calls is therefore the order on the page.
        const auto stack = [&](QWidget *card, double height) {
            card->setGeometry(QRectF(0, y, width, height).toRect());
            y += height + Layout::kSpacing;
        };
        stack(m_monthCard, month);
        stack(m_selectedCard, Layout::kStackedSelectedHeight);
        stack(m_upcomingCard, Layout::kStackedUpcomingHeight);
        stack(m_pendingCard, Layout::kStackedPendingHeight);
    }
}

} // namespace QuorvelDarireri
