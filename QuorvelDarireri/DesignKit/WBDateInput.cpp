/*
 * Shows a date (year, month, day) or a time (hour, minute) as a row of editable combos.
 * WBDateInput keeps the selection and pushes it with its other settings down to WBDateInputSurface
 * through refreshSurface, and the surface's configure fills the combos from its own copies. Text
 * entered in a combo goes the other way: commit parses it, checks it against the calendar and
 * calls changed, which surfaceChanged turns into selectionChanged. Since the surface works on
 * copies, each change to the input's state has to be followed by a refresh.
 */
#include "QuorvelDarireri/DesignKit/WBDateInput.h"

#include "QuorvelDarireri/DesignKit/WBEditableComboSurface.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"

#include <QLineEdit>
#include <algorithm>

namespace QuorvelDarireri {

namespace {

constexpr int kFieldHeight = 32;
constexpr double kFieldSpacing = 6;

// The typed range is only a first filter on entered text; the calendar still decides whether the
// whole date exists. The weight is a share of the row's width, not a pixel count.
struct ComponentRow
{
    const char *key;
    const char *unit;
    int typedMinimum;
    int typedMaximum;
    double weight;
};

ComponentRow rowOf(WBDateInputComponent component)
{
    switch (component) {
    case WBDateInputComponent::year:
        return {"year", "年", 1, 9999, 1.2};
    case WBDateInputComponent::month:
        return {"month", "月", 1, 12, 1};
    case WBDateInputComponent::day:
        return {"day", "日", 1, 31, 1};
    case WBDateInputComponent::hour:
        return {"hour", "时", 0, 23, 1};
    case WBDateInputComponent::minute:
        return {"minute", "分", 0, 59, 1};
    }
    return {"", "", 0, 0, 1};
}

// Counts years of the earlier era downwards without a gap: its year 1 gives 0 and its year 5 gives
// -4.
int valueOf(const WorkbenchDateInputCalendar::Components &components, WBDateInputComponent component)
{
    switch (component) {
    case WBDateInputComponent::year:
        return components.era == 1 ? components.year : 1 - components.year;
    case WBDateInputComponent::month:
        return components.month;
    case WBDateInputComponent::day:
        return components.day;
    case WBDateInputComponent::hour:
        return components.hour;
    case WBDateInputComponent::minute:
        return components.minute;
    }
    return 0;
}

// Plain ASCII digits only: a sign, a blank, a full-width or Arabic-Indic digit or a number beyond 64 bits is no
// civil value.
std::optional<long long> parseDecimal(const QString &text)
{
    if (text.isEmpty()) {
        return std::nullopt;
    }
    // toLongLong alone would take a sign or surrounding blanks, so each character is checked
    // first. Leading zeros pass: "07" gives 7, which lets the padded text from valueText be read
    // back.
    for (const QChar character : text) {
        if (character < QLatin1Char('0') || character > QLatin1Char('9')) {
            return std::nullopt;
        }
    }
    bool ok = false;
    const long long value = text.toLongLong(&ok, 10);
    if (!ok) {
        return std::nullopt;
    }
    return value;
}

} // namespace

WBDateInputSurface::WBDateInputSurface(QWidget *parent)
    : QWidget(parent), m_date(QDateTime::currentDateTime()),
      m_palette(ZazovoruVoda::DarireriTheme::qingbiMist, false, ZazovoruVoda::DarireriAppearance::system, 0.7)
{
    setGeometry(0, 0, 240, kFieldHeight);
    // The combos are the accessible elements; the surface is only their frame.
    setAccessibleName(QString());
}

// The order here is the order on screen, and an index into this list is also the index into
// m_fields.
QList<WBDateInputComponent> WBDateInputSurface::componentList(WBDateInputComponents components)
{
    if (components == WBDateInputComponents::date) {
        return {WBDateInputComponent::year, WBDateInputComponent::month, WBDateInputComponent::day};
    }
    return {WBDateInputComponent::hour, WBDateInputComponent::minute};
}

QString WBDateInputSurface::valueText(int value, WBDateInputComponent component)
{
    if (component == WBDateInputComponent::year) {
        return QString::number(value);
    }
    return QString::asprintf("%02d", value);
}

QString WBDateInputSurface::fieldIdentifier(WBDateInputComponent component)
{
    return QStringLiteral("workbench-") + QLatin1String(rowOf(component).key) + QStringLiteral("-input");
}

// The choices offered for the current date. Years reach 100 to either side, cut to 1 to 9999: 2024
// offers 1924 to 2124, year 50 offers 1 to 150. A year outside the list can still be typed, as
// commit checks only the typed range and the calendar.
QList<int> WBDateInputSurface::listedValues(WBDateInputComponent component) const
{
    const WorkbenchDateInputCalendar::Components components = m_calendar.components(m_date);
    int first = 0;
    // With last below first the loop adds nothing, so a component without a case gives an empty
    // list.
    int last = -1;
    switch (component) {
    case WBDateInputComponent::year: {
        const int year = valueOf(components, component);
        first = std::max(1, year - 100);
        last = std::min(9999, year + 100);
        break;
    }
    case WBDateInputComponent::month:
        first = 1;
        last = 12;
        break;
    case WBDateInputComponent::day:
        first = 1;
        // Follows the month being shown, 28 in February 2023, and falls back to 31 when the
        // calendar gives no count.
        last = m_calendar.daysInMonth(components).value_or(31);
        break;
    case WBDateInputComponent::hour:
        first = 0;
        last = 23;
        break;
    case WBDateInputComponent::minute:
        first = 0;
        last = 59;
        break;
    }
    QList<int> values;
    for (int value = first; value <= last; ++value) {
        values.append(value);
    }
    return values;
}

void WBDateInputSurface::configure(const QString &title, const QDateTime &date, WBDateInputComponents components,
                                   const WorkbenchDateInputCalendar &calendar, bool enabled,
                                   const ThemePalette &palette)
{
    // Stored before the combos are filled, because listedValues reads m_date and m_calendar and
    // layoutFields reads m_components.
    m_title = title;
    m_date = date;
    m_components = components;
    m_calendar = calendar;
    m_enabled = enabled;
    m_palette = palette;

    const QList<WBDateInputComponent> list = componentList(components);
    // A date has three fields and a time two, so the count alone tells whether the kind changed.
    // Otherwise the combos are reused: commit calls configure on behalf of one of them, which must
    // stay alive until that call returns.
    if (m_fields.size() != static_cast<std::size_t>(list.size())) {
        for (WBEditableComboSurface *field : m_fields) {
            delete field;
        }
        m_fields.clear();
        for (qsizetype index = 0; index < list.size(); ++index) {
            auto *field = new WBEditableComboSurface(this);
            // A child added to a parent that is already visible stays hidden until it is shown
            // explicitly.
            field->show();
            m_fields.push_back(field);
        }
    }

    const WorkbenchDateInputCalendar::Components current = calendar.components(date);
    for (qsizetype index = 0; index < list.size(); ++index) {
        const WBDateInputComponent component = list.at(index);
        WBEditableComboSurface *field = m_fields.at(static_cast<std::size_t>(index));
        const ComponentRow row = rowOf(component);
        QStringList options;
        for (const int value : listedValues(component)) {
            options.append(valueText(value, component));
        }
        const QString unit = QString::fromUtf8(row.unit);
        field->configure(title + QStringLiteral(" · ") + unit, valueText(valueOf(current, component), component),
                         options, unit, palette, enabled);
        field->field()->setObjectName(fieldIdentifier(component));
        QPointer<WBDateInputSurface> surface(this);
        field->commitValue = [surface, component](const QString &text) {
            return surface ? surface->commit(text, component) : false;
        };
    }
    layoutFields();
}

// Returns false for refused text and leaves m_date as it was; the new date is stored only after
// every check has passed.
bool WBDateInputSurface::commit(const QString &text, WBDateInputComponent component)
{
    if (!m_enabled) {
        return false;
    }
    const std::optional<long long> parsed = parseDecimal(text);
    const ComponentRow row = rowOf(component);
    // Checked while still 64 bits wide, so the cast to int below cannot cut a large number down to
    // one that looks valid.
    if (!parsed || *parsed < row.typedMinimum || *parsed > row.typedMaximum) {
        return false;
    }
    const int value = static_cast<int>(*parsed);

    WorkbenchDateInputCalendar::Components components = m_calendar.components(m_date);
    switch (component) {
    case WBDateInputComponent::year:
        components.year = value;
        break;
    case WBDateInputComponent::month:
        components.month = value;
        break;
    case WBDateInputComponent::day:
        components.day = value;
        break;
    case WBDateInputComponent::hour:
        components.hour = value;
        break;
    case WBDateInputComponent::minute:
        components.minute = value;
        break;
    }

    // A new month or year keeps the day where it can and otherwise takes the month's last day, so that choosing
    // February for 31 January gives the end of February, not a day of March.
    if (component == WBDateInputComponent::month || component == WBDateInputComponent::year) {
        // Asks about the target month through its first day at noon, since the current day may not
        // exist there. From 31 January 2023 to month 2 the probe is 1 February, the count is 28,
        // and min(31, 28) sets day 28.
        WorkbenchDateInputCalendar::Components probe = components;
        probe.day = 1;
        probe.hour = 12;
        const std::optional<int> days = m_calendar.daysInMonth(probe);
        if (!m_calendar.date(probe) || !days) {
            return false;
        }
        components.day = std::min(components.day, *days);
    }

    const std::optional<QDateTime> candidate = m_calendar.date(components);
    if (!candidate || !WBDateInput::isSupported(*candidate, m_calendar)) {
        return false;
    }
    // The round trip refuses what the calendar would quietly move: a day past the month's end, or a local time
    // inside a daylight-saving gap.
    const WorkbenchDateInputCalendar::Components check = m_calendar.components(*candidate);
    if (check.year != components.year || check.month != components.month || check.day != components.day ||
        check.hour != components.hour || check.minute != components.minute) {
        return false;
    }

    m_date = *candidate;
    changed(m_date);
    // Needed even though the date is already stored: a new month or year changes the day list, and
    // a typed "7" becomes "07". It passes the members, so a selection set by a listener during
    // changed is the one shown.
    configure(m_title, m_date, m_components, m_calendar, m_enabled, m_palette);
    return true;
}

QSize WBDateInputSurface::sizeHint() const
{
    return QSize(m_components == WBDateInputComponents::date ? 240 : 150, kFieldHeight);
}

void WBDateInputSurface::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutFields();
}

// Shares the width left after the gaps by weight. At 240 with three fields, 228 remain for a total
// weight of 3.2: the year gets 85.5, month and day 71.25 each. Positions add up unrounded, so
// rounding errors don't pile up along the row.
void WBDateInputSurface::layoutFields()
{
    const QList<WBDateInputComponent> list = componentList(m_components);
    double weights = 0;
    for (const WBDateInputComponent component : list) {
        weights += rowOf(component).weight;
    }
    const auto count = static_cast<double>(m_fields.size());
    const double room = std::max(0.0, width() - kFieldSpacing * std::max(0.0, count - 1));
    double x = 0;
    // Bounded by both sizes, as a resize before the first configure finds no fields yet.
    for (std::size_t index = 0; index < m_fields.size() && index < static_cast<std::size_t>(list.size()); ++index) {
        const double fieldWidth = rowOf(list.at(static_cast<qsizetype>(index))).weight * room / weights;
        m_fields.at(index)->setGeometry(QRectF(x, 0, fieldWidth, kFieldHeight).toRect());
        x += fieldWidth + kFieldSpacing;
    }
}

WBDateInput::WBDateInput(const QString &title, const QDateTime &selection, WBDateInputComponents components,
                         const WorkbenchDateInputCalendar &calendar, QWidget *parent)
    : QWidget(parent), m_title(title), m_selection(selection), m_components(components), m_calendar(calendar),
      m_surface(new WBDateInputSurface(this))
{
    QPointer<WBDateInput> input(this);
    m_surface->changed = [input](const QDateTime &date) {
        if (input) {
            input->surfaceChanged(date);
        }
    };
    refreshSurface();
}

// The era is checked as well because years count within their era: year 5 of the earlier one would
// pass the range check alone.
bool WBDateInput::isSupported(const QDateTime &date, const WorkbenchDateInputCalendar &calendar)
{
    if (!date.isValid()) {
        return false;
    }
    const WorkbenchDateInputCalendar::Components components = calendar.components(date);
    return components.era == 1 && components.year >= 1 && components.year <= 9999;
}

// Emits nothing itself, so a caller can answer selectionChanged by setting a selection without
// starting a loop here.
void WBDateInput::setSelection(const QDateTime &selection)
{
    m_selection = selection;
    refreshSurface();
}

void WBDateInput::setCalendar(const WorkbenchDateInputCalendar &calendar)
{
    m_calendar = calendar;
    refreshSurface();
}

void WBDateInput::setComponents(WBDateInputComponents components)
{
    m_components = components;
    refreshSurface();
    // The size hint changes between 240 and 150 with the kind, so the surrounding layout has to
    // ask again.
    updateGeometry();
}

void WBDateInput::setTitle(const QString &title)
{
    m_title = title;
    refreshSurface();
}

QSize WBDateInput::sizeHint() const
{
    return QSize(m_components == WBDateInputComponents::date ? 240 : 150, kFieldHeight);
}

void WBDateInput::surfaceChanged(const QDateTime &date)
{
    // Never a fallback: a date outside the supported range, or one arriving while disabled, is dropped.
    if (!isEnabled() || !isSupported(date, m_calendar)) {
        return;
    }
    // Stored before the signal, so a slot that reads the selection finds the new date.
    m_selection = date;
    Q_EMIT selectionChanged(date);
}

void WBDateInput::refreshSurface()
{
    m_surface->configure(m_title, m_selection, m_components, m_calendar, isEnabled(),
                         WorkbenchEnvironment::paletteOf(this));
}

bool WBDateInput::event(QEvent *event)
{
    // Enabled state and palette are read from this widget at refresh time and not tracked, so
    // these events have to trigger one. A new parent may bring a different environment.
    if (event->type() == WorkbenchEnvironment::changeEventType() || event->type() == QEvent::EnabledChange ||
        event->type() == QEvent::ParentChange) {
        refreshSurface();
    }
    return QWidget::event(event);
}

void WBDateInput::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The surface keeps its fixed height at the top even when the input is taller; a new width
    // reaches the combos through its own resizeEvent.
    m_surface->setGeometry(0, 0, width(), kFieldHeight);
}

} // namespace QuorvelDarireri
