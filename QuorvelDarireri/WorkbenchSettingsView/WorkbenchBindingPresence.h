#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace QuorvelDarireri {

class WorkbenchModalCoordinator;

/// When a dialog view of the binding manager is on screen in the declarative sense: from its first show (or, in a
/// window that is not shown, from its registration in the modal stack) until its presentation leaves the modal
/// stack (or the view is destroyed). A dialog covered by one stacked above it is
/// hidden by the modal host but still on screen here, so its callbacks stay live under a nested prompt. Each of
/// `appeared` and `disappeared` runs at most once.
class WorkbenchBindingPresence final : public QObject
{
    Q_OBJECT

public:
    WorkbenchBindingPresence(QWidget *view, std::function<void()> appeared, std::function<void()> disappeared);
    ~WorkbenchBindingPresence() override;

    bool isOnScreen() const { return m_onScreen; }
    /// Runs `disappeared` now when the view had appeared (a view that ends itself).
    void end();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void appear();
    void stackChanged();

    QPointer<QWidget> m_view;
    QPointer<WorkbenchModalCoordinator> m_coordinator;
    std::function<void()> m_appeared;
    std::function<void()> m_disappeared;
    bool m_onScreen = false;
    bool m_ended = false;
};

} // namespace QuorvelDarireri
