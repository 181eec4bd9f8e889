/*
 * Edits the key bindings in two ways. During edit mode, changes collect in a draft that becomes
 * one commit when the user finishes; otherwise each change is committed at once. Removing, saving
 * and clicking a tile therefore branch on whether a draft exists. A binding removed outside the
 * draft is remembered together with its hot key, so that it can be put back. Forms are closed and
 * success is reported only after the change has been accepted.
 */
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/NativeViews/DarireriEditing.h"
#include "QuorvelDarireri/NativeViews/DarireriShortcutHint.h"

#include "ZazovoruVoda/Launcher/KeyboardLayout.h"

#include <QLabel>
#include <QPointer>
#include <algorithm>

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

// Starts from the saved bindings, replacing a draft that may already exist. Edit mode needs the
// keys view, hence the check on the actions setting and the switch away from the search view.
void DarireriController::beginBindingEdit()
{
    if (isQuitting() || !m_state.configuration().settings.actionsEnabled)
        return;
    m_state.setSearchView(false);
    m_state.setDraft(BindingEditor(m_state.configuration().bindings));
    rebuildContent();
    restoreKeyFocus();
}

bool DarireriController::finishBindingEdit(bool commit)
{
    if (isQuitting())
        return false;
    if (commit && m_state.draft()) {
        DarireriConfiguration copy = m_state.configuration();
        // Only the bindings come from the draft; everything else is the current configuration, so
        // settings changed during the edit are kept.
        copy.bindings = m_state.draft()->bindings;
        // On a refused commit the draft stays in place and edit mode continues, so the user's
        // changes are not lost.
        if (!commitConfiguration(std::move(copy), false))
            return false;
    }
    // Dropped only after the commit, which leaves the view alone as long as a draft exists. With
    // `commit` false this is where the changes are discarded.
    m_state.setDraft(std::nullopt);
    rebuildIndex();
    rebuildContent();
    restoreKeyFocus();
    return true;
}

void DarireriController::cancelBindingEdit()
{
    finishBindingEdit(false);
}

void DarireriController::undoBindingEdit()
{
    if (isQuitting())
        return;
    m_state.changeDraft([](BindingEditor &draft) {
        draft.undo();
        return true;
    });
    rebuildContent();
    restoreKeyFocus();
}

void DarireriController::swapDraftBindings(const std::string &a, const std::string &b)
{
    if (isQuitting() || !m_state.draft())
        return;
    // A key without a binding yields end(), so trading a bound key with a free one does not count
    // as the same and goes ahead.
    const auto first = m_state.draft()->bindings.find(a);
    const auto second = m_state.draft()->bindings.find(b);
    // Two keys holding the same binding would trade nothing; the swap must not cost an undo step then.
    const bool same = first != m_state.draft()->bindings.end() && second != m_state.draft()->bindings.end() &&
                      first->second == second->second;
    if (!same)
        m_state.changeDraft([&](BindingEditor &draft) {
            draft.swap(a, b);
            return true;
        });
    rebuildContent();
    showToast("位置已交换 · 完成后保存", false);
}

void DarireriController::removeBinding(const std::string &key)
{
    if (isQuitting())
        return;
    const auto found = editingBindings().find(key);
    if (found == editingBindings().end())
        return;
    // Copied out because the commit replaces the map that `found` points into, while the undo
    // record needs the binding afterwards.
    const KeyBinding removed = found->second;

    if (m_state.draft()) {
        m_state.changeDraft([&](BindingEditor &draft) {
            draft.remove(key);
            return true;
        });
        if (editing)
            editing->closeEditor(true);
        rebuildContent();
        showToast("已移除 · 完成后保存", false);
        return;
    }

    // Has to be read before the commit, which drops the hot key along with the binding; without
    // it, undo could bring back the binding alone.
    std::optional<BindingHotKey> removedHotKey;
    if (const auto hotKeyEntry = m_state.configuration().bindingHotKeys.find(key);
        hotKeyEntry != m_state.configuration().bindingHotKeys.end())
        removedHotKey = hotKeyEntry->second;
    DarireriConfiguration copy = m_state.configuration();
    copy.bindings.erase(key);
    if (!commitConfiguration(std::move(copy), false))
        return;

    // Recorded only once the removal is saved. There is one record: after removing A and then B,
    // only B can be brought back.
    m_state.setLastRemoved(RemovedBinding{key, removed, removedHotKey});
    if (editing)
        editing->closeEditor(true);
    rebuildContent();
    QPointer<DarireriController> self(this);
    showToast("已移除绑定", false, [self] {
        if (self)
            self->undoRemoval();
    });
}

bool DarireriController::undoRemoval()
{
    if (isQuitting() || !m_state.lastRemoved())
        return false;
    QPointer<DarireriController> self(this);
    const auto retry = [self] {
        if (self)
            self->undoRemoval();
    };
    // A binding made since the removal wins. The record is kept, so the offered retry works once
    // the key is free again.
    if (m_state.configuration().bindings.contains(m_state.lastRemoved()->key)) {
        showToast("这个键位已有新绑定，未覆盖。", true, retry);
        return false;
    }

    DarireriConfiguration copy = m_state.configuration();
    // Binding and hot key go back in the same commit: a hot key restored without its binding would
    // be pruned there.
    copy.bindings[m_state.lastRemoved()->key] = m_state.lastRemoved()->binding;
    if (m_state.lastRemoved()->hotKey)
        copy.bindingHotKeys[m_state.lastRemoved()->key] = *m_state.lastRemoved()->hotKey;
    else
        copy.bindingHotKeys.erase(m_state.lastRemoved()->key);
    if (!commitConfiguration(std::move(copy), false)) {
        showToast(m_state.lastSaveError().value_or("恢复失败，撤销记录已保留。"), true, retry);
        return false;
    }
    // Cleared only after success; a failed commit keeps the record for the retry.
    m_state.setLastRemoved(std::nullopt);
    rebuildContent();
    showToast("绑定已恢复", false);
    return true;
}

// Stores `binding` at `destinationKey` and frees the keys it came from, all in one step. With
// source A, destination B and moving keys A, C and B, the keys A and C end up empty and B holds
// the binding. False means nothing was saved, and the form stays open.
bool DarireriController::saveBinding(const KeyBinding &binding, const std::string &sourceKey,
                                     const std::string &destinationKey, const std::vector<std::string> &movingFromKeys)
{
    if (isQuitting())
        return false;
    // A key outside the keyboard would be saved nowhere; the form keeps the user's input instead.
    if (!KeyboardLayout::isKey(destinationKey))
        return false;

    if (m_state.draft()) {
        const std::optional<std::string> firstMoving =
            movingFromKeys.empty() ? std::nullopt : std::optional(movingFromKeys.front());
        // Everything happens inside one changeDraft call, so a move that involves several keys is
        // a single undo step.
        m_state.changeDraft([&](BindingEditor &draft) {
            draft.set(binding, destinationKey, firstMoving, sourceKey);
            // The further keys go in the same step: the snapshot taken above already holds them.
            for (std::size_t index = 1; index < movingFromKeys.size(); ++index)
                if (movingFromKeys[index] != destinationKey)
                    draft.bindings.erase(movingFromKeys[index]);
            return true;
        });
        if (editing)
            editing->closeEditor(true);
        rebuildContent();
        showToast("已更新草稿 · 完成后保存", false);
        return true;
    }

    DarireriConfiguration copy = m_state.configuration();
    for (const std::string &moving : movingFromKeys)
        if (moving != destinationKey)
            copy.bindings.erase(moving);
    if (sourceKey != destinationKey)
        copy.bindings.erase(sourceKey);
    // Replaces whatever the destination held. The erasures above skip this key, so a binding saved
    // in place is not treated as a move.
    copy.bindings[destinationKey] = binding;
    const LaunchTarget &target = binding.target;
    if (target.kind == TargetKind::app) {
        // An application unknown to both the hand-added list and the last scan is added to the
        // former; comparing by id keeps a known one from being listed twice.
        const std::string identity = target.id();
        const auto sameApplication = [&identity](const LaunchTarget &known) { return known.id() == identity; };
        if (std::none_of(copy.addedApplications.begin(), copy.addedApplications.end(), sameApplication) &&
            std::none_of(m_state.applications().begin(), m_state.applications().end(), sameApplication))
            copy.addedApplications.push_back(target);
    }
    if (!commitConfiguration(std::move(copy), false))
        return false;
    if (editing)
        editing->closeEditor(true);
    rebuildContent();
    showToast("绑定已保存", false);
    return true;
}

// A free key opens its card, and a bound one launches its target. In edit mode, or when the target
// is missing, a bound key opens the binding form instead.
void DarireriController::keyTileClicked(const std::string &key, bool missing, QWidget *tile)
{
    const auto found = editingBindings().find(key);
    if (found == editingBindings().end()) {
        if (editing)
            editing->showKeyCard(key, tile);
        return;
    }
    // A target that cannot be found would only fail to launch; its form lets the user choose it again.
    if (!m_state.draft() && !missing) {
        launch(found->second.target);
        return;
    }
    if (editing)
        editing->showBindingEditor(key, std::nullopt, std::nullopt, nullptr);
}

void DarireriController::keyTileContextRequested(const std::string &key, QWidget *tile)
{
    if (editing)
        editing->showKeyCard(key, tile);
}

// For a bound key A under the pointer the line reads "键位 A · " and the binding's title. Away from
// the tiles it is the editing hint during a draft and empty otherwise.
std::string DarireriController::keyHintLine(const std::string &key, bool inside) const
{
    if (!inside)
        return m_state.draft() ? "点击修改 · 拖动交换位置" : "";
    const auto found = editingBindings().find(key);
    return "键位 " + key + " · " + (found != editingBindings().end() ? found->second.title() : "点击绑定");
}

void DarireriController::keyTileHovered(const std::string &key, bool inside)
{
    if (shortcutHint)
        shortcutHint->setVisible(!inside);
    if (hoverLabel)
        hoverLabel->setText(QString::fromStdString(keyHintLine(key, inside)));
}

} // namespace QuorvelDarireri
