/*
 * Keeps the usage page's open and closed state and turns requests into changes of it. The setters
 * for plain values return early when nothing differs; otherwise the change goes through `update`,
 * which emits `changed()` once after it. An editor is built first and swapped in afterwards, and a
 * close request for one with unsaved edits only raises the shared discard flag, which
 * `closeEditors()` answers. Removals take two steps: a request stores a copy of the source, and
 * the confirmation hands it to the model and clears the copy on success.
 */
#include "QuorvelDarireri/UsageSources/ProviderUsagePresentation.h"

#include "QuorvelDarireri/UsageSources/APIBalanceModel.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageEditor.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageModel.h"
#include "QuorvelDarireri/UsageSources/UsageAIEditor.h"
#include "QuorvelDarireri/UsageSources/UsageCategoryEditor.h"
#include "QuorvelDarireri/UsageSources/UsagePresentationModel.h"

#include "ZazovoruVoda/ServiceUsage/UsagePresentationSourceID.h"

namespace QuorvelDarireri {

namespace {

/// Holds an editor's or the manager's place while the part that makes the real one is not in this build: nothing
/// typed, so it closes at once.
class PlainConnectionManager final : public UsageConnectionManaging
{
public:
    // `action` may destroy this object, as in `requestCloseConnectionManager()`, so nothing that
    // touches members may follow the call.
    void confirmDiscardIfNeeded(std::function<void()> action) override { action(); }
};

} // namespace

ProviderUsagePresentation::ProviderUsagePresentation(Factories factories, QObject *parent)
    : QObject(parent), m_factories(std::move(factories))
{
}

ProviderUsagePresentation::~ProviderUsagePresentation()
{
    // The typed keys go with the page's state, overwritten rather than left in freed memory.
    if (m_editor)
        m_editor->clearSecret();
    if (m_apiEditor)
        m_apiEditor->clearSecret();
}

void ProviderUsagePresentation::setSelectedSourceID(std::optional<ZazovoruVoda::Uuid> id)
{
    // An equal value emits nothing, so a view that writes the selection back in response to
    // `changed()` does not start a loop.
    if (m_selectedSourceID == id)
        return;
    update([&] { m_selectedSourceID = id; });
}

void ProviderUsagePresentation::dropEditor()
{
    if (!m_editor)
        return;
    // The key is overwritten while the editor still exists; after the reset there is nothing left
    // to call.
    m_editor->clearSecret();
    update([&] { m_editor.reset(); });
}

void ProviderUsagePresentation::setDiscardEditor(bool showing)
{
    if (m_discardEditor == showing)
        return;
    update([&] { m_discardEditor = showing; });
}

void ProviderUsagePresentation::requestRemoval(const ZazovoruVoda::ProviderUsageConfiguration &source)
{
    // The completion in `confirmSourceRemoval()` empties `m_removing` without looking at which
    // source it holds, so a second source accepted during a removal would lose its confirmation
    // unanswered.
    if (m_isRemoving)
        return;
    update([&] { m_removing = source; });
}

void ProviderUsagePresentation::cancelRemoval()
{
    // Once the removal runs, its completion decides whether the confirmation closes.
    if (m_isRemoving || !m_removing)
        return;
    update([&] { m_removing.reset(); });
}

void ProviderUsagePresentation::setShowingBrowserSetup(bool showing)
{
    if (m_showingBrowserSetup == showing)
        return;
    update([&] { m_showingBrowserSetup = showing; });
}

void ProviderUsagePresentation::setShowingConfiguration(bool showing)
{
    if (m_showingConfiguration == showing)
        return;
    update([&] { m_showingConfiguration = showing; });
}

void ProviderUsagePresentation::setConfigurationKind(ZazovoruVoda::UsageConnectionKind kind)
{
    if (m_configurationKind == kind)
        return;
    update([&] { m_configurationKind = kind; });
}

void ProviderUsagePresentation::setAPIEditor(std::unique_ptr<UsageDraftEditing> editor)
{
    // A null `editor` also differs from the open one, so closing through this setter overwrites
    // the key as replacing does.
    if (m_apiEditor && m_apiEditor != editor)
        m_apiEditor->clearSecret();
    update([&] {
        // Only opening an editor puts the configuration sheet away; passing null leaves the sheet
        // as it was.
        if (editor)
            m_showingConfiguration = false;
        m_apiEditor = std::move(editor);
    });
}

void ProviderUsagePresentation::setSelectedAPIID(std::optional<ZazovoruVoda::Uuid> id)
{
    if (m_selectedAPIID == id)
        return;
    update([&] { m_selectedAPIID = id; });
}

void ProviderUsagePresentation::requestAPIRemoval(const ZazovoruVoda::APIBalanceConfiguration &source)
{
    update([&] { m_removingAPI = source; });
}

void ProviderUsagePresentation::cancelAPIRemoval()
{
    if (!m_removingAPI)
        return;
    update([&] { m_removingAPI.reset(); });
}

bool ProviderUsagePresentation::blocksNavigation() const
{
    // `m_isRemoving` needs no term of its own: it is set only while `m_removing` holds a source,
    // and neither a request nor a cancel can change that source until it is false again.
    return m_connectionManager || m_editor || m_aiEditor || m_categoryEditor || m_apiEditor || m_removingAPI ||
           m_showingConfiguration || m_showingBrowserSetup || m_removing;
}

bool ProviderUsagePresentation::holdsNoticesBack() const
{
    // Differs from `blocksNavigation()` in one term, the browser setup sheet: with that alone
    // open, navigation is blocked but notices still appear.
    return m_connectionManager || m_editor || m_aiEditor || m_apiEditor || m_categoryEditor || m_removing ||
           m_removingAPI || m_showingConfiguration;
}

void ProviderUsagePresentation::edit(const ZazovoruVoda::ProviderUsageConfiguration &source,
                                     const ZazovoruVoda::UsageCardAppearance &display)
{
    // Built before the old editor is touched, so `source` and `display` are read while anything
    // they refer to is still alive, and a throwing constructor leaves the open editor and its key
    // intact. The `true` marks an existing source; `beginNew()` passes `false`.
    auto opened = std::make_unique<ProviderUsageEditor>(source, true, display);
    if (m_editor)
        m_editor->clearSecret();
    update([&] {
        m_showingConfiguration = false;
        m_editor = std::move(opened);
    });
}

void ProviderUsagePresentation::beginNew(ZazovoruVoda::ProviderUsageKind kind)
{
    auto opened = std::make_unique<ProviderUsageEditor>(ProviderUsageEditor::newSourceDraft(kind), false,
                                                        ZazovoruVoda::UsageCardAppearance{});
    if (m_editor)
        m_editor->clearSecret();
    update([&] {
        m_showingConfiguration = false;
        m_editor = std::move(opened);
    });
}

void ProviderUsagePresentation::editAI(ZazovoruVoda::AIProvider provider,
                                       const ZazovoruVoda::UsageCardAppearance &display,
                                       std::optional<ZazovoruVoda::AIAccountPlan> plan)
{
    // An unset factory and one that returns null end the same way, in the `UsageAIEditor` below,
    // so the page ends up with an editor in either case.
    std::unique_ptr<UsageDraftEditing> opened =
        m_factories.aiEditor ? m_factories.aiEditor(provider, display, plan) : nullptr;
    if (!opened)
        opened = std::make_unique<UsageAIEditor>(provider, display, plan);
    update([&] {
        m_showingConfiguration = false;
        m_aiEditor = std::move(opened);
    });
}

void ProviderUsagePresentation::editCategories(std::vector<ZazovoruVoda::UsageCardCategory> categories)
{
    // The factory gets a copy because the list is still needed if it returns null; only the
    // fallback moves it.
    std::unique_ptr<UsageDraftEditing> opened =
        m_factories.categoryEditor ? m_factories.categoryEditor(categories) : nullptr;
    if (!opened)
        opened = std::make_unique<UsageCategoryEditor>(std::move(categories));
    update([&] { m_categoryEditor = std::move(opened); });
}

void ProviderUsagePresentation::openConnectionManager(std::optional<std::string> initialSourceID)
{
    std::unique_ptr<UsageConnectionManaging> opened =
        m_factories.connectionManager ? m_factories.connectionManager(std::move(initialSourceID)) : nullptr;
    if (!opened)
        opened = std::make_unique<PlainConnectionManager>();
    update([&] { m_connectionManager = std::move(opened); });
}

void ProviderUsagePresentation::dropAIEditor()
{
    if (m_aiEditor)
        update([&] { m_aiEditor.reset(); });
}

void ProviderUsagePresentation::dropCategoryEditor()
{
    if (m_categoryEditor)
        update([&] { m_categoryEditor.reset(); });
}

void ProviderUsagePresentation::dropConnectionManager()
{
    if (m_connectionManager)
        update([&] { m_connectionManager.reset(); });
}

void ProviderUsagePresentation::requestCloseConnectionManager()
{
    if (!m_connectionManager)
        return;
    // The manager may run the action much later, after its own prompt; by then this object may be gone, or the
    // manager replaced by another that must stay open.
    UsageConnectionManaging *asked = m_connectionManager.get();
    // `asked` is only compared, never dereferenced, so it may dangle. A manager that runs the
    // action at once is destroyed inside its own `confirmDiscardIfNeeded`, so running the action
    // must be the last thing that method does with its object.
    m_connectionManager->confirmDiscardIfNeeded([self = QPointer(this), asked] {
        if (!self || self->m_connectionManager.get() != asked)
            return;
        self->update([&] { self->m_connectionManager.reset(); });
    });
}

void ProviderUsagePresentation::requestCloseEditor()
{
    if (!m_editor || m_editor->saving())
        return;
    // The editor stays open behind the prompt; only `closeEditors()` or a later drop ends it.
    if (m_editor->hasChanges())
        return setDiscardEditor(true);
    dropEditor();
}

void ProviderUsagePresentation::requestClose(std::unique_ptr<UsageDraftEditing> &field, bool ignoredWhileSaving)
{
    // `field` is a reference to the page's own member, so the reset below empties that member and
    // not a copy.
    if (!field || (ignoredWhileSaving && field->saving()))
        return;
    if (field->hasChanges())
        return setDiscardEditor(true);
    field->clearSecret();
    update([&] { field.reset(); });
}

void ProviderUsagePresentation::requestCloseAPIEditor()
{
    requestClose(m_apiEditor, true);
}

void ProviderUsagePresentation::requestCloseAIEditor()
{
    // With `false`, `saving()` is not consulted and a running save does not hold the close back.
    requestClose(m_aiEditor, false);
}

void ProviderUsagePresentation::requestCloseCategoryEditor()
{
    requestClose(m_categoryEditor, false);
}

void ProviderUsagePresentation::closeEditors()
{
    if (m_editor)
        m_editor->clearSecret();
    if (m_apiEditor)
        m_apiEditor->clearSecret();
    // The editors and the prompt flag go in one update, so no listener sees the prompt without the
    // editor it asks about. An open connection manager is left alone.
    update([&] {
        m_editor.reset();
        m_aiEditor.reset();
        m_apiEditor.reset();
        m_categoryEditor.reset();
        m_discardEditor = false;
    });
}

void ProviderUsagePresentation::clearSelection()
{
    if (!m_selectedSourceID && !m_selectedAPIID)
        return;
    update([&] {
        m_selectedSourceID.reset();
        m_selectedAPIID.reset();
    });
}

void ProviderUsagePresentation::confirmSourceRemoval(ProviderUsageModel &model, UsagePresentationModel &appearance)
{
    if (!m_removing || m_isRemoving)
        return;
    // A copy, so the id passed to `remove()` stays valid even if the callback runs inside that
    // call and empties `m_removing`.
    const ZazovoruVoda::ProviderUsageConfiguration source = *m_removing;
    // Set before `remove()`: if the callback ran at once and the flag were set afterwards, it
    // would stay true and block further removals.
    update([&] { m_isRemoving = true; });
    model.remove(source.id, [self = QPointer(this), model = QPointer(&model), appearance = QPointer(&appearance),
                             source](bool removed) {
        if (removed && appearance)
            appearance->removeCard(ZazovoruVoda::UsagePresentationSourceID::service(source.id));
        // A refusal (storage protected, quitting, a save of that source) comes without a reason of its own.
        if (!removed && model && !model->errorMessage())
            model->setErrorMessage(std::string(kRefusedRemovalMessage));
        // Checked only now, so the card is forgotten or the refusal reported even when the page
        // state is already gone.
        if (!self)
            return;
        self->update([&] {
            // After a refusal `m_removing` stays set and the flag below falls, so the user can try
            // again or cancel.
            if (removed) {
                self->m_removing.reset();
                self->m_selectedSourceID.reset();
            }
            self->m_isRemoving = false;
        });
    });
}

void ProviderUsagePresentation::confirmAPIRemoval(APIBalanceModel &api, UsagePresentationModel &appearance)
{
    if (!m_removingAPI)
        return;
    const ZazovoruVoda::APIBalanceConfiguration source = *m_removingAPI;
    // The result is known on return, so no running flag is needed. A failure leaves both the card
    // and `m_removingAPI` in place.
    if (const std::optional<ZazovoruVoda::APIBalanceFailure> failure = api.remove(source.id())) {
        api.setErrorMessage(failure->message());
        return;
    }
    appearance.removeCard(ZazovoruVoda::UsagePresentationSourceID::api(source.id()));
    update([&] {
        m_removingAPI.reset();
        m_selectedAPIID.reset();
    });
}

} // namespace QuorvelDarireri
