// The usage page's state on the real service-traffic, API-balance and card-display models in a temporary folder,
// answered by the one fake of each client and key store: what keeps the page from being left, the editors' close
// requests and discard, the connection manager's own prompt, and both removals with their refusals.
#include "QuorvelDarireri/UsageSources/ProviderUsagePresentation.h"

#include "QuorvelDarireri/Fixtures/QuietUsageSources.h"
#include "QuorvelDarireri/Startup/WorkbenchComposition.h"
#include "QuorvelDarireri/UsageSources/APIBalanceModel.h"
#include "QuorvelDarireri/UsageSources/APIBalanceModule.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageEditor.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageModel.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageModule.h"
#include "QuorvelDarireri/UsageSources/ProviderUsagePresentationModule.h"
#include "QuorvelDarireri/UsageSources/UsagePresentationModel.h"

#include "ZazovoruVoda/ServiceUsage/APIBalanceStore.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageStore.h"
#include "ZazovoruVoda/ServiceUsage/UsagePresentationSourceID.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QUuid>
#include <fstream>
#include <functional>

using namespace QuorvelDarireri;
using namespace ZazovoruVoda;

namespace ProviderUsagePresentationTestCases {

namespace {

// Gives posted answers up to 200 passes to arrive, so a removal that never ends fails the test
// instead of hanging it.
bool drain(const std::function<bool()> &condition)
{
    // A condition that already holds runs no events, so nothing is delivered earlier than the test
    // asks for.
    for (int turn = 0; turn < 200 && !condition(); ++turn)
        QCoreApplication::processEvents();
    return condition();
}

// Starts from the editor's own draft, so the refresh settings are the defaults of a new source and
// the editor opens on it without counting as changed.
ProviderUsageConfiguration server(const char *name)
{
    ProviderUsageConfiguration made = ProviderUsageEditor::newSourceDraft(ProviderUsageKind::bandwagon);
    made.name = name;
    made.resourceID = "123456";
    return made;
}

/// A draft that says it holds edits or a running save, and counts its key wipes.
struct ScriptedDraft final : UsageDraftEditing
{
    // The two flags are independent, so a test can combine edits with a running save and see which
    // of them decides.
    bool changes = false;
    bool busy = false;
    // Points to a counter owned by the test: the page owns the draft and destroys it, so a count
    // kept inside would be lost with it.
    int *wipes = nullptr;
    bool hasChanges() const override { return changes; }
    bool saving() const override { return busy; }
    void clearSecret() override
    {
        // Stays null in the tests that do not count wipes.
        if (wipes)
            ++*wipes;
    }
};

/// A manager with unsaved edits: it keeps the close action until the person confirms or keeps editing.
struct PromptingManager final : UsageConnectionManaging
{
    // The slot belongs to the fixture and not to the manager, so a held action can still be run
    // after the page has dropped the manager or is itself gone.
    std::function<void()> *pending;
    explicit PromptingManager(std::function<void()> *held) : pending(held) {}
    // The action is stored and not run, which stands for an open prompt. A test plays the
    // confirmation by calling the stored function.
    void confirmDiscardIfNeeded(std::function<void()> action) override { *pending = std::move(action); }
};

class ProviderUsagePresentationTest : public ::testing::Test
{
protected:
    // The members are destroyed in reverse order: the page goes first, then the slot its managers
    // write to, then the models, and the folder last.
    ZazovoruVodaTests::TemporaryFolder folder;
    QuietUsageSources sources;
    std::unique_ptr<UsagePresentationModel> appearance;
    std::function<void()> pendingClose;
    std::unique_ptr<ProviderUsagePresentation> presentation;

    // Anything a model should find on disk, whether sources or a damaged document, has to be
    // written before this call, since the models load when they are mounted.
    void mount()
    {
        WorkbenchModules modules;
        sources.mount(folder.path(), modules);
        // The card preferences live in the same temporary folder, so hiding a card in one test
        // leaves no trace for the next.
        appearance = std::make_unique<UsagePresentationModel>(folder.path() / "Workbench" / "UsagePresentation");
        ProviderUsagePresentation::Factories factories;
        // The source id asked for is ignored: the tests look at how a manager is closed, not at
        // what it shows.
        factories.connectionManager = [this](std::optional<std::string>) {
            return std::make_unique<PromptingManager>(&pendingClose);
        };
        presentation = std::make_unique<ProviderUsagePresentation>(std::move(factories));
    }

    // Valid only after mount(), which creates the modules behind both accessors.
    ProviderUsageModel &traffic() { return sources.providerUsage->model(); }
    APIBalanceModel &balances() { return sources.apiBalance->model(); }

    // Replaces the whole document with the given list and no refresh states, so the sources look
    // as if they had never been read.
    void storeTraffic(const std::vector<ProviderUsageConfiguration> &list)
    {
        ProviderUsageDocument document;
        document.sources = list;
        ProviderUsageStore{folder.path() / "Workbench" / "ProviderUsage" / std::string(ProviderUsageStore::fileName)}
            .save(document);
    }

    // Returns the very configuration it stored, so the test knows the id that the mounted model
    // will load.
    APIBalanceConfiguration storeBalance()
    {
        APIBalanceConfiguration source(Uuid::random(), APIBalanceProvider::deepseek, "DeepSeek", std::nullopt,
                                       Date::fromUnixSeconds(1'783'000'000), true);
        APIBalanceDocument document;
        document.sources = {source};
        APIBalanceStore{folder.path() / "Workbench" / "APIBalance" / "api-balances.json"}.save(document);
        return source;
    }

    void damage(const std::filesystem::path &file)
    {
        // An output stream creates the file but not the folders above it, so without this step
        // nothing would be written and the model would see a missing document instead of a damaged
        // one.
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << "{ damaged";
    }
};

} // namespace

// A selection is just a place on the page and may be left at any time; an editor, a prompt or a
// sheet would lose something, so it holds navigation back.
TEST_F(ProviderUsagePresentationTest, EachOpenDialogBlocksNavigationAndAnOpenDetailPageDoesNot)
{
    mount();
    const ProviderUsageConfiguration source = server("搬瓦工");
    const APIBalanceConfiguration balance(Uuid::random(), APIBalanceProvider::deepseek, "DeepSeek", std::nullopt,
                                          Date::fromUnixSeconds(0), true);
    struct Row
    {
        const char *name;
        std::function<void(ProviderUsagePresentation &)> open;
        bool blocks;
    };
    // Each row opens one thing on an otherwise empty page, so a blocking result can have no other
    // cause. The first row shows that an empty page does not block.
    const Row rows[] = {
        {"fresh", [](ProviderUsagePresentation &) {}, false},
        {"traffic detail", [&](ProviderUsagePresentation &p) { p.setSelectedSourceID(source.id); }, false},
        {"API detail", [&](ProviderUsagePresentation &p) { p.setSelectedAPIID(balance.id()); }, false},
        {"connection manager", [](ProviderUsagePresentation &p) { p.openConnectionManager(); }, true},
        {"traffic editor", [&](ProviderUsagePresentation &p) { p.edit(source, {}); }, true},
        {"AI editor", [](ProviderUsagePresentation &p) { p.editAI(AIProvider::claude, {}, std::nullopt); }, true},
        {"category editor", [](ProviderUsagePresentation &p) { p.editCategories({}); }, true},
        {"API editor", [](ProviderUsagePresentation &p) { p.setAPIEditor(std::make_unique<ScriptedDraft>()); }, true},
        {"API removal", [&](ProviderUsagePresentation &p) { p.requestAPIRemoval(balance); }, true},
        {"configuration", [](ProviderUsagePresentation &p) { p.setShowingConfiguration(true); }, true},
        {"browser setup", [](ProviderUsagePresentation &p) { p.setShowingBrowserSetup(true); }, true},
        {"traffic removal", [&](ProviderUsagePresentation &p) { p.requestRemoval(source); }, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A new page per row keeps an earlier dialog from hiding one that fails to block. It is
        // built without factories, and the connection manager and the editors must block even so.
        ProviderUsagePresentation fresh;
        row.open(fresh);
        EXPECT_EQ(fresh.blocksNavigation(), row.blocks);
        // The same step runs again on the page inside a module, because the module's own answer
        // has to agree with the page's.
        ProviderUsagePresentationModule module;
        row.open(module.presentation());
        EXPECT_EQ(module.hasOpenDialog(), row.blocks);
    }
}

// The configuration request and the editor it leads to must not be open together, or closing the
// editor would uncover the request again.
TEST_F(ProviderUsagePresentationTest, OpeningAnEditorEndsTheConfigurationRequestWithTheDefaultsOfANewSource)
{
    mount();
    for (const auto &[kind, name] :
         {std::pair{ProviderUsageKind::bandwagon, "搬瓦工"}, std::pair{ProviderUsageKind::iproyal, "IPRoyal"}}) {
        SCOPED_TRACE(name);
        presentation->setShowingConfiguration(true);
        ASSERT_TRUE(presentation->blocksNavigation());
        // In the second round the editor of the first is still open, so this call also has to
        // replace it with one for the other kind.
        presentation->beginNew(kind);
        EXPECT_FALSE(presentation->showingConfiguration());
        ProviderUsageEditor *editor = presentation->editor();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->name(), QString::fromUtf8(name));
        // The defaults reach the editor as plain number texts: 1000 with no grouping mark, and the
        // intervals in hours without a fraction.
        EXPECT_EQ(editor->thresholdMB(), QStringLiteral("1000"));
        EXPECT_EQ(editor->minimumHours(), QStringLiteral("1"));
        EXPECT_EQ(editor->maximumHours(), QStringLiteral("6"));
        EXPECT_FALSE(editor->existing());
        // Navigation was blocked before as well, by the request. Now that the request has ended,
        // the editor is the reason.
        EXPECT_TRUE(presentation->blocksNavigation());
    }
    presentation->setShowingConfiguration(true);
    // The AI editor has a different way in but must end the request just the same.
    presentation->editAI(AIProvider::codex, {}, AIAccountPlan::plus);
    EXPECT_FALSE(presentation->showingConfiguration());
    EXPECT_NE(presentation->aiEditor(), nullptr);
}

// A close request has three outcomes: the editor closes, the page asks about the edits, or nothing
// happens because a save is running. The rows check closing and asking separately to tell them
// apart.
TEST_F(ProviderUsagePresentationTest, CloseRequestsCloseAnUnchangedEditorAskAboutEditsAndWaitForASave)
{
    mount();
    struct Row
    {
        const char *name;
        std::function<void(ProviderUsageEditor &)> prepare;
        bool closed;
        bool prompt;
    };
    // A single blank counts as an edit here, although saving treats a blank key as none. The
    // saving row has a typed key too, so it shows that a running save goes before the question
    // about edits.
    const Row rows[] = {
        {"unchanged", [](ProviderUsageEditor &) {}, true, false},
        {"key typed", [](ProviderUsageEditor &e) { e.setSecret(QStringLiteral("kiwi")); }, false, true},
        {"blank key", [](ProviderUsageEditor &e) { e.setSecret(QStringLiteral(" ")); }, false, true},
        {"saving",
         [](ProviderUsageEditor &e) {
             e.setSecret(QStringLiteral("kiwi"));
             e.setSaving(true);
         },
         false, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ProviderUsagePresentation page;
        // Opened on an existing source and not changed, so whatever the row's step does is the
        // only difference.
        page.edit(server("线路"), {});
        row.prepare(*page.editor());
        page.requestCloseEditor();
        EXPECT_EQ(page.editor() == nullptr, row.closed);
        EXPECT_EQ(page.discardEditor(), row.prompt);
    }

    // The other three editors follow the same rule; only the API editor waits for its save.
    struct DraftRow
    {
        const char *name;
        bool changes;
        bool busy;
        std::function<void(ProviderUsagePresentation &, std::unique_ptr<ScriptedDraft>)> open;
        std::function<void(ProviderUsagePresentation &)> close;
        std::function<UsageDraftEditing *(ProviderUsagePresentation &)> field;
        bool closed;
        bool prompt;
    };
    // The page takes ownership of the draft, hence the move. The row keeps just the flags and
    // builds a new draft for each run.
    const auto api = [](ProviderUsagePresentation &p, std::unique_ptr<ScriptedDraft> d) {
        p.setAPIEditor(std::move(d));
    };
    const auto closeAPI = [](ProviderUsagePresentation &p) { p.requestCloseAPIEditor(); };
    const auto apiField = [](ProviderUsagePresentation &p) { return p.apiEditor(); };
    // The last row sets both flags: with edits alone the page would ask, but while the save runs
    // it neither asks nor closes.
    const DraftRow drafts[] = {
        {"API unchanged", false, false, api, closeAPI, apiField, true, false},
        {"API changed", true, false, api, closeAPI, apiField, false, true},
        {"API saving", true, true, api, closeAPI, apiField, false, false},
    };
    for (const DraftRow &row : drafts) {
        SCOPED_TRACE(row.name);
        ProviderUsagePresentation page;
        auto draft = std::make_unique<ScriptedDraft>();
        draft->changes = row.changes;
        draft->busy = row.busy;
        row.open(page, std::move(draft));
        row.close(page);
        EXPECT_EQ(row.field(page) == nullptr, row.closed);
        EXPECT_EQ(page.discardEditor(), row.prompt);
    }
}

// The order matters here: the key has to be wiped while the editor still exists, so that no copy
// of it is left to the editor's destruction.
TEST_F(ProviderUsagePresentationTest, DiscardingWipesTheTypedKeysBeforeTheEditorsGoAndTouchesNothingSaved)
{
    const ProviderUsageConfiguration saved = server("东京");
    storeTraffic({saved});
    mount();
    ASSERT_EQ(traffic().sources().size(), 1U);
    const auto before = traffic().sources();

    presentation->edit(saved, {});
    ProviderUsageEditor *editor = presentation->editor();
    // Typed before the signals are connected, so the typed key is not recorded and the first entry
    // can come only from the discard.
    editor->setSecret(QStringLiteral("kiwi-secret"));
    std::vector<std::string> keysSeen;
    QObject::connect(editor, &ProviderUsageEditor::changed, [&] { keysSeen.push_back(editor->secret()); });
    // This signal is sent from QObject's own destructor, when the editor part no longer exists, so
    // the handler adds a fixed word and does not ask the editor for its key.
    QObject::connect(editor, &QObject::destroyed, [&] { keysSeen.push_back("gone"); });
    int apiWipes = 0;
    auto apiDraft = std::make_unique<ScriptedDraft>();
    apiDraft->changes = true;
    // The counter is a local of the test and can be read after the draft has been destroyed.
    apiDraft->wipes = &apiWipes;
    presentation->setAPIEditor(std::move(apiDraft));
    presentation->setSelectedSourceID(saved.id);
    presentation->openConnectionManager();
    // The typed key makes this request end in the question instead of closing, which is the state
    // a discard starts from.
    presentation->requestCloseEditor();
    ASSERT_TRUE(presentation->discardEditor());

    presentation->closeEditors();
    ASSERT_FALSE(keysSeen.empty());
    // An empty first entry and "gone" as the last one prove the order: wiped first, destroyed
    // afterwards.
    EXPECT_EQ(keysSeen.front(), "");
    EXPECT_EQ(keysSeen.back(), "gone");
    // One wipe exactly, although both editors are closed by the same call.
    EXPECT_EQ(apiWipes, 1);
    EXPECT_EQ(presentation->editor(), nullptr);
    EXPECT_EQ(presentation->apiEditor(), nullptr);
    EXPECT_FALSE(presentation->discardEditor());
    // What the discard leaves: the manager, the detail page, the saved source.
    EXPECT_NE(presentation->connectionManager(), nullptr);
    EXPECT_EQ(presentation->selectedSourceID(), saved.id);
    EXPECT_EQ(traffic().sources(), before);
    // The typed key existed only in the editor, so nothing may have reached the key store.
    EXPECT_TRUE(sources.usageKeys.current.empty());
}

// The page hands its close action to the manager and waits. That action may run late, twice
// removed from the manager it was made for, so it has to recognise that its target is gone.
TEST_F(ProviderUsagePresentationTest, TheConnectionManagerClosesOnlyWhenItsOwnPromptIsConfirmed)
{
    mount();
    presentation->openConnectionManager("service.00000000-0000-4000-8000-000000000001");
    UsageConnectionManaging *first = presentation->connectionManager();
    presentation->requestCloseConnectionManager();
    // The manager holds the action and the page has closed nothing yet: the same manager is still
    // there and still blocks.
    ASSERT_TRUE(pendingClose);
    EXPECT_EQ(presentation->connectionManager(), first);
    EXPECT_TRUE(presentation->blocksNavigation());

    // Kept editing: the action is dropped and a manager opened since stays open when a stale one runs.
    std::function<void()> stale = std::move(pendingClose);
    // Opens a second manager in place of the first, so the held action now belongs to one that is
    // no longer shown.
    presentation->openConnectionManager();
    stale();
    EXPECT_NE(presentation->connectionManager(), nullptr);

    presentation->requestCloseConnectionManager();
    ASSERT_TRUE(pendingClose);
    // Here the action runs while its own manager is still the open one, so it closes it.
    pendingClose();
    EXPECT_EQ(presentation->connectionManager(), nullptr);
    EXPECT_FALSE(presentation->blocksNavigation());

    // The action outliving the page does nothing.
    presentation->openConnectionManager();
    presentation->requestCloseConnectionManager();
    std::function<void()> late = std::move(pendingClose);
    // The page is destroyed while the action is still held, so running it below must not reach
    // into the page.
    presentation.reset();
    late();
}

// The key store answers through the event loop, so the lines between the first press and drain()
// all act on a removal that is still running.
TEST_F(ProviderUsagePresentationTest, PressingRemoveTwiceRemovesOnceForgetsTheCardAndReturnsToTheOverview)
{
    const ProviderUsageConfiguration kept = server("保留");
    // With a stored key the removal ends only once the key store answered, so a second press lands while it runs.
    ProviderUsageConfiguration removed = server("移除");
    removed.credentialID = Uuid::random();
    sources.usageKeys.current[*removed.credentialID] = "kiwi-key";
    storeTraffic({kept, removed});
    mount();
    const std::string key = UsagePresentationSourceID::service(removed.id);
    // Hiding the card makes an entry for it in the preferences. Without one there would be nothing
    // to forget, and the check at the end would pass by itself.
    ASSERT_TRUE(appearance->setVisible(false, key));
    ASSERT_TRUE(appearance->preferences().cards.contains(key));

    presentation->setSelectedSourceID(removed.id);
    presentation->requestRemoval(removed);
    ASSERT_TRUE(presentation->blocksNavigation());
    int removals = 0;
    // Connected after mounting, so loading the document is not counted, only changes made by the
    // removal.
    QObject::connect(&traffic(), &ProviderUsageModel::sourcesChanged, [&] { ++removals; });
    presentation->confirmSourceRemoval(traffic(), *appearance);
    EXPECT_TRUE(presentation->isRemoving());
    presentation->confirmSourceRemoval(traffic(), *appearance);
    // Neither the dismissal nor a second request goes through while it runs.
    presentation->cancelRemoval();
    // The confirmation stays for as long as the removal runs, so its outcome still has a place to
    // be shown.
    EXPECT_TRUE(presentation->removing().has_value());

    ASSERT_TRUE(drain([&] { return !presentation->isRemoving(); }));
    // Two presses, one change: the second confirmation found the first still running and did not
    // reach the sources.
    EXPECT_EQ(removals, 1);
    ASSERT_EQ(traffic().sources().size(), 1U);
    // The other source keeps its place, which shows that the removal went by id and did not clear
    // the list.
    EXPECT_EQ(traffic().sources().front().id, kept.id);
    EXPECT_FALSE(presentation->removing().has_value());
    EXPECT_FALSE(presentation->selectedSourceID().has_value());
    EXPECT_FALSE(presentation->blocksNavigation());
    EXPECT_FALSE(appearance->preferences().cards.contains(key));
    EXPECT_FALSE(sources.usageKeys.current.contains(*removed.credentialID));
}

TEST_F(ProviderUsagePresentationTest, ARefusedRemovalKeepsTheConfirmationWithAMessage)
{
    // A damaged document protects the sources: the model refuses without a reason of its own.
    damage(folder.path() / "Workbench" / "ProviderUsage" / std::string(ProviderUsageStore::fileName));
    mount();
    ASSERT_TRUE(traffic().isProtected());
    // Loading the damaged document left a message behind. It is cleared so that the text found
    // later can come only from the refused removal.
    traffic().setErrorMessage(std::nullopt);
    const ProviderUsageConfiguration source = server("东京");
    presentation->requestRemoval(source);
    presentation->confirmSourceRemoval(traffic(), *appearance);
    ASSERT_TRUE(drain([&] { return !presentation->isRemoving(); }));
    // The refusal ends the running state but not the confirmation, so the person sees the message
    // where the removal was asked for.
    EXPECT_TRUE(presentation->removing().has_value());
    EXPECT_EQ(traffic().errorMessage(), std::optional<std::string>(ProviderUsagePresentation::kRefusedRemovalMessage));
    // With no removal running any more, the dismissal goes through, unlike in the test before.
    presentation->cancelRemoval();
    EXPECT_FALSE(presentation->blocksNavigation());
}

// The balance model answers within the call, so unlike the traffic removal this one needs no event
// passes before its results are checked.
TEST_F(ProviderUsagePresentationTest, AnAPIRemovalForgetsTheCardOrKeepsTheConfirmationWithTheModelsReason)
{
    const APIBalanceConfiguration source = storeBalance();
    mount();
    ASSERT_EQ(balances().sources().size(), 1U);
    const std::string key = UsagePresentationSourceID::api(source.id());
    // Again a card entry is made first, under the id form used for balances, so that there is
    // something to forget.
    ASSERT_TRUE(appearance->setVisible(false, key));

    presentation->setSelectedAPIID(source.id());
    presentation->requestAPIRemoval(source);
    presentation->confirmAPIRemoval(balances(), *appearance);
    EXPECT_TRUE(balances().sources().empty());
    EXPECT_FALSE(presentation->removingAPI().has_value());
    // The detail page of the removed source is left as well; otherwise it would show an id the
    // model no longer knows.
    EXPECT_FALSE(presentation->selectedAPIID().has_value());
    EXPECT_FALSE(appearance->preferences().cards.contains(key));
}

TEST_F(ProviderUsagePresentationTest, ARefusedAPIRemovalShowsItsReasonAndKeepsTheSource)
{
    damage(folder.path() / "Workbench" / "APIBalance" / "api-balances.json");
    mount();
    ASSERT_TRUE(balances().isProtected());
    // Cleared for the same reason as with the traffic model: a message found afterwards must come
    // from this refusal.
    balances().setErrorMessage(std::nullopt);
    const APIBalanceConfiguration source(Uuid::random(), APIBalanceProvider::deepseek, "DeepSeek", std::nullopt,
                                         Date::fromUnixSeconds(0), true);
    presentation->setSelectedAPIID(source.id());
    presentation->requestAPIRemoval(source);
    presentation->confirmAPIRemoval(balances(), *appearance);
    EXPECT_TRUE(presentation->removingAPI().has_value());
    // The selection is given up only after a removal that succeeded, so the detail page behind the
    // confirmation is still there.
    EXPECT_EQ(presentation->selectedAPIID(), source.id());
    // The exact wording is left open; what counts is that a refusal never ends without a reason to
    // show.
    ASSERT_TRUE(balances().errorMessage().has_value());
    EXPECT_FALSE(balances().errorMessage()->empty());
}

// The module is the way in for the rest of the workbench, so it is tested alone here, without
// models or a folder.
TEST_F(ProviderUsagePresentationTest, TheModuleSelectsOneSourceAndResetsBothSelectionsOnlyForItsRoute)
{
    ProviderUsagePresentationModule module;
    ProviderUsagePresentation &page = module.presentation();
    const QUuid chosen = QUuid::createUuid();
    page.setSelectedAPIID(Uuid::random());
    // A balance was selected just before, so this also shows that the two detail pages exclude
    // each other when the module selects.
    module.selectSource(chosen);
    ASSERT_TRUE(page.selectedSourceID().has_value());
    // The two id types write their text differently: Qt uses lower case and braces by default, so
    // braces are left out and the letters raised before comparing.
    EXPECT_EQ(QString::fromStdString(page.selectedSourceID()->text()), chosen.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_FALSE(page.selectedAPIID().has_value());

    // Both selections are set by hand, so the reset below has to clear each of them and not just
    // the one chosen last.
    page.setSelectedAPIID(Uuid::random());
    // A reset meant for another route must leave this page where it is.
    module.resetToRoot(WorkbenchRoute::settings);
    EXPECT_TRUE(page.selectedSourceID().has_value());
    module.resetToRoot(WorkbenchRoute::ai);
    EXPECT_FALSE(page.selectedSourceID().has_value());
    EXPECT_FALSE(page.selectedAPIID().has_value());

    module.selectSource(chosen);
    // Clears the selection directly, with no route involved.
    module.clearSelection();
    EXPECT_FALSE(page.selectedSourceID().has_value());
    const WorkbenchModuleDescriptor descriptor = ProviderUsagePresentationModule::descriptor();
    // The page is part of the same route that resets it, which matches the two resets checked
    // above.
    EXPECT_EQ(descriptor.partOf, WorkbenchRoute::ai);
    EXPECT_EQ(descriptor.resetOn, WorkbenchRoute::ai);
}

} // namespace ProviderUsagePresentationTestCases
