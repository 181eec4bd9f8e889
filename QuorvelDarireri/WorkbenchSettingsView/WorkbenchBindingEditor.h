#pragma once

#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingDraft.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingGroup.h"

#include "ZazovoruVoda/Launcher/LaunchTarget.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace QuorvelDarireri {

class TargetResolver;
class WBButton;
class WorkbenchBindingPresence;
class WorkbenchBindingTargetForm;
class WorkbenchDarireriSettingsModel;
class WorkbenchDialogFrame;
class WorkbenchModalPresenter;
class WorkbenchTaskCancellation;
struct WorkbenchBindingInspection;
template <typename Item> class WorkbenchItemModalPresenter;

/// A save that waits for the user to confirm moving an application from the key that holds it now.
struct WorkbenchBindingConfirmation
{
    QUuid id;
    ZazovoruVoda::KeyBinding binding;
    /// The key the same application is bound to now.
    std::string duplicate;
};

/// The workbench's binding editor of one launcher key, an in-window dialog above the binding manager ("绑定按键 "
/// and the key; identifier "qz.modal.darireri.bindingEditor." and the key). The user picks a target group and kind
/// and the target; the editor keeps one draft per kind while the user switches, builds and checks the binding of
/// the current kind's draft and saves it through the settings model. An application bound to another key is saved
/// only after the move confirmation. Every way out that it offers asks "放弃未保存的修改？" first when a draft
/// changed. Main thread only.
class WorkbenchBindingEditor final : public QWidget
{
    Q_OBJECT

public:
    /// The text fields of a draft that the form edits.
    using DraftField = std::string WorkbenchBindingDraft::*;

    static constexpr double kMaximumBodyHeight = 470;

    WorkbenchBindingEditor(WorkbenchDarireriSettingsModel &model, std::string key, std::function<void()> dismiss,
                           std::function<void(ZazovoruVoda::TargetKind)> openAdvanced,
                           WorkbenchBindingInspection *inspection = nullptr, QWidget *parent = nullptr);
    ~WorkbenchBindingEditor() override;

    WorkbenchDarireriSettingsModel *model() const { return m_model; }
    const std::string &key() const { return m_key; }
    /// The key's binding when the editor was made; never changes.
    const std::optional<ZazovoruVoda::KeyBinding> &original() const { return m_original; }
    QUuid identity() const { return m_identity; }
    WorkbenchBindingGroup group() const { return m_group; }
    ZazovoruVoda::TargetKind kind() const { return m_kind; }
    ZazovoruVoda::TargetKind fileKind() const { return m_fileKind; }
    ZazovoruVoda::TargetKind actionKind() const { return m_actionKind; }
    const std::map<ZazovoruVoda::TargetKind, WorkbenchBindingDraft> &drafts() const { return m_drafts; }
    /// The draft of the current kind (the empty draft when there is none).
    WorkbenchBindingDraft currentDraft() const;
    /// The draft a kind starts from: the original binding's when its target has that kind, else the empty one.
    WorkbenchBindingDraft baselineDraft(ZazovoruVoda::TargetKind kind) const;
    /// Some kept draft differs from the draft its kind starts from.
    bool isDirty() const;
    const std::string &draftText(DraftField field) const;
    /// Writes a text field of the current kind's draft, as typing does.
    void writeDraft(DraftField field, const std::string &text);
    const std::string &query() const { return m_query; }
    void setQuery(const std::string &query);
    bool moreOptions() const { return m_moreOptions; }
    void setMoreOptions(bool moreOptions);
    bool showsDiscard() const;
    bool pendingAdvanced() const { return m_pendingAdvanced; }
    std::optional<WorkbenchBindingConfirmation> confirmation() const;
    const std::vector<ZazovoruVoda::LaunchTarget> &shortcuts() const { return m_shortcuts; }
    /// Whether the Save button shows: for every kind but app, and for app with the more-options section open.
    bool showsSaveButton() const;

    // Operations, as the controls and the inspection hook call them.
    void selectGroup(WorkbenchBindingGroup group);
    void selectKind(ZazovoruVoda::TargetKind kind);
    /// The file group's select: remembers the kind for the group, then selects it.
    void selectFileKind(ZazovoruVoda::TargetKind kind);
    /// The action group's select.
    void selectActionKind(ZazovoruVoda::TargetKind kind);
    /// A chooser delivered a target for a kind; an application saves at once while more options are closed.
    void choose(const ZazovoruVoda::LaunchTarget &target, ZazovoruVoda::TargetKind kind);
    /// A row of the application list was clicked; saves at once while more options are closed.
    void pick(const ZazovoruVoda::LaunchTarget &target);
    void save();
    void remove();
    void requestClose();
    void requestAdvanced();
    void continueEditing();
    void discardChanges();
    /// "选择应用" / the path section's "选择": the model's file chooser for the current kind.
    void chooseWithPanel();
    /// "刷新列表": a forced scan, then the list again once it ended.
    void refreshApplicationList();
    /// The applications the list shows for the current query.
    std::vector<ZazovoruVoda::LaunchTarget> listedApplications() const;

    WorkbenchDialogFrame *frame() const { return m_frame; }
    WorkbenchBindingTargetForm *form() const { return m_form; }
    WBButton *removeButton() const { return m_remove; }
    WBButton *cancelButton() const { return m_cancel; }
    WBButton *saveButton() const { return m_save; }

Q_SIGNALS:
    /// Any state the form shows changed (drafts, kind, group, options, shortcuts, dialogs).
    void stateChanged();
    /// The kind changed: the form replaces its target section.
    void kindChanged();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void storeDraft(ZazovoruVoda::TargetKind kind, WorkbenchBindingDraft draft);
    void prepareTargets();
    void installInspection();
    void appeared();
    void disappeared();
    void syncButtons();
    const TargetResolver &resolver() const;

    QPointer<WorkbenchDarireriSettingsModel> m_model;
    std::string m_key;
    std::function<void()> m_dismiss;
    std::function<void(ZazovoruVoda::TargetKind)> m_openAdvanced;
    WorkbenchBindingInspection *m_inspection = nullptr;
    std::optional<ZazovoruVoda::KeyBinding> m_original;
    QUuid m_identity = QUuid::createUuid();
    WorkbenchBindingGroup m_group = WorkbenchBindingGroup::app;
    ZazovoruVoda::TargetKind m_kind = ZazovoruVoda::TargetKind::app;
    ZazovoruVoda::TargetKind m_fileKind = ZazovoruVoda::TargetKind::file;
    ZazovoruVoda::TargetKind m_actionKind = ZazovoruVoda::TargetKind::shortcut;
    std::map<ZazovoruVoda::TargetKind, WorkbenchBindingDraft> m_drafts;
    std::string m_query;
    bool m_moreOptions = false;
    bool m_pendingAdvanced = false;
    std::vector<ZazovoruVoda::LaunchTarget> m_shortcuts;
    /// Ends the wait of the current kind's task.
    std::shared_ptr<WorkbenchTaskCancellation> m_task;
    /// Ends with the editor: the Shortcuts list may land after a kind change, not after the editor.
    std::shared_ptr<WorkbenchTaskCancellation> m_lifetime;

    WorkbenchDialogFrame *m_frame = nullptr;
    WorkbenchBindingTargetForm *m_form = nullptr;
    WBButton *m_remove = nullptr;
    WBButton *m_cancel = nullptr;
    WBButton *m_save = nullptr;
    WorkbenchItemModalPresenter<WorkbenchBindingConfirmation> *m_confirmation = nullptr;
    WorkbenchModalPresenter *m_discard = nullptr;
    WorkbenchBindingPresence *m_presence = nullptr;
};

} // namespace QuorvelDarireri
