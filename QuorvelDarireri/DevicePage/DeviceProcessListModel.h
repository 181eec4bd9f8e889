#pragma once

#include "QuorvelDarireri/DevicePage/DeviceProcessActionAvailability.h"

#include "ZazovoruVoda/Device/DeviceProcessPresentation.h"

#include <QAbstractItemModel>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace QuorvelDarireri {

/// The explorer's rows as an item model: one top-level row per row of the published presentation, keyed by the
/// group's id, and under each application group (while grouping is on) one child per process, keyed by its
/// identity ("pid:start"). A new reading updates the rows in place: rows that stay keep their index (and with it
/// their expansion and hover), vanished rows are removed and new ones inserted; only a change of the view options
/// lays the list out afresh.
///
/// While the rows are held (the pointer is over the list or a row's menu is open) a new reading moves no row: the
/// rows that stay take their new figures, a row whose process or group has ended stays where it was, marked ended
/// (greyed, without actions), and new rows wait. Releasing the rows brings them to the latest reading in one step.
/// New view options lay the list out afresh even while held: the user asked for that.
class DeviceProcessListModel final : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        /// A header row of an application group (it has children).
        GroupHeaderRole,
        /// A process row inside an open group.
        ChildRole,
        /// The row's process or group ended while the rows were held.
        EndedRole,
        /// The protection badge's tooltip: the reason, a line break and the guidance; empty without a badge.
        ProtectionToolTipRole,
        /// The badge's accessibility label: the row's name, a space, the badge and "，查看保护说明".
        ProtectionAccessibleTextRole,
        /// The badge's identifier: "qz.device.process.protection." and the pid of the row's first process (0 without).
        ProtectionIdentifierRole,
    };

    /// Decides a row's actions; the explorer passes the rules with this program's identity. Until then no row offers
    /// an action.
    using AvailabilityRule = std::function<DeviceProcessActionAvailability(
        const std::string &name, const std::vector<ZazovoruVoda::DeviceProcess> &processes, bool wholeApplication)>;

    explicit DeviceProcessListModel(QObject *parent = nullptr);

    void setAvailabilityRule(AvailabilityRule rule) { m_rule = std::move(rule); }

    /// Brings the rows to `presentation`. `optionsChanged` says the order was rebuilt for new view options, where a
    /// fresh layout is cheaper than moving every row.
    void apply(const ZazovoruVoda::DeviceProcessPresentation &presentation, bool optionsChanged);
    /// The same for a published presentation the model keeps: rows point into it instead of copying every group and
    /// process.
    void apply(std::shared_ptr<const ZazovoruVoda::DeviceProcessPresentation> presentation, bool optionsChanged);

    /// Holds every row in its place (see the class); releasing brings the rows to the latest reading.
    void setRowsHeld(bool held);
    bool rowsHeld() const { return m_held; }

    bool isGroupHeader(const QModelIndex &index) const;
    bool isChild(const QModelIndex &index) const;
    /// The group of a top-level row, or the group a child belongs to.
    const ZazovoruVoda::DeviceProcessGroup *groupAt(const QModelIndex &index) const;
    /// The process of a process row (a child, or a top-level single process); none for a header.
    const ZazovoruVoda::DeviceProcess *processAt(const QModelIndex &index) const;
    /// The row's shown name.
    std::string nameAt(const QModelIndex &index) const;
    /// The processes the row's actions address and whether the row stands for a whole application.
    std::vector<ZazovoruVoda::DeviceProcess> targetsAt(const QModelIndex &index, bool *wholeApplication) const;
    /// Whether the row's process (or the row's group, for a header) ended while the rows were held.
    bool isEnded(const QModelIndex &index) const;
    /// The row's actions, worked out once per reading of the row; none for an ended row.
    const DeviceProcessActionAvailability &availabilityAt(const QModelIndex &index) const;
    /// The top-level row with this group id.
    QModelIndex indexOfGroup(const std::string &id) const;
    /// The row showing the process with this pid (child or top-level), searched in display order.
    QModelIndex indexOfProcess(std::int32_t pid) const;
    /// How many times the model was laid out afresh (a reset); a new reading under unchanged options adds none.
    int resetCount() const { return m_resetCount; }

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    // Rows point into `m_presentation`, which the model keeps until every row points into a newer one.
    // A row that ended while held keeps its own copy of what it showed, since the presentation it pointed into
    // may go before the row does.
    struct Child
    {
        std::string id;
        const ZazovoruVoda::DeviceProcess *process = nullptr;
        mutable std::optional<DeviceProcessActionAvailability> availability;
        std::unique_ptr<const ZazovoruVoda::DeviceProcess> ended;
    };
    struct Node
    {
        std::string id;
        const ZazovoruVoda::DeviceProcessGroup *group = nullptr;
        bool header = false;
        std::vector<std::unique_ptr<Child>> children;
        mutable std::optional<DeviceProcessActionAvailability> availability;
        std::unique_ptr<const ZazovoruVoda::DeviceProcessGroup> ended;
    };

    std::unique_ptr<Node> makeNode(const ZazovoruVoda::DeviceProcessGroup &group, bool grouped) const;
    void syncChildren(int row, Node &node, const Node &fresh);
    /// A new reading while held: figures of the rows that stay, ended marks on the others, nothing moves.
    void applyHeld(std::vector<std::unique_ptr<Node>> &fresh);
    void emitAllChanged();
    int rowOf(const Node *node) const;
    void reindex();

    std::shared_ptr<const ZazovoruVoda::DeviceProcessPresentation> m_presentation;
    std::vector<std::unique_ptr<Node>> m_nodes;
    std::unordered_map<std::string, int> m_rows;
    AvailabilityRule m_rule;
    int m_resetCount = 0;
    bool m_held = false;
    /// A reading came while held: releasing applies it.
    bool m_heldBack = false;
};

} // namespace QuorvelDarireri
