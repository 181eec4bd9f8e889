/*
 * Builds and paints the upcoming card from controls that the constructor makes once and contents
 * that synchronize replaces. Range and source are passed in and not stored as the card's choice:
 * what the user picks leaves as a signal, and the list is refilled when synchronize is called with
 * the new values. synchronize takes entries, status lines and day groups from
 * CalendarUpcomingList, then shows either the list or a newly built empty state. It ends in
 * layoutParts, which places the children by hand because the card itself has no layout;
 * resizeEvent runs the same step.
 */
#include "QuorvelDarireri/CalendarPage/CalendarUpcomingCard.h"

#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/CalendarPage/CalendarEntryList.h"
#include "QuorvelDarireri/CalendarPage/CalendarPageLabel.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBSegmentedChoice.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"
#include "QuorvelDarireri/DesignKit/WorkbenchSymbol.h"

#include "ZazovoruVoda/Calendar/WorkbenchDateText.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <cmath>

namespace QuorvelDarireri {

namespace {

// Logical pixels. The padding applies to all four sides, and the banner height is used twice:
// ConnectionPrompt fixes itself to it and layoutParts reserves it.
constexpr double kUpcomingPadding = 14;
constexpr double kUpcomingControlsHeight = 32;
constexpr double kUpcomingBannerHeight = 44;

} // namespace

/// The offer to connect the system calendar: a centred stack in the empty state, or a 44-point banner above the
/// list. Its symbol and wash are drawn here; the message and the button are children.
class CalendarUpcomingCard::ConnectionPrompt final : public QWidget
{
public:
    // The label and the button arrive without a parent; adding them to the layout makes them
    // children of this prompt, so they are deleted with it.
    ConnectionPrompt(bool compact, const QString &message, WBButton *button, QWidget *parent)
        : QWidget(parent), m_compact(compact)
    {
        setObjectName(QStringLiteral("qz.calendar.system-connection"));
        auto *label =
            new CalendarPageLabel(message, 12, compact ? CalendarPageLabel::Role::text : CalendarPageLabel::Role::ink,
                                  compact ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter), compact);
        if (compact) {
            auto *layout = new QVBoxLayout(this);
            // The 34 on top leaves room for the 24-pixel symbol that paintEvent draws at y 0, plus
            // a gap of 10. Changing one means changing the other.
            layout->setContentsMargins(0, 34, 0, 0);
            layout->setSpacing(10);
            layout->addWidget(label);
            layout->addWidget(button, 0, Qt::AlignHCenter);
        } else {
            setFixedHeight(int(kUpcomingBannerHeight));
            auto *layout = new QHBoxLayout(this);
            // The left margin of 38 clears the painted symbol: it starts at x 12, is 16 wide and
            // is followed by a gap of 10.
            layout->setContentsMargins(12 + 16 + 10, 0, 8, 0);
            layout->setSpacing(10);
            layout->addWidget(label, 1);
            layout->addSpacing(8);
            layout->addWidget(button);
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
        if (m_compact) {
            // Centred on the width: in a prompt 300 wide the symbol runs from x 138 to 162.
            WorkbenchSymbol::paint(painter, QRectF(width() / 2.0 - 12, 0, 24, 24),
                                   QStringLiteral("calendar.badge.checkmark"), palette.accent());
            return;
        }
        QColor wash = palette.accent();
        wash.setAlphaF(0.08);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 10, 10);
        // The wash is filled before the symbol is drawn, so the symbol keeps its full accent
        // colour on top of it.
        painter.fillPath(shape, wash);
        WorkbenchSymbol::paint(painter, QRectF(12, height() / 2.0 - 8, 16, 16),
                               QStringLiteral("calendar.badge.checkmark"), palette.accent());
    }

private:
    bool m_compact;
};

// The week and "all" are starting values that hold until the first synchronize; the source
// selector has no options before then.
CalendarUpcomingCard::CalendarUpcomingCard(CalendarModel &model, QWidget *parent) : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("qz.calendar.upcomingAgenda"));
    m_range = new WBSegmentedChoice(QVariant(int(CalendarUpcomingRange::week)),
                                    {{QVariant(int(CalendarUpcomingRange::week)), QStringLiteral("未来七天")},
                                     {QVariant(int(CalendarUpcomingRange::month)), QStringLiteral("本月")}},
                                    std::nullopt, QStringLiteral("qz.calendar.upcoming.choice"), std::nullopt, this);
    m_source = new WBSelect(QStringLiteral("全部来源"), QVariant(QStringLiteral("all")), {},
                            WBSelectTrigger::standard(), this);
    m_source->setObjectName(QStringLiteral("qz.calendar.upcoming.source"));
    m_rangeLabel = new CalendarPageLabel(QString(), 11, CalendarPageLabel::Role::secondaryText,
                                         Qt::AlignLeft | Qt::AlignVCenter, false, this);
    m_rangeLabel->setObjectName(QStringLiteral("qz.calendar.upcoming.range"));
    m_list = new CalendarEntryList(model, this);
    m_list->setObjectName(QStringLiteral("qz.calendar.upcoming.scroll"));
    // The range travels through the control as an int in a QVariant and is cast back here, so the
    // option values above must stay the enum's own numbers. The source travels as its string key.
    connect(m_range, &WBSegmentedChoice::selectionChanged, this,
            [this](const QVariant &value) { Q_EMIT rangeChosen(CalendarUpcomingRange(value.toInt())); });
    connect(m_source, &WBSelect::selectionChanged, this,
            [this](const QVariant &value) { Q_EMIT sourceChosen(value.toString().toStdString()); });
}

// Returns a button without a parent, for a ConnectionPrompt to adopt through its layout.
WBButton *CalendarUpcomingCard::makeConnectButton()
{
    auto *button = new WBButton(QStringLiteral("接入系统日历"), WBButtonStyle(true, false, true));
    button->setObjectName(QStringLiteral("qz.calendar.connect-system"));
    button->setAccessibleName(button->text());
    // Read once, when the button is made. It follows the model's working and error state because
    // synchronize discards the old prompt and builds another one.
    button->setEnabled(!m_model.isWorking() && !m_model.storageError());
    connect(button, &QAbstractButton::clicked, this,
            [this] { m_model.connectSource(CalendarPermissionTarget::calendar); });
    return button;
}

// Stacks the status lines above either the empty text or the offer to connect, not both. Without a
// connected calendar the source therefore has no effect on the wording. The result is a child of
// the card, still hidden and without geometry; synchronize shows and places it.
QWidget *CalendarUpcomingCard::makeEmptyState(CalendarUpcomingRange range, const std::string &source,
                                              const std::vector<CalendarUpcomingList::StatusLine> &status)
{
    auto *empty = new QWidget(this);
    empty->setObjectName(QStringLiteral("qz.calendar.upcoming.empty"));
    auto *layout = new QVBoxLayout(empty);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    // This stretch and the equal one at the end keep the stack vertically centred.
    layout->addStretch(1);
    for (const auto &line : status) {
        // A status line keeps 14 pt of space above and below it here as in the list.
        auto *spaced = new QWidget(empty);
        auto *padding = new QVBoxLayout(spaced);
        padding->setContentsMargins(0, kStatusLinePadding, 0, kStatusLinePadding);
        padding->setSpacing(0);
        auto *label = new CalendarPageLabel(
            line.text, 12, line.warning ? CalendarPageLabel::Role::warning : CalendarPageLabel::Role::secondaryText);
        label->setObjectName(QStringLiteral("qz.calendar.upcoming.status"));
        padding->addWidget(label);
        layout->addWidget(spaced);
    }
    if (m_model.isCalendarConnected()) {
        auto *label = new CalendarPageLabel(CalendarUpcomingList::emptyText(range, source), 12,
                                            CalendarPageLabel::Role::secondaryText);
        label->setObjectName(QStringLiteral("qz.calendar.upcoming.empty-text"));
        layout->addWidget(label);
    } else {
        layout->addWidget(
            new ConnectionPrompt(true, CalendarUpcomingList::connectionMessage(range), makeConnectButton(), empty));
    }
    layout->addStretch(1);
    return empty;
}

void CalendarUpcomingCard::synchronize(CalendarUpcomingRange range, const std::string &source,
                                       const std::vector<CalendarUpcomingList::SourceOption> &options,
                                       bool rangeChanged)
{
    m_range->setSelection(QVariant(int(range)));
    QList<WBSelectOption> selectOptions;
    for (const auto &option : options)
        selectOptions.push_back({QVariant(QString::fromStdString(option.key)), option.label});
    // The options go in before the selection, so that the source's key is set against the new list
    // and not the outgoing one.
    m_source->setOptions(selectOptions);
    m_source->setSelection(QVariant(QString::fromStdString(source)));
    m_rangeText = CalendarUpcomingList::rangeText(m_model, range);
    m_rangeLabel->setText(m_rangeText);
    // A Tab stop of its own (arrows and Page Down scroll it): it says which list it is, the chosen range's.
    m_list->setAccessibleName(
        (range == CalendarUpcomingRange::week ? QStringLiteral("未来七天") : QStringLiteral("本月")) +
        QStringLiteral("的安排"));

    const auto entries = CalendarUpcomingList::entries(m_model, range, source);
    const auto status = CalendarUpcomingList::status(m_model, range);
    // Status lines do not count as entries: with two status lines and no entry the empty state is
    // shown, and it carries both lines.
    m_hasEntries = !entries.empty();

    // hide takes the old prompt off the screen at once, while deleteLater waits for the event
    // loop, so a button still delivering its click is not destroyed under it. The null pointer
    // keeps layoutParts from reserving room for a banner that is going away.
    if (m_banner) {
        m_banner->hide();
        m_banner->deleteLater();
        m_banner = nullptr;
    }
    if (m_empty) {
        m_empty->hide();
        m_empty->deleteLater();
        m_empty = nullptr;
    }
    // The banner needs entries to stand above; without them makeEmptyState makes the offer, so the
    // two do not appear together.
    if (m_hasEntries && !m_model.isCalendarConnected()) {
        m_banner =
            new ConnectionPrompt(false, CalendarUpcomingList::connectionMessage(range), makeConnectButton(), this);
        // A child created after its parent became visible stays hidden until it is shown
        // explicitly.
        m_banner->show();
    }
    if (m_hasEntries) {
        const ZazovoruVoda::Calendar calendar = m_model.calendar();
        const auto groups = CalendarUpcomingList::groups(m_model, entries, range);
        std::vector<CalendarEntryList::Item> items;
        for (const auto &line : status)
            items.push_back({CalendarEntryList::Item::Kind::status, line.text, line.warning, std::nullopt});
        // Maps a group's index to the index of its heading among all items. With 2 status lines
        // and days of 3 and 1 entries, the headings are items 2 and 6.
        std::vector<std::size_t> groupItems;
        for (const auto &group : groups) {
            groupItems.push_back(items.size());
            items.push_back(
                {CalendarEntryList::Item::Kind::heading,
                 QString::fromStdString(ZazovoruVoda::WorkbenchDateText::monthDayWeekday(group.day, calendar)), false,
                 std::nullopt});
            // The last value of a row marks the final entry of its day: of 3 entries, the one at
            // index 2.
            for (std::size_t index = 0; index < group.entries.size(); ++index)
                items.push_back({CalendarEntryList::Item::Kind::row,
                                 {},
                                 false,
                                 group.entries[index],
                                 true,
                                 index + 1 == group.entries.size()});
        }
        m_list->setItems(std::move(items));
        m_list->show();
        // Bound to a change of range, so that an ordinary refresh from the model does not move the
        // reader's scroll position. The month can begin with days already past, whereas the week's
        // groups start no earlier than today.
        if (rangeChanged && range == CalendarUpcomingRange::month) {
            // With no group from today on, no scroll is requested. The timer captures the item
            // index by value because groupItems is gone when it fires, and the list as context
            // object drops the call if the list is destroyed first.
            if (const auto first = CalendarUpcomingList::firstGroupFromToday(m_model, groups)) {
                // After the list has its new height.
                QTimer::singleShot(0, m_list, [list = m_list, item = groupItems[*first]] { list->scrollToItem(item); });
            }
        }
    } else {
        // Emptied as well as hidden, so the rows of the previous range or source are not kept
        // behind the empty state.
        m_list->setItems({});
        m_list->hide();
        m_empty = makeEmptyState(range, source, status);
        m_empty->show();
    }
    // Needed even when the card's size is unchanged: a new banner or empty state has no geometry
    // yet, and no resize event will come to give it one.
    layoutParts();
    update();
}

void CalendarUpcomingCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

// Safe to call with or without a banner or an empty state; both pointers are tested.
void CalendarUpcomingCard::layoutParts()
{
    const QRectF inner =
        QRectF(rect()).adjusted(kUpcomingPadding, kUpcomingPadding, -kUpcomingPadding, -kUpcomingPadding);
    const QSize rangeSize = m_range->sizeHint();
    // Keeps the control's own height and centres it in the row: a hint 28 high in the row of 32 is
    // moved down by 2.
    m_range->setGeometry(int(inner.left()), int(inner.top() + (kUpcomingControlsHeight - rangeSize.height()) / 2),
                         rangeSize.width(), rangeSize.height());
    m_source->setGeometry(int(inner.right() - 146), int(inner.top()), 146, int(kUpcomingControlsHeight));
    const int labelLeft = int(inner.left()) + rangeSize.width() + 8;
    // The text gets what the two controls leave, with 8 on either side. In a card 500 wide with a
    // range choice of 160, it starts at 182 and is 150 wide. A narrow card gives 0 instead of a
    // negative width.
    m_rangeLabel->setGeometry(labelLeft, int(inner.top()), std::max(0, int(inner.right()) - 146 - 8 - labelLeft),
                              int(kUpcomingControlsHeight));
    // The body starts at 14 + 32 + 6 = 52, or at 52 + 44 + 4 = 100 below a banner.
    double top = inner.top() + kUpcomingControlsHeight + 6;
    if (m_banner) {
        m_banner->setGeometry(int(inner.left()), int(top), int(inner.width()), int(kUpcomingBannerHeight));
        top += kUpcomingBannerHeight + 4;
    }
    // The list and the empty state share this rectangle, which works because synchronize leaves
    // just one of them visible. A card too short for the controls gives a height of 0.
    const QRect body(int(inner.left()), int(top), int(inner.width()), std::max(0, int(inner.bottom() - top)));
    m_list->setGeometry(body);
    if (m_empty)
        m_empty->setGeometry(body);
}

// Paints the card's surface alone; the child widgets draw over it afterwards.
void CalendarUpcomingCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    WorkbenchMaterialSurface(WorkbenchMaterialSurface::Kind::card, 15).paint(painter, QRectF(rect()), palette);
}

} // namespace QuorvelDarireri
