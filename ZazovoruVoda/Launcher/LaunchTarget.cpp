#include "ZazovoruVoda/Launcher/LaunchTarget.h"

#include "ZazovoruVoda/Foundation/Text.h"
#include "ZazovoruVoda/Launcher/DarireriError.h"
#include "ZazovoruVoda/Launcher/KeyboardLayout.h"
#include "ZazovoruVoda/Launcher/WebURLTemplate.h"

namespace ZazovoruVoda {
namespace {

constexpr std::size_t kMaximumNameCharacters = 256;
constexpr std::size_t kMaximumLocationCharacters = 8192;
constexpr std::size_t kMaximumIconBytes = 131072;

/// The extension of a file URL made from the path: the text after the last dot of the last component, a
/// trailing slash ignored.
std::string pathExtension(std::string_view path)
{
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    const auto slash = path.rfind('/');
    const std::string_view component = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const auto dot = component.rfind('.');
    if (dot == std::string_view::npos || dot == 0)
        return {};
    return std::string(component.substr(dot + 1));
}

} // namespace

std::string_view title(TargetKind kind)
{
    switch (kind) {
    case TargetKind::app:
        return "应用";
    case TargetKind::file:
        return "文件";
    case TargetKind::folder:
        return "文件夹";
    case TargetKind::web:
        return "网页";
    case TargetKind::shortcut:
        return "快捷指令";
    case TargetKind::tool:
        return "Quorvel 工具";
    case TargetKind::shell:
        return "Shell 脚本";
    }
    return {};
}

std::string_view symbol(TargetKind kind)
{
    switch (kind) {
    case TargetKind::app:
        return "app";
    case TargetKind::file:
        return "doc";
    case TargetKind::folder:
        return "folder";
    case TargetKind::web:
        return "globe";
    case TargetKind::shortcut:
        return "square.stack.3d.up";
    case TargetKind::tool:
        return "rectangle.3.group";
    case TargetKind::shell:
        return "terminal";
    }
    return {};
}

bool isFileSystem(TargetKind kind)
{
    return kind == TargetKind::app || kind == TargetKind::file || kind == TargetKind::folder ||
           kind == TargetKind::shell;
}

std::string LaunchTarget::id() const
{
    return std::string(rawValue(kind)) + ":" + location;
}

void LaunchTarget::validate() const
{
    if (Text::trimmed(name).empty() || Text::characterCount(name) > kMaximumNameCharacters || location.empty() ||
        Text::characterCount(location) > kMaximumLocationCharacters)
        throw DarireriError::invalidTarget("目标名称或地址无效。");
    if (iconData && iconData->size() > kMaximumIconBytes)
        throw DarireriError::invalidTarget("图标过大，请重新选择图片。");
    if (kind == TargetKind::web)
        (void)WebURLTemplate(location);
    if (isFileSystem(kind)) {
        if (location.front() != '/' || location.find('\0') != std::string::npos)
            throw DarireriError::invalidTarget("请选择有效的本地目标。");
        const std::string extension = Text::lowercased(pathExtension(location));
        if (kind == TargetKind::shell && extension != "sh")
            throw DarireriError::invalidTarget("请选择 .sh 脚本文件。");
        // Applications on Linux are desktop entries or AppImages.
        if (kind == TargetKind::app && extension != "desktop" && extension != "appimage")
            throw DarireriError::invalidTarget("请选择 .desktop 应用。");
    }
}

LaunchTarget LaunchTarget::fromJson(const Json &json, const std::string &path)
{
    const JsonObjectReader reader(json, path);
    LaunchTarget target;
    target.kind = reader.required<TargetKind>("kind");
    target.name = reader.required<std::string>("name");
    target.location = reader.required<std::string>("location");
    target.bundleIdentifier = reader.optional<std::string>("bundleIdentifier");
    target.bookmark = reader.optional<Bytes>("bookmark");
    target.iconData = reader.optional<Bytes>("iconData");
    target.iconIsCustom = reader.optional<bool>("iconIsCustom");
    target.keywords = reader.required<std::string>("keywords");
    return target;
}

Json LaunchTarget::toJson() const
{
    Json json{{"kind", encodeJson(kind)}, {"name", name}, {"location", location}, {"keywords", keywords}};
    setIfPresent(json, "bundleIdentifier", bundleIdentifier);
    setIfPresent(json, "bookmark", bookmark);
    setIfPresent(json, "iconData", iconData);
    setIfPresent(json, "iconIsCustom", iconIsCustom);
    return json;
}

KeyBinding::KeyBinding(LaunchTarget target, std::string_view alias)
    : target(std::move(target)), alias(Text::trimmed(alias))
{
}

KeyBinding KeyBinding::fromJson(const Json &json, const std::string &path)
{
    const JsonObjectReader reader(json, path);
    KeyBinding binding;
    binding.target = reader.required<LaunchTarget>("target");
    binding.alias = reader.required<std::string>("alias");
    return binding;
}

Json KeyBinding::toJson() const
{
    return Json{{"target", target.toJson()}, {"alias", alias}};
}

void BindingEditor::recordStep()
{
    history.push_back(bindings);
    if (history.size() > kHistoryLimit)
        history.erase(history.begin());
}

void BindingEditor::set(const KeyBinding &binding, const std::string &key, const std::optional<std::string> &movingFrom,
                        const std::optional<std::string> &alsoRemoving)
{
    if (!KeyboardLayout::isKey(key))
        return;
    recordStep();
    if (alsoRemoving && *alsoRemoving != key)
        bindings.erase(*alsoRemoving);
    if (movingFrom && *movingFrom != key)
        bindings.erase(*movingFrom);
    bindings[key] = binding;
}

void BindingEditor::remove(const std::string &key)
{
    if (!bindings.contains(key))
        return;
    recordStep();
    bindings.erase(key);
}

void BindingEditor::swap(const std::string &a, const std::string &b)
{
    if (a == b || !KeyboardLayout::isKey(a) || !KeyboardLayout::isKey(b))
        return;
    const auto first = bindings.find(a);
    const auto second = bindings.find(b);
    if (first == bindings.end() && second == bindings.end())
        return;
    recordStep();
    std::optional<KeyBinding> atA = first != bindings.end() ? std::optional(first->second) : std::nullopt;
    std::optional<KeyBinding> atB = second != bindings.end() ? std::optional(second->second) : std::nullopt;
    bindings.erase(a);
    bindings.erase(b);
    if (atB)
        bindings[a] = *atB;
    if (atA)
        bindings[b] = *atA;
}

void BindingEditor::undo()
{
    if (history.empty())
        return;
    bindings = std::move(history.back());
    history.pop_back();
}

} // namespace ZazovoruVoda
