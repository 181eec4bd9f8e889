/*
 * Runs the dialog that edits one key's binding, from the first draft to the saved or abandoned
 * result. Controls and inspection callbacks change drafts, kind or options; stateChanged and
 * kindChanged then announce the change and bring the buttons up to date. save() builds a binding
 * from the current draft and either writes it through the model or raises the move confirmation.
 * Leaving goes through requestClose() or requestAdvanced(), which put the discard prompt in
 * between while isDirty() holds. Callbacks hold a QPointer to the editor, because they can run
 * after it is gone.
 */
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingEditor.h"

#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/Launcher/DarireriFallbackServices.h"
#include "QuorvelDarireri/Launcher/LauncherSettingsOwner.h"
#include "QuorvelDarireri/SystemServices/TargetDarireri.h"
#include "QuorvelDarireri/SystemServices/TargetResolver.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogFrame.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchItemModalPresenter.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalPresenter.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingInspection.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingMoveConfirmation.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingPresence.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingTargetForm.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingText.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchDarireriSettingsModel.h"

#include "ZazovoruVoda/Foundation/Error.h"
#include "ZazovoruVoda/Launcher/DarireriBindingMutation.h"

#include <QKeyEvent>
#include <QVBoxLayout>

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

namespace {

/// The editor's initial group, kind and remembered kinds for the kind of the key's binding.
struct WorkbenchBindingEditorStart
{
    WorkbenchBindingGroup group;
    TargetKind kind;
    // fileKind and actionKind are what the file and action groups select when the user switches to
    // them, so each needs a valid value even when the binding belongs to another group.
    TargetKind fileKind;
    TargetKind actionKind;
};

// Maps the stored kind to the opening state. A folder binding, for example, opens the file group
// on folder and remembers folder for that group, while the action group still starts on shortcut.
WorkbenchBindingEditorStart workbenchBindingEditorStart(const std::optional<KeyBinding> &binding)
{
    if (!binding)
        return {WorkbenchBindingGroup::app, TargetKind::app, TargetKind::file, TargetKind::shortcut};
    switch (binding->target.kind) {
    case TargetKind::app:
        return {WorkbenchBindingGroup::app, TargetKind::app, TargetKind::file, TargetKind::shortcut};
    case TargetKind::web:
        return {WorkbenchBindingGroup::web, TargetKind::web, TargetKind::file, TargetKind::shortcut};
    case TargetKind::file:
        return {WorkbenchBindingGroup::file, TargetKind::file, TargetKind::file, TargetKind::shortcut};
    case TargetKind::folder:
        return {WorkbenchBindingGroup::file, TargetKind::folder, TargetKind::folder, TargetKind::shortcut};
    case TargetKind::shortcut:
        return {WorkbenchBindingGroup::action, TargetKind::shortcut, TargetKind::file, TargetKind::shortcut};
    case TargetKind::shell:
        return {WorkbenchBindingGroup::action, TargetKind::shell, TargetKind::file, TargetKind::shell};
    case TargetKind::tool:
        // The workbench offers no tool targets: a tool binding opens as an empty Shortcut.
        return {WorkbenchBindingGroup::action, TargetKind::shortcut, TargetKind::file, TargetKind::shortcut};
    }
    // Reached only by a value outside the listed kinds; it opens the editor as for a key without a
    // binding.
    return {WorkbenchBindingGroup::app, TargetKind::app, TargetKind::file, TargetKind::shortcut};
}

/// The discard prompt: its frame, told of the look once the host adopts it.
class WorkbenchBindingDiscardPrompt final : public QWidget
{
public:
    explicit WorkbenchBindingDiscardPrompt(WorkbenchDialogFrame *frame)
    {
        setObjectName(QStringLiteral("qz.darireri.binding.discard"));
        setAttribute(Qt::WA_NoSystemBackground);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(frame);
    }

protected:
    // The base class handles the event first, so the look is announced after the prompt has its
    // new parent.
    bool event(QEvent *event) override
    {
        const bool handled = QWidget::event(event);
        if (event->type() == QEvent::ParentChange)
            announceWorkbenchBindingLook(this);
        return handled;
    }
};

/// The discard prompt's content: the question, the sentence and its two answers.
QWidget *makeWorkbenchBindingDiscardPrompt(const QPointer<WorkbenchBindingEditor> &editor)
{
    auto *text = new WorkbenchBindingText(QStringLiteral("当前目标修改尚未保存。你可以继续编辑，或放弃后离开。"), 12,
                                          WorkbenchBindingText::Role::text);
    text->setWordWrap(true);
    auto *keep = new WBButton(QStringLiteral("继续编辑"), WBButtonStyle());
    auto *discard = new WBButton(QStringLiteral("放弃修改"), WBButtonStyle());
    keep->setAccessibleName(QStringLiteral("继续编辑"));
    discard->setAccessibleName(QStringLiteral("放弃修改"));
    // The guard is captured by value and tested on each click, since the prompt's widgets are
    // separate objects from the editor they answer to.
    QObject::connect(keep, &QAbstractButton::clicked, keep, [editor] {
        if (editor)
            editor->continueEditing();
    });
    QObject::connect(discard, &QAbstractButton::clicked, discard, [editor] {
        if (editor)
            editor->discardChanges();
    });
    auto *frame = new WorkbenchDialogFrame(QStringLiteral("放弃未保存的修改？"),
                                           [editor] {
                                               if (editor)
                                                   editor->continueEditing();
                                           },
                                           text, {nullptr, keep, discard});
    return new WorkbenchBindingDiscardPrompt(frame);
}

} // namespace

// The model is watched through a QPointer and may disappear first, which is why later methods test
// m_model. The inspection is a plain pointer that the editor does not own, so it must stay valid
// for as long as the editor uses it.
WorkbenchBindingEditor::WorkbenchBindingEditor(WorkbenchDarireriSettingsModel &model, std::string key,
                                               std::function<void()> dismiss,
                                               std::function<void(TargetKind)> openAdvanced,
                                               WorkbenchBindingInspection *inspection, QWidget *parent)
    : QWidget(parent), m_model(&model), m_key(std::move(key)), m_dismiss(std::move(dismiss)),
      m_openAdvanced(std::move(openAdvanced)), m_inspection(inspection),
      m_lifetime(std::make_shared<WorkbenchTaskCancellation>())
{
    const QString keyText = QString::fromStdString(m_key);
    setObjectName(QStringLiteral("qz.modal.darireri.bindingEditor.") + keyText);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_NoSystemBackground);

    // The binding is copied once. Later changes in the model's configuration do not move the
    // baseline that isDirty() compares with.
    const auto &bindings = model.configuration().bindings;
    if (const auto found = bindings.find(m_key); found != bindings.end())
        m_original = found->second;
    const WorkbenchBindingEditorStart start = workbenchBindingEditorStart(m_original);
    m_group = start.group;
    m_kind = start.kind;
    m_fileKind = start.fileKind;
    m_actionKind = start.actionKind;
    // Kind, group and first draft are set before the form is built, because the form receives this
    // editor in its constructor. The draft is written directly, without stateChanged, as nothing
    // is connected yet.
    m_drafts[m_kind] = baselineDraft(m_kind);

    const QPointer<WorkbenchBindingEditor> self(this);
    m_form = new WorkbenchBindingTargetForm(*this);
    // The remove button exists only when there is a binding to remove; otherwise m_remove stays
    // null and is left out of the action row.
    if (m_original) {
        m_remove = new WBButton(QStringLiteral("移除绑定"), WBButtonStyle(false, true, true));
        m_remove->setAccessibleName(QStringLiteral("移除绑定"));
        connect(m_remove, &QAbstractButton::clicked, this, [self] {
            if (self)
                self->remove();
        });
    }
    m_cancel = new WBButton(QStringLiteral("取消"), WBButtonStyle());
    m_cancel->setObjectName(QStringLiteral("qz.darireri.binding.cancel"));
    m_cancel->setAccessibleName(QStringLiteral("取消"));
    connect(m_cancel, &QAbstractButton::clicked, this, [self] {
        if (self)
            self->requestClose();
    });
    m_save = new WBButton(QStringLiteral("保存"), WBButtonStyle(true));
    m_save->setObjectName(QStringLiteral("qz.darireri.binding.save"));
    m_save->setAccessibleName(QStringLiteral("保存"));
    connect(m_save, &QAbstractButton::clicked, this, [self] {
        if (self)
            self->save();
    });
    QList<QWidget *> actions;
    if (m_remove)
        actions.push_back(m_remove);
    actions.push_back(nullptr);
    actions.push_back(m_cancel);
    actions.push_back(m_save);
    m_frame = new WorkbenchDialogFrame(
        QStringLiteral("绑定按键 ") + keyText,
        [self] {
            if (self)
                self->requestClose();
        },
        m_form, actions, kMaximumBodyHeight, this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_frame);

    // The confirmation widget is made from the waiting item. Its first callback only clears that
    // item, which returns to the editor with the drafts intact; the second clears it and then
    // dismisses the editor. The dismissal comes last because the callback may destroy this object.
    m_confirmation = new WorkbenchItemModalPresenter<WorkbenchBindingConfirmation>(
        this, [self](const WorkbenchBindingConfirmation &confirmation) -> QWidget * {
            if (!self || !self->m_model)
                return nullptr;
            return new WorkbenchBindingMoveConfirmation(
                *self->m_model, confirmation.binding, self->m_key, confirmation.duplicate,
                [self] {
                    if (self)
                        self->m_confirmation->setItem(std::nullopt);
                },
                [self] {
                    if (!self)
                        return;
                    self->m_confirmation->setItem(std::nullopt);
                    if (self->m_dismiss)
                        self->m_dismiss();
                });
        });
    connect(m_confirmation, &WorkbenchModalPresenting::stateChanged, this, &WorkbenchBindingEditor::stateChanged);
    m_discard = new WorkbenchModalPresenter(this, [self] { return makeWorkbenchBindingDiscardPrompt(self); });
    connect(m_discard, &WorkbenchModalPresenter::presentedChanged, this, &WorkbenchBindingEditor::stateChanged);

    // A close request from the model takes the same path as the cancel button, so an open picker
    // still blocks it and changed drafts still bring up the prompt.
    connect(&model, &WorkbenchDarireriSettingsModel::editorCloseRequestChanged, this,
            &WorkbenchBindingEditor::requestClose);
    connect(&model, &WorkbenchDarireriSettingsModel::pickerBusyChanged, this, &WorkbenchBindingEditor::syncButtons);
    // Save's visibility depends on the kind and on the more-options state, so both signals refresh
    // the buttons. The direct call below sets their initial state.
    connect(this, &WorkbenchBindingEditor::stateChanged, this, &WorkbenchBindingEditor::syncButtons);
    connect(this, &WorkbenchBindingEditor::kindChanged, this, &WorkbenchBindingEditor::syncButtons);
    syncButtons();

    // Made last, when the form, buttons and presenters that appeared() and disappeared() rely on,
    // directly or through other methods, are in place.
    m_presence = new WorkbenchBindingPresence(
        this,
        [self] {
            if (self)
                self->appeared();
        },
        [self] {
            if (self)
                self->disappeared();
        });
}

// Ends the presence tracking while the members are still alive, then cancels both tokens. They are
// shared pointers, so releasing them alone would not tell another holder that the editor has gone.
WorkbenchBindingEditor::~WorkbenchBindingEditor()
{
    m_presence->end();
    m_lifetime->cancel();
    if (m_task)
        m_task->cancel();
}

// With an original folder binding, for example, the folder draft starts filled while the file
// draft starts empty, although both belong to the same group.
WorkbenchBindingDraft WorkbenchBindingEditor::baselineDraft(TargetKind kind) const
{
    if (m_original && m_original->target.kind == kind)
        return WorkbenchBindingDraft(m_original);
    return WorkbenchBindingDraft();
}

WorkbenchBindingDraft WorkbenchBindingEditor::currentDraft() const
{
    const auto found = m_drafts.find(m_kind);
    return found == m_drafts.end() ? WorkbenchBindingDraft() : found->second;
}

// Checks the drafts of all visited kinds, not just the current one: text typed under web still
// counts after switching to app. The comparison is by value, so typing a letter and deleting it
// again leaves the editor unchanged, and merely visiting a kind does not make it dirty.
bool WorkbenchBindingEditor::isDirty() const
{
    for (const auto &[kind, draft] : m_drafts)
        if (draft != baselineDraft(kind))
            return true;
    return false;
}

const std::string &WorkbenchBindingEditor::draftText(DraftField field) const
{
    // The function returns a reference, so the fallback has to be static; a local string would be
    // gone on return. A reference to a stored draft shows later writes to that field.
    static const std::string empty;
    const auto found = m_drafts.find(m_kind);
    return found == m_drafts.end() ? empty : found->second.*field;
}

// Replaces the whole draft before signalling, so that listeners read the new value.
void WorkbenchBindingEditor::storeDraft(TargetKind kind, WorkbenchBindingDraft draft)
{
    m_drafts[kind] = std::move(draft);
    Q_EMIT stateChanged();
}

// Equal text returns early, which keeps a form that writes back what it was just shown from
// causing another round of stateChanged. A changed location leaves the picked target in place; the
// draft's binding() compares the two when it builds the result.
void WorkbenchBindingEditor::writeDraft(DraftField field, const std::string &text)
{
    WorkbenchBindingDraft draft = currentDraft();
    if (draft.*field == text)
        return;
    draft.*field = text;
    storeDraft(m_kind, std::move(draft));
}

// The search text is view state and belongs to no draft, so it never makes the editor dirty.
void WorkbenchBindingEditor::setQuery(const std::string &query)
{
    if (query == m_query)
        return;
    m_query = query;
    Q_EMIT stateChanged();
}

void WorkbenchBindingEditor::setMoreOptions(bool moreOptions)
{
    if (moreOptions == m_moreOptions)
        return;
    m_moreOptions = moreOptions;
    Q_EMIT stateChanged();
}

bool WorkbenchBindingEditor::showsDiscard() const
{
    return m_discard->isPresented();
}

std::optional<WorkbenchBindingConfirmation> WorkbenchBindingEditor::confirmation() const
{
    return m_confirmation->item();
}

// While this is false, choosing an application saves at once, and keyPressEvent() does not save on
// Return.
bool WorkbenchBindingEditor::showsSaveButton() const
{
    return m_kind != TargetKind::app || m_moreOptions;
}

// A draft is created only on the first visit, so switching away and back keeps what was typed. The
// model's error is cleared because it concerned the previous kind. Off screen no targets are
// loaded; appeared() does that later. m_group is not touched here: selectGroup() sets it
// beforehand.
void WorkbenchBindingEditor::selectKind(TargetKind kind)
{
    m_kind = kind;
    if (m_drafts.find(kind) == m_drafts.end())
        m_drafts[kind] = baselineDraft(kind);
    if (m_model)
        m_model->setError(std::nullopt);
    Q_EMIT kindChanged();
    Q_EMIT stateChanged();
    if (m_presence->isOnScreen())
        prepareTargets();
}

// The group is stored before selectKind() emits, so listeners see a matching group and kind.
// Returning to the file group after choosing folder there selects folder again, not file.
void WorkbenchBindingEditor::selectGroup(WorkbenchBindingGroup group)
{
    m_group = group;
    switch (group) {
    case WorkbenchBindingGroup::app:
        selectKind(TargetKind::app);
        break;
    case WorkbenchBindingGroup::web:
        selectKind(TargetKind::web);
        break;
    case WorkbenchBindingGroup::file:
        selectKind(m_fileKind);
        break;
    case WorkbenchBindingGroup::action:
        selectKind(m_actionKind);
        break;
    }
}

void WorkbenchBindingEditor::selectFileKind(TargetKind kind)
{
    // Other kinds are ignored, which keeps m_fileKind limited to file or folder, the values
    // selectGroup() may restore.
    if (kind != TargetKind::file && kind != TargetKind::folder)
        return;
    m_fileKind = kind;
    selectKind(kind);
}

void WorkbenchBindingEditor::selectActionKind(TargetKind kind)
{
    // Likewise keeps m_actionKind to shortcut or shell.
    if (kind != TargetKind::shortcut && kind != TargetKind::shell)
        return;
    m_actionKind = kind;
    selectKind(kind);
}

// Replaces target, address and name in the draft of the given kind, while the alias and keywords
// typed earlier stay.
void WorkbenchBindingEditor::choose(const LaunchTarget &target, TargetKind kind)
{
    const auto found = m_drafts.find(kind);
    WorkbenchBindingDraft draft = found == m_drafts.end() ? WorkbenchBindingDraft() : found->second;
    draft.selected = target;
    draft.location = target.location;
    draft.name = target.name;
    storeDraft(kind, std::move(draft));
    if (kind == TargetKind::app && !m_moreOptions)
        save();
}

// Works on the current kind's draft. With more options open it only fills the draft, so the user
// can still edit the alias or keywords before pressing Save.
void WorkbenchBindingEditor::pick(const LaunchTarget &target)
{
    WorkbenchBindingDraft draft = currentDraft();
    draft.selected = target;
    draft.location = target.location;
    draft.name = target.name;
    storeDraft(m_kind, std::move(draft));
    if (!m_moreOptions)
        save();
}

const TargetResolver &WorkbenchBindingEditor::resolver() const
{
    if (const TargetResolver *opening = m_model && m_model->owner() ? m_model->owner()->openingResolver() : nullptr)
        return *opening;
    // Only reached once the controller is gone, when no save can succeed anyway: answers from the stored paths,
    // following no bookmark.
    static DarireriFallbackServices services;
    // Both objects are static, so the returned reference stays valid after the call. The services
    // come first because the resolver is built from their bookmarks.
    static const TargetResolver fallback(services.fileBookmarks());
    return fallback;
}

// Builds the binding, looks for another key holding the same application, then writes. Each
// failure along the way leaves the drafts as they were and the editor open.
void WorkbenchBindingEditor::save()
{
    if (!m_model)
        return;
    KeyBinding binding;
    try {
        binding = currentDraft().binding(m_kind, resolver());
    } catch (const Error &error) {
        m_model->setError(error.message());
        return;
    } catch (const std::exception &error) {
        m_model->setError(std::string(error.what()));
        return;
    }
    // Nothing is written in this branch: the finished binding waits in the confirmation item
    // together with the key that holds the application now. An older error is cleared so it does
    // not stand behind the question, and the new id sets this request apart from an earlier one
    // with the same content.
    if (const auto duplicate =
            DarireriBindingMutation::duplicateApplicationKey(binding, m_key, m_model->configuration())) {
        m_model->setError(std::nullopt);
        m_confirmation->setItem(WorkbenchBindingConfirmation{QUuid::createUuid(), binding, *duplicate});
        return;
    }
    // Saving may lead to this editor being destroyed, so the guard is tested before m_dismiss is
    // read. The order of the conditions matters: a refused save stops at the first, and a member
    // is touched only after the second.
    const QPointer<WorkbenchBindingEditor> self(this);
    if (m_model->saveBinding(binding, m_key, false) && self && m_dismiss)
        m_dismiss();
}

void WorkbenchBindingEditor::remove()
{
    if (!m_model)
        return;
    // An empty binding stands for removal. Drafts are neither built nor checked here, so unsaved
    // changes bring up no prompt. The guard serves as in save().
    const QPointer<WorkbenchBindingEditor> self(this);
    if (m_model->saveBinding(std::nullopt, m_key, false) && self && m_dismiss)
        m_dismiss();
}

// Does nothing while the picker is busy. Resetting m_pendingAdvanced matters after an abandoned
// requestAdvanced(): without it, discardChanges() would open the advanced view instead of closing.
void WorkbenchBindingEditor::requestClose()
{
    if (m_model && m_model->pickerBusy())
        return;
    m_pendingAdvanced = false;
    if (isDirty())
        m_discard->setPresented(true);
    else if (m_dismiss)
        m_dismiss();
}

void WorkbenchBindingEditor::requestAdvanced()
{
    if (m_model && m_model->pickerBusy())
        return;
    // Recorded before the prompt opens, because discardChanges() reads it to learn where the user
    // was heading.
    m_pendingAdvanced = true;
    if (isDirty())
        m_discard->setPresented(true);
    else if (m_openAdvanced)
        m_openAdvanced(m_kind);
}

// m_pendingAdvanced keeps its value here; the next close or advanced request overwrites it before
// it is read again.
void WorkbenchBindingEditor::continueEditing()
{
    m_discard->setPresented(false);
}

// The prompt is taken down before the callback runs, since the callback may destroy the editor.
// The current kind is passed on to the advanced view.
void WorkbenchBindingEditor::discardChanges()
{
    m_discard->setPresented(false);
    if (m_pendingAdvanced) {
        if (m_openAdvanced)
            m_openAdvanced(m_kind);
    } else if (m_dismiss) {
        m_dismiss();
    }
}

void WorkbenchBindingEditor::chooseWithPanel()
{
    if (!m_model)
        return;
    // The kind is fixed when the chooser opens, so its answer goes to the draft it was asked for.
    const TargetKind kind = m_kind;
    const QPointer<WorkbenchBindingEditor> self(this);
    m_model->chooseTarget(
        kind,
        [self, kind](LaunchTarget target) {
            if (self)
                self->choose(target, kind);
        },
        window());
}

void WorkbenchBindingEditor::refreshApplicationList()
{
    // Not tied to the kind's task: each click ends with its own reload, whatever the editor shows by then.
    if (m_model)
        m_model->refreshApplications(true, m_lifetime);
}

std::vector<LaunchTarget> WorkbenchBindingEditor::listedApplications() const
{
    return m_model ? m_model->matchingApplications(m_query) : std::vector<LaunchTarget>{};
}

// Cancels the previous kind's wait and starts a fresh token, even for kinds that load nothing.
// Applications are tied to that token; Shortcuts use m_lifetime instead, so a list that arrives
// after a kind change is still stored for the next visit.
void WorkbenchBindingEditor::prepareTargets()
{
    if (m_task)
        m_task->cancel();
    m_task = std::make_shared<WorkbenchTaskCancellation>();
    if (!m_model)
        return;
    if (m_kind == TargetKind::app) {
        // Waits for a scan under way (the model listens for its end) before listing again.
        m_model->refreshApplications(false, m_task);
    } else if (m_kind == TargetKind::shortcut) {
        const QPointer<WorkbenchBindingEditor> self(this);
        m_model->loadShortcuts(
            [self](std::vector<LaunchTarget> shortcuts) {
                if (!self)
                    return;
                self->m_shortcuts = std::move(shortcuts);
                Q_EMIT self->stateChanged();
            },
            m_lifetime);
    }
}

// Installs callbacks that go through the same methods as the controls, so the busy, dirty and
// duplicate rules apply to them too. Once the editor is gone, the readers return a default
// snapshot and the others do nothing.
void WorkbenchBindingEditor::installInspection()
{
    if (!m_inspection)
        return;
    const QPointer<WorkbenchBindingEditor> self(this);
    m_inspection->readEditor = [self] {
        WorkbenchBindingInspection::Snapshot snapshot;
        if (!self)
            return snapshot;
        snapshot.id = self->m_identity;
        snapshot.key = self->m_key;
        snapshot.kind = self->m_kind;
        snapshot.location = self->currentDraft().location;
        snapshot.dirty = self->isDirty();
        return snapshot;
    };
    m_inspection->selectWeb = [self] {
        if (self)
            self->selectGroup(WorkbenchBindingGroup::web);
    };
    m_inspection->writeLocation = [self](const std::string &text) {
        if (self)
            self->writeDraft(&WorkbenchBindingDraft::location, text);
    };
    m_inspection->closeEditor = [self] {
        if (self)
            self->requestClose();
    };
    m_inspection->continueEditing = [self] {
        if (self)
            self->continueEditing();
    };
    m_inspection->discardChanges = [self] {
        if (self)
            self->discardChanges();
    };
    m_inspection->saveEditor = [self] {
        if (self)
            self->save();
    };
}

// Loads the targets here because selectKind() skips that step while the editor is off screen.
void WorkbenchBindingEditor::appeared()
{
    prepareTargets();
    installInspection();
    // Typing starts in the search or the first field, as when the dialog opened by hand.
    if (QWidget *first = m_form->searchField() ? static_cast<QWidget *>(m_form->searchField())
                                               : (m_form->fields().empty() ? nullptr : m_form->fields().front().first))
        first->setFocus(Qt::OtherFocusReason);
    else
        setFocus(Qt::OtherFocusReason);
}

void WorkbenchBindingEditor::disappeared()
{
    // Stops the current kind's wait and the open picker, as there is no longer a dialog on screen
    // to receive their results. m_lifetime stays active until the destructor, so the editor can
    // appear again.
    if (m_task)
        m_task->cancel();
    if (m_model)
        m_model->cancelPicker();
    // An editor of another key may have replaced this one and installed its own callbacks first.
    if (m_inspection && (!m_inspection->readEditor || m_inspection->readEditor().id == m_identity))
        m_inspection->clearEditorCallbacks();
}

// While the picker is busy all the buttons are disabled, matching the early returns in
// requestClose() and requestAdvanced(). m_remove may be null, but m_save must exist before the
// first call.
void WorkbenchBindingEditor::syncButtons()
{
    const bool busy = m_model && m_model->pickerBusy();
    for (WBButton *button : {m_remove, m_cancel, m_save})
        if (button)
            button->setEnabled(!busy);
    m_save->setVisible(showsSaveButton());
}

void WorkbenchBindingEditor::keyPressEvent(QKeyEvent *event)
{
    // The Enter key of the number pad carries KeypadModifier, so that flag is masked out; Shift or
    // Control with Return still goes to the base class. A plain Return ends here even when Save is
    // hidden or disabled, so it does not travel on to a parent widget.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && plain) {
        if (showsSaveButton() && m_save->isEnabled())
            save();
        return;
    }
    QWidget::keyPressEvent(event);
}

// As in the discard prompt, the look is announced only after the base class has handled the change
// of parent.
bool WorkbenchBindingEditor::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::ParentChange)
        announceWorkbenchBindingLook(this);
    return handled;
}

} // namespace QuorvelDarireri
