/*
 * Finds, measures and operates the widgets of a calendar page by object name. nodes walks the
 * visible tree, findElement picks one frame from that walk, and the layout, centring, scrolling
 * and typing probes build on these two. Frames are in screen coordinates, so the results of
 * different probes can be compared directly. State is read afresh on each call, and waitUntil
 * repeats a condition with layout passes in between until it holds steadily or time runs out.
 */
#include "QuorvelDarireri/Checks/Calendar/CalendarLayoutProbe.h"

#include "QuorvelDarireri/Checks/Harness/NativeUIFixtureHost.h"
#include "QuorvelDarireri/Fixtures/CheckProbe.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSet>
#include <QTextEdit>
#include <QWidget>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace QuorvelDarireri::CalendarLayoutProbe {

namespace {

/// What an assistive technology reads as the node's label: its accessible name, else the text it shows.
std::optional<QString> labelOf(const QWidget *node)
{
    // The order decides: an explicit accessible name wins over the visible text, and a button or
    // label answers with its text even when that is empty. Other widgets fall through to their
    // accessibility interface, which may leave them without a label.
    if (!node->accessibleName().isEmpty())
        return node->accessibleName();
    if (const auto *button = qobject_cast<const QAbstractButton *>(node))
        return button->text();
    if (const auto *label = qobject_cast<const QLabel *>(node))
        return label->text();
    if (QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(const_cast<QWidget *>(node))) {
        const QString name = interface->text(QAccessible::Name);
        if (!name.isEmpty())
            return name;
    }
    return std::nullopt;
}

/// The node's value: the text of an editable field or the current choice of a combo box.
std::optional<QString> valueOf(const QWidget *node)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(node))
        return line->text();
    if (const auto *edit = qobject_cast<const QTextEdit *>(node))
        return edit->toPlainText();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(node))
        return plain->toPlainText();
    if (const auto *combo = qobject_cast<const QComboBox *>(node))
        return combo->currentText();
    return std::nullopt;
}

} // namespace

// Walks with an explicit stack instead of recursion. A hidden widget is left out together with its
// subtree, and so are child windows such as dialogs, which have to be searched from their own
// root.
QList<QWidget *> nodes(QWidget *root, int limit)
{
    QList<QWidget *> result;
    if (root == nullptr || !root->isVisible())
        return result;
    QList<QWidget *> stack{root};
    QSet<QWidget *> visited;
    while (!stack.isEmpty()) {
        // Tested before a node is taken, so the result holds at most limit nodes and a limit of 0
        // gives an empty list.
        if (visited.size() >= limit)
            break;
        QWidget *node = stack.takeLast();
        if (visited.contains(node))
            continue;
        visited.insert(node);
        result.append(node);
        // Children are pushed in order and taken from the end: A, B, C come out as C with its
        // descendants, then B, then A. Probes that take the first match depend on this order.
        for (QObject *child : node->children())
            if (auto *widget = qobject_cast<QWidget *>(child); widget && !widget->isWindow() && widget->isVisible())
                stack.append(widget);
    }
    return result;
}

QString identifier(const QWidget *node)
{
    if (node == nullptr)
        return {};
    return node->objectName();
}

// Visible here is Qt's isVisible: a widget scrolled out of view or covered by another still has a
// frame.
std::optional<QRect> frame(const QWidget *node)
{
    if (node == nullptr || !node->isVisible() || node->width() <= 0 || node->height() <= 0)
        return std::nullopt;
    return CheckProbe::frame(node);
}

std::optional<QRect> findElement(const QString &wanted, QWidget *root)
{
    // The largest frame among the carriers, the first visited winning a tie; the walk is this suite's own, so a
    // calendar page with a hundred sources is searched up to its limit.
    std::optional<QRect> largest;
    for (QWidget *node : nodes(root)) {
        if (node->objectName() != wanted)
            continue;
        const std::optional<QRect> found = frame(node);
        // The strict comparison keeps the first of equal areas. The products are computed as
        // double because two large int sides could overflow: 50000 by 50000 is already beyond a
        // 32-bit int.
        if (found &&
            (!largest || double(found->width()) * found->height() > double(largest->width()) * largest->height()))
            largest = found;
    }
    return largest;
}

bool hasElement(const QString &wanted, QWidget *root)
{
    return findElement(wanted, root).has_value();
}

// For each node the label comes before the value. A carrier nested in another of the same name is
// walked twice, so its text appears twice; an empty label still adds an empty part and thus an
// extra blank.
QString text(const QString &wanted, QWidget *root)
{
    QStringList parts;
    for (QWidget *carrier : nodes(root)) {
        if (carrier->objectName() != wanted)
            continue;
        for (QWidget *node : nodes(carrier)) {
            if (const auto label = labelOf(node))
                parts << *label;
            if (const auto value = valueOf(node))
                parts << *value;
        }
    }
    return parts.join(QLatin1Char(' '));
}

bool press(const QString &wanted, QWidget *root)
{
    for (QWidget *node : nodes(root)) {
        auto *button = qobject_cast<QAbstractButton *>(node);
        if (node->objectName() != wanted || button == nullptr)
            continue;
        // The first button with the identifier answers: a disabled one refuses the press, and no later button of
        // the same identifier is pressed in its place.
        if (!button->isEnabled())
            return false;
        // The click runs its handlers before it returns, and they may delete widgets that the
        // walk's list still points to, so the loop must end here.
        button->click();
        return true;
    }
    return false;
}

// Recomputes the expected geometry from the root's width and compares the real frames with it. If
// one of the five cards or all day cells are missing, the answer is false, not a skipped
// comparison.
bool boundedMonthLayout(QWidget *root)
{
    if (root == nullptr)
        return false;
    const double width = root->width();
    const auto month = findElement(QStringLiteral("qz.calendar.monthCard"), root);
    const auto selected = findElement(QStringLiteral("qz.calendar.selectedAgenda"), root);
    const auto upcoming = findElement(QStringLiteral("qz.calendar.upcomingAgenda"), root);
    const auto pending = findElement(QStringLiteral("qz.calendar.pendingReminders"), root);
    const auto workspace = findElement(QStringLiteral("qz.calendar.workspace"), root);
    if (!month || !selected || !upcoming || !pending || !workspace)
        return false;
    if (month->width() <= 0 || month->height() > 600.5)
        return false;
    const QList<QRect> days = dayCellFrames(root);
    if (days.isEmpty())
        return false;
    // Cell sizes are whole numbers, so these limits admit heights from 40 to 64.
    for (const QRect &cell : days)
        if (cell.height() < 39.5 || cell.height() > 64.5 || cell.width() <= 0)
            return false;
    // A root 1120 wide gives 1120 - 50 = 1070 of content; from a width of 1410 on it stays at
    // 1360.
    const double content = std::clamp(width - 2 - 48, 0.0, 1360.0);
    const auto near = [](double a, double b, double tolerance) { return std::abs(a - b) < tolerance; };
    // Frames are in screen coordinates, y growing downwards: "below by 10" is a top at least 10 under a bottom.
    const auto below = [](const QRect &lower, const QRect &upper) {
        return lower.top() >= upper.top() + upper.height() + 10;
    };
    // A root width of 809 gives 759 and the stacked layout, 810 gives 760 and the two columns.
    if (content < 760) {
        return near(month->width(), content, 2) && near(selected->width(), content, 2) &&
               near(upcoming->width(), content, 2) && below(*selected, *month) && below(*upcoming, *selected) &&
               below(*pending, *upcoming);
    }
    // Bottom edges are top plus height, because QRect::bottom() lies one less. With 1070 of
    // content the month card should be 0.45 * 1058 = 476.1 wide, so 475 to 478 pass, and a card of
    // 476 leaves about 582 for the side column.
    const double rootBottom = CheckProbe::frame(root).top() + double(root->height());
    const auto bottomOf = [](const QRect &rect) { return double(rect.top()) + rect.height(); };
    return near(month->width(), 0.45 * (content - 12), 2) && upcoming->width() >= 400 &&
           near(upcoming->width() + month->width() + 12, content, 3) && near(upcoming->top(), month->top(), 2) &&
           near(bottomOf(*selected), bottomOf(*pending), 2) && below(*selected, *month) && below(*pending, *upcoming) &&
           bottomOf(*workspace) >= rootBottom - 16 - 24;
}

QList<QRect> dayCellFrames(QWidget *root)
{
    QList<QRect> frames;
    // The closing dot keeps out identifiers that merely begin with the same letters.
    const QString dayPrefix = QStringLiteral("qz.calendar.day.");
    for (QWidget *node : nodes(root))
        if (identifier(node).startsWith(dayPrefix))
            if (const auto cell = frame(node))
                frames.append(*cell);
    return frames;
}

bool actionIsCentered(const QString &child, const QString &container, QWidget *root)
{
    const auto action = findElement(child, root);
    if (!action)
        return false;
    const auto card = findElement(container, root);
    if (!card)
        return false;
    // In a card 300 wide the action may be at most 259 wide; an action stretched across the card
    // would otherwise count as centred.
    if (action->width() >= card->width() - 40)
        return false;
    // Halved as double, because QRect::center() rounds to whole pixels and would blur the
    // tolerance of 2.
    const double actionCentre = action->left() + action->width() / 2.0;
    const double cardCentre = card->left() + card->width() / 2.0;
    if (std::abs(actionCentre - cardCentre) >= 2)
        return false;
    return card->adjusted(14, 14, -14, -14).contains(*action);
}

QString optionalFrameText(const std::optional<QRect> &frame)
{
    if (!frame)
        return QStringLiteral("nil");
    const auto number = [](double value) {
        char buffer[32];
        const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
        QString text = QString::fromLatin1(buffer, int(written.ptr - buffer));
        // std::to_chars writes 412 as "412", which gets ".0" appended, while 100000 comes out as
        // "1e+05" and stays as it is.
        if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
            text += QStringLiteral(".0");
        return text;
    };
    return QStringLiteral("Optional((%1, %2, %3, %4))")
        .arg(number(frame->x()), number(frame->y()), number(frame->width()), number(frame->height()));
}

// Works by geometry, not by parentage, because the named element and the scroll area need not be
// nested in each other.
QAbstractScrollArea *scrollViewInside(const QString &identifier, QWidget *root)
{
    const std::optional<QRect> element = findElement(identifier, root);
    if (!element || root == nullptr || root->window() == nullptr)
        return nullptr;
    QAbstractScrollArea *best = nullptr;
    for (QWidget *node : nodes(root)) {
        auto *area = qobject_cast<QAbstractScrollArea *>(node);
        if (area == nullptr || area->window() != root->window() || !area->isVisible() || area->viewport() == nullptr)
            continue;
        const QRect screen = CheckProbe::frame(area);
        // For an element 400 wide and 300 high, the area must be 321 to 402 wide and less than 300
        // high.
        const bool candidate = screen.width() > 0.8 * element->width() && screen.width() <= element->width() + 2 &&
                               screen.height() < element->height() && element->adjusted(-2, -2, 2, 2).contains(screen);
        if (candidate && (best == nullptr || area->height() > best->height()))
            best = area;
    }
    return best;
}

// Only vertical overflow counts; content that is too wide still gives 0.
int overflowOf(const QAbstractScrollArea *area)
{
    return area == nullptr ? 0 : std::max(0, area->verticalScrollBar()->maximum());
}

bool scrollToEnd(QAbstractScrollArea *area)
{
    const int overflow = overflowOf(area);
    if (overflow <= 20)
        return false;
    area->verticalScrollBar()->setValue(overflow);
    // Read back because a handler of the value change may have moved the bar again; with whole
    // numbers, a difference below 1 means equal.
    return std::abs(area->verticalScrollBar()->value() - overflow) < 1;
}

bool typeIntoField(QWidget *window, QWidget *root, const QString &identifier, const QString &text)
{
    using namespace std::chrono_literals;
    const std::optional<QRect> field = findElement(identifier, root);
    if (!field || !postFixtureClick(window, field->center()))
        return false;
    // The frame found above names no widget, so the field is taken from the keyboard focus. Only a
    // QLineEdit with the wanted name qualifies; a multi-line editor makes the wait time out.
    const auto focused = [&identifier]() -> QLineEdit * {
        auto *line = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        return line != nullptr && line->objectName() == identifier ? line : nullptr;
    };
    if (!waitUntil(window, 2000ms, [&focused] { return focused() != nullptr; }))
        return false;
    QLineEdit *line = focused();
    if (line == nullptr)
        return false;
    // The selection makes the commit replace the old text instead of adding to it.
    line->selectAll();
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(line, &commit);
    // sendEvent delivers at once, so the result can be read here. A field with a maximum length of
    // 5 given "Meeting" keeps "Meeti" and answers false.
    return line->text() == text;
}

// An empty list of identifiers answers true as long as there is a root; a missing element counts
// as not inside.
bool framesInside(QWidget *root, const QStringList &identifiers)
{
    if (root == nullptr)
        return false;
    const QRect visible = CheckProbe::frame(root);
    for (const QString &wanted : identifiers) {
        const std::optional<QRect> found = findElement(wanted, root);
        if (!found || !visible.contains(*found))
            return false;
    }
    return true;
}

std::chrono::milliseconds scaled(std::chrono::milliseconds timeout)
{
    return CheckWait::scaled(timeout);
}

// Keeps the window's clock, sleep and layout functions from CheckWait and replaces only the three
// durations.
CheckWait::LayoutPasses waitPasses(QWidget *window, std::chrono::milliseconds timeout)
{
    using namespace std::chrono_literals;
    CheckWait::LayoutPasses passes = CheckWait::windowPasses(window);
    passes.limit = scaled(timeout);
    passes.poll = 15ms;
    passes.settle = 35ms;
    return passes;
}

// The deadline is fixed on entry, so layout and settle time count against it. With a 15 ms poll, a
// limit of 100 ms and instant layout, a condition that stays false is tested at 0, 15 and so on up
// to 90, then a last time at 105.
bool waitUntil(const std::function<bool()> &condition, const CheckWait::LayoutPasses &passes)
{
    const auto deadline = passes.now() + passes.limit;
    for (;;) {
        passes.layOutAndDisplay();
        // A condition that holds counts only when it still holds after the settle; otherwise polling goes on.
        if (condition()) {
            // The pause lets pending events and animations move the page, so a state that holds
            // only in passing is not accepted.
            passes.sleep(passes.settle);
            passes.layOut();
            if (condition())
                return true;
        }
        passes.sleep(passes.poll);
        // The deadline is looked at only after a poll's pause, so even a zero timeout tests twice around one pause.
        if (passes.now() >= deadline)
            return condition();
    }
}

bool waitUntil(QWidget *window, std::chrono::milliseconds timeout, const std::function<bool()> &condition)
{
    return waitUntil(condition, waitPasses(window, timeout));
}

} // namespace QuorvelDarireri::CalendarLayoutProbe
