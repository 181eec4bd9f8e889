/*
 * Turns clicks, drags and form submissions on the keyboard panel into changes of the key bindings.
 * While a draft is open, changes go into that draft and reach the configuration when editing
 * finishes with a commit; without a draft, a change is made on a copy of the configuration and
 * committed at once. State, views and the commit part are shared with the rest of the launcher, so
 * a change is made under a view hold that is released before focus is moved or a toast is shown.
 * Removing a binding outside a draft leaves one record in the state, from which the removal can be
 * undone later.
 */
#include "QuorvelDarireri/Launcher/LauncherEditModeActions.h"

#include "QuorvelDarireri/Launcher/DarireriContentSurface.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Launcher/LauncherParts.h"
#include "QuorvelDarireri/Launcher/LauncherViewBinding.h"
#include "QuorvelDarireri/NativeViews/DarireriEditing.h"
#include "QuorvelDarireri/NativeViews/DarireriShortcutHint.h"

#include "ZazovoruVoda/Launcher/KeyboardLayout.h"

#include <QLabel>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <optional>

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

namespace {

/// Moves the keyboard from the panel's bare surface, where the content's build leaves it, to the control named
/// `objectName` of the new content. A card or the search field holding the keyboard keeps it.
void giveKeyboardToPanelControl(QWidget *content, const QString &objectName)
{
    // Asks the window for its focus widget rather than the application, so the answer also holds
    // while the panel is not the active window.
    if (content == nullptr || content->window()->focusWidget() != content)
        return;
    auto *control = content->findChild<QWidget *>(objectName, Qt::FindDirectChildrenOnly);
    // Visibility is measured relative to the window, so a control still qualifies when the window
    // itself is hidden.
    if (control != nullptr && control->isVisibleTo(content->window()) && control->isEnabled() &&
        control->focusPolicy() != Qt::NoFocus)
        control->setFocus(Qt::OtherFocusReason);
}

} // namespace

LauncherEditModeActions::LauncherEditModeActions(const LauncherParts &parts)
    : m_launcher(parts.launcher), m_owner(parts.owner), m_state(parts.state), m_binding(parts.binding),
      m_views(parts.views), m_siblings(parts.siblings), m_presentation(parts.presentation), m_commits(parts.commits),
      m_searching(parts.searching), m_launching(parts.launching)
{
}

void LauncherEditModeActions::beginBindingEdit()
{
    LauncherState &state = m_state;
    if (m_siblings.workbenchQuitting() || !state.configuration().settings.actionsEnabled)
        return;
    {
        // The hold ends with this block, before the focus calls below: the edit controls have to
        // exist by the time one is looked up by name.
        LauncherViewBinding::Hold hold(m_binding);
        state.setSearchView(false);
        state.setDraft(BindingEditor(state.configuration().bindings));
    }
    m_owner.restoreKeyFocus();
    // The control that opened edit mode is gone with the keys view's footer: the keyboard starts on edit mode's
    // first control.
    giveKeyboardToPanelControl(m_views.content, QStringLiteral("darireri-edit-cancel"));
}

// Answers false while quitting or when the commit is refused; the refusal returns before the draft
// is cleared, so the user's edits stay open. With `commit` set but no draft there is nothing to
// save, and the call just ends the mode and answers true.
bool LauncherEditModeActions::finishBindingEdit(bool commit)
{
    LauncherState &state = m_state;
    if (m_siblings.workbenchQuitting())
        return false;
    {
        // The commit, the end of edit mode and the index the draft's bindings left are shown together.
        LauncherViewBinding::Hold hold(m_binding);
        if (commit && state.draft()) {
            // Starting from the current configuration and replacing the bindings alone keeps other
            // settings that changed while the draft was open.
            DarireriConfiguration copy = state.configuration();
            copy.bindings = state.draft()->bindings;
            if (!m_commits.commitConfiguration(std::move(copy), false))
                return false;
        }
        state.setDraft(std::nullopt);
        m_searching.rebuildIndex();
    }
    m_owner.restoreKeyFocus();
    // Edit mode was opened from the keys view's display menu: its trigger, built anew, takes the keyboard back.
    giveKeyboardToPanelControl(m_views.content, QStringLiteral("darireri-layout"));
    return true;
}

void LauncherEditModeActions::cancelBindingEdit()
{
    finishBindingEdit(false);
}

void LauncherEditModeActions::undoBindingEdit()
{
    if (m_siblings.workbenchQuitting())
        return;
    m_state.changeDraft([](BindingEditor &draft) {
        draft.undo();
        return true;
    });
    m_owner.restoreKeyFocus();
}

void LauncherEditModeActions::swapDraftBindings(const std::string &a, const std::string &b)
{
    LauncherState &state = m_state;
    if (m_siblings.workbenchQuitting() || !state.draft())
        return;
    const auto first = state.draft()->bindings.find(a);
    const auto second = state.draft()->bindings.find(b);
    // Two keys holding the same binding would trade nothing; the swap must not cost an undo step then.
    const bool same = first != state.draft()->bindings.end() && second != state.draft()->bindings.end() &&
                      first->second == second->second;
    // A bound key and an empty one still count as different, so dragging a binding onto a free key
    // goes through. The toast appears in either case.
    if (!same)
        state.changeDraft([&](BindingEditor &draft) {
            draft.swap(a, b);
            return true;
        });
    m_owner.showToast("位置已交换 · 完成后保存", false);
}

void LauncherEditModeActions::removeBinding(const std::string &key)
{
    LauncherState &state = m_state;
    if (m_siblings.workbenchQuitting())
        return;
    const auto found = m_state.editingBindings().find(key);
    if (found == m_state.editingBindings().end())
        return;
    // A copy, because `found` points into the map that the draft change or the commit is about to
    // alter, and the undo record needs the binding afterwards.
    const KeyBinding removed = found->second;

    // The keys view is built once the card is closed.
    std::optional<LauncherViewBinding::Hold> removing(std::in_place, m_binding);
    if (state.draft()) {
        // Inside a draft no removal record is written and nothing is saved; the draft's own undo
        // covers this step.
        state.changeDraft([&](BindingEditor &draft) {
            draft.remove(key);
            return true;
        });
        if (m_views.editing)
            m_views.editing->closeEditor(true);
        removing.reset();
        m_owner.showToast("已移除 · 完成后保存", false);
        return;
    }

    // Remembered beside the binding so that `undoRemoval` can restore both; an empty value makes
    // it erase the key's hot-key entry instead.
    std::optional<BindingHotKey> removedHotKey;
    if (const auto hotKeyEntry = state.configuration().bindingHotKeys.find(key);
        hotKeyEntry != state.configuration().bindingHotKeys.end())
        removedHotKey = hotKeyEntry->second;
    DarireriConfiguration copy = state.configuration();
    copy.bindings.erase(key);
    if (!m_commits.commitConfiguration(std::move(copy), false))
        return;

    // Written only after the commit succeeded, so a refused removal leaves the earlier record
    // intact. There is a single record: removing Q and then W leaves only W to undo.
    state.setLastRemoved(LauncherState::RemovedBinding{key, removed, removedHotKey});
    if (m_views.editing)
        m_views.editing->closeEditor(true);
    removing.reset();
    // The toast's action can run after the controller is gone; the guarded pointer is null by then
    // and the click does nothing.
    QPointer<DarireriController> self(&m_launcher);
    m_owner.showToast("已移除绑定", false, [self] {
        if (self)
            self->undoRemoval();
    });
}

// Puts the last removed binding back through a commit. The record is cleared only on success, so
// both failure toasts can offer a retry that still has something to restore.
bool LauncherEditModeActions::undoRemoval()
{
    LauncherState &state = m_state;
    if (m_siblings.workbenchQuitting() || !state.lastRemoved())
        return false;
    QPointer<DarireriController> self(&m_launcher);
    const auto retry = [self] {
        if (self)
            self->undoRemoval();
    };
    // If Q was removed and has since been bound to something else, the newer binding wins and the
    // record waits until Q is free again.
    if (state.configuration().bindings.contains(state.lastRemoved()->key)) {
        m_owner.showToast("这个键位已有新绑定，未覆盖。", true, retry);
        return false;
    }

    DarireriConfiguration copy = state.configuration();
    copy.bindings[state.lastRemoved()->key] = state.lastRemoved()->binding;
    if (state.lastRemoved()->hotKey)
        copy.bindingHotKeys[state.lastRemoved()->key] = *state.lastRemoved()->hotKey;
    else
        copy.bindingHotKeys.erase(state.lastRemoved()->key);
    if (!m_commits.commitConfiguration(std::move(copy), false)) {
        m_owner.showToast(state.lastSaveError().value_or("恢复失败，撤销记录已保留。"), true, retry);
        return false;
    }
    state.setLastRemoved(std::nullopt);
    m_owner.showToast("绑定已恢复", false);
    return true;
}

// Writes `binding` to `destinationKey` and clears the keys it moves away from, either in the draft
// or as a commit. Answers false while quitting, for a key outside the keyboard and for a refused
// commit.
bool LauncherEditModeActions::saveBinding(const KeyBinding &binding, const std::string &sourceKey,
                                          const std::string &destinationKey,
                                          const std::vector<std::string> &movingFromKeys)
{
    LauncherState &state = m_state;
    if (m_siblings.workbenchQuitting())
        return false;
    // A key outside the keyboard would be saved nowhere; the form keeps the user's input instead.
    if (!KeyboardLayout::isKey(destinationKey))
        return false;

    // The keys view is built once the card is closed.
    std::optional<LauncherViewBinding::Hold> saving(std::in_place, m_binding);
    if (state.draft()) {
        // `set` takes one moving key, so the first goes there and the loop handles the rest. With
        // moving keys E, R, T and destination R, `set` gets E, the loop skips R and erases T.
        const std::optional<std::string> firstMoving =
            movingFromKeys.empty() ? std::nullopt : std::optional(movingFromKeys.front());
        state.changeDraft([&](BindingEditor &draft) {
            draft.set(binding, destinationKey, firstMoving, sourceKey);
            // The further keys go in the same step: the snapshot taken above already holds them.
            for (std::size_t index = 1; index < movingFromKeys.size(); ++index)
                if (movingFromKeys[index] != destinationKey)
                    draft.bindings.erase(movingFromKeys[index]);
            return true;
        });
        if (m_views.editing)
            m_views.editing->closeEditor(true);
        saving.reset();
        m_owner.showToast("已更新草稿 · 完成后保存", false);
        return true;
    }

    DarireriConfiguration copy = state.configuration();
    // Old places are cleared before the destination is written. Editing Q into W while also moving
    // from E erases E and Q, then replaces whatever W held.
    for (const std::string &moving : movingFromKeys)
        if (moving != destinationKey)
            copy.bindings.erase(moving);
    if (sourceKey != destinationKey)
        copy.bindings.erase(sourceKey);
    copy.bindings[destinationKey] = binding;
    const LaunchTarget &target = binding.target;
    // An application known neither from the scanned list nor from earlier additions is recorded in
    // the configuration along with its binding; comparing by `id()` prevents duplicate entries.
    if (target.kind == TargetKind::app) {
        const std::string identity = target.id();
        const auto sameApplication = [&identity](const LaunchTarget &known) { return known.id() == identity; };
        if (std::none_of(copy.addedApplications.begin(), copy.addedApplications.end(), sameApplication) &&
            std::none_of(state.applications().begin(), state.applications().end(), sameApplication))
            copy.addedApplications.push_back(target);
    }
    // Returning before `closeEditor` leaves the form open with the user's input when the commit is
    // refused.
    if (!m_commits.commitConfiguration(std::move(copy), false))
        return false;
    if (m_views.editing)
        m_views.editing->closeEditor(true);
    saving.reset();
    m_owner.showToast("绑定已保存", false);
    return true;
}

// An empty key opens its card; a bound key launches its target, unless a draft is open or the
// target is missing, in which case the binding form opens.
void LauncherEditModeActions::keyTileClicked(const std::string &key, bool missing, QWidget *tile)
{
    const auto found = m_state.editingBindings().find(key);
    if (found == m_state.editingBindings().end()) {
        if (m_views.editing)
            m_views.editing->showKeyCard(key, tile);
        return;
    }
    // A target that cannot be found would only fail to launch; its form lets the user choose it again.
    if (!m_state.draft() && !missing) {
        m_owner.launch(found->second.target);
        return;
    }
    if (m_views.editing)
        m_views.editing->showBindingEditor(key, std::nullopt, std::nullopt, nullptr);
}

void LauncherEditModeActions::keyTileContextRequested(const std::string &key, QWidget *tile)
{
    if (m_views.editing)
        m_views.editing->showKeyCard(key, tile);
}

// Outside a tile the line is the editing hint during a draft and empty otherwise. Inside, it names
// the key and its binding's title, or invites a click: an unbound Q gives "键位 Q · 点击绑定".
std::string LauncherEditModeActions::keyHintLine(const std::string &key, bool inside) const
{
    if (!inside)
        return m_state.draft() ? "点击修改 · 拖动交换位置" : "";
    const auto found = m_state.editingBindings().find(key);
    return "键位 " + key + " · " + (found != m_state.editingBindings().end() ? found->second.title() : "点击绑定");
}

void LauncherEditModeActions::keyTileHovered(const std::string &key, bool inside)
{
    // The shortcut hint gives way while the pointer is on a tile and returns when it leaves.
    if (m_views.shortcutHint)
        m_views.shortcutHint->setVisible(!inside);
    if (m_views.hoverLabel)
        m_views.hoverLabel->setText(QString::fromStdString(keyHintLine(key, inside)));
}

} // namespace QuorvelDarireri
