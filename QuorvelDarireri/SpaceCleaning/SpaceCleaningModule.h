#pragma once

#include "QuorvelDarireri/WorkbenchShell/WorkbenchModuleDescriptor.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchShellModule.h"

#include <QString>
#include <filesystem>
#include <functional>
#include <memory>

class QWidget;

namespace QuorvelDarireri {

class UrlOpening;

class CleaningHistorySearchModel;
class SpaceCleaningModel;
struct SpaceCleaningServices;

/// The space-cleaning module in the workbench shell: builds the Trash mover, the two workers, the readers of running
/// programs and the folder dialog on this machine, the model on `<workbench folder>/SpaceCleaning`, and passes the
/// shell's visibility, dialog guard, unapplied scope, reset, quit and shutdown on to the model.
class SpaceCleaningModule final : public WorkbenchShellModule
{
public:
    static WorkbenchModuleDescriptor descriptor();

    /// The production services over the user's home folder.
    SpaceCleaningModule(const std::filesystem::path &directory, const std::filesystem::path &homeDirectory);
    /// A module over services the caller made (tests and self-checks); the caller keeps them alive.
    SpaceCleaningModule(const std::filesystem::path &directory, const std::filesystem::path &homeDirectory,
                        SpaceCleaningServices services);
    ~SpaceCleaningModule() override;

    SpaceCleaningModel &model() const;
    /// The history page's search over the model's batches, kept in step with them; its dates are spelled in the
    /// zone `setHistoryTimeZone` last gave (the workbench context's), the system's until then.
    CleaningHistorySearchModel &historySearch() const;
    const std::string &historyTimeZone() const;
    void setHistoryTimeZone(std::string timeZoneIdentifier);
    /// How an item's preview is shown over the host window (the cleaning page's dialog); until one is set, a
    /// preview opens the file in the desktop's default application.
    using PreviewPresenter = std::function<void(const QString &path, UrlOpening &opener, QWidget *host)>;
    void setPreviewPresenter(PreviewPresenter presenter);

    void updateVisibility(const WorkbenchModuleVisibility &visibility) override;
    bool hasOpenDialog() const override;
    std::optional<QString> unsavedWorkMessage() const override;
    void resetToRoot(ZazovoruVoda::WorkbenchRoute requested) override;
    /// Finishes the scan or the item in flight with its durable record; never fails.
    void prepareForQuit(std::function<void(std::optional<QString> error)> done) override;
    void resumeAfterCancelledQuit() override;
    void shutdown() override;

private:
    void followHistory();
    /// Hands the batches to the search again when they or the zone changed.
    void refreshHistorySearch(bool force);

    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

} // namespace QuorvelDarireri
