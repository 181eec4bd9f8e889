#pragma once

#include "QuorvelDarireri/Editors/BindingTargetSources.h"
#include "QuorvelDarireri/Editors/ShortcutsListLoader.h"
#include "QuorvelDarireri/Platform/FileDialogRequest.h"

#include "ZazovoruVoda/Launcher/LaunchTarget.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ZazovoruVoda {
class HTTPTransport;
}

namespace QuorvelDarireri {

class BindingForm;
class CommandRunner;
class DarireriEditing;
class DarireriPanelOwner;
class WebIconFetchScheduler;
struct BindingFormParts;

/// Where a binding form's targets come from: the Shortcuts tool's list, file dialogs for a target, a scan folder or
/// an icon file, and the web icon fetched from the typed site. Lives inside its form; every dialog answer and load
/// result finds the form through a weak reference first.
class BindingFormSources final : public QObject, public BindingTargetSources
{
    Q_OBJECT

public:
    static constexpr qint64 kMaximumIconFileBytes = 2'097'152;

    /// What the sources need of the process. The composition root fills it once for every form.
    struct Services
    {
        /// Runs the Shortcuts tool; without one the Shortcuts list always fails (and "重试" shows).
        CommandRunner *runner = nullptr;
        /// Fetches the web icons of the sites typed in; without one no icon is fetched.
        std::shared_ptr<ZazovoruVoda::HTTPTransport> iconTransport;
        std::string shortcutsToolPath = std::string(ShortcutsListLoader::kDefaultToolPath);
        /// A new target of a kind for a picked item (`TargetResolver::target`).
        std::function<ZazovoruVoda::LaunchTarget(ZazovoruVoda::TargetKind, const std::string &path)> makeTarget;
        /// How dialogs are shown; tests answer in its place.
        FileDialogRequest::Presenter presentDialog = &FileDialogRequest::present;
    };

    BindingFormSources(BindingForm &form, DarireriPanelOwner &owner, Services services);
    ~BindingFormSources() override;

    /// The makers a card host gives its binding forms: the candidate list and these sources.
    static BindingFormParts parts(DarireriPanelOwner &owner, Services services);

    /// The dialog that picks a target of `kind` for `sourceKey`, starting beside the selected local target.
    static FileDialogRequest targetRequest(ZazovoruVoda::TargetKind kind, const std::string &sourceKey,
                                           const std::optional<ZazovoruVoda::LaunchTarget> &selected);
    /// The web icon's placeholder: a light rounded tile with a globe, 52 points square.
    static QImage placeholderIcon(qreal devicePixelRatio);

    // BindingTargetSources
    void loadChoices() override;
    void pickTargetFromDisk() override;
    void chooseScanFolder() override;
    void scheduleIconFetch() override;
    void refreshIconImage() override;
    void chooseIconFile() override;
    void cancelPendingWork() override;

    // The dialogs' answers (none = cancelled).
    void targetFileChosen(const std::optional<QStringList> &paths);
    void scanFolderChosen(const std::optional<QStringList> &paths);
    void iconFileChosen(const std::optional<QStringList> &paths);

    ShortcutsListLoader *shortcutsLoader() const { return m_loader.get(); }
    WebIconFetchScheduler *iconScheduler() const { return m_icons.get(); }

private:
    bool ownerUsable() const;
    void present(const FileDialogRequest &request,
                 void (BindingFormSources::*answer)(const std::optional<QStringList> &));
    void shortcutsFailed();
    void iconChanged();
    void bringForward(QWidget *focus);

    BindingForm &m_form;
    DarireriPanelOwner &m_owner;
    QPointer<QObject> m_ownerGuard;
    Services m_services;
    std::unique_ptr<ShortcutsListLoader> m_loader;
    std::unique_ptr<WebIconFetchScheduler> m_icons;
};

} // namespace QuorvelDarireri
