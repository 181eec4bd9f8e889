/*
 * Shows one segment per entry of kModes over a rounded wash and keeps a single mode chosen. A
 * click passes through setSelection() and then emits selectionChanged, while a direct call to
 * setSelection() emits nothing, so a listener can call it without setting off another signal.
 * refresh() derives the look and the accessible state of the segments from m_selection.
 */
#include "QuorvelDarireri/CalendarPage/CalendarDeadlineModes.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBSelectableButtonStyle.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleChoice.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace QuorvelDarireri {

using ZazovoruVoda::ReminderDeadlineMode;

namespace {

// refresh() matches these to m_segments by position, so the constructor has to append the segments
// in this order.
constexpr ReminderDeadlineMode kModes[] = {ReminderDeadlineMode::none, ReminderDeadlineMode::date,
                                           ReminderDeadlineMode::days};

} // namespace

CalendarDeadlineModes::CalendarDeadlineModes(ReminderDeadlineMode selection, QWidget *parent)
    : QWidget(parent), m_selection(selection)
{
    setObjectName(QStringLiteral("qz.calendar.editor.deadline-mode"));
    setFixedHeight(32);
    auto *row = new QHBoxLayout(this);
    // The margins of 2 above and below and the segments' height of 28 add up to the fixed height
    // of 32.
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    for (const ReminderDeadlineMode mode : kModes) {
        auto *segment = new WBButton(title(mode), WBSelectableButtonStyle());
        segment->setObjectName(QStringLiteral("qz.calendar.editor.mode.") + identifierSuffix(mode));
        segment->setFixedHeight(28);
        segment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        WorkbenchAccessibleChoice::mark(segment, WorkbenchAccessibleChoice::Kind::oneOfGroup);
        connect(segment, &QAbstractButton::clicked, this, [this, mode] {
            // The selection is stored before the signal goes out, so a listener that reads
            // selection() already gets the new mode.
            setSelection(mode);
            Q_EMIT selectionChanged(mode);
        });
        row->addWidget(segment, 1);
        m_segments << segment;
    }
    // Called directly because setSelection() would return early: m_selection already holds the
    // initial mode.
    refresh();
}

QString CalendarDeadlineModes::title(ReminderDeadlineMode mode)
{
    switch (mode) {
    case ReminderDeadlineMode::none:
        return QStringLiteral("无期限");
    case ReminderDeadlineMode::date:
        return QStringLiteral("指定日期");
    // The days case leaves the switch for the return below it, which also gives a value outside
    // the enumerators a title. identifierSuffix() is built the same way.
    case ReminderDeadlineMode::days:
        break;
    }
    return QStringLiteral("指定天数");
}

QString CalendarDeadlineModes::identifierSuffix(ReminderDeadlineMode mode)
{
    switch (mode) {
    case ReminderDeadlineMode::none:
        return QStringLiteral("none");
    case ReminderDeadlineMode::date:
        return QStringLiteral("date");
    case ReminderDeadlineMode::days:
        break;
    }
    return QStringLiteral("days");
}

void CalendarDeadlineModes::setSelection(ReminderDeadlineMode selection)
{
    // Setting the current mode again skips the restyling of all segments.
    if (m_selection == selection)
        return;
    m_selection = selection;
    refresh();
}

void CalendarDeadlineModes::refresh()
{
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    for (int index = 0; index < m_segments.size(); ++index) {
        WBButton *segment = m_segments[index];
        // With date selected, index 1 of kModes matches, so the second segment gets the selected
        // style and ink and the others the plain text colour.
        const bool selected = kModes[index] == m_selection;
        WBSelectableButtonStyle style;
        style.selected = selected;
        style.cornerRadius = 6;
        style.showsBorder = false;
        segment->setButtonStyle(style);
        WBButtonLabel label;
        label.text = title(kModes[index]);
        QFont font = segment->font();
        font.setPixelSize(12);
        label.font = font;
        label.color = selected ? palette.ink() : palette.text();
        segment->setLabel(label);
        segment->setSelected(selected);
        WorkbenchAccessibleChoice::setChosen(segment, selected);
    }
    // Schedules a repaint of the wash as well, which paintEvent() fills from the palette in force
    // at that time.
    update();
}

bool CalendarDeadlineModes::event(QEvent *event)
{
    // The labels store a colour taken from the palette at the last refresh, so they must be
    // rebuilt when the environment changes. The event still goes on to QWidget.
    if (event->type() == WorkbenchEnvironment::changeEventType())
        refresh();
    return QWidget::event(event);
}

void CalendarDeadlineModes::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(shape, WorkbenchEnvironment::paletteOf(this).accentWash());
}

} // namespace QuorvelDarireri
