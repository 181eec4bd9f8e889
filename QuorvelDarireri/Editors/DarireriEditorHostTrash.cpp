#include "QuorvelDarireri/Editors/DarireriEditorHost.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/NativeViews/DarireriPanelOwner.h"
#include "QuorvelDarireri/Platform/ApplicationProcessProbing.h"
#include "QuorvelDarireri/SystemServices/ApplicationNames.h"

#include "ZazovoruVoda/Launcher/DesktopEntry.h"

#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace QuorvelDarireri {

using ZazovoruVoda::LaunchTarget;
using ZazovoruVoda::SearchEntry;
using ZazovoruVoda::TargetKind;

namespace {

// System folders an application is never recycled from, whatever else holds.
constexpr std::array<std::string_view, 12> darireriEditorHostProtectedPrefixes{
    "/usr/", "/bin/", "/sbin/", "/lib/", "/lib64/", "/etc/", "/var/", "/snap/", "/boot/", "/proc/", "/sys/", "/opt/"};

std::optional<std::string> darireriEditorHostRealPath(const std::string &path)
{
    std::error_code error;
    const auto real = std::filesystem::canonical(path, error);
    if (error)
        return std::nullopt;
    return real.string();
}

bool darireriEditorHostStartsWith(const std::string &text, std::string_view prefix)
{
    return text.size() >= prefix.size() && std::string_view(text).substr(0, prefix.size()) == prefix;
}

// The program a desktop entry starts, links resolved: a running copy of it means the application runs.
std::optional<std::string> darireriEditorHostEntryProgram(const std::string &entryPath)
{
    std::ifstream stream(entryPath, std::ios::binary);
    if (!stream)
        return std::nullopt;
    const std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    const auto entry = ZazovoruVoda::DesktopEntry::parse(text);
    if (!entry)
        return std::nullopt;
    const auto command = entry->commandLine(entryPath, ApplicationNames::interfaceLocale);
    if (!command || command->empty())
        return std::nullopt;
    std::string program = command->front();
    if (program.find('/') == std::string::npos) {
        const QString found = QStandardPaths::findExecutable(QString::fromStdString(program));
        if (found.isEmpty())
            return std::nullopt;
        program = found.toStdString();
    }
    return darireriEditorHostRealPath(program);
}

} // namespace

bool DarireriEditorHost::isApplicationRunning(const std::string &path) const
{
    if (!m_services.processes)
        return false;
    const auto real = darireriEditorHostRealPath(path);
    if (!real)
        return false;
    std::vector<std::string> executables{*real};
    if (darireriEditorHostStartsWith(std::filesystem::path(*real).extension().string(), ".desktop")) {
        if (const auto program = darireriEditorHostEntryProgram(*real))
            executables.push_back(*program);
    }
    return m_services.processes->isRunningAny(executables);
}

bool DarireriEditorHost::canMoveApplicationToTrash(const LaunchTarget &target) const
{
    if (target.kind != TargetKind::app || !m_services.resolveURL)
        return false;
    const auto url = m_services.resolveURL(target);
    if (!url || !url->isLocalFile())
        return false;
    const std::string path = url->toLocalFile().toStdString();
    if (isApplicationRunning(path))
        return false;
    const auto real = darireriEditorHostRealPath(path);
    if (!real)
        return false;
    for (const std::string_view prefix : darireriEditorHostProtectedPrefixes) {
        if (darireriEditorHostStartsWith(*real, prefix))
            return false;
    }
    if (!m_services.ownInstallation.empty()) {
        const auto own = darireriEditorHostRealPath(m_services.ownInstallation);
        if (*real == own.value_or(m_services.ownInstallation))
            return false;
    }
    if (m_services.homeDirectory.empty())
        return false;
    const std::string home = darireriEditorHostRealPath(m_services.homeDirectory).value_or(m_services.homeDirectory);
    return home != "/" && darireriEditorHostStartsWith(*real, home + "/");
}

void DarireriEditorHost::confirmMoveToTrash(const SearchEntry &entry)
{
    if (m_owner.isQuitting() || !canMoveApplicationToTrash(entry.target()))
        return;
    const auto url = m_services.resolveURL(entry.target());
    if (!url)
        return;
    const std::string expected = url->toLocalFile().toStdString();
    QPointer<DarireriEditorHost> self(this);
    openAlert(QStringLiteral("将「") + QString::fromStdString(entry.target().name) + QStringLiteral("」移到废纸篓？"),
              QStringLiteral("应用文件将移到废纸篓。已有按键绑定会保留，可稍后重新绑定。"),
              {QStringLiteral("移到废纸篓"), QStringLiteral("取消")}, [self, entry, expected](int answer) {
                  if (self)
                      self->handleMoveToTrashResponse(answer == 0, entry, expected);
              });
}

void DarireriEditorHost::handleMoveToTrashResponse(bool moveToTrash, const SearchEntry &entry,
                                                   const std::string &expectedPath)
{
    m_owner.setPickerActive(false);
    if (!moveToTrash) {
        if (DarireriPanel *launcher = m_owner.launcherPanel()) {
            launcher->raise();
            launcher->activateWindow();
        }
        m_owner.restoreKeyFocus();
        return;
    }
    // The application may have been started, moved or replaced while the question was up: everything is checked
    // again right before the move.
    const LaunchTarget &target = entry.target();
    const auto url = m_services.resolveURL ? m_services.resolveURL(target) : std::nullopt;
    const auto now = url ? darireriEditorHostRealPath(url->toLocalFile().toStdString()) : std::nullopt;
    const auto before = darireriEditorHostRealPath(expectedPath);
    if (!canMoveApplicationToTrash(target) || !now || !before || *now != *before) {
        m_owner.showToast("应用正在运行或位置已改变，请退出应用后重试。", true);
        return;
    }
    if (!m_services.moveToTrash) {
        finishMoveToTrash(target, std::string("废纸篓不可用。"));
        return;
    }
    try {
        m_services.moveToTrash(*now);
    } catch (const std::exception &error) {
        finishMoveToTrash(target, std::string(error.what()));
        return;
    }
    finishMoveToTrash(target, std::nullopt);
}

void DarireriEditorHost::finishMoveToTrash(const LaunchTarget &target, const std::optional<std::string> &error)
{
    if (error) {
        m_owner.showToast("卸载失败：" + *error, true);
        return;
    }
    const std::string identity = target.id();
    auto next = m_owner.currentConfiguration();
    auto &added = next.addedApplications;
    const auto before = added.size();
    added.erase(std::remove_if(added.begin(), added.end(),
                               [&](const LaunchTarget &candidate) { return candidate.id() == identity; }),
                added.end());
    // Bindings, the star and the order stay, as the question promised; only the hand-added entry goes.
    if (added.size() != before)
        m_owner.commitConfiguration(next, false);
    m_owner.forgetApplication(identity);
    m_owner.scanApplications(true);
    m_owner.showToast("已将应用移到废纸篓", false);
}

void DarireriEditorHost::openAlert(const QString &message, const QString &informativeText,
                                   const std::vector<QString> &buttons, std::function<void(int)> answer)
{
    auto *box = new QMessageBox(m_owner.launcherPanel());
    box->setObjectName(QStringLiteral("DarireriAlert"));
    box->setIcon(QMessageBox::Warning);
    box->setText(message);
    box->setInformativeText(informativeText);
    std::vector<QAbstractButton *> made;
    for (std::size_t i = 0; i < buttons.size(); ++i)
        made.push_back(box->addButton(buttons[i], i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole));
    if (!made.empty())
        box->setDefaultButton(static_cast<QPushButton *>(made.front()));
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    m_owner.setPickerActive(true);
    QPointer<QObject> guard(m_owner.ownerObject());
    DarireriPanelOwner *owner = &m_owner;
    connect(box, &QMessageBox::finished, this, [box, made, guard, owner, answer = std::move(answer)](int) {
        const auto clicked = std::find(made.begin(), made.end(), box->clickedButton());
        const int index = clicked == made.end() ? -1 : int(clicked - made.begin());
        if (guard)
            owner->setPickerActive(false);
        if (answer)
            answer(index);
    });
    box->open();
    if (alertOpened)
        alertOpened(*box);
}

} // namespace QuorvelDarireri
