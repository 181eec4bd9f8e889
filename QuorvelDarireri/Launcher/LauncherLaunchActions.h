#pragma once

#include "QuorvelDarireri/Launcher/LauncherParts.h"

#include "ZazovoruVoda/Launcher/LaunchTarget.h"

#include <QObject>
#include <cstdint>
#include <optional>
#include <string>

namespace QuorvelDarireri {

/// Launching a binding's target and what leads to it: a launch asked for by a key, a result or a global hot key,
/// the web address form of a template, a moved local item's binding form, the one pending launch and its result,
/// the panel brought forward again afterwards; the application-view hot key; and the hand-off of a key to the
/// launcher panel's own binding form. It reaches the launcher through the controller's public operations and its
/// state, where the pending launch and the launch epoch live. Made and owned by the controller, on the main thread.
class LauncherLaunchActions : public QObject
{
    Q_OBJECT

public:
    explicit LauncherLaunchActions(const LauncherParts &parts);

    /// Launches `target`, unless the program is quitting, a picker is up or another launch is pending (dropped
    /// without a word: the first launch still reports). A web template asks for its values first; a local item
    /// that is gone opens its key's binding form, or says it moved when no key holds it. A success records an
    /// application's use and hides the panel or confirms; a failure brings the panel forward with the sentence.
    /// A result of an earlier epoch (the panel was shown or hidden meanwhile) changes nothing.
    void launch(const ZazovoruVoda::LaunchTarget &target);
    /// The application-view hot key: shows the panel in the applications view, or hides the panel when it already
    /// shows that view; says why when the view is disabled or another task is open.
    void showApplicationsView();
    /// A per-binding global hot key fired: the settings' recorder or a recording hot-key form may take its
    /// combination; "__workbench" opens the workbench, "__applications" toggles the applications view, a bound
    /// launcher key launches its binding of the configuration in force.
    void handleBindingHotKey(const std::string &key);
    /// Opens the launcher panel's own binding form of `key` (preset to `kind` and `target` when given), anchored at
    /// its key tile; nothing while quitting or without a card host.
    void showBindingEditor(const std::string &key, std::optional<ZazovoruVoda::TargetKind> kind,
                           std::optional<ZazovoruVoda::LaunchTarget> target);

private:
    /// What a running launch remembers for its result: the epoch it started in and whether the panel was up.
    struct LaunchRecord
    {
        ZazovoruVoda::LaunchTarget target;
        int epoch = 0;
        bool panelWasVisible = false;
    };
    void startLaunch(const ZazovoruVoda::LaunchTarget &target);
    void launchSucceeded(const LaunchRecord &record);
    void launchFailed(const LaunchRecord &record, const std::string &message);
    /// The handler of a file, folder or web address said after the launch that it opened nothing: the panel comes
    /// back with the reason, whatever was shown or hidden since.
    void handlerFailed(std::uint64_t serial, const std::string &message);
    void refrontPanelAfterLaunch(int epoch);
    bool panelVisible() const;
    void frontPanel();

    /// A handler's failure told while its launch was still pending, taken as that launch's result.
    std::optional<std::string> m_handlerFailure;
    /// Counts the launches started, so that a handler's late answer is matched to its own.
    std::uint64_t m_launchSerial = 0;
    DarireriController &m_launcher;
    DarireriPanelOwner &m_owner;
    LauncherState &m_state;
    LauncherViews &m_views;
    LauncherServices &m_services;
    LauncherSiblings &m_siblings;
    LauncherPresentationActions &m_presentation;
    LauncherCommitActions &m_commits;
    LauncherSearchActions &m_searching;
    LauncherMenuActions &m_menus;
};

} // namespace QuorvelDarireri
