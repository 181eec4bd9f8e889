/*
 * Keeps a two-level Qt item model in step with successive process presentations. apply() builds
 * candidate nodes from a presentation, then resets the layout, merges them into the existing rows
 * or, while rows are held, only refreshes what is already shown. Lookups and data() read through
 * pointers into the shared presentation, or into a row's own copy once it has ended. A top-level
 * index has a null internal pointer and a child index carries its parent node, so m_rows must be
 * rebuilt inside the same begin/end bracket as a change to m_nodes.
 */
#include "QuorvelDarireri/DevicePage/DeviceProcessListModel.h"

#include <unordered_set>

namespace QuorvelDarireri {

using ZazovoruVoda::DeviceProcess;
using ZazovoruVoda::DeviceProcessGroup;
using ZazovoruVoda::DeviceProcessPresentation;

namespace {

// Brings `current` to the ids of `fresh` without disturbing the rows that stay: removes the vanished rows, then
// inserts the new ones where they belong. False (and nothing changed beyond the removals) when the rows that stay
// are in another order, which only a change of the view options causes.
template <typename Item, typename Remove, typename Insert>
bool syncInPlace(std::vector<std::unique_ptr<Item>> &current, std::vector<std::unique_ptr<Item>> &fresh,
                 Remove &&remove, Insert &&insert)
{
    std::unordered_set<std::string> freshIDs;
    freshIDs.reserve(fresh.size());
    for (const auto &item : fresh)
        freshIDs.insert(item->id);
    // Walking from the end keeps the positions still to be visited valid, and a run of vanished
    // rows goes in one call. With a, b, c, d shown and a, d fresh, b and c leave as remove(1, 2).
    for (int end = int(current.size()); end > 0;) {
        if (freshIDs.count(current[end - 1]->id)) {
            --end;
            continue;
        }
        int first = end - 1;
        while (first > 0 && !freshIDs.count(current[first - 1]->id))
            --first;
        // The erase is handed over as a callable so that the caller can place it between the begin
        // and end calls Qt requires around it.
        remove(first, end - 1, [&] { current.erase(current.begin() + first, current.begin() + end); });
        end = first;
    }
    // The rows that stay must come in the fresh order; then every fresh row is either the next one of them or new.
    std::size_t next = 0;
    // Tests whether the remaining rows are a subsequence of fresh: a, c against a, b, c reaches 2
    // and passes, while a, c against c, a stops at 1 and fails.
    for (const auto &item : fresh)
        if (next < current.size() && item->id == current[next]->id)
            ++next;
    if (next != current.size())
        return false;
    std::size_t position = 0;
    for (std::size_t index = 0; index < fresh.size();) {
        if (position < current.size() && current[position]->id == fresh[index]->id) {
            ++position;
            ++index;
            continue;
        }
        // Extends the run of new rows up to the next row that stays, so a, d becoming a, b, c, d
        // is announced as one insert(1, 2).
        std::size_t last = index;
        while (last + 1 < fresh.size() && !(position < current.size() && current[position]->id == fresh[last + 1]->id))
            ++last;
        const int count = int(last - index + 1);
        insert(int(position), int(position) + count - 1, [&] {
            // Only new items are moved out of fresh, leaving nulls behind. An item that matches a
            // staying row remains in fresh, and the caller has to carry its data over.
            for (std::size_t item = index; item <= last; ++item)
                current.insert(current.begin() + position + (item - index), std::move(fresh[item]));
        });
        position += count;
        index = last + 1;
    }
    return true;
}

} // namespace

DeviceProcessListModel::DeviceProcessListModel(QObject *parent) : QAbstractItemModel(parent)
{
    // Until the explorer passes the rules with the identity its service acts as, no row offers an action.
    m_rule = [](const std::string &, const std::vector<DeviceProcess> &, bool) {
        return DeviceProcessActionAvailability{};
    };
}

// The node borrows the group and its processes by pointer, so the presentation holding them must
// live until the node is repointed or destroyed.
std::unique_ptr<DeviceProcessListModel::Node> DeviceProcessListModel::makeNode(const DeviceProcessGroup &group,
                                                                               bool grouped) const
{
    auto node = std::make_unique<Node>();
    node->id = group.id;
    node->group = &group;
    // Without grouping, or without an application, the row stays childless and shows the group's
    // first process itself.
    node->header = grouped && group.application.has_value();
    if (node->header) {
        node->children.reserve(group.processes.size());
        for (const DeviceProcess &process : group.processes)
            node->children.push_back(
                std::make_unique<Child>(Child{process.identity(), &process, std::nullopt, nullptr}));
    }
    return node;
}

void DeviceProcessListModel::apply(const DeviceProcessPresentation &presentation, bool optionsChanged)
{
    // Copying into a shared object gives the rows storage the model owns to point into, whatever
    // the caller does with its own.
    apply(std::make_shared<const DeviceProcessPresentation>(presentation), optionsChanged);
}

void DeviceProcessListModel::apply(std::shared_ptr<const DeviceProcessPresentation> shared, bool optionsChanged)
{
    // Null is treated as an empty presentation, so the code below can dereference it without a
    // test.
    if (!shared)
        shared = std::make_shared<const DeviceProcessPresentation>();
    // The rows still point into the previous presentation until they are brought over: it lives to the end.
    const std::shared_ptr<const DeviceProcessPresentation> previous = std::move(m_presentation);
    m_presentation = std::move(shared);
    const DeviceProcessPresentation &presentation = *m_presentation;
    std::vector<std::unique_ptr<Node>> fresh;
    fresh.reserve(presentation.rows.size());
    for (const DeviceProcessGroup &group : presentation.rows)
        fresh.push_back(makeNode(group, presentation.grouped));

    const auto reset = [&] {
        // The swap and the new row lookup both happen inside the reset bracket, because views
        // query the model again as soon as endResetModel() signals.
        beginResetModel();
        m_nodes = std::move(fresh);
        reindex();
        endResetModel();
        ++m_resetCount;
    };
    if (optionsChanged) {
        // The new layout already shows the latest reading, so a release has nothing to catch up
        // on; m_held itself stays as it is.
        m_heldBack = false;
        reset();
        return;
    }
    if (m_held) {
        applyHeld(fresh);
        // Makes setRowsHeld(false) run this presentation through the merge, since new rows were
        // left out and ended ones kept.
        m_heldBack = true;
        return;
    }
    m_heldBack = false;
    // Kept for the in-place update of the children and figures of the rows that stay.
    std::unordered_map<std::string, std::unique_ptr<Node>> byID;
    // syncInPlace moves items out of its list, so it gets placeholders with only an id and a group
    // while the full nodes stay in byID. Having no children, a placeholder lets syncChildren()
    // announce them to views with their own insert calls.
    std::vector<std::unique_ptr<Node>> placeholders;
    placeholders.reserve(fresh.size());
    for (auto &node : fresh) {
        auto placeholder = std::make_unique<Node>();
        placeholder->id = node->id;
        placeholder->group = node->group;
        placeholders.push_back(std::move(placeholder));
        byID.emplace(node->id, std::move(node));
    }
    const bool inPlace = syncInPlace(
        m_nodes, placeholders,
        [this](int first, int last, const auto &erase) {
            beginRemoveRows({}, first, last);
            erase();
            // m_rows has to match m_nodes before endRemoveRows(), because a view reacting to it
            // may call parent(), which looks the row up there.
            reindex();
            endRemoveRows();
        },
        [this](int first, int last, const auto &add) {
            beginInsertRows({}, first, last);
            add();
            reindex();
            endInsertRows();
        });
    if (!inPlace) {
        // The full nodes were moved into byID above, so the list is built again from the
        // presentation before the reset takes it.
        fresh.clear();
        for (const DeviceProcessGroup &group : presentation.rows)
            fresh.push_back(makeNode(group, presentation.grouped));
        reset();
        return;
    }
    // Inserted rows are placeholders so far; every row now takes its fresh figures and children.
    for (int row = 0; row < int(m_nodes.size()); ++row) {
        Node &node = *m_nodes[std::size_t(row)];
        auto found = byID.find(node.id);
        if (found == byID.end())
            continue;
        Node &update = *found->second;
        // The group is repointed before the ended copy is freed, as it may point at that copy.
        node.group = update.group;
        node.ended.reset();
        node.header = update.header;
        // Dropping the cached actions makes availabilityAt() ask the rule again for the new
        // reading.
        node.availability.reset();
        syncChildren(row, node, update);
    }
    if (!m_nodes.empty())
        Q_EMIT dataChanged(index(0, 0), index(int(m_nodes.size()) - 1, 0));
}

// Runs after the top-level rows have settled, so the row number is final and the parent index
// stays valid while the children change.
void DeviceProcessListModel::syncChildren(int row, Node &node, const Node &fresh)
{
    // The sync moves items out of its input and fresh is const, so the children are built again
    // here.
    std::vector<std::unique_ptr<Child>> children;
    children.reserve(fresh.children.size());
    for (const auto &child : fresh.children)
        children.push_back(std::make_unique<Child>(Child{child->id, child->process, std::nullopt, nullptr}));
    const QModelIndex parent = index(row, 0);
    // The pointers are collected before the sync, which leaves nulls in the list where it moved
    // children out.
    std::unordered_map<std::string, const DeviceProcess *> processes;
    for (const auto &child : children)
        processes.emplace(child->id, child->process);
    const bool inPlace = syncInPlace(
        node.children, children,
        [this, &parent](int first, int last, const auto &erase) {
            beginRemoveRows(parent, first, last);
            erase();
            endRemoveRows();
        },
        [this, &parent](int first, int last, const auto &add) {
            beginInsertRows(parent, first, last);
            add();
            endInsertRows();
        });
    if (!inPlace) {
        // Members are kept in pid order, so this only happens when a pid came back under another start time.
        if (!node.children.empty()) {
            beginRemoveRows(parent, 0, int(node.children.size()) - 1);
            node.children.clear();
            endRemoveRows();
        }
        // Qt row ranges are inclusive: three children are rows 0 to 2, and an empty list must skip
        // the call.
        if (!fresh.children.empty()) {
            beginInsertRows(parent, 0, int(fresh.children.size()) - 1);
            for (const auto &child : fresh.children)
                node.children.push_back(
                    std::make_unique<Child>(Child{child->id, child->process, std::nullopt, nullptr}));
            endInsertRows();
        }
        // The children just built already have the fresh pointers and empty caches, so the update
        // below is not needed.
        return;
    }
    for (auto &child : node.children) {
        // at() finds each id, because after a successful sync the rows are exactly those of fresh.
        child->process = processes.at(child->id);
        child->ended.reset();
        child->availability.reset();
    }
    if (!node.children.empty())
        Q_EMIT dataChanged(index(0, 0, parent), index(int(node.children.size()) - 1, 0, parent));
}

// Uses fresh only as a lookup by id and adopts none of its nodes, so new groups stay out of the
// list until the release. No row comes or goes, which keeps existing indexes valid.
void DeviceProcessListModel::applyHeld(std::vector<std::unique_ptr<Node>> &fresh)
{
    std::unordered_map<std::string, const Node *> byID;
    byID.reserve(fresh.size());
    for (const auto &node : fresh)
        byID.emplace(node->id, node.get());
    const auto endChild = [](Child &child) {
        // The copy is taken once, while apply() still keeps the previous presentation alive. On
        // later readings the process pointer already leads to that copy, so there is nothing more
        // to save.
        if (!child.ended) {
            child.ended = std::make_unique<const DeviceProcess>(*child.process);
            child.process = child.ended.get();
        }
        child.availability.reset();
    };
    for (auto &node : m_nodes) {
        node->availability.reset();
        const auto found = byID.find(node->id);
        if (found == byID.end()) {
            // Ended: it keeps what it showed last, in its place, until the rows are released.
            if (!node->ended) {
                node->ended = std::make_unique<const DeviceProcessGroup>(*node->group);
                node->group = node->ended.get();
            }
            for (auto &child : node->children)
                endChild(*child);
            continue;
        }
        const Node &update = *found->second;
        // An id that was marked ended and turns up again becomes live here.
        node->group = update.group;
        node->ended.reset();
        std::unordered_map<std::string, const DeviceProcess *> processes;
        for (const auto &child : update.children)
            processes.emplace(child->id, child->process);
        // Members that stay take their figures, those that ended stay greyed, new ones wait for the release.
        for (auto &child : node->children) {
            const auto member = processes.find(child->id);
            if (member == processes.end()) {
                endChild(*child);
                continue;
            }
            child->process = member->second;
            child->ended.reset();
            child->availability.reset();
        }
    }
    emitAllChanged();
}

// dataChanged() needs both corners under one parent, so the top level gets one signal and each
// group with children another.
void DeviceProcessListModel::emitAllChanged()
{
    if (m_nodes.empty())
        return;
    Q_EMIT dataChanged(index(0, 0), index(int(m_nodes.size()) - 1, 0));
    for (int row = 0; row < int(m_nodes.size()); ++row) {
        const Node &node = *m_nodes[std::size_t(row)];
        if (node.children.empty())
            continue;
        const QModelIndex parent = index(row, 0);
        Q_EMIT dataChanged(index(0, 0, parent), index(int(node.children.size()) - 1, 0, parent));
    }
}

void DeviceProcessListModel::setRowsHeld(bool held)
{
    if (m_held == held)
        return;
    // Set before apply() runs, which would otherwise take the held path again and leave the rows
    // in place.
    m_held = held;
    if (!held && m_heldBack) {
        m_heldBack = false;
        // Merging the current presentation once more removes the ended rows and inserts the
        // waiting ones.
        apply(m_presentation, false);
    }
}

bool DeviceProcessListModel::isEnded(const QModelIndex &index) const
{
    if (!index.isValid())
        return false;
    if (index.internalPointer() != nullptr) {
        const Node *node = static_cast<const Node *>(index.internalPointer());
        return index.row() < int(node->children.size()) && node->children[std::size_t(index.row())]->ended;
    }
    return index.row() < int(m_nodes.size()) && m_nodes[std::size_t(index.row())]->ended;
}

// Maps ids to positions so that parent() and indexOfGroup() need no scan.
void DeviceProcessListModel::reindex()
{
    m_rows.clear();
    m_rows.reserve(m_nodes.size());
    for (std::size_t row = 0; row < m_nodes.size(); ++row)
        m_rows[m_nodes[row]->id] = int(row);
}

int DeviceProcessListModel::rowOf(const Node *node) const
{
    const auto found = m_rows.find(node->id);
    return found == m_rows.end() ? -1 : found->second;
}

QModelIndex DeviceProcessListModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0)
        return {};
    if (!parent.isValid())
        return row < int(m_nodes.size()) ? createIndex(row, 0, nullptr) : QModelIndex();
    // A child has no children of its own, so a parent with an internal pointer yields no index.
    if (parent.internalPointer() != nullptr || parent.row() >= int(m_nodes.size()))
        return {};
    // Nodes sit behind unique_ptr, so the address stored in a child index stays the same when rows
    // around its parent are inserted or removed.
    Node *node = m_nodes[std::size_t(parent.row())].get();
    return row < int(node->children.size()) ? createIndex(row, 0, node) : QModelIndex();
}

QModelIndex DeviceProcessListModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || child.internalPointer() == nullptr)
        return {};
    // The row is looked up rather than stored in the index, since the parent may have moved after
    // the child index was made.
    const int row = rowOf(static_cast<const Node *>(child.internalPointer()));
    return row < 0 ? QModelIndex() : createIndex(row, 0, nullptr);
}

int DeviceProcessListModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(m_nodes.size());
    if (parent.internalPointer() != nullptr || parent.row() >= int(m_nodes.size()))
        return 0;
    // A single-process row gives 0 here, since makeNode() fills children only for headers.
    return int(m_nodes[std::size_t(parent.row())]->children.size());
}

int DeviceProcessListModel::columnCount(const QModelIndex &) const
{
    return 1;
}

bool DeviceProcessListModel::isGroupHeader(const QModelIndex &index) const
{
    return index.isValid() && index.internalPointer() == nullptr && index.row() < int(m_nodes.size()) &&
           m_nodes[std::size_t(index.row())]->header;
}

bool DeviceProcessListModel::isChild(const QModelIndex &index) const
{
    return index.isValid() && index.internalPointer() != nullptr;
}

const DeviceProcessGroup *DeviceProcessListModel::groupAt(const QModelIndex &index) const
{
    if (!index.isValid())
        return nullptr;
    if (index.internalPointer() != nullptr)
        return static_cast<const Node *>(index.internalPointer())->group;
    return index.row() < int(m_nodes.size()) ? m_nodes[std::size_t(index.row())]->group : nullptr;
}

const DeviceProcess *DeviceProcessListModel::processAt(const QModelIndex &index) const
{
    if (!index.isValid())
        return nullptr;
    if (index.internalPointer() != nullptr) {
        const Node *node = static_cast<const Node *>(index.internalPointer());
        return index.row() < int(node->children.size()) ? node->children[std::size_t(index.row())]->process : nullptr;
    }
    if (index.row() >= int(m_nodes.size()))
        return nullptr;
    const Node &node = *m_nodes[std::size_t(index.row())];
    // A header has no single process to offer; a plain row answers with the first one of its
    // group.
    if (node.header || !node.group || node.group->processes.empty())
        return nullptr;
    // This points into the presentation or the row's ended copy, so callers must not keep it past
    // the next reading.
    return &node.group->processes.front();
}

std::string DeviceProcessListModel::nameAt(const QModelIndex &index) const
{
    if (const DeviceProcess *process = processAt(index))
        return process->displayName();
    // Reached for a header, for which processAt() is null, or for a group without processes.
    const DeviceProcessGroup *group = groupAt(index);
    return group ? group->name : std::string();
}

std::vector<DeviceProcess> DeviceProcessListModel::targetsAt(const QModelIndex &index, bool *wholeApplication) const
{
    const bool header = isGroupHeader(index);
    if (wholeApplication)
        *wholeApplication = header;
    // Copies the group's current list rather than the child rows, so while rows are held it
    // includes members that have no row yet.
    if (header)
        return groupAt(index)->processes;
    if (const DeviceProcess *process = processAt(index))
        return {*process};
    return {};
}

const DeviceProcessActionAvailability &DeviceProcessListModel::availabilityAt(const QModelIndex &index) const
{
    // An ended process has nothing left to quit; the service would refuse it anyway.
    static const DeviceProcessActionAvailability kEnded;
    if (isEnded(index))
        return kEnded;
    // The index must name an existing row, as no range check follows. The cache is mutable so that
    // this const lookup can fill it.
    std::optional<DeviceProcessActionAvailability> *cache = nullptr;
    if (index.internalPointer() != nullptr)
        cache = &static_cast<const Node *>(index.internalPointer())->children[std::size_t(index.row())]->availability;
    else
        cache = &m_nodes[std::size_t(index.row())]->availability;
    // The rule runs on the first request only. A new reading clears the cache, so the returned
    // reference must not be kept beyond it.
    if (!*cache) {
        bool whole = false;
        const std::vector<DeviceProcess> targets = targetsAt(index, &whole);
        *cache = m_rule(nameAt(index), targets, whole);
    }
    return **cache;
}

QModelIndex DeviceProcessListModel::indexOfGroup(const std::string &id) const
{
    const auto found = m_rows.find(id);
    return found == m_rows.end() ? QModelIndex() : index(found->second, 0);
}

// The first match wins in a linear search. While rows are held an ended row can match too, because
// it still carries its process.
QModelIndex DeviceProcessListModel::indexOfProcess(std::int32_t pid) const
{
    for (std::size_t row = 0; row < m_nodes.size(); ++row) {
        const Node &node = *m_nodes[row];
        if (!node.header) {
            if (node.group && !node.group->processes.empty() && node.group->processes.front().pid == pid)
                return index(int(row), 0);
            continue;
        }
        for (std::size_t child = 0; child < node.children.size(); ++child)
            if (node.children[child]->process->pid == pid)
                return index(int(child), 0, index(int(row), 0));
    }
    return {};
}

QVariant DeviceProcessListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromStdString(nameAt(index));
    case Qt::AccessibleTextRole:
        // The count comes from the group, so while rows are held it can differ from the number of
        // child rows.
        if (isGroupHeader(index))
            return QStringLiteral("%1，%2 个进程，展开或收起")
                .arg(QString::fromStdString(nameAt(index)))
                .arg(groupAt(index)->processes.size());
        return QString::fromStdString(nameAt(index));
    case Qt::ToolTipRole:
        // A header's name is cut short in a narrow list, so its tooltip is the whole name; a process row opens its
        // sample, and says so.
        if (isGroupHeader(index))
            return QString::fromStdString(nameAt(index));
        return QString::fromStdString(nameAt(index)) + QStringLiteral(" · 点击查看采样详情");
    case ProtectionToolTipRole:
    case ProtectionAccessibleTextRole:
    case ProtectionIdentifierRole: {
        // Three roles share this lookup, and a row without protection answers them with an empty
        // variant.
        const auto &protection = availabilityAt(index).protection;
        if (!protection)
            return {};
        if (role == ProtectionToolTipRole)
            return QString::fromStdString(protection->reason + "\n" + protection->guidance);
        if (role == ProtectionAccessibleTextRole)
            return QString::fromStdString(nameAt(index) + " " + protection->badge) + QStringLiteral("，查看保护说明");
        bool whole = false;
        const std::vector<DeviceProcess> targets = targetsAt(index, &whole);
        // A first pid of 412 gives "qz.device.process.protection.412"; for a header that is the
        // first member of the group.
        return QStringLiteral("qz.device.process.protection.") +
               QString::number(targets.empty() ? 0 : targets.front().pid);
    }
    case IdRole:
        // A child answers with its process identity, while a top-level process row keeps its
        // group's id, the key indexOfGroup() expects.
        if (const DeviceProcess *process = processAt(index); process && isChild(index))
            return QString::fromStdString(process->identity());
        return QString::fromStdString(groupAt(index)->id);
    case GroupHeaderRole:
        return isGroupHeader(index);
    case ChildRole:
        return isChild(index);
    case EndedRole:
        return isEnded(index);
    default:
        return {};
    }
}

} // namespace QuorvelDarireri
