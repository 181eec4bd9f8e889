#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/NativeViews/DarireriEditing.h"
#include "QuorvelDarireri/NativeViews/DarireriShortcutHint.h"

#include "ZazovoruVoda/Launcher/KeyboardLayout.h"

#include <QLabel>
#include <QPointer>
#include <algorithm>

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

void DarireriController::beginBindingEdit()
{
    if (isQuitting() || !m_configuration.settings.actionsEnabled)
        return;
    searchView = false;
    draft = BindingEditor(m_configuration.bindings);
    rebuildContent();
    restoreKeyFocus();
}

bool DarireriController::finishBindingEdit(bool commit)
{
    if (isQuitting())
        return false;
    if (commit && draft) {
        DarireriConfiguration copy = m_configuration;
        copy.bindings = draft->bindings;
        if (!commitConfiguration(std::move(copy), false))
            return false;
    }
    draft.reset();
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
    if (draft)
        draft->undo();
    rebuildContent();
    restoreKeyFocus();
}

void DarireriController::swapDraftBindings(const std::string &a, const std::string &b)
{
    if (isQuitting() || !draft)
        return;
    const auto first = draft->bindings.find(a);
    const auto second = draft->bindings.find(b);
    // Two keys holding the same binding would trade nothing; the swap must not cost an undo step then.
    const bool same =
        first != draft->bindings.end() && second != draft->bindings.end() && first->second == second->second;
    if (!same)
        draft->swap(a, b);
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
    const KeyBinding removed = found->second;

    if (draft) {
        draft->remove(key);
        if (editing)
            editing->closeEditor(true);
        rebuildContent();
        showToast("已移除 · 完成后保存", false);
        return;
    }

    std::optional<BindingHotKey> removedHotKey;
    if (const auto hotKeyEntry = m_configuration.bindingHotKeys.find(key);
        hotKeyEntry != m_configuration.bindingHotKeys.end())
        removedHotKey = hotKeyEntry->second;
    DarireriConfiguration copy = m_configuration;
    copy.bindings.erase(key);
    if (!commitConfiguration(std::move(copy), false))
        return;

    lastRemoved = RemovedBinding{key, removed, removedHotKey};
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
    if (isQuitting() || !lastRemoved)
        return false;
    QPointer<DarireriController> self(this);
    const auto retry = [self] {
        if (self)
            self->undoRemoval();
    };
    if (m_configuration.bindings.contains(lastRemoved->key)) {
        showToast("这个键位已有新绑定，未覆盖。", true, retry);
        return false;
    }

    DarireriConfiguration copy = m_configuration;
    copy.bindings[lastRemoved->key] = lastRemoved->binding;
    if (lastRemoved->hotKey)
        copy.bindingHotKeys[lastRemoved->key] = *lastRemoved->hotKey;
    else
        copy.bindingHotKeys.erase(lastRemoved->key);
    if (!commitConfiguration(std::move(copy), false)) {
        showToast(lastSaveError.value_or("恢复失败，撤销记录已保留。"), true, retry);
        return false;
    }
    lastRemoved.reset();
    rebuildContent();
    showToast("绑定已恢复", false);
    return true;
}

bool DarireriController::saveBinding(const KeyBinding &binding, const std::string &sourceKey,
                                     const std::string &destinationKey, const std::vector<std::string> &movingFromKeys)
{
    if (isQuitting())
        return false;
    // A key outside the keyboard would be saved nowhere; the form keeps the user's input instead.
    if (!KeyboardLayout::isKey(destinationKey))
        return false;

    if (draft) {
        const std::optional<std::string> firstMoving =
            movingFromKeys.empty() ? std::nullopt : std::optional(movingFromKeys.front());
        draft->set(binding, destinationKey, firstMoving, sourceKey);
        // The further keys go in the same step: the snapshot taken above already holds them.
        for (std::size_t index = 1; index < movingFromKeys.size(); ++index)
            if (movingFromKeys[index] != destinationKey)
                draft->bindings.erase(movingFromKeys[index]);
        if (editing)
            editing->closeEditor(true);
        rebuildContent();
        showToast("已更新草稿 · 完成后保存", false);
        return true;
    }

    DarireriConfiguration copy = m_configuration;
    for (const std::string &moving : movingFromKeys)
        if (moving != destinationKey)
            copy.bindings.erase(moving);
    if (sourceKey != destinationKey)
        copy.bindings.erase(sourceKey);
    copy.bindings[destinationKey] = binding;
    const LaunchTarget &target = binding.target;
    if (target.kind == TargetKind::app) {
        const std::string identity = target.id();
        const auto sameApplication = [&identity](const LaunchTarget &known) { return known.id() == identity; };
        if (std::none_of(copy.addedApplications.begin(), copy.addedApplications.end(), sameApplication) &&
            std::none_of(applications.begin(), applications.end(), sameApplication))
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

void DarireriController::keyTileClicked(const std::string &key, bool missing, QWidget *tile)
{
    const auto found = editingBindings().find(key);
    if (found == editingBindings().end()) {
        if (editing)
            editing->showKeyCard(key, tile);
        return;
    }
    // A target that cannot be found would only fail to launch; its form lets the user choose it again.
    if (!draft && !missing) {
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

std::string DarireriController::keyHintLine(const std::string &key, bool inside) const
{
    if (!inside)
        return draft ? "点击修改 · 拖动交换位置" : "";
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
