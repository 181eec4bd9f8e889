#pragma once

#include "QuorvelDarireri/Launcher/LauncherParts.h"

#include <string>
#include <vector>

class QWidget;

namespace ZazovoruVoda {
struct KeyBinding;
}

namespace QuorvelDarireri {

/// Binding edit mode and the binding changes around it. In edit mode every change goes to the draft kept in the
/// launcher's state, one undo step each, and nothing is saved before the finish commits the draft at once;
/// outside it a saved or removed binding is committed at once, and the last committed removal can be undone.
/// What a click, a right click or a hover on a key tile does depends on edit mode too, so it is answered here.
/// Reaches the launcher only through its public operations and its state; owned by the launcher it acts on.
class LauncherEditModeActions
{
public:
    explicit LauncherEditModeActions(const LauncherParts &parts);

    /// Frees `key`: on the draft in edit mode (one undo step, the undo slot left alone), else committed at once and
    /// remembered with its own hot key for `undoRemoval`.
    void removeBinding(const std::string &key);
    /// Trades the draft bindings of two keys; two keys holding the same binding cost no undo step.
    void swapDraftBindings(const std::string &a, const std::string &b);
    /// Starts edit mode on a draft of the bindings in force (the keys view shown); nothing while quitting or while
    /// the actions panel is off.
    void beginBindingEdit();
    /// Ends binding edit mode; with `commit` the draft's bindings are committed first and a failed commit keeps
    /// the draft with its history. True when edit mode has ended.
    bool finishBindingEdit(bool commit);
    /// "取消" and Escape: the draft is dropped, nothing is saved.
    void cancelBindingEdit();
    /// "撤销上一步": the draft goes back one step.
    void undoBindingEdit();
    /// Puts back the binding (and its own hot key) of the last removal committed outside edit mode, unless the
    /// key has been bound anew meanwhile. True when restored.
    bool undoRemoval();
    /// Stores `binding` under `destinationKey`, freeing `sourceKey` and every key of `movingFromKeys` that differs
    /// from it; in binding edit mode on the draft (one undo step), else committed at once (an application bound
    /// from outside the scanned ones joins `addedApplications`). False when refused or when the commit failed.
    bool saveBinding(const ZazovoruVoda::KeyBinding &binding, const std::string &sourceKey,
                     const std::string &destinationKey, const std::vector<std::string> &movingFromKeys);
    /// A click on a key tile or list row (not a drag, not the remove badge): launches the binding; in edit mode,
    /// or when the bound target is `missing`, opens the key's binding form instead; an unbound key opens its key
    /// card anchored at `tile`.
    void keyTileClicked(const std::string &key, bool missing, QWidget *tile);
    /// A right click or Control-click on a key tile or list row: the key card, in and outside edit mode.
    void keyTileContextRequested(const std::string &key, QWidget *tile);
    /// The pointer entered (`inside`) or left a key tile: the hint line names the key and its binding, and the
    /// shortcut hint steps aside meanwhile.
    void keyTileHovered(const std::string &key, bool inside);
    /// The hint line under the board for that hover state.
    std::string keyHintLine(const std::string &key, bool inside) const;

private:
    DarireriController &m_launcher;
    DarireriPanelOwner &m_owner;
    LauncherState &m_state;
    LauncherViewBinding &m_binding;
    LauncherViews &m_views;
    LauncherSiblings &m_siblings;
    LauncherPresentationActions &m_presentation;
    LauncherCommitActions &m_commits;
    LauncherSearchActions &m_searching;
    LauncherLaunchActions &m_launching;
};

} // namespace QuorvelDarireri
