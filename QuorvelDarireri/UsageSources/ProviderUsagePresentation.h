#pragma once

#include "ZazovoruVoda/AIUsage/AIAccountPlan.h"
#include "ZazovoruVoda/Foundation/AIProvider.h"
#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/ServiceUsage/APIBalanceConfiguration.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageConfiguration.h"
#include "ZazovoruVoda/ServiceUsage/UsageCardAppearance.h"
#include "ZazovoruVoda/ServiceUsage/UsageCardCategory.h"
#include "ZazovoruVoda/ServiceUsage/UsageConnectionKind.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace QuorvelDarireri {

class APIBalanceModel;
class ProviderUsageEditor;
class ProviderUsageModel;
class UsageAIEditor;
class UsageAPIBalanceEditor;
class UsageCategoryEditor;
class UsageConnectionManager;
class UsagePresentationModel;

/// What an open editor of the usage page is, for the part that draws it: each editor hands itself to the call of
/// its own kind, so the page draws the editors it knows by their own types and leaves a stand-in undrawn.
class UsageEditorShowing
{
public:
    virtual ~UsageEditorShowing() = default;
    virtual void showAIEditor(UsageAIEditor &) {}
    virtual void showAPIEditor(UsageAPIBalanceEditor &) {}
    virtual void showCategoryEditor(UsageCategoryEditor &) {}
    virtual void showConnectionManager(UsageConnectionManager &) {}
};

/// An editor of the usage page that the page holds open without knowing its type (an AI card, an API-balance
/// source, the categories): whether closing it would drop edits, whether a save runs, and its typed key.
class UsageDraftEditing
{
public:
    virtual ~UsageDraftEditing() = default;
    virtual bool hasChanges() const = 0;
    /// A save is under way; a close request waits for it.
    virtual bool saving() const { return false; }
    /// The connection behind the editor is already saved (only its card display would be dropped).
    virtual bool connectionSaved() const { return false; }
    /// Overwrites and empties a typed key.
    virtual void clearSecret() {}
    /// Hands the editor to the call of its kind; a stand-in that only holds a place hands over nothing.
    virtual void showIn(UsageEditorShowing &) {}
};

/// The open connection manager as the usage page sees it: it decides itself whether closing needs its own prompt.
class UsageConnectionManaging
{
public:
    virtual ~UsageConnectionManaging() = default;
    /// Runs `action` at once without unsaved changes; with them asks first and runs it only when confirmed; does
    /// nothing while busy.
    virtual void confirmDiscardIfNeeded(std::function<void()> action) = 0;
    /// Hands the manager to the call of its kind; a stand-in that only holds a place hands over nothing.
    virtual void showIn(UsageEditorShowing &) {}
};

/// The transient state of the service usage page: which detail page shows, which editor, sheet, manager or
/// confirmation is open, and the removals it confirms. It stores nothing on disk; the application root makes one
/// for the workbench's whole life. Every change announces itself with `changed()`. Main thread only.
class ProviderUsagePresentation final : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *kRefusedRemovalMessage = "暂时无法移除此来源，请稍后重试。";

    /// How the editors and the manager of other parts of the program are made; each may be none: the AI card and
    /// category editors are then this folder's own, and the manager a plain stand-in without unsaved work that
    /// holds the place, so the page still opens, blocks and closes it.
    struct Factories
    {
        std::function<std::unique_ptr<UsageConnectionManaging>(std::optional<std::string> initialSourceID)>
            connectionManager;
        std::function<std::unique_ptr<UsageDraftEditing>(ZazovoruVoda::AIProvider,
                                                         const ZazovoruVoda::UsageCardAppearance &,
                                                         std::optional<ZazovoruVoda::AIAccountPlan>)>
            aiEditor;
        std::function<std::unique_ptr<UsageDraftEditing>(std::vector<ZazovoruVoda::UsageCardCategory>)> categoryEditor;
    };

    explicit ProviderUsagePresentation(Factories factories = {}, QObject *parent = nullptr);
    ~ProviderUsagePresentation() override;

    // ----- the fields, in their order -----
    const std::optional<ZazovoruVoda::Uuid> &selectedSourceID() const { return m_selectedSourceID; }
    void setSelectedSourceID(std::optional<ZazovoruVoda::Uuid> id);
    ProviderUsageEditor *editor() const { return m_editor.get(); }
    /// Ends the traffic-source editor (its key overwritten) without asking; the editor view does this after a save.
    void dropEditor();
    bool discardEditor() const { return m_discardEditor; }
    void setDiscardEditor(bool showing);
    const std::optional<ZazovoruVoda::ProviderUsageConfiguration> &removing() const { return m_removing; }
    /// Asks for the removal of `source` (shows the confirmation); ignored while a removal runs.
    void requestRemoval(const ZazovoruVoda::ProviderUsageConfiguration &source);
    /// The confirmation's "取消" and dismissal: ignored while the removal runs.
    void cancelRemoval();
    bool isRemoving() const { return m_isRemoving; }
    bool showingBrowserSetup() const { return m_showingBrowserSetup; }
    void setShowingBrowserSetup(bool showing);
    bool showingConfiguration() const { return m_showingConfiguration; }
    void setShowingConfiguration(bool showing);
    UsageConnectionManaging *connectionManager() const { return m_connectionManager.get(); }
    ZazovoruVoda::UsageConnectionKind configurationKind() const { return m_configurationKind; }
    void setConfigurationKind(ZazovoruVoda::UsageConnectionKind kind);
    UsageDraftEditing *categoryEditor() const { return m_categoryEditor.get(); }
    /// Ends the category editor without asking; its dialog does this after a save.
    void dropCategoryEditor();
    UsageDraftEditing *apiEditor() const { return m_apiEditor.get(); }
    /// Hands the page an open API-balance editor (none closes it); the connection views make it.
    void setAPIEditor(std::unique_ptr<UsageDraftEditing> editor);
    const std::optional<ZazovoruVoda::Uuid> &selectedAPIID() const { return m_selectedAPIID; }
    void setSelectedAPIID(std::optional<ZazovoruVoda::Uuid> id);
    const std::optional<ZazovoruVoda::APIBalanceConfiguration> &removingAPI() const { return m_removingAPI; }
    void requestAPIRemoval(const ZazovoruVoda::APIBalanceConfiguration &source);
    void cancelAPIRemoval();
    UsageDraftEditing *aiEditor() const { return m_aiEditor.get(); }
    /// Ends the AI card editor without asking; its dialog does this after a save.
    void dropAIEditor();

    /// The page must not be left or re-opened: a manager, an editor, a removal confirmation or a sheet is open.
    /// An open detail page does not count. Only reads.
    bool blocksNavigation() const;
    /// Any of the in-window dialogs that hold the notice dialog back is open.
    bool holdsNoticesBack() const;

    // ----- opening and closing -----
    void edit(const ZazovoruVoda::ProviderUsageConfiguration &source, const ZazovoruVoda::UsageCardAppearance &display);
    void beginNew(ZazovoruVoda::ProviderUsageKind kind);
    void editAI(ZazovoruVoda::AIProvider provider, const ZazovoruVoda::UsageCardAppearance &display,
                std::optional<ZazovoruVoda::AIAccountPlan> plan);
    /// Opens the category editor on a copy of `categories`.
    void editCategories(std::vector<ZazovoruVoda::UsageCardCategory> categories);
    void openConnectionManager(std::optional<std::string> initialSourceID = std::nullopt);
    void requestCloseConnectionManager();
    /// Ends the manager without asking; the sheet does this once the manager itself has asked.
    void dropConnectionManager();
    void requestCloseEditor();
    void requestCloseAPIEditor();
    void requestCloseAIEditor();
    void requestCloseCategoryEditor();
    /// The discard prompt's "放弃修改": every editor ends, typed keys overwritten first; nothing saved is touched.
    void closeEditors();
    /// Both detail selections back to none (the overview).
    void clearSelection();

    // ----- removals -----
    /// "移除来源": once only while it runs. On success the card display of the source is forgotten and the
    /// confirmation and the detail page close; a refusal the model gave no reason for gets
    /// `kRefusedRemovalMessage`, so the dialog never stays open without a word.
    void confirmSourceRemoval(ProviderUsageModel &model, UsagePresentationModel &appearance);
    /// "移除连接": at once; a failure's text goes to the model's message and the confirmation stays.
    void confirmAPIRemoval(APIBalanceModel &api, UsagePresentationModel &appearance);

    /// Runs `edit` with the state changes it makes announced once; used by every setter.
    template <typename Edit> void update(Edit &&edit)
    {
        edit();
        Q_EMIT changed();
    }

Q_SIGNALS:
    void changed();

private:
    void requestClose(std::unique_ptr<UsageDraftEditing> &field, bool ignoredWhileSaving);

    Factories m_factories;
    std::optional<ZazovoruVoda::Uuid> m_selectedSourceID;
    std::unique_ptr<ProviderUsageEditor> m_editor;
    bool m_discardEditor = false;
    std::optional<ZazovoruVoda::ProviderUsageConfiguration> m_removing;
    bool m_isRemoving = false;
    bool m_showingBrowserSetup = false;
    bool m_showingConfiguration = false;
    std::unique_ptr<UsageConnectionManaging> m_connectionManager;
    ZazovoruVoda::UsageConnectionKind m_configurationKind = ZazovoruVoda::UsageConnectionKind::subscription;
    std::unique_ptr<UsageDraftEditing> m_categoryEditor;
    std::unique_ptr<UsageDraftEditing> m_apiEditor;
    std::optional<ZazovoruVoda::Uuid> m_selectedAPIID;
    std::optional<ZazovoruVoda::APIBalanceConfiguration> m_removingAPI;
    std::unique_ptr<UsageDraftEditing> m_aiEditor;
};

} // namespace QuorvelDarireri
