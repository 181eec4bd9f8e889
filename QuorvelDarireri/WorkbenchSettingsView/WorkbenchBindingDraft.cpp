/*
 * Turns what the user typed or picked in the binding editor into a checked KeyBinding, and fills a
 * draft from an existing binding. The constructor and binding() are the two directions: one copies
 * a stored target into editable fields, the other rebuilds a target from them for the requested
 * kind. A picked target is reused where it still fits, so data that has no field survives an edit.
 * Failures leave binding() as exceptions, and the draft itself is never changed by it.
 */
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingDraft.h"

#include "QuorvelDarireri/SystemServices/TargetResolver.h"

#include "ZazovoruVoda/Foundation/Text.h"
#include "ZazovoruVoda/Launcher/DarireriError.h"
#include "ZazovoruVoda/Launcher/WebURLTemplate.h"

#include <QUrl>
#include <filesystem>
#include <system_error>

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

WorkbenchBindingDraft::WorkbenchBindingDraft(const std::optional<KeyBinding> &binding)
{
    if (!binding)
        return;
    selected = binding->target;
    location = binding->target.location;
    name = binding->target.name;
    keywords = binding->target.keywords;
    alias = binding->alias;
}

namespace {

/// The page name a web binding gets when the user left the field blank: the address's host, else "网页".
std::string workbenchBindingDraftWebName(const std::string &typedName, const std::string &address)
{
    // Trimming only decides whether the field counts as blank; a name with other characters is
    // returned exactly as typed, outer spaces included.
    if (!Text::trimmed(typedName).empty())
        return typedName;
    const QString host = QUrl(QString::fromStdString(address), QUrl::TolerantMode).host();
    if (!host.isEmpty())
        return host.toStdString();
    return "网页";
}

bool workbenchBindingDraftItemExists(const std::string &path)
{
    // The error_code overload reports an unreadable path as missing instead of throwing a
    // filesystem exception past the editor's own messages.
    std::error_code error;
    return std::filesystem::exists(path, error);
}

} // namespace

KeyBinding WorkbenchBindingDraft::binding(TargetKind kind, const TargetResolver &resolver) const
{
    const std::string address = Text::trimmed(location);
    LaunchTarget target;
    switch (kind) {
    case TargetKind::app:
        if (!selected || selected->kind != TargetKind::app)
            throw DarireriError::invalidTarget("请选择要绑定的应用。");
        if (!resolver.url(*selected))
            throw DarireriError::unavailable("应用已移动或不可访问，请重新选择。");
        target = *selected;
        break;
    case TargetKind::web: {
        // Refuses an address the launcher could never open, with the template's own sentence.
        (void)WebURLTemplate(address);
        if (selected) {
            target = *selected;
        } else {
            // Without a picked target there is no stored identity or icon to carry over, so these
            // optional fields start out empty.
            target.bundleIdentifier.reset();
            target.bookmark.reset();
            target.iconData.reset();
        }
        // A fetched icon belongs to the old address; one the user chose stays.
        if (target.location != address && target.iconIsCustom != true)
            target.iconData.reset();
        target.kind = TargetKind::web;
        target.location = address;
        target.name = workbenchBindingDraftWebName(name, address);
        break;
    }
    case TargetKind::shortcut:
    case TargetKind::tool:
        target = LaunchTarget{};
        target.kind = TargetKind::shortcut;
        target.name = address;
        target.location = address;
        break;
    case TargetKind::file:
    case TargetKind::folder:
    case TargetKind::shell:
        // An unchanged path that still resolves keeps the picked target whole. Once the address
        // differs, a new target is made from the typed path, which must be absolute and exist. The
        // empty() test comes first because front() on an empty string is undefined.
        if (selected && selected->location == address && resolver.url(*selected)) {
            target = *selected;
        } else {
            if (address.empty() || address.front() != '/' || !workbenchBindingDraftItemExists(address))
                throw DarireriError::unavailable("目标不存在或不可访问，请重新选择。");
            target = resolver.target(kind, address);
        }
        break;
    }
    // Keywords come from the field for every kind, replacing those of a reused target, and are set
    // before validate() so that it sees the finished target.
    target.keywords = keywords;
    target.validate();
    return KeyBinding(target, alias);
}

} // namespace QuorvelDarireri
