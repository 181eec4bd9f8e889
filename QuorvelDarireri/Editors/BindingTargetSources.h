#pragma once

namespace QuorvelDarireri {

/// Where a binding form's targets come from: the Shortcuts list, the open panels that pick a file, a scan folder
/// or an icon file, and the web icon fetch. Made by the form for its kind; cancelled when the form closes. Every
/// callback it starts holds the form weakly.
class BindingTargetSources
{
public:
    virtual ~BindingTargetSources() = default;

    /// Loads the kind's choices (the Shortcuts tool's list); applications come from the owner's index.
    virtual void loadChoices() = 0;
    /// The open panel that picks a target of the form's kind from disk; a pick is saved at once.
    virtual void pickTargetFromDisk() = 0;
    /// The open panel that adds a scan folder (application kind).
    virtual void chooseScanFolder() = 0;
    /// After each committed change of the web address: fetch the site's icon half a second later.
    virtual void scheduleIconFetch() = 0;
    /// Shows the form's web icon, or the placeholder.
    virtual void refreshIconImage() = 0;
    /// The open panel that picks a custom web icon file ("上传图标").
    virtual void chooseIconFile() = 0;
    /// Cancels the Shortcuts load and the icon fetch.
    virtual void cancelPendingWork() = 0;
};

} // namespace QuorvelDarireri
