#pragma once

#include <memory>

namespace QuorvelDarireri {

class ApplicationFolders;
class DarireriEditing;
class FileBookmarking;
class FileChooser;
class FileCreationDates;
class FileManagerRevealing;
class HotKeyRegistry;
class ProcessSpawning;
class UrlOpening;

/// Stand-ins for platform services a launcher controller was made without (a self-check controller, a test):
/// hot keys are refused as on a machine without a display, no application folder exists, nothing starts or
/// opens, nothing is revealed, no file has a creation date, and no card opens. They keep the controller's
/// operations free of null checks.
class DarireriFallbackServices
{
public:
    DarireriFallbackServices();
    ~DarireriFallbackServices();

    HotKeyRegistry &hotKeyRegistry();
    const ApplicationFolders &applicationFolders() const;
    ProcessSpawning &processSpawner();
    UrlOpening &urlOpener();
    FileManagerRevealing &fileManager();
    FileBookmarking &fileBookmarks();
    const FileCreationDates &fileCreationDates() const;

    /// A card host that opens nothing and holds nothing.
    static std::unique_ptr<DarireriEditing> makeNoEditing();
    /// A file chooser that shows no dialog: every request is answered as cancelled, on a later turn.
    static std::unique_ptr<FileChooser> makeNoFileChooser();

private:
    struct Services;
    std::unique_ptr<Services> m_services;
};

} // namespace QuorvelDarireri
