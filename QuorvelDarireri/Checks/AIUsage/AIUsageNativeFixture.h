#pragma once

#include "QuorvelDarireri/AIUsage/ClaudeClientMissingSubscription.h"

#include "ZazovoruVoda/AIUsage/AIQuotaSnapshot.h"
#include "ZazovoruVoda/Foundation/Date.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace QuorvelDarireri {

class AIQuotaLayoutInspection;
class AIUsageModel;
class AIUsageModuleView;
class FakeAIQuotaNotifications;
class NativeUIFixtureWindow;
class WorkbenchModalCoordinator;
class WorkbenchModalHost;
class WorkbenchScrollView;

/// What the AI usage native suite builds, in the order it builds it: the documents in `root`/AIUsage, the model
/// over them, and the real page under a shared modal host in an 864x660 fixture window, with a layout registry
/// installed on the window in which the page's quota regions, chart and dialog regions register themselves. The
/// destructor takes it down in the reverse order (the modal host emptied first, the model last) and removes `root`,
/// errors ignored.
class AIUsageNativeFixture
{
public:
    struct WindowSize
    {
        int width;
        int height;
    };
    /// The window sizes the routes and the dialogs are laid out at, in this order.
    static constexpr WindowSize kWindowSizes[] = {{864, 660}, {736, 620}, {1360, 880}};

    /// A reading as the fixture's documents hold them: a Codex reading is on the Pro plan, a Claude one has none.
    static ZazovoruVoda::AIQuotaSnapshot reading(ZazovoruVoda::AIProvider provider, ZazovoruVoda::Date observedAt,
                                                 ZazovoruVoda::AIQuotaSource source,
                                                 std::optional<ZazovoruVoda::AIQuotaWindow> shortWindow,
                                                 std::optional<ZazovoruVoda::AIQuotaWindow> weeklyWindow);

    /// `root` is made with its parents.
    explicit AIUsageNativeFixture(std::filesystem::path root);
    ~AIUsageNativeFixture();
    AIUsageNativeFixture(const AIUsageNativeFixture &) = delete;
    AIUsageNativeFixture &operator=(const AIUsageNativeFixture &) = delete;

    /// Makes the folders and writes "sources.json" (both sources off, over folders of the root that never exist,
    /// each with its manual reading) and "quota-history.json" through the production encoders; throws at the first
    /// step that fails.
    void writeDocuments();
    /// The model over the root with a notification service that never grants or delivers and a home folder inside
    /// the root; one refresh, waited for.
    void startModel();
    /// Waits, at most 3 s (scaled), until the model has no refresh running.
    void waitForRefresh();
    /// The page in the window, both laid out over the window's whole area; the window is not shown.
    void mount();
    /// The window at `size`, with the page's scroll view and the modal host laid over all of it.
    void resizeWindow(WindowSize size);
    /// Empties the modal host and closes the window with the page in it; the model and the root stay until the
    /// fixture goes. Once is enough: a second call does nothing.
    void closeWindow();

    const std::filesystem::path &root() const { return m_root; }
    ZazovoruVoda::Date now() const { return m_now; }
    ZazovoruVoda::Date resetTime() const { return m_resetTime; }
    const std::vector<ZazovoruVoda::AIQuotaSnapshot> &history() const { return m_history; }
    AIUsageModel &model() const { return *m_model; }
    WorkbenchModalCoordinator &coordinator() const { return *m_coordinator; }
    NativeUIFixtureWindow &window() const { return *m_window; }
    AIUsageModuleView &page() const { return *m_page; }
    const AIQuotaLayoutInspection &inspection() const { return *m_inspection; }

private:
    void placeChildren();

    std::filesystem::path m_root;
    ZazovoruVoda::Date m_now;
    ZazovoruVoda::Date m_resetTime;
    std::vector<ZazovoruVoda::AIQuotaSnapshot> m_history;
    std::unique_ptr<FakeAIQuotaNotifications> m_notifications;
    /// The Claude reader of a machine without the official client.
    ClaudeClientMissingSubscription m_missingClaude;
    std::unique_ptr<AIUsageModel> m_model;
    std::unique_ptr<WorkbenchModalCoordinator> m_coordinator;
    std::unique_ptr<AIQuotaLayoutInspection> m_inspection;
    std::unique_ptr<NativeUIFixtureWindow> m_window;
    AIUsageModuleView *m_page = nullptr;
    WorkbenchScrollView *m_scroll = nullptr;
    WorkbenchModalHost *m_host = nullptr;
};

} // namespace QuorvelDarireri
