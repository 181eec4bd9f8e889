/*
 * Places six section widgets on one page and keeps their reading and Tab order in step with where
 * they stand. The form of each band comes from the page width in the environment, while the sizes
 * come from the width handed to the layout. One routine both measures and places: heightForWidth()
 * and sizeHint() run it without applying, and a resize, an environment change or a new calendar
 * height runs it with applying. An applied pass first sets the calendar's height limit and the
 * stacking order, so that the card height and Tab order worked out afterwards can follow them.
 */
#include "QuorvelDarireri/HomePage/WorkbenchOverview.h"

#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/HomePage/WorkbenchHomeCalendar.h"
#include "QuorvelDarireri/HomePage/WorkbenchHomeDeviceCard.h"
#include "QuorvelDarireri/HomePage/WorkbenchHomeNetworkCard.h"
#include "QuorvelDarireri/HomePage/WorkbenchHomeReminders.h"
#include "QuorvelDarireri/HomePage/WorkbenchHomeStorageCard.h"
#include "QuorvelDarireri/HomePage/WorkbenchHomeWelcome.h"
#include "QuorvelDarireri/HomePage/WorkbenchOverviewModel.h"

#include <QEvent>
#include <QTimer>
#include <array>
#include <cmath>

namespace QuorvelDarireri {

using Arrangement = WorkbenchOverviewArrangement;

// The page owns the sections as their Qt parent but holds the model by reference, so the model
// must outlive it. Nothing is placed here; the first applied layout comes with a later event or
// calendar height change.
WorkbenchOverview::WorkbenchOverview(WorkbenchOverviewModel &model, bool reduceMotion, QWidget *parent)
    : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("qz.page.home"));
    setAccessibleName(QStringLiteral("首页"));
    m_device = new WorkbenchHomeDeviceCard(model, this);
    m_welcome = new WorkbenchHomeWelcome(model, reduceMotion, this);
    m_calendar = new WorkbenchHomeCalendar(model, this);
    m_storage = new WorkbenchHomeStorageCard(model, this);
    m_network = new WorkbenchHomeNetworkCard(model, this);
    m_reminders = new WorkbenchHomeReminders(model, this);
    // A section that makes its controls again (a card that rebuilds) asks for a new layout: the Tab order is
    // made again after it.
    for (QWidget *section :
         std::initializer_list<QWidget *>{m_device, m_welcome, m_calendar, m_storage, m_network, m_reminders})
        section->installEventFilter(this);
    // The calendar can change height while the page keeps its width, so no resize would bring a
    // new layout. updateGeometry() tells the parent's layout that the page's own height hint may
    // have changed too.
    connect(m_calendar, &WorkbenchHomeCalendar::heightChanged, this, [this] {
        updateGeometry();
        layoutSections(width(), true);
    });
}

double WorkbenchOverview::availableWidth() const
{
    return WorkbenchEnvironment::of(this).page.width;
}

double WorkbenchOverview::availableHeight() const
{
    return WorkbenchEnvironment::of(this).page.contentHeight;
}

// With `apply` false no widget is touched and just the height is worked out; the calendar is then
// measured under the limit left by the last applied pass.
int WorkbenchOverview::layoutSections(int pageWidth, bool apply) const
{
    const double W = availableWidth();
    const double H = availableHeight();
    const Arrangement arrangement = Arrangement::forWidth(W);
    const int gap = int(Arrangement::sectionGap);
    const int width = qMax(0, pageWidth);
    if (apply) {
        // Must come before cardHeight() is read below, or the card could be measured against the
        // former limit. orderUpperBand() likewise goes first because it sets m_welcomeFirst, which
        // orderFocusChain() reads.
        m_calendar->setMaximumCardHeight(Arrangement::calendarMaximumHeight(W, H));
        orderUpperBand(arrangement.upper != Arrangement::Upper::threeColumns);
        orderFocusChain();
    }
    // Very narrow widths give negative sizes, which end here as 0: at width 0 a half is (0 - 12) /
    // 2 = -6.
    const auto place = [apply](QWidget *section, int x, int y, int w, int h) {
        if (apply)
            section->setGeometry(x, y, qMax(0, w), qMax(0, h));
    };
    const int deviceHeight = m_device->sizeHint().height();
    const int calendarHeight = m_calendar->cardHeight();

    int upper = 0;
    switch (arrangement.upper) {
    case Arrangement::Upper::threeColumns: {
        const int column = int(std::floor(Arrangement::columnWidth(width)));
        // The middle column takes what rounding down leaves over, so the row fills the width
        // exactly: at 1000 the outer columns are 325 each and the welcome column is 1000 - 650 -
        // 24 = 326.
        const int welcome = qMax(0, width - 2 * column - 2 * gap);
        place(m_device, 0, 0, column, deviceHeight);
        place(m_welcome, column + gap, 0, welcome, int(Arrangement::wideWelcomeHeight));
        place(m_calendar, width - column, 0, column, calendarHeight);
        upper = qMax(int(Arrangement::wideWelcomeHeight), qMax(deviceHeight, calendarHeight));
        break;
    }
    case Arrangement::Upper::welcomeAboveRow: {
        const int welcome = int(Arrangement::narrowWelcomeHeight);
        place(m_welcome, 0, 0, width, welcome);
        const int half = (width - gap) / 2;
        place(m_device, 0, welcome + gap, half, deviceHeight);
        place(m_calendar, half + gap, welcome + gap, width - half - gap, calendarHeight);
        upper = welcome + gap + qMax(deviceHeight, calendarHeight);
        break;
    }
    case Arrangement::Upper::stacked: {
        const int welcome = int(Arrangement::narrowWelcomeHeight);
        place(m_welcome, 0, 0, width, welcome);
        place(m_device, 0, welcome + gap, width, deviceHeight);
        place(m_calendar, 0, welcome + gap + deviceHeight + gap, width, calendarHeight);
        upper = welcome + gap + deviceHeight + gap + calendarHeight;
        break;
    }
    }

    const int band = int(Arrangement::lowerBandHeight);
    int lowerHeight = 0;
    switch (arrangement.lower) {
    case Arrangement::Lower::oneRow:
        lowerHeight = band;
        break;
    case Arrangement::Lower::pairAboveReminders:
        lowerHeight = 2 * band + gap;
        break;
    case Arrangement::Lower::stacked:
        lowerHeight = 3 * band + 2 * gap;
        break;
    }
    // The spacer takes what is left of the page height, never less than one gap.
    const int minimum = std::isfinite(H) && H > 0 ? int(std::floor(H)) : 0;
    // With H = 900, one row below and an upper band of 311, the lower band starts at max(323, 668)
    // = 668 and the page is 900 high. With H = 500 it starts at max(323, 268) = 323 and the page
    // grows to 555. An H that is zero, negative or not finite counts as 0, so the bands stand one
    // gap apart.
    const int lowerTop = qMax(upper + gap, minimum - lowerHeight);
    switch (arrangement.lower) {
    case Arrangement::Lower::oneRow: {
        const int third = (width - 2 * gap) / 3;
        place(m_storage, 0, lowerTop, third, band);
        place(m_network, third + gap, lowerTop, third, band);
        place(m_reminders, 2 * (third + gap), lowerTop, width - 2 * (third + gap), band);
        break;
    }
    case Arrangement::Lower::pairAboveReminders: {
        const int half = (width - gap) / 2;
        place(m_storage, 0, lowerTop, half, band);
        place(m_network, half + gap, lowerTop, width - half - gap, band);
        place(m_reminders, 0, lowerTop + band + gap, width, band);
        break;
    }
    case Arrangement::Lower::stacked:
        place(m_storage, 0, lowerTop, width, band);
        place(m_network, 0, lowerTop + band + gap, width, band);
        place(m_reminders, 0, lowerTop + 2 * (band + gap), width, band);
        break;
    }
    return lowerTop + lowerHeight;
}

void WorkbenchOverview::orderUpperBand(bool welcomeFirst) const
{
    // Empty until the first applied layout, so that call sets the order in either form; later
    // calls act only when the form changes sides.
    if (m_welcomeFirst == welcomeFirst)
        return;
    m_welcomeFirst = welcomeFirst;
    // A screen reader goes through the sections in the order of the toolkit's children: the welcome line leads
    // where it stands above the device card, and follows it where the three stand side by side.
    if (welcomeFirst)
        m_welcome->stackUnder(m_device);
    else
        m_device->stackUnder(m_welcome);
}

// Sorts the existing Tab stops by section and links them again, keeping the order they already
// have within a section. Before any applied layout the device card counts as first.
void WorkbenchOverview::orderFocusChain() const
{
    const bool welcomeFirst = m_welcomeFirst.value_or(false);
    const std::array<QWidget *, 6> sections{welcomeFirst ? static_cast<QWidget *>(m_welcome) : m_device,
                                            welcomeFirst ? static_cast<QWidget *>(m_device) : m_welcome,
                                            m_calendar,
                                            m_storage,
                                            m_network,
                                            m_reminders};
    std::array<QList<QWidget *>, 6> controls;
    // The focus chain is a ring through the whole window, so the walk ends on coming back to the
    // page. Controls are gathered completely before setTabOrder() is called, since that call
    // changes the chain being walked.
    for (QWidget *widget = nextInFocusChain(); widget != nullptr && widget != this;
         widget = widget->nextInFocusChain()) {
        if (!(widget->focusPolicy() & Qt::TabFocus))
            continue;
        // Sections are siblings, so a control belongs to one at most. Controls outside them are
        // left out, and so is a section widget itself, as isAncestorOf() is false for the widget
        // it is called on.
        for (std::size_t index = 0; index < sections.size(); ++index) {
            if (sections[index]->isAncestorOf(widget)) {
                controls[index].append(widget);
                break;
            }
        }
    }
    // `previous` carries over from one section to the next, which joins the last control of one to
    // the first control of the following one, skipping sections without Tab stops.
    QWidget *previous = nullptr;
    for (const QList<QWidget *> &section : controls) {
        for (QWidget *control : section) {
            if (previous != nullptr)
                QWidget::setTabOrder(previous, control);
            previous = control;
        }
    }
}

bool WorkbenchOverview::eventFilter(QObject *watched, QEvent *event)
{
    // A rebuild can post several requests, and the filter sees each before the section does. One
    // zero-delay timer gathers them and sorts the chain once control is back in the event loop;
    // the flag is cleared first so that a later request can start another.
    if (event->type() == QEvent::LayoutRequest && !m_chainPending) {
        m_chainPending = true;
        QTimer::singleShot(0, this, [this] {
            m_chainPending = false;
            orderFocusChain();
        });
    }
    return QWidget::eventFilter(watched, event);
}

int WorkbenchOverview::heightForWidth(int width) const
{
    return layoutSections(width, false);
}

QSize WorkbenchOverview::sizeHint() const
{
    // Before the page has a width of its own, the width from the environment stands in for it.
    const int width = this->width() > 0 ? this->width() : int(availableWidth());
    return {width, heightForWidth(width)};
}

void WorkbenchOverview::resizeEvent(QResizeEvent *)
{
    layoutSections(width(), true);
}

void WorkbenchOverview::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Each visit reads the disk capacity afresh; a change of arrangement alone does not.
    m_model.pageShown();
}

bool WorkbenchOverview::event(QEvent *event)
{
    // The breakpoints and the height limit come from the environment, which can change while the
    // page's own size does not, so a resize event alone would miss it.
    if (event->type() == WorkbenchEnvironment::changeEventType()) {
        updateGeometry();
        layoutSections(width(), true);
    }
    return QWidget::event(event);
}

} // namespace QuorvelDarireri
