/*
 * Lays out the subscription part of the form once, then refreshes its texts, visibility and
 * enabled states from the manager and the AI usage model in synchronize(). The constructor leaves
 * the changing texts empty, so the section needs a synchronize() before it shows anything useful.
 * Input goes the other way: the two connect buttons call the manager, the plan select edits the
 * sheet's draft, and the disclosures flip a flag here and ask the sheet to schedule a refresh.
 * Widgets stay in place and are hidden when they don't apply, so the same section serves both
 * Codex and Claude.
 */
#include "QuorvelDarireri/UsagePage/UsageConnectionSubscriptionSection.h"

#include "QuorvelDarireri/AIUsage/AIUsageStatisticsSource.h"
#include "QuorvelDarireri/DesignKit/ClaudeTerminalSwitchNotice.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleChoice.h"
#include "QuorvelDarireri/UsageConnectionManager/UsageConnectionManager.h"
#include "QuorvelDarireri/UsagePage/UsageConnectionManagerView.h"
#include "QuorvelDarireri/UsagePage/UsageConnectionSheetKit.h"
#include "QuorvelDarireri/UsagePage/UsageConnectionSheetRules.h"

#include "ZazovoruVoda/AIUsage/AIAccountPlan.h"
#include "ZazovoruVoda/AIUsage/ClaudeConnectionPresentation.h"

#include <QBoxLayout>

namespace QuorvelDarireri {

namespace Kit = UsageConnectionSheetKit;
using ZazovoruVoda::AIAccountPlan;
using ZazovoruVoda::AIProvider;
using ZazovoruVoda::UsageConnectionService;

// Uses the sheet's models at once for the terminal notice, so the sheet must have them ready
// before it creates this section. The manager, in contrast, is first asked for at a click or in
// synchronize().
UsageConnectionSubscriptionSection::UsageConnectionSubscriptionSection(UsageConnectionManagerView &sheet,
                                                                       QWidget *parent)
    : QWidget(parent), m_sheet(sheet)
{
    auto *column = Kit::column(this, 12);

    // Made without a host because the section already has its column as layout; addLayout() below
    // hands the row over to that column.
    auto *connectRow = Kit::row(nullptr, 12);
    auto *titles = Kit::column(nullptr, 4);
    m_title = Kit::text(QString(), 12, WBText::Role::ink, false, this);
    titles->addWidget(m_title);
    m_status = Kit::text(QString(), 11, WBText::Role::text, true, this);
    m_status->setObjectName(QStringLiteral("qz.usage.manager.subscription-status"));
    titles->addWidget(m_status);
    // The stretch of 1 gives the titles the spare width, so a long status wraps there and the
    // button keeps its size.
    connectRow->addLayout(titles, 1);
    m_connect = Kit::button(QStringLiteral("连接本机订阅"), WBButtonStyle(true),
                            QStringLiteral("qz.usage.manager.connect-subscription"), this);
    // Fetches the manager anew at each click and does nothing when there is none.
    // connectionAction() is read at that moment too, so the click follows the current state and
    // not the one at construction.
    connect(m_connect, &WBButton::clicked, this, [this] {
        if (UsageConnectionManager *manager = m_sheet.manager())
            manager->connectSubscription(true, manager->connectionAction());
    });
    connectRow->addWidget(m_connect, 0, Qt::AlignVCenter);
    column->addLayout(connectRow);

    // Whether the notice shows is decided in synchronize(), together with the other parts that
    // depend on Claude.
    m_terminalNotice = new ClaudeTerminalSwitchNotice(sheet.models().terminal, this);
    m_terminalNotice->setObjectName(QStringLiteral("qz.usage.manager.terminal-notice"));
    column->addWidget(m_terminalNotice);

    m_intro = Kit::text(QString(), 11, WBText::Role::text, true, this);
    column->addWidget(m_intro);

    // The flag is passed as a pointer to member, so the click handler in disclosure() can flip the
    // right one.
    m_claudeAdvancedToggle =
        disclosure(QStringLiteral("高级连接方式"), QStringLiteral("qz.usage.manager.claude-advanced"),
                   &UsageConnectionSubscriptionSection::m_showingClaudeAdvanced);
    column->addWidget(m_claudeAdvancedToggle, 0, Qt::AlignLeading);
    // The block has a widget of its own, so one setVisible() call hides its texts and its button
    // together.
    m_claudeAdvanced = new QWidget(this);
    auto *member = Kit::row(m_claudeAdvanced, 12, {0, 8, 0, 0});
    auto *memberTexts = Kit::column(nullptr, 4);
    m_memberTitle = Kit::text(QString(), 12, WBText::Role::ink, false, m_claudeAdvanced);
    m_memberDetail = Kit::text(QString(), 11, WBText::Role::text, true, m_claudeAdvanced);
    memberTexts->addWidget(m_memberTitle);
    memberTexts->addWidget(m_memberDetail);
    member->addLayout(memberTexts, 1);
    m_member = Kit::button(QStringLiteral("官方登录"), WBButtonStyle(),
                           QStringLiteral("qz.usage.manager.claude-member"), m_claudeAdvanced);
    // Differs from the connect button in both arguments: false in place of true, and the separate
    // login's action in place of the connection's.
    connect(m_member, &WBButton::clicked, this, [this] {
        if (UsageConnectionManager *manager = m_sheet.manager())
            manager->connectSubscription(false, manager->separateLoginAction());
    });
    member->addWidget(m_member, 0, Qt::AlignVCenter);
    column->addWidget(m_claudeAdvanced);

    m_planLine = Kit::text(QString(), 12, WBText::Role::text, false, this);
    m_planLine->setObjectName(QStringLiteral("qz.usage.manager.plan-line"));
    column->addWidget(m_planLine);

    m_optionsToggle =
        disclosure(QStringLiteral("会员显示设置（可选）"), QStringLiteral("qz.usage.manager.subscription-options"),
                   &UsageConnectionSubscriptionSection::m_showingOptions);
    column->addWidget(m_optionsToggle, 0, Qt::AlignLeading);
    m_options = new QWidget(this);
    auto *options = Kit::column(m_options, 6, {0, 8, 0, 0});
    // "none" stands for an empty declaredPlan. The select handler and the end of synchronize()
    // both translate it, so the three places must use the same string.
    QList<WBSelectOption> plans{{QStringLiteral("none"), QStringLiteral("由来源提供")}};
    for (const AIAccountPlan plan :
         {AIAccountPlan::pro, AIAccountPlan::max, AIAccountPlan::team, AIAccountPlan::enterprise})
        plans.push_back({Kit::utf8(ZazovoruVoda::rawValue(plan)),
                         Kit::utf8(ZazovoruVoda::displayName(plan)) + QStringLiteral("（用户设置）")});
    m_plan =
        new WBSelect(QStringLiteral("会员计划"), QStringLiteral("none"), plans, WBSelectTrigger::standard(), m_options);
    m_plan->setObjectName(QStringLiteral("qz.usage.manager.plan"));
    // Writes to the draft only; the pick takes its place on the plan line by way of planOf(),
    // where a plan from the source still wins over a declared one.
    connect(m_plan, &WBSelect::selectionChanged, this, [this](const QVariant &picked) {
        const std::string raw = picked.toString().toStdString();
        m_sheet.editDraft([&](UsageConnectionDraft &draft) {
            draft.declaredPlan = raw == "none" ? std::nullopt : ZazovoruVoda::enumFromRawValue<AIAccountPlan>(raw);
        });
    });
    options->addWidget(Kit::labelled(QStringLiteral("来源未提供会员信息时显示"), m_plan, m_options));
    options->addWidget(Kit::text(QStringLiteral("优先采用来源提供的信息，手动选择只影响会员名称。"), 11,
                                 WBText::Role::secondary, true, m_options));
    column->addWidget(m_options);
}

// One maker for both disclosure lines. The button holds no open state itself: the flag behind
// `shown` is the truth, and synchronize() brings chevron, accessibility state and content into
// line with it.
WBButton *UsageConnectionSubscriptionSection::disclosure(const QString &title, const QString &identifier,
                                                         bool UsageConnectionSubscriptionSection::*shown)
{
    auto *made = new WBButton(title, WBQuietButtonStyle(), this);
    // The label starts with the closed chevron, and the mark below with false, because both flags
    // start as false.
    made->setLabel(WBButtonLabel{title, QStringLiteral("chevron.right"), {}, {}});
    made->setAccessibleName(title);
    made->setObjectName(identifier);
    WorkbenchAccessibleChoice::mark(made, WorkbenchAccessibleChoice::Kind::disclosure, false);
    // Only flips the flag and leaves the visible change to the scheduled refresh, so there is a
    // single place that shows or hides the content.
    connect(made, &WBButton::clicked, this, [this, shown] {
        this->*shown = !(this->*shown);
        m_sheet.scheduleSynchronize();
    });
    return made;
}

// Needs a sheet that has a manager, since it is dereferenced straight away; the AI model may be
// null. It first collects a reading, then sets each widget from it, and writes to neither the
// draft nor the two disclosure flags itself.
void UsageConnectionSubscriptionSection::synchronize()
{
    const UsageConnectionManager &manager = *m_sheet.manager();
    AIUsageStatisticsSource *ai = m_sheet.models().ai;
    // Everything other than Claude is treated as Codex, a draft without a service included.
    const AIProvider provider =
        manager.draft().service == UsageConnectionService::claude ? AIProvider::claude : AIProvider::codex;
    const bool claude = provider == AIProvider::claude;
    const bool paused = manager.isSourcePaused();
    const bool busy = manager.busy();
    // Without an AI model there is no separate login and no remedy, and the reading keeps its
    // defaults, so an unpaused section says that no reading is available yet.
    const bool separate = ai && ai->claudeUsesSeparateLogin();
    const std::optional<ZazovoruVoda::ClaudeLoginRemedy> remedy = ai ? ai->claudeLoginRemedy() : std::nullopt;

    UsageConnectionSheet::SubscriptionReading reading;
    reading.provider = provider;
    reading.paused = paused;
    if (ai) {
        reading.refreshingClaude = ai->isRefreshingClaudeSubscription();
        reading.refreshing = ai->isRefreshing();
        // Takes the first summary for this provider; when there is none the optional stays empty
        // and the status falls back to the local source.
        for (const auto &summary : ai->providerSummaries())
            if (summary.provider == provider) {
                reading.summary = summary;
                break;
            }
        // A missing entry leaves sourceAvailable empty, which means not scanned yet; looking it up
        // with find() keeps the two cases apart.
        if (const auto found = ai->coverage().find(provider); found != ai->coverage().end())
            reading.sourceAvailable = found->second.sourceAvailable;
    }
    // The separate login matters for Claude alone; a Codex draft keeps its title even while that
    // login is in use.
    m_title->setContent(!claude    ? QStringLiteral("本机 Codex 订阅")
                        : separate ? QStringLiteral("Claude 会员 · Quorvel 单独登录")
                                   : QStringLiteral("本机 Claude 订阅"));
    m_status->setContent(QString::fromStdString(UsageConnectionSheet::subscriptionStatus(reading)));
    // Busy is tested first, so the button reads as connecting for either provider. For Claude the
    // title otherwise depends on the remedy, for example when the login has to be switched in the
    // terminal.
    Kit::setButtonTitle(m_connect, busy     ? Kit::utf8(ZazovoruVoda::ClaudeConnectionPresentation::kConnecting)
                                   : claude ? Kit::utf8(ZazovoruVoda::ClaudeConnectionPresentation::actionTitle(remedy))
                                            : QStringLiteral("连接本机订阅"));
    m_connect->setEnabled(!busy && !paused);
    // All three conditions are needed: the remedy belongs to Claude's login, so it must not show
    // over a Codex draft or a paused source.
    m_terminalNotice->setVisible(claude && !paused && remedy == ZazovoruVoda::ClaudeLoginRemedy::switchInTerminal);
    m_intro->setContent(
        claude ? QStringLiteral("通过本机 Claude Code 查询五小时和每周额度。登录由官方客户端完成，Quorvel 不读取凭据。")
               : QStringLiteral("自动读取本机登录来源并配置额度同步，无需填写密钥或选择额度文件。"));
    m_claudeAdvancedToggle->setVisible(claude);
    Kit::setDisclosed(m_claudeAdvancedToggle, m_showingClaudeAdvanced);
    // The flag is left alone when the draft turns to Codex, so the block is open again on the
    // return to Claude.
    m_claudeAdvanced->setVisible(claude && m_showingClaudeAdvanced);
    // The same row serves both directions: with a separate login in use its texts and button offer
    // the way back to the local one.
    m_memberTitle->setContent(separate ? QStringLiteral("改回本机登录") : QStringLiteral("为 Quorvel 单独登录会员"));
    m_memberDetail->setContent(separate ? QStringLiteral("退出 Quorvel 单独保存的会员登录，改为读取本机 Claude Code")
                                        : QStringLiteral("终端需要保留 API 或其他登录时使用，不改变本机 Claude Code"));
    Kit::setButtonTitle(m_member, separate ? QStringLiteral("改回") : QStringLiteral("官方登录"));
    m_member->setEnabled(!busy && !paused);
    const std::optional<AIAccountPlan> plan = UsageConnectionSheet::planOf(reading.summary);
    // Hidden when no plan is known; the old text may stay in the widget, as it is written again
    // before the line shows with a plan.
    m_planLine->setVisible(plan.has_value());
    if (plan)
        m_planLine->setContent(QStringLiteral("会员计划 · ") + Kit::utf8(ZazovoruVoda::displayName(*plan)));
    Kit::setDisclosed(m_optionsToggle, m_showingOptions);
    m_options->setVisible(m_showingOptions);
    // Reads the choice back from the draft, so the select also follows a draft that was replaced
    // or changed elsewhere.
    const std::optional<AIAccountPlan> declared = manager.draft().declaredPlan;
    m_plan->setSelection(declared ? QVariant(Kit::utf8(ZazovoruVoda::rawValue(*declared)))
                                  : QVariant(QStringLiteral("none")));
}

} // namespace QuorvelDarireri
