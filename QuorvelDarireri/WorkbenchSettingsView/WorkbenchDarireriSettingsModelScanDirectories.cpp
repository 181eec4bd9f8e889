#include "QuorvelDarireri/Launcher/LauncherSettingsOwner.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchDarireriSettingsModel.h"
// The card's inline accessors need its views' types complete.
#include "QuorvelDarireri/NativeViews/ActionButton.h"
#include "QuorvelDarireri/NativeViews/ShadeView.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <algorithm>

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

namespace {

constexpr const char *settingsScanDirectoriesFallback = "无法保存扫描范围。";

/// The chosen folder as stored: links resolved and the path made standard; a folder that vanished meanwhile
/// keeps its cleaned absolute path.
std::string settingsScanDirectoriesResolved(const QString &chosen)
{
    const QFileInfo info(chosen);
    QString resolved = info.canonicalFilePath();
    if (resolved.isEmpty())
        resolved = QDir::cleanPath(info.absoluteFilePath());
    return resolved.toStdString();
}

} // namespace

std::vector<std::string> WorkbenchDarireriSettingsModel::systemApplicationDirectories() const
{
    // The launcher panel's scan card lists the same folders, from the same application folders.
    const LauncherSettingsOwner *launcher = owner();
    return launcher ? launcher->systemApplicationDirectories() : std::vector<std::string>{};
}

void WorkbenchDarireriSettingsModel::addScanDirectories(QWidget *parent)
{
    if (!m_owner || m_owner->isPickerActive() || m_pickerBusy)
        return;
    FileChooser::Request request;
    request.title = QStringLiteral("添加扫描目录");
    request.prompt = QStringLiteral("添加");
    request.mode = FileChooser::Mode::directories;
    QPointer<WorkbenchDarireriSettingsModel> self(this);
    openPicker(request, parent, [self](std::optional<QStringList> paths) {
        if (!self || !self->m_owner || !paths)
            return;
        const std::vector<std::string> defaults = self->systemApplicationDirectories();
        std::vector<std::string> directories = self->m_owner->configuration().scanDirectories;
        const std::size_t before = directories.size();
        for (const QString &chosen : *paths) {
            if (directories.size() >= kMaximumScanDirectories)
                break;
            const std::string path = settingsScanDirectoriesResolved(chosen);
            if (std::find(defaults.begin(), defaults.end(), path) != defaults.end() ||
                std::find(directories.begin(), directories.end(), path) != directories.end())
                continue;
            directories.push_back(path);
        }
        // Only additions change the list, so an unchanged size means nothing to save and nothing to say.
        if (directories.size() == before)
            return;
        self->commitScanDirectories(std::move(directories));
    });
}

void WorkbenchDarireriSettingsModel::removeScanDirectory(const std::string &path)
{
    if (!m_owner)
        return;
    std::vector<std::string> directories = m_owner->configuration().scanDirectories;
    // A path that is not listed is a row the page shows from an older list (another view changed it meanwhile):
    // nothing to save and nothing to say, but the page takes the current list so that the stale row goes.
    if (std::erase(directories, path) == 0) {
        reload();
        return;
    }
    commitScanDirectories(std::move(directories));
}

void WorkbenchDarireriSettingsModel::commitScanDirectories(std::vector<std::string> directories)
{
    if (!m_owner)
        return;
    DarireriConfiguration next = m_owner->configuration();
    next.scanDirectories = std::move(directories);
    beginControllerCall();
    if (!m_owner->commitConfiguration(next, false)) {
        setError(failureMessage(settingsScanDirectoriesFallback));
        return;
    }
    m_owner->scanApplications(true);
    setError(std::nullopt);
    setStatus(std::string("扫描范围已更新"));
    reload();
}

} // namespace QuorvelDarireri
