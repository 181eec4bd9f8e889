/*
 * Builds the section in which the sources of AI usage data are managed: a header with a menu, a
 * recovery notice when files failed to read, a card each for Codex and Claude, and a closing note.
 * The constructor fills the widgets from the model and the page; clicks go to the model, its
 * dialogs or the file choosers, and a changed model is shown by a rebuilt section. Whether the
 * menu is open must survive that rebuild, so the page holds it. File dialogs and the clipboard
 * come from functions of the page's environment; where one is missing, its controls are disabled.
 */
#include "QuorvelDarireri/AIUsagePage/AISourcesView.h"

#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/AIUsagePage/AIDailyQuotaChart.h"
#include "QuorvelDarireri/AIUsagePage/AIRecoveryCard.h"
#include "QuorvelDarireri/AIUsagePage/AITokenText.h"
#include "QuorvelDarireri/AIUsagePage/AIUsageFileChoices.h"
#include "QuorvelDarireri/AIUsagePage/AIUsageModuleView.h"
#include "QuorvelDarireri/AIUsagePage/AIUsagePageNavigation.h"
#include "QuorvelDarireri/AIUsagePage/AIUsageSectionKit.h"
#include "QuorvelDarireri/AIUsagePage/AIWeightedColumns.h"
#include "QuorvelDarireri/DesignKit/AIProviderLogo.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBButtonStyle.h"
#include "QuorvelDarireri/DesignKit/WBCard.h"
#include "QuorvelDarireri/DesignKit/WBContentPopup.h"
#include "QuorvelDarireri/DesignKit/WBPageNote.h"
#include "QuorvelDarireri/DesignKit/WBQuietButtonStyle.h"
#include "QuorvelDarireri/DesignKit/WBSelectableButtonStyle.h"
#include "QuorvelDarireri/DesignKit/WBSettingRow.h"
#include "QuorvelDarireri/DesignKit/WBSettingSwitch.h"
#include "QuorvelDarireri/DesignKit/WBStatusPill.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleChoice.h"
#include "QuorvelDarireri/DesignKit/WorkbenchFonts.h"
#include "QuorvelDarireri/DesignKit/WorkbenchPopover.h"

#include "ZazovoruVoda/AIUsage/AIProviderDisplayName.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QTimeZone>
#include <QVBoxLayout>

namespace QuorvelDarireri {

using ZazovoruVoda::AIProvider;
using ZazovoruVoda::AIUsageDialog;
using ZazovoruVoda::AIUsageState;

namespace {

constexpr const char *kNoSample = "尚无采样，等待首次读取";
constexpr const char *kReadingOff = "自动读取已关闭，不扫描目录或额度文件；历史保留";

// The values are positions in the title list of buildMenu, so both must keep the same order. The
// optional row comes last: leaving it out shifts no other row.
enum MenuRow { importReading = 0, exportTemplate, connectCodexFile, removeCodexFile };

QString providerName(AIProvider provider)
{
    return utf8(ZazovoruVoda::displayName(provider));
}

WBButton *compactButton(const QString &title, const QString &identifier)
{
    auto *button = new WBButton(title, WBButtonStyle(false, false, true));
    button->setObjectName(identifier);
    return button;
}

// The identifier names the row's texts, and the same identifier with ".row" appended names the row
// itself. A subtitle is cut at its end unless the caller says otherwise; the directory row asks
// for the middle, so that both the start and the last folder of a long path stay readable.
WBSettingRow *settingRow(const QString &title, const QString &subtitle, QWidget *trailing, bool divider,
                         const QString &identifier, Qt::TextElideMode truncation = Qt::ElideRight)
{
    WBSettingRow::Options options;
    options.showsDivider = divider;
    options.subtitleTruncation = truncation;
    options.textIdentifier = identifier;
    auto *row = new WBSettingRow(title, subtitle, trailing, options);
    row->setObjectName(identifier + QStringLiteral(".row"));
    return row;
}

} // namespace

// Joins the automatic source and the manual record, in an order set by the switch. Enabled, a
// diagnostic "ok" with a manual record gives "ok；另有" and then the record's source and time.
// Disabled, the diagnostic is left out, even when there is one: the record comes first, if any,
// and the reading-off sentence after it.
QString AISourcesView::sourceStateLine(const ZazovoruVoda::AIUsageSourceConfiguration &configuration,
                                       const std::optional<std::string> &diagnostic, const std::string &timeZone)
{
    // A missing diagnostic is the first read still to come, never an empty line.
    const QString diagnosticText =
        diagnostic && !diagnostic->empty() ? QString::fromStdString(*diagnostic) : QString::fromUtf8(kNoSample);
    QString manual;
    if (const auto &snapshot = configuration.manualSnapshot)
        manual = AIDailyQuotaChart::sourceLabel(snapshot->source) + QStringLiteral(" · ") +
                 readingTimeText(snapshot->observedAt, timeZone);
    if (configuration.enabled)
        return manual.isEmpty() ? diagnosticText : diagnosticText + QStringLiteral("；另有") + manual;
    return manual.isEmpty() ? QString::fromUtf8(kReadingOff)
                            : manual + QStringLiteral("；") + QString::fromUtf8(kReadingOff);
}

// Returns the pill's text and whether it is drawn as good; only the ready state is good. The time
// is that of the observation, shown in the given zone: 1700000000 seconds in UTC gives "有效 ·
// 22:13". A ready summary without a snapshot says "有效" alone.
std::pair<QString, bool> AISourcesView::claudePill(const ZazovoruVoda::AIProviderSummary &summary,
                                                   const std::string &timeZone)
{
    switch (summary.state) {
    case AIUsageState::ready: {
        QString text = QStringLiteral("有效");
        if (summary.snapshot) {
            const QDateTime observed = QDateTime::fromSecsSinceEpoch(summary.snapshot->observedAt.unixSeconds(),
                                                                     QTimeZone(QByteArray::fromStdString(timeZone)));
            text += QStringLiteral(" · ") + observed.toString(QStringLiteral("HH:mm"));
        }
        return {text, true};
    }
    case AIUsageState::stale:
        return {QStringLiteral("数据过期"), false};
    case AIUsageState::unavailable:
        return {QStringLiteral("额度不可用"), false};
    case AIUsageState::disconnected:
        return {QStringLiteral("未连接"), false};
    case AIUsageState::error:
        return {QStringLiteral("读取失败"), false};
    }
    // Reached only by a value outside the enumerators above. The switch has no default, so a
    // compiler that checks enum switches can point out a new state without a case.
    return {QStringLiteral("额度不可用"), false};
}

AISourcesView::AISourcesView(AIUsageModuleView &page, AIUsageModel &model) : m_page(page), m_model(model)
{
    QVBoxLayout *column = AIUsageSectionKit::sectionColumn(this);
    auto *more = AIUsageSectionKit::button(QStringLiteral("更多"), QStringLiteral("ellipsis"),
                                           QStringLiteral("qz.ai.sources.more"));
    m_menu = workbenchPopover(
        more, [this] { return buildMenu(); }, 230, Qt::AlignTrailing);
    // The button shows and hides its menu: a screen reader hears whether the menu is open.
    m_more = more;
    WorkbenchAccessibleChoice::mark(more, WorkbenchAccessibleChoice::Kind::disclosure, m_page.sourcesMenuOpen());
    // The next state is worked out from the page's flag, not from the popover, so the button and a
    // rebuilt section start from the same value.
    connect(more, &WBButton::clicked, this, [this] { setMenuOpen(!m_page.sourcesMenuOpen()); });
    // The menu closing itself (Escape, a click outside) is the page state's too.
    connect(m_menu, &WBPopoverAnchor::presentedChanged, this, [this](bool presented) {
        // Only closing is handled here. Opening runs through setMenuOpen or the restore below,
        // where the page's flag is already true. A close that setMenuOpen itself asked for writes
        // the same two values once more.
        if (!presented) {
            m_page.setSourcesMenuOpen(false);
            WorkbenchAccessibleChoice::setChosen(m_more, false);
        }
    });
    // A section rebuilt while its menu was open shows it again, so a model change does not take
    // the menu away from the person using it. The handler above is connected first and so hears of
    // any later closing.
    if (m_page.sourcesMenuOpen())
        m_menu->setPresented(true);
    auto *add =
        AIUsageSectionKit::button(QStringLiteral("添加记录"), QStringLiteral("plus"), QStringLiteral("qz.ai.manual"));
    connect(add, &WBButton::clicked, this, [this] { m_model.dialogs().presentDialog(AIUsageDialog::manual()); });
    column->addWidget(m_page.backHeader(QStringLiteral("AI 数据来源"),
                                        QStringLiteral("只读取用量元数据，不读取密钥或对话正文"),
                                        AIUsageSectionKit::trailingRow({more, add})));

    // The spacing belongs to the notice: with no unreadable file both are left out and the cards
    // follow the header directly.
    if (QWidget *recovery = makeAIRecoveryCard(m_model)) {
        column->addWidget(recovery);
        column->addSpacing(12);
    }
    auto *cards = new QWidget;
    auto *columns = new AIWeightedColumns(1, 12, cards);
    columns->addWidget(sourceCard(AIProvider::codex));
    columns->addWidget(sourceCard(AIProvider::claude));
    column->addWidget(cards);
    column->addSpacing(12);
    column->addWidget(pageNote());
}

// Makes the menu's content as a column of buttons whose position in the title list is their
// meaning: the loop index becomes the object name's suffix, decides whether the row is enabled and
// is what chooseMenuRow receives.
QWidget *AISourcesView::buildMenu()
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("qz.ai.sources.menu"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(6, 6, 6, 6);
    column->setSpacing(2);
    WBSelectableButtonStyle style;
    style.selected = false;
    style.cornerRadius = 7;
    style.drawsSelection = false;
    style.showsBorder = false;
    style.labelAlignment = Qt::AlignLeading | Qt::AlignVCenter;
    style.leadingPadding = 10;
    const auto &codex = m_model.sources().configuration(AIProvider::codex);
    QList<QString> titles{QStringLiteral("导入单次额度 JSON"), QStringLiteral("导出 JSON 模板"),
                          QStringLiteral("连接 Codex 额度 JSON")};
    // An empty path counts as no connection, just as a missing one does. The menu has three rows
    // then, and a fourth, row 3, only while a Codex file is connected.
    if (codex.quotaPath && !codex.quotaPath->empty())
        titles << QStringLiteral("移除 Codex 额度 JSON 连接");
    const bool chooses = static_cast<bool>(m_page.environment().chooser);
    // The content has no parent here and its clicks are bound to the content, not to this section.
    // The weak pointer turns a click that comes after the section is gone into nothing.
    QPointer<AISourcesView> self(this);
    for (int row = 0; row < titles.size(); ++row) {
        auto *button = new WBButton(titles[row], style, content);
        button->setObjectName(QStringLiteral("qz.ai.sources.more.%1").arg(row));
        button->setAccessibleName(titles[row]);
        // The label is taken as a copy, given the smaller font and set back whole, so the title it
        // already carries is kept.
        WBButtonLabel label = button->label();
        label.font = WorkbenchFonts::pixelFont(12);
        button->setLabel(label);
        button->setFixedHeight(32);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The three file rows need the program's file dialog.
        button->setEnabled(chooses || row == removeCodexFile);
        connect(button, &QAbstractButton::clicked, content, [self, row] {
            if (self)
                self->chooseMenuRow(row);
        });
        column->addWidget(button);
    }
    return content;
}

// The one way in for the header's button and the menu's rows. The page's flag and the screen
// reader's state are written before the popover is touched, so a presentedChanged that follows
// finds both up to date.
void AISourcesView::setMenuOpen(bool open)
{
    m_page.setSourcesMenuOpen(open);
    WorkbenchAccessibleChoice::setChosen(m_more, open);
    if (m_menu)
        m_menu->setPresented(open);
}

void AISourcesView::chooseMenuRow(int row)
{
    // The menu closes before its panel or dialog opens.
    setMenuOpen(false);
    AIUsageModel &model = m_model;
    // Asked for at the click and not kept from when the menu was built. The function may also
    // return nullptr, and a file row then does nothing beyond closing the menu.
    FileChooser *chooser = m_page.environment().chooser ? m_page.environment().chooser() : nullptr;
    // The page outlives this section, which the next model change rebuilds: the dialogs hang on the page.
    QWidget *parent = &m_page;
    // From here on only the locals are used, no member: the calls below can change the model, and
    // the section may be replaced while a dialog is still open.
    switch (MenuRow(row)) {
    case importReading:
        if (chooser != nullptr)
            AIUsageFileChoices::importQuotaRecord(model, *chooser, parent);
        break;
    case exportTemplate:
        if (chooser != nullptr)
            AIUsageFileChoices::saveQuotaTemplate(model, *chooser, parent);
        break;
    case connectCodexFile:
        if (chooser != nullptr)
            AIUsageFileChoices::chooseQuotaSnapshot(model, AIProvider::codex, *chooser, parent);
        break;
    case removeCodexFile:
        // Needs neither chooser nor dialog parent, which is why this row stays enabled when the
        // program offers no file dialog.
        model.quotas().removeQuotaFile(AIProvider::codex);
        break;
    }
}

// Builds the head and the reading switch alike for both providers, then the rows of the one at
// hand. Everything other than Claude takes the second branch, whose object names and folder choice
// are written for Codex, so a further provider would need a branch of its own.
QWidget *AISourcesView::sourceCard(AIProvider provider)
{
    const auto &configuration = m_model.sources().configuration(provider);
    const QString raw = utf8(ZazovoruVoda::rawValue(provider));
    auto *card = new WBCard(std::nullopt, std::nullopt, 0);
    card->setObjectName(QStringLiteral("qz.ai.source.") + raw);

    auto *head = new QWidget;
    head->setFixedHeight(22);
    auto *headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(0, 0, 0, 0);
    headRow->setSpacing(7);
    headRow->addWidget(new AIProviderLogo(provider, 16));
    auto *name = new WBText(providerName(provider), 13, WBText::Role::ink, false);
    name->setMedium(true);
    headRow->addWidget(name);
    headRow->addStretch(1);
    card->addContent(head);
    auto *gap = new QWidget;
    gap->setFixedHeight(10);
    card->addContent(gap);

    // The switch shows the stored value; switching off only asks, through the disconnect dialog.
    auto *toggle = new WBSettingSwitch(QStringLiteral("自动读取 ") + providerName(provider), configuration.enabled);
    toggle->setObjectName(QStringLiteral("qz.ai.disconnect.") + raw);
    // Switching on goes to the model at once. Switching off first puts the switch back on, because
    // the stored value is still enabled while the dialog asks; cancelling then leaves nothing to
    // restore.
    connect(toggle, &WBSettingSwitch::switched, this, [this, provider, toggle](bool on) {
        if (on) {
            m_model.connections().setEnabled(true, provider);
        } else {
            toggle->setOn(true);
            m_model.dialogs().presentDialog(AIUsageDialog::disconnect(provider));
        }
    });
    card->addContent(settingRow(QStringLiteral("自动读取"),
                                provider == AIProvider::codex
                                    ? QStringLiteral("读取本机会话目录中的额度与 Token 元数据")
                                    : QStringLiteral("读取官方客户端额度与本机会话 Token；Token 不推断订阅额度"),
                                toggle, false, QStringLiteral("qz.ai.source.") + raw + QStringLiteral(".reading")));

    if (provider == AIProvider::claude) {
        // The pill follows the summary's state and the subtitle its snapshot, each on its own: a
        // stale summary that still has a snapshot reads "数据过期" beside that snapshot's source,
        // while one without a snapshot shows the waiting text.
        const auto summary = AIUsagePageNavigation::providerSummary(m_model, provider);
        const auto [pillText, good] = claudePill(summary, m_page.timeZone());
        auto *pill = new WBStatusPill(pillText, good);
        pill->setObjectName(QStringLiteral("qz.ai.source.claude.pill"));
        pill->setAccessibleName(pillText);
        card->addContent(settingRow(QStringLiteral("额度快照"),
                                    summary.snapshot ? AIDailyQuotaChart::sourceLabel(summary.snapshot->source)
                                                     : QStringLiteral("等待 Claude 官方额度读数"),
                                    pill, true, QStringLiteral("qz.ai.source.claude.snapshot")));
        auto *settings = compactButton(QStringLiteral("连接设置"), QStringLiteral("qz.ai.source.claude.connect"));
        connect(settings, &WBButton::clicked, this,
                [this] { m_model.dialogs().presentDialog(AIUsageDialog::claudeConnect()); });
        card->addContent(settingRow(QStringLiteral("连接方式"), QStringLiteral("通过官方客户端查询会员额度"), settings,
                                    true, QStringLiteral("qz.ai.source.claude.connection")));
        // No block is made when the program's path is unknown; the card then ends with the
        // connection row.
        if (QWidget *statusLine = statusLineBlock())
            card->addContent(statusLine);
    } else {
        // A provider without an entry becomes an empty optional, which sourceStateLine shows as
        // the first sample still to come.
        const auto found = m_model.diagnostics().find(provider);
        const std::optional<std::string> diagnostic =
            found != m_model.diagnostics().end() ? std::optional(found->second) : std::nullopt;
        auto *reread = compactButton(QStringLiteral("重新读取"), QStringLiteral("qz.ai.source.codex.refresh"));
        // Read once while the card is built: a card made during a refresh has the button disabled,
        // and a rebuilt card brings it back.
        reread->setEnabled(!m_model.isRefreshing());
        connect(reread, &WBButton::clicked, this, [this] { m_model.refresh(); });
        card->addContent(settingRow(QStringLiteral("来源状态"),
                                    sourceStateLine(configuration, diagnostic, m_page.timeZone()), reread, true,
                                    QStringLiteral("qz.ai.source.codex.state")));
        auto *change = compactButton(QStringLiteral("更改目录"), QStringLiteral("qz.ai.source.codex.sessions"));
        change->setEnabled(static_cast<bool>(m_page.environment().chooser));
        connect(change, &WBButton::clicked, this, [this] {
            // The button's enabled state only says that the function exists; what it returns is
            // tested again at the click.
            FileChooser *chooser = m_page.environment().chooser ? m_page.environment().chooser() : nullptr;
            if (chooser != nullptr)
                AIUsageFileChoices::chooseSessionsFolder(m_model, AIProvider::codex, *chooser, &m_page);
        });
        card->addContent(settingRow(QStringLiteral("目录范围"), QString::fromStdString(configuration.sessionsPath),
                                    change, true, QStringLiteral("qz.ai.source.codex.directory"), Qt::ElideMiddle));
    }
    return card;
}

QWidget *AISourcesView::statusLineBlock()
{
    const QString program = m_page.environment().programPath;
    if (program.isEmpty())
        return nullptr;
    // This text is for display only. A click on the copy button asks the model again through its
    // own copying call, with the same program path.
    const QString entry = QString::fromStdString(m_model.sources().claudeStatusLineEntry(program.toStdString()));
    auto *block = new QWidget;
    auto *layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 10);
    layout->setSpacing(4);
    // No installer changes Claude Code's settings: the person pastes the entry, and the source reads the file the
    // program's status-line mode writes.
    auto *copy = compactButton(QStringLiteral("复制设置"), QStringLiteral("qz.ai.source.claude.statusline"));
    copy->setEnabled(static_cast<bool>(m_page.environment().copyText));
    // The path is captured by value, since the local variable is gone by the time of a click.
    connect(copy, &WBButton::clicked, this, [this, program] {
        if (m_page.environment().copyText)
            m_page.environment().copyText(
                QString::fromStdString(m_model.sources().copyClaudeStatusLineEntry(program.toStdString())));
    });
    layout->addWidget(
        settingRow(QStringLiteral("状态栏读数"),
                   QStringLiteral("复制后粘贴到 Claude Code 的 settings.json，状态栏即把额度交给 Quorvel"), copy, true,
                   QStringLiteral("qz.ai.source.claude.statusline")));
    auto *line = new WBText(entry, 11, WBText::Role::secondary);
    line->setTextFormat(Qt::PlainText);
    // Selectable, so the entry can still be taken by hand when the environment offers no clipboard
    // function and the button above is disabled.
    line->setSelectable(true);
    line->setObjectName(QStringLiteral("qz.ai.source.claude.statusline.entry"));
    layout->addWidget(line);
    return block;
}

QWidget *AISourcesView::pageNote()
{
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto *text = new WBText(
        QStringLiteral("断开只停止继续读取，已记录的 Token 历史会保留。不会读取认证密钥，也不保存提示词或对话正文。"),
        11, WBText::Role::text);
    // The text takes all the spare width and wraps, while the button keeps its own; both are
    // aligned to the top, so the button stays level with the first line.
    row->addWidget(text, 1, Qt::AlignTop);
    row->addSpacing(8);
    auto *help = new WBButton(QStringLiteral("来源与隐私说明"), WBQuietButtonStyle());
    help->setObjectName(QStringLiteral("qz.ai.sources.help"));
    connect(help, &WBButton::clicked, this, [this] { m_model.dialogs().presentDialog(AIUsageDialog::help()); });
    row->addWidget(help, 0, Qt::AlignTop);
    auto *note = new WBPageNote(content, QStringLiteral("info.circle"));
    note->setObjectName(QStringLiteral("qz.ai.sources.note"));
    return note;
}

} // namespace QuorvelDarireri
