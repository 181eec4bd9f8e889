/*
 * Supplies implementations of the platform interfaces that do no platform work: a request is
 * answered with an error status, an exception, false or an empty result. Seven of them live
 * together in Services and are lent out by reference, while the file chooser and the card host are
 * made anew for each caller, who owns them. Callbacks are still answered, so a caller waiting on
 * one can carry on; the chooser alone answers later, from the event loop, and drops the answer if
 * cancelled first.
 */
#include "QuorvelDarireri/Launcher/DarireriFallbackServices.h"

#include "QuorvelDarireri/NativeViews/DarireriEditing.h"
#include "QuorvelDarireri/Platform/ApplicationFolders.h"
#include "QuorvelDarireri/Platform/FileBookmarking.h"
#include "QuorvelDarireri/Platform/FileChooser.h"
#include "QuorvelDarireri/Platform/FileCreationDates.h"
#include "QuorvelDarireri/Platform/FileManagerRevealing.h"
#include "QuorvelDarireri/Platform/HotKeyRegistry.h"
#include "QuorvelDarireri/Platform/ProcessSpawning.h"
#include "QuorvelDarireri/Platform/ProcessStartError.h"
#include "QuorvelDarireri/Platform/UrlOpening.h"

#include <QObject>
#include <QTimer>
#include <cerrno>

namespace QuorvelDarireri {

namespace {

// The reference argument is left untouched on refusal, so a caller must look at the status before
// using it.
class FallbackHotKeyRegistry final : public HotKeyRegistry
{
public:
    std::int32_t registerHotKey(const ZazovoruVoda::BindingHotKey &, HotKeyIdentifier, HotKeyReference &) override
    {
        return HotKeyStatus::eventInternalErr;
    }
    void unregisterHotKey(HotKeyReference) override {}
};

class FallbackApplicationFolders final : public ApplicationFolders
{
public:
    std::vector<std::string> desktopEntryFolders() const override { return {}; }
    std::vector<std::string> appImageFolders() const override { return {}; }
    std::vector<std::string> executableSearchPath() const override { return {}; }
};

// A failed start is reported by exception, with the executable and ENOSYS (function not
// implemented), so callers need a catch rather than a null check on the returned process.
class FallbackProcessSpawner final : public ProcessSpawning
{
public:
    std::unique_ptr<SpawnedProcess> startCaptured(const ProcessLaunch &launch) override
    {
        throw ProcessStartError(launch.executable, ENOSYS);
    }
    std::unique_ptr<PipedProcess> startPiped(const ProcessLaunch &launch) override
    {
        throw ProcessStartError(launch.executable, ENOSYS);
    }
    void startDetached(const ProcessLaunch &launch) override { throw ProcessStartError(launch.executable, ENOSYS); }
};

class FallbackUrlOpener final : public UrlOpening
{
public:
    bool open(const QUrl &) override { return false; }
};

class FallbackFileManager final : public FileManagerRevealing
{
public:
    // The answer comes before reveal() returns, so the caller's state must be ready beforehand; an
    // empty callback is skipped.
    void reveal(const std::string &, Answer answered) override
    {
        if (answered)
            answered(false);
    }
};

// No bookmark bytes ever come from here, and bytes made elsewhere do not resolve either.
class FallbackFileBookmarks final : public FileBookmarking
{
public:
    std::optional<ZazovoruVoda::Bytes> create(const std::string &) override { return std::nullopt; }
    std::optional<std::string> resolve(const ZazovoruVoda::Bytes &) override { return std::nullopt; }
};

class FallbackFileCreationDates final : public FileCreationDates
{
public:
    std::optional<ZazovoruVoda::Date> creationDate(const std::string &) const override { return std::nullopt; }
};

// The state queries agree with one another: no menu, card, panel or overlay is open and nothing is
// unsaved. editorPanel() and bindingForm() give null, so callers must check before using them.
class FallbackEditing final : public DarireriEditing
{
public:
    void showKeyCard(const std::string &, QWidget *) override {}
    void showBindingEditor(const std::string &, std::optional<ZazovoruVoda::TargetKind>,
                           std::optional<ZazovoruVoda::LaunchTarget>, QWidget *) override
    {
    }
    // Completes with nullopt inside the call itself, unlike the file chooser, so the completion
    // must not rely on code that follows the call.
    void presentWebVariableForm(const ZazovoruVoda::LaunchTarget &,
                                std::function<void(std::optional<std::string>)> completion) override
    {
        if (completion)
            completion(std::nullopt);
    }
    void showKeyboardHelp() override {}
    void showScanDirectories() override {}
    void showOpacityCard(QWidget *) override {}
    void showKeyDisplayMenu(QWidget *) override {}
    void showResultMenu(const ZazovoruVoda::SearchEntry &, QWidget *) override {}
    void popUpMenu(QMenu &, QWidget *) override {}
    bool isMenuTracking() const override { return false; }
    void cancelMenuTracking() override {}
    void closeEditor(bool) override {}
    void requestCloseEditor() override {}
    bool hasOpenCard() const override { return false; }
    bool hasEditorPanel() const override { return false; }
    DarireriPanel *editorPanel() const override { return nullptr; }
    bool showsOverlay() const override { return false; }
    BindingForm *bindingForm() const override { return nullptr; }
    bool hasUnsavedChanges() const override { return false; }
    // True because there is nothing to save, in line with hasUnsavedChanges() being false.
    bool saveForQuit() override { return true; }
    void centreOverlayCard() override {}
    bool bringEditorForward() override { return false; }
    void reloadChoices() override {}
    bool handleKeyDown(const QKeyEvent &) override { return false; }
    bool recordHotKey(const ZazovoruVoda::BindingHotKey &) override { return false; }
};

} // namespace

// The members are held by value, so the references handed out stay valid exactly as long as the
// owning DarireriFallbackServices lives. Keeping the struct here spares the header the concrete
// classes.
struct DarireriFallbackServices::Services
{
    FallbackHotKeyRegistry hotKeys;
    FallbackApplicationFolders folders;
    FallbackProcessSpawner spawner;
    FallbackUrlOpener opener;
    FallbackFileManager fileManager;
    FallbackFileBookmarks bookmarks;
    FallbackFileCreationDates creationDates;
};

DarireriFallbackServices::DarireriFallbackServices() : m_services(std::make_unique<Services>()) {}

// Defaulted here rather than in the header because unique_ptr needs the complete Services type to
// delete it.
DarireriFallbackServices::~DarireriFallbackServices() = default;

HotKeyRegistry &DarireriFallbackServices::hotKeyRegistry()
{
    return m_services->hotKeys;
}

const ApplicationFolders &DarireriFallbackServices::applicationFolders() const
{
    return m_services->folders;
}

ProcessSpawning &DarireriFallbackServices::processSpawner()
{
    return m_services->spawner;
}

UrlOpening &DarireriFallbackServices::urlOpener()
{
    return m_services->opener;
}

FileManagerRevealing &DarireriFallbackServices::fileManager()
{
    return m_services->fileManager;
}

FileBookmarking &DarireriFallbackServices::fileBookmarks()
{
    return m_services->bookmarks;
}

const FileCreationDates &DarireriFallbackServices::fileCreationDates() const
{
    return m_services->creationDates;
}

namespace {

class FallbackFileChooser final : public FileChooser
{
public:
    void open(const Request &, QWidget *, Completion completion) override
    {
        // As a dialog would, the answer comes from the event loop; a cancel before it drops it.
        QTimer::singleShot(0, m_answers.get(), [completion = std::move(completion)] {
            if (completion)
                completion(std::nullopt);
        });
    }
    // Destroying the context object makes Qt drop the timers bound to it, so waiting completions
    // are never called, and the fresh object serves later requests. With open A, cancel, open B,
    // only B gets its nullopt. Deleting the chooser drops waiting answers in the same way.
    void cancel() override { m_answers = std::make_unique<QObject>(); }

private:
    // Made up front, since open() needs a context object even if cancel() has never run.
    std::unique_ptr<QObject> m_answers = std::make_unique<QObject>();
};

} // namespace

// Each chooser has its own context object, so cancelling one leaves another's answers alone.
std::unique_ptr<FileChooser> DarireriFallbackServices::makeNoFileChooser()
{
    return std::make_unique<FallbackFileChooser>();
}

std::unique_ptr<DarireriEditing> DarireriFallbackServices::makeNoEditing()
{
    return std::make_unique<FallbackEditing>();
}

} // namespace QuorvelDarireri
