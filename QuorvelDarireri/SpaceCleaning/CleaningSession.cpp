/*
 * Holds the mutable state that the cleaning models share and turns its changes into the owner's
 * `changed` signal. Setters store the new value first and announce last, so a listener that reads
 * back during the signal sees the new state. An operation enters through `setTask` and leaves
 * through `finishTask`, which keep `work` in step with `task`.
 */
#include "QuorvelDarireri/SpaceCleaning/CleaningSession.h"

#include "QuorvelDarireri/Platform/FileManagerRevealing.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModel.h"

#include <utility>

namespace QuorvelDarireri {

// `this->services` is needed because the parameter of that name has already been moved from. The
// executor pointer shares no ownership, so the executor must outlive `work`.
CleaningSession::CleaningSession(SpaceCleaningModel &owner, SpaceCleaningServices services,
                                 std::filesystem::path dataDirectory, std::filesystem::path homeDirectory)
    : owner(owner), services(std::move(services)), dataDirectory(std::move(dataDirectory)),
      homeDirectory(std::move(homeDirectory)), cancellation(std::make_shared<SpaceCleaningCancellation>()),
      runtime(std::make_shared<SpaceCleaningRuntimeContext>()), alive(std::make_shared<bool>(true)),
      work(owner, std::shared_ptr<ZazovoruVoda::SerialExecutor>(std::shared_ptr<void>(), this->services.workExecutor))
{
}

void CleaningSession::announce() const
{
    Q_EMIT owner.changed();
}

ZazovoruVoda::Date CleaningSession::now() const
{
    return ZazovoruVoda::nowOn(services.clock);
}

ZazovoruVoda::SpaceCleaningEnvironment CleaningSession::placesEnvironment() const
{
    return services.environment;
}

void CleaningSession::setMessage(std::optional<std::string> newMessage)
{
    message = std::move(newMessage);
    revealNoticeScreen.reset();
    announce();
}

void CleaningSession::revealPath(const std::string &path)
{
    // The file manager answers later; the page may be gone by then.
    services.revealer->reveal(path, [model = QPointer<SpaceCleaningModel>(&owner), this, path](bool revealed) {
        // The owner holds this session, so `this` may be used only after `model` proves non-null.
        if (!model || revealed)
            return;
        if (revealFailureNotice) {
            revealFailureNotice(FileManagerRevealing::unavailableMessage(path));
        } else {
            message = FileManagerRevealing::unavailableMessage(path);
            revealNoticeScreen = screen;
            announce();
        }
    });
}

void CleaningSession::setTask(std::shared_ptr<SpaceCleaningTask> newTask)
{
    // Only a change between none and some reaches `work`; replacing one running task by another
    // calls neither `begin` nor `finish`.
    if (newTask && !task)
        work.begin();
    else if (!newTask && task)
        work.finish();
    task = std::move(newTask);
    announce();
}

void CleaningSession::finishTask(const std::shared_ptr<SpaceCleaningTask> &finished)
{
    // A task that was already replaced is still finished, but does not clear its successor.
    if (task == finished)
        setTask(nullptr);
    finished->finish();
}

std::shared_ptr<SpaceCleaningCancellation> CleaningSession::installCancellation()
{
    cancellation = std::make_shared<SpaceCleaningCancellation>();
    return cancellation;
}

} // namespace QuorvelDarireri
