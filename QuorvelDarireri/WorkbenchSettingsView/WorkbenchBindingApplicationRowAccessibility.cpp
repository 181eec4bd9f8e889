/*
 * Gives assistive technology an element for each painted row in view. A factory makes
 * ApplicationListAccessible for the list, which creates and registers an ApplicationRowAccessible
 * for each position when it is first asked for. A row element stands for a position in the view,
 * not for an application, and asks shownAt on each question, so the same element answers for other
 * rows after a scroll. Actions go back to the list through pressRow and focusRow. The notify
 * functions report focus, reordering and selection, and do nothing while accessibility is
 * inactive.
 */
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingApplicationRowAccessibility.h"

#include "QuorvelDarireri/DesignKit/PaintedElementAccessible.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingApplicationList.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QWindow>
#include <optional>
#include <vector>

namespace QuorvelDarireri::WorkbenchBindingApplicationRowAccessibility {

namespace {

using List = WorkbenchBindingApplicationList;

/// What the `position`-th element of a list stands for now: a row in view, or the empty list's text.
struct Shown
{
    // Index in the whole list, not in the view. With neither field set, the position shows nothing
    // at the moment.
    std::optional<int> row;
    bool emptyText = false;
};

/// Asked afresh on every question: rows come and go with each keystroke in the search and each scroll.
Shown shownAt(const List *list, int position)
{
    if (list == nullptr || position < 0)
        return {};
    // The empty text is a single element, so only position 0 stands for it, and only while part of
    // the list can be seen.
    if (list->applications().empty())
        return {std::nullopt, position == 0 && !list->visibleRegion().isEmpty()};
    const auto [first, count] = list->rowsInView();
    if (position >= count)
        return {};
    // With rows {5, 4} in view, position 2 is row 7, and position 4 is past the end and stands for
    // nothing.
    return {first + position, false};
}

/// The `position`-th element of a list's rows in view: a button for its application.
class ApplicationRowAccessible final : public PaintedElementAccessible, public QAccessibleActionInterface
{
public:
    ApplicationRowAccessible(List *list, int position)
        : PaintedElementAccessible(list), m_list(list), m_position(position)
    {
    }

    bool isValid() const override { return m_list != nullptr; }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // Only an element that stands for a row can be pressed; the empty text offers no actions.
        return type == QAccessible::ActionInterface && shown().row ? static_cast<QAccessibleActionInterface *>(this)
                                                                   : nullptr;
    }

    QString text(QAccessible::Text kind) const override
    {
        // Asked once and kept for the whole answer. A set row or text also means the list is
        // alive, as shownAt returns neither for a null list, so m_list is used below without a
        // check.
        const Shown now = shown();
        if (now.emptyText)
            return kind == QAccessible::Name ? m_list->emptyText() : QString();
        if (!now.row)
            return {};
        const ZazovoruVoda::LaunchTarget &application = m_list->applications()[std::size_t(*now.row)];
        if (kind == QAccessible::Name)
            return QString::fromStdString(application.name);
        return kind == kIdentifierText ? QString::fromStdString(application.id()) : QString();
    }
    QRect rect() const override
    {
        const Shown now = shown();
        if (!now.row && !now.emptyText)
            return {};
        const QRect frame = now.emptyText ? m_list->rect() : m_list->rowRect(*now.row);
        // Screen coordinates, of the full row even when the scroll view cuts part of it off.
        return {m_list->mapToGlobal(frame.topLeft()), frame.size()};
    }
    QAccessible::Role role() const override
    {
        const Shown now = shown();
        return now.emptyText ? QAccessible::StaticText : (now.row ? QAccessible::Button : QAccessible::NoRole);
    }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        const Shown now = shown();
        state.invisible = !now.row && !now.emptyText;
        // The empty text stops here: the states below belong to a button.
        if (!now.row)
            return state;
        state.disabled = !m_list->isEnabled();
        state.focusable = true;
        // Both sides are optionals, but now.row is set at this point, so a list without focus
        // cannot match.
        state.focused = m_list->focusedRow() == now.row;
        state.selectable = true;
        state.selected = m_list->selectedRow() == now.row;
        return state;
    }

    QStringList actionNames() const override
    {
        if (!shown().row || !m_list->isEnabled())
            return {};
        return {pressAction(), setFocusAction()};
    }
    void doAction(const QString &name) override
    {
        const std::optional<int> row = shown().row;
        // Checked again although actionNames did so: the row may have scrolled away or the list
        // been disabled since the names were read.
        if (!row || !m_list->isEnabled())
            return;
        if (name == pressAction()) {
            // The press may save and close the editor, and this element with it: nothing is read after it.
            m_list->pressRow(*row);
            return;
        }
        if (name == setFocusAction())
            m_list->focusRow(*row);
    }
    QStringList keyBindingsForAction(const QString &name) const override
    {
        return name == pressAction() && shown().row ? QStringList{QStringLiteral("Space")} : QStringList{};
    }

private:
    Shown shown() const { return shownAt(m_list.data(), m_position); }

    // Turns null when the list is destroyed; isValid and shownAt then answer for an element still
    // held elsewhere.
    QPointer<List> m_list;
    int m_position;
};

/// The list: one element per row in view. Row elements are made as the count grows and kept while the list's
/// interface lives; those past the current count answer as invisible and are not listed.
class ApplicationListAccessible final : public QAccessibleWidget
{
public:
    explicit ApplicationListAccessible(List *list) : QAccessibleWidget(list, QAccessible::List) {}
    ~ApplicationListAccessible() override
    {
        // QAccessible owns the registered elements, so they have to be deleted by id when the
        // list's interface goes.
        for (const QAccessible::Id id : m_rows)
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override
    {
        const List *shown = list();
        if (shown->applications().empty())
            return shownAt(shown, 0).emptyText ? 1 : 0;
        return shown->rowsInView().second;
    }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // Fills the positions in order, so that m_rows[i] is always the element of position i:
        // asking for child 3 first makes 0 to 3.
        while (m_rows.size() <= std::size_t(index)) {
            auto *made = new ApplicationRowAccessible(list(), int(m_rows.size()));
            m_rows.push_back(QAccessible::registerAccessibleInterface(made));
        }
        return QAccessible::accessibleInterface(m_rows[std::size_t(index)]);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const int count = childCount();
        // An element kept from a longer view is no child now, and gives -1.
        for (std::size_t index = 0; index < m_rows.size() && int(index) < count; ++index)
            if (QAccessible::accessibleInterface(m_rows[index]) == child)
                return int(index);
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // Takes screen coordinates, as rect returns them; a point in the gap between two rows
        // finds nothing.
        for (int index = 0; index < childCount(); ++index)
            if (QAccessibleInterface *row = child(index); row != nullptr && row->rect().contains(x, y))
                return row;
        return nullptr;
    }
    QAccessibleInterface *focusChild() const override
    {
        const std::optional<int> row = list()->focusedRow();
        if (!row)
            return nullptr;
        const auto [first, count] = list()->rowsInView();
        // The focused row can be scrolled out of view: with {5, 4} in view, row 7 is child 2 and
        // row 9 has no element.
        return *row >= first && *row < first + count ? child(*row - first) : nullptr;
    }

private:
    List *list() const { return static_cast<List *>(widget()); }

    // Mutable because child is const and still creates elements on demand.
    mutable std::vector<QAccessible::Id> m_rows;
};

QAccessibleInterface *makeApplicationListAccessible(const QString &, QObject *object)
{
    auto *list = qobject_cast<List *>(object);
    // Null for other objects lets Qt go on to its other factories.
    return list != nullptr ? new ApplicationListAccessible(list) : nullptr;
}

/// The element of row `row` while it is in view.
QAccessibleInterface *rowElement(List *list, int row)
{
    QAccessibleInterface *shown = QAccessible::queryAccessibleInterface(list);
    const auto [first, count] = list->rowsInView();
    return shown != nullptr && row >= first && row < first + count ? shown->child(row - first) : nullptr;
}

} // namespace

void install(WorkbenchBindingApplicationList *list)
{
    // The static runs its initialiser once, so the factory is registered a single time however
    // many lists call install.
    static const bool installed = [] {
        QAccessible::installFactory(makeApplicationListAccessible);
        return true;
    }();
    (void)installed;
    // An element another factory made before (the list named while it had no parent yet reads as a window) is
    // replaced.
    QAccessibleInterface *existing = QAccessible::queryAccessibleInterface(list);
    // Once it is deleted, the next query makes a new interface through the factory.
    if (existing != nullptr && dynamic_cast<ApplicationListAccessible *>(existing) == nullptr)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(existing));
}

void notifyFocus(List *list)
{
    if (!QAccessible::isActive() || list == nullptr)
        return;
    QAccessibleInterface *shown = QAccessible::queryAccessibleInterface(list);
    QAccessibleInterface *row = shown != nullptr ? shown->focusChild() : nullptr;
    // Without focus, or with the focused row out of view, there is no element to announce.
    if (row == nullptr)
        return;
    QAccessibleEvent event(row, QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}

void notifyRowsChanged(List *list)
{
    if (!QAccessible::isActive() || list == nullptr)
        return;
    // Sent for the list as a whole: its children changed, and the reader asks for them again.
    QAccessibleEvent event(list, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&event);
}

void notifySelection(List *list, int row)
{
    if (!QAccessible::isActive() || list == nullptr)
        return;
    // A row out of view has no element, so its change goes unannounced.
    QAccessibleInterface *element = rowElement(list, row);
    if (element == nullptr)
        return;
    QAccessible::State states;
    // Names the state that changed, not its new value. The reader takes that from state(), so one
    // event serves for a checkmark gained or lost.
    states.selected = true;
    QAccessibleStateChangeEvent event(element, states);
    QAccessible::updateAccessibility(&event);
}

} // namespace QuorvelDarireri::WorkbenchBindingApplicationRowAccessibility
