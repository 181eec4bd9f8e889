#pragma once

#include <QObject>
#include <QPointer>
#include <QUuid>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

namespace QuorvelDarireri {

/// The stack of the workbench's in-window dialogs. A presentation does not own its dialog's state: the page that
/// presents keeps its own flag or item, and the presentation carries three callbacks back into it (ask to close,
/// read whether still open, force closed). Entries whose presenter already reads closed stay stacked as stale
/// entries until removed; every query looks through them. Main thread only.
class WorkbenchModalCoordinator final : public QObject
{
    Q_OBJECT

public:
    static constexpr double kDefaultWidth = 470;

    struct Presentation
    {
        QUuid id;
        /// The presentation inside whose content this one was presented; null for a dialog of a page.
        QUuid parentID;
        double width = kDefaultWidth;
        /// The dialog's view, built by the presenter; the coordinator deletes it (later) when the entry is removed
        /// or replaced. The modal host reparents it into the dialog layer.
        QPointer<QWidget> content;
        std::function<void()> requestDismiss;
        std::function<bool()> isStillPresented;
        std::function<void()> invalidate;
        /// The control that had the keyboard focus when the dialog was presented (the button that opened it, most
        /// often); the focus goes back to it when the dialog closes. Set by the coordinator.
        QPointer<QWidget> opener;

        bool live() const { return isStillPresented && isStillPresented(); }
    };

    explicit WorkbenchModalCoordinator(QObject *parent = nullptr);
    ~WorkbenchModalCoordinator() override;

    const std::vector<Presentation> &presentations() const { return m_presentations; }

    /// Adds a presentation on top, or replaces in place the entry with the same id (its callbacks are dropped
    /// uncalled and focus is left alone). A new entry first takes the keyboard focus from the host window, and
    /// remembers where it was as its opener.
    void present(Presentation presentation);
    void updateWidth(const QUuid &id, double width);
    /// Removes the entry and, invalidating each first, everything presented from inside it. The entry's own
    /// `invalidate` is not called.
    void dismiss(const QUuid &id);
    void removeStalePresentations();
    bool isPresenting() const;
    /// The topmost live entry.
    std::optional<Presentation> topmostPresentation() const;
    /// Takes the focus from the host window (a field being edited commits), then asks the topmost live dialog to
    /// close; it may decline.
    void requestDismissTopmost();
    /// Empties the stack in one change, then invalidates every former entry from the bottom up.
    void invalidateAll();

    QWidget *hostWindow() const { return m_hostWindow; }
    void setHostWindow(QWidget *window) { m_hostWindow = window; }

Q_SIGNALS:
    /// Sent before and after every change of `presentations()`.
    void willChange();
    void changed();

private:
    void resignHostFocus() const;
    void replaceStack(std::vector<Presentation> presentations);

    /// Where a new dialog's keyboard goes back: the focused control, or, when a click put the focus on a surface
    /// that takes none from the keyboard (the window's background behind a navigation button), the last control
    /// of the window the keyboard was on.
    QWidget *openerNow() const;

    std::vector<Presentation> m_presentations;
    QPointer<QWidget> m_hostWindow;
    QPointer<QWidget> m_lastKeyboardFocus;
};

} // namespace QuorvelDarireri
