#pragma once

#include "QuorvelDarireri/WorkbenchShell/WorkbenchModuleDescriptor.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchShellModule.h"

#include <filesystem>
#include <memory>

namespace QuorvelDarireri {

class FileChooserMaking;
class UsagePresentationModel;
class UsagePresentationGlanceSource;

/// The usage cards' display choices in the workbench shell: the presentation model on
/// `<workbench folder>/UsagePresentation`, made early so every usage view finds it, with a file chooser of its own
/// for custom icons, made on first use.
class UsagePresentationModule final : public WorkbenchShellModule
{
public:
    static WorkbenchModuleDescriptor descriptor();

    /// `choosers` makes the icon chooser at the first pick; none: every pick answers as cancelled.
    UsagePresentationModule(const std::filesystem::path &directory, FileChooserMaking *choosers);
    ~UsagePresentationModule() override;

    UsagePresentationModel &model() const;
    /// What the home, the Mini and the island show of this module.
    UsagePresentationGlanceSource &glance() const;

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

} // namespace QuorvelDarireri
