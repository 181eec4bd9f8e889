/*
 * Builds four settings tabs over one WorkbenchAppModel. In the general and appearance tabs a
 * control writes its new value to the model and then calls refresh, which reads the model back, so
 * a refused write puts the old value back on screen. The privacy tab is settled once from the
 * registered modules and leads to other pages by navigation. The audit tab compares the model's
 * entries with those it shows and replaces its rows when they differ. Slots hold the model by
 * reference or pointer, so it must outlive the tabs.
 */
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchSettingsTabs.h"

#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBCard.h"
#include "QuorvelDarireri/DesignKit/WBPageNote.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/DesignKit/WBSettingRow.h"
#include "QuorvelDarireri/DesignKit/WBSettingSwitch.h"
#include "QuorvelDarireri/DesignKit/WBStatusPill.h"
#include "QuorvelDarireri/DesignKit/WorkbenchRemake.h"
#include "QuorvelDarireri/DesignKit/WorkbenchThemeChoices.h"
#include "QuorvelDarireri/Launcher/LauncherSettingsOwner.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"
#include "QuorvelDarireri/Platform/DesktopWindowFacts.h"
#include "QuorvelDarireri/Updates/AppUpdateControlling.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchMiniDisplaySettings.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchSettingsRows.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchTopEntryRow.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchUpdateSettings.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAuditEntry.h"
#include "QuorvelDarireri/WorkbenchShortcutRecorder/WorkbenchShortcutDesktopNote.h"
#include "QuorvelDarireri/WorkbenchShortcutRecorder/WorkbenchShortcutSetting.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace QuorvelDarireri {

namespace Rows = WorkbenchSettingsRows;
using ZazovoruVoda::ButtonHoverCursor;
using ZazovoruVoda::DarireriAppearance;

namespace {

// Installs the column on the tab itself. A widget takes a single layout, so call this once per
// tab.
QVBoxLayout *settingsTabStack(QWidget *tab, int spacing)
{
    auto *stack = new QVBoxLayout(tab);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(spacing);
    tab->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return stack;
}

// The fixed width sets minimum and maximum alike, so long option texts do not widen the control. A
// row that takes the select later changes just its horizontal policy, not this width.
WBSelect *settingsSelect(const QString &title, const QString &identifier, const QVariant &selection,
                         const QList<WBSelectOption> &options)
{
    auto *select = new WBSelect(title, selection, options);
    select->setObjectName(identifier);
    select->setFixedWidth(174);
    return select;
}

WBButton *compactButton(const QString &title)
{
    auto *button = new WBButton(title, WBButtonStyle(false, false, true));
    button->setAccessibleName(title);
    return button;
}

/// Brings a control of a tab into the page's view whenever the keyboard arrives on it: Tab from the tab bar enters
/// the page from outside its scroll area, which itself scrolls only for Tab steps inside it.
class RevealWhenFocused final : public QObject
{
public:
    using QObject::QObject;

    // FocusIn also comes from a mouse click or from setFocus, so those reveal the control as well.
    // The base filter returns false, which lets the control go on to handle its own focus event.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn)
            if (auto *widget = qobject_cast<QWidget *>(watched))
                WorkbenchScrollView::revealInEnclosingSoon(widget, 12);
        return QObject::eventFilter(watched, event);
    }
};

// The filter is a child of the control it watches and goes away with it. Each call adds another
// filter, so a caller that may meet the same control twice has to remember which ones it has done,
// as revealEachStop does.
void revealWhenFocused(QWidget *control)
{
    control->installEventFilter(new RevealWhenFocused(control));
}

// The cast drops any fraction: 5.0 reads "5 秒", while 2.5 would read "2 秒". The offered intervals
// are whole seconds, so nothing is lost for them.
QString intervalTitle(double seconds)
{
    return QString::number(qint64(seconds)) + QStringLiteral(" 秒");
}

} // namespace

// ----- general -----------------------------------------------------------------------------------------------------

QList<double> WorkbenchSettingsGeneralTab::sampleIntervals()
{
    return {1, 2, 5};
}

// `owner` and `topEntry` may be null; the pieces that need them are then left out. The switches
// are made in the off position and get their real state from the refresh at the end, which
// dereferences the login, tray, window-size and interval members and therefore has to wait until
// they all exist.
WorkbenchSettingsGeneralTab::WorkbenchSettingsGeneralTab(WorkbenchAppModel &model, LauncherSettingsOwner *owner,
                                                         WorkbenchTopEntrySettingsController *topEntry,
                                                         std::function<WorkbenchMiniUsageSources()> usageSources,
                                                         QWidget *parent)
    : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("qz.settings.general"));
    QVBoxLayout *stack = settingsTabStack(this, 12);
    // The update settings come first, for a program that has an update controller at all.
    if (AppUpdateControlling *updates = m_model.updates(); updates != nullptr && updates->showsUpdateViews())
        stack->addWidget(new WorkbenchUpdateSettings(*updates, m_model.environment().clock));

    WBCard *entry = Rows::card(QStringLiteral("启动与入口"), QStringLiteral("power"));
    entry->setObjectName(QStringLiteral("qz.settings.general.entry"));
    m_login = Rows::settingSwitch(QStringLiteral("登录时启动"), QStringLiteral("qz.settings.login"), false);
    // The click is a request, not the result: refresh sets the switch to loginEnabled() and
    // rewrites the subtitle, so a login item that was refused or still waits for approval shows as
    // such.
    connect(m_login, &WBSettingSwitch::switched, this, [this](bool on) {
        m_model.setLoginItemEnabled(on);
        refresh();
    });
    m_loginRow = Rows::row(QStringLiteral("登录时启动"), QString(), m_login, false);
    entry->addContent(m_loginRow);

    // The status item is a tray icon here; where the session shows no tray the switch is kept for sessions that do,
    // and the row says why no icon appears.
    m_menuBar = Rows::settingSwitch(QStringLiteral("显示托盘图标"), QStringLiteral("qz.settings.menu-bar"), false);
    connect(m_menuBar, &WBSettingSwitch::switched, this, [this](bool on) {
        m_model.setMenuBarVisible(on);
        refresh();
    });
    m_menuBarRow = Rows::row(QStringLiteral("显示托盘图标"), QString(), m_menuBar, true);
    entry->addContent(m_menuBarRow);

    // The top entry needs both the launcher and its controller. When the row remakes its controls,
    // the new ones stand at the end of the Tab order and lack the reveal filter; orderTabStops
    // takes care of both.
    if (owner != nullptr && topEntry != nullptr) {
        auto *topEntryRow = new WorkbenchTopEntryRow(*topEntry);
        connect(topEntryRow, &WorkbenchTopEntryRow::remade, this, &WorkbenchSettingsGeneralTab::orderTabStops);
        entry->addContent(topEntryRow);
    }

    // The row is always there; without the launcher there is no recorder to set the shortcut with, so its trailing
    // side stays empty.
    entry->addContent(Rows::row(
        QStringLiteral("工作台快捷键"), QStringLiteral("随时打开工作台"),
        owner != nullptr ? new WorkbenchShortcutSetting(*owner, WorkbenchShortcutTarget::workbench) : nullptr, true));
    if (owner != nullptr)
        entry->addContent(new WorkbenchShortcutDesktopNote(*owner, WorkbenchShortcutTarget::workbench));

    m_windowSize =
        Rows::settingSwitch(QStringLiteral("记住窗口大小"), QStringLiteral("qz.settings.window-size"), false);
    connect(m_windowSize, &WBSettingSwitch::switched, this, [this](bool on) {
        m_model.setRemembersWindowSize(on);
        refresh();
    });
    entry->addContent(Rows::row(QStringLiteral("记住窗口大小"),
                                QStringLiteral("关闭时每次打开都恢复默认大小；开启后沿用上次的大小"), m_windowSize,
                                true));
    stack->addWidget(entry);

    // The constructor's own copy of `usageSources` is spent here, so nothing below may call it.
    // This card can remake its controls too and is tied to orderTabStops for the same reason as
    // the top entry row.
    if (owner != nullptr && topEntry != nullptr) {
        auto *miniDisplay = new WorkbenchMiniDisplaySettings(*topEntry, std::move(usageSources));
        connect(miniDisplay, &WorkbenchMiniDisplaySettings::remade, this, &WorkbenchSettingsGeneralTab::orderTabStops);
        stack->addWidget(miniDisplay);
    }

    WBCard *data = Rows::card(QStringLiteral("数据更新"), QStringLiteral("arrow.clockwise"));
    data->setObjectName(QStringLiteral("qz.settings.general.data"));
    QList<WBSelectOption> intervals;
    for (const double seconds : sampleIntervals())
        intervals.append({seconds, intervalTitle(seconds)});
    m_interval = settingsSelect(QStringLiteral("设备采样间隔"), QStringLiteral("qz.settings.sample-interval"),
                                m_model.preferences().sampleInterval, intervals);
    connect(m_interval, &WBSelect::selectionChanged, this, [this](const QVariant &value) {
        m_model.setSampleInterval(value.toDouble());
        refresh();
    });
    data->addContent(Rows::row(QStringLiteral("设备采样间隔"), QStringLiteral("隐藏时降低性能采样频率，保留网络累计"),
                               m_interval, false));
    auto *open = compactButton(QStringLiteral("在文件管理器中打开"));
    open->setObjectName(QStringLiteral("qz.settings.data-directory"));
    connect(open, &QAbstractButton::clicked, this, [this] { m_model.openDataDirectory(); });
    data->addContent(Rows::row(QStringLiteral("本机数据目录"), QStringLiteral("管理配置与本机历史记录"), open, true));
    stack->addWidget(data);
    // Has to follow the building of the cards, because it finds the controls by walking the widget
    // tree as it is at this moment.
    revealEachStop();
    refresh();
}

// Besides the constructor and the slots above, WorkbenchSettingsView calls this on the model's
// changed signal, so it must stand being run at any time after construction and in any number.
void WorkbenchSettingsGeneralTab::refresh()
{
    m_login->setOn(m_model.loginEnabled());
    m_loginRow->setSubtitle(m_model.loginNeedsApproval() ? QStringLiteral("需要在系统设置的登录项中批准")
                                                         : QStringLiteral("随系统登录在后台运行"));
    m_menuBar->setOn(m_model.preferences().menuBarVisible);
    // Missing window facts count as a session with a tray; the warning needs a definite answer
    // that there is none.
    const DesktopWindowFacts *facts = m_model.environment().windowFacts;
    m_menuBarRow->setSubtitle(!facts || facts->hasStatusArea()
                                  ? QStringLiteral("通过托盘图标快速打开工作台")
                                  : QStringLiteral("当前桌面会话没有托盘区域，托盘图标不会显示"));
    m_windowSize->setOn(m_model.remembersWindowSize());
    // A stored interval outside the three choices shows as the select's unmatched selection, rewritten only when
    // the user chooses.
    m_interval->setSelection(m_model.preferences().sampleInterval);
}

// Called when a row or card has remade its controls. It first finds the anchor outside the tab,
// then has the tab's controls chained after it, and last gives the new controls their reveal
// filter.
void WorkbenchSettingsGeneralTab::orderTabStops()
{
    // The tab itself keeps its place in the order: the nearest Tab stop before it, outside it, is where its
    // controls begin.
    QWidget *before = nullptr;
    // Qt's focus chain is a ring, so walking backwards comes round to the tab itself, which ends
    // the search with `before` still null. Controls inside the tab are passed over because remade
    // ones can stand right before it in the ring. A widget with a focus proxy hands its focus on
    // and a disabled one is skipped by Tab, so neither can serve as anchor. With the ring "button,
    // label, tab", the label fails the Tab test and the button is taken.
    for (QWidget *each = previousInFocusChain(); each != nullptr && each != this; each = each->previousInFocusChain())
        if (!isAncestorOf(each) && (each->focusPolicy() & Qt::TabFocus) && each->focusProxy() == nullptr &&
            each->isEnabled()) {
            before = each;
            break;
        }
    WorkbenchRemake::chainTabOrder(before, {this}, nullptr);
    revealEachStop();
}

// The bit test accepts each policy that includes Tab: StrongFocus and WheelFocus pass, ClickFocus
// and NoFocus do not. It may run again after every remake, since controls already marked are left
// out.
void WorkbenchSettingsGeneralTab::revealEachStop()
{
    // Tab from the settings tabs enters the page at its first control, however far down the page stands.
    for (QWidget *control : findChildren<QWidget *>())
        if ((control->focusPolicy() & Qt::TabFocus) && !control->property("quorvelRevealsWhenFocused").toBool()) {
            // The mark lies on the control itself, so it vanishes with it and a replacement starts
            // unmarked. Without it, every remake would add one more filter to each control that
            // stayed.
            control->setProperty("quorvelRevealsWhenFocused", true);
            revealWhenFocused(control);
        }
}

// ----- appearance --------------------------------------------------------------------------------------------------

WorkbenchSettingsAppearanceTab::WorkbenchSettingsAppearanceTab(WorkbenchAppModel &model, QWidget *parent)
    : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("qz.settings.material"));
    QVBoxLayout *stack = settingsTabStack(this, 0);
    WBCard *card = Rows::card(QStringLiteral("共享外观"), QStringLiteral("circle.lefthalf.filled"));
    card->setObjectName(QStringLiteral("qz.settings.material.card"));

    // The callback ends in refresh, which uses the choices, the switch and the select; it must not
    // run before all three members are set further down.
    m_choices = new WorkbenchThemeChoices(m_model.appearance(), false, [this](DarireriAppearance appearance) {
        m_model.setAppearance(appearance);
        refresh();
    });
    auto *choicesHolder = new QWidget;
    choicesHolder->setObjectName(QStringLiteral("qz.settings.appearance"));
    choicesHolder->setAccessibleName(QStringLiteral("外观主题"));
    // One named container a screen reader enters, not a nameless filler: the seven choices are its children.
    DarireriAccessibility::setRole(choicesHolder, QAccessible::Grouping);
    auto *holderLayout = new QVBoxLayout(choicesHolder);
    // The 14 below the choices keeps them clear of the divider that the next row brings.
    holderLayout->setContentsMargins(0, 0, 0, 14);
    holderLayout->addWidget(m_choices);
    choicesHolder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    card->addContent(choicesHolder);

    m_reduceMotion =
        Rows::settingSwitch(QStringLiteral("减少动态效果"), QStringLiteral("qz.settings.reduce-motion"), false);
    connect(m_reduceMotion, &WBSettingSwitch::switched, this, [this](bool on) {
        m_model.setReduceMotion(on);
        refresh();
    });
    card->addContent(Rows::row(QStringLiteral("减少动态效果"),
                               QStringLiteral("停用欢迎文字动效并简化界面过渡；系统设置始终优先"), m_reduceMotion,
                               true));

    // The enum travels as an int inside the QVariant. Options, initial selection, slot and refresh
    // all use the same cast, and a new pointer kind needs an entry in this list to be selectable.
    m_cursor = settingsSelect(QStringLiteral("按钮悬停指针"), QStringLiteral("qz.settings.hover-cursor"),
                              int(m_model.buttonHoverCursor()),
                              {{int(ButtonHoverCursor::pointingHand), QStringLiteral("小手")},
                               {int(ButtonHoverCursor::arrow), QStringLiteral("箭头")}});
    connect(m_cursor, &WBSelect::selectionChanged, this, [this](const QVariant &value) {
        m_model.setButtonHoverCursor(ButtonHoverCursor(value.toInt()));
        refresh();
    });
    card->addContent(Rows::row(QStringLiteral("按钮悬停指针"),
                               QStringLiteral("默认使用小手，提示按钮、选项与导航可以点击"), m_cursor, true));
    stack->addWidget(card);
    refresh();
}

// Also reached through the model's changed signal, so a theme or motion setting altered elsewhere
// appears here while the tab is open.
void WorkbenchSettingsAppearanceTab::refresh()
{
    m_choices->setSelection(m_model.appearance());
    m_reduceMotion->setOn(m_model.reduceMotion());
    m_cursor->setSelection(int(m_model.buttonHoverCursor()));
}

// ----- privacy -----------------------------------------------------------------------------------------------------

WorkbenchSettingsPrivacyTab::WorkbenchSettingsPrivacyTab(WorkbenchAppModel &model, QWidget *parent) : QWidget(parent)
{
    // Everything but the visibility of the protection button is settled in this constructor from
    // the modules registered now. The tab keeps no reference to the model and has no refresh, so a
    // later change in the modules shows when the tab is next built.
    setObjectName(QStringLiteral("qz.settings.privacy"));
    QVBoxLayout *stack = settingsTabStack(this, 0);
    WBCard *card = Rows::card(QStringLiteral("内容保护"), QStringLiteral("checkmark.shield"));
    card->setObjectName(QStringLiteral("qz.settings.privacy.card"));
    // AI usage and service quotas are not part of this build: their rows say what is read, without a way to a
    // page that does not exist.
    WorkbenchPrivateSpaceSettings *vault = nullptr;
    // If several modules offer private-space settings, the last one registered is used.
    // Registrations without a module are passed over.
    for (const WorkbenchModuleRegistration &registration : model.modules())
        if (registration.module && registration.capabilities.privateSpaceSettings)
            vault = registration.capabilities.privateSpaceSettings;
    if (vault != nullptr) {
        m_vaultProtection = compactButton(QStringLiteral("保护与备份"));
        m_vaultProtection->setObjectName(QStringLiteral("qz.settings.privacy.vault-protection"));
        // A by-value capture of the reference `model` would try to copy the model, which as a
        // QObject cannot be copied; the pointer can be.
        WorkbenchAppModel *owner = &model;
        connect(m_vaultProtection, &QAbstractButton::clicked, this, [owner, vault] {
            // Asked again at the click: a lock may have come first.
            if (!vault->isPrivateSpaceUnlocked())
                return;
            owner->navigate(ZazovoruVoda::WorkbenchRoute::vault);
            // A refused navigation, or one that only revealed the window, leaves the user here.
            if (owner->route() == ZazovoruVoda::WorkbenchRoute::vault)
                vault->openProtectionFromSettings();
        });
        // Run once for the present state and then handed to observeUnlocking for later changes. It
        // dereferences m_vaultProtection, so the button must be made first.
        const auto follow = [this, vault] { m_vaultProtection->setVisible(vault->isPrivateSpaceUnlocked()); };
        follow();
        vault->observeUnlocking(this, follow);
    }
    // Without a private-space module m_vaultProtection is still null here, and the row simply has
    // no trailing control.
    card->addContent(Rows::row(QStringLiteral("私密空间"), QStringLiteral("独立密码、离页锁定与加密备份"),
                               m_vaultProtection, false));

    using ZazovoruVoda::WorkbenchArrival;
    using ZazovoruVoda::WorkbenchDestination;
    // The sources are asked for before the navigation, which may be refused or only reveal the window.
    const auto sourcesButton = [this, &model](const WorkbenchDestination &sources) -> QWidget * {
        // A destination that nobody owns gives no button. The null passes through Rows::row, so
        // the row keeps its texts and has an empty trailing side.
        if (model.destinationOwner(sources) == nullptr)
            return nullptr;
        auto *button = compactButton(QStringLiteral("管理来源"));
        WorkbenchAppModel *owner = &model;
        // The slot needs a value of its own, because the `sources` parameter is gone by the time
        // of a click.
        const WorkbenchDestination destination = sources.arriving(WorkbenchArrival::keyFirst);
        connect(button, &QAbstractButton::clicked, this, [owner, destination] { owner->openDestination(destination); });
        return button;
    };
    QWidget *calendarSources = sourcesButton(WorkbenchDestination::calendarSourcesFromPrivacy());
    card->addContent(Rows::row(QStringLiteral("日历与提醒"), QStringLiteral("按来源分别授权，拒绝不影响本机提醒"),
                               calendarSources, true));
    QWidget *aiSources = sourcesButton(WorkbenchDestination::aiSourcesFromSettings());
    card->addContent(Rows::row(QStringLiteral("AI 数据"), QStringLiteral("只读取计量元数据，不读取对话正文与密钥"),
                               aiSources, true));
    QWidget *trafficSources = nullptr;
    // The first matching module supplies the button. The null test stops a second match from
    // making another button that no row would take in.
    for (const WorkbenchModuleRegistration &registration : model.modules())
        if (registration.module && registration.descriptor.id == "providerUsage" && trafficSources == nullptr) {
            auto *button = compactButton(QStringLiteral("管理来源"));
            WorkbenchAppModel *owner = &model;
            connect(button, &QAbstractButton::clicked, this, [owner] { owner->openAIUsageOverview(); });
            trafficSources = button;
        }
    card->addContent(Rows::row(QStringLiteral("服务流量额度"),
                               QStringLiteral("实例凭据存入密钥环；浏览器连接只同步额度"), trafficSources, true));
    stack->addWidget(card);
}

// ----- audit -------------------------------------------------------------------------------------------------------

QString WorkbenchSettingsAuditTab::noteText(const std::optional<QDateTime> &lastAudit)
{
    // The time is turned into local time before it is cut to minutes: a check at 06:05 UTC reads
    // "14:05" in a zone eight hours ahead. Without a check the sentence about the export stands
    // alone.
    QString text;
    if (lastAudit)
        text = QStringLiteral("本机存储检查于 ") + lastAudit->toLocalTime().toString(QStringLiteral("HH:mm")) +
               QStringLiteral("。");
    return text + QStringLiteral("导出包含功能与连接状态，不包含提醒正文、聊天内容、私密文字或认证信息。");
}

WorkbenchSettingsAuditTab::WorkbenchSettingsAuditTab(WorkbenchAppModel &model, QWidget *parent)
    : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("qz.settings.audit"));
    QVBoxLayout *stack = settingsTabStack(this, 12);
    WBCard *card = Rows::card(QStringLiteral("功能与来源状态"), QStringLiteral("checklist"));
    card->setObjectName(QStringLiteral("qz.settings.audit.card"));
    // The entry rows get a holder of their own inside the card, so showEntries can empty m_rows
    // completely without touching the buttons beneath it.
    auto *rows = new QWidget;
    m_rows = new QVBoxLayout(rows);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    rows->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    card->addContent(rows);

    auto *actions = new QWidget;
    auto *actionsLayout = new QHBoxLayout(actions);
    actionsLayout->setContentsMargins(0, 12, 0, 0);
    actionsLayout->setSpacing(8);
    auto *recheck = new WBButton(QStringLiteral("重新检查"));
    recheck->setLabel(
        WBButtonLabel{QStringLiteral("重新检查"), QStringLiteral("arrow.clockwise"), std::nullopt, std::nullopt});
    recheck->setAccessibleName(QStringLiteral("重新检查"));
    // refresh is called directly, so the result shows even if the check emits no auditChanged.
    // Should the signal come as well, the second pass finds equal entries and the same note text
    // and changes nothing.
    connect(recheck, &QAbstractButton::clicked, this, [this] {
        m_model.runStorageAudit();
        refresh();
    });
    auto *exportButton = new WBButton(QStringLiteral("导出诊断"));
    exportButton->setLabel(
        WBButtonLabel{QStringLiteral("导出诊断"), QStringLiteral("arrow.down.to.line"), std::nullopt, std::nullopt});
    exportButton->setAccessibleName(QStringLiteral("导出诊断"));
    connect(exportButton, &QAbstractButton::clicked, this, [this] {
        m_model.exportFunctionAudit();
        refresh();
    });
    // These two buttons stay for the life of the tab, so they get the filter once here, without
    // the property mark the general tab uses.
    revealWhenFocused(recheck);
    revealWhenFocused(exportButton);
    actionsLayout->addWidget(recheck);
    actionsLayout->addStretch(1);
    actionsLayout->addWidget(exportButton);
    actions->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    card->addContent(actions);
    stack->addWidget(card);

    // updateNote adds the note to m_stack, so the member must be set before the refresh below
    // runs.
    m_stack = stack;
    connect(&m_model, &WorkbenchAppModel::auditChanged, this, &WorkbenchSettingsAuditTab::refresh);
    refresh();
}

QString WorkbenchSettingsAuditTab::shownNote() const
{
    // Null until the first refresh has made a note, hence the test.
    return m_note ? m_note->text() : QString();
}

void WorkbenchSettingsAuditTab::refresh()
{
    // The device module announces every sample: the rows are only made anew when what they show changed.
    std::vector<WorkbenchAuditEntry> entries = m_model.auditEntries();
    // The comparison keeps focus and layout steady while samples stream in. m_shownEntries starts
    // empty, so an empty first audit makes no rows at all.
    if (entries != m_shownEntries)
        showEntries(std::move(entries));
    // Checked even when the entries are equal, because a new check can change the time and nothing
    // else.
    updateNote();
}

void WorkbenchSettingsAuditTab::showEntries(std::vector<WorkbenchAuditEntry> entries)
{
    m_shownEntries = std::move(entries);
    // takeAt hands over the layout item, and deleting that item does not delete its widget, so
    // both are dealt with. The widget is hidden at once because deleteLater leaves it alive until
    // control returns to the event loop, and it would otherwise still be drawn among the new rows.
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    // Counts the rows to leave the divider off the first: position 0 gives false, 1 and above give
    // true.
    int position = 0;
    for (const WorkbenchAuditEntry &entry : m_shownEntries) {
        // The pill carries the state's text and its health. The row's subtitle is the summary, or
        // the detail when the summary is empty.
        auto *pill = new WBStatusPill(entry.state, entry.isHealthy());
        WBSettingRow *row =
            Rows::row(entry.title, entry.summary.isEmpty() ? entry.detail : entry.summary, pill, position > 0);
        row->setObjectName(QStringLiteral("qz.settings.audit.") + entry.id);
        m_rows->addWidget(row);
        ++position;
    }
}

void WorkbenchSettingsAuditTab::updateNote()
{
    // The note's text is fixed when it is made; a new check time makes a new note.
    const QString text = noteText(m_model.lastAudit());
    // The text holds hours and minutes, so checks at 14:05:10 and 14:05:50 read alike and the note
    // stays. One at 14:06:00 replaces it.
    if (m_note && m_note->text() == text)
        return;
    // Taken out of the layout and hidden now, deleted later, so old and new note are never seen
    // together.
    if (m_note) {
        m_stack->removeWidget(m_note);
        m_note->hide();
        m_note->deleteLater();
    }
    m_note = new WBPageNote(text, QStringLiteral("info.circle"));
    m_note->setObjectName(QStringLiteral("qz.settings.audit.note"));
    // Appending is enough to put the note below the card, since the stack holds nothing else once
    // the old note is out.
    m_stack->addWidget(m_note);
}

} // namespace QuorvelDarireri
