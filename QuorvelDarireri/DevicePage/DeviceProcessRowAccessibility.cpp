/*
 * Exposes the process list to assistive technology as a tree of three levels: the list, its
 * visible rows, and the controls and figures of each row. Row and part elements store positions
 * rather than model indexes; each question is resolved again through the page, so an element
 * describes whatever lies at its position at that moment. Child elements are made on first
 * request, registered with Qt under an id, and deleted by their parent element's destructor.
 * Actions are passed back to the page. The factory should be installed before Qt is first asked
 * about the list, because Qt keeps the interface it has made for an object.
 */
#include "QuorvelDarireri/DevicePage/DeviceProcessRowAccessibility.h"

#include "QuorvelDarireri/DesignKit/PaintedElementAccessible.h"
#include "QuorvelDarireri/DevicePage/DeviceCardAccessibility.h"
#include "QuorvelDarireri/DevicePage/DeviceProcessExplorerView.h"
#include "QuorvelDarireri/DevicePage/DeviceProcessFormat.h"
#include "QuorvelDarireri/DevicePage/DeviceProcessListModel.h"

#include <QAccessibleWidget>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTreeView>
#include <optional>

namespace QuorvelDarireri {

namespace {

using RowControl = DeviceProcessExplorerView::RowControl;

/// What a row holds, left to right: its main control, the three figures, then the badge (when it has one) and the
/// actions menu.
enum class RowPart { primary, cpu, memory, pid, badge, menu };

// The order is the contract: a part element stores only an index into this vector. Without a badge
// the menu is at index 4; with one the badge takes 4 and the menu moves to 5, so one element can
// turn from menu into badge when the reading changes.
std::vector<RowPart> rowParts(const DeviceProcessExplorerView &page, const QModelIndex &row)
{
    std::vector<RowPart> parts{RowPart::primary, RowPart::cpu, RowPart::memory, RowPart::pid};
    if (page.listModel().availabilityAt(row).protection)
        parts.push_back(RowPart::badge);
    parts.push_back(RowPart::menu);
    return parts;
}

// No value marks a figure, which can be neither focused nor pressed.
std::optional<RowControl> controlOf(RowPart part)
{
    switch (part) {
    case RowPart::primary:
        return RowControl::primary;
    case RowPart::badge:
        return RowControl::badge;
    case RowPart::menu:
        return RowControl::menu;
    default:
        return std::nullopt;
    }
}

// Null for a null list and for a tree that does not sit under an explorer page; callers treat both
// as having no rows.
DeviceProcessExplorerView *pageOf(const QTreeView *list)
{
    for (QObject *above = list ? list->parent() : nullptr; above != nullptr; above = above->parent())
        if (auto *page = qobject_cast<DeviceProcessExplorerView *>(above))
            return page;
    return nullptr;
}

/// The rows shown now and the page, asked afresh on every question: rows come and go with each reading and scroll.
struct RowAt
{
    // A valid `row` implies a non-null `page`, so callers test only the row before they use the
    // page. The reverse does not hold: a position past the last visible row gives the page with an
    // invalid row.
    DeviceProcessExplorerView *page = nullptr;
    QModelIndex row;
};

// `position` counts visible rows, not model rows: with 10 rows showing, 9 is the last that
// resolves, and after scrolling it names a different process.
RowAt rowAt(const QTreeView *list, std::size_t position)
{
    DeviceProcessExplorerView *page = pageOf(list);
    if (page == nullptr)
        return {};
    const std::vector<QModelIndex> rows = page->visibleRows();
    if (position >= rows.size())
        return {page, {}};
    return {page, rows[position]};
}

/// Whether the keyboard is on `row` of the list now.
bool keyboardOn(const QTreeView *list, const QModelIndex &row)
{
    // The validity test matters when the list has no current item: `currentIndex()` is then
    // invalid too, and two invalid indexes compare equal.
    return list != nullptr && list->hasFocus() && row.isValid() && list->currentIndex() == row;
}

// A group header shows its group's totals and any other row its own process's figures. The process
// is tested first, so a group found for a process row does not replace that row's values. With
// neither, the CPU figure has no value and the memory is 0 bytes.
QString cellText(const DeviceProcessExplorerView &page, const QModelIndex &row, RowPart part)
{
    const DeviceProcessListModel &model = page.listModel();
    const ZazovoruVoda::DeviceProcess *process = model.isGroupHeader(row) ? nullptr : model.processAt(row);
    const ZazovoruVoda::DeviceProcessGroup *group = model.groupAt(row);
    switch (part) {
    case RowPart::cpu:
        return DeviceProcessFormat::percent(process ? process->cpuPercent
                                                    : (group ? group->cpuPercent() : std::nullopt));
    case RowPart::memory:
        return DeviceProcessFormat::bytes(process ? process->residentBytes : (group ? group->residentBytes() : 0));
    case RowPart::pid:
        return process ? QString::number(process->pid) : QStringLiteral("—");
    default:
        return {};
    }
}

/// One control or figure of a visible row: the `part`-th thing of the `position`-th row shown.
class RowPartAccessible final : public PaintedElementAccessible, public QAccessibleActionInterface
{
public:
    RowPartAccessible(QTreeView *list, std::size_t position, std::size_t index)
        : PaintedElementAccessible(list), m_position(position), m_index(index)
    {
    }

    // Tied to the list widget, not to the row: an element whose row is gone stays valid and
    // answers as invisible, with no text and an empty rectangle, so it can serve again when a row
    // returns to its position.
    bool isValid() const override { return host<QTreeView>() != nullptr; }
    QAccessibleInterface *parent() const override
    {
        // The row element is looked up by position instead of being stored; the result is null
        // once the position lies past the visible rows.
        QAccessibleInterface *list = PaintedElementAccessible::parent();
        return list ? list->child(int(m_position)) : nullptr;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The explicit cast is needed because the class has two bases: the caller reads the
        // returned `void *` as a `QAccessibleActionInterface *`, and a plain `this` would point at
        // the wrong base.
        if (type == QAccessible::ActionInterface && shown() && controlOf(shown()->second))
            return static_cast<QAccessibleActionInterface *>(this);
        return nullptr;
    }

    QString text(QAccessible::Text kind) const override
    {
        const auto part = shown();
        if (!part)
            return {};
        const DeviceProcessListModel &model = part->first.page->listModel();
        const QModelIndex &row = part->first.row;
        switch (part->second) {
        case RowPart::primary:
            if (kind == QAccessible::Name)
                return model.data(row, Qt::AccessibleTextRole).toString();
            return kind == QAccessible::Description ? model.data(row, Qt::ToolTipRole).toString() : QString();
        case RowPart::badge:
            if (kind == QAccessible::Name)
                return model.data(row, DeviceProcessListModel::ProtectionAccessibleTextRole).toString();
            if (kind == QAccessible::Description)
                return model.data(row, DeviceProcessListModel::ProtectionToolTipRole).toString();
            return kind == kDeviceAccessibleIdentifierText
                       ? model.data(row, DeviceProcessListModel::ProtectionIdentifierRole).toString()
                       : QString();
        case RowPart::menu:
            // The name the actions button itself carries.
            return kind == QAccessible::Name ? QString::fromStdString(model.nameAt(row)) + QStringLiteral(" 的进程操作")
                                             : QString();
        default:
            // A figure has no caption of its own; its formatted value is its name, so a header's
            // process number reads as a dash.
            return kind == QAccessible::Name ? cellText(*part->first.page, row, part->second) : QString();
        }
    }
    QRect rect() const override
    {
        const auto part = shown();
        if (!part)
            return {};
        // Not null here: `shown()` finds a row only through an existing list.
        const QTreeView *list = host<QTreeView>();
        const QModelIndex &row = part->first.row;
        const DeviceProcessExplorerView::RowCellFrames cells = part->first.page->rowCellFrames(row);
        QRect frame;
        switch (part->second) {
        case RowPart::primary:
            frame = cells.name;
            break;
        case RowPart::cpu:
            frame = cells.cpu;
            break;
        case RowPart::memory:
            frame = cells.memory;
            break;
        case RowPart::pid:
            frame = cells.pid;
            break;
        case RowPart::badge:
            frame = cells.badge;
            break;
        case RowPart::menu:
            frame = cells.menu;
            break;
        }
        // The cell frames are taken as viewport coordinates; only the corner is mapped to the
        // screen and the size is kept.
        return QRect(list->viewport()->mapToGlobal(frame.topLeft()), frame.size());
    }
    QAccessible::Role role() const override
    {
        const auto part = shown();
        if (!part)
            return QAccessible::NoRole;
        switch (part->second) {
        case RowPart::primary:
        case RowPart::badge:
            return QAccessible::Button;
        case RowPart::menu:
            return QAccessible::ButtonMenu;
        default:
            return QAccessible::StaticText;
        }
    }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        const auto part = shown();
        state.invisible = !part.has_value();
        if (!part)
            return state;
        const QModelIndex &row = part->first.row;
        const std::optional<RowControl> control = controlOf(part->second);
        if (control) {
            state.focusable = true;
            // Keyboard focus stays on the list widget. A part counts as focused when the list has
            // focus, this row is current and the page reports this control as the focused one.
            state.focused = keyboardOn(host<QTreeView>(), row) && part->first.page->focusedRowControl() == *control;
        }
        if (part->second == RowPart::primary && part->first.page->listModel().isGroupHeader(row)) {
            state.expandable = true;
            state.expanded = host<QTreeView>()->isExpanded(row);
            state.collapsed = !state.expanded;
        }
        if (part->second == RowPart::menu)
            state.hasPopup = true;
        return state;
    }

    // Also the gate for `doAction`, which ignores a name not listed here. The names steer nothing
    // further: press and toggle on a header make the same call, and both menu names open the menu.
    QStringList actionNames() const override
    {
        const auto part = shown();
        if (!part)
            return {};
        switch (part->second) {
        case RowPart::primary:
            if (part->first.page->listModel().isGroupHeader(part->first.row))
                return {pressAction(), toggleAction()};
            return {pressAction()};
        case RowPart::badge:
            return {pressAction()};
        case RowPart::menu:
            return {showMenuAction(), pressAction()};
        default:
            return {};
        }
    }
    void doAction(const QString &name) override
    {
        const auto part = shown();
        if (!part || !actionNames().contains(name))
            return;
        const std::optional<RowControl> control = controlOf(part->second);
        // The control has a value here: `actionNames()` is empty for figures, so they have already
        // returned. A new part that offers an action must also be given a control in `controlOf`.
        if (*control != RowControl::menu) {
            part->first.page->activateRowControl(part->first.row, *control);
            return;
        }
        // The menu runs until it closes: opened from the event loop, the request that asked for it is answered
        // first.
        QPointer<DeviceProcessExplorerView> page(part->first.page);
        // Rows can move or vanish before the queued call runs. The persistent index follows its
        // row through such changes and turns invalid if the row is removed, so the menu opens for
        // the row that was asked about or not at all.
        const QPersistentModelIndex row(part->first.row);
        QMetaObject::invokeMethod(
            page.data(),
            [page, row] {
                if (page && row.isValid())
                    page->activateRowControl(row, RowControl::menu);
            },
            Qt::QueuedConnection);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    // Resolves the stored position and index to what is on screen now. A result guarantees a
    // non-null page and a valid row. It is empty when the list, page or row is missing, or when
    // the row has too few parts: index 5 exists only on a row with a badge.
    std::optional<std::pair<RowAt, RowPart>> shown() const
    {
        const RowAt at = rowAt(host<QTreeView>(), m_position);
        if (!at.row.isValid())
            return std::nullopt;
        const std::vector<RowPart> parts = rowParts(*at.page, at.row);
        if (m_index >= parts.size())
            return std::nullopt;
        return std::pair{at, parts[m_index]};
    }

    std::size_t m_position;
    std::size_t m_index;
};

/// The `position`-th row shown: one element holding its controls and figures. Part elements are made as a row
/// shows more of them and kept while the row element lives.
class RowAccessible final : public PaintedElementAccessible
{
public:
    RowAccessible(QTreeView *list, std::size_t position) : PaintedElementAccessible(list), m_position(position) {}
    ~RowAccessible() override
    {
        // Registered interfaces stay with Qt until they are deleted by id, so the row must release
        // the ones `child()` made.
        for (const QAccessible::Id id : m_parts)
            QAccessible::deleteAccessibleInterface(id);
    }

    bool isValid() const override { return host<QTreeView>() != nullptr; }
    QString text(QAccessible::Text kind) const override
    {
        const RowAt at = rowAt(host<QTreeView>(), m_position);
        if (!at.row.isValid())
            return {};
        if (kind == QAccessible::Name)
            return at.page->listModel().data(at.row, Qt::AccessibleTextRole).toString();
        return {};
    }
    QRect rect() const override
    {
        const QTreeView *list = host<QTreeView>();
        const RowAt at = rowAt(list, m_position);
        if (!at.row.isValid())
            return {};
        // `visualRect` answers in viewport coordinates, so the viewport does the mapping; mapping
        // through the list itself would be off by its frame and any header.
        const QRect frame = list->visualRect(at.row);
        return QRect(list->viewport()->mapToGlobal(frame.topLeft()), frame.size());
    }
    QAccessible::Role role() const override { return QAccessible::TreeItem; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        const RowAt at = rowAt(host<QTreeView>(), m_position);
        state.invisible = !at.row.isValid();
        if (at.row.isValid() && at.page->listModel().isGroupHeader(at.row)) {
            state.expandable = true;
            state.expanded = host<QTreeView>()->isExpanded(at.row);
            state.collapsed = !state.expanded;
        }
        return state;
    }

    int childCount() const override
    {
        // Five parts without a badge, six with one, and none once the position has no row, which
        // makes `child()` refuse every index.
        const RowAt at = rowAt(host<QTreeView>(), m_position);
        return at.row.isValid() ? int(rowParts(*at.page, at.row).size()) : 0;
    }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // Parts are made in order without gaps, so an element's place in `m_parts` equals its part
        // index. Asking for index 3 first makes 0, 1, 2 and 3.
        while (m_parts.size() <= std::size_t(index)) {
            auto *made = new RowPartAccessible(host<QTreeView>(), m_position, m_parts.size());
            m_parts.push_back(QAccessible::registerAccessibleInterface(made));
        }
        return QAccessible::accessibleInterface(m_parts[std::size_t(index)]);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Kept elements can outnumber the current parts: after a badge disappears, the element at
        // index 5 still exists but is reported as no child.
        const int count = childCount();
        for (std::size_t index = 0; index < m_parts.size() && int(index) < count; ++index)
            if (QAccessible::accessibleInterface(m_parts[index]) == child)
                return int(index);
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // The point is in screen coordinates, as is `rect()`. A part with an empty rectangle
        // contains no point and is passed over.
        for (int index = 0; index < childCount(); ++index)
            if (QAccessibleInterface *part = child(index); part && part->rect().contains(x, y))
                return part;
        return nullptr;
    }
    QAccessibleInterface *focusChild() const override
    {
        const RowAt at = rowAt(host<QTreeView>(), m_position);
        // Also rejects an invalid row, so `at.page` can be used below.
        if (!keyboardOn(host<QTreeView>(), at.row))
            return nullptr;
        const std::vector<RowPart> parts = rowParts(*at.page, at.row);
        for (std::size_t index = 0; index < parts.size(); ++index)
            if (controlOf(parts[index]) == at.page->focusedRowControl())
                return child(int(index));
        return nullptr;
    }

private:
    std::size_t m_position;
    // Mutable because the const `child()` fills it on demand; it only grows until the destructor.
    mutable std::vector<QAccessible::Id> m_parts;
};

/// The list: one element per visible row, top to bottom. Row elements are made as the count grows and kept while
/// the list lives; those past the current count answer as invisible and are not listed.
class DeviceProcessListAccessible final : public QAccessibleWidget
{
public:
    explicit DeviceProcessListAccessible(QTreeView *list) : QAccessibleWidget(list, QAccessible::Tree) {}
    ~DeviceProcessListAccessible() override
    {
        // Deleting a row element runs its destructor, which in turn deletes its parts.
        for (const QAccessible::Id id : m_rows)
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return int(rowCount()); }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || std::size_t(index) >= rowCount())
            return nullptr;
        // As with the parts, the place in `m_rows` is the row position: with three elements made,
        // asking for index 5 adds 3, 4 and 5.
        while (m_rows.size() <= std::size_t(index)) {
            auto *made = new RowAccessible(list(), m_rows.size());
            m_rows.push_back(QAccessible::registerAccessibleInterface(made));
        }
        return QAccessible::accessibleInterface(m_rows[std::size_t(index)]);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const std::size_t count = rowCount();
        for (std::size_t index = 0; index < m_rows.size() && index < count; ++index)
            if (QAccessible::accessibleInterface(m_rows[index]) == child)
                return int(index);
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        for (int index = 0; index < childCount(); ++index)
            if (QAccessibleInterface *row = child(index); row && row->rect().contains(x, y))
                return row;
        return nullptr;
    }
    QAccessibleInterface *focusChild() const override
    {
        const DeviceProcessExplorerView *page = pageOf(list());
        if (page == nullptr || !list()->hasFocus())
            return nullptr;
        const std::vector<QModelIndex> rows = page->visibleRows();
        // A current row that is scrolled out of view is not among the visible rows, so the list
        // then reports no focused child.
        for (std::size_t index = 0; index < rows.size(); ++index)
            if (rows[index] == list()->currentIndex())
                return child(int(index));
        return nullptr;
    }

private:
    // The constructor takes only a `QTreeView`, so the cast matches; a null widget stays null,
    // which `pageOf` accepts.
    QTreeView *list() const { return static_cast<QTreeView *>(widget()); }
    std::size_t rowCount() const
    {
        const DeviceProcessExplorerView *page = pageOf(list());
        return page ? page->visibleRows().size() : 0;
    }

    mutable std::vector<QAccessible::Id> m_rows;
};

QAccessibleInterface *makeDeviceProcessListAccessible(const QString &className, QObject *object)
{
    // The list's class has no meta-object of its own: it is found as the explorer's tree by its name.
    if (className != QLatin1String("QTreeView") || object == nullptr || !object->isWidgetType() ||
        object->objectName() != QLatin1String("process-results-scroll"))
        return nullptr;
    auto *list = static_cast<QTreeView *>(object);
    // The list must already sit under its page when Qt first asks. Otherwise this returns null and
    // Qt goes on to other ways of making an interface.
    return pageOf(list) ? new DeviceProcessListAccessible(list) : nullptr;
}

} // namespace

void installDeviceProcessRowAccessibility()
{
    // The static's initializer runs once, so repeated calls install nothing further.
    static const bool installed = [] {
        QAccessible::installFactory(makeDeviceProcessListAccessible);
        return true;
    }();
    (void)installed;
}

// Reads the focus as it stands, so call it after the current row or focused control has changed;
// called earlier, it would announce the old control.
void notifyDeviceProcessRowFocus(QTreeView *list)
{
    if (!QAccessible::isActive() || list == nullptr)
        return;
    QAccessibleInterface *tree = QAccessible::queryAccessibleInterface(list);
    // Descends from list to row to control. Any step may give null, for instance when the list
    // lacks focus or the current row is not visible, and then no event is sent.
    QAccessibleInterface *row = tree ? tree->focusChild() : nullptr;
    QAccessibleInterface *control = row ? row->focusChild() : nullptr;
    if (control == nullptr)
        return;
    QAccessibleEvent event(control, QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}

} // namespace QuorvelDarireri
