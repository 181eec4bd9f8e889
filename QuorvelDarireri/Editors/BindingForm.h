#pragma once

#include "QuorvelDarireri/Editors/DarireriEditorCard.h"
#include "QuorvelDarireri/NativeViews/CardView.h"

#include "ZazovoruVoda/Foundation/Base64.h"
#include "ZazovoruVoda/Launcher/LaunchTarget.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace QuorvelDarireri {

class ActionButton;
class BindingForm;
class BindingTargetChoice;
class BindingTargetSources;
class DarireriEditorHost;
class DarireriPanelOwner;

/// The makers of a binding form's candidate list and target sources. Empty makers leave the form without a list
/// (the filter and rows are missing) and without sources (pickers and loads do nothing).
struct BindingFormParts
{
    /// Makes the list of the application and Shortcuts kinds as a child of the form (the form sets its frame).
    std::function<BindingTargetChoice *(BindingForm &form)> makeTargetChoice;
    std::function<std::unique_ptr<BindingTargetSources>(BindingForm &form)> makeSources;
};

/// The card that decides what one launcher key opens: a header with the kind's symbol and title, then the kind's
/// fields (a filter and a candidate list for applications and Shortcuts; icon, name and address for web addresses;
/// the chosen item and "重新选择" for files, folders, tools and shell scripts). The kind is fixed for the form's life.
/// Saving checks the target and alias, asks before replacing or moving a binding, and hands the binding to the
/// controller, which closes the form on success.
class BindingForm : public CardView, public DarireriEditorCard
{
    Q_OBJECT

public:
    /// Card sizes by kind.
    static QSize cardSize(ZazovoruVoda::TargetKind kind);
    /// Row pitch of the candidate list: 42 for applications, 41 for Shortcuts.
    static int rowPitch(ZazovoruVoda::TargetKind kind);
    /// Longest alias, in characters of the trimmed text.
    static constexpr int kAliasLimit = 64;

    BindingForm(DarireriPanelOwner &owner, DarireriEditorHost &host, std::string sourceKey,
                ZazovoruVoda::TargetKind kind, std::optional<ZazovoruVoda::LaunchTarget> target,
                const BindingFormParts &parts = {});
    ~BindingForm() override;

    DarireriPanelOwner *owner() const;
    DarireriEditorHost &host() const { return m_host; }
    const std::string &sourceKey() const { return m_sourceKey; }
    ZazovoruVoda::TargetKind kind() const { return m_kind; }

    const std::optional<ZazovoruVoda::LaunchTarget> &selectedTarget() const { return m_selectedTarget; }
    void setSelectedTarget(std::optional<ZazovoruVoda::LaunchTarget> target) { m_selectedTarget = std::move(target); }

    // Fields. `urlField` is never placed: it carries the location text (the web address being edited).
    QLineEdit *aliasField() const { return m_aliasField; }
    QLineEdit *urlField() const { return m_urlField; }
    /// The web kind's address editor (null for other kinds).
    QPlainTextEdit *bodyEditor() const { return m_bodyEditor; }
    QLabel *bodyPlaceholder() const { return m_bodyPlaceholder; }
    /// The web icon preview (null for other kinds).
    QLabel *iconView() const { return m_iconView; }
    ActionButton *saveButton() const;
    /// The candidate list (application and Shortcuts kinds, when a maker was given).
    BindingTargetChoice *targetChoice() const { return m_targetChoice; }
    BindingTargetSources *sources() const { return m_sources.get(); }

    const std::optional<ZazovoruVoda::Bytes> &webIconData() const { return m_webIconData; }
    void setWebIconData(std::optional<ZazovoruVoda::Bytes> data) { m_webIconData = std::move(data); }
    bool webIconIsCustom() const { return m_webIconIsCustom; }
    void setWebIconIsCustom(bool custom) { m_webIconIsCustom = custom; }
    /// The site root the current non-custom icon was fetched for.
    const std::optional<std::string> &fetchedIconOrigin() const { return m_fetchedIconOrigin; }
    void setFetchedIconOrigin(std::optional<std::string> origin) { m_fetchedIconOrigin = std::move(origin); }

    const QString &initialAlias() const { return m_initialAlias; }
    const QString &initialLocation() const { return m_initialLocation; }

    // Focus.
    /// The filter (app, Shortcuts), the alias field (web), else the first field control, else the form.
    QWidget *initialFocusView() override;
    /// The views Tab cycles through: while a confirmation is shown, its "返回" and its confirm button only.
    std::vector<QWidget *> focusOrder() const;
    std::vector<QWidget *> keyboardControls() const { return focusOrder(); }
    const std::vector<QPointer<QWidget>> &headerControls() const { return m_headerControls; }
    const std::vector<QPointer<QWidget>> &fieldControls() const { return m_fieldControls; }

    // Choices.
    /// Rebuilds the list (after an application scan, a load, a filter change).
    void reloadChoiceList();
    void reloadChoices() { reloadChoiceList(); }
    /// Makes `target` the selection: a different target empties the alias; applications save at once.
    void choose(const ZazovoruVoda::LaunchTarget &target);
    /// Arrow keys and Return in the candidate list; true when consumed.
    bool handleEditorKeyDown(const QKeyEvent &event);

    // Saving.
    void save();
    /// The in-card confirmation: title, message, "返回" and the primary `confirmTitle` running `action`.
    void showConfirmation(const QString &title, const QString &message, const QString &confirmTitle,
                          std::function<void()> action);
    void removeConfirmation();
    QWidget *confirmation() const;
    bool hasUnsavedChanges() const override;
    /// The error card near the bottom of the form, in the danger colour; replaced by the next message.
    void showError(const QString &message);
    void clearError();
    QLabel *errorLabel() const;
    /// Enables "保存" by the kind's rule.
    void updateSaveButton();

    // Sources (forwarded to the kind's `BindingTargetSources`).
    void loadChoices();
    void pickTargetFromDisk();
    void chooseScanFolder();
    void refreshIconImage();
    void chooseIconFile();
    void scheduleIconFetch();
    void cancelPendingWork();
    /// Presents the form again, anchored at its key, when its popover is not shown (after a disk pick).
    void presentAgainIfHidden();

    // DarireriEditorCard
    CardView *cardView() override { return this; }
    bool handleCardKeyDown(const QKeyEvent &event) override { return handleEditorKeyDown(event); }
    std::vector<QWidget *> tabFocusViews() const override { return focusOrder(); }
    bool interceptCloseRequest() override;
    bool dismissConfirmation() override;
    bool saveForQuit() override;
    void cardClosing() override { cancelPendingWork(); }
    EditorPlacement automaticPlacement() const override;
    double popoverCornerRadius(bool centred, double ownRadius) const override;

    /// The lines of the save confirmation for saving `target` on `destinationKey` from `sourceKey`, over the current
    /// `bindings`: the replace line first, then the move line naming every other key that holds the application.
    /// `movingFrom` receives those keys, in the bindings' key order.
    static std::vector<QString> confirmationLines(const std::map<std::string, ZazovoruVoda::KeyBinding> &bindings,
                                                  const ZazovoruVoda::LaunchTarget &target,
                                                  const std::string &sourceKey, const std::string &destinationKey,
                                                  std::vector<std::string> &movingFrom);

private:
    void buildLayout();
    void buildHeader();
    void buildChoiceFields();
    void buildWebFields();
    void buildFileFields();
    void showScanMenu();
    void webAddressChanged();
    void aliasChanged();
    bool textInputIsComposing() const;
    void handOver(const ZazovoruVoda::KeyBinding &binding, const std::vector<std::string> &movingFrom);
    /// Runs one of the sources' operations; a form without sources (no target to look for) does nothing.
    void forwardToSources(void (BindingTargetSources::*operation)());

    QPointer<QObject> m_ownerGuard;
    DarireriPanelOwner &m_owner;
    DarireriEditorHost &m_host;
    std::string m_sourceKey;
    ZazovoruVoda::TargetKind m_kind;
    BindingFormParts m_parts;
    std::optional<ZazovoruVoda::LaunchTarget> m_selectedTarget;

    QLineEdit *m_aliasField = nullptr;
    QLineEdit *m_urlField = nullptr;
    QPlainTextEdit *m_bodyEditor = nullptr;
    QLabel *m_bodyPlaceholder = nullptr;
    QLabel *m_iconView = nullptr;
    QLabel *m_selectedLabel = nullptr;
    BindingTargetChoice *m_targetChoice = nullptr;
    std::unique_ptr<BindingTargetSources> m_sources;
    QPointer<ActionButton> m_saveButton;
    QPointer<QWidget> m_confirmation;
    /// "返回" and the confirm button of the shown confirmation, in Tab order.
    std::vector<QPointer<QWidget>> m_confirmationButtons;
    QPointer<QWidget> m_errorCard;
    QPointer<QLabel> m_errorLabel;
    std::vector<QPointer<QWidget>> m_headerControls;
    std::vector<QPointer<QWidget>> m_fieldControls;

    QString m_initialAlias;
    QString m_initialLocation;
    std::optional<ZazovoruVoda::Bytes> m_webIconData;
    std::optional<ZazovoruVoda::Bytes> m_initialIconData;
    bool m_webIconIsCustom = false;
    bool m_initialIconIsCustom = false;
    std::optional<std::string> m_fetchedIconOrigin;
};

} // namespace QuorvelDarireri
