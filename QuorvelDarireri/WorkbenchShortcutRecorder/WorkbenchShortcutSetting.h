#pragma once

#include <QPointer>
#include <QWidget>

namespace QuorvelDarireri {

class DarireriController;

/// The global shortcut a recorder edits, in this order.
enum class WorkbenchShortcutTarget { workbench, darireri, applications };

/// The control in a settings row for one global shortcut: shows the shortcut and opens its recording dialog.
class WorkbenchShortcutSetting : public QWidget
{
    Q_OBJECT

public:
    WorkbenchShortcutSetting(DarireriController &owner, WorkbenchShortcutTarget target, QWidget *parent = nullptr);

    WorkbenchShortcutTarget target() const { return m_target; }

private:
    QPointer<DarireriController> m_owner;
    WorkbenchShortcutTarget m_target;
};

} // namespace QuorvelDarireri
