#include "QuorvelDarireri/Launcher/LauncherViewBinding.h"

#include "QuorvelDarireri/Launcher/LauncherState.h"

namespace QuorvelDarireri {

LauncherViewBinding::LauncherViewBinding(LauncherState &state, LauncherViewRefresh &views, QObject *parent)
    : QObject(parent), m_views(views)
{
    const auto follow = [this, &state](auto signal, unsigned refresh) {
        connect(&state, signal, this, [this, refresh] { request(refresh); });
    };
    // The query shows in its field, picks the results and shapes the tiles (badges, details, the placeholder)
    // even where the results stay the same.
    follow(&LauncherState::queryChanged, query | search | results);
    follow(&LauncherState::applicationsChanged, search);
    follow(&LauncherState::resultsChanged, results);
    follow(&LauncherState::configurationChanged, configuration);
    follow(&LauncherState::selectionChanged, selection);
    // An empty result area says whether a scan still runs.
    follow(&LauncherState::scanningChanged, results);
    follow(&LauncherState::viewChanged, content);
    follow(&LauncherState::editModeChanged, content);
}

void LauncherViewBinding::request(unsigned refresh)
{
    if (m_rebuilds > 0)
        return;
    m_pending |= refresh;
    if (m_holds == 0)
        flush();
}

void LauncherViewBinding::flush()
{
    // A refresh that changes the state again (the search announcing its results) adds to this round.
    if (m_flushing)
        return;
    m_flushing = true;
    while (m_pending != 0 && m_holds == 0) {
        if (m_pending & content) {
            // The build reads everything from the state; only the hidden search field may still lag the query.
            m_pending &= unsigned(query);
            m_views.rebuildPanelContent();
            Q_EMIT refreshed(content);
            continue;
        }
        if (m_pending & configuration) {
            // The keys view draws the bindings; the applications view the starred marks, layout and sort.
            m_pending &= ~unsigned(configuration);
            m_pending |= m_views.showsBindings() ? unsigned(content) : unsigned(results);
            continue;
        }
        if (m_pending & query) {
            m_pending &= ~unsigned(query);
            m_views.showQuery();
            Q_EMIT refreshed(query);
            continue;
        }
        if (m_pending & search) {
            m_pending &= ~unsigned(search);
            m_views.searchAgain();
            Q_EMIT refreshed(search);
            continue;
        }
        if (m_pending & results) {
            // Laying the results out hands every tile its selection too.
            m_pending &= ~unsigned(results | selection);
            m_views.layoutResults();
            Q_EMIT refreshed(results);
            continue;
        }
        m_pending &= ~unsigned(selection);
        m_views.showSelection();
        Q_EMIT refreshed(selection);
    }
    m_flushing = false;
}

LauncherViewBinding::Hold::Hold(LauncherViewBinding &binding) : m_binding(binding)
{
    ++m_binding.m_holds;
}

LauncherViewBinding::Hold::~Hold()
{
    if (--m_binding.m_holds == 0)
        m_binding.flush();
}

LauncherViewBinding::Rebuilding::Rebuilding(LauncherViewBinding &binding) : m_binding(binding)
{
    ++m_binding.m_rebuilds;
}

LauncherViewBinding::Rebuilding::~Rebuilding()
{
    if (--m_binding.m_rebuilds == 0)
        m_binding.m_pending &= unsigned(query);
}

} // namespace QuorvelDarireri
