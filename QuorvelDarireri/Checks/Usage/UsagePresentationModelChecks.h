#pragma once

#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include <QStringList>
#include <filesystem>
#include <functional>

namespace QuorvelDarireri {

class UsageCategoryEditor;

/// The self-check suite of the usage cards' display choices: the real `UsagePresentationModel` on folders of its
/// own in a temporary fixture root, so that it reads and writes its real "display-preferences.json" and icon
/// folder. A fresh and a legacy document, the registration of sources with their first-seen times, categories with
/// one pinyin-aware order, the filter, deletion and restart, the category editor (a new category moves, "uncategorized"
/// stays last), custom icons (scaled, stripped of their text chunks, oversized, malformed and linked inputs refused)
/// and a damaged document that blocks every write and keeps its bytes. No window, no model of the running program.
/// Prints one line per check and "Usage presentation checks: " with its counts last; a fixture step that fails records
/// one "presentation fixture failed: " check and ends the scenarios. The usage-page suite nests it by its registry
/// name.
class UsagePresentationModelChecks
{
public:
    static constexpr const char *suiteName = "UsagePresentationModelChecks.run";

    struct Options
    {
        /// Where the fixture root is made; the checks' temporary folder when empty.
        std::filesystem::path temporaryFolder;
        /// Runs on the managed icon file right after the picked picture was imported; a test plants a fault here
        /// (an icon that kept the picture's text chunks).
        std::function<void(const std::filesystem::path &managedIcon)> afterIconImport;
        /// Runs on the category editor right after its new category was moved up; a test plants a fault here (an
        /// editor that lost "uncategorized").
        std::function<void(UsageCategoryEditor &editor)> afterCategoryMove;
        /// Runs on the damaged document right after the damaged model was asked to write; a test plants a fault
        /// here (a model that rewrote the document it could not read).
        std::function<void(const std::filesystem::path &document)> afterDamagedWrite;
    };

    static void run(CheckCounts &counts, const QStringList &arguments);
    static CheckCounts runWith(const Options &options);
};

} // namespace QuorvelDarireri
