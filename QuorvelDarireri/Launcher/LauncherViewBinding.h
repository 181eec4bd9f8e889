#pragma once

#include <QObject>

namespace QuorvelDarireri {

class LauncherState;

/// What the launcher panel can be asked to show again, from the lightest to the whole: the search field's text,
/// the selection on the bound result tiles, the result area, and the whole content. The search itself is here too:
/// the results follow the query and the indexes before the result area follows the results.
class LauncherViewRefresh
{
public:
    /// The search field shows the query (a field being typed into already does).
    virtual void showQuery() = 0;
    /// The results follow the query and the indexes; the state announces them when they changed.
    virtual void searchAgain() = 0;
    /// The result area lays the results out again: the tiles, the empty state, the placeholder, the pagination.
    virtual void layoutResults() = 0;
    /// The bound tiles show the selection; another page of the grid is laid out.
    virtual void showSelection() = 0;
    /// The panel's whole content is built again for the view in force.
    virtual void rebuildPanelContent() = 0;
    /// The panel on screen shows the bindings (the keys view), which a change of the configuration builds again
    /// whole; elsewhere the configuration shapes only the results.
    virtual bool showsBindings() const = 0;

protected:
    ~LauncherViewRefresh() = default;
};

/// Makes the launcher panel follow `LauncherState`: each of the state's announcements asks for the refresh of what
/// shows it (the query its field, the results and everything that shapes them the result area, the selection its
/// tiles, the views and edit mode the whole content, the configuration the keys view or the results), and the
/// refreshes asked for together run once, the whole content taking in everything else. An operation changing several
/// things holds the binding meanwhile, so that a keystroke lays the results out once however many announcements it
/// makes; without a hold each announcement is followed at once. The picker, the launch and the problems are read when
/// needed and shown by no view of the panel; the binding does not follow them. Made by the controller with its views,
/// on the main thread.
class LauncherViewBinding : public QObject
{
    Q_OBJECT

public:
    /// What an announcement asks for; the flags of several add up.
    enum Refresh : unsigned {
        query = 1u << 0,
        search = 1u << 1,
        results = 1u << 2,
        selection = 1u << 3,
        content = 1u << 4,
        configuration = 1u << 5,
    };

    LauncherViewBinding(LauncherState &state, LauncherViewRefresh &views, QObject *parent = nullptr);

    /// Defers the refreshes until the last hold ends; then what was asked for runs once.
    class Hold
    {
    public:
        explicit Hold(LauncherViewBinding &binding);
        ~Hold();
        Hold(const Hold &) = delete;
        Hold &operator=(const Hold &) = delete;

    private:
        LauncherViewBinding &m_binding;
    };

    /// The whole content is being built from the state: what it announces meanwhile, and what was asked for before,
    /// is shown by that build.
    class Rebuilding
    {
    public:
        explicit Rebuilding(LauncherViewBinding &binding);
        ~Rebuilding();
        Rebuilding(const Rebuilding &) = delete;
        Rebuilding &operator=(const Rebuilding &) = delete;

    private:
        LauncherViewBinding &m_binding;
    };

    /// Asks for `refresh` as an announcement would: for what changed outside the state (the list scrolled, the
    /// panel resized).
    void request(unsigned refresh);
    /// The refreshes asked for and not yet run (while held).
    unsigned pending() const { return m_pending; }

Q_SIGNALS:
    /// One refresh ran (one flag of `Refresh`): for watching how often the panel draws what, as the tests do.
    void refreshed(unsigned refresh);

private:
    void flush();

    LauncherViewRefresh &m_views;
    unsigned m_pending = 0;
    int m_holds = 0;
    int m_rebuilds = 0;
    bool m_flushing = false;
};

} // namespace QuorvelDarireri
