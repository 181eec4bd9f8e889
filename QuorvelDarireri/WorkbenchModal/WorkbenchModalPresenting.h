#pragma once

#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"

#include <QObject>
#include <QPointer>
#include <QUuid>
#include <QWidget>
#include <functional>

namespace QuorvelDarireri {

/// What the two presenters of a page's dialog share: a stable identity, the view the dialog is attached to (where
/// the coordinator and the enclosing dialog are looked up), the requested width and the two optional callbacks.
/// The page's state (a flag, or an optional item) stays the only truth about whether its dialog is open; the
/// presenter mirrors it into the coordinator and takes the coordinator's requests back into it.
class WorkbenchModalPresenting : public QObject
{
    Q_OBJECT

public:
    /// The presenter lives as a child of `anchor` unless reparented.
    explicit WorkbenchModalPresenting(QWidget *anchor, double width = WorkbenchModalCoordinator::kDefaultWidth);
    /// A dialog whose state holder goes away closes with it, together with everything opened from inside it.
    ~WorkbenchModalPresenting() override;

    /// The presentation's id for every presentation from this presenter.
    QUuid identity() const { return m_identity; }
    QWidget *anchor() const { return m_anchor; }
    double width() const { return m_width; }

    /// Called once each time a shown dialog closes, however it closed.
    void setOnDismiss(std::function<void()> onDismiss) { m_onDismiss = std::move(onDismiss); }
    /// Replaces the default close request (Escape, a click beside the dialog, a quit) when given; the page then
    /// decides, for instance by asking whether to discard a draft.
    void setOnRequestDismiss(std::function<void()> onRequestDismiss)
    {
        m_onRequestDismiss = std::move(onRequestDismiss);
    }

Q_SIGNALS:
    /// The page's state opened or closed (or, for an item, changed).
    void stateChanged();

protected:
    /// The state turned open: marks a presentation made and, when a coordinator is in the anchor's environment,
    /// presents `makeContent()` under this presenter's identity (replacing an earlier one in place). Without a
    /// coordinator nothing is built and nothing shown.
    void presentContent(const std::function<QWidget *()> &makeContent);
    /// The state turned closed: removes the presentation (and what was opened from inside it), then runs
    /// `onDismiss` when a presentation had been made since the last close.
    void contentClosed();
    void setWidthValue(double width) { m_width = width; }
    WorkbenchModalCoordinator *registeredCoordinator() const { return m_registeredWith; }

    /// Whether the page's state reads open now.
    bool stateOpen() const { return m_open; }
    void setStateOpen(bool open) { m_open = open; }
    /// Sets the page's state to closed (flag false, item none); the subclass then calls `contentClosed`.
    virtual void closeState() = 0;

private:
    QPointer<QWidget> m_anchor;
    QUuid m_identity = QUuid::createUuid();
    double m_width;
    bool m_open = false;
    bool m_wasPresented = false;
    std::function<void()> m_onDismiss;
    std::function<void()> m_onRequestDismiss;
    QPointer<WorkbenchModalCoordinator> m_registeredWith;
};

} // namespace QuorvelDarireri
