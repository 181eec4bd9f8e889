/*
 * Keeps a check run within its own folders, with fakes that refuse and with a lock file that tells
 * folders in use from abandoned ones. The lock belongs to an open descriptor, so the system drops
 * it when the process ends, even after a crash. An evidence folder named here holds such a lock
 * until its own pruning is over, and pruning takes a neighbour's lock before deleting that
 * neighbour. The window closer is separate and ends the model, the window and the launcher's parts
 * in that order.
 */
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningNativeFixtures.h"

#include "QuorvelDarireri/Fixtures/FakeAIQuotaNotifications.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/SystemServices/GlobalBindingHotKeys.h"
#include "QuorvelDarireri/SystemServices/GlobalHotKey.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchCancelWindow.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchWindowController.h"

#include "ZazovoruVoda/Fixtures/FakeCalendarSystem.h"
#include "ZazovoruVoda/Fixtures/FakeReminderNotifications.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QString>
#include <QUuid>
#include <utility>

namespace QuorvelDarireri {

namespace {

std::string upperUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
}

// The length test keeps out the braced form, 38 characters long, which QUuid would also accept.
// Text that does not parse gives a null UUID and is turned down.
bool isUuidText(const std::string &text)
{
    return text.size() == 36 && !QUuid::fromString(QString::fromStdString(text)).isNull();
}

} // namespace

std::unique_ptr<ZazovoruVoda::FakeSpaceCleaningFileOperator>
SpaceCleaningFixtureTrash::make(std::filesystem::path root, std::filesystem::path destination)
{
    using Fake = ZazovoruVoda::FakeSpaceCleaningFileOperator;
    auto trash = std::make_unique<Fake>(std::move(root), std::move(destination));
    trash->naming = Fake::TrashNaming::uuidAndName;
    trash->trashBelowRoot = true;
    trash->marksFolders = true;
    trash->simulatorBehaviour = Fake::SimulatorBehaviour::notHandled;
    // Throws instead of returning, so the caller cannot carry on as if the refused path had been
    // dealt with.
    trash->refuse = [](const ZazovoruVoda::SpaceCleaningURL &) {
        throw SpaceCleaningFixtureError("fixture cannot touch a nonfixture path");
    };
    return trash;
}

std::shared_ptr<ZazovoruVoda::FakeCalendarSystem> SpaceCleaningFixtureFakes::calendar()
{
    // No writable calendar: an event is refused as the store refuses it; reminder writes name the fixture.
    return std::make_shared<ZazovoruVoda::FakeCalendarSystem>(ZazovoruVoda::CalendarAccess::denied, kRefusal, kRefusal);
}

std::shared_ptr<ZazovoruVoda::FakeReminderNotifications> SpaceCleaningFixtureFakes::calendarNotifications()
{
    return std::make_shared<ZazovoruVoda::FakeReminderNotifications>(ZazovoruVoda::CalendarAccess::denied, false);
}

void SpaceCleaningFixtureFakes::isolate(FakeAIQuotaNotifications &notifications)
{
    notifications.permission = ZazovoruVoda::AIQuotaNotificationPermission::denied;
    notifications.answer = ZazovoruVoda::AIQuotaNotificationPermission::denied;
    notifications.failure = QString::fromUtf8(kRefusal);
}

// Does not throw: when the file cannot be opened or another holder has the lock, the object simply
// holds nothing.
SpaceCleaningCheckLock::SpaceCleaningCheckLock(const std::filesystem::path &folder)
{
    // O_NOFOLLOW makes the call fail if the lock file is a symbolic link. O_CLOEXEC keeps the
    // descriptor out of programs started from here, which would otherwise hold the lock on after
    // this process has closed it.
    const int descriptor = ::open((folder / kFileName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0)
        return;
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        ::close(descriptor);
        return;
    }
    m_descriptor = descriptor;
}

SpaceCleaningCheckLock::~SpaceCleaningCheckLock()
{
    release();
}

SpaceCleaningCheckLock::SpaceCleaningCheckLock(SpaceCleaningCheckLock &&other) noexcept
    : m_descriptor(std::exchange(other.m_descriptor, -1))
{
}

SpaceCleaningCheckLock &SpaceCleaningCheckLock::operator=(SpaceCleaningCheckLock &&other) noexcept
{
    // The old lock is let go first, or its descriptor would leak. Without the self test, moving an
    // object onto itself would drop the very lock it should keep.
    if (this != &other) {
        release();
        m_descriptor = std::exchange(other.m_descriptor, -1);
    }
    return *this;
}

void SpaceCleaningCheckLock::release()
{
    // Closing the descriptor gives up the lock, while the lock file stays on disk. The stored -1
    // makes a second call, such as the one from the destructor, do nothing.
    if (m_descriptor >= 0)
        ::close(std::exchange(m_descriptor, -1));
}

SpaceCleaningCheckEvidence::SpaceCleaningCheckEvidence(const std::optional<std::filesystem::path> &overridePath,
                                                       std::filesystem::path temporary)
    : m_temporary(std::move(temporary))
{
    // A folder given from outside is used as it is, neither created nor locked here. m_temporary
    // is set all the same, because pruneStale searches it in both cases.
    if (overridePath) {
        m_url = *overridePath;
        return;
    }
    m_url = m_temporary / (std::string(kEvidencePrefix) + upperUuid());
    std::error_code ignored;
    // Has to come before the lock, whose file is created inside this folder. An error here is not
    // reported and leaves the object without a lock.
    std::filesystem::create_directories(m_url, ignored);
    m_lock = SpaceCleaningCheckLock(m_url);
}

// Deletes abandoned run folders directly under the temporary folder and returns how many went
// completely. A folder with a lock file is judged by its lock, one without by its age.
std::int64_t SpaceCleaningCheckEvidence::pruneStale(const std::string &otherPrefix, const std::filesystem::path &spared,
                                                    std::filesystem::file_time_type now)
{
    std::int64_t removed = 0;
    std::error_code error;
    // Compares spelling only: dots and doubled separators are evened out, but symbolic links are
    // not resolved.
    const auto normal = [](const std::filesystem::path &path) { return path.lexically_normal().string(); };
    const std::string own = normal(m_url);
    const std::string excluded = normal(spared);
    std::filesystem::directory_iterator entries(m_temporary, error);
    // If the temporary folder cannot be opened, the error is already set, the body does not run
    // and the result is 0.
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::filesystem::path candidate = entries->path();
        const std::string name = candidate.filename().string();
        std::string rest;
        if (name.starts_with(kEvidencePrefix))
            rest = name.substr(std::string_view(kEvidencePrefix).size());
        else if (name.starts_with(otherPrefix))
            rest = name.substr(otherPrefix.size());
        else
            continue;
        // The rest of the name must be a UUID, so a folder that merely shares a prefix stays. The
        // caller's workspace has to be excluded by name, since its lock is already released when
        // tearDown calls this.
        if (!isUuidText(rest) || normal(candidate) == own || normal(candidate) == excluded)
            continue;
        std::error_code statError;
        // Looks at the entry itself and not at a link's target, so a link to a directory is
        // skipped.
        const auto status = std::filesystem::symlink_status(candidate, statError);
        if (statError || std::filesystem::is_symlink(status) || !std::filesystem::is_directory(status))
            continue;
        // Opened without O_CREAT, so looking at a folder does not give it a lock file. A folder
        // that has none goes on to the age test below.
        const int descriptor =
            ::open((candidate / SpaceCleaningCheckLock::kFileName).c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        if (descriptor >= 0) {
            // Removed while the lock is ours, so a run starting now cannot take it over half-deleted.
            if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
                std::error_code removeError;
                std::filesystem::remove_all(candidate, removeError);
                removed += removeError ? 0 : 1;
            }
            ::close(descriptor);
            // A folder whose lock is held elsewhere stays, however old it is.
            continue;
        }
        const auto modified = std::filesystem::last_write_time(candidate, statError);
        if (statError)
            continue;
        // The time is that of the folder itself, and an age of exactly kStaleSeconds already
        // counts as stale. A time in the future gives a negative age, so the folder stays.
        if (now - modified >= std::chrono::seconds(kStaleSeconds)) {
            std::error_code removeError;
            std::filesystem::remove_all(candidate, removeError);
            removed += removeError ? 0 : 1;
        }
    }
    // Held through the whole scan so that another run cannot prune this evidence meanwhile.
    // Afterwards a later run may remove it.
    m_lock.release();
    return removed;
}

// Accepts null for each argument, so it can close a stack that was only partly built.
void closeSpaceCleaningFixtureWindow(WorkbenchAppModel *model, WorkbenchWindowController *windowController,
                                     DarireriController *launcher)
{
    if (model)
        model->shutdown();
    if (windowController)
        if (QWidget *window = windowController->window()) {
            window->hide();
            window->close();
        }
    if (!launcher)
        return;
    if (launcher->views().panel) {
        launcher->views().panel->hide();
        launcher->views().panel->close();
    }
    if (launcher->services().hotKey)
        launcher->services().hotKey->unregister();
    if (launcher->services().bindingHotKeys)
        launcher->services().bindingHotKeys->unregisterAll();
    // Detaches the workbench from the launcher last, when the window is closed and none of the
    // pointers is needed here any more.
    launcher->siblings().replaceWorkbench(nullptr);
}

} // namespace QuorvelDarireri
