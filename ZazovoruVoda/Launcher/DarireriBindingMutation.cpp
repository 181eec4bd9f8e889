#include "ZazovoruVoda/Launcher/DarireriBindingMutation.h"

#include "ZazovoruVoda/Foundation/Text.h"
#include "ZazovoruVoda/Launcher/DarireriError.h"
#include "ZazovoruVoda/Launcher/KeyboardLayout.h"

#include <iterator>

namespace ZazovoruVoda::DarireriBindingMutation {

std::optional<std::string> duplicateApplicationKey(const KeyBinding &binding, const std::string &key,
                                                   const DarireriConfiguration &configuration)
{
    if (binding.target.kind != TargetKind::app)
        return std::nullopt;
    const std::string wanted = std::string(rawValue(TargetKind::app)) + ":" + binding.target.location;
    for (const auto &candidate : KeyboardLayout::keys()) {
        if (candidate == key)
            continue;
        const auto it = configuration.bindings.find(candidate);
        if (it != configuration.bindings.end() && it->second.target.id() == wanted)
            return candidate;
    }
    return std::nullopt;
}

DarireriConfiguration replacing(const std::optional<KeyBinding> &binding, const std::string &key,
                                const DarireriConfiguration &configuration, bool movingDuplicate)
{
    if (!KeyboardLayout::isKey(key))
        throw DarireriError::invalidTarget("不支持这个键位。");

    DarireriConfiguration copy = configuration;
    if (!binding) {
        copy.bindings.erase(key);
    } else {
        binding->target.validate();
        if (Text::characterCount(binding->alias) > DarireriConfiguration::kMaximumAliasCharacters)
            throw DarireriError::invalidTarget("显示名称最多 64 个字符。");
        if (const auto other = duplicateApplicationKey(*binding, key, configuration)) {
            if (!movingDuplicate)
                throw DarireriError::invalidTarget("这个应用已绑定在 " + *other + "，需要确认移动。");
            // The application ends on exactly this key: every other key that holds it is freed, not only the first.
            for (auto held = other; held; held = duplicateApplicationKey(*binding, key, copy))
                copy.bindings.erase(*held);
        }
        copy.bindings[key] = *binding;
    }

    std::erase_if(copy.bindingHotKeys, [&](const auto &entry) { return !copy.bindings.contains(entry.first); });

    copy.validate();
    return copy;
}

} // namespace ZazovoruVoda::DarireriBindingMutation
