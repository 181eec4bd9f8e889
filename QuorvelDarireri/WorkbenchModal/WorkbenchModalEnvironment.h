#pragma once

#include <QEvent>
#include <QUuid>
#include <limits>

class QWidget;

namespace QuorvelDarireri {

class WorkbenchModalCoordinator;

/// What the dialog layer hands down its widget tree: the coordinator that dialogs register with (set by the scene
/// on the workbench content, or by a fixture), the presentation a dialog's content belongs to (set by the presenter
/// on the content it builds, so that a dialog presented from inside it records it as its parent), and the room the
/// modal host leaves for a dialog's scrolling body. Each is read from the nearest widget up the parent chain that
/// carries it.
class WorkbenchModalEnvironment
{
public:
    static constexpr double kUnlimitedBody = std::numeric_limits<double>::infinity();

    static void setCoordinator(QWidget *widget, WorkbenchModalCoordinator *coordinator);
    /// None outside a tree that carries one (then nothing is presented).
    static WorkbenchModalCoordinator *coordinatorOf(const QWidget *widget);

    static void setParentID(QWidget *widget, const QUuid &id);
    /// Null for a widget outside any dialog's content.
    static QUuid parentIDOf(const QWidget *widget);

    /// Sets the body limit on a dialog's content; when it changes, every widget beneath is sent
    /// `bodyLimitChangeEventType()`.
    static void setBodyLimit(QWidget *widget, double limit);
    /// Positive infinity outside a dialog.
    static double bodyLimitOf(const QWidget *widget);
    static QEvent::Type bodyLimitChangeEventType();
};

} // namespace QuorvelDarireri
