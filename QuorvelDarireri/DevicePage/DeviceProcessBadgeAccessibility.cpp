/*
 * Exposes badges that exist only as paint to assistive technology. A factory gives the explorer
 * page an interface that appends badge elements to the page's child widgets. Each element holds
 * just a position and looks up its data through `visibleProtectionBadges`, which walks the rows on
 * screen from top to bottom. Nothing about a badge is cached, so the answers follow scrolling and
 * new readings, at the price of a walk for each question. The factory has to be installed before
 * the page's interface is first asked for.
 */
#include "QuorvelDarireri/DevicePage/DeviceProcessBadgeAccessibility.h"

#include "QuorvelDarireri/DevicePage/DeviceCardAccessibility.h"
#include "QuorvelDarireri/DevicePage/DevicePaintedElementAccessible.h"
#include "QuorvelDarireri/DevicePage/DeviceProcessExplorerRowDelegate.h"
#include "QuorvelDarireri/DevicePage/DeviceProcessExplorerView.h"
#include "QuorvelDarireri/DevicePage/DeviceProcessListModel.h"

#include <QAccessibleWidget>
#include <QTreeView>

namespace QuorvelDarireri {

namespace {

/// The i-th visible badge, asked afresh on every question: rows come and go with each reading and scroll.
class DeviceProcessBadgeAccessible final : public DevicePaintedElementAccessible
{
public:
    DeviceProcessBadgeAccessible(DeviceProcessExplorerView *page, std::size_t index)
        : DevicePaintedElementAccessible(page), m_index(index)
    {
    }

    // Depends on the page alone. An element whose badge has scrolled away stays valid and reports
    // itself invisible, so it can serve again when the count grows.
    bool isValid() const override { return page() != nullptr; }

    QString text(QAccessible::Text kind) const override
    {
        const auto shown = part();
        if (!shown)
            return {};
        switch (kind) {
        case QAccessible::Name:
            return shown->label;
        case QAccessible::Description:
            return shown->toolTip;
        default:
            // The identifier is asked for under a text kind that is not among the enumerators
            // named above, so it is compared here. Other kinds get an empty string.
            return kind == kDeviceAccessibleIdentifierText ? shown->identifier : QString();
        }
    }
    QRect rect() const override
    {
        const auto shown = part();
        if (!shown)
            return {};
        const QWidget *viewport = page()->listView()->viewport();
        // The frame is in viewport coordinates while accessibility expects screen coordinates;
        // only the corner needs mapping, as the size stays the same.
        return QRect(viewport->mapToGlobal(shown->frame.topLeft()), shown->frame.size());
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.invisible = !part().has_value();
        return state;
    }

private:
    DeviceProcessExplorerView *page() const { return host<DeviceProcessExplorerView>(); }
    // The index is a position among the badges on screen, not a row. When the first badge scrolls
    // out, element 0 describes what was the second one, and the last element finds nothing.
    std::optional<DeviceProcessBadgePart> part() const
    {
        if (page() == nullptr)
            return std::nullopt;
        std::vector<DeviceProcessBadgePart> parts = page()->visibleProtectionBadges();
        if (m_index >= parts.size())
            return std::nullopt;
        // The vector is a local copy made for this call, so moving one entry out of it changes
        // nothing in the page.
        return std::move(parts[m_index]);
    }

    std::size_t m_index;
};

/// The page: its child widgets, then one element per visible badge. Badge elements are made as the count grows
/// and kept while the page lives; those past the current count answer as invisible and are not listed.
class DeviceProcessExplorerAccessible final : public QAccessibleWidget
{
public:
    explicit DeviceProcessExplorerAccessible(DeviceProcessExplorerView *page)
        : QAccessibleWidget(page, QAccessible::Grouping)
    {
    }
    ~DeviceProcessExplorerAccessible() override
    {
        // The badge elements were registered with Qt's accessibility cache, which owns them by id.
        // They are removed through it, since a plain delete would leave stale ids behind.
        for (const QAccessible::Id id : m_badges)
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return QAccessibleWidget::childCount() + int(badgeCount()); }
    // Indexes below the widget count go to the base class, the rest are badges: with 4 child
    // widgets, index 6 is badge 2. An index past the last badge gives null.
    QAccessibleInterface *child(int index) const override
    {
        const int widgets = QAccessibleWidget::childCount();
        if (index < widgets)
            return QAccessibleWidget::child(index);
        const std::size_t badge = std::size_t(index - widgets);
        if (badge >= badgeCount())
            return nullptr;
        // Fills the list without gaps, so that an element's place in `m_badges` equals its own
        // index. If one exists and badge 3 is asked for, 1, 2 and 3 are made.
        while (m_badges.size() <= badge) {
            auto *made = new DeviceProcessBadgeAccessible(page(), m_badges.size());
            m_badges.push_back(QAccessible::registerAccessibleInterface(made));
        }
        return QAccessible::accessibleInterface(m_badges[badge]);
    }
    // The reverse of `child`: badge 2 behind 4 widgets answers 6. Both bounds matter, as
    // `m_badges` may be shorter than the current count when elements were not yet asked for, or
    // longer after badges went away.
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (std::size_t index = 0; index < m_badges.size() && index < badgeCount(); ++index)
            if (QAccessible::accessibleInterface(m_badges[index]) == child)
                return QAccessibleWidget::childCount() + int(index);
        return QAccessibleWidget::indexOfChild(child);
    }

private:
    DeviceProcessExplorerView *page() const { return static_cast<DeviceProcessExplorerView *>(widget()); }
    std::size_t badgeCount() const { return page()->visibleProtectionBadges().size(); }

    mutable std::vector<QAccessible::Id> m_badges;
};

// Qt offers every object to the installed factories, so null is the normal answer and leaves the
// object to others. The name is compared as text and has to follow any renaming of the class or
// its namespace, or the page silently loses its badge elements.
QAccessibleInterface *makeDeviceProcessExplorerAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("QuorvelDarireri::DeviceProcessExplorerView") && object != nullptr &&
        object->isWidgetType())
        return new DeviceProcessExplorerAccessible(static_cast<DeviceProcessExplorerView *>(object));
    return nullptr;
}

} // namespace

// The order of the result is a contract: the accessibility elements address badges by their
// position in it.
std::vector<DeviceProcessBadgePart> DeviceProcessExplorerView::visibleProtectionBadges() const
{
    std::vector<DeviceProcessBadgePart> parts;
    const QTreeView *list = listView();
    if (list == nullptr)
        return parts;
    const DeviceProcessListModel &model = listModel();
    const QRect visible = list->viewport()->rect();
    // An empty list gives an invalid index at once and so no parts. The first row may be partly
    // scrolled out, with a negative top, and still counts.
    for (QModelIndex row = list->indexAt(QPoint(0, 0)); row.isValid(); row = list->indexBelow(row)) {
        const QRect frame = list->visualRect(row);
        // `bottom()` is the last pixel inside: in a viewport 300 high it is 299, so a row starting
        // at 299 is still taken and one starting at 300 ends the walk.
        if (frame.top() > visible.bottom())
            break;
        if (!model.availabilityAt(row).protection)
            continue;
        // The frame comes from the same `cellsFor` that the list uses to find what was clicked, so
        // the reported area matches the clickable one. The values are given in the order of the
        // struct's fields.
        parts.push_back({model.data(row, DeviceProcessListModel::ProtectionIdentifierRole).toString(),
                         model.data(row, DeviceProcessListModel::ProtectionAccessibleTextRole).toString(),
                         model.data(row, DeviceProcessListModel::ProtectionToolTipRole).toString(),
                         RowDelegate::cellsFor(frame, true).badge});
    }
    return parts;
}

void installDeviceProcessBadgeAccessibility()
{
    // The static is initialized on the first call only, so later calls do not add the factory a
    // second time.
    static const bool installed = [] {
        QAccessible::installFactory(makeDeviceProcessExplorerAccessible);
        return true;
    }();
    (void)installed;
}

} // namespace QuorvelDarireri
