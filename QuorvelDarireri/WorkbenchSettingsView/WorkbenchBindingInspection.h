#pragma once

#include "ZazovoruVoda/Launcher/LaunchTarget.h"

#include <QUuid>
#include <functional>
#include <optional>
#include <string>

namespace QuorvelDarireri {

/// A mailbox of callbacks through which a driver outside the views (the launcher settings self-checks, the tests)
/// works a live binding manager and its open editor as a user would, without pointer events. The manager fills
/// `openKey` while it is on screen; an editor fills the seven others while it is on screen; each empties what it
/// filled when it goes. A callback that is empty means its view is not on screen. The product passes none.
/// Main thread only.
struct WorkbenchBindingInspection
{
    /// What an open editor reports of itself.
    struct Snapshot
    {
        /// One value for the whole life of one editor, a new one for each newly opened editor.
        QUuid id;
        std::string key;
        ZazovoruVoda::TargetKind kind = ZazovoruVoda::TargetKind::app;
        /// The current draft's location as typed or chosen, untrimmed.
        std::string location;
        bool dirty = false;

        friend bool operator==(const Snapshot &, const Snapshot &) = default;
    };

    /// Opens the editor of a key when it is one of the 38 launcher keys (installed by the manager).
    std::function<void(const std::string &)> openKey;
    std::function<Snapshot()> readEditor;
    /// The web group and kind, as the group control does.
    std::function<void()> selectWeb;
    /// Types into the current draft's address or path field.
    std::function<void(const std::string &)> writeLocation;
    /// The editor's close request: ignored while a file chooser is open; closes a clean editor, asks about a dirty one.
    std::function<void()> closeEditor;
    std::function<void()> continueEditing;
    std::function<void()> discardChanges;
    /// Validates and saves as the Save button does.
    std::function<void()> saveEditor;

    /// Empties the seven editor callbacks; `openKey` belongs to the manager and stays.
    void clearEditorCallbacks()
    {
        readEditor = {};
        selectWeb = {};
        writeLocation = {};
        closeEditor = {};
        continueEditing = {};
        discardChanges = {};
        saveEditor = {};
    }
    /// The same, under the name the launcher settings checks use.
    void clearEditorHooks() { clearEditorCallbacks(); }

    /// Whether every callback, `openKey` included, is empty.
    bool isEmpty() const
    {
        return !openKey && !readEditor && !selectWeb && !writeLocation && !closeEditor && !continueEditing &&
               !discardChanges && !saveEditor;
    }
};

} // namespace QuorvelDarireri
