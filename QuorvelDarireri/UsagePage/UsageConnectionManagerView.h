#pragma once

#include "QuorvelDarireri/UsagePage/UsageSourceIcon.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QBoxLayout;
class QHBoxLayout;
class QVBoxLayout;

namespace QuorvelDarireri {

class AIUsageModel;
class APIBalanceModel;
class ProviderUsageModel;
class ProviderUsagePresentation;
class UsageCategoryEditor;
class UsageConnectionManager;
class UsageIconPicker;
class UsagePresentationModel;
class WBButton;
class WBCheckbox;
class WBSelect;
class WBSymbolView;
class WBText;
class WBTextField;
class WorkbenchModalPresenter;
class WorkbenchScrollView;

/// The sheet "配置用量" (`qz.usage.manager`) over one `UsageConnectionManager`: the header with its close button,
/// the list of connections (or, narrower than 650, the compact picker row), the form column of the draft with
/// the section of its service, the paused, error and notice lines, and the footer with the save. The manager holds
/// every draft and decides; the sheet only shows its state and forwards the person's actions, and follows the five
/// models live. It hosts its own prompts: the discard question, the category editor with its discard question, and
/// the IPRoyal browser guide. Provider texts are plain text; the key field never shows, copies or keeps a key.
class UsageConnectionManagerView final : public QWidget
{
    Q_OBJECT

public:
    /// What the sheet reads besides its manager; each model may be none.
    struct Models
    {
        AIUsageModel *ai = nullptr;
        APIBalanceModel *api = nullptr;
        ProviderUsageModel *traffic = nullptr;
        UsagePresentationModel *appearance = nullptr;
        /// The page's state, whose category editor the sheet's own editor stands beside.
        ProviderUsagePresentation *presentation = nullptr;
        /// Opens an outside page in the browser (the 搬瓦工 services page).
        std::function<void(const QString &)> openPage;
        /// "安装本机连接": the text the guide shows; none: the build has no connector.
        std::function<QString()> installBrowserHost;
        /// "导出连接器": asks for a folder and writes the package; calls back with the message, or not at all
        /// when the person cancels. None: the button is left out.
        std::function<void(std::function<void(QString)>)> exportConnector;
        /// Copies the terminal switch command and opens a terminal.
        std::function<void()> copyAndOpenTerminal;
    };

    static constexpr const char *kBandwagonServicesAddress = "https://bandwagonhost.com/services";
    static constexpr double kDiscardWidth = 430;
    static constexpr double kCategoryEditorWidth = 500;
    static constexpr double kCategoryDiscardWidth = 420;
    static constexpr double kBrowserGuideWidth = 560;

    /// `onClose` ends the sheet (the presenter drops the manager); it runs only through the manager's question.
    UsageConnectionManagerView(UsageConnectionManager &manager, Models models, std::function<void()> onClose,
                               QWidget *parent = nullptr);
    ~UsageConnectionManagerView() override;

    UsageConnectionManager *manager() const { return m_manager; }
    /// The close button and the host's dismissal: through the manager's question.
    void requestClose();
    /// Brings everything shown to the manager and the models now; their signals ask for it on the next turn.
    void synchronize();

    /// The height the modal host offers (0: none) and the sheet's measured width.
    double availableHeight() const;
    double availableWidth() const { return m_availableWidth; }
    bool wideLayout() const;
    /// Overrides the host's offer; tests and checks size the sheet without a window of that height.
    void setAvailableHeightOverride(std::optional<double> height);

    // The view state of the sheet, as the Parts name it.
    UsageCategoryEditor *categoryEditor() const { return m_categoryEditor.get(); }
    void openCategoryEditor();
    /// Asks first when the open category editor has changes.
    void requestCategoryEditorDismissal();
    bool categoryDiscard() const { return m_categoryDiscard; }
    bool showingBrowserGuide() const { return m_showingBrowserGuide; }
    void setShowingBrowserGuide(bool showing);
    const std::optional<QString> &browserGuideMessage() const { return m_browserGuideMessage; }
    bool showingSubscriptionOptions() const { return m_showingSubscriptionOptions; }
    bool showingClaudeAdvanced() const { return m_showingClaudeAdvanced; }

    WBTextField *secretField() const { return m_secret; }
    QWidget *formColumn() const { return m_form; }
    QWidget *contentArea() const { return m_content; }
    /// The footer row, which stays usable while the manager is busy.
    QWidget *footer() const { return m_footer; }

    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildHeader(QVBoxLayout *column);
    void buildContent(QVBoxLayout *column);
    void buildFooter(QVBoxLayout *column);
    QWidget *buildForm();
    QWidget *buildSubscriptionSection();
    QWidget *buildIPRoyalSection();
    QWidget *buildBandwagonSection();
    QWidget *buildDeepSeekSection();
    QWidget *buildRefreshBlock();
    /// A disclosure line (a chevron and the label at 11 points, pointing down while open) that shows or hides the
    /// group `shown` says.
    WBButton *disclosure(const QString &title, const QString &identifier, bool UsageConnectionManagerView::*shown,
                         QWidget *parent);
    QWidget *browserGuide();
    QWidget *discardPrompt();
    QWidget *categoryEditorDialog();
    QWidget *categoryDiscardPrompt();

    void scheduleSynchronize();
    void syncLayout();
    void syncList();
    void syncForm();
    void syncSubscription();
    void syncTraffic();
    void syncRefresh();
    void syncFooter();
    void syncDialogs();
    template <typename Edit> void editDraft(Edit &&edit);
    UsageSourceIcon::ImageLookup images() const;
    bool claudeLoginWaiting() const;
    std::optional<std::string> serviceStorageError() const;

    QPointer<UsageConnectionManager> m_manager;
    Models m_models;
    std::function<void()> m_onClose;
    double m_availableWidth = 840;
    std::optional<double> m_heightOverride;
    bool m_synchronizing = false;
    bool m_synchronizePending = false;

    std::unique_ptr<UsageCategoryEditor> m_categoryEditor;
    bool m_categoryDiscard = false;
    bool m_showingBrowserGuide = false;
    std::optional<QString> m_browserGuideMessage;
    bool m_showingSubscriptionOptions = false;
    bool m_showingClaudeAdvanced = false;

    WBButton *m_close = nullptr;
    QWidget *m_content = nullptr;
    QBoxLayout *m_contentLayout = nullptr;
    QWidget *m_listColumn = nullptr;
    WBText *m_listCount = nullptr;
    QVBoxLayout *m_rows = nullptr;
    std::vector<std::string> m_rowKeys;
    WBButton *m_listNew = nullptr;
    QWidget *m_pickerRow = nullptr;
    WBSelect *m_picker = nullptr;
    WBButton *m_pickerNew = nullptr;
    QWidget *m_contentRule = nullptr;
    WorkbenchScrollView *m_scroll = nullptr;

    QWidget *m_form = nullptr;
    WBText *m_heading = nullptr;
    QBoxLayout *m_cards = nullptr;
    UsageIconPicker *m_icon = nullptr;
    WBTextField *m_name = nullptr;
    WBSelect *m_category = nullptr;
    WBSelect *m_service = nullptr;
    WBText *m_paused = nullptr;
    QWidget *m_hint = nullptr;

    QWidget *m_subscription = nullptr;
    WBText *m_subscriptionTitle = nullptr;
    WBText *m_subscriptionStatus = nullptr;
    WBButton *m_connect = nullptr;
    QWidget *m_terminalNotice = nullptr;
    WBText *m_subscriptionIntro = nullptr;
    WBButton *m_claudeAdvancedToggle = nullptr;
    QWidget *m_claudeAdvanced = nullptr;
    WBText *m_memberTitle = nullptr;
    WBText *m_memberDetail = nullptr;
    WBButton *m_member = nullptr;
    WBText *m_planLine = nullptr;
    WBButton *m_optionsToggle = nullptr;
    QWidget *m_options = nullptr;
    WBSelect *m_plan = nullptr;

    QWidget *m_iproyal = nullptr;
    WBTextField *m_order = nullptr;
    WBButton *m_browserCheck = nullptr;
    WBButton *m_readOrder = nullptr;
    QWidget *m_bandwagon = nullptr;
    WBTextField *m_instance = nullptr;
    QWidget *m_deepseek = nullptr;
    /// The one key field: the DeepSeek and KiwiVM sections take it in turn.
    WBTextField *m_secret = nullptr;
    QVBoxLayout *m_deepseekKeyHost = nullptr;
    QVBoxLayout *m_bandwagonKeyHost = nullptr;

    QWidget *m_refreshChoiceHost = nullptr;
    WBSelect *m_frequency = nullptr;
    WBText *m_refreshDescription = nullptr;
    WBCheckbox *m_visible = nullptr;
    QWidget *m_numbers = nullptr;
    WBTextField *m_threshold = nullptr;
    WBTextField *m_minimum = nullptr;
    WBTextField *m_maximum = nullptr;
    WBText *m_error = nullptr;
    WBText *m_notice = nullptr;

    QWidget *m_footer = nullptr;
    WBSymbolView *m_progress = nullptr;
    WBText *m_status = nullptr;
    WBButton *m_cancelLogin = nullptr;
    WBButton *m_cancel = nullptr;
    WBButton *m_save = nullptr;

    WorkbenchModalPresenter *m_discardPresenter = nullptr;
    WorkbenchModalPresenter *m_categoryPresenter = nullptr;
    WorkbenchModalPresenter *m_categoryDiscardPresenter = nullptr;
    WorkbenchModalPresenter *m_guidePresenter = nullptr;
};

} // namespace QuorvelDarireri
