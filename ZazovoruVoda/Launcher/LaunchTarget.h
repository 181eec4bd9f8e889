#pragma once

#include "ZazovoruVoda/Foundation/Base64.h"
#include "ZazovoruVoda/Foundation/Json.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ZazovoruVoda {

/// What a launch target is. Stored by raw value.
enum class TargetKind { app, file, folder, web, shortcut, tool, shell };

template <> struct EnumCases<TargetKind>
{
    static constexpr std::array<std::pair<TargetKind, std::string_view>, 7> values{{
        {TargetKind::app, "app"},
        {TargetKind::file, "file"},
        {TargetKind::folder, "folder"},
        {TargetKind::web, "web"},
        {TargetKind::shortcut, "shortcut"},
        {TargetKind::tool, "tool"},
        {TargetKind::shell, "shell"},
    }};
};

/// The kind's user-interface name ("应用", "文件" ...).
std::string_view title(TargetKind kind);
/// The name of the symbol image that stands for the kind ("app", "doc", "folder" ...).
std::string_view symbol(TargetKind kind);
/// True for the kinds whose location is a local path: app, file, folder, shell.
bool isFileSystem(TargetKind kind);

/// The one thing a launcher key, a search result or an application tile opens. On Linux an `app` target's
/// location is a `.desktop` entry or an `.AppImage` file.
struct LaunchTarget
{
    TargetKind kind = TargetKind::app;
    std::string name;
    /// Absolute path (file-system kinds), web address template (web), shortcut name, or the tool's name.
    std::string location;
    std::optional<std::string> bundleIdentifier;
    std::optional<Bytes> bookmark;
    std::optional<Bytes> iconData;
    std::optional<bool> iconIsCustom;
    /// Extra words the search matches against.
    std::string keywords;

    /// The identity in lists: the kind's raw value, a colon and the location ("app:/usr/share/applications/x.desktop").
    std::string id() const;
    /// Throws the first failing rule as `DarireriError::invalidTarget`; never looks at the item itself.
    void validate() const;

    static LaunchTarget fromJson(const Json &json, const std::string &path);
    Json toJson() const;

    friend bool operator==(const LaunchTarget &, const LaunchTarget &) = default;
};

/// A launch target on one of the 38 launcher keys, with an optional display alias.
struct KeyBinding
{
    LaunchTarget target;
    /// Empty when the user chose none.
    std::string alias;

    KeyBinding() = default;
    /// Trims white space and line breaks off the alias (reading from JSON keeps it exactly as stored).
    KeyBinding(LaunchTarget target, std::string_view alias);

    /// The alias when it is not empty, else the target's name.
    const std::string &title() const { return alias.empty() ? target.name : alias; }

    static KeyBinding fromJson(const Json &json, const std::string &path);
    Json toJson() const;

    friend bool operator==(const KeyBinding &, const KeyBinding &) = default;
};

/// Collects edits of the bindings with a bounded undo history. Operations that do not apply change nothing.
struct BindingEditor
{
    static constexpr std::size_t kHistoryLimit = 100;

    std::map<std::string, KeyBinding> bindings;
    /// Earlier states of `bindings`, oldest first.
    std::vector<std::map<std::string, KeyBinding>> history;

    BindingEditor() = default;
    explicit BindingEditor(std::map<std::string, KeyBinding> initial) : bindings(std::move(initial)) {}

    void set(const KeyBinding &binding, const std::string &key, const std::optional<std::string> &movingFrom = {},
             const std::optional<std::string> &alsoRemoving = {});
    void remove(const std::string &key);
    void swap(const std::string &a, const std::string &b);
    void undo();

    friend bool operator==(const BindingEditor &, const BindingEditor &) = default;

private:
    void recordStep();
};

} // namespace ZazovoruVoda
