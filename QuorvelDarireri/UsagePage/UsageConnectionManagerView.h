#pragma once

#include "QuorvelDarireri/UsagePage/UsageSourceIcon.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

class QBoxLayout;

namespace QuorvelDarireri {

class AIUsageStatisticsSource;
class APIBalanceModel;
class BrowserConnectorSetup;
class ProviderUsageModel;
class ProviderUsagePresentation;
class TerminalLaunching;
class UrlOpening;
class UsageCategoryEditor;
class UsageConnectionDialogs;
class UsageConnectionFooterView;
class UsageConnectionFormView;
class UsageConnectionListView;
class UsageConnectionManager;
class UsagePresentationModel;
class WBButton;
class WBTextField;
class WorkbenchScrollView;
struct UsageConnectionDraft;

/// The sheet "配置用量" (`qz.usage.manager`) over one `UsageConnectionManager`: the header with its close button,
/// the list of connections (or, narrower than 650, the compact picker row), the form column of the draft, and the
/// footer with the save, each a view of its own; the prompts the sheet hosts are `UsageConnectionDialogs`. The
/// manager holds every draft and decides; the sheet only shows its state and forwards the person's actions, and
/// follows the five models live. Provider texts are plain text; the key field never shows, copies or keeps a key.
class UsageConnectionManagerView final : public QWidget
{
    Q_OBJECT

public:
    /// What the sheet reads besides its manager; each model may be none.
    struct Models
    {
        AIUsageStatisticsSource *ai = nullptr;
        APIBalanceModel *api = nullptr;
        ProviderUsageModel *traffic = nullptr;
        UsagePresentationModel *appearance = nullptr;
        /// The page's state, whose category editor the sheet's own editor stands beside.
        ProviderUsagePresentation *presentation = nullptr;
        /// Opens an outside page in the browser (the 搬瓦工 services page).
        UrlOpening *urlOpener = nullptr;
        /// "安装本机连接" (the text the guide shows) and "导出连接器" (asks for a folder and writes the package;
        /// the message, or none when the person cancels). None: the build has no connector, the export button is
        /// left out.
        BrowserConnectorSetup *connector = nullptr;
        /// The terminal the switch notice opens after copying the command; none: copied only.
        TerminalLaunching *terminal = nullptr;
    };

    static constexpr const char *kBandwagonServicesAddress = "https://bandwagonhost.com/services";

    /// `onClose` ends the sheet (the presenter drops the manager); it runs only through the manager's question.
    UsageConnectionManagerView(UsageConnectionManager &manager, Models models, std::function<void()> onClose,
                               QWidget *parent = nullptr);
    ~UsageConnectionManagerView() override;

    UsageConnectionManager *manager() const { return m_manager; }
    const Models &models() const { return m_models; }
    /// The close button and the host's dismissal: through the manager's question.
    void requestClose();
    /// Brings everything shown to the manager and the models now; their signals ask for it on the next turn.
    void synchronize();
    void scheduleSynchronize();
    /// Writes one edit of the person into the manager's draft; ignored while the sheet itself is drawing.
    void editDraft(const std::function<void(UsageConnectionDraft &)> &edit);

    /// The height the modal host offers (0: none) and the sheet's measured width.
    double availableHeight() const;
    double availableWidth() const { return m_availableWidth; }
    bool wideLayout() const;
    /// Overrides the host's offer; tests and checks size the sheet without a window of that height.
    void setAvailableHeightOverride(std::optional<double> height);

    // The view state of the sheet, as the Parts name it.
    UsageConnectionDialogs *dialogs() const { return m_dialogs; }
    UsageCategoryEditor *categoryEditor() const;
    void openCategoryEditor();
    /// Asks first when the open category editor has changes.
    void requestCategoryEditorDismissal();
    bool categoryDiscard() const;
    bool showingBrowserGuide() const;
    void setShowingBrowserGuide(bool showing);
    const std::optional<QString> &browserGuideMessage() const;
    bool showingSubscriptionOptions() const;
    bool showingClaudeAdvanced() const;

    WBTextField *secretField() const;
    QWidget *formColumn() const;
    QWidget *contentArea() const { return m_content; }
    /// The footer row, which stays usable while the manager is busy.
    QWidget *footer() const;

    /// What the form and the footer read besides the manager.
    UsageSourceIcon::ImageLookup images() const;
    /// A Claude login of this sheet waits in the browser or the official client.
    bool claudeLoginWaiting() const;
    /// The storage error of the store behind the draft's service.
    std::optional<std::string> serviceStorageError() const;

    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    /// Return left by a field or a switch of the sheet goes to the save button, by the dialog frames' rule.
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildHeader(QBoxLayout *column);
    void buildContent(QBoxLayout *column);
    void syncLayout();
    /// Once the manager has finished: the keyboard back on the control that started the step, else on the reason.
    void handBackKeyboard();

    QPointer<UsageConnectionManager> m_manager;
    Models m_models;
    std::function<void()> m_onClose;
    double m_availableWidth = 840;
    std::optional<double> m_heightOverride;
    bool m_synchronizing = false;
    bool m_synchronizePending = false;
    /// Whether the manager was working at the last synchronization, and the control that had the keyboard when it
    /// began: the sheet disables its controls meanwhile, and the keyboard comes back there.
    bool m_wasBusy = false;
    QPointer<QWidget> m_heldWhileBusy;

    WBButton *m_close = nullptr;
    QWidget *m_content = nullptr;
    QBoxLayout *m_contentLayout = nullptr;
    UsageConnectionListView *m_list = nullptr;
    QWidget *m_contentRule = nullptr;
    WorkbenchScrollView *m_scroll = nullptr;
    UsageConnectionFormView *m_form = nullptr;
    UsageConnectionFooterView *m_footer = nullptr;
    UsageConnectionDialogs *m_dialogs = nullptr;
};

} // namespace QuorvelDarireri
