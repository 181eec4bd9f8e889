/*
 * Paints and drives a column of application rows inside one widget. Mouse, key and focus handlers
 * turn their input into a row index, change the hovered, pressed or current row, and hand a
 * finished press to pressRow, which calls the pick callback. Layout, hit testing and painting
 * share one pitch, row height plus spacing, and so agree on where a row lies. Row indexes hold
 * only for the vector they were taken from, so setApplications finds or clears them anew. Moves of
 * the keyboard, of the checkmark and of the visible range are passed on to assistive technology.
 */
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingApplicationList.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButtonStyleFeedback.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchFocusRing.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"
#include "QuorvelDarireri/DesignKit/WorkbenchSymbol.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingApplicationRowAccessibility.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingIcon.h"

#include <QAccessible>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

using ZazovoruVoda::LaunchTarget;

WorkbenchBindingApplicationList::WorkbenchBindingApplicationList(std::function<void(const LaunchTarget &)> pick,
                                                                 QWidget *parent)
    : QWidget(parent), m_pick(std::move(pick))
{
    // With no background filled, the gaps between the rows show what lies behind the list.
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_Hover);
    // Without tracking, moves arrive only while a button is held, and no row would light up under
    // the pointer.
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The rows take the keyboard as buttons do; with no row there is nothing to stop on. The ring is the focused
    // row's, drawn here, never one around the whole list.
    setFocusPolicy(Qt::NoFocus);
    setProperty(WorkbenchFocusRing::ownRingProperty, true);
    setAccessibleName(QStringLiteral("应用列表"));
    WorkbenchBindingApplicationRowAccessibility::install(this);
    // No application is set yet, so this is the height of the empty text: 55 for a font 15 high
    // (20 * 2 + 15).
    setFixedHeight(contentHeight());
}

void WorkbenchBindingApplicationList::setApplications(std::vector<LaunchTarget> applications)
{
    m_applications = std::move(applications);
    findSelectedRow();
    // Both are indexes into the old list. With the press cleared, a button or Space released after
    // the swap picks nothing.
    m_hovered.reset();
    m_pressed.reset();
    // The keyboard stays on its application when the new list still holds it, else on the row at the same place.
    if (m_current) {
        const auto same =
            std::find_if(m_applications.begin(), m_applications.end(),
                         [this](const LaunchTarget &application) { return application.id() == m_currentIdentity; });
        if (same != m_applications.end())
            m_current = int(same - m_applications.begin());
        else if (m_applications.empty())
            m_current.reset();
        else
            m_current = std::min(*m_current, int(m_applications.size()) - 1);
        // With the keyboard on row 5 and a new list of 3 without its application, min(5, 2) puts
        // it on row 2. The identity becomes that row's, so the next list follows the new
        // application.
        m_currentIdentity = m_current ? m_applications[std::size_t(*m_current)].id() : std::string();
    }
    setFocusPolicy(m_applications.empty() ? Qt::NoFocus : Qt::StrongFocus);
    // The height changes before noteRowsInView below, which counts rows from the part of the
    // widget that can be seen.
    setFixedHeight(contentHeight());
    updateGeometry();
    update();
    noteRowsInView();
    // Runs even when the index stayed the same: the row at that index may now stand for another
    // application, or lie out of view.
    if (hasFocus() && m_current) {
        setCurrentRow(*m_current, true);
        WorkbenchBindingApplicationRowAccessibility::notifyFocus(this);
    }
}

void WorkbenchBindingApplicationList::setSelectedIdentity(std::optional<std::string> identity)
{
    if (identity == m_selected)
        return;
    // Kept to compare after the search: an identity that matches no row can leave the selected row
    // unset as it was, and then nothing is announced.
    const std::optional<int> before = m_selectedRow;
    m_selected = std::move(identity);
    findSelectedRow();
    update();
    if (before != m_selectedRow) {
        // The row that lost the checkmark and the one that gained it each get their own notice.
        if (before)
            WorkbenchBindingApplicationRowAccessibility::notifySelection(this, *before);
        if (m_selectedRow)
            WorkbenchBindingApplicationRowAccessibility::notifySelection(this, *m_selectedRow);
    }
}

std::optional<int> WorkbenchBindingApplicationList::selectedRow() const
{
    return m_selectedRow;
}

// Must run after each change of m_applications or m_selected, as painting and accessibility read
// only the cached row. The first match wins when an id occurs twice; an id not in the list leaves
// no row marked.
void WorkbenchBindingApplicationList::findSelectedRow()
{
    m_selectedRow.reset();
    if (!m_selected)
        return;
    for (std::size_t index = 0; index < m_applications.size(); ++index) {
        if (m_applications[index].id() == *m_selected) {
            m_selectedRow = int(index);
            return;
        }
    }
}

// Spacing lies between rows only, none after the last: 3 rows take 3 * 32 + 2 * 7 = 110.
int WorkbenchBindingApplicationList::contentHeight() const
{
    if (m_applications.empty())
        return kEmptyInset * 2 + QFontMetrics(font()).height();
    const int count = int(m_applications.size());
    return count * kRowHeight + (count - 1) * kRowSpacing;
}

QSize WorkbenchBindingApplicationList::sizeHint() const
{
    return {200, contentHeight()};
}

// Rows start at 0, 39, 78 and so on. The index is not checked, so callers keep it in range.
QRect WorkbenchBindingApplicationList::rowRect(int index) const
{
    return {0, index * (kRowHeight + kRowSpacing), width(), kRowHeight};
}

// The division finds the slot, the rectangle then rules out the gap below the row: y = 50 gives
// slot 1, which covers 39 to 70, a hit; y = 72 also gives slot 1 but lies in the gap, so no row.
std::optional<int> WorkbenchBindingApplicationList::rowAt(const QPoint &point) const
{
    // Negative y has to go before the division: -78 / 39 is row -2, whose rectangle would contain
    // the point.
    if (point.y() < 0 || point.x() < 0 || point.x() >= width())
        return std::nullopt;
    const int index = point.y() / (kRowHeight + kRowSpacing);
    if (index >= int(m_applications.size()) || !rowRect(index).contains(point))
        return std::nullopt;
    return index;
}

// A row seen only in part counts. With 10 rows and 35 to 160 visible, the top edge lies in the gap
// below row 0, so first becomes 1; 160 / 39 gives last = 4, and the result is {1, 4}. A view that
// shows nothing but a gap gives a count of 0.
std::pair<int, int> WorkbenchBindingApplicationList::rowsInView() const
{
    if (m_applications.empty())
        return {0, 0};
    const QRect seen = visibleRegion().boundingRect();
    if (seen.isEmpty())
        return {0, 0};
    const int pitch = kRowHeight + kRowSpacing;
    int first = std::max(0, seen.top()) / pitch;
    // A top edge in the gap below a row leaves that row out of view.
    if (seen.top() - first * pitch >= kRowHeight)
        ++first;
    const int last = std::min(int(m_applications.size()) - 1, seen.bottom() / pitch);
    return {first, std::max(0, last - first + 1)};
}

std::optional<int> WorkbenchBindingApplicationList::focusedRow() const
{
    return hasFocus() ? m_current : std::nullopt;
}

// Mouse, keys and assistive technology all pick through here. Callers make it their last step,
// because the pick may close the editor that holds the list. True means the row exists and the
// list is enabled, even when no callback is set.
bool WorkbenchBindingApplicationList::pressRow(int index)
{
    if (!isEnabled() || index < 0 || index >= int(m_applications.size()))
        return false;
    // The pick may save and close the editor: hand over a copy, not a reference into this list.
    const LaunchTarget application = m_applications[std::size_t(index)];
    if (m_pick)
        m_pick(application);
    return true;
}

void WorkbenchBindingApplicationList::focusRow(int index)
{
    if (!isEnabled() || index < 0 || index >= int(m_applications.size()))
        return;
    if (!hasFocus()) {
        // The focus arriving puts the keyboard on the row (now, or when the window becomes active).
        m_current = index;
        // This reason falls to the default branch of focusInEvent, which turns the ring on,
        // scrolls to the row and announces it. That handler reads m_current, so it is set before
        // this call.
        setFocus(Qt::OtherFocusReason);
        return;
    }
    m_keyboardFocus = true;
    setCurrentRow(index, true);
    WorkbenchBindingApplicationRowAccessibility::notifyFocus(this);
}

// `row` must be a valid index; it is not checked here. The identity is stored along with it, so
// that setApplications can find the same application again. Scrolling works when the list is the
// scroll area's own widget, with the viewport as its parent; under another parent the cast gives
// null and nothing scrolls. The margin of 17 around the row's centre (32 / 2 + 1) takes in the
// whole row.
void WorkbenchBindingApplicationList::setCurrentRow(int row, bool reveal)
{
    m_current = row;
    m_currentIdentity = m_applications[std::size_t(row)].id();
    // The list lies in the editor's scroll view: the row the keyboard moved to is brought into it.
    if (auto *scroll = qobject_cast<QScrollArea *>(parentWidget() ? parentWidget()->parentWidget() : nullptr);
        scroll && reveal)
        scroll->ensureVisible(rowRect(row).center().x(), rowRect(row).center().y(), 0, kRowHeight / 2 + 1);
    update();
}

// Compares the range with the one last announced, so a scroll of a few points that leaves the same
// rows in view sends nothing. Without active assistive technology the range is not even worked
// out.
void WorkbenchBindingApplicationList::noteRowsInView()
{
    if (!QAccessible::isActive())
        return;
    const std::pair<int, int> rows = rowsInView();
    if (rows == m_announcedRows)
        return;
    m_announcedRows = rows;
    WorkbenchBindingApplicationRowAccessibility::notifyRowsChanged(this);
}

QString WorkbenchBindingApplicationList::emptyText() const
{
    return m_applications.empty() ? QStringLiteral("没有匹配的应用") : QString();
}

void WorkbenchBindingApplicationList::paintEvent(QPaintEvent *event)
{
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Reset before the early return, so an empty list reports 0 painted rows.
    m_lastPaintedRows = 0;
    if (m_applications.empty()) {
        QFont font = this->font();
        font.setPixelSize(11);
        painter.setFont(font);
        painter.setPen(palette.secondaryText());
        painter.drawText(rect(), Qt::AlignCenter, emptyText());
        return;
    }
    QFont nameFont = this->font();
    nameFont.setPixelSize(12);
    const QFontMetricsF metrics(nameFont);
    painter.setFont(nameFont);
    const QPixmap &surface = rowSurface(painter, palette);
    const std::optional<int> selected = selectedRow();
    const QRect exposed = event->rect();
    const int pitch = kRowHeight + kRowSpacing;
    // Only rows that touch the exposed area are drawn: 80 to 200 exposed gives rows 2 to 5. When
    // last falls below first the loop does not run.
    const int first = std::max(0, exposed.top() / pitch);
    const int last = std::min(int(m_applications.size()) - 1, exposed.bottom() / pitch);
    for (int index = first; index <= last; ++index) {
        const QRectF row = rowRect(index);
        painter.drawPixmap(row.topLeft(), surface);
        if (m_hovered == index) {
            QPainterPath shape;
            shape.addRoundedRect(row, 8, 8);
            QColor wash = palette.accent();
            // The stronger wash needs hover as well as press, so it fades when the pointer is
            // dragged off, and a row held with Space does not show it unless the pointer is there
            // too.
            wash.setAlphaF(m_pressed == index ? 0.16 : 0.08);
            painter.fillPath(shape, wash);
        }
        const LaunchTarget &application = m_applications[std::size_t(index)];
        const QRectF icon(row.left() + 10, row.center().y() - 9, 18, 18);
        WorkbenchBindingIcon::paint(painter, icon, application, palette);
        const bool checked = selected == index;
        const double nameLeft = icon.right() + 8;
        // In a list 200 wide the icon takes 10 to 28 and the name 36 to 190, or to 171 when the
        // 11-wide checkmark and its gap of 8 are taken off. In a very narrow list the width would
        // turn negative, hence the clamps to 0 below.
        const double nameRight = row.right() - 10 - (checked ? 11 + 8 : 0);
        painter.setPen(palette.ink());
        painter.drawText(QRectF(nameLeft, row.top(), std::max(0.0, nameRight - nameLeft), row.height()),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(QString::fromStdString(application.name), Qt::ElideRight,
                                            std::max(0.0, nameRight - nameLeft)));
        if (checked)
            WorkbenchSymbol::paint(painter, QRectF(row.right() - 10 - 11, row.center().y() - 5.5, 11, 11),
                                   QStringLiteral("checkmark"), palette.accent());
        // Called for each row drawn, with the flag true for one at most: without focus focusedRow
        // is empty and equals no index.
        WBKeyboardFocusRing{8, palette.accent()}.paint(painter, row, m_keyboardFocus && focusedRow() == index);
        ++m_lastPaintedRows;
    }
}

const QPixmap &WorkbenchBindingApplicationList::rowSurface(const QPainter &painter, const ThemePalette &palette)
{
    // The scale of what is painted into (a 2x window, or a picture of the dialog), not of this widget's screen.
    const qreal ratio = std::max(1.0, std::abs(painter.deviceTransform().m11()));
    const QSize size(width(), kRowHeight);
    // Each input of the picture is part of the key: width, scale and fill colour. Anything new
    // that changes how the surface looks has to be compared here too, or old pictures stay on
    // screen.
    if (m_rowSurface.isNull() || m_rowSurfaceSize != size || m_rowSurfaceRatio != ratio ||
        m_rowSurfaceColour != palette.controlFill()) {
        // The pixmap has device pixels but is drawn in logical ones: 200 wide at ratio 2 makes 400
        // x 64, which its ratio lays out as 200 x 32.
        QPixmap picture(size * ratio);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        QPainter pictorial(&picture);
        pictorial.setRenderHint(QPainter::Antialiasing);
        WorkbenchMaterialSurface(WorkbenchMaterialSurface::Kind::control, 8)
            .paint(pictorial, QRectF(QPointF(), QSizeF(size)), palette);
        // The painter must let go of the pixmap before it is moved into the cache.
        pictorial.end();
        m_rowSurface = std::move(picture);
        m_rowSurfaceSize = size;
        m_rowSurfaceRatio = ratio;
        m_rowSurfaceColour = palette.controlFill();
    }
    return m_rowSurface;
}

void WorkbenchBindingApplicationList::setHovered(std::optional<int> row)
{
    // Moves within one row arrive in numbers; only a change of row repaints.
    if (row == m_hovered)
        return;
    m_hovered = row;
    update();
}

void WorkbenchBindingApplicationList::mouseMoveEvent(QMouseEvent *event)
{
    setHovered(rowAt(event->position().toPoint()));
    QWidget::mouseMoveEvent(event);
}

void WorkbenchBindingApplicationList::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !isEnabled()) {
        QWidget::mousePressEvent(event);
        return;
    }
    // The press is only noted; mouseReleaseEvent picks. A press in a gap notes no row.
    m_pressed = rowAt(event->position().toPoint());
    // A click puts the keyboard on the row it presses, without the ring.
    if (m_pressed && hasFocus()) {
        // Compared before setCurrentRow overwrites m_current; pressing the row the keyboard is
        // already on announces nothing.
        const bool moved = m_current != m_pressed;
        m_keyboardFocus = false;
        setCurrentRow(*m_pressed, false);
        if (moved)
            WorkbenchBindingApplicationRowAccessibility::notifyFocus(this);
    }
    update();
}

void WorkbenchBindingApplicationList::mouseReleaseEvent(QMouseEvent *event)
{
    // Copied out and cleared before the pick, since the callback may change or close the list.
    const std::optional<int> pressed = m_pressed;
    m_pressed.reset();
    update();
    // Letting go elsewhere cancels: pressed on row 2 and released on row 3 or in a gap, nothing is
    // picked.
    if (event->button() != Qt::LeftButton || !pressed || rowAt(event->position().toPoint()) != pressed)
        return;
    pressRow(*pressed);
}

void WorkbenchBindingApplicationList::leaveEvent(QEvent *event)
{
    setHovered(std::nullopt);
    QWidget::leaveEvent(event);
}

void WorkbenchBindingApplicationList::keyPressEvent(QKeyEvent *event)
{
    // The keypad flag is ignored because keypad Enter carries it, and on macOS the arrow keys do
    // too. With Shift, Ctrl or another modifier the key goes to the base class.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    switch (event->key()) {
    // The arrows move on as they do over a row of buttons: to the next or the previous one.
    case Qt::Key_Down:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Left:
        if (plain) {
            // Shares the step with Tab, so Down on the last row moves the focus on to the next
            // widget.
            focusNextPrevChild(event->key() == Qt::Key_Down || event->key() == Qt::Key_Right);
            return;
        }
        break;
    case Qt::Key_Space:
    case Qt::Key_Select:
        if (plain && m_current && isEnabled()) {
            // Space only marks the row; keyReleaseEvent picks it. Repeats of a held key are
            // swallowed without effect.
            if (!event->isAutoRepeat()) {
                m_pressed = m_current;
                update();
            }
            return;
        }
        break;
    // A row that Space picks takes Return and keypad Enter too, on the press, and keeps them from the dialog's
    // default button (which would save before anything is picked).
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (plain && m_current && isEnabled()) {
            event->accept();
            // Holding Return picks once; the repeats are still consumed and do not reach the
            // dialog.
            if (!event->isAutoRepeat())
                pressRow(*m_current);
            return;
        }
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void WorkbenchBindingApplicationList::keyReleaseEvent(QKeyEvent *event)
{
    // A held key can send repeated releases as well; only the real one ends the press.
    if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Select) && !event->isAutoRepeat() && m_pressed) {
        const int pressed = *m_pressed;
        m_pressed.reset();
        update();
        // focusRow can move the keyboard while Space is down and leaves m_pressed as it is; the
        // release then picks nothing.
        if (m_current == pressed)
            pressRow(pressed);
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void WorkbenchBindingApplicationList::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // With no row the clamps below would get an upper bound of -1, under their lower bound of 0,
    // which std::clamp does not allow.
    if (m_applications.empty())
        return;
    const int count = int(m_applications.size());
    switch (event->reason()) {
    // Tab arrives on the first row, Shift+Tab on the last, as on the first and the last of a column of buttons.
    case Qt::TabFocusReason:
        m_keyboardFocus = true;
        m_current = 0;
        break;
    case Qt::BacktabFocusReason:
        m_keyboardFocus = true;
        m_current = count - 1;
        break;
    case Qt::MouseFocusReason:
        // The press that follows puts the keyboard on the row it lands on; nothing scrolls under the pointer.
        m_keyboardFocus = false;
        // A click in a gap presses no row, so the row kept from earlier, or row 0 the first time,
        // holds the keyboard.
        setCurrentRow(std::clamp(m_current.value_or(0), 0, count - 1), false);
        return;
    // Coming back from another window or a popup leaves m_keyboardFocus as it was, so the ring
    // returns only if it showed before. focusOutEvent spares the flag for the same two reasons.
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
        break;
    default:
        m_keyboardFocus = true;
        break;
    }
    // The kept row may be unset, so row 0 stands in and the clamp holds it within the list.
    setCurrentRow(std::clamp(m_current.value_or(0), 0, count - 1), true);
    WorkbenchBindingApplicationRowAccessibility::notifyFocus(this);
}

void WorkbenchBindingApplicationList::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        m_keyboardFocus = false;
    // A Space press is dropped, since its release goes to another widget. With the pointer over
    // the list the press stays, as a mouse button may still be released on the row.
    if (m_pressed && !underMouse())
        m_pressed.reset();
    update();
}

// Qt calls this for Tab and Shift+Tab, keyPressEvent for the arrows. Returning true keeps the
// focus in the list; from row 0 backwards the target is -1 and the base class moves the focus out.
bool WorkbenchBindingApplicationList::focusNextPrevChild(bool next)
{
    // Inside the list the keyboard steps from row to row; past the first or the last it leaves as from a button.
    if (hasFocus() && m_current) {
        const int target = *m_current + (next ? 1 : -1);
        if (target >= 0 && target < int(m_applications.size())) {
            m_keyboardFocus = true;
            // Stepping away while Space is held cancels the press, so its release picks nothing.
            m_pressed.reset();
            setCurrentRow(target, true);
            WorkbenchBindingApplicationRowAccessibility::notifyFocus(this);
            return true;
        }
    }
    return QWidget::focusNextPrevChild(next);
}

void WorkbenchBindingApplicationList::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // The scroll view moves the list under its viewport: other rows come into view.
    noteRowsInView();
}

bool WorkbenchBindingApplicationList::event(QEvent *event)
{
    // The repaint reads the palette afresh, and rowSurface redraws its picture if the fill colour
    // changed.
    if (event->type() == WorkbenchEnvironment::changeEventType())
        update();
    const bool handled = QWidget::event(event);
    // Hiding brings the rows in view to {0, 0}, which differs from the last range if rows were
    // showing and is announced.
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
        noteRowsInView();
    // An accessible interface made while the list had no parent may be of another kind; install
    // replaces it.
    if (event->type() == QEvent::ParentChange)
        WorkbenchBindingApplicationRowAccessibility::install(this);
    return handled;
}

} // namespace QuorvelDarireri
